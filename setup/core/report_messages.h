// File: setup/core/report_messages.h
// The setup report's messages: the installer's code adds the lines that support should read
// after the run; the report gathers them into its request when the run ends.
// Three lists (RunLog::report, run_log.h), created together at the first message, which also fixes
// the run's start time from the clock:
//   kind 0  a note: inserted at the top of the first list behind ">>>>>> NOTE: " (newest first)
//   kind 1  appended to the first list
//   kind 2  appended to the second list (WriteLogAndReport comes here)
//   kind 3  appended to the third list
//
//   AddCallbackMessage(kReportNote, "Upgrading from before build 7645: ...");
//   AddCallbackMessageFmt(kReportLine, "Command Line [%s]", {commandLine});
//
// Who may call it: any code of the installer, on its one thread.
#pragma once

#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>

#include "setup/core/format_text.h"

namespace setup {

inline constexpr int kReportNote = 0;
inline constexpr int kReportLine = 1;
inline constexpr int kReportLog = 2;
inline constexpr int kReportExtra = 3;
inline constexpr const char* kReportNoteMark = ">>>>>> NOTE: ";

// AddCallbackMessage: adds text as a message of kind 0 to 3. Any other kind is the failed
// assertion "Bad value in AddCallbackMessage" (CheckOrFatal) and adds nothing.
void AddCallbackMessage(int kind, std::string_view text);
// AddCallbackMessageFmt: FormatText, then AddCallbackMessage.
void AddCallbackMessageFmt(int kind, std::string_view format, std::initializer_list<FormatArg> args);

// The report itself: SendSetupReport (setup_report.h).

}  // namespace setup
