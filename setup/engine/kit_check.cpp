// File: setup/engine/kit_check.cpp
#include "setup/engine/kit_check.h"

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <vector>

#include "common/hourglass.h"
#include "platform/base/text.h"
#include "platform/ui/message_loop.h"
#include "platform/ui/ui_driver.h"
#include "platform/winenv/files.h"
#include "platform/winenv/machine.h"
#include "platform/winenv/paths.h"
#include "setup/core/fatal.h"
#include "setup/core/install_log.h"
#include "setup/core/setup_paths.h"
#include "setup/engine/copy_steps.h"
#include "setup/script/file_list.h"
#include "setup/sources/szdd.h"
#include "setup/ui/critical_handler.h"
#include "setup/ui/progress_form.h"
#include "setup/ui/windows.h"

namespace setup {

namespace winenv = platform::winenv;
namespace ui = platform::ui;

namespace {

constexpr const char* kCorruptHint = ". Possibly the installation file is corrupt.";

// StreamProblem: "" when the compressed file's stream decodes to exactly its header's length.
std::string StreamProblem(const std::string& source) {
  winenv::WinFile in;
  int64_t packedSize = 0;
  if (in.Open(source, winenv::kGenericRead, winenv::kShareRead, winenv::Disposition::kOpenExisting) != 0 ||
      in.Size(packedSize) != 0)
    return "it cannot be read";
  const SzddRead read = [&in](void* buffer, size_t size, size_t& done) { return in.Read(buffer, size, done) == 0; };
  const SzddWrite discard = [](const char*, size_t) { return true; };
  switch (SzddExpandStream(static_cast<uint64_t>(packedSize), read, discard)) {
    case SzddStatus::kOk: return {};
    case SzddStatus::kReadFailed: return "it cannot be read";
    case SzddStatus::kTruncated: return "its compressed data is cut short";
    default: return "its compressed data is damaged";
  }
}

// CheckEntry: the file of one entry to install; false when the run is ending. machine: the
// check's one look at the machine, taken anew after a question (whose answer may follow a change).
bool CheckEntry(const RunOptions& options, const RunPaths& paths, const RunKit& kit, RunOutcome& outcome,
                const CopyEngineHooks& hooks, SetupWindows& windows, size_t index,
                std::optional<winenv::MachineSnapshot>& machine) {
  const InstallFile& f = kit.script.files[index];
  // An entry the install step cannot place is its fatal error to report.
  if (f.ExpandedName.empty() || f.Path < 0 || static_cast<size_t>(f.Path) > kit.script.paths.size()) return true;
  std::string destination = FileDestination(paths, kit, index);
  if (f.ChunkNumber == 1) destination = ChunkFirstPartName(destination);
  for (;;) {
    if (!machine) machine.emplace();
    std::string source;
    int64_t size = -1;
    const bool present = EntrySource(options, paths, kit, hooks, index, source, &size);
    std::string problem;
    std::string cause;  // the reason, naming the files
    if (!present) {
      if (!options.testMode) {
        StopForMissingSource(source);
        return false;
      }
      // In test mode a missing file is the copy's or the expansion's failure, as when installing.
      cause = FileProblemCause(f, source, destination, "it is not there");
      problem = "Error installing file " + destination + (f.fDontCompress ? "." : kCorruptHint);
    } else if (const std::string why = KitFileProblem(f, source, true, size); !why.empty()) {
      cause = FileProblemCause(f, source, destination, why);
      problem = "Error installing file " + destination + kCorruptHint;
    }
    if (problem.empty()) return true;
    WriteLog(cause);
    machine.reset();
    const FileProblemAnswer answer = AskAboutFileProblem(problem, cause, outcome, windows);
    if (answer == FileProblemAnswer::kRetry) continue;
    if (answer == FileProblemAnswer::kCancel) return false;
    outcome.kitCheck.ignored.push_back(index);
    return true;
  }
}

// RefuseKit: the kit is refused for one of its destinations, before anything is written (the
// fatal error is logged, and told on standard error when nobody is there to read it).
bool RefuseKit(const std::string& problem) {
  ShowFatalError(problem + " Setup cannot continue.");
  return false;
}

// DestinationProblem: "" when the folder (or file) below the product folder that below names
// can be written as the script says; else why, naming dest.
std::string DestinationProblem(const std::string& dest, const std::string& below) {
  for (const std::string& part : platform::base::Split(below, '\\')) {
    if (winenv::IsReservedDeviceName(part))
      return "Error in setup.lst: " + dest + " is named like a device (\"" + part + "\"), not a file.";
  }
  std::string normalized;
  if (winenv::NormalizeWinPath(dest, normalized) != 0)
    return "Error in setup.lst: " + dest + " is not a valid file name.";
  return {};
}

// CheckDestinations: every folder of the script's path list and every destination of a file to
// install can be written as it stands: no device name (CON, AUX.TXT, COM1, ...) and no name
// Windows refuses; no two lines install to one place (the last would silently win); no
// folder on the way leads out of the machine (a link to a host folder elsewhere). The first
// that cannot is refused (false).
bool CheckDestinations(const RunPaths& paths, const RunKit& kit) {
  std::set<std::string> foldersSeen;
  auto folderProblem = [&](const std::string& folder, const std::string& dest) -> std::string {
    if (!foldersSeen.insert(platform::base::LowerCase(folder)).second) return {};
    if (winenv::LeadsOutOfMachine(folder))
      return "Error: the folder " + folder + (dest == folder ? "" : " of " + dest) +
             " leads out of this machine (a link to a folder elsewhere).";
    return {};
  };
  for (const std::string& path : kit.script.paths) {
    const std::string folder = paths.orlenne + path;
    std::string problem = DestinationProblem(folder, path);
    if (problem.empty()) problem = folderProblem(folder, folder);
    if (!problem.empty()) return RefuseKit(problem);
  }
  std::map<std::string, size_t> destinations;  // normalised, lower case: the line installing there
  const std::vector<InstallFile>& files = kit.script.files;
  for (size_t i = 0; i < files.size(); ++i) {
    const InstallFile& f = files[i];
    // An entry the install step cannot place is its fatal error to report.
    if (!f.fInstallThis || f.ExpandedName.empty() || f.Path < 0 || static_cast<size_t>(f.Path) > kit.script.paths.size())
      continue;
    const std::string dest = FileDestination(paths, kit, i);
    std::string problem = DestinationProblem(dest, f.ExpandedName);
    std::string normalized;
    if (problem.empty() && winenv::NormalizeWinPath(dest, normalized) == 0) {
      const auto [at, added] = destinations.emplace(platform::base::LowerCase(normalized), i);
      if (!added)
        problem = "Error in setup.lst: two lines install " + dest + " (" + files[at->second].CompressedName + " and " +
                  f.CompressedName + ").";
      else
        problem = folderProblem(normalized.substr(0, normalized.find_last_of('\\')), dest);
    }
    if (!problem.empty()) return RefuseKit(problem);
  }
  return true;
}

}  // namespace

std::string FileProblemCause(const InstallFile& f, const std::string& source, const std::string& destination,
                             std::string_view why) {
  return (f.fDontCompress ? "Error copying file " : "Error expanding file ") + source + " to " + destination + ": " +
         std::string(why);
}

std::string KitFileProblem(const InstallFile& f, const std::string& source, bool wholeStream, int64_t storedSize) {
  std::string why;
  const int64_t length =
      f.fDontCompress && storedSize >= 0 ? storedSize : InstalledLength(source, f.fDontCompress, why);
  if (length < 0) return why;
  if (length != f.Size)
    return (f.fDontCompress ? "it holds " : "it expands to ") + std::to_string(length) + " bytes, the script says " +
           std::to_string(f.Size);
  return wholeStream && !f.fDontCompress ? StreamProblem(source) : std::string();
}

bool EntrySource(const RunOptions& options, const RunPaths& paths, const RunKit& kit, const CopyEngineHooks& hooks,
                 size_t index, std::string& source, int64_t* size) {
  // Without size an open of the file follows, and it takes FileExists's look.
  const auto there = [size](const std::string& path) {
    return size == nullptr ? winenv::FileExists(path) : winenv::GetFileSize64(path, *size) == 0;
  };
  source = FileSource(options, paths, kit, index);
  if (there(source)) return true;
  if (!hooks.restoreAppended) return false;
  const std::string name = source.substr(source.find_last_of('\\') + 1);
  std::string restored = hooks.restoreAppended(name, kit.script.files[index].Date);
  if (restored.empty()) return false;
  source = std::move(restored);
  return there(source);
}

bool CheckKit(const RunOptions& options, const RunPaths& paths, const RunKit& kit, const RunKind& /*kind*/,
              RunOutcome& outcome, const CopyEngineHooks& hooks, SetupWindows& windows) {
  const std::vector<InstallFile>& files = kit.script.files;
  outcome.kitCheck = KitCheck();
  outcome.kitCheck.checked = true;
  common::ScopedHourglass hourglass;
  // Where the files go is checked first: a kit that cannot be installed as it stands is
  // refused before anything is fetched or written.
  if (!CheckDestinations(paths, kit)) return false;
  if (options.internet) {
    TfrmProgress& progress = windows.Progress();
    progress.SetCaption("Downloading Files");
    progress.ChangeCaption("Downloading:");
    progress.ProgressBar->SetPosition(0);
    progress.Show();
    std::string why;
    const bool fetched = hooks.downloadFiles && hooks.downloadFiles(progress, why);
    progress.Hide();
    if (!fetched) {
      // Unattended, what failed is told with the window's text.
      if (!IsTerminating())
        ShowFatalError("Exception during download. Setup cannot continue.",
                       why.empty() ? std::string() : "Exception during download of " + why + ". Setup cannot continue.");
      return false;
    }
    outcome.kitCheck.fetched = true;
  }
  // The disks of a kit come into one drive one after another, disk 1 first; the engine asks for
  // each later one. Downloaded files and a test-mode kit's disk folders are all at hand.
  const bool allAtHand = options.internet || options.testMode;
  if (std::any_of(files.begin(), files.end(),
                  [allAtHand](const InstallFile& f) { return f.fInstallThis && (allAtHand || f.Disk <= 1); })) {
    WriteLog("Checking the distribution files before installing");
    for (int d = 1; d <= (allAtHand ? kit.script.diskCount : 1); ++d) {
      if (!CheckKitDisk(options, paths, kit, outcome, hooks, windows, d)) return false;
    }
  }
  // A split file's parts are placed only where nothing but this kit's own parts lies.
  return CheckChunkParts(options, paths, kit);
}

bool CheckKitDisk(const RunOptions& options, const RunPaths& paths, const RunKit& kit, RunOutcome& outcome,
                  const CopyEngineHooks& hooks, SetupWindows& windows, int disk) {
  const std::vector<InstallFile>& files = kit.script.files;
  std::optional<winenv::MachineSnapshot> machine;  // the disk is checked in one look at the machine
  for (size_t i = 0; i < files.size(); ++i) {
    if (!files[i].fInstallThis || files[i].Disk != disk || KitEntryIgnored(outcome, i)) continue;
    if (!CheckEntry(options, paths, kit, outcome, hooks, windows, i, machine)) return false;
  }
  outcome.kitCheck.disks.push_back(disk);
  return true;
}

bool KitDiskChecked(const RunOutcome& outcome, int disk) {
  const std::vector<int>& disks = outcome.kitCheck.disks;
  return std::find(disks.begin(), disks.end(), disk) != disks.end();
}

bool KitEntryIgnored(const RunOutcome& outcome, size_t index) {
  const std::vector<size_t>& ignored = outcome.kitCheck.ignored;
  return std::find(ignored.begin(), ignored.end(), index) != ignored.end();
}

}  // namespace setup
