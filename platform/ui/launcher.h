// File: platform/ui/launcher.h
// TLauncher: a non-visual component that starts a program (with parameters, a start folder
// and a show mode) without blocking, watches it on a 1000 ms timer of the message loop and
// fires OnFinished once the program has ended. A refused start raises ELaunchError with the
// launcher's message for the code. The setup wizard's main form holds one to show release
// notes; it must keep the message loop running while it waits.
//
//   TLauncher launcher(form);
//   launcher.ProgramName = u"wordpad.exe";
//   launcher.Parameters = u"C:\\Kit\\notes.txt";
//   launcher.OnFinished = [&](TComponent*) { ... };
//   launcher.Launch();                      // raises ELaunchError (ErrorCode 2) when not found
//
// ProgramName opens as the Windows shell's "open" verb opens it (platform/winenv/shell_open.h):
// a program starts directly, never through a shell; a document or a web address goes to the
// machine's opener, and only when no opener can take it does Launch raise "No association for
// specified file type" (31). The end is seen through the started process itself (for a
// document, the opener's), never by reading its exit code, so no exit code keeps the launcher
// waiting. Every program started is reaped: a second Launch stops watching the first, which is
// reaped once it ends.
#pragma once

#include <cstdint>
#include <string>

#include "platform/base/errors.h"
#include "platform/ui/component.h"
#include "platform/ui/message_loop.h"
#include "platform/winenv/process.h"

namespace platform::ui {

// TShowMode: the show state of the started program's first window.
enum class TShowMode { smNormal, smMaximized, smMinimized };
// ShowCode: the platform's show code of a mode (1 normal, 3 maximized, 2 minimized).
int ShowCode(TShowMode mode);

// LaunchErrorMessage: the launcher's message for a shell error code (its string table entry
// 25000 + code); empty for a code without an entry.
std::string LaunchErrorMessage(int32_t code);

// ELaunchError: a start the shell refused; ErrorCode is the shell's code.
class ELaunchError : public platform::base::Exception {
public:
  explicit ELaunchError(int32_t code) : Exception(LaunchErrorMessage(code)), ErrorCode(code) {}
  int32_t ErrorCode;
};

class TLauncher : public TComponent {
public:
  // A launcher idle: ShowMode smNormal, HInstance 0, its poll timer disabled at 1000 ms.
  explicit TLauncher(TComponent* owner);
  // Stops the polling; a running program goes on (and is reaped when it ends); no OnFinished.
  ~TLauncher() override;
  std::string ClassName() const override { return "TLauncher"; }

  // The component's texts are wide (UTF-16) characters; they reach the machine as 8-bit text.
  std::u16string ProgramName;   // program, document or web address: a Windows path, a bare name or an address
  std::u16string Parameters;    // its command-line parameters, by Windows quoting rules
  TShowMode ShowMode = TShowMode::smNormal;
  std::u16string StartDir;      // its working folder (empty: this process's)
  TNotifyEvent OnFinished;

  // HInstance: the shell's value for the last successful start; 0 before a start, while
  // starting and after the end.
  intptr_t HInstance() const { return FHInstance; }

  // Launch: starts ProgramName and returns at once; raises ELaunchError when the start is
  // refused (the launcher is then idle). A program already watched is no longer watched.
  void Launch();

protected:
  // Finished: fires OnFinished; a descendant may override it.
  virtual void Finished();

private:
  void Poll();

  intptr_t FHInstance = 0;
  platform::winenv::Process FProcess;
  TTimer* FTimer;
};

}  // namespace platform::ui
