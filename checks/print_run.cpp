// File: checks/print_run.cpp
#include "checks/print_run.h"

#include <exception>
#include <memory>

#include "checks/data_module.h"
#include "checks/host_table.h"
#include "checks/library_state.h"
#include "checks/status_window.h"
#include "checks/table_hold.h"
#include "platform/base/cleanup.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/message_loop.h"
#include "platform/winenv/win_error.h"
#include "profiles/core/host_calls.h"

namespace checks {
namespace {

namespace ui = platform::ui;

// RangeCall: the table pointed at the "riskdb" folder path and opened, the main program's
// range call, the table closed (steps 5 to 7 of Print).
void RangeCall(std::string path, const std::string& tableName, const PrintRange& range) {
  TDataModule1& dm = *DataModule1;
  dm.pvtChkTable.Close();
  dm.PvSession1.SetActive(true);
  DebugLine("pvtChkTable was [" + dm.pvtChkTable.DatabaseName() + "] [" + dm.pvtChkTable.TableName() + "]");
  if (path.back() == '\\') path.pop_back();
  DebugLine("strTempPath [" + path + "]");
  dm.pvtChkTable.SetDatabaseName(path);
  dm.pvtChkTable.SetTableName(tableName);
  dm.pvtChkTable.SetIndexName("Index1");  // AutoKey order, whatever other indexes the table has
  dm.pvtChkTable.Open();
  DebugLine("pvtChkTable is [" + dm.pvtChkTable.DatabaseName() + "] [" + dm.pvtChkTable.TableName() + "]");
  DebugLine("Now process the range");
  LeftOutChecks.clear();
  LeftOutTold = 0;
  PrintAsked = false;
  RangeCallRunning = true;
  platform::base::Cleanup rangeEnd([] { RangeCallRunning = false; });
  host_calls::ChecksCalls().fPrintCheckRange(range.lastDate.c_str(), range.bank.c_str(), range.firstCheck.c_str(),
                                       range.lastCheck.c_str(), range.firstDate.c_str(), range.lastDate.c_str(),
                                       range.oper.c_str(), range.printCheckNumber ? 1 : 0, range.reprint ? 1 : 0,
                                       range.dateMethod, range.pause ? 1 : 0);
  RangeCallRunning = false;
  const bool nothingAdded = dm.pvtChkTable.Active() && dm.pvtChkTable.IsEmpty();
  dm.pvtChkTable.Close();
  dm.PvSession1.SetActive(false);
  // A main program that returns without asking to print (its register cannot be written, say)
  // has said why itself.
  if (nothingAdded && LeftOutChecks.empty() && PrintAsked) {
    ui::MessageDlg(kNoChecksFound, ui::mtInformation, ui::mbOK, ui::mrOk);
  }
  TellLeftOutChecks();  // those the main program did not ask to print
  LeftOutChecks.clear();
  LeftOutTold = 0;
}

// Refuse: a Print that cannot go on: the error log (76) and the message.
void Refuse(const std::string& message) {
  LogError76(message);
  ui::MessageDlg(message, ui::mtError, ui::mbOK, ui::mrOk);
}

}  // namespace

void RunPrint(ui::TComponent* owner, const PrintRange& range) {
  std::unique_ptr<TfrmStat> stat(new TfrmStat(owner));
  frmStat = stat.get();
  platform::base::Cleanup statusEnd([&stat] {
    frmStat = nullptr;  // a later fUpdateStatus finds no window
    stat.reset();
  });
  try {
    stat->Panel1->SetCaption("Processing checks");
    stat->Show();
    ui::ProcessMessages();
    if (DataModule1 == nullptr) throw platform::base::Exception("No data module for the print run");
    const std::string riskdb = profiles::host_calls::GetOrlfilePath("riskdb");
    if (riskdb.empty()) {
      // Without the data folder the table cannot be opened where the main program reads it.
      Refuse("The index file gives no path for \"riskdb\"; no checks were printed.");
      return;
    }
    // The operator's table is this Print's from its emptying to the end of the range call.
    const std::string oper = profiles::host_calls::GetChainOpr();
    TableHold hold;
    if (const uint32_t err = hold.Take(riskdb, TempTableName(oper)); err == 32) {
      Refuse(TableHeldMessage(TempTableName(oper), oper));
      return;
    } else if (err != 0) {
      Refuse("The check table " + TempTableName(oper) + " cannot be held for this print (" +
             platform::winenv::Win32ErrorText(err) + "); no checks were printed.");
      return;
    }
    std::string tableName;
    if (!DataModule1->CreateTempChk(tableName, oper)) return;
    RangeCall(riskdb, tableName, range);
  } catch (const std::exception& e) {
    const std::string message = "Exception: " + std::string(e.what());
    LogError76(message);
    ui::MessageDlg(message, ui::mtError, ui::mbOK, ui::mrOk);
  }
}

void RunCheckRuns(std::string_view databaseName, std::string_view bank, std::string_view checkNumber,
                  const std::vector<PrintRange>& runs) {
  try {
    DatabaseName = databaseName;
    DefaultBank = bank;
    DefaultCheckNumber = checkNumber;
    std::unique_ptr<TDataModule1> module(new TDataModule1(nullptr));
    DataModule1 = module.get();
    platform::base::Cleanup moduleEnd([&module] {
      DataModule1 = nullptr;
      module.reset();  // empties the table
    });
    for (const PrintRange& range : runs) RunPrint(nullptr, range);
  } catch (const std::exception& e) {
    LogError76("RunCheckRuns: " + std::string(e.what()));
  }
}

}  // namespace checks
