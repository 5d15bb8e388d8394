// File: profiles/screens/contacts/contact_screen.cpp
#include "profiles/screens/contacts/contact_screen.h"

#include <array>
#include <optional>

#include "platform/base/stored_code.h"
#include "platform/base/text.h"
#include "platform/kettrel/kettrel_api.h"
#include "platform/ui/dialogs.h"
#include "profiles/core/data_files.h"
#include "profiles/core/help_map.h"
#include "profiles/core/host_calls.h"
#include "profiles/screens/frame/control_table.h"
#include "profiles/screens/frame/screen_parts.h"

namespace profiles {

namespace ui = platform::ui;
using platform::base::kAlphaCodeWidth;
using platform::base::kItemCodeWidth;
using platform::base::Trim;
using platform::pvdb::TPvTable;

// The kind is held by reference, so the TContactScreenKind passed in must outlive the form; the
// table cursor is built from the kind's component name and pointed at the kind's table.
TContactScreen::TContactScreen(ui::TComponent* owner, const TContactScreenKind& kind)
    : ui::TForm(owner), kind_(kind), table_(kind.tableComponent) {
  SetName(kind.formName);
  BorderStyle = ui::TFormBorderStyle::bsDialog;
  UnattendedResult = ui::mrCancel;
  table_.SetTableName(kind.tableName);
}

TContactScreen::~TContactScreen() = default;

void TContactScreen::MakeToolbarHead() {
  using F = TContactScreen;
  // Static, so it is built on the first call and shared by every screen of either kind; each entry
  // names its field by member pointer, and BuildControls fills those fields on this form.
  static const TControlTable<F> kHead = {
      Control<&F::btnFind>("btnFind", "Find", {.hint = "Find - Find a contact."}),
      Control<&F::btnFirst>("btnFirst", "", {.hint = "First - Skip to the first contact."}),
      Control<&F::btnPrev>("btnPrev", "", {.hint = "Previous - Skip to the previous contact."}),
      Control<&F::btnNext>("btnNext", "", {.hint = "Next - Skip to the next contact."}),
      Control<&F::btnLast>("btnLast", "", {.hint = "Last - Skip to the last contact."}),
      Control<&F::btnAdd>("btnAdd", "Create New", {.hint = "Create New - Create a new contact profile."}),
  };
  // ToolBar1 must exist before MakeDeleteButton and MakeSaveButton run, since both place their
  // buttons on it.
  ToolBar1 = MakeControl<ui::TToolBar>(this, this, "ToolBar1");
  BuildControls(*this, ToolBar1, kHead);
}

void TContactScreen::MakeDeleteButton(const char* caption) {
  btnDelete = MakeToolButton(this, ToolBar1, "btnDelete", caption, "Delete - Delete contact profile.");
}

void TContactScreen::MakeSaveButton() {
  btnSave = MakeToolButton(this, ToolBar1, "btnSave", "&Save", "Save - Save this profile item. (Alt + S)");
}

// Every button and field wired here is dereferenced, so the screen must have made them all
// (MakeToolbarHead, MakeDeleteButton, MakeSaveButton and its own controls) before calling Create.
void TContactScreen::Create(ui::TToolButton* exitButton, ui::TToolButton* wikiButton) {
  // The handler name is taken by value and moved into the click lambda, so it lives as long as the
  // button's handler; each click runs the member function inside RunGuarded under that name.
  const auto wire = [this](ui::TToolButton* button, std::string handler, void (TContactScreen::*click)()) {
    button->OnClick = [this, handler = std::move(handler), click](ui::TComponent*) {
      RunGuarded(handler.c_str(), [&] { (this->*click)(); });
    };
  };
  wire(btnFind, "btnFindClick", &TContactScreen::btnFindClick);
  wire(btnAdd, "btnAddClick", &TContactScreen::btnAddClick);
  wire(btnDelete, "btnDeleteClick", &TContactScreen::btnDeleteClick);
  wire(btnSave, "btnSaveClick", &TContactScreen::btnSaveClick);
  // The guard name comes from the button's own name, so a button named "btnWiki" is guarded as
  // "btnWikiClick".
  wire(wikiButton, wikiButton->Name() + "Click", &TContactScreen::WikiClick);
  // The four step buttons share one callback: the step it is given picks both the guard name
  // (StepHandlerName) and the move (StepList).
  WireStepButtons({btnFirst, btnPrev, btnNext, btnLast},
                  [this](TStep step) { RunGuarded(StepHandlerName(step), [&] { StepList(step); }); });
  exitButton->OnClick = [this](ui::TComponent*) { Close(); };
  btnEMail->OnClick = [this](ui::TComponent*) { RunGuarded("btnEMailClick", [&] { btnEMailClick(); }); };
  // Leaving the e-mail field re-decides whether the mail button is enabled.
  fldeMail->OnExit = [this](ui::TComponent*) { RunGuarded("fldeMailExit", [&] { SetMailButton(); }); };
  MapiControl1 = new TMapiControl(this);
  MapiControl1->SetName("MapiControl1");
  // A message the mail system did not take is said in a box: the person would otherwise wait
  // for a mail window that never comes.
  MapiControl1->OnMapiError = [this](ui::TComponent*, int code) {
    // The same text is written to the debug log and shown to the person.
    const std::string why = MapiControl1->NotSentText(code);
    host_calls::WriteDebugLog(why);
    ui::MessageDlg(why, ui::mtError, ui::mbOK, ui::mrOk);
  };

  OnShow = [this](ui::TComponent*) { RunGuarded("FormShow", [&] { FormShow(); }); };
  // FormCloseQuery guards itself, so no RunGuarded is needed here.
  OnCloseQuery = [this](ui::TComponent*, bool& canClose) { canClose = FormCloseQuery(); };
  // Release may run more than once; released_ makes every call after the first do nothing.
  OnClose = [this](ui::TComponent*, ui::TCloseAction&) { RunGuarded("FormClose", [&] { Release(); }); };

  // If InitDataFiles fails, nothing below runs: no table or files are opened, Created is skipped,
  // and dataAcquired_ stays false, so Release will not free data files it never got.
  RunGuarded(TGuard::Creation("FormCreate", ": "), [&] {
    dataAcquired_ = InitDataFiles(this);
    if (!dataAcquired_) return;
    // The table is opened only if it is not already active.
    if (!table_.Active()) PVTableOpen(table_, "Contact Table");
    OpenContactRecordFiles(ap_, extAp_, kind_.sourceName);
    // The open handles are published in these fields; Release sets them back to 0.
    ApFilePtr = ap_.Handle();
    ExtApFilePtr = extAp_.Handle();
    ExtApDataLen = kExtApRecordLength;
    // Created runs last, with the data module held and the table and record files open.
    Created();
  });
}

void TContactScreen::FormShow() {
  // Read on every show, defaulting to true when the setting is absent; btnEMailClick uses it to
  // choose between the internal mail call and the mail client.
  useInternalEmail_ = host_calls::GetIniBoolean("G_fUseInternalEmail", true);
  Shown();
  FocusIfPossible(fldName);
}

bool TContactScreen::FormCloseQuery() {
  // If the guarded body does not finish, canClose keeps this initial true.
  bool canClose = true;
  // Save is handed to ExitQuery as a callback, so the exit question can store the contact before
  // the form closes; ExitQuery's answer decides whether it closes.
  RunGuarded("FormCloseQuery", [&] { canClose = ExitQuery(*this, {.unsaved = NeedToSave(), .question = kContactExitQuestion, .save = [this] { return Save(); }}); });
  return canClose;
}

// The steps run in a fixed order: table closed, the screen's Releasing hook, the record files
// closed and their handles zeroed, and the data files freed last, and only if they were acquired.
void TContactScreen::Release() {
  if (released_) return;
  released_ = true;
  if (table_.Active()) PVTableClose(table_, "Contact Table");
  Releasing();
  extAp_.Close();
  ap_.Close();
  ExtApFilePtr = ApFilePtr = 0;
  if (dataAcquired_) {
    dataAcquired_ = false;
    FreeDataFiles();
  }
}

// --- Binding, locating, stepping -----------------------------------------------------------

void TContactScreen::SetCurrent(std::string_view parent, std::string_view contact) {
  // Both codes in their stored form, however the caller typed them ("017" is client
  // "    17", "005" company "  5"; "*AUTO*" stays).
  const std::string p = host_calls::RightJust(platform::base::StoredCode(parent, kind_.parentWidth),
                                              static_cast<int32_t>(kind_.parentWidth));
  // The first call always counts as a change because parentChosen_ is false. Later, "017" and "17"
  // store the same, so a second call with either keeps the parent.
  const bool changed = !parentChosen_ || p != ParentNum;
  parentChosen_ = true;
  ParentNum = p;
  // Contact codes are right-justified to kItemCodeWidth like the parent.
  ContactNum = host_calls::RightJust(platform::base::StoredCode(contact, kItemCodeWidth), kItemCodeWidth);
  host_calls::WriteDebugLog(std::string(kind_.traceName) + ".SetCurrent([" + ParentNum + "][" + ContactNum + "])");
  // Same parent: the filter is left as it is and only ParentKept runs.
  if (!changed) {
    ParentKept();
    return;
  }
  // The filter comes before ParentChanged, so the hook sees the table limited to the new parent.
  SetFilter();
  ParentChanged();
}

void TContactScreen::SetFilter() { FilterContactTable(table_, kind_.parentColumn, ParentNum); }

bool TContactScreen::LocateCurrent() {
  // There is nothing to locate for a new contact (kAutoContact) or for blank codes, and the table
  // is not touched.
  if (ContactNum == kAutoContact || Trim(ContactNum).empty() || Trim(ParentNum).empty()) return false;
  if (!table_.Active()) SetFilter();
  // The values follow the column list: agency, parent, contact number.
  return table_.Locate(std::string("AgyCode;") + kind_.parentColumn + ";Number",
                       {host_calls::GetCurrentAgency(), ParentNum, ContactNum});
}

bool TContactScreen::AskToSave(std::string_view question) {
  return AskSaveQuestion({.unsaved = NeedToSave(), .question = question, .save = [this] { return Save(); }});
}

void TContactScreen::StepList(TStep step) {
  // If the person cancels at the save question, nothing moves and nothing reloads.
  if (!AskToSave(kind_.stepQuestion)) return;
  if (!table_.Active()) SetFilter();
  // Steps go from the contact shown, wherever another cursor left the table.
  if (StepTable(table_, step, {.relocate = [this] { LocateCurrent(); }})) {
    if (kind_.findMode == TContactFindMode::cfClient) {
      host_calls::WriteDebugLog("Calling tFrmNIPro.SetCurrent() from TFrmNIPRo.StepList()");
    }
    // The row the step reached becomes the current contact; because the parent is unchanged,
    // SetCurrent calls ParentKept rather than refiltering.
    SetCurrent(table_.FieldByName(kind_.parentColumn).AsString(), table_.FieldByName("Number").AsString());
  } else {
    // The screen still reloads, showing the contact that was bound before the step.
    host_calls::WriteDebugLog("Cursor reposition failed");
  }
  LoadScreen();
}

void TContactScreen::btnAddClick() {
  if (!AskToSave(kind_.stepQuestion)) return;
  // Create New keeps the parent and binds the unnumbered contact; its number is assigned on the
  // first save.
  SetCurrent(ParentNum, kAutoContact);
  LoadScreen();
}

void TContactScreen::btnFindClick() {
  if (!AskToSave(kind_.stepQuestion)) return;
  std::string number;
  // Only an OK from the finder rebinds and reloads; cancelling leaves the screen as it was.
  if (PickContact(kind_.findMode, ParentNum, number) == ui::mrOk) {
    SetCurrent(ParentNum, number);
    LoadScreen();
  }
}

// --- Saving and deleting ---------------------------------------------------------------------

TContactAddress TContactScreen::Address() const {
  return {fldName->Text(), fldAdd1->Text(), fldAdd2->Text(), fldCity->Text(), fldState->Text(), fldZip->Text()};
}

rExtApRec TContactScreen::Record(std::string_view alpha) const {
  rExtApRec rec;
  FillContactExtAp(rec, kind_.extKind, host_calls::GetCurrentAgency(), ParentNum, ContactNum, alpha, Address());
  return rec;
}

std::string TContactScreen::RecordKey() const {
  rExtApRec rec;
  // Only the key bytes are used, so the record is built with an empty alpha and address; the first
  // kExtApKeyLength bytes are returned.
  FillContactExtAp(rec, kind_.extKind, host_calls::GetCurrentAgency(), ParentNum, ContactNum, "", {});
  return std::string(rec.Key(), kExtApKeyLength);
}

bool TContactScreen::StoredRecord(std::string& bytes) const {
  if (!extAp_.IsOpen()) return false;
  rExtApRec rec;
  std::string key = RecordKey();
  key.resize(key.size() + 256, ' ');
  int32_t len = kExtApRecordLength;
  // Any nonzero status, including a record that is not found, returns false and leaves bytes
  // untouched.
  if (btrGetEqual(extAp_.Handle(), &rec, &len, key.data(), 0, 0) != 0) return false;
  bytes = ExtApImage(rec);
  return true;
}

std::vector<int16_t> TContactScreen::RecordFiles() const {
  // The "ap" file too: the parent's record a save rests on is read under its lock.
  std::vector<int16_t> files;
  if (extAp_.IsOpen()) files.push_back(static_cast<int16_t>(extAp_.Handle()));
  // The "ap" file is listed only after the "extap" file; with "extap" closed the list is empty.
  if (!files.empty() && ap_.IsOpen()) files.push_back(static_cast<int16_t>(ap_.Handle()));
  return files;
}

void TContactScreen::KeepShown() {
  // The row is kept under ShownKey; for a contact with no stored record (a new one, for example),
  // any earlier record image is dropped.
  shown_.Keep(table_, ShownKey());
  std::string bytes;
  if (StoredRecord(bytes)) {
    shownRecord_.Keep(RecordKey(), std::move(bytes));
  } else {
    shownRecord_.Forget();
  }
}

void TContactScreen::ForgetShown() {
  shown_.Forget();
  shownRecord_.Forget();
}

std::string TContactScreen::ShownConflict(bool located) {
  // Row conflicts are checked first. The record is compared only if an image was kept under this
  // same key; a record now missing is passed as nullptr so its deletion elsewhere can be reported.
  if (std::string conflict = shown_.Conflict(table_, ShownKey(), located); !conflict.empty()) return conflict;
  const std::string key = RecordKey();
  if (!shownRecord_.Holds(key)) return {};
  std::string stored;
  const bool onFile = StoredRecord(stored);
  return shownRecord_.Conflict(key, onFile ? &stored : nullptr);
}

bool TContactScreen::PostNewRow(const std::string& number, std::string_view alpha, std::string_view name) {
  host_calls::WriteDebugLog("Inserting....");
  return PostNewContactRow(table_, [&] {
    // Agency, parent and number are set first, then the screen's extra key columns, then the row
    // columns from the controls.
    table_.FieldByName("AgyCode").SetAsString(host_calls::GetCurrentAgency());
    table_.FieldByName(kind_.parentColumn).SetAsString(ParentNum);
    table_.FieldByName("Number").SetAsString(number);
    WriteNewKey(table_);
    WriteRow(alpha, name);
  });
}

bool TContactScreen::ClaimNewContact(TStoreRun& run, std::string_view alpha, std::string_view name) {
  const std::string agency = host_calls::GetCurrentAgency();
  const std::string keyColumns = std::string("AgyCode;") + kind_.parentColumn + ";Number";
  // Each candidate number is right-justified before the lookup, the same way stored numbers are.
  const auto locateRow = [this, agency, keyColumns](const std::string& number) {
    return table_.Locate(keyColumns, {agency, ParentNum, host_calls::RightJust(number, kItemCodeWidth)});
  };
  const auto fill = [&](const std::string& number, rExtApRec& rec) {
    // ContactNum is set to every number tried, so the record built next carries that number.
    ContactNum = host_calls::RightJust(number, kItemCodeWidth);
    rec = Record(alpha);
    host_calls::WriteDebugLog("EXTAP Rec: [" + ExtApImage(rec) + "]");
  };
  const int16_t handle = static_cast<int16_t>(extAp_.Handle());
  std::string number;
  const int16_t status = extAp_.IsOpen() ? ClaimContactIn(
                                               run, table_, NewNumbering(agency),
                                               [&](const std::string& n) { return PostNewRow(n, alpha, name); },
                                               locateRow, handle, fill, number)
                                         : kStatusFileNotOpen;
  // No free number, or every number tried already taken, is reported against the parent, such as
  // "client     17".
  if (status == kNoItemNumber || status == kStatusDuplicateKey) {
    ReportNoContactNumber(std::string(kind_.parentWord) + " " + ParentNum);
    return false;
  }
  if (status != 0) {
    // The row went back with the record: the screen stays on the new contact with its entries.
    ReportContactRecordFailure(extAp_, status);
    return false;
  }
  // On success, ContactNum becomes the number actually claimed.
  ContactNum = host_calls::RightJust(number, kItemCodeWidth);
  return true;
}

bool TContactScreen::WriteContact(TStoreRun& run, bool onFile, bool isNew, std::string_view alpha,
                                  std::string_view name) {
  if (isNew) return ClaimNewContact(run, alpha, name);
  // An existing contact's row is edited; one that went away meanwhile, while no stored
  // contact is shown under its number, is stored again under it.
  host_calls::WriteDebugLog(onFile ? "Editing...." : "Inserting....");
  const bool posted = PostRowIn(
      run, table_, onFile,
      [&](TPvTable& t) {
        // A row inserted again gets the same key columns that PostNewRow writes.
        if (!onFile) {
          t.FieldByName("AgyCode").SetAsString(host_calls::GetCurrentAgency());
          t.FieldByName(kind_.parentColumn).SetAsString(ParentNum);
          t.FieldByName("Number").SetAsString(ContactNum);
          WriteNewKey(t);
        }
        WriteRow(alpha, name);
        host_calls::WriteDebugLog("Posting....");
      },
      "Contact was not saved: ");
  // When the row was not posted, the record is not written.
  if (!posted) return false;
  const rExtApRec rec = Record(alpha);
  host_calls::WriteDebugLog("EXTAP Rec: [" + ExtApImage(rec) + "]");
  // A contact is stored whole or not at all: without its record nothing of the save stays.
  const int16_t status = extAp_.IsOpen() ? PutRecordIn(run, static_cast<int16_t>(extAp_.Handle()), &rec,
                                                       kExtApRecordLength, kExtApKeyLength)
                                         : kStatusFileNotOpen;
  // A failed record write is reported, and false ends the save, so nothing of it stays.
  if (status != 0) {
    ReportContactRecordFailure(extAp_, status);
    return false;
  }
  return true;
}

bool TContactScreen::Save() {
  std::string name, alpha, changes;
  // The keyword bracket is closed whatever happens below.
  std::optional<TContactKeywords> keywords;
  if (!table_.Active()) SetFilter();
  // A new contact is recognised from the number field's text, not from ContactNum.
  const bool isNew = fldNum->Text() == kAutoContact;
  TRecordSave save{
      .screen = this,
      .read =
          [&] {
            name = kind_.trimmedName ? Trim(fldName->Text()) : fldName->Text();
            // The alpha code comes from the name (trimmed or not, per the kind) and is cut to
            // kAlphaCodeWidth.
            alpha = host_calls::vDoAlphaKey(name, 'P').substr(0, kAlphaCodeWidth);
            changes = ChangeText();
            // The keyword bracket opens while the inputs are read; done resets it, and if done
            // never runs, the optional still closes it when Save returns.
            if (kind_.keywords) keywords.emplace(ParentNum);
            return true;
          },
      .what = "Contact",
      .locate = [&] { return !isNew && LocateCurrent(); },
      // Only the contact as shown is written: its row or record changed or deleted by another
      // workstation since is refused, and the screen keeps the edits.
      .conflict =
          [&](bool onFile) {
            const std::string parentGone =
                ParentConflict(ap_, kind_.parentApType, host_calls::GetCurrentAgency(), ParentNum, kind_.parentWord);
            // The parent check applies to new and existing contacts alike; a new contact has
            // nothing shown on file, so ShownConflict is skipped.
            if (!parentGone.empty() || isNew) return parentGone;
            return ShownConflict(onFile);
          },
      .database = table_.DatabaseName(),
      .recordFiles = RecordFiles(),
      .write =
          [&](TStoreRun& run, bool onFile) {
            try {
              // Follow-on writes run only after the row and the record both succeed.
              return WriteContact(run, onFile, isNew, alpha, name) && WriteFollowOn(run);
            } catch (const std::exception& e) {
              // An exception is reported and turned into a failed write.
              ReportUnsavedContact(table_, e);
              return false;
            }
          },
      .audit = [&](bool onFile) { Logged(!onFile, changes); },
      .done =
          [&](bool) {
            // The keyword bracket closes before the screen reloads.
            keywords.reset();
            LoadScreen();
          },
  };
  if (RunRecordSave(save)) return true;
  // Nothing was stored: a new contact stays new, with its entries.
  if (isNew) ContactNum = std::string(kAutoContact);
  return false;
}

void TContactScreen::btnDeleteClick() {
  // The keyword bracket opens once the contact is found and is closed whatever happens.
  std::optional<TContactKeywords> keywords;
  TRecordDelete del{
      .screen = this,
      .read =
          [&] {
            // The confirmation is the read step; its default answer is No.
            return ui::MessageDlg(kContactDeleteQuestion, ui::mtConfirmation, ui::mbYesNo, ui::mrNo) == ui::mrYes;
          },
      .what = "Contact",
      .locate =
          [&] {
            if (!LocateCurrent()) return false;
            // Located again under the locks: the bracket opens once.
            if (kind_.keywords && !keywords) keywords.emplace(ParentNum);
            return true;
          },
      .conflict = [&] { return ShownConflict(true); },
      .database = table_.DatabaseName(),
      .recordFiles = RecordFiles(),
      .write =
          [&](TStoreRun& run) {
            // The row is deleted first; the "extap" item is deleted only if that succeeded.
            if (!DeleteRowIn(run, table_, "Contact")) return false;
            return DeleteExtApItemOf(run, extAp_, kind_.extKind, ParentNum, ContactNum);
          },
      .audit = [&] { Deleted(); },
      .done =
          [&] {
            keywords.reset();
            // After a delete, the screen moves to a new, unnumbered contact under the same parent.
            SetCurrent(ParentNum, kAutoContact);
            LoadScreen();
            FocusIfPossible(fldName);
          },
  };
  (void)RunRecordDelete(del);
}

// --- Mail and help ---------------------------------------------------------------------------

void TContactScreen::SetMailButton() {
  btnEMail->SetVisible(true);
  // The button is always visible but enabled only for a non-blank address; "  " trims to empty and
  // disables it.
  btnEMail->SetEnabled(!Trim(fldeMail->Text()).empty());
}

void TContactScreen::btnEMailClick() {
  const std::string address = Trim(fldeMail->Text());
  if (!useInternalEmail_) {
    MailThroughClient(*MapiControl1, address);
    return;
  }
  // The address, then eight texts of which one is the parent's number.
  std::array<std::string, 8> texts;
  // The kind's value counts from 1: 3 puts the parent number in texts[2], while 0 or anything
  // above 8 leaves all eight texts empty.
  if (kind_.mailParentArgument >= 1 && kind_.mailParentArgument <= texts.size()) {
    texts[kind_.mailParentArgument - 1] = ParentNum;
  }
  (void)host_calls::Calls().fCreateAndSendMail(address.c_str(), texts[0].c_str(), texts[1].c_str(), texts[2].c_str(),
                                               texts[3].c_str(), texts[4].c_str(), texts[5].c_str(), texts[6].c_str(),
                                               texts[7].c_str(), 1, 0, 1, 1, 0, 0, 0);
}

// The help article is the kind's own.
void TContactScreen::WikiClick() { ShowWikiArticle(kind_.wikiArticle); }

}  // namespace profiles
