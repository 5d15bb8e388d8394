// File: profiles/screens/maintenance/gl_screen.cpp
#include "profiles/screens/maintenance/gl_screen.h"

#include "platform/base/stored_code.h"
#include "platform/base/text.h"
#include "profiles/core/audit_records.h"
#include "profiles/core/data_lookups.h"
#include "profiles/core/host_calls.h"
#include "profiles/core/rights.h"
#include "profiles/screens/frame/export_frame.h"

namespace profiles {

namespace ui = platform::ui;
using platform::base::Trim;

// Screen settings the shared maintenance frame reads. The three texts ending in %k or %n are the
// audit-log templates, and a delete asks for the password again.
const TMaintScreenConstants kGLScreen = {
    .formName = "frmGLMaint",
    .caption = "General Ledger (G/L) Maintenance",
    .apType = kApGLAccount,
    .nextNumberCode = "008",
    .keptFrom = 3,
    .keptTo = 6,
    .numberWidth = platform::base::kGLCodeWidth,
    .rightsItem = kSecurityGLAccount,
    .auditKind = kKindGLAccount,
    .historyTitle = "General Ledger",
    .helpTopic = 27,
    .table = &TDataFiles::pvtGLTable,
    .tableDisplayName = "General Ledger Table",
    .locate = &LocateGLCode,
    .sourceName = "Tellary.GLMaint",
    .formStateSection = "GLMaint",
    .kindName = "atGL_Account",
    .numberKind = atGL_Account,
    .alphaSaveKind = 'P',
    .alphaEnterKind = ' ',
    .countNumericEdits = true,
    .deleteNeedsPassword = true,
    .hintNoun = "general ledger",
    .newItemName = "** New Item **",
    .saveQuestion = "You have changed this General Ledger. Do you want to save changes?",
    .deleteQuestion = "Are you sure? Delete this G/L?",
    .noNumber = "Must enter a General Ledger Code before saving",
    .editRefused = "You are not allowed to edit G/Ls.",
    .createRefused = "You are not allowed to create G/Ls.",
    .deleteRefused = "You are not allowed to delete G/L.",
    .editLog = "Edited General Ledger \r%k",
    .addLog = "Added General Ledger \r%k",
    .deleteLog = "Deleted General Ledger \r\n%k %n",
    .creationError = "Error creating general ledger profile:",
};

namespace {

// The extra fields, in the order a save writes them.
constexpr std::string_view kGLAlphaField = "0080625";
// These five ids and kGLAlphaField must stay in the same order in SavedExtraFields and
// StoreExtraFields, so that the saved list and the written list line up.
constexpr std::string_view kGLTypeField = "0080156";
constexpr std::string_view kGLSubTypeField = "0080157";
constexpr std::string_view kGLSubAcctField = "0080013";
constexpr std::string_view kGLInquiryField = "0080164";
constexpr std::string_view kGLSubtotalField = "0080162";

// Matches the value of the "No Sub-Accounts" entry in cbSubAcct. A capital account forces this
// value.
constexpr std::string_view kNoSubAccounts = "000";
// Position in cbSubAcct's item list, counted from 0: No Sub-Accounts, Client, Producer, Company.
// Reordering those entries means updating this index.
constexpr int kCompanyEntry = 3;  // "Company" in the sub-account list

// Sets the list to pick-only style and appends each (text, value) pair. It returns the same list,
// so it can wrap Make<> or refill a cleared list.
ui::TComboBox* MakeList(ui::TComboBox* list, std::initializer_list<std::pair<const char*, const char*>> items) {
  list->Style = ui::TComboBoxStyle::csDropDownList;
  for (const auto& [text, value] : items) list->AddItem(text, value);
  return list;
}

// OrBlank: a letter of a list, " " when none is chosen.
std::string OrBlank(const std::string& value) { return value.empty() ? std::string(" ") : value; }

// IsVendorlessAccount: the accounts that never act as vendors.
bool IsVendorlessAccount(const std::string& code) { return code == "2110" || code == "1130"; }

}  // namespace

TfrmGLMaint::TfrmGLMaint(ui::TComponent* owner) : TMaintScreen(owner, kGLScreen) {
  btnHistory->Hint = "History - View general ledger history.";
  apGL = MakeNumberControl("apGL", "Code");
  edtGLName = MakeNameEdit("edtGLName");
  edtGLName->SetMaxLength(50);
  edtAlpha = MakeAlphaEdit();
  cbGLType = MakeList(Make<ui::TComboBox>("cbGLType"),
                      {{"Asset", "A"}, {"Liability", "L"}, {"Capital", "C"}, {"Income", "I"}, {"Expense", "E"}});
  cbGLSubType = MakeList(Make<ui::TComboBox>("cbGLSubType"), {});
  cbSubAcct = MakeList(Make<ui::TComboBox>("cbSubAcct"), {{"No Sub-Accounts", "000"},
                                                          {"Client", "001"},
                                                          {"Producer", "002"},
                                                          {"Company", "003"},
                                                          {"Class", "006"},
                                                          {"Transaction", "007"},
                                                          {"Bank", "009"}});
  cbGLInq = MakeList(Make<ui::TComboBox>("cbGLInq"),
                     {{"Totals Only", "T"}, {"Monthly Totals", "M"}, {"All Details", "A"}});
  cbReportSubT =
      MakeList(Make<ui::TComboBox>("cbReportSubT"), {{"Department Sub-Totals", "D"}, {"No Sub-Totals", "N"}});
  ckCmpAsVend = Make<ui::TCheckBox>("ckCmpAsVend");
  ckCmpAsVend->SetCaption("Use as Vendor");
  ckCmpAsVend->SetVisible(false);
  // The walk passes the lists and the box by: their change alone still asks to save.
  cbGLType->OnChange = [this](ui::TComponent*) {
    cbGLTypeChange();
    SetNeedToSave();
  };
  cbSubAcct->OnChange = [this](ui::TComponent*) {
    cbSubAcctChange();
    SetNeedToSave();
  };
  cbGLSubType->OnChange = [this](ui::TComponent*) { SetNeedToSave(); };
  cbGLInq->OnChange = [this](ui::TComponent*) { SetNeedToSave(); };
  cbReportSubT->OnChange = [this](ui::TComponent*) { SetNeedToSave(); };
  // A tick set in code while the screen is emptied is no change of the user's.
  ckCmpAsVend->OnClick = [this](ui::TComponent*) {
    if (!fSupressLoad) SetNeedToSave();
  };
  MakeFieldLabels(this, {{cbGLInq, "lblGLInq", "G/L Inquiry Report Options"},
                         {cbReportSubT, "lblReportSubT", "Report Subtotal Selection"}});
  // Runs last, after every control and handler above exists.
  FormCreate();
}

// Only the three classification lists are locked; the inquiry and subtotal lists stay editable
// after a load.
void TfrmGLMaint::LockClassification(bool locked) {
  cbGLType->SetEnabled(!locked);
  cbGLSubType->SetEnabled(!locked);
  cbSubAcct->SetEnabled(!locked);
}

// The lists are function-local statics, built once and reused on every type change.
void TfrmGLMaint::cbGLTypeChange() {
  using Entries = std::initializer_list<std::pair<const char*, const char*>>;
  static const Entries kAsset = {{"Current", "C"}, {"Fixed", "F"}, {"Other", "O"}};
  static const Entries kLiability = {{"Current", "C"}, {"Long Term", "L"}, {"Other", "O"}};
  static const Entries kIncome = {{"Operating", "O"}, {"Miscellaneous", "M"}};
  static const Entries kExpense = {{"Sales", "S"}, {"Administrative", "A"}, {"Other", "O"}};
  const std::string type = cbGLType->Value();
  const Entries* subTypes = nullptr;
  switch (type.empty() ? '\0' : type[0]) {
    case 'A': subTypes = &kAsset; break;
    case 'L': subTypes = &kLiability; break;
    case 'I': subTypes = &kIncome; break;
    case 'E': subTypes = &kExpense; break;
    case 'C':
      cbGLSubType->Clear();
      cbGLSubType->AddItem("Not Applicable", " ");
      // Index -1 leaves nothing selected, so Chosen reads an empty sub-type and OrBlank turns it
      // into " ". This is how a capital account saves a blank sub-type.
      cbGLSubType->SetItemIndex(-1);
      cbGLSubType->SetEnabled(false);
      cbSubAcct->SetValue(kNoSubAccounts);
      cbSubAcct->SetEnabled(false);
      // No sub-accounts: no vendor flag either.
      cbSubAcctChange();
      return;
    default: return;  // no type (or an unknown one): the lists stay as they are
  }
  // The refill, enable and select-first order gives each non-capital type its first sub-type. It
  // also re-enables the sub-account list a capital choice disabled, although cbSubAcct keeps
  // "000".
  cbGLSubType->Clear();
  MakeList(cbGLSubType, *subTypes);
  cbGLSubType->SetEnabled(true);
  cbGLSubType->SetItemIndex(0);
  cbSubAcct->SetEnabled(true);
}

void TfrmGLMaint::cbSubAcctChange() {
  // Reads the code as typed in apGL, trimmed, so a new account typed as 2110 or 1130 also hides
  // the box.
  if (IsVendorlessAccount(Trim(apGL->Text()))) {
    ckCmpAsVend->SetVisible(false);
    ckCmpAsVend->SetChecked(false);
    return;
  }
  // Hiding keeps the tick, so the box comes back as it was; a hidden box saves no flag.
  ckCmpAsVend->SetVisible(cbSubAcct->ItemIndex() == kCompanyEntry);
}

// Resetting stored_ makes Chosen read the lists again. Unlocking comes first so the list changes
// below apply to enabled controls.
void TfrmGLMaint::ClearField() {
  stored_.reset();
  LockClassification(false);
  apGL->SetText("");
  edtGLName->SetText("");
  edtAlpha->SetText("");
  cbGLType->SetValue("A");
  // Called directly because setting the value in code does not go through the OnChange handler. It
  // fills the asset sub-types before index 0 is chosen.
  cbGLTypeChange();
  cbGLSubType->SetItemIndex(0);
  cbSubAcct->SetItemIndex(0);
  cbGLInq->SetItemIndex(0);
  cbReportSubT->SetItemIndex(0);
  ckCmpAsVend->SetChecked(false);
  ckCmpAsVend->SetVisible(false);
}

// The code comes from the row's "Number" column, not from apGL.
void TfrmGLMaint::LoadFields(platform::pvdb::TPvTable& table) {
  const auto column = [&](const char* name) { return Trim(table.FieldByName(name).AsString()); };
  const std::string number = column("Number");
  edtGLName->SetText(column("Name"));
  edtAlpha->SetText(column("AlphaCode"));
  const std::string type = column("GLType");
  stored_.reset();
  // Keeps the raw values only for a row whose type is empty; GLSubType is taken untrimmed. For
  // example, the row with type "", sub-type "Z" and sub-accounts "042" is saved back as "", "Z"
  // and "042".
  if (type.empty()) stored_ = Classification{type, table.FieldByName("GLSubType").AsString(), column("SubAcctType")};
  cbGLType->SetValue(type);
  // With an empty or unknown type this returns early, so the sub-type list keeps whatever the
  // previous account left in it.
  cbGLTypeChange();
  // Falls back when the stored value is not one of the list's values. For example, inquiry option
  // "X" leaves ItemIndex at -1, so the list shows "All Details".
  const auto select = [](ui::TComboBox* list, const std::string& value, int fallback) {
    list->SetValue(value);
    if (list->ItemIndex() < 0) list->SetItemIndex(fallback);
  };
  select(cbGLSubType, column("GLSubType"), 0);
  select(cbSubAcct, column("SubAcctType"), 0);
  select(cbGLInq, column("GLInquiryOption"), cbGLInq->IndexOfValue("A"));
  select(cbReportSubT, column("RepSubtotal"), cbReportSubT->IndexOfValue("N"));
  ckCmpAsVend->SetChecked(false);
  ckCmpAsVend->SetVisible(false);
  // The box starts hidden and unticked on every load. The stored "Y" is shown only where
  // cbSubAcctChange would also show the box.
  if (!IsVendorlessAccount(number) && cbSubAcct->ItemIndex() == kCompanyEntry) {
    ckCmpAsVend->SetVisible(true);
    ckCmpAsVend->SetChecked(column("CmpAsVen") == "Y");
  }
  // A stored account keeps its classification.
  LockClassification(true);
  FocusIfPossible(apGL);
}

// The stored values win whenever a load kept them; otherwise the current list values are used.
TfrmGLMaint::Classification TfrmGLMaint::Chosen() const {
  if (stored_) return *stored_;
  return {cbGLType->Value(), OrBlank(cbGLSubType->Value()), cbSubAcct->Value()};
}

// Keeps the alpha code for StoreExtraFields. The save must call this method first, or the extra
// field gets the alpha code of an earlier save.
void TfrmGLMaint::WriteColumns(platform::pvdb::TPvTable& table, const std::string& alpha) {
  savedAlpha_ = alpha;
  const Classification chosen = Chosen();
  table.FieldByName("Name").SetAsString(edtGLName->Text());
  table.FieldByName("GLType").SetAsString(chosen.type);
  table.FieldByName("GLSubType").SetAsString(chosen.subType);
  table.FieldByName("SubAcctType").SetAsString(chosen.subAcct);
  table.FieldByName("GLInquiryOption").SetAsString(cbGLInq->Value());
  table.FieldByName("RepSubtotal").SetAsString(cbReportSubT->Value());
  // Writes "Y" only for a visible, ticked box. A tick left on a hidden box is written as "".
  table.FieldByName("CmpAsVen").SetAsString(ckCmpAsVend->Visible() && ckCmpAsVend->Checked() ? "Y" : "");
}

// The record gets the name but no address data.
void TfrmGLMaint::FillApFields(TApImage& image) {
  PutApName(image);
  PutApNoAddress(image);
}

// Lists the same six fields StoreExtraFields writes, under the key built from the given number.
std::vector<TExtraField> TfrmGLMaint::SavedExtraFields(const std::string& number) const {
  return ExtraFieldsUnder(
      {kGLAlphaField, kGLTypeField, kGLSubTypeField, kGLSubAcctField, kGLInquiryField, kGLSubtotalField},
      KeyNumber(number));
}

void TfrmGLMaint::StoreExtraFields() {
  const Classification chosen = Chosen();
  // For example, "000" or an empty value becomes "N000", and "003" becomes "Y003".
  const std::string subAcct = chosen.subAcct.empty() || chosen.subAcct == kNoSubAccounts
                                  ? std::string("N") + std::string(kNoSubAccounts)
                                  : "Y" + chosen.subAcct;
  // The key comes from the code on screen, the same one SavedExtraFields derives from its number.
  const std::string key = KeyNumber(apGL->Text());
  // The six writes happen between this open call and the close call below.
  host_calls::Calls().OpenDBFiles2();
  for (const auto& [field, value] :
       std::initializer_list<std::pair<std::string_view, std::string>>{
           {kGLAlphaField, savedAlpha_},
           {kGLTypeField, OrBlank(chosen.type)},
           {kGLSubTypeField, OrBlank(chosen.subType)},
           {kGLSubAcctField, subAcct},
           {kGLInquiryField, OrBlank(cbGLInq->Value())},
           {kGLSubtotalField, OrBlank(cbReportSubT->Value())},
       }) {
    (void)PutExtraField(field, value, key);
  }
  host_calls::Calls().CloseDBFiles();
}

}  // namespace profiles

extern "C" {

// Runs the shared modal show for this screen type, named for this export.
int32_t ShowGLProfile(char* number) {
  return profiles::ShowMaintenanceScreen<profiles::TfrmGLMaint>("ShowGLProfile", number);
}

}  // extern "C"
