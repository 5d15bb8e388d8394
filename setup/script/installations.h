// File: setup/script/installations.h
// Finding an installation: the drive whose folder holds a file (the main program), the
// installation's index file orlfiles.ndx (key and path pairs read through the record manager
// "Kettrel.dll", loaded at run time) with the engine's version text, and the drives a new
// installation may use.
//
//   std::string main = FindFileOnDrives("\\orlenne\\programs", "norlmain.exe");  // "d:\orlenne\..."
//   IndexFileState index;
//   SetOrlfilesName(index, root + "\\programs\\orlfiles.ndx");
//   std::string risk = GetOrlfilesEntry(index, "RiskDB");   // lower-cased path, "" when missing
//
// The index file's records are 75 bytes: 4 unused, the key (8, blank-padded), the path (63).
// Every record is read; keys and paths are lower-cased (A-Z) and trimmed. A file that cannot
// be opened shows the "Fatal Error" box at each lookup (the run goes on with empty paths); a
// missing library or entry point gives empty paths and no box.
// Who may call it: the start-up, the drive page, the report and the engine set-up.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "setup/core/run_state.h"

namespace platform::ui {
class TStringGrid;
}

namespace setup {

inline constexpr int32_t kIndexRecordLength = 75;
inline constexpr size_t kIndexTableSize = 91;  // what older readers held; more is logged

// FindFileOnDrives: "x:" + folder + "\" + file on the first drive (C to Z, in the machine's
// order, A and B skipped) where it is a file; the drive letter lower-case; "" when none.
std::string FindFileOnDrives(std::string_view folder, std::string_view file);

// The index reader's state: the wizard owns one for the run and hands it to the steps that
// read the index file.
struct IndexFileState;

// LoadKettrel: loads "Kettrel.dll" once per reader and binds its calls; false when the library
// or a required entry point is missing (btrVersion and btrDestroy are optional).
bool LoadKettrel(IndexFileState& index);
// SetOrlfilesName: names the index file and forgets what was read (the next lookup reads it).
void SetOrlfilesName(IndexFileState& index, std::string_view name);
// ReadOrlfilesIndex: reads the whole index file (and, once per reader, the engine version text).
void ReadOrlfilesIndex(IndexFileState& index);
// GetOrlfilesEntry: the path stored under the key (lower-cased, exact match), "" otherwise.
std::string GetOrlfilesEntry(IndexFileState& index, std::string_view key);
// EngineVersionText: "Pervasive <engine> version <v>.<r>" of a 5-byte version record
// (16-bit version, 16-bit revision, platform letter); "" for a letter not known.
std::string EngineVersionText(const unsigned char* record);

// MoveOrlfilesPaths: rewrites, in the index file named, every path that lies in oldRoot (the
// root itself or below it, letter case aside) to lie in newRoot instead, each record updated in
// place (its key and the rest of its path kept). The number of paths moved, or -1 when the
// file could not be opened or a path could not be rewritten (a new path longer than its 63
// characters is left as it was); each is logged.
int MoveOrlfilesPaths(IndexFileState& index, std::string_view file, std::string_view oldRoot, std::string_view newRoot);

// One row of the wizard's drive grid.
struct DriveRow {
  std::string drive;      // "E:"
  std::string label;      // the volume label
  std::string freeSpace;  // "1024 MB"
};
// FillDriveGrid: the drives a new installation may use (not A or B, not the drive being moved
// from, not a RAM disk, a drive without a root folder or free space, or one whose volume
// cannot be read), in the machine's order; paths.orlenne := the first one + "\orlenne", as
// proposed (paths.orlenneProposed). An empty list is fatal. Does nothing when rows holds rows already.
void FillDriveGrid(const RunOptions& options, RunPaths& paths, std::vector<DriveRow>& rows);
// FillDriveGrid: the same into the wizard's drive grid (rows from 1; nothing when row 1 holds
// a drive already).
void FillDriveGrid(const RunOptions& options, RunPaths& paths, platform::ui::TStringGrid& grid);

struct KettrelBinding;
struct IndexFileState {
  IndexFileState();
  ~IndexFileState();
  IndexFileState(const IndexFileState&) = delete;
  IndexFileState& operator=(const IndexFileState&) = delete;
  std::string name = "orlfiles.ndx";
  bool loaded = false;
  std::vector<std::pair<std::string, std::string>> pairs;
  std::string engineVersion;      // read with the index file ("" until then)
  std::unique_ptr<KettrelBinding> kettrel;
};

}  // namespace setup
