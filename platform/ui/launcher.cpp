/*
 * Starts a program through winenv::ShellOpen, passing ProgramName, Parameters and StartDir
 * converted from wide to 8-bit text, and turns a nonzero shell code into ELaunchError with the
 * message from the code table. After a successful start, Launch keeps the process in FProcess,
 * sets FHInstance and enables the owned timer. On each tick, Poll reaps ended children and checks
 * the watched process without blocking. When that process has ended, Poll clears FHInstance, stops
 * the timer and calls Finished, which fires OnFinished.
 */
#include "platform/ui/launcher.h"

#include <array>
#include <string_view>
#include <utility>

#include "platform/base/text.h"
#include "platform/winenv/shell_open.h"

namespace platform::ui {
namespace {

namespace winenv = platform::winenv;

// The value a successful start answers in place of an instance handle (any value above 32).
constexpr intptr_t kStartedInstance = 42;
// Milliseconds between Poll calls, so the end is noticed only on a tick of the running message
// loop.
constexpr uint32_t kPollInterval = 1000;

struct LaunchMessage {
  int32_t code;
  std::string_view text;
};
// Searched linearly by LaunchErrorMessage; a code absent here, such as 1 or 32, gives an empty
// message.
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

}  // namespace

int ShowCode(TShowMode mode) {
  switch (mode) {
    case TShowMode::smMaximized:
      return 3;
    case TShowMode::smMinimized:
      return 2;
    case TShowMode::smNormal:
      break;
  }
  // Any mode that is neither maximized nor minimized maps to 1.
  return 1;
}

std::string LaunchErrorMessage(int32_t code) {
  for (const LaunchMessage& m : kLaunchMessages) {
    if (m.code == code) return std::string(m.text);
  }
  return {};
}

TLauncher::TLauncher(TComponent* owner)
    : TComponent(owner), FTimer(new TTimer(this)) {
  FTimer->SetEnabled(false);
  FTimer->SetInterval(kPollInterval);
  FTimer->OnTimer = [this](TComponent*) { Poll(); };
}

TLauncher::~TLauncher() {
  // Stopping the timer before the owned components are destroyed keeps Poll from running, so
  // OnFinished never fires after destruction.
  FTimer->SetEnabled(false);
  DestroyComponents();
}

void TLauncher::Launch() {
  FHInstance = 0;
  FTimer->SetEnabled(false);
  FProcess = winenv::Process();  // no longer watched; reaped once it ends
  winenv::Process process;
  if (const uint32_t code = winenv::ShellOpen(platform::base::WideToAnsi(ProgramName),
                                              platform::base::WideToAnsi(Parameters),
                                              platform::base::WideToAnsi(StartDir), process)) {
    // The steps above already left FHInstance 0 and the timer off, so a refused start leaves the
    // launcher idle.
    throw ELaunchError(static_cast<int32_t>(code));
  }
  // The process is adopted only after success, so FProcess stays empty on a refusal.
  FProcess = std::move(process);
  FHInstance = kStartedInstance;
  FTimer->SetEnabled(true);
}

void TLauncher::Poll() {
  // Programs from earlier Launch calls, no longer watched, are reaped here on every tick.
  winenv::ReapEndedChildren();
  // A zero timeout only checks; any result other than a timeout counts as the end.
  if (FProcess.Wait(0) == winenv::kWaitTimeout) return;
  FHInstance = 0;
  FTimer->SetEnabled(false);
  Finished();
}

void TLauncher::Finished() { Fire(OnFinished, this); }

}  // namespace platform::ui
