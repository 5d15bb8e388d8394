// File: setup/backup/move_tree.cpp
#include "setup/backup/move_tree.h"

#include <algorithm>
#include <filesystem>
#include <set>
#include <vector>

#include "common/file_names.h"
#include "common/hourglass.h"
#include "platform/base/clock.h"
#include "platform/base/text.h"
#include "platform/ui/message_loop.h"
#include "platform/winenv/dde.h"
#include "platform/winenv/files.h"
#include "platform/winenv/machine_facts.h"
#include "platform/winenv/paths.h"
#include "platform/winenv/win_error.h"
#include "setup/core/brand.h"
#include "setup/core/fatal.h"
#include "setup/core/install_log.h"
#include "setup/core/run_state.h"
#include "setup/script/installations.h"
#include "setup/ui/building_list_form.h"
#include "setup/ui/windows.h"

namespace setup {

namespace winenv = platform::winenv;
using platform::base::AnsiLowerCase;

namespace {

constexpr const char* kInstallLog = "install.log";
constexpr size_t kMaxShellPath = 255;
constexpr size_t kMaxMacro = 512;
constexpr int kMaxProbes = 1000;
constexpr size_t kShortestErasable = 5;

std::string WithoutTrailingBackslash(std::string_view path) {
  std::string result(path);
  if (!result.empty() && result.back() == '\\') result.pop_back();
  return result;
}

void Wait(uint32_t ms) { platform::base::GetClock().Sleep(ms); }

// Subfolders: the folders directly in folder (not "." and "..", not links, which a walk must
// not follow), and its files, in listing order.
void ListEntries(const std::string& folder, std::vector<winenv::FileInfo>& files,
                 std::vector<winenv::FileInfo>& folders) {
  std::vector<winenv::FileInfo> entries;
  if (winenv::ListFolder(folder, "*", entries) != 0) return;
  for (winenv::FileInfo& entry : entries) {
    if (entry.name == "." || entry.name == "..") continue;
    if (!entry.IsDirectory()) {
      files.push_back(std::move(entry));
    } else if ((entry.attributes & winenv::kFileAttributeReparsePoint) == 0) {
      folders.push_back(std::move(entry));
    }
  }
}

// InsideOrSame: the folder to is the folder from or lies inside it, on the host's disks (two
// drive letters may map one into the other).
bool InsideOrSame(std::string_view from, std::string_view to) {
  std::string hostFrom;
  std::string hostTo;
  if (winenv::ResolvePath(WithoutTrailingBackslash(from), hostFrom) != 0 ||
      winenv::ResolvePath(WithoutTrailingBackslash(to), hostTo) != 0)
    return false;
  std::error_code error;
  const std::filesystem::path a = std::filesystem::weakly_canonical(hostFrom, error);
  if (error) return false;
  const std::filesystem::path b = std::filesystem::weakly_canonical(hostTo, error);
  if (error) return false;
  const auto [end, rest] = std::mismatch(a.begin(), a.end(), b.begin(), b.end());
  return end == a.end();
}

void SetPanel(TfrmBuildingList& panel, const char* text) {
  panel.panWorking->SetCaption(text);
  panel.Show();
  platform::ui::ProcessMessages();
}

// CopyFiles: replace lets a copy take the place of a file there (an earlier run's copy).
void CopyFiles(RunOutcome& outcome, const TreeSelection& selection, int kind, const std::string& from,
               const std::string& to, bool replace) {
  std::vector<winenv::FileInfo> files, folders;
  ListEntries(from, files, folders);
  for (const winenv::FileInfo& file : files) {
    const std::string source = from + "\\" + file.name;
    if (file.name == kInstallLog || AnsiLowerCase(file.name) == kMoveMarker || !selection.ShouldCopy(source, kind))
      continue;
    const std::string target = to + "\\" + file.name;
    WriteLog("Copying " + source + " to " + target);
    if (replace && winenv::FileExists(target)) (void)winenv::SetAttributes(target, winenv::kFileAttributeNormal);
    if (const uint32_t code = winenv::CopyFileTo(source, target, /*failIfExists=*/!replace); code != 0) {
      WriteLog("Unable to copy " + source + " to " + target + ", GetLastError()=" + std::to_string(code));
      CountError(outcome, "Unable to copy " + source + " to " + target + ": " + winenv::Win32ErrorText(code));
      outcome.moveNotCopied.insert(AnsiLowerCase(source));
      continue;
    }
    const uint32_t attributes = file.attributes & ~winenv::kFileAttributeReparsePoint;
    if (const uint32_t code = winenv::SetAttributes(target, attributes != 0 ? attributes : winenv::kFileAttributeNormal);
        code != 0) {
      WriteLog("Unable to set attributes on " + target + "; iTemp=" + std::to_string(code));
    }
  }
  for (const winenv::FileInfo& folder : folders) {
    CopyFiles(outcome, selection, kind, from + "\\" + folder.name, to + "\\" + folder.name, replace);
  }
}

// EraseFiles: last (lower-cased) is passed over, for the caller to erase at the end.
void EraseFiles(const std::set<std::string>& notCopied, const TreeSelection& selection, int kind,
                std::string_view folderPath, std::string_view last = {}) {
  if (folderPath.size() < kShortestErasable) {
    EndSetupNow("Erasing directory with path too short: Path=\"" + std::string(folderPath) + "\".");
  }
  const std::string folder = WithoutTrailingBackslash(folderPath);
  std::vector<winenv::FileInfo> files, folders;
  ListEntries(folder, files, folders);
  for (const winenv::FileInfo& file : files) {
    const std::string path = folder + "\\" + file.name;
    if (AnsiLowerCase(file.name) == kInstallLog || !selection.ShouldErase(path, kind)) continue;
    if (!last.empty() && AnsiLowerCase(path) == last) continue;
    if (notCopied.count(AnsiLowerCase(path)) != 0) {
      // Its copy to the new place failed: this is the only copy.
      WriteLog("Keeping " + path + "; it was not copied to the new folder");
      continue;
    }
    DeleteFileLogged(path);
  }
  for (const winenv::FileInfo& sub : folders) EraseFiles(notCopied, selection, kind, folder + "\\" + sub.name, last);
}

}  // namespace

// ---- TreeSelection ----

TreeSelection::TreeSelection(const RunKit& kit, std::string_view root) {
  const std::string base = WithoutTrailingBackslash(root);
  const std::vector<std::string>& paths = kit.script.paths;
  for (const InstallFile& f : kit.script.files) {
    const std::string folder =
        f.Path >= 0 && static_cast<size_t>(f.Path) < paths.size() ? paths[static_cast<size_t>(f.Path)] : "";
    programFiles_.insert(AnsiLowerCase(base + folder + "\\" + f.ExpandedName));
  }
  for (const DataFileRec& d : kit.script.dataFiles) dataFiles_.insert(AnsiLowerCase(base + "\\" + d.FileName));
}

bool TreeSelection::ShouldCopy(std::string_view, int selection) const { return selection == kCopyEveryFile; }

bool TreeSelection::ShouldErase(std::string_view path, int selection) const {
  if (selection != kEraseProgramFiles) return false;
  const std::string lower = AnsiLowerCase(path);
  if (dataFiles_.count(lower) != 0) return false;
  return programFiles_.count(lower) != 0 || programFiles_.count(lower + ".") != 0;
}

// ---- the move ----

namespace {

std::string MarkerPath(std::string_view root) { return WithoutTrailingBackslash(root) + "\\" + kMoveMarker; }

// The marker's second line once the copy (and the index file's rewrite) is whole, and once the
// old tree's erase is done.
constexpr std::string_view kMarkerErasing = "erasing";
constexpr std::string_view kMarkerMoved = "moved";

uint32_t WriteMarker(std::string_view newRoot, std::string_view oldRoot, std::string_view state = {}) {
  std::string text = WithoutTrailingBackslash(oldRoot) + "\r\n";
  if (!state.empty()) text += std::string(state) + "\r\n";
  return winenv::WriteWholeFile(MarkerPath(newRoot), text);
}

// FatalInTheOldTree: a move that stops before anything of the old tree was erased tells it in
// the old installation's own log, where the installation stays, and in the report (a fatal
// error). Under -nofatal the run goes on with the new root, so that Next tries the move again.
void FatalInTheOldTree(RunPaths& paths, const std::string& text) {
  const std::string newRoot = paths.orlenne;
  paths.orlenne = paths.move;
  ShowFatalError(text);
  if (!IsTerminating()) paths.orlenne = newRoot;
}

// MoveStopped: a move that stopped after it began to copy; the new folder may be full, and the
// next -movekiv resumes it.
void MoveStopped(RunPaths& paths, const std::string& why) {
  FatalInTheOldTree(paths, why + " The installation in " + paths.move +
                               " is left in place; setup run again with -movekiv resumes the move.");
}

// NamesNotCarried: the files and folders below folder whose host names the Windows view cannot
// open, as "<path>: <why>" (a folder's content is not looked into). A move cannot carry them.
// The links a listing leaves out (to nothing, or in a loop) are logged: the move leaves them.
void NamesNotCarried(const std::string& folder, std::vector<std::string>& found) {
  std::vector<winenv::UnreachableLink> links;
  if (winenv::ListUnreachableLinks(folder, links) == 0) {
    for (const winenv::UnreachableLink& link : links)
      WriteLog("Move: leaving " + folder + "\\" + link.name + " in place: " +
               (link.loops ? "a symbolic link that loops" : "a symbolic link to nothing"));
  }
  std::vector<winenv::FileInfo> files, folders;
  ListEntries(folder, files, folders);
  for (const std::vector<winenv::FileInfo>* entries : {&files, &folders}) {
    for (const winenv::FileInfo& entry : *entries) {
      if (const std::string problem = winenv::ListedNameProblem(entry.name); !problem.empty())
        found.push_back(folder + "\\\"" + OneLogLine(entry.name) + "\": " + problem);
      else if (entries == &folders)
        NamesNotCarried(folder + "\\" + entry.name, found);
    }
  }
}

// SamePlaceCheck: ends setup at once when the new folder is the old one reached another way
// (a second letter for its drive) or lies inside it; an erase of the old tree would then
// erase the moved one.
void SamePlaceCheck(std::string_view from, std::string_view to) {
  if (SameDiskCheck(from, to)) {
    EndSetupNow("From path (" + std::string(from) + ") and to path (" + std::string(to) + ") map to same drive.");
  }
  // A new folder inside the old tree (a letter mapped into it) would copy the tree into itself.
  if (InsideOrSame(from, to)) {
    EndSetupNow("The new folder (" + std::string(to) + ") lies inside the installation being moved (" +
                std::string(from) + ").");
  }
}

// MoveIndexFile: the moved tree's index file (programs\orlfiles.ndx, when the old tree has one)
// made to name the moved tree: its copy is rewritten under a temporary name beside it and
// renamed into place, so that a run stopped on the way leaves the copied file whole. False
// (logged) when it could not be rewritten.
bool MoveIndexFile(const RunPaths& paths) {
  const std::string oldRoot = WithoutTrailingBackslash(paths.move);
  const std::string newRoot = WithoutTrailingBackslash(paths.orlenne);
  const std::string indexFile = newRoot + "\\programs\\orlfiles.ndx";
  if (!winenv::FileExists(oldRoot + "\\programs\\orlfiles.ndx")) return true;
  const std::string temp = newRoot + "\\programs\\" + std::string(winenv::kTempFilePrefix) + "orlfiles.ndx.new";
  // What a run stopped while it rewrote the temporary file left (the record files' journals too).
  for (const std::string& left : {temp, temp + "-wal", temp + "-shm"}) {
    if (winenv::FileExists(left)) (void)winenv::DeleteFileAt(left);
  }
  if (const uint32_t code = winenv::CopyFileTo(indexFile, temp, /*failIfExists=*/false); code != 0) {
    WriteLog("Unable to copy " + indexFile + " to " + temp + ", GetLastError()=" + std::to_string(code));
    return false;
  }
  (void)winenv::SetAttributes(temp, winenv::kFileAttributeNormal);  // the copy has the file's, read-only too
  IndexFileState index;
  if (MoveOrlfilesPaths(index, temp, oldRoot, newRoot) < 0) {
    (void)winenv::DeleteFileAt(temp);
    return false;
  }
  // The rewritten file takes the copied one's place and attributes (a read-only file is not
  // replaced, so its bit is cleared first).
  const uint32_t attributes = winenv::GetFileAttributesOf(indexFile);
  (void)winenv::SetAttributes(indexFile, winenv::kFileAttributeNormal);
  if (const uint32_t code = winenv::MoveFileTo(temp, indexFile, winenv::kMoveReplaceExisting); code != 0) {
    WriteLog("Unable to rename " + temp + " to " + indexFile + ", GetLastError()=" + std::to_string(code));
    (void)winenv::DeleteFileAt(temp);
    return false;
  }
  if (attributes != winenv::kInvalidFileAttributes) (void)winenv::SetAttributes(indexFile, attributes);
  return true;
}

}  // namespace

bool ReadMoveMarker(std::string_view newRoot, MoveMarker& marker) {
  std::string text;
  if (winenv::ReadWholeFile(MarkerPath(newRoot), text) != 0) return false;
  const size_t end = text.find('\n');
  marker.from = WithoutTrailingBackslash(platform::base::Trim(text.substr(0, end)));
  const std::string state = end == std::string::npos ? std::string() : platform::base::Trim(text.substr(end + 1));
  marker.erasing = platform::base::SameText(state, kMarkerErasing);
  marker.moved = platform::base::SameText(state, kMarkerMoved);
  return !marker.from.empty();
}

bool MoveMarker::MovedFrom(std::string_view oldRoot) const {
  return platform::base::SameText(from, WithoutTrailingBackslash(oldRoot));
}

bool UnfinishedMoveFrom(std::string_view newRoot, std::string_view oldRoot) {
  MoveMarker marker;
  return ReadMoveMarker(newRoot, marker) && !marker.moved && marker.MovedFrom(oldRoot);
}

bool MoveInstallation(RunPaths& paths, const RunKit& kit, RunOutcome& outcome, TfrmBuildingList& panel) {
  SetPanel(panel, "Working...");
  common::ScopedHourglass hourglass;
  DeleteProgramGroup();
  DeleteDesktopLinks(paths);
  SetPanel(panel, "Moving Files...");
  MoveMarker marker;
  const bool resuming = ReadMoveMarker(paths.orlenne, marker) && marker.MovedFrom(paths.move);
  if (resuming && marker.moved) {
    WriteLog("The move from " + paths.move + " to " + paths.orlenne + " is done already");
    return true;
  }
  if (resuming && marker.erasing) {
    // The new tree was whole when the erase began, and the old one may be partly erased now:
    // nothing is copied over the new tree again; the erase is finished.
    WriteLog("Resuming the move from " + paths.move + " to " + paths.orlenne +
             ": the copy was whole; erasing the rest");
    outcome.moveNotCopied.clear();
    // (An old folder removed meanwhile leaves nothing to erase.)
    if (winenv::DirectoryExists(paths.move)) SamePlaceCheck(paths.move, paths.orlenne);
    if (IsTerminating()) return false;
  } else {
    // A file the move cannot carry would stay behind while the rest moves: the move is refused
    // before its first write, naming it, so that it can be renamed first.
    std::vector<std::string> notCarried;
    NamesNotCarried(WithoutTrailingBackslash(paths.move), notCarried);
    if (!notCarried.empty()) {
      for (const std::string& file : notCarried) WriteLog("Move: cannot carry " + file);
      const size_t others = notCarried.size() - 1;
      FatalInTheOldTree(paths, "The move to " + paths.orlenne + " cannot be made: Windows cannot open " +
                                   notCarried.front() +
                                   (others == 0 ? std::string()
                                                : " (and " + std::to_string(others) +
                                                      (others == 1 ? " other name" : " other names") + ", see install.log)") +
                                   ". Rename it and run setup with -movekiv again. The installation in " + paths.move +
                                   " is left in place; nothing was moved.");
      return false;
    }
    if (resuming) WriteLog("Resuming the move from " + paths.move + " to " + paths.orlenne);
    if (!ReplicateTree(kit, outcome, kCopyEveryFile, paths.move, paths.orlenne, resuming)) return false;
    if (!outcome.moveNotCopied.empty()) {
      const size_t notCopied = outcome.moveNotCopied.size();
      MoveStopped(paths, "The move to " + paths.orlenne + " did not finish: " + std::to_string(notCopied) +
                             (notCopied == 1 ? " file" : " files") + " could not be copied.");
      return false;
    }
    // The moved tree's index file names the moved tree (its data, attachments, temporary folders).
    if (!MoveIndexFile(paths)) {
      MoveStopped(paths, "The move to " + paths.orlenne + " did not finish: the paths in " +
                             WithoutTrailingBackslash(paths.orlenne) +
                             "\\programs\\orlfiles.ndx could not be rewritten.");
      return false;
    }
    // From here on the new tree is the installation: the marker says so before the first file
    // of the old tree is erased.
    if (const uint32_t code = WriteMarker(paths.orlenne, paths.move, kMarkerErasing); code != 0) {
      WriteLog("Unable to write " + MarkerPath(paths.orlenne) + ", GetLastError()=" + std::to_string(code));
      MoveStopped(paths, "The move to " + paths.orlenne + " did not finish: \"" + MarkerPath(paths.orlenne) +
                             "\" could not be written.");
      return false;
    }
  }
  EraseTree(kit, outcome, kEraseProgramFiles, paths.move, panel);
  // The move is done; the marker says so until the update of the moved tree has run, so that a
  // run stopped before then (given -movekiv again) updates the moved tree instead of moving it.
  if (const uint32_t code = WriteMarker(paths.orlenne, paths.move, kMarkerMoved); code != 0) {
    WriteLog("Unable to write " + MarkerPath(paths.orlenne) + ", GetLastError()=" + std::to_string(code));
    if (const uint32_t gone = winenv::DeleteFileAt(MarkerPath(paths.orlenne)); gone != 0)
      WriteLog("Unable to delete " + MarkerPath(paths.orlenne) + ", GetLastError()=" + std::to_string(gone));
  }
  return true;
}

void EndFinishedMove(std::string_view root) {
  MoveMarker marker;
  if (!ReadMoveMarker(root, marker) || !marker.moved) return;
  if (const uint32_t code = winenv::DeleteFileAt(MarkerPath(root)); code != 0) {
    WriteLog("Unable to delete " + MarkerPath(root) + ", GetLastError()=" + std::to_string(code));
    return;
  }
  WriteLog("The move from " + marker.from + " to " + std::string(root) + " and its update are done");
}

void DeleteProgramGroup() {
  winenv::DdeConversation progman;
  if (const uint32_t code = progman.Open("PROGMAN", "PROGMAN"); code != 0) {
    WriteLog("Unable to open link to program manager; iRet=" + std::to_string(code));
    return;
  }
  Wait(2000);
  const std::string macro = ("[DeleteGroup(\"" + BrandTheName + "\")]").substr(0, kMaxMacro);
  if (progman.ExecuteMacro(macro) != 0) WriteLog("ExecuteMacro call to build groups has failed.");
  Wait(5000);
  progman.Close();
  Wait(1000);
}

void DeleteDesktopLinks(const RunPaths& runPaths) {
  const std::string link = BrandName + ".lnk";
  const std::string profile = runPaths.windows + "\\profiles\\" + winenv::UserName() + "\\";
  std::vector<std::string> paths = {runPaths.windows + "\\desktop\\" + link, profile + "desktop\\" + link,
                                    runPaths.windows + "\\profiles\\all users\\desktop\\" + link};
  // The shell's own desktop folders, the user's and the common one, where the workstation
  // set-up puts the brand's program and help links; they point into the old tree.
  for (int csidl : {winenv::kCsidlDesktopDirectory, winenv::kCsidlCommonDesktopDirectory}) {
    const std::string folder = WithoutTrailingBackslash(common::GetSpecialFolderPath(csidl));
    if (folder.empty()) continue;
    for (const std::string& name : {BrandName, BrandHelpCaption}) {
      const std::string path = folder + "\\" + name + ".lnk";
      if (std::find_if(paths.begin(), paths.end(), [&](const std::string& p) {
            return platform::base::SameText(p, path);
          }) == paths.end())
        paths.push_back(path);
    }
  }
  for (const std::string& path : paths) {
    if (path.size() > kMaxShellPath || !winenv::FileExists(path)) continue;
    if (winenv::DeleteFileAt(path) != 0) WriteLog("Error: Unable to delete " + path);
  }
}

bool ReplicateTree(const RunKit& kit, RunOutcome& outcome, int selection, std::string_view from, std::string_view to,
                   bool resuming) {
  outcome.moveNotCopied.clear();
  SamePlaceCheck(from, to);
  if (IsTerminating()) return false;
  WriteLog("Replicating tree structure from " + std::string(from) + " to " + std::string(to));
  if (!ReplicateDirs(from, to)) return false;
  // The marker is in place before the first file is copied: a run stopped from here on is
  // known to the next as this move's.
  if (!resuming) {
    if (const uint32_t code = WriteMarker(to, from); code != 0) {
      WriteLog("Unable to write " + MarkerPath(to) + ", GetLastError()=" + std::to_string(code));
      ShowFatalError("Unable to create \"" + MarkerPath(to) + "\" while moving; the old installation is left in place.");
      return false;
    }
  }
  WriteLog("Copying files from " + std::string(from) + " to " + std::string(to));
  CopyTreeFiles(kit, outcome, selection, from, from, to, resuming);
  return true;
}

bool SameDiskCheck(std::string_view aPath, std::string_view bPath) {
  const std::string a = WithoutTrailingBackslash(aPath);
  const std::string b = WithoutTrailingBackslash(bPath);
  const auto probe = [](const std::string& folder, int n) { return folder + "\\chk321_z." + std::to_string(n); };
  int n = 1;
  while (n < kMaxProbes && (winenv::FileExists(probe(a, n)) || winenv::FileExists(probe(b, n)))) ++n;
  if (n >= kMaxProbes) {
    CheckOrFatal(false, "Error: Improbable number of temporary files present.");
    return false;
  }
  const std::string mine = probe(a, n);
  if (winenv::WriteWholeFile(mine, "") != 0) {
    CheckOrFatal(false, "Error: Unable to verify that the two paths are not mapped to the same physical disk.");
    return false;
  }
  CheckOrFatal(winenv::FileExists(mine), "Error: File just created apparently does not exist.");
  const bool same = winenv::FileExists(probe(b, n));
  (void)winenv::DeleteFileAt(mine);
  return same;
}

bool ReplicateDirs(std::string_view fromPath, std::string_view toPath) {
  const std::string from = WithoutTrailingBackslash(fromPath);
  const std::string to = WithoutTrailingBackslash(toPath);
  if (!winenv::DirectoryExists(to) && winenv::ForceFolders(to) != 0) {
    ShowFatalError("Unable to create \"" + to + "\" while moving; the old installation is left in place.");
    return false;
  }
  std::vector<winenv::FileInfo> files, folders;
  ListEntries(from, files, folders);
  for (const winenv::FileInfo& folder : folders) {
    if (!ReplicateDirs(from + "\\" + folder.name, to + "\\" + folder.name)) return false;
  }
  return true;
}

void CopyTreeFiles(const RunKit& kit, RunOutcome& outcome, int selection, std::string_view compareRoot,
                   std::string_view from, std::string_view to, bool replace) {
  CopyFiles(outcome, TreeSelection(kit, compareRoot), selection, WithoutTrailingBackslash(from),
            WithoutTrailingBackslash(to), replace);
}

bool ShouldCopyFile(const RunKit& kit, std::string_view compareRoot, std::string_view path, int selection) {
  return TreeSelection(kit, compareRoot).ShouldCopy(path, selection);
}

void EraseTree(const RunKit& kit, const RunOutcome& outcome, int selection, std::string_view root,
               TfrmBuildingList& panel) {
  panel.panWorking->SetCaption("Erasing Files...");
  platform::ui::ProcessMessages();
  WriteLog("Nuking path " + std::string(root) + "...");
  // The main program goes last: until it is gone the start-up finds the old tree, so a move
  // stopped during the erase is resumed from there by the next run.
  const TreeSelection tree(kit, root);
  const std::string mainProgram = WithoutTrailingBackslash(root) + "\\programs\\norlmain.exe";
  const std::string lastToErase = AnsiLowerCase(mainProgram);
  EraseFiles(outcome.moveNotCopied, tree, selection, root, lastToErase);
  if (tree.ShouldErase(mainProgram, selection) && outcome.moveNotCopied.count(lastToErase) == 0 &&
      winenv::FileExists(mainProgram)) {
    DeleteFileLogged(mainProgram);
  }
  WriteLog("..." + std::string(root) + " has been nuked.");
}

void EraseTreeFiles(const RunKit& kit, const RunOutcome& outcome, int selection, std::string_view compareRoot,
                    std::string_view folder) {
  EraseFiles(outcome.moveNotCopied, TreeSelection(kit, compareRoot), selection, folder);
}

bool ShouldEraseFile(const RunKit& kit, std::string_view compareRoot, std::string_view path, int selection) {
  return TreeSelection(kit, compareRoot).ShouldErase(path, selection);
}

void DeleteFileLogged(std::string_view pathView) {
  const std::string path(pathView);
  uint32_t attributes = 0;
  if (const uint32_t code = winenv::GetAttributes(path, attributes); code != 0) {
    WriteLog("Unable to get file attributes for " + path + "; IOResult=" + std::to_string(code));
  } else if ((attributes & winenv::kFileAttributeReadOnly) != 0) {
    if (const uint32_t code = winenv::SetAttributes(path, attributes & ~winenv::kFileAttributeReadOnly); code != 0) {
      WriteLog("Unable to clear R/O bit for " + path + "; iRet=" + std::to_string(code));
    }
  }
  WriteLog("Deleting file " + path);
  if (const uint32_t code = winenv::DeleteFileAt(path); code != 0) {
    WriteLog("Warning: DeleteFile of " + path + " failed, GetLastError()=" + std::to_string(code));
  }
}

}  // namespace setup
