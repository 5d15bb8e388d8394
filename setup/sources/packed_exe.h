// File: setup/sources/packed_exe.h
// The appended-file payload: a distribution that is one program file, the setup program with
// the script and the distribution files joined to it, followed by a directory and a trailer.
// The wizard loads the running program's directory at start-up and keeps the list for the run; LoadSetupScript takes
// "setup.lst" from it when the script is not on disk, and BeginFileCopy takes any file that is
// not at its source path. setupkit append writes such a program.
//
// Layout (integers little-endian), S the file's size:
//   0 .. sum of lengths      the entries' bytes end to end, in directory order
//   S - 8 - D                the directory, D bytes of 8-bit text: "name:length:" per entry
//                            (the last ":" may be left out)
//   S - 8                    magic 0x1F3D5B79 (32 bits)
//   S - 4                    D (32 bits), 1 .. 131073
// and S = sum of lengths + D + 8.
//
//   TPackedFileList list;
//   list.Load();                                        // the running program; empty without one
//   if (TPackedFile* f = list.Find("setup.lst")) f->Restore("C:\\TEMP\\setup-pf-...");
//
// A payload that is not sound (a name that is not one plain file name, a D out of range,
// lengths that do not add up) is not used: Load logs "Appended files not usable: " + the
// reason and leaves the list empty. Restored files are deleted when the list is destroyed.
// Who may call it: the installer's main thread.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/datetime.h"
#include "platform/base/errors.h"
#include "setup/core/run_state.h"

namespace setup {

inline constexpr uint32_t kPackedExeMagic = 0x1F3D5B79u;
inline constexpr uint32_t kPackedExeMaxDirectory = 131073;
inline constexpr size_t kPackedExeBlock = 4096;

// EPackedFileException: a restore whose file time could not be set.
class EPackedFileException : public platform::base::Exception {
public:
  using Exception::Exception;
};

// EPackedFileError: the program file could not be read or the target written during a restore
// (the input/output errors of a restore).
class EPackedFileError : public platform::base::Exception {
public:
  using Exception::Exception;
};

class TPackedFileList;

// PackedEntry: one entry of a payload directory.
struct PackedEntry {
  std::string name;
  int64_t length = 0;
  int64_t offset = 0;  // from the start of the program file
};
// ParsePackedDirectory: the entries of the directory of a program file of fileSize bytes; ""
// when it is sound, else why it is not usable (entries then empty or partial, not to be used).
std::string ParsePackedDirectory(std::string_view directory, int64_t fileSize, std::vector<PackedEntry>& entries);

// TPackedFile: one entry of the payload. Offsets and lengths are 64-bit, so that a payload
// past 2 GiB is read right rather than wrapped.
class TPackedFile {
public:
  TPackedFile(std::string fileName, int64_t length, int64_t offset, const TPackedFileList* list)
      : FFileName(std::move(fileName)), FLength(length), FOffset(offset), list_(list) {}

  const std::string& FileName() const { return FFileName; }
  int64_t Length() const { return FLength; }
  int64_t Offset() const { return FOffset; }
  // Restored: the Windows path the entry was last restored to ("" when none).
  const std::string& Restored() const { return FRestored; }

  // Restore: writes the entry to folder + "\" + FileName (a trailing backslash of the folder is
  // ignored), creating or replacing that file. Raises EPackedFileError when the program cannot
  // be read or the target written (a partial target is deleted).
  void Restore(std::string_view folder);
  // Restore with a time: the same, then the file's times := setTimeTo (no time-zone shift).
  // Raises EPackedFileException "Unable to set file "<target>" time: Can't open file,
  // GetLastError=<code>" when they cannot be set.
  void Restore(std::string_view folder, platform::base::TDateTime setTimeTo);

private:
  friend class TPackedFileList;
  std::string FFileName;
  int64_t FLength;
  int64_t FOffset;
  std::string FRestored;
  const TPackedFileList* list_;
};

class TPackedFileList {
public:
  TPackedFileList() = default;
  // Destroying the list deletes every restored file (DeleteRestored).
  ~TPackedFileList();
  TPackedFileList(const TPackedFileList&) = delete;
  TPackedFileList& operator=(const TPackedFileList&) = delete;

  // Load: the directory of the running program; an absent magic number gives an empty list.
  // An unusable payload is logged and gives an empty list.
  void Load();
  // LoadFile: the same for a program file given by its host path; answers "" when the list
  // was loaded (or the file has no payload), else why the payload is not usable (the list
  // stays empty, nothing logged).
  std::string LoadFile(const std::string& hostPath);

  TPackedFile* Find(std::string_view fileName);
  bool Ping(std::string_view fileName) { return Find(fileName) != nullptr; }
  int GetCount() const { return static_cast<int>(L.size()); }
  int Count() const { return GetCount(); }
  // GetPackedFile: the entry at index (EListError outside 0 .. Count - 1).
  TPackedFile& GetPackedFile(int index);
  TPackedFile& PackedFile(int index) { return GetPackedFile(index); }
  // DeleteRestored: deletes every file an entry was restored to and clears their Restored.
  void DeleteRestored();
  // SourceFile: the host path of the program file the list was loaded from.
  const std::string& SourceFile() const { return source_; }

private:
  std::vector<std::unique_ptr<TPackedFile>> L;
  std::string source_;
};

// LoadPackedFiles: the running program's payload, as a list the run's owner keeps (its restored
// files go with it); LoadPackedFilesFrom: the same for a program file given by its host path.
std::unique_ptr<TPackedFileList> LoadPackedFiles();
std::unique_ptr<TPackedFileList> LoadPackedFilesFrom(const std::string& hostPath);

// RestoreAppendedScript: restores the payload's "setup.lst" into the run's private restore folder
// (paths.restore, made at the first restore, removed with its files when the run ends); its
// Windows path, or "" when there is no payload, it does not hold the script or it could not be
// restored (logged).
std::string RestoreAppendedScript(TPackedFileList* payload, RunPaths& paths);
// RestoreAppendedFile: the same for a distribution file, its times set to date (a failure to
// set them is only logged).
std::string RestoreAppendedFile(TPackedFileList* payload, RunPaths& paths, const std::string& name,
                                platform::base::TDateTime date);

}  // namespace setup
