// File: profiles/screens/maintenance/bank_screen.cpp
#include "profiles/screens/maintenance/bank_screen.h"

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

// Settings the shared maintenance frame reads for this screen: the Bank table and its locate
// function, the host number code "009", rights, audit kind and every prompt; in the log templates
// %k becomes the six-wide key and %n the bank name, as in "Deleted Bank \r\n     4 Fourth Bank".
const TMaintScreenConstants kBankScreen = {
    .formName = "frmBank",
    .caption = "Bank Maintenance",
    .apType = kApBank,
    .nextNumberCode = "009",
    .keptFrom = 4,
    .keptTo = 6,
    .numberWidth = platform::base::kProfileCodeWidth,
    .rightsItem = kSecurityBank,
    .auditKind = kKindBank,
    .historyTitle = "Bank",
    .helpTopic = 4,
    .table = &TDataFiles::pvtBank,
    .tableDisplayName = "Bank Table",
    .locate = &LocateBank,
    .sourceName = "Tellary.BankPro",
    .formStateSection = "BankMaint",
    .kindName = "atBank",
    .numberKind = atBank,
    .alphaSaveKind = 'P',
    .alphaEnterKind = ' ',
    .countNumericEdits = false,
    .deleteNeedsPassword = false,
    .hintNoun = "bank",
    .saveQuestion = "You have changed this Bank. Do you want to save changes?",
    .deleteQuestion = "Are you sure? Delete this Bank?",
    .noNumber = "Must enter a Bank Code before saving",
    .editRefused = "You are not allowed to edit banks.",
    .createRefused = "You are not allowed to create banks.",
    .deleteRefused = "You are not allowed to delete banks.",
    .editLog = "Edited Bank \r%k",
    .addLog = "Added Bank \r%k",
    .deleteLog = "Deleted Bank \r\n%k %n",
    .creationError = "Error creating bank profile:",
};

TfrmBank::TfrmBank(ui::TComponent* owner) : TMaintScreen(owner, kBankScreen) {
  apBnk = MakeNumberControl("apBnk", "Code");
  edtBankName = MakeNameEdit("edtBankName");
  edtBankName->SetMaxLength(50);
  edtAlpha = MakeAlphaEdit();
  const TAddressControls address = MakeAddressControls();
  edtAddr1 = address.edtAddr1;
  edtAddr2 = address.edtAddr2;
  edtCity = address.edtCity;
  cbState = address.cbState;
  edtZip = address.edtZip;
  edtEmail = Make<TAutoAdvanceEdit>("edtEmail", "Email");
  edtEmail->SetMaxLength(255);
  edtPhone = Make<ui::TMaskEdit>("edtPhone", "Phone");
  edtPhone->SetEditMask("!\\(999\\)999-9999;1;_");
  edtNextChk = Make<ui::TNumericEdit>("edtNextChk");
  edtNextChk->SetMaxLength(5);
  edtNextChk->DisplayFormat = "00000;(00000)";
  // The default of 1 is the lowest value ValidateForSave accepts; the "00000" format shows it as
  // "00001".
  edtNextChk->SetValue(1);
  MakeFieldLabel(this, "lblNextChk", "Next Check Number", edtNextChk);
  // The walk passes the next check by: its change alone still asks to save.
  edtNextChk->OnChange = [this](ui::TComponent*) { SetNeedToSave(); };
  // Index 0 is Active and 1 is Inactive; LoadFields and WriteColumns map InactiveAcct true to
  // index 1 and back.
  cbActiveStatue = Make<ui::TComboBox>("cbActiveStatue", "Active Status");
  cbActiveStatue->Style = ui::TComboBoxStyle::csDropDownList;
  cbActiveStatue->AddItem("Active");
  cbActiveStatue->AddItem("Inactive");
  cbActiveStatue->SetItemIndex(0);
  cbActiveStatue->OnChange = [this](ui::TComponent*) { SetNeedToSave(); };
  FormCreate();
}

// Resets the fields a blank bank shares with a new one; phone, e-mail and status are reset in
// NewItemStarted instead.
void TfrmBank::ClearField() {
  for (ui::TControl* c :
       std::initializer_list<ui::TControl*>{apBnk, edtBankName, edtAddr1, edtAddr2, edtCity, edtAlpha}) {
    c->SetText("");
  }
  // Both index and text are cleared because a loaded state can be text that is not on the list,
  // such as "Su".
  cbState->SetItemIndex(-1);
  cbState->SetText("");
  edtZip->SetText("");
  edtNextChk->SetValue(1);
}

void TfrmBank::NewItemStarted() {
  // A new bank starts empty: nothing of the bank shown before is taken over.
  edtPhone->SetText("");
  edtEmail->SetText("");
  cbActiveStatue->SetItemIndex(0);
  ClearModifiedFlag();
}

