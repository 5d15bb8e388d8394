// File: profiles/screens/contacts/cmp_contacts_screen.cpp
#include "profiles/screens/contacts/cmp_contacts_screen.h"

#include <cstring>
#include <memory>
#include <optional>
#include <set>

#include "platform/base/stored_code.h"
#include "platform/base/text.h"
#include "platform/kettrel/kettrel_api.h"
#include "platform/pvdb/errors.h"
#include "platform/ui/dialogs.h"
#include "profiles/core/data_files.h"
#include "profiles/core/data_lookups.h"
#include "profiles/core/data_paths.h"
#include "profiles/core/export_guard.h"
#include "profiles/core/ext_ap_items.h"
#include "profiles/core/help_map.h"
#include "profiles/core/host_calls.h"
#include "profiles/core/kettrel_loader.h"
#include "profiles/core/profile_records.h"
#include "profiles/core/rights.h"
#include "profiles/core/show_dispatch.h"
#include "profiles/screens/contacts/contact_find.h"
#include "profiles/screens/contacts/contact_parts.h"
#include "profiles/screens/frame/control_table.h"
#include "profiles/screens/frame/export_frame.h"
#include "profiles/screens/frame/screen_parts.h"

namespace profiles {

namespace ui = platform::ui;
using platform::base::kAgencyCodeWidth;
using platform::base::kAlphaCodeWidth;
using platform::base::kItemCodeWidth;
using platform::base::kKeyNumberWidth;
using platform::base::Trim;
using platform::pvdb::TPvTable;

namespace {

constexpr const char* kSourceName = "Tellary.CmpCont";

}  // namespace

TfrmCmpCont::TfrmCmpCont(ui::TComponent* owner) : ui::TForm(owner) {
  SetName("frmCmpCont");
  SetCaption("Contacts");
  BorderStyle = ui::TFormBorderStyle::bsDialog;
  Position = ui::TPosition::poScreenCenter;
  UnattendedResult = ui::mrCancel;

  using F = TfrmCmpCont;
  // After the buttons both contact screens start with.
  static const TControlTable<F> kToolbar = {
      Control<&F::btnDelete>("btnDelete", "Delete", {.hint = "Delete - Delete contact profile."}, &F::btnDeleteClick),
      Control<&F::btnWiki>("btnWiki", "Wiki", {.hint = "Wiki Help Documentation"}, &F::btnWikiClick),
      Control<&F::btnSave>("btnSave", "&Save", {.hint = "Save - Save this profile item. (Alt + S)"}, &F::btnSaveClick),
      Control<&F::btnExit>("btnExit", "E&xit", {.hint = "Exit - Exit the profile window. (Alt + X)"}),
  };
  // After the contact's own controls.
  static const TControlTable<F> kStatus = {
      Names<&F::fldNum>(Label<F>("lblContact", "Contact")),
      Names<&F::fldExt>(Label<F>("lblExt", "ext.")),
      Control<&F::cbActiveStatue>("cbActiveStatue", "Active Status",
                                  {.dropDownList = true, .valuedItems = {{"Active", "0"}, {"Inactive", "1"}}, .itemIndex = 0}),
  };
  ToolBar1 = MakeControl<ui::TToolBar>(this, this, "ToolBar1");
  BuildControls(*this, ToolBar1, ContactToolbarHead<F>());
  BuildControls(*this, ToolBar1, kToolbar);
  static_cast<TContactControls&>(*this) = MakeContactControls(this, this, 120);
  BuildControls(*this, this, kStatus);
  CmpContactTable.SetTableName("CmpCont");
  MapiControl1 = new TMapiControl(this);
  MapiControl1->SetName("MapiControl1");

  WireStepButtons({btnFirst, btnPrev, btnNext, btnLast},
                  [this](TStep step) { RunGuarded(StepHandlerName(step), [&] { StepList(step); }); });
  btnExit->OnClick = [this](ui::TComponent*) { Close(); };
  btnEMail->OnClick = [this](ui::TComponent*) { RunGuarded("btnEMailClick", [&] { btnEMailClick(); }); };
  fldeMail->OnChange = [this](ui::TComponent*) { SetMailButton(); };
  fldeMail->OnExit = [this](ui::TComponent*) { SetMailButton(); };

  OnShow = [this](ui::TComponent*) { RunGuarded("FormShow", [&] { FormShow(); }); };
  OnCloseQuery = [this](ui::TComponent*, bool& canClose) { canClose = FormCloseQuery(); };
  OnClose = [this](ui::TComponent*, ui::TCloseAction&) { RunGuarded("FormClose", [&] { Release(); }); };

  RunGuarded(TGuard::Creation("FormCreate", ": "), [&] { FormCreate(); });
}

TfrmCmpCont::~TfrmCmpCont() {
  RunGuarded("FormClose", [&] { Release(); });
  DestroyComponents();
}

void TfrmCmpCont::FormCreate() {
  dataAcquired_ = InitDataFiles(this);
  if (!dataAcquired_) return;
  PVTableOpen(CmpContactTable, "Contact Table");
  TPvTable& zips = DataFiles->pvtZipCodes2;
  if (!zips.Active()) PVTableOpen(zips, "Zip Codes");
  fldZip->TblPVTable = &zips;
  OpenContactRecordFiles(ap_, extAp_, kSourceName);
  ApFilePtr = ap_.Handle();
  ExtApFilePtr = extAp_.Handle();
  ExtApDataLen = kExtApRecordLength;
}

void TfrmCmpCont::FormShow() {
  useInternalEmail_ = host_calls::GetIniBoolean("G_fUseInternalEmail", true);
  FocusIfPossible(fldName);
}

bool TfrmCmpCont::FormCloseQuery() {
  bool canClose = true;
  RunGuarded("FormCloseQuery", [&] { canClose = ContactExitQuery(*this, NeedToSave(), [this] { return Save(); }); });
  return canClose;
}

void TfrmCmpCont::Release() {
  if (released_) return;
  released_ = true;
  if (CmpContactTable.Active()) PVTableClose(CmpContactTable, "Contact Table");
  extAp_.Close();
  ap_.Close();
  ExtApFilePtr = ApFilePtr = 0;
  if (dataAcquired_) {
    dataAcquired_ = false;
    FreeDataFiles();
  }
}

void TfrmCmpCont::SetCurrent(std::string_view Agent, std::string_view Cnt) {
  // Both codes in their stored form, however the caller typed them ("005" is company "  5").
  const std::string company = platform::base::StoredCode(Agent, platform::base::kProfileCodeWidth);
  const bool changed = !companyChosen_ || company != CmpNum;
  companyChosen_ = true;
  CmpNum = host_calls::RightJust(company, platform::base::kProfileCodeWidth);
  ContactNum = host_calls::RightJust(platform::base::StoredCode(Cnt, platform::base::kItemCodeWidth),
                               platform::base::kItemCodeWidth);
  host_calls::WriteDebugLog("TfrmCmpCont.SetCurrent([" + CmpNum + "][" + ContactNum + "])");
  if (!changed) return;
  SetFilter();
  ReadDefaultState();
}

void TfrmCmpCont::ReadDefaultState() {
  // The company's own "ap" record holds its state.
  strDefaultState = "TX";
  rApRec rec;
  const std::string key = "003000" + RightJustify(host_calls::GetCurrentAgency(), kAgencyCodeWidth) + host_calls::RightJust(CmpNum, kKeyNumberWidth) + "00";
  const int16_t status = GetApEqual(ApFilePtr, ap_.IsOpen(), key, &rec);
  host_calls::WriteDebugLog("Agy Key [" + key + "]");
  host_calls::WriteDebugLog("Status " + std::to_string(status) + " reading agy rec");
  if (status != 0) return;
  const std::string state = FieldText(rec.Main.Address.State, 2);
  host_calls::WriteDebugLog("raw state [" + state + "]");
  if (!Trim(state).empty()) strDefaultState = state;
}

void TfrmCmpCont::SetFilter() { FilterContactTable(CmpContactTable, "CmpNum", CmpNum); }

bool TfrmCmpCont::LocateCurrent() {
  if (ContactNum == kAutoContact || Trim(ContactNum).empty() || Trim(CmpNum).empty()) return false;
  if (!CmpContactTable.Active()) SetFilter();
  return CmpContactTable.Locate("AgyCode;CmpNum;Number", {host_calls::GetCurrentAgency(), CmpNum, ContactNum});
}

void TfrmCmpCont::LoadScreen() {
  RunGuarded("LoadScreen", [&] {
    TPvTable& t = CmpContactTable;
    shown_.Forget();
    if (LocateCurrent()) {
      shown_.Keep(t, ShownKey());
      host_calls::WriteDebugLog("Loading from current");
      auto text = [&](const char* column) { return t.FieldByName(column).AsString(); };
      fldNum->SetText(text("Number"));
      fldName->SetText(text("Name"));
      fldAdd1->SetText(text("Address1"));
      fldAdd2->SetText(text("Address2"));
      fldCity->SetText(text("City"));
      const std::string state = Trim(text("State"));
      fldState->SetIndexTo(state.empty() ? strDefaultState : state);
      fldState->SetZips();
      fldZip->SetText(text("ZipCode"));
      LoadContactDetails(t, *this);
      cbActiveStatue->SetItemIndex(t.FieldByName("InactiveAcct").AsBoolean() ? 1 : 0);
    } else {
      host_calls::WriteDebugLog("setting to blanks");
      fldNum->SetText(kAutoContact);
      for (ui::TControl* c : std::initializer_list<ui::TControl*>{fldName, fldAdd1, fldAdd2, fldCity, fldZip, fldWork,
                                                                 fldHome, fldCell, fldFax, fldeMail, fldExt, fldTitle,
                                                                 fldDept}) {
        c->SetText("");
      }
      fldState->SetIndexTo(strDefaultState);
      fldState->SetZips();
      cbActiveStatue->SetItemIndex(0);
    }
    SetMailButton();
    for (ui::TCustomEdit* e : std::initializer_list<ui::TCustomEdit*>{
             fldNum, fldName, fldAdd1, fldAdd2, fldCity, fldeMail, fldExt, fldTitle, fldDept, fldWork, fldHome,
             fldCell, fldFax, fldZip}) {
      e->SetModified(false);
    }
    for (TChangeTracked* c : std::initializer_list<TChangeTracked*>{fldNum, fldName, fldAdd1, fldAdd2, fldCity,
                                                                     fldState, fldZip, fldExt, fldTitle, fldDept,
                                                                     fldeMail, cbActiveStatue}) {
      c->SetHasChanged(false);
    }
  });
}

bool TfrmCmpCont::NeedToSave() const {
  if (!btnSave->Enabled()) return false;
  for (const ui::TCustomEdit* e : std::initializer_list<const ui::TCustomEdit*>{
           fldNum, fldName, fldAdd1, fldAdd2, fldCity, fldeMail, fldExt, fldTitle, fldDept, fldWork, fldHome, fldCell,
           fldFax, fldZip}) {
    if (e->Modified()) return true;
  }
  // A state, ZIP or status changed by the operator is unsaved work too.
  return fldState->HasChanged() || fldZip->HasChanged() || cbActiveStatue->HasChanged();
}

bool TfrmCmpCont::AskToSave(std::string_view question) {
  return AskSaveQuestion(NeedToSave(), question, [this] { return Save(); });
}

void TfrmCmpCont::StepList(TStep step) {
  if (!AskToSave(kCmpContactStepQuestion)) return;
  TPvTable& t = CmpContactTable;
  if (!t.Active()) SetFilter();
  if (StepTable(t, step, {.relocate = [this] { LocateCurrent(); }})) {
    SetCurrent(t.FieldByName("CmpNum").AsString(), t.FieldByName("Number").AsString());
  } else {
    host_calls::WriteDebugLog("Cursor reposition failed");
  }
  LoadScreen();
}

void TfrmCmpCont::btnAddClick() {
  if (!AskToSave(kCmpContactStepQuestion)) return;
  SetCurrent(CmpNum, kAutoContact);
  LoadScreen();
}

void TfrmCmpCont::btnFindClick() {
  if (!AskToSave(kCmpContactStepQuestion)) return;
  std::string number;
  if (PickContact(TContactFindMode::cfCompany, CmpNum, number) == ui::mrOk) {
    SetCurrent(CmpNum, number);
    LoadScreen();
  }
}

void TfrmCmpCont::WriteRow(std::string_view alpha) {
  TPvTable& t = CmpContactTable;
  WriteContactColumns(t, *this, alpha, fldName->Text());
  t.FieldByName("InactiveAcct").SetAsBoolean(cbActiveStatue->ItemIndex() == 1);
}

std::string TfrmCmpCont::NextNumberAfter(const std::string& tried) {
  int64_t value = 0;
  if (ContactNumberValue(tried, value)) {
    if (value >= 999999) return "";
    const std::string next = std::to_string(value + 1);
    const std::string t = Trim(tried);
    return t[0] == '0' ? std::string(kItemCodeWidth - next.size(), '0') + next : RightJustify(next, kItemCodeWidth);
  }
  const char* incremented = host_calls::Calls().IncrementAlphaString(tried.c_str(), kItemCodeWidth);
  return incremented == nullptr ? std::string() : std::string(incremented).substr(0, kItemCodeWidth);
}

bool TfrmCmpCont::Save() {
  const std::string alpha = host_calls::vDoAlphaKey(fldName->Text(), 'P').substr(0, kAlphaCodeWidth);
  const std::string agency = host_calls::GetCurrentAgency();
  TPvTable& t = CmpContactTable;
  if (!t.Active()) SetFilter();
  const auto address = [&] {
    return TContactAddress{fldName->Text(), fldAdd1->Text(), fldAdd2->Text(), fldCity->Text(), fldState->Text(),
                           fldZip->Text()};
  };
  const auto insertRow = [&](const std::string& number) {
    host_calls::WriteDebugLog("Inserting....");
    return PostNewContactRow(t, [&] {
      t.FieldByName("AgyCode").SetAsString(agency);
      t.FieldByName("CmpNum").SetAsString(CmpNum);
      t.FieldByName("Number").SetAsString(number);
      WriteRow(alpha);
    });
  };
  bool recordWritten = false;
  std::optional<TPostUndo> undo;
  try {
    const bool isNew = fldNum->Text() == kAutoContact;
    const bool located = !isNew && LocateCurrent();
    // Only the contact as shown is written: one another workstation changed or deleted since
    // is refused, and the screen keeps the edits.
    if (!isNew && RefuseChangedElsewhere(shown_, t, ShownKey(), located, "Contact")) return false;
    if (isNew) {
      std::set<std::string> tried;
      const NextItemNumber next = [&]() -> std::string {
        std::string n = AutoNumberExtAp("080", CmpNum, static_cast<int16_t>(ExtApFilePtr));
        // A number whose row turned out taken is passed over (its record may be missing).
        while (!n.empty() && tried.count(n) != 0) n = NextNumberAfter(n);
        if (!n.empty()) tried.insert(n);
        return n;
      };
      const auto takeBack = [&] {
        if (t.Locate("AgyCode;CmpNum;Number", {agency, CmpNum, ContactNum})) t.Delete();
      };
      const auto fill = [&](const std::string& number, rExtApRec& rec) {
        ContactNum = number;
        FillContactExtAp(rec, "080", agency, CmpNum, number, alpha, address());
        host_calls::WriteDebugLog("EXTAP Rec: [" + ExtApImage(rec) + "]");
      };
      std::string number;
      const int16_t status =
          ClaimContactNumber(next, insertRow, takeBack, static_cast<int16_t>(ExtApFilePtr), fill, number);
      if (status == kNoItemNumber || status == kStatusDuplicateKey) {
        ReportNoContactNumber("company " + CmpNum);
        ContactNum = std::string(kAutoContact);
        return false;
      }
      if (status != 0) {
        // The row went back with the record: the screen stays on the new contact with its
        // entries.
        ContactNum = std::string(kAutoContact);
        ReportContactRecordFailure(extAp_, status);
        return false;
      }
      fldNum->SetText(number);
      ContactNum = number;
      recordWritten = true;
    } else if (located) {
      host_calls::WriteDebugLog("Editing....");
      undo.emplace(t, true);
      t.Edit();
      WriteRow(alpha);
      host_calls::WriteDebugLog("Posting....");
      t.Post();
    } else if (!insertRow(ContactNum)) {
      throw platform::pvdb::EPvDatabaseError(platform::pvdb::kPvDuplicateKey,
                                             "contact " + ContactNum + " is already on file");
    }
  } catch (const std::exception& e) {
    ReportUnsavedContact(t, e);
    return false;
  }
  if (!recordWritten) {
    rExtApRec rec;
    FillContactExtAp(rec, "080", agency, CmpNum, ContactNum, alpha, address());
    // A contact is stored whole or not at all: without its record the row goes back.
    if (!RewriteContactRecord(extAp_, rec) && undo) {
      undo->Undo();
      return false;
    }
  }
  LoadScreen();
  return true;
}

void TfrmCmpCont::btnSaveClick() { Save(); }

void TfrmCmpCont::btnDeleteClick() {
  if (ui::MessageDlg(kContactDeleteQuestion, ui::mtConfirmation, ui::mbYesNo, ui::mrNo) != ui::mrYes) return;
  if (!LocateCurrent()) return;
  if (RefuseChangedElsewhere(shown_, CmpContactTable, ShownKey(), true, "Contact", "deleted")) return;
  CmpContactTable.Delete();
  DeleteExtApProfile("080", CmpNum, ContactNum, static_cast<int16_t>(ExtApFilePtr));
  SetCurrent(CmpNum, kAutoContact);
  LoadScreen();
  FocusIfPossible(fldName);
}

void TfrmCmpCont::SetMailButton() { btnEMail->SetEnabled(!Trim(fldeMail->Text()).empty()); }

void TfrmCmpCont::btnEMailClick() {
  const std::string address = Trim(fldeMail->Text());
  if (useInternalEmail_) {
    (void)host_calls::Calls().fCreateAndSendMail(address.c_str(), "", "", "", "", "", CmpNum.c_str(), "", "", 1, 0, 1, 1, 0,
                                           0, 0);
    return;
  }
  MailThroughClient(*MapiControl1, address);
}

void TfrmCmpCont::btnWikiClick() { ShowWikiArticle(kCmpContactsWikiArticle); }

}  // namespace profiles

extern "C" int32_t ShowCmpContactProfile(const char* company, char* contact) {
  const std::string debugLine = "Showing contacts for Company [" + std::string(company == nullptr ? "" : company) +
                                "] contact [" + std::string(contact == nullptr ? "" : contact) + "]";
  return profiles::ShowContactScreen<profiles::TfrmCmpCont>("ShowCmpContactProfile", "513", false, debugLine, company,
                                                            contact);
}
