/*
 * TLauncher starts ProgramName with Parameters in StartDir as a child process and watches it.
 * Launch builds the command line and throws ELaunchError with a shell-style code when the start
 * fails; otherwise it enables a timer whose Poll checks the child each tick and fires OnFinished
 * once it has ended. FHInstance is kStartedInstance only while a started child is watched, and 0
 * otherwise. ShowCode and LaunchErrorMessage are free helpers: the first maps a show mode to a
 * number, the second a shell code to its text.
 */
#include "common/launcher.h"

#include <array>
#include <string_view>
#include <utility>

#include "platform/base/text.h"
#include "platform/winenv/win_error.h"

namespace common {
namespace {

namespace winenv = platform::winenv;

// The value a successful start answers in place of an instance handle (any value above 32).
constexpr intptr_t kStartedInstance = 42;
// Interval of the poll timer set in the constructor; Poll runs once per tick.
constexpr uint32_t kPollInterval = 1000;

// The shell's error codes this launcher answers.
constexpr int32_t kShellFileNotFound = 2;
constexpr int32_t kShellPathNotFound = 3;
constexpr int32_t kShellBadFormat = 11;
constexpr int32_t kShellNoAssociation = 31;

struct LaunchMessage {
  int32_t code;
  std::string_view text;
};
constexpr auto kLaunchMessages = std::to_array<LaunchMessage>({
    {0, "Out of memory or executable file is corrupt"},
    {2, "File was not found"},
    {3, "Path was not found"},
    {5, "Sharing violation or netword error"},
    {6, "A library required separate data segments for each task"},
    {8, "Insufficient memory to start application"},
    {10, "Incorrect version of Windows"},
    {11, "File is not a Windows application or there was an error in the .EXE image"},
    {12, "Application was designed for a different operating system"},
    {13, "Application was designed for MS-DOS 4.0"},
    {14, "Unknown executable file type"},
    {15, "Cannot load a real-mode application"},
    {16, "Cannot load a second instance of an executable file containing multiple, non-read-only data "
         "segments"},
    {19, "Cannot load a compressed executable file"},
    {20, "A dynamic-link library (DLL) file is invalid"},
    {21, "Application requires Windows 32-bit extensions"},
    {31, "No association for specified file type"},
});

// IsProgramName: a name the shell runs rather than opens through an association.
bool IsProgramName(std::string_view name) {
  // A dot that sits before the last slash belongs to a folder, so "C:\a.b\tool" counts as a
  // program. The extension compare ignores case, so "SETUP.EXE" counts as a program and
  // "notes.txt" does not.
  const size_t slash = name.find_last_of("\\/");
  const size_t dot = name.rfind('.');
  if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) return true;
  const std::string ext = platform::base::LowerCase(name.substr(dot));
  return ext == ".exe" || ext == ".com" || ext == ".bat" || ext == ".cmd" || ext == ".pif" || ext == ".scr";
}

// ShellCode: the shell's code for a failed start of the program.
int32_t ShellCode(uint32_t startError, std::string_view program) {
  switch (startError) {
    case winenv::kErrorInvalidParameter:  // no program named
      return kShellFileNotFound;
    case winenv::kErrorDirectory:         // the working folder is missing
      return kShellPathNotFound;
    case winenv::kErrorBadExeFormat:      // a document, or a damaged program
      // The same start error splits by name: "tool.exe" answers 11 and "notes.doc" answers 31.
      return IsProgramName(program) ? kShellBadFormat : kShellNoAssociation;
    default:
      return static_cast<int32_t>(startError);
  }
}

}  // namespace

// Maximized answers 3, minimized 2, and normal or any value outside the enumeration 1.
int ShowCode(TShowMode mode) {
  switch (mode) {
    case TShowMode::smMaximized:
      return 3;
    case TShowMode::smMinimized:
      return 2;
    case TShowMode::smNormal:
      break;
  }
  return 1;
}

// Linear search of the table; a code that is not listed answers an empty string.
std::string LaunchErrorMessage(int32_t code) {
  for (const LaunchMessage& m : kLaunchMessages) {
    if (m.code == code) return std::string(m.text);
  }
  return {};
}

TLauncher::TLauncher(platform::ui::TComponent* owner)
    : TComponent(owner), FTimer(new platform::ui::TTimer(this)) {
  FTimer->SetEnabled(false);
  FTimer->SetInterval(kPollInterval);
  FTimer->OnTimer = [this](platform::ui::TComponent*) { Poll(); };
}

TLauncher::~TLauncher() {
  FTimer->SetEnabled(false);
  DestroyComponents();
}

void TLauncher::Launch() {
  FHInstance = 0;
  FTimer->SetEnabled(false);
  FProcess = winenv::Process();  // no longer watched; reaped once it ends
  const std::string program = platform::base::WideToAnsi(ProgramName);
  const std::string parameters = platform::base::WideToAnsi(Parameters);
  // The program is quoted when it holds a blank (its quotes are removed, backslashes kept).
  std::string commandLine =
      program.find_first_of(" \t") == std::string::npos ? program : "\"" + program + "\"";
  if (!parameters.empty()) commandLine += " " + parameters;
  winenv::Process process;
  // An empty program is not started: kErrorFileNotFound takes the same path through ShellCode as a
  // failed start.
  if (uint32_t err = program.empty() ? winenv::kErrorFileNotFound
                                     : winenv::StartProcess(commandLine, platform::base::WideToAnsi(StartDir),
                                                            process)) {
    throw ELaunchError(ShellCode(err, program));
  }
  FProcess = std::move(process);
  FHInstance = kStartedInstance;
  FTimer->SetEnabled(true);
}

void TLauncher::Poll() {
  winenv::ReapEndedChildren();
  // Only kWaitTimeout means still running; any other answer of the zero wait is taken as the end.
  if (FProcess.Wait(0) == winenv::kWaitTimeout) return;
  FHInstance = 0;
  FTimer->SetEnabled(false);
  // State is cleared before OnFinished fires, so a handler may call Launch again.
  Finished();
}

void TLauncher::Finished() { platform::ui::Fire(OnFinished, this); }

}  // namespace common
