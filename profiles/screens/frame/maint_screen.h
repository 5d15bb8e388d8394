// File: profiles/screens/frame/maint_screen.h
// TMaintScreen: the one design of the maintenance screens (producer, bank, department,
// transaction, class, G/L account, agency, vendor, and the company screen, whose older design
// its own overrides of the departure hooks describe). Each is a modal dialog over one table of
// the shared data module, mirrored in the "ap" record file, with a toolbar that steps, finds,
// creates, prints, shows history, deletes, opens help and saves; every save and delete leaves
// an audit record with the main program.
//
// How a screen plugs in:
//   1. Describe it in a TMaintScreenConstants record (its texts, codes, table, widths).
//   2. Derive a final class from TMaintScreen. In its constructor create the data controls in
//      the order the change list should print them, making the three common ones with
//      MakeNumberControl, MakeNameEdit and MakeAlphaEdit (an address block with
//      MakeAddressControls); give every data control its Hint (the field name the change list
//      prints). End the constructor with FormCreate().
//      A screen that departs from the pattern overrides the departure hooks (below).
//   3. Override the hooks: ClearField (empty the controls, new-record defaults), LoadFields
//      (controls from the located row, extra fields; set every numeric edit here, since what
//      the code sets is where the walk's "changed since entered" starts), WriteColumns (row
//      from the controls), FillApFields (the screen's "ap" fields after the alpha code; an
//      address through PutApAddress), StoreExtraFields (each field through PutExtraField; a
//      field LoadFields reads goes through ReadExtraField) with SavedExtraFields (the list of
//      the fields it writes, which the frame keeps as loaded), and, when needed, ValidateForSave
//      (refuse a save before anything is written); a screen with more to do at show, Create
//      New, a save or a typed number not on file overrides Shown, NewItemStarted, Saved or
//      TakeUnknownNumber.
//   4. Write its export with ShowMaintenanceScreen (export_frame.h) and register it in
//      RegisterScreenExports (library_exports.cpp). Controls the walk passes by (plain combos, check boxes,
//      numeric edits when countNumericEdits is off) get an OnChange that calls SetNeedToSave.
//
//   class TfrmDept final : public TMaintScreen {
//   public:
//     explicit TfrmDept(TComponent* owner) : TMaintScreen(owner, kDepartmentScreen) {
//       apDpt = MakeNumberControl("apDpt", "Code");
//       edtName = MakeNameEdit("edtName");
//       edtAlpha = MakeAlphaEdit();
//       ...
//       FormCreate();
//     }
//     ...
//   };
//
// The pattern's rules (in the methods below): the number on Save and Delete is the one in the
// number control, located again; a row is edited or deleted only when located; an "ap"-only
// profile shows as new with its number; Yes to the save question goes on only after a
// successful save (a save that raises keeps the screen open); a save and a delete run the
// frame's one sequence (store_run.h): the row, the "ap" record and the extra fields are
// written whole or not at all, the audit record last; a record whose row, "ap" record or
// extra fields another user changed since it was shown is refused, shown and logged, and
// nothing is written; a screen closes its table only when its creation opened
// it and steps from its own record, located again, so a nested screen on the same table does
// not disturb it; no exception leaves a handler (shown, and logged with LogError and 76); the
// agency of locate, filter, "ap" key and a new row is the current agency.
//
// Callers: the screens' exports, on the user-interface thread, with the host calls bound.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/base/stored_code.h"
#include "platform/pvdb/table.h"
#include "platform/ui/form_state.h"
#include "platform/ui/forms.h"
#include "platform/ui/std_controls.h"
#include "profiles/core/ap_number.h"
#include "profiles/core/auto_advance.h"
#include "profiles/core/data_files.h"
#include "profiles/core/profile_records.h"
#include "profiles/core/zip_state.h"
#include "profiles/screens/frame/change_walk.h"
#include "profiles/screens/frame/screen_parts.h"
#include "profiles/screens/frame/screen_record_file.h"
#include "profiles/screens/frame/shown_record.h"
#include "profiles/screens/frame/store_run.h"
#include "profiles/screens/frame/table_step.h"

