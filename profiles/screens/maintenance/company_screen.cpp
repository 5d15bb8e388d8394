// File: profiles/screens/maintenance/company_screen.cpp
#include "profiles/screens/maintenance/company_screen.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>
#include <exception>
#include <memory>

#include "platform/base/stored_code.h"
#include "platform/base/text.h"
#include "platform/kettrel/kettrel_api.h"
#include "platform/pvdb/table.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/message_loop.h"
#include "platform/winenv/ini_file.h"
#include "profiles/core/audit_records.h"
#include "profiles/core/data_files.h"
#include "profiles/core/data_paths.h"
#include "profiles/core/export_guard.h"
#include "profiles/core/help_map.h"
#include "profiles/core/host_calls.h"
#include "profiles/core/kettrel_loader.h"
#include "profiles/core/rights.h"
#include "profiles/core/show_dispatch.h"
#include "profiles/screens/contacts/cmp_contacts_screen.h"
#include "profiles/screens/maintenance/company_login.h"
#include "profiles/screens/frame/export_frame.h"
#include "profiles/screens/frame/maint_screen.h"
#include "profiles/screens/maintenance/prem_fin_screen.h"
#include "profiles/screens/frame/profile_print.h"
#include "profiles/screens/frame/screen_parts.h"
#include "profiles/screens/frame/screen_text.h"

