// File: checks/library_state.cpp
#include "checks/library_state.h"

namespace checks {

std::string DatabaseName;
std::string DefaultBank;
std::string DefaultCheckNumber;
// The load-time values mean no run is in progress, so the run-bound exports stay idle until
// fPrintChecks and a range call set them.
TDataModule1* DataModule1 = nullptr;
TfrmStat* frmStat = nullptr;
bool RangeCallRunning = false;
bool PrintAsked = false;
int CancelFlag = 0;
int ChkAutoKeyCounter = 0;
std::vector<std::string> LeftOutChecks;
size_t LeftOutTold = 0;

}  // namespace checks