namespace profiles {

// TMaintScreenConstants: what one maintenance screen is. Log texts are templates: "%k" stands
// for the key (number right-justified to 6), "%n" for the name edit's text, "\r" and "\n"
// for the carriage return and line feed.
struct TMaintScreenConstants {
  std::string_view formName;                              // "frmBank"
  std::string_view caption;                               // "Bank Maintenance"
  std::string_view apType;                                // "ap" profile type, "009"
  std::string_view nextNumberCode;                        // GetNextProfileNum, AlphaSearch and print code, "009"
  int keptFrom = 1;                                       // characters kept of GetNextProfileNum's text (1-based)
  int keptTo = 0;                                         //   0: to the end
  size_t numberWidth = platform::base::kProfileCodeWidth;  // width of the number (exit, table column)
  // agencyCode: the rows are the agencies themselves: the number is the agency code (column
  // "AgyCode", kept as typed, trimmed) and the screen browses every agency; else the number is
  // the column "Number" and the screen shows the current agency's rows.
  bool agencyCode = false;
  std::string_view rightsItem;                            // "519"
  uint8_t auditKind = 0;                                  // 129
  std::string_view historyTitle;                          // "Bank"
  int helpTopic = 0;                                      // 4
  platform::pvdb::TPvTable TDataFiles::*table = nullptr;  // &TDataFiles::pvtBank
  std::string_view tableDisplayName;                      // "Bank Table"
  // locate: the data module's locate of the kind (agency, number).
  bool (*locate)(std::string_view agency, std::string_view number) = nullptr;
  std::string_view sourceName;        // "Tellary.BankPro"
  std::string_view formStateSection;  // "BankMaint"
  std::string_view kindName;          // "atBank" (the print dialog's range)
  TApType numberKind = atInvalid;     // the number control's kind
  char alphaSaveKind = 'P';           // vDoAlphaKey's kind on save
  char alphaEnterKind = ' ';          // vDoAlphaKey's kind on entering the alpha edit
  bool countNumericEdits = false;     // numeric edits count in the change walk
  bool deleteNeedsPassword = false;   // fCheckPassword(1) before a delete
  bool stepOnShow = true;             // an empty number control steps to the first row on show
  bool noKeepsLastNumber = false;     // No to the save question keeps strLastNum
  bool traceApWrite = false;          // "Status <n> writing ap 00 rec" after the "ap" write
  std::string_view hintNoun;          // "bank", in the tool buttons' hints
  std::string_view newItemName = "";  // the name Create New shows ("" leaves it empty)
  // Messages.
  std::string_view saveQuestion;
  std::string_view deleteQuestion;
  std::string_view noNumber;
  std::string_view editRefused;
  std::string_view createRefused;
  std::string_view deleteRefused;
  std::string_view editLog;        // "Edited Bank \r%k"
  std::string_view addLog;         // "Added Bank \r%k"
  std::string_view deleteLog;      // "Deleted Bank \r\n%k %n"
  std::string_view creationError;  // "Error creating bank profile:"
};

// TApImage: an "ap" record as a save builds it: 160 bytes, zero-filled.
using TApImage = std::array<char, kApRecordLength>;
// PutApField: text blank-padded or cut to width at offset.
void PutApField(TApImage& image, size_t offset, size_t width, std::string_view text);
// PutApNoAddress: the address fields of a screen without address data: the two lines, city,
// state and ZIP blank (offsets 51 to 121) and the ZIP extension one blank, then zeros.
void PutApNoAddress(TApImage& image);
// PutApAddress: the address variant at offset 51: two lines (25), city (14), state (2),
// ZIP (5) and its extension (4) split from the masked ZIP text, with the debug lines.
void PutApAddress(TApImage& image, std::string_view add1, std::string_view add2, std::string_view city,
                  std::string_view state, std::string_view maskedZip);
// PutApZip: the ZIP (5, offset 117) and its extension (4, offset 122) split from the masked
// ZIP text, with the debug lines "FullZip a [...]", "FullZip b [...]" and "ExtZip [...]".
void PutApZip(TApImage& image, std::string_view maskedZip);

// TAddressControls: the address block of a screen with address data.
struct TAddressControls {
  TAutoAdvanceEdit* edtAddr1;
  TAutoAdvanceEdit* edtAddr2;
  TAutoAdvanceEdit* edtCity;
  TPKMStateComboBox* cbState;
  TKivZipCodeEdit* edtZip;
};

class TMaintScreen : public platform::ui::TForm {
public:
  using TSaveEnd = profiles::TSaveEnd;  // the code field here is the number control