namespace profiles {

namespace ui = platform::ui;
using platform::base::StoredCode;
using platform::base::Trim;
using platform::pvdb::TPvTable;
using platform::pvdb::Value;

namespace {

constexpr const char* kPhoneMask = "!\\(999\\)999-9999;1;_";
constexpr std::string_view kCompanyTableName = "Company Table";
constexpr std::string_view kContactTableName = "Contact Table";
constexpr std::string_view kAutoNumber = "*AUTO*";
constexpr std::string_view kCrLf = "\r\n";
constexpr size_t kAlpOffset = 19;
constexpr size_t kAlpWidth = 6;
constexpr size_t kNameOffset = 25;
constexpr size_t kNameWidth = 25;
constexpr size_t kKindByte = 50;
constexpr int kHelpTopic = 18;

TPvTable& Companies() {
  if (DataFiles == nullptr) throw ui::EInvalidOperation("The data module is not available");
  return DataFiles->pvtCompany;
}

TPvTable& Contacts() {
  if (DataFiles == nullptr) throw ui::EInvalidOperation("The data module is not available");
  return DataFiles->tblCmpContact;
}

// Refilter: filtering off and on again, so a grid shows what changed underneath it.
void Refilter(TPvTable& table) {
  if (!table.Active()) return;
  table.SetFiltered(false);
  table.SetFiltered(true);
}

// OpenCompanyContact: the company-contact screen on (company, contact) owned by owner, shown
// modally and freed; "*AUTO*" opens a new contact.
void OpenCompanyContact(ui::TForm* owner, const std::string& company, const std::string& contact) {
  auto screen = std::make_unique<TfrmCmpCont>(owner);
  screen->SetCurrent(company, contact);
  screen->LoadScreen();
  screen->ShowModal();
}

}  // namespace

template <class T>
T* TfrmCmpPro::Make(ui::TWinControl* parent, const char* name, const char* hint) {
  return MakeControl<T>(this, parent, name, hint);
}

TfrmCmpPro::TfrmCmpPro(ui::TComponent* owner) : ui::TForm(owner) {
  SetName("frmCmpPro");
  SetCaption("Company Profile");
  BorderStyle = ui::TFormBorderStyle::bsDialog;
  Position = ui::TPosition::poMainFormCenter;
  UnattendedResult = ui::mrCancel;

  ToolBar1 = Make<ui::TToolBar>(this, "ToolBar1");
  btnSearch = MakeToolButton(this, ToolBar1, "btnSearch", "Find", "Find - Find a company.");
  btnFirst = MakeToolButton(this, ToolBar1, "btnFirst", "", "First - Skip to the first company.");
  btnPrev = MakeToolButton(this, ToolBar1, "btnPrev", "", "Previous - Skip to the previous company.");
  btnNext = MakeToolButton(this, ToolBar1, "btnNext", "", "Next - Skip to the next company.");
  btnLast = MakeToolButton(this, ToolBar1, "btnLast", "", "Last - Skip to the last company.");
  btnAdd = MakeToolButton(this, ToolBar1, "btnAdd", "Create New", "Create New - Create a new company profile.");
  btnPrint = MakeToolButton(this, ToolBar1, "btnPrint", "Print List", "Print List - Print a list of company profiles.");
  btnHistory = MakeToolButton(this, ToolBar1, "btnHistory", "History", "History - View company profile history.");
  btnDelete = MakeToolButton(this, ToolBar1, "btnDelete", "Delete", "Delete - Delete company profile.");
  btnWikiHelp = MakeToolButton(this, ToolBar1, "btnWikiHelp", "Wiki", "Wiki Help Documentation");
  btnSave = MakeToolButton(this, ToolBar1, "btnSave", "&Save", "Save - Save this profile item. (Alt + S)");
  RzToolButton11 =
      MakeToolButton(this, ToolBar1, "RzToolButton11", "E&xit", "Exit - Exit the profile window. (Alt + X)");
  btnSearch->OnClick = [this](ui::TComponent*) { btnSearchClick(); };
  WireStepButtons({btnFirst, btnPrev, btnNext, btnLast},
                  [this](TStep step) { RunGuarded(StepHandlerName(step), [&] { StepList(step); }); });
  btnAdd->OnClick = [this](ui::TComponent*) { btnNewClick(); };
  btnPrint->OnClick = [this](ui::TComponent*) { Button1Click(); };
  btnHistory->OnClick = [this](ui::TComponent*) { btnHistoryClick(); };
  btnDelete->OnClick = [this](ui::TComponent*) { btnDeleteClick(); };
  btnWikiHelp->OnClick = [this](ui::TComponent*) { btnWikiHelpClick(); };
  btnSave->OnClick = [this](ui::TComponent*) { btnSaveClick(); };
  RzToolButton11->OnClick = [this](ui::TComponent*) { Close(); };

  pgCompany = Make<ui::TPageControl>(this, "pgCompany");
  auto page = [&](const char* name, const char* caption) {
    return MakeTabSheet(this, pgCompany, name, caption);
  };
  tabInfo = page("tabInfo", "&Company Info");
  tabAddresses = page("tabAddresses", "A&ddresses");
  tabContacts = page("tabContacts", "Con&tacts");
  tabWeb = page("tabWeb", "&Web");
  tabSubsidiaries = page("tabSubsidiaries", "S&ubsidiaries");
  StatusBar1 = Make<ui::TStatusBar>(this, "StatusBar1");

  // "&Company Info".
  apCmp = Make<TApNumber>(tabInfo, "apCmp");
  apCmp->SetApType(atCompany);
  apCmp->SetMaxLength(3);
  apCmp->SetIfBlank(ibBlankIsInvalid);
  apCmp->PreventProfileScreen = true;
  apCmp->InstantUpdate = false;
  apCmp->OnExit = [this](ui::TComponent*) { apCmpExit(); };
  edtCmpName = Make<TAutoAdvanceEdit>(tabInfo, "edtCmpName", "Company Name");
  edtCmpName->SetMaxLength(50);
  edtAgentCode = Make<TAutoAdvanceEdit>(tabInfo, "edtAgentCode", "Agent Code");
  edtAgentSub = Make<TAutoAdvanceEdit>(tabInfo, "edtAgentSub", "Agent Code Ext");
  edtContact = Make<TAutoAdvanceEdit>(tabInfo, "edtContact", "Contact Name");
  edtAgyCom = Make<ui::TMaskEdit>(tabInfo, "edtAgyCom", "Default Commission");
  edtAgyCom->OnExit = [this](ui::TComponent*) { edtAgyComExit(); };
  edtAlphaCode = Make<TAutoAdvanceEdit>(tabInfo, "edtAlphaCode", "Alpha Code");
  edtAlphaCode->SetMaxLength(6);
  edtAlphaCode->OnEnter = [this](ui::TComponent*) { edtAlphaCodeEnter(); };
  edtDOT = Make<TAutoAdvanceEdit>(tabInfo, "edtDOT", "DOT Code");
  cbBillingMethod = Make<TPKMComboBox>(tabInfo, "cbBillingMethod", "Billing Method");
  cbBillingMethod->Style = ui::TComboBoxStyle::csDropDownList;
  cbBillingMethod->AddItem("Agency", "A");
  cbBillingMethod->AddItem("Direct", "D");
  cbBalMethod = Make<TPKMComboBox>(tabInfo, "cbBalMethod", "Balance Method");
  cbBalMethod->Style = ui::TComboBoxStyle::csDropDownList;
  cbBalMethod->AddItem("Balance Forward", "B");
  cbBalMethod->AddItem("Open Item", "O");
  edtNAIC = Make<TAutoAdvanceEdit>(tabInfo, "edtNAIC", "NAIC Code");
  edtNYIDCode = Make<TAutoAdvanceEdit>(tabInfo, "edtNYIDCode", "NT ID Code");
  edtNYIDCode->SetMaxLength(3);
  edtNAIC->SetAdvanceTo(edtNYIDCode);
  btnNYIDCodeLookup = Make<ui::TButton>(tabInfo, "btnNYIDCodeLookup");
  btnNYIDCodeLookup->SetCaption("Look Up");
  btnNYIDCodeLookup->SetVisible(false);
  cbActiveStatus = Make<ui::TComboBox>(tabInfo, "cbActiveStatus", "Active Status");
  cbActiveStatus->Style = ui::TComboBoxStyle::csDropDownList;
  cbActiveStatus->AddItem("Active");
  cbActiveStatus->AddItem("Inactive");
  lblParent = Make<ui::TLabel>(tabInfo, "lblParent");
  lblParent->SetCaption("Parent Company");
  apParent = Make<TApNumber>(tabInfo, "apParent");
  apParent->SetApType(atCompany);
  apParent->SetMaxLength(3);
  apParent->SetIfBlank(ibBlankMeansNone);
  apParent->InstantUpdate = true;
  apParent->PreventProfileScreen = true;
  ApPanel2 = Make<TApPanel>(tabInfo, "ApPanel2");
  apParent->SetApPanel(ApPanel2);
  btnCommission = Make<ui::TButton>(tabInfo, "btnCommission");
  btnCommission->SetCaption("Commission &%");
  btnCommission->OnClick = [this](ui::TComponent*) { btnCommissionClick(); };
  btnAdmitted = Make<ui::TButton>(tabInfo, "btnAdmitted");
  btnAdmitted->SetCaption("Admitted Status");
  btnAdmitted->OnClick = [this](ui::TComponent*) { btnAdmittedClick(); };
  btnFinance = Make<ui::TButton>(tabInfo, "btnFinance");
  btnFinance->SetCaption("&Finance Rates");
  btnFinance->OnClick = [this](ui::TComponent*) { btnFinanceClick(); };
  edtNYIDCode->SetAdvanceTo(btnCommission);

  // "A&ddresses".
  struct Address {
    TAutoAdvanceEdit*& add1;
    TAutoAdvanceEdit*& add2;
    TAutoAdvanceEdit*& city;
    TPKMStateComboBox*& state;
    TKivZipCodeEdit*& zip;
    ui::TMaskEdit*& phone;
    ui::TMaskEdit*& fax;
  };
  auto address = [&](const Address& a, const char* prefix, const char* group, const char* phoneHint,
                     const char* faxHint) {
    const std::string p(prefix);
    const std::string g(group);
    auto name = [&](const char* suffix) { return std::string("edt") + p + suffix; };
    a.add1 = Make<TAutoAdvanceEdit>(tabAddresses, name("Add1").c_str(), (g + " Address 1").c_str());
    a.add2 = Make<TAutoAdvanceEdit>(tabAddresses, name("Add2").c_str(), (g + " Address 2").c_str());
    a.city = Make<TAutoAdvanceEdit>(tabAddresses, name("City").c_str(), (g + " City").c_str());
    a.city->SetTabStop(false);
    a.state = Make<TPKMStateComboBox>(tabAddresses, name("State").c_str(), (g + " State").c_str());
    a.state->AutoAdvance = false;
    a.zip = Make<TKivZipCodeEdit>(tabAddresses, name("Zip").c_str(), (g + " Zipcode").c_str());
    a.zip->SetEditMask(kUsZipMask);
    a.zip->FieldName = "ZipCode";
    a.zip->SetCityField(a.city);
    a.zip->SetStateField(a.state);
    a.state->SetZipCode(a.zip);
    a.phone = Make<ui::TMaskEdit>(tabAddresses, name("Phone").c_str(), phoneHint);
    a.phone->SetEditMask(kPhoneMask);
    a.fax = Make<ui::TMaskEdit>(tabAddresses, name("Fax").c_str(), faxHint);
    a.fax->SetEditMask(kPhoneMask);
  };
  address({edtAcctAdd1, edtAcctAdd2, edtAcctCity, edtAcctState, edtAcctZip, edtAcctPhone, edtAcctFax}, "Acct",
          "Accounting", "Accounting Claim Phone No", "Accounting Fax Number");
  address({edtUndAdd1, edtUndAdd2, edtUndCity, edtUndState, edtUndZip, edtUndPhone, edtUndFax}, "Und",
          "Underwriting", "Underwriting Phone Number", "Underwriting Fax Number");

  // "Con&tacts".
  grdContact = Make<ui::TDBGrid>(tabContacts, "grdContact");
  grdContact->Columns = {{"Number", "Number"}, {"Name", "Name"}, {"Phone1", "Phone"},
                         {"Phone4", "Fax"},    {"Phone3", "Cell"}, {"email", "email"}};
  grdContact->OnDblClick = [this](ui::TComponent*) { grdContactDblClick(); };
  auto* contactBar = Make<ui::TToolBar>(tabContacts, "tbContacts");
  btnAddContact = MakeToolButton(this, contactBar, "btnAddContact", "Cre&ate New Contact", "");
  btnAddContact->OnClick = [this](ui::TComponent*) { btnAddContactClick(); };
  btnRefreshContacts = MakeToolButton(this, contactBar, "btnRefreshContacts", "&Refresh", "");
  btnRefreshContacts->OnClick = [this](ui::TComponent*) { btnRefreshContactsClick(); };

  // "&Web".
  edtWebSite = Make<ui::TEdit>(tabWeb, "edtWebSite");
  cbWebType = Make<ui::TComboBox>(tabWeb, "cbWebType");
  cbWebType->Style = ui::TComboBoxStyle::csDropDownList;
  cbWebType->Sorted = true;
  cbWebType->AddItem("");
  cbWebType->OnChange = [this](ui::TComponent*) { cbWebTypeChange(); };
  edtUserID = Make<ui::TEdit>(tabWeb, "edtUserID");
  edtUserID->SetMaxLength(254);
  edtUserID->OnChange = [this](ui::TComponent*) { MarkNeedToSave(); };
  edtPassword = Make<ui::TEdit>(tabWeb, "edtPassword");
  edtPassword->PasswordChar = '*';
  edtPassword->OnChange = [this](ui::TComponent*) { MarkNeedToSave(); };
  lblWebID = Make<ui::TLabel>(tabWeb, "lblWebID");
  lblWebID->SetCaption("Agent ID");
  lblWebID->SetEnabled(false);
  edtWebID = Make<ui::TEdit>(tabWeb, "edtWebID");
  edtWebID->SetEnabled(false);
  edtWebID->OnChange = [this](ui::TComponent*) { MarkNeedToSave(); };
  apRefersTo = Make<TApNumber>(tabWeb, "apRefersTo");
  apRefersTo->SetApType(atCompany);
  apRefersTo->SetMaxLength(3);
  apRefersTo->InstantUpdate = true;
  apRefersTo->PreventProfileScreen = true;
  ApPanel1 = Make<TApPanel>(tabWeb, "ApPanel1");
  apRefersTo->SetApPanel(ApPanel1);
  apRefersTo->OnExit = [this](ui::TComponent*) { RunGuarded("apRefersToExit", [&] { apRefersToExit(); }); };
  btnListRefers = Make<ui::TButton>(tabWeb, "btnListRefers");
  btnListRefers->SetCaption("List ");
  btnListRefers->OnClick = [this](ui::TComponent*) { RunGuarded("btnListRefersClick", [&] { btnListRefersClick(); }); };
  btnAddLogin = Make<ui::TButton>(tabWeb, "btnAddLogin");
  btnAddLogin->SetCaption("Add Login");
  btnAddLogin->OnClick = [this](ui::TComponent*) { RunGuarded("btnAddLoginClick", [&] { btnAddLoginClick(); }); };
  auto* listPanel = Make<ui::TPanel>(tabWeb, "pnlRefers");
  lvTheList = Make<ui::TListView>(listPanel, "lvTheList");
  lvTheList->AddColumn("Code", 60);
  lvTheList->AddColumn("Name", 250);

  // "S&ubsidiaries".
  RzDBGrid1 = Make<ui::TDBGrid>(tabSubsidiaries, "RzDBGrid1");
  RzDBGrid1->Columns = {{"Number", "Number"}, {"Name", "Name"}, {"Contact", "Contact"}, {"AccPhone", "Phone"}};

  // The change list's order, then the other tracked controls.
  tracked_ = {edtAgentCode, edtAgentSub, edtContact, edtCmpName, edtAlphaCode, edtDOT,      edtNAIC,
              edtNYIDCode,  edtAcctAdd1, edtAcctAdd2, edtAcctCity, edtAcctState, edtAcctZip, edtUndAdd1,
              edtUndAdd2,   edtUndCity,  edtUndState, edtUndZip,  apCmp,        apParent,   apRefersTo};

  // Change marking: a key typed in these, a choice in these. The ZIP codes, alpha code, NY ID,
  // website, refers-to and parent are unsaved work too, though not all are in the change list.
  for (ui::TWinControl* c : std::initializer_list<ui::TWinControl*>{
           apCmp, edtCmpName, edtAgentCode, edtAgentSub, edtContact, edtAgyCom, edtDOT, edtNAIC, edtAcctAdd1,
           edtAcctAdd2, edtAcctCity, edtUndAdd1, edtUndAdd2, edtUndCity, edtAcctPhone, edtAcctFax, edtUndPhone,
           edtUndFax, edtAcctZip, edtUndZip, edtAlphaCode, edtNYIDCode, edtWebSite, apRefersTo, apParent}) {
    c->OnKeyPress = [this](ui::TComponent*, char&) { MarkNeedToSave(); };
  }
  apCmp->OnKeyPress = [this](ui::TComponent*, char&) {
    if (!numberTyped_) needToSaveBeforeNumber_ = fNeedToSave;
    numberTyped_ = true;
    MarkNeedToSave();
  };
  for (ui::TComboBox* c : std::initializer_list<ui::TComboBox*>{cbBillingMethod, cbBalMethod, edtAcctState,
                                                                edtUndState, cbActiveStatus}) {
    c->OnChange = [this](ui::TComponent*) { MarkNeedToSave(); };
  }
  for (ui::TMaskEdit* c : {edtAcctPhone, edtAcctFax, edtUndPhone, edtUndFax}) {
    c->OnChange = [this, c](ui::TComponent*) {
      RunGuarded("edtAcctPhoneChange", [&] {
        // A fully typed number moves on to the next field.
        if (fWindowLoaded && Trim(c->Text()).size() == c->EditText().size() && c->Focused()) {
          if (auto* parent = c->Parent()) parent->SelectNext(c, true, true);
        }
      });
    };
  }

  OnShow = [this](ui::TComponent*) { FormShow(); };
  OnCloseQuery = [this](ui::TComponent*, bool& canClose) { canClose = FormCloseQuery(); };
  OnClose = [this](ui::TComponent*, ui::TCloseAction&) { FormClose(); };
  FormCreate();
}

TfrmCmpPro::~TfrmCmpPro() {
  ReleaseResources();
  grdContact->DataSource = nullptr;
  RzDBGrid1->DataSource = nullptr;
  DestroyComponents();
}

// --- Creation and closing -----------------------------------------------------------------

void TfrmCmpPro::FormCreate() {
  fLoadFromIni = false;
  fWindowLoaded = false;
  fNewItem = false;
  pgCompany->SetActivePage(tabInfo);
  RunGuarded(TGuard::Creation("Error creating company profile:"), [&] {
    dataAcquired_ = InitDataFiles(this);
    if (!dataAcquired_) return;
    grdContact->DataSource = DataFiles->dsCmpContact;
    RzDBGrid1->DataSource = DataFiles->dsSubCmpList;
  });
  if (!dataAcquired_) return;  // without the data module the export shows nothing
  Height = kCmpHeightNormal;
  lvTheList->SetVisible(false);
  ClearField();
  apCmp->SetText("");
  RunGuarded(TGuard::Creation("Error creating company profile:"), [&] {
    sIniName = host_calls::GetMainDirectory() + "\\" + std::string(kCmpPolListFile);
    usePolicyView_ = host_calls::GetIniBoolean("G_fUsePolicyView", false, "Settings");
    vSetMemoSecValues();
  });
  RunGuarded(TGuard::Creation("Error creating company profile:"), [&] {
    TPvTable& companies = Companies();
    companyOpenedHere_ = !companies.Active();
    PVTableOpen(companies, kCompanyTableName);
    if (!DataFiles->pvtCmpPrd.Active()) DataFiles->pvtCmpPrd.SetDatabaseName(riskdb);
    contactsOpenedHere_ = !Contacts().Active();
    PVTableOpen(Contacts(), kContactTableName);
    companies.SetFilter("AgyCode = " + host_calls::MakeString(host_calls::GetCurrentAgency()));
    companies.SetFiltered(true);
    if (!DataFiles->pvtZipCodes2.Active()) {
      DataFiles->pvtZipCodes2.SetDatabaseName(riskdb);
      PVTableOpen(DataFiles->pvtZipCodes2, "Zip Codes");
    }
    edtAcctZip->TblPVTable = &DataFiles->pvtZipCodes2;
    edtUndZip->TblPVTable = &DataFiles->pvtZipCodes2;
  });
  // The "ap" file opens whatever became of the tables.
  RunGuarded(TGuard::Creation("Error creating company profile:"), [&] {
    ApDataLen = kApRecordLength;
    status = apFile_.Open("ap", "Tellary.CmpPro", 1352);
    ApFilePtr = apFile_.Handle();
  });
  // Without the "ap" file no company could be stored whole: nothing is offered that writes.
  for (ui::TToolButton* b : {btnSave, btnDelete, btnAdd}) b->SetEnabled(apFile_.IsOpen());
  tabSubsidiaries->TabVisible = false;
  SetParentEnabled(true);
  RunGuarded(TGuard::Creation("Error creating company profile:"), [&] { LoadIniComboList(); });
}

void TfrmCmpPro::ReleaseResources() {
  apFile_.Close();
  if (dataAcquired_) {
    dataAcquired_ = false;
    // A screen closes only what its creation opened: a company screen opened from this one
    // (a company number's right click) leaves this one's tables open.
    if (DataFiles != nullptr) {
      if (companyOpenedHere_) PVTableClose(DataFiles->pvtCompany, kCompanyTableName);
      if (contactsOpenedHere_) PVTableClose(DataFiles->tblCmpContact, kContactTableName);
    }
    companyOpenedHere_ = false;
    contactsOpenedHere_ = false;
    FreeDataFiles();
  }
}

void TfrmCmpPro::vSetMemoSecValues() {
  GetSecurityFlags(host_calls::GetCurrentAgency(), kSecurityCompany, CmpViewSec, CmpEntrySec, CmpEditSec, CmpDelSec);
}

void TfrmCmpPro::FormShow() {
  RunGuarded("FormShow", [&] {
    fWindowLoaded = true;
    agencyType_ = host_calls::GetChainAgyType();
    host_calls::WriteDebugLog("CurAgencyType = [" + std::string(1, agencyType_) + "]");
    if (Trim(apCmp->Text()).empty()) {
      LoadFirst();
      LocateCurrent();
    }
    btnFinance->SetEnabled(false);
    btnAdmitted->SetVisible(agencyType_ == 'M');
    if (!usePolicyView_) {
      for (int i = 0; i < pgCompany->PageCount(); ++i) {
        if (pgCompany->Pages(i)->Caption() == "&Web") {
          pgCompany->Pages(i)->SetEnabled(false);
          break;
        }
      }
    }
  });
}

bool TfrmCmpPro::FormCloseQuery() {
  bool canClose = true;
  RunGuarded("FormCloseQuery", [&] { canClose = CheckForSave(this); });
  return canClose;
}

void TfrmCmpPro::FormClose() {
  RunGuarded("FormClose", [&] { ReleaseResources(); });
}

// --- Locating and loading -----------------------------------------------------------------

std::string TfrmCmpPro::NumberText() const { return StoredCode(apCmp->Text(), 3); }

void TfrmCmpPro::LoadFirst() {
  TPvTable& companies = Companies();
  strCmpNum.clear();
  if (!companies.Active()) return;
  companies.First();
  if (!companies.IsEmpty()) strCmpNum = companies.FieldByName("Number").AsString();
}

bool TfrmCmpPro::LocateCurrent() {
  host_calls::WriteDebugLog("TfrmCmpPro.LocateCurrent with number [" + strCmpNum + "]");
  bool found = false;
  locateRefused_ = false;
  const std::string agency = host_calls::GetCurrentAgency();
  if (!Trim(strCmpNum).empty()) {
    try {
      found = Companies().Locate("AgyCode;Number", {Value(agency), Value(StoredCode(strCmpNum, 3))});
    } catch (const std::exception& e) {
      ui::ShowMessage("Error doing locate on company table: " + std::string(e.what()));
      host_calls::LogError("Error doing locate on company table:" + std::string(e.what()), kExportErrorCode);
      found = false;
    }
  }
  ApRec = rApRec();
  const std::string key = ApKey(kApCompanyVendor, agency, StoredCode(strCmpNum, 6));
  status = GetApEqual(ApFilePtr, apFile_.IsOpen(), key, &ApRec);
  ApDataLen = kApRecordLength;
  host_calls::WriteDebugLog("Status (" + std::to_string(status) + ") reading equal to [" + key + "]");
  if (status == 0 && reinterpret_cast<const char*>(&ApRec)[kKindByte] == 'V') {
    ui::ShowMessage(Trim(strCmpNum) + std::string(kCmpIsVendor));
    ClearField();
    SetFilters();
    locateRefused_ = true;
    found = false;
  }
  host_calls::WriteDebugLog(found ? ".... Returns true" : ".... Returns false");
  return found;
}

void TfrmCmpPro::LoadScreen() {
  RunGuarded(TGuard::Creation("Error loading company profile:"), [&] {
    host_calls::WriteDebugLog("TfrmCmpPro.LoadScreen");
    if (!LocateCurrent()) return;
    numberOnFile_ = strCmpNum;
    TPvTable& t = Companies();
    auto column = [&](const char* name) { return t.FieldByName(name).AsString(); };
    auto text = [&](const char* name) { return Trim(column(name)); };
    apCmp->SetText(Trim(strCmpNum));
    apCmp->SetHasChanged(false);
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
    edtAgyCom->SetText(FormatThousands(t.FieldByName("AgyCommision").AsFloat()) + "%");
    const std::string bill = text("BillMethodCd");
    cbBillingMethod->SetItemIndex(!bill.empty() && bill[0] == 'D' ? 1 : 0);
    const std::string balance = text("BalMethodCd");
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
        cbWebType->SetItemIndex(cbWebType->IndexOf(viewName));
      } else {
        cbWebType->SetItemIndex(-1);
        const auto index = t.FieldByName("PolViewType").AsInteger();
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
    if (Trim(apRefersTo->Text()).empty() || fIsMaster) {
      apRefersTo->SetText(apCmp->Text());
      fIsMaster = true;
    }
    apParent->SetText(text("MyParentCmp"));
    fHasParent = t.FieldByName("fHasParentCmp").AsBoolean();
    LoadSubsidiaries();
    btnListRefers->SetVisible(fIsMaster);
    if (fLoadFromIni) {
      lblWebID->SetEnabled(false);
      edtWebID->SetEnabled(false);
      if (fUseAgentID(cbWebType->Text())) {
        lblWebID->SetEnabled(true);
        edtWebID->SetEnabled(true);
      }
      if (fUseIndPaswords(cbWebType->Text())) btnAddLogin->SetVisible(true);
    } else {
      lblWebID->SetEnabled(cbWebType->ItemIndex() == 5);
      edtWebID->SetEnabled(cbWebType->ItemIndex() == 5);
    }
    EnableCompanyButtons(true);
    apRefersToExit();
    fNewItem = false;
    strLastNum = NumberText();
    fNeedToSave = false;
    btnAddContact->SetEnabled(true);
    SetFilters();
    ClearModifiedFlag();
  });
}

void TfrmCmpPro::EnableCompanyButtons(bool loaded) {
  btnCommission->SetEnabled(loaded);
  btnFinance->SetEnabled(loaded);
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
  if (Trim(apParent->Text()).empty() || !fHasParent) {
    apParent->SetText("");
    fHasParent = false;
    query.Close();
    query.SetDatabaseName(sqlname);
    query.SetSQL("Select * from Company where AgyCode = :agy and MyParentCmp = :parent and fHasParentCmp = 1");
    query.ParamByName("agy").SetAsString(host_calls::GetCurrentAgency());
    query.ParamByName("parent").SetAsString(StoredCode(strCmpNum, 3));
    query.Open();
    const bool isParent = !query.IsEmpty();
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
  cbBalMethod->SetItemIndex(1);
  cbActiveStatus->SetItemIndex(0);
  edtWebSite->SetText("http://");
  cbWebType->SetItemIndex(-1);
  fIsMaster = true;
  fHasParent = false;
  EnableCompanyButtons(false);
  btnAddContact->SetEnabled(false);
  SetParentEnabled(true);
  tabSubsidiaries->TabVisible = false;
  ClearModifiedFlag();
}

void TfrmCmpPro::SetFilters() {
  host_calls::WriteDebugLog("Setting Contact Filter");
  if (DataFiles == nullptr) return;
  const std::string filter = "AgyCode = " + host_calls::MakeString(host_calls::GetCurrentAgency()) +
                             " and CmpNum =" + host_calls::MakeString(NumberText());
  Contacts().SetFilter(filter);
  host_calls::WriteDebugLog("Contact Filter [" + filter + "]");
  Contacts().SetFiltered(true);
  DataFiles->dsCmpContact->Enabled = true;
}

void TfrmCmpPro::ClearModifiedFlag() {
  for (TChangeTracked* c : tracked_) c->SetHasChanged(false);
  strCommissionPrevText = edtAgyCom->Text();
  fNeedToSave = false;
  ui::ProcessMessages();
}

std::string TfrmCmpPro::ChangedLog() const {
  std::string log;
  for (TChangeTracked* c : tracked_) {
    const std::string& hint = c->TrackedControl().Hint;
    if (!c->HasChanged() || hint.empty()) continue;
    log += hint + " has changed from " + c->strPrevText + " to " + c->TrackedText() + std::string(kCrLf);
  }
  if (edtAgyCom->Text() != strCommissionPrevText) {
    log += edtAgyCom->Hint + " has changed from " + strCommissionPrevText + " to " + edtAgyCom->Text() + "\r";
  }
  return log;
}

bool TfrmCmpPro::CheckForSave(ui::TComponent*) {
  // With Save off (the "ap" file not open) there is nothing the screen could save.
  if (!fNeedToSave || !btnSave->Enabled()) return true;
  const int answer = ui::MessageDlg(kCmpSaveQuestion, ui::mtConfirmation, ui::mbYesNoCancel, ui::mrNo);
  if (answer == ui::mrYes) {
    host_calls::WriteDebugLog("In Yes return");
    return Save();
  }
  if (answer == ui::mrNo) {
    host_calls::WriteDebugLog("In No return");
    fNeedToSave = false;
    return true;
  }
  host_calls::WriteDebugLog("In cancel return");
  return false;
}

// --- Field events ---------------------------------------------------------------------------

void TfrmCmpPro::apCmpExit() {
  RunGuarded("apCmpExit", [&] {
    const std::string old = strCmpNum;
    const std::string number = NumberText();
    const bool typed = numberTyped_;
    numberTyped_ = false;
    if (number == strLastNum) return;
    strLastNum = number;
    strCmpNum = number;
    if (LocateCurrent()) {
      LoadScreen();
    } else if (locateRefused_) {
      // A vendor's number: the screen is cleared; the same number typed again is refused again.
      strCmpNum.clear();
      strLastNum.clear();
    } else if (fNewItem) {
      FocusIfPossible(edtCmpName);
    } else {
      // The number typed is not on file: the number shown and taken go back together.
      strCmpNum = old;
      apCmp->SetText(Trim(old));
      strLastNum = NumberText();
      if (typed) fNeedToSave = needToSaveBeforeNumber_;
      FocusIfPossible(apCmp);
    }
  });
}

void TfrmCmpPro::edtAgyComExit() {
  RunGuarded("edtAgyComExit", [&] {
    bool valid = false;
    double amount = 0;
    try {
      amount = host_calls::StringToAmount(edtAgyCom->Text(), valid);
    } catch (const std::exception&) {
      amount = 0;
      valid = true;
    }
    edtAgyCom->SetText(valid ? FormatThousands(amount) + "%" : "0.000%");
  });
}

void TfrmCmpPro::edtAlphaCodeEnter() {
  RunGuarded("edtAlphaCodeEnter", [&] {
    if (Trim(edtAlphaCode->Text()).empty() && !Trim(apCmp->Text()).empty()) {
      edtAlphaCode->SetText(host_calls::vDoAlphaKey(edtCmpName->Text(), 'C'));
    }
  });
}

// --- Saving -----------------------------------------------------------------------------------

void TfrmCmpPro::btnSaveClick() {
  RunGuarded("btnSaveClick", [&] { Save(); });
}

bool TfrmCmpPro::Save() {
  ui::ProcessMessages();
  if (!apFile_.IsOpen()) return false;  // the buttons are off; a save question's Yes writes nothing either
  if (NumberText().empty()) {
    ui::ShowMessage("Must enter a Company Code before saving");
    return false;
  }
  // Save acts on the number shown: a number typed and not yet left that names another
  // company on file is taken first, as leaving the field would, and nothing is written over
  // it. A number not on file is saved with the fields shown.
  if (NumberText() != StoredCode(strCmpNum, 3)) {
    const std::string shown = strCmpNum;
    strCmpNum = NumberText();
    const bool onFile = LocateCurrent();
    strCmpNum = shown;
    if (onFile || locateRefused_) {
      strLastNum.clear();
      if (onFile) apCmpExit();
      return false;
    }
  }
  // A commission that is no number is refused before anything is written (a blank one is 0).
  bool commissionValid = false;
  (void)host_calls::StringToAmount(edtAgyCom->Text(), commissionValid);
  if (!commissionValid && !Trim(edtAgyCom->Text()).empty()) {
    ui::ShowMessage("Invalid Number Entered");
    FocusIfPossible(edtAgyCom);
    return false;
  }
  strCmpNum = NumberText();
  strLastNum = strCmpNum;
  const std::string typed = apCmp->Text();
  std::string alpha = Trim(edtAlphaCode->Text());
  if (alpha.empty()) alpha = Trim(host_calls::vDoAlphaKey(host_calls::LeftStr(edtCmpName->Text(), 25), 'C'));
  const std::string key = StoredCode(typed, 6);

  TPvTable& t = Companies();
  const bool found = LocateCurrent();
  if (locateRefused_) return false;  // a vendor's number: refused, the screen cleared
  if (found) {
    if (!CmpEditSec) {
      ShowNotAuthorized("You are not allowed to edit companies.");
      return false;
    }
  } else if (!CmpEntrySec) {
    ShowNotAuthorized("You are not allowed to create companies.");
    return false;
  }
  fNewItem = false;
  // The change list is read before anything can touch the flags.
  const std::string header = std::string(found ? "Edited Company" : "Added Company") + key + std::string(kCrLf);
  const std::string changes = ChangedLog();
  try {
    if (found) {
      t.Edit();
    } else {
      t.Insert();
      t.FieldByName("AgyCode").SetAsString(host_calls::GetCurrentAgency());
      t.FieldByName("Number").SetAsString(NumberText());
    }
    auto set = [&](const char* name, const std::string& value) { t.FieldByName(name).SetAsString(value); };
    set("Name", edtCmpName->Text());
    set("AgentCode", edtAgentCode->Text());
    set("AgentSubCode", edtAgentSub->Text());
    set("Contact", edtContact->Text());
    bool valid = false;
    const double commission = host_calls::StringToAmount(edtAgyCom->Text(), valid);
    t.FieldByName("AgyCommision").SetAsFloat(valid ? commission : 0.0);
    set("DOTCode", edtDOT->Text());
    set("AlphaCode", alpha);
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
    t.FieldByName("PolViewType").SetAsInteger(cbWebType->ItemIndex());
    set("PolViewName", cbWebType->Text());
    set("UserID", edtUserID->Text());
    set("Password", edtPassword->Text());
    set("AgentWebID", edtWebID->Text());
    t.FieldByName("InactiveAcct").SetAsBoolean(cbActiveStatus->ItemIndex() == 1);
    const std::string refersTo = Trim(apRefersTo->Text());
    fIsMaster = refersTo.empty() || refersTo == Trim(typed);
    set("CmpRefersTo", refersTo.empty() ? StoredCode(strCmpNum, 3) : StoredCode(refersTo, 3));
    t.FieldByName("IsMasterCmp").SetAsBoolean(fIsMaster);
    const std::string parent = Trim(apParent->Text());
    fHasParent = !parent.empty() && parent != Trim(typed);
    set("MyParentCmp", fHasParent ? StoredCode(parent, 3) : std::string());
    t.FieldByName("fHasParentCmp").SetAsBoolean(fHasParent);
    t.Post();
  } catch (const std::exception& e) {
    // A refused row: nothing more is written and the screen keeps the edits.
    if (t.State() == platform::pvdb::DataSetState::kEdit || t.State() == platform::pvdb::DataSetState::kInsert) {
      t.Cancel();
    }
    const std::string message = "Company was not saved: " + std::string(e.what());
    host_calls::LogError(message, kExportErrorCode);
    ui::MessageDlg(message, ui::mtError, ui::mbOK, ui::mrOk);
    return false;
  }

  WriteAuditRecord(found ? kActionEdit : kActionAdd, kKindCompany, kThirdPlain, key, header + changes);
  WriteExtendedLog(header, typed, "");
  host_calls::WriteDebugLog("Name [" + typed + "] returns alpha [" + alpha + "]");
  WriteApRecord(key, alpha);
  StoreExtraFields();

  btnAddContact->SetEnabled(true);
  fNeedToSave = false;
  ClearModifiedFlag();
  EnableCompanyButtons(true);
  numberOnFile_ = strCmpNum;
  return true;
}

void TfrmCmpPro::WriteApRecord(const std::string& key, const std::string& alpha) {
  TApImage image{};
  const std::string apKey = ApKey(kApCompanyVendor, host_calls::GetCurrentAgency(), key);
  std::memcpy(image.data(), apKey.data(), std::min<size_t>(apKey.size(), kApKeyLength));
  PutApField(image, 16, 3, kApCompanyVendor);
  // The alpha code as it is, a zero byte after a short one.
  std::memcpy(image.data() + kAlpOffset, alpha.data(), std::min(alpha.size(), kAlpWidth));
  PutApField(image, kNameOffset, kNameWidth, edtCmpName->Text());
  image[kKindByte] = 'C';
  PutApAddress(image, edtAcctAdd1->Text(), edtAcctAdd2->Text(), edtAcctCity->Text(), edtAcctState->Text(),
               edtAcctZip->Text());
  const int16_t written =
      RewriteRecord(static_cast<int16_t>(ApFilePtr), image.data(), kApRecordLength, image.data(), kApKeyLength);
  if (written != 0) {
    host_calls::FatalError("(00) Unable to udpate ap file " + apFile_.Path() + ", status is " + host_calls::InterpretStatus(written));
  }
  host_calls::WriteDebugLog("Status " + std::to_string(written) + " writing ap 00 rec");
}

void TfrmCmpPro::StoreExtraFields() {
  std::string commission = edtAgyCom->Text();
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
  calls.SetChainCmpNum(number.c_str());
  calls.OpenDBFiles2();
  for (const auto& [field, value] : fields) host_calls::PutDBDEFN2Data(field, " ", value, "", "");
  host_calls::PutDBDEFN2Data("0030312", "$", commission, "", "");
  calls.CloseDBFiles();
}

// --- Navigation and actions ---------------------------------------------------------------

void TfrmCmpPro::StepList(TStep step) {
  host_calls::WriteDebugLog("Step direction (" + std::to_string(StepNumber(step)) + ")");
  if (!CheckForSave(this)) return;
  TPvTable& t = Companies();
  if (!t.Active()) return;
  // First and last read the agency's companies afresh; prior and next step from the company shown.
  if (StepTable(t, step, {.trace = true, .refilter = true, .relocate = [this] { LocateCurrent(); }})) {
    strCmpNum = t.FieldByName("Number").AsString();
    LoadScreen();
  } else {
    host_calls::WriteDebugLog("Cursor reposition failed. current filter is [" + t.Filter() + "]");
  }
}

void TfrmCmpPro::btnSearchClick() {
  RunGuarded("btnSearchClick", [&] {
    if (!CheckForSave(this)) return;
    const std::string number = Trim(host_calls::AlphaSearch("", "003C"));
    // A search that answers nothing was cancelled: the screen stays as it was.
    if (number.empty()) return;
    ClearField();
    SetFilters();
    strCmpNum = number;
    host_calls::WriteDebugLog("Number Returned [" + number + "]");
    LoadScreen();
  });
}

void TfrmCmpPro::btnNewClick() {
  RunGuarded("btnNewClick", [&] {
    if (!CheckForSave(this)) return;
    ClearField();
    SetFilters();
    pgCompany->SetActivePage(tabInfo);
    const std::string next = host_calls::GetNextProfileNum("003C");
    apCmp->SetText(next.size() > 3 ? next.substr(3, 3) : std::string());
    strCmpNum = apCmp->Text();
    strLastNum = NumberText();
    edtCmpName->SetText(kCmpNewItemName);
    FocusIfPossible(edtCmpName);
    btnAddContact->SetEnabled(false);
    fNewItem = true;
    fNeedToSave = false;
  });
}

void TfrmCmpPro::btnDeleteClick() {
  RunGuarded("btnDeleteClick", [&] {
    if (!CmpDelSec) {
      ShowNotAuthorized("You are not allowed to delete companies.");
      return;
    }
    // A number typed but not yet taken: take it first, as leaving the field would.
    if (NumberText() != StoredCode(strCmpNum, 3)) {
      apCmpExit();
      return;
    }
    if (ui::MessageDlg("Are you sure? Delete this Company?", ui::mtConfirmation, ui::mbYesNo, ui::mrNo) != ui::mrYes) {
      return;
    }
    const std::string key = StoredCode(apCmp->Text(), 6);
    if (!LocateCurrent()) return;
    Companies().Delete();
    const std::string prefix = ApKey(kApCompanyVendor, host_calls::GetCurrentAgency(), key).substr(0, 14);
    const int16_t deleted = DeleteProfileRecords(static_cast<int16_t>(ApFilePtr), prefix.c_str(), kApRecordLength);
    if (deleted != 0) {
      host_calls::FatalError("Unable to delete from ap file " + apFile_.Path() + ", status is " + host_calls::InterpretStatus(deleted));
    }
    WriteAuditRecord(kActionDelete, kKindCompany, kThirdPlain, key,
                     "Deleted Company" + std::string(kCrLf) + key + " " + edtCmpName->Text());
    ClearField();
    strLastNum.clear();
  });
}

void TfrmCmpPro::Button1Click() {
  RunGuarded("Button1Click", [&] {
    if (!CheckForSave(this)) return;
    PrintProfileList(this, "atCompany", "003C");
  });
}

void TfrmCmpPro::btnHistoryClick() {
  RunGuarded("btnHistoryClick", [&] {
    const std::string number = StoredCode(apCmp->Text(), 6);
    host_calls::Calls().vShowHistoryList(kKindCompany, "Company", number.c_str());
  });
}

void TfrmCmpPro::btnWikiHelpClick() {
  RunGuarded("btnWikiHelpClick", [&] { ShowWikiHelp(kHelpTopic); });
}

void TfrmCmpPro::RefreshContacts() {
  if (DataFiles != nullptr) Refilter(Contacts());
}

void TfrmCmpPro::grdContactDblClick() {
  RunGuarded("grdContactDblClick", [&] {
    TPvTable& contacts = Contacts();
    if (!contacts.Active() || contacts.IsEmpty()) return;
    const std::string contact = host_calls::LeftStr(contacts.FieldByName("Number").AsString(), 7);
    OpenCompanyContact(this, NumberText(), contact);
    RefreshContacts();
  });
}

void TfrmCmpPro::btnAddContactClick() {
  RunGuarded("btnAddContactClick", [&] {
    OpenCompanyContact(this, NumberText(), std::string(kAutoNumber));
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
  RunGuarded("btnCommissionClick", [&] {
    if (!CheckForSave(this)) return;
    strCmpNum = NumberText();
    host_calls::Calls().SetChainCmpNum(strCmpNum.c_str());
    host_calls::Calls().vDoCmpCommWindow(0);
  });
}

void TfrmCmpPro::btnAdmittedClick() {
  RunGuarded("btnAdmittedClick", [&] {
    if (!CheckForSave(this)) return;
    const std::string agency = host_calls::GetCurrentAgency();
    const std::string company = NumberText();
    host_calls::Calls().iShowAdmitProfile(agency.c_str(), company.c_str(), nullptr, nullptr);
  });
}

void TfrmCmpPro::btnFinanceClick() {
  RunGuarded("btnFinanceClick", [&] {
    if (!CheckForSave(this)) return;
    ShowFinanceScreen(apCmp->Text().c_str());
  });
}

// --- The web tab ----------------------------------------------------------------------------

void TfrmCmpPro::LoadIniComboList() {
  host_calls::WriteDebugLog("LoadIniComboList");
  const platform::winenv::IniFile ini(sIniName);
  host_calls::WriteDebugLog("ReadSections");
  const std::vector<std::string> sections = ini.ReadSections();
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
  if (!Trim(webType).empty()) {
    try {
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
      btnAddLogin->SetVisible(fUseIndPaswords(webType));
    } else {
      const std::string message = "Could not locate Policy view configuration file. File: " + sIniName;
      host_calls::LogError(message, kExportErrorCode);
      ui::ShowMessage(message);
    }
    fNeedToSave = true;
  });
}

void TfrmCmpPro::apRefersToExit() {
  const std::string refersTo = Trim(apRefersTo->Text());
  fIsMaster = refersTo.empty() || refersTo == Trim(apCmp->Text());
  for (ui::TControl* c :
       std::initializer_list<ui::TControl*>{btnAddLogin, cbWebType, edtUserID, edtWebID, edtPassword}) {
    c->SetEnabled(fIsMaster);
  }
  btnListRefers->SetVisible(fIsMaster);
}

void TfrmCmpPro::btnListRefersClick() {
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
  GetSecurityFlags(host_calls::GetCurrentAgency(), kSecurityCompany, view, add, edit, del);
  if (!edit) {
    ui::ShowMessage(kAccessDenied);
    return;
  }
  auto dialog = std::make_unique<TfrmAddLogin>(this);
  dialog->sAgy = host_calls::GetCurrentAgency();
  dialog->sCmp = NumberText();
  dialog->ShowModal();
}

}  // namespace profiles

extern "C" {

int32_t ShowCmpProfile(char* number) {
  const std::string requested = number == nullptr ? std::string() : std::string(number);
  return profiles::GuardedExport("ShowCmpProfile", int32_t{platform::ui::mrCancel}, [&]() -> int32_t {
    profiles::host_calls::WriteDebugLog("ShowCmpProfile(" + requested + ")");
    // The subsidiaries list reads the SQL database too.
    profiles::FillDataPaths(true);
    profiles::host_calls::WriteDebugLog("Calling create");
    auto screen = std::make_unique<profiles::TfrmCmpPro>(nullptr);
    if (profiles::DataFiles == nullptr) return platform::ui::mrCancel;  // no data module: the person was told
    profiles::host_calls::WriteDebugLog("Calling SetCurrent");
    if (!screen->CmpViewSec) {
      platform::ui::ShowMessage(profiles::kAccessDenied);
      screen->Close();
      return platform::ui::mrCancel;
    }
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
    if (!onFile.empty()) profiles::CopyBack(number, profiles::kExchangeNumberLength + 1, onFile);
    return result;
  });
}

}  // extern "C"
