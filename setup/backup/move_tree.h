// File: setup/backup/move_tree.h
// Moving an installation to another disk (-movekiv): the old program group and desktop links
// go, the old tree is copied to the new root, then the old tree's program files are erased.
// Data files, files the script does not name, install.log and every folder stay behind.
//
//   // paths.move -> paths.orlenne, with the "Working..." panel; failed copies counted
//   MoveInstallation(run.paths, run.kit, run.outcome, windows.BuildingList());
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

// MoveInstallation: the move's four steps in order; the erase runs only when the copy's
// folders could all be made. False when the move stopped. panel: the working panel it shows
// its steps in.
bool MoveInstallation(const RunPaths& paths, const RunKit& kit, RunOutcome& outcome, TfrmBuildingList& panel);

void DeleteProgramGroup();
// DeleteDesktopLinks: the brand's desktop links under paths.windows and the shell's desktop folders.
void DeleteDesktopLinks(const RunPaths& paths);
// ReplicateTree: the folders, then the files (install.log excepted) of from under to. A move
// onto the same disk ends setup at once (EndSetupNow). False when a folder could not be made:
// a fatal error was shown and the old tree must stay.
bool ReplicateTree(const RunKit& kit, RunOutcome& outcome, int selection, std::string_view from, std::string_view to);
// SameDiskCheck: whether two folders are one place (a probe file made in a shows up in b).
bool SameDiskCheck(std::string_view a, std::string_view b);
// ReplicateDirs: to and every folder below from, made under to when missing. False (and the
// fatal error shown) when one cannot be made.
bool ReplicateDirs(std::string_view from, std::string_view to);
// The walks below compare paths with the script's tables under compareRoot: the tree being
// copied (ReplicateTree's from) or erased (EraseTree's root).
void CopyTreeFiles(const RunKit& kit, RunOutcome& outcome, int selection, std::string_view compareRoot,
                   std::string_view from, std::string_view to);
bool ShouldCopyFile(const RunKit& kit, std::string_view compareRoot, std::string_view path, int selection);
void EraseTree(const RunKit& kit, const RunOutcome& outcome, int selection, std::string_view root,
               TfrmBuildingList& panel);
void EraseTreeFiles(const RunKit& kit, const RunOutcome& outcome, int selection, std::string_view compareRoot,
                    std::string_view folder);
bool ShouldEraseFile(const RunKit& kit, std::string_view compareRoot, std::string_view path, int selection);
void DeleteFileLogged(std::string_view path);

}  // namespace setup
