// File: profiles/screens/clients/client_screen.cpp
// The client screen: its controls, creation, showing, clearing, loading and its exports.
// Saving is in client_screen_save.cpp, the other actions in client_screen_actions.cpp.
#include "profiles/screens/clients/client_screen.h"

#include <exception>
#include <memory>

#include "platform/base/stored_code.h"
#include "platform/base/clock.h"
#include "platform/base/number_text.h"
#include "platform/base/text.h"
#include "platform/kettrel/kettrel_api.h"
#include "platform/ui/dialogs.h"
#include "profiles/core/data_files.h"
#include "profiles/core/data_lookups.h"
#include "profiles/core/data_paths.h"
#include "profiles/core/export_guard.h"
#include "profiles/core/field_rules.h"
#include "profiles/core/host_calls.h"
#include "profiles/core/kettrel_loader.h"
#include "profiles/core/rights.h"
#include "profiles/screens/codes/user_codes_screen.h"
#include "profiles/screens/frame/control_table.h"
#include "profiles/screens/frame/export_frame.h"
#include "profiles/screens/frame/screen_parts.h"
#include "profiles/screens/mail/stamps_dot_com.h"

namespace profiles {

namespace ui = platform::ui;
using platform::base::kItemCodeWidth;
using platform::base::Trim;
using platform::base::TrimRight;

namespace {

// The three masks give fixed-width texts that match the maxLength each field is built with:
// "(999)999-9999" is 13 characters, the federal ID "99-9999999" is 10 and the SSN "999-99-9999" is
// 11.
constexpr const char* kPhoneMask = "!\\(999\\)999-9999;1;_";
constexpr const char* kFedIdMask = "!99\\-9999999;1;_";
constexpr const char* kSsnMask = "999\\-99\\-9999;1;_";

// The options the screen's zip edits, producer, carrier and contact numbers and percentages share.
const TControlOptions kZip = {.maxLength = 10, .mask = kUsZipMask};
// Shared by the Principal, Contact and Tech numbers on the Internal tab: an item-code-width number
// of the extended contact records, where a blank number is taken as "none" and each change is
// applied as it is typed.
const TControlOptions kContactNumber = {.maxLength = platform::base::FieldLength(platform::base::kItemCodeWidth), .extApType = atContacts, .ifBlank = ibBlankMeansNone,
                                        .instantUpdate = true};
// Three characters for a whole percentage; in the format the part before ";" shapes positive
// values with group separators and the part after shapes negative ones in parentheses.
const TControlOptions kPercent = {.maxLength = 3, .format = ",0;(,0)"};
// Each call gives the producer-number options with only the blank rule varying: Underwriter 1 is
// built with ibBlankIsInvalid, Service Rep and Underwriter 2 with ibBlankMeansNone. mustBeValid is
// set for all three.
TControlOptions ProducerNumber(TIfBlank ifBlank) {
  return {.maxLength = platform::base::FieldLength(platform::base::kProfileCodeWidth), .apType = atProducer, .mustBeValid = true, .ifBlank = ifBlank, .instantUpdate = true};
}
// The same width as a producer number but of company records and without mustBeValid; the five top
// carriers pass ibBlankMeansNothing and the previous system passes ibBlankMeansNone.
TControlOptions CarrierNumber(TIfBlank ifBlank) {
  return {.maxLength = platform::base::FieldLength(platform::base::kProfileCodeWidth), .apType = atCompany, .ifBlank = ifBlank, .instantUpdate = true};
}

// The agency's own profile record: the state at offset 115.
constexpr size_t kAgencyStateOffset = 115;

// TQuietAdvance: while the code fills the screen, a field it fills to the full does not move
// the focus on (only a person's typing does).
class TQuietAdvance {
public:
  // Walks the tracked controls and, for each one that is an auto-advance edit or an extended
  // number, records where its AutoAdvance flag lives and what it held, then turns it off. Other
  // control kinds are left alone. ClearData and LoadScreen each make one as a local; when
  // LoadScreen calls ClearData the inner object saves and restores the already-false flags, and
  // the outer one puts back the values a person had.
  explicit TQuietAdvance(const std::vector<TChangeTracked*>& controls) {
    for (TChangeTracked* c : controls) {
      bool* flag = nullptr;
      if (auto* edit = dynamic_cast<TAutoAdvanceEdit*>(c)) flag = &edit->AutoAdvance;
      if (auto* ext = dynamic_cast<TExtApNum*>(c)) flag = &ext->AutoAdvance;
      if (flag == nullptr) continue;
      saved_.emplace_back(flag, *flag);
      *flag = false;
    }
  }
  // Restores every recorded flag when the owning method's scope ends, on a normal return or when
  // an exception leaves it.
  ~TQuietAdvance() {
    for (auto& [flag, value] : saved_) *flag = value;
  }
  // Copying is refused so each saved flag is written back by exactly one object.
  TQuietAdvance(const TQuietAdvance&) = delete;
  TQuietAdvance& operator=(const TQuietAdvance&) = delete;

private:
  // Raw pointers into the form's own controls; the object only lives inside a form method, while
  // the controls exist.
  std::vector<std::pair<bool*, bool>> saved_;
};

}  // namespace

// --- Building the controls --------------------------------------------------------------

void TfrmAgentProfile::SetUpCodeList(TKivPVSQLCombobox* c) {
  // Points a code combo at the UserCodes rows, listing UserCode with UserDesc, loaded in advance
  // and with a selection required. The constructor applies this to the five code combos;
  // FormCreate later gives each its filter by code-type letter and the shared query, so lookups
  // can only work after FormCreate has run.
  c->SetQueryProfileType(tpqCustom);
  c->TblTableName = "UserCodes";
  c->TblNumberField = "UserCode";
  c->TblNameField = "UserDesc";
  c->PreLoadList = true;
  c->ShowCombined = true;
  c->TrimLookupCode = true;
  c->AllowNoSelection = false;
}

// Ignored while the screen is being loaded or cleared, so values the code puts into the fields are
// never counted as unsaved work; ClearMods resets the flag.
void TfrmAgentProfile::MarkNeedToSave() {
  if (!loading_ && !AmClearing) needToSave_ = true;
}

// Builds every control from the tables below, wires the events and only then runs FormCreate.
// KeyPreview lets the form's OnKeyDown see Ctrl+W before the focused control does; the "Agents"
// caption is replaced by ClearData with the title base plus "s".
TfrmAgentProfile::TfrmAgentProfile(ui::TComponent* owner) : ui::TForm(owner) {
  SetName("frmAgentProfile");
  SetCaption("Agents");
  BorderStyle = ui::TFormBorderStyle::bsDialog;
  Position = ui::TPosition::poScreenCenter;
  UnattendedResult = ui::mrCancel;
  KeyPreview = true;

  using F = TfrmAgentProfile;
  // The tables are static, built on the first construction and shared by every later screen; they
  // hold member pointers, so each BuildControls call fills the members of the form it is given.
  static const TControlTable<F> kToolbar = {
      Control<&F::btnSearch>("btnSearch", "F&ind", {.hint = "Find - Find a client."}),
      Control<&F::btnFirst>("btnFirst", "", {.hint = "First - Skip to the first client."}),
      Control<&F::btnPrev>("btnPrev", "", {.hint = "Previous - Skip to the previous client."}),
      Control<&F::btnNext>("btnNext", "", {.hint = "Next - Skip to the next client."}),
      Control<&F::btnLast>("btnLast", "", {.hint = "Last - Skip to the last client."}),
      Control<&F::btnNew>("btnNew", "Create N&ew", {.hint = "Create New - Create a new client."}),
      Control<&F::RzToolButton1>(
          "RzToolButton1", "Edit Codes",
          {.hint = "Edit Codes - Edit profiles for client codes, territory, and source of business."}),
      Control<&F::btnDelete>("btnDelete", "De&lete", {.hint = "Delete - Delete the client profile."}),
      Control<&F::RzToolButton2>("RzToolButton2", "Wiki", {.hint = "Wiki Help Documentation"}),
      Control<&F::btnSave>("btnSave", "&Save", {.hint = "Save - Save this profile item. (Alt + S)"}),
      Control<&F::btnExit>("btnExit", "E&xit", {.hint = "Exit - Exit the profile window. (Alt + X)", .exit = true}),
  };
  // The page control and its six tabs must exist before the tab tables below are built, because
  // those tables name the tabs as parents.
  static const TControlTable<F> kPages = {
      Control<&F::RzStatusBar1>("RzStatusBar1", "", {.simplePanel = true}),
      Control<&F::RzPageControl1>("RzPageControl1"),
      In<&F::RzPageControl1>(Control<&F::tabBasic>("tabBasic", "Basic Information")),
      In<&F::RzPageControl1>(Control<&F::tabDetails>("tabDetails", "Details")),
      In<&F::RzPageControl1>(Control<&F::tab1099>("tab1099", "1099 Information")),
      In<&F::RzPageControl1>(Control<&F::tabContacts>("tabContacts", "Contacts")),
      In<&F::RzPageControl1>(Control<&F::tabInsured>("tabInsured", "Insureds")),
      In<&F::RzPageControl1>(Control<&F::InternalTab>("InternalTab", "Internal")),
  };
  // Basic Information.
  static const TControlTable<F> kBasic = {
      Names<&F::fldAgentNum>(Control<&F::lblAgent>("lblAgent", "Agent")),
      Control<&F::fldAgentNum>("fldAgentNum", "", {.maxLength = platform::base::FieldLength(platform::base::kItemCodeWidth), .advanceOnEnter = true}),
      Control<&F::fldAgentName>("fldAgentName", "Agent Name", {.maxLength = 50}),
      Control<&F::fldAgentAdd1>("fldAgentAdd1", "Mailing Address 1", {.maxLength = 40}),
      Control<&F::fldAgentAdd2>("fldAgentAdd2", "Mailing Address 2", {.maxLength = 40}),
      Control<&F::fldAgentCity>("fldAgentCity", "Mailing Address City", {.maxLength = 40}),
      Control<&F::fldAgentState>("fldAgentState", "Mailing Address State"),
      Names<&F::fldAgentZip>(Label<F>("lblAgentZip", "Mailing Address Zip")),
      Zip<&F::fldAgentZip, &F::fldAgentCity, &F::fldAgentState>("fldAgentZip", "", kZip),
      Names<&F::fldAgentPhone>(Control<&F::lblPhone>("lblPhone", "Phone")),
      Control<&F::fldAgentPhone>("fldAgentPhone", "Agent Phone", {.maxLength = 13, .mask = kPhoneMask}),
      Names<&F::fldAgentFax>(Control<&F::lblFax>("lblFax", "Fax")),
      Control<&F::fldAgentFax>("fldAgentFax", "Agent Fax", {.maxLength = 13, .mask = kPhoneMask}),
      Names<&F::fldUnderwriter>(Control<&F::lblUnderwriter1>("lblUnderwriter1", "Underwriter 1")),
      Control<&F::fldUnderwriter>("fldUnderwriter", "Underwriter 1", ProducerNumber(ibBlankIsInvalid)),
      NamePanel<&F::ApPanel1, &F::fldUnderwriter>("ApPanel1"),
      Control<&F::fldPhyAdd1>("fldPhyAdd1", "Physical Address 1", {.maxLength = 50}),
      Control<&F::fldPhyAdd2>("fldPhyAdd2", "Physical Address 2", {.maxLength = 50}),
      Control<&F::fldPhyCity>("fldPhyCity", "Physical Address City", {.maxLength = 50}),
      Control<&F::fldPhyState>("fldPhyState", "Physical Address State"),
      Zip<&F::fldPhyZip, &F::fldPhyCity, &F::fldPhyState>("fldPhyZip", "Physical Address Zip", kZip),
      Control<&F::fldDBA>("fldDBA", "DBA", {.maxLength = 100}),
      Names<&F::fldUnderwriter2>(Control<&F::lblUnderwriter2>("lblUnderwriter2", "Underwriter 2")),
      Control<&F::fldCSR>("fldCSR", "Service Rep", ProducerNumber(ibBlankMeansNone)),
      NamePanel<&F::ApPanel2, &F::fldCSR>("ApPanel2"),
      Control<&F::fldUnderwriter2>("fldUnderwriter2", "Underwriter 2", ProducerNumber(ibBlankMeansNone)),
      NamePanel<&F::ApPanel3, &F::fldUnderwriter2>("ApPanel3"),
      Names<&F::cbBillType>(Label<F>("lblBillType", "Line Type")),
      Control<&F::cbBillType>("cbBillType", "", {.dropDownList = true}),
      Control<&F::lblCounty>("lblCounty", "NOT KNOW"),
      // The download settings, kept but not shown.
      Control<&F::CheckBox2>("CheckBox2", "Download", {.hidden = true}),
      Control<&F::ComboBox1>("ComboBox1", "PV Version",
                             {.dropDownList = true,
                              .items = {"Pervasive 12.01", "Pervasive 12.00", "Pervasive 11.3", "Pervasive 11.3vx",
                                        "Pervasive 11.2", "Pervasive 11.0", "Pervasive 10.31", "Pervasive 10.30",
                                        "Pervasive 9.5", "Pervasive 8.7"},
                              .hidden = true}),
      Control<&F::ComboBox2>("ComboBox2", "PV Platform",
                             {.dropDownList = true, .items = {"WGE", "Windows Server"}, .hidden = true}),
      Control<&F::Edit1>("Edit1", "Build Number", {.hidden = true}),
      Control<&F::Edit2>("Edit2", "Number of Users", {.hidden = true}),
      Control<&F::ComboBox3>(
          "ComboBox3", "Remote Access",
          {.dropDownList = true, .items = {"GoToMeeting", "RDP", "Simplehelp", "TeamViewer", "Other"}, .hidden = true}),
      Names<&F::Edit1>(Control<&F::lblBuildNumber>("lblBuildNumber", "Build Number", {.hidden = true})),
      Names<&F::Edit2>(Control<&F::lblUsers>("lblUsers", "# Users", {.hidden = true})),
      Names<&F::ComboBox1>(Control<&F::lblPVVersion>("lblPVVersion", "PV Version", {.hidden = true})),
      Names<&F::ComboBox2>(Control<&F::lblPVPlatform>("lblPVPlatform", "PV Platform", {.hidden = true})),
      Names<&F::ComboBox3>(Control<&F::lblRemoteAccess>("lblRemoteAccess", "Remote Access", {.hidden = true})),
      Control<&F::btnMapMail>("btnMapMail", "Map To Mail Address", {.noTabStop = true}),
      Control<&F::btnMapPhysical>("btnMapPhysical", "Map To Physical Address", {.noTabStop = true}),
      Control<&F::btnStampsDotCom>("btnStampsDotCom", "Send to Stamps.Com", {.noTabStop = true}),
      Control<&F::btnChangeLine>("btnChangeLine", "Change Line", {.hidden = true}),
  };
  // Details.
  static const TControlTable<F> kDetails = {
      Names<&F::cbARType>(Label<F>("lblARType", "A/R Type")),
      Names<&F::cbARForms>(Label<F>("lblARForms", "A/R Forms")),
      Names<&F::cbStatementDelivery>(Label<F>("lblStatementDelivery", "Statement Delivery")),
      Names<&F::fldTerritory>(Label<F>("lblTerritory", "Territory")),
      Names<&F::fldSourceOfBusiness>(Label<F>("lblSourceOfBusiness", "Source of Business")),
      Names<&F::fldUser1>(Label<F>("lblUserCodes", "User Codes")),
      Names<&F::fldUser2>(Label<F>("lblUser2", "User Code 2")),
      Names<&F::fldUser3>(Label<F>("lblUser3", "User Code 3")),
      Control<&F::cbARType>("cbARType", "", {.dropDownList = true, .items = {"Open Item", "Balance Forward"}}),
      Control<&F::cbARForms>("cbARForms", "",
                             {.dropDownList = true,
                              .items = {"Both Statements and Invoices", "Invoices Only", "Statements Only", "No Forms",
                                        "Spanish Invoice"}}),
      Control<&F::cbStatementDelivery>("cbStatementDelivery", "",
                                       {.dropDownList = true,
                                        .valuedItems = {{"Use agency default", "0"},
                                                        {"Always print", "1"},
                                                        {"Email if possible, otherwise print", "2"},
                                                        {"Vesk if possible, otherwise print", "3"},
                                                        {"Email if possible, or Vesk if possible, else print", "4"},
                                                        {"Vesk if possible, or email if possible, else print", "5"}}}),
      Control<&F::fldTerritory>("fldTerritory"),
      Control<&F::fldSourceOfBusiness>("fldSourceOfBusiness"),
      Control<&F::fldUser1>("fldUser1"),
      Control<&F::fldUser2>("fldUser2"),
      Control<&F::fldUser3>("fldUser3"),
      Names<&F::fldLicense>(Control<&F::lblLicense>("lblLicense", "License Number")),
      Control<&F::fldLicense>("fldLicense", "", {.maxLength = 20}),
      Names<&F::fldExpireDate>(Control<&F::lblExpireDate>("lblExpireDate", "Expiration Date")),
      Control<&F::fldExpireDate>("fldExpireDate", "Expiration Date", {.format = "MM/dd/yyyy"}),
      Names<&F::cbOrganizationType>(Label<F>("lblOrganizationType", "Organization Type")),
      Control<&F::cbOrganizationType>("cbOrganizationType", "",
                                      {.dropDownList = true, .items = {"Corporation", "Individual", "Partnership"}}),
      Names<&F::fldBrokerType>(Control<&F::lblBrokerType>("lblBrokerType", "Broker Type")),
      Control<&F::fldBrokerType>("fldBrokerType", "Broker Type", {.maxLength = 1}),
      Names<&F::cbActiveStatus>(Control<&F::lblActiveStatus>("lblActiveStatus", "Can Write New Business?")),
      Control<&F::cbActiveStatus>("cbActiveStatus", "Can Write New Business",
                                  {.dropDownList = true, .items = {"Yes", "No"}}),
      Names<&F::cbLateCharges>(Label<F>("lblLateCharges", "Gets Late Charges?")),
      Control<&F::cbLateCharges>("cbLateCharges", "", {.dropDownList = true, .items = {"Yes", "No"}}),
      Control<&F::fldWebAddress>("fldWebAddress", "Web Page", {.maxLength = 100}),
      Control<&F::fldAlphaCode>("fldAlphaCode", "Alpha Code",
                                {.maxLength = platform::base::FieldLength(platform::base::kAlphaCodeWidth)}),
      Names<&F::cbClientProspect>(Label<F>("lblClientProspect", "Client Status")),
      Control<&F::cbClientProspect>("cbClientProspect", "", {.dropDownList = true, .items = {"Client", "Prospect"}}),
      Names<&F::apRelated>(Label<F>("lblRelated", "Related To")),
      Control<&F::apRelated>("apRelated", "",
                             {.maxLength = platform::base::FieldLength(platform::base::kItemCodeWidth), .apType = atClient, .mustBeValid = true, .instantUpdate = true}),
      NamePanel<&F::ApPanel5, &F::apRelated>("ApPanel5"),
      Control<&F::btnEditDrivers>("btnEditDrivers", "Edit Drivers..."),
      Control<&F::btnEditVehicles>("btnEditVehicles", "Edit Vehicles..."),
      Control<&F::btnEditProperties>("btnEditProperties", "Edit Properties..."),
      Control<&F::btnEditEquipment>("btnEditEquipment", "Edit Equipment..."),
  };
  // 1099 Information.
  static const TControlTable<F> k1099 = {
      Control<&F::fld1099Name>("fld1099Name", "1099 Name", {.maxLength = 100}),
      Control<&F::fld1099Address>("fld1099Address", "1099 Address", {.maxLength = 100}),
      Control<&F::fld1099City>("fld1099City", "1099 City", {.maxLength = 50, .noTabStop = true}),
      Control<&F::fld1099State>("fld1099State", "1099 State"),
      Zip<&F::fld1099Zip, &F::fld1099City, &F::fld1099State>("fld1099Zip", "1099 Zip", kZip),
      Control<&F::fld1099FedID>("fld1099FedID", "1099 FedID", {.maxLength = 10, .mask = kFedIdMask}),
      Control<&F::fld1099SSN>("fld1099SSN", "1099 SSN", {.maxLength = 11, .mask = kSsnMask}),
      Control<&F::fld1099Amt>("fld1099Amt", "1099 Override Amount", {.maxLength = 12}),
      Names<&F::cbTen99Form>(Label<F>("lblTen99Form", "1099 Form Type")),
      Control<&F::cbTen99Form>("cbTen99Form", "",
                               {.dropDownList = true,
                                .valuedItems = {{"Pre-2021", ""}, {"1099-MISC", "M"}, {"1099-NEC", "N"}},
                                .itemIndex = 0}),
  };
  // Contacts and Insureds.
  static const TControlTable<F> kContacts = {
      Control<&F::grdContact>("grdContact", "",
                              {.gridColumns = {{"Number", "Number", 49},
                                               {"Name", "Name", 115},
                                               {"Phone1", "Phone", 101},
                                               {"PhoneExt", "Ext", 40},
                                               {"Phone4", "Fax", 97},
                                               {"Phone3", "Cell", 90},
                                               {"email", "email", 110},
                                               {"IsPrimary", "Primary"},
                                               {"IsAccounting", "Accounting"}}}),
      Control<&F::btnAddContact>("btnAddContact", "A&dd"),
      Control<&F::btnRefreshContacts>("btnRefreshContacts", "&Refresh"),
      Control<&F::btnCopyContacts>("btnCopyContacts", "Copy"),
  };
  // The Number column is given no width, unlike the others.
  static const TControlTable<F> kInsureds = {
      Control<&F::grdInsured>("grdInsured", "",
                              {.gridColumns = {{"Number", "Number"},
                                               {"Name", "Name", 134},
                                               {"Address1", "Address", 109},
                                               {"City", "City", 133},
                                               {"State", "State", 44},
                                               {"Phone1", "Phone", 149}}}),
      Control<&F::btnAddInsured>("btnAddInsured", "A&dd"),
      Control<&F::btnRefreshInsured>("btnRefreshInsured", "&Refresh"),
  };
  // Internal.
  static const TControlTable<F> kInternal = {
      Control<&F::apnSales>("apnSales", "Salesman", {.maxLength = platform::base::FieldLength(platform::base::kProfileCodeWidth), .apType = atProducer, .instantUpdate = true}),
      NamePanel<&F::ApPanel4, &F::apnSales>("ApPanel4"),
      Control<&F::dtStart>("dtStart", "Start Date"),
      Control<&F::chkReferral>("chkReferral", "Referral"),
      Control<&F::chkCert>("chkCert", "PLY"),
      Control<&F::chkPL>("chkPL", "PL Download"),
      Control<&F::chkCL>("chkCL", "CL Download"),
      Control<&F::chkCM>("chkCM", "CM Download"),
      Control<&F::chkInvoice>("chkInvoice", "Fenmoor"),
      Control<&F::chkPolView>("chkPolView", "Tessin", {.hidden = true}),
      Control<&F::apnPrincipal>("apnPrincipal", "Principal", kContactNumber),
      NamePanel<&F::ExtApPanel1, &F::apnPrincipal>("ExtApPanel1"),
      Control<&F::apnContact>("apnContact", "Contact", kContactNumber),
      NamePanel<&F::ExtApPanel2, &F::apnContact>("ExtApPanel2"),
      Control<&F::apnTech>("apnTech", "Tech", kContactNumber),
      NamePanel<&F::ExtApPanel3, &F::apnTech>("ExtApPanel3"),
      Control<&F::cbRetailWhole>("cbRetailWhole", "Agent Type", {.dropDownList = true, .items = {"Retail", "Wholesale"}}),
      Control<&F::LocCount>("LocCount", "# Locations"),
      Control<&F::PVLicCount>("PVLicCount", "# Pervasive Lic"),
      Control<&F::apnTop1>("apnTop1", "", CarrierNumber(ibBlankMeansNothing)),
      Control<&F::apnTop2>("apnTop2", "", CarrierNumber(ibBlankMeansNothing)),
      Control<&F::apnTop3>("apnTop3", "", CarrierNumber(ibBlankMeansNothing)),
      Control<&F::apnTop4>("apnTop4", "", CarrierNumber(ibBlankMeansNothing)),
      Control<&F::apnTop5>("apnTop5", "", CarrierNumber(ibBlankMeansNothing)),
      Control<&F::perComm>("perComm", "Commercial", kPercent),
      Control<&F::perPers>("perPers", "Personal", kPercent),
      Control<&F::perLH>("perLH", "L && H", kPercent),
      Control<&F::apnPrevSys>("apnPrevSys", "Previous System", CarrierNumber(ibBlankMeansNone)),
      NamePanel<&F::ApPanel13, &F::apnPrevSys>("ApPanel13"),
      Control<&F::cbCurSys>("cbCurSys", "Current System",
                            {.dropDownList = true,
                             .items = {"Quillet", "Halvern", "Quillet Prospect", "Halvern Prospect", "Former Quillet",
                                       "Former Halvern"}}),
  };
  // Family controls are tracked for unsaved work, in the order they are made.
  const auto track = [this](ui::TControl* c) {
    // Only controls of the change-tracking family are kept; tracked_ is what ClearMods clears,
    // fNeedsToSave checks and TQuietAdvance quiets.
    if (auto* t = dynamic_cast<TChangeTracked*>(c)) tracked_.push_back(t);
  };

  // The toolbar is made by hand first so the toolbar table has a parent to build into.
  ToolBar1 = MakeControl<ui::TToolBar>(this, this, "ToolBar1");
  BuildControls(*this, ToolBar1, kToolbar);
  // The status bar, page control and tabs are placed directly on the form.
  BuildControls(*this, this, kPages);
  // The Basic tab is active at creation; FormShow and LoadScreen choose the page again later.
  RzPageControl1->SetActivePage(tabBasic);

  // Basic controls are built and tracked in table order, which is also the order tracked_ holds
  // them.
  BuildControls(*this, tabBasic, kBasic, track);
  // The mailing chain runs Address 2, ZIP, City, State and back to ZIP, so the ZIP, whose lookup
  // fills city and state, is reached before them.
  fldAgentAdd2->SetAdvanceTo(fldAgentZip);
  fldAgentZip->SetAdvanceTo(fldAgentCity);
  fldAgentCity->SetAdvanceTo(fldAgentState);
  fldAgentState->SetAdvanceTo(fldAgentZip);
  // The physical address follows the same Address 2, ZIP, City, State, ZIP order; the physical
  // ZIP's own advance is not set here.
  fldPhyAdd2->SetAdvanceTo(fldPhyZip);
  fldPhyCity->SetAdvanceTo(fldPhyState);
  fldPhyState->SetAdvanceTo(fldPhyZip);

  BuildControls(*this, tabDetails, kDetails, track);
  // All five code combos share one setup; only their filter letter differs, set in FormCreate.
  for (TKivPVSQLCombobox* c : {fldTerritory, fldSourceOfBusiness, fldUser1, fldUser2, fldUser3}) SetUpCodeList(c);

  BuildControls(*this, tab1099, k1099, track);
  // After the SSN the focus returns to the 1099 name.
  fld1099SSN->SetAdvanceTo(fld1099Name);
  // The 1099 amount starts as "$0.00"; ClearData puts the same text back for each new or cleared
  // client.
  fld1099Amt->SetText("$0.00");

  BuildControls(*this, tabContacts, kContacts, track);
  BuildControls(*this, tabInsured, kInsureds, track);
  BuildControls(*this, InternalTab, kInternal, track);
  // Each check box marks unsaved work on a click, through MarkNeedToSave, so clicks made while
  // loading or clearing do not count.
  for (ui::TCheckBox* c : {chkReferral, chkCert, chkPL, chkCL, chkCM, chkInvoice, chkPolView}) {
    c->OnClick = [this](ui::TComponent*) { MarkNeedToSave(); };
  }

  // Controls outside the family mark unsaved work through their change events.
  for (ui::TCustomEdit* e : std::initializer_list<ui::TCustomEdit*>{fldAgentPhone, fldAgentFax, fldExpireDate, dtStart,
                                                                    LocCount, PVLicCount, perComm, perPers, perLH}) {
    // These edits raise change events that feed MarkNeedToSave; the phone and fax are also checked
    // through their Modified flags in fNeedsToSave.
    e->OnChange = [this](ui::TComponent*) { MarkNeedToSave(); };
  }
  // The hidden download box and the current-system combo count as changes the same way.
  CheckBox2->OnClick = [this](ui::TComponent*) { MarkNeedToSave(); };
  cbCurSys->OnChange = [this](ui::TComponent*) { MarkNeedToSave(); };

  // The change list of the audit record, in its order.
  listed_ = {{fldAgentName, false},    {fldAgentAdd1, false},    {fldAgentAdd2, false},   {fldAgentCity, false},
             {fldUnderwriter, false},  {fldPhyAdd1, false},      {fldPhyAdd2, false},     {fldPhyCity, false},
             {fldDBA, false},          {fldCSR, false},          {fldUnderwriter2, false}, {fldAgentState, true},
             {fldPhyState, true},      {ComboBox1, true},        {ComboBox2, true},       {Edit1, false},
             {Edit2, false},           {ComboBox3, true},        {fldBrokerType, false},  {cbActiveStatus, true},
             {fldWebAddress, false},   {fldAlphaCode, false},    {fld1099Name, false},    {fld1099Address, false},
             {fld1099City, false},     {fld1099FedID, false},    {fld1099SSN, false},     {fld1099Amt, false},
             {fld1099State, true}};

  // Events.
  btnSearch->OnClick = [this](ui::TComponent*) { btnSearchClick(); };
  // The four stepping buttons share one handler that is told which step was pressed.
  WireStepButtons({btnFirst, btnPrev, btnNext, btnLast}, [this](TStep step) { StepClick(step); });
  btnNew->OnClick = [this](ui::TComponent*) { btnNewClick(); };
  RzToolButton1->OnClick = [this](ui::TComponent*) { RzToolButton1Click(); };
  btnDelete->OnClick = [this](ui::TComponent*) { btnDeleteClick(); };
  RzToolButton2->OnClick = [this](ui::TComponent*) { RzToolButton2Click(); };
  btnSave->OnClick = [this](ui::TComponent*) { btnSaveClick(); };
  btnExit->OnClick = [this](ui::TComponent*) { btnExitClick(); };
  // Ctrl+W opens the wiki; clearing the key stops the focused control from also receiving it.
  OnKeyDown = [this](ui::TComponent*, uint16_t& key, ui::TShiftState shift) {
    if (key == 'W' && (shift & ui::ssCtrl) != 0) {
      actLoadInternalWikiExecute();
      key = 0;
    }
  };
  // The number field handles its own keys and runs a lookup-style handler on exit.
  fldAgentNum->OnKeyPress = [this](ui::TComponent*, char& key) { fldAgentNumKeyPress(key); };
  fldAgentNum->OnExit = [this](ui::TComponent*) { fldAgentNumExit(); };
  RzPageControl1->OnChange = [this](ui::TComponent*) { RzPageControl1Change(); };
  btnChangeLine->OnClick = [this](ui::TComponent*) { btnChangeLineClick(); };
  cbBillType->OnChange = [this](ui::TComponent*) { cbBillTypeChange(); };
  btnMapMail->OnClick = [this](ui::TComponent*) { btnMapMailClick(); };
  btnMapPhysical->OnClick = [this](ui::TComponent*) { btnMapPhysicalClick(); };
  btnStampsDotCom->OnClick = [this](ui::TComponent*) { btnStampsDotComClick(); };
  // The four schedule buttons share one handler, each passing its own fixed index.
  btnEditDrivers->OnClick = [this](ui::TComponent*) { btnEditScheduleClick(0); };
  btnEditVehicles->OnClick = [this](ui::TComponent*) { btnEditScheduleClick(1); };
  btnEditProperties->OnClick = [this](ui::TComponent*) { btnEditScheduleClick(5); };
  btnEditEquipment->OnClick = [this](ui::TComponent*) { btnEditScheduleClick(6); };
  btnAddContact->OnClick = [this](ui::TComponent*) { btnAddContactClick(); };
  btnRefreshContacts->OnClick = [this](ui::TComponent*) { btnRefreshContactsClick(); };
  btnCopyContacts->OnClick = [this](ui::TComponent*) { btnCopyContactsClick(); };
  grdContact->OnDblClick = [this](ui::TComponent*) { grdContactDblClick(); };
  btnAddInsured->OnClick = [this](ui::TComponent*) { btnAddInsuredClick(); };
  btnRefreshInsured->OnClick = [this](ui::TComponent*) { btnRefreshInsuredClick(); };
  grdInsured->OnDblClick = [this](ui::TComponent*) { grdInsuredDblClick(); };
  // Entering the phone resets HitPhoneKey; MoveOnAtLastDigit sends the focus to the control the
  // lambda returns and forwards key-ups to fldAgentPhoneKeyUp.
  fldAgentPhone->OnEnter = [this](ui::TComponent*) { HitPhoneKey = false; };
  MoveOnAtLastDigit(*fldAgentPhone, [this] { return fldAgentFax; }, [this](uint16_t key) { fldAgentPhoneKeyUp(key); });
  // The fax works the same way, moving on to Underwriter 1.
  fldAgentFax->OnEnter = [this](ui::TComponent*) { HitFaxKey = false; };
  MoveOnAtLastDigit(*fldAgentFax, [this] { return fldUnderwriter; }, [this](uint16_t key) { fldAgentFaxKeyUp(key); });
  // Each of the three producer fields gets its own exit handler capturing its own pointer; all
  // three report errors under one name.
  for (TApNumber* n : {fldUnderwriter, fldUnderwriter2, fldCSR}) {
    n->OnExit = [n](ui::TComponent*) {
      RunGuarded("fldUnderwriterExit", [&] {
        // A blank number is "none" already: only a typed number that names no producer goes.
        if (!Trim(n->Text()).empty() && !n->ValidData()) n->SetText("");
      });
    };
  }
  // Expiration date and physical ZIP have their own exit handling.
  fldExpireDate->OnExit = [this](ui::TComponent*) { fldExpireDateExit(); };
  fldPhyZip->OnExit = [this](ui::TComponent*) { fldPhyZipExit(); };
  // The 1099 amount is an amount shown to the cent that its record holds, on leaving the field
  // and before a save.
  SetFieldRule(*fld1099Amt, Amount1099Refusal);
  // Double-clicking the web address runs its own handler.
  fldWebAddress->OnDblClick = [this](ui::TComponent*) { fldWebAddressDblClick(); };
  // Showing and closing route to FormShow and FormClose; the close action is left as given.
  OnShow = [this](ui::TComponent*) { FormShow(); };
  OnClose = [this](ui::TComponent*, ui::TCloseAction&) { FormClose(); };

  // Runs last because it enables buttons, binds grids to data sources and gives the ZIP edits
  // their table, all of which must already exist.
  FormCreate();
}

// ReleaseResources may already have run from FormClose; dataAcquired_ is cleared on the first run,
// so the data files are freed only once.
TfrmAgentProfile::~TfrmAgentProfile() {
  ReleaseResources();
  DestroyComponents();
}


// --- Creation, showing, closing ---------------------------------------------------------

void TfrmAgentProfile::FormCreate() {
  // Everything below runs under the creation guard, which reports a failure with the given prefix;
  // an early return leaves the rest of the set-up undone.
  RunGuarded(TGuard::Creation("Error creating agent profile screen: "), [&] {
    // fHVSupport decides in FormShow whether the hidden internal fields and Internal tab are
    // shown.
    fHVSupport = host_calls::GetIniBoolean("G_fHVSupport", false);
    // These first flags drive Delete and Save here; the exports later read the rights again into
    // CanView, CanAdd, CanEdit and CanDelete, which FormShow applies.
    GetSecurityFlags(host_calls::GetCurrentAgency(), kSecurityClient, ViewSec, EntrySec, EditSec, DelSec);
    btnDelete->SetEnabled(DelSec);
    btnSave->SetEnabled(EditSec);
    host_calls::WriteDebugLog("TfrmAgentProfile.FormCreate");
    // Sets the title base and the retail labels before anything is shown.
    SetRetailWholesaleStuff();
    // The insured-tab request is reset here, so the insured export has to set it after
    // construction.
    showInsuredTab = false;
    namedInsuredNum.clear();
    // Client-only buttons stay off until LoadFromRow finds a stored client.
    EnableClientButtons(false);
    // When the data files cannot be acquired the remaining set-up is skipped; dataAcquired_ then
    // stays false and ReleaseResources frees nothing.
    dataAcquired_ = InitDataFiles(this);
    if (!dataAcquired_) return;
    TDataFiles& data = *DataFiles;
    const std::string chainAgency = host_calls::GetChainAgy();
    struct {
      TKivPVSQLCombobox* list;
      char type;
    } codes[] = {{fldTerritory, 'T'}, {fldSourceOfBusiness, 'S'}, {fldUser1, '1'}, {fldUser2, '2'}, {fldUser3, '3'}};
    // Each code combo is filtered by the chain agency and its letter: T territory, S source of
    // business, 1 to 3 the user codes.
    for (const auto& c : codes) {
      c.list->TblFilter = UserCodeFilter(chainAgency, c.type);
      c.list->SetTblPVQuery(&data.theQuery);
    }
    if (!data.PvSqlSession1.Active()) data.PvSqlSession1.SetActive(true);
    fAllowChangeLine = host_calls::GetIniBoolean("G_fUsePKMSupportFlag", false);
    fDownLoadSystem = host_calls::GetIniBoolean("G_fDownLoadSystem", false);

    // The operator's default bill type; a stored value outside the three entries counts as
    // none (it would select no entry and leave the kind byte unset).
    std::string opr = Trim(host_calls::GetChainOpr());
    // The operator code is padded on the left with underscores to three characters before the
    // option read: "K" becomes "__K", "JD" becomes "_JD"; an empty or longer code is used as it
    // is.
    if (opr.size() == 1) opr = "__" + opr;
    if (opr.size() == 2) opr = "_" + opr;
    // The call is handed the current default, so if it leaves the value untouched the previous
    // default stays; the result is then held to 0 to 2, so 3 or -1 become 0.
    int32_t option = iDefaultCltType;
    host_calls::Calls().GetUserOptionInt("G_fDefaultCltType", opr.c_str(), &option);
    iDefaultCltType = option >= 0 && option <= 2 ? option : 0;

    // Changing the line is allowed only when the INI flag is on and the product security is '9';
    // every other case turns the flag off and says so in the log.
    if (fAllowChangeLine) {
      const char sec = host_calls::Calls().GetChainPrdSec();
      host_calls::WriteDebugLog(std::string("Security returned as ") + sec);
      if (sec == '9') {
        host_calls::WriteDebugLog("Allow changing line");
      } else {
        fAllowChangeLine = false;
        host_calls::WriteDebugLog("do not Allow changing line");
      }
    } else {
      host_calls::WriteDebugLog("do not Allow changing line");
    }
    // The grids are bound now but their data sources stay off until SetFilters narrows them to one
    // client.
    data.dsInsured->Enabled = false;
    data.dsContact->Enabled = false;
    grdContact->DataSource = data.dsContact;
    grdInsured->DataSource = data.dsInsured;

    host_calls::WriteDebugLog("Database path [" + riskdb + "]");
    // Each table is given the risk database and opened only when it is not already active; an
    // active table keeps the database it had.
    const std::pair<platform::pvdb::TPvTable*, const char*> tables[] = {
        {&data.AgentTable, "Agent Table"},     {&data.ContactTable, "Contact Table"},
        {&data.tblContactPoint, "Contact Point"}, {&data.InsuredTable, "Insured Table"},
        {&data.pvtZipCodes, "Zip Codes"},      {&data.pvtCounty, "County"}};
    for (const auto& [table, name] : tables) {
      if (table->Active()) continue;
      table->SetDatabaseName(riskdb);
      PVTableOpen(*table, name);
    }
    // The query's database is set only while it is inactive.
    if (!data.theQuery.Active()) data.theQuery.SetDatabaseName(sqlname);
    // All three ZIP edits look up in the same ZIP table.
    for (TKivZipCodeEdit* z : {fldAgentZip, fldPhyZip, fld1099Zip}) z->TblPVTable = &data.pvtZipCodes;
    // The browse filter limits the agent table to the current agency; fIsAssignedToOperator
    // restores this filter after its own lookup.
    data.AgentTable.SetFilter("AgyCode = " + host_calls::MakeString(host_calls::GetCurrentAgency()));
    data.AgentTable.SetFiltered(true);

    // The record length is set before the file is opened.
    ApDataLen = kApRecordLength;
    // The source tag and line number identify this open in the host's reports.
    status = apFile_.Open("ap", kAgentSource, __LINE__);
    ApFilePtr = apFile_.Handle();
    if (!apFile_.IsOpen()) {
      // Nothing can be written without the file.
      for (ui::TControl* b : std::initializer_list<ui::TControl*>{btnSave, btnDelete, btnNew}) b->SetEnabled(false);
    } else {
      // The default state: the agency's own profile, else "TX".
      const std::string agency = host_calls::GetCurrentAgency();
      // The agency's own profile record is keyed by the agency code twice.
      const std::string key = ApKey(kApAgency, agency, agency);
      host_calls::WriteDebugLog("Agy Key [" + key + "]");
      rApRec scratch;
      const int32_t got = GetApEqual(ApFilePtr, true, key, &scratch);
      host_calls::WriteDebugLog("Status " + std::to_string(got) + " reading agy rec");
      // Only a successful read with a non-blank two-character state replaces the default state
      // used by ClearData and the state combos.
      if (got == 0) {
        const std::string state = host_calls::OrlCatStr(reinterpret_cast<const char*>(&scratch) + kAgencyStateOffset, 2);
        host_calls::WriteDebugLog("raw state [" + state + "]");
        if (!Trim(state).empty()) strDefaultState = state;
      }
    }
    // A CSR-only operator (type 1) may load only clients assigned to them; LoadScreen enforces
    // this.
    fOprIsOnlyCSR = GetOprCSRType(host_calls::GetChainOpr()) == 1;
    // The bill type list starts in its full form with "Broker Billed" first.
    SetChgLinesField(true);
    ApplyDefaultBillType(false);
    cbARType->SetItemIndex(0);
    cbClientProspect->SetItemIndex(0);
  });
}

// On the full list the indexes are 0 Broker Billed, 1 Regular Commercial, 2 Regular Personal. A
// wholesale ('M') agency always gets Broker Billed and, when clearing, is a broker. A retail
// agency clearing for a new client is not a broker and gets Balance Forward with Regular Personal
// on a download system, else the operator's default; at creation the default is applied and then
// replaced by Regular Personal on a download system.
void TfrmAgentProfile::ApplyDefaultBillType(bool viaClear) {
  if (host_calls::GetChainAgyType() == 'M') {
    if (viaClear) fIsABroker = true;
    SetBillType(0);
    return;
  }
  if (viaClear) fIsABroker = false;
  if (viaClear) {
    if (fDownLoadSystem) {
      cbARType->SetItemIndex(1);
      SetBillType(2);
    } else {
      SetBillType(iDefaultCltType);
    }
    return;
  }
  SetBillType(iDefaultCltType);
  if (fDownLoadSystem) SetBillType(2);
}

// Runs during ShowModal, after the export has loaded the client. The insured variant opens on the
// Insureds tab and moves to the named insured when one was given; otherwise the name field gets
// the focus with its text selected.
void TfrmAgentProfile::FormShow() {
  RunGuarded("FormShow", [&] {
    if (showInsuredTab) {
      RzPageControl1->SetActivePage(tabInsured);
      if (!Trim(namedInsuredNum).empty()) SetCurrentInsured();
    } else {
      RzPageControl1->SetActivePage(tabBasic);
      FocusIfPossible(fldAgentName);
      fldAgentName->SelectAll();
    }
    lblCounty->SetCaption("");
    // The rights the export read are applied on top of the creation flags; without the add right
    // Create New is off.
    if (!CanDelete) btnDelete->SetEnabled(false);
    if (!CanEdit) btnSave->SetEnabled(false);
    if (CanAdd) {
      // The ZIP table is reopened if it was closed, so lookups work on a new client.
      if (DataFiles != nullptr && !DataFiles->pvtZipCodes.Active()) PVTableOpen(DataFiles->pvtZipCodes, "Zip Codes");
      // A blank or auto number shows "*AUTO*", and Save works only when the record file is open.
      if (AgentNum == kAutoNumber || Trim(AgentNum).empty()) {
        btnSave->SetEnabled(apFile_.IsOpen());
        ShowNumber(std::string(kAutoNumber));
        AgentNum = kAutoNumber;
      }
    } else {
      btnNew->SetEnabled(false);
    }
    // With that support on, the hidden download and internal fields appear and four labels change;
    // otherwise the Internal tab is hidden.
    if (fHVSupport) {
      for (ui::TControl* c : std::initializer_list<ui::TControl*>{CheckBox2, ComboBox1, ComboBox2, Edit1, Edit2,
                                                                  ComboBox3, lblBuildNumber, lblUsers, lblPVVersion,
                                                                  lblPVPlatform, lblRemoteAccess, chkPolView}) {
        c->SetVisible(true);
      }
      lblUnderwriter1->SetCaption("Producer");
      lblUnderwriter2->SetCaption("Package");
      lblLicense->SetCaption("Alt Client Number");
      lblExpireDate->SetCaption("Alt Start Date");
    } else {
      InternalTab->TabVisible = false;
    }
    // The mailing button shows only when the mailing service reports itself installed.
    btnStampsDotCom->SetVisible(IsStampsDotComInstalled() != 0);
    // Showing and loading must not leave the screen marked as changed, so every change flag is
    // cleared last.
    ClearMods();
  });
}

// Closes the record file and frees the data files at most once, whether reached from FormClose or
// the destructor.
void TfrmAgentProfile::ReleaseResources() {
  apFile_.Close();
  if (dataAcquired_) {
    dataAcquired_ = false;
    FreeDataFiles();
  }
}

void TfrmAgentProfile::FormClose() {
  RunGuarded("FormClose", [&] { ReleaseResources(); });
}

// --- Titles, labels and the bill type ------------------------------------------------------

void TfrmAgentProfile::SetRetailWholesaleStuff() {
  // A wholesale agency keeps the agent labels with the title base "Agent"; any other agency
  // becomes "Client" with producer labels, giving captions such as "Clients" and "Client: Smith,
  // John".
  if (host_calls::GetChainAgyType() == 'M') {
    host_calls::WriteDebugLog("Wholesale");
    strTitleBase = "Agent";
    return;
  }
  host_calls::WriteDebugLog("Retail");
  strTitleBase = "Client";
  lblAgent->SetCaption("Client");
  lblUnderwriter1->SetCaption("Producer");
  lblUnderwriter2->SetCaption("Sub-Producer");
}

// With all the list is Broker Billed, Regular Commercial, Regular Personal and iOffSet is 0;
// without it only the two regular entries remain and iOffSet is 1. loading_ is held true while the
// list is rebuilt and then put back as it was, so a call made inside LoadScreen leaves it true.
void TfrmAgentProfile::SetChgLinesField(bool all) {
  const bool wasLoading = loading_;
  loading_ = true;
  cbBillType->Clear();
  if (all) {
    cbBillType->AddItem("Broker Billed");
    iOffSet = 0;
  } else {
    iOffSet = 1;
  }
  cbBillType->AddItem("Regular Commercial");
  cbBillType->AddItem("Regular Personal");
  cbBillType->SetItemIndex(0);
  loading_ = wasLoading;
}

// Selects the entry by position in the current list and relabels phone and fax to match it.
void TfrmAgentProfile::SetBillType(int index) {
  host_calls::WriteDebugLog("Setting Billtype to " + std::to_string(index));
  cbBillType->SetItemIndex(index);
  SetPhoneLabels();
}

// Only the "Regular Personal" text gives Home and Work; any other entry, including none, gives
// Phone and Fax.
void TfrmAgentProfile::SetPhoneLabels() {
  const bool personal = cbBillType->Text() == "Regular Personal";
  lblPhone->SetCaption(personal ? "Home" : "Phone");
  lblFax->SetCaption(personal ? "Work" : "Fax");
}

// fIsABroker enables the insured tab, its grid and buttons, shows the broker type and sets the
// active-status question; a non-broker also has its phone labels refreshed.
void TfrmAgentProfile::SetBrokerRegStuff() {
  if (fIsABroker) {
    host_calls::WriteDebugLog("Setting Broker Stuff On");
  } else {
    SetPhoneLabels();
    host_calls::WriteDebugLog("Setting Broker Stuff Off");
  }
  for (ui::TControl* c : std::initializer_list<ui::TControl*>{tabInsured, grdInsured, btnAddInsured, btnRefreshInsured}) {
    c->SetEnabled(fIsABroker);
  }
  tabInsured->FontColor = fIsABroker ? ui::TTextColor::tcNormal : ui::TTextColor::tcInactive;
  lblBrokerType->SetVisible(fIsABroker);
  fldBrokerType->SetVisible(fIsABroker);
  lblActiveStatus->SetCaption(fIsABroker ? "Can Write New Business?" : "Client is Active?");
}

// Turns all nine client-only buttons on or off together.
void TfrmAgentProfile::EnableClientButtons(bool on) {
  for (ui::TControl* c : std::initializer_list<ui::TControl*>{btnAddContact, btnRefreshContacts, btnCopyContacts,
                                                              btnAddInsured, btnRefreshInsured, btnEditDrivers,
                                                              btnEditVehicles, btnEditProperties, btnEditEquipment}) {
    c->SetEnabled(on);
  }
}

// --- Change state -------------------------------------------------------------------------

void TfrmAgentProfile::ClearMods() {
  // Every tracked control, the phone and fax Modified flags and needToSave_ are cleared, so
  // fNeedsToSave is false right after.
  for (TChangeTracked* c : tracked_) c->SetHasChanged(false);
  fldAgentPhone->SetModified(false);
  fldAgentFax->SetModified(false);
  needToSave_ = false;
}

// True when any tracked control other than the number field was edited, when the phone or fax was
// modified, or when a non-family control marked a change; a change of the number alone never
// counts.
bool TfrmAgentProfile::fNeedsToSave() const {
  for (TChangeTracked* c : tracked_) {
    if (c != fldAgentNum && c->Edited()) return true;
  }
  return fldAgentPhone->Modified() || fldAgentFax->Modified() || needToSave_;
}

// --- Current client, filters, locating ------------------------------------------------------

void TfrmAgentProfile::SetCurrent(std::string_view agent) {
  // However the number is passed ("17", "017", " 17"), the client is named in its stored form.
  AgentNum = platform::base::StoredCode(agent, platform::base::kItemCodeWidth);
  if (AgentNum.size() < kItemCodeWidth) AgentNum = host_calls::RightJust(AgentNum, kItemCodeWidth);
  host_calls::WriteDebugLog("TfrmAgentProfile.SetCurrent(" + AgentNum + ")");
}

// Contacts and insureds are both filtered to the current agency and client number, whatever
// AgentNum holds at the time, and their data sources are switched on; without data files nothing
// happens.
void TfrmAgentProfile::SetFilters() {
  if (DataFiles == nullptr) return;
  TDataFiles& data = *DataFiles;
  const std::string filter =
      "AgyCode = " + host_calls::MakeString(host_calls::GetCurrentAgency()) + " and CltNum =" + host_calls::MakeString(AgentNum);
  data.ContactTable.SetFilter(filter);
  host_calls::WriteDebugLog("Contact Filter [" + filter + "]");
  data.ContactTable.SetFiltered(true);
  data.dsContact->Enabled = true;
  data.InsuredTable.SetFilter(filter);
  host_calls::WriteDebugLog("Insured Filter [" + filter + "]");
  data.InsuredTable.SetFiltered(true);
  data.dsInsured->Enabled = true;
}

// Nothing happens for an auto, six-blank or empty number or without data files. Otherwise it moves
// the insured table to the row of this agency, client and insured number (in stored form) on
// MainKey; the result is only logged, and a failed search leaves the grid's row where it was.
void TfrmAgentProfile::SetCurrentInsured() {
  host_calls::WriteDebugLog("TfrmAgentProfile.LocateCurrentInsured");
  if (AgentNum == kAutoNumber || AgentNum == "      " || DataFiles == nullptr) {
    host_calls::WriteDebugLog(".... Returns false");
    return;
  }
  platform::pvdb::TPvTable& t = DataFiles->InsuredTable;
  if (!t.Active()) PVTableOpen(t, "Insured Table");
  t.SetIndexName("MainKey");
  const bool found =
      !AgentNum.empty() && t.Locate("AgyCode;CltNum;Number", {platform::pvdb::Value(host_calls::GetCurrentAgency()),
                                                              platform::pvdb::Value(AgentNum),
                                                              platform::pvdb::Value(platform::base::StoredCode(namedInsuredNum, platform::base::kItemCodeWidth))});
  host_calls::WriteDebugLog(found ? ".... Returns true" : ".... Returns false");
}

// False for auto, blank or empty numbers and without data files. The index is set before the table
// is opened; an exception is shown, logged and counted as not found.
bool TfrmAgentProfile::LocateCurrent() {
  if (AgentNum == kAutoNumber || AgentNum == "      " || AgentNum.empty() || DataFiles == nullptr) return false;
  try {
    platform::pvdb::TPvTable& t = DataFiles->AgentTable;
    t.SetIndexName("Index1");
    if (!t.Active()) PVTableOpen(t, "Agent Table");
    return t.Locate("AgyCode;Number",
                    {platform::pvdb::Value(host_calls::GetCurrentAgency()), platform::pvdb::Value(AgentNum)});
  } catch (const std::exception& e) {
    const std::string message = std::string("Error load agent screen: ") + e.what();
    ui::ShowMessage(message);
    host_calls::LogError(message, kExportErrorCode);
    return false;
  }
}

// Looks the client up and reports whether the trimmed operator code equals the trimmed
// Underwriter, SubPrdCode or CSR column; any one match is enough. The table's filter and filtered
// flag are saved first and put back afterwards while the table is open, because the lookup may
// move off the agency's browse filter.
bool TfrmAgentProfile::fIsAssignedToOperator(std::string_view number) {
  if (DataFiles == nullptr) return false;
  platform::pvdb::TPvTable& t = DataFiles->AgentTable;
  const std::string filter = t.Filter();
  const bool filtered = t.Filtered();
  if (!t.Active()) {
    t.SetDatabaseName(riskdb);
    PVTableOpen(t, "Agent Table");
  }
  bool isBroker = false;
  bool assigned = false;
  if (LocateAgent(host_calls::GetCurrentAgency(), number, isBroker)) {
    const std::string opr = Trim(host_calls::GetChainOpr());
    for (const char* column : {"Underwriter", "SubPrdCode", "CSR"}) {
      if (Trim(t.FieldByName(column).AsString()) == opr) assigned = true;
    }
  }
  // The browse filter of the screen is the agency's again.
  if (t.Active()) {
    t.SetFilter(filter);
    t.SetFiltered(filtered);
  }
  return assigned;
}

// The wording follows the agency type, like the title base.
std::string TfrmAgentProfile::AssignedElsewhereText() const {
  return std::string("This ") + (host_calls::GetChainAgyType() == 'M' ? "agent" : "client") + " is assigned to another CSR";
}

// --- Clearing and loading -------------------------------------------------------------------

void TfrmAgentProfile::ClearData() {
  // Both loading_ and AmClearing keep MarkNeedToSave quiet here, and the quiet advance keeps
  // filled fields from moving the focus.
  TQuietAdvance quiet(tracked_);
  AmClearing = true;
  lblCounty->SetCaption("");
  ClearMods();
  EnableClientButtons(false);
  grdInsured->SetEnabled(false);
  // The caption returns to the plural title, such as "Clients".
  SetCaption(strTitleBase + "s");
  for (ui::TControl* c : std::initializer_list<ui::TControl*>{
           fldAgentNum, fldAgentName, fldAgentAdd1, fldAgentAdd2, fldAgentCity, fldAgentZip, fldAgentPhone,
           fldAgentFax, fldUnderwriter2, fldCSR, fldLicense, fldBrokerType, fld1099Name, fld1099Address, fld1099City,
           fld1099Zip, fld1099FedID, fld1099SSN, fldPhyAdd1, fldPhyAdd2, fldPhyCity, fldPhyZip, fldDBA, fldAlphaCode,
           apRelated}) {
    c->SetText("");
  }
  // Each state combo gets the default state; the ZIP edits were already emptied above.
  for (TPKMStateComboBox* s : {fldAgentState, fldPhyState, fld1099State}) s->SetIndexTo(strDefaultState);
  // A new client starts with the operator as Underwriter 1.
  fldUnderwriter->SetText(host_calls::GetChainOpr());
  // The index is cleared before the text so no code stays selected.
  for (TKivPVSQLCombobox* c : {fldTerritory, fldSourceOfBusiness, fldUser1, fldUser2, fldUser3}) {
    c->SetItemIndex(-1);
    c->SetText("");
  }
  // The expiry takes its fixed default and defaultedExpiry_ is emptied; LoadFromRow sets it again
  // when a stored client has no date.
  fldExpireDate->SetDate(platform::base::EncodeDate(2020, 12, 31));
  defaultedExpiry_.clear();
  fld1099Amt->SetText("$0.00");
  cbARType->SetItemIndex(0);
  cbARForms->SetItemIndex(0);
  cbStatementDelivery->SetItemIndex(0);
  cbOrganizationType->SetItemIndex(0);
  cbClientProspect->SetItemIndex(0);
  cbActiveStatus->SetItemIndex(0);
  cbLateCharges->SetItemIndex(0);
  // The data sources are switched off and unfiltered first, then SetFilters narrows them again to
  // the current number and switches them back on.
  if (DataFiles != nullptr) {
    DataFiles->dsContact->Enabled = false;
    DataFiles->dsInsured->Enabled = false;
    DataFiles->InsuredTable.SetFiltered(false);
    DataFiles->ContactTable.SetFiltered(false);
  }
  SetFilters();
  // Each state's mask is applied to its ZIP edit; a state of another country changes the mask and
  // empties that ZIP.
  for (TPKMStateComboBox* s : {fldAgentState, fldPhyState, fld1099State}) s->SetZips();
  // The full bill type list is rebuilt before the clearing default is applied.
  SetChgLinesField(true);
  ApplyDefaultBillType(true);
  // A cleared screen holds no unsaved work.
  ClearMods();
  AmClearing = false;
}

void TfrmAgentProfile::LoadScreen() {
  // loading_ is reset after the guarded block, even when the block returns early, since those
  // returns leave only the lambda.
  TQuietAdvance quiet(tracked_);
  loading_ = true;
  RunGuarded("LoadScreen", [&] {
    host_calls::WriteDebugLog("TfrmAgentProfile.LoadScreen");
    lblCounty->SetCaption("");
    ClearData();
    // The snapshots of the last shown client are dropped so a new client is not compared with the
    // old one.
    shown_.Forget();
    shownAp_.Forget();
    // An auto number loads nothing: the screen stays cleared and Save depends on the open record
    // file.
    if (AgentNum == kAutoNumber) {
      if (CanAdd) btnSave->SetEnabled(apFile_.IsOpen());
      return;
    }
    // A CSR-only operator who is not assigned to the client gets a cleared screen with the auto
    // number, so the export copies nothing back.
    if (fOprIsOnlyCSR && !fIsAssignedToOperator(AgentNum)) {
      AgentNum = kAutoNumber;
      ui::MessageDlg(AssignedElsewhereText(), ui::mtInformation, ui::mbOK, ui::mrOk);
      if (CanAdd) btnSave->SetEnabled(apFile_.IsOpen());
      ClearMods();
      return;
    }
    const bool found = LocateCurrent();
    try {
      if (found) {
        // The row and the ten record slots are kept as they stood when shown; ShownConflict later
        // compares them with what is stored.
        shown_.Keep(DataFiles->AgentTable, AgentNum);
        shownAp_.Keep(AgentNum, StoredApRecords());
        LoadFromRow();
        LoadFromApRecords();
      } else {
        // A number not on file stays the screen's number: the field shows what a save uses.
        ShowNumber(AgentNum);
      }
      // The bill type is locked or narrowed, the broker parts set, and the Basic tab shown for
      // found and unfound numbers alike.
      LockBillType();
      SetBrokerRegStuff();
      RzPageControl1->SetActivePage(tabBasic);
      host_calls::WriteDebugLog("returning");
      ClearMods();
    } catch (const std::exception& e) {
      const std::string message = std::string("Error load agent screen 2: ") + e.what();
      ui::ShowMessage(message);
      host_calls::LogError(message, kExportErrorCode);
    }
  });
  loading_ = false;
}

// Fills the Basic, Details and 1099 fields from the located agent row, with each text trimmed on
// the right; the host is told the current client through SetChainClt.
void TfrmAgentProfile::LoadFromRow() {
  platform::pvdb::TPvTable& t = DataFiles->AgentTable;
  auto text = [&](const char* column) { return TrimRight(t.FieldByName(column).AsString()); };
  auto integer = [&](const char* column) { return t.FieldByName(column).AsInteger(); };
  SetFilters();
  EnableClientButtons(true);
  fldAgentNum->SetText(AgentNum);
  host_calls::Calls().SetChainClt(AgentNum.c_str());
  fldAgentName->SetText(text("Name"));
  SetCaption(strTitleBase + ": " + fldAgentName->Text());
  fldAgentAdd1->SetText(text("Address1"));
  fldAgentAdd2->SetText(text("Address2"));
  fldAgentCity->SetText(text("City"));
  // A blank stored state falls back to the default; the mask is applied before the ZIP text is
  // set, because a new mask empties the ZIP.
  fldAgentState->SetIndexTo(text("State"));
  // The three extended contact numbers are told which client they belong to.
  for (TExtApNum* n : {apnPrincipal, apnContact, apnTech}) n->SetClientNum(fldAgentNum->Text());
  if (Trim(text("State")).empty()) fldAgentState->SetIndexTo(strDefaultState);
  fldAgentState->SetZips();
  host_calls::WriteDebugLog("Reading Zip as [" + text("Zip") + "]");
  fldAgentZip->SetText(text("Zip"));
  // CustType 0 makes the client a broker; on the full list the stored type is also the entry
  // index, so 2 selects Regular Personal.
  const int custType = integer("CustType");
  fIsABroker = custType == 0;
  SetChgLinesField(true);
  SetBillType(custType);
  // An ARType of 1 shows Open Item and any other value Balance Forward; FormsType is one-based, so
  // 1 selects "Both Statements and Invoices"; the delivery code is its entry position, 0 to 5.
  cbARType->SetItemIndex(integer("ARType") == 1 ? 0 : 1);
  cbARForms->SetItemIndex(integer("FormsType") - 1);
  cbStatementDelivery->SetItemIndex(integer("StatementDelivery"));
  fldTerritory->SetIndexTo(Trim(text("Territory")));
  fldUser1->SetIndexTo(Trim(text("UserCode1")));
  fldUser2->SetIndexTo(Trim(text("UserCode2")));
  fldUser3->SetIndexTo(Trim(text("UserCode3")));
  apRelated->SetText(Trim(text("RelatedClt")));
  // A client that has related clients cannot itself be related to another, so the related field
  // and its panel are disabled.
  const bool hasRelated = HasRelatedClients(AgentNum);
  apRelated->SetEnabled(!hasRelated);
  ApPanel5->SetEnabled(!hasRelated);
  std::string phone;
  FormatPhoneNumber(text("Phone1"), phone);
  fldAgentPhone->SetText(phone);
  fldUnderwriter->SetText(text("Underwriter"));
  FormatPhoneNumber(text("Phone2"), phone);
  fldAgentFax->SetText(phone);
  fldBrokerType->SetText(text("BrokerType"));
  fldLicense->SetText(text("License1"));
  const platform::base::TDateTime expires = t.FieldByName("License1Expires").AsDateTime();
  // A stored date of zero or less shows the fixed default, and defaultedExpiry_ then holds that
  // shown text; it is empty when the row held a date.
  fldExpireDate->SetDate(expires > 0 ? expires : platform::base::EncodeDate(2020, 12, 31));
  defaultedExpiry_ = expires > 0 ? std::string() : fldExpireDate->Text();
  host_calls::WriteDebugLog("Expire Date as AnsiString [" + fldExpireDate->Text() + "]");
  fld1099SSN->SetText(text("AgentSSN"));
  fld1099FedID->SetText(text("TaxID"));
  // Only a masked form of the tax ID reaches the log.
  host_calls::WriteDebugLog("read tax ID [" + MaskedTaxValue(fld1099FedID->Text(), "**-*******") + "]");
  const int legal = integer("LegalEntityCode");
  host_calls::WriteDebugLog("Raw LegalEntityCode = " + std::to_string(legal));
  cbOrganizationType->SetItemIndex(legal);
  fld1099Name->SetText(text("Name1099"));
  fld1099Address->SetText(text("Address1099"));
  fld1099City->SetText(text("City1099"));
  fld1099State->SetIndexTo(Trim(text("State1099")).empty() ? strDefaultState : text("State1099"));
  fld1099State->SetZips();
  fld1099Zip->SetText(text("Zip1099"));
  std::string amount;
  // The amount is first written with two decimals and then shaped for the field, so zero is shown
  // as "     $0.00".
  FormatAmount1099(platform::base::FormatFloat("0.00", t.FieldByName("Amt1099").AsFloat()), amount);
  fld1099Amt->SetText(amount);
  // An unknown form code gives -1 from the value search, which is raised to 0, the first entry.
  cbTen99Form->SetItemIndex(std::max(0, cbTen99Form->IndexOfValue(Trim(text("Ten99Type")))));
  fldPhyAdd1->SetText(text("PhysicalAddr1"));
  fldPhyAdd2->SetText(text("PhysicalAddr2"));
  fldPhyCity->SetText(text("PhysicalCity"));
  fldPhyState->SetIndexTo(Trim(text("PhysicalState")).empty() ? strDefaultState : text("PhysicalState"));
  fldPhyState->SetZips();
  fldPhyZip->SetText(text("PhysicalZip"));
  // Only a stored "Y" selects Yes; any other text, blank included, selects No.
  cbActiveStatus->SetItemIndex(Trim(text("ActiveStatus")) == "Y" ? 0 : 1);
  cbLateCharges->SetItemIndex(Trim(text("GetLateCharges")) == "Y" ? 0 : 1);
  fldDBA->SetText(text("DBA"));
  fldWebAddress->SetText(text("WebAddress"));
  if (fHVSupport) LoadInternalFields();
}

// Loads the internal fields group by group. A column the row cannot give throws and ends only its
// own group: the statements of that group already run keep their values, the later groups still
// load.
void TfrmAgentProfile::LoadInternalFields() {
  platform::pvdb::TPvTable& t = DataFiles->AgentTable;
  auto text = [&](const char* column) { return TrimRight(t.FieldByName(column).AsString()); };
  auto integer = [&](const char* column) { return t.FieldByName(column).AsInteger(); };
  auto guarded = [](const std::function<void()>& f) {
    try {
      f();
    } catch (const std::exception&) {
      // A field the row cannot give is left as it is; the rest still loads.
    }
  };
  guarded([&] {
    chkPolView->SetChecked(integer("PurchasedPolicyView") == 1);
    CheckBox2->SetChecked(integer("PurchasedDownload") == 1);
    ComboBox1->SetItemIndex(ComboBox1->IndexOf(text("PVVersion")));
    ComboBox2->SetItemIndex(ComboBox2->IndexOf(text("PVPlatform")));
    ComboBox3->SetItemIndex(ComboBox3->IndexOf(text("RAMethod")));
    Edit1->SetText(text("BuildNumber"));
    Edit2->SetText(text("UserCount"));
    apnSales->SetText(Trim(text("Salesman")));
    chkReferral->SetChecked(host_calls::Calls().IntToBool(integer("Referral")) != 0);
    cbCurSys->SetItemIndex(integer("SystemType"));
    chkCert->SetChecked(host_calls::Calls().IntToBool(integer("CertAgent")) != 0);
    chkPL->SetChecked(host_calls::Calls().IntToBool(integer("PLDownload")) != 0);
    chkCL->SetChecked(host_calls::Calls().IntToBool(integer("CLDownload")) != 0);
    chkCM->SetChecked(host_calls::Calls().IntToBool(integer("CMDownload")) != 0);
    chkInvoice->SetChecked(host_calls::Calls().IntToBool(integer("InvoiceDL")) != 0);
  });
  guarded([&] { cbRetailWhole->SetItemIndex(integer("RetailWhole")); });
  guarded([&] { LocCount->SetValue(integer("LocCount")); });
  guarded([&] { PVLicCount->SetValue(integer("PVLicCount")); });
  guarded([&] { perComm->SetValue(integer("CommPercent")); });
  guarded([&] { perPers->SetValue(integer("PersonPercent")); });
  guarded([&] { perLH->SetValue(integer("LHPercent")); });
  guarded([&] {
    apnTop1->SetText(Trim(text("TopCarrier1")));
    apnTop2->SetText(Trim(text("TopCarrier2")));
    apnTop3->SetText(Trim(text("TopCarrier3")));
    apnTop4->SetText(Trim(text("TopCarrier4")));
    apnTop5->SetText(Trim(text("TopCarrier5")));
    apnPrevSys->SetText(Trim(text("PreviousSys")));
  });
  try {
    // A missing or non-positive start date shows the current time instead.
    const platform::base::TDateTime start = t.FieldByName("HVStartDate").AsDateTime();
    dtStart->SetDate(start > 0 ? start : platform::base::GetClock().Now());
  } catch (const std::exception&) {
    dtStart->SetDate(platform::base::GetClock().Now());
  }
  guarded([&] {
    apnPrincipal->SetText(Trim(text("AgyPrinciple")));
    apnContact->SetText(Trim(text("AgyPrimaryCont")));
    apnTech->SetText(Trim(text("AgyTechCont")));
  });
}

// Builds the client record key for this agency and number with the given two-character sequence.
std::string TfrmAgentProfile::ApKeyOf(std::string_view seq) const {
  return ApKey(kApClient, host_calls::GetCurrentAgency(), AgentNum, seq);
}

// Concatenates, for sequences "00" to "09", the sequence text followed by the raw record when one
// is stored, giving a single text the save can compare. For a client with only 00 and 01 on file
// it is "00", the 00 record, "01", the 01 record, then "02" to "09" alone; with the file closed it
// is empty.
std::string TfrmAgentProfile::StoredApRecords() const {
  std::string records;
  if (!apFile_.IsOpen()) return records;
  for (int seq = 0; seq < 10; ++seq) {
    const std::string s = "0" + std::to_string(seq);
    records += s;
    rApRec rec;
    if (GetApEqual(ApFilePtr, true, ApKeyOf(s), &rec) == 0) {
      records.append(reinterpret_cast<const char*>(&rec), sizeof rec);
    }
  }
  return records;
}

// The row is compared first; only when that finds nothing, the client already exists and the
// record snapshot belongs to this number are the ten record slots read again and compared. The
// result is the reason text, empty when nothing changed.
std::string TfrmAgentProfile::ShownConflict(bool existing) {
  std::string why = shown_.Conflict(DataFiles->AgentTable, AgentNum, existing);
  if (why.empty() && existing && shownAp_.Holds(AgentNum)) {
    const std::string now = StoredApRecords();
    why = shownAp_.Conflict(AgentNum, &now);
  }
  return why;
}

// status keeps the read result. A missing record is returned zeroed with only its key filled,
// ready to be written as new, and the call answers false.
bool TfrmAgentProfile::ReadApRecord(std::string_view seq, rApRec& rec) {
  status = GetApEqual(ApFilePtr, apFile_.IsOpen(), ApKeyOf(seq), &rec);
  if (status == 0) return true;
  rec = rApRec();
  FillApKey(rec, kApClient, host_calls::GetCurrentAgency(), AgentNum, seq);
  return false;
}

// The 00 record gives the alpha code; the 01 record gives the prospect flag, the three producer
// codes and the source of business, replacing the underwriter LoadFromRow set. Without a 01 record
// those fields keep the row's values.
void TfrmAgentProfile::LoadFromApRecords() {
  const bool main = ReadApRecord("00", ApRec);
  host_calls::WriteDebugLog("Status on get of 00 is (" + std::to_string(status) + ") flag is (" +
                      std::string(1, reinterpret_cast<const char*>(&ApRec)[127]) + ")");
  if (main) fldAlphaCode->SetText(Trim(host_calls::OrlCatStr(ApRec.Main.Alp, sizeof ApRec.Main.Alp)));
  rApRec detail;
  if (!ReadApRecord("01", detail)) return;
  const TApClientDetail& d = detail.Detail;
  cbClientProspect->SetItemIndex(d.CltType == 'P' ? 1 : 0);
  fldUnderwriter->SetText(ProducerCode(profiles::Text(d.PrdCode)));
  fldUnderwriter2->SetText(ProducerCode(profiles::Text(d.SubPrdCode)));
  fldCSR->SetText(ProducerCode(profiles::Text(d.CSR)));
  fldSourceOfBusiness->SetIndexTo(Trim(profiles::Text(d.SourceOfBusiness)));
}

// A client without dependent items keeps the bill type free. Otherwise it is locked: with line
// changes allowed, the change button is shown and the full list stays. Without them, a regular
// type is moved to the short list at the same text, so index 2 (Regular Personal) becomes index 1
// of the short list and the combo is enabled again; Broker Billed stays locked.
void TfrmAgentProfile::LockBillType() {
  if (host_calls::Calls().HasStuff(AgentNum.c_str()) == 0) {
    cbBillType->SetEnabled(true);
    return;
  }
  const int i = cbBillType->ItemIndex();
  cbBillType->SetEnabled(false);
  if (fAllowChangeLine) {
    btnChangeLine->SetVisible(true);
    return;
  }
  btnChangeLine->SetVisible(false);
  if (i > 0) {
    SetChgLinesField(false);
    cbBillType->SetEnabled(true);
    SetBillType(i - 1);
  }
}

}  // namespace profiles

