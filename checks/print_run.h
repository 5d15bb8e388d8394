// File: checks/print_run.h
// The print run of the check dialog's Print button, after its fields were checked and the
// range texts built: the status window, the operator's emptied (or new) temporary table, the
// main program's fPrintCheckRange, which fills the table through fAddCheckToTable and prints
// it through fPrintTheChecks, then the table closed and the status window freed. And the
// library's test entry, which does what fPrintChecks does without its dialog.
//
//   PrintRange range{"  1", "00001", "99999", "12/01/2026", "12/31/2026", "   "};
//   RunPrint(dialog, range);
//
// Who may call it: the print-checks dialog; tests through RunCheckRuns.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/component.h"

namespace checks {

// PrintRange: the range as the dialog hands it to the main program.
struct PrintRange {
  std::string bank;        // blank-padded on the left to 3
  std::string firstCheck;  // as typed
  std::string lastCheck;
  std::string firstDate;  // "mm/dd/yyyy"
  std::string lastDate;
  std::string oper = "   ";  // blank-padded on the left to 3; three blanks: every operator
  bool printCheckNumber = true;
  bool reprint = false;
  int dateMethod = 0;  // 0 entry date, 1 check date
  bool pause = false;
};

// kNoChecksFound: what a Print whose range selected no check says (nothing was printed).
inline constexpr std::string_view kNoChecksFound = "No checks were found to print.";

// RunPrint: one Print with the data module DataModule1 (owner: the status window's owner).
// Failures are logged (76) and shown; the status window is freed whatever happens.
void RunPrint(platform::ui::TComponent* owner, const PrintRange& range);

// RunCheckRuns: the test entry: stores the three texts as fPrintChecks does, creates the data
// module, runs each range as a Print, and frees the module (which empties the table).
void RunCheckRuns(std::string_view databaseName, std::string_view bank, std::string_view checkNumber,
                  const std::vector<PrintRange>& runs);

}  // namespace checks
