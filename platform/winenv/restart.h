// File: platform/winenv/restart.h
// Restart requests: file replacements and deletions delayed until the next restart, and the
// request to restart the machine. They are only recorded in the machine, never carried out
// on the host; ApplyRestart does what the machine's next start would do (a test, or the next
// start of setup, calls it). Any code may call these functions.
//
//   // replace a library in use: delete the old file, then move the new copy into place
//   (void)ScheduleFileOperation("C:\\WINDOWS\\system32\\mfc42.dll", "", true);
//   (void)ScheduleFileOperation("C:\\WINDOWS\\system32\\mfc42.1", "C:\\WINDOWS\\system32\\mfc42.dll", true);
//   (void)RequestSystemRestart(kExitWindowsReboot);
//
// Delayed operations are kept as Windows keeps them: the value "PendingFileRenameOperations"
// of HKLM\SYSTEM\CurrentControlSet\Control\Session Manager holds pairs of texts, each ended
// by a NUL (source "\??\C:\x", target "!\??\C:\y" when it may be replaced, "\??\C:\y"
// otherwise, or "" to delete the source), the whole ended by one more NUL; having no
// multi-string type, the registry keeps it as binary. A restart request is the DWORD value
// "RestartRequest" (the ExitWindowsEx flags) of HKLM\SOFTWARE\Corvane\WinEnv. The Windows 95
// way, the [rename] section of wininit.ini in the Windows folder ("NUL=C:\old" deletes,
// "C:\dest=C:\source" moves), is applied by ApplyRestart too.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform::winenv {

constexpr uint32_t kMoveDelayUntilReboot = 0x4;  // MOVEFILE_DELAY_UNTIL_REBOOT
constexpr uint32_t kExitWindowsReboot = 0x2;      // EWX_REBOOT

inline constexpr std::string_view kSessionManagerKey =
    "SYSTEM\\CurrentControlSet\\Control\\Session Manager";
inline constexpr std::string_view kPendingRenamesValue = "PendingFileRenameOperations";

// PendingFileOperation: one delayed operation; an empty target deletes the source.
struct PendingFileOperation {
  std::string source;
  std::string target;
  bool replaceExisting = false;
  bool operator==(const PendingFileOperation&) const = default;
};

// ScheduleFileOperation: records a move of source to target at the next restart (target
// empty: a deletion of source), after the operations already recorded. The paths are
// Windows paths, kept in their normalised form; neither file need exist now. Answers 0, the
// code of a bad path (3, 123), or a registry failure (5 when the fault table denies the
// Session Manager key).
[[nodiscard]] uint32_t ScheduleFileOperation(std::string_view source, std::string_view target,
                                             bool replaceExisting);

// PendingFileOperations: the recorded operations in order. Answers 0 (none recorded: an
// empty list), 13 when the recorded value is malformed, or a registry failure.
[[nodiscard]] uint32_t PendingFileOperations(std::vector<PendingFileOperation>& operations);

// RequestSystemRestart: records that the machine is to restart (flags as ExitWindowsEx's);
// nothing happens on the host.
[[nodiscard]] uint32_t RequestSystemRestart(uint32_t flags);

// RestartRequested: true when a restart request is recorded; flags gets its flags.
bool RestartRequested(uint32_t* flags = nullptr);

// ApplyRestart: what the next start of the machine does: carries out the recorded
// operations in order (a move replaces an existing target only when it was allowed to),
// then the [rename] section of wininit.ini, and clears both and the restart request. An
// operation that fails is skipped, as Windows skips it, and its "source -> target: code"
// line is added to failures. Answers 0, or the code of the first failure.
[[nodiscard]] uint32_t ApplyRestart(std::vector<std::string>* failures = nullptr);

}  // namespace platform::winenv
