// File: setup/engine/copy_steps.cpp
#include "setup/engine/copy_steps.h"

#include <cmath>
#include <memory>
#include <vector>

#include "platform/base/clock.h"
#include "platform/base/datetime.h"
#include "platform/base/text.h"
#include "platform/winenv/win_error.h"
#include "setup/core/fatal.h"
#include "setup/core/install_log.h"
#include "setup/core/run_state.h"
#include "setup/core/setup_paths.h"
#include "setup/script/file_list.h"
#include "setup/sources/szdd.h"
#include "setup/ui/critical_handler.h"
#include "setup/ui/progress_form.h"
#include "setup/ui/windows.h"

namespace setup {

namespace winenv = platform::winenv;
using platform::base::TDateTime;

namespace {

constexpr size_t kMaxPathLength = 255;
constexpr size_t kJoinBlockSize = 16384;
constexpr uint32_t kFileOpenRetryWaitMs = 2000;

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

std::string FolderOf(std::string_view path) {
  const size_t slash = path.find_last_of('\\');
  return slash == std::string_view::npos ? std::string() : std::string(path.substr(0, slash));
}

void SuperLog(const RunOptions& options, std::string_view text) {
  if (options.superLog) WriteLog(text);
}

// The fatal error of a failed join: shown and counted; the run ends unless -nofatal. Nobody
// reads the window unattended: what goes to standard error names the file and why.
void JoinFailed(const RunOptions& options, int step, const std::string& target, const std::string& why) {
  const std::string shortText = "Error [" + std::to_string(step) + "] dechunking file";
  ShowFatalError(shortText + ". Please contact technical support.", shortText + " " + target + ": " + why + ".");
  if (!options.noFatal) TerminateSetup(shortText);
}

// SameBytes: both files read and hold the same bytes.
bool SameBytes(const std::string& a, const std::string& b) {
  int64_t sizeA = -1;
  int64_t sizeB = -1;
  if (winenv::GetFileSize64(a, sizeA) != 0 || winenv::GetFileSize64(b, sizeB) != 0 || sizeA != sizeB) return false;
  std::string bytesA;
  std::string bytesB;
  return winenv::ReadWholeFile(a, bytesA) == 0 && winenv::ReadWholeFile(b, bytesB) == 0 && bytesA == bytesB;
}

// SameFile: both paths name one existing file, by identity (device and file number).
bool SameFile(const std::string& a, const std::string& b) {
  winenv::FileId idA;
  winenv::FileId idB;
  return winenv::FileIdentity(a, idA) == 0 && winenv::FileIdentity(b, idB) == 0 && idA == idB;
}

}  // namespace

bool ClearReadOnlyBit(const std::string& path, std::string_view prefix, std::string_view codeName) {
  uint32_t attributes = 0;
  if (uint32_t err = winenv::GetAttributes(path, attributes)) {
    WriteLog(std::string(prefix) + "Unable to get file attributes for " + path + "; IOResult=" + std::to_string(err));
    return false;
  }
  if ((attributes & winenv::kFileAttributeReadOnly) == 0) return true;
  if (uint32_t err = winenv::SetAttributes(path, attributes & ~winenv::kFileAttributeReadOnly)) {
    WriteLog(std::string(prefix) + "Unable to clear R/O bit for " + path + "; " + std::string(codeName) + "=" +
             std::to_string(err));
    return false;
  }
  return true;
}

void SetReadOnlyBit(const RunOptions& options, const std::string& path, std::string_view prefix,
                    std::string_view getPrefix) {
  uint32_t attributes = 0;
  if (uint32_t err = winenv::GetAttributes(path, attributes)) {
    WriteLog(std::string(getPrefix) + "Unable to get file attributes for " + path +
             "; IOResult=" + std::to_string(err));
    return;
  }
  if (attributes & winenv::kFileAttributeReadOnly) {
    SuperLog(options, std::string(prefix) + "Read-Only bit is already set. iResult=" + std::to_string(attributes));
    return;
  }
  SuperLog(options, std::string(prefix) + "Setting Read-Only bit.");
  if (uint32_t err = winenv::SetAttributes(path, attributes | winenv::kFileAttributeReadOnly))
    WriteLog(std::string(prefix) + "Unable to set R/O bit for " + path + "; iResult=" + std::to_string(err));
}

int LZExpandFile(std::string_view source, std::string_view destination, uint32_t shareMode,
                 const InstalledAs* finished) {
  // The destination is written under a temporary name and renamed into place, so the share
  // mode asked for has no one to keep out while it is written.
  (void)shareMode;
  const std::string src(source);
  const std::string dst(destination);

  winenv::WinFile in;
  int64_t packedSize = 0;
  if (in.Open(src, winenv::kGenericRead, winenv::kShareRead, winenv::Disposition::kOpenExisting) != 0 ||
      in.Size(packedSize) != 0) {
    WriteLog("LZOpenFile for " + src + " failed, iFileSource=" + std::to_string(kLzErrorBadInHandle));
    WriteLog("iFileSource means LZERROR_BADINHANDLE");
    return kLzErrorBadInHandle;
  }

  auto destinationFailed = [&dst] {
    WriteLog("LZOpenFile for " + dst + " failed, iFileDest=" + std::to_string(kLzErrorBadInHandle));
    WriteLog("iFileDest means LZERROR_BADINHANDLE");
    return kLzErrorBadOutHandle;
  };
  auto readFailed = [&src, &dst] {
    WriteLog("LZCopy for " + src + " to " + dst + " failed, iResult=" + std::to_string(kLzErrorRead));
    WriteLog("iReturn means LZERROR_READ");
    return kLzErrorRead;
  };
  // Only an SZDD stream is expanded: a body without the signature (a server's page, a file
  // put in the kit's place) is refused, never installed as it stands.
  const SzddRead read = [&in](void* buffer, size_t size, size_t& done) { return in.Read(buffer, size, done) == 0; };
  char head[kSzddHeaderSize];
  size_t got = 0;
  if (!read(head, sizeof head, got)) return readFailed();
  if (!IsSzdd(std::string_view(head, got))) {
    WriteLog(src + " is not a compressed distribution file (no SZDD signature)");
    return readFailed();
  }
  if (in.Seek(0) != 0) return readFailed();
  if (dst.size() > kMaxPathLength || !winenv::DirectoryExists(FolderOf(dst))) return destinationFailed();
  winenv::FileReplacement out;
  if (out.Open(dst) != 0) return destinationFailed();
  // Written out as it is decoded: only the buffers are held, whatever the file's length.
  const SzddWrite write = [&out](const char* data, size_t size) { return out.Write(data, size) == 0; };
  switch (SzddExpandStream(static_cast<uint64_t>(packedSize), read, write)) {
    case SzddStatus::kOk: break;
    case SzddStatus::kWriteFailed: return destinationFailed();
    default: return readFailed();
  }
  if (finished != nullptr) {
    out.SetLastWriteTimeUtc(finished->stampUtc);
    if (finished->readOnly) out.SetReadOnly();
  }
  // The engine flushes the product's file system once, after the last file.
  if (out.Commit(winenv::Flush::kNoFlush) != 0) return destinationFailed();
  return 0;
}

uint32_t CopyDistributionFile(std::string_view source, std::string_view destination, const InstalledAs& finished,
                              int64_t length) {
  winenv::WinFile in;
  if (uint32_t err = in.Open(source, winenv::kGenericRead, winenv::kShareRead, winenv::Disposition::kOpenExisting))
    return err;
  if (destination.size() > kMaxPathLength) return winenv::kErrorFilenameExcedRange;
  winenv::FileReplacement out;
  if (uint32_t err = out.Open(destination)) return err;
  // A block no bigger than the file needs (one byte more shows its end in the same read), left
  // uninitialised: most distribution files are small, and each is read once.
  const size_t blockSize = length >= 0 && length < (1 << 16) ? static_cast<size_t>(length) + 1 : size_t{1} << 16;
  const std::unique_ptr<char[]> block(new char[blockSize]);
  int64_t copied = 0;
  for (;;) {
    size_t done = 0;
    if (uint32_t err = in.Read(block.get(), blockSize, done)) return err;
    if (done == 0) break;
    if (uint32_t err = out.Write(block.get(), done)) return err;
    copied += static_cast<int64_t>(done);
    if (length >= 0 && copied > length) return winenv::kErrorInvalidData;
    if (done < blockSize) break;  // Read fills the block unless the file ended
  }
  if (length >= 0 && copied != length) return winenv::kErrorInvalidData;
  out.SetLastWriteTimeUtc(finished.stampUtc);
  if (finished.readOnly) out.SetReadOnly();
  // The engine flushes the product's file system once, after the last file.
  return out.Commit(winenv::Flush::kNoFlush);
}

int64_t InstalledLength(std::string_view source, bool stored, std::string& why) {
  int64_t size = 0;
  if (stored) {
    // A stored file installs as it is: its length is its size on the disk (its copy reads it).
    if (winenv::GetFileSize64(source, size) == 0) return size;
    why = "it cannot be read";
    return -1;
  }
  winenv::WinFile in;
  if (in.Open(source, winenv::kGenericRead, winenv::kShareRead, winenv::Disposition::kOpenExisting) != 0) {
    why = "it cannot be read";
    return -1;
  }
  char head[kSzddHeaderSize];
  size_t got = 0;
  if (in.Read(head, sizeof head, got) != 0) {
    why = "it cannot be read";
    return -1;
  }
  if (!IsSzdd(std::string_view(head, got))) {
    why = "it is not a compressed distribution file (no SZDD signature)";
    return -1;
  }
  return SzddExpandedLength(std::string_view(head, got));
}

winenv::WinFile FileOpenRetry(std::string_view path, FileOpenMode mode, int attempts, uint32_t& lastError) {
  const uint32_t access =
      mode == FileOpenMode::kRead ? winenv::kGenericRead : winenv::kGenericRead | winenv::kGenericWrite;
  const uint32_t share = mode == FileOpenMode::kRead ? winenv::kShareRead : 0;
  winenv::WinFile file;
  lastError = 0;
  for (int attempt = 1; attempt <= attempts; ++attempt) {
    lastError = file.Open(path, access, share, winenv::Disposition::kOpenExisting);
    if (lastError == 0) return file;
    WriteLog("FileOpen failed, GetLastError()=" + std::to_string(lastError));
    if (attempt < attempts) {
      platform::base::GetClock().Sleep(kFileOpenRetryWaitMs);
      WriteLog("Retrying open.");
    }
  }
  return file;
}

namespace {

// PartsApart: "" when no later part of the split file whose part 1 is files[index] lies at the
// joined file's place or part 1's; else the refusal, logged, for the person.
std::string PartsApart(const RunPaths& paths, const RunKit& kit, size_t index) {
  const std::vector<InstallFile>& files = kit.script.files;
  const std::string target = FileDestination(paths, kit, index);
  const std::string firstPart = ChunkFirstPartName(target);
  for (size_t i = index + 1; i < files.size() && files[i].ChunkNumber > 1; ++i) {
    const std::string part = FileDestination(paths, kit, i);
    if (platform::base::SameText(part, target) || platform::base::SameText(part, firstPart)) {
      WriteLog("Dechunking refused: part " + Quoted(part) + " is the joined file itself. I=" + std::to_string(i));
      return "Error in setup.lst: a part of " + target + " is to be installed as " + part + ", the joined file itself.";
    }
  }
  return {};
}

// SameAsKitFile: the file at place holds exactly the bytes source gives when installed (a
// compressed source expanded on the way, nothing written).
bool SameAsKitFile(const std::string& source, bool stored, const std::string& place, int64_t size) {
  std::string bytes;
  if (winenv::ReadWholeFile(place, bytes) != 0 || static_cast<int64_t>(bytes.size()) != size) return false;
  winenv::WinFile in;
  int64_t packedSize = 0;
  if (in.Open(source, winenv::kGenericRead, winenv::kShareRead, winenv::Disposition::kOpenExisting) != 0 ||
      in.Size(packedSize) != 0)
    return false;
  const SzddRead read = [&in](void* buffer, size_t want, size_t& done) { return in.Read(buffer, want, done) == 0; };
  size_t at = 0;
  const SzddWrite compare = [&bytes, &at](const char* data, size_t n) {
    if (at + n > bytes.size() || bytes.compare(at, n, data, n) != 0) return false;
    at += n;
    return true;
  };
  if (stored) {
    std::vector<char> block(1 << 16);
    for (size_t done = 0; read(block.data(), block.size(), done) && done > 0;)
      if (!compare(block.data(), done)) return false;
    return at == bytes.size();
  }
  return SzddExpandStream(static_cast<uint64_t>(packedSize), read, compare) == SzddStatus::kOk && at == bytes.size();
}

// OwnPart: the file at a part's place is this kit's part (a run stopped before its join, or
// a part put there by hand): the part's Size, and dated with the part's stamp by the install
// step or holding the bytes the kit's part gives.
bool OwnPart(const RunOptions& options, const RunPaths& paths, const RunKit& kit, size_t index,
             const std::string& place) {
  const InstallFile& part = kit.script.files[index];
  int64_t size = -1;
  if (winenv::GetFileSize64(place, size) != 0 || size != part.Size) return false;
  TDateTime written = 0;
  if (winenv::GetLastWriteTimeUtc(place, written) == 0 &&
      std::llround(written * 86400.0) == std::llround(InstallStamp(part.Date) * 86400.0))
    return true;
  const std::string source = FileSource(options, paths, kit, index);
  return winenv::FileExists(source) && SameAsKitFile(source, part.fDontCompress, place, size);
}

// PlacesFree: "" when no part of the split file whose part 1 is files[index] would be written
// over a file that is not a part of this kit (the parts are deleted after the join); else the
// refusal, logged, for the person.
std::string PlacesFree(const RunOptions& options, const RunPaths& paths, const RunKit& kit, size_t index) {
  const std::vector<InstallFile>& files = kit.script.files;
  for (size_t i = index; i < files.size() && (i == index || files[i].ChunkNumber > 1); ++i) {
    const std::string place = i == index ? ChunkFirstPartName(FileDestination(paths, kit, i)) : FileDestination(paths, kit, i);
    if (winenv::FileExists(place) && !OwnPart(options, paths, kit, i, place)) {
      WriteLog("Dechunking refused: part " + Quoted(place) +
               " would be written over a file that is not a part of "
               "this kit. I=" +
               std::to_string(i));
      return "Error: " + place + " is in the place of a part of " + FileDestination(paths, kit, index) +
             " and is not a part of this kit; it would be overwritten.";
    }
  }
  return {};
}

}  // namespace

bool CheckChunkParts(const RunOptions& options, const RunPaths& paths, const RunKit& kit) {
  const std::vector<InstallFile>& files = kit.script.files;
  for (size_t i = 0; i < files.size(); ++i) {
    if (!files[i].fInstallThis || files[i].ChunkNumber != 1) continue;
    std::string problem = PartsApart(paths, kit, i);
    if (problem.empty()) problem = PlacesFree(options, paths, kit, i);
    if (!problem.empty()) {
      ShowFatalError(problem + " Setup cannot continue.");
      return false;
    }
  }
  return true;
}

void DechunkFile(const RunOptions& options, const RunPaths& paths, const RunKit& kit, size_t index) {
  const std::vector<InstallFile>& files = kit.script.files;
  const InstallFile& first = files.at(index);
  const std::string target = FileDestination(paths, kit, index);
  const std::string firstPart = ChunkFirstPartName(target);
  const std::string temp = ChunkJoinTempName(target);
  WriteLog("Dechunking " + first.ExpandedName);

  // The kit check refused such a kit before writing anything; this guards a direct call.
  if (!PartsApart(paths, kit, index).empty()) {
    JoinFailed(options, 3, target, "a part lies where only this kit's own parts may");
    return;
  }

  // [0] part 1 becomes the start of the new file.
  if (uint32_t err = winenv::CopyFileTo(firstPart, temp, false, winenv::Flush::kNoFlush)) {
    WriteLog("CopyFile() failed on " + Quoted(firstPart) + " to " + Quoted(temp) +
             ". GetLastError=" + std::to_string(err));
    JoinFailed(options, 0, target, "its first part could not be copied");
    return;
  }
  // The copy carries part 1's attributes; the new file is made read-only only at the end.
  (void)winenv::SetAttributes(temp, winenv::kFileAttributeNormal);
  auto abandon = [&temp] { (void)winenv::DeleteFileAt(temp); };
  // Part 1 must hold its Size too, or the joined file would not be the script's.
  int64_t firstSize = -1;
  if (uint32_t sizeErr = winenv::GetFileSize64(temp, firstSize); sizeErr != 0 || firstSize != first.Size) {
    WriteLog("Dechunking did not copy the correct number of bytes. I=" + std::to_string(index) +
             ", TotalCopied=" + std::to_string(firstSize) + ", IOResult()=" + std::to_string(sizeErr));
    abandon();
    JoinFailed(options, 4, target, "its first part does not hold its size");
    return;
  }

  // [1] the installed file must be free to be replaced (another program may hold it).
  uint32_t err = 0;
  if (winenv::FileExists(target)) {
    winenv::WinFile held = FileOpenRetry(target, FileOpenMode::kRead, 4, err);
    held.Close();
    if (err != 0) {
      WriteLog("FileOpen() failed on " + Quoted(target) + ". Ret=-1");
      abandon();
      JoinFailed(options, 1, target, "the installed file is in use");
      return;
    }
  }
  winenv::WinFile out = FileOpenRetry(temp, FileOpenMode::kWrite, 4, err);
  if (!out.IsOpen()) {
    WriteLog("FileOpen() failed on " + Quoted(temp) + ". Ret=-1");
    abandon();
    JoinFailed(options, 1, target, "the joined file could not be opened");
    return;
  }
  // [2] the later parts are appended at its end.
  int64_t end = 0;
  err = out.Size(end);
  if (err == 0) err = out.Seek(end);
  if (err != 0) {
    WriteLog("FileSeek() failed. Ret=-1, GetLastError()=" + std::to_string(err));
    out.Close();
    abandon();
    JoinFailed(options, 2, target, "the joined file could not be extended");
    return;
  }

  std::vector<std::string> laterParts;
  std::vector<char> block(kJoinBlockSize);
  for (size_t i = index + 1; i < files.size() && files[i].ChunkNumber > 1; ++i) {
    const std::string part = FileDestination(paths, kit, i);
    // [3] each later part is read from where the install step put it.
    winenv::WinFile in = FileOpenRetry(part, FileOpenMode::kRead, 4, err);
    if (!in.IsOpen()) {
      WriteLog("FileOpen() [2] failed on " + Quoted(part) + ". Ret=-1, GetLastError()=" + std::to_string(err));
      out.Close();
      abandon();
      JoinFailed(options, 3, target, "the part " + part + " could not be read");
      return;
    }
    // [4] ... and must hold exactly its Size.
    int64_t total = 0;
    size_t lastRead = 0;
    size_t lastWritten = 0;
    uint32_t ioResult = 0;
    do {
      ioResult = in.Read(block.data(), block.size(), lastRead);
      if (ioResult != 0) break;
      ioResult = out.Write(block.data(), lastRead);
      lastWritten = ioResult == 0 ? lastRead : 0;
      total += static_cast<int64_t>(lastWritten);
    } while (ioResult == 0 && lastWritten == kJoinBlockSize);
    in.Close();
    if (ioResult != 0 || total != files[i].Size) {
      WriteLog("Dechunking did not copy the correct number of bytes. I=" + std::to_string(i) +
               ", Count1=" + std::to_string(lastRead) + ", Count2=" + std::to_string(lastWritten) +
               ", TotalCopied=" + std::to_string(total) + ", IOResult()=" + std::to_string(ioResult));
      out.Close();
      abandon();
      JoinFailed(options, 4, target, "the part " + part + " does not hold its size");
      return;
    }
    laterParts.push_back(part);
  }
  out.Close();

  if (uint32_t dateErr = winenv::SetFileTimesUtc(temp, DosDateTime(first.Date)))
    WriteLog("Warning: Unable to set date of unchunked file " + Quoted(target) +
             ". IOResult=" + std::to_string(dateErr));
  // The new file replaces the installed one only now that it is complete.
  if (winenv::FileExists(target)) ClearReadOnlyBit(target, "[AC] ", "iRet");
  if (uint32_t moveErr = winenv::MoveFileTo(temp, target, winenv::kMoveReplaceExisting)) {
    WriteLog("FileOpen() failed on " + Quoted(target) + ". Ret=-1");
    WriteLog("MoveFile() failed, GetLastError()=" + std::to_string(moveErr));
    abandon();
    JoinFailed(options, 1, target, "the joined file could not replace the installed one");
    return;
  }
  (void)winenv::DeleteFileAt(firstPart);
  for (const std::string& part : laterParts) {
    if (uint32_t delErr = winenv::DeleteFileAt(part))
      WriteLog("Warning: Unable to delete intermediate chunk file " + Quoted(part) +
               ". IOResult=" + std::to_string(delErr));
  }
  if (first.fReadOnly) SetReadOnlyBit(options, target, "[AC] ", "[AC] ");
}

void ExecuteMoveFiles(const RunOptions& options, const RunPaths& paths, const RunKit& kit, RunOutcome& outcome) {
  const std::vector<MoveFileRec>& moves = kit.script.moves;
  if (moves.empty()) return;
  WriteLog("--- MoveListCount=" + std::to_string(moves.size()));

  auto copy = [&outcome](const std::string& s, const std::string& d) {
    WriteLog("Copying file from " + s + " to " + d + ".");
    if (winenv::FileExists(d)) ClearReadOnlyBit(d, "", "iRet");
    // Flushed before the source goes: the source is the only other copy.
    if (uint32_t err = winenv::CopyFileTo(s, d, false)) {
      WriteLog("Warning: CopyFile failed, GetLastError()=" + std::to_string(err));
      // The run goes on, but does not end as a success.
      CountError(outcome, "Unable to copy " + s + " to " + d + ": " + winenv::Win32ErrorText(err));
      return false;
    }
    return true;
  };
  auto remove = [](const std::string& s) {
    WriteLog("Deleting file " + s);
    ClearReadOnlyBit(s, "", "iRet");
    if (uint32_t err = winenv::DeleteFileAt(s))
      WriteLog("Warning: DeleteFile failed, GetLastError()=" + std::to_string(err));
  };

  for (const MoveFileRec& move : moves) {
    const std::string s = paths.orlenne + move.SourceFile;
    const std::string d = paths.orlenne + move.DestFile;
    // The list only ever moves within the product folder; an entry reaching out of it is refused.
    if (!IsBelowFolder(paths.orlenne, s) || !IsBelowFolder(paths.orlenne, d)) {
      WriteLog("No move: " + s + " to " + d + "; outside the product folder");
      continue;
    }
    if (!winenv::FileExists(s)) {
      SuperLog(options, "Ignoring move from " + s + "; file does not exist");
      continue;
    }
    if (SameFile(s, d)) {
      // One file named twice (another case, "." or "..", a link): a copy onto itself and a
      // delete would lose it.
      WriteLog("No move: " + s + "; it is the same file as " + d);
      continue;
    }
    if (winenv::FileExists(d)) {
      if (move.fOverwrite || move.fIfExists) {
        WriteLog("Moving from " + s + " to " + d +
                 (move.fOverwrite ? "; Dest exists, fOverwrite=True" : "; Dest exists, fIfExists=True"));
        if (copy(s, d)) remove(s);
      } else if (move.fDeleteIfExists) {
        WriteLog("Deleting " + s + "; Dest exists, fDeleteIfExists=True");
        remove(s);
      } else if (SameBytes(s, d)) {
        // A move an earlier run copied but was stopped before it deleted the source (two
        // distinct files: one file named twice was passed over above).
        WriteLog("Deleting " + s + "; Dest exists and holds the same bytes");
        remove(s);
      } else {
        WriteLog("No move: " + s + "; Dest exists");
      }
    } else if (move.fIfExists) {
      WriteLog("No move: " + s + "; Dest does not exist, fIfExists=True");
    } else {
      WriteLog("Moving from " + s + " to " + d + "; Dest does not exist, fIfExists=False");
      if (copy(s, d)) remove(s);
    }
  }
}

void StopForMissingSource(const std::string& source) {
  WriteLog("Can't find file \"" + source + "\" on disc, terminating setup");
  ShowFatalError("Error: A required file is not present on the installation disk.",
                 "A required file is not present on the installation disk: " + source);
  TerminateSetup("File missing from installation: " + source);
}

FileProblemAnswer AskAboutFileProblem(const std::string& problem, const std::string& cause, RunOutcome& outcome,
                                      SetupWindows& windows) {
  PlaceAtProgressCorner(windows.CriticalHandler(), windows.Progress());
  const int answer = CriticalHandler(windows.CriticalHandler(), problem);
  if (answer == platform::ui::mrRetry) return FileProblemAnswer::kRetry;
  if (answer == platform::ui::mrIgnore) {
    CountError(outcome, problem + " (passed over with Ignore)");
    return FileProblemAnswer::kIgnore;
  }
  windows.Progress().Hide();
  // Unattended, nobody cancelled: the box's own answer ended the run, and what stopped it is
  // the reason and the file.
  ShowFatalError("User canceled install following file copy error.", cause);
  TerminateSetup("User canceled install following file copy error.");
  return FileProblemAnswer::kCancel;
}

}  // namespace setup
