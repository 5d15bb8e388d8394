// File: profiles/screens/codes/status_code_form.cpp
#include "profiles/screens/codes/status_code_form.h"

#include <exception>

#include "platform/base/stored_code.h"
#include "platform/base/text.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/message_loop.h"
#include "profiles/core/export_guard.h"
#include "profiles/core/host_calls.h"
#include "profiles/core/profile_records.h"
#include "profiles/screens/frame/screen_parts.h"
#include "profiles/screens/frame/shown_record.h"
#include "profiles/screens/frame/store_run.h"

namespace profiles {

namespace ui = platform::ui;
using platform::base::Trim;

namespace {

// The width limits fldCode and is passed to StoredCode, so typed codes have the same stored form
// as strNum.
constexpr size_t kCodeWidth = platform::base::kStatusCodeWidth;
// The record's kind as the refusals name it: "Status was not saved: ...".
constexpr std::string_view kStatusWhat = "Status";

}  // namespace

// texts_ supplies the form name, the captions, the hint noun, the description column and whether a
// Wiki button exists.
TStatusCodeForm::TStatusCodeForm(ui::TComponent* owner, const TStatusCodeTexts& texts)
    : ui::TForm(owner), texts_(texts) {
  SetName(std::string(texts_.formName));
  SetCaption(texts_.caption);
  BorderStyle = ui::TFormBorderStyle::bsDialog;
  Position = ui::TPosition::poScreenCenter;
  UnattendedResult = ui::mrCancel;

  Label1 = new ui::TLabel(this);
  Label1->SetName("Label1");
  Label1->SetParent(this);
  Label1->SetCaption(texts_.codeLabel);
  fldCode = new TAutoAdvanceEdit(this);
  fldCode->SetName("fldCode");
  fldCode->SetParent(this);
  fldCode->SetMaxLength(static_cast<int>(kCodeWidth));
  fldCode->AutoAdvance = false;
  fldCode->AdvanceOnEnter = true;
  fldName = new TAutoAdvanceEdit(this);
  fldName->SetName("fldName");
  fldName->SetParent(this);
  fldName->SetMaxLength(40);
  fldName->AutoAdvance = false;
  fldName->AdvanceOnEnter = true;
  Label1->FocusControl = fldCode;
  auto* description = new ui::TLabel(this);
  description->SetName("lblName");
  description->SetParent(this);
  description->SetCaption("Description");
  description->FocusControl = fldName;
  chIsClosed = new ui::TCheckBox(this);
  chIsClosed->SetName("chIsClosed");
  chIsClosed->SetParent(this);
  chIsClosed->SetCaption("Is a Closed Type?");
  StatusBar1 = new ui::TStatusBar(this);
  StatusBar1->SetName("StatusBar1");
  StatusBar1->SetParent(this);
  StatusBar1->SimplePanel = true;

  const std::string noun(texts_.hintNoun);
  ToolBar1 = new ui::TToolBar(this);
  ToolBar1->SetName("ToolBar1");
  ToolBar1->SetParent(this);
  btnFirst = MakeToolButton(this, ToolBar1, "btnFirst", "First", "First - Skip to the first " + noun + ".");
  btnPrev = MakeToolButton(this, ToolBar1, "btnPrev", "Previous", "Previous - Skip to the previous " + noun + ".");
  btnNext = MakeToolButton(this, ToolBar1, "btnNext", "Next", "Next - Skip to the next " + noun + ".");
  btnLast = MakeToolButton(this, ToolBar1, "btnLast", "Last", "Last - Skip to the last " + noun + ".");
  btnAdd = MakeToolButton(this, ToolBar1, "btnAdd", "Create New", "Create New - Create a new " + noun + " profile.");
  btnDelete = MakeToolButton(this, ToolBar1, "btnDelete", "Delete", "Delete - Delete " + noun + " profile.");
  // btnWikiHelp is created only when texts_ asks for it, which is why it is checked for null
  // before it is wired.
  if (texts_.wikiButton) btnWikiHelp = MakeToolButton(this, ToolBar1, "btnWikiHelp", "Wiki", "Wiki Help Documentation");
  btnSave = MakeToolButton(this, ToolBar1, "btnSave", "&Save", "Save - Save this profile item. (Alt + S)");
  btnExit = MakeToolButton(this, ToolBar1, "btnExit", "E&xit", "Exit - Exit the profile window. (Alt + X)");

  // The four step buttons share one handler, and each runs under the name StepHandlerName gives
  // its step.
  WireStepButtons({btnFirst, btnPrev, btnNext, btnLast},
                  [this](TStep step) { RunGuarded(StepHandlerName(step), [&] { Step(step); }); });
  btnAdd->OnClick = [this](ui::TComponent*) { RunGuarded("btnAddClick", [&] { CreateNew(); }); };
  btnDelete->OnClick = [this](ui::TComponent*) { RunGuarded("btnDeleteClick", [&] { DeleteCurrent(); }); };
  if (btnWikiHelp != nullptr) btnWikiHelp->OnClick = [this](ui::TComponent*) { RunGuarded("btnWikiClick", [&] { Wiki(); }); };
  btnSave->OnClick = [this](ui::TComponent*) { RunGuarded("btnSaveClick", [&] { (void)Save(); }); };
  btnExit->OnClick = [this](ui::TComponent*) { Close(); };
  // Exit acts over a field that refuses what was typed: the close asks about it.
  btnExit->CommitsFocused = false;
  OnCloseQuery = [this](ui::TComponent*, bool& canClose) {
    // The flag is set to true before the guarded call, so only a false result from FormCloseQuery
    // keeps the form open.
    canClose = true;
    RunGuarded("FormCloseQuery", [&] { canClose = FormCloseQuery(); });
  };
}

TStatusCodeForm::~TStatusCodeForm() { DestroyComponents(); }


std::string TStatusCodeForm::CodeFromField() const {
  // The code is trimmed, left empty if blank, uppercased when UpperCaseCodes says so, and then put
  // in stored form. Comparisons with strNum rely on that stored form.
  std::string code = Trim(fldCode->Text());
  if (code.empty()) return code;
  if (UpperCaseCodes()) code = platform::base::UpperCase(code);
  return platform::base::StoredCode(code, kCodeWidth);
}

void TStatusCodeForm::ClearModified() {
  fldCode->SetModified(false);
  fldName->SetModified(false);
}

void TStatusCodeForm::ClearFields() {
  // An empty strNum marks that no row is shown. CreateNew relies on this to start a new code.
  strNum.clear();
  shown_.Forget();
  fldName->SetText("");
  shownName_.clear();
  fldCode->SetText("");
  chIsClosed->SetChecked(false);
  ClearModified();
}

void TStatusCodeForm::ShowRow() {
  platform::pvdb::TPvTable* table = Table();
  strNum = table->FieldByName("Number").AsString();
  // The shown row's image and its description are kept. shownName_ is the baseline for Changed,
  // and shown_ is the baseline for the conflict check on save and delete.
  shown_.Keep(*table, strNum);
  fldCode->SetText(strNum);
  fldName->SetText(table->FieldByName(texts_.descColumn).AsString());
  shownName_ = fldName->Text();
  chIsClosed->SetChecked(table->FieldByName("IsClosed").AsBoolean());
  // Modified flags are cleared after the loaded texts are set, so a loaded row does not count as
  // typed.
  ClearModified();
}

void TStatusCodeForm::Step(TStep step) {
  platform::pvdb::TPvTable* table = Table();
  if (table == nullptr || !table->Active()) return;
  // Past either end the table stays on its first or last row, which is shown again.
  (void)StepTable(*table, step);
  // An empty table shows nothing, and the fields keep their contents.
  if (!table->IsEmpty()) ShowRow();
}

void TStatusCodeForm::CreateNew() {
  ClearFields();
  FocusControl(fldCode);
}

bool TStatusCodeForm::Changed() const {
  // A description typed back to the one shown is no change.
  return (fldName->Modified() && fldName->Text() != shownName_) || (fldCode->Modified() && CodeFromField() != strNum);
}

TSaveEnd TStatusCodeForm::TakeTypedCode(const std::string& code, bool answeredYes) {
  platform::pvdb::TPvTable* table = Table();
  // namesAnother holds when the typed code differs from the shown one and is found on file.
  // unsaved holds when a row is shown and its description was edited. showTyped locates the typed
  // code again because saveShown may have moved the table.
  return profiles::TakeTypedCode({.namesAnother = code != strNum && table != nullptr && table->Active() && LocateCode(code),
                                  .unsaved = !strNum.empty() && fldName->Modified(),
                                  .answeredYes = answeredYes,
                                  .question = kExitSaveQuestion,
                                  .saveShown = [&] { return WriteShown(strNum); },
                                  .showTyped =
                                      [&] {
                                        if (!LocateCode(code)) return false;
                                        ShowRow();
                                        return true;
                                      }});
}

bool TStatusCodeForm::CodeLeftHandled() {
  const std::string code = CodeFromField();
  // A blank code or the shown code needs nothing. Otherwise, leaving the field counts as handled
  // unless TakeTypedCode reports kSaved.
  if (code.empty() || code == strNum) return true;
  return TakeTypedCode(code, false) != TSaveEnd::kSaved;
}

bool TStatusCodeForm::Save() { return SaveCode(false) == TSaveEnd::kSaved; }

TSaveEnd TStatusCodeForm::SaveCode(bool answeredYes) {
  const std::string code = CodeFromField();
  // A blank code is refused before any look-up.
  if (code.empty()) {
    ui::MessageDlg(kBlankCodeRefused, ui::mtError, ui::mbOK, ui::mrOk);
    return TSaveEnd::kNotSaved;
  }
  // A typed code that names another stored row ends here with that flow's result. Only kSaved goes
  // on to write under the typed code.
  if (const TSaveEnd typed = TakeTypedCode(code, answeredYes); typed != TSaveEnd::kSaved) return typed;
  if (!WriteShown(code)) return TSaveEnd::kNotSaved;
  // After the write, the typed code becomes the shown code, in stored form, and the fields count
  // as unedited.
  strNum = code;
  fldCode->SetText(code);
  ClearModified();
  return TSaveEnd::kSaved;
}

bool TStatusCodeForm::WriteShown(const std::string& code) {
  platform::pvdb::TPvTable* table = Table();
  // A missing or closed table is refused with the same kind of text as the other refusals.
  if (table == nullptr || !table->Active()) {
    RefuseWrite(RefusalText(kStatusWhat, "saved", "the table is not open"));
    return false;
  }
  TRecordSave save{
      .screen = this,
      .what = kStatusWhat,
      .locate = [&] { return LocateCode(code); },
      .conflict = [&](bool onFile) { return shown_.Conflict(*table, code, onFile); },
      .database = table->DatabaseName(),
      .write =
          [&](TStoreRun& run, bool onFile) {
            return PostRowIn(
                run, *table, onFile,
                [&](platform::pvdb::TPvTable& t) {
                  // A row not on file first gets its new-row columns for code. Then both kinds of
                  // row take the description and the closed flag.
                  if (!onFile) NewRowColumns(t, code);
                  t.FieldByName(texts_.descColumn).SetAsString(fldName->Text());
                  t.FieldByName("IsClosed").SetAsBoolean(chIsClosed->Checked());
                },
                RefusalText(kStatusWhat, "saved", ""));
          },
      .done =
          [&](bool) {
            // After a write, the new image and the new description become the baseline, so the
            // next save compares against what was just stored.
            shown_.Keep(*table, code);
            shownName_ = fldName->Text();
          },
  };
  return RunRecordSave(save);
}

void TStatusCodeForm::DeleteCurrent() {
  platform::pvdb::TPvTable* table = Table();
  if (table == nullptr) return;
  std::string code;
  TRecordDelete del{
      .screen = this,
      .read =
          [&] {
            // The code is read at delete time from the field, not from strNum.
            code = CodeFromField();
            if (code.empty()) {
              ui::MessageDlg(kBlankCodeRefused, ui::mtError, ui::mbOK, ui::mrOk);
              return false;
            }
            // A code typed but not yet left names what the person sees next: another stored
            // row is shown (after the save question for the one shown) and nothing is deleted;
            // a code not on file leaves nothing to delete.
            if (code != strNum) {
              (void)TakeTypedCode(code, false);
              return false;
            }
            // Both No and Cancel refuse the delete.
            return ui::MessageDlg(kDeleteItemQuestion, ui::mtConfirmation, ui::mbYesNoCancel, ui::mrNo) == ui::mrYes;
          },
      .what = kStatusWhat,
      .locate = [&] { return LocateCode(code); },
      .conflict = [&] { return shown_.Conflict(*table, code, true); },
      .database = table->DatabaseName(),
      .write = [&](TStoreRun& run) { return DeleteRowIn(run, *table, kStatusWhat); },
      .done =
          [&] {
            // The kept image is dropped before AfterDelete moves on, so it cannot be compared
            // against another row.
            shown_.Forget();
            AfterDelete();
          },
  };
  (void)RunRecordDelete(del);
}

bool TStatusCodeForm::FormCloseQuery() {
  host_calls::WriteDebugLog("FormCloseQuery");
  // An unchanged form closes without a question. A changed one closes only when the person
  // declines or the save does not end in kNotSaved.
  if (!Changed()) {
    host_calls::WriteDebugLog("FormCloseQuery=>NOT modified");
    return true;
  }
  host_calls::WriteDebugLog("FormCloseQuery=>modified");
  // What was asked goes on after a good save, also from the stored row typed in the code
  // field, which the save has shown after saving the row it left.
  return AskSaveQuestion({.unsaved = true,
                          .question = kExitSaveQuestion,
                          .save = [this] { return SaveCode(true) != TSaveEnd::kNotSaved; }});
}

}  // namespace profiles
