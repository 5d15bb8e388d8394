// File: setup/backup.cpp
#include "setup/backup.h"

#include <zip.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <map>
#include <utility>
#include <vector>

#include "common/string_functions.h"
#include "platform/base/clock.h"
#include "platform/base/datetime.h"
#include "platform/base/errors.h"
#include "platform/base/text.h"
#include "platform/winenv/files.h"
#include "platform/winenv/paths.h"
#include "platform/winenv/process.h"
#include "platform/winenv/registry.h"
#include "platform/winenv/win_error.h"
#include "setup/install_log.h"
#include "setup/setup_paths.h"

namespace setup {

namespace winenv = platform::winenv;
using platform::base::ExcludeTrailingBackslash;

namespace {

// The options and roots of the backup under way. BackupFilter takes no roots of its own, so it
// reads them from here while CopyTree calls it for each entry. The paths are held without a
// trailing backslash.
struct BackupRoots {
  uint32_t options = 0;
  std::string source;
  std::string dataDir;
  std::string attachDir;
};

// There is one instance for the process. Each SetBackupRoots call replaces it whole.
BackupRoots& Roots() {
  static BackupRoots roots;
  return roots;
}

// Progress bar state shared by the progress functions. maximum is the bar's full position. closed
// is the fraction of the bar covered by finished phases, and share is the fraction given to the
// current phase. When monotonic is set, a position never moves back below last.
struct ProgressModel {
  int32_t maximum = 0;
  bool monotonic = false;
  double closed = 0;
  double share = 0;
  int32_t last = 0;
};

// There is one model for the process, reset by BeginProgress.
ProgressModel& Model() {
  static ProgressModel model;
  return model;
}

// Exact, case-sensitive match, so callers lowercase the name first.
bool OneOf(const std::string& name, std::initializer_list<std::string_view> names) {
  for (std::string_view n : names)
    if (name == n) return true;
  return false;
}

// "data.bak." is 9 characters and the date is 8, so a size above 16 makes sure all 8 date
// characters are there. Longer names, such as those BackupFolderName makes with a letter or ".2"
// suffix, still count as earlier backups.
bool IsEarlierBackup(const std::string& name) {
  return name.size() > 16 && name.compare(0, 9, "data.bak.") == 0 &&
         IsBackupDate(std::string_view(name).substr(9, 8));
}

// The folder names of folder's path below root (empty when folder is the root).
std::vector<std::string> PartsBelow(const std::string& folder, const std::string& root) {
  // Only the lengths are compared: folder is assumed to start with root. Example: root "C:\P" and
  // folder "C:\P\Data\MDB" give rest "\data\mdb", and the empty piece before the first backslash
  // is dropped, leaving {"data", "mdb"}.
  std::vector<std::string> parts;
  if (folder.size() <= root.size()) return parts;
  std::string rest = platform::base::LowerCase(std::string_view(folder).substr(root.size()));
  for (const std::string& p : platform::base::Split(rest, '\\'))
    if (!p.empty()) parts.push_back(p);
  return parts;
}

// Returns the whole path when it has no backslash.
std::string AfterLastBackslash(std::string_view path) {
  const size_t slash = path.find_last_of('\\');
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

// Example: maximum 1000 and fraction 0.4567 give lround(456.7) = 457. If monotonic is set and last
// is 460, the answer stays 460. last is updated on every call, monotonic or not.
int32_t Position(double fraction) {
  ProgressModel& m = Model();
  int32_t position = static_cast<int32_t>(std::lround(m.maximum * fraction));
  if (m.monotonic && position < m.last) position = m.last;
  m.last = position;
  return position;
}

// ---- ZIP ----

struct ZipItem {
  // winPath is empty for a folder. hostPath is the resolved path that libzip reads the file from.
  // size comes from the folder listing.
  std::string winPath;   // empty for a folder
  std::string hostPath;
  std::string name;      // inside the archive; folders end with "/"
  int64_t size = 0;
};

// ListTree: the folders and files below folder (its own name first), depth first.
uint32_t ListTree(const std::string& winFolder, const std::string& zipName,
                  std::vector<ZipItem>& items) {
  items.push_back({"", "", zipName + "/", 0});
  std::vector<winenv::FileInfo> entries;
  uint32_t rc = winenv::ListFolder(winFolder, "*.*", entries);
  if (rc != 0) return rc;
  for (const winenv::FileInfo& e : entries) {
    if (e.name == "." || e.name == "..") continue;
    const std::string winPath = winFolder + "\\" + e.name;
    if (e.IsDirectory()) {
      rc = ListTree(winPath, zipName + "/" + e.name, items);
      if (rc != 0) return rc;
      continue;
    }
    ZipItem item{winPath, "", zipName + "/" + e.name, e.size};
    rc = winenv::ResolvePath(winPath, item.hostPath);
    if (rc != 0) return rc;
    items.push_back(std::move(item));
  }
  return 0;
}

// Computes the zlib CRC-32 and the byte count of a file, read in 64 KiB chunks. These are the two
// values VerifyZip compares with each archive entry.
uint32_t FileCrc(const std::string& winPath, uint32_t& crc, int64_t& size) {
  winenv::WinFile f;
  uint32_t rc = f.Open(winPath, winenv::kGenericRead, winenv::kShareRead,
                       winenv::Disposition::kOpenExisting);
  if (rc != 0) return rc;
  // crc32 with a null buffer returns the starting value for a new checksum.
  uLong c = crc32(0L, Z_NULL, 0);
  size = 0;
  std::vector<char> buffer(1 << 16);
  for (;;) {
    size_t done = 0;
    rc = f.Read(buffer.data(), buffer.size(), done);
    if (rc != 0) return rc;
    // A read that returns zero bytes marks the end of the file.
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
// part of an archive under its real name.
class ArchiveSink {
public:
  // Example: "D:\B\x.zip" gives "D:\B\" + the temp prefix + "x.zip.tmp". With no backslash, npos +
  // 1 wraps to 0 and the prefix part is empty.
  explicit ArchiveSink(std::string winPath)
      : path_(std::move(winPath)),
        temp_(path_.substr(0, path_.find_last_of('\\') + 1) + std::string(winenv::kTempFilePrefix) +
              AfterLastBackslash(path_) + ".tmp") {
    zip_error_init(&error_);
  }
  // If the file is still open, neither commit nor rollback ran, so the temporary file is deleted
  // rather than left beside the archive.
  ~ArchiveSink() {
    if (file_.IsOpen()) {
      file_.Close();
      (void)winenv::DeleteFileAt(temp_);
    }
    zip_error_fini(&error_);
  }
  ArchiveSink(const ArchiveSink&) = delete;
  ArchiveSink& operator=(const ArchiveSink&) = delete;

  // Entry point libzip calls for each command; state is the sink given to
  // zip_source_function_create.
  static zip_int64_t Callback(void* state, void* data, zip_uint64_t length, zip_source_cmd_t command) {
    return static_cast<ArchiveSink*>(state)->Handle(data, length, command);
  }

private:
  // Records libzip's error code and the system code so that ZIP_SOURCE_ERROR can report them
  // later. -1 is libzip's failure return.
  zip_int64_t Failed(int zipError, uint32_t winError) {
    zip_error_set(&error_, zipError, static_cast<int>(winError));
    return -1;
  }

  zip_int64_t Handle(void* data, zip_uint64_t length, zip_source_cmd_t command) {
    switch (command) {
      // The bitmap tells libzip which commands it may send. The write commands are what make the
      // source writable.
      case ZIP_SOURCE_SUPPORTS:
        return zip_source_make_command_bitmap(
            ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT, ZIP_SOURCE_ERROR,
            ZIP_SOURCE_FREE, ZIP_SOURCE_SEEK, ZIP_SOURCE_TELL, ZIP_SOURCE_SUPPORTS,
            ZIP_SOURCE_BEGIN_WRITE, ZIP_SOURCE_COMMIT_WRITE, ZIP_SOURCE_ROLLBACK_WRITE, ZIP_SOURCE_WRITE,
            ZIP_SOURCE_SEEK_WRITE, ZIP_SOURCE_TELL_WRITE, ZIP_SOURCE_REMOVE, -1);
      case ZIP_SOURCE_STAT:
        // The archive is always new: libzip takes "no such file" as an empty archive to create.
        return Failed(ZIP_ER_READ, ENOENT);
      // Copies the recorded error into libzip's buffer.
      case ZIP_SOURCE_ERROR:
        return zip_error_to_data(&error_, data, length);
      case ZIP_SOURCE_FREE:
        return 0;
      // A leftover temporary file is deleted first, because kCreateNew fails on an existing file.
      // Share mode 0 keeps the file exclusive while it is written.
      case ZIP_SOURCE_BEGIN_WRITE: {
        (void)winenv::DeleteFileAt(temp_);
        const uint32_t rc = file_.Open(temp_, winenv::kGenericRead | winenv::kGenericWrite, 0,
                                       winenv::Disposition::kCreateNew);
        if (rc != 0) return Failed(ZIP_ER_TMPOPEN, rc);
        position_ = size_ = 0;
        return 0;
      }
      // position_ advances with each write. size_ keeps the highest end written, because libzip
      // may seek back and rewrite earlier bytes.
      case ZIP_SOURCE_WRITE: {
        if (const uint32_t rc = file_.Write(data, length); rc != 0) return Failed(ZIP_ER_WRITE, rc);
        position_ += static_cast<zip_int64_t>(length);
        size_ = std::max(size_, position_);
        return static_cast<zip_int64_t>(length);
      }
      // The seek request in data (offset and origin) is resolved against position_ and size_. That
      // helper sets error_ itself on a bad offset, hence the plain -1.
      case ZIP_SOURCE_SEEK_WRITE: {
        const zip_int64_t to = zip_source_seek_compute_offset(static_cast<zip_uint64_t>(position_),
                                                              static_cast<zip_uint64_t>(size_), data, length, &error_);
        if (to < 0) return -1;
        if (const uint32_t rc = file_.Seek(to); rc != 0) return Failed(ZIP_ER_SEEK, rc);
        position_ = to;
        return 0;
      }
      case ZIP_SOURCE_TELL_WRITE:
        return position_;
      // The file is closed before the rename. If the rename fails, the temporary file is deleted,
      // so no archive remains under either name.
      case ZIP_SOURCE_COMMIT_WRITE: {
        file_.Close();
        if (const uint32_t rc = winenv::MoveFileTo(temp_, path_); rc != 0) {
          (void)winenv::DeleteFileAt(temp_);
          return Failed(ZIP_ER_RENAME, rc);
        }
        return 0;
      }
      // Discards everything written so far.
      case ZIP_SOURCE_ROLLBACK_WRITE:
        file_.Close();
        (void)winenv::DeleteFileAt(temp_);
        return 0;
      // Deletes the archive under its real name.
      case ZIP_SOURCE_REMOVE:
        (void)winenv::DeleteFileAt(path_);
        return 0;
      default:  // reading: an archive that is always new is never read back through here
        return Failed(ZIP_ER_OPNOTSUPP, 0);
    }
  }

  // file_ is open only between BEGIN_WRITE and COMMIT_WRITE or ROLLBACK_WRITE.
  std::string path_;
  std::string temp_;
  winenv::WinFile file_;
  zip_int64_t position_ = 0;
  zip_int64_t size_ = 0;
  zip_error_t error_;
};

// za is null when the archive could not be opened at all, so there is no libzip message to read.
std::string ZipErrorText(zip_t* za) {
  return za != nullptr ? zip_strerror(za) : "cannot open";
}

// Verify: the closed archive reopened with consistency checks holds every item with the
// size and CRC the file has on disk.
std::string VerifyZip(const std::string& hostZip, const std::vector<ZipItem>& items) {
  int error = 0;
  zip_t* za = zip_open(hostZip.c_str(), ZIP_CHECKCONS | ZIP_RDONLY, &error);
  if (za == nullptr) return "verify: cannot reopen the archive (libzip error " + std::to_string(error) + ")";
  std::string problem;
  if (zip_get_num_entries(za, 0) != static_cast<zip_int64_t>(items.size()))
    problem = "verify: wrong number of entries";
  for (const ZipItem& item : items) {
    if (!problem.empty()) break;
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat(za, item.name.c_str(), ZIP_FL_ENC_RAW, &st) != 0) {
      problem = "verify: missing " + item.name;
      break;
    }
    if (item.winPath.empty()) continue;
    uint32_t crc = 0;
    int64_t size = 0;
    if (FileCrc(item.winPath, crc, size) != 0 || static_cast<int64_t>(st.size) != size ||
        st.crc != crc)
      problem = "verify: " + item.name + " differs";
  }
  zip_discard(za);
  return problem;
}

// Step numbers tell where compression stopped: 1 means no parent folder, 2 means the temporary
// folder or the archive, 3 means moving the backup aside or making its folder again, and 4 means
// moving the archive in.
void CompressFailed(int step, const std::string& folder, const std::string& other,
                    const std::string& zipName) {
  WriteLog("Backup: Compress failed " + std::to_string(step) + " [" + folder + "][" + other +
               "][" + zipName + "]",
           true);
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
    WriteLog("Backup: WinRAR spawn failed, GLE=" + std::to_string(rc), true);
    return "The backup was not compressed (RAR did not start); it is kept uncompressed in " + backupFolder + ".";
  }
  if (rar.Wait(kCompressTimeoutMs) != 0) {
    (void)rar.Terminate(1);
    WriteLog("Backup: WinRAR did not finish within two hours", true);
    return "The backup's compression by RAR did not finish; check " + backupFolder + ".";
  }
  uint32_t code = 0;
  if (rar.GetExitCode(code) != 0 || code != 0) {
    WriteLog("Backup: WinRAR failed, exit code " + std::to_string(code), true);
    return "The backup's compression by RAR failed; check " + backupFolder + ".";
  }
  return "";
}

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
    WriteLog("Backup: " + kept, true);
    return kept;
  }
  const std::string parent = backupFolder.substr(0, slash);
  // BackupFolderName returns a path that does not exist yet, so the temporary folder never
  // collides with an existing one.
  const std::string temp = BackupFolderName(parent);
  const std::string tempZip = temp + "\\" + zipName;
  const std::string moved = temp + "\\" + AfterLastBackslash(backupFolder);
  auto giveUp = [&](int step, const std::string& problem) {
    if (!problem.empty()) WriteLog("Backup: " + problem);
    CompressFailed(step, backupFolder, temp, zipName);
    if (!winenv::DirectoryExists(backupFolder) && winenv::DirectoryExists(moved) &&
        winenv::MoveFileTo(moved, backupFolder) != 0)
      WriteLog("Backup: the uncompressed backup is left in " + moved, true);
    (void)winenv::DeleteFileAt(tempZip);
    (void)winenv::RemoveFolder(temp);
    WriteLog("Backup: " + kept, true);
    return kept;
  };
  if (winenv::ForceFolders(temp) != 0) return giveUp(2, "");
  WriteLog("Backup: compressing " + backupFolder + " into " + zipName);
  // move is false, so the backup folder is left untouched while the archive is written and
  // verified.
  if (std::string problem = CompressFolderToZip(tempZip, backupFolder, false); !problem.empty())
    return giveUp(2, problem);
  if (uint32_t rc = winenv::MoveFileTo(backupFolder, moved))
    return giveUp(3, "cannot move " + backupFolder + " aside: " + winenv::Win32ErrorText(rc));
  if (uint32_t rc = winenv::CreateFolder(backupFolder))
    return giveUp(3, "cannot make " + backupFolder + " again: " + winenv::Win32ErrorText(rc));
  // The new empty folder is removed first. giveUp moves the original back only when backupFolder
  // does not exist.
  if (uint32_t rc = winenv::MoveFileTo(tempZip, backupFolder + "\\" + zipName)) {
    (void)winenv::RemoveFolder(backupFolder);
    return giveUp(4, "cannot move the archive in: " + winenv::Win32ErrorText(rc));
  }
  // The archive is in place: the uncompressed copy in the temporary folder goes.
  if (uint32_t rc = winenv::RemoveTree(temp))
    WriteLog("Backup: archived, but " + temp + " not removed: " + winenv::Win32ErrorText(rc), true);
  // A temporary folder that could not be removed is only logged, because the archive is already in
  // place.
  return "";
}

}  // namespace

