// File: setup/backup/move_tree.h
// Moving an installation to another disk (-movekiv): the old program group and desktop links
// go, the old tree is copied to the new root, then the old tree's program files are erased.
// Data files, files the script does not name, install.log and every folder stay behind.
//
//   // paths.move -> paths.orlenne, with the "Working..." panel; failed copies counted
//   MoveInstallation(run.paths, run.kit, run.outcome, windows.BuildingList());
//
// A move is whole or the old tree stays as it was: the new folder carries a marker file
// (kMoveMarker, naming the old root) from before the first file is copied until the update that
// follows the move has run (EndFinishedMove): once the old tree's program files are erased it
// says that the move is done, so that a run stopped before the update's end, given -movekiv
// again, updates the moved tree instead of moving it once more. A file or folder whose host name
// the Windows view cannot open (a move could not carry it) refuses the move before its first
// write, naming it. A run that finds the marker naming the installation it moves takes
// the folder (the drive page accepts it) and resumes: the copy then replaces what the earlier
// run copied. A move whose copy failed anywhere erases nothing, and says so in the old tree's
// log and in the report (a fatal error). After a whole copy the new tree's index file
// (programs\orlfiles.ndx) names the new tree's paths (rewritten under a temporary name and
// renamed into place), and the marker says that the erase has begun: from then on the new tree
// is the installation, and a resumed move only finishes the erase, never copying from the
// partly erased old tree over the new one. Once the old main program is gone the start-up finds
// the new tree; a -movekiv run that finds the marker there finishes that move.
//
// Which files a walk takes is decided against the script's tables: a program file is
// root + paths[Path] + "\" + ExpandedName of any *files* entry, a data file root + "\" +
// FileName of a *datafiles* entry, compared lower-cased. The root is the old tree's.
#pragma once

#include <string>
#include <string_view>
#include <unordered_set>

#include "setup/core/run_state.h"
#include "setup/ui/building_list_form.h"

namespace setup {

inline constexpr int kCopyEveryFile = 3;      // ReplicateTree's selection: every file
inline constexpr int kEraseProgramFiles = 0;  // EraseTree's selection: program files only
inline constexpr const char* kMoveMarker = "move.unfinished";  // in the new root during a move

// MoveMarker: what a new root's marker says: the old root moved into it, and whether the copy
// and the index file's rewrite were whole, so that only the old tree's erase is left.
struct MoveMarker {
  std::string from;  // without a trailing backslash
  bool erasing = false;
  bool moved = false;  // the erase is done: what is left is the update of the moved tree
  // MovedFrom: the marker's move is the one of oldRoot (a trailing backslash or not).
  bool MovedFrom(std::string_view oldRoot) const;
};
// ReadMoveMarker: false when newRoot holds no marker (or one naming no folder).
bool ReadMoveMarker(std::string_view newRoot, MoveMarker& marker);
// UnfinishedMoveFrom: newRoot holds the marker of a move of oldRoot that did not finish (its
// copy or its erase).
bool UnfinishedMoveFrom(std::string_view newRoot, std::string_view oldRoot);

// TreeSelection: the lower-cased program and data files of the kit's script under one root.
class TreeSelection {
public:
  TreeSelection(const RunKit& kit, std::string_view root);
  bool ShouldCopy(std::string_view path, int selection) const;
  bool ShouldErase(std::string_view path, int selection) const;

private:
  std::unordered_set<std::string> programFiles_;
  std::unordered_set<std::string> dataFiles_;
};

// MoveInstallation: the move's four steps in order; the erase runs only when every folder and
// file was copied (and the index file's paths moved). False when the move stopped; the old
// installation is then whole where it was. A move resumed after its erase began goes straight
// to the erase. panel: the working panel it shows its steps in.
bool MoveInstallation(RunPaths& paths, const RunKit& kit, RunOutcome& outcome, TfrmBuildingList& panel);
// EndFinishedMove: the update of a moved tree has run: the marker of its finished move goes.
void EndFinishedMove(std::string_view root);

void DeleteProgramGroup();
// DeleteDesktopLinks: the brand's desktop links under paths.windows and the shell's desktop folders.
void DeleteDesktopLinks(const RunPaths& paths);
// ReplicateTree: the folders, then the marker, then the files (install.log and the marker
// excepted) of from under to; resuming (the marker was there) lets a copy replace a file an
// earlier run copied. A move onto the same disk ends setup at once (EndSetupNow). False when a
// folder or the marker could not be made: a fatal error was shown and the old tree must stay.
bool ReplicateTree(const RunKit& kit, RunOutcome& outcome, int selection, std::string_view from, std::string_view to,
                   bool resuming = false);
// SameDiskCheck: whether two folders are one place (a probe file made in a shows up in b).
bool SameDiskCheck(std::string_view a, std::string_view b);
// ReplicateDirs: to and every folder below from, made under to when missing. False (and the
// fatal error shown) when one cannot be made.
bool ReplicateDirs(std::string_view from, std::string_view to);
// The walks below compare paths with the script's tables under compareRoot: the tree being
// copied (ReplicateTree's from) or erased (EraseTree's root).
void CopyTreeFiles(const RunKit& kit, RunOutcome& outcome, int selection, std::string_view compareRoot,
                   std::string_view from, std::string_view to, bool replace = false);
bool ShouldCopyFile(const RunKit& kit, std::string_view compareRoot, std::string_view path, int selection);
// EraseTree: EraseTreeFiles of root, its main program (programs\norlmain.exe) last.
void EraseTree(const RunKit& kit, const RunOutcome& outcome, int selection, std::string_view root,
               TfrmBuildingList& panel);
void EraseTreeFiles(const RunKit& kit, const RunOutcome& outcome, int selection, std::string_view compareRoot,
                    std::string_view folder);
bool ShouldEraseFile(const RunKit& kit, std::string_view compareRoot, std::string_view path, int selection);
void DeleteFileLogged(std::string_view path);

}  // namespace setup
