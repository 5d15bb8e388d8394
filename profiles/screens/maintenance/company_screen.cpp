// File: profiles/screens/maintenance/company_screen.cpp
#include "profiles/screens/maintenance/company_screen.h"

#include <cctype>
#include <exception>
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

#include "platform/base/stored_code.h"
#include "platform/base/text.h"
#include "platform/pvdb/table.h"
#include "platform/ui/dialogs.h"
#include "platform/winenv/ini_file.h"
#include "profiles/core/audit_records.h"
#include "profiles/core/data_files.h"
#include "profiles/core/data_paths.h"
#include "profiles/core/export_guard.h"
#include "profiles/core/field_rules.h"
#include "profiles/core/host_calls.h"
#include "profiles/core/rights.h"
#include "profiles/core/show_dispatch.h"
#include "profiles/screens/contacts/cmp_contacts_screen.h"
#include "profiles/screens/frame/control_table.h"
#include "profiles/screens/frame/export_frame.h"
#include "profiles/screens/frame/screen_parts.h"
#include "profiles/screens/frame/screen_text.h"
#include "profiles/screens/maintenance/company_login.h"
#include "profiles/screens/maintenance/prem_fin_screen.h"

namespace profiles {

namespace ui = platform::ui;
using platform::base::Trim;
using platform::pvdb::TPvTable;
using platform::pvdb::Value;

namespace {

// The mask on the four phone and fax edits of the addresses tab; StoreExtraFields strips it again
// with StripPhoneMask before writing the extra fields.
constexpr const char* kPhoneMask = "!\\(999\\)999-9999;1;_";
constexpr std::string_view kContactTableName = "Contact Table";
// Handed to the company-contact screen as the contact number when a new contact is to be created
// rather than an existing one opened.
constexpr std::string_view kAutoNumber = "*AUTO*";
// Ends each line of the change list except the commission line, which ChangedLog ends with a bare
// CR.
constexpr std::string_view kCrLf = "\r\n";
// Offset into the located "ap" record's key that RefuseLocated reads; a 'V' byte there makes the
// screen refuse the record.
constexpr size_t kKindByte = 50;
// The line the "ap" open names.
constexpr int kApOpenLine = 1352;
// Characters of the name a built alpha code comes from.
constexpr int kAlphaNameWidth = 25;
// Text that LoadGuard hands to TGuard::Creation, so a failure while loading is reported under this
// heading.
constexpr std::string_view kLoadError = "Error loading company profile:";

// LocateCompany: the company table on (agency, number); a blank number is no company, and a
// locate that raises is shown and logged and finds nothing.
bool LocateCompany(std::string_view agency, std::string_view number) {
  // A number of blanks alone is treated like an empty one, so no locate is ever run with an empty
  // company key.
  if (Trim(number).empty()) return false;
  try {
    // The two key values go in the order the field list names them, agency then number; the number
    // is used exactly as passed, so the caller supplies it in its stored form.
    return DataFiles->pvtCompany.Locate("AgyCode;Number", {Value(std::string(agency)), Value(std::string(number))});
  } catch (const std::exception& e) {
    ui::ShowMessage("Error doing locate on company table: " + std::string(e.what()));
    host_calls::LogError("Error doing locate on company table:" + std::string(e.what()), kExportErrorCode);
    return false;
  }
}

// Throws when the data module is missing; SetFilters and RefreshContacts check DataFiles before
// they call this, and the other callers run inside RunGuarded.
TPvTable& Contacts() {
  if (DataFiles == nullptr) throw ui::EInvalidOperation("The data module is not available");
  return DataFiles->tblCmpContact;
}

// Refilter: filtering off and on again, so a grid shows what changed underneath it.
void Refilter(TPvTable& table) {
  // A closed table is left untouched, so switching the filter off and on only ever happens on an
  // open cursor.
  if (!table.Active()) return;
  table.SetFiltered(false);
  table.SetFiltered(true);
}

// OpenCompanyContact: the company-contact screen on (company, contact) owned by owner, shown
// modally and freed; "*AUTO*" opens a new contact.
void OpenCompanyContact(ui::TForm* owner, const std::string& company, const std::string& contact) {
  // The unique_ptr frees the contact screen when this function returns, which is after ShowModal
  // has returned.
  auto screen = std::make_unique<TfrmCmpCont>(owner);
  // SetCurrent has to come before LoadScreen so that the load reads the requested company and
  // contact.
  screen->SetCurrent(company, contact);
  screen->LoadScreen();
  screen->ShowModal();
}

}  // namespace

// The constants TMaintScreen works from: the locate function, table, number width, rights item,
// audit kind and every refusal, question and log text of the shared maintenance frame come from
// here.
const TMaintScreenConstants kCompanyScreen = {
    .formName = "frmCmpPro",
    .caption = "Company Profile",
    .apType = kApCompanyVendor,
    .nextNumberCode = "003C",
    .keptFrom = 4,
    .keptTo = 6,
    .numberWidth = platform::base::kProfileCodeWidth,
    .rightsItem = kSecurityCompany,
    .auditKind = kKindCompany,
    .historyTitle = "Company",
    .helpTopic = 18,
    .table = &TDataFiles::pvtCompany,
    .tableDisplayName = "Company Table",
    .locate = &LocateCompany,
    .sourceName = "Tellary.CmpPro",
    .formStateSection = "",  // the window's position is not kept
    .kindName = "atCompany",
    .numberKind = atCompany,
    .alphaSaveKind = 'C',
    .alphaEnterKind = 'C',
    .countNumericEdits = false,
    .deleteNeedsPassword = false,
    .stepOnShow = false,
    .noKeepsLastNumber = true,
    .traceApWrite = true,
    .hintNoun = "company",
    .newItemName = "** New Item **",
    .saveQuestion = "You have changed this Company. Do you want to save changes?",
    .deleteQuestion = "Are you sure? Delete this Company?",
    .noNumber = "Must enter a Company Code before saving",
    .editRefused = "You are not allowed to edit companies.",
    .createRefused = "You are not allowed to create companies.",
    .deleteRefused = "You are not allowed to delete companies.",
    .editLog = "Edited Company%k\r\n",
    .addLog = "Added Company%k\r\n",
    .deleteLog = "Deleted Company\r\n%k %n",
    .creationError = "Error creating company profile:",
};

// --- Creation ---------------------------------------------------------------------------------

TfrmCmpPro::TfrmCmpPro(ui::TComponent* owner) : TMaintScreen(owner, kCompanyScreen) {
  // The toolbar of the older design: the steps without captions, its own exit button's name.
  for (ui::TToolButton* b : {btnFirst, btnPrev, btnNext, btnLast}) b->SetCaption("");
  btnExit->SetName("RzToolButton11");
  // The page control is made before its tabs, because each MakeTabSheet call parents its sheet
  // onto pgCompany.
  pgCompany = MakeControl<ui::TPageControl>(this, this, "pgCompany");
  auto page = [&](const char* name, const char* caption) { return MakeTabSheet(this, pgCompany, name, caption); };
  tabInfo = page("tabInfo", "&Company Info");
  tabAddresses = page("tabAddresses", "A&ddresses");
  tabContacts = page("tabContacts", "Con&tacts");
  tabWeb = page("tabWeb", "&Web");
  tabSubsidiaries = page("tabSubsidiaries", "S&ubsidiaries");
  StatusBar1 = MakeControl<ui::TStatusBar>(this, this, "StatusBar1");
  pgCompany->SetActivePage(tabInfo);

  using F = TfrmCmpPro;
  // The control tables are static, so they are built once and shared by every screen instance;
  // each entry receives the screen as F& and so holds no pointer to any particular instance.
  static const TControlTable<F> kInfo = {
      Custom<F>([](F& f, ui::TWinControl* page) {
        // The number control is built by the frame and then parented onto the tab; a blank number
        // counts as invalid here, while the parent field takes a blank to mean no parent.
        f.apCmp = f.MakeNumberControl("apCmp", "");
        f.apCmp->SetParent(page);
        f.apCmp->SetIfBlank(ibBlankIsInvalid);
        f.edtCmpName = f.MakeNameEdit("edtCmpName", "Company Name");
        f.edtCmpName->SetParent(page);
        f.edtCmpName->SetMaxLength(50);
      }),
      Control<&F::edtAgentCode>("edtAgentCode", "Agent Code"),
      Control<&F::edtAgentSub>("edtAgentSub", "Agent Code Ext"),
      Control<&F::edtContact>("edtContact", "Contact Name"),
      Control<&F::edtAgyCom>("edtAgyCom", "Default Commission"),
      Custom<F>([](F& f, ui::TWinControl* page) {
        f.edtAlphaCode = f.MakeAlphaEdit("edtAlphaCode");
        f.edtAlphaCode->SetParent(page);
        // The alpha code is built on entry only once a number is shown.
        f.edtAlphaCode->OnEnter = [&f](ui::TComponent*) {
          // Entering the alpha field with a blank number leaves its text as it is; only a number
          // already shown lets edtAlphaEnter build the code.
          if (!Trim(f.apCmp->Text()).empty()) f.edtAlphaEnter();
        };
      }),
      Control<&F::edtDOT>("edtDOT", "DOT Code"),
      Control<&F::cbBillingMethod>("cbBillingMethod", "Billing Method",
                                   {.dropDownList = true, .items = {"Agency", "Direct"}}),
      Control<&F::cbBalMethod>("cbBalMethod", "Balance Method",
                               {.dropDownList = true, .items = {"Balance Forward", "Open Item"}}),
      Control<&F::edtNAIC>("edtNAIC", "NAIC Code"),
      Control<&F::edtNYIDCode>("edtNYIDCode", "NT ID Code", {.maxLength = 3}),
      Control<&F::btnNYIDCodeLookup>("btnNYIDCodeLookup", "Look Up"),
      Control<&F::cbActiveStatus>("cbActiveStatus", "Active Status",
                                  {.dropDownList = true, .items = {"Active", "Inactive"}}),
      Control<&F::lblParent>("lblParent", "Parent Company"),
      Control<&F::apParent>("apParent", "", {.maxLength = platform::base::FieldLength(platform::base::kProfileCodeWidth)}),
      Control<&F::ApPanel2>("ApPanel2"),
      Control<&F::btnCommission>("btnCommission", "Commission &%", {}, &F::btnCommissionClick),
      Control<&F::btnAdmitted>("btnAdmitted", "Admitted Status", {}, &F::btnAdmittedClick),
      Control<&F::btnFinance>("btnFinance", "&Finance Rates", {}, &F::btnFinanceClick),
  };
  // BuildControls creates the table's entries in order and assigns the members; every line below
  // that touches those members relies on this call having run first.
  BuildControls(*this, tabInfo, kInfo);
  edtAgyCom->OnExit = [this](ui::TComponent*) { edtAgyComExit(); };
  // A commission is a percentage typed as a plain number (no exponent) from 0 to 100: anything
  // else is refused where it is typed and before a save, never taken as 0.000% or 100,000%.
  edtAgyCom->TextRule = InRangeRule(0, 100);
  // Sets the advance chain NAIC, then NY ID, then the Commission button; the lookup button in
  // between is hidden just below.
  edtNAIC->SetAdvanceTo(edtNYIDCode);
  edtNYIDCode->SetAdvanceTo(btnCommission);
  btnNYIDCodeLookup->SetVisible(false);
  // The parent field looks up companies, and a blank there means the company has no parent;
  // LoadSubsidiaries and WriteColumns both read it in that sense.
  apParent->SetApType(atCompany);
  apParent->SetIfBlank(ibBlankMeansNone);
  apParent->InstantUpdate = true;
  apParent->PreventProfileScreen = true;
  apParent->SetApPanel(ApPanel2);

  // "A&ddresses": the accounting group, then the underwriting group.
  static const TControlTable<F> kAddresses = {
      Control<&F::edtAcctAdd1>("edtAcctAdd1", "Accounting Address 1"),
      Control<&F::edtAcctAdd2>("edtAcctAdd2", "Accounting Address 2"),
      Control<&F::edtAcctCity>("edtAcctCity", "Accounting City", {.noTabStop = true}),
      Control<&F::edtAcctState>("edtAcctState", "Accounting State"),
      Zip<&F::edtAcctZip, &F::edtAcctCity, &F::edtAcctState>("edtAcctZip", "Accounting Zipcode", {.mask = kUsZipMask}),
      Control<&F::edtAcctPhone>("edtAcctPhone", "Accounting Claim Phone No", {.mask = kPhoneMask}),
      Control<&F::edtAcctFax>("edtAcctFax", "Accounting Fax Number", {.mask = kPhoneMask}),
      Control<&F::edtUndAdd1>("edtUndAdd1", "Underwriting Address 1"),
      Control<&F::edtUndAdd2>("edtUndAdd2", "Underwriting Address 2"),
      Control<&F::edtUndCity>("edtUndCity", "Underwriting City", {.noTabStop = true}),
      Control<&F::edtUndState>("edtUndState", "Underwriting State"),
      Zip<&F::edtUndZip, &F::edtUndCity, &F::edtUndState>("edtUndZip", "Underwriting Zipcode", {.mask = kUsZipMask}),
      Control<&F::edtUndPhone>("edtUndPhone", "Underwriting Phone Number", {.mask = kPhoneMask}),
      Control<&F::edtUndFax>("edtUndFax", "Underwriting Fax Number", {.mask = kPhoneMask}),
  };
  BuildControls(*this, tabAddresses, kAddresses);

  // "Con&tacts".
  static const TControlTable<F> kContacts = {
      Control<&F::grdContact>("grdContact"),
      Custom<F>([](F& f, ui::TWinControl* page) {
        // The toolbar is built inside a Custom entry because neither it nor its buttons are
        // produced by a plain table entry.
        auto* bar = MakeControl<ui::TToolBar>(&f, page, "tbContacts");
        f.btnAddContact = MakeToolButton(&f, bar, "btnAddContact", "Cre&ate New Contact", "");
        f.btnAddContact->OnClick = [&f](ui::TComponent*) { f.btnAddContactClick(); };
        f.btnRefreshContacts = MakeToolButton(&f, bar, "btnRefreshContacts", "&Refresh", "");
        f.btnRefreshContacts->OnClick = [&f](ui::TComponent*) { f.btnRefreshContactsClick(); };
      }),
  };
  BuildControls(*this, tabContacts, kContacts);
  // Pairs of field and title; note that Phone4 is shown as Fax and Phone3 as Cell.
  grdContact->Columns = {{"Number", "Number"}, {"Name", "Name"}, {"Phone1", "Phone"},
                         {"Phone4", "Fax"},    {"Phone3", "Cell"}, {"email", "email"}};
  grdContact->OnDblClick = [this](ui::TComponent*) { grdContactDblClick(); };

  // "&Web".
  static const TControlTable<F> kWeb = {
      Control<&F::edtWebSite>("edtWebSite"),
      Control<&F::cbWebType>("cbWebType", "", {.dropDownList = true, .items = {""}}),
      Control<&F::edtUserID>("edtUserID", "", {.maxLength = 254}),
      Control<&F::edtPassword>("edtPassword"),
      Control<&F::lblWebID>("lblWebID", "Agent ID"),
      Control<&F::edtWebID>("edtWebID"),
      Control<&F::apRefersTo>("apRefersTo", "", {.maxLength = platform::base::FieldLength(platform::base::kProfileCodeWidth)}),
      Control<&F::ApPanel1>("ApPanel1"),
      Control<&F::btnListRefers>("btnListRefers", "List ", {}, &F::btnListRefersClick),
      Control<&F::btnAddLogin>("btnAddLogin", "Add Login", {}, &F::btnAddLoginClick),
      Custom<F>([](F& f, ui::TWinControl* page) {
        // The list inside this panel stays hidden until btnListRefersClick fills it with the
        // companies that refer to this one.
        auto* listPanel = MakeControl<ui::TPanel>(&f, page, "pnlRefers");
        f.lvTheList = MakeControl<ui::TListView>(&f, listPanel, "lvTheList");
        f.lvTheList->AddColumn("Code", 60);
        f.lvTheList->AddColumn("Name", 250);
      }),
  };
  BuildControls(*this, tabWeb, kWeb);
  // Because the list is sorted, positions do not follow the order of the ini sections; LoadFields
  // therefore looks a stored name up with IndexOf and uses the stored position only when no name
  // is on file.
  cbWebType->Sorted = true;
  cbWebType->OnChange = [this](ui::TComponent*) { cbWebTypeChange(); };
  edtPassword->PasswordChar = '*';
  // The Web ID label and field start disabled; LoadFields and cbWebTypeChange turn them on when
  // the chosen web type asks for an agent ID.
  lblWebID->SetEnabled(false);
  edtWebID->SetEnabled(false);
  apRefersTo->SetApType(atCompany);
  apRefersTo->InstantUpdate = true;
  apRefersTo->PreventProfileScreen = true;
  apRefersTo->SetApPanel(ApPanel1);
  apRefersTo->OnExit = [this](ui::TComponent*) { RunGuarded("apRefersToExit", [&] { apRefersToExit(); }); };

  // "S&ubsidiaries".
  RzDBGrid1 = MakeControl<ui::TDBGrid>(this, tabSubsidiaries, "RzDBGrid1");
  // Field-to-title pairs for the list that LoadSubsidiaries fills through the pvSubCmp query.
  RzDBGrid1->Columns = {{"Number", "Number"}, {"Name", "Name"}, {"Contact", "Contact"}, {"AccPhone", "Phone"}};

  // Change marking: a key typed in these, a choice in these, a change of the web login. The
  // ZIP codes, alpha code, NY ID, website, refers-to and parent are unsaved work too, though
  // not all are in the change list.
  for (ui::TWinControl* c : std::initializer_list<ui::TWinControl*>{
           edtCmpName, edtAgentCode, edtAgentSub, edtContact, edtAgyCom, edtDOT, edtNAIC, edtAcctAdd1, edtAcctAdd2,
           edtAcctCity, edtUndAdd1, edtUndAdd2, edtUndCity, edtAcctPhone, edtAcctFax, edtUndPhone, edtUndFax,
           edtAcctZip, edtUndZip, edtAlphaCode, edtNYIDCode, edtWebSite, apRefersTo, apParent}) {
    // Any key typed in one of these controls marks the screen as holding unsaved work.
    c->OnKeyPress = [this](ui::TComponent*, char&) { SetNeedToSave(); };
  }
  // Only the first key typed records whether unsaved work existed before, so the number's exit can
  // restore that state. Example: a clean screen shows 5, the person types 5 again and leaves, the
  // stored numbers match, and fNeedToSave goes back to false.
  apCmp->OnKeyPress = [this](ui::TComponent*, char&) {
    if (!numberTyped_) needToSaveBeforeNumber_ = fNeedToSave;
    numberTyped_ = true;
    SetNeedToSave();
  };
  apCmp->OnExit = [this](ui::TComponent*) {
    // The shown number is taken before NumberExit runs, since that call may move the screen to a
    // different company and change strCurrent.
    const std::string shown = StoredNumber(strCurrent);
    NumberExit();
    // The number shown typed again leaves no unsaved work of its own.
    if (numberTyped_ && StoredNumber(apCmp->Text()) == shown) fNeedToSave = needToSaveBeforeNumber_;
    numberTyped_ = false;
  };
  for (ui::TComboBox* c : std::initializer_list<ui::TComboBox*>{cbBillingMethod, cbBalMethod, edtAcctState,
                                                                edtUndState, cbActiveStatus}) {
    // For these combo boxes a change of choice marks unsaved work, rather than a key press.
    c->OnChange = [this](ui::TComponent*) { SetNeedToSave(); };
  }
  for (ui::TEdit* c : {edtUserID, edtPassword, edtWebID}) {
    // The web login edits mark unsaved work on every change of their text.
    c->OnChange = [this](ui::TComponent*) { SetNeedToSave(); };
  }
  // Each phone and fax moves on to the next field by the phone rule of every screen.
  for (ui::TMaskEdit* c : {edtAcctPhone, edtAcctFax, edtUndPhone, edtUndFax}) {
    // When the last digit of the mask is typed, focus moves to the next tab stop after that
    // control.
    MoveOnAtLastDigit(*c, [c] { return GetNextTabStop(*c); });
  }

  MakeFieldLabels(this, {{apCmp, "lblCmp", "Company Code"}, {apParent, "lblParent", "Parent Company"}});
  FormCreate(kApOpenLine);
  // Save, Delete and Create New stay on with the "ap" file; each checks its right when pressed.
  SetToolbar(true, true, true, true);
  // AfterCreate runs last because it uses the grids, the ZIP edits and lvTheList, which all have
  // to exist by then.
  AfterCreate();
}

TfrmCmpPro::~TfrmCmpPro() {
  // The grids' data sources belong to DataFiles rather than to the form, so they are detached
  // before the form's controls are torn down.
  grdContact->DataSource = nullptr;
  RzDBGrid1->DataSource = nullptr;
}

void TfrmCmpPro::PrepareTables() {
  // The database name is set only while the table is closed; an open table keeps the one it
  // already has.
  if (!DataFiles->pvtCmpPrd.Active()) DataFiles->pvtCmpPrd.SetDatabaseName(riskdb);
  OpenTableHere(Contacts(), kContactTableName);
}

void TfrmCmpPro::AfterCreate() {
  if (!DataAcquired()) return;  // without the data module the export shows nothing
  grdContact->DataSource = DataFiles->dsCmpContact;
  RzDBGrid1->DataSource = DataFiles->dsSubCmpList;
  edtAcctZip->TblPVTable = &DataFiles->pvtZipCodes2;
  edtUndZip->TblPVTable = &DataFiles->pvtZipCodes2;
  // btnListRefersClick switches the height between this value and kCmpHeightListed.
  Height = kCmpHeightNormal;
  lvTheList->SetVisible(false);
  ClearField();
  // The two steps run under separate guards, so a failure while reading the ini path or the flag
  // still lets the combo list be tried.
  RunGuarded(TGuard::Creation(kCompanyScreen.creationError), [&] {
    sIniName = host_calls::GetMainDirectory() + "\\" + std::string(kCmpPolListFile);
    // Read with a default of false; when the flag is off, Shown disables the Web tab.
    usePolicyView_ = host_calls::GetIniBoolean("G_fUsePolicyView", false, "Settings");
  });
  RunGuarded(TGuard::Creation(kCompanyScreen.creationError), [&] { LoadIniComboList(); });
}

void TfrmCmpPro::Shown() {
  fWindowLoaded = true;
  agencyType_ = host_calls::GetChainAgyType();
  host_calls::WriteDebugLog("CurAgencyType = [" + std::string(1, agencyType_) + "]");
  // With no number shown, the controls stay empty and only the table's position is moved to the
  // first company.
  if (Trim(apCmp->Text()).empty()) {
    // The controls stay empty; the table stands on the first company, which Next steps from.
    LoadFirst();
    LocateCurrent();
  }
  btnFinance->SetEnabled(false);
  // The Admitted Status button is shown only for agency type 'M'; EnableCompanyButtons applies the
  // same rule again after each load.
  btnAdmitted->SetVisible(agencyType_ == 'M');
  if (!usePolicyView_) {
    for (int i = 0; i < pgCompany->PageCount(); ++i) {
      // The Web tab is found by its caption, so this comparison has to change together with the
      // caption given in the constructor.
      if (pgCompany->Pages(i)->Caption() == "&Web") {
        pgCompany->Pages(i)->SetEnabled(false);
        break;
      }
    }
  }
}

// --- Locating and loading -----------------------------------------------------------------

void TfrmCmpPro::LoadFirst() {
  TPvTable& companies = Table();
  strCmpNum.clear();
  // When the table is closed or empty, strCmpNum stays empty.
  if (!companies.Active()) return;
  companies.First();
  if (!companies.IsEmpty()) strCmpNum = companies.FieldByName("Number").AsString();
}

bool TfrmCmpPro::RefuseLocated() {
  // The byte is read from the raw key of the record just located; anything other than 'V' lets the
  // load continue.
  if (reinterpret_cast<const char*>(ApRec.Key())[kKindByte] != 'V') return false;
  ui::ShowMessage(Trim(strCmpNum) + std::string(kCmpIsVendor));
  // fSupressLoad stays set only while ClearField empties the controls, and is reset straight
  // afterwards.
  fSupressLoad = true;
  ClearField();
  fSupressLoad = false;
  // The refused number is dropped, so nothing after this treats it as the current company.
  strCmpNum.clear();
  return true;
}

void TfrmCmpPro::LoadFields(TPvTable& t) {
  // Records the number that is really on file; ShowCmpProfile hands this back to its caller.
  numberOnFile_ = StoredNumber(strCmpNum);
  auto column = [&](const char* name) { return t.FieldByName(name).AsString(); };
  // text trims the column's value while column returns it raw; the states, ZIPs and phones are
  // loaded untrimmed into their masked or combo controls.
  auto text = [&](const char* name) { return Trim(column(name)); };
  apCmp->SetText(Trim(strCmpNum));
  edtCmpName->SetText(text("Name"));
  edtAgentCode->SetText(text("AgentCode"));
  edtAgentSub->SetText(text("AgentSubCode"));
  edtContact->SetText(text("Contact"));
  edtAlphaCode->SetText(text("AlphaCode"));
  edtDOT->SetText(text("DOTCode"));
  edtNAIC->SetText(text("NAIC"));
  edtNYIDCode->SetText(text("NYIDCode"));
  edtAcctAdd1->SetText(text("AccAdd1"));
  edtAcctAdd2->SetText(text("AccAdd2"));
  edtAcctCity->SetText(text("AccCity"));
  edtUndAdd1->SetText(text("UndAdd1"));
  edtUndAdd2->SetText(text("UndAdd2"));
  edtUndCity->SetText(text("UndCity"));
  edtWebSite->SetText(text("WebSite"));
  // Shown in the same form that edtAgyComExit produces, for example 12.5 becomes
  // FormatThousands(12.5) followed by "%".
  edtAgyCom->SetText(FormatThousands(t.FieldByName("AgyCommision").AsFloat()) + "%");
  const std::string bill = text("BillMethodCd");
  // Only a code starting with 'D' selects Direct; an empty code or any other letter selects
  // Agency. WriteColumns writes back "D" or "A" to match.
  cbBillingMethod->SetItemIndex(!bill.empty() && bill[0] == 'D' ? 1 : 0);
  const std::string balance = text("BalMethodCd");
  // An empty code or one starting with 'B' selects Balance Forward, and any other, such as "O",
  // selects Open Item; a cleared screen defaults to Open Item instead.
  cbBalMethod->SetItemIndex(balance.empty() || balance[0] == 'B' ? 0 : 1);
  edtAcctState->SetIndexTo(column("AccState"));
  edtUndState->SetIndexTo(column("UndState"));
  edtAcctZip->SetText(column("AccZip"));
  edtAcctPhone->SetText(column("AccPhone"));
  edtAcctFax->SetText(column("AccFax"));
  edtUndZip->SetText(column("UndZip"));
  edtUndPhone->SetText(column("UndPhone"));
  edtUndFax->SetText(column("UndFax"));
  const std::string viewName = text("PolViewName");
  host_calls::WriteDebugLog("PolViewName = [" + viewName + "]");
  try {
    if (!viewName.empty()) {
      // If the stored name is not one of the ini sections, IndexOf gives no match and the combo is
      // left with nothing selected.
      cbWebType->SetItemIndex(cbWebType->IndexOf(viewName));
    } else {
      cbWebType->SetItemIndex(-1);
      const auto index = t.FieldByName("PolViewType").AsInteger();
      // The stored position is used only while it lies inside the list; with 3 items, a stored 5
      // leaves the selection at -1.
      if (index >= 0 && index < static_cast<int64_t>(cbWebType->Items.size())) {
        cbWebType->SetItemIndex(static_cast<int>(index));
      }
    }
  } catch (const std::exception&) {
    cbWebType->SetItemIndex(-1);
  }
  cbActiveStatus->SetItemIndex(t.FieldByName("InactiveAcct").AsBoolean() ? 1 : 0);
  edtUserID->SetText(text("UserID"));
  edtPassword->SetText(text("Password"));
  apRefersTo->SetText(text("CmpRefersTo"));
  edtWebID->SetText(text("AgentWebID"));
  fIsMaster = t.FieldByName("IsMasterCmp").AsBoolean();
  // A blank refers-to or a master flag makes the company its own master, and the field then shows
  // the company's own number.
  if (Trim(apRefersTo->Text()).empty() || fIsMaster) {
    apRefersTo->SetText(apCmp->Text());
    fIsMaster = true;
  }
  apParent->SetText(text("MyParentCmp"));
  fHasParent = t.FieldByName("fHasParentCmp").AsBoolean();
  // LoadSubsidiaries reads apParent, fHasParent and strCmpNum, so it has to run after all three
  // are set above.
  LoadSubsidiaries();
  btnListRefers->SetVisible(fIsMaster);
  if (fLoadFromIni) {
    lblWebID->SetEnabled(false);
    edtWebID->SetEnabled(false);
    // The ini section of the chosen web type decides whether the Web ID is enabled and whether the
    // Add Login button is shown.
    if (fUseAgentID(cbWebType->Text())) {
      lblWebID->SetEnabled(true);
      edtWebID->SetEnabled(true);
    }
    if (fUseIndPaswords(cbWebType->Text())) btnAddLogin->SetVisible(true);
  } else {
    // Without an ini list, the Web ID follows the combo's position alone.
    lblWebID->SetEnabled(cbWebType->ItemIndex() == 5);
    edtWebID->SetEnabled(cbWebType->ItemIndex() == 5);
  }
  EnableCompanyButtons(true);
  // Runs after fIsMaster is settled, so for a company that refers to another one the web login
  // controls end up disabled.
  apRefersToExit();
  btnAddContact->SetEnabled(true);
  // Runs last, so the contacts grid follows the number that has just been loaded.
  SetFilters();
}

void TfrmCmpPro::EnableCompanyButtons(bool loaded) {
  btnCommission->SetEnabled(loaded);
  btnFinance->SetEnabled(loaded);
  // An unloaded screen disables Commission, Finance and Admitted; a loaded one enables the first
  // two and enables Admitted only for agency type 'M'.
  if (!loaded) {
    btnAdmitted->SetEnabled(false);
    return;
  }
  btnAdmitted->SetEnabled(agencyType_ == 'M');
  btnAdmitted->SetVisible(agencyType_ == 'M');
}

void TfrmCmpPro::SetParentEnabled(bool enabled) {
  apParent->SetEnabled(enabled);
  ApPanel2->SetEnabled(enabled);
  lblParent->SetEnabled(enabled);
}

void TfrmCmpPro::LoadSubsidiaries() {
  platform::pvdb::TPvQuery& query = DataFiles->pvSubCmp;
  // A company with no parent is checked for subsidiaries instead; one that has a parent neither
  // shows nor queries any.
  if (Trim(apParent->Text()).empty() || !fHasParent) {
    apParent->SetText("");
    fHasParent = false;
    query.Close();
    query.SetDatabaseName(sqlname);
    query.SetSQL("Select * from Company where AgyCode = :agy and MyParentCmp = :parent and fHasParentCmp = 1");
    query.ParamByName("agy").SetAsString(host_calls::GetCurrentAgency());
    // The parameter uses the stored form of the number, which is the form WriteColumns writes into
    // MyParentCmp.
    query.ParamByName("parent").SetAsString(StoredNumber(strCmpNum));
    query.Open();
    const bool isParent = !query.IsEmpty();
    // A company that already has subsidiaries cannot be given a parent itself: its parent controls
    // are disabled and the subsidiaries tab is shown.
    SetParentEnabled(!isParent);
    tabSubsidiaries->TabVisible = isParent;
  } else {
    query.Close();
    query.ClearSQL();
    tabSubsidiaries->TabVisible = false;
    SetParentEnabled(true);
  }
}

void TfrmCmpPro::ClearField() {
  numberOnFile_.clear();
  strLastNum.clear();
  for (ui::TControl* c : std::initializer_list<ui::TControl*>{
           apCmp, edtCmpName, edtAgentCode, edtAgentSub, edtContact, edtDOT, edtNAIC, edtNYIDCode, edtAlphaCode,
           edtAcctAdd1, edtAcctAdd2, edtAcctCity, edtAcctZip, edtAcctPhone, edtAcctFax, edtUndAdd1, edtUndAdd2,
           edtUndCity, edtUndZip, edtUndPhone, edtUndFax, edtWebID, edtUserID, edtPassword, apRefersTo, apParent}) {
    c->SetText("");
  }
  for (TPKMStateComboBox* s : {edtAcctState, edtUndState}) {
    s->SetItemIndex(-1);
    s->SetText("");
  }
  edtAgyCom->SetText("0.000");
  cbBillingMethod->SetItemIndex(0);
  // A new company defaults to Open Item, which is position 1.
  cbBalMethod->SetItemIndex(1);
  cbActiveStatus->SetItemIndex(0);
  // The website field is pre-filled with the scheme.
  edtWebSite->SetText("http://");
  cbWebType->SetItemIndex(-1);
  fIsMaster = true;
  fHasParent = false;
  EnableCompanyButtons(false);
  btnAddContact->SetEnabled(false);
  SetParentEnabled(true);
  tabSubsidiaries->TabVisible = false;
  // The contacts grid follows the number field: an emptied screen lists no company's contacts.
  SetFilters();
  // Cleared last, so none of the defaults set above count as changes made by the person.
  ClearModifiedFlag();
}

void TfrmCmpPro::SetFilters() {
  // Quietly does nothing when the data module is missing or the contacts table is closed.
  if (DataFiles == nullptr || !Contacts().Active()) return;
  host_calls::WriteDebugLog("Setting Contact Filter");
  // Both the agency and the shown number pass through MakeString before they go into the filter.
  const std::string filter = "AgyCode = " + host_calls::MakeString(host_calls::GetCurrentAgency()) +
                             " and CmpNum =" + host_calls::MakeString(NumberText());
  Contacts().SetFilter(filter);
  host_calls::WriteDebugLog("Contact Filter [" + filter + "]");
  Contacts().SetFiltered(true);
  DataFiles->dsCmpContact->Enabled = true;
}

// --- The change list ------------------------------------------------------------------------

void TfrmCmpPro::ClearModifiedFlag() {
  TMaintScreen::ClearModifiedFlag();
  // The commission keeps no changed flag of its own, so its text at this moment becomes the
  // baseline that ChangedLog compares against.
  strCommissionPrevText = edtAgyCom->Text();
  numberTyped_ = false;
}

std::string TfrmCmpPro::ChangedLog() const {
  // The listed controls in the order the change list prints them (the numbers have no hint
  // and are never listed), each line ending in CR LF; then the commission, which keeps no
  // changed flag of its own, its line ending in CR alone.
  TChangeTracked* const listed[] = {
      edtAgentCode, edtAgentSub, edtContact,  edtCmpName,   edtAlphaCode, edtDOT,     edtNAIC,    edtNYIDCode,
      edtAcctAdd1,  edtAcctAdd2, edtAcctCity, edtAcctState, edtAcctZip,   edtUndAdd1, edtUndAdd2, edtUndCity,
      edtUndState,  edtUndZip};
  std::string log;
  for (TChangeTracked* c : listed) {
    // An edit undone back to the text as loaded is no change.
    if (!c->HasChanged() || c->TrackedText() == c->strPrevText) continue;
    log += c->TrackedControl().Hint + " has changed from " + c->strPrevText + " to " + c->TrackedText() +
           std::string(kCrLf);
  }
  // The commission is compared as displayed text, so "5.000%" against "5%" counts as a change.
  if (edtAgyCom->Text() != strCommissionPrevText) {
    log += edtAgyCom->Hint + " has changed from " + strCommissionPrevText + " to " + edtAgyCom->Text() + "\r";
  }
  return log;
}

// --- Field events ---------------------------------------------------------------------------

bool TfrmCmpPro::TakeUnknownNumber(const std::string& before) {
  // On a new item, an unknown number is taken as the new company's number and focus moves on to
  // the name.
  if (fNewItem) {
    FocusIfPossible(edtCmpName);
    return true;
  }
  // A number not on file gives way to the company shown: the number shown and the number
  // taken go back together, and the number typed leaves no unsaved work of its own.
  strCurrent = before;
  apCmp->SetText(Trim(before));
  strLastNum = NumberText();
  // Example: the screen was clean, a number not on file was typed, the old number is put back, and
  // fNeedToSave returns to false.
  if (numberTyped_) fNeedToSave = needToSaveBeforeNumber_;
  numberTyped_ = false;
  FocusIfPossible(apCmp);
  return true;
}

std::string TfrmCmpPro::AlphaForSave() const {
  // The alpha code is kept as built (unpadded; the "ap" record has a zero byte after a short
  // one), from the name's first characters.
  const std::string alpha = Trim(edtAlphaCode->Text());
  // A typed alpha code wins; otherwise one is built from the first 25 characters of the name with
  // kind 'C' and then trimmed.
  if (!alpha.empty()) return alpha;
  return Trim(host_calls::vDoAlphaKey(host_calls::LeftStr(edtCmpName->Text(), kAlphaNameWidth),
                                      kCompanyScreen.alphaSaveKind));
}

TGuard TfrmCmpPro::LoadGuard() const { return TGuard::Creation(kLoadError); }

void TfrmCmpPro::Trace(const std::string& line) const { host_calls::WriteDebugLog(line); }

void TfrmCmpPro::AuditWritten(bool added, const std::string& key) {
  // The extended-log entry carries the audit text's header alone and the number as typed.
  WriteExtendedLog(LogText(added ? kCompanyScreen.addLog : kCompanyScreen.editLog, key), apCmp->Text(), "");
}

void TfrmCmpPro::edtAgyComExit() {
  RunGuarded("edtAgyComExit", [&] {
    bool valid = false;
    double amount = 0;
    try {
      // A failure while converting counts as a valid zero, so the field then shows
      // FormatThousands(0) with "%", whereas an invalid amount shows "0.000%".
      amount = host_calls::StringToAmount(edtAgyCom->Text(), valid);
    } catch (const std::exception&) {
      amount = 0;
      valid = true;
    }
    edtAgyCom->SetText(valid ? FormatThousands(amount) + "%" : "0.000%");
  });
}

// --- Saving -----------------------------------------------------------------------------------

void TfrmCmpPro::WriteColumns(TPvTable& t, const std::string&) {
  const std::string typed = apCmp->Text();
  auto set = [&](const char* name, const std::string& value) { t.FieldByName(name).SetAsString(value); };
  set("Name", edtCmpName->Text());
  set("AgentCode", edtAgentCode->Text());
  set("AgentSubCode", edtAgentSub->Text());
  set("Contact", edtContact->Text());
  bool valid = false;
  // A commission that cannot be converted is saved as 0.0.
  const double commission = host_calls::StringToAmount(edtAgyCom->Text(), valid);
  t.FieldByName("AgyCommision").SetAsFloat(valid ? commission : 0.0);
  set("DOTCode", edtDOT->Text());
  set("BillMethodCd", cbBillingMethod->ItemIndex() == 1 ? "D" : "A");
  set("BalMethodCd", cbBalMethod->ItemIndex() == 0 ? "B" : "O");
  set("NAIC", edtNAIC->Text());
  set("NYIDCode", edtNYIDCode->Text());
  set("AccAdd1", edtAcctAdd1->Text());
  set("AccAdd2", edtAcctAdd2->Text());
  set("AccCity", edtAcctCity->Text());
  set("AccState", edtAcctState->Text());
  set("AccZip", edtAcctZip->Text());
  set("AccPhone", edtAcctPhone->Text());
  set("AccFax", edtAcctFax->Text());
  set("UndAdd1", edtUndAdd1->Text());
  set("UndAdd2", edtUndAdd2->Text());
  set("UndCity", edtUndCity->Text());
  set("UndState", edtUndState->Text());
  set("UndZip", edtUndZip->Text());
  set("UndPhone", edtUndPhone->Text());
  set("UndFax", edtUndFax->Text());
  set("WebSite", edtWebSite->Text());
  // Both the position and the text of the web type are saved; LoadFields prefers the text and
  // falls back to the position.
  t.FieldByName("PolViewType").SetAsInteger(cbWebType->ItemIndex());
  set("PolViewName", cbWebType->Text());
  set("UserID", edtUserID->Text());
  set("Password", edtPassword->Text());
  set("AgentWebID", edtWebID->Text());
  t.FieldByName("InactiveAcct").SetAsBoolean(cbActiveStatus->ItemIndex() == 1);
  const std::string refersTo = Trim(apRefersTo->Text());
  // Example: for company 5, a refers-to of 5 or a blank one makes it a master, and a blank
  // refers-to stores the company's own number as CmpRefersTo.
  fIsMaster = refersTo.empty() || refersTo == Trim(typed);
  set("CmpRefersTo", StoredNumber(refersTo.empty() ? strCmpNum : refersTo));
  t.FieldByName("IsMasterCmp").SetAsBoolean(fIsMaster);
  const std::string parent = Trim(apParent->Text());
  // A parent equal to the company's own number counts as no parent, and MyParentCmp is then stored
  // empty.
  fHasParent = !parent.empty() && parent != Trim(typed);
  set("MyParentCmp", fHasParent ? StoredNumber(parent) : std::string());
  t.FieldByName("fHasParentCmp").SetAsBoolean(fHasParent);
}

void TfrmCmpPro::FillApFields(TApImage& image) {
  // The "ap" record takes the name with kind 'C' and the accounting address, not the underwriting
  // one.
  PutApName(image, 'C');
  PutApAddress(image, edtAcctAdd1->Text(), edtAcctAdd2->Text(), edtAcctCity->Text(), edtAcctState->Text(),
               edtAcctZip->Text());
}

std::vector<TExtraField> TfrmCmpPro::SavedExtraFields(const std::string& number) const {
  // Written under the context company (an empty key), which the save sets to the company.
  return ExtraFieldsUnder({"0030231", "0030235", "0030545", "0030247", "0030314", "0030344", "0030308", "0030306",
                           "0030334", "0030367", "0030336", "0030350", "0030238", "0030236", "0030237", "0030312"},
                          Trim(number));
}

void TfrmCmpPro::StoreExtraFields() {
  std::string commission = edtAgyCom->Text();
  // Example: "12.500%" is written as "12.500", and a blank commission is written as "0".
  if (!commission.empty() && commission.back() == '%') commission.pop_back();
  if (Trim(commission).empty()) commission = "0";
  const std::pair<std::string_view, std::string> fields[] = {
      {"0030231", StripPhoneMask(edtAcctPhone->Text())},
      {"0030235", StripPhoneMask(edtAcctFax->Text())},
      {"0030545", edtContact->Text()},
      {"0030247", edtNAIC->Text()},
      {"0030314", edtAgentCode->Text()},
      {"0030344", edtAgentSub->Text()},
      {"0030308", cbBillingMethod->ItemIndex() == 1 ? "D" : "A"},
      {"0030306", cbBalMethod->ItemIndex() == 0 ? "B" : "O"},
      {"0030334", edtUndAdd1->Text()},
      {"0030367", edtUndAdd2->Text()},
      {"0030336", edtUndCity->Text()},
      {"0030350", edtUndState->Text()},
      {"0030238", host_calls::LeftStr(edtUndZip->Text(), 5)},
      {"0030236", StripPhoneMask(edtUndPhone->Text())},
      {"0030237", StripPhoneMask(edtUndFax->Text())},
  };
  const auto& calls = host_calls::Calls();
  const std::string number = Trim(apCmp->Text());
  // The company is set in the chain before the files are opened, so every write below lands under
  // this company's empty context key.
  calls.SetChainCmpNum(number.c_str());
  calls.OpenDBFiles2();
  // The result of each write is discarded; the files are closed after all of them.
  for (const auto& [field, value] : fields) (void)PutExtraField(field, value, "");
  (void)PutExtraField("0030312", commission, "", "$");
  calls.CloseDBFiles();
}

void TfrmCmpPro::Saved() {
  btnAddContact->SetEnabled(true);
  EnableCompanyButtons(true);
  // A saved company becomes the number that ShowCmpProfile hands back to its caller.
  numberOnFile_ = strCmpNum;
}

// --- Actions ----------------------------------------------------------------------------------

void TfrmCmpPro::NewItemStarted() { pgCompany->SetActivePage(tabInfo); }

void TfrmCmpPro::RefreshContacts() {
  // Refiltering only, without a new filter string; the contacts table's filter is left as it was
  // set before.
  if (DataFiles != nullptr) Refilter(Contacts());
}

void TfrmCmpPro::grdContactDblClick() {
  RunGuarded("grdContactDblClick", [&] {
    TPvTable& contacts = Contacts();
    if (!contacts.Active() || contacts.IsEmpty()) return;
    // The first seven characters of the contact's number are used as its key.
    const std::string contact = host_calls::LeftStr(contacts.FieldByName("Number").AsString(), 7);
    OpenCompanyContact(this, NumberText(), contact);
    // The refresh runs after the modal contact screen has closed, so edits made there show up in
    // the grid.
    RefreshContacts();
  });
}

void TfrmCmpPro::btnAddContactClick() {
  RunGuarded("btnAddContactClick", [&] {
    OpenCompanyContact(this, NumberText(), std::string(kAutoNumber));
    // The filter is rebuilt before the refresh so the new contact appears under the current
    // number.
    SetFilters();
    RefreshContacts();
  });
}

void TfrmCmpPro::btnRefreshContactsClick() {
  RunGuarded("btnRefreshContactsClick", [&] {
    SetFilters();
    RefreshContacts();
  });
}

void TfrmCmpPro::btnCommissionClick() {
  // Each of these buttons first goes through CheckForSave and does nothing further when that
  // returns false.
  if (!CheckForSave(this)) return;
  strCmpNum = NumberText();
  // The company is set in the chain before the commission window opens, so the window works on
  // this company.
  host_calls::Calls().SetChainCmpNum(strCmpNum.c_str());
  host_calls::Calls().vDoCmpCommWindow(0);
}

void TfrmCmpPro::btnAdmittedClick() {
  if (!CheckForSave(this)) return;
  const std::string agency = host_calls::GetCurrentAgency();
  const std::string company = NumberText();
  host_calls::Calls().iShowAdmitProfile(agency.c_str(), company.c_str(), nullptr, nullptr);
}

void TfrmCmpPro::btnFinanceClick() {
  if (!CheckForSave(this)) return;
  ShowFinanceScreen(apCmp->Text().c_str());
}

// --- The web tab ----------------------------------------------------------------------------

void TfrmCmpPro::LoadIniComboList() {
  host_calls::WriteDebugLog("LoadIniComboList");
  const platform::winenv::IniFile ini(sIniName);
  host_calls::WriteDebugLog("ReadSections");
  const std::vector<std::string> sections = ini.ReadSections();
  // With no sections, the file is taken as not found: fLoadFromIni stays false and the combo keeps
  // its single empty item.
  if (sections.empty()) {
    host_calls::LogError("Could not locate policy view configuration file. File: " + sIniName, kExportErrorCode);
    ui::ShowMessage("Could not locate policy view configuration file.");
  } else {
    fLoadFromIni = true;
    host_calls::WriteDebugLog("Clear List");
    cbWebType->Clear();
    host_calls::WriteDebugLog("Add List to CBox");
    for (const std::string& section : sections) cbWebType->AddItem(section);
  }
  host_calls::WriteDebugLog("Exit LoadIniComboList");
}

bool TfrmCmpPro::ReadIniFlag(std::string_view webType, std::string_view key, const char* name) const {
  host_calls::WriteDebugLog("Inside " + std::string(name) + "(sName=" + std::string(webType) + ")");
  bool result = false;
  // A blank web type gives false without reading the file at all.
  if (!Trim(webType).empty()) {
    try {
      // A missing key reads as "No"; only a value whose first character is 'y' or 'Y' gives true,
      // so "Yes" counts and "No" or "" do not.
      const std::string value = Trim(platform::winenv::IniFile(sIniName).ReadString(webType, key, "No"));
      result = !value.empty() && std::tolower(static_cast<unsigned char>(value[0])) == 'y';
    } catch (const std::exception& e) {
      host_calls::LogError("Error reading ini:" + std::string(e.what()), kExportErrorCode);
      result = false;
    }
  }
  host_calls::WriteDebugLog("Exit " + std::string(name));
  return result;
}

bool TfrmCmpPro::fUseAgentID(std::string_view webType) const {
  return ReadIniFlag(webType, "UseAgentID", "fUseAgentID");
}

bool TfrmCmpPro::fUseIndPaswords(std::string_view webType) const {
  return ReadIniFlag(webType, "UseOwnLogin", "fUseIndPaswords");
}

void TfrmCmpPro::cbWebTypeChange() {
  RunGuarded("cbWebTypeChange", [&] {
    if (fLoadFromIni) {
      const std::string webType = cbWebType->Text();
      lblWebID->SetEnabled(false);
      edtWebID->SetEnabled(false);
      if (fUseAgentID(webType)) {
        lblWebID->SetEnabled(true);
        edtWebID->SetEnabled(true);
      }
      // Unlike LoadFields, this sets the Add Login button's visibility both ways.
      btnAddLogin->SetVisible(fUseIndPaswords(webType));
    } else {
      const std::string message = "Could not locate Policy view configuration file. File: " + sIniName;
      host_calls::LogError(message, kExportErrorCode);
      ui::ShowMessage(message);
    }
    // Any change of web type is marked as unsaved work, including when no ini list was loaded.
    fNeedToSave = true;
  });
}

void TfrmCmpPro::apRefersToExit() {
  const std::string refersTo = Trim(apRefersTo->Text());
  // A company that refers to some other company loses its own web login: the login, web type and
  // Add Login controls are disabled.
  fIsMaster = refersTo.empty() || refersTo == Trim(apCmp->Text());
  for (ui::TControl* c :
       std::initializer_list<ui::TControl*>{btnAddLogin, cbWebType, edtUserID, edtWebID, edtPassword}) {
    c->SetEnabled(fIsMaster);
  }
  btnListRefers->SetVisible(fIsMaster);
}

void TfrmCmpPro::btnListRefersClick() {
  // A height of 400 or more is read as the list being open, so a press now closes it.
  if (Height >= 400) {
    Height = kCmpHeightNormal;
    lvTheList->SetVisible(false);
    btnListRefers->SetCaption("List");
    return;
  }
  Height = kCmpHeightListed;
  lvTheList->Items.Clear();
  lvTheList->SetVisible(true);
  // The referring companies are read on a cursor of their own, so the screen's company
  // table keeps its filter and its place.
  TPvTable referrers("pvtReferrers");
  referrers.SetDatabaseName(riskdb);
  referrers.SetSessionName(kProfileSessionName);
  referrers.SetTableName("Company");
  referrers.SetFilter("AgyCode = " + host_calls::MakeString(host_calls::GetCurrentAgency()) +
                      " and CmpRefersTo =" + host_calls::MakeString(NumberText()));
  referrers.SetFiltered(true);
  referrers.Open();
  for (referrers.First(); !referrers.Eof(); referrers.Next()) {
    // Master companies are skipped, so the company itself, which refers to its own number, does
    // not appear in the list.
    if (referrers.FieldByName("IsMasterCmp").AsBoolean()) continue;
    platform::ui::TListItem& item = lvTheList->Items.Add();
    item.Caption = Trim(referrers.FieldByName("Number").AsString());
    item.SubItems = {Trim(referrers.FieldByName("Name").AsString())};
  }
  referrers.Close();
  btnListRefers->SetCaption("Hide");
}

void TfrmCmpPro::btnAddLoginClick() {
  bool view = false;
  bool add = false;
  bool edit = false;
  bool del = false;
  // All four flags are fetched, but only the edit right decides whether the dialog opens.
  GetSecurityFlags(host_calls::GetCurrentAgency(), kSecurityCompany, view, add, edit, del);
  if (!edit) {
    ui::ShowMessage(kAccessDenied);
    return;
  }
  auto dialog = std::make_unique<TfrmAddLogin>(this);
  dialog->sAgy = host_calls::GetCurrentAgency();
  // The dialog gets the number as NumberText returns it.
  dialog->sCmp = NumberText();
  dialog->ShowModal();
}

}  // namespace profiles

