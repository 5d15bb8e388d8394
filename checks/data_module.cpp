// File: checks/data_module.cpp
#include "checks/data_module.h"

#include <cmath>
#include <cstddef>
#include <cstring>
#include <exception>
#include <optional>

#include "checks/check_columns.h"
#include "checks/host_table.h"
#include "checks/library_state.h"
#include "checks/status_window.h"
#include "checks/table_hold.h"
#include "platform/base/check_amount.h"
#include "platform/base/cleanup.h"
#include "platform/base/datetime.h"
#include "platform/base/number_text.h"
#include "platform/base/text.h"
#include "platform/host/exports/check_record.h"
#include "platform/ui/dialogs.h"
#include "profiles/core/host_calls.h"

namespace checks {
namespace {

namespace ui = platform::ui;
using platform::host::api::TCheckPrintRecord;

constexpr size_t kMaxTableName = 129;

// WithSlash: the path with "\" appended unless it already ends in one.
std::string WithSlash(std::string path) {
  if (path.empty() || path.back() != '\\') path += '\\';
  return path;
}

// FlagChar: the first character of a previous flag; a blank for an empty one.
char FlagChar(const std::string& flag) { return flag.empty() ? ' ' : flag[0]; }

bool HasControlCharacter(std::string_view text) {
  for (char c : text) {
    if (static_cast<unsigned char>(c) < 32 || c == 127) return true;
  }
  return false;
}

// GiveFlagsBack: one check's previous flags back through the main program; a blank flag is
// passed for an empty one, and said so in the debug log.
void GiveFlagsBack(const std::string& bank, const std::string& number, const std::string& prevPrint,
                   const std::string& prevIssue) {
  if (prevPrint.empty() || prevIssue.empty()) {
    DebugLine("ResetPrintFlags: check " + bank + "-" + number +
              " has an empty previous flag; a blank is passed for it");
  }
  host_calls::ChecksCalls().fSetChkPrintFlag(bank.c_str(), number.c_str(), FlagChar(prevPrint), FlagChar(prevIssue));
}

// CheckAmount: the amount of a record rounded to cents once, the value its row stores, so that
// the printed figures and words come from one value. Raises why a check cannot carry it: not
// a number, not above zero, or more than its words and figures can state.
double CheckAmount(double amount) {
  if (!std::isfinite(amount)) throw platform::base::Exception("The amount is not a number");
  const std::optional<int64_t> cents = platform::base::AmountInCents(amount);
  if (!cents) {
    throw platform::base::Exception("The amount " + platform::base::FloatToStr(amount) +
                                    " is more than a check states in words (9,999,999,999,999.99 at most)");
  }
  if (*cents <= 0) {
    throw platform::base::Exception("The amount " + platform::base::FormatFloat("0.00", *cents / 100.0) +
                                    " is not above zero");
  }
  return static_cast<double>(*cents) / 100;
}

// RefuseIncompleteCheck: raises why a check cannot be printed as it stands: no payee or a
// payee holding a control character (it would print as boxes), no date or a date that does
// not exist (13/45/2026).
void RefuseIncompleteCheck(const unsigned char* record) {
  const std::string payee = RecordText(record, offsetof(TCheckPrintRecord, PayeeName), 55);
  if (platform::base::Trim(payee).empty()) throw platform::base::Exception("The check has no payee");
  if (HasControlCharacter(payee)) throw platform::base::Exception("The payee holds a control character");
  const std::string date = platform::base::Trim(RecordText(record, offsetof(TCheckPrintRecord, ChkDate), 11));
  if (date.empty()) throw platform::base::Exception("The check has no date");
  platform::base::TDateTime day = 0;
  if (!platform::base::TryStrToDate(date, day)) {
    throw platform::base::Exception("The check date " + date + " is not a date");
  }
}

}  // namespace

void LogError76(std::string_view message) { profiles::host_calls::LogError(message.substr(0, 255), 76); }

void DebugLine(std::string_view line) { profiles::host_calls::WriteDebugLog(line.substr(0, 255)); }

std::string TempTableName(std::string_view oper) { return "_" + platform::base::Trim(oper) + "CHKPRT2"; }

TDataModule1::TDataModule1(ui::TComponent* owner) : TComponent(owner) {
  SetName("DataModule1");
  pvtChkTable.SetDatabaseName("RIZUZAVA");
  pvtChkTable.SetSessionName("MySession");
  theQuery.SetDatabaseName("RizUzava");
  theQuery.SetSessionName("MySQLSession");
  PvSession1.SetSessionName("MySession");
  PvSqlSession1.SetSessionName("MySQLSession");
  PvSession1.SetActive(false);
  PvSqlSession1.SetActive(false);
  const std::string server = profiles::host_calls::GetOrlfilePath("dserver");
  PvSession1.SetServerName(server);
  PvSqlSession1.SetServerName(server);
  PvSession1.SetActive(true);
  PvSqlSession1.SetActive(true);
}

TDataModule1::~TDataModule1() {
  try {
    if (!pvtChkTable.TableName().empty()) {
      pvtChkTable.Close();
      // The table is the operator's: a session of his that is printing now keeps its rows.
      TableHold hold;
      if (hold.Take(profiles::host_calls::GetOrlfilePath("riskdb"), pvtChkTable.TableName()) == 32) {
        DebugLine("Temp file " + pvtChkTable.TableName() + " is in use by another print session; not emptied");
      } else {
        CleanTempTable(pvtChkTable.TableName());
      }
    }
  } catch (const std::exception& e) {
    LogError76("Exception: " + std::string(e.what()) + " Cleaning temp file " + pvtChkTable.TableName());
  }
  PvSession1.SetActive(false);
  PvSqlSession1.SetActive(false);
}

bool TDataModule1::CreateTempChk(std::string& strFileName, std::string_view strOpr) {
  theQuery.SetDatabaseName(DatabaseName);
  theQuery.Close();
  strFileName = TempTableName(strOpr);
  try {
    if (HasControlCharacter(strOpr)) throw platform::base::Exception("The operator code holds a control character");
    try {
      theQuery.SetSQL("DELETE FROM " + QuotedName(strFileName));
      theQuery.ExecSQL();
      return true;  // the table existed and is empty now
    } catch (const std::exception&) {
      // Taken to mean that the table does not exist yet.
    }
    const std::string create = CreateTableSql(strFileName);
    theQuery.SetSQL(create);
    theQuery.ExecSQL();
    DebugLine("SQL For Create [" + create + "]");
    theQuery.SetSQL("CREATE UNIQUE INDEX Index1 ON " + QuotedName(strFileName) + "(AutoKey)");
    theQuery.ExecSQL();
    DebugLine("Created the table... ");
    return true;
  } catch (const std::exception& e) {
    const std::string message =
        "Exception: " + std::string(e.what()) + " Creating temp file " + strFileName + " in [" + DatabaseName + "]";
    LogError76(message);
    ui::MessageDlg(message, ui::mtError, ui::mbOK, ui::mrOk);
    return false;
  }
}

void TDataModule1::CleanTempTable(std::string_view strFileName) {
  theQuery.SetDatabaseName(DatabaseName);
  theQuery.Close();
  platform::base::Cleanup closeAfter([this] { theQuery.Close(); });
  theQuery.SetSQL("DELETE FROM " + QuotedName(strFileName));
  theQuery.ExecSQL();
}

std::string CheckStatusText(const unsigned char* record) {
  std::string text = RecordText(record, offsetof(TCheckPrintRecord, BankNum), 4) +
                     RecordText(record, offsetof(TCheckPrintRecord, ChkNum), 10);
  text.resize(std::min<size_t>(text.size(), 14));
  // As inserting before the fourth character does: appended when the text is shorter.
  text.insert(std::min<size_t>(3, text.size()), "-");
  return text;
}

bool InCheckRun() { return DataModule1 != nullptr && RangeCallRunning; }

int AddCheckToTable(const unsigned char* record) {
  DebugLine("fAddCheckToTable");
  if (!InCheckRun()) {
    DebugLine("fAddCheckToTable outside a check run: nothing done");
    return 0;
  }
  if (record == nullptr) {
    LogError76("fAddCheckToTable: no check record");
    return CancelFlag;
  }
  const std::string text = CheckStatusText(record);
  const int result = UpdateStatus("Adding Check " + text);
  DebugLine("Got chk num " + text);
  (void)fInsertChkRecord(record);
  return result;
}

bool fInsertChkRecord(const unsigned char* caller) {
  DebugLine("fInsertChkRecord");
  ++ChkAutoKeyCounter;
  TCheckPrintRecord copy;
  std::memcpy(static_cast<void*>(&copy), caller, sizeof copy);
  const auto* record = reinterpret_cast<const unsigned char*>(&copy);
  platform::pvdb::TPvTable& table = DataModule1->pvtChkTable;
  try {
    RefuseIncompleteCheck(record);
    table.Insert();
    for (const CheckColumn& c : CheckColumns()) {
      switch (c.source) {
        case ColumnSource::kAutoKey:
          table.FieldByName(c.name).SetAsInteger(ChkAutoKeyCounter);
          break;
        case ColumnSource::kText:
          table.FieldByName(c.name).SetAsString(RecordText(record, c.offset, c.width));
          break;
        case ColumnSource::kDouble:
          table.FieldByName(c.name).SetAsFloat(CheckAmount(RecordDouble(record, c.offset)));
          break;
        case ColumnSource::kInt32:
          table.FieldByName(c.name).SetAsString(std::to_string(RecordInt32(record, c.offset)));
          break;
        case ColumnSource::kNone:
          break;
      }
    }
    table.Post();
    return true;
  } catch (const std::exception& e) {
    LogError76("Exception: Check " + CheckStatusText(record) + ": " + e.what());
    if (table.Active()) table.Cancel();  // no partial row remains
    // The main program marked the check printed before handing it over: it gets its
    // previous flags back at once, and the run tells the user once it is over.
    const std::string bank = RecordText(record, offsetof(TCheckPrintRecord, BankNum), 4);
    const std::string number = RecordText(record, offsetof(TCheckPrintRecord, ChkNum), 10);
    GiveFlagsBack(bank, number, RecordText(record, offsetof(TCheckPrintRecord, PrevPrint), 2),
                  RecordText(record, offsetof(TCheckPrintRecord, PrevIssue), 2));
    LeftOutChecks.push_back(CheckStatusText(record) + ": " + e.what());
    return false;
  }
}

void TellLeftOutChecks() {
  if (LeftOutTold >= LeftOutChecks.size()) return;
  std::string message = "These checks could not be added to the print run and keep their previous flags:";
  for (size_t i = LeftOutTold; i < LeftOutChecks.size(); ++i) message += "\n" + LeftOutChecks[i];
  LeftOutTold = LeftOutChecks.size();
  ui::MessageDlg(message, ui::mtWarning, ui::mbOK, ui::mrOk);
}

namespace {

int PrintAndAsk(char reportDigit, char askFlag) {
  if (!InCheckRun()) {
    DebugLine("fPrintTheChecks outside a check run: nothing done");
    return 0;
  }
  PrintAsked = true;
  // What is left out is known before anything is printed or asked.
  TellLeftOutChecks();
  if (DataModule1->pvtChkTable.Active() && DataModule1->pvtChkTable.IsEmpty()) {
    // A range without a check prints no blank page and asks nothing; the dialog says so.
    DebugLine("fPrintTheChecks: no check in the table, nothing printed");
    return 0;
  }
  const std::string table = DataModule1->pvtChkTable.TableName().substr(0, kMaxTableName);
  const std::string rptdir = profiles::host_calls::GetOrlfilePath("rptdir");
  DebugLine("Report Name [" + rptdir + "]");
  const std::string riskdb = profiles::host_calls::GetOrlfilePath("riskdb");
  for (const auto& [key, path] : {std::pair<const char*, const std::string&>{"rptdir", rptdir}, {"riskdb", riskdb}}) {
    if (!path.empty()) continue;
    // Never a print reported as done: nothing is printed and the checks keep their flags.
    const std::string message = "The index file gives no path for \"" + std::string(key) +
                                "\"; the checks were not printed and keep their previous flags.";
    LogError76(message);
    ui::MessageDlg(message, ui::mtError, ui::mbOK, ui::mrOk);
    DoResetPrintFlags();
    return -1;
  }
  const std::string report = WithSlash(rptdir) + "chkprt" + std::string(1, reportDigit) + ".rpt";
  const std::string dataFile = WithSlash(riskdb) + table + ".mkd";
  const int32_t printed = host_calls::ChecksCalls().vPrintCRTempFile(report.c_str(), dataFile.c_str(), askFlag,
                                                                     "Printing Checks", "Print Checks", 0, 0);
  if (printed != 0) {
    // The main program could not print the report and has said why: nothing is asked, and
    // every check of the table gets its previous flags back.
    LogError76("fPrintTheChecks: the main program did not print " + report + " over " + dataFile +
               "; the checks keep their previous flags");
    DoResetPrintFlags();
    return -1;
  }
  if (askFlag != '0' && ui::MessageDlg("Checks Print ok?", ui::mtConfirmation, ui::mbYesNo, ui::mrYes) == ui::mrNo) {
    DoResetPrintFlags();
    return -1;
  }
  return 0;
}

}  // namespace

int PrintTheChecks(char reportDigit, char askFlag) {
  try {
    return PrintAndAsk(reportDigit, askFlag);
  } catch (const std::exception& e) {
    // Whatever failed on the way, the checks were not accepted as printed.
    LogError76("fPrintTheChecks: " + std::string(e.what()) + "; the checks keep their previous flags");
  }
  try {
    DoResetPrintFlags();
  } catch (const std::exception& e) {
    LogError76("ResetPrintFlags: " + std::string(e.what()));
  }
  return -1;
}

void DoResetPrintFlags() {
  if (!InCheckRun()) {
    DebugLine("ResetPrintFlags outside a check run: nothing done");
    return;
  }
  platform::pvdb::TPvTable& table = DataModule1->pvtChkTable;
  if (!table.Active()) table.Open();
  for (table.First(); !table.Eof(); table.Next()) {
    GiveFlagsBack(table.FieldByName("BankNum").AsString(), table.FieldByName("ChkNum").AsString(),
                  table.FieldByName("PrevPrint").AsString(), table.FieldByName("PrevIssue").AsString());
  }
  table.Close();
}

}  // namespace checks
