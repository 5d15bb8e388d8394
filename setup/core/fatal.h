// File: setup/core/fatal.h
// The installer's one failure path and its one way to end.
//   ShowFatalError(text)   logs "Fatal Error:" and the text, shows TfrmFatalError, counts it
//                          (outcome.fatalCount) and, unless -nofatal, ends setup (TerminateSetup).
//                          Unattended, the text (or what happened, when given) goes to stderr.
//   CheckOrFatal(ok, text) an assertion: when ok is false, "--- Assertion failed ---", then
//                          ShowFatalError(text).
//   TerminateSetup(note)   marks the run as terminating (for good), puts a non-empty note first
//                          in the setup report, and asks the message loop to end. It returns:
//                          the caller stops its own work.
//   IsTerminating()        every step, page and timer asks it after each step and stops.
//   CountError(outcome, what)  an error the run goes on past: counted; the first one's text is
//                          kept for the unattended run's last line (CountedErrorsLine).
//
//   CheckOrFatal(FileExists(script), "Script file missing");
//   if (IsTerminating()) return;
//
// The window (TfrmFatalError, fatal_window.h) is shown through the run log's window hooks
// (window_hooks.h). Under -nofatal (options.noFatal) a fatal error is logged, shown and counted, and the caller goes
// on with what it has. None of these raise.
#pragma once

#include <string>
#include <string_view>

namespace setup {

// whatHappened: the error as an unattended run's standard error tells it in place of text (the
// reason and the file), where nobody reads the window or answered the box the text may speak
// of; empty: text.
void ShowFatalError(std::string_view text, std::string_view whatHappened = {});
void CheckOrFatal(bool condition, std::string_view text);
void TerminateSetup(std::string_view note = {});
bool IsTerminating();
// EndSetupNow: an end that cannot wait for the run to wind down (a move onto the same disk,
// an erase of a path too short): the fatal message is logged and shown, then the process ends
// at once with exit status 2, without the setup report, whatever -nofatal says.
[[noreturn]] void EndSetupNow(std::string_view text);
// TellUnattended: in an unattended run, one line for the person who was not there (standard
// error); a window or log line tells an attended one.
void TellUnattended(std::string_view text);
inline constexpr int kImmediateExitStatus = 2;

struct RunOutcome;
// CountError: one more error the run goes on past, in the outcome handed in; what: the error
// as a person reads it (the first one's text is kept).
void CountError(RunOutcome& outcome, std::string_view what);
// CountedErrorsLine: the last line of a run that ended with counted errors and no fatal one:
// "Errors: <n> counted; the first: <text>"; "" when there is none to tell.
std::string CountedErrorsLine(const RunOutcome& outcome);

}  // namespace setup
