// File: common/exec.h
// Running a program and waiting for it, the library's log routine, and the shutdown right.
// The library owns no log: the program using it installs its own log routine once at start
// (the setup wizard hands over its install-log writer); until then nothing is logged.
// Commands are split into an argument vector by Windows rules and started without a shell
// (platform/winenv/process.h), so ";", "&", "$(...)" and quotes in them do nothing special.
// Callers: the setup wizard, on its user-interface thread.
//
//   SetLogProc([](const std::string& text, bool report) { WriteLog(text, report); });
//   uint32_t exitCode = 0;
//   if (ExecAndWaitExitCode("C:\\Kit\\tool.exe /q", 1, "C:\\Kit", 3600000, exitCode) == 0) ...
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace common {

// TLogProc: (text, also add it to the run report).
using TLogProc = std::function<void(const std::string& text, bool alsoReport)>;

// SetLogProc: installs the library's log routine (an empty one: no log).
void SetLogProc(TLogProc proc);
// LogLine: passes a line to the log routine, when one is installed.
void LogLine(const std::string& text, bool alsoReport);

// The show state a caller passes for a normal window.
inline constexpr int kShowNormal = 1;

// ExecAndWait: starts commandLine (its first word names the program) in currentDir and waits
// until it ends or timeoutMs pass (on the injected clock). Answers 0 when it was started (also
// after a time-out; the program then goes on running), else the Windows code of the failed
// start (2 for a missing program). Logs "Executed command [<commandLine>], took <n> sec" with
// the report flag, in every case. showWindow is accepted for the caller's sake: programs here
// have no windows. The command line is not cut at any length.
[[nodiscard]] uint32_t ExecAndWait(std::string_view commandLine, int showWindow,
                                   std::string_view currentDir, uint32_t timeoutMs);

// ExecAndWaitExitCode: the same, and sets exitCode to the program's exit code (259 when it still
// runs after the time-out, 0 when it did not start). Logs
// "Executed command [<commandLine>], took <n> sec, returned <exitCode>".
[[nodiscard]] uint32_t ExecAndWaitExitCode(std::string_view commandLine, int showWindow,
                                           std::string_view currentDir, uint32_t timeoutMs,
                                           uint32_t& exitCode);

// ExecAndWaitEnding: ExecAndWait, except that a program still running after timeoutMs is ended
// (with everything it started) before the call returns; timedOut tells that it was.
[[nodiscard]] uint32_t ExecAndWaitEnding(std::string_view commandLine, int showWindow,
                                         std::string_view currentDir, uint32_t timeoutMs,
                                         bool& timedOut);

// PrepNTForShutdown: enables the right to shut the machine down for this process: 0 when the
// process holds it (the host's reboot capability, CAP_SYS_BOOT, in its effective set), 1300
// (not all privileges assigned) when it does not. It shuts nothing down.
[[nodiscard]] uint32_t PrepNTForShutdown();

}  // namespace common