// --- The exports ------------------------------------------------------------------------------

extern "C" {

// Called by the main program with the caller's seven-byte number buffer; every failure inside the
// guard answers mrCancel. Without the view right nothing is created. After the modal run, any
// number other than the auto one is copied back into at most seven bytes, so a saved new client
// returns its number.
int32_t ShowAgentProfile(char* number) {
  using namespace profiles;
  return GuardedExport("ShowAgentProfile", int32_t{ui::mrCancel}, [&]() -> int32_t {
    const std::string requested = number == nullptr ? std::string() : std::string(number);
    auto point = [](int n) { host_calls::WriteDebugLog("ShowAgentProfile point " + std::to_string(n)); };
    host_calls::WriteDebugLog("ShowAgentProfile(" + requested + ")");
    point(1);
    FillDataPaths(true);
    point(2);
    bool view = false, add = false, edit = false, del = false;
    GetSecurityFlags(host_calls::GetCurrentAgency(), kSecurityClient, view, add, edit, del);
    point(3);
    if (!view) {
      point(13);
      ui::ShowMessage(kAccessDenied);
      return ui::mrCancel;
    }
    point(4);
    // Creating the screen runs FormCreate; if that left no data files the person was already told
    // and the export cancels.
    auto screen = std::make_unique<TfrmAgentProfile>(nullptr);
    point(5);
    if (DataFiles == nullptr) return ui::mrCancel;  // no data module: the person was told
    // These rights are the ones FormShow applies to Save, Delete and Create New.
    GetSecurityFlags(host_calls::GetCurrentAgency(), kSecurityClient, screen->CanView, screen->CanAdd, screen->CanEdit,
                     screen->CanDelete);
    point(6);
    screen->SetCurrent(requested);
    point(7);
    screen->LoadScreen();
    point(8);
    // A new client may be saved only while the record file is open.
    if (screen->AgentNum == kAutoNumber && screen->CanAdd) screen->btnSave->SetEnabled(screen->ApOpen());
    point(9);
    const int32_t result = screen->ShowModal();
    point(10);
    if (screen->AgentNum != kAutoNumber) CopyBack(number, 7, screen->AgentNum);
    point(11);
    // The screen is destroyed before the last trace point, so the freeing of its resources is
    // logged inside the trace.
    screen.reset();
    point(12);
    return result;
  });
}

// The insured variant; the number buffer follows the same seven-byte copy-back rule, and the
// insured number is copied into the screen.
int32_t ShowAgentProfileInsured(char* number, const char* insured) {
  using namespace profiles;
  return GuardedExport("ShowAgentProfileInsured", int32_t{ui::mrCancel}, [&]() -> int32_t {
    const std::string requested = number == nullptr ? std::string() : std::string(number);
    host_calls::WriteDebugLog("ShowAgentProfileInsured(" + requested + ")");
    FillDataPaths(false);
    bool view = false, add = false, edit = false, del = false;
    GetSecurityFlags(host_calls::GetCurrentAgency(), kSecurityClient, view, add, edit, del);
    if (!view) {
      ui::ShowMessage(kAccessDenied);
      return ui::mrCancel;
    }
    host_calls::WriteDebugLog("Calling create");
    // Unlike the other export, the screen's CanView, CanAdd, CanEdit and CanDelete are not read
    // here, so FormShow works with the values they hold after construction.
    auto screen = std::make_unique<TfrmAgentProfile>(nullptr);
    if (DataFiles == nullptr) return ui::mrCancel;  // no data module: the person was told
    host_calls::WriteDebugLog("Setting ShowInsuredTab");
    // Set after construction because FormCreate resets both; FormShow, run by ShowModal, uses them
    // to open the Insureds tab at that insured.
    screen->showInsuredTab = true;
    screen->namedInsuredNum = insured == nullptr ? std::string() : std::string(insured);
    host_calls::WriteDebugLog("Calling SetCurrent");
    screen->SetCurrent(requested);
    host_calls::WriteDebugLog("Calling LoadScreen");
    screen->LoadScreen();
    host_calls::WriteDebugLog("Calling ShowModal");
    const int32_t result = screen->ShowModal();
    host_calls::WriteDebugLog("Setting return AgentCode to " + screen->AgentNum);
    // A client left with the auto number copies nothing back and the person is told it was not
    // saved.
    if (screen->AgentNum != kAutoNumber) {
      CopyBack(number, 7, screen->AgentNum);
    } else {
      ui::ShowMessage("The client was not saved.");
    }
    return result;
  });
}

}  // extern "C"
