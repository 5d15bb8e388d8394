// File: profiles/screens/maintenance/agency_screen.cpp
#include "profiles/screens/maintenance/agency_screen.h"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "platform/base/stored_code.h"
#include "platform/base/text.h"
#include "platform/ui/dialogs.h"
#include "platform/winenv/ini_file.h"
#include "profiles/core/audit_records.h"
#include "profiles/core/data_lookups.h"
#include "profiles/core/host_calls.h"
#include "profiles/core/rights.h"
#include "profiles/screens/frame/change_walk.h"
#include "profiles/screens/frame/export_frame.h"
#include "profiles/screens/frame/screen_text.h"

namespace profiles {

namespace ui = platform::ui;
using platform::base::kAgencyCodeWidth;
using platform::base::kKeyNumberWidth;
using platform::base::Trim;

namespace {

// LocateAgencyRow: the pattern's locate of a number; the agency screen's rows are found by
// their code alone.
bool LocateAgencyRow(std::string_view, std::string_view code) { return LocateAgency(code); }

// The "ap" fields of an agency after the alpha code.
constexpr size_t kNameOffset = 25;
// With kNameOffset, the name covers bytes 25 to 49. The address starts at byte 51, leaving byte 50
// between them.
constexpr size_t kNameWidth = 25;
constexpr size_t kAddressOffset = 51;

// The next-number fields of the dictionary; every one but the client's holds the last number
// used (the shown number less one).
struct TNextNumberField {
  // The dictionary field code that LoadFields reads under the agency's padded key.
  std::string_view code;
  // When true, LoadFields shows the stored value plus one and StoreExtraFields writes the shown
  // value less one.
  bool storedLessOne;
};
// Entry i pairs with edit i in LoadFields (dClt, dJrn, dInv, dCash, dVoucher, dAdjInv). Reordering
// this array would show one number in another's edit. StoreExtraFields writes the same six codes.
constexpr std::array<TNextNumberField, 6> kNextNumberFields = {{
    {"0040444", false},  // client
    {"0041186", true},   // journal
    {"0040438", true},   // invoice
    {"0040434", true},   // cash receipt
    {"0040436", true},   // voucher
    {"0040440", true},   // adjusting invoice
}};

}  // namespace

// The constructor hands these to TMaintScreen. numberWidth is kAgencyCodeWidth, the same width
// that ApAgency and BeforeApWrite right-justify the code to.
const TMaintScreenConstants kAgencyScreen = {
    .formName = "frmAgyPro",
    .caption = "Agency Maintenance",
    .apType = kApAgency,
    .nextNumberCode = "004",
    .keptFrom = 1,
    .keptTo = 0,
    .numberWidth = platform::base::kAgencyCodeWidth,
    .agencyCode = true,
    .rightsItem = kSecurityAgency,
    .auditKind = kKindAgency,
    .historyTitle = "Agency",
    .helpTopic = 1,
    .table = &TDataFiles::pvtAgency,
    .tableDisplayName = "Agency Table",
    .locate = &LocateAgencyRow,
    .sourceName = "Tellary.AgyMaint",
    .formStateSection = "AgyMaint",
    .kindName = "atAgency",
    .numberKind = atAgency,
    .alphaSaveKind = 'P',
    .alphaEnterKind = ' ',
    .countNumericEdits = true,
    .deleteNeedsPassword = true,
    .hintNoun = "agency",
    .saveQuestion = "You have changed this Agency. Do you want to save changes?",
    .deleteQuestion = "Are you sure? Delete this Agency?",
    .noNumber = "Must enter a Agency Code before saving",
    .editRefused = "You are not allowed to edit agencies.",
    .createRefused = "You are not allowed to create agencies.",
    .deleteRefused = "You are not allowed to delete agencys.",
    .editLog = "Edited Agency \r%k",
    .addLog = "Added Agency \r%k",
    .deleteLog = "Deleted Agency \r\n%k %n",
    .creationError = "Error creating agency profile:",
};

// Each item pairs the shown text with a code. ClearField and LoadFields set the control by that
// code, and WriteColumns and StoreExtraFields store it, for example "Retail" as "R".
ui::TComboBox* TfrmAgyPro::MakePageList(ui::TWinControl* page, const char* name, const char* hint,
                                        std::initializer_list<std::pair<const char*, const char*>> items) {
  auto* c = MakeValueList(name, hint, items);
  c->SetParent(page);
  return c;
}

// The edit is parented to tabForms, so that tab must exist first. It takes at most six digits, and
// the format shows 42 as "000042". It starts at 1, the least value ValidateForSave accepts.
ui::TNumericEdit* TfrmAgyPro::MakeNextNumber(const char* name, const char* hint) {
  auto* e = Make<ui::TNumericEdit>(name, hint);
  e->SetParent(tabForms);
  e->SetMaxLength(6);
  e->DisplayFormat = "000000;(000000)";
  e->SetValue(1);
  return e;
}

// The panel is named after the number, for example "apVendorName". Ledger accounts are 4 wide and
// banks 3. The three ledger accounts use ibBlankIsInvalid and get starting numbers in ClearField;
// the two banks use ibBlankMeansNone and are blanked there.
TApNumber* TfrmAgyPro::MakeAccount(const char* name, TApType kind, int width, TIfBlank ifBlank) {
  auto* a = Make<TApNumber>(name);
  a->SetParent(tabAccounting);
  a->SetApType(kind);
  a->SetMaxLength(width);
  a->SetIfBlank(ifBlank);
  a->PreventProfileScreen = true;
  // The account's or bank's name beside it, kept current as the number changes.
  a->InstantUpdate = true;
  auto* panel = Make<TApPanel>((std::string(name) + "Name").c_str());
  panel->SetParent(tabAccounting);
  a->SetApPanel(panel);
  return a;
}

TfrmAgyPro::TfrmAgyPro(ui::TComponent* owner) : TMaintScreen(owner, kAgencyScreen) {
  // The page control and its three tabs are made first, because MakePageList, MakeNextNumber and
  // MakeAccount parent their controls to these tabs.
  pgAgency = Make<ui::TPageControl>("pgAgency");
  tabBasic = MakeTabSheet(this, pgAgency, "tabBasic", "Basic Info");
  tabForms = MakeTabSheet(this, pgAgency, "tabForms", "Forms/Numbering Setups");
  tabAccounting = MakeTabSheet(this, pgAgency, "tabAccounting", "Accounting Setups");
  pgAgency->SetActivePage(tabBasic);

  // The agency's own wording of two tool hints.
  btnSearch->Hint = "Find - Find an agency.";
  btnAdd->Hint = "Create New - Create a new agency.";
  apAgy = MakeNumberControl("apAgy", "Code");
  edtAgyName = MakeNameEdit("edtAgyName");
  edtAgyName->SetMaxLength(50);
  edtAlpha = MakeAlphaEdit();
  const TAddressControls address = MakeAddressControls();
  edtAddr1 = address.edtAddr1;
  edtAddr2 = address.edtAddr2;
  edtCity = address.edtCity;
  cbState = address.cbState;
  edtZip = address.edtZip;
  edtPhone = Make<ui::TMaskEdit>("edtPhone", "Phone");
  edtPhone->SetEditMask("!\\(999\\)999-9999;1;_");
  edtFax = Make<ui::TMaskEdit>("edtFax", "Fax");
  edtFax->SetEditMask("!\\(999\\)999-9999;1;_");
  edtContact = Make<TAutoAdvanceEdit>("edtContact", "Contact");
  edtContact->SetMaxLength(50);
  edtFedID = Make<TAutoAdvanceEdit>("edtFedID", "Federal ID");
  edtFedID->SetMaxLength(9);
  edtStateLic = Make<TAutoAdvanceEdit>("edtStateLic", "State License");
  edtStateLic->SetMaxLength(20);
  // These controls are made without a page and are placed on tabBasic together here. A new basic
  // field must be added to this list to appear on that tab.
  for (ui::TControl* c : std::initializer_list<ui::TControl*>{apAgy, edtAgyName, edtAlpha, edtAddr1, edtAddr2, edtCity,
                                                              cbState, edtZip, edtPhone, edtFax, edtContact, edtFedID,
                                                              edtStateLic}) {
    c->SetParent(tabBasic);
  }
  cbAgyType = MakePageList(tabBasic, "cbAgyType", "Agency Type", {{"MGA", "M"}, {"Retail", "R"}, {"Test", "T"}});

  cbAddrForm = MakePageList(tabForms, "cbAddrForm", "Address on Forms", {{"Agency", "A"}, {"Department", "D"}});
  cbAddrState = MakePageList(tabForms, "cbAddrState", "Statement Address",
                         {{"Address and Name", "A"}, {"Address Only", "O"}, {"Neither", "N"}});
  cbAddrInv = MakePageList(tabForms, "cbAddrInv", "", {{"Address and Name", "Y"}, {"Name Only", "D"}, {"Neither", "N"}});
  cbEnterBy = MakePageList(tabForms, "cbEnterBy", "",
                       {{"CSR and Date", "C"}, {"CSR Only", "O"}, {"Date Only", "D"}, {"Neither", "N"}});
  edtInvCopy = Make<ui::TNumericEdit>("edtInvCopy");
  edtInvCopy->SetParent(tabForms);
  edtInvCopy->SetMaxLength(1);
  edtInvCopy->DisplayFormat = ",0;(,0)";
  cbShowCmp = MakePageList(tabForms, "cbShowCmp", "", {{"No", "N"}, {"Yes", "Y"}});
  cbInvForm = MakePageList(tabForms, "cbInvForm", "Invoice Form Type",
                       {{"Standard", "1"},
                        {"Generic", "2"},
                        {"Plain Paper", "3"},
                        {"Laser", "4"},
                        {"Laser with Comments", "5"},
                        {"Laser with Pre", "6"},
                        {"Laser 3-part", "7"}});
  cbChkForm = MakePageList(tabForms, "cbChkForm", "Check Form Type",
                       {{"Standard (legacy)", "1"}, {"Generic (legacy)", "2"}, {"Laser (middle)", "3"},
                        {"Default (top)", "4"}});
  cbStateForm =
      MakePageList(tabForms, "cbStateForm", "", {{"Default", "0"}, {"Generic", "2"}, {"Laser", "3"}, {"Standard", "1"}});
  dClt = MakeNextNumber("dClt", "Client Next Number");
  dClt->DisplayFormat = "000000;(0000000)";
  dJrn = MakeNextNumber("dJrn", "Journal Next Number");
  dInv = MakeNextNumber("dInv", "Invoice Next Number");
  dCash = MakeNextNumber("dCash", "Cash Next Number");
  dVoucher = MakeNextNumber("dVoucher", "Voucher Next Number");
  dAdjInv = MakeNextNumber("dAdjInv", "Adjusting Invoice Next Number");

  cbFiscalYear = MakePageList(tabAccounting, "cbFiscalYear", "",
                          {{"January", "1"},
                           {"February", "2"},
                           {"March", "3"},
                           {"April", "4"},
                           {"May", "5"},
                           {"June", "6"},
                           {"July", "7"},
                           {"August", "8"},
                           {"September", "9"},
                           {"October", "A"},
                           {"November", "B"},
                           {"December", "C"}});
  apVendor = MakeAccount("apVendor", atGL_Account, 4, ibBlankIsInvalid);
  apRetained = MakeAccount("apRetained", atGL_Account, 4, ibBlankIsInvalid);
  apProfit = MakeAccount("apProfit", atGL_Account, 4, ibBlankIsInvalid);
  apCashTrn = MakeAccount("apCashTrn", atBank, 3, ibBlankMeansNone);
  apChkTrn = MakeAccount("apChkTrn", atBank, 3, ibBlankMeansNone);
  cbLateCharge = MakePageList(tabAccounting, "cbLateCharge", "", {{"No", "N"}, {"Yes", "Y"}});
  cbAllow = MakePageList(tabAccounting, "cbAllow", "", {{"No", "N"}, {"Yes", "Y"}});
  cbStatementDelivery = MakePageList(tabAccounting, "cbStatementDelivery", "",
                                 {{"Always print", "0"},
                                  {"Email if possible, otherwise print", "2"},
                                  {"Vesk if possible, otherwise print", "3"},
                                  {"Email if possible, otherwise Vesk if possible, otherwise print", "4"},
                                  {"Vesk if possible, otherwise email if possible, otherwise print", "5"}});
  // ClearField touches every control, so it runs only after the last one is made. A new screen
  // then opens with the defaults.
  ClearField();
  MakeFieldLabels(this, {{cbAddrInv, "lblAddrInv", "Invoice Address"},
                         {cbEnterBy, "lblEnterBy", "Entered By on Invoices"},
                         {edtInvCopy, "lblInvCopy", "Invoice Copies"},
                         {cbShowCmp, "lblShowCmp", "Show Company on Invoices"},
                         {cbStateForm, "lblStateForm", "Statement Form Type"},
                         {cbFiscalYear, "lblFiscalYear", "Fiscal Year Begins"},
                         {apVendor, "lblVendor", "Vendor Payable Account"},
                         {apRetained, "lblRetained", "Retained Earnings Account"},
                         {apProfit, "lblProfit", "Profit or Loss Account"},
                         {apCashTrn, "lblCashTrn", "Cash Transaction Bank"},
                         {apChkTrn, "lblChkTrn", "Check Transaction Bank"},
                         {cbLateCharge, "lblLateCharge", "Default Late Charges"},
                         {cbAllow, "lblAllow", "Allow Binders"},
                         {cbStatementDelivery, "lblStatementDelivery", "Statement Delivery"}});
  // fUse2015Statement is read only here and falls back to false when the setting is missing. A
  // change written by StoreExtraFields therefore reaches LoadFields only in a screen built
  // afterwards.
  FormCreate();
  RunGuarded("FormCreate", [&] { fUse2015Statement = host_calls::GetIniBoolean(kUse2015StatementKey, false, kSettingsSection); });
}

void TfrmAgyPro::ClearModifiedFlag() {
  TMaintScreen::ClearModifiedFlag();
  // A saved or loaded number is no longer unsaved work.
  for (ui::TNumericEdit* e : {edtInvCopy, dClt, dJrn, dInv, dCash, dVoucher, dAdjInv}) e->SetText(e->Text());
}

std::string TfrmAgyPro::ChangedLog() const { return ChangeWalkLog(*this, edtFedID); }

// The agency part of an agency's "ap" key is its own code (the number being located, also
// when the control is still empty at the first load).
std::string TfrmAgyPro::ApAgency() const { return RightJustify(Trim(strAgy), kAgencyCodeWidth); }

// A new agency starts as Retail, with the agency's address on forms, "Address and Name" on
// statements and invoices, one invoice copy, the Laser invoice form (4), the Laser (middle) check
// form (3), the Default statement form (0), every next number at 1 and a January fiscal year. The
// code and bank fields are blank. strLastNum is emptied too.
void TfrmAgyPro::ClearField() {
  for (ui::TControl* c : std::initializer_list<ui::TControl*>{apAgy, edtAgyName, edtAddr1, edtAddr2, edtCity, edtPhone,
                                                              edtFax, edtContact, edtZip, edtAlpha, edtFedID,
                                                              edtStateLic, apCashTrn, apChkTrn}) {
    c->SetText("");
  }
  // Both the selection and the typed text are cleared, so neither survives from the previous
  // agency.
  cbState->SetItemIndex(-1);
  cbState->SetText("");
  cbAgyType->SetValue("R");
  cbAddrForm->SetValue("A");
  cbAddrState->SetValue("A");
  cbAddrInv->SetValue("Y");
  cbEnterBy->SetValue("C");
  edtInvCopy->SetValue(1);
  cbShowCmp->SetValue("N");
  cbInvForm->SetValue("4");
  cbChkForm->SetValue("3");
  cbStateForm->SetValue("0");
  for (ui::TNumericEdit* e : {dClt, dJrn, dInv, dCash, dVoucher, dAdjInv}) e->SetValue(1);
  cbFiscalYear->SetValue("1");
  apVendor->SetText("2130");
  apRetained->SetText("2318");
  apProfit->SetText("2319");
  cbLateCharge->SetValue("N");
  cbAllow->SetValue("N");
  cbStatementDelivery->SetValue("0");
  strLastNum.clear();
}

// Most columns are trimmed before display. AlphaCode, Zip, Phone1, Phone2 and Contact go in as
// stored, and the state combo is positioned by SetIndexTo rather than set as text.
void TfrmAgyPro::LoadFields(platform::pvdb::TPvTable& table) {
  auto column = [&](const char* name) { return table.FieldByName(name).AsString(); };
  apAgy->SetText(Trim(column("AgyCode")));
  edtAgyName->SetText(Trim(column("AgencyName")));
  edtAddr1->SetText(Trim(column("Address1")));
  edtAddr2->SetText(Trim(column("Address2")));
  edtCity->SetText(Trim(column("City")));
  edtFedID->SetText(Trim(column("FedID")));
  edtStateLic->SetText(Trim(column("StateLic")));
  edtAlpha->SetText(column("AlphaCode"));
  cbState->SetIndexTo(column("State"));
  edtZip->SetText(column("Zip"));
  edtPhone->SetText(column("Phone1"));
  edtFax->SetText(column("Phone2"));
  edtContact->SetText(column("Contact"));
  cbAgyType->SetValue(Trim(column("AgyType")));
  cbAddrForm->SetValue(Trim(column("FormAddr")));
  cbAddrState->SetValue(Trim(column("StatementAddr")));
  cbAddrInv->SetValue(Trim(column("InvoiceAddr")));
  cbEnterBy->SetValue(Trim(column("EnterBy")));
  edtInvCopy->SetValue(static_cast<double>(table.FieldByName("InvoiceCopies").AsInteger()));
  cbShowCmp->SetValue(Trim(column("ShowCmp")));
  cbInvForm->SetValue(Trim(column("InvoiceForm")));
  cbChkForm->SetValue(Trim(column("CheckForm")));
  // The statement setting is the product's: while it is on, every agency shows "Default".
  cbStateForm->SetValue(fUse2015Statement ? "0" : Trim(column("StatementForm")));

  // The next numbers are the dictionary's, read under the shown agency.
  strAgy = apAgy->Text();
  {
    // The swap object lives only for this block. The six reads happen while it exists, and
    // whatever it changes ends when the block closes.
    TChainAgencySwap swap(apAgy->Text());
    const std::string key = host_calls::LeftPad(strAgy, kKeyNumberWidth);
    ui::TNumericEdit* edits[] = {dClt, dJrn, dInv, dCash, dVoucher, dAdjInv};
    for (size_t i = 0; i < kNextNumberFields.size(); ++i) {
      // For example, a stored journal value "000041" shows as 42, while the client value "000100"
      // shows as 100.
      const std::string stored = host_calls::LeftPadZero(ReadExtraField(kNextNumberFields[i].code, key), 6);
      edits[i]->SetText(stored);
      if (kNextNumberFields[i].storedLessOne) edits[i]->SetValue(static_cast<double>(edits[i]->IntValue() + 1));
    }
  }

  cbFiscalYear->SetValue(Trim(column("FiscalYear")));
  apVendor->SetText(Trim(column("VendorPayable")));
  apRetained->SetText(Trim(column("RetainedEarn")));
  apProfit->SetText(Trim(column("ProfitLoss")));
  apCashTrn->SetText(Trim(column("CashBank")));
  apChkTrn->SetText(Trim(column("CheckBank")));
  cbLateCharge->SetValue(Trim(column("LateCharge")));
  cbAllow->SetValue(Trim(column("AllowBinders")));
  // The stored integer becomes the item code, for example 2 selects "Email if possible, otherwise
  // print". WriteColumns turns the code back with atoi, so these codes must stay plain digits.
  cbStatementDelivery->SetValue(std::to_string(table.FieldByName("DefCltStateDelivery").AsInteger()));
}

// Only the first edit below 1 is reported, in the list's order. For example, a journal number of 0
// shows "Journal Next Number must be at least 1." and the save is refused.
bool TfrmAgyPro::ValidateForSave() {
  // No next number goes below 1: the client's is the next client's number, and the five kept
  // as the last one used would store -1.
  for (ui::TNumericEdit* e : {dClt, dJrn, dInv, dCash, dVoucher, dAdjInv}) {
    if (e->IntValue() >= 1) continue;
    ui::MessageDlg(e->Hint + " must be at least 1.", ui::mtError, ui::mbOK, ui::mrOk);
    return false;
  }
  return true;
}

// The second parameter is not used. FedID and StateLic are trimmed here, while the other texts go
// in as shown.
void TfrmAgyPro::WriteColumns(platform::pvdb::TPvTable& table, const std::string&) {
  auto set = [&](const char* name, const std::string& value) { table.FieldByName(name).SetAsString(value); };
  auto setInt = [&](const char* name, int64_t value) { table.FieldByName(name).SetAsInteger(value); };
  set("AgencyName", edtAgyName->Text());
  set("Address1", edtAddr1->Text());
  set("Address2", edtAddr2->Text());
  set("City", edtCity->Text());
  set("State", cbState->Text());
  set("Zip", edtZip->Text());
  set("Phone1", edtPhone->Text());
  set("Phone2", edtFax->Text());
  set("Contact", edtContact->Text());
  set("FedID", Trim(edtFedID->Text()));
  set("StateLic", Trim(edtStateLic->Text()));
  set("AgyType", cbAgyType->Value());
  set("FormAddr", cbAddrForm->Value());
  set("StatementAddr", cbAddrState->Value());
  set("InvoiceAddr", cbAddrInv->Value());
  set("EnterBy", cbEnterBy->Value());
  // The next-number columns hold the numbers as shown. Only the dictionary copies in
  // StoreExtraFields drop the journal, invoice, cash, voucher and adjusting-invoice numbers by
  // one.
  setInt("InvoiceCopies", edtInvCopy->IntValue());
  set("ShowCmp", cbShowCmp->Value());
  set("InvoiceForm", cbInvForm->Value());
  set("CheckForm", cbChkForm->Value());
  set("StatementForm", cbStateForm->Value());
  setInt("NextClient", dClt->IntValue());
  setInt("NextJournal", dJrn->IntValue());
  setInt("NextInvoice", dInv->IntValue());
  setInt("NextCash", dCash->IntValue());
  setInt("NextVoucher", dVoucher->IntValue());
  setInt("NextAdjInv", dAdjInv->IntValue());
  set("FiscalYear", cbFiscalYear->Value());
  set("VendorPayable", apVendor->Text());
  set("RetainedEarn", apRetained->Text());
  set("ProfitLoss", apProfit->Text());
  set("CashBank", apCashTrn->Text());
  set("CheckBank", apChkTrn->Text());
  set("LateCharge", cbLateCharge->Value());
  set("AllowBinders", cbAllow->Value());
  // For example, "4" stores 4. atoi gives 0, "Always print", for a value with no leading digits.
  setInt("DefCltStateDelivery", std::atoi(cbStatementDelivery->Value().c_str()));
}

// Worked offsets: name bytes 25–49, Address1 51–75, Address2 76–100, city 101–113 and state
// 115–116. PutApZip places the ZIP.
void TfrmAgyPro::FillApFields(TApImage& image) {
  // The agency's own layout: the city is 13 characters and byte 114 stays zero, as byte 50.
  PutApField(image, kNameOffset, kNameWidth, edtAgyName->Text());
  PutApField(image, kAddressOffset, 25, edtAddr1->Text());
  PutApField(image, kAddressOffset + 25, 25, edtAddr2->Text());
  PutApField(image, kAddressOffset + 50, 13, edtCity->Text());
  PutApField(image, 115, 2, cbState->Text());
  PutApZip(image, edtZip->Text());
}

void TfrmAgyPro::BeforeApWrite() {
  // The saved agency becomes the context agency and the main program learns of it before its
  // "ap" record is written; the context stays so until its fields are written.
  const std::string code = Trim(apAgy->Text());
  // Restoring first means that a move left by an earlier save whose fields were never written is
  // undone. savedChain_ then holds the agency from before any move, not the earlier saved code.
  RestoreChain();
  savedChain_ = host_calls::GetChainAgy();
  chainMoved_ = true;
  // SetChainAgy gets the trimmed code, while iInitAgency gets it right-justified to
  // kAgencyCodeWidth.
  host_calls::Calls().SetChainAgy(code.c_str());
  host_calls::Calls().iInitAgency(RightJustify(code, kAgencyCodeWidth).c_str());
}

// The flag makes restoring happen at most once per move. Both the TRestore in StoreExtraFields and
// the destructor call this.
void TfrmAgyPro::RestoreChain() {
  if (!chainMoved_) return;
  chainMoved_ = false;
  host_calls::Calls().SetChainAgy(savedChain_.c_str());
}

// A save that stops after BeforeApWrite, without reaching StoreExtraFields, still gets the context
// agency back when the screen goes away.
TfrmAgyPro::~TfrmAgyPro() { RestoreChain(); }

// These are the same 29 codes, in the same order, that StoreExtraFields writes, keyed by the same
// padded code.
std::vector<TExtraField> TfrmAgyPro::SavedExtraFields(const std::string& number) const {
  // Written within the saved agency itself (the context agency while they are written).
  const std::string code = Trim(number);
  return ExtraFieldsUnder({"0040408", "0040077", "0040134", "0040081", "0040130", "0040083", "0041171", "0041031",
                           "0040446", "0041021", "0040132", "0040133", "0040450", "0040458", "0040454", "0040444",
                           "0041186", "0040438", "0040434", "0040436", "0040440", "0040424", "0041044", "0041084",
                           "0041124", "0040079", "0040082", "0040871", "0041161"},
                          host_calls::LeftPad(code, kKeyNumberWidth), code);
}

void TfrmAgyPro::StoreExtraFields() {
  const auto& calls = host_calls::Calls();
  const std::string code = Trim(apAgy->Text());
  const std::string key = host_calls::LeftPad(code, kKeyNumberWidth);
  // For example, an invoice number of 1001 is stored as "001000", and a shown 1 is stored as zero.
  auto lessOne = [](ui::TNumericEdit* e) { return host_calls::LeftPadZero(std::to_string(e->IntValue() - 1), 6); };
  // Codes added or removed here must also change in SavedExtraFields, which lists the same 29
  // codes in this order.
  const std::pair<std::string_view, std::string> fields[] = {
      {"0040408", cbAgyType->Value()},
      {"0040077", StripPhoneMask(edtPhone->Text())},
      {"0040134", StripPhoneMask(edtFax->Text())},
      {"0040081", edtContact->Text()},
      {"0040130", edtFedID->Text()},
      {"0040083", edtStateLic->Text()},
      {"0041171", cbAddrForm->Value()},
      {"0041031", cbAddrState->Value()},
      {"0040446", cbAddrInv->Value()},
      {"0041021", cbEnterBy->Value()},
      {"0040132", edtInvCopy->Text()},
      {"0040133", cbShowCmp->Value()},
      {"0040450", cbInvForm->Value()},
      {"0040458", cbChkForm->Value()},
      {"0040454", cbStateForm->Value()},
      {"0040444", host_calls::LeftPadZero(std::to_string(dClt->IntValue()), 6)},
      {"0041186", lessOne(dJrn)},
      {"0040438", lessOne(dInv)},
      {"0040434", lessOne(dCash)},
      {"0040436", lessOne(dVoucher)},
      {"0040440", lessOne(dAdjInv)},
      {"0040424", cbFiscalYear->Value()},
      {"0041044", apVendor->Text()},
      {"0041084", apRetained->Text()},
      {"0041124", apProfit->Text()},
      {"0040079", apCashTrn->Text()},
      {"0040082", apChkTrn->Text()},
      {"0040871", cbLateCharge->Value()},
      {"0041161", cbAllow->Value()},
  };
  {
    // The saved agency is the context agency (since BeforeApWrite) while its fields are
    // written; the one before comes back however this is left.
    struct TRestore {
      TfrmAgyPro& screen;
      ~TRestore() { screen.RestoreChain(); }
    } restore{*this};
    // restore is built before the files are opened, so an exception from a put still puts the
    // context agency back.
    calls.OpenDBFiles2();
    // Each put's result is ignored, so a failed field does not stop the ones after it.
    for (const auto& [field, value] : fields) (void)PutExtraField(field, value, key);
    calls.CloseDBFiles();
  }
  // The setting is written after the context agency is back. It follows the agency just saved:
  // Default ("0") writes "1", and any other form writes "0".
  platform::winenv::IniFile ini(host_calls::GetGlobalININame());
  // A failed write is only logged. The agency's save stands.
  if (uint32_t error = ini.WriteString(kSettingsSection, kUse2015StatementKey, cbStateForm->Value() == "0" ? "1" : "0")) {
    host_calls::LogError("Unable to write " + std::string(kUse2015StatementKey) + " to " + ini.FileName() + " (" +
                       std::to_string(error) + ")",
                   kExportErrorCode);
  }
}

}  // namespace profiles

