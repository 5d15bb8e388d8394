// File: setup/engine/lock_check.cpp
#include "setup/engine/lock_check.h"

#include <algorithm>
#include <cstdint>
#include <optional>

#include "common/exec.h"
#include "platform/base/text.h"
#include "platform/winenv/command_line.h"
#include "platform/winenv/files.h"
#include "platform/winenv/machine.h"
#include "platform/winenv/machine_facts.h"
#include "platform/winenv/paths.h"
#include "setup/core/brand.h"
#include "setup/core/fatal.h"
#include "setup/core/install_log.h"
#include "setup/core/run_state.h"
#include "setup/core/text_file.h"
#include "setup/script/file_list.h"
#include "setup/ui/file_problem_forms.h"
#include "setup/ui/windows.h"

namespace setup {

namespace winenv = platform::winenv;
namespace ui = platform::ui;

namespace {

constexpr uint32_t kWaitForever = 0xFFFFFFFF;
constexpr int kShowHidden = 0;

// Joins computer names for the message: one name stands alone, two get " and ", and three or more
// become a comma list with ", and " before the last, e.g. {A, B, C} gives "A, B, and C"; an empty
// list gives "".
std::string JoinNames(const std::vector<std::string>& names) {
  if (names.size() == 1) return names[0];
  if (names.size() == 2) return names[0] + " and " + names[1];
  std::string text;
  for (size_t i = 0; i < names.size(); ++i) {
    if (i > 0) text += i + 1 == names.size() ? ", and " : ", ";
    text += names[i];
  }
  return text;
}

// The wording is singular for one computer and plural otherwise; names arrive with duplicates
// already removed by LockComputerNames.
std::string LockMessage(const std::vector<std::string>& names) {
  std::string text = "Some files which need to be installed are currently locked by another computer. ";
  if (names.size() == 1)
    return text + "The files are locked by the computer named " + names[0] + ". If this computer is running " +
           BrandName + ", please have it exit. If it is not, please shut down this computer to clear the locks.";
  return text + "The files are locked by computers named " + JoinNames(names) + ". If these computers are running " +
         BrandName + ", please have them exit. If they are not, please shut down the computers to clear the locks.";
}

}  // namespace

// The text before the first space is the file's path; a line with no space is returned whole, e.g.
// "a b: c" gives "a".
std::string LockLineFileName(std::string_view line) { return std::string(line.substr(0, line.find(' '))); }

// The text after the first ": " is the computer's name, e.g. "a b: c" gives "c"; a line without ":
// " gives "".
std::string LockLineComputer(std::string_view line) {
  const size_t at = line.find(": ");
  return at == std::string_view::npos ? std::string() : std::string(line.substr(at + 2));
}

// Names are kept in order of first appearance with repeats dropped, so lines lacking ": " add at
// most one "" entry.
std::vector<std::string> LockComputerNames(const std::vector<std::string>& lines) {
  std::vector<std::string> names;
  for (const std::string& line : lines) {
    const std::string name = LockLineComputer(line);
    if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
  }
  return names;
}

// Returns -1 when ExecAndWait reports an error code and 0 otherwise, so the command's own exit
// code plays no part; an empty folder starts it in the current folder.
int ExecCommandAndWait(std::string_view command, int show, std::string_view folder) {
  WriteLogAndReport("Executing command [" + std::string(command) + "]");
  const std::string start = folder.empty() ? winenv::CurrentFolder() : std::string(folder);
  if (uint32_t err = common::ExecAndWait(command, show, start, kWaitForever)) {
    WriteLogAndReport("Running \"" + std::string(command) + "\" failed, GetLastError()=" + std::to_string(err));
    return -1;
  }
  return 0;
}

// The tester is chosen by platform id: on id 1 without srvapi.dll and on any id other than 1 or 2,
// the test is skipped (the latter also raising a fatal error). True only when a report was read,
// with lines holding its decoded lines; on false, lines stays empty and the caller goes on as if
// nothing were locked.
bool RunLockTest(const RunOptions& options, const RunPaths& paths, std::vector<std::string>& lines) {
  lines.clear();
  const winenv::OsVersion os = winenv::GetOsVersion();
  std::string tester;
  if (os.platformId == 1) {
    if (!winenv::FileExists(winenv::WindowsFolder() + "\\system\\srvapi.dll")) {
      WriteLog("Skipping locks test, standalone Windows 95 station");
      return false;
    }
    WriteLog("This is a Windows 95 station");
    tester = "latch95";
  } else if (os.platformId == 2) {
    WriteLog("This is a Windows NT station");
    tester = "latchnt";
  } else {
    WriteLog("Error: Can't identify Windows type: dwPlatformID is " + std::to_string(os.platformId));
    ShowFatalError("Cannot identify Windows type. Please contact technical support.");
    return false;
  }
  const std::string temp = platform::base::ExcludeTrailingBackslash(paths.temp);
  // In test mode the disks are folders side by side, so the tester is taken from the disk1 folder.
  const std::string program = paths.source + (options.testMode ? "\\disk1\\" : "\\") + tester;
  const std::string report = temp + "\\latch.dat";
  // A report an earlier run left must never be read as this test's: it goes first, and a
  // tester that writes none found no locks.
  if (winenv::FileExists(report)) {
    (void)winenv::SetAttributes(report, winenv::kFileAttributeNormal);
    if (uint32_t err = winenv::DeleteFileAt(report)) {
      WriteLog("Unable to remove the old lock report " + report + ", GetLastError()=" + std::to_string(err) +
               "; skipping the locks test");
      return false;
    }
  }
  // Both paths are quoted so that folders with spaces reach the tester as single arguments.
  const std::string command = winenv::QuoteArgument(program) + " " + winenv::QuoteArgument(report);
  if (ExecCommandAndWait(command, kShowHidden, "") != 0) {
    WriteLog("WinExecAndWait32 was unable to run lock program.");
    return false;
  }
  std::string bytes;
  if (winenv::ReadWholeFile(report, bytes) != 0) return false;
  lines = TextFileLines(DecodeTextFile(bytes));
  for (const std::string& line : lines) WriteLog(line);
  return true;
}

// Loops until no locked line concerns a file to install, or until the user decides; true lets the
// run go on. Destinations are rebuilt on each pass, so a Retry compares a fresh report against the
// same script.
bool CheckLockedFiles(const RunOptions& options, const RunPaths& paths, const RunKit& kit, SetupWindows& windows) {
  for (;;) {
    std::vector<std::string> lines;
    if (!RunLockTest(options, paths, lines) || lines.size() <= 1) return true;
    // The report's first line is never matched against files, so a report of one line counts as no
    // locks.
    lines.erase(lines.begin());
    std::vector<std::string> destinations;
    for (size_t i = 0; i < kit.script.files.size(); ++i)
      if (kit.script.files[i].fInstallThis) destinations.push_back(FileDestination(paths, kit, i));
    std::erase_if(lines, [&destinations](const std::string& line) {
      const std::string path = LockLineFileName(line);
      return std::none_of(destinations.begin(), destinations.end(), [&path](const std::string& d) {
        // Matching ignores case and also accepts the reported path with a trailing "." added, so
        // "X" matches a destination written "X.".
        return platform::base::SameText(path, d) || platform::base::SameText(path + ".", d);
      });
    });
    if (lines.empty()) return true;

    TfrmLockedFiles& window = windows.LockedFiles();
    window.lblLockMessage->SetCaption(LockMessage(LockComputerNames(lines)));
    window.mmoDetails->SetLines(lines);
    const int answer = window.ShowModal();
    if (answer == ui::mrRetry) continue;
    // Ignore goes on only with noFatal; otherwise it ends the run like any other answer.
    if (answer == ui::mrIgnore && options.noFatal) return true;
    std::string locked;
    // The locked lines are joined with "; " for the unattended fatal message.
    for (const std::string& line : lines) locked += (locked.empty() ? "" : "; ") + line;
    ShowFatalError("User terminated program following locked files.", "Files to install are locked: " + locked);
    return false;
  }
}

// Checks every file to install that replaces an existing one by opening it for writing, and counts
// the failures; the window lists them, and Retry scans all files again.
bool CheckWritableFiles(const RunOptions& options, const RunPaths& paths, const RunKit& kit, SetupWindows& windows) {
  for (;;) {
    std::string details;
    int count = 0;
    std::optional<winenv::MachineSnapshot> machine(std::in_place);  // read once for the scan, again at a Retry
    for (size_t i = 0; i < kit.script.files.size(); ++i) {
      const InstallFile& f = kit.script.files[i];
      if (!f.fInstallThis || !f.fOldExists) continue;
      if (f.Path < 0 || static_cast<size_t>(f.Path) > kit.script.paths.size()) {
        ShowFatalError("Path out of range.");
        return true;
      }
      const std::string destination = FileDestination(paths, kit, i);
      uint32_t attributes = 0;
      if (uint32_t err = winenv::GetAttributes(destination, attributes)) {
        WriteLog("[3] Unable to get file attributes for " + destination + "; IOResult=" + std::to_string(err));
        details += "Can't get attributes for \"" + destination + "\", IOResult=" + std::to_string(err) + ". ";
        ++count;
        continue;
      }
      const bool readOnly = (attributes & winenv::kFileAttributeReadOnly) != 0;
      bool cleared = false;
      // The read-only bit is cleared for the test so that the open measures access rather than the
      // attribute; cleared records whether it must be put back.
      if (readOnly) {
        if (uint32_t err = winenv::SetAttributes(destination, attributes & ~winenv::kFileAttributeReadOnly))
          WriteLog("Unable to clear R/O bit for " + destination + "; iRet=" + std::to_string(err));
        else
          cleared = true;
      }
      winenv::WinFile file;
      // Share mode 0 requests exclusive access, so a file held open elsewhere also fails here.
      if (uint32_t err = file.Open(destination, winenv::kGenericWrite, 0, winenv::Disposition::kOpenExisting)) {
        ++count;
        details += "Can't write to \"" + destination + "\", GetLastError=" + std::to_string(err) + ". ";
        WriteLog("Unable to open for write: " + destination + "; GetLastError()=" + std::to_string(err));
      } else {
        file.Close();
      }
      // Restoring re-reads the attributes and only ORs read-only back, keeping any other change; a
      // failure here is logged but not counted.
      if (cleared) {
        uint32_t now = 0;
        if (uint32_t err = winenv::GetAttributes(destination, now))
          WriteLog("[4] Unable to get file attributes for " + destination + "; IOResult=" + std::to_string(err));
        else if (uint32_t setErr = winenv::SetAttributes(destination, now | winenv::kFileAttributeReadOnly))
          WriteLog("Unable to set R/O bit for " + destination + "; iRet=" + std::to_string(setErr));
      }
    }
    if (count == 0) return true;
    machine.reset();
    TfrmCantWriteFiles& window = windows.CantWriteFiles();
    window.mmoDetails->SetText(details);
    const int answer = window.ShowModal();
    if (answer == ui::mrRetry) continue;
    if (answer == ui::mrIgnore && options.noFatal) return true;
    ShowFatalError("User terminated program following can't-write files.",
                   "Files to install cannot be written: " + platform::base::TrimRight(details));
    return false;
  }
}

}  // namespace setup
