// File: setup/sources/packed_exe.cpp
#include "setup/sources/packed_exe.h"

#include <array>
#include <fstream>

#include "platform/base/text.h"
#include "platform/winenv/files.h"
#include "platform/winenv/win_error.h"
#include "setup/core/install_log.h"
#include "setup/core/private_folder.h"
#include "setup/core/run_state.h"
#include "setup/core/setup_paths.h"

namespace setup {

namespace winenv = platform::winenv;
using platform::base::TDateTime;

namespace {

// Joins four bytes, lowest first, into one number: bytes 01 02 00 00 give 0x0201, which is 513.
uint32_t LittleEndian32(const unsigned char* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}

// Accepts only 1 to 18 decimal digits, with no sign or blanks. Eighteen digits stay below 10^18,
// so value * 10 cannot overflow int64_t.
bool ParseLength(std::string_view text, int64_t& value) {
  if (text.empty() || text.size() > 18) return false;
  value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  return true;
}

// The running program's own file.
constexpr const char* kSelfExe = "/proc/self/exe";

}  // namespace

// The directory is "name:length" pairs joined by ':', for example "a.txt:10:b.dat:20". Each
// entry's offset is the sum of the lengths before it, counted from byte 0 of the file: a.txt is at
// 0 and b.dat at 10. Returns "" on success, otherwise the reason.
std::string ParsePackedDirectory(std::string_view directory, int64_t fileSize, std::vector<PackedEntry>& entries) {
  entries.clear();
  const auto d = static_cast<int64_t>(directory.size());
  if (d < 1 || d > kPackedExeMaxDirectory) return "directory length " + std::to_string(d) + " out of range";
  int64_t offset = 0;
  size_t pos = 0;
  while (pos < directory.size()) {
    const size_t colon = directory.find(':', pos);
    if (colon == std::string_view::npos) return "entry without a length at byte " + std::to_string(pos);
    const std::string name(directory.substr(pos, colon - pos));
    if (!IsPlainFileName(name)) return "entry name \"" + name + "\" is not a plain file name";
    size_t end = directory.find(':', colon + 1);
    if (end == std::string_view::npos) end = directory.size();
    int64_t length = 0;
    if (!ParseLength(directory.substr(colon + 1, end - colon - 1), length)) {
      return "entry \"" + name + "\" has no valid length";
    }
    entries.push_back({name, length, offset});
    // Running total of lengths; checking it against fileSize on each entry stops a huge length
    // early.
    offset += length;
    if (offset > fileSize) return "lengths exceed the file";
    pos = end + 1;
  }
  // The entries, the directory and the 8-byte trailer must fill the file exactly. In the example,
  // d is 17 and the lengths total 30, so the file must be 55 bytes; any other size rejects the
  // whole list.
  if (offset + d + 8 != fileSize) {
    entries.clear();
    return "lengths add up to " + std::to_string(offset + d + 8) + " bytes, the file has " + std::to_string(fileSize);
  }
  return {};
}

// Copies FLength bytes from FOffset of the source file to folder\FFileName, overwriting any file
// already there.
void TPackedFile::Restore(std::string_view folder) {
  const std::string target = platform::base::ExcludeTrailingBackslash(folder) + "\\" + FFileName;
  std::ifstream in(list_->SourceFile(), std::ios::binary);
  if (!in) throw EPackedFileError("Unable to read the appended files of " + list_->SourceFile());
  winenv::WinFile out;
  if (const uint32_t err = out.Open(target, winenv::kGenericWrite, 0, winenv::Disposition::kCreateAlways); err != 0) {
    throw EPackedFileError("Unable to create " + target + ": " + winenv::Win32ErrorText(err));
  }
  in.seekg(FOffset);
  std::array<char, kPackedExeBlock> block;
  int64_t left = FLength;
  uint32_t err = 0;
  // Copies in blocks of at most kPackedExeBlock bytes, so memory use does not depend on the
  // entry's length.
  while (left > 0 && err == 0) {
    const auto want = static_cast<std::streamsize>(std::min<int64_t>(left, kPackedExeBlock));
    in.read(block.data(), want);
    // A short read means the source ended before the entry did; this counts as a failure, not as a
    // shorter file.
    if (in.gcount() != want) {
      err = 38;  // reached the end of the file
      break;
    }
    err = out.Write(block.data(), static_cast<size_t>(want));
    left -= want;
  }
  out.Close();
  // On any failure the partial target is deleted, so no half-written file is left behind.
  if (err != 0) {
    (void)winenv::DeleteFileAt(target);
    throw EPackedFileError("Unable to restore " + target + ": " + winenv::Win32ErrorText(err));
  }
  // Set only after a complete copy, so DeleteRestored removes only files this object wrote in
  // full.
  FRestored = target;
}

// The time error is a separate exception type, so callers can tell it from a failed copy. When it
// is raised, the restored file is already in place.
void TPackedFile::Restore(std::string_view folder, TDateTime setTimeTo) {
  Restore(folder);
  if (const uint32_t err = winenv::SetFileTimesUtc(FRestored, setTimeTo); err != 0) {
    throw EPackedFileException("Unable to set file \"" + FRestored +
                               "\" time: Can't open file, GetLastError=" + std::to_string(err));
  }
}

// Restored files live only as long as the list that restored them.
TPackedFileList::~TPackedFileList() { DeleteRestored(); }

void TPackedFileList::Load() {
  const std::string problem = LoadFile(kSelfExe);
  if (!problem.empty()) WriteLog("Appended files not usable: " + problem);
}

// Returns "" both when the file has no payload (it cannot be opened, is under 8 bytes, or lacks
// the magic number) and when the payload loaded. Text is returned only for a payload that is
// present but unusable. L is cleared first, so a failed load leaves the list empty.
std::string TPackedFileList::LoadFile(const std::string& hostPath) {
  L.clear();
  source_ = hostPath;
  std::ifstream in(hostPath, std::ios::binary | std::ios::ate);
  if (!in) return {};
  const auto size = static_cast<int64_t>(in.tellg());
  if (size < 8) return {};
  unsigned char trailer[8];
  in.seekg(size - 8);
  if (!in.read(reinterpret_cast<char*>(trailer), 8)) return "the trailer cannot be read";
  if (LittleEndian32(trailer) != kPackedExeMagic) return {};
  // The trailer is the last 8 bytes: the magic number, then the directory length, both
  // little-endian. The directory sits just before it.
  const uint32_t d = LittleEndian32(trailer + 4);
  // Bounding d before allocating keeps the buffer within kPackedExeMaxDirectory and inside the
  // file.
  if (d < 1 || d > kPackedExeMaxDirectory || static_cast<int64_t>(d) > size - 8) {
    return "directory length " + std::to_string(d) + " out of range";
  }
  std::string directory(d, '\0');
  in.seekg(size - 8 - d);
  if (!in.read(directory.data(), d)) return "the directory cannot be read";

  std::vector<PackedEntry> entries;
  if (std::string problem = ParsePackedDirectory(directory, size, entries); !problem.empty()) return problem;
  for (PackedEntry& e : entries) L.push_back(std::make_unique<TPackedFile>(std::move(e.name), e.length, e.offset, this));
  return {};
}

// The name is compared without regard to case, and the first matching entry wins.
TPackedFile* TPackedFileList::Find(std::string_view fileName) {
  for (const auto& entry : L) {
    if (platform::base::SameText(entry->FFileName, fileName)) return entry.get();
  }
  return nullptr;
}

TPackedFile& TPackedFileList::GetPackedFile(int index) {
  if (index < 0 || index >= GetCount()) throw platform::base::ListIndexError(index);
  return *L[static_cast<size_t>(index)];
}

// The read-only attribute is cleared first so deletion can succeed. Failures are ignored, and
// clearing FRestored makes a second call do nothing.
void TPackedFileList::DeleteRestored() {
  for (const auto& entry : L) {
    if (entry->FRestored.empty()) continue;
    (void)winenv::SetAttributes(entry->FRestored, winenv::kFileAttributeNormal);
    (void)winenv::DeleteFileAt(entry->FRestored);
    entry->FRestored.clear();
  }
}

namespace {

// RestoreFolder: the run's private folder for restored files, made at the first restore.
const std::string& RestoreFolder(RunPaths& paths) {
  // The folder is cached in paths.restore. If it cannot be made, it stays empty and the next call
  // tries again.
  if (paths.restore.empty()) paths.restore = MakePrivateRunFolder(paths, "pf");
  return paths.restore;
}

}  // namespace

std::string RestoreAppendedScript(TPackedFileList* payload, RunPaths& paths) {
  TPackedFile* entry = payload != nullptr ? payload->Find("setup.lst") : nullptr;
  // With no payload, no "setup.lst" entry or no restore folder, the result is "". A failed restore
  // is logged and also gives "".
  if (entry == nullptr || RestoreFolder(paths).empty()) return {};
  try {
    entry->Restore(RestoreFolder(paths));
    return entry->Restored();
  } catch (const platform::base::Exception& e) {
    WriteLog(e.Message());
    return {};
  }
}

// Returns the restored path, or "" when the file is not in the payload or could not be copied.
std::string RestoreAppendedFile(TPackedFileList* payload, RunPaths& paths, const std::string& name, TDateTime date) {
  TPackedFile* entry = payload != nullptr ? payload->Find(name) : nullptr;
  if (entry == nullptr || RestoreFolder(paths).empty()) return {};
  try {
    entry->Restore(RestoreFolder(paths), date);
  } catch (const EPackedFileException& e) {
    WriteLog(e.Message());  // the file is there; only its time is not
  } catch (const platform::base::Exception& e) {
    WriteLog(e.Message());
    return {};
  }
  return entry->Restored();
}

std::unique_ptr<TPackedFileList> LoadPackedFiles() {
  auto files = std::make_unique<TPackedFileList>();
  files->Load();
  return files;
}

// Always returns a list, empty when the host file has no usable payload, so callers need not check
// for null.
std::unique_ptr<TPackedFileList> LoadPackedFilesFrom(const std::string& hostPath) {
  auto files = std::make_unique<TPackedFileList>();
  if (const std::string problem = files->LoadFile(hostPath); !problem.empty()) {
    WriteLog("Appended files not usable: " + problem);
  }
  return files;
}

}  // namespace setup
