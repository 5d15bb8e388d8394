// File: setup/core/install_log.h
// The install log: one dated line per step of the run, appended to install.log in the product
// root and kept in the debug log's memo (RunLog::log.memo, run_log.h, shown by TfrmDebugLog). Lines of
// earlier runs stay for 100 days; the lines that mark a run stay for good.
//
//   WriteLog("Entering TfrmMain.SetupInit");
//   WriteLogAndReport("strOrlennePath=\"" + run.paths.orlenne + "\"");   // also a report line
//
// A line is "<computer>:<user> yyyy/mm/dd hh:nn:ss <text>" (the date and time separators are
// the regional ones; the time comes from the injected clock), ended by CR LF in the file; a CR
// or LF inside the text is written "<CR>" or "<LF>", every other control (tab and DEL included)
// as "\xNN", as the setup report writes the controls it escapes (a NUL is dropped).
// Until the product root is known (and while it is only the drive page's proposal), lines
// collect in the memo; the first write of the run
// prunes the old log into a numbered copy (install.N) and writes the collected lines first.
// WriteLog never raises and never stops the run: a line that cannot reach the file stays in
// the memo and the next call tries again. UseInstallLogForCommon makes it the common
// library's log routine (program runs log through it).
//
// Who may call it: any code of the installer, on its one thread, with a run log installed (run_log.h).
#pragma once

#include <string>
#include <string_view>

#include "platform/base/datetime.h"

namespace setup {

// The texts that mark a run; a line holding one is never pruned.
inline constexpr const char* kLogRunMarkers[] = {"Running setup.exe", "Running CorvaneBackup", "Script file date",
                                                 "InstallType is", "----------"};
inline constexpr int kLogKeepDays = 100;
inline constexpr int kMaxLogBackups = 1000;  // install.1 .. install.999

// WriteLog: appends text as one log line.
void WriteLog(std::string_view text);
// WriteLogAndReport: the same line, and the text also as a report message of kind 2.
void WriteLogAndReport(std::string_view text);

// UseInstallLogForCommon: installs WriteLog as the common library's log routine.
void UseInstallLogForCommon();

// LogLine: the line WriteLog writes for text now ("PC07:admin 2021/02/15 13:45:10 text").
std::string LogLine(std::string_view text);
// OneLogLine: text as it stands in one log line: each CR shown as "<CR>" and each LF as "<LF>",
// so that text from outside (arguments, file names, script lines) cannot start a line of its own;
// every other control, tab and DEL included, as "\xNN" (a NUL dropped), as the setup report shows
// the controls it escapes.
std::string OneLogLine(std::string_view text);
// LogComputerUser: builds the run's "<computer>:<user>" prefix.
void LogComputerUser();
// AddDebugLine: appends a line to the memo (and to the debug log window when it exists).
void AddDebugLine(std::string line);

// PruneInstallLog: moves install.log to the next numbered name and copies back the lines
// KeepLogLine keeps. The numbered copy is deleted only when every kept line was written and
// both files closed; otherwise it stays beside the new log. Lines logged meanwhile reach the
// memo only. What a run stopped part-way through pruning left is settled first: its numbered
// copy becomes the log again (no new log, or a part of one) or goes (the new log is whole).
void PruneInstallLog();
// NextLogBackupName: "install.N" for the first N (1, 2, ...) with no such file in the root;
// "" when N would reach 1000 (one memo line says so; pruning then gives up).
std::string NextLogBackupName();
// KeepLogLine: false only for a line whose date lies more than 100 days before today and that
// holds none of the run markers; a line without a readable date is kept.
bool KeepLogLine(std::string_view line);
// ParseLogDate: "yyyy/mm/dd" read as year, month and day; EConvertError when a part is not a
// number or the parts make no date.
platform::base::TDateTime ParseLogDate(std::string_view text);

}  // namespace setup
