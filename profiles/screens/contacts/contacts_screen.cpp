// File: profiles/screens/contacts/contacts_screen.cpp
#include "profiles/screens/contacts/contacts_screen.h"

#include <cstring>
#include <memory>
#include <set>

#include "platform/base/number_text.h"
#include "platform/base/stored_code.h"
#include "platform/base/text.h"
#include "platform/kettrel/kettrel_api.h"
#include "platform/ui/dialogs.h"
#include "profiles/core/audit_records.h"
#include "profiles/core/data_files.h"
#include "profiles/core/data_lookups.h"
#include "profiles/core/data_paths.h"
#include "profiles/core/export_guard.h"
#include "profiles/core/ext_ap_items.h"
#include "profiles/core/field_rules.h"
#include "profiles/core/host_calls.h"
#include "profiles/core/kettrel_loader.h"
#include "profiles/core/profile_records.h"
#include "profiles/core/rights.h"
#include "profiles/core/show_dispatch.h"
#include "profiles/screens/contacts/contact_parts.h"
#include "profiles/screens/contacts/copy_contact_screen.h"
#include "profiles/screens/frame/control_table.h"
#include "profiles/screens/frame/export_frame.h"
#include "profiles/screens/frame/screen_parts.h"
#include "profiles/screens/frame/shown_record.h"
#include "profiles/screens/frame/store_run.h"

