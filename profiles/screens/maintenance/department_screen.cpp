// File: profiles/screens/maintenance/department_screen.cpp
#include "profiles/screens/maintenance/department_screen.h"

#include "platform/base/stored_code.h"
#include "platform/base/text.h"
#include "profiles/core/audit_records.h"
#include "profiles/core/data_lookups.h"
#include "profiles/core/host_calls.h"
#include "profiles/core/rights.h"
#include "profiles/screens/frame/export_frame.h"
#include "profiles/screens/frame/screen_text.h"

namespace profiles {

namespace ui = platform::ui;
using platform::base::Trim;

// Settings the shared maintenance frame applies to departments. "005" is the host's next-number
// code and the "ap" record type, keptFrom and keptTo pick the part of that next number offered as
// a new code, and deletion asks for no password.
const TMaintScreenConstants kDepartmentScreen = {
    .formName = "frmDept",
    .caption = "Department Maintenance",
    .apType = kApDepartment,
    .nextNumberCode = "005",
    .keptFrom = 5,
    .keptTo = 6,
    .numberWidth = platform::base::kDepartmentCodeWidth,
    .rightsItem = kSecurityDepartment,
    .auditKind = kKindDepartment,
    .historyTitle = "Department",
    .helpTopic = 20,
    .table = &TDataFiles::pvtDepartment,
    .tableDisplayName = "Department Table",
    .locate = &LocateDepartment,
    .sourceName = "Tellary.DptMain",
    .formStateSection = "DptMaint",
    .kindName = "atDepartment",
    .numberKind = atDepartment,
    .alphaSaveKind = 'P',
    .alphaEnterKind = ' ',
    .countNumericEdits = true,
    .deleteNeedsPassword = false,
    .hintNoun = "department",
    .saveQuestion = "You have changed this Department. Do you want to save changes?",
    .deleteQuestion = "Are you sure? Delete this Department?",
    .noNumber = "Must enter a Department Code before saving",
    .editRefused = "You are not allowed to edit departments.",
    .createRefused = "You are not allowed to create departments.",
    .deleteRefused = "You are not allowed to delete departments.",
    .editLog = "Edited Department \r%k",
    .addLog = "Added Department \r%k",
    .deleteLog = "Deleted Department \r\n%k %n",
    .creationError = "Error creating department profile:",
};

namespace {
// Shared by phone and fax. The row keeps the masked text, such as (214)555-1234, and
// StoreExtraFields strips it to the digits.
constexpr const char* kPhoneMask = "!\\(999\\)999-9999;1;_";
}  // namespace

// Creates the controls through the frame's helpers, sets their tab order, and calls FormCreate
// last, once every control exists.
TfrmDept::TfrmDept(ui::TComponent* owner) : TMaintScreen(owner, kDepartmentScreen) {
  apDpt = MakeNumberControl("apDpt", "Code");
  edtDptName = MakeNameEdit("edtDptName");
  edtDptName->SetMaxLength(50);
  edtAlpha = MakeAlphaEdit();
  const TAddressControls address = MakeAddressControls();
  edtAddr1 = address.edtAddr1;
  edtAddr2 = address.edtAddr2;
  edtCity = address.edtCity;
  cbState = address.cbState;
  edtZip = address.edtZip;
  edtEmail = Make<TAutoAdvanceEdit>("edtEmail", "Email");
  edtEmail->SetMaxLength(255);
  edtPhone = Make<ui::TMaskEdit>("edtPhone");
  edtPhone->SetEditMask(kPhoneMask);
  edtFax = Make<ui::TMaskEdit>("edtFax");
  edtFax->SetEditMask(kPhoneMask);
  edtContact = Make<TAutoAdvanceEdit>("edtContact", "Contact");
  edtContact->SetMaxLength(75);
  // Tab order: code, name, alpha, the address lines, ZIP, city, state, phone, fax, e-mail,
  // contact.
  int order = 0;
  for (ui::TWinControl* c : std::initializer_list<ui::TWinControl*>{
           apDpt, edtDptName, edtAlpha, edtAddr1, edtAddr2, edtZip, edtCity, cbState, edtPhone, edtFax, edtEmail,
           edtContact}) {
    // Tab order numbers start at 0 and follow the list, so ZIP comes before city and state.
    c->SetTabOrder(order++);
  }
  MakeFieldLabels(this, {{edtPhone, "lblPhone", "Phone"}, {edtFax, "lblFax", "Fax"}});
  FormCreate();
}

// edtPhone and edtEmail are not in the list, so their text survives.
void TfrmDept::ClearField() {
  apDpt->SetText("");
  strLastNum.clear();
  for (ui::TControl* c :
       std::initializer_list<ui::TControl*>{edtDptName, edtAddr1, edtAddr2, edtCity, edtFax, edtContact}) {
    c->SetText("");
  }
  // The item index is cleared first, and then the text, so the combo shows nothing.
  cbState->SetItemIndex(-1);
  cbState->SetText("");
  edtZip->SetText("");
  edtAlpha->SetText("");
}

// Name, address lines, city and e-mail are trimmed before display; ZIP, phone, fax and contact are
// shown exactly as stored.
void TfrmDept::LoadFields(platform::pvdb::TPvTable& table) {
  edtDptName->SetText(Trim(table.FieldByName("Name").AsString()));
  edtAddr1->SetText(Trim(table.FieldByName("Address1").AsString()));
  edtAddr2->SetText(Trim(table.FieldByName("Address2").AsString()));
  edtCity->SetText(Trim(table.FieldByName("City").AsString()));
  cbState->SetIndexTo(table.FieldByName("State").AsString());
  edtZip->SetText(table.FieldByName("Zip").AsString());
  edtPhone->SetText(table.FieldByName("Phone").AsString());
  edtEmail->SetText(Trim(table.FieldByName("Email").AsString()));
  edtFax->SetText(table.FieldByName("Fax").AsString());
  edtContact->SetText(table.FieldByName("Contact").AsString());
  // The alpha code is the host's; the extra-field files stay open after the read.
  const std::string key = KeyNumber(table.FieldByName("Number").AsString());
  host_calls::Calls().OpenDBFiles2();
  edtAlpha->SetText(ReadExtraField(kDeptAlphaField, key));
}

// The alpha argument is ignored because the table has no alpha column; of the texts, only the
// e-mail is trimmed.
void TfrmDept::WriteColumns(platform::pvdb::TPvTable& table, const std::string&) {
  table.FieldByName("Name").SetAsString(edtDptName->Text());
  table.FieldByName("Address1").SetAsString(edtAddr1->Text());
  table.FieldByName("Address2").SetAsString(edtAddr2->Text());
  table.FieldByName("City").SetAsString(edtCity->Text());
  table.FieldByName("State").SetAsString(cbState->Text());
  table.FieldByName("Zip").SetAsString(edtZip->Text());
  table.FieldByName("Phone").SetAsString(edtPhone->Text());
  table.FieldByName("Fax").SetAsString(edtFax->Text());
  table.FieldByName("Contact").SetAsString(edtContact->Text());
  table.FieldByName("Email").SetAsString(Trim(edtEmail->Text()));
}

void TfrmDept::FillApFields(TApImage& image) {
  PutApName(image);
  PutApAddress(image, edtAddr1->Text(), edtAddr2->Text(), edtCity->Text(), cbState->Text(), edtZip->Text());
}

// Lists the phone and fax extra fields under the trimmed number.
std::vector<TExtraField> TfrmDept::SavedExtraFields(const std::string& number) const {
  return ExtraFieldsUnder({kDeptPhoneField, kDeptFaxField}, Trim(number));
}

// Keys the fields by the trimmed stored form of the code typed. The extra-field files are opened
// for the two writes and closed afterwards, unlike in LoadFields.
void TfrmDept::StoreExtraFields() {
  const std::string key = Trim(StoredNumber(apDpt->Text()));
  host_calls::Calls().OpenDBFiles2();
  // Written as a part of the save: one the main program does not store fails the save.
  (void)PutExtraField(kDeptPhoneField, StripPhoneMask(edtPhone->Text()), key);
  (void)PutExtraField(kDeptFaxField, StripPhoneMask(edtFax->Text()), key);
  host_calls::Calls().CloseDBFiles();
}

}  // namespace profiles

extern "C" {

// Forwards to the shared maintenance entry, with its own name as the label.
int32_t ShowDptProfile(char* number) {
  return profiles::ShowMaintenanceScreen<profiles::TfrmDept>("ShowDptProfile", number);
}

}  // extern "C"