  TMaintScreen(platform::ui::TComponent* owner, const TMaintScreenConstants& constants);
  ~TMaintScreen() override;
  std::string ClassName() const override { return "TMaintScreen"; }
  const TMaintScreenConstants& Constants() const { return k_; }

  // State (the pattern's fields).
  std::string strCurrent;  // the current-number field (strBank, strDpt, ...)
  std::string strLastNum;
  int32_t status = 0;
  rApRec ApRec;
  bool fDoingLoad = false;
  bool fNeedToSave = false;
  bool fNewItem = false;
  bool ViewSec = false;
  bool EntrySec = false;
  bool EditSec = false;
  bool DelSec = false;
  bool fSupressLoad = false;

  // Toolbar.
  platform::ui::TToolBar* ToolBar1;
  platform::ui::TToolButton* btnSearch;
  platform::ui::TToolButton* btnFirst;
  platform::ui::TToolButton* btnPrev;
  platform::ui::TToolButton* btnNext;
  platform::ui::TToolButton* btnLast;
  platform::ui::TToolButton* btnAdd;
  platform::ui::TToolButton* btnPrint;
  platform::ui::TToolButton* btnHistory;
  platform::ui::TToolButton* btnDelete;
  platform::ui::TToolButton* btnWikiHelp;
  platform::ui::TToolButton* btnSave;
  platform::ui::TToolButton* btnExit;
  platform::ui::TRegIniFile* RzRegIniFile1;
  platform::ui::TFormState* RzFormState1;

  // The pattern's methods.
  virtual bool fForSaveFlag() const;
  virtual std::string ChangedLog() const;
  virtual void ClearModifiedFlag();
  // Unsaved: the record shown has unsaved work: the change walk or a change event marked it
  // and a control shows something other than what was loaded or saved.
  bool Unsaved() const;
  // CheckForSave: the save question (AskSaveQuestion) when there is unsaved work and Save is
  // on; false means do not go on with what was asked.
  bool CheckForSave(platform::ui::TComponent* sender);
  void StepList(TStep step);
  // LocateCurrent: true when the table row or the "ap" record of strCurrent is found
  // (RowLocated / ApLocated tell which).
  bool LocateCurrent();
  bool RowLocated() const { return rowLocated_; }
  bool ApLocated() const { return apLocated_; }
  // LocateRefused: the last LocateCurrent found a record the screen refuses (RefuseLocated).
  bool LocateRefused() const { return locateRefused_; }
  void LoadScreen();
  void vSetSecValues();
  virtual void EnableFields(bool fFlag);
  // SetToolbar: History, Delete, Create New and Save on or off (the last three only with the
  // "ap" file open).
  void SetToolbar(bool history, bool del, bool add, bool save);
  // ApOpen: the "ap" file opened at creation; without it Save, Delete and Create New stay off.
  bool ApOpen() const { return apFile_.IsOpen(); }
  // Table: the screen's table of the data module (EInvalidOperation when there is no module).
  platform::pvdb::TPvTable& Table() const;
  TApNumber* NumberControl() const { return number_; }
  TAutoAdvanceEdit* NameEdit() const { return name_; }
  TAutoAdvanceEdit* AlphaEdit() const { return alpha_; }

