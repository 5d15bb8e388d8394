// File: utilities/reassign/main_form.h
// TForm2: the main form of the reassignment program. Three tabs ("Clients", "Policy",
// "Diary/Submission") each take an agency, a current and a new code and a choice, check
// them against the agency's SQL tables and run the change over the record files and the
// SQL tables together; an "Info" tab shows the data paths. Every run writes reassign.txt.
//
//   StartOptions options = ReadStartOptions(arguments, programPath);
//   TForm2 form(nullptr, options);
//   Application().Run(form);   // a person (or a script) fills the fields and clicks Run
//
// The runs (ChangeCltCodes, ChangePolCodes, ...) may also be called directly with values
// padded as the Run buttons pad them. A run opens the log and its record files and checks that
// it can write them and its tables (the database not read-only, its write lock free) at its
// start, and closes them on every way out; a store it cannot write abandons the run before
// anything changes ("nothing changed"). An SQL or log failure is logged and shown, and ends
// the run; the status, the box and the log then say what it changed in which store
// ("Not complete: 25,000 records changed in POL, the Policy table unchanged"), and the same
// change run again finishes it. A run counts the records it changed and failed to change and
// the SQL rows it changed; it says "Complete" when no record write failed: both stores then
// hold the change asked, whether this run or an earlier one made it (the status adds the
// counts by store when they differ); else its last message names the counts by store.
// "Client and Policy Producer" runs its two parts one after the other; the status then says
// what each part did, store by store, and a part that did not start says so.
// Callers: the program and its tests, on the user-interface thread.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/base/datetime.h"
#include "platform/pvdb/query.h"
#include "platform/ui/date_edit.h"
#include "platform/ui/edits.h"
#include "platform/ui/forms.h"
#include "platform/ui/page_control.h"
#include "platform/ui/std_controls.h"
#include "utilities/reassign/name_panel.h"
#include "utilities/reassign/reassign_log.h"
#include "utilities/reassign/reassign_options.h"

namespace reassign {

// The change a run makes.
enum class tChange {
  chgCSR,             // client CSR
  chgSPrd,            // client sub-producer
  chgCltPrd,          // client producer
  chgCltPolPrd,       // client and policy producer
  chgCSRBasedOnPrd,   // client CSR for one producer
  chgPolDpt,          // policy department
  chgPolTrn,          // policy transaction
  chgPolCls,          // policy class
  chgPolPrd,          // policy producer
  chgPolCmp,          // policy company
};

// The kind of code a field holds.
enum class tValidation { vAgy, vPrd, vTrn, vDpt, vCls, vCmp };

// RunEnd: how a run ended: not started (abandoned before any change), stopped (ended by an
// error), incomplete (a record write failed) or complete.
enum class RunEnd { kNotStarted, kStopped, kIncomplete, kComplete };

// RunCounts: what a run changed: records of the files, record writes that failed, SQL rows.
struct RunCounts {
  int64_t changed = 0;
  int64_t failed = 0;
  int64_t rows = 0;
};

// RunStores: the stores a run changes, by the names the Info tab shows them under: its record
// file ("AP", "POL", "DiaryNDX"; empty for none) and its SQL table.
struct RunStores {
  std::string file;
  std::string table;
};

// RecordFilePair: the reading and the writing handle of one record file (-1: none).
struct RecordFilePair {
  int16_t read = -1;
  int16_t write = -1;
};

// StatusCondition: a condition on Status with its bound values (GetStatusTypeQuery).
struct StatusCondition {
  std::string sql;                                          // "Status in (:St0, :St1)"
  std::vector<std::pair<std::string, std::string>> params;  // name, value
};

class TForm2 : public platform::ui::TForm {
public:
  TForm2(platform::ui::TComponent* owner, StartOptions options);
  ~TForm2() override;
  std::string ClassName() const override { return "TForm2"; }

  // The runs (values padded: agency 2, department 2, other codes 3).
  RunEnd ChangeCltCodes(const std::string& agency, const std::string& to, tChange change, const std::string& producer,
                        const std::string& from);
  RunEnd ChangePolCodes(const std::string& agency, const std::string& from, tChange change, const std::string& to);
  RunEnd ChangeCltPrdToPolPrd(const std::string& agency, const std::string& from);
  RunEnd ChangeSuspItemAssigned(const std::string& agency, const std::string& to, const std::string& from);
  RunEnd CloseSuspItem(const std::string& agency, const std::string& code, platform::base::TDateTime date);

