// File: checks/library_state.h
// The check-printing library's state between the main program's calls: the three texts of
// the last fPrintChecks, the data module and status window of the run in progress, the cancel
// flag and the AutoKey counter. Created when the library is loaded, gone when it is unloaded.
// Every call comes on the main program's user-interface thread.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace checks {

class TDataModule1;
class TfrmStat;

// The texts of the last fPrintChecks (database name, default bank, default check number).
extern std::string DatabaseName;
extern std::string DefaultBank;
extern std::string DefaultCheckNumber;

// DataModule1: the data module of the fPrintChecks call in progress; null outside one.
extern TDataModule1* DataModule1;
// frmStat: the status window of the Print in progress; null when none is shown.
extern TfrmStat* frmStat;
// RangeCallRunning: true while the main program's fPrintCheckRange runs (the only time the
// temporary table is open for fAddCheckToTable, fPrintTheChecks and ResetPrintFlags).
extern bool RangeCallRunning;
// PrintAsked: the main program asked for the checks of the current range call to be printed
// (fPrintTheChecks); a range call that returns without asking said itself why.
extern bool PrintAsked;
// CancelFlag: 0, or 1 after Cancel on the status window until the next one is shown.
extern int CancelFlag;
// ChkAutoKeyCounter: raised before every row; never reset while the library is loaded.
extern int ChkAutoKeyCounter;
// LeftOutChecks: the checks of the current range call whose rows could not be posted
// ("bank-number: reason" texts). LeftOutTold: how many of them the person has been told of
// (before "Checks Print ok?", else after the call).
extern std::vector<std::string> LeftOutChecks;
extern size_t LeftOutTold;

}  // namespace checks
