// File: profiles/screens/clients/risk_location_screen.cpp
#include "profiles/screens/clients/risk_location_screen.h"

#include <algorithm>
#include <initializer_list>

#include "platform/base/stored_code.h"
#include "platform/base/text.h"
#include "platform/ui/dialogs.h"
#include "profiles/core/data_files.h"
#include "profiles/core/data_paths.h"
#include "profiles/core/host_calls.h"
#include "profiles/screens/frame/control_table.h"
#include "profiles/screens/frame/screen_parts.h"
#include "profiles/screens/frame/store_run.h"

namespace profiles {

namespace ui = platform::ui;
namespace pvdb = platform::pvdb;
using platform::base::Trim;

namespace {

// Runs the dialog that edits one insured's risk locations in the RiskLoc table. The constructor
// builds the toolbar and fields from control tables, wires the step, show and close handlers, and
// opens RiskLoc and the zip-code table. Callers call SetCurrent, which fixes the client and
// insured, filters the table and picks the location, and then LoadScreen, which finds that row,
// fills the fields and keeps the row in shown_. Save and Delete hand locate, conflict, write and
// done callbacks to RunRecordSave and RunRecordDelete, which compare against shown_ and clear the
// edits only on success. ReleaseTable runs on close and again on destruction, and dataAcquired_
// makes the second call do nothing.
constexpr std::string_view kTableDisplayName = "Risk Location Table";
// Record name that begins the refusal messages, as in "Risk location was not saved: ".
constexpr std::string_view kWhat = "Risk location";

}  // namespace

TfrmRiskLocations::TfrmRiskLocations(ui::TComponent* owner) : ui::TForm(owner) {
  SetName("frmRiskLocations");
  SetCaption(kRiskLocationsCaption);
  BorderStyle = ui::TFormBorderStyle::bsDialog;
  Position = ui::TPosition::poScreenCenter;
  UnattendedResult = ui::mrCancel;

  using F = TfrmRiskLocations;
  // Function-local statics are built once and shared by every instance, so handlers get the form
  // as a parameter and never capture it.
  static const TControlTable<F> kToolbar = {
      Control<&F::btnFirst>("btnFirst", "<<"),
      Control<&F::btnPrev>("btnPrev", "<"),
      Control<&F::btnNext>("btnNext", ">"),
      Control<&F::btnLast>("btnLast", ">>"),
      Control<&F::btnNew>("btnNew", "N&ew", {}, {{ceClick, [](F& f) {
                            // If the save question is cancelled or its save is refused, New stops
                            // and the shown location keeps its edits.
                            if (!f.AskToSave()) return;
                            // Client and insured stay the same, so SetCurrent keeps the existing
                            // filter and only the location becomes new.
                            f.SetCurrent(f.curClt_, f.curIns_, kNewRiskLocation);
                            f.ClearData();
                          }}}),
      Control<&F::btnDelete>("btnDelete", "&Delete", {}, &F::Delete),
      Control<&F::btnSave>("btnSave", "S&ave", {}, {{ceClick, &F::Save}}),
      Control<&F::btnExit>("btnExit", "E&xit", {}, {{ceClick, [](F& f) {
                             if (f.AskToSave()) f.Close();
                           }}}),
  };
  static const TControlTable<F> kControls = {
      Label<F>("lblLocation", "Location"),
      Control<&F::fldNumber>("fldNumber", "", {.disabled = true}),
      Control<&F::fldName>("fldName", "Name"),
      Label<F>("lblAddress", "Address"),
      Control<&F::fldAddress1>("fldAddress1", "Address 1"),
      Control<&F::fldAddress2>("fldAddress2", "Address 2"),
      Control<&F::fldCity>("fldCity", "City", {.noTabStop = true}),
      Control<&F::fldState>("fldState", "State"),
      Zip<&F::fldZipCode, &F::fldCity, &F::fldState>("fldZipCode", "Zipcode",
                                                     {.mask = kUsZipMask, .lastFormat = kUsZipMask}),
      Control<&F::StatusBar1>("StatusBar1"),
  };
  // The toolbar must exist before kToolbar is built, because those buttons are parented to it.
  ToolBar1 = MakeControl<ui::TToolBar>(this, this, "ToolBar1");
  BuildControls(*this, ToolBar1, kToolbar);
  BuildControls(*this, this, kControls);

  // Every step button asks the save question first, and a false answer leaves the screen where it
  // is.
  WireStepButtons({btnFirst, btnPrev, btnNext, btnLast}, [this](TStep step) {
    RunGuarded(StepHandlerName(step), [&] {
      if (AskToSave()) StepList(step);
    });
  });
  OnShow = [this](ui::TComponent*) { RunGuarded("FormShow", [&] { FocusControl(fldName); }); };
  // Closing releases the tables. The destructor's later ReleaseTable call then returns at once.
  OnClose = [this](ui::TComponent*, ui::TCloseAction&) { RunGuarded("FormClose", [&] { ReleaseTable(); }); };

  RunGuarded(TGuard::Creation("TfrmRiskLocations.FormCreate", ": "), [&] {
    // On failure nothing is opened and dataAcquired_ stays false, so ReleaseTable frees nothing.
    dataAcquired_ = InitDataFiles(this);
    if (!dataAcquired_) return;
    RiskLocTable.SetTableName("RiskLoc");
    PVTableOpen(RiskLocTable, kTableDisplayName);
    // The zip-code table lives in DataFiles and is opened here only when it is not already active.
    if (!DataFiles->pvtZipCodes.Active()) {
      DataFiles->pvtZipCodes.SetDatabaseName(riskdb);
      PVTableOpen(DataFiles->pvtZipCodes, "Zip Codes");
    }
    fldZipCode->TblPVTable = &DataFiles->pvtZipCodes;
  });
}

TfrmRiskLocations::~TfrmRiskLocations() { ReleaseTable(); }

void TfrmRiskLocations::ReleaseTable() {
  if (!dataAcquired_) return;
  // Cleared before releasing, so a repeated call returns immediately.
  dataAcquired_ = false;
  // The zip edit is detached from the shared table before the data files are freed.
  fldZipCode->TblPVTable = nullptr;
  if (RiskLocTable.Active()) PVTableClose(RiskLocTable, kTableDisplayName);
  FreeDataFiles();
}

void TfrmRiskLocations::SetCurrent(std::string_view strClt, std::string_view strInsured, int iRL) {
  host_calls::WriteDebugLog("TfrmRiskLocations.SetCurrent([" + std::string(strClt) + "][" + std::string(strInsured) + "][" +
                      std::to_string(iRL) + "])");
  // Client and insured are compared and filtered in the table's own form (right-justified),
  // so a location is never looked for under a number the table does not hold.
  constexpr auto kWidth = static_cast<int32_t>(platform::base::kItemCodeWidth);
  // Both codes are converted to their stored form and right-justified to kItemCodeWidth, which is
  // the fixed-width key the filter and Locate compare against.
  const std::string clt = host_calls::RightJust(platform::base::StoredCode(strClt, kWidth), kWidth);
  const std::string ins = host_calls::RightJust(platform::base::StoredCode(strInsured, kWidth), kWidth);
  // The filter is rebuilt only when the pair changes or the table is unfiltered. Changing only the
  // location keeps the current filter.
  if (clt != curClt_ || ins != curIns_ || !RiskLocTable.Filtered()) {
    const std::string filter = "AgyCode = " + host_calls::MakeString(host_calls::GetCurrentAgency()) +
                               " and CltNum = " + host_calls::MakeString(clt) + " and InsNum = " + host_calls::MakeString(ins);
    host_calls::WriteDebugLog("Setting Filter to [" + filter + "]");
    RiskLocTable.SetFilter(filter);
    RiskLocTable.SetFiltered(true);
  }
  curClt_ = clt;
  curIns_ = ins;
  curRL_ = iRL;
}

bool TfrmRiskLocations::LocateCurrent() {
  host_calls::WriteDebugLog(" TfrmRiskLocations.LocateCurrent;");
  // A new location, or a closed table, returns false without searching.
  if (curRL_ == kNewRiskLocation || !RiskLocTable.Active()) return false;
  return RiskLocTable.Locate("AgyCode;CltNum;InsNum;Number",
                             {pvdb::Value(host_calls::GetCurrentAgency()), pvdb::Value(curClt_), pvdb::Value(curIns_),
                              pvdb::Value(int64_t{curRL_})});
}

void TfrmRiskLocations::LoadScreen() {
  ClearData();
  // The kept row is dropped first, so a new or vanished location leaves nothing to compare
  // against.
  shown_.Forget();
  // A location no longer on file is shown as a new one: a save numbers it afresh, never
  // bringing back a location another workstation deleted.
  if (curRL_ != kNewRiskLocation && !LocateCurrent()) curRL_ = kNewRiskLocation;
  if (curRL_ == kNewRiskLocation) return;
  // The row is recorded under ShownKey as loaded. Save and Delete later check the current row
  // against it.
  shown_.Keep(RiskLocTable, ShownKey());
  fldNumber->SetText(std::to_string(RiskLocTable.FieldByName("Number").AsInteger()));
  fldName->SetText(Trim(RiskLocTable.FieldByName("Name").AsString()));
  fldAddress1->SetText(Trim(RiskLocTable.FieldByName("Address1").AsString()));
  fldAddress2->SetText(Trim(RiskLocTable.FieldByName("Address2").AsString()));
  fldCity->SetText(Trim(RiskLocTable.FieldByName("City").AsString()));
  fldState->SetIndexTo(RiskLocTable.FieldByName("State").AsString());
  fldState->SetZips();
  fldZipCode->SetText(RiskLocTable.FieldByName("Zip").AsString());
  // Flags are cleared after the fields are filled, so loading does not count as an edit for
  // NeedToSave.
  ClearChangedFlags(*this);
}

void TfrmRiskLocations::ClearData() {
  fldNumber->SetText("*AUTO*");
  for (TAutoAdvanceEdit* e : {fldName, fldAddress1, fldAddress2, fldCity}) e->SetText("");
  // Both the index and the text are reset, so no state remains selected.
  fldState->SetItemIndex(-1);
  fldState->SetText("");
  fldZipCode->SetText("");
  ClearChangedFlags(*this);
}

bool TfrmRiskLocations::NeedToSave() const { return AnyChanged(*this); }

bool TfrmRiskLocations::AskToSave() {
  return AskSaveQuestion({.unsaved = NeedToSave(), .question = kRiskLocationQuestion, .save = [this] { return Save(); }});
}

void TfrmRiskLocations::StepList(TStep step) {
  host_calls::WriteDebugLog("TfrmRiskLocations.StepList(" + std::to_string(StepNumber(step)) + ")");
  // Steps start from the location shown, wherever a save or delete left the cursor.
  if (curRL_ != kNewRiskLocation) LocateCurrent();
  // Past either end the table stays on its first or last location, which is shown again.
  (void)StepTable(RiskLocTable, step);
  // An empty filtered table means the insured has no locations, so the screen stays on a new one
  // for the same insured.
  if (RiskLocTable.IsEmpty()) {
    // No location to step to: a new location of the same insured.
    SetCurrent(curClt_, curIns_, kNewRiskLocation);
  } else {
    // The table's codes are already in stored form, so SetCurrent sees the same pair and keeps the
    // filter.
    SetCurrent(RiskLocTable.FieldByName("CltNum").AsString(), RiskLocTable.FieldByName("InsNum").AsString(),
               RiskLocTable.FieldByName("Number").AsInteger());
  }
  LoadScreen();
}

int TfrmRiskLocations::NextNumber() {
  int highest = 0;
  // Only rows that pass the filter are scanned, which means this insured's locations only. Stored
  // numbers 1 and 3 give 4, and none gives 1. The cursor is left at the end.
  for (RiskLocTable.First(); !RiskLocTable.Eof(); RiskLocTable.Next()) {
    highest = std::max(highest, RiskLocTable.FieldByName("Number").AsInteger());
  }
  host_calls::WriteDebugLog("CurRL returned as " + std::to_string(highest));
  return highest + 1;
}

void TfrmRiskLocations::WriteColumns(int number) {
  RiskLocTable.FieldByName("AgyCode").SetAsString(host_calls::GetCurrentAgency());
  RiskLocTable.FieldByName("CltNum").SetAsString(curClt_);
  RiskLocTable.FieldByName("InsNum").SetAsString(curIns_);
  RiskLocTable.FieldByName("Number").SetAsInteger(number);
  RiskLocTable.FieldByName("Name").SetAsString(fldName->Text());
  RiskLocTable.FieldByName("Address1").SetAsString(fldAddress1->Text());
  RiskLocTable.FieldByName("Address2").SetAsString(fldAddress2->Text());
  RiskLocTable.FieldByName("City").SetAsString(fldCity->Text());
  RiskLocTable.FieldByName("State").SetAsString(fldState->Text());
  RiskLocTable.FieldByName("Zip").SetAsString(fldZipCode->Text());
}

bool TfrmRiskLocations::Save() {
  // The write and done lambdas both capture this by reference. It starts as the current location
  // and is replaced when a new number is taken.
  int number = curRL_;
  TRecordSave save{
      .screen = this,
      .what = kWhat,
      .locate = [&] { return LocateCurrent(); },
      // Only under an insured still on file; the row as shown, or nothing: a row another
      // workstation changed or deleted since is refused, and a location not on file is never
      // stored again under its number.
      .conflict =
          [&](bool) {
            // Checks that the Insured row keyed by agency, client and curIns_ still exists. A
            // non-empty result is the refusal text.
            const std::string insuredGone = ParentRowConflict(
                RiskLocTable.DatabaseName(), "Insured", "AgyCode;CltNum;Number",
                {pvdb::Value(host_calls::GetCurrentAgency()), pvdb::Value(curClt_), pvdb::Value(curIns_)}, curIns_,
                "insured");
            // A new location has no shown row, so only the insured check applies to it.
            if (!insuredGone.empty() || curRL_ == kNewRiskLocation) return insuredGone;
            // Compares the row on file with the one kept at load. LocateCurrent tells whether that
            // row still exists.
            return shown_.Conflict(RiskLocTable, ShownKey(), LocateCurrent());
          },
      .database = RiskLocTable.DatabaseName(),
      .write =
          [&](TStoreRun& run, bool) {
            // With the table's write lock held no other workstation can take the number.
            const bool onRow = curRL_ != kNewRiskLocation && LocateCurrent();
            // A new location, or one no longer on file, takes a fresh number instead of reusing
            // its old one.
            if (!onRow) number = NextNumber();
            return PostRowIn(
                run, RiskLocTable, onRow,
                [&](pvdb::TPvTable& t) {
                  if (!onRow) t.FieldByName("AutoID").SetAsInteger(0);
                  WriteColumns(number);
                },
                std::string(kWhat) + " was not saved: ");
          },
      .done =
          [&](bool) {
            // After a successful write, the stored number becomes current and the reload refreshes
            // shown_ and clears the change flags.
            curRL_ = number;
            LoadScreen();
          },
  };
  return RunRecordSave(save);
}

void TfrmRiskLocations::Delete() {
  TRecordDelete del{
      .screen = this,
      .read =
          [&] {
            // The default button is No, so only an explicit Yes deletes.
            return ui::MessageDlg(kRiskLocationDeleteQuestion, ui::mtConfirmation, ui::mbYesNo, ui::mrNo) == ui::mrYes;
          },
      .what = kWhat,
      .locate = [&] { return LocateCurrent(); },
      // Only the location as shown is deleted.
      .conflict = [&] { return shown_.Conflict(RiskLocTable, ShownKey(), LocateCurrent()); },
      .database = RiskLocTable.DatabaseName(),
      .write = [&](TStoreRun& run) { return DeleteRowIn(run, RiskLocTable, kWhat); },
      .done =
          [&] {
            // After the delete, the screen moves to a blank new location of the same insured, with
            // no kept row.
            shown_.Forget();
            SetCurrent(curClt_, curIns_, kNewRiskLocation);
            ClearData();
          },
  };
  (void)RunRecordDelete(del);
}

}  // namespace profiles
