// File: profiles/screens/maintenance/producer_screen.cpp
#include "profiles/screens/maintenance/producer_screen.h"

#include <algorithm>
#include <initializer_list>

#include "platform/base/stored_code.h"
#include "platform/base/text.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/message_loop.h"
#include "profiles/core/audit_records.h"
#include "profiles/core/data_lookups.h"
#include "profiles/core/data_paths.h"
#include "profiles/core/field_rules.h"
#include "profiles/core/host_calls.h"
#include "profiles/core/rights.h"
#include "profiles/screens/frame/change_walk.h"
#include "profiles/screens/frame/export_frame.h"
#include "profiles/screens/frame/screen_text.h"

namespace profiles {

namespace ui = platform::ui;
using platform::base::kKeyNumberWidth;
using platform::base::Trim;

// Handed to the TMaintScreen base by the constructor; its entries give the screen's form and
// caption, table and locate function, rights item, audit kind, prompts and log patterns, and
// stepOnShow false keeps a shown screen on the producer asked for, or empty when that one is not
// on file.
const TMaintScreenConstants kProducerScreen = {
    .formName = "frmPrdProfile",
    .caption = "Operator Maintenance",
    .apType = kApProducer,
    .nextNumberCode = "002",
    .keptFrom = 4,
    .keptTo = 6,
    .numberWidth = platform::base::kProfileCodeWidth,
    .rightsItem = kSecurityProducer,
    .auditKind = kKindProducer,
    .historyTitle = "Producer",
    .helpTopic = 34,
    .table = &TDataFiles::pvtPrd,
    .tableDisplayName = "Producer Table",
    .locate = &LocateProducer,
    .sourceName = "Tellary.PrdProfile",
    .formStateSection = "PrdProfile2",
    .kindName = "atProducer",
    .numberKind = atProducer,
    .alphaSaveKind = 'P',
    .alphaEnterKind = ' ',
    .countNumericEdits = false,
    .deleteNeedsPassword = false,
    .stepOnShow = false,
    .noKeepsLastNumber = true,
    .hintNoun = "producer",
    .saveQuestion = "You have changed this Producer. Do you want to save changes?",
    .deleteQuestion = "Are you sure? Delete this Producer?",
    .noNumber = "Must enter a Producer Code before saving",
    .editRefused = "You are not allowed to edit producers.",
    .createRefused = "You are not allowed to edit producers.",
    .deleteRefused = "You are not allowed to delete producers.",
    .editLog = "Edited Producer %k\r",
    .addLog = "Added Producer %k\r",
    .deleteLog = "Deleted Producer \r\n%k %n",
    .creationError = "Error creating producer profile:",
};

namespace {

// The producer name takes 25 characters from offset 25 of the ap image; a new producer's record
// holds its name at that position.
constexpr size_t kNameOffset = 25;
constexpr size_t kNameWidth = 25;

// Each button starts disabled and is enabled only through EnableFields, together with the other
// fields, once a producer is open for editing.
ui::TButton* MakeButton(ui::TForm* form, const char* name, const char* caption) {
  auto* b = new ui::TButton(form);
  b->SetName(name);
  b->SetParent(form);
  b->SetCaption(caption);
  b->SetEnabled(false);
  return b;
}

}  // namespace

// Every control is built and wired in code, then given its tab order and labels; FormCreate runs
// only after all of them exist, and the agency-type captions and ShowSecurity follow it inside
// RunGuarded.
TfrmPrdProfile::TfrmPrdProfile(ui::TComponent* owner) : TMaintScreen(owner, kProducerScreen) {
  lblOpr = Make<ui::TLabel>("lblOpr");
  lblOpr->SetCaption("Operator");
  apPrd = MakeNumberControl("apPrd", "Number");
  // Leaving the number control either loads the producer typed or sets up a new one (apPrdExit).
  apPrd->OnExit = [this](ui::TComponent*) { apPrdExit(); };
  edtAlpha = MakeAlphaEdit();
  const TAddressControls address = MakeAddressControls();
  edtAddr1 = address.edtAddr1;
  edtAddr2 = address.edtAddr2;
  edtCity = address.edtCity;
  cbState = address.cbState;
  edtZip = address.edtZip;
  edtPhone = Make<ui::TMaskEdit>("edtPhone", "Phone");
  // The trailing ";1" keeps the literal brackets and hyphen in Text, so StoreExtraFields strips
  // the mask before the phone becomes an extra field.
  edtPhone->SetEditMask("!\\(999\\)999-9999;1;_");
  // Hidden lists; their values go to the ServiceType and PayableType columns and extra fields,
  // with C and O as ClearField's defaults.
  cbService = MakeValueList("cbService", "", {{"Customer Support", "C"}, {"Sales", "S"}});
  cbService->SetVisible(false);
  cbPayable = MakeValueList("cbPayable", "", {{"Open Item", "O"}, {"Balance Forward", "B"}});
  cbPayable->SetVisible(false);
  // A blank department means none and passes ValidData, while a code not on file is refused by
  // ValidateForSave before anything is written.
  apDpt = Make<TApNumber>("apDpt", "Default Department");
  apDpt->SetApType(atDepartment);
  apDpt->SetMaxLength(platform::base::FieldLength(platform::base::kDepartmentCodeWidth));
  apDpt->MustBeValid = true;
  apDpt->SetIfBlank(ibBlankMeansNone);
  apDpt->InstantUpdate = true;
  apDpt->PreventProfileScreen = true;
  ApPanel2 = Make<TApPanel>("ApPanel2");
  apDpt->SetApPanel(ApPanel2);
  edtEmail = Make<TAutoAdvanceEdit>("edtEmail", "Email");
  edtEmail->SetMaxLength(255);
  edtSecurity = Make<ui::TMaskEdit>("edtSecurity");
  // One digit, so the security level runs from 0 to 9.
  edtSecurity->SetEditMask("9;1;_");
  edtPassword = Make<ui::TMaskEdit>("edtPassword");
  edtPassword->SetMaxLength(6);
  edtPassword->PasswordChar = '*';
  // Item 1 (Inactive) is the only one that sets the InactiveAcct column; LoadFields maps the
  // column back to index 1 or 0.
  cbActiveStatue = MakeValueList("cbActiveStatue", "Active Status", {{"Active", ""}, {"Inactive", ""}});
  cbActiveStatue->SetItemIndex(0);
  btnCommission = MakeButton(this, "btnCommission", "Commission %");
  btnCommission->OnClick = [this](ui::TComponent*) { btnCommissionClick(); };
  btnEmailSig = MakeButton(this, "btnEmailSig", "Email Signature");
  btnEmailSig->OnClick = [this](ui::TComponent*) { btnEmailSigClick(); };
  btnFormSig = MakeButton(this, "btnFormSig", "Forms Signature");
  btnFormSig->OnClick = [this](ui::TComponent*) { btnFormSigClick(); };
  edtCommission = Make<ui::TNumericEdit>("edtCommission", "Default Commission");
  edtCommission->IntegerOnly = false;
  edtCommission->DisplayFormat = "0.000%;(,0.000%)";
  edtCommission->SetValue(0);
  // A default commission is a percentage from 0 to 100, on leaving the field and on Save.
  edtCommission->TextRule = InRangeRule(0, 100);
  // The commission's changes mark unsaved work through this event, and its change line comes from
  // ChangedLog.
  edtCommission->OnChange = [this](ui::TComponent*) { SetNeedToSave(); };
  edtPrdName = MakeNameEdit("edtPrdName");
  edtPrdName->SetMaxLength(50);
  edtReplyTo = Make<TAutoAdvanceEdit>("edtReplyTo", "Reply To");
  edtReplyTo->SetMaxLength(255);
  edtReplyTo->SetEnabled(false);
  ckReplyTo = Make<ui::TCheckBox>("ckReplyTo");
  ckReplyTo->SetCaption("Reply To Email");
  // Reply To is editable only while the box is checked, and toggling the box counts as unsaved
  // work.
  ckReplyTo->OnClick = [this](ui::TComponent*) {
    edtReplyTo->SetEnabled(ckReplyTo->Checked());
    SetNeedToSave();
  };
  cbOnlyCSR = MakeValueList("cbOnlyCSR", "",
                       {{"No Restrictions", ""}, {"Client + Dashboard Restricted", ""}, {"Dashboard Restricted", ""}});
  // A producer never saved with a restriction has none.
  cbOnlyCSR->SetItemIndex(0);
  // Tab order follows the list's order from 0 upward, so the hidden service and payable lists come
  // last.
  int order = 0;
  for (ui::TWinControl* c : std::initializer_list<ui::TWinControl*>{
           apPrd, edtPrdName, edtAlpha, edtAddr1, edtAddr2, edtZip, edtCity, cbState, edtPhone, edtEmail, ckReplyTo,
           edtReplyTo, btnEmailSig, cbActiveStatue, edtPassword, edtSecurity, cbOnlyCSR, apDpt, btnFormSig,
           edtCommission, btnCommission, cbService, cbPayable}) {
    c->SetTabOrder(order++);
  }
  MakeFieldLabels(this, {{edtSecurity, "lblSecurity", "Security Level"},
                         {edtPassword, "lblPassword", "Password"},
                         {cbOnlyCSR, "lblOnlyCSR", "CSR Restrictions"}});
  FormCreate();
  RunGuarded("FormCreate", [&] {
    // Agency type 'M' keeps the Operator captions and names agents in restriction item 1; every
    // other type keeps the client wording and switches the label and caption to Producer.
    if (host_calls::GetChainAgyType() == 'M') {
      cbOnlyCSR->Items[1] = "Agent + Dashboard Restricted";
    } else {
      lblOpr->SetCaption("Producer");
      SetCaption("Producer Maintenance");
    }
    ShowSecurity();
  });
}

// Called from the constructor and from every LoadFields, so each load reflects DelSec as it stands
// then.
void TfrmPrdProfile::ShowSecurity() {
  edtSecurity->SetEnabled(DelSec);
  edtPassword->SetEnabled(DelSec);
  cbOnlyCSR->SetVisible(DelSec);
}

bool TfrmPrdProfile::fForSaveFlag() const { return ChangeWalkAny(*this, false, apPrd); }

// Adds the three signature and commission buttons, which the base does not know about, to the
// fields it enables.
void TfrmPrdProfile::EnableFields(bool fFlag) {
  TMaintScreen::EnableFields(fFlag);
  for (ui::TButton* b : {btnEmailSig, btnFormSig, btnCommission}) b->SetEnabled(fFlag);
}

// The commission text is snapshotted here so that ChangedLog can compare against it; for example,
// 5 loaded and 7.5 typed gives one "has changed from … to …" line built from the two texts.
void TfrmPrdProfile::ClearModifiedFlag() {
  TMaintScreen::ClearModifiedFlag();
  strCommissionPrevText = edtCommission->Text();
}

// The commission line is appended after the base's list and labelled with the control's Hint.
std::string TfrmPrdProfile::ChangedLog() const {
  std::string text = TMaintScreen::ChangedLog();
  if (edtCommission->Text() != strCommissionPrevText) {
    text += edtCommission->Hint + " has changed from " + strCommissionPrevText + " to " + edtCommission->Text() + "\r";
  }
  return text;
}

// Resets to a new producer's defaults: active, commission 0, security level "0", service C and
// payable O. ClearModifiedFlag runs last, so the snapshot holds these cleared values.
void TfrmPrdProfile::ClearField() {
  for (ui::TControl* c : std::initializer_list<ui::TControl*>{apPrd, edtPrdName, edtAddr1, edtAddr2, edtCity, edtZip,
                                                              edtPhone, edtEmail, edtAlpha, edtPassword, apDpt}) {
    c->SetText("");
  }
  cbState->SetItemIndex(-1);
  cbState->SetText("");
  cbActiveStatue->SetItemIndex(0);
  cbService->SetValue("C");
  cbPayable->SetValue("O");
  edtCommission->SetValue(0);
  edtSecurity->SetText("0");
  EnableFields(false);
  fNeedToSave = false;
  ClearModifiedFlag();
}

// ShowSecurity runs first so the security controls match the user's rights before they are filled.
void TfrmPrdProfile::LoadFields(platform::pvdb::TPvTable& table) {
  ShowSecurity();
  auto column = [&](const char* name) { return table.FieldByName(name).AsString(); };
  edtPrdName->SetText(Trim(column("Name")));
  edtAddr1->SetText(Trim(column("Address1")));
  edtAddr2->SetText(Trim(column("Address2")));
  edtCity->SetText(Trim(column("City")));
  cbState->SetIndexTo(column("State"));
  edtZip->SetText(column("Zip"));
  edtPhone->SetText(column("Phone"));
  edtEmail->SetText(Trim(column("Email")));
  ckReplyTo->SetChecked(table.FieldByName("fUseReplyTo").AsBoolean());
  edtReplyTo->SetText(Trim(column("ReplyTo")));
  cbActiveStatue->SetItemIndex(table.FieldByName("InactiveAcct").AsBoolean() ? 1 : 0);
  edtAlpha->SetText(column("AlphaCode"));
  apDpt->SetText(Trim(column("DefDpt")));
  edtCommission->SetValue(table.FieldByName("DefCommission").AsFloat());
  // Any stored value other than "C" shows as Sales, and in the next line any value other than "O"
  // shows as Balance Forward.
  cbService->SetItemIndex(Trim(column("ServiceType")) == "C" ? 0 : 1);
  cbPayable->SetItemIndex(Trim(column("PayableType")) == "O" ? 0 : 1);
  const int64_t restriction = table.FieldByName("OnlyCSR").AsInteger();
  // A stored restriction outside 0 to 2 shows as none, so 5 or -1 both give index 0.
  cbOnlyCSR->SetItemIndex(restriction >= 0 && restriction <= 2 ? static_cast<int>(restriction) : 0);

  const auto& calls = host_calls::Calls();
  const std::string number = Trim(column("Number"));
  // The extra-field reads need the files opened and the host's current producer set; the key is
  // the number left-padded to kKeyNumberWidth.
  calls.OpenDBFiles2();
  strPrd = number;
  calls.SetChainPrdNum(strPrd.c_str());
  const std::string key = host_calls::LeftPad(strPrd, kKeyNumberWidth);
  edtSecurity->SetText(ReadExtraField(kSecurityLevelField, key));
  edtPassword->SetText(ReadExtraField(kPasswordField, key));
  calls.CloseDBFiles();
}

void TfrmPrdProfile::apPrdExit() {
  RunGuarded("apPrdExit", [&] {
    // fSupressLoad stays set while this exit's lookup and load run, so an exit fired again
    // meanwhile returns at once.
    if (fSupressLoad || fDoingLoad) return;
    const std::string number = StoredNumber(apPrd->Text());
    // The same number again is no new record: the edits on screen stay unsaved work.
    if (number == strLastNum) return;
    // The producer shown until now, passed on so that its unsaved work can be asked about before
    // anything changes.
    const std::string before = strPrd;
    fSupressLoad = true;
    strLastNum = number;
    strPrd = number;
    const bool onFile = LocateCurrent();
    // Unsaved work on the producer shown is asked about before another one shows or the
    // screen empties.
    (void)TakeTypedNumber(before, number, onFile, [&] {
      if (onFile) {
        // The record is located again before loading; if that fails, the lambda returns false and
        // the modified flags are left as they are.
        if (!LocateCurrent()) return false;
        LoadScreen();
      } else {
        // ClearField empties the number control, so the typed text is kept and put back
        // afterwards.
        const std::string typed = apPrd->Text();
        const bool wasNew = fNewItem;
        ClearField();
        fNewItem = true;
        ShowsNewRecord(number);
        ApplyRights(TRightsFor::kNotOnFile);
        apPrd->SetText(typed);
        // Focus moves to the name only when the screen was already on a new record, and otherwise
        // stays on the number.
        FocusIfPossible(wasNew ? static_cast<ui::TWinControl*>(edtPrdName) : apPrd);
      }
      ClearModifiedFlag();
      fNeedToSave = false;
      return true;
    });
    fSupressLoad = false;
  });
}

// Nothing opens if CheckForSave refuses (Cancel); otherwise the host's current producer is set
// from the typed number before the window opens.
void TfrmPrdProfile::btnCommissionClick() {
  RunGuarded("btnCommissionClick", [&] {
    if (!CheckForSave(btnCommission)) return;
    strPrd = StoredNumber(apPrd->Text());
    host_calls::Calls().SetChainPrdNum(strPrd.c_str());
    host_calls::Calls().vDoPrdCommWindow(0);
  });
}

// Uses strPrd as it stands, with no save check, so unsaved edits are not needed first.
void TfrmPrdProfile::btnEmailSigClick() {
  RunGuarded("btnEmailSigClick", [&] { host_calls::Calls().vShowSignatureForm(strPrd.c_str()); });
}

void TfrmPrdProfile::btnFormSigClick() {
  RunGuarded("btnFormSigClick", [&] {
    const std::string agency = host_calls::GetChainAgy();
    const std::string name = edtPrdName->Text();
    host_calls::Calls().fDoSignatureProfile(agency.c_str(), 80, strPrd.c_str(), name.c_str(), riskdb.c_str());
  });
}

// Only the default department is checked here; the base's own checks are not repeated.
bool TfrmPrdProfile::ValidateForSave() {
  if (apDpt->ValidData()) return true;
  ui::ShowMessage(kBadDepartment);
  return false;
}

void TfrmPrdProfile::WriteColumns(platform::pvdb::TPvTable& table, const std::string& alpha) {
  // Kept for StoreExtraFields, whose first extra field is the alpha given to the latest
  // WriteColumns.
  savedAlpha_ = alpha;
  auto set = [&](const char* name, const std::string& value) { table.FieldByName(name).SetAsString(value); };
  set("Name", edtPrdName->Text());
  set("Address1", edtAddr1->Text());
  set("Address2", edtAddr2->Text());
  set("City", edtCity->Text());
  set("State", cbState->Text());
  set("Zip", edtZip->Text());
  set("Phone", edtPhone->Text());
  set("Email", Trim(edtEmail->Text()));
  table.FieldByName("fUseReplyTo").SetAsBoolean(ckReplyTo->Checked());
  set("ReplyTo", Trim(edtReplyTo->Text()));
  table.FieldByName("InactiveAcct").SetAsBoolean(cbActiveStatue->ItemIndex() == 1);
  set("DefDpt", platform::base::StoredCode(apDpt->Text(), platform::base::kDepartmentCodeWidth));
  // Each save logs the commission's display text, while the next line stores its numeric Value.
  host_calls::WriteDebugLog("DefCommission text [" + edtCommission->Text() + "]");
  table.FieldByName("DefCommission").SetAsFloat(edtCommission->Value());
  set("ServiceType", cbService->Value());
  set("PayableType", cbPayable->Value());
  // No restriction chosen reads as none: -1 is never stored.
  table.FieldByName("OnlyCSR").SetAsInteger(std::max(cbOnlyCSR->ItemIndex(), 0));
}

void TfrmPrdProfile::FillApFields(TApImage& image) {
  PutApField(image, kNameOffset, kNameWidth, edtPrdName->Text());
  PutApAddress(image, edtAddr1->Text(), edtAddr2->Text(), edtCity->Text(), cbState->Text(), edtZip->Text());
}

std::vector<TExtraField> TfrmPrdProfile::SavedExtraFields(const std::string& number) const {
  return ExtraFieldsUnder({"0020210", "0020230", "0020300", kSecurityLevelField, kPasswordField, "0020126",
                           kCommissionField, "0020206", "0020125"},
                          KeyNumber(number));
}

// The key comes from the typed number; the files are opened and the host's producer set around the
// writes, in the same code order that SavedExtraFields lists. Only the commission uses type "$",
// stored as decimal text.
void TfrmPrdProfile::StoreExtraFields() {
  const auto& calls = host_calls::Calls();
  const std::string typed = apPrd->Text();
  const std::string key = KeyNumber(typed);
  calls.OpenDBFiles2();
  calls.SetChainPrdNum(typed.c_str());
  struct Field {
    std::string_view code;
    std::string value;
    const char* type;
    std::string key;
  };
  const Field fields[] = {
      {"0020210", savedAlpha_, " ", key},
      {"0020230", cbService->Value(), " ", key},
      {"0020300", cbPayable->Value(), " ", key},
      {kSecurityLevelField, edtSecurity->Text(), " ", key},
      {kPasswordField, edtPassword->Text(), " ", key},
      {"0020126", platform::base::StoredCode(apDpt->Text(), platform::base::kDepartmentCodeWidth), " ", key},
      {kCommissionField, DecimalText(edtCommission->Value()), "$", key},
      {"0020206", StripPhoneMask(edtPhone->Text()), " ", key},
      {"0020125", edtEmail->Text(), " ", key},
  };
  for (const auto& f : fields) (void)PutExtraField(f.code, f.value, f.key, f.type);
  calls.CloseDBFiles();
}

}  // namespace profiles

extern "C" {

// The exported entry point: the generic show routine receives GetChainOpr as the source for a
// blank number.
int32_t ShowPrdProfile(char* number) {
  return profiles::ShowMaintenanceScreen<profiles::TfrmPrdProfile>("ShowPrdProfile", number,
                                                                   {.blankNumber = &profiles::host_calls::GetChainOpr});
}

}  // extern "C"
