// File: setup/core/script_tables.h
// The tables the setup script (setup.lst) fills: the folders under the product root, the
// files to install, the files to move and the data files, with the page settings beside them.
// ParseSetupScript fills them once at start-up (RunKit::script); the copy engine reads them
// by index and fills the fields marked "set by the file list".
//
// A file's destination is RunPaths::orlenne + paths[Path] + "\" + ExpandedName; a path entry is
// a folder below the root with a leading backslash ("\programs"), "" for the root itself.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/datetime.h"

namespace setup {

// One line of *files*.
struct InstallFile {
  std::string CompressedName;   // the name on the distribution
  std::string ExpandedName;     // the name when installed
  bool fInstallThis = false;    // set by the file list
  bool fReadOnly = false;       // r
  bool fShareable = false;      // s (logged only)
  bool fDataFile = false;       // d: never written over an existing copy
  bool fAlwaysInstall = false;  // a
  bool fNetwareSystem = false;  // n (logged only)
  bool fBtrieveFile = false;    // b (logged only)
  bool fDontCompress = false;   // u: copied, not expanded
  bool fIfExists = false;       // e: only replaces an existing file
  bool fExcludeNew = false;     // w
  bool fExcludeUpgrade = false; // g
  bool fExcludeUpdate = false;  // p
  int32_t ChunkNumber = 0;      // 0 a whole file; 1, 2, ... the parts of a split file
  int32_t Disk = 0;             // distribution disk, from 1
  int32_t Path = 0;             // index into the path list
  int32_t Size = 0;             // bytes
  platform::base::TDateTime Date = 0;
  bool fOldExists = false;      // set by the file list: a copy exists at the destination
  int32_t OldSize = 0;          // set by the file list
  platform::base::TDateTime OldDate = 0;  // set by the file list
};

// One line of *movefiles* (paths relative to the product root).
struct MoveFileRec {
  std::string SourceFile;
  std::string DestFile;
  bool fOverwrite = false;       // o
  bool fIfExists = false;        // e
  bool fDeleteIfExists = false;  // d
};

// One line of *datafiles* (relative to the product root).
struct DataFileRec {
  std::string FileName;
};

inline constexpr size_t kMaxScriptPaths = 51;
inline constexpr size_t kMaxScriptFiles = 4001;
inline constexpr size_t kMaxScriptMoves = 201;
inline constexpr size_t kMaxScriptDataFiles = 301;

struct ScriptTables {
  std::vector<std::string> paths;
  std::vector<InstallFile> files;
  std::vector<MoveFileRec> moves;
  std::vector<DataFileRec> dataFiles;
  int32_t diskCount = 0;                    // the highest Disk met
  std::string customMessage;                // the custom message page's text
  std::string releaseNotesParameters;       // "file=" notes: WordPad's argument (one)
};

// The wizard's pages by name (a page is found and logged by its name); the script's
// *welcomescreen* and *DoneScreen* name one of them (compared with their case).
inline constexpr std::string_view kPageWelcomeScreen1 = "WelcomeScreen1";
inline constexpr std::string_view kPageUpdateWelcome = "UpdateWelcome";
inline constexpr std::string_view kPageUpgradeWelcome = "UpgradeWelcome";
inline constexpr std::string_view kPageNewWelcome = "NewWelcome";
inline constexpr std::string_view kPageMoveWelcome = "MoveWelcome";
inline constexpr std::string_view kPageSelectSystem = "SelectSystem";
inline constexpr std::string_view kPageSelectOrlenneDrive = "SelectOrlenneDrive";
inline constexpr std::string_view kPageReleaseNotes = "ReleaseNotes";
inline constexpr std::string_view kPageReadyToBegin = "ReadyToBegin";
inline constexpr std::string_view kPageCustomMessage = "CustomMessage";
inline constexpr std::string_view kPageDoneScreen1 = "DoneScreen1";

inline constexpr std::string_view kWizardPageNames[] = {
    kPageWelcomeScreen1, kPageUpdateWelcome,   kPageUpgradeWelcome, kPageNewWelcome,
    kPageMoveWelcome,    kPageSelectSystem,    kPageSelectOrlenneDrive, kPageReleaseNotes,
    kPageReadyToBegin,   kPageCustomMessage,   kPageDoneScreen1};

}  // namespace setup