// Trailing backslashes are stripped so that BackupFilter's SameText comparisons match however the
// caller wrote the roots.
void SetBackupRoots(uint32_t options, std::string_view source, std::string_view dataDir,
                    std::string_view attachDir) {
  Roots() = {options, ExcludeTrailingBackslash(source), ExcludeTrailingBackslash(dataDir),
             ExcludeTrailingBackslash(attachDir)};
}

// Copies the product, data and attachment roots into the backup folder through BackupFilter, then
// compresses only when kBackupCompress is set. Throws when the source, or a non-empty data or
// attachment root, does not exist. Returns "" or a message for the user.
std::string Backup(std::string_view source, std::string_view dataDir, std::string_view attachDir,
                   const common::TCopyCallback& progress, uint32_t options,
                   std::string_view backupFolder) {
  SetBackupRoots(options, source, dataDir, attachDir);
  // A local copy, which stays fixed even if the shared roots are replaced during the copy.
  const BackupRoots roots = Roots();
  const std::string folder = ExcludeTrailingBackslash(backupFolder);
  if (!winenv::DirectoryExists(roots.source))
    throw platform::base::Exception("Backup: folder not found: " + roots.source);
  for (const std::string& root : {roots.dataDir, roots.attachDir}) {
    if (!root.empty() && !winenv::DirectoryExists(root))
      throw platform::base::Exception("Backup: folder not found: " + root);
  }
  // Writer temporaries a killed earlier backup left in the backup folders beside this one.
  if (const size_t slash = folder.find_last_of('\\'); slash != std::string::npos)
    RemoveAbandonedTemps(folder.substr(0, slash), "data.bak.*");
  bool copyFailed = false;
  // Callback kinds at or above kCopyFileFailed mark the copy as failed. Every event is still
  // passed on to progress when one is given.
  const int result = common::CopyTree(
      roots.source, roots.dataDir, roots.attachDir, folder, 1, BackupFilter,
      [&](int32_t kind, int32_t index, int32_t count, int64_t amount, int64_t total, const std::string& text) {
        if (kind >= common::kCopyFileFailed) copyFailed = true;
        if (progress) progress(kind, index, count, amount, total, text);
      });
  if ((options & kBackupCompress) == 0) return "";
  if (copyFailed || result != common::kCopyResultDone) {
    // An incomplete copy is never archived under the backup's name.
    const std::string note = "The backup copy is incomplete; it was not compressed and is left in " + folder + ".";
    WriteLog("Backup: " + note, true);
    return note;
  }
  // RAR is used when the registry names its folder and RAR.exe is there. Otherwise the backup is
  // zipped.
  const std::string rar = FindRarFolder();
  if (!rar.empty() && winenv::FileExists(rar + "\\RAR.exe")) return RunRar(rar, folder);
  return CompressToZip(folder);
}

