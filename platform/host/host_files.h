// File: platform/host/host_files.h
// Where the stand-in host keeps its state in the machine, and the two file shapes it uses.
//
// The product tree's root is a Windows path, CORVANE_HOST_ROOT (default "C:\ORLENNE"):
//   <root>\programs\orlfiles.ndx   the index file (a record file, read through kettrel)
//   <root>\programs\kiv.ini        the global settings file
//   <root>\data\host\              the host's own state:
//     context.ini   current agency, chain values, operator, printer, settings of the host
//     rights.txt    rights per agency and security item
//     numbers.txt   next profile and client numbers
//     dbdefn2.txt   extra fields of the data dictionary
//     answers.txt   scripted answers of the host's own dialogs (tests and demo)
//     audit.log     the audit trail            extlog.log   the extended policy log
//     debug.log     the debug log              error.log    the error log
//     journal.log   every other call that tells the host something (windows, mail, ...)
//
// Tables (*.txt) hold one record per line, fields separated by tabs; logs (*.log) are
// append-only, one record per line. In both, a field escapes backslash, tab, carriage
// return and line feed as \\, \t, \r and \n, so any text round-trips. Tables are saved
// whole through a temporary file and a rename.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform::base {
class Clock;
}

namespace platform::host {

using Fields = std::vector<std::string>;

// HostRoot: the product root (CORVANE_HOST_ROOT or "C:\ORLENNE"), without a trailing
// backslash.
std::string HostRoot();
// ProgramsPath / StatePath: <root>\programs\<name>, <root>\data\host\<name>.
std::string ProgramsPath(std::string_view name);
std::string StatePath(std::string_view name);

// EscapeField / UnescapeField: the field escapes above.
std::string EscapeField(std::string_view field);
std::string UnescapeField(std::string_view field);
// JoinFields / SplitFields: one line of escaped fields, tab-separated.
std::string JoinFields(const Fields& fields);
Fields SplitFields(std::string_view line);

// AppendRecord: appends one line to a log (the folder is made when missing); 0 or a Windows
// error code. Every log and queue of the host appends through it. A line that cannot be
// written whole is taken back: a failed append leaves the file exactly as it was. A log that
// another writer or a reader holds is waited for, with back-off, for as long as any writer
// waits for a store held elsewhere (platform/base/busy_wait.h); only then does it answer 32.
[[nodiscard]] uint32_t AppendRecord(std::string_view winPath, const Fields& fields);
// ReadRecords: every line of a log or table; a missing file reads as empty.
std::vector<Fields> ReadRecords(std::string_view winPath);
// SaveRecords: replaces a table (temporary file + rename), waiting as AppendRecord does for
// readers that hold it (WhenHeld::kWait); 0 or a Windows error code.
[[nodiscard]] uint32_t SaveRecords(std::string_view winPath, const std::vector<Fields>& records);
// SaveStateTable: SaveRecords on StatePath(name); false when it failed (also reported on
// standard error, naming the file and what holds it; the table keeps what it held).
bool SaveStateTable(std::string_view name, const std::vector<Fields>& records);

// StateWriteProblem: why the host's state folder (<root>\data\host) cannot be written, "" when
// it can: the folder is made when missing, and a file is created in it and removed again. The
// text names the folder and the cause ("C:\ORLENNE\data\host: Access is denied.").
std::string StateWriteProblem();

// Timestamp: the injected clock's local time as "yyyy-mm-dd hh:nn:ss".
std::string Timestamp();

// SetHostClock: the clock the host's waits and time stamps go through (nullptr: the system's).
// The host libraries keep their own copy of the clock, so a test installs its clock here as
// well as in its own process-wide slot.
void SetHostClock(platform::base::Clock* clock);

}  // namespace platform::host
