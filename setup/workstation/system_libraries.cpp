// File: setup/workstation/system_libraries.cpp
#include "setup/workstation/system_libraries.h"

#include <cmath>
#include <vector>

#include "platform/base/datetime.h"
#include "platform/base/text.h"
#include "platform/ui/dialogs.h"
#include "platform/winenv/com_objects.h"
#include "platform/winenv/files.h"
#include "platform/winenv/ini_file.h"
#include "platform/winenv/machine_facts.h"
#include "platform/winenv/paths.h"
#include "platform/winenv/restart.h"
#include "platform/winenv/win_error.h"
#include "setup/core/fatal.h"
#include "setup/core/install_log.h"
#include "setup/database/pervasive_setup.h"

namespace setup {

namespace ui = platform::ui;
namespace winenv = platform::winenv;
using platform::base::TDateTime;

namespace {

constexpr double kDifferenceLogged = 0.2;   // days: dates further apart are logged
// Replacement needs the product's copy to be strictly more than half a day newer. A copy 0.3 days
// newer is logged but kept.
constexpr double kNewerToReplace = 0.5;     // days: the product's copy must be this much newer
// RegisterLibrary compares the masked build number with this value. On that build, a failed
// registration is counted but no warning box is shown.
constexpr uint32_t kWin95FirstBuild = 950;

// All six are copied from dist, but only the two .ocx controls are registered afterwards.
const char* const kControlLibraries[] = {"acbtrv32.ocx", "acctrl32.ocx", "vamngr32.dll",
                                         "mfc40.dll",    "msvcrt40.dll", "s2dtconv.dll"};
// All are copied from dist. Only ltocx14n.ocx is registered afterwards.
const char* const kImagingLibraries[] = {
    "ltocx14n.ocx", "ltkrn14n.dll", "ltdis14n.dll", "ltfil14n.dll", "ltimg14n.dll", "lttwn14n.dll", "ltefx14n.dll",
    "lfavi14n.dll", "lfawd14n.dll", "awview32.dll", "awdenc32.dll", "awdcxc32.dll", "awcodc32.dll", "awresx32.dll",
    "lfbmp14n.dll", "lfcal14n.dll", "lfcmp14n.dll", "ltdic14n.dll", "lfeps14n.dll", "lffax14n.dll", "lfica14n.dll",
    "lfimg14n.dll", "lflma14n.dll", "lflmb14n.dll", "lfmac14n.dll", "lfmsp14n.dll", "lfpct14n.dll", "lfpcx14n.dll",
    "lfpng14n.dll", "lfpsd14n.dll", "lfras14n.dll", "lftga14n.dll", "lftif14n.dll", "lfwfx14n.dll", "lfwmf14n.dll",
    "lfwpg14n.dll", "ltlst14n.dll", "lfpcd14n.dll", "pcdlib32.dll", "lffpx7.dll",   "lfkodak.dll",  "lffpx14n.dll",
    "lfj2k14n.dll", "msvcrt.dll",   "mfc42.dll"};

// The "Error" caption gets an error icon and every other caption gets a warning icon. There is
// always a single OK button.
void Box(const char* caption, const std::string& text) {
  ui::MessageDlgCaption(caption, text, caption == std::string_view("Error") ? ui::mtError : ui::mtWarning, ui::mbOK,
                        ui::mrOk);
}

// Shared by the warning boxes and error counts of ReplaceSystemFile's deferred-copy failures.
std::string CannotCopyText(std::string_view source, std::string_view destination) {
  return "Warning: Cannot copy file " + std::string(source) + " to local directory " + std::string(destination) +
         ". Please contact technical support.";
}

TDateTime LastWrite(std::string_view path) {
  TDateTime time = 0;
  // An unreadable time becomes 0. A destination with time 0 then always looks older than the
  // source by more than kNewerToReplace, so it gets replaced.
  return winenv::GetLastWriteTimeUtc(path, time) == 0 ? time : 0;
}

// Unlike InstallDistFile, there is no fallback to the programs folder. A name missing from dist is
// reported as an error by InstallSystemFile.
void InstallFromDist(const WorkstationRun& target, std::string_view name) {
  InstallSystemFile(target, name, target.paths.orlenne + "dist\\" + std::string(name));
}

}  // namespace

std::string SystemLibraryDestination(const RunPaths& paths, std::string_view name) {
  const std::string inWindows = paths.windows + std::string(name);
  const std::string inSystem = paths.system + std::string(name);
  // Existing in both folders picks the system folder, existing only in the Windows folder picks
  // the Windows folder, and any other case picks the system folder.
  if (winenv::FileExists(inWindows)) return winenv::FileExists(inSystem) ? inSystem : inWindows;
  return inSystem;
}

void InstallNetWareLibraries(const WorkstationRun& target) {
  // Uses InstallDistFile, so each library may come from the programs folder when dist lacks it.
  for (const char* name : {"nwlocale.dll", "nwcalls.dll"}) InstallDistFile(target, name);
}

void CheckBtrieveLibraries() {
  // Only logs the result. Nothing is copied in either branch.
  if (!FindPVSWFolder().empty()) {
    WriteLog("Detected Btrieve 7 or Higher. Skipping the copying of btrieve 6 files.");
  } else {
    WriteLog("Unable to locate _:\\PVSW directory");
  }
}

void InstallControlLibraries(const WorkstationRun& target) {
  for (const char* name : kControlLibraries) InstallFromDist(target, name);
  // Registration runs even when a copy above failed or was deferred until restart. A registration
  // failure is then counted separately.
  RegisterLibrary(target, "acbtrv32.ocx");
  RegisterLibrary(target, "acctrl32.ocx");
}

void InstallImagingLibraries(const WorkstationRun& target) {
  for (const char* name : kImagingLibraries) InstallFromDist(target, name);
  RegisterLibrary(target, "ltocx14n.ocx");
}

void Install3DLibrary(const WorkstationRun& target) {
  // Every machine kind other than nt gets ctl3d95.dll. The installed file is always named
  // ctl3d32.dll.
  InstallSystemFile(target, "ctl3d32.dll",
                    target.paths.orlenne + (target.machine != OSKind::nt ? "dist\\ctl3d95.dll" : "dist\\ctl3dnt.dll"));
}

void InstallDistFile(const WorkstationRun& target, std::string_view name) {
  const std::string dist = target.paths.orlenne + "dist\\" + std::string(name);
  // The dist copy wins when present. Otherwise the programs copy is used, and its existence is
  // checked by InstallSystemFile.
  InstallSystemFile(target, name, winenv::FileExists(dist) ? dist : target.paths.orlenne + "programs\\" + std::string(name));
}

void InstallSystemFile(const WorkstationRun& target, std::string_view name, std::string_view source,
                       std::string_view destinationGiven) {
  // An empty destination means the system location chosen by SystemLibraryDestination.
  const std::string destination =
      destinationGiven.empty() ? SystemLibraryDestination(target.paths, name) : std::string(destinationGiven);
  const TDateTime local = winenv::FileExists(destination) ? LastWrite(destination) : 0;
  // A missing source shows a box only the first time in a run, through the outcome flag. Each
  // occurrence is still logged and counted.
  if (!winenv::FileExists(source)) {
    const std::string text = "Error: Cannot find " + std::string(source) + ". Please contact technical support.";
    if (!target.outcome.missingSourceShown) {
      target.outcome.missingSourceShown = true;
      Box("Error", text);
    }
    WriteLog(text);
    CountError(target.outcome, text);
    return;
  }
  const TDateTime ours = LastWrite(source);
  if (std::fabs(ours - local) > kDifferenceLogged) {
    WriteLog(std::string(name) + ": local [] " + platform::base::DateTimeToStr(local) + ", ours [] " +
             platform::base::DateTimeToStr(ours));
  }
  // The difference is signed here, so a local copy that is newer, equal or up to half a day older
  // is never overwritten.
  if (ours - local > kNewerToReplace) ReplaceSystemFile(target, source, destination);
}

void ReplaceSystemFile(const WorkstationRun& target, std::string_view sourceView, std::string_view destinationView) {
  const std::string source(sourceView);
  const std::string destination(destinationView);
  WriteLog("Installing \"" + source + "\" to \"" + destination + "\"");
  // Overwriting is allowed. Success ends the step with no restart needed.
  const uint32_t code = winenv::CopyFileTo(source, destination, /*failIfExists=*/false);
  if (code == 0) return;
  WriteLog("Setting MustReboot flag installing " + source + " to " + destination + ".");
  // Only a sharing violation (the file is in use) takes the deferred path. Any other error is
  // logged, counted and warned about, and no restart is requested.
  if (code != winenv::kErrorSharingViolation) {
    WriteLog("Can't copy " + source + " to " + destination + ", GetLastError()=" + std::to_string(code));
    CountError(target.outcome, "Can't copy " + source + " to " + destination + ": " + winenv::Win32ErrorText(code));
    Box("Warning", "Warning: Cannot copy file " + source + " to local directory " + destination +
                       ". Please exit all other programs and run this install again.");
    return;
  }
  // On failure, MakeTemporaryCopy has already shown a box and logged, so the error is only counted
  // here.
  const std::string temp = MakeTemporaryCopy(source, destination);
  if (temp.empty()) {
    CountError(target.outcome, "Can't copy " + source + " beside " + destination);
    return;
  }
  // Set before scheduling, so a restart is requested even if scheduling below fails.
  target.outcome.mustReboot = true;
  // Non-NT machines get wininit.ini [rename] entries that are applied at the next start.
  // "NUL=destination" deletes the old file and "destination=temp" moves the new one into place,
  // both using short (8.3) names where available.
  if (target.machine != OSKind::nt) {
    std::string shortTemp, shortDestination;
    (void)winenv::GetShortPathName(temp, shortTemp);
    (void)winenv::GetShortPathName(destination, shortDestination);
    if (shortDestination.empty()) shortDestination = destination;
    const std::string wininit = target.paths.windows + "wininit.ini";
    // Added as new lines, never replacing: an earlier library's "NUL=" line must stay too.
    const winenv::IniFile ini(wininit);
    winenv::IniText text;
    // A failed Load skips the Save, so the file is not rewritten with partial text.
    bool written = ini.Load(text) == 0;
    if (written) {
      text.AddEntry("rename", "NUL", shortDestination);
      text.AddEntry("rename", shortDestination, shortTemp);
      written = ini.Save(text) == 0;
    }
    if (!written) {
      Box("Warning", CannotCopyText(source, destination));
      WriteLog("Error reported on WritePrivateProfileString for [rename] " + shortDestination + "=" + shortTemp);
      CountError(target.outcome, CannotCopyText(source, destination));
    }
    return;
  }
  // The old file's deletion is scheduled first and the move of the temporary copy second, so the
  // destination is free when the move runs. The move is not scheduled if deletion scheduling
  // fails.
  if (const uint32_t c = winenv::ScheduleFileOperation(destination, "", true); c != 0) {
    Box("Warning", CannotCopyText(source, destination));
    WriteLog("MoveFileEx(" + destination + ", nil) failed, GetLastError()=" + std::to_string(c));
    CountError(target.outcome, CannotCopyText(source, destination));
    return;
  }
  if (const uint32_t c = winenv::ScheduleFileOperation(temp, destination, true); c != 0) {
    Box("Warning", CannotCopyText(source, destination));
    WriteLog("MoveFileEx(" + temp + ", " + destination + ") failed, GetLastError()=" + std::to_string(c));
    CountError(target.outcome, CannotCopyText(source, destination));
  }
}

std::string MakeTemporaryCopy(std::string_view sourceView, std::string_view destinationView) {
  const std::string source(sourceView);
  const std::string destination(destinationView);
  std::string temp;
  // Lower-cased so ".DLL" matches too. Names shorter than four characters get the ".new" suffix.
  const std::string tail = destination.size() >= 4 ? platform::base::LowerCase(destination.substr(destination.size() - 4)) : "";
  if (tail == ".dll" || tail == ".exe") {
    // The stem keeps the dot. For example, "mfc40.dll" becomes "mfc40.1", or "mfc40.2" if that
    // exists, and so on until a free name is found.
    const std::string stem = destination.substr(0, destination.size() - 3);
    for (int n = 1;; ++n) {
      temp = stem + std::to_string(n);
      if (!winenv::FileExists(temp)) break;
    }
  } else {
    // Any other name gets ".new" appended, and an existing file of that name is overwritten by the
    // copy below.
    temp = destination + ".new";
  }
  if (const uint32_t code = winenv::CopyFileTo(source, temp, /*failIfExists=*/false); code != 0) {
    Box("Warning", "Warning: Cannot copy file " + source + " to local directory. Please contact technical support.");
    WriteLog("Unable to make temporary copy of file " + source + ", temp name was " + temp +
             ", GetLastError()=" + std::to_string(code));
    return "";
  }
  return temp;
}

void RegisterLibrary(const WorkstationRun& target, std::string_view nameView) {
  const std::string name(nameView);
  // Only the low 16 bits of the build are kept before comparing with kWin95FirstBuild.
  const uint32_t build = winenv::GetOsVersion().build & 0xFFFF;
  int32_t result = 0;
  const uint32_t code = winenv::RegisterServer(name, result);
  // Success needs both a zero call code and a non-negative result from the library's registration
  // function. Anything else falls into one of the three logged cases below.
  if (code == 0 && result >= 0) return;
  if (code == winenv::kErrorProcNotFound) {
    WriteLog("Can't find DLLRegisterServer in " + name);
  } else if (code != 0) {
    WriteLog("Unable to register " + name + ", GetLastError()=" + std::to_string(code));
  } else {
    WriteLog("DllRegisterServer() returned error code " + std::to_string(result));
  }
  CountError(target.outcome, "Unable to register file " + name + " with Windows");
  if (build != kWin95FirstBuild) {
    Box("Warning", "Warning: Unable to register file " + name + " with Windows. Please contact technical support.");
  }
}

}  // namespace setup