extern "C" {

int32_t ShowCmpProfile(char* number) {
  // A null pointer is read as an empty number, which opens the agency's first company.
  const std::string requested = number == nullptr ? std::string() : std::string(number);
  // Any failure inside the export is handled by GuardedExport, which returns mrCancel for it.
  return profiles::GuardedExport("ShowCmpProfile", int32_t{platform::ui::mrCancel}, [&]() -> int32_t {
    profiles::host_calls::WriteDebugLog("ShowCmpProfile(" + requested + ")");
    // The subsidiaries list reads the SQL database too.
    profiles::FillDataPaths(true);
    profiles::host_calls::WriteDebugLog("Calling create");
    auto screen = std::make_unique<profiles::TfrmCmpPro>(nullptr);
    // The screen's construction already told the person about the missing data module, so only the
    // cancel result is returned here.
    if (profiles::DataFiles == nullptr) return platform::ui::mrCancel;  // no data module: the person was told
    profiles::host_calls::WriteDebugLog("Calling SetCurrent");
    // Without the view right the screen is closed before any company is loaded.
    if (!screen->ViewSec) {
      platform::ui::ShowMessage(profiles::kAccessDenied);
      screen->Close();
      return platform::ui::mrCancel;
    }
    // The requested number is padded to the profile code width, the form in which the table stores
    // it.
    screen->strCmpNum = platform::base::StoredCode(requested, platform::base::kProfileCodeWidth);
    if (!platform::base::Trim(requested).empty()) {
      profiles::host_calls::WriteDebugLog("Calling LoadScreen");
      screen->LoadScreen();
      profiles::host_calls::WriteDebugLog("Calling ShowModal");
    } else {
      // A blank number opens the agency's first company, filled in.
      screen->LoadFirst();
      screen->LoadScreen();
    }
    const int32_t result = screen->ShowModal();
    // Only a company the screen loaded or saved goes back; a number not on file, left
    // unsaved, gives the caller nothing new.
    const std::string onFile = screen->NumberOnFile();
    // The caller's buffer is written only when a company is on file, and CopyBack is limited to
    // kExchangeNumberLength characters plus one.
    if (!onFile.empty()) profiles::CopyBack(number, profiles::kExchangeNumberLength + 1, onFile);
    return result;
  });
}

}  // extern "C"