  // Event handlers (each catches what is raised inside it, logging it with 76).
  void FormShow();
  bool FormCloseQuery();
  void FormClose();
  void NumberExit();
  void edtAlphaEnter();
  void btnSearchClick();
  // StepClick: the First, Previous, Next and Last buttons' handler.
  void StepClick(TStep step) {
    RunGuarded(StepHandlerName(step), [&] { StepList(step); });
  }
  void btnAddClick();
  void btnPrintClick();
  void btnHistoryClick();
  void btnDeleteClick();
  void btnWikiHelpClick();
  void btnSaveClick();

protected:
  // Control factories, in the order the screen wants them among its components.
  TApNumber* MakeNumberControl(const char* name, const char* hint);
  TAutoAdvanceEdit* MakeNameEdit(const char* name, const char* hint = "Name");
  TAutoAdvanceEdit* MakeAlphaEdit(const char* name = "edtAlpha");
  // MakeAddressControls: the two address lines (Hint "Address", 50 characters), the city
  // ("City", 30), the state list ("State") and the ZIP edit ("Zipcode", the US mask), in
  // that order; the ZIP edit fills city and state and looks up the data module's ZIP table.
  TAddressControls MakeAddressControls();
  // MakeValueList: a drop-down list of items with their values; choosing one marks unsaved work
  // (the walk does not cover plain lists).
  platform::ui::TComboBox* MakeValueList(const char* name, const char* hint,
                                    std::initializer_list<std::pair<const char*, const char*>> items);
  template <class T>
  T* Make(const char* name, const char* hint = "") {
    return MakeControl<T>(this, this, name, hint);
  }

  // FormCreate: the creation steps; the derived constructor calls it last. apOpenLine: the
  // line the "ap" open names (0: the frame's own).
  void FormCreate(int apOpenLine = 0);

  // The screen's parts.
  virtual void ClearField() = 0;
  // LoadFields: the controls from the located row (the number control is set afterwards).
  virtual void LoadFields(platform::pvdb::TPvTable& table) = 0;
  // ValidateForSave: false refuses the save before anything is written (the screen has told
  // the user why).
  virtual bool ValidateForSave() { return true; }
  // WriteColumns: the row's columns from the controls (the row is in edit or insert mode;
  // the number column, "AgyCode" and, when the table has it, "AlphaCode" are set by the
  // pattern).
  virtual void WriteColumns(platform::pvdb::TPvTable& table, const std::string& alpha) = 0;
  // FillApFields: the screen's fields of the image, after the alpha code (offset 25 on).
  virtual void FillApFields(TApImage& image) = 0;
  // BeforeApWrite: what the screen tells the main program once the row is posted, before the
  // "ap" record is written.
  virtual void BeforeApWrite() {}
  // SaveUndone: a save whose "ap" record could not be written has put its row back.
  virtual void SaveUndone() {}
  // StoreExtraFields: the screen's extra fields, each through PutExtraField, after the "ap"
  // record and before the audit record; a field not stored takes the whole save back.
  virtual void StoreExtraFields() {}
  // PrepareTables: the data module's components set up before the screen's table opens.
  virtual void PrepareTables() {}
  // Shown: what the screen does when it is shown, after the frame's own steps.
  virtual void Shown() {}
  // NewItemStarted: Create New has emptied the screen and put the new number in.
  virtual void NewItemStarted() {}
  // Saved: the end of a successful save.
  virtual void Saved() {}
  // ApAgency: the agency part of the screen's "ap" keys (the current agency).
  virtual std::string ApAgency() const;
  // RefuseLocated: true when the "ap" record just read in ApRec is not this screen's to
  // show or write (the screen has told the user and emptied itself); LocateCurrent then
  // answers false and Save writes nothing.
  virtual bool RefuseLocated() { return false; }

  // Departure hooks: where a screen of an older design (the company screen) departs from the
  // pattern; the defaults are the pattern.
  // ApRecordAloneLocates: a number with only its "ap" record on file counts as found.
  virtual bool ApRecordAloneLocates() const { return true; }
  // StepsReadEndsAfresh: First and Last read the table afresh (filter off and on).
  virtual bool StepsReadEndsAfresh() const { return false; }
  // ApplyRights: the rights rule on the toolbar after a load or save (kLoaded), a number not
  // on file (kNotOnFile) or Create New (kCreateNew).
  enum class TRightsFor { kLoaded, kNotOnFile, kCreateNew };
  virtual void ApplyRights(TRightsFor moment);
  // TakeUnknownNumber: a number not on file was left (before: the number shown until then);
  // true when the screen dealt with it; the default empties the screen for a new record.
  virtual bool TakeUnknownNumber(const std::string& before) {
    (void)before;
    return false;
  }
  // AlphaForSave: the alpha code a save stores (row and "ap" record): the alpha edit's
  // trimmed text, else the main program's for the name, blank-padded to 6.
  virtual std::string AlphaForSave() const;
  // LoadGuard: how a load's exception is shown and logged.
  virtual TGuard LoadGuard() const { return TGuard("LoadScreen"); }
  // Trace: a trace line of locate, load and save (the default writes none).
  virtual void Trace(const std::string& line) const { (void)line; }
  // AuditWritten: a save has written its audit record (added: of a new record; key: the
  // number as the audit keys it).
  virtual void AuditWritten(bool added, const std::string& key) {
    (void)added;
    (void)key;
  }

