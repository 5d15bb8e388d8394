// File: setup/backup/backup.cpp
#include "setup/backup/backup.h"

#include <fcntl.h>
#include <malloc.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "common/string_functions.h"
#include "platform/base/clock.h"
#include "platform/base/datetime.h"
#include "platform/base/errors.h"
#include "platform/base/text.h"
#include "platform/winenv/files.h"
#include "platform/winenv/machine.h"
#include "platform/winenv/paths.h"
#include "platform/winenv/process.h"
#include "platform/winenv/registry.h"
#include "platform/winenv/win_error.h"
#include "platform/winenv/zip_library.h"
#include "setup/core/install_log.h"
#include "setup/core/setup_paths.h"
#include "setup/engine/temp_dirs.h"

namespace setup {

namespace winenv = platform::winenv;
using platform::base::ExcludeTrailingBackslash;

namespace {

// Libzip: the host's libzip, which CompressFolderToZip has loaded before any archive work.
const winenv::ZipLibrary& Libzip() { return *winenv::Zip(); }

bool OneOf(const std::string& name, std::initializer_list<std::string_view> names) {
  for (std::string_view n : names)
    if (name == n) return true;
  return false;
}

bool IsEarlierBackup(const std::string& name) {
  return name.size() > 16 && name.compare(0, 9, "data.bak.") == 0 &&
         IsBackupDate(std::string_view(name).substr(9, 8));
}

// The folder names of folder's path below root (empty when folder is the root).
std::vector<std::string> PartsBelow(const std::string& folder, const std::string& root) {
  std::vector<std::string> parts;
  if (folder.size() <= root.size()) return parts;
  std::string rest = platform::base::LowerCase(std::string_view(folder).substr(root.size()));
  for (const std::string& p : platform::base::Split(rest, '\\'))
    if (!p.empty()) parts.push_back(p);
  return parts;
}

std::string AfterLastBackslash(std::string_view path) {
  const size_t slash = path.find_last_of('\\');
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

int32_t Position(BackupProgressModel& m, double fraction) {
  int32_t position = static_cast<int32_t>(std::lround(m.maximum * fraction));
  if (m.monotonic && position < m.last) position = m.last;
  m.last = position;
  return position;
}

// ---- ZIP ----

struct ZipItem {
  std::string winPath;   // empty for a folder
  std::string hostPath;
  std::string name;      // inside the archive; folders end with "/"
  int64_t size = 0;
  platform::base::TDateTime lastWrite = 0;  // the machine's local time, as the entry keeps it
  bool read = false;     // the archive took the file's bytes from one read of it
  int64_t readSize = 0;  // their length
};

// ListTree: the folders and files below folder (its own name first), depth first.
uint32_t ListTree(const std::string& winFolder, const std::string& zipName,
                  std::vector<ZipItem>& items) {
  platform::base::TDateTime folderTime = 0;
  uint32_t rc = winenv::GetLastWriteTime(winFolder, folderTime);
  if (rc != 0) return rc;
  items.push_back({"", "", zipName + "/", 0, folderTime});
  std::vector<winenv::FileInfo> entries;
  rc = winenv::ListFolder(winFolder, "*.*", entries);
  if (rc != 0) return rc;
  for (const winenv::FileInfo& e : entries) {
    if (e.name == "." || e.name == ".." || (!e.IsDirectory() && winenv::IsTempFileName(e.name))) continue;
    // Only files and folders are archived (a pipe would never end).
    if ((e.attributes & winenv::kFileAttributeDevice) != 0) return winenv::kErrorAccessDenied;
    const std::string winPath = winFolder + "\\" + e.name;
    if (e.IsDirectory()) {
      rc = ListTree(winPath, zipName + "/" + e.name, items);
      if (rc != 0) return rc;
      continue;
    }
    ZipItem item{winPath, "", zipName + "/" + e.name, e.size, e.lastWrite};
    rc = winenv::ResolvePath(winPath, item.hostPath);
    if (rc != 0) return rc;
    items.push_back(std::move(item));
  }
  return 0;
}

// FileCrc: the CRC-32 and size of a file, read through buffer (one buffer serves every file).
uint32_t FileCrc(const std::string& winPath, std::vector<char>& buffer, uint32_t& crc, int64_t& size) {
  winenv::WinFile f;
  uint32_t rc = f.Open(winPath, winenv::kGenericRead, winenv::kShareRead,
                       winenv::Disposition::kOpenExisting);
  if (rc != 0) return rc;
  uLong c = crc32(0L, Z_NULL, 0);
  size = 0;
  for (;;) {
    size_t done = 0;
    rc = f.Read(buffer.data(), buffer.size(), done);
    if (rc != 0) return rc;
    if (done == 0) break;
    c = crc32(c, reinterpret_cast<const Bytef*>(buffer.data()), static_cast<uInt>(done));
    size += static_cast<int64_t>(done);
  }
  crc = static_cast<uint32_t>(c);
  return 0;
}

// ArchiveSink: libzip's archive written through winenv's files: into a temporary file beside
// the archive (".~cv-<name>.tmp", held while it is written) that is renamed to the archive's
// name only when libzip commits, and deleted on a rollback. So the machine's faults reach the
// archive's writes, and a killed run leaves a temporary file the next run removes, never a
// part of an archive under its real name. libzip writes each entry's header, data and (after
// seeking back) its header again in small pieces: they are gathered in a buffer and written
// to the file in large blocks.
class ArchiveSink {
public:
  explicit ArchiveSink(std::string winPath)
      : path_(std::move(winPath)),
        temp_(path_.substr(0, path_.find_last_of('\\') + 1) + std::string(winenv::kTempFilePrefix) +
              AfterLastBackslash(path_) + ".tmp") {
    Libzip().error_init(&error_);
  }
  ~ArchiveSink() {
    if (file_.IsOpen()) {
      file_.Close();
      (void)winenv::DeleteFileAt(temp_);
    }
    Libzip().error_fini(&error_);
  }
  ArchiveSink(const ArchiveSink&) = delete;
  ArchiveSink& operator=(const ArchiveSink&) = delete;

  static zip_int64_t Callback(void* state, void* data, zip_uint64_t length, zip_source_cmd_t command) {
    return static_cast<ArchiveSink*>(state)->Handle(data, length, command);
  }

  // ErrorText: libzip's error of the archive, with the Windows error of the file call that failed.
  std::string ErrorText(zip_t* za) const {
    std::string text = za != nullptr ? Libzip().strerror(za) : "cannot open";
    // libzip's text of a file error ends with the (empty) system part it was given.
    if (winError_ != 0) text = text.substr(0, text.find(": ")) + ": " + winenv::Win32ErrorText(winError_);
    return text;
  }

private:
  // Failed: libzip learns only its own error; the Windows error of the file call is kept here,
  // since libzip would read it as an errno.
  zip_int64_t Failed(int zipError, uint32_t winError) {
    Libzip().error_set(&error_, zipError, 0);
    winError_ = winError;
    return -1;
  }

  zip_int64_t Handle(void* data, zip_uint64_t length, zip_source_cmd_t command) {
    switch (command) {
      case ZIP_SOURCE_SUPPORTS:
        return Libzip().source_make_command_bitmap(
            ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT, ZIP_SOURCE_ERROR,
            ZIP_SOURCE_FREE, ZIP_SOURCE_SEEK, ZIP_SOURCE_TELL, ZIP_SOURCE_SUPPORTS,
            ZIP_SOURCE_BEGIN_WRITE, ZIP_SOURCE_COMMIT_WRITE, ZIP_SOURCE_ROLLBACK_WRITE, ZIP_SOURCE_WRITE,
            ZIP_SOURCE_SEEK_WRITE, ZIP_SOURCE_TELL_WRITE, ZIP_SOURCE_REMOVE, -1);
      case ZIP_SOURCE_STAT:
        // The archive is always new: libzip takes "no such file" as an empty archive to create.
        Libzip().error_set(&error_, ZIP_ER_READ, ENOENT);
        return -1;
      case ZIP_SOURCE_ERROR:
        return Libzip().error_to_data(&error_, data, length);
      case ZIP_SOURCE_FREE:
        return 0;
      case ZIP_SOURCE_BEGIN_WRITE: {
        (void)winenv::DeleteFileAt(temp_);
        const uint32_t rc = file_.Open(temp_, winenv::kGenericRead | winenv::kGenericWrite, 0,
                                       winenv::Disposition::kCreateNew);
        if (rc != 0) return Failed(ZIP_ER_TMPOPEN, rc);
        position_ = size_ = fileOffset_ = bufferStart_ = 0;
        buffer_.clear();
        return 0;
      }
      case ZIP_SOURCE_WRITE:
        return Put(data, length);
      case ZIP_SOURCE_SEEK_WRITE: {
        const zip_int64_t to = Libzip().source_seek_compute_offset(static_cast<zip_uint64_t>(position_),
                                                              static_cast<zip_uint64_t>(size_), data, length, &error_);
        if (to < 0) return -1;
        position_ = to;  // the file's own position is set when the buffer is written
        return 0;
      }
      case ZIP_SOURCE_TELL_WRITE:
        return position_;
      case ZIP_SOURCE_COMMIT_WRITE: {
        // The archive is what the backup keeps: its bytes reach the disk before it takes its name.
        if (Drain() != 0) {
          file_.Close();
          (void)winenv::DeleteFileAt(temp_);
          return -1;
        }
        if (const uint32_t rc = file_.Flush(); rc != 0) {
          file_.Close();
          (void)winenv::DeleteFileAt(temp_);
          return Failed(ZIP_ER_WRITE, rc);
        }
        file_.Close();
        if (const uint32_t rc = winenv::MoveFileTo(temp_, path_); rc != 0) {
          (void)winenv::DeleteFileAt(temp_);
          return Failed(ZIP_ER_RENAME, rc);
        }
        return 0;
      }
      case ZIP_SOURCE_ROLLBACK_WRITE:
        buffer_.clear();
        file_.Close();
        (void)winenv::DeleteFileAt(temp_);
        return 0;
      case ZIP_SOURCE_REMOVE:
        (void)winenv::DeleteFileAt(path_);
        return 0;
      default:  // reading: an archive that is always new is never read back through here
        return Failed(ZIP_ER_OPNOTSUPP, 0);
    }
  }

  // Put: length bytes at the archive's position, into the buffer; a write away from what the
  // buffer holds, or a full buffer, writes the buffer to the file first.
  zip_int64_t Put(const void* data, zip_uint64_t length) {
    const zip_int64_t held = static_cast<zip_int64_t>(buffer_.size());
    if (held > 0 && (position_ < bufferStart_ || position_ > bufferStart_ + held) && Drain() != 0) return -1;
    if (buffer_.empty()) bufferStart_ = position_;
    const size_t at = static_cast<size_t>(position_ - bufferStart_);
    if (at + length > buffer_.size()) buffer_.resize(at + length);
    std::memcpy(buffer_.data() + at, data, length);
    position_ += static_cast<zip_int64_t>(length);
    size_ = std::max(size_, position_);
    if (buffer_.size() >= kBufferBytes && Drain() != 0) return -1;
    return static_cast<zip_int64_t>(length);
  }

  // Drain: the buffer written to the file at its place; 0, or -1 with the error set.
  zip_int64_t Drain() {
    if (buffer_.empty()) return 0;
    if (fileOffset_ != bufferStart_) {
      if (const uint32_t rc = file_.Seek(bufferStart_); rc != 0) return Failed(ZIP_ER_SEEK, rc);
    }
    if (const uint32_t rc = file_.Write(buffer_.data(), buffer_.size()); rc != 0) return Failed(ZIP_ER_WRITE, rc);
    fileOffset_ = bufferStart_ + static_cast<zip_int64_t>(buffer_.size());
    buffer_.clear();
    return 0;
  }

  static constexpr size_t kBufferBytes = 1 << 20;

  std::string path_;
  std::string temp_;
  winenv::WinFile file_;
  zip_int64_t position_ = 0;     // where libzip writes next
  zip_int64_t size_ = 0;         // the archive's length so far
  zip_int64_t fileOffset_ = 0;   // the file's own position
  zip_int64_t bufferStart_ = 0;  // where the buffer's bytes belong
  std::vector<char> buffer_;
  zip_error_t error_;
  uint32_t winError_ = 0;
};

// HeldFiles: the bytes of the archive's small files, each read once when it is added: the
// compressibility probe and libzip's data (its CRC and length) both come from that one read,
// instead of several opens of every file. libzip reads its sources only when the archive is
// closed, so the bytes are held until then, up to a budget, packed into large blocks; a larger
// file, or one that cannot be read so (in use, as winenv's share modes say), goes to libzip by
// its host path and is read again, through winenv, by the verify.
class HeldFiles {
public:
  // Read: the whole of item's file into the held bytes, and the host file's mode (which libzip
  // records for a file it reads itself); false (nothing held) when it is too large for the
  // budget, cannot be read, is in use, or has grown since it was listed. It is read by its host
  // path, with the shared lock and the in-use fault a winenv read would meet.
  bool Read(ZipItem& item, uint32_t& hostMode) {
    if (item.size > kLargest || held_ + item.size > kBudget) return false;
    if (winenv::HasMachineFault(winenv::kFaultInUse) && winenv::MachineFault(winenv::kFaultInUse, item.winPath))
      return false;
    const int fd = ::open(item.hostPath.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return false;
    struct stat st {};
    const size_t want = static_cast<size_t>(item.size) + 1;  // one more: a file that grew is seen
    char* at = Reserve(want);
    size_t filled = 0;
    bool ok = ::flock(fd, LOCK_SH | LOCK_NB) == 0 && ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    while (ok && filled < want) {
      const ssize_t n = ::read(fd, at + filled, want - filled);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        ok = n == 0;
        break;
      }
      filled += static_cast<size_t>(n);
    }
    ::close(fd);
    if (!ok || filled == want) return false;
    hostMode = static_cast<uint32_t>(st.st_mode);
    used_ += filled;
    item.read = true;
    item.readSize = static_cast<int64_t>(filled);
    held_ += item.readSize;
    last_ = std::string_view(at, filled);
    return true;
  }
  // Last: the bytes Read took last (they stay in place until this object goes).
  std::string_view Last() const { return last_; }

private:
  // Reserve: room for size bytes at the end of the last block, or in a new one.
  char* Reserve(size_t size) {
    if (blocks_.empty() || blockSize_ - used_ < size) {
      blockSize_ = std::max(kBlock, size);
      blocks_.push_back(std::make_unique_for_overwrite<char[]>(blockSize_));
      used_ = 0;
    }
    return blocks_.back().get() + used_;
  }

  static constexpr int64_t kLargest = 1 << 20;
  static constexpr int64_t kBudget = 64 << 20;
  static constexpr size_t kBlock = 4 << 20;
  std::vector<std::unique_ptr<char[]>> blocks_;  // libzip points into them: they never move
  size_t blockSize_ = 0;                         // of the last block
  size_t used_ = 0;                              // of the last block
  int64_t held_ = 0;
  std::string_view last_;
};

// The archive is deflated at zlib's fastest level: a backup is about keeping the data, and
// the higher levels cost several times the time for a few percent.
constexpr zip_uint32_t kZipDeflateLevel = 1;

// CompressProbe: whether deflating a file is worth it, judged on a sample from its start
// deflated at the archive's level: data that shrinks by less than a tenth (archives, images,
// already compressed files) is stored as it is. A file that cannot be read is left to the
// archive's own read to report. One deflate stream and its buffers serve every file of an
// archive (reset between files): a stream made per file costs more than deflating the sample
// of a small file, and its heap grows and shrinks with every file.
class CompressProbe {
public:
  CompressProbe() : sample_(kSample) {
    ready_ = deflateInit2(&stream_, static_cast<int>(kZipDeflateLevel), Z_DEFLATED, 15, 8, Z_DEFAULT_STRATEGY) == Z_OK;
    if (ready_) packed_.resize(deflateBound(&stream_, kSample));
  }
  ~CompressProbe() {
    if (ready_) deflateEnd(&stream_);
  }
  CompressProbe(const CompressProbe&) = delete;
  CompressProbe& operator=(const CompressProbe&) = delete;

  bool Compresses(const std::string& winPath) {
    winenv::WinFile f;
    if (f.Open(winPath, winenv::kGenericRead, winenv::kShareRead, winenv::Disposition::kOpenExisting) != 0) return true;
    size_t read = 0;
    if (f.Read(sample_.data(), sample_.size(), read) != 0 || read == 0) return read != 0;
    return Compresses(sample_.data(), read);
  }

  // Compresses: the same judgement on bytes already read (their first kSample bytes).
  bool Compresses(const void* data, size_t size) {
    const size_t read = std::min<size_t>(size, kSample);
    if (read == 0) return false;
    if (!ready_ || deflateReset(&stream_) != Z_OK) return true;
    stream_.next_in = static_cast<Bytef*>(const_cast<void*>(data));
    stream_.avail_in = static_cast<uInt>(read);
    stream_.next_out = packed_.data();
    stream_.avail_out = static_cast<uInt>(packed_.size());
    if (deflate(&stream_, Z_FINISH) != Z_STREAM_END) return true;
    return stream_.total_out * 10 < read * 9;
  }

private:
  static constexpr uLong kSample = 32 * 1024;
  z_stream stream_{};
  bool ready_ = false;
  std::vector<Bytef> sample_;
  std::vector<Bytef> packed_;
};

// HeapKept: while an archive is written, memory freed stays with the process instead of going
// back to the system. The archive library sets up a fresh deflate stream for every entry when
// it writes the archive; otherwise each stream's tables come from newly mapped or grown pages
// that are returned when the entry is done, and clearing them faults every page in again: for
// many small files that is most of the archive's CPU. Afterwards the heap returns to glibc's
// default limits and gives back what it keeps.
class HeapKept {
public:
  HeapKept() {
    (void)::mallopt(M_MMAP_THRESHOLD, kKeptMmap);
    (void)::mallopt(M_TRIM_THRESHOLD, kKeptTrim);
  }
  ~HeapKept() {
    (void)::mallopt(M_TRIM_THRESHOLD, kDefaultThreshold);
    (void)::mallopt(M_MMAP_THRESHOLD, kDefaultThreshold);
    (void)::malloc_trim(0);
  }
  HeapKept(const HeapKept&) = delete;
  HeapKept& operator=(const HeapKept&) = delete;

private:
  static constexpr int kKeptMmap = 4 << 20;
  static constexpr int kKeptTrim = 64 << 20;
  static constexpr int kDefaultThreshold = 128 * 1024;
};

// SetEntryTime: the entry's DOS date and time are the machine's local time of its file (libzip
// would take the host's zone); dates before 1980 become 1980-01-01 00:00.
bool SetEntryTime(zip_t* za, zip_uint64_t index, platform::base::TDateTime local) {
  uint32_t dos = DateTimeToDosTime(local);
  if (dos == 0) dos = 0x00210000;
  return Libzip().file_set_dostime(za, index, static_cast<zip_uint16_t>(dos & 0xFFFF),
                              static_cast<zip_uint16_t>(dos >> 16), 0) == 0;
}

// ArchiveReader: the archive written, read back for its verify from the file through a large
// window: libzip reads every entry's header and data in small pieces at their places, which
// the window serves from few reads.
class ArchiveReader {
public:
  ArchiveReader() { Libzip().error_init(&error_); }
  ~ArchiveReader() {
    if (fd_ >= 0) ::close(fd_);
    Libzip().error_fini(&error_);
  }
  ArchiveReader(const ArchiveReader&) = delete;
  ArchiveReader& operator=(const ArchiveReader&) = delete;

  // Open: false (errno set) when the file cannot be opened.
  bool Open(const std::string& hostPath) {
    fd_ = ::open(hostPath.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat st {};
    if (fd_ < 0 || ::fstat(fd_, &st) != 0) return false;
    size_ = static_cast<zip_int64_t>(st.st_size);
    return true;
  }

  static zip_int64_t Callback(void* state, void* data, zip_uint64_t length, zip_source_cmd_t command) {
    return static_cast<ArchiveReader*>(state)->Handle(data, length, command);
  }

private:
  zip_int64_t Handle(void* data, zip_uint64_t length, zip_source_cmd_t command) {
    switch (command) {
      case ZIP_SOURCE_SUPPORTS:
        return Libzip().source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                              ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, ZIP_SOURCE_SEEK, ZIP_SOURCE_TELL,
                                              ZIP_SOURCE_SUPPORTS, -1);
      case ZIP_SOURCE_OPEN:
        position_ = 0;
        return 0;
      case ZIP_SOURCE_READ:
        return Read(static_cast<char*>(data), length);
      case ZIP_SOURCE_CLOSE:
      case ZIP_SOURCE_FREE:
        return 0;
      case ZIP_SOURCE_STAT: {
        if (length < sizeof(zip_stat_t)) {
          Libzip().error_set(&error_, ZIP_ER_INVAL, 0);
          return -1;
        }
        auto* st = static_cast<zip_stat_t*>(data);
        Libzip().stat_init(st);
        st->size = static_cast<zip_uint64_t>(size_);
        st->valid |= ZIP_STAT_SIZE;
        return sizeof(zip_stat_t);
      }
      case ZIP_SOURCE_ERROR:
        return Libzip().error_to_data(&error_, data, length);
      case ZIP_SOURCE_SEEK: {
        const zip_int64_t to = Libzip().source_seek_compute_offset(static_cast<zip_uint64_t>(position_),
                                                              static_cast<zip_uint64_t>(size_), data, length, &error_);
        if (to < 0) return -1;
        position_ = to;
        return 0;
      }
      case ZIP_SOURCE_TELL:
        return position_;
      default:
        Libzip().error_set(&error_, ZIP_ER_OPNOTSUPP, 0);
        return -1;
    }
  }

  // Read: up to length bytes at the position, through the window.
  zip_int64_t Read(char* out, zip_uint64_t length) {
    zip_uint64_t done = 0;
    while (done < length && position_ < size_) {
      if (position_ < windowStart_ || position_ >= windowStart_ + static_cast<zip_int64_t>(windowLength_)) {
        if (window_.empty()) window_.resize(kWindow);
        ssize_t n = -1;
        do n = ::pread(fd_, window_.data(), window_.size(), static_cast<off_t>(position_));
        while (n < 0 && errno == EINTR);
        if (n < 0) {
          Libzip().error_set(&error_, ZIP_ER_READ, errno);
          return -1;
        }
        if (n == 0) break;
        windowStart_ = position_;
        windowLength_ = static_cast<size_t>(n);
      }
      const size_t from = static_cast<size_t>(position_ - windowStart_);
      const size_t take = std::min<zip_uint64_t>(length - done, windowLength_ - from);
      std::memcpy(out + done, window_.data() + from, take);
      done += take;
      position_ += static_cast<zip_int64_t>(take);
    }
    return static_cast<zip_int64_t>(done);
  }

  static constexpr size_t kWindow = 1 << 20;
  int fd_ = -1;
  zip_int64_t size_ = 0;
  zip_int64_t position_ = 0;
  std::vector<char> window_;
  zip_int64_t windowStart_ = 0;
  size_t windowLength_ = 0;
  zip_error_t error_;
};

// ReadsBackWhole: the entry decompresses to its end and matches the CRC it records.
bool ReadsBackWhole(zip_t* za, zip_uint64_t index, std::vector<char>& buffer) {
  zip_file_t* entry = Libzip().fopen_index(za, index, 0);
  if (entry == nullptr) return false;
  zip_int64_t got = 0;
  do got = Libzip().fread(entry, buffer.data(), buffer.size());
  while (got > 0);
  return Libzip().fclose(entry) == 0 && got == 0;
}

// Verify: the closed archive reopened with consistency checks holds every item, and each file's
// entry reads back whole with the CRC it records (libzip checks it at the entry's end). A file
// libzip read itself is read again: the entry's size and CRC are those it has on disk. A file
// given from one read has the size of that read (libzip took its CRC from the same bytes).
std::string VerifyZip(const std::string& hostZip, const std::vector<ZipItem>& items) {
  ArchiveReader reader;
  if (!reader.Open(hostZip)) return "verify: cannot reopen the archive (" + std::string(std::strerror(errno)) + ")";
  zip_error_t openError;
  Libzip().error_init(&openError);
  zip_source_t* source = Libzip().source_function_create(&ArchiveReader::Callback, &reader, &openError);
  zip_t* za = source == nullptr ? nullptr : Libzip().open_from_source(source, ZIP_CHECKCONS | ZIP_RDONLY, &openError);
  const int error = Libzip().error_code_zip(&openError);
  Libzip().error_fini(&openError);
  if (za == nullptr) {
    if (source != nullptr) Libzip().source_free(source);
    return "verify: cannot reopen the archive (libzip error " + std::to_string(error) + ")";
  }
  std::string problem;
  if (Libzip().get_num_entries(za, 0) != static_cast<zip_int64_t>(items.size()))
    problem = "verify: wrong number of entries";
  std::vector<char> buffer(1 << 16);
  for (const ZipItem& item : items) {
    if (!problem.empty()) break;
    zip_stat_t st;
    Libzip().stat_init(&st);
    if (Libzip().stat(za, item.name.c_str(), ZIP_FL_ENC_RAW, &st) != 0) {
      problem = "verify: missing " + item.name;
      break;
    }
    if (item.winPath.empty()) continue;
    if (!ReadsBackWhole(za, st.index, buffer)) {
      problem = "verify: " + item.name + " cannot be read back";
      break;
    }
    bool same = false;
    if (item.read) {
      same = static_cast<int64_t>(st.size) == item.readSize;  // the read back checked the CRC
    } else {
      uint32_t crc = 0;
      int64_t size = 0;
      same = FileCrc(item.winPath, buffer, crc, size) == 0 && static_cast<int64_t>(st.size) == size &&
             st.crc == crc;
    }
    if (!same) problem = "verify: " + item.name + " differs";
  }
  Libzip().discard(za);
  return problem;
}

// FlushKeptCopy: a backup copy made without flushing (to be archived and deleted) that is kept
// as it is after all reaches the disk.
void FlushKeptCopy(const std::string& folder) {
  if (const uint32_t rc = winenv::FlushFileSystem(folder); rc != 0)
    WriteLogAndReport("Backup: cannot flush " + folder + ": " + winenv::Win32ErrorText(rc));
}

void CompressFailed(int step, const std::string& folder, const std::string& other,
                    const std::string& zipName) {
  WriteLogAndReport("Backup: Compress failed " + std::to_string(step) + " [" + folder + "][" + other + "][" + zipName +
                    "]");
}

// RunRar: RAR archives the backup folder in place, deleting what it archived; waited for.
// Answers "" or what the run reports.
std::string RunRar(const std::string& rarFolder, const std::string& backupFolder) {
  const std::string command = "\"" + rarFolder + "\\RAR.exe\" a -m4 -s -r -v100m -dh -df \"" +
                              AfterLastBackslash(backupFolder) + "\" *";
  WriteLog("Backup: " + command);
  winenv::Process rar;
  const uint32_t rc = winenv::StartProcess(command, backupFolder, rar);
  if (rc != 0) {
    WriteLogAndReport("Backup: WinRAR spawn failed, GLE=" + std::to_string(rc));
    return "The backup was not compressed (RAR did not start); it is kept uncompressed in " + backupFolder + ".";
  }
  if (rar.Wait(kCompressTimeoutMs) != 0) {
    (void)rar.Terminate(1);
    WriteLogAndReport("Backup: WinRAR did not finish within two hours");
    return "The backup's compression by RAR did not finish; check " + backupFolder + ".";
  }
  uint32_t code = 0;
  if (rar.GetExitCode(code) != 0 || code != 0) {
    WriteLogAndReport("Backup: WinRAR failed, exit code " + std::to_string(code));
    return "The backup's compression by RAR failed; check " + backupFolder + ".";
  }
  return "";
}

// The mark of a backup copy being compressed: a file at the top of the copy, made when the
// compression starts and gone with the copy once the archive is in place; removed when the
// compression gives up (the copy is then the backup). Found in a whole copy held by nobody, it
// marks the uncompressed copy of a compression that was killed: the next backup that ends whole
// takes its place.
constexpr std::string_view kCompressingMark = ".~cv-backup-compressing.tmp";

// CompressToZip: the backup folder becomes a folder holding <its name>.zip, which holds the
// folder. The archive is written and verified in a temporary folder beside the backup (its
// next free name) while the backup stays as it is; then the backup folder moves into the
// temporary folder, a new one takes the archive, and the old copy is deleted. Every failure
// before the archive is in place puts the uncompressed backup folder back whole. Answers "" or
// what the run reports.
std::string CompressToZip(const std::string& backupFolder) {
  const size_t slash = backupFolder.find_last_of('\\');
  const std::string zipName = AfterLastBackslash(backupFolder) + ".zip";
  const std::string kept = "The backup was not compressed; it is kept uncompressed in " + backupFolder + ".";
  if (slash == std::string::npos) {
    CompressFailed(1, backupFolder, backupFolder, zipName);
    WriteLogAndReport("Backup: " + kept);
    return kept;
  }
  // The machine (its drives and faults) is read once for the whole compression, not at every
  // file of the archive, of the check for files in use and of the removal of the copy.
  const winenv::MachineSnapshot machine;
  const std::string parent = backupFolder.substr(0, slash);
  const std::string temp = BackupFolderName(parent);
  const std::string tempZip = temp + "\\" + zipName;
  const std::string moved = temp + "\\" + AfterLastBackslash(backupFolder);
  const std::string markPath = backupFolder + "\\" + std::string(kCompressingMark);
  winenv::WinFile mark;
  auto giveUp = [&](int step, const std::string& problem) {
    if (!problem.empty()) WriteLog("Backup: " + problem);
    CompressFailed(step, backupFolder, temp, zipName);
    if (!winenv::DirectoryExists(backupFolder) && winenv::DirectoryExists(moved) &&
        winenv::MoveFileTo(moved, backupFolder) != 0)
      WriteLogAndReport("Backup: the uncompressed backup is left in " + moved);
    (void)mark.Close();
    (void)winenv::DeleteFileAt(markPath);  // the copy is the backup
    (void)winenv::DeleteFileAt(tempZip);
    (void)winenv::RemoveFolder(temp);
    // The copy, made to be archived and deleted, is the backup after all: now it is flushed.
    FlushKeptCopy(backupFolder);
    WriteLogAndReport("Backup: " + kept);
    return kept;
  };
  if (winenv::ForceFolders(temp) != 0) return giveUp(2, "");
  if (mark.Open(markPath, winenv::kGenericRead | winenv::kGenericWrite, 0, winenv::Disposition::kCreateNew) != 0)
    WriteLog("Backup: cannot mark " + backupFolder + " as being compressed");
  WriteLog("Backup: compressing " + backupFolder + " into " + zipName);
  if (std::string problem = CompressFolderToZip(tempZip, backupFolder, false); !problem.empty())
    return giveUp(2, problem);
  (void)mark.Close();  // it goes with the copy, which must be free to be moved and removed
  // A file of the backup another program holds (a scanner, an indexer) could not be removed
  // after the swap, leaving the uncompressed copy half deleted: the backup stays as it is.
  if (const std::string busy = winenv::FirstFileInUse(backupFolder); !busy.empty())
    return giveUp(3, "cannot move " + backupFolder + " aside: " + busy + " is in use");
  if (uint32_t rc = winenv::MoveFileTo(backupFolder, moved))
    return giveUp(3, "cannot move " + backupFolder + " aside: " + winenv::Win32ErrorText(rc));
  if (uint32_t rc = winenv::CreateFolder(backupFolder))
    return giveUp(3, "cannot make " + backupFolder + " again: " + winenv::Win32ErrorText(rc));
  if (uint32_t rc = winenv::MoveFileTo(tempZip, backupFolder + "\\" + zipName)) {
    (void)winenv::RemoveFolder(backupFolder);
    return giveUp(4, "cannot move the archive in: " + winenv::Win32ErrorText(rc));
  }
  // The archive is in place: the uncompressed copy in the temporary folder goes, its bytes
  // never written out; then the archive's new name and the folder swap reach the disk.
  const uint32_t removed = winenv::RemoveTree(temp);
  for (const std::string& folder : {backupFolder, parent}) {
    if (const uint32_t rc = winenv::FlushEntry(folder); rc != 0)
      WriteLogAndReport("Backup: cannot flush " + folder + ": " + winenv::Win32ErrorText(rc));
  }
  if (uint32_t rc = removed) {
    const std::string note = "The backup was compressed into " + backupFolder + "\\" + zipName +
                             ", but its uncompressed copy in " + temp + " was not all removed (" +
                             winenv::Win32ErrorText(rc) + ").";
    WriteLogAndReport("Backup: " + note);
    return note;
  }
  return "";
}

// SkippedEntries: the directory entries the backup leaves out: a symbolic link (its target may lie
// outside the installation, or be no file at all), a device, pipe or socket (reading one may
// never end), and a file or folder whose host name the Windows view cannot open (a path of it
// would reach another file, or none). Each is logged; the last are also listed in leftOut, as
// files of the installation the backup does not hold. The links a listing leaves out (to
// nothing, or in a loop) are logged at the folder's first entry.
class SkippedEntries {
public:
  explicit SkippedEntries(std::vector<std::string>* leftOut) : leftOut_(leftOut) {}

  bool Skipped(const std::string& dir, const common::TSearchRec& entry) {
    if (dir != listed_) {
      listed_ = dir;
      LogUnreachableLinks(dir);
    }
    if (entry.name == "." || entry.name == "..") return false;
    const char* what = (entry.attributes & winenv::kFileAttributeReparsePoint) != 0 ? "a symbolic link"
                       : (entry.attributes & winenv::kFileAttributeDevice) != 0     ? "not a regular file or folder"
                                                                                    : nullptr;
    if (what != nullptr) {
      WriteLog("Backup: skipped " + dir + "\\" + entry.name + ": " + what);
      return true;
    }
    const std::string problem = winenv::ListedNameProblem(entry.name);
    if (problem.empty()) return false;
    const std::string path = dir + "\\\"" + OneLogLine(entry.name) + "\"";
    WriteLog("Backup: skipped " + path + ": Windows cannot open it by that name (" + problem + ")");
    if (leftOut_ != nullptr) leftOut_->push_back(path + ": " + problem);
    return true;
  }

private:
  static void LogUnreachableLinks(const std::string& dir) {
    std::vector<winenv::UnreachableLink> links;
    if (winenv::ListUnreachableLinks(dir.size() == 2 ? dir + "\\" : dir, links) != 0) return;
    for (const winenv::UnreachableLink& link : links) {
      WriteLog("Backup: skipped " + dir + "\\" + link.name + ": " +
               (link.loops ? "a symbolic link that loops" : "a symbolic link to nothing"));
    }
  }

  std::vector<std::string>* leftOut_;
  std::string listed_;  // the folder whose entries are being shown
};

// The mark of a backup copy in progress: a file at the top of the backup folder, held by the
// run while the tree copier fills the folder and deleted when the copy has ended. Found and
// held by nobody, it marks the partial copy of a killed run.
constexpr std::string_view kCopyingMark = ".~cv-backup-incomplete.tmp";

// RemoveIncompleteCopy: a failed copy into a folder made for it goes whole: everything but its
// mark first, then the mark and the folder, so a copy that cannot be removed entirely (or a
// run killed meanwhile) stays marked for the next run to remove; one that cannot be removed
// takes a name that says so ("<folder>.incomplete"), no backup's. Answers the note for the
// person.
std::string RemoveIncompleteCopy(const std::string& folder) {
  std::vector<winenv::FileInfo> entries;
  uint32_t rc = winenv::ListFolder(folder, "*", entries);
  for (const winenv::FileInfo& e : entries) {
    if (rc != 0) break;
    if (e.name == "." || e.name == ".." || platform::base::SameText(e.name, kCopyingMark)) continue;
    const std::string path = folder + "\\" + e.name;
    rc = e.IsDirectory() && (e.attributes & winenv::kFileAttributeReparsePoint) == 0 ? winenv::RemoveTree(path)
                                                                                      : winenv::DeleteFileAt(path);
  }
  if (rc == 0) rc = winenv::RemoveTree(folder);
  if (rc != 0) {
    const std::string renamed = folder + ".incomplete";
    const bool moved = !winenv::PathExists(renamed) && winenv::MoveFileTo(folder, renamed) == 0;
    const std::string note = "The backup copy is incomplete; it could not be removed (" + winenv::Win32ErrorText(rc) +
                             ") and is left as " + (moved ? renamed : folder) + ", marked as incomplete.";
    WriteLogAndReport("Backup: " + note);
    return note;
  }
  WriteLogAndReport("Backup: removed the incomplete copy " + folder);
  return "The backup copy was incomplete and has been removed; the data it copied is unchanged.";
}

// CompressionLeftover: what a compression killed part-way left in its temporary folder (a
// backup-named folder beside the backup it compressed) besides writer temporaries. kDone: the
// uncompressed copy moved aside whose namesake beside holds the archive; kMovedAside: that copy
// while its namesake is missing or empty (killed in the swap: the copy is the backup); kArchive:
// an archive alone whose backup beside is still there (killed before or during the swap's
// first move); kEmpty: nothing at all. Other contents are no leftover (kNone).
enum class CompressionLeftover { kNone, kDone, kMovedAside, kArchive, kEmpty };

bool EmptyFolder(const std::string& folder) {
  std::vector<winenv::FileInfo> entries;
  if (winenv::ListFolder(folder, "*", entries) != 0) return false;
  return std::all_of(entries.begin(), entries.end(), [](const winenv::FileInfo& e) { return e.name == "." || e.name == ".."; });
}

CompressionLeftover ClassifyLeftover(const std::string& parent, const std::string& folder, std::string& backup) {
  std::vector<winenv::FileInfo> entries;
  if (winenv::ListFolder(folder, "*", entries) != 0) return CompressionLeftover::kNone;
  std::string inside;
  std::string archive;
  for (const winenv::FileInfo& e : entries) {
    if (e.name == "." || e.name == "..") continue;
    if ((e.attributes & winenv::kFileAttributeReparsePoint) != 0) return CompressionLeftover::kNone;
    std::string& slot = e.IsDirectory() ? inside : archive;
    if (!slot.empty()) return CompressionLeftover::kNone;
    slot = e.name;
  }
  if (inside.empty() && archive.empty()) return CompressionLeftover::kEmpty;
  backup = !inside.empty() ? inside : archive.substr(0, archive.size() >= 4 ? archive.size() - 4 : 0);
  if (!IsEarlierBackup(platform::base::LowerCase(backup)) || platform::base::SameText(backup, AfterLastBackslash(folder)) ||
      (!archive.empty() && !platform::base::SameText(archive, backup + ".zip")))
    return CompressionLeftover::kNone;
  const std::string beside = parent + "\\" + backup;
  if (inside.empty()) return winenv::DirectoryExists(beside) ? CompressionLeftover::kArchive : CompressionLeftover::kNone;
  if (winenv::FileExists(beside + "\\" + backup + ".zip")) return CompressionLeftover::kDone;
  if (!winenv::PathExists(beside) || (winenv::DirectoryExists(beside) && EmptyFolder(beside)))
    return CompressionLeftover::kMovedAside;
  return CompressionLeftover::kNone;
}

// RemoveAbandonedBackupParts: what killed earlier backups left in the backup folders of parent:
// a partial copy (its mark held by nobody) goes whole; writer temporaries go at any depth; what
// a killed compression left in its temporary folder goes, an uncompressed copy it had moved
// aside going back to its own name when that holds no archive (the backup stays, uncompressed).
// Each step is logged. Answers the whole uncompressed copies killed compressions left (marked
// again, for a later run should this one be killed too), for the backup that ends whole to
// replace.
std::vector<std::string> RemoveAbandonedBackupParts(const std::string& parent) {
  std::vector<std::string> stopped;
  std::vector<winenv::FileInfo> entries;
  if (winenv::ListFolder(parent, "data.bak.*", entries) != 0) return stopped;
  for (const winenv::FileInfo& e : entries) {
    if (!e.IsDirectory() || (e.attributes & winenv::kFileAttributeReparsePoint) != 0 || e.name == "." || e.name == "..")
      continue;
    const std::string folder = parent + "\\" + e.name;
    const bool partial = HoldsAbandonedTemp(folder, kCopyingMark);
    if (!partial && HoldsAbandonedTemp(folder, kCompressingMark)) stopped.push_back(folder);
    if (!partial) (void)RemoveAbandonedTempsIn(folder);
    std::string backup;
    const CompressionLeftover leftover = partial ? CompressionLeftover::kNone : ClassifyLeftover(parent, folder, backup);
    if (!partial && leftover == CompressionLeftover::kNone) continue;
    if (!winenv::DirectoryExists(folder)) continue;  // emptied and removed with its temporaries
    if (leftover == CompressionLeftover::kMovedAside) {
      const std::string beside = parent + "\\" + backup;
      if (winenv::DirectoryExists(beside)) (void)winenv::RemoveFolder(beside);
      if (const uint32_t rc = winenv::MoveFileTo(folder + "\\" + backup, beside); rc != 0) {
        WriteLogAndReport("Backup: unable to put the uncompressed copy " + folder + "\\" + backup + " back to " + beside +
                          ": " + winenv::Win32ErrorText(rc));
        continue;
      }
      WriteLogAndReport("Backup: put the uncompressed copy back to " + beside + ", left by an earlier run");
      stopped.push_back(beside);  // moved aside by a compression: it was being compressed
    }
    if (const uint32_t rc = winenv::RemoveTree(folder); rc != 0) {
      WriteLogAndReport("Backup: unable to remove " + folder +
                        ", left by an earlier run: " + winenv::Win32ErrorText(rc));
    } else {
      const char* what = partial                                       ? "the incomplete copy "
                         : leftover == CompressionLeftover::kDone    ? "the uncompressed copy "
                         : leftover == CompressionLeftover::kArchive ? "the unfinished archive in "
                                                                     : "the compression's folder ";
      WriteLogAndReport(std::string("Backup: removed ") + what + folder + " left by an earlier run");
    }
  }
  for (const std::string& copy : stopped) {
    winenv::WinFile mark;
    if (mark.Open(copy + "\\" + std::string(kCompressingMark), winenv::kGenericWrite, 0,
                  winenv::Disposition::kOpenAlways) == 0)
      (void)mark.Close();
  }
  return stopped;
}

// ReplaceStoppedCompressions: a backup has ended whole: the uncompressed copies killed
// compressions left go (a backup of the same installation made before its update).
void ReplaceStoppedCompressions(const std::vector<std::string>& stopped, const std::string& folder) {
  for (const std::string& copy : stopped) {
    if (!winenv::DirectoryExists(copy)) continue;
    if (const uint32_t rc = winenv::RemoveTree(copy); rc != 0)
      WriteLogAndReport("Backup: unable to remove " + copy + ", left by a compression that was stopped: " +
                        winenv::Win32ErrorText(rc));
    else
      WriteLogAndReport("Backup: removed the uncompressed copy " + copy + " left by a compression that was stopped; " +
                        folder + " takes its place");
  }
}

}  // namespace

std::string Backup(std::string_view source, std::string_view dataDir, std::string_view attachDir,
                   const common::TCopyCallback& progress, uint32_t options,
                   std::string_view backupFolder, std::vector<std::string>* leftOut) {
  const BackupRoots roots{options, ExcludeTrailingBackslash(source), ExcludeTrailingBackslash(dataDir),
                          ExcludeTrailingBackslash(attachDir)};
  std::string folder = ExcludeTrailingBackslash(backupFolder);
  if (!winenv::DirectoryExists(roots.source))
    throw platform::base::Exception("Backup: folder not found: " + roots.source);
  for (const std::string& root : {roots.dataDir, roots.attachDir}) {
    if (!root.empty() && !winenv::DirectoryExists(root))
      throw platform::base::Exception("Backup: folder not found: " + root);
  }
  // What killed earlier backups left in the backup folders beside this one. A backup put back
  // under its own name may take the name chosen for this one, which then takes the next.
  std::vector<std::string> stopped;
  if (const size_t slash = folder.find_last_of('\\'); slash != std::string::npos) {
    const bool wasFree = !winenv::PathExists(folder);
    stopped = RemoveAbandonedBackupParts(folder.substr(0, slash));
    if (wasFree && winenv::PathExists(folder)) {
      folder = BackupFolderName(folder.substr(0, slash));
      WriteLog("Backup: backing up into " + folder + " instead");
    }
  }
  // The copy goes into a folder marked as incomplete until the copier is done with it.
  const bool existed = winenv::DirectoryExists(folder);
  winenv::WinFile mark;
  const std::string markPath = folder + "\\" + std::string(kCopyingMark);
  if (winenv::ForceFolders(folder) == 0 &&
      mark.Open(markPath, winenv::kGenericRead | winenv::kGenericWrite, 0, winenv::Disposition::kCreateNew) != 0)
    WriteLog("Backup: cannot mark " + folder + " as being copied");
  WriteLog("Backup: copying " + roots.source + " into " + folder);
  bool copyFailed = false;    // some file or folder was not copied
  bool failedBackup = false;  // one that makes the backup fail (a data file, the space, a folder)
  // The mark goes as soon as a complete copy has ended, before anyone hears of it; a failed
  // copy keeps it until the copy is removed, so a run killed meanwhile leaves it removable.
  auto copyEnded = [&] {
    if (!mark.IsOpen()) return;
    (void)mark.Close();
    if (failedBackup && !existed) return;  // removed with the copy below
    if (const uint32_t rc = winenv::DeleteFileAt(markPath); rc != 0)
      WriteLogAndReport("Backup: cannot remove " + markPath + ": " + winenv::Win32ErrorText(rc));
  };
  // In a folder made here and marked, the files are written under their own names: the mark
  // already makes a killed copy removable whole, which a temporary name per file would only
  // repeat. A folder that existed before may hold files of its own and keeps the renames.
  const bool inPlace = !existed && mark.IsOpen();
  // A copy to be compressed is archived and deleted: only the archive is flushed, or the copy
  // itself when it is kept after all.
  const bool compress = (options & kBackupCompress) != 0;
  SkippedEntries skipped(leftOut);
  const int result = common::CopyTreeEx(
      roots.source, roots.dataDir, roots.attachDir, folder,
      common::kCopyRecurse | (existed ? 0 : common::kCopyNoExistReport) | (inPlace ? common::kCopyInPlace : 0) |
          (compress ? common::kCopyTransient : 0),
      [&roots, &skipped](const std::string& dir, const std::string& root, const common::TSearchRec& entry) {
        return BackupFilter(roots, dir, root, entry) && !skipped.Skipped(dir, entry);
      },
      [&](int32_t kind, int32_t index, int32_t count, int64_t amount, int64_t total, const std::string& text) {
        if (kind >= common::kCopyFileFailed) copyFailed = true;
        if (IsSignificantCopyFailure(kind, text)) failedBackup = true;
        if (kind == common::kCopyComplete) copyEnded();
        if (progress) progress(kind, index, count, amount, total, text);
      });
  if (result != common::kCopyResultDone) copyFailed = failedBackup = true;
  if (copyFailed) failedBackup = true;  // a copy short of any file is no backup
  copyEnded();
  // A failed backup is no backup: a copy made here goes (what it copied is still in place), so
  // the day's name holds only a whole backup; it is never archived. A folder that was there
  // before keeps what it held, and the note says the copy in it is incomplete.
  if (failedBackup && !existed) return RemoveIncompleteCopy(folder);
  if (copyFailed) {
    const std::string note = "The backup copy is incomplete; it was not compressed and is left in " + folder + ".";
    WriteLogAndReport("Backup: " + note);
    if (compress && winenv::DirectoryExists(folder)) FlushKeptCopy(folder);  // made unflushed
    return note;
  }
  std::string note;
  if (compress) {
    const std::string rar = FindRarFolder();
    if (!rar.empty() && winenv::FileExists(rar + "\\RAR.exe")) {
      // RAR's archives, or the copy it left, reach the disk.
      note = RunRar(rar, folder);
      FlushKeptCopy(folder);
    } else {
      note = CompressToZip(folder);
    }
  }
  if (note.empty()) ReplaceStoppedCompressions(stopped, folder);
  return note;
}

bool IsBackupDate(std::string_view text) {
  if (text.size() != 8) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  const int year = std::stoi(std::string(text.substr(0, 4)));
  const int month = std::stoi(std::string(text.substr(4, 2)));
  const int day = std::stoi(std::string(text.substr(6, 2)));
  if (year <= 2000 || year >= 2100) return false;
  platform::base::TDateTime date = 0;
  return platform::base::TryEncodeDate(year, month, day, date);
}

bool BackupFilter(const BackupRoots& r, const std::string& folder, const std::string& root,
                  const common::TSearchRec& entry) {
  const bool getAll = (r.options & kBackupGetAll) != 0;
  const bool getAttachments = (r.options & kBackupGetAttachments) != 0;
  const std::string name = platform::base::LowerCase(entry.name);
  const bool atRoot = platform::base::SameText(ExcludeTrailingBackslash(folder),
                                               ExcludeTrailingBackslash(root));
  const bool productRoot = platform::base::SameText(root, r.source);
  const bool dataRoot = !r.dataDir.empty() && platform::base::SameText(root, r.dataDir);
  if (!entry.IsDirectory()) {
    if (winenv::IsTempFileName(entry.name)) return false;  // a writer's temporary file is no data
    if (getAll || !productRoot || !atRoot) return true;
    const size_t dot = name.find_last_of('.');
    const std::string ext = dot == std::string::npos ? "" : name.substr(dot + 1);
    return ext == "log" || ext == "bat";
  }
  if (name == "." || name == "..") return true;
  if (getAll) return !IsEarlierBackup(name);
  if (productRoot) {
    if (atRoot) return OneOf(name, {"data", "dist", "forms", "programs", "reports", "static"});
    if (getAttachments) return true;
    const std::vector<std::string> parts = PartsBelow(folder, root);
    const std::string f = parts.empty() ? "" : parts[0];
    const std::string s = parts.size() > 1 ? parts[1] : "";
    if (OneOf(f, {"dist", "forms", "programs", "reports", "static"})) return true;
    return f == "data" && (name == "sqltable" || name == "mdb" || s == "mdb");
  }
  if (dataRoot) {
    if (getAttachments) return true;
    return atRoot && (name == "sqltable" || name == "mdb");
  }
  return true;  // the attachments root
}

std::string FindRarFolder() {
  winenv::RegKey key;
  if (key.Open(winenv::RegRoot::kClassesRoot, "WinRAR\\shell\\open\\command") != 0) return "";
  winenv::RegValue value;
  if (key.QueryValue("", value) != 0) return "";
  const std::string command = common::StripQuotes(value.text);
  const size_t slash = command.find_last_of('\\');
  return slash == std::string::npos ? "" : command.substr(0, slash);
}

std::string CompressFolderToZip(std::string_view zipFile, std::string_view folder, bool move) {
  const winenv::MachineSnapshot machine;  // read once for the archive, not at every file
  const std::string zipPath(zipFile);
  platform::base::Assert(!winenv::PathExists(zipPath), "Zip file exists: " + zipPath);
  const std::string source = ExcludeTrailingBackslash(folder);
  std::vector<ZipItem> items;
  uint32_t rc = ListTree(source, AfterLastBackslash(source), items);
  if (rc != 0) return "cannot list " + source + ": " + winenv::Win32ErrorText(rc);
  std::string problem;
  if (items.size() == 1) {
    // An empty folder: the archive is the 22-byte end-of-central-directory record alone.
    rc = winenv::WriteWholeFile(zipPath, std::string("PK\x05\x06", 4) + std::string(18, '\0'));
    if (rc != 0) return "cannot write " + zipPath + ": " + winenv::Win32ErrorText(rc);
  } else {
    std::string unavailable;
    if (winenv::Zip(&unavailable) == nullptr) return "cannot open the archive: libzip cannot be loaded: " + unavailable;
    HeapKept heap;
    ArchiveSink sink(zipPath);
    zip_error_t error;
    Libzip().error_init(&error);
    zip_source_t* archive = Libzip().source_function_create(&ArchiveSink::Callback, &sink, &error);
    zip_t* za = archive == nullptr ? nullptr : Libzip().open_from_source(archive, ZIP_CREATE | ZIP_EXCL, &error);
    if (za == nullptr) {
      problem = std::string("cannot open the archive: ") + Libzip().error_strerror(&error);
      if (archive != nullptr) Libzip().source_free(archive);
    }
    Libzip().error_fini(&error);
    CompressProbe probe;
    HeldFiles held;
    for (ZipItem& item : items) {
      if (!problem.empty()) break;
      zip_int64_t added = -1;
      if (item.winPath.empty()) {
        added = Libzip().dir_add(za, item.name.substr(0, item.name.size() - 1).c_str(), ZIP_FL_ENC_RAW);
      } else {
        uint32_t hostMode = 0;
        const bool once = held.Read(item, hostMode);
        zip_source_t* src = once ? Libzip().source_buffer(za, held.Last().data(), held.Last().size(), 0)
                                 : Libzip().source_file(za, item.hostPath.c_str(), 0, -1);
        if (src != nullptr && (added = Libzip().file_add(za, item.name.c_str(), src, ZIP_FL_ENC_RAW)) < 0)
          Libzip().source_free(src);
        const bool deflate = once ? probe.Compresses(held.Last().data(), held.Last().size())
                                  : probe.Compresses(item.winPath);
        // The entry's attributes are those libzip gives a file it reads by its path, so the
        // archive is the same whichever way a file reached it.
        if (added >= 0 && once &&
            Libzip().file_set_external_attributes(za, static_cast<zip_uint64_t>(added), 0, ZIP_OPSYS_UNIX,
                                             (hostMode << 16) | ((hostMode & S_IWUSR) != 0 ? 0 : 1)) != 0)
          added = -1;
        if (added >= 0 && Libzip().set_file_compression(za, static_cast<zip_uint64_t>(added),
                                                   deflate ? ZIP_CM_DEFLATE : ZIP_CM_STORE,
                                                   deflate ? kZipDeflateLevel : 0) != 0)
          added = -1;
      }
      if (added < 0 || !SetEntryTime(za, static_cast<zip_uint64_t>(added), item.lastWrite))
        problem = "cannot add " + item.name + ": " + sink.ErrorText(za);
    }
    if (za != nullptr) {
      if (problem.empty() && Libzip().close(za) != 0) {
        problem = "cannot write the archive: " + sink.ErrorText(za);
        Libzip().discard(za);
      } else if (!problem.empty()) {
        Libzip().discard(za);
      }
    }
    std::string hostZip;
    if (problem.empty() && (rc = winenv::ResolvePath(zipPath, hostZip)) != 0)
      problem = "cannot find the archive written: " + winenv::Win32ErrorText(rc);
    if (problem.empty()) problem = VerifyZip(hostZip, items);
  }
  if (!problem.empty()) {
    (void)winenv::DeleteFileAt(zipPath);
    return problem;
  }
  if (move) {
    rc = winenv::RemoveTree(source);
    if (rc != 0) return "archived, but not all of " + source + " removed: " + winenv::Win32ErrorText(rc);
  }
  return "";
}

bool WaitUntilFileFree(std::string_view fileName, uint32_t timeoutMs) {
  platform::base::Clock& clock = platform::base::GetClock();
  const uint64_t start = clock.TickCount();
  clock.Sleep(200);
  for (;;) {
    winenv::WinFile f;
    if (f.Open(fileName, winenv::kGenericRead | winenv::kGenericWrite, 0,
               winenv::Disposition::kOpenExisting) == 0)
      return true;
    if (clock.TickCount() - start > timeoutMs) return false;
    clock.Sleep(200);
  }
}

std::string FailedFileName(int32_t kind, const std::string& fileText) {
  if (kind != common::kCopyFileFailed) return "";
  const size_t to = fileText.find(" to ");
  const std::string dest = platform::base::LowerCase(to == std::string::npos ? fileText : fileText.substr(to + 4));
  const size_t slash = dest.find_last_of('\\');
  return slash == std::string::npos ? dest : dest.substr(slash + 1);
}

std::string FailedDataFile(int32_t kind, const std::string& fileText) {
  const std::string name = FailedFileName(kind, fileText);
  if (name.empty() || !IsImportantDataFile(name)) return "";
  const size_t to = fileText.find(" to ");
  const std::string dest = platform::base::LowerCase(to == std::string::npos ? fileText : fileText.substr(to + 4));
  return dest.find("data") != std::string::npos ? name : "";
}

bool IsSignificantCopyFailure(int32_t kind, const std::string& fileText) {
  if (kind == common::kCopyDestExists) return false;  // information only: the copy goes on into it
  return kind > common::kCopyFileFailed || !FailedDataFile(kind, fileText).empty();
}

bool IsImportantDataFile(std::string_view name) {
  const std::string lower = platform::base::LowerCase(name);
  const size_t dot = lower.find_last_of('.');
  const std::string ext = dot == std::string::npos ? "" : lower.substr(dot + 1);
  return ext == "ddf" || ext == "mkd" || OneOf(lower, {"ap", "desc", "jcki", "trans.ndx", "pol"});
}

void BeginProgress(BackupProgressModel& m, int32_t maximum, bool monotonic) { m = {maximum, monotonic, 0, 0, 0}; }

void NextProgressPhase(BackupProgressModel& m, double share) {
  m.closed += m.share;
  m.share = share;
  platform::base::Assert(m.closed + m.share < 1.0000001, "Progress phases above the whole bar");
}

int32_t LinearProgressPosition(BackupProgressModel& m, double done, double total) {
  const double part = total > 0 ? done / total : 0;
  return Position(m, part * m.share + m.closed);
}

int32_t AsymptoticProgressPosition(BackupProgressModel& m, double count, double scale) {
  return Position(m, (1 - std::pow(0.5, count / scale)) * m.share + m.closed);
}

double CompletedFraction(const BackupProgressModel& m) { return m.closed; }

}  // namespace setup
