// File: setup/script/installations.cpp
#include "setup/script/installations.h"

#include <algorithm>
#include <cstring>

#include "common/hourglass.h"
#include "platform/base/text.h"
#include "platform/kettrel/kettrel_api.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/string_grid.h"
#include "platform/winenv/files.h"
#include "platform/winenv/library.h"
#include "platform/winenv/paths.h"
#include "platform/winenv/win_error.h"
#include "setup/core/fatal.h"
#include "setup/core/install_log.h"
#include "setup/core/run_state.h"
#include "setup/core/setup_paths.h"

namespace setup {

namespace winenv = platform::winenv;

// The record manager's calls, bound by name from "Kettrel.dll".
struct KettrelBinding {
  winenv::Library library;
  // tried is set on the first LoadKettrel call, so a failed load is not attempted again. bound
  // caches the result of that attempt.
  bool tried = false;
  bool bound = false;
  decltype(&::KettrelOapi) KettrelOapi = nullptr;
  decltype(&::btrOpen) btrOpen = nullptr;
  decltype(&::btrGetFirst) btrGetFirst = nullptr;
  decltype(&::btrGetNext) btrGetNext = nullptr;
  decltype(&::btrClose) btrClose = nullptr;
  decltype(&::btrGetEqual) btrGetEqual = nullptr;
  decltype(&::btrInsert) btrInsert = nullptr;
  decltype(&::btrUpdate) btrUpdate = nullptr;
  // btrVersion and btrDestroy are left out of the bound check. Callers test each of them before
  // calling it.
  decltype(&::btrVersion) btrVersion = nullptr;
  decltype(&::btrDestroy) btrDestroy = nullptr;
};

// These are defaulted here, where KettrelBinding is a complete type, because destroying the
// unique_ptr in kettrel requires that.
IndexFileState::IndexFileState() = default;
IndexFileState::~IndexFileState() = default;

namespace {

// FieldText: a blank-padded field lower-cased (A-Z) and trimmed.
std::string FieldText(const char* data, size_t width) {
  // Exactly `width` bytes are taken, so the field needs no terminator. For example, "ABC" followed
  // by five blanks in an 8-byte field gives "abc".
  return platform::base::Trim(platform::base::LowerCase(std::string_view(data, width)));
}

// DriveRoots: "A:\" ... of the machine's drives, in letter order.
std::vector<std::string> DriveRoots() {
  std::vector<std::string> roots;
  const uint32_t mask = winenv::LogicalDrives();
  for (int i = 0; i < 26; ++i) {
    // Bit i of the mask is drive letter 'A' + i. For example, mask 0b1100 gives "C:\" and "D:\".
    if (mask & (1u << i)) roots.push_back(std::string(1, static_cast<char>('A' + i)) + ":\\");
  }
  return roots;
}

}  // namespace

std::string FindFileOnDrives(std::string_view folder, std::string_view file) {
  common::ScopedHourglass hourglass;
  for (const std::string& root : DriveRoots()) {
    if (root[0] == 'A' || root[0] == 'B') continue;
    // The folder is placed directly after the colon, so it needs its own leading backslash.
    // "\orlenne" and "x.exe" on drive C give "c:\orlenne\x.exe". The first existing path in letter
    // order wins, and an empty string means none was found.
    const std::string path = std::string(1, platform::base::AnsiLowerChar(root[0])) + ":" + std::string(folder) +
                             "\\" + std::string(file);
    if (winenv::FileExists(path)) return path;
  }
  return {};
}

bool LoadKettrel(IndexFileState& index) {
  if (!index.kettrel) index.kettrel = std::make_unique<KettrelBinding>();
  KettrelBinding& k = *index.kettrel;
  if (k.tried) return k.bound;
  k.tried = true;
  // Load reports failure with a nonzero result. tried stays true, so every later call returns
  // false without loading again.
  if (k.library.Load("Kettrel.dll") != 0) return false;
  k.KettrelOapi = k.library.Entry<int32_t()>("KettrelOapi");
  k.btrOpen = k.library.Entry<int16_t(int32_t, const char*, const char*, uint16_t, uint16_t, uint16_t)>("btrOpen");
  k.btrGetFirst = k.library.Entry<int16_t(int32_t, void*, int32_t*, int16_t, int16_t)>("btrGetFirst");
  k.btrGetNext = k.library.Entry<int16_t(int32_t, void*, int32_t*, int16_t)>("btrGetNext");
  k.btrClose = k.library.Entry<int16_t(int32_t)>("btrClose");
  k.btrGetEqual = k.library.Entry<int16_t(int32_t, void*, int32_t*, void*, int16_t, int16_t)>("btrGetEqual");
  k.btrInsert = k.library.Entry<int16_t(int32_t, const void*, int32_t*, int16_t)>("btrInsert");
  k.btrUpdate = k.library.Entry<int16_t(int32_t, const void*, int32_t*)>("btrUpdate");
  k.btrVersion = k.library.Entry<int16_t(int32_t, void*)>("btrVersion");
  k.btrDestroy = k.library.Entry<void(int32_t)>("btrDestroy");
  // Only these eight entries are required. If any of them is missing, every caller that relies on
  // LoadKettrel gives up.
  k.bound = k.KettrelOapi && k.btrOpen && k.btrGetFirst && k.btrGetNext && k.btrClose && k.btrGetEqual &&
            k.btrInsert && k.btrUpdate;
  return k.bound;
}

void SetOrlfilesName(IndexFileState& index, std::string_view name) {
  index.name = std::string(name);
  // Clearing the cache makes the next GetOrlfilesEntry read the newly named file.
  index.loaded = false;
  index.pairs.clear();
}

std::string EngineVersionText(const unsigned char* record) {
  static constexpr struct {
    char letter;
    const char* engine;
  } kEngines[] = {{'9', "Workgroup Database Engine"}, {'D', "DOS workstation"},     {'N', "Client Requester"},
                  {'P', "OS/2 MicroKernel"},          {'S', "Server MicroKernel"},  {'T', "Windows Server Engine"},
                  {'U', "Linux Server"},              {'W', "Windows MicroKernel"}};
  // Each 5-byte record holds a little-endian signed 16-bit version, then the revision, then a
  // letter. Bytes 07 00 01 00 'W' give version 7.1. An unknown letter yields an empty string.
  const int version = static_cast<int16_t>(record[0] | (record[1] << 8));
  const int revision = static_cast<int16_t>(record[2] | (record[3] << 8));
  for (const auto& e : kEngines) {
    if (static_cast<unsigned char>(e.letter) == record[4]) {
      return std::string("Pervasive ") + e.engine + " version " + std::to_string(version) + "." +
             std::to_string(revision);
    }
  }
  return {};
}

void ReadOrlfilesIndex(IndexFileState& index) {
  if (!LoadKettrel(index)) return;
  KettrelBinding& k = *index.kettrel;
  const int32_t h = k.KettrelOapi();
  const std::string name = index.name.empty() ? std::string("orlfiles.ndx") : index.name;
  // If the open fails, the handle is destroyed and a dialog is shown. loaded stays false, so the
  // next lookup tries the open again.
  if (const int16_t status = k.btrOpen(h, "", name.c_str(), 1, 0, 0); status != 0) {
    if (k.btrDestroy) k.btrDestroy(h);
    platform::ui::MessageDlgCaption("Fatal Error", "Unable to open " + name + ". Status is " + std::to_string(status),
                                    platform::ui::mtError, platform::ui::mbOK, platform::ui::mrOk);
    return;
  }
  if (index.engineVersion.empty() && k.btrVersion) {
    // The buffer holds three 5-byte records. Only records that decode are added, separated by
    // CRLF. Because the block is skipped once engineVersion is set, this is done once per state.
    unsigned char records[15] = {};
    if (k.btrVersion(h, records) == 0) {
      index.engineVersion = EngineVersionText(records);
      for (int r = 1; r < 3; ++r) {
        const std::string more = EngineVersionText(records + 5 * r);
        if (!more.empty()) index.engineVersion += "\r\n" + more;
      }
    }
  }
  index.pairs.clear();
  char record[kIndexRecordLength];
  int32_t length = kIndexRecordLength;
  // The key is at offset 4 (8 bytes) and the path at offset 12 (63 bytes). Reading stops at the
  // first nonzero status. length is reset after each record because the call writes back the
  // length it read.
  for (int16_t status = k.btrGetFirst(h, record, &length, 0, 0); status == 0;
       status = k.btrGetNext(h, record, &length, 0)) {
    index.pairs.emplace_back(FieldText(record + 4, 8), FieldText(record + 12, 63));
    length = kIndexRecordLength;
  }
  k.btrClose(h);
  if (k.btrDestroy) k.btrDestroy(h);
  // This only logs a count above kIndexTableSize. All pairs are still kept.
  if (index.pairs.size() > kIndexTableSize) {
    WriteLog("Orlfiles: " + std::to_string(index.pairs.size()) + " entries read from " + name);
  }
  index.loaded = true;
}

int MoveOrlfilesPaths(IndexFileState& index, std::string_view file, std::string_view oldRoot, std::string_view newRoot) {
  const std::string name(file);
  if (!LoadKettrel(index)) {
    WriteLog("Orlfiles: the record manager cannot be loaded; the paths in " + name + " are left as they are");
    return -1;
  }
  KettrelBinding& k = *index.kettrel;
  const int32_t h = k.KettrelOapi();
  // The return value is the number of paths rewritten, or -1 if loading, opening or any single
  // record failed, even when others were moved.
  if (const int16_t status = k.btrOpen(h, "", name.c_str(), 1, 1, 0); status != 0) {
    if (k.btrDestroy) k.btrDestroy(h);
    WriteLog("Orlfiles: unable to open " + name + " to move its paths. Status is " + std::to_string(status));
    return -1;
  }
  constexpr size_t kPathAt = 12;
  constexpr size_t kPathWidth = kIndexRecordLength - kPathAt;
  int moved = 0;
  bool failed = false;
  char record[kIndexRecordLength];
  int32_t length = kIndexRecordLength;
  for (int16_t status = k.btrGetFirst(h, record, &length, 0, 0); status == 0;
       status = k.btrGetNext(h, record, &length, 0)) {
    const std::string path = platform::base::TrimRight(std::string_view(record + kPathAt, kPathWidth));
    // This is a case-insensitive prefix match on whole path components. An oldRoot of "C:\Orl"
    // matches "c:\orl" and "C:\Orl\programs" but not "C:\Orlenne".
    const bool inOldRoot = path.size() >= oldRoot.size() &&
                           platform::base::SameText(std::string_view(path).substr(0, oldRoot.size()), oldRoot) &&
                           (path.size() == oldRoot.size() || path[oldRoot.size()] == '\\');
    // length is reset before any `continue`, so a skipped record cannot shorten the next read.
    length = kIndexRecordLength;
    if (!inOldRoot) continue;
    const std::string key = FieldText(record + 4, 8);
    // With oldRoot "C:\Orl" and newRoot "D:\New", the path "C:\Orl\programs" becomes
    // "D:\New\programs".
    const std::string now = std::string(newRoot) + path.substr(oldRoot.size());
    if (now.size() > kPathWidth) {
      WriteLog("Orlfiles: the path of " + key + " in " + std::string(newRoot) + " would be longer than " +
               std::to_string(kPathWidth) + " characters; it is left as " + path);
      failed = true;
      continue;
    }
    // The whole field is blank-filled first, so a shorter new path leaves none of the old text
    // behind.
    std::fill(record + kPathAt, record + kIndexRecordLength, ' ');
    std::copy(now.begin(), now.end(), record + kPathAt);
    int32_t written = kIndexRecordLength;
    if (const int16_t update = k.btrUpdate(h, record, &written); update != 0) {
      WriteLog("Orlfiles: unable to rewrite the path of " + key + " in " + name + ". Status is " + std::to_string(update));
      failed = true;
      continue;
    }
    WriteLog("Orlfiles: " + key + " now " + now);
    ++moved;
  }
  k.btrClose(h);
  if (k.btrDestroy) k.btrDestroy(h);
  // The cache is cleared only when the rewritten file is the one it came from.
  if (index.name == name) SetOrlfilesName(index, name);  // read again at the next lookup
  return failed ? -1 : moved;
}

std::string GetOrlfilesEntry(IndexFileState& index, std::string_view key) {
  if (!LoadKettrel(index)) return {};
  if (!index.loaded) ReadOrlfilesIndex(index);
  // Stored keys are lower-cased and trimmed, but the key passed in is only lower-cased, so
  // surrounding blanks prevent a match. The first matching pair wins.
  const std::string wanted = platform::base::LowerCase(key);
  for (const auto& [k, path] : index.pairs) {
    if (k == wanted) return path;
  }
  return {};
}

void FillDriveGrid(const RunOptions& options, RunPaths& paths, std::vector<DriveRow>& rows) {
  // A non-empty list is kept as it is. Drives are listed only once.
  if (!rows.empty()) return;
  common::ScopedHourglass hourglass;
  for (const std::string& root : DriveRoots()) {
    const char letter = root[0];
    if (letter == 'A' || letter == 'B') continue;
    if (options.moveTree && !paths.move.empty() &&
        platform::base::AnsiUpperChar(paths.move[0]) == letter) {
      continue;
    }
    switch (winenv::GetDriveTypeOf(root)) {
      case winenv::kDriveUnknown:
        WriteLog("Drive type could not be determined for " + root +
                 " GetLastError()=" + std::to_string(winenv::kErrorSuccess));
        continue;
      case winenv::kDriveNoRootDir:
        WriteLog("Root directory does not exist for " + root +
                 " GetLastError()=" + std::to_string(winenv::kErrorPathNotFound));
        continue;
      case winenv::kDriveRamdisk:
        WriteLog("Drive " + root + " is a ram disk.");
        continue;
      default:
        break;
    }
    // Drive numbers start at 1 for A, so C is 3. A drive reporting zero or negative free space is
    // left out.
    const int64_t freeMB = GetDiskFreeMB(letter - 'A' + 1);
    if (freeMB <= 0) continue;
    const std::string drive = root.substr(0, 2);
    std::string label;
    uint32_t serial = 0;
    // A drive whose volume information cannot be read is left out. A device that is not ready gets
    // its own log text.
    if (const uint32_t err = winenv::GetVolumeInformation(root, label, serial); err != 0) {
      WriteLog(err == winenv::kErrorNotReady ? "GetVolumeInformation reports device not ready on " + drive
                                             : "GetVolumeInformation reports error " + std::to_string(err) +
                                                   " on " + drive);
      continue;
    }
    rows.push_back({drive, label, std::to_string(freeMB) + " MB"});
  }
  CheckOrFatal(!rows.empty(), "Error: No potential installation drives were located.");
  // The first listed drive becomes the proposed root. Drive "D:" gives "D:\orlenne".
  if (!rows.empty()) {
    paths.orlenne = rows.front().drive + "\\orlenne";
    paths.orlenneProposed = true;
  }
}

void FillDriveGrid(const RunOptions& options, RunPaths& paths, platform::ui::TStringGrid& grid) {
  // Row 0 is the header row. Text in row 1, column 0 means the grid is already filled.
  if (grid.RowCount() > 1 && !grid.Cell(0, 1).empty()) return;
  std::vector<DriveRow> rows;
  FillDriveGrid(options, paths, rows);
  if (rows.empty()) return;
  grid.SetRowCount(static_cast<int>(rows.size()) + 1);
  for (size_t i = 0; i < rows.size(); ++i) {
    const int row = static_cast<int>(i) + 1;
    grid.SetCell(0, row, rows[i].drive);
    grid.SetCell(1, row, rows[i].label);
    grid.SetCell(2, row, rows[i].freeSpace);
  }
  // Drives fill rows 1 to n in the order they were listed, and row 1 is selected.
  grid.SetRow(1);
}

}  // namespace setup