  // Helpers for the screens' parts.
  // LogText: a log template of the constants with the key and the name filled in.
  std::string LogText(std::string_view templ, std::string_view key) const;
  // PutApName: the name edit's text cut to 25 at offset 25, and the kind byte after it.
  void PutApName(TApImage& image, char kind = ' ') const;
  // SetNeedToSave: the change handler of a control the walk does not cover.
  void SetNeedToSave();
  // ApPath: the "ap" file's path.
  const std::string& ApPath() const { return apFile_.Path(); }
  // DataAcquired: the creation got the data module.
  bool DataAcquired() const { return dataAcquired_; }
  // OpenTableHere: a further table of the data module opened (PVTableOpen) for the screen's
  // life; the screen closes it with its own table, and only when it was this call that opened it.
  void OpenTableHere(platform::pvdb::TPvTable& table, std::string_view displayName);

  // StoredNumber: a number in the one stored form of the screen's codes, right-justified with
  // blanks to the number width, leading zeros of a code of digits dropped (an agency code is
  // only trimmed and right-justified); KeyNumber: the same to 6, for keys, extra-field keys and
  // the audit.
  std::string StoredNumber(std::string_view number) const;
  std::string KeyNumber(std::string_view number) const;
  // ShowsNewRecord: the screen now holds a new record, not on file, under number: a save is
  // refused when another workstation adds a record under it meanwhile.
  void ShowsNewRecord(std::string_view number) {
    ForgetShown();
    shown_.KeepNew(StoredNumber(number));
  }
  // ReadExtraField: an extra field of the record shown, read in LoadFields (GetDBDEFN2Data
  // with a one-blank type); its value is kept with the record, so that a save or delete over
  // another workstation's change of it is refused.
  std::string ReadExtraField(std::string_view fieldCode, std::string_view key);
  // SavedExtraFields: every extra field a save of the record numbered number (in its stored
  // form) writes, the screen's one list of them: each field's context agency, code and key
  // (no value). The frame keeps their values as loaded and as saved, and refuses a save or
  // delete over another workstation's change of one, whether the screen shows it or not; a
  // save that writes a field not on the list is refused as the screen's fault.
  virtual std::vector<TExtraField> SavedExtraFields(const std::string& number) const {
    (void)number;
    return {};
  }
  // ExtraFieldsUnder: the fields of codes under key within agency ("": the context agency
  // of now), as SavedExtraFields lists them.
  static std::vector<TExtraField> ExtraFieldsUnder(std::initializer_list<std::string_view> codes,
                                                   std::string_view key, std::string agency = {});
  // PutExtraField: an extra field written by StoreExtraFields, as part of the save: a field
  // the main program does not store fails the save, which then keeps nothing. False when not
  // stored (the frame tells the person).
  bool PutExtraField(std::string_view fieldCode, std::string_view value, std::string_view key,
                     std::string_view type = " ", TExtraFieldPut how = TExtraFieldPut::kDictionary);
  // UnsavedBesidesNumber: unsaved work on the record shown, the number control's own change
  // left out.
  virtual bool UnsavedBesidesNumber();
  // TakeTypedNumber: the record screens' typed-code step (TakeTypedCode) for number, typed in
  // the number control over the record shown under before (onFile: number's record is stored,
  // and located): with unsaved work on the shown one the save question is asked while the
  // number control shows before again (the answer already given when a Yes is saving), Yes
  // saving it under its own number; then show puts up what number names (its record, or an
  // empty screen for a new one) and answers false when it could not. kTypedShown when the
  // screen now shows it; kNotSaved when it stays on the record shown (Cancel, a save that
  // failed) or show failed.
  TSaveEnd TakeTypedNumber(const std::string& before, const std::string& number, bool onFile,
                           const std::function<bool()>& show);

private:
  TSaveEnd Save();
  // SaveShown: Save run as the Save button's handler; kNotSaved also when it raised (shown).
  TSaveEnd SaveShown();
  // NormalisedNumber: the number control's text in the stored form (StoredNumber).
  std::string NormalisedNumber() const;
  // TakeNumber: the number exit's steps on the number control's text: kSaved when there is
  // nothing to take (the number shown, loads suppressed); otherwise TakeTypedNumber's answer
  // (kNotSaved also for a record the screen refuses, which has emptied it).
  TSaveEnd TakeNumber();
  // ShowNumber: the screen on number, typed over the record shown under before: its record
  // loaded (onFile), else emptied for a new record under it; false when the record is gone.
  bool ShowNumber(const std::string& before, const std::string& number, bool onFile);
  // TypedNumberNamesAnother: when the number control holds another number than the current
  // one and that number is on file (or refused), takes it (TakeNumber) and answers
  // kTypedShown when the screen now shows that record, kNotSaved when it does not; kSaved
  // when there is no such number (the save goes on).
  TSaveEnd TypedNumberNamesAnother();
  // NumberColumn: the table's column of the screen's number.
  std::string_view NumberColumn() const { return k_.agencyCode ? "AgyCode" : "Number"; }
  void ReleaseResources();
  // KeepShownRow: the located row kept as the row shown.
  void KeepShownRow();
  // KeepShownStores: the "ap" record and the extra fields of the number shown kept as now
  // stored (after a save).
  void KeepShownStores();
  // KeepSavedFields: every field SavedExtraFields lists for the number shown kept, its value
  // the one the save running wrote, else the one stored now (a field kept already keeps its
  // value unless written).
  void KeepSavedFields();
  // ForgetShown: nothing stored is shown.
  void ForgetShown();
  // ShownApKey: the "ap" key of the number shown.
  std::string ShownApKey() const;
  // ApHandles: the "ap" file's handle when it is open, for the locks of a save or delete.
  std::vector<int16_t> ApHandles() const;
  // ShownConflict: why the record shown may not be written or deleted: its row, "ap" record
  // or an extra field changed, deleted or added elsewhere since it was shown ("" when none).
  std::string ShownConflict(bool rowOnFile);
  // WriteSave: the save's writes through run: the row, the "ap" record, the extra fields.
  bool WriteSave(TStoreRun& run, bool onFile, const std::string& alpha, const std::string& key,
                 const std::string& agency, const std::string& padded);
  // Relocate: the table back on this screen's own row (before a step from it).
  void Relocate();