// The name is "<base>\data.bak.<yyyymmdd>" taken from the shared clock. If that exists, the
// letters A to Z are tried as suffixes, then ".1", ".2" and so on until a free name is found.
std::string BackupFolderName(std::string_view base) {
  const std::string stem = ExcludeTrailingBackslash(base) + "\\data.bak." +
                           platform::base::FormatDateTime("yyyymmdd", platform::base::GetClock().Now());
  if (!winenv::PathExists(stem)) return stem;
  for (char c = 'A'; c <= 'Z'; ++c) {
    const std::string name = stem + c;
    if (!winenv::PathExists(name)) return name;
  }
  for (int n = 1;; ++n) {
    const std::string name = stem + "." + std::to_string(n);
    if (!winenv::PathExists(name)) return name;
  }
}

// Only digits get past the loop, so stoi cannot throw. Years must lie from 2001 to 2099.
// TryEncodeDate rejects impossible dates, such as month 13 or day 31 of a 30-day month.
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

// Answers true to keep an entry. Files are all kept, except at the top of the product root, where
// only .log and .bat files are kept unless kBackupGetAll is set. Example: under the product root,
// folder "<source>\data\mdb" gives parts {"data", "mdb"}, so s is "mdb" and every subfolder there
// is kept.
bool BackupFilter(const std::string& folder, const std::string& root,
                  const common::TSearchRec& entry) {
  const BackupRoots& r = Roots();
  const bool getAll = (r.options & kBackupGetAll) != 0;
  const bool getAttachments = (r.options & kBackupGetAttachments) != 0;
  const std::string name = platform::base::LowerCase(entry.name);
  const bool atRoot = platform::base::SameText(ExcludeTrailingBackslash(folder),
                                               ExcludeTrailingBackslash(root));
  const bool productRoot = platform::base::SameText(root, r.source);
  const bool dataRoot = !r.dataDir.empty() && platform::base::SameText(root, r.dataDir);
  if (!entry.IsDirectory()) {
    if (getAll || !productRoot || !atRoot) return true;
    const size_t dot = name.find_last_of('.');
    const std::string ext = dot == std::string::npos ? "" : name.substr(dot + 1);
    return ext == "log" || ext == "bat";
  }
  // "." and ".." are always let through.
  if (name == "." || name == "..") return true;
  // With kBackupGetAll set, earlier backup folders are still skipped.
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
  // In the data root, only the top-level sqltable and mdb folders are kept, unless attachments are
  // asked for.
  if (dataRoot) {
    if (getAttachments) return true;
    return atRoot && (name == "sqltable" || name == "mdb");
  }
  return true;  // the attachments root
}