  // The routines the runs share.
  // ChangeCltPrdForClient: one client's producer in the "ap" file and in Customer (the "ap"
  // handles and the log open); counted in the run's counts.
  void ChangeCltPrdForClient(const std::string& agency, const std::string& client, const std::string& producer);
  // GetSuspStatus: the item's Status, "OPN" when SuspItem has no row; the row stays open in
  // pvSuspItem.
  std::string GetSuspStatus(const std::string& agency, const std::string& item);
  // IsTypeOpen: whether a status of an item type is open; notListed (when given) tells
  // whether the status was missing from its table (then logged, and open).
  bool IsTypeOpen(const std::string& agency, const std::string& status, const std::string& itemType,
                  bool* notListed = nullptr);
  StatusCondition GetStatusTypeQuery(const std::string& agency, const std::string& itemType);
  // ValidateProfile: s looked up as a code of its kind for the agency of the agency fields;
  // the panel shows the name or why not.
  bool ValidateProfile(const std::string& s, TNamePanel* panel, bool fRequired, tValidation vType);

  // The log and the record files of a run.
  [[nodiscard]] bool OpenLog();
  void WriteLog(std::string_view text);
  void CloseLog();
  [[nodiscard]] bool OpenAp();
  [[nodiscard]] bool OpenPol();
  [[nodiscard]] bool OpenSusp();
  void CloseAp();
  void ClosePol();
  void CloseSusp();

  const std::string& SqlName() const { return sqlName_; }
  const std::string& SqlPath() const { return sqlPath_; }
  bool Running() const { return running_; }
  const RunCounts& Counts() const { return counts_; }
  std::string StatusText() const;

  // The controls.
  platform::ui::TPageControl* pgcMain;
  platform::ui::TTabSheet* tsClients;
  platform::ui::TTabSheet* tsPolicy;
  platform::ui::TTabSheet* tsDiary;
  platform::ui::TTabSheet* tsInfo;
  platform::ui::TStatusBar* StatusBar1;
  platform::ui::TEdit* edtCltAgy;
  platform::ui::TEdit* edtCltFrom;
  platform::ui::TEdit* edtCltTo;
  platform::ui::TLabel* lblCltPrd;
  platform::ui::TEdit* edtCltPrd;
  TNamePanel* pnlCltAgy;
  TNamePanel* pnlCltFrom;
  TNamePanel* pnlCltTo;
  TNamePanel* pnlCltPrd;
  platform::ui::TRadioGroup* rgCltChange;
  platform::ui::TButton* btnCltRun;
  platform::ui::TButton* btnCltQuit;
  platform::ui::TEdit* edtPolAgy;
  platform::ui::TEdit* edtPolFrom;
  platform::ui::TLabel* lblPolTo;
  platform::ui::TEdit* edtPolTo;
  TNamePanel* pnlPolAgy;
  TNamePanel* pnlPolFrom;
  TNamePanel* pnlPolTo;
  platform::ui::TRadioGroup* rgPolChange;
  platform::ui::TButton* btnPolRun;
  platform::ui::TButton* btnPolQuit;
  platform::ui::TEdit* edtDiaAgy;
  platform::ui::TEdit* edtDiaFrom;
  platform::ui::TLabel* lblDiaTo;
  platform::ui::TEdit* edtDiaTo;
  platform::ui::TLabel* lblDiaDate;
  platform::ui::TDateTimeEdit* edtDiaDate;
  TNamePanel* pnlDiaAgy;
  TNamePanel* pnlDiaFrom;
  TNamePanel* pnlDiaTo;
  platform::ui::TRadioGroup* rgDiaOption;
  platform::ui::TButton* btnDiaRun;
  platform::ui::TButton* btnDiaQuit;
  platform::ui::TEdit* edtInfoDSN;
  platform::ui::TEdit* edtInfoAP;
  platform::ui::TEdit* edtInfoPOL;
  platform::ui::TEdit* edtInfoDiaryNDX;
  platform::ui::TEdit* edtInfoSQLPath;

  // The five queries; each takes the SQL database name just before use.
  platform::pvdb::TPvQuery Validation{"Validation"};
  platform::pvdb::TPvQuery PvQuery1{"PvQuery1"};
  platform::pvdb::TPvQuery pvChgCltQuery{"pvChgCltQuery"};
  platform::pvdb::TPvQuery pvStatusTypeQuery{"pvStatusTypeQuery"};
  platform::pvdb::TPvQuery pvSuspItem{"pvSuspItem"};

private:
  void BuildControls();
  platform::ui::TTabSheet* AddTab(const char* name, const char* caption);
  platform::ui::TEdit* AddField(platform::ui::TTabSheet* tab, const char* label, const char* name, int width,
                                TNamePanel** panel, platform::ui::TLabel** labelOut = nullptr);
  platform::ui::TRadioGroup* AddChoice(platform::ui::TTabSheet* tab, const char* name, const char* caption,
                                       std::vector<std::string> items);
  platform::ui::TButton* AddButton(platform::ui::TTabSheet* tab, const char* name, const char* caption);
  platform::ui::TEdit* AddInfo(const char* label, const char* name);