// ZIP, phone and alpha are shown exactly as stored, without trimming.
void TfrmBank::LoadFields(platform::pvdb::TPvTable& table) {
  edtBankName->SetText(Trim(table.FieldByName("Name").AsString()));
  edtAddr1->SetText(Trim(table.FieldByName("Address1").AsString()));
  edtAddr2->SetText(Trim(table.FieldByName("Address2").AsString()));
  edtCity->SetText(Trim(table.FieldByName("City").AsString()));
  edtEmail->SetText(Trim(table.FieldByName("Email").AsString()));
  cbState->SetIndexTo(table.FieldByName("State").AsString());
  edtZip->SetText(table.FieldByName("ZipCode").AsString());
  edtPhone->SetText(table.FieldByName("Phone").AsString());
  edtAlpha->SetText(table.FieldByName("AlphaCode").AsString());
  cbActiveStatue->SetItemIndex(table.FieldByName("InactiveAcct").AsBoolean() ? 1 : 0);
  // The next check number: the extra field (the last number used) plus one.
  const std::string code = KeyNumber(table.FieldByName("Number").AsString());
  // The extra field holds the last number used: a stored "01000" pads to "001000", IntValue gives
  // 1000, and the edit then shows 1001 as "01001"; an empty field ends as 1, shown "00001".
  const std::string stored = host_calls::LeftPadZero(ReadExtraField(kNextCheckField, code), 6);
  edtNextChk->SetText(stored);
  edtNextChk->SetValue(static_cast<double>(edtNextChk->IntValue() + 1));
}

// Returning false stops the save before anything is written, and the refused value stays in the
// edit.
bool TfrmBank::ValidateForSave() {
  if (edtNextChk->IntValue() >= 1) return true;
  ui::MessageDlg(kNextCheckTooLow, ui::mtError, ui::mbOK, ui::mrOk);
  return false;
}

// The alpha argument is not used here. NextCheck stores the number as shown, so a typed 2001 is
// stored as 2001, while StoreExtraFields stores one less.
void TfrmBank::WriteColumns(platform::pvdb::TPvTable& table, const std::string&) {
  table.FieldByName("Name").SetAsString(edtBankName->Text());
  table.FieldByName("Address1").SetAsString(edtAddr1->Text());
  table.FieldByName("Address2").SetAsString(edtAddr2->Text());
  table.FieldByName("City").SetAsString(edtCity->Text());
  table.FieldByName("State").SetAsString(cbState->Text());
  table.FieldByName("ZipCode").SetAsString(edtZip->Text());
  table.FieldByName("Phone").SetAsString(edtPhone->Text());
  // E-mail is the only column trimmed on write.
  table.FieldByName("Email").SetAsString(Trim(edtEmail->Text()));
  table.FieldByName("NextCheck").SetAsInteger(edtNextChk->IntValue());
  table.FieldByName("InactiveAcct").SetAsBoolean(cbActiveStatue->ItemIndex() == 1);
}

// The name goes in through PutApName; the address comes straight from the controls, including a
// state that is not on the list.
void TfrmBank::FillApFields(TApImage& image) {
  PutApName(image);
  PutApAddress(image, edtAddr1->Text(), edtAddr2->Text(), edtCity->Text(), cbState->Text(), edtZip->Text());
}

// The next-check extra field is the only one kept, under the bank's key.
std::vector<TExtraField> TfrmBank::SavedExtraFields(const std::string& number) const {
  return ExtraFieldsUnder({kNextCheckField}, KeyNumber(number));
}

void TfrmBank::StoreExtraFields() {
  const auto& calls = host_calls::Calls();
  // Stores the last number used, one below the shown number, padded to five digits: 2001 becomes
  // "02000", and the default 1 becomes "00000".
  const std::string value = host_calls::LeftPadZero(std::to_string(edtNextChk->IntValue() - 1), 5);
  const std::string key = KeyNumber(apBnk->Text());
  // The put happens between closing wrapper set 1, opening set 0 and closing set 0 again; the
  // journal records the closes as 1 then 0.
  calls.CloseDBFilesExportWrapper(1);
  calls.OpenDBFilesExportWrapper(0);
  (void)PutExtraField(kNextCheckField, value, key, " ", TExtraFieldPut::kWrapper);
  calls.CloseDBFilesExportWrapper(0);
}

}  // namespace profiles

extern "C" {

// This is the C entry point: it opens the bank screen for the number passed in and returns the
// frame's result.
int32_t ShowBankProfile(char* number) {
  return profiles::ShowMaintenanceScreen<profiles::TfrmBank>("ShowBankProfile", number);
}

}  // extern "C"