  const TMaintScreenConstants& k_;
  TApNumber* number_ = nullptr;
  TAutoAdvanceEdit* name_ = nullptr;
  TAutoAdvanceEdit* alpha_ = nullptr;
  TKivZipCodeEdit* zip_ = nullptr;
  TScreenRecordFile apFile_;
  bool dataAcquired_ = false;
  bool tableOpenedHere_ = false;
  std::vector<std::pair<platform::pvdb::TPvTable*, std::string>> moreTablesOpenedHere_;
  bool rowLocated_ = false;
  bool apLocated_ = false;
  bool locateRefused_ = false;
  bool savingAfterYes_ = false;  // a save runs as the Yes of the save question
  // The row as this screen loaded or last saved it, under its number: a save or delete of
  // that number over a row another workstation has changed or deleted since is refused.
  TShownRow shown_;
  // The "ap" record and the extra fields as shown.
  TShownImage shownAp_;
  // What the controls showed of the record as loaded or saved.
  TShownValues shownValues_;
  std::vector<TExtraField> keptFields_;
  std::vector<TExtraField> fieldsRead_;     // read by the LoadFields running
  std::vector<TExtraField> fieldsWritten_;  // written by the save running
  std::vector<TExtraField> fieldsDeclared_;  // SavedExtraFields of the save running
  std::string undeclaredField_;             // a field the save running wrote off that list
  TStoreRun* run_ = nullptr;               // the save running StoreExtraFields
};

}  // namespace profiles
