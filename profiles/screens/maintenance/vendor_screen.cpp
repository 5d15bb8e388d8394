// File: profiles/screens/maintenance/vendor_screen.cpp
#include "profiles/screens/maintenance/vendor_screen.h"

#include "platform/base/stored_code.h"
#include "platform/base/text.h"
#include "platform/ui/dialogs.h"
#include "profiles/core/audit_records.h"
#include "profiles/core/data_lookups.h"
#include "profiles/core/data_paths.h"
#include "profiles/core/field_rules.h"
#include "profiles/core/host_calls.h"
#include "profiles/core/rights.h"
#include "profiles/screens/frame/export_frame.h"
#include "profiles/screens/frame/screen_text.h"

namespace profiles {

namespace ui = platform::ui;
using platform::base::Trim;

// Settings the shared maintenance frame reads for vendors. Per the shared test results, the alpha
// code is built with kind 'C' while the record's kind byte stays 'V', and in the log texts %k
// becomes the right-aligned code and %n the name.
const TMaintScreenConstants kVendorScreen = {
    .formName = "frmVend",
    .caption = "Vendor Maintenance",
    .apType = kApCompanyVendor,
    .nextNumberCode = "003V",
    .keptFrom = 4,
    .keptTo = 6,
    .numberWidth = platform::base::kProfileCodeWidth,
    .rightsItem = kSecurityCompany,
    .auditKind = kKindVendor,
    .historyTitle = "Vendor",
    .helpTopic = 41,
    .table = &TDataFiles::pvtVendor,
    .tableDisplayName = "Vendor Table",
    .locate = &LocateVendor,
    .sourceName = "Tellary.VendMaint",
    .formStateSection = "VendMaint",
    .kindName = "atVendor",
    .numberKind = atVendor,
    .alphaSaveKind = 'C',
    .alphaEnterKind = 'C',
    .countNumericEdits = true,
    .deleteNeedsPassword = false,
    .traceApWrite = true,
    .hintNoun = "vendor",
    .saveQuestion = "You have changed this Vendor. Do you want to save changes?",
    .deleteQuestion = "Are you sure? Delete this Vendor?",
    .noNumber = "Must enter a Vendor Code before saving",
    .editRefused = "You are not allowed to edit vendors.",
    .createRefused = "You are not allowed to create vendors.",
    .deleteRefused = "You are not allowed to delete vendor.",
    .editLog = "Edited Vendor \r%k",
    .addLog = "Added Vendor \r%k",
    .deleteLog = "Deleted Vendor \r\n%k %n",
    .creationError = "Error creating vendor profile:",
};

namespace {

constexpr size_t kKindByte = 50;  // the "ap" record's kind: 'V' a vendor, 'C' a company
// The ";1" keeps the mask's literals in Text, so a phone reads "(309)555-0111". StripPhoneMask
// removes them before the extra fields, giving "3095550111".
constexpr const char* kPhoneMask = "!\\(999\\)999-9999;1;_";

}  // namespace

std::string FormatSSN(std::string_view stored) {
  // A blank SSN is stored as the mask's dashes alone; it loads blank, not as dashes shifted
  // into the digits' places.
  if (stored.find_first_of("0123456789") == std::string_view::npos) return {};
  std::string ssn = Trim(stored);
  // Only a trimmed length of nine gets dashes: " 555443333 " trims to "555443333", which becomes
  // "555-44-3333". "987-65-4321" has eleven characters and stays as stored.
  if (ssn.size() == 9) ssn = ssn.substr(0, 3) + "-" + ssn.substr(3, 2) + "-" + ssn.substr(5);
  return ssn;
}

// Every control is made and placed on its page before FormCreate runs. The zip table and the bank
// query are attached only when DataFiles exists.
TfrmVend::TfrmVend(ui::TComponent* owner) : TMaintScreen(owner, kVendorScreen) {
  pgVendor = Make<ui::TPageControl>("pgVendor");
  tabBasic = MakeTabSheet(this, pgVendor, "tabBasic", "Basic Information");
  tab1099 = MakeTabSheet(this, pgVendor, "tab1099", "1099 Information");
  pgVendor->SetActivePage(tabBasic);

  apVendor = MakeNumberControl("apVendor", "Code");
  edtVendorName = MakeNameEdit("edtVendorName");
  edtVendorName->SetMaxLength(50);
  edtAlpha = MakeAlphaEdit();
  const TAddressControls address = MakeAddressControls();
  edtAddr1 = address.edtAddr1;
  edtAddr2 = address.edtAddr2;
  edtCity = address.edtCity;
  cbState = address.cbState;
  edtZip = address.edtZip;
  edtPhone = Make<ui::TMaskEdit>("edtPhone", "Phone");
  edtPhone->SetEditMask(kPhoneMask);
  edtFax = Make<ui::TMaskEdit>("edtFax", "Fax");
  edtFax->SetEditMask(kPhoneMask);
  edtContact = Make<TAutoAdvanceEdit>("edtContact", "Contact");
  edtContact->SetMaxLength(50);
  edtEmail = Make<TAutoAdvanceEdit>("edtEmail", "Email");
  edtEmail->SetMaxLength(254);
  // Item 1, "Inactive", is the only index stored as InactiveAcct true (see LoadFields and
  // WriteColumns).
  cbActiveStatue = MakeValueList("cbActiveStatue", "Active Status", {{"Active", ""}, {"Inactive", ""}});
  edtWebsite = Make<TAutoAdvanceEdit>("edtWebsite", "Website");
  edtWebsite->SetMaxLength(254);
  fldBank = Make<TKivPVSQLCombobox>("fldBank");
  fldBank->SetQueryProfileType(tpqBank);
  fldBank->ShowCombined = true;
  fldBank->PreLoadList = true;
  fldBank->TrimLookupCode = true;
  fldBank->AllowNoSelection = false;
  // The item index itself is the stored DefaultChkType: 0 Regular, 1 Regular- Don't Print, 2
  // Wire/EFT.
  cbChkType = MakeValueList("cbChkType", "", {{"Regular", ""}, {"Regular- Don't Print", ""}, {"Wire/EFT", ""}});
  // A new vendor starts Active with a Regular check type. ClearField sets the same defaults.
  cbActiveStatue->SetItemIndex(0);
  cbChkType->SetItemIndex(0);
  for (ui::TControl* c : std::initializer_list<ui::TControl*>{apVendor, edtVendorName, edtAlpha, edtAddr1, edtAddr2,
                                                              edtCity, cbState, edtZip, edtPhone, edtFax, edtContact,
                                                              edtEmail, cbActiveStatue, edtWebsite, fldBank,
                                                              cbChkType}) {
    c->SetParent(tabBasic);
  }

  edt1099Name = Make<TAutoAdvanceEdit>("edt1099Name", "1099 Name");
  edt1099Name->SetMaxLength(50);
  edt1099Addr = Make<TAutoAdvanceEdit>("edt1099Addr", "1099 Address");
  edt1099Addr->SetMaxLength(50);
  edt1099City = Make<TAutoAdvanceEdit>("edt1099City", "1099 City");
  edt1099City->SetMaxLength(30);
  cb1099State = Make<TPKMStateComboBox>("cb1099State", "1099 State");
  cb1099State->AutoAdvance = false;
  edt1099Zip = Make<TKivZipCodeEdit>("edt1099Zip", "1099 Zipcode");
  edt1099Zip->SetEditMask(kUsZipMask);
  edt1099Zip->FieldName = "ZipCode";
  edt1099Zip->SetCityField(edt1099City);
  edt1099Zip->SetStateField(cb1099State);
  cb1099State->SetZipCode(edt1099Zip);
  d1099Amt = Make<ui::TNumericEdit>("d1099Amt", "1099 Override Amount");
  d1099Amt->IntegerOnly = false;
  // Positive amounts show as "$1,234.50" and negative ones in parentheses. The separators follow
  // the locale, so 250 shows as "$250,00" under a comma-decimal locale.
  d1099Amt->DisplayFormat = "$,0.00;($,0.00)";
  // The amount is stored as the field shows it, to the cent, also when Save comes before the
  // field is left.
  SetFieldRule(*d1099Amt, [this](const std::string&, std::string& shown) {
    shown = d1099Amt->FormatValue(d1099Amt->Value());
    return std::string();
  });
  // The second value of each item ("O"/"B", "C"/"P"/"I") is what the Ten99 columns and extra
  // fields store.
  cbBillingMethod = MakeValueList("cbBillingMethod", "Balance Method", {{"Open Item", "O"}, {"Balance Forward", "B"}});
  cbOrganization =
      MakeValueList("cbOrganization", "Organization", {{"Corporation", "C"}, {"Partnership", "P"}, {"Individual", "I"}});
  cbBillingMethod->SetItemIndex(0);
  cbOrganization->SetItemIndex(0);
  fld1099FedID = Make<TAutoAdvanceMaskEdit>("fld1099FedID", "1099 FedID");
  // With literals kept, typing "123456789" gives "12-3456789". StoreExtraFields later splits this
  // text at the dash.
  fld1099FedID->SetEditMask("!99\\-9999999;1;_");
  // The shared change check passes these masked fields and the form list by, so each change sets
  // the save flag itself.
  fld1099FedID->OnChange = [this](ui::TComponent*) { SetNeedToSave(); };
  fld1099SSN = Make<TAutoAdvanceMaskEdit>("fld1099SSN", "1099 SSN");
  fld1099SSN->SetEditMask("999\\-99\\-9999;1;_");
  fld1099SSN->OnChange = [this](ui::TComponent*) { SetNeedToSave(); };
  cbTen99Form = Make<TPKMComboBox>("cbTen99Form", "1099 Form Type");
  cbTen99Form->Style = ui::TComboBoxStyle::csDropDownList;
  // "Pre-2021" stores an empty Ten99Type, and LoadFields maps an empty column back to it.
  cbTen99Form->AddItem("Pre-2021", "");
  cbTen99Form->AddItem("1099-MISC", "M");
  cbTen99Form->AddItem("1099-NEC", "N");
  cbTen99Form->SetItemIndex(0);
  cbTen99Form->OnChange = [this](ui::TComponent*) { SetNeedToSave(); };
  for (ui::TControl* c : std::initializer_list<ui::TControl*>{edt1099Name, edt1099Addr, edt1099City, cb1099State,
                                                              edt1099Zip, d1099Amt, cbBillingMethod, cbOrganization,
                                                              fld1099FedID, fld1099SSN, cbTen99Form}) {
    c->SetParent(tab1099);
  }
  MakeFieldLabels(this, {{fldBank, "lblBank", "Bank"}, {cbChkType, "lblChkType", "Check Type"}});
  FormCreate();
  if (DataFiles != nullptr) {
    edt1099Zip->TblPVTable = &DataFiles->pvtZipCodes2;
    fldBank->SetTblPVQuery(&DataFiles->theQuery);
  }
  // The hint shows while no default bank is chosen.
  fldBank->SetTextHint("Default from Agency Profile");
}

// btnAdd's state is read before the base call and restored after a disable. When RefuseLocated
// empties the screen, Create New therefore stays usable while History, Delete and Save go off.
void TfrmVend::EnableFields(bool fFlag) {
  const bool add = btnAdd->Enabled();
  TMaintScreen::EnableFields(fFlag);
  if (!fFlag) btnAdd->SetEnabled(add);
}

void TfrmVend::ClearModifiedFlag() {
  TMaintScreen::ClearModifiedFlag();
  // A saved or loaded amount is no longer unsaved work.
  d1099Amt->SetText(d1099Amt->Text());
}

// The query is closed before its database name is set to the agency's SQL database, from which the
// default-bank list is read.
void TfrmVend::PrepareTables() {
  // The default-bank list reads the agency's SQL database.
  DataFiles->theQuery.Close();
  DataFiles->theQuery.SetDatabaseName(sqlname);
}

// True refuses the located number: its "ap" key carries kind 'C', so it is a company's. The
// message then reads, for example, "5 is already defined as a company". The screen empties with
// fSupressLoad held true only for that ClearField call, and nothing is written.
bool TfrmVend::RefuseLocated() {
  if (reinterpret_cast<const char*>(ApRec.Key())[kKindByte] != 'C') return false;
  ui::ShowMessage(Trim(strVendor) + std::string(kIsCompany));
  fSupressLoad = true;
  ClearField();
  fSupressLoad = false;
  return true;
}

// Puts every field back to the constructor's defaults. The state lists need both the index and the
// text cleared. The save flag and the modified state are cleared last, so the emptied screen does
// not count as a change.
void TfrmVend::ClearField() {
  for (ui::TControl* c : std::initializer_list<ui::TControl*>{
           apVendor, edtVendorName, edtAlpha, edtAddr1, edtAddr2, edtCity, edtZip, edtPhone, edtFax, edtContact,
           edtEmail, edtWebsite, edt1099Name, edt1099Addr, edt1099City, edt1099Zip, fld1099FedID, fld1099SSN}) {
    c->SetText("");
  }
  for (TPKMStateComboBox* s : {cbState, cb1099State}) {
    s->SetItemIndex(-1);
    s->SetText("");
  }
  strLastNum.clear();
  cbActiveStatue->SetItemIndex(0);
  d1099Amt->SetValue(0);
  cbBillingMethod->SetValue("O");
  cbOrganization->SetValue("C");
  cbChkType->SetItemIndex(0);
  fldBank->ClearListLoaded();
  EnableFields(false);
  fNeedToSave = false;
  ClearModifiedFlag();
}

// Free-text columns are trimmed, while masked columns (zip, phone, fax, FedID) are set as stored.
// DefaultChkType is used directly as the list index, and InactiveAcct selects index 1 or 0.
void TfrmVend::LoadFields(platform::pvdb::TPvTable& table) {
  auto column = [&](const char* name) { return table.FieldByName(name).AsString(); };
  edtVendorName->SetText(Trim(column("Name")));
  edtAddr1->SetText(Trim(column("Address1")));
  edtAddr2->SetText(Trim(column("Address2")));
  edtCity->SetText(Trim(column("City")));
  cbState->SetIndexTo(column("State"));
  edtZip->SetText(column("ZipCode"));
  edtPhone->SetText(column("Phone"));
  edtFax->SetText(column("Fax"));
  edtEmail->SetText(Trim(column("Email")));
  edtAlpha->SetText(column("AlphaCode"));
  edtContact->SetText(column("Contact"));
  edtWebsite->SetText(column("Website"));
  edt1099Name->SetText(Trim(column("Ten99Name")));
  edt1099Addr->SetText(Trim(column("Ten99Address")));
  edt1099City->SetText(Trim(column("Ten99City")));
  cb1099State->SetIndexTo(column("Ten99State"));
  edt1099Zip->SetText(column("Ten99ZipCode"));
  d1099Amt->SetValue(table.FieldByName("Ten99Amt").AsFloat());
  cbBillingMethod->SetValue(Trim(column("Ten99BalMethod")));
  cbOrganization->SetValue(Trim(column("Ten99OrganType")));
  fld1099FedID->SetText(column("FedID"));
  cbTen99Form->SetValue(Trim(column("Ten99Type")));
  fldBank->SetIndexTo(Trim(column("DefaultBank")));
  cbChkType->SetItemIndex(static_cast<int>(table.FieldByName("DefaultChkType").AsInteger()));
  cbActiveStatue->SetItemIndex(table.FieldByName("InactiveAcct").AsBoolean() ? 1 : 0);
  // The SSN passes through FormatSSN, so a nine-digit column shows with its dashes and a digitless
  // masked blank shows blank.
  fld1099SSN->SetText(FormatSSN(column("SSN")));
}

// Mirrors LoadFields column by column. The masked fields keep their literals, so an SSN is saved
// as "123-45-6789".
void TfrmVend::WriteColumns(platform::pvdb::TPvTable& table, const std::string&) {
  auto set = [&](const char* name, const std::string& value) { table.FieldByName(name).SetAsString(value); };
  set("Name", edtVendorName->Text());
  set("Address1", edtAddr1->Text());
  set("Address2", edtAddr2->Text());
  set("City", edtCity->Text());
  set("State", cbState->Text());
  set("ZipCode", edtZip->Text());
  set("Phone", edtPhone->Text());
  set("Fax", edtFax->Text());
  set("Email", Trim(edtEmail->Text()));
  set("Contact", Trim(edtContact->Text()));
  set("Website", Trim(edtWebsite->Text()));
  set("Ten99Name", Trim(edt1099Name->Text()));
  set("Ten99Address", Trim(edt1099Addr->Text()));
  set("Ten99City", Trim(edt1099City->Text()));
  set("Ten99State", cb1099State->Text());
  set("Ten99ZipCode", edt1099Zip->Text());
  set("Ten99Type", cbTen99Form->Value());
  table.FieldByName("Ten99Amt").SetAsFloat(d1099Amt->Value());
  set("Ten99BalMethod", cbBillingMethod->Value());
  set("Ten99OrganType", cbOrganization->Value());
  set("FedID", fld1099FedID->Text());
  set("SSN", fld1099SSN->Text());
  table.FieldByName("InactiveAcct").SetAsBoolean(cbActiveStatue->ItemIndex() == 1);
  set("DefaultBank", fldBank->GetCurValue());
  // With no selection (-1), the stored check type is 0 (Regular).
  table.FieldByName("DefaultChkType").SetAsInteger(std::max(cbChkType->ItemIndex(), 0));
}

void TfrmVend::FillApFields(TApImage& image) {
  // The 'V' here is the kind found at byte 50 of the saved "ap" record, which keeps the vendor
  // apart from companies of the same profile type.
  PutApName(image, 'V');
  PutApAddress(image, edtAddr1->Text(), edtAddr2->Text(), edtCity->Text(), cbState->Text(), edtZip->Text());
}

// These are the same fourteen codes StoreExtraFields writes: its thirteen listed fields plus
// "0030199".
std::vector<TExtraField> TfrmVend::SavedExtraFields(const std::string& number) const {
  // Written under the context company (an empty key), which the save sets to the vendor.
  return ExtraFieldsUnder({"0030242", "0030243", "0030206", "0030205", "0030210", "0030208", "0030209", "0030216",
                           "0030218", "0030241", "0030211", "0030212", "0030240", "0030199"},
                          Trim(number));
}

// Order matters here. The trimmed vendor code is made the context company before the files open.
// Every field is then written with an empty key, which stands for that context company, and the
// files close last.
void TfrmVend::StoreExtraFields() {
  const auto& calls = host_calls::Calls();
  const std::string fedId = fld1099FedID->Text();
  const std::pair<std::string_view, std::string> fields[] = {
      {"0030242", StripPhoneMask(edtPhone->Text())},
      {"0030243", StripPhoneMask(edtFax->Text())},
      {"0030206", edtContact->Text()},
      {"0030205", cbBillingMethod->Value()},
      {"0030210", cbOrganization->Value()},
      {"0030208", edt1099Name->Text()},
      {"0030209", edt1099Addr->Text()},
      {"0030216", edt1099City->Text()},
      {"0030218", cb1099State->Text()},
      {"0030241", host_calls::LeftStr(edt1099Zip->Text(), 5)},
      {"0030211", fedId.substr(0, std::min<size_t>(2, fedId.size()))},
      {"0030212", fedId.size() > 3 ? fedId.substr(3, 7) : std::string()},
      {"0030240", StripSSNMask(fld1099SSN->Text())},
  };
  const std::string code = Trim(apVendor->Text());
  calls.SetChainCmpNum(code.c_str());
  calls.OpenDBFiles2();
  for (const auto& [field, value] : fields) (void)PutExtraField(field, value, "");
  (void)PutExtraField("0030199", DecimalText(d1099Amt->Value()), "", "$");
  calls.CloseDBFiles();
}

}  // namespace profiles

extern "C" {

// Opening requires the edit right, not only the view right. withSql is set because the
// default-bank list reads the SQL database.
int32_t ShowVendorProfile(char* number) {
  return profiles::ShowMaintenanceScreen<profiles::TfrmVend>(
      "ShowVendorProfile", number, {.right = &profiles::TMaintScreen::EditSec, .withSql = true});
}

}  // extern "C"
