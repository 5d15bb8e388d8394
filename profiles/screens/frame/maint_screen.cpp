// File: profiles/screens/frame/maint_screen.cpp
#include "profiles/screens/frame/maint_screen.h"

#include <algorithm>
#include <cstring>
#include <exception>

#include "platform/base/stored_code.h"
#include "platform/base/text.h"
#include "platform/kettrel/kettrel_api.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/message_loop.h"
#include "profiles/core/audit_records.h"
#include "profiles/core/data_paths.h"
#include "profiles/core/export_guard.h"
#include "profiles/core/help_map.h"
#include "profiles/core/host_calls.h"
#include "profiles/core/kettrel_loader.h"
#include "profiles/core/rights.h"
#include "profiles/screens/frame/change_walk.h"
#include "profiles/screens/frame/profile_print.h"
#include "profiles/screens/frame/screen_parts.h"
#include "profiles/screens/frame/screen_text.h"
#include "profiles/screens/frame/shown_record.h"
#include "profiles/screens/frame/store_run.h"

namespace profiles {

namespace ui = platform::ui;
using platform::base::kKeyNumberWidth;
using platform::base::Trim;

namespace {

// The "ap" image's fixed part.
constexpr size_t kAlpOffset = 19;
constexpr size_t kAlpWidth = platform::base::kAlphaCodeWidth;
constexpr size_t kAddressOffset = 51;
constexpr size_t kZipExtOffset = 122;
constexpr size_t kNameOffset = 25;
constexpr size_t kNameWidth = 25;

// SameCode: a and b are the field of one code within one agency, under any key.
bool SameCode(const TExtraField& a, const TExtraField& b) {
  return Trim(a.agency) == Trim(b.agency) && a.code == b.code;
}

// SameExtraField: a and b name one field: agency, code and key alike (keys are trimmed by
// the main program, so padded and unpadded keys meet).
bool SameExtraField(const TExtraField& a, const TExtraField& b) { return SameCode(a, b) && Trim(a.key) == Trim(b.key); }

}  // namespace

void PutApField(TApImage& image, size_t offset, size_t width, std::string_view text) {
  for (size_t i = 0; i < width && offset + i < image.size(); ++i) image[offset + i] = i < text.size() ? text[i] : ' ';
}

void PutApNoAddress(TApImage& image) { PutApField(image, kAddressOffset, kZipExtOffset + 1 - kAddressOffset, ""); }

TMaintScreen::TMaintScreen(ui::TComponent* owner, const TMaintScreenConstants& constants)
    : ui::TForm(owner), k_(constants) {
  SetName(std::string(k_.formName));
  SetCaption(k_.caption);
  BorderStyle = ui::TFormBorderStyle::bsDialog;
  Position = ui::TPosition::poMainFormCenter;
  UnattendedResult = ui::mrCancel;

  const std::string noun(k_.hintNoun);
  ToolBar1 = new ui::TToolBar(this);
  ToolBar1->SetName("ToolBar1");
  ToolBar1->SetParent(this);
  btnSearch = MakeToolButton(this, ToolBar1, "btnSearch", "Find", "Find - Find a " + noun + ".");
  btnFirst = MakeToolButton(this, ToolBar1, "btnFirst", "First", "First - Skip to the first " + noun + ".");
  btnPrev = MakeToolButton(this, ToolBar1, "btnPrev", "Previous", "Previous - Skip to the previous " + noun + ".");
  btnNext = MakeToolButton(this, ToolBar1, "btnNext", "Next", "Next - Skip to the next " + noun + ".");
  btnLast = MakeToolButton(this, ToolBar1, "btnLast", "Last", "Last - Skip to the last " + noun + ".");
  btnAdd = MakeToolButton(this, ToolBar1, "btnAdd", "Create New", "Create New - Create a new " + noun + " profile.");
  btnPrint =
      MakeToolButton(this, ToolBar1, "btnPrint", "Print List", "Print List - Print a list of " + noun + " profiles.");
  btnHistory = MakeToolButton(this, ToolBar1, "btnHistory", "History", "History - View " + noun + " profile history.");
  btnDelete = MakeToolButton(this, ToolBar1, "btnDelete", "Delete", "Delete - Delete " + noun + " profile.");
  btnWikiHelp = MakeToolButton(this, ToolBar1, "btnWikiHelp", "Wiki", "Wiki Help Documentation");
  btnSave = MakeToolButton(this, ToolBar1, "btnSave", "&Save", "Save - Save this profile item. (Alt + S)");
  btnExit = MakeToolButton(this, ToolBar1, "btnExit", "E&xit", "Exit - Exit the profile window. (Alt + X)");

  btnSearch->OnClick = [this](ui::TComponent*) { btnSearchClick(); };
  WireStepButtons({btnFirst, btnPrev, btnNext, btnLast}, [this](TStep step) { StepClick(step); });
  btnAdd->OnClick = [this](ui::TComponent*) { btnAddClick(); };
  btnPrint->OnClick = [this](ui::TComponent*) { btnPrintClick(); };
  btnHistory->OnClick = [this](ui::TComponent*) { btnHistoryClick(); };
  btnDelete->OnClick = [this](ui::TComponent*) { btnDeleteClick(); };
  btnWikiHelp->OnClick = [this](ui::TComponent*) { btnWikiHelpClick(); };
  btnSave->OnClick = [this](ui::TComponent*) { btnSaveClick(); };
  btnExit->OnClick = [this](ui::TComponent*) { Close(); };
  // Exit acts over a field that refuses what was typed: the close asks about it.
  btnExit->CommitsFocused = false;

  RzRegIniFile1 = new ui::TRegIniFile(this);
  RzRegIniFile1->SetName("RzRegIniFile1");
  RzRegIniFile1->Path = "Corvane";
  RzFormState1 = new ui::TFormState(this);
  RzFormState1->SetName("RzFormState1");
  RzFormState1->RegIniFile = RzRegIniFile1;
  RzFormState1->Section = std::string(k_.formStateSection);

  OnShow = [this](ui::TComponent*) { FormShow(); };
  OnCloseQuery = [this](ui::TComponent*, bool& canClose) { canClose = FormCloseQuery(); };
  OnClose = [this](ui::TComponent*, ui::TCloseAction&) { FormClose(); };
}

TMaintScreen::~TMaintScreen() {
  ReleaseResources();
  DestroyComponents();
}

TApNumber* TMaintScreen::MakeNumberControl(const char* name, const char* hint) {
  number_ = Make<TApNumber>(name, hint);
  number_->SetApType(k_.numberKind);
  number_->SetMaxLength(platform::base::FieldLength(k_.numberWidth));
  number_->InstantUpdate = false;
  number_->PreventProfileScreen = true;
  number_->OnExit = [this](ui::TComponent*) { NumberExit(); };
  return number_;
}

TAutoAdvanceEdit* TMaintScreen::MakeNameEdit(const char* name, const char* hint) {
  name_ = Make<TAutoAdvanceEdit>(name, hint);
  return name_;
}

TAutoAdvanceEdit* TMaintScreen::MakeAlphaEdit(const char* name) {
  alpha_ = Make<TAutoAdvanceEdit>(name, "Alpha Code");
  alpha_->SetMaxLength(platform::base::FieldLength(kAlpWidth));
  alpha_->OnEnter = [this](ui::TComponent*) { edtAlphaEnter(); };
  return alpha_;
}

TAddressControls TMaintScreen::MakeAddressControls() {
  TAddressControls a{};
  a.edtAddr1 = Make<TAutoAdvanceEdit>("edtAddr1", "Address");
  a.edtAddr1->SetMaxLength(50);
  a.edtAddr2 = Make<TAutoAdvanceEdit>("edtAddr2", "Address");
  a.edtAddr2->SetMaxLength(50);
  a.edtCity = Make<TAutoAdvanceEdit>("edtCity", "City");
  a.edtCity->SetMaxLength(30);
  a.cbState = Make<TPKMStateComboBox>("cbState", "State");
  a.cbState->AutoAdvance = false;
  a.edtZip = Make<TKivZipCodeEdit>("edtZip", "Zipcode");
  a.edtZip->SetEditMask(kUsZipMask);
  a.edtZip->FieldName = "ZipCode";
  a.edtZip->SetCityField(a.edtCity);
  a.edtZip->SetStateField(a.cbState);
  a.edtZip->AdvanceOnEnter = false;
  a.cbState->SetZipCode(a.edtZip);
  zip_ = a.edtZip;
  return a;
}

ui::TComboBox* TMaintScreen::MakeValueList(const char* name, const char* hint,
                                      std::initializer_list<std::pair<const char*, const char*>> items) {
  auto* c = Make<ui::TComboBox>(name, hint);
  c->Style = ui::TComboBoxStyle::csDropDownList;
  for (const auto& [item, value] : items) c->AddItem(item, value);
  c->OnChange = [this](ui::TComponent*) { SetNeedToSave(); };
  return c;
}

platform::pvdb::TPvTable& TMaintScreen::Table() const {
  if (DataFiles == nullptr) throw ui::EInvalidOperation("The data module is not available");
  return DataFiles->*(k_.table);
}

void TMaintScreen::FormCreate(int apOpenLine) {
  RunGuarded(TGuard::Creation(k_.creationError), [&] {
    dataAcquired_ = InitDataFiles(this);
    if (!dataAcquired_) return;
    EnableFields(false);
    fNewItem = false;
    strLastNum.clear();
    vSetSecValues();
    fSupressLoad = false;
    platform::pvdb::TPvTable& table = Table();
    PrepareTables();
    tableOpenedHere_ = !table.Active();
    if (PVTableOpen(table, k_.tableDisplayName)) {
      if (!k_.agencyCode) {
        table.SetFilter("AgyCode = " + host_calls::MakeString(host_calls::GetCurrentAgency()));
        table.SetFiltered(true);
      } else {
        table.SetFiltered(false);
      }
    }
    if (!DataFiles->pvtZipCodes2.Active()) {
      DataFiles->pvtZipCodes2.SetDatabaseName(riskdb);
      PVTableOpen(DataFiles->pvtZipCodes2, "Zip Codes");
    }
    if (zip_ != nullptr) zip_->TblPVTable = &DataFiles->pvtZipCodes2;
    ClearModifiedFlag();
    status = apFile_.Open("ap", std::string(k_.sourceName).c_str(), apOpenLine != 0 ? apOpenLine : __LINE__);
  });
}

void TMaintScreen::OpenTableHere(platform::pvdb::TPvTable& table, std::string_view displayName) {
  const bool opening = !table.Active();
  PVTableOpen(table, displayName);
  if (opening) moreTablesOpenedHere_.emplace_back(&table, std::string(displayName));
}

void TMaintScreen::ReleaseResources() {
  apFile_.Close();
  if (dataAcquired_) {
    dataAcquired_ = false;
    if (tableOpenedHere_ && DataFiles != nullptr) PVTableClose(Table(), k_.tableDisplayName);
    tableOpenedHere_ = false;
    if (DataFiles != nullptr) {
      for (const auto& [table, displayName] : moreTablesOpenedHere_) PVTableClose(*table, displayName);
    }
    moreTablesOpenedHere_.clear();
    FreeDataFiles();
  }
}

// --- Rights and the toolbar -------------------------------------------------------------

void TMaintScreen::vSetSecValues() {
  GetSecurityFlags(host_calls::GetCurrentAgency(), k_.rightsItem, ViewSec, EntrySec, EditSec, DelSec);
}

void TMaintScreen::SetToolbar(bool history, bool del, bool add, bool save) {
  btnHistory->SetEnabled(history);
  btnDelete->SetEnabled(del && apFile_.IsOpen());
  btnAdd->SetEnabled(add && apFile_.IsOpen());
  btnSave->SetEnabled(save && apFile_.IsOpen());
}

void TMaintScreen::EnableFields(bool fFlag) { SetToolbar(fFlag, fFlag, fFlag, fFlag); }

void TMaintScreen::ApplyRights(TRightsFor moment) {
  if (moment == TRightsFor::kCreateNew) {
    EnableFields(false);
    SetToolbar(false, false, true, true);
  } else if (EditSec) {
    EnableFields(true);
  } else if (EntrySec) {
    SetToolbar(false, false, true, moment == TRightsFor::kNotOnFile);
  } else {
    EnableFields(false);
  }
}

// --- The change walk ----------------------------------------------------------------------

bool TMaintScreen::fForSaveFlag() const { return ChangeWalkAny(*this, k_.countNumericEdits); }

std::string TMaintScreen::ChangedLog() const { return ChangeWalkLog(*this); }

void TMaintScreen::ClearModifiedFlag() {
  ChangeWalkReset(*this);
  shownValues_.Keep(*this);
  fNeedToSave = false;
  ui::ProcessMessages();
}

void TMaintScreen::SetNeedToSave() {
  if (!fDoingLoad) fNeedToSave = true;
}

bool TMaintScreen::Unsaved() const {
  // What the walk or a change event marks is unsaved only while a control shows something
  // other than what was loaded or saved: a value changed back is no change.
  return (fForSaveFlag() || fNeedToSave) && shownValues_.Differ(*this);
}

bool TMaintScreen::CheckForSave(ui::TComponent*) {
  return AskSaveQuestion({
      .unsaved = Unsaved() && btnSave->Enabled(),
      .question = k_.saveQuestion,
      .save =
          [this] {
            // The save that follows does not ask again when a typed number makes it leave
            // the record.
            savingAfterYes_ = true;
            const TSaveEnd end = SaveShown();
            savingAfterYes_ = false;
            // What was asked goes on after a good save, also from the stored record typed in
            // the number control, which the save has shown after saving the record it left.
            return end != TSaveEnd::kNotSaved;
          },
      .dropped =
          [this] {
            fNeedToSave = false;
            if (!k_.noKeepsLastNumber) strLastNum.clear();
          },
  });
}

// --- Locating, loading, stepping --------------------------------------------------------

std::string TMaintScreen::ApAgency() const { return host_calls::GetCurrentAgency(); }

bool TMaintScreen::LocateCurrent() {
  Trace(ClassName() + ".LocateCurrent with number [" + strCurrent + "]");
  locateRefused_ = false;
  // However the number was typed or passed, it is located in its stored form.
  const std::string number = StoredNumber(strCurrent);
  rowLocated_ = k_.locate != nullptr && Table().Active() && k_.locate(host_calls::GetCurrentAgency(), number);
  ApRec = rApRec();
  FillApKey(ApRec, k_.apType, ApAgency(), number);
  const std::string key(ApRec.Key(), kApKeyLength);
  status = GetApEqual(apFile_.Handle(), apFile_.IsOpen(), key, &ApRec);
  apLocated_ = status == 0;
  host_calls::WriteDebugLog("Status (" + std::to_string(status) + ") reading equal to [" + key + "]");
  if (apLocated_ && RefuseLocated()) {
    locateRefused_ = true;
    rowLocated_ = false;
    apLocated_ = false;
  }
  const bool found = rowLocated_ || (ApRecordAloneLocates() && apLocated_);
  Trace(found ? ".... Returns true" : ".... Returns false");
  return found;
}

void TMaintScreen::LoadScreen() {
  fDoingLoad = true;
  RunGuarded(LoadGuard(), [&] {
    Trace(ClassName() + ".LoadScreen");
    if (!LocateCurrent()) return;
    ForgetShown();
    if (apLocated_) shownAp_.Keep(ShownApKey(), std::string(reinterpret_cast<const char*>(&ApRec), sizeof ApRec));
    if (rowLocated_) {
      KeepShownRow();
      fieldsRead_.clear();
      LoadFields(Table());
      keptFields_ = std::move(fieldsRead_);
      fieldsRead_.clear();
      fieldsWritten_.clear();  // what a save refused meanwhile wrote is nothing stored
      KeepSavedFields();
      number_->SetText(Trim(Table().FieldByName(NumberColumn()).AsString()));
      fNewItem = false;
      strCurrent = number_->Text();
      ApplyRights(TRightsFor::kLoaded);
    } else {
      // Only the "ap" record is on file: the profile shows as new with its number; Save
      // adds the row.
      const std::string number = StoredNumber(strCurrent);
      fSupressLoad = true;
      ClearField();
      number_->SetText(Trim(number));
      fSupressLoad = false;
      strCurrent = number;
      fNewItem = true;
      ShowsNewRecord(number);
      ApplyRights(TRightsFor::kNotOnFile);
    }
    strLastNum = NormalisedNumber();
    fNeedToSave = false;
    ui::ProcessMessages();
    ClearModifiedFlag();
  });
  fDoingLoad = false;
}

void TMaintScreen::Relocate() {
  if (k_.locate != nullptr && !Trim(strCurrent).empty()) k_.locate(host_calls::GetCurrentAgency(), StoredNumber(strCurrent));
}

void TMaintScreen::StepList(TStep step) {
  host_calls::WriteDebugLog("Step direction (" + std::to_string(StepNumber(step)) + ")");
  if (!CheckForSave(this)) return;
  platform::pvdb::TPvTable& table = Table();
  if (!table.Active()) return;
  const TStepOptions options{.trace = true, .refilter = StepsReadEndsAfresh(), .relocate = [this] { Relocate(); }};
  if (StepTable(table, step, options)) {
    strCurrent = table.FieldByName(NumberColumn()).AsString();
    LoadScreen();
  } else {
    host_calls::WriteDebugLog("Cursor reposition failed. current filter is [" + table.Filter() + "]");
  }
}

std::string TMaintScreen::StoredNumber(std::string_view number) const {
  const size_t width = k_.numberWidth;
  return k_.agencyCode ? RightJustify(number, width) : platform::base::StoredCode(number, width);
}

std::string TMaintScreen::KeyNumber(std::string_view number) const { return RightJustify(StoredNumber(number), kKeyNumberWidth); }

std::string TMaintScreen::NormalisedNumber() const { return StoredNumber(number_->Text()); }

TMaintScreen::TSaveEnd TMaintScreen::TypedNumberNamesAnother() {
  const std::string typed = NormalisedNumber();
  if (typed == StoredNumber(strCurrent)) return TSaveEnd::kSaved;
  const std::string shown = strCurrent;
  strCurrent = typed;
  const bool onFile = LocateCurrent();
  strCurrent = shown;
  if (!onFile && !locateRefused_) return TSaveEnd::kSaved;
  strLastNum.clear();
  if (!onFile) return TSaveEnd::kNotSaved;  // a refused record has already emptied the screen
  // The typed-code step stays on the record shown when its save failed or was cancelled.
  const TSaveEnd end = TakeNumber();
  return end == TSaveEnd::kTypedShown && StoredNumber(strCurrent) == typed ? end : TSaveEnd::kNotSaved;
}

bool TMaintScreen::UnsavedBesidesNumber() {
  if (!shownValues_.Differ(*this, number_)) return false;
  if (fNeedToSave) return true;
  // The number control's own change is the number typed, not an edit of the record shown.
  const bool numberChanged = number_->HasChanged();
  const std::string numberBefore = number_->strPrevText;
  number_->SetHasChanged(false);
  const bool changed = fForSaveFlag();
  number_->SetHasChanged(numberChanged);
  number_->strPrevText = numberBefore;
  return changed;
}

TMaintScreen::TSaveEnd TMaintScreen::TakeTypedNumber(const std::string& before, const std::string& number, bool onFile,
                                                     const std::function<bool()>& show) {
  // Typed over a record shown (a stored number names another record, a new one the screen
  // shown before), unsaved work on it is asked about.
  const bool leaving = StoredNumber(before) != number && (onFile || !Trim(before).empty());
  const bool unsaved = leaving && btnSave->Enabled() && UnsavedBesidesNumber();
  const std::string typedText = number_->Text();
  // putNumber: the number control shows text, the current number is current, with no load.
  auto putNumber = [&](const std::string& current, const std::string& text) {
    strCurrent = current;
    const bool suppressed = fSupressLoad;
    fSupressLoad = true;
    number_->SetText(text);
    fSupressLoad = suppressed;
    strLastNum = NormalisedNumber();
  };
  // The record shown, under the number it was shown with, is what the question is about.
  if (unsaved) putNumber(before, Trim(before));
  return TakeTypedCode({.namesAnother = true,
                        .unsaved = unsaved,
                        .answeredYes = savingAfterYes_,
                        .question = k_.saveQuestion,
                        .saveShown = [&] { return Save() == TSaveEnd::kSaved; },
                        .showTyped =
                            [&] {
                              if (unsaved) {
                                fNeedToSave = false;
                                putNumber(number, typedText);
                              }
                              return show();
                            }});
}

TMaintScreen::TSaveEnd TMaintScreen::TakeNumber() {
  if (fSupressLoad) return TSaveEnd::kSaved;
  const std::string number = NormalisedNumber();
  if (number == strLastNum) {
    // The number shown typed again is no change of the record shown.
    if (number == StoredNumber(strCurrent)) number_->SetHasChanged(false);
    return TSaveEnd::kSaved;
  }
  const std::string before = strCurrent;
  strLastNum = number;
  strCurrent = number;
  const bool onFile = LocateCurrent();
  if (!onFile && locateRefused_) {
    // The screen has emptied itself; the same number typed again is refused again.
    strLastNum.clear();
    return TSaveEnd::kNotSaved;
  }
  return TakeTypedNumber(before, number, onFile, [&] { return ShowNumber(before, number, onFile); });
}

bool TMaintScreen::ShowNumber(const std::string& before, const std::string& number, bool onFile) {
  if (onFile) {
    // A save of the record left may have let time pass: the record is located again.
    if (!LocateCurrent()) return false;
    LoadScreen();
    return true;
  }
  if (TakeUnknownNumber(before)) return true;
  // A number not on file empties the screen for a new record.
  const bool wasNew = fNewItem;
  const std::string typed = number_->Text();
  ShowsNewRecord(number);
  fSupressLoad = true;
  ClearField();
  strLastNum = number;  // a ClearField that empties it must not let leaving again wipe the entries
  fNewItem = true;
  ApplyRights(TRightsFor::kNotOnFile);
  number_->SetText(typed);
  fSupressLoad = false;
  // The emptied screen is where the new record starts, as after Create New: nothing on it is
  // an edit yet.
  ClearModifiedFlag();
  FocusIfPossible(wasNew ? static_cast<ui::TWinControl*>(name_) : number_);
  return true;
}

void TMaintScreen::NumberExit() {
  RunGuarded("NumberExit", [&] { (void)TakeNumber(); });
}

void TMaintScreen::FormShow() {
  RunGuarded("FormShow", [&] {
    if (!k_.formStateSection.empty()) RzFormState1->RestoreState(*this);
    if (k_.stepOnShow && Trim(number_->Text()).empty()) StepList(TStep::First);
    Shown();
  });
}

bool TMaintScreen::FormCloseQuery() {
  bool canClose = true;
  RunGuarded("FormCloseQuery", [&] { canClose = CheckForSave(this); });
  return canClose;
}

void TMaintScreen::FormClose() {
  RunGuarded("FormClose", [&] {
    // A window position that cannot be kept is no reason to trouble the user.
    if (!k_.formStateSection.empty() && !RzFormState1->SaveState(*this))
      host_calls::WriteDebugLog("Form position not saved: " + std::string(k_.formStateSection));
    ReleaseResources();
  });
}

// --- Toolbar actions --------------------------------------------------------------------

void TMaintScreen::edtAlphaEnter() {
  RunGuarded("edtAlphaEnter", [&] {
    if (!Trim(alpha_->Text()).empty()) return;
    alpha_->SetText(host_calls::vDoAlphaKey(name_->Text(), k_.alphaEnterKind));
  });
}

void TMaintScreen::btnAddClick() {
  RunGuarded("btnAddClick", [&] {
    if (!CheckForSave(this)) return;
    ForgetShown();
    fSupressLoad = true;
    ClearField();
    if (!k_.newItemName.empty()) name_->SetText(k_.newItemName);
    fNewItem = true;
    const std::string next = host_calls::GetNextProfileNum(k_.nextNumberCode);
    const size_t from = static_cast<size_t>(std::max(k_.keptFrom, 1) - 1);
    const size_t count = k_.keptTo > 0 ? static_cast<size_t>(k_.keptTo) - from : std::string::npos;
    const std::string number = from < next.size() ? next.substr(from, count) : std::string();
    number_->SetText(Trim(number));
    fSupressLoad = false;
    strCurrent = number;
    strLastNum = NormalisedNumber();
    ShowsNewRecord(number);
    ClearModifiedFlag();
    NewItemStarted();
    FocusIfPossible(name_);
    ApplyRights(TRightsFor::kCreateNew);
  });
}

void TMaintScreen::btnSearchClick() {
  RunGuarded("btnSearchClick", [&] {
    if (!CheckForSave(this)) return;
    const std::string result = Trim(host_calls::AlphaSearch("", k_.nextNumberCode));
    if (result.empty()) return;
    // The chosen number stands in the number field before the record loads, so that a focus
    // move while the fields fill finds the field already left with that number.
    fSupressLoad = true;
    ClearField();
    number_->SetText(result);
    fSupressLoad = false;
    strCurrent = StoredNumber(result);
    strLastNum = NormalisedNumber();
    host_calls::WriteDebugLog("Number Returned [" + result + "]");
    LoadScreen();
  });
}

void TMaintScreen::btnPrintClick() {
  RunGuarded("btnPrintClick", [&] {
    if (!CheckForSave(this)) return;
    PrintProfileList(this, k_.kindName, k_.nextNumberCode);
  });
}

void TMaintScreen::btnHistoryClick() {
  RunGuarded("btnHistoryClick", [&] {
    const std::string title(k_.historyTitle);
    const std::string number = host_calls::LeftPad(number_->Text(), kKeyNumberWidth);
    host_calls::Calls().vShowHistoryList(k_.auditKind, title.c_str(), number.c_str());
  });
}

void TMaintScreen::btnWikiHelpClick() {
  RunGuarded("btnWikiHelpClick", [&] { ShowWikiHelp(k_.helpTopic); });
}

std::string TMaintScreen::LogText(std::string_view templ, std::string_view key) const {
  std::string text;
  for (size_t i = 0; i < templ.size(); ++i) {
    if (templ[i] == '%' && i + 1 < templ.size() && (templ[i + 1] == 'k' || templ[i + 1] == 'n')) {
      text += templ[i + 1] == 'k' ? std::string(key) : name_->Text();
      ++i;
    } else {
      text += templ[i];
    }
  }
  return text;
}

void TMaintScreen::btnDeleteClick() {
  RunGuarded("btnDeleteClick", [&] {
    if (!DelSec) {
      ShowNotAuthorized(k_.deleteRefused);
      return;
    }
    std::string key;
    TRecordDelete del{
        .screen = this,
        .read =
            [&] {
              // A number typed but not yet taken: take it first, as leaving the field would.
              if (NormalisedNumber() != StoredNumber(strCurrent)) {
                NumberExit();
                return false;
              }
              if (ui::MessageDlg(k_.deleteQuestion, ui::mtConfirmation, ui::mbYesNo, ui::mrNo) != ui::mrYes) return false;
              if (k_.deleteNeedsPassword && host_calls::Calls().fCheckPassword(1) != 1) return false;
              key = KeyNumber(number_->Text());
              return true;
            },
        .what = k_.historyTitle,
        .locate = [&] { return LocateCurrent(); },
        // Only the record as shown is deleted: its row, "ap" record or extra fields changed by
        // another workstation since refuse the delete.
        .conflict = [&] { return ShownConflict(rowLocated_); },
        .database = Table().DatabaseName(),
        .recordFiles = ApHandles(),
        .write =
            [&](TStoreRun& run) {
              if (rowLocated_ && !DeleteRowIn(run, Table(), k_.historyTitle)) return false;
              return DeleteRecordsOf(run, apFile_, ShownApKey().substr(0, 14), kApRecordLength);
            },
        .audit =
            [&] { (void)WriteAuditRecord(kActionDelete, k_.auditKind, kThirdPlain, key, LogText(k_.deleteLog, key)); },
        .done =
            [&] {
              ForgetShown();
              fSupressLoad = true;
              ClearField();
              fSupressLoad = false;
              fNewItem = false;
              ClearModifiedFlag();
            },
    };
    (void)RunRecordDelete(del);
  });
}

void TMaintScreen::btnSaveClick() { (void)SaveShown(); }

void TMaintScreen::KeepShownRow() { shown_.Keep(Table(), StoredNumber(strCurrent)); }

void TMaintScreen::ForgetShown() {
  shown_.Forget();
  shownAp_.Forget();
  keptFields_.clear();
}

TMaintScreen::TSaveEnd TMaintScreen::SaveShown() {
  TSaveEnd end = TSaveEnd::kNotSaved;
  RunGuarded("btnSaveClick", [&] { end = Save(); });
  return end;
}

TMaintScreen::TSaveEnd TMaintScreen::Save() {
  constexpr TSaveEnd kNotSaved = TSaveEnd::kNotSaved;
  ui::ProcessMessages();
  if (!apFile_.IsOpen()) return kNotSaved;  // Save is off; a save question's Yes writes nothing either
  TSaveEnd end = kNotSaved;
  std::string padded, alpha, key, agency;
  // The audit record tells what this save changed; it is written once the whole save is stored.
  std::string auditText;
  bool refused = false;
  TRecordSave save{
      .screen = this,
      .read =
          [&] {
            padded = NormalisedNumber();
            if (Trim(padded).empty()) {
              ui::ShowMessage(k_.noNumber);
              return false;
            }
            // Save acts on the number shown: a number typed and not yet left that names another
            // record on file is taken first, as leaving the field would; the screen then shows
            // that record and nothing is written over it. A number not on file is saved with the
            // fields shown.
            if (const TSaveEnd typed = TypedNumberNamesAnother(); typed != TSaveEnd::kSaved) {
              end = typed;
              return false;
            }
            if (!ValidateForSave()) return false;
            strCurrent = padded;
            strLastNum = strCurrent;
            fNewItem = false;
            alpha = AlphaForSave();
            key = KeyNumber(padded);
            agency = host_calls::GetCurrentAgency();
            return true;
          },
      .what = k_.historyTitle,
      .locate =
          [&] {
            LocateCurrent();
            refused = locateRefused_;
            // The change list is the edits as they stand before anything is written.
            auditText = LogText(rowLocated_ ? k_.editLog : k_.addLog, key) + ChangedLog();
            return rowLocated_;
          },
      .allowed =
          [&](bool onFile) {
            if (refused) return false;
            if (onFile ? !EditSec : !EntrySec) {
              ShowNotAuthorized(onFile ? k_.editRefused : k_.createRefused);
              return false;
            }
            return true;
          },
      // Only the record as shown is written: its row, "ap" record or extra fields changed,
      // deleted or added by another workstation since (also under the number of a new record
      // shown) refuse the save, and the screen keeps the edits.
      .conflict = [&](bool onFile) { return ShownConflict(onFile); },
      .database = Table().DatabaseName(),
      .recordFiles = ApHandles(),
      .write = [&](TStoreRun& run, bool onFile) { return WriteSave(run, onFile, alpha, key, agency, padded); },
      .audit =
          [&](bool onFile) {
            // One the host cannot write is told by the host; the save stands.
            (void)WriteAuditRecord(onFile ? kActionEdit : kActionAdd, k_.auditKind, kThirdPlain, key, auditText);
            AuditWritten(!onFile, key);
          },
      .done =
          [&](bool) {
            KeepShownRow();
            KeepShownStores();
            ClearModifiedFlag();
            ApplyRights(TRightsFor::kLoaded);
            fNeedToSave = false;
            Saved();
          },
  };
  return RunRecordSave(save) ? TSaveEnd::kSaved : end;
}

bool TMaintScreen::WriteSave(TStoreRun& run, bool onFile, const std::string& alpha, const std::string& key,
                             const std::string& agency, const std::string& padded) {
  platform::pvdb::TPvTable& table = Table();
  const bool posted = PostRowIn(
      run, table, onFile,
      [&](platform::pvdb::TPvTable& t) {
        if (!onFile) t.FieldByName("AgyCode").SetAsString(agency);
        WriteColumns(t, alpha);
        // Not every table keeps the alpha code (the department's does not); the record always does.
        if (auto* alphaColumn = t.FindField("AlphaCode")) alphaColumn->SetAsString(alpha);
        t.FieldByName(NumberColumn()).SetAsString(padded);
      },
      std::string(k_.historyTitle) + " was not saved: ");
  if (!posted) return false;
  Trace("Name [" + number_->Text() + "] returns alpha [" + alpha + "]");

  BeforeApWrite();
  TApImage image{};
  PutApField(image, 0, 3, k_.apType);
  PutApField(image, 3, 3, "000");
  PutApField(image, 6, 2, ApAgency());
  PutApField(image, 8, 6, key);
  PutApField(image, 14, 2, "00");
  PutApField(image, 16, 3, k_.apType);
  // A shorter alpha code (a screen that keeps it unpadded) leaves zero bytes after it.
  std::memcpy(image.data() + kAlpOffset, alpha.data(), std::min(alpha.size(), kAlpWidth));
  FillApFields(image);
  const int16_t written = PutRecordIn(run, static_cast<int16_t>(apFile_.Handle()), image.data(), kApRecordLength,
                                      kApKeyLength);
  if (k_.traceApWrite) host_calls::WriteDebugLog("Status " + std::to_string(written) + " writing ap 00 rec");
  if (written != 0) {
    // A profile is stored whole or not at all: the row goes back as it was, nothing else is
    // written, and the screen stays on the edits.
    host_calls::FatalError("(00) Unable to udpate ap file " + apFile_.Path() + ", status is " + host_calls::InterpretStatus(written));
    run.Undo();
    SaveUndone();
    return false;
  }
  // The extra fields are the run's deferred writes: one that fails is the run's refusal.
  fieldsWritten_.clear();
  fieldsDeclared_ = SavedExtraFields(StoredNumber(padded));
  undeclaredField_.clear();
  run_ = &run;
  try {
    StoreExtraFields();
  } catch (...) {
    run_ = nullptr;
    throw;
  }
  run_ = nullptr;
  if (!undeclaredField_.empty()) {
    // A field the frame does not keep could be written over another workstation's change
    // unseen: the screen's list is at fault, and nothing of the save is kept.
    host_calls::LogError(ClassName() + " writes the extra field " + undeclaredField_ + " it does not list",
                         kExportErrorCode);
    RefuseWrite(RefusalText(k_.historyTitle, "saved", "the extra field " + undeclaredField_ + " is not kept by its screen"));
    return false;
  }
  return true;
}

std::vector<TExtraField> TMaintScreen::ExtraFieldsUnder(std::initializer_list<std::string_view> codes,
                                                        std::string_view key, std::string agency) {
  if (agency.empty()) agency = host_calls::GetChainAgy();
  std::vector<TExtraField> fields;
  fields.reserve(codes.size());
  for (std::string_view code : codes) fields.push_back({agency, std::string(code), std::string(key), ""});
  return fields;
}

bool TMaintScreen::PutExtraField(std::string_view fieldCode, std::string_view value, std::string_view key,
                                 std::string_view type, TExtraFieldPut how) {
  if (run_ == nullptr) {
    // Outside a save (a screen's own later step): written at once.
    TStoreRun alone;
    const bool stored = PutExtraFieldIn(alone, fieldCode, type, value, key, how);
    alone.Keep();
    return stored;
  }
  TExtraField field{host_calls::GetChainAgy(), std::string(fieldCode), std::string(key), std::string(value)};
  // A field written under the context's key (an empty one) is the listed field of its code.
  const bool listed = std::any_of(fieldsDeclared_.begin(), fieldsDeclared_.end(), [&](const TExtraField& d) {
    return Trim(field.key).empty() ? SameCode(d, field) : SameExtraField(d, field);
  });
  if (!listed) {
    if (undeclaredField_.empty()) undeclaredField_ = field.code;
    return false;
  }
  if (!PutExtraFieldIn(*run_, fieldCode, type, value, key, how)) return false;
  fieldsWritten_.push_back(std::move(field));
  return true;
}

std::string TMaintScreen::ReadExtraField(std::string_view fieldCode, std::string_view key) {
  TExtraField field{host_calls::GetChainAgy(), std::string(fieldCode), std::string(key), ""};
  field.value = profiles::ReadExtraField(field);
  fieldsRead_.push_back(field);
  return field.value;
}

std::vector<int16_t> TMaintScreen::ApHandles() const {
  if (!apFile_.IsOpen()) return {};
  return {static_cast<int16_t>(apFile_.Handle())};
}

std::string TMaintScreen::ShownApKey() const { return ApKey(k_.apType, ApAgency(), StoredNumber(strCurrent)); }

void TMaintScreen::KeepShownStores() {
  // The "ap" record as stored now, read quietly.
  rApRec stored;
  if (GetApEqual(apFile_.Handle(), apFile_.IsOpen(), ShownApKey(), &stored) == 0) {
    shownAp_.Keep(ShownApKey(), std::string(reinterpret_cast<const char*>(&stored), sizeof stored));
  } else {
    shownAp_.Forget();
  }
  // The fields as the save wrote them; the others as they were checked before it.
  KeepSavedFields();
  fieldsWritten_.clear();
}

void TMaintScreen::KeepSavedFields() {
  for (TExtraField field : SavedExtraFields(StoredNumber(strCurrent))) {
    // Written under the context's key or its own: the listed field of its code.
    const auto written = std::find_if(fieldsWritten_.begin(), fieldsWritten_.end(),
                                      [&](const TExtraField& w) { return SameCode(w, field); });
    const auto kept = std::find_if(keptFields_.begin(), keptFields_.end(),
                                   [&](const TExtraField& k) { return SameExtraField(k, field); });
    if (written != fieldsWritten_.end()) {
      field.value = written->value;
    } else if (kept != keptFields_.end()) {
      continue;
    } else {
      field.value = profiles::ReadExtraField(field);
    }
    if (kept == keptFields_.end()) {
      keptFields_.push_back(std::move(field));
    } else {
      kept->value = field.value;
    }
  }
}

std::string TMaintScreen::ShownConflict(bool onFile) {
  const std::string number = StoredNumber(strCurrent);
  if (onFile || shown_.Holds(number)) {
    if (std::string conflict = shown_.Conflict(Table(), number, onFile); !conflict.empty()) return conflict;
  }
  if (shownAp_.Holds(ShownApKey())) {
    const std::string stored(reinterpret_cast<const char*>(&ApRec), sizeof ApRec);
    if (std::string conflict = shownAp_.Conflict(ShownApKey(), apLocated_ ? &stored : nullptr); !conflict.empty()) {
      return conflict;
    }
  }
  if (shown_.Holds(number) && !ExtraFieldsAsKept(keptFields_)) return std::string(kRecordChangedElsewhere);
  return {};
}

std::string TMaintScreen::AlphaForSave() const {
  std::string alpha = Trim(alpha_->Text());
  if (alpha.empty()) alpha = Trim(host_calls::vDoAlphaKey(name_->Text(), k_.alphaSaveKind));
  return host_calls::Pad(alpha, platform::base::FieldLength(kAlpWidth));
}

void TMaintScreen::PutApName(TApImage& image, char kind) const {
  PutApField(image, kNameOffset, kNameWidth, name_->Text());
  image[kNameOffset + kNameWidth] = kind;
}

void PutApAddress(TApImage& image, std::string_view add1, std::string_view add2, std::string_view city,
                  std::string_view state, std::string_view maskedZip) {
  PutApField(image, kAddressOffset, 25, add1);
  PutApField(image, kAddressOffset + 25, 25, add2);
  PutApField(image, kAddressOffset + 50, 14, city);
  PutApField(image, kAddressOffset + 64, 2, state);
  PutApZip(image, maskedZip);
}

void PutApZip(TApImage& image, std::string_view maskedZip) {
  host_calls::WriteDebugLog("FullZip a [" + std::string(maskedZip) + "]");
  std::string full(maskedZip);
  if (const size_t dash = full.find('-'); dash != std::string::npos) full.erase(dash, 1);
  host_calls::WriteDebugLog("FullZip b [" + full + "]");
  std::string ext;
  if (full.size() > 5) {
    ext = full.substr(5);
    host_calls::WriteDebugLog("ExtZip [" + ext + "]");
  }
  PutApField(image, kAddressOffset + 66, 5, maskedZip.substr(0, std::min<size_t>(5, maskedZip.size())));
  PutApField(image, kZipExtOffset, 4, ext);
}

}  // namespace profiles