  // Events.
  void FormActivate();
  void SetOrlFiles();
  void AgencyExit(platform::ui::TEdit* source);
  void CltChangeClick();
  void PolChangeClick();
  void DiaOptionClick();
  void CltRunClick();
  void PolRunClick();
  void DiaRunClick();
  void QuitClick();
  // PolKind: the kind of code the policy fields hold for the chosen change.
  tValidation PolKind() const;
  std::string Agency() const;

  // Runs: body() with fresh counts and the log and files closed on every way out; an
  // exception is logged and shown with what the run changed in its stores (kStopped). Answers
  // body's answer.
  RunEnd RunGuarded(const RunStores& stores, const std::function<RunEnd()>& body);
  // StoresText: what the last run changed, store by store ("25,000 records changed in POL,
  // the Policy table unchanged"; "nothing changed in POL or the Policy table").
  std::string StoresText() const;
  // EndedText: what a run that ended by an error changed ("Not complete: " + StoresText), or
  // that it changed nothing.
  std::string EndedText() const;
  // PartText: how the last run ended and what it changed, as one part of a run of two
  // ("complete, 2 records changed in AP, 2 rows changed in the Customer table").
  std::string PartText(RunEnd end) const;
  // ClickGuarded: a Run button's work, ignored while a run is going.
  void ClickGuarded(const std::function<void()>& work);
  bool OpenPair(std::string_view key, std::string_view name, RecordFilePair& pair);
  // FileWritable: the record file of an index key may be written (not read-only, no denywrite
  // fault); otherwise logged and shown (false). Checked before a run changes anything.
  bool FileWritable(std::string_view key, std::string_view name);
  void ClosePair(RecordFilePair& pair);
  RunEnd Abandon();
  // TablesWritable: before anything changes, the SQL database can be written (not read-only,
  // its write lock free) and each table is read once; otherwise logged and shown (false).
  bool TablesWritable(std::initializer_list<const char*> tables);
  // RewriteScanned: a record read by a scan written back over its stored copy (read back by
  // its first keyLength bytes, then updated; never inserted); counted, a failure logged with
  // its step ("Error (4) on readback of pol [...]").
  bool RewriteScanned(int16_t handle, std::vector<char>& record, int32_t length, size_t keyLength, const char* file);
  // EndRun: the run's closing status: completeText when no record write failed (with the
  // counts by store when the stores moved different numbers of items); otherwise one text
  // naming the counts by store, logged, in the status bar and shown. Closes the log.
  RunEnd EndRun(const std::string& completeText);
  void SetStatus(std::string_view text);
  void Progress(std::string_view text);
  void SetQueryDatabase(platform::pvdb::TPvQuery& query);
  void SetStatusQuery(const std::string& itemType, const std::string& condition);
  // MoveSuspItemRow: the SuspItem row of one item given the new assigned-to; logged; rows
  // changed.
  int64_t MoveSuspItemRow(const std::string& agency, const std::string& item, const std::string& to);
  // UpdateSuspItems: "Update SuspItem set <setSql>" (its value bound as :NewValue) for the
  // agency's open items of a type, with extraSql and its values; logged, run; rows changed.
  int64_t UpdateSuspItems(const std::string& setSql, const std::string& setValue, const std::string& agency,
                          const std::string& itemType, const std::string& extraSql,
                          const std::vector<std::pair<std::string, std::string>>& extraParams);

  StartOptions options_;
  std::string sqlName_;
  std::string sqlPath_;
  bool filesSet_ = false;
  bool running_ = false;
  TReassignLog log_;
  RunCounts counts_;
  RunStores stores_;
  RecordFilePair ap_;
  RecordFilePair pol_;
  RecordFilePair susp_;
};

// SQLQuote is in sql_text.h. ShowMsg: an information box with the text.
void ShowMsg(std::string_view text);
// GetBuildDate: the date of the program file (0 when it cannot be read).
platform::base::TDateTime GetBuildDate(std::string_view programPath);

}  // namespace reassign
