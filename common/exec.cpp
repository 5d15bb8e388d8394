/*
 * Starts a program, waits for it up to a time-out and logs one line per run through a single
 * routine the host installs. Every ExecAndWait form goes through Run. The plain and ending forms
 * share RunLogged's log line, while the exit-code form also logs the exit code. The log routine is
 * a function-local static, so setting it affects every later call.
 */
#include "common/exec.h"

#include <utility>

#include "platform/base/clock.h"
#include "platform/winenv/machine_facts.h"
#include "platform/winenv/process.h"
#include "platform/winenv/win_error.h"

namespace common {
namespace {

namespace winenv = platform::winenv;

// Built on first use and empty until SetLogProc installs a routine.
TLogProc& LogProc() {
  static TLogProc proc;
  return proc;
}

// Run: starts the program, waits and reads its exit code; answers the start's code. With
// endLate, a program still running at the time-out is ended and timedOut set.
uint32_t Run(std::string_view commandLine, std::string_view currentDir, uint32_t timeoutMs,
             uint32_t& exitCode, uint64_t& seconds, bool endLate = false, bool* timedOut = nullptr) {
  const uint64_t started = platform::base::GetClock().TickCount();
  exitCode = 0;
  winenv::Process process;
  const uint32_t result = winenv::StartProcess(commandLine, currentDir, process);
  if (result == winenv::kErrorSuccess) {
    // Any non-success answer from Wait counts as late, not only a time-out.
    const bool late = process.Wait(timeoutMs) != winenv::kErrorSuccess;
    if (late && endLate) (void)process.Terminate(winenv::kStillActive);
    if (timedOut != nullptr) *timedOut = late;
    // A failed read answers 0.
    if (process.GetExitCode(exitCode) != winenv::kErrorSuccess) exitCode = 0;
  }
  // Rounded to the nearest second on the injected clock, and measured even when the start failed:
  // 1499 ms gives 1, 1500 ms gives 2, and a 2000 ms time-out gives 2.
  seconds = (platform::base::GetClock().TickCount() - started + 500) / 1000;
  return result;
}

// RunLogged: Run, then the line ExecAndWait logs.
uint32_t RunLogged(std::string_view commandLine, std::string_view currentDir, uint32_t timeoutMs, bool endLate,
                   bool& timedOut) {
  uint32_t exitCode = 0;
  uint64_t seconds = 0;
  timedOut = false;
  const uint32_t result = Run(commandLine, currentDir, timeoutMs, exitCode, seconds, endLate, &timedOut);
  LogLine("Executed command [" + std::string(commandLine) + "], took " + std::to_string(seconds) + " sec", true);
  return result;
}

// The Windows code PrepNTForShutdown answers when the shutdown right is missing.
constexpr uint32_t kErrorNotAllAssigned = 1300;

}  // namespace

void SetLogProc(TLogProc proc) { LogProc() = std::move(proc); }

void LogLine(const std::string& text, bool alsoReport) {
  if (LogProc()) LogProc()(text, alsoReport);
}

// showWindow is ignored, and endLate is false, so a late program keeps running.
uint32_t ExecAndWait(std::string_view commandLine, int /*showWindow*/, std::string_view currentDir,
                     uint32_t timeoutMs) {
  bool timedOut = false;
  return RunLogged(commandLine, currentDir, timeoutMs, false, timedOut);
}

uint32_t ExecAndWaitEnding(std::string_view commandLine, int /*showWindow*/,
                           std::string_view currentDir, uint32_t timeoutMs, bool& timedOut) {
  return RunLogged(commandLine, currentDir, timeoutMs, true, timedOut);
}

uint32_t ExecAndWaitExitCode(std::string_view commandLine, int /*showWindow*/,
                             std::string_view currentDir, uint32_t timeoutMs, uint32_t& exitCode) {
  uint64_t seconds = 0;
  const uint32_t result = Run(commandLine, currentDir, timeoutMs, exitCode, seconds);
  LogLine("Executed command [" + std::string(commandLine) + "], took " + std::to_string(seconds) +
              " sec, returned " + std::to_string(exitCode),
          true);
  return result;
}

uint32_t PrepNTForShutdown() {
  return winenv::ProcessMayShutDown() ? winenv::kErrorSuccess : kErrorNotAllAssigned;
}

}  // namespace common
