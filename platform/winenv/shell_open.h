// File: platform/winenv/shell_open.h
// Opening a program, a document, a folder or an address the way the Windows shell's "open"
// verb does. A program (".exe", ".com", or a name without an extension that names a program
// once ".exe" is added) starts as StartProcess starts it; anything else goes to an opener
// with an argument vector: the program machine.ini names ([Shell] Opener = a host path, or a
// name found in /usr/local/bin, /usr/bin or /bin), else "xdg-open" when a desktop session is
// there (DISPLAY or WAYLAND_DISPLAY set). With no opener, or "none" set, the request is
// recorded in the machine ("shell_requests.txt") and answered with "no association". Any
// code may call it.
//
//   Process p;
//   uint32_t code = ShellOpen("C:\\Orlenne\\docs\\readme.txt", "", "", p);   // 0 or 31
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/winenv/process.h"

namespace platform::winenv {

// The shell's answers (the ShellExecute codes the launcher knows).
constexpr uint32_t kShellFileNotFound = 2;   // SE_ERR_FNF
constexpr uint32_t kShellPathNotFound = 3;   // SE_ERR_PNF
constexpr uint32_t kShellAccessDenied = 5;   // SE_ERR_ACCESSDENIED
constexpr uint32_t kShellBadFormat = 11;     // ERROR_BAD_FORMAT: not a program
constexpr uint32_t kShellNoAssociation = 31; // SE_ERR_NOASSOC

// ShellOpen: opens target (a Windows path, relative ones taken from startDir when given, or
// an address such as "http://..." or "mailto:..."), giving a program its parameters and
// startDir as its working folder. Answers 0 with process holding the started program (or the
// opener), or one of the codes above.
[[nodiscard]] uint32_t ShellOpen(std::string_view target, std::string_view parameters,
                                 std::string_view startDir, Process& process);

// StartDesktopProgram: starts a desktop helper program with its argument vector. When
// setting is given and machine.ini sets [Shell] <setting> (such as "Mailer"), that program:
// a host path, or a bare name found in /usr/local/bin, /usr/bin or /bin, used with or without
// a desktop session; "none": no program. Otherwise name (a bare name found in those folders,
// such as "xdg-email") under the opener's rule: only in a desktop session (DISPLAY or
// WAYLAND_DISPLAY set), and never when machine.ini sets [Shell] Opener = none. Answers 0
// with process holding it; kShellNoAssociation when there is no program to use;
// kShellFileNotFound when the program the machine names is not there; else the start's
// failure as ShellOpen answers it.
[[nodiscard]] uint32_t StartDesktopProgram(std::string_view name, const std::vector<std::string>& arguments,
                                           Process& process, std::string_view setting = {});

// ShellRequest: a request that no opener took.
struct ShellRequest {
  std::string target;
  std::string parameters;
  std::string startDir;
  bool operator==(const ShellRequest&) const = default;
};

// RecordedShellRequests: the requests recorded in the machine, oldest first.
std::vector<ShellRequest> RecordedShellRequests();
// ClearRecordedShellRequests: forgets the recorded requests (a test starting clean).
void ClearRecordedShellRequests();

}  // namespace platform::winenv