// Reads the default value of WinRAR's open command under the classes root and keeps everything
// before the last backslash. Returns empty when the key or value is missing or there is no
// backslash.
std::string FindRarFolder() {
  winenv::RegKey key;
  if (key.Open(winenv::RegRoot::kClassesRoot, "WinRAR\\shell\\open\\command") != 0) return "";
  winenv::RegValue value;
  if (key.QueryValue("", value) != 0) return "";
  const std::string command = common::StripQuotes(value.text);
  const size_t slash = command.find_last_of('\\');
  return slash == std::string::npos ? "" : command.substr(0, slash);
}

// Archives folder, its own name included, into zipFile, which must not exist yet. On any problem
// the file is deleted and the problem returned. With move set, the folder is removed only after a
// successful verify.
std::string CompressFolderToZip(std::string_view zipFile, std::string_view folder, bool move) {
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
    ArchiveSink sink(zipPath);
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* archive = zip_source_function_create(&ArchiveSink::Callback, &sink, &error);
    // ZIP_EXCL together with STAT's ENOENT makes libzip create a new archive through the sink.
    zip_t* za = archive == nullptr ? nullptr : zip_open_from_source(archive, ZIP_CREATE | ZIP_EXCL, &error);
    if (za == nullptr) {
      problem = std::string("cannot open the archive: ") + zip_error_strerror(&error);
      // The source is freed here only on failure; a successful open hands it to the archive.
      if (archive != nullptr) zip_source_free(archive);
    }
    zip_error_fini(&error);
    for (const ZipItem& item : items) {
      if (!problem.empty()) break;
      if (item.winPath.empty()) {
        // The trailing "/" is dropped because zip_dir_add adds its own.
        if (zip_dir_add(za, item.name.substr(0, item.name.size() - 1).c_str(), ZIP_FL_ENC_RAW) < 0)
          problem = "cannot add " + item.name + ": " + ZipErrorText(za);
        continue;
      }
      // libzip reads the file's data when zip_close writes the archive, so read errors can also
      // surface there.
      zip_source_t* src = zip_source_file(za, item.hostPath.c_str(), 0, -1);
      if (src == nullptr || zip_file_add(za, item.name.c_str(), src, ZIP_FL_ENC_RAW) < 0) {
        // A source that zip_file_add did not take is still the caller's to free.
        if (src != nullptr) zip_source_free(src);
        problem = "cannot add " + item.name + ": " + ZipErrorText(za);
      }
    }
    if (za != nullptr) {
      // zip_close drives the sink through BEGIN_WRITE, the writes and COMMIT_WRITE. After a failed
      // close, zip_discard frees the handle.
      if (problem.empty() && zip_close(za) != 0) {
        problem = "cannot write the archive: " + ZipErrorText(za);
        zip_discard(za);
      } else if (!problem.empty()) {
        zip_discard(za);
      }
    }
    std::string hostZip;
    // VerifyZip opens the archive with libzip directly, so it needs the host path.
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

// Sleeps 200 ms before the first try, then retries every 200 ms. It answers true once the file
// opens exclusively for reading and writing. Example: with a 1000 ms timeout, tries fall at about
// 200, 400 and so on, and false comes once more than 1000 ms have passed.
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

// Case-insensitive: a .ddf or .mkd extension, or one of the listed exact names.
bool IsImportantDataFile(std::string_view name) {
  const std::string lower = platform::base::LowerCase(name);
  const size_t dot = lower.find_last_of('.');
  const std::string ext = dot == std::string::npos ? "" : lower.substr(dot + 1);
  return ext == "ddf" || ext == "mkd" || OneOf(lower, {"ap", "desc", "jcki", "trans.ndx", "pol"});
}

// Resets everything, so until NextProgressPhase gives a share, every position is 0.
void BeginProgress(int32_t maximum, bool monotonic) {
  Model() = {maximum, monotonic, 0, 0, 0};
}

// Example: phases 0.3 then 0.7 leave closed at 0.3 and share at 0.7. The small tolerance allows
// sums that reach 1.0 only through rounding.
void NextProgressPhase(double share) {
  ProgressModel& m = Model();
  m.closed += m.share;
  m.share = share;
  platform::base::Assert(m.closed + m.share < 1.0000001, "Progress phases above the whole bar");
}

// Example: maximum 1000, closed 0.3, share 0.7, with 50 of 100 done, gives 0.35 + 0.3 = 0.65, so
// position 650. A total of 0 stays at the phase start.
int32_t LinearProgressPosition(double done, double total) {
  const ProgressModel& m = Model();
  const double part = total > 0 ? done / total : 0;
  return Position(part * m.share + m.closed);
}

// Used when the total is unknown. count equal to scale fills half the share, and twice scale fills
// three quarters; the phase end is never quite reached.
int32_t AsymptoticProgressPosition(double count, double scale) {
  const ProgressModel& m = Model();
  return Position((1 - std::pow(0.5, count / scale)) * m.share + m.closed);
}

// Covers finished phases only, not progress within the current one.
double CompletedFraction() { return Model().closed; }

}  // namespace setup
