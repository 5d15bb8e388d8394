// File: setup/workstation/workstation.cpp
#include "setup/workstation/workstation.h"

#include <exception>
#include <tuple>
#include <type_traits>
#include <vector>

#include "common/file_names.h"
#include "common/file_utilities.h"
#include "common/machine_info.h"
#include "platform/base/clock.h"
#include "platform/base/datetime.h"
#include "platform/base/text.h"
#include "platform/ui/message_loop.h"
#include "platform/winenv/files.h"
#include "platform/winenv/ini_file.h"
#include "platform/winenv/machine_facts.h"
#include "platform/winenv/registry.h"
#include "setup/core/brand.h"
#include "setup/core/fatal.h"
#include "setup/core/install_log.h"
#include "setup/database/pervasive_setup.h"
#include "setup/script/kiv_ini.h"
#include "setup/ui/building_list_form.h"
#include "setup/ui/windows.h"
#include "setup/workstation/report_engine.h"
#include "setup/workstation/system_libraries.h"

namespace setup {

namespace winenv = platform::winenv;
using platform::base::SameText;

namespace {

// Icon index handed to CreateShortcutWithIcon together with the main program, which serves as the
// help link's icon source.
constexpr int kHelpIconIndex = 9;
// Shortcut names that SetupStartMenu deletes from the product's program group on every run, after
// the current links are made.
const char* const kRetiredLinks[] = {"HV Files",
                                     "File Utility",
                                     "File Utility Support Version",
                                     "Workstation Install",
                                     "Workstation Install Support Version",
                                     "Training Guide"};
// Program-group folder names removed from the Start menus, with everything in them, except the one
// that matches BrandTheName case-insensitively.
const char* const kOldGroups[] = {"The Brantis", "The Halvern", "The Quillet", "Brantis", "Halvern", "Quillet"};

// Strips every trailing backslash, so "C:\\orlenne\\\\" becomes "C:\\orlenne". An empty path stays
// empty. Callers then join with a single "\\".
std::string WithoutTrailingBackslash(std::string path) {
  while (!path.empty() && path.back() == '\\') path.pop_back();
  return path;
}

// Computer and user names are each cut to 255 characters and joined by a colon, for the batch
// files' header line.
std::string ComputerAndUser() {
  return common::GetComputerNameStr().substr(0, 255) + ":" + common::GetUserNameStr().substr(0, 255);
}

// The folder is expected without a trailing backslash, as shellFolder and WithoutTrailingBackslash
// give it.
std::string LinkFile(const std::string& folder, std::string_view name) { return folder + "\\" + std::string(name) + ".lnk"; }

// A link is deleted only when it exists, and a failed delete is ignored, so this never stops a
// step.
void DeleteLink(const std::string& folder, std::string_view name) {
  const std::string link = LinkFile(folder, name);
  if (winenv::FileExists(link)) (void)winenv::DeleteFileAt(link);
}

// The links the start menu and desktop carry.
struct Links {
  // Target of the main shortcut, and also the icon source of the help shortcut.
  std::string mainProgram;
  // "/I" followed by the trimmed kiv ini path; stays empty when no kiv ini file is set.
  std::string arguments;
  // Web address the help shortcut opens.
  std::string helpAddress;
};

// With orlenne "C:\\orlenne\\" the program becomes "C:\\orlenne\\programs\\norlmain.exe". The help
// host comes from the kiv ini's Settings/HelpHost, else kDefaultSetupHelpHost.
Links MakeLinks(const RunPaths& paths) {
  Links links;
  links.mainProgram = WithoutTrailingBackslash(paths.orlenne) + "\\programs\\norlmain.exe";
  const std::string kivIni = platform::base::Trim(paths.kivIniFile);
  if (!kivIni.empty()) links.arguments = "/I" + kivIni;
  links.helpAddress =
      "http://" + ReadKivIniString(paths, "Settings", "HelpHost", kDefaultSetupHelpHost) + "/wiki/Main_Page";
  return links;
}

// A link that cannot be written is logged (false); the set-up goes on with the next one.
template <typename F>
bool MakeLinkLogged(const std::string& link, F&& make) {
  // Only std::exception is turned into a log line and false; anything else thrown leaves the step.
  try {
    make();
    return true;
  } catch (const std::exception& e) {
    WriteLog("Unable to create shortcut " + link + ": " + e.what());
    return false;
  }
}

// An existing main link is left untouched and counts as made, so its target and arguments are not
// rewritten.
bool MakeMainLink(const Links& links, const std::string& folder) {
  const std::string link = LinkFile(folder, BrandName);
  if (winenv::FileExists(link)) return true;
  return MakeLinkLogged(link, [&] { common::CreateShortcut(links.mainProgram, links.arguments, BrandName, folder); });
}

// Unlike the main link, the help link is written on every call.
bool MakeHelpLink(const Links& links, const std::string& folder) {
  return MakeLinkLogged(LinkFile(folder, BrandHelpCaption), [&] {
    common::CreateShortcutWithIcon(links.helpAddress, BrandHelpCaption, folder, links.mainProgram, kHelpIconIndex);
  });
}

// RunStep: one step, announced by its log line where it has one. A step that answers false did
// not do all its work: an error of the run, named in the log and the report; the set-up goes on.
template <typename F>
void RunStep(RunOutcome& outcome, const char* announcement, const char* what, F&& step) {
  // A null announcement writes no log line.
  if (announcement != nullptr) WriteLog(announcement);
  // A void step cannot report partial failure and is only run. A bool step that answers false is
  // counted as one error.
  if constexpr (std::is_void_v<decltype(step())>) {
    step();
  } else if (!step()) {
    // For example, SetBtiIni answering false gives "Error: the workstation set-up could not write
    // bti.ini", which is counted, logged and reported.
    CountError(outcome, std::string("Error: the workstation set-up could not ") + what);
    WriteLogAndReport(std::string("Error: the workstation set-up could not ") + what);
  }
}

// WriteBatchFile: one start-up batch file, left read-only.
void WriteBatchFile(const RunPaths& paths, const std::string& relative, const std::string& lastLine) {
  // The relative name is joined directly because orlenne ends in a backslash during the set-up.
  const std::string path = paths.orlenne + relative;
  uint32_t attributes = 0;
  // The read-only bit is cleared first so the write can replace the file. Failures to read or
  // change attributes are only logged.
  if (const uint32_t code = winenv::GetAttributes(path, attributes); code != 0) {
    WriteLog("Unable to get file attributes for " + path + "; IOResult=" + std::to_string(code));
  } else if ((attributes & winenv::kFileAttributeReadOnly) != 0) {
    if (const uint32_t code = winenv::SetAttributes(path, attributes & ~winenv::kFileAttributeReadOnly); code != 0) {
      WriteLog("Unable to clear R/O bit for " + path + "; iResult=" + std::to_string(code));
    }
  }
  // Each line is ended with CRLF below, and lastLine is the only part that differs between the two
  // files.
  const std::vector<std::string> lines = {
      "@echo off",
      "rem Written by adduser from computer " + ComputerAndUser(),
      "rem " + platform::base::DateTimeToStr(platform::base::GetClock().Now()),
      "cd ..\\btrieve",
      "btrieve",
      "cd ..\\programs",
      "if exist hv_set.bat call hv_set",
      "cls",
      lastLine};
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  // A failed write throws EWorkstationStep before the read-only bit is set again.
  if (const uint32_t code = winenv::WriteWholeFile(path, text); code != 0) {
    throw EWorkstationStep("Unable to write " + path + ", GetLastError()=" + std::to_string(code));
  }
  // The read-only bit is restored after writing. The "[2]" marks this second attribute read in the
  // log.
  if (const uint32_t code = winenv::GetAttributes(path, attributes); code != 0) {
    WriteLog("[2] Unable to get file attributes for " + path + "; IOResult=" + std::to_string(code));
  } else if ((attributes & winenv::kFileAttributeReadOnly) == 0) {
    if (const uint32_t code = winenv::SetAttributes(path, attributes | winenv::kFileAttributeReadOnly); code != 0) {
      WriteLog("Unable to set R/O bit for " + path + "; iResult=" + std::to_string(code));
    }
  }
}

// Creates or opens the Btrieve settings key under HKEY_LOCAL_MACHINE and writes a DWORD. Either
// failure throws with the registry error code.
void SetBtrieveValue(const char* name, uint32_t value) {
  winenv::RegKey key;
  if (const uint32_t code = key.Create(winenv::RegRoot::kLocalMachine, kBtrieveSettingsKey); code != 0) {
    throw EWorkstationStep("Unable to open HKEY_LOCAL_MACHINE\\" + std::string(kBtrieveSettingsKey) +
                           ", error " + std::to_string(code));
  }
  if (const uint32_t code = key.SetValue(name, winenv::RegValue::DWord(value)); code != 0) {
    throw EWorkstationStep("Unable to set " + std::string(name) + " under HKEY_LOCAL_MACHINE\\" +
                           std::string(kBtrieveSettingsKey) + ", error " + std::to_string(code));
  }
}

// The installer runs even when adding the engine to the path failed, because it is the left
// operand. The step fails if either of them fails.
bool RemoveReportEngineLibrariesStep(const RunPaths& paths) {
  RemoveOldReportLibraries(paths);
  const bool onPath = AddReportEngineToPath();
  return RunReportEngineInstaller(paths) && onPath;
}

}  // namespace

// Order matters here: the machine kind is detected before target copies it, and the trailing
// backslashes are added before any step joins names to the paths.
void AddUserInSetup(const RunOptions& options, RunPaths& paths, RunKind& kind, RunOutcome& outcome,
                    TPConfigIni& pconfig, SetupWindows& windows) {
  // The system folder always gets exactly one trailing backslash, whatever SystemFolder returns.
  paths.system = WithoutTrailingBackslash(winenv::SystemFolder()) + "\\";
  // The profile path is only logged; paths.windows has no trailing backslash yet, hence the
  // explicit "\\".
  const std::string profile = paths.windows + "\\profiles\\" + common::GetUserNameStr() + "\\";
  const winenv::OsVersion version = winenv::GetOsVersion();
  WriteLog("-----------------------------");
  WriteLog("Running adduser-in-setup");
  WriteLog("Orlenne path is " + paths.orlenne);
  WriteLog("Windows path is " + paths.windows);
  WriteLog("UserProfile path is " + profile);
  WriteLog("Win32Platform is " + std::to_string(version.platformId));
  WriteLog("Win32MajorVersion is " + std::to_string(version.major));
  WriteLog("Win32MinorVersion is " + std::to_string(version.minor));
  // Must come before target is built, since WorkstationRun holds the kind by value.
  kind.machine = DetectWindowsKind();
  // Reset so that MustReboot after the run reflects only the libraries replaced by this set-up.
  outcome.mustReboot = false;

  // The two paths carry a trailing backslash for the set-up's duration only, on every way out.
  struct RestorePaths {
    RunPaths& paths;
    SetupWindows& windows;
    std::string orlenne, windowsPath;
    // Runs on normal return and on a thrown step alike, putting back the saved paths and hiding
    // the building list panel if it was created.
    ~RestorePaths() {
      paths.orlenne = orlenne;
      paths.windows = windowsPath;
      if (windows.buildingList) windows.BuildingList().Hide();
    }
  } restore{paths, windows, paths.orlenne, paths.windows};
  // For example, "C:\\orlenne" becomes "C:\\orlenne\\", so names such as "programs\\bmethod.txt"
  // join directly.
  paths.orlenne += "\\";
  paths.windows += "\\";
  // target refers to paths and outcome, so library installs see the backslashed paths and update
  // this run's outcome.
  const WorkstationRun target{paths, kind.machine, outcome};

  TfrmBuildingList& panel = windows.BuildingList();
  panel.panWorking->SetCaption("Configuring system...");
  panel.Show();
  // Lets the panel paint before the long steps begin.
  platform::ui::ProcessMessages();

  // Void steps pass an empty description because they never answer false.
  RunStep(outcome, nullptr, "", [&] { WriteDefaultBMethod(paths); });
  RunStep(outcome, nullptr, "", [&] { WriteBatchFiles(paths); });
  RunStep(outcome, "modifying start menu from adduser-in-setup", "make the Start menu group and desktop shortcuts",
          [&] { return SetupStartMenu(paths, kind.machine); });
  RunStep(outcome, "Setting registry from adduser-in-setup", "", SetBtrieveRegistry);
  RunStep(outcome, "Setting thunk status from adduser-in-setup", "write bti.ini", [&] { return SetBtiIni(paths); });
  RunStep(outcome, "Copying netware dlls from adduser-in-setup", "", [&] { InstallNetWareLibraries(target); });
  RunStep(outcome, "Copying btrieve dlls from adduser-in-setup", "", CheckBtrieveLibraries);
  RunStep(outcome, "Copying Smithware dlls from adduser-in-setup", "", [&] { InstallControlLibraries(target); });
  RunStep(outcome, "Copying LEAD Tools dlls from adduser-in-setup", "", [&] { InstallImagingLibraries(target); });
  RunStep(outcome, "Copying 3D dlls from adduser-in-setup", "", [&] { Install3DLibrary(target); });
  RunStep(outcome, "Creating CR initialization from adduser-in-setup", "write crw.ini",
          [&] { return WriteCrwIni(paths); });
  RunStep(outcome, "Copying Crystal Reports dlls from adduser-in-setup", "set up the report engine",
          [&] { return RemoveReportEngineLibrariesStep(paths); });
  RunStep(outcome, "Copying fonts from adduser-in-setup", "", [] {});  // announced only: no fonts are installed
  // Not run through RunStep, so it has no announcement and no error count from here.
  if (options.setupDSN) InstallRizuzavaDSN(paths, pconfig);

  WriteLog("Finishing adduser-in-setup");
  WriteLog("-----------------------------");
}

// Platform id 1 gives win95 and 2 gives nt. Any other id gives neither, which SetupStartMenu
// treats like the Windows 95 family.
OSKind DetectWindowsKind() {
  switch (winenv::GetOsVersion().platformId) {
    case 1:
      WriteLog("This is a Windows 95 station");
      return OSKind::win95;
    case 2:
      WriteLog("This is a Windows NT station");
      return OSKind::nt;
    default:
      WriteLog("The operating system cannot be identified");
      return OSKind::neither;
  }
}

// An existing bmethod.txt is kept; the default is written only when the file is absent.
void WriteDefaultBMethod(const RunPaths& paths) {
  const std::string path = paths.orlenne + "programs\\bmethod.txt";
  if (winenv::FileExists(path)) return;
  WriteLog("Setting BMethod to Microkernel from adduser-in-setup");
  if (const uint32_t code = winenv::WriteWholeFile(path, "Win95\r\nMicrokernel\r\n"); code != 0) {
    throw EWorkstationStep("Unable to write " + path + ", GetLastError()=" + std::to_string(code));
  }
}

void WriteBatchFiles(const RunPaths& paths) {
  WriteBatchFile(paths, "programs\\orlfrw.bat", "orlform %1 %2 %3 %4 %5 %6 %7 %8 %9");
  WriteBatchFile(paths, "programs\\orldos.bat", "%1 %2 %3 %4");
}

// Windows 95 family and unidentified stations use the per-user Programs menu; the NT family uses
// the common one.
bool SetupStartMenu(const RunPaths& paths, OSKind machine) {
  const bool win95 = machine != OSKind::nt;
  const Links links = MakeLinks(paths);
  platform::ui::ProcessMessages();
  const auto shellFolder = [](int csidl) { return WithoutTrailingBackslash(common::GetSpecialFolderPath(csidl)); };

  const std::string programs = shellFolder(win95 ? winenv::kCsidlPrograms : winenv::kCsidlCommonPrograms);
  const std::string group = programs + "\\" + BrandTheName;
  // If the group folder cannot be made, the whole step answers false and no links are made.
  if (!winenv::DirectoryExists(group) && winenv::ForceFolders(group) != 0) {
    WriteLog("Unable to create directory \"" + group + "\"");
    return false;
  }
  // Deleting the help link first means the group always gets a freshly written one.
  DeleteLink(group, BrandHelpCaption);
  bool made = MakeHelpLink(links, group);
  // The main link is tried even when the help link failed; made stays false if either failed.
  made = MakeMainLink(links, group) && made;
  for (const char* name : kRetiredLinks) {
    DeleteLink(group, name);
    platform::ui::ProcessMessages();
  }

  // Old program groups (every brand's, old and new names) go with everything in them.
  for (const char* name : kOldGroups) {
    // The current brand's own group is kept.
    if (SameText(name, BrandTheName)) continue;
    std::vector<std::string> menus;
    // On the NT family both the common and per-user menus are searched. Empty folder paths are
    // skipped.
    if (!win95) menus.push_back(shellFolder(winenv::kCsidlCommonPrograms));
    menus.push_back(shellFolder(winenv::kCsidlPrograms));
    for (const std::string& menu : menus) {
      const std::string old = menu + "\\" + name;
      if (!menu.empty() && winenv::DirectoryExists(old)) (void)winenv::RemoveTree(old);
    }
  }

  // On the NT family with a common desktop, the per-user main link is deleted and the links go to
  // the common desktop instead.
  const std::string userDesktop = shellFolder(winenv::kCsidlDesktopDirectory);
  std::string desktop = userDesktop;
  if (!win95) {
    const std::string common = shellFolder(winenv::kCsidlCommonDesktopDirectory);
    if (!common.empty()) {
      DeleteLink(userDesktop, BrandName);
      desktop = common;
    }
  }
  // Both desktop links are tried regardless of earlier failures.
  made = MakeMainLink(links, desktop) && made;
  made = MakeHelpLink(links, desktop) && made;

  std::vector<std::string> desktops;
  if (!win95) desktops.push_back(shellFolder(winenv::kCsidlCommonDesktopDirectory));
  desktops.push_back(userDesktop);
  for (const std::string& folder : desktops) {
    if (folder.empty()) continue;
    DeleteLink(folder, "Brantis");
    if (BrandName != "Halvern") DeleteLink(folder, "Halvern");
    if (BrandName != "Quillet") DeleteLink(folder, "Quillet");
  }
  return made;
}

// Requester is set to 0 and Local to 1. A failure throws, so Local is not written if Requester
// fails.
void SetBtrieveRegistry() {
  platform::ui::ProcessMessages();
  WriteLog("Setting Btrieve registry variable 1");
  SetBtrieveValue("Requester", 0);
  WriteLog("Setting Btrieve registry variable 2");
  SetBtrieveValue("Local", 1);
}

// bti.ini lies in the Windows folder, joined directly. All three keys are tried even after a
// failure, and any failure makes the result false.
bool SetBtiIni(const RunPaths& paths) {
  platform::ui::ProcessMessages();
  winenv::IniFile bti(paths.windows + "bti.ini");
  bool written = true;
  for (const auto& [key, value, failed] :
       {std::tuple{"Thunk", "Yes", "thunk=yes"}, {"Requester", "No", "requester=no"}, {"Local", "No", "local=no"}}) {
    if (bti.WriteString("Btrieve", key, value) != 0) {
      WriteLog(std::string("Error reported on WritePrivateProfileString for ") + failed);
      written = false;
    }
  }
  return written;
}

}  // namespace setup
