// File: profiles/screens/codes/user_codes_screen.cpp
#include "profiles/screens/codes/user_codes_screen.h"

#include <exception>
#include <memory>

#include "platform/base/stored_code.h"
#include "platform/base/text.h"
#include "platform/ui/dialogs.h"
#include "profiles/core/brand.h"
#include "profiles/core/data_files.h"
#include "profiles/core/data_lookups.h"
#include "profiles/core/data_paths.h"
#include "profiles/core/export_guard.h"
#include "profiles/core/help_map.h"
#include "profiles/core/host_calls.h"
#include "profiles/core/rights.h"
#include "profiles/screens/frame/change_walk.h"
#include "profiles/screens/frame/export_frame.h"
#include "profiles/screens/frame/report_preview.h"
#include "profiles/screens/frame/screen_text.h"
#include "profiles/screens/codes/status_code_form.h"
#include "profiles/screens/frame/screen_parts.h"
#include "profiles/screens/frame/shown_record.h"
#include "profiles/screens/frame/store_run.h"

namespace profiles {

namespace ui = platform::ui;
using platform::base::Trim;

constexpr int kUserWidth = platform::base::FieldLength(platform::base::kUserCodeWidth);
constexpr int kSourceWidth = platform::base::FieldLength(platform::base::kBusinessSourceWidth);

// The order here is the radio group's item order, built from this vector in the constructor, so an
// item index and kindIndex_ name the same kind; the last field is appended to the code when an
// edited row's description is left blank.
const std::vector<TUserCodeKind> kUserCodeKinds = {
    {"User Code 1", '1', kUserWidth, " User Code"}, {"User Code 2", '2', kUserWidth, " User Code"},
    {"User Code 3", '3', kUserWidth, " User Code"}, {"Territory", 'T', kUserWidth, " Territory"},
    {"Source Of Business", 'S', kSourceWidth, " Source Of Bus"},
};

// A linear search; it answers -1 for a type no kind has, which ShowRow ignores.
int KindIndexOf(char userType) {
  for (size_t i = 0; i < kUserCodeKinds.size(); ++i) {
    if (kUserCodeKinds[i].userType == userType) return static_cast<int>(i);
  }
  return -1;
}

namespace {

// Quoted: enclosed in single quotes, a quote inside doubled.
std::string Quoted(std::string_view value) {
  // For example a'b becomes 'a''b', so a quote in an agency or kind cannot end the literal early.
  std::string q = "'";
  for (char c : value) {
    q += c;
    if (c == '\'') q += '\'';
  }
  return q + "'";
}

// FilterGuard: puts a table's filter text back (filtering on) when the scope ends.
class FilterGuard {
public:
  // Only the filter text is captured, not whether filtering was on; the destructor always ends
  // with filtering on.
  explicit FilterGuard(platform::pvdb::TPvTable& table) : table_(table), filter_(table.Filter()) {}
  ~FilterGuard() {
    // Everything is caught because an exception leaving a destructor ends the program.
    try {
      table_.SetFiltered(false);
      table_.SetFilter(filter_);
      table_.SetFiltered(true);
    } catch (...) {
      // The table is gone or closed: there is nothing left to restore.
    }
  }
  FilterGuard(const FilterGuard&) = delete;
  FilterGuard& operator=(const FilterGuard&) = delete;

private:
  platform::pvdb::TPvTable& table_;
  std::string filter_;
};

}  // namespace

// A userType of 0 leaves out the kind clause; agency "02" with 'T' gives AgyCode='02' and
// UserType='T'.
std::string UserCodeFilter(std::string_view agency, char userType) {
  std::string filter = "AgyCode=" + Quoted(agency);
  if (userType != 0) filter += " and UserType=" + Quoted(std::string(1, userType));
  return filter;
}

// Creation only builds controls, wires handlers and reads rights; the data module is acquired in
// FormShow, so Codes() throws until the form is shown.
TfrmUserCodes::TfrmUserCodes(ui::TComponent* owner) : ui::TForm(owner) {
  SetName("frmUserCodes");
  SetCaption("Edit User Codes");
  BorderStyle = ui::TFormBorderStyle::bsDialog;
  Position = ui::TPosition::poScreenCenter;
  UnattendedResult = ui::mrCancel;

  radType = new ui::TRadioGroup(this);
  radType->SetName("radType");
  radType->SetParent(this);
  for (const auto& k : kUserCodeKinds) radType->Items.emplace_back(k.caption);
  ToolBar1 = new ui::TToolBar(this);
  ToolBar1->SetName("ToolBar1");
  ToolBar1->SetParent(this);
  btnFirst = MakeToolButton(this, ToolBar1, "btnFirst", "First", "First - Skip to the first item.");
  btnPrev = MakeToolButton(this, ToolBar1, "btnPrev", "Previous", "Previous - Skip to the previous item.");
  btnNext = MakeToolButton(this, ToolBar1, "btnNext", "Next", "Next - Skip to the next item.");
  btnLast = MakeToolButton(this, ToolBar1, "btnLast", "Last", "Last - Skip to the last item.");
  btnNew = MakeToolButton(this, ToolBar1, "btnNew", "Create New", "Create New - Create a new user code.");
  btnSearch = MakeToolButton(this, ToolBar1, "btnSearch", "&Print List", "Print List - Print a list of user code profiles.");
  btnDelete = MakeToolButton(this, ToolBar1, "btnDelete", "De&lete", "Delete - Delete user code profile.");
  RzToolButton1 = MakeToolButton(this, ToolBar1, "RzToolButton1", "Wiki", "Wiki Help Documentation");
  btnSave = MakeToolButton(this, ToolBar1, "btnSave", "&Save", "Save - Save this profile item. (Alt + S)");
  btnExit = MakeToolButton(this, ToolBar1, "btnExit", "E&xit", "Exit - Exit the profile window. (Alt + X)");
  Label1 = new ui::TLabel(this);
  Label1->SetName("Label1");
  Label1->SetParent(this);
  Label1->SetCaption("Code");
  fldCode = new TAutoAdvanceEdit(this);
  fldCode->SetName("fldCode");
  fldCode->SetParent(this);
  // Starts at the width of kind 0, the kind selected below; KindClick and ShowRow change it along
  // with the kind.
  fldCode->SetMaxLength(kUserWidth);
  fldCode->AutoAdvance = false;
  Label2 = new ui::TLabel(this);
  Label2->SetName("Label2");
  Label2->SetParent(this);
  Label2->SetCaption("Description");
  fldName = new TAutoAdvanceEdit(this);
  fldName->SetName("fldName");
  Label1->FocusControl = fldCode;
  Label2->FocusControl = fldName;
  fldName->SetParent(this);
  fldName->SetMaxLength(30);
  fldName->AutoAdvance = false;
  RzStatusBar1 = new ui::TStatusBar(this);
  RzStatusBar1->SetName("RzStatusBar1");
  RzStatusBar1->SetParent(this);
  RzStatusBar1->SimplePanel = true;

  radType->OnClick = [this](ui::TComponent*) { RunGuarded("radTypeClick", [&] { KindClick(); }); };
  WireStepButtons({btnFirst, btnPrev, btnNext, btnLast},
                  [this](TStep step) { RunGuarded(StepHandlerName(step), [&] { Step(step); }); });
  btnNew->OnClick = [this](ui::TComponent*) { RunGuarded("btnNewClick", [&] { CreateNew(); }); };
  btnSearch->OnClick = [this](ui::TComponent*) { RunGuarded("btnSearchClick", [&] { PrintList(); }); };
  btnDelete->OnClick = [this](ui::TComponent*) { RunGuarded("btnDeleteClick", [&] { Delete(); }); };
  RzToolButton1->OnClick = [this](ui::TComponent*) { RunGuarded("RzToolButton1Click", [&] { ShowWikiHelp(kHelpTopicUserCodes); }); };
  btnSave->OnClick = [this](ui::TComponent*) { RunGuarded("btnSaveClick", [&] { (void)Save(); }); };
  btnExit->OnClick = [this](ui::TComponent*) { Close(); };
  // Exit acts over a field that refuses what was typed: the close asks about it.
  btnExit->CommitsFocused = false;
  fldCode->OnExit = [this](ui::TComponent*) { RunGuarded("fldCodeExit", [&] { CodeExit(); }); };
  OnShow = [this](ui::TComponent*) { RunGuarded("FormShow", [&] { FormShow(); }); };
  // A false CheckForSave, from Cancel or a failed save, keeps the form open.
  OnCloseQuery = [this](ui::TComponent*, bool& canClose) { RunGuarded("FormCloseQuery", [&] { canClose = CheckForSave(); }); };
  // OnClose and the destructor both call ReleaseData; its flag makes the second call do nothing.
  OnClose = [this](ui::TComponent*, ui::TCloseAction&) { RunGuarded("FormClose", [&] { ReleaseData(); }); };

  RunGuarded(TGuard::Creation("FormCreate", ": "), [&] {
    GetSecurityFlags(host_calls::GetCurrentAgency(), kSecurityClient, ViewSec, EntrySec, EditSec, DelSec);
    btnDelete->SetEnabled(DelSec);
    // A new code needs the add right, an edited one the edit right: Save is there for either.
    btnSave->SetEnabled(EditSec || EntrySec);
    // cType '1' is kind 0's userType, so FormShow's first filter matches the selected radio item.
    cType = '1';
    radType->SetItemIndex(0);
    kindIndex_ = 0;
  });
}

TfrmUserCodes::~TfrmUserCodes() {
  RunGuarded("FormDestroy", [&] { ReleaseData(); });
  DestroyComponents();
}


// Throwing rather than returning null lets each RunGuarded handler report a missing data module.
platform::pvdb::TPvTable& TfrmUserCodes::Codes() const {
  if (DataFiles == nullptr) throw ui::EInvalidOperation("The data module is not available");
  return DataFiles->tblUserCode;
}

// kindIndex_ is set only to checked indexes (0, a KindClick index within range, a ShowRow index of
// at least 0), so the lookup stays in range.
const TUserCodeKind& TfrmUserCodes::Kind() const { return kUserCodeKinds[static_cast<size_t>(kindIndex_)]; }

// The kept filter is restored before the data module is freed, so a shared tblUserCode returns to
// the filter and filtering it had before the screen opened.
void TfrmUserCodes::ReleaseData() {
  if (!dataAcquired_) return;
  dataAcquired_ = false;
  keptFilter_.Restore();
  FreeDataFiles();
}

void TfrmUserCodes::FormShow() {
  dataAcquired_ = InitDataFiles(this);
  if (!dataAcquired_) return;
  RzStatusBar1->SimpleText = BrandCopyright;
  platform::pvdb::TPvTable& table = Codes();
  // Kept before any change so ReleaseData can put the caller's filter back; filtering is turned
  // off while the text is replaced, then on again.
  keptFilter_.Keep(table);
  if (!table.Active()) table.SetDatabaseName(riskdb);
  table.SetFiltered(false);
  table.SetFilter(UserCodeFilter(host_calls::GetCurrentAgency(), cType));
  table.SetFiltered(true);
  if (!table.Active()) table.Open();
}

// Reselecting the current item or an index outside the kinds does nothing; unsaved edits are asked
// about before the kind changes.
void TfrmUserCodes::KindClick() {
  const int index = radType->ItemIndex();
  if (index == kindIndex_ || index < 0 || index >= static_cast<int>(kUserCodeKinds.size())) return;
  if (!CheckForSave()) {
    radType->SetItemIndex(kindIndex_);  // the kind shown stays, its click does nothing
    return;
  }
  kindIndex_ = index;
  ClearFields();
  fldCode->SetMaxLength(Kind().codeLength);
  platform::pvdb::TPvTable& table = Codes();
  table.SetFilter(UserCodeFilter(host_calls::GetCurrentAgency(), Kind().userType));
  table.SetFiltered(true);
}

// The kind's letter is prefixed, e.g. 'T' and "07" give "T07", so equal codes of two kinds get
// different keys in shown_.
std::string TfrmUserCodes::ShownKey(const std::string& stored) const { return Kind().userType + stored; }

// A code that is empty after trimming fails at once; on success stored gets the row's trimmed
// UserCode and the table stands on that row.
bool TfrmUserCodes::LocateCode(const std::string& typed, std::string& stored) {
  const std::string code = Trim(typed);
  if (code.empty()) return false;
  const std::string agency = host_calls::GetCurrentAgency();
  platform::pvdb::TPvTable& table = Codes();
  const auto found = [&] {
    stored = Trim(table.FieldByName("UserCode").AsString());
    return true;
  };
  if (LocateUserCode(agency, Kind().userType, code)) return found();
  // Only codes of digits get the second, scanning pass; other codes fail after LocateUserCode.
  if (!platform::base::IsDigitCode(code)) return false;
  // A code of digits stored in another form ("07" for a typed "7"); a kind holds few codes.
  const size_t width = static_cast<size_t>(Kind().codeLength);
  const std::string wanted = platform::base::StoredCode(code, width);
  // Agency and kind are checked on each row besides the filter; a failed scan leaves the table at
  // its end.
  for (table.First(); !table.Eof(); table.Next()) {
    if (table.FieldByName("AgyCode").AsString() == agency &&
        table.FieldByName("UserType").AsString() == std::string(1, Kind().userType) &&
        platform::base::StoredCode(table.FieldByName("UserCode").AsString(), width) == wanted) {
      return found();
    }
  }
  return false;
}

// A row of another kind switches the radio group to it; fNewItem is cleared and the change walk
// reset, so what is shown counts as unchanged.
void TfrmUserCodes::ShowRow() {
  platform::pvdb::TPvTable& table = Codes();
  const std::string type = table.FieldByName("UserType").AsString();
  const int index = KindIndexOf(type.empty() ? ' ' : type[0]);
  if (index >= 0 && index != kindIndex_) {
    kindIndex_ = index;  // set first, so the radio group's click keeps the fields
    radType->SetItemIndex(index);
    fldCode->SetMaxLength(Kind().codeLength);
  }
  shownCode_ = Trim(table.FieldByName("UserCode").AsString());
  // shown_ keeps the row under its kind-prefixed key for the conflict checks of WriteCode and
  // Delete.
  shown_.Keep(table, ShownKey(shownCode_));
  fldCode->SetText(shownCode_);
  fldName->SetText(Trim(table.FieldByName("UserDesc").AsString()));
  fNewItem = false;
  ChangeWalkReset(*this);
}

void TfrmUserCodes::ClearFields() {
  shownCode_.clear();
  shown_.Forget();
  fldCode->SetText("");
  fldName->SetText("");
  ChangeWalkReset(*this);
}

// Nothing moves while the table is closed or while unsaved edits are kept; the relocate callback
// looks up the shown code's row.
void TfrmUserCodes::Step(TStep step) {
  platform::pvdb::TPvTable& table = Codes();
  if (!table.Active() || !CheckForSave()) return;
  // Past either end the table stays on its first or last row, which is shown again.
  (void)StepTable(table, step, {.relocate = [&] {
                    std::string stored;
                    if (!shownCode_.empty()) (void)LocateCode(shownCode_, stored);
                  }});
  if (!table.IsEmpty()) ShowRow();
}

// stored is cleared first; a code not on file answers kSaved with stored empty, the shown code
// answers kSaved with stored set, and only another code on file goes to profiles::TakeTypedCode
// with the save question and these callbacks.
TSaveEnd TfrmUserCodes::TakeTypedCode(const std::string& typed, bool answeredYes, std::string& stored) {
  stored.clear();
  std::string found;
  if (!LocateCode(typed, found)) return TSaveEnd::kSaved;
  if (!shownCode_.empty() && found == shownCode_) {
    stored = found;
    return TSaveEnd::kSaved;
  }
  // The question is about the code shown: the field shows it again while it is asked, or
  // while it is saved when the answer was Yes already.
  const bool unsaved = !shownCode_.empty() && btnSave->Enabled() && Unsaved();
  if (unsaved) fldCode->SetText(shownCode_);
  return profiles::TakeTypedCode({.namesAnother = true,
                                  .unsaved = unsaved,
                                  .answeredYes = answeredYes,
                                  .question = SaveQuestion(),
                                  .saveShown = [this] { return SaveCode(true) != TSaveEnd::kNotSaved; },
                                  .showTyped =
                                      [&] {
                                        // found is passed as both arguments: it is trimmed and
                                        // located again, then shown.
                                        if (!LocateCode(found, found)) return false;
                                        ShowRow();
                                        return true;
                                      }});
}

void TfrmUserCodes::CodeExit() {
  const std::string code = Trim(fldCode->Text());
  // Leaving the field blank changes nothing, not even the shown code.
  if (code.empty()) return;
  const size_t width = static_cast<size_t>(Kind().codeLength);
  if (!shownCode_.empty() && platform::base::StoredCode(code, width) == platform::base::StoredCode(shownCode_, width)) {
    // The code shown typed again: no change, the edits stay.
    fldCode->SetText(shownCode_);
    return;
  }
  std::string stored;
  // Any answer other than kSaved leaves the screen as TakeTypedCode left it.
  if (TakeTypedCode(code, false, stored) != TSaveEnd::kSaved) return;
  if (!shownCode_.empty() && Unsaved()) {
    // A code not on file starts a new one: the edits of the code shown are asked about first
    // (the field shows that code while they are); Cancel, or a save that failed, keeps them.
    fldCode->SetText(shownCode_);
    if (!CheckForSave()) return;
    fldCode->SetText(code);
  }
  // From here the typed code starts a new item: its field keeps the text, the description is
  // emptied and the change walk reset.
  shownCode_.clear();
  shown_.Forget();
  fNewItem = true;
  fldName->SetText("");
  ChangeWalkReset(*this);
}

bool TfrmUserCodes::Unsaved() const {
  // A new item with a non-blank code counts as unsaved even with no other edit.
  return ChangeWalkAny(*this, false, fldCode) || (fNewItem && !Trim(fldCode->Text()).empty());
}

// For Territory this reads "You have changed this Territory. Do you want to save changes?".
std::string TfrmUserCodes::SaveQuestion() const {
  return "You have changed this " + std::string(Kind().caption) + ". Do you want to save changes?";
}

bool TfrmUserCodes::CheckForSave() {
  // Without a save right nothing is asked and the caller goes on.
  if (!btnSave->Enabled()) return true;
  return AskSaveQuestion(
      {.unsaved = Unsaved(), .question = SaveQuestion(), .save = [this] { return SaveCode(true) != TSaveEnd::kNotSaved; }});
}

void TfrmUserCodes::CreateNew() {
  if (!CheckForSave()) return;
  ClearFields();
  fNewItem = true;
}

// Only kSaved counts; a refused code or a failed write gives false.
bool TfrmUserCodes::Save() { return SaveCode(false) == TSaveEnd::kSaved; }

// answeredYes is true when the call comes from a save question's Yes, and it is passed on to
// TakeTypedCode.
TSaveEnd TfrmUserCodes::SaveCode(bool answeredYes) {
  const std::string code = Trim(fldCode->Text());
  if (code.empty()) {
    ui::MessageDlg(kBlankCodeRefused, ui::mtError, ui::mbOK, ui::mrOk);
    return TSaveEnd::kNotSaved;
  }
  std::string stored;
  // When another code on file was typed, the save ends here with TakeTypedCode's answer, before
  // any write.
  if (const TSaveEnd typed = TakeTypedCode(code, answeredYes, stored); typed != TSaveEnd::kSaved) return typed;
  if (!WriteCode(code, stored)) return TSaveEnd::kNotSaved;
  ui::ShowMessage(std::string(Kind().caption) + " saved");
  return TSaveEnd::kSaved;
}

bool TfrmUserCodes::WriteCode(const std::string& typed, const std::string& stored) {
  const std::string agency = host_calls::GetCurrentAgency();
  platform::pvdb::TPvTable& table = Codes();
  const size_t width = static_cast<size_t>(Kind().codeLength);
  const bool found = !stored.empty();
  // A code on file is written in its stored form, a new one as typed after trimming.
  std::string code = found ? stored : Trim(typed);
  // The code shown keeps its stored form however it was typed, also when it is gone.
  if (!found && !shownCode_.empty() && platform::base::StoredCode(code, width) == platform::base::StoredCode(shownCode_, width)) {
    code = shownCode_;
  }
  const std::string what(Kind().caption);
  const std::string refusal = RefusalText(what, "saved", "");
  TRecordSave save{
      .screen = this,
      .what = what,
      // Located again under the locks: a code added, changed or deleted meanwhile is judged
      // on what is stored then.
      .locate =
          [&] {
            std::string again;
            return LocateCode(code, again);
          },
      .allowed =
          [&](bool onFile) {
            // An on-file row needs the edit right and a new row the add right; a refusal is
            // reported and stops the save.
            if (onFile ? EditSec : EntrySec) return true;
            ShowNotAuthorized();
            return false;
          },
      .conflict = [&](bool onFile) { return shown_.Conflict(table, ShownKey(code), onFile); },
      .database = table.DatabaseName(),
      .write =
          [&](TStoreRun& run, bool onFile) {
            return PostRowIn(
                run, table, onFile,
                [&](platform::pvdb::TPvTable& t) {
                  // A new row gets its key columns here; its description is written as typed, even
                  // when blank.
                  std::string desc = Trim(fldName->Text());
                  if (onFile) {
                    // An edited row left blank gets a default, e.g. "07" under Territory becomes
                    // "07 Territory".
                    if (desc.empty()) desc = code + std::string(Kind().defaultDesc);
                  } else {
                    t.FieldByName("AgyCode").SetAsString(agency);
                    t.FieldByName("UserType").SetAsString(std::string(1, Kind().userType));
                    t.FieldByName("UserCode").SetAsString(code);
                  }
                  t.FieldByName("UserDesc").SetAsString(desc);
                },
                refusal);
          },
      .done = [&](bool) { ShowRow(); },
  };
  return RunRecordSave(save);
}

void TfrmUserCodes::Delete() {
  std::string code;
  std::string stored;
  bool asked = false;  // the delete question answered Yes
  const std::string what(Kind().caption);
  // Located again after the question: the row as it is now is what a delete refuses over.
  TRecordDelete del{
      .screen = this,
      .read =
          [&] {
            // The delete question comes only after the typed code has gone through TakeTypedCode;
            // a blank code or any other answer stops before asking.
            code = Trim(fldCode->Text());
            if (code.empty() || TakeTypedCode(code, false, stored) != TSaveEnd::kSaved) return false;
            asked = ui::MessageDlg("Delete current " + std::string(Kind().caption) + " item?", ui::mtConfirmation,
                                   ui::mbYesNoCancel, ui::mrNo) == ui::mrYes;
            return asked;
          },
      .what = what,
      .locate = [&] { return LocateCode(code, stored); },
      .conflict = [&] { return shown_.Conflict(Codes(), ShownKey(stored), true); },
      .database = Codes().DatabaseName(),
      .write = [&](TStoreRun& run) { return DeleteRowIn(run, Codes(), what); },
  };
  // Traced: a refused delete keeps the screen unless Yes was answered and stored is empty;
  // otherwise, deleted or not, the fields clear for a new item.
  if (!RunRecordDelete(del) && (!asked || !stored.empty())) return;  // refused: the screen stays
  ClearFields();
  fNewItem = true;
}

void TfrmUserCodes::PrintList() {
  platform::pvdb::TPvTable& table = Codes();
  // The guard puts the screen's filter text back after the preview; the list in between covers
  // every kind of the agency.
  FilterGuard keepFilter(table);
  table.SetFiltered(false);
  table.SetFilter(UserCodeFilter(host_calls::GetCurrentAgency()));
  table.SetFiltered(true);
  if (!table.Active()) table.Open();
  TpCodePrint print(table);
  TReportPreview preview(this, print.Prepare(), PrintListFolder(), "User Code Profiles");
  preview.ShowModal();
  printedPath_ = preview.SavedPath();
}

// Rows are read from the table's first row to its end, with code and description trimmed; the
// table is put back on its first row afterwards.
platform::report::Document TpCodePrint::Prepare() {
  qpCodes.title = "User Code Profiles";
  qpCodes.size = platform::report::kLetter;
  qpCodes.orientation = platform::report::Orientation::kPortrait;
  qpCodes.typeSize = 10;
  qpCodes.columns = {{"Type", 40}, {"Code", 50}, {"Description", 300, platform::report::Align::kLeft, true}};
  std::vector<std::vector<std::string>> rows;
  for (table_.First(); !table_.Eof(); table_.Next()) {
    rows.push_back({table_.FieldByName("UserType").AsString(), Trim(table_.FieldByName("UserCode").AsString()),
                    Trim(table_.FieldByName("UserDesc").AsString())});
  }
  table_.First();
  platform::report::Document doc = platform::report::LayOutBandReport(qpCodes, rows);
  doc.title = qpCodes.title;
  return doc;
}

}  // namespace profiles

extern "C" {

// Both text arguments are unused; the answer is the modal result, or mrCancel when the guarded
// body fails.
int32_t ShowUserCode(char* /*text1*/, char* /*text2*/) {
  return profiles::GuardedExport("ShowUserCode", int32_t{platform::ui::mrCancel}, [&]() -> int32_t {
    profiles::FillDataPaths(true);
    auto screen = std::make_unique<profiles::TfrmUserCodes>(nullptr);
    return screen->ShowModal();
  });
}

}  // extern "C"
