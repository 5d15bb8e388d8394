// File: checks/data_module.h
// TDataModule1: the check-printing library's data module for one fPrintChecks call: the
// operator's temporary check table "_" + operator + "CHKPRT2" (pvtChkTable, rows inserted and
// read), the query that creates, empties and cleans it (theQuery, on the database named by
// fPrintChecks) and their two sessions. With it, the bodies of the exports that work on the
// table during the main program's range call: adding a check, printing the checks and giving
// them their previous flags back.
//
//   DataModule1 = new TDataModule1(dialog);
//   std::string table;
//   if (DataModule1->CreateTempChk(table, host_calls::GetChainOpr())) { ... open pvtChkTable ... }
//
// Who may call it: the print run (print_run.h) and the exports, on the UI thread.
#pragma once

#include <string>
#include <string_view>

#include "platform/pvdb/query.h"
#include "platform/pvdb/session.h"
#include "platform/pvdb/table.h"
#include "platform/ui/component.h"

namespace checks {

class TDataModule1 : public platform::ui::TComponent {
public:
  // DataModuleCreate: both sessions on the "dserver" server, active.
  explicit TDataModule1(platform::ui::TComponent* owner);
  // DataModuleDestroy: the table emptied (CleanTempTable) when it has a name and no other
  // print session holds it (table_hold.h); sessions inactive.
  ~TDataModule1() override;
  std::string ClassName() const override { return "TDataModule1"; }

  // CreateTempChk: strFileName := "_" + trimmed operator + "CHKPRT2"; an empty table of that
  // name exists afterwards (emptied when it existed, created with Index1 when not). False,
  // after LogError and a message, when it cannot be created or the operator code holds a
  // control character.
  bool CreateTempChk(std::string& strFileName, std::string_view strOpr);
  // CleanTempTable: deletes every row of the table.
  void CleanTempTable(std::string_view strFileName);

  platform::pvdb::TPvSession PvSession1;
  platform::pvdb::TPvSqlSession PvSqlSession1;
  platform::pvdb::TPvTable pvtChkTable{"pvtChkTable"};
  platform::pvdb::TPvQuery theQuery{"theQuery"};
};

// TempTableName: "_" + operator without surrounding blanks + "CHKPRT2".
std::string TempTableName(std::string_view oper);

// CheckStatusText: bank (at most 4, to its zero byte) + number (at most 10), with "-" before
// the fourth character ("001" + "12345" gives "001-12345", "1" + "12345" gives "112-345").
std::string CheckStatusText(const unsigned char* record);

// InCheckRun: a data module exists and the main program's range call is running.
bool InCheckRun();

// AddCheckToTable: fAddCheckToTable's body (status text, row); the cancel flag.
int AddCheckToTable(const unsigned char* record);
// fInsertChkRecord: appends the row of one record, its amount rounded to cents; False when it
// could not be posted or the record is refused (no payee, no date, an amount that is not a
// number, not above zero or more than a check states in words): logged, the check gets its
// previous flags back at once and is listed in LeftOutChecks with the reason.
bool fInsertChkRecord(const unsigned char* record);
// PrintTheChecks: fPrintTheChecks' body: the checks left out so far are told first; then the
// report is printed and "Checks Print ok?" asked. -1 when the checks were not accepted
// (answered No, the main program could not print them, or a step failed) and their flags
// were given back, else 0.
int PrintTheChecks(char reportDigit, char askFlag);
// TellLeftOutChecks: one message listing the checks of LeftOutChecks not told yet.
void TellLeftOutChecks();
// DoResetPrintFlags: ResetPrintFlags' body: each row's previous flags back, in AutoKey order.
void DoResetPrintFlags();

// LogError76: a line of the host's error log with code 76, cut to 255 characters.
void LogError76(std::string_view message);
// DebugLine: a line of the host's debug log, cut to 255 characters (utility's text limit).
void DebugLine(std::string_view line);

}  // namespace checks