extern "C" {

int32_t ShowAgyProfile(char* code) {
  // A code of digits names one agency however it is passed ("2", " 2", "002" are "02"); a code
  // not on file is refused rather than another agency shown (and saved) in its place.
  return profiles::GuardedExport("ShowAgyProfile", int32_t{platform::ui::mrCancel}, [&]() -> int32_t {
    // A null code becomes empty. An empty code is not checked against the file, and the screen is
    // opened with GetChainAgy as its blank number.
    const std::string requested = code == nullptr ? std::string() : profiles::AgencyCode(code);
    bool refused = false;
    try {
      // An exception leaves refused false, so the screen still opens.
      refused = !platform::base::Trim(requested).empty() && !profiles::AgencyOnFile(requested);
    } catch (const std::exception&) {
      // The data cannot be read: the screen's own opening tells the person why.
    }
    if (refused) {
      platform::ui::ShowMessage("Agency " + platform::base::Trim(requested) + " is not on file.");
      return platform::ui::mrCancel;
    }
    // The code is passed in its normalized form, so the screen locates the same agency that was
    // checked.
    return profiles::ShowMaintenanceScreen<profiles::TfrmAgyPro>("ShowAgyProfile", requested.c_str(),
                                                                 {.blankNumber = &profiles::host_calls::GetChainAgy});
  });
}

}  // extern "C"