namespace profiles {

namespace ui = platform::ui;
using platform::base::kAgencyCodeWidth;
using platform::base::kItemCodeWidth;
using platform::base::Trim;
using platform::pvdb::TPvTable;

namespace {

// Edit mask for fldSSN, applied through the kDetailsAfterStatus table below.
constexpr const char* kSsnMask = "999\\-99\\-9999;1;_";
// Text an empty masked phone field shows. RzToolButton3Click treats a trimmed cell number equal to
// this as no number at all.
constexpr const char* kEmptyPhone = "(   )   -";
// A DOB column holding this text loads as a blank date. A DOB field showing it is written back as
// a cleared column, so the two directions agree.
constexpr const char* kNoDate = "12/30/1899";

// The classes whose controls the change text and the unsaved-work test walk, by exact name.
bool Walked(const ui::TComponent& c) {
  // The set is built once, on the first call, and shared by every later call. Matching is by exact
  // ClassName, so a subclass with another name is not walked even if it tracks changes.
  static const std::set<std::string> names = {"TAutoAdvanceMaskEdit", "TApNumber",          "TAutoAdvanceEdit",
                                              "TPKMZipCode",          "TPKMStateComboBox", "TPKMComboBox",
                                              "TKivDateTimeEdit"};
  return names.count(c.ClassName()) != 0;
}

// No space follows the closing bracket. Area "512", prefix "555" and number "0100" give
// "(512)555-0100", the form ParentChanged stores as a default phone.
std::string Phone(std::string_view area, std::string_view prefix, std::string_view number) {
  return "(" + std::string(area) + ")" + std::string(prefix) + "-" + std::string(number);
}

// Shorthand for reading a column of the current row as text, used by every loader in this file.
std::string RowText(TPvTable& t, const char* column) { return t.FieldByName(column).AsString(); }

}  // namespace

// Settings the shared TContactScreen base works from. Contacts live in the Contact table keyed by
// CltNum padded to kItemCodeWidth, the parent type is kApClient, lookups use the client find mode,
// and e-mail fields take up to 250 characters.
const TContactScreenKind kClientContacts{.formName = "frmContacts",
                                          .traceName = "TFrmContacts",
                                          .sourceName = "Tellary.ContPro",
                                          .tableComponent = "ContactTable",
                                          .tableName = "Contact",
                                          .extKind = "008",
                                          .parentColumn = "CltNum",
                                          .parentWidth = kItemCodeWidth,
                                          .parentWord = "client",
                                          .parentApType = kApClient,
                                          .findMode = TContactFindMode::cfClient,
                                          .stepQuestion = kContactExitQuestion,
                                          .trimmedName = true,
                                          .keywords = true,
                                          .mailParentArgument = 5,
                                          .wikiArticle = kContactsWikiArticle,
                                          .emailLength = 250};

// The whole form is built in code here. Later tables refer to controls made by earlier steps, so
// the order of the steps below matters.
TfrmContacts::TfrmContacts(ui::TComponent* owner) : TContactScreen(owner, kClientContacts) {
  SetCaption(kContactsCaption);
  Position = ui::TPosition::poMainFormCenter;

  using F = TfrmContacts;
  // After the buttons both contact screens start with.
  static const TControlTable<F> kToolbar = {
      Control<&F::RzToolButton1>("RzToolButton1", "Copy",
                                 {.hint = "Copy - Create contact from drivers or copy from another client."},
                                 &F::RzToolButton1Click),
      Control<&F::btnSendToOutlook>("btnSendToOutlook", "Send to Outlook",
                                    {.hint = "Send to Outlook - Create a contact in Outlook."}, &F::btnSendToOutlookClick),
      Control<&F::btnEnroll>("btnEnroll", "Enroll",
                             {.hint = "Enroll - Enroll client in Pellamy Dashboard (PLY).", .hidden = true},
                             &F::btnEnrollClick),
      Control<&F::btnEnrollVesk>("btnEnrollVesk", "Enroll", {.hint = "Enroll - Enroll client in Vesk", .disabled = true},
                                 &F::btnEnrollVeskClick),
      Control<&F::btnHistory>("btnHistory", "&History",
                              {.hint = "History - View contact profile history.", .hidden = true}),
  };
  // The control tables are function-local statics, built on the first construction and reused by
  // every later instance of the screen.
  static const TControlTable<F> kWiki = {
      Control<&F::RzToolButton2>("RzToolButton2", "Wiki", {.hint = "Wiki Help Documentation"}),
  };
  static const TControlTable<F> kExit = {
      Control<&F::bntExit>("bntExit", "E&xit", {.hint = "Exit - Exit the profile window. (Alt + X)", .exit = true}),
  };
  // In<> puts each tab sheet inside PageControl1, so PageControl1 has to come earlier in this same
  // table.
  static const TControlTable<F> kPages = {
      Control<&F::StatusBar1>("StatusBar1"),
      Control<&F::PageControl1>("PageControl1"),
      In<&F::PageControl1>(Control<&F::tsDetails>("tsDetails", "Details")),
      In<&F::PageControl1>(Control<&F::tsUser>("tsUser", "User Defined")),
  };
  // ToolBar1 is filled in a fixed sequence: the shared head, the copy/send/enroll/history table,
  // delete, wiki, save, then exit.
  MakeToolbarHead();
  BuildControls(*this, ToolBar1, kToolbar);
  MakeDeleteButton("De&lete");
  BuildControls(*this, ToolBar1, kWiki);
  MakeSaveButton();
  BuildControls(*this, ToolBar1, kExit);
  // The status bar and pages are parented to the form itself, not to the toolbar.
  BuildControls(*this, this, kPages);
  PageControl1->SetActivePage(tsDetails);

  auto* d = tsDetails;
  // The shared contact edits (name, address, phones, e-mail and the rest) are assigned into this
  // form's TContactControls part. fldState, fldZip and the other shared fields only exist from
  // this line on, so anything that uses them has to follow it.
  static_cast<TContactControls&>(*this) = MakeContactControls(this, d, kClientContacts.emailLength);
  // Choosing a state moves focus straight on to the zip field.
  fldState->AutoAdvance = true;
  fldState->SetAdvanceTo(fldZip);
  static const TControlTable<F> kDetails = {
      Control<&F::btnVeskMsg>("btnVeskMsg", "Send Secure Message", {.hidden = true}, &F::btnVeskMsgClick),
      Control<&F::RzToolButton3>("RzToolButton3", "", {}, &F::RzToolButton3Click),
      Control<&F::rdAddress>("rdAddress", " Default Address ",
                             {.items = {"Use Mailing", "Use Physical", "Override"}, .columns = 3},
                             {{ceClick, [](F& f) {
                                 // LoadScreen sets loading_ while it sets the radio index itself.
                                 // This guard stops that load from refilling the address a second
                                 // time, because LoadScreen calls SetDefaultAddress when it needs
                                 // to.
                                 if (!f.loading_) f.SetDefaultAddress();
                               }}}),
      Control<&F::RzBitBtn1>("RzBitBtn1", "Reset", {.hidden = true, .noTabStop = true}, &F::SetDefaultAddress),
  };
  BuildControls(*this, d, kDetails);
  // Built outside the tables. Item 0 is Active and item 1 is Inactive, and WriteRow stores
  // InactiveAcct as "index is 1", so the item order must not change.
  cbActiveStatue = MakeControl<TPKMComboBox>(this, d, "cbActiveStatue", "Active Status");
  cbActiveStatue->Style = ui::TComboBoxStyle::csDropDownList;
  cbActiveStatue->AddItem("Active");
  cbActiveStatue->AddItem("Inactive");
  // Any exception from the handler is passed to RunGuarded under the handler's name.
  cbActiveStatue->OnChange = [this](ui::TComponent*) {
    RunGuarded("cbActiveStatueChange", [&] { cbActiveStatueChange(); });
  };
  // The item indexes of cbGender, cbMarried and cbSmokes are stored as the integers Gender,
  // MarStat and Smokes. Reordering the items changes what stored rows mean. The empty last items
  // (index 4 and index 2) are the blanks a new contact starts on.
  static const TControlTable<F> kDetailsAfterStatus = {
      Names<&F::fldNum>(Label<F>("lblContact", "Contact")),
      Names<&F::fldExt>(Label<F>("lblExt", "ext.")),
      Names<&F::fldSSN>(Label<F>("lblSSN", "SSN")),
      Names<&F::fldDL>(Label<F>("lblDL", "Driver's Lic.")),
      Names<&F::fldDOB>(Label<F>("lblDOB", "Date of Birth")),
      Names<&F::cbGender>(Label<F>("lblGender", "Gender")),
      Names<&F::cbMarried>(Label<F>("lblMarried", "Marital Status")),
      Names<&F::cbSmokes>(Label<F>("lblSmokes", "Smokes?")),
      Names<&F::fldOccupation>(Label<F>("lblOccupation", "Occupation")),
      Names<&F::fldEmployer>(Label<F>("lblEmployer", "Employer")),
      Names<&F::fldIncome>(Label<F>("lblIncome", "Income")),
      Names<&F::fldNetWorth>(Label<F>("lblNetWorth", "Net Worth")),
      Names<&F::cbContactType>(Label<F>("lblContactType", "Type", {.hidden = true})),
      Control<&F::fldSSN>("fldSSN", "", {.mask = kSsnMask}),
      Control<&F::fldDL>("fldDL", "", {.maxLength = 20}),
      Control<&F::fldDOB>("fldDOB", "", {.format = "MM/dd/yyyy"}),
      Control<&F::cbGender>("cbGender", "", {.dropDownList = true, .items = {"Male", "Female"}}),
      Control<&F::cbMarried>("cbMarried", "",
                             {.dropDownList = true, .items = {"Single", "Married", "Divorced", "Widowed", ""}}),
      Control<&F::cbSmokes>("cbSmokes", "", {.dropDownList = true, .items = {"No", "Yes", ""}}),
      Control<&F::fldOccupation>("fldOccupation", "", {.maxLength = 40}),
      Control<&F::fldEmployer>("fldEmployer", "", {.maxLength = 40}),
      Control<&F::fldIncome>("fldIncome", ""),
      Control<&F::fldNetWorth>("fldNetWorth", ""),
      Control<&F::cbContactType>("cbContactType", "", {.dropDownList = true, .hidden = true}),
      Control<&F::ckPrimary>("ckPrimary", "Primary"),
      Control<&F::ckAccounting>("ckAccounting", "Accounting"),
      Control<&F::edtSalutation>("edtSalutation", "Salutation", {.maxLength = 50}),
  };
  BuildControls(*this, d, kDetailsAfterStatus);
  // Income and net worth go through AmountRule when typed into. A blank entry becomes "$0.00",
  // text that does not read as a plain number is refused, and anything else is reformatted for
  // display.
  for (TAutoAdvanceEdit* amount : {fldIncome, fldNetWorth}) {
    SetFieldRule(*amount, [this](const std::string& typed, std::string& shown) { return AmountRule(typed, shown); });
  }
  static const char* userNames[] = {"edtUser1", "edtUser2", "edtUser3", "edtUser4", "edtUser5", "edtUser6"};
  static const char* userHints[] = {"User Defined 1", "User Defined 2", "User Defined 3",
                                    "User Defined 4", "User Defined 5", "User Defined 6"};
  // Six user-defined edits on tsUser. The count matches the USER1 to USER6 columns that LoadScreen
  // reads and WriteRow writes.
  for (int i = 0; i < 6; ++i) {
    edtUser[i] = MakeControl<TAutoAdvanceEdit>(this, tsUser, userNames[i], userHints[i]);
    edtUser[i]->SetMaxLength(50);
  }
  ContactTable.SetSessionName("asession");
  // Check box clicks set fOtherChanged, which NeedToSave reads and LoadScreen clears.
  for (auto* box : {ckPrimary, ckAccounting}) {
    box->OnClick = [this](ui::TComponent*) { fOtherChanged = true; };
  }
  // A change to one of these drop-downs counts as an edit only outside a load, because LoadScreen
  // sets their indexes itself.
  for (auto* list : {cbGender, cbMarried, cbSmokes}) {
    list->OnChange = [this](ui::TComponent*) {
      if (!loading_) choiceChanged_ = true;
    };
  }
  // Runs only after every control, including the exit and wiki buttons passed here, has been
  // created.
  Create(bntExit, RzToolButton2);
}

TfrmContacts::~TfrmContacts() {
  // Release runs guarded and before DestroyComponents, so it still sees live controls.
  RunGuarded("FormClose", [&] { Release(); });
  DestroyComponents();
}

// --- Creation, showing, closing -----------------------------------------------------------

void TfrmContacts::Created() {
  // Both host settings are read each time the screen is created, and both default to off.
  const bool certAgent = host_calls::GetIniBoolean("G_fEnableCertAgent", false);
  const bool vesk = host_calls::GetIniBoolean("G_fEnableVesk", false);
  btnEnroll->SetVisible(certAgent);
  // btnEnroll may show but stays disabled until LocateCurrent finds a saved contact.
  btnEnroll->SetEnabled(false);
  btnEnrollVesk->SetEnabled(vesk);
  btnVeskMsg->SetVisible(vesk);
  btnVeskMsg->SetEnabled(false);
  btnEMail->SetVisible(true);
  btnEMail->SetEnabled(false);

  TDataFiles& data = *DataFiles;
  data.PvSqlSession1.SetActive(true);
  // Each zip table is opened only if it is not already active. Both tables are kept open, and
  // fldZip looks codes up in pvtZipCodes.
  for (TPvTable* zips : {&data.pvtZipCodes2, &data.pvtZipCodes}) {
    if (!zips->Active()) PVTableOpen(*zips, "Zip Codes");
  }
  fldZip->TblPVTable = &data.pvtZipCodes;
}

void TfrmContacts::Shown() {
  PageControl1->SetActivePage(tsDetails);
  // The trimmed client number is left-padded to kItemCodeWidth before it is handed to the host.
  host_calls::Calls().SetChainClt(host_calls::LeftPad(Trim(AgentNum), kItemCodeWidth).c_str());

  // The data module's ContactTable: the client's contacts with the roles of the inactive
  // ones cleared, then only the active ones (the table the primary flag moves on).
  TPvTable& t = DataFiles->ContactTable;
  // The table's original active, filtered and filter state is saved only the first time, so a
  // later Shown cannot overwrite it with this screen's own filter. Releasing puts the saved state
  // back.
  if (!moduleTableNarrowed_) {
    moduleTableNarrowed_ = true;
    moduleWasActive_ = t.Active();
    moduleWasFiltered_ = t.Filtered();
    moduleFilter_ = t.Filter();
  }
  const std::string filter = ContactFilterText("CltNum", AgentNum);
  // The table is closed before its database or filter changes, and reopened afterwards.
  t.Close();
  if (t.DatabaseName() != riskdb) t.SetDatabaseName(riskdb);
  t.SetFilter(filter);
  t.SetFiltered(true);
  t.Open();
  // The first open uses only the client filter, so ClearInactiveRoles also sees the inactive rows.
  // The reopen then adds InactiveAcct <> 1, so MakePrimaryContact only walks active contacts.
  ClearInactiveRoles();
  t.Close();
  t.SetFilter(filter + " and (InactiveAcct <> 1)");
  t.Open();
}

void TfrmContacts::Releasing() {
  // There is nothing to restore unless Shown narrowed the table. A missing DataFiles is skipped
  // rather than dereferenced.
  if (!moduleTableNarrowed_ || DataFiles == nullptr) return;
  // The data module's table as the screen found it.
  TPvTable& t = DataFiles->ContactTable;
  t.Close();
  t.SetFilter(moduleFilter_);
  t.SetFiltered(moduleWasFiltered_);
  // The table is reopened only if it was open before Shown narrowed it.
  if (moduleWasActive_) t.Open();
  moduleTableNarrowed_ = false;
}

// --- Binding, locating, loading -------------------------------------------------------------

bool TfrmContacts::ClientField(std::string_view field, std::string& value) const {
  char buffer[101];
  // The zeroed buffer means value takes the text up to the first zero byte, at most the size of
  // the buffer.
  std::memset(buffer, 0, sizeof buffer);
  const std::string agency = host_calls::GetCurrentAgency();
  const std::string name(field);
  const int32_t result =
      host_calls::Calls().iGetDBData("CLT", agency.c_str(), "", AgentNum.c_str(), 99, name.c_str(), buffer, 1);
  // Any non-zero host result counts as no value. The caller then keeps its earlier or default
  // text.
  if (result != 0) return false;
  value.assign(buffer, strnlen(buffer, sizeof buffer));
  return true;
}

void TfrmContacts::ParentKept() {
  // Turning the filter off and on again re-applies it while the parent stays the same.
  ContactTable.SetFiltered(false);
  ContactTable.SetFiltered(true);
}

void TfrmContacts::ParentChanged() {
  // The defaults a new contact starts with are rebuilt in layers. Agency record 00 gives the state
  // and type, client fields override the address and state, record 01 gives the main phone, record
  // 02 gives the second phone, and client Phone1 and Phone2 override both.
  strDefaultState.clear();
  strDefaultPhone.clear();
  strDefaultPhone2.clear();
  strDefaultAddr1.clear();
  strDefaultAddr2.clear();
  strDefaultCity.clear();
  strDefaultZip.clear();
  // A blank type is not 'P', so until record 00 is read the business layouts are used.
  cApType = ' ';
  const std::string agency = host_calls::GetCurrentAgency();
  auto read = [&](const char* seq, rApRec& rec) {
    // The key is a fixed prefix, the agency right-justified to kAgencyCodeWidth, AgentNum, and a
    // two-character record sequence such as "00".
    const std::string key = "001000" + RightJustify(agency, kAgencyCodeWidth) + AgentNum + seq;
    const int16_t status = GetApEqual(ApFilePtr, ApFile().IsOpen(), key, &rec);
    return std::pair{key, status};
  };
  rApRec main;
  auto [key, status] = read("00", main);
  host_calls::WriteDebugLog("Agy Key [" + key + "]");
  host_calls::WriteDebugLog("Status " + std::to_string(status) + " reading agy rec");
  // If record 00 is missing, only the state default "TX" is set. The address, phones and cApType
  // all stay blank.
  if (status != 0) {
    strDefaultState = "TX";
    return;
  }
  const std::string state = FieldText(main.Main.Address.State, 2);
  host_calls::WriteDebugLog("raw state [" + state + "]");
  // A blank agency state falls back to "TX".
  strDefaultState = Trim(state).empty() ? "TX" : state;
  cApType = main.Main.ApType;
  std::string value;
  if (ClientField("Address1", value)) strDefaultAddr1 = value;
  if (ClientField("Address2", value)) strDefaultAddr2 = value;
  if (ClientField("City", value)) strDefaultCity = value;
  // The client's state replaces the agency's only when it is not blank.
  if (ClientField("State", value) && !Trim(value).empty()) strDefaultState = value;
  if (ClientField("Zip", value)) strDefaultZip = value;

  rApRec detail;
  status = read("01", detail).second;
  host_calls::WriteDebugLog("Status " + std::to_string(status) + " reading agy rec 01");
  // The main phone is ten characters with no punctuation: three for the area, three for the prefix
  // and four for the number. "5125550100" becomes "(512)555-0100".
  if (status == 0 && detail.Detail.MainPhone[0] != '\0') {
    const char* p = detail.Detail.MainPhone;
    strDefaultPhone = Phone(std::string(p, 3), std::string(p + 3, 3), std::string(p + 6, 4));
  }
  rApRec second;
  status = read("02", second).second;
  host_calls::WriteDebugLog("Status " + std::to_string(status) + " reading agy rec 02");
  if (status == 0) {
    // Personal ('P') records take the Phone2 set from the personal layout. Every other type takes
    // the Phone3 set from the business layout.
    const bool personal = cApType == 'P';
    const std::string area = personal ? std::string(second.PhonePersonal.Phone2Area, 3)
                                      : std::string(second.PhoneBusiness.Phone3Area, 3);
    // Going through c_str cuts the area at its first zero byte, so an area made of zero bytes
    // counts as blank and no second phone is set.
    if (!Trim(std::string(area.c_str())).empty()) {
      strDefaultPhone2 = personal ? Phone(area, std::string(second.PhonePersonal.Phone2Pref, 3),
                                          std::string(second.PhonePersonal.Phone2, 4))
                                  : Phone(area, std::string(second.PhoneBusiness.Phone3Pref, 3),
                                          std::string(second.PhoneBusiness.Phone3, 4));
    }
  }
  // Whenever the host returns these fields, they win over the agency phones, even if the returned
  // text is empty.
  if (ClientField("Phone1", value)) strDefaultPhone = value;
  if (ClientField("Phone2", value)) strDefaultPhone2 = value;
}

bool TfrmContacts::LocateCurrent() {
  // Enrolment is for a saved contact.
  const bool saved = ContactNum != kAutoContact && !Trim(ContactNum).empty() && !Trim(AgentNum).empty();
  btnEnroll->SetEnabled(saved);
  // btnEnroll follows the saved test alone. The base lookup runs only for saved contacts, and its
  // failure still makes the result false.
  return saved && TContactScreen::LocateCurrent();
}

void TfrmContacts::FillContactTypes(char clientType) {
  cbContactType->Clear();
  // The values are stored in ContactType. "Other" is a single space, which is the value a new
  // contact gets. Type 'P' gets the personal list; any other type, blank included, gets the
  // business list.
  if (clientType == 'P') {
    for (auto [item, value] : {std::pair{"Primary", "1"}, std::pair{"Spouse", "2"}, std::pair{"Son", "3"},
                               std::pair{"Daughter", "4"}, std::pair{"Other", " "}}) {
      cbContactType->AddItem(item, value);
    }
  } else {
    for (auto [item, value] : {std::pair{"Principal", "1"}, std::pair{"Partner", "2"}, std::pair{"Accounting", "3"},
                               std::pair{"Marketing", "4"}, std::pair{"Employee", "5"}, std::pair{"Other", " "}}) {
      cbContactType->AddItem(item, value);
    }
  }
}

std::string TfrmContacts::FmtCurrency(double amount) const {
  // The raw amount is logged to four decimals, then the formatted text is trimmed and logged.
  host_calls::WriteDebugLog("FmtCurrency(" + platform::base::FormatFloat("0.0000", amount) + ")");
  const std::string text = Trim(FmtCurrencyText(amount));
  host_calls::WriteDebugLog("Formatted: [" + text + "]");
  return text;
}

void TfrmContacts::FillFromRow() {
  // Shared by LoadScreen and by the Override case of SetDefaultAddress. City_big is preferred
  // whenever it is not blank.
  TPvTable& t = ContactTable;
  fldNum->SetText(RowText(t, "Number"));
  fldName->SetText(RowText(t, "Name"));
  fldAdd1->SetText(RowText(t, "Address1"));
  fldAdd2->SetText(RowText(t, "Address2"));
  const std::string big = RowText(t, "City_big");
  fldCity->SetText(Trim(big).empty() ? RowText(t, "City") : big);
  std::string state;
  // A failed State read counts as blank, so the state falls back to strDefaultState.
  try {
    state = RowText(t, "State");
  } catch (const std::exception&) {
    state.clear();
  }
  if (Trim(state).empty()) state = strDefaultState;
  fldState->SetIndexTo(state);
  // The state's zip list is set before the zip text is filled in.
  fldState->SetZips();
  fldZip->SetText(RowText(t, "ZipCode"));
}

void TfrmContacts::LoadScreen() {
  // loading_ is set outside RunGuarded and cleared after it returns. While it is set, the radio
  // and drop-down handlers ignore the values set during the load.
  loading_ = true;
  RunGuarded("LoadScreen", [&] {
    PageControl1->SetActivePage(tsDetails);
    FillContactTypes(cApType);
    btnEnrollVesk->SetEnabled(false);
    btnVeskMsg->SetEnabled(false);
    ForgetShown();
    if (LocateCurrent()) {
      KeepShown();
      host_calls::WriteDebugLog("Loading from current");
      btnEnroll->SetEnabled(true);
      TPvTable& t = ContactTable;
      FillFromRow();
      // The shared fields are filled first. The four phones are then captured as the baselines
      // that ChangeText compares against.
      LoadContactDetails(t, *this);
      sOldWork = fldWork->Text();
      sOldHome = fldHome->Text();
      sOldCell = fldCell->Text();
      sOldFax = fldFax->Text();
      // Enrolment by this button needs an e-mail address.
      btnEnrollVesk->SetEnabled(!Trim(fldeMail->Text()).empty());
      fldSSN->SetText(RowText(t, "SSN"));
      fldDL->SetText(RowText(t, "DL"));
      edtSalutation->SetText(RowText(t, "Salutation"));
      static const char* userColumns[] = {"USER1", "USER2", "USER3", "USER4", "USER5", "USER6"};
      for (int i = 0; i < 6; ++i) edtUser[i]->SetText(RowText(t, userColumns[i]));
      const std::string dob = Trim(RowText(t, "DOB"));
      // The date is cleared first, so a blank or kNoDate value leaves the field empty rather than
      // showing the previous contact's date.
      fldDOB->SetDate(0);
      fldDOB->SetText("");
      if (!dob.empty() && dob != kNoDate) fldDOB->FSetText(dob);
      // A null column gives -1, which means no selection. Otherwise the stored integer is used as
      // the item index.
      cbGender->SetItemIndex(t.FieldByName("Gender").IsNull() ? -1 : t.FieldByName("Gender").AsInteger());
      cbMarried->SetItemIndex(t.FieldByName("MarStat").IsNull() ? -1 : t.FieldByName("MarStat").AsInteger());
      cbSmokes->SetItemIndex(t.FieldByName("Smokes").IsNull() ? -1 : t.FieldByName("Smokes").AsInteger());
      fldOccupation->SetText(RowText(t, "Occupation"));
      fldEmployer->SetText(RowText(t, "Employer"));
      fldIncome->SetText(FmtCurrency(t.FieldByName("Income").AsFloat()));
      fldNetWorth->SetText(FmtCurrency(t.FieldByName("NetWorth").AsFloat()));
      const int from = t.FieldByName("DefaultAddFrom").AsInteger();
      // 0 means mailing and 1 means physical: the address is refilled from the client and locked.
      // Any other stored value, 2 or out of range, shows as Override, with editable fields that
      // keep the row's address.
      if (from == 0 || from == 1) {
        rdAddress->SetItemIndex(from);
        SetDefaultAddress();
      } else {
        rdAddress->SetItemIndex(2);
        for (auto* c : std::initializer_list<ui::TControl*>{fldAdd1, fldAdd2, fldCity, fldState, fldZip}) {
          c->SetEnabled(true);
        }
      }
      cbActiveStatue->SetItemIndex(t.FieldByName("InactiveAcct").AsBoolean() ? 1 : 0);
      cbContactType->SetValue(RowText(t, "ContactType"));
      sOldPrimary = t.FieldByName("IsPrimary").AsBoolean();
      ckPrimary->SetChecked(sOldPrimary);
      sOldAccount = t.FieldByName("IsAccounting").AsBoolean();
      ckAccounting->SetChecked(sOldAccount);
      btnSendToOutlook->SetEnabled(true);
      btnVeskMsg->SetEnabled(t.FieldByName("IsEnrolledVesk").AsInteger() != 0);
    } else {
      host_calls::WriteDebugLog("setting to blanks");
      // A new contact: fldNum shows kAutoContact until the contact is saved.
      fldNum->SetText(kAutoContact);
      btnEnroll->SetEnabled(false);
      fldName->SetText("");
      // The address starts on mailing and is locked. It is filled from the defaults ParentChanged
      // built, not from fresh ClientField calls.
      rdAddress->SetItemIndex(0);
      for (auto* c : std::initializer_list<ui::TControl*>{fldAdd1, fldAdd2, fldCity, fldState, fldZip}) {
        c->SetEnabled(false);
      }
      fldAdd1->SetText(strDefaultAddr1);
      fldAdd2->SetText(strDefaultAddr2);
      fldCity->SetText(strDefaultCity);
      fldState->SetIndexTo(strDefaultState);
      fldState->SetZips();
      fldZip->SetText(strDefaultZip);
      btnSendToOutlook->SetEnabled(false);
      // For a personal client the main phone goes to home and the second to work. For others the
      // main phone goes to work and the second to fax.
      if (cApType == 'P') {
        fldWork->SetText(strDefaultPhone2);
        fldHome->SetText(strDefaultPhone);
        fldFax->SetText("");
      } else {
        fldFax->SetText(strDefaultPhone2);
        fldWork->SetText(strDefaultPhone);
        fldHome->SetText("");
      }
      for (ui::TControl* c : std::initializer_list<ui::TControl*>{
               fldCell, fldeMail, fldExt, fldTitle, fldDept, fldSSN, fldDL, fldEmployer, fldOccupation,
               edtSalutation, edtUser[0], edtUser[1], edtUser[2], edtUser[3], edtUser[4], edtUser[5]}) {
        c->SetText("");
      }
      // The default phones become the baselines, so only later edits appear in ChangeText.
      sOldWork = fldWork->Text();
      sOldHome = fldHome->Text();
      sOldCell = fldCell->Text();
      sOldFax = fldFax->Text();
      fldDOB->SetDate(0);
      fldDOB->SetText("");
      cbGender->SetItemIndex(-1);
      // Index 4 and index 2 are the empty items, meaning nothing chosen.
      cbMarried->SetItemIndex(4);
      cbSmokes->SetItemIndex(2);
      fldIncome->SetText("$0.00");
      fldNetWorth->SetText("$0.00");
      cbActiveStatue->SetItemIndex(0);
      cbContactType->SetValue(" ");
      ckPrimary->SetChecked(false);
      ckAccounting->SetChecked(false);
      sOldPrimary = sOldAccount = false;
      btnVeskMsg->SetEnabled(false);
    }
    SetMailButton();
    // Modified flags and change tracking are cleared last, so the text set above does not count as
    // unsaved work.
    for (ui::TCustomEdit* e : std::initializer_list<ui::TCustomEdit*>{
             fldNum, fldName, fldAdd1, fldAdd2, fldCity, fldZip, fldeMail, fldExt, fldTitle, fldDept, fldWork, fldHome,
             fldCell, fldFax, fldSSN, fldDL, fldDOB, fldOccupation, fldEmployer, fldIncome, fldNetWorth}) {
      e->SetModified(false);
    }
    fOtherChanged = false;
    choiceChanged_ = false;
    for (int i = 0; i < ComponentCount(); ++i) {
      ui::TComponent* c = Components(i);
      if (!Walked(*c)) continue;
      if (auto* tracked = dynamic_cast<TChangeTracked*>(c)) tracked->SetHasChanged(false);
    }
  });
  loading_ = false;
}

void TfrmContacts::SetDefaultAddress() {
  // Index 0 fills from the client's mailing fields, 1 from the physical fields, and 2 unlocks for
  // override. -1, no selection, does nothing.
  const int choice = rdAddress->ItemIndex();
  auto fill = [&](const char* a1, const char* a2, const char* city, const char* state, const char* zip) {
    for (auto* c : std::initializer_list<ui::TControl*>{fldAdd1, fldAdd2, fldCity, fldState, fldZip}) {
      c->SetEnabled(false);
    }
    std::string value;
    // A failed lookup gives an empty string, not the value left over from the previous field.
    fldAdd1->SetText(ClientField(a1, value) ? value : std::string());
    fldAdd2->SetText(ClientField(a2, value) ? value : std::string());
    fldCity->SetText(ClientField(city, value) ? value : std::string());
    fldState->SetIndexTo(ClientField(state, value) ? value : std::string());
    fldState->SetZips();
    fldZip->SetText(ClientField(zip, value) ? value : std::string());
  };
  if (choice == 0) {
    fill("Address1", "Address2", "City", "State", "Zip");
  } else if (choice == 1) {
    fill("PhysicalAddr1", "PhysicalAddr2", "PhysicalCity", "PhysicalState", "PhysicalZip");
  } else if (choice == 2) {
    for (auto* c : std::initializer_list<ui::TControl*>{fldAdd1, fldAdd2, fldCity, fldState, fldZip}) {
      c->SetEnabled(true);
    }
    // Override on a saved contact reloads the stored address if the row can be found; if it
    // cannot, the fields stay as they are. A new contact gets blank fields.
    if (ContactNum != kAutoContact && LocateCurrent()) {
      FillFromRow();
    } else if (ContactNum == kAutoContact) {
      fldAdd1->SetText("");
      fldAdd2->SetText("");
      fldCity->SetText("");
      fldState->SetIndexTo("");
      // SetText after SetIndexTo clears any state text that was typed in.
      fldState->SetText("");
      fldZip->SetText("");
    }
  }
}

bool TfrmContacts::NeedToSave() const {
  // When save is disabled, nothing counts as unsaved work.
  if (!btnSave->Enabled()) return false;
  for (const ui::TCustomEdit* e : std::initializer_list<const ui::TCustomEdit*>{
           fldNum, fldName, fldAdd1, fldAdd2, fldCity, fldZip, fldeMail, fldExt, fldTitle, fldDept, fldWork, fldHome,
           fldCell, fldFax, fldSSN, fldDL, fldDOB, fldOccupation, fldEmployer, fldIncome, fldNetWorth}) {
    if (EditedSinceLoad(*e)) return true;
  }
  // Check boxes and the three drop-downs are covered only by these flags.
  if (cbActiveStatue->Edited() || fOtherChanged || choiceChanged_) return true;
  for (int i = 0; i < ComponentCount(); ++i) {
    const ui::TComponent* c = Components(i);
    if (!Walked(*c)) continue;
    // Walked controls that track changes cover the masked, date, zip, state and combo classes.
    if (auto* tracked = dynamic_cast<const TChangeTracked*>(c); tracked != nullptr && tracked->Edited()) {
      return true;
    }
  }
  return false;
}

void TfrmContacts::cbActiveStatueChange() {
  // Choosing Inactive unchecks both roles. ClearInactiveRoles does the same to stored inactive
  // rows.
  if (cbActiveStatue->ItemIndex() == 1) {
    ckPrimary->SetChecked(false);
    ckAccounting->SetChecked(false);
  }
}

std::string TfrmContacts::AmountRule(const std::string& typed, std::string& shown) const {
  // Returns error text, or empty on success; shown changes only on success. Blank input is read as
  // "$0.00".
  const std::string text = Trim(typed).empty() ? "$0.00" : typed;
  host_calls::WriteDebugLog("Text entered [" + text + "]");
  double value = 0;
  if (!ReadPlainNumber(text, value)) return std::string(kBadDollarAmount);
  shown = FmtCurrency(value);
  return "";
}

// --- Toolbar ---------------------------------------------------------------------------------

void TfrmContacts::RzToolButton1Click() {
  std::string last;
  // The copy screen reports the new contact's number in last. A blank number means nothing was
  // made, so the screen is not reloaded.
  TfrmCopyContact::Run(this, AgentNum, strDefaultPhone, strDefaultPhone2, cApType, &last);
  if (!Trim(last).empty()) {
    SetCurrent(AgentNum, last);
    LoadScreen();
  }
}

// --- Saving and deleting ---------------------------------------------------------------------

std::string TfrmContacts::ChangeText() const {
  const std::string pad = "     ";
  // Each line starts with five spaces and ends with CRLF.
  std::string text = pad + "Edited Contact [" + fldNum->Text() + "] " + Trim(fldName->Text()) + "\r\n";
  for (int i = 0; i < ComponentCount(); ++i) {
    ui::TComponent* c = Components(i);
    // Every component's class name is logged, including ones that are skipped.
    host_calls::WriteDebugLog("tmpCN = " + c->ClassName());
    if (!Walked(*c)) continue;
    auto* tracked = dynamic_cast<TChangeTracked*>(c);
    if (tracked == nullptr || !tracked->Edited()) continue;
    // No social security number reaches a log.
    const bool ssn = c == fldSSN;
    // Both sides of the SSN change are replaced by kMaskedSsn.
    const std::string before = ssn ? std::string(kMaskedSsn) : tracked->strPrevText;
    const std::string after = ssn ? std::string(kMaskedSsn) : tracked->TrackedText();
    // The control's Hint names the field in the log line.
    text += pad + tracked->TrackedControl().Hint + " changed from [" + before + "] to [" + after + "]\r\n";
  }
  if (ckPrimary->Checked() != sOldPrimary) {
    text += pad + " Primary status changed from [" + BoolToTrueFalseText(sOldPrimary) + "] to [" +
            BoolToTrueFalseText(ckPrimary->Checked()) + "]\r\n";
  }
  if (ckAccounting->Checked() != sOldAccount) {
    text += pad + " Accounting status changed from [" + BoolToTrueFalseText(sOldAccount) + "] to [" +
            BoolToTrueFalseText(ckAccounting->Checked()) + "]\r\n";
  }
  // Phones are compared as text against the load baselines, separately from the walked change
  // tracking.
  for (auto [label, old, edit] : {std::tuple{" Work Phone changed from [", &sOldWork, fldWork},
                                  std::tuple{" Home Phone changed from [", &sOldHome, fldHome},
                                  std::tuple{" Cell Phone changed from [", &sOldCell, fldCell},
                                  std::tuple{" Fax Phone changed from [", &sOldFax, fldFax}}) {
    if (edit->Text() != *old) text += pad + label + *old + "] to [" + edit->Text() + "]\r\n";
  }
  return text;
}

// A new row starts as not enrolled; LoadScreen enables btnVeskMsg from this column.
void TfrmContacts::WriteNewKey(TPvTable& table) { table.FieldByName("IsEnrolledVesk").SetAsInteger(0); }

void TfrmContacts::WriteRow(std::string_view alpha, std::string_view name) {
  TPvTable& t = ContactTable;
  WriteContactColumns(t, *this, alpha, name);
  t.FieldByName("City_big").SetAsString(fldCity->Text());
  t.FieldByName("SSN").SetAsString(fldSSN->Text());
  t.FieldByName("DL").SetAsString(fldDL->Text());
  const std::string dob = Trim(fldDOB->Text());
  // A blank date or kNoDate is stored as a null DOB.
  if (dob.empty() || dob == kNoDate) {
    t.FieldByName("DOB").Clear();
  } else {
    t.FieldByName("DOB").SetAsString(dob);
  }
  t.FieldByName("Salutation").SetAsString(edtSalutation->Text());
  // With nothing chosen, -1 is written; LoadScreen reads it back as no selection.
  t.FieldByName("Gender").SetAsInteger(cbGender->ItemIndex());
  t.FieldByName("MarStat").SetAsInteger(cbMarried->ItemIndex());
  t.FieldByName("Smokes").SetAsInteger(cbSmokes->ItemIndex());
  t.FieldByName("Occupation").SetAsString(fldOccupation->Text());
  t.FieldByName("Employer").SetAsString(fldEmployer->Text());
  // Currency formatting is stripped before the text is stored.
  t.FieldByName("Income").SetAsString(Trim(StripCurrencyText(fldIncome->Text())));
  t.FieldByName("NetWorth").SetAsString(Trim(StripCurrencyText(fldNetWorth->Text())));
  // No selection is stored as 0, mailing.
  t.FieldByName("DefaultAddFrom").SetAsInteger(rdAddress->ItemIndex() < 0 ? 0 : rdAddress->ItemIndex());
  t.FieldByName("InactiveAcct").SetAsBoolean(cbActiveStatue->ItemIndex() == 1);
  t.FieldByName("IsPrimary").SetAsBoolean(ckPrimary->Checked());
  t.FieldByName("IsAccounting").SetAsBoolean(ckAccounting->Checked());
  t.FieldByName("ContactType").SetAsString(cbContactType->Value());
  static const char* userColumns[] = {"USER1", "USER2", "USER3", "USER4", "USER5", "USER6"};
  for (int i = 0; i < 6; ++i) t.FieldByName(userColumns[i]).SetAsString(Trim(edtUser[i]->Text()));
}

NextItemNumber TfrmContacts::NewNumbering(const std::string& agency) {
  return ClientContactNumbering(ContactTable, agency, AgentNum);
}

bool TfrmContacts::WriteFollowOn(TStoreRun& run) {
  // The primary role moves first. If any post fails, false is returned and the extra fields are
  // not stored.
  if (ckPrimary->Checked() && !MakePrimaryContact(run, ContactNum)) return false;
  StoreContactExtraFieldsIn(run, ContactNum, fldName->Text(), fldDOB->Text(), "");
  return true;
}

void TfrmContacts::Logged(bool added, const std::string& changes) {
  WriteExtendedLog(added ? "Added Contact " + fldName->Text() : changes, "", AgentNum);
}

bool TfrmContacts::MakePrimaryContact(TStoreRun& run, std::string_view num) {
  // The table is reopened with its current filter if it is closed.
  TPvTable& t = DataFiles->ContactTable;
  if (!t.Active()) PVTableOpen(t, "Contact Table");
  // The number is padded to kItemCodeWidth to match the stored form.
  const std::string number = host_calls::LeftPad(num, kItemCodeWidth);
  for (t.First(); !t.Eof(); t.Next()) {
    const bool isContact = t.FieldByName("Number").AsString() == number;
    // A row that already has the right flag is skipped, so only rows whose flag changes are
    // posted.
    if (t.FieldByName("IsPrimary").AsBoolean() == isContact) continue;
    const bool posted = PostRowIn(
        run, t, true, [isContact](TPvTable& row) { row.FieldByName("IsPrimary").SetAsBoolean(isContact); },
        "Contact was not saved: ");
    // The walk stops at the first row that fails to post.
    if (!posted) return false;
  }
  return true;
}

void TfrmContacts::ClearInactiveRoles() {
  TPvTable& t = DataFiles->ContactTable;
  for (t.First(); !t.Eof(); t.Next()) {
    try {
      // Only inactive rows that still hold the primary or accounting role are edited.
      if (!t.FieldByName("InactiveAcct").AsBoolean()) continue;
      if (!t.FieldByName("IsPrimary").AsBoolean() && !t.FieldByName("IsAccounting").AsBoolean()) continue;
      t.Edit();
      t.FieldByName("IsPrimary").SetAsBoolean(false);
      t.FieldByName("IsAccounting").SetAsBoolean(false);
      t.Post();
    } catch (...) {
      // The failing row is taken out of edit mode and the walk goes on.
      if (t.State() != platform::pvdb::DataSetState::kBrowse) t.Cancel();
    }
  }
}

void TfrmContacts::Deleted() {
  const std::string text = "Deleted Contact " + ContactNum + ": " + fldName->Text();
  // The client number is cut to kItemCodeWidth and the contact number to at most 20 characters.
  WriteAuditRecord2(kActionDelete, kKindClientContact, kThirdClientSide, AgentNum.substr(0, kItemCodeWidth),
                    ContactNum.substr(0, std::min<size_t>(20, ContactNum.size())), Trim(text));
  WriteExtendedLog(text, "", AgentNum);
}

// --- Messaging and the other actions ------------------------------------------------------------

void TfrmContacts::btnSendToOutlookClick() {
  // Goes ahead only after AskToSave agrees; the host call's result is ignored.
  if (!AskToSave(kContactExitQuestion)) return;
  (void)host_calls::Calls().fSaveContactToOutlook(AgentNum.c_str(), ContactNum.c_str(), 1);
  Show();
}

void TfrmContacts::btnVeskMsgClick() {
  (void)host_calls::Calls().fShowVeskMessageWin(AgentNum.c_str(), ContactNum.c_str(), "", "", "Secure Message", "", 1, 0);
}

void TfrmContacts::btnEnrollVeskClick() {
  (void)host_calls::Calls().fShowVeskMessageWin(AgentNum.c_str(), ContactNum.c_str(), "", "", "Enrollment Invitation", "",
                                          1, 1);
}

void TfrmContacts::RzToolButton3Click() {
  const std::string cell = fldCell->Text();
  const std::string trimmed = Trim(cell);
  // A blank cell number, or one still showing the empty mask, sends nothing.
  if (trimmed.empty() || trimmed == kEmptyPhone) return;
  (void)host_calls::Calls().fShowVeskTextMsgWin(AgentNum.c_str(), ContactNum.c_str(), cell.c_str(), "", 0);
}

void TfrmContacts::btnEnrollClick() {
  char reply[551];
  // The reply buffer is zeroed and then left unread. A non-zero host result counts as success
  // here, the reverse of ClientField.
  std::memset(reply, 0, sizeof reply);
  const std::string email = fldeMail->Text();
  if (host_calls::Calls().fEnrollGenericCertAgent(AgentNum.c_str(), email.c_str(), reply) != 0) {
    ui::ShowMessage("Enrollment completed.");
  } else {
    ui::ShowMessage("Enrollment failed.");
  }
}

}  // namespace profiles

extern "C" int32_t ShowContactProfile(const char* client, char* contact) {
  // A null client is logged as empty text; both pointers are passed on to ShowContactScreen
  // unchanged.
  const std::string debugLine = "Showing contacts for agent [" + std::string(client == nullptr ? "" : client) + "]";
  return profiles::ShowContactScreen<profiles::TfrmContacts>("ShowContactProfile", "511", true, debugLine, client,
                                                             contact);
}
