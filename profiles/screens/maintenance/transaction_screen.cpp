// File: profiles/screens/maintenance/transaction_screen.cpp
#include "profiles/screens/maintenance/transaction_screen.h"

#include "platform/base/stored_code.h"
#include "platform/base/text.h"
#include "platform/ui/dialogs.h"
#include "profiles/core/audit_records.h"
#include "profiles/core/data_lookups.h"
#include "profiles/core/host_calls.h"
#include "profiles/core/rights.h"
#include "profiles/screens/frame/export_frame.h"

namespace profiles {

namespace ui = platform::ui;
using platform::base::Trim;

// Configures the shared maintenance frame for transaction codes, and TfrmTransMaint fills in the
// frame's per-screen steps. The frame calls ClearField, LoadFields, ValidateForSave, WriteColumns,
// FillApFields, SavedExtraFields and StoreExtraFields. Of these, only the transaction type list
// and the alpha and type extra fields are specific to this screen. The exported ShowTrnProfile
// opens the screen with the caller's number buffer.
const TMaintScreenConstants kTransactionScreen = {
    .formName = "frmTransMaint",
    .caption = "Transaction Maintenance",
    .apType = kApTransaction,
    .nextNumberCode = "007",
    .keptFrom = 4,
    .keptTo = 6,
    .numberWidth = platform::base::kProfileCodeWidth,
    .rightsItem = kSecurityTransaction,
    .auditKind = kKindTransaction,
    .historyTitle = "Transaction",
    .helpTopic = 37,
    .table = &TDataFiles::pvtTransaction,
    .tableDisplayName = "Transaction Table",
    .locate = &LocateTransaction,
    .sourceName = "Tellary.TrnMaint",
    .formStateSection = "TrnMaint",
    .kindName = "atTransaction",
    .numberKind = atTransaction,
    .alphaSaveKind = 'P',
    .alphaEnterKind = ' ',
    .countNumericEdits = true,
    .deleteNeedsPassword = false,
    .hintNoun = "transaction",
    .newItemName = "** New Item **",
    .saveQuestion = "You have changed this Transaction. Do you want to save changes?",
    .deleteQuestion = "Are you sure? Delete this Transaction?",
    .noNumber = "Must enter a Transaction Code before saving",
    .editRefused = "You are not allowed to edit transactions.",
    .createRefused = "You are not allowed to create transactions.",
    .deleteRefused = "You are not allowed to delete transactions.",
    .editLog = "Edited Transaction \r%k",
    .addLog = "Added Transaction \r%k",
    .deleteLog = "Deleted Transaction \r\n%k %n",
    .creationError = "Error creating transaction profile:",
};

TfrmTransMaint::TfrmTransMaint(ui::TComponent* owner) : TMaintScreen(owner, kTransactionScreen) {
  btnHistory->Hint = "History - View transaction history.";
  apTrn = MakeNumberControl("apTrn", "Code");
  edtTrnName = MakeNameEdit("edtTrnName");
  edtTrnName->SetMaxLength(50);
  edtAlpha = MakeAlphaEdit();
  cbTransType = Make<ui::TComboBox>("cbTransType");
  cbTransType->Style = ui::TComboBoxStyle::csDropDownList;
  // Each type's stored value is its position counting from 1, so "New Issue" is "1" and
  // "Reinstatement" is "9". LoadFields matches these strings, and WriteColumns converts them back
  // to integers.
  int value = 1;
  for (const char* type : {"New Issue", "Adjustment", "Audit", "Renewal", "Endorsement", "Non Premium",
                           "Cancellation", "Miscellaneous", "Reinstatement"}) {
    cbTransType->AddItem(type, std::to_string(value++));
  }
  // A new or cleared entry starts as "New Issue" ("1"), so ValidateForSave passes unless a load
  // left the list with no choice.
  cbTransType->SetItemIndex(0);
  // The walk passes the list by: its change alone still asks to save.
  cbTransType->OnChange = [this](ui::TComponent*) { SetNeedToSave(); };
  MakeFieldLabels(this, {{cbTransType, "lblTransType", "Transaction Type"}});
  FormCreate();
}

// Resets the list to index 0, not -1, so a blank entry still has a valid type.
void TfrmTransMaint::ClearField() {
  apTrn->SetText("");
  edtTrnName->SetText("");
  edtAlpha->SetText("");
  cbTransType->SetItemIndex(0);
}

// The alpha code is not a table column. It is read as an extra field keyed by KeyNumber of the
// row's stored Number.
void TfrmTransMaint::LoadFields(platform::pvdb::TPvTable& table) {
  edtTrnName->SetText(Trim(table.FieldByName("Name").AsString()));
  // A type outside 1 to 9 leaves the list without a choice.
  cbTransType->SetValue(std::to_string(table.FieldByName("TrnType").AsInteger()));
  const std::string key = KeyNumber(table.FieldByName("Number").AsString());
  host_calls::Calls().OpenDBFiles2();
  edtAlpha->SetText(ReadExtraField(kTrnAlphaField, key));
}

// Refuses the save only when no type is selected, for example a loaded TrnType of 0 or 10.
bool TfrmTransMaint::ValidateForSave() {
  if (cbTransType->ItemIndex() >= 0) return true;
  ui::ShowMessage(kNoTransactionType);
  return false;
}

// stoi cannot fail here because ValidateForSave has already ensured a choice, whose value is "1"
// to "9". The second argument is unused.
void TfrmTransMaint::WriteColumns(platform::pvdb::TPvTable& table, const std::string&) {
  table.FieldByName("Name").SetAsString(edtTrnName->Text());
  table.FieldByName("TrnType").SetAsInteger(std::stoi(cbTransType->Value()));
}

void TfrmTransMaint::FillApFields(TApImage& image) {
  PutApName(image);
  PutApNoAddress(image);
}

// Reports only the type extra field under the number's key.
std::vector<TExtraField> TfrmTransMaint::SavedExtraFields(const std::string& number) const {
  return ExtraFieldsUnder({kTrnTypeField}, KeyNumber(number));
}

// Keys by the number as typed in apTrn, and opens and closes the database files around the single
// write.
void TfrmTransMaint::StoreExtraFields() {
  const std::string key = KeyNumber(apTrn->Text());
  host_calls::Calls().OpenDBFiles2();
  (void)PutExtraField(kTrnTypeField, cbTransType->Value(), key);
  host_calls::Calls().CloseDBFiles();
}

}  // namespace profiles

extern "C" {

// The number buffer goes straight to the frame's shared entry point, named for logging as
// "ShowTrnProfile".
int32_t ShowTrnProfile(char* number) {
  return profiles::ShowMaintenanceScreen<profiles::TfrmTransMaint>("ShowTrnProfile", number);
}

}  // extern "C"
