// File: profiles/screens/clients/client_screen_actions.cpp
// What the operator does on the client screen besides saving: stepping, finding, the number
// field, Create New, Delete, Exit, Edit Codes, help, maps, postage, schedules, the contacts
// and insureds tabs and the single-field handlers.
#include <cctype>
#include <memory>
#include <vector>

#include "platform/base/stored_code.h"
#include "platform/base/text.h"
#include "platform/kettrel/kettrel_api.h"
#include "platform/ui/dialogs.h"
#include "platform/winenv/process.h"
#include "platform/winenv/shell_open.h"
#include "profiles/core/audit_records.h"
#include "profiles/core/data_files.h"
#include "profiles/core/data_lookups.h"
#include "profiles/core/data_paths.h"
#include "profiles/core/export_guard.h"
#include "profiles/core/help_map.h"
#include "profiles/core/host_calls.h"
#include "profiles/screens/clients/client_screen.h"
#include "profiles/screens/contacts/contacts_screen.h"
#include "profiles/screens/contacts/copy_contact_screen.h"
#include "profiles/screens/clients/named_insured_screen.h"
#include "profiles/screens/mail/stamps_dot_com.h"
#include "profiles/screens/codes/user_codes_screen.h"

namespace profiles {

namespace ui = platform::ui;
using platform::base::Trim;

TKeywordBracket::TKeywordBracket(const std::string& client) { host_calls::Calls().StartKeyWordSaving(client.c_str()); }

TKeywordBracket::~TKeywordBracket() {
  try {
    host_calls::Calls().PostKeyWordChanges();
  } catch (...) {
    // The host reports its own failure; the bracket is closed as far as it can be.
  }
}

namespace {

// NoClientYet: the number of a client not saved yet.
bool NoClientYet(const std::string& number) { return Trim(number).empty() || number == kAutoNumber; }

// The screens of the contacts and insureds tabs, each created for the call and shown modally.
void OpenContactScreen(const std::string& client, const std::string& contact) {
  auto screen = std::make_unique<TfrmContacts>(nullptr);
  screen->SetCurrent(client, contact);
  screen->LoadScreen();
  screen->ShowModal();
}

void OpenInsuredScreen(const std::string& client, const std::string& insured, const std::string& state) {
  auto screen = std::make_unique<TfrmNIPro>(nullptr);
  screen->SetCurrent(client, insured);
  screen->strDefaultState = state;
  screen->LoadScreen();
  screen->ShowModal();
}

}  // namespace

// --- The save question and stepping ------------------------------------------------------

bool TfrmAgentProfile::AskToSave(std::string_view ending, bool leavingNumber) {
  // The action goes on only when the client was saved.
  return AskSaveQuestion({.unsaved = true,
                          .question = "You have changed this " + strTitleBase + std::string(ending),
                          .save = [&] { return leavingNumber ? Save() : SaveForAction(); }});
}

bool TfrmAgentProfile::SaveForAction() {
  const std::string typed = TypedAgentNum();
  bool typedOnFile = false;
  if (typed != AgentNum && typed != kAutoNumber && typed.find('*') == std::string::npos) {
    const std::string shown = AgentNum;
    AgentNum = typed;
    typedOnFile = LocateCurrent();
    AgentNum = shown;
  }
  // The client shown is saved under its own number (its load shows that number again).
  if (!Save()) return false;
  if (!typedOnFile) return true;
  ShowNumber(typed);
  fldAgentNumExit();
  return AgentNum == typed;
}

void TfrmAgentProfile::StepList(TStep step) {
  if (fNeedsToSave() && btnSave->Enabled() && !AskToSave(". Do you want to save before changing?")) return;
  host_calls::WriteDebugLog("Step direction (" + std::to_string(StepNumber(step)) + ")");
  if (DataFiles == nullptr) return;
  platform::pvdb::TPvTable& t = DataFiles->AgentTable;
  if (!t.Active()) return;
  if (!StepTable(t, step, {.trace = true, .refilter = true, .relocate = [this] { LocateCurrent(); }})) {
    host_calls::WriteDebugLog("Cursor reposition failed. current filter is [" + t.Filter() + "]");
    return;
  }
  SetCurrent(t.FieldByName("Number").AsString());
  LoadScreen();
}

void TfrmAgentProfile::StepClick(TStep step) {
  RunGuarded(StepHandlerName(step), [&] {
    if (StepsFromShown(step) && NoClientYet(Trim(fldAgentNum->Text())))
      StepList(step == TStep::Prior ? TStep::First : TStep::Last);
    else
      StepList(step);
  });
}

// --- Find and the number field -------------------------------------------------------------

void TfrmAgentProfile::btnSearchClick() {
  RunGuarded("btnSearchClick", [&] {
    if (fNeedsToSave() && btnSave->Enabled() && !AskToSave(". Do you want to save before changing?")) return;
    const std::string found = Trim(host_calls::AlphaSearch("", kApClient));
    if (found.empty()) return;  // cancelled: the screen stays as it was
    SetCurrent(found);
    host_calls::WriteDebugLog("Number Returned [" + AgentNum + "]");
    LoadScreen();
  });
}

void TfrmAgentProfile::fldAgentNumKeyPress(char& key) {
  const auto c = static_cast<unsigned char>(key);
  if (c < 0x20 || std::isalnum(c) || key == '*' || key == '!' || key == '_') return;
  key = 0;
}

std::string TfrmAgentProfile::TypedAgentNum() const {
  std::string typed = Trim(fldAgentNum->Text());
  if (typed.empty()) typed = std::string(kAutoNumber);
  return platform::base::UpperCase(platform::base::StoredCode(typed, platform::base::kItemCodeWidth));
}

void TfrmAgentProfile::fldAgentNumExit() {
  RunGuarded("fldAgentNumExit", [&] {
    if (AmClearing || loading_) return;
    const std::string n = TypedAgentNum();
    host_calls::WriteDebugLog("fldAgentNumExit text = [" + n + "]");
    // An emptied field or "*AUTO*" starts a new client, as Create New does.
    if (n == kAutoNumber) {
      if (AgentNum == kAutoNumber) return;
      if (fNeedsToSave() && btnSave->Enabled() &&
          !AskToSave(". Do you want to save before adding a new item?", true)) {
        ShowNumber(AgentNum);
        return;
      }
      StartNewClient();  // asked once, here
      return;
    }
    if (fOprIsOnlyCSR && !fIsAssignedToOperator(n)) {
      ui::MessageDlg(AssignedElsewhereText(), ui::mtInformation, ui::mbOK, ui::mrOk);
      ShowNumber(AgentNum);
      return;
    }
    if (n == AgentNum) return;
    if (fNeedsToSave() && !AskToSave(". Do you want to save before changing?", true)) {
      ShowNumber(AgentNum);
      return;
    }
    const size_t star = n.find('*');
    if (star == std::string::npos) {
      host_calls::WriteDebugLog("1 POS = 0");
      const std::string old = AgentNum;
      AgentNum = n;
      if (LocateCurrent()) {
        host_calls::WriteDebugLog("Loading in fldAgentNumExit");
        LoadScreen();
        return;
      }
      if (ui::MessageDlg(strTitleBase + " [" + n + "] was not found. Do you want to create?", ui::mtConfirmation,
                         ui::mbYesNo, ui::mrNo) == ui::mrYes) {
        ClearForNewClient(n);
        return;
      }
      AgentNum = old;
      ShowNumber(old);
      for (TExtApNum* c : {apnPrincipal, apnContact, apnTech}) c->SetClientNum(old);
      return;
    }
    host_calls::WriteDebugLog("2 POS = " + std::to_string(star + 1));
    std::string search = n;
    search[star] = ' ';
    const std::string found = Trim(host_calls::AlphaSearch(Trim(search), kApClient));
    if (found.empty()) {
      ShowNumber(AgentNum);  // cancelled: the screen stays as it was
      return;
    }
    SetCurrent(found);
    host_calls::WriteDebugLog("Number Returned [" + AgentNum + "]");
    LoadScreen();
  });
}

void TfrmAgentProfile::ShowNumber(const std::string& number) {
  const bool advance = fldAgentNum->AutoAdvance;
  fldAgentNum->AutoAdvance = false;
  fldAgentNum->SetText(number);
  fldAgentNum->AutoAdvance = advance;
}

// ClearForNewClient: the screen of a new client to be saved under the number typed.
void TfrmAgentProfile::ClearForNewClient(const std::string& number) {
  ClearData();
  AgentNum = number;
  // A client another workstation adds under this number meanwhile is never written over.
  shown_.KeepNew(number);
  SetFilters();
  ShowNumber(number);
  if (CanAdd) btnSave->SetEnabled(apFile_.IsOpen());
  RzPageControl1->SetActivePage(tabBasic);
  ClearMods();
  FocusIfPossible(fldAgentName);
}

// --- Create New, Delete, Exit ----------------------------------------------------------------

void TfrmAgentProfile::btnNewClick() {
  RunGuarded("btnNewClick", [&] {
    if (fNeedsToSave() && btnSave->Enabled() && !AskToSave(". Do you want to save before adding a new item?")) return;
    StartNewClient();
  });
}

void TfrmAgentProfile::StartNewClient() {
  RunGuarded("btnNewClick", [&] {
    SetCurrent(kAutoNumber);
    lblCounty->SetCaption("");
    ClearData();
    SetFilters();
    if (CanAdd) btnSave->SetEnabled(apFile_.IsOpen());
    ShowNumber(std::string(kAutoNumber));
    SetChgLinesField(true);
    cbBillType->SetEnabled(true);
    if (host_calls::GetChainAgyType() == 'M') {
      SetBillType(0);
    } else {
      SetBillType(iDefaultCltType);
      if (fDownLoadSystem) {
        SetBillType(2);
        cbARType->SetItemIndex(1);
      }
    }
    RzPageControl1->SetActivePage(tabBasic);
    ClearMods();
    FocusIfPossible(fldAgentName);
  });
}

void TfrmAgentProfile::btnDeleteClick() {
  RunGuarded("btnDeleteClick", [&] {
    // The person deletes what they see: a number typed over the client shown and not yet left
    // is taken as leaving the field would (it asks about unsaved work, then shows that
    // client), and nothing is deleted.
    if (TypedAgentNum() != AgentNum) {
      fldAgentNumExit();
      return;
    }
    if (host_calls::Calls().HasStuff(AgentNum.c_str()) != 0) {
      ui::ShowMessage("You may not delete agents with accounting information");
      return;
    }
    if (ui::MessageDlg("Are you sure? Delete this " + strTitleBase + "?", ui::mtConfirmation, ui::mbYesNo,
                       ui::mrNo) != ui::mrYes) {
      return;
    }
    // A client not on file leaves nothing to delete, and the screen goes on as after a delete;
    // one refused or failed keeps the screen on it.
    if (!DeleteClient() && LocateCurrent()) return;
    SetCurrent(kAutoNumber);
    ClearData();
    SetFilters();
    ShowNumber(std::string(kAutoNumber));
    cbBillType->SetEnabled(true);
    SetChgLinesField(true);
    SetBillType(host_calls::GetChainAgyType() == 'M' ? 0 : iDefaultCltType);
    RzPageControl1->SetActivePage(tabBasic);
    ClearMods();
    StepList(TStep::Last);
    FocusIfPossible(fldAgentName);
  });
}

bool TfrmAgentProfile::DeleteClient() {
  if (DataFiles == nullptr) return false;
  TDataFiles& data = *DataFiles;
  const std::string agency = host_calls::GetCurrentAgency();
  // The items' own records and the insureds' risk locations go with the client: their file and
  // table are opened before the locks, so that they are locked and written with the rest.
  TScreenRecordFile extAp;
  std::vector<int16_t> recordFiles = {static_cast<int16_t>(ApFilePtr)};
  if (extAp.Open("extap", kAgentSource, __LINE__, TScreenRecordFile::TFailure::kQuiet) == 0) {
    recordFiles.push_back(static_cast<int16_t>(extAp.Handle()));
  } else {
    host_calls::LogError("Unable to open extap file " + extAp.Path() + " to delete the items of client " + AgentNum,
                         kExportErrorCode);
  }
  platform::pvdb::TPvTable locations("pvtRiskLoc");
  locations.SetDatabaseName(riskdb);
  locations.SetTableName("RiskLoc");
  locations.Open();
  const std::vector<platform::pvdb::Value> clientKey = {platform::pvdb::Value(agency),
                                                        platform::pvdb::Value(AgentNum)};
  // deleteRows: every row of the client in t, each through run.
  const auto deleteRows = [&](TStoreRun& run, platform::pvdb::TPvTable& t, std::string_view what) {
    while (t.Locate("AgyCode;CltNum", clientKey)) {
      if (!DeleteRowIn(run, t, what)) return false;
    }
    return true;
  };
  TKeywordBracket keywords(AgentNum);
  bool rowOnFile = false;
  TRecordDelete del{
      .screen = this,
      .what = strTitleBase,
      .locate = [&] { return rowOnFile = LocateCurrent(); },
      // A client whose row is gone but whose "ap" records are left: its records go.
      .left = [&] { return RecordOnFile(apFile_, ApKeyOf("00"), kApRecordLength); },
      // Only the client as shown is deleted: one another workstation changed since is refused.
      .conflict = [&] { return ShownConflict(rowOnFile); },
      .database = data.AgentTable.DatabaseName(),
      .recordFiles = recordFiles,
      .write =
          [&](TStoreRun& run) {
            // The items of the client, taken before their rows go.
            SetFilters();
            std::vector<std::string> contacts, insureds;
            for (data.ContactTable.First(); !data.ContactTable.Eof(); data.ContactTable.Next()) {
              contacts.push_back(data.ContactTable.FieldByName("Number").AsString());
            }
            for (data.InsuredTable.First(); !data.InsuredTable.Eof(); data.InsuredTable.Next()) {
              insureds.push_back(data.InsuredTable.FieldByName("Number").AsString());
            }
            if (!deleteRows(run, data.InsuredTable, "Insured") || !deleteRows(run, data.ContactTable, "Contact") ||
                !deleteRows(run, locations, "Risk location")) {
              return false;
            }
            if (rowOnFile && (!LocateCurrent() || !DeleteRowIn(run, data.AgentTable, strTitleBase))) return false;
            if (!DeleteRecordsOf(run, apFile_, ApKeyOf("00").substr(0, 14), kApRecordLength)) return false;
            if (extAp.IsOpen()) {
              for (const auto& [kind, items] :
                   {std::pair{kExtClientContact, &contacts}, std::pair{kExtNamedInsured, &insureds}}) {
                for (const std::string& item : *items) {
                  // The item as its records are keyed, whatever form its row holds.
                  const std::string stored = platform::base::StoredCode(item, platform::base::kItemCodeWidth);
                  if (!DeleteExtApItemOf(run, extAp, kind, AgentNum, stored)) return false;
                }
              }
            }
            return true;
          },
      .audit = [&] { WriteAuditRecord(kActionDelete, kKindClient, kThirdClientSide, AgentNum, "Deleted Client"); },
  };
  return RunRecordDelete(del);
}

void TfrmAgentProfile::btnExitClick() {
  RunGuarded("btnExitClick", [&] {
    const std::string question = "You have changed this " + strTitleBase + ". Do you want to save before exiting?";
    (void)ExitQuery(*this, {.unsaved = fNeedsToSave() && btnSave->Enabled(),
                            .question = question,
                            .save = [this] { return SaveForAction(); }});
  });
}

void TfrmAgentProfile::RzPageControl1Change() {
  RunGuarded("RzPageControl1Change", [&] {
    const int page = RzPageControl1->ActivePageIndex();
    btnDelete->SetEnabled(page != 3 && page != 4 && CanDelete && apFile_.IsOpen());
  });
}

// --- Edit Codes, help ---------------------------------------------------------------------

void TfrmAgentProfile::RzToolButton1Click() {
  RunGuarded("RzToolButton1Click", [&] {
    TKivPVSQLCombobox* lists[] = {fldUser1, fldUser2, fldUser3, fldTerritory, fldSourceOfBusiness};
    std::vector<std::string> values;
    for (auto* l : lists) values.push_back(l->GetCurValue());
    {
      auto codes = std::make_unique<TfrmUserCodes>(this);
      codes->SetCaption("Edit User Codes");
      codes->ShowModal();
    }
    for (size_t i = 0; i < std::size(lists); ++i) {
      lists[i]->ClearListLoaded();
      lists[i]->SetIndexTo(values[i]);
    }
  });
}

void TfrmAgentProfile::RzToolButton2Click() {
  RunGuarded("RzToolButton2Click", [&] { ShowWikiArticle(kAgentHelpArticle); });
}

void TfrmAgentProfile::actLoadInternalWikiExecute() {
  RunGuarded("actLoadInternalWikiExecute", [&] {
    if (fHVSupport) ShowInternalWikiPage(kAgentWikiPage, Trim(fldAgentNum->Text()));
  });
}

// --- Bill type, maps, postage, schedules ----------------------------------------------------

void TfrmAgentProfile::btnChangeLineClick() {
  RunGuarded("btnChangeLineClick", [&] { cbBillType->SetEnabled(true); });
}

void TfrmAgentProfile::cbBillTypeChange() {
  RunGuarded("cbBillTypeChange", [&] { SetPhoneLabels(); });
}

void TfrmAgentProfile::btnMapMailClick() {
  RunGuarded("btnMapMailClick", [&] {
    ShowMapPlace(fldAgentAdd1->Text(), fldAgentAdd2->Text(), fldAgentCity->Text(), fldAgentState->Text(),
                 fldAgentZip->Text());
  });
}

void TfrmAgentProfile::btnMapPhysicalClick() {
  RunGuarded("btnMapPhysicalClick", [&] {
    ShowMapPlace(fldPhyAdd1->Text(), fldPhyAdd2->Text(), fldPhyCity->Text(), fldPhyState->Text(), fldPhyZip->Text());
  });
}

void TfrmAgentProfile::btnStampsDotComClick() {
  RunGuarded("btnStampsDotComClick", [&] {
    const std::string agency = host_calls::GetChainAgy();
    QuickStampsDotCom(agency.c_str(), fldAgentName->Text().c_str(), fldDBA->Text().c_str(),
                      fldAgentAdd1->Text().c_str(), fldAgentAdd2->Text().c_str(), fldAgentCity->Text().c_str(),
                      fldAgentState->Text().c_str(), fldAgentZip->Text().c_str());
  });
}

void TfrmAgentProfile::btnEditScheduleClick(int kind) {
  RunGuarded("btnEditScheduleClick", [&] {
    if (NoClientYet(AgentNum)) return;
    host_calls::Calls().ShowScheduleList(host_calls::GetChainAgy().c_str(), AgentNum.c_str(), 0, kind);
  });
}

// --- Contacts and insureds ----------------------------------------------------------------

void TfrmAgentProfile::ReloadFilter(platform::pvdb::TPvTable& table) {
  table.SetFiltered(false);
  table.SetFiltered(true);
}

void TfrmAgentProfile::OpenContact(const std::string& contact) {
  if (NoClientYet(AgentNum)) {
    ui::ShowMessage("You must have create the " + strTitleBase + " before adding contacts");
    return;
  }
  OpenContactScreen(AgentNum, contact);
  // The grid shows what the contact screen changed, under this client's filter again.
  SetFilters();
}

void TfrmAgentProfile::OpenInsured(const std::string& insured) {
  if (NoClientYet(AgentNum)) {
    ui::ShowMessage("You must have create the " + strTitleBase + " before adding insureds");
    return;
  }
  OpenInsuredScreen(AgentNum, insured, fldAgentState->Text());
  SetFilters();
}

void TfrmAgentProfile::btnAddContactClick() {
  RunGuarded("btnAddContactClick", [&] { OpenContact(std::string(kAutoNumber)); });
}

void TfrmAgentProfile::grdContactDblClick() {
  RunGuarded("grdContactDblClick", [&] {
    std::string number;
    if (!NoClientYet(AgentNum) && DataFiles != nullptr && !DataFiles->ContactTable.Eof()) {
      number = DataFiles->ContactTable.FieldByName("Number").AsString();
      host_calls::WriteDebugLog("Clicked on contact [" + number + "]");
    }
    OpenContact(number);
  });
}

void TfrmAgentProfile::btnRefreshContactsClick() {
  RunGuarded("btnRefreshContactsClick", [&] {
    if (DataFiles != nullptr) ReloadFilter(DataFiles->ContactTable);
  });
}

void TfrmAgentProfile::btnCopyContactsClick() {
  RunGuarded("btnCopyContactsClick", [&] {
    const char kind = cbBillType->ItemIndex() + iOffSet == 2 ? 'P' : 'C';
    TfrmCopyContact::Run(this, fldAgentNum->Text(), fldAgentPhone->Text(), fldAgentFax->Text(), kind);
  });
}

void TfrmAgentProfile::btnAddInsuredClick() {
  RunGuarded("btnAddInsuredClick", [&] { OpenInsured(std::string(kAutoNumber)); });
}

void TfrmAgentProfile::grdInsuredDblClick() {
  RunGuarded("grdInsuredDblClick", [&] {
    std::string number;
    if (!NoClientYet(AgentNum) && DataFiles != nullptr && !DataFiles->InsuredTable.Eof()) {
      host_calls::WriteDebugLog("TfrmAgentProfile.grdInsuredDblClick()");
      number = DataFiles->InsuredTable.FieldByName("Number").AsString();
    }
    OpenInsured(number);
  });
}

void TfrmAgentProfile::btnRefreshInsuredClick() {
  RunGuarded("btnRefreshInsuredClick", [&] {
    if (DataFiles != nullptr) ReloadFilter(DataFiles->InsuredTable);
  });
}

// --- Single fields --------------------------------------------------------------------------

namespace {

// PhoneKeyTrace: the phone field's trace: a digit typed since entering arms it; once armed,
// every key released traces the text. The focus moves on by the phone rule of every screen
// (MoveOnAtLastDigit).
void PhoneKeyTrace(const ui::TMaskEdit& field, bool& hit, uint16_t key) {
  if (!hit && key >= '0' && key <= '9') {
    hit = true;
    host_calls::WriteDebugLog("Key is raw (" + std::to_string(key) + ") AnsiChar (" + std::string(1, static_cast<char>(key)) +
                        ")");
  }
  if (!hit) return;
  const std::string text = field.Text();
  host_calls::WriteDebugLog("T [" + text + "] S [" + Trim(text) + "]");
}

}  // namespace

void TfrmAgentProfile::fldAgentPhoneKeyUp(uint16_t key) {
  RunGuarded("fldAgentPhoneKeyUp", [&] { PhoneKeyTrace(*fldAgentPhone, HitPhoneKey, key); });
}

void TfrmAgentProfile::fldAgentFaxKeyUp(uint16_t key) {
  RunGuarded("fldAgentFaxKeyUp", [&] { PhoneKeyTrace(*fldAgentFax, HitFaxKey, key); });
}

void TfrmAgentProfile::fldExpireDateExit() {
  RunGuarded("fldExpireDateExit", [&] {
    host_calls::WriteDebugLog("on expire date = " + fldExpireDate->Text());
    if (Trim(fldExpireDate->Text()).empty()) fldExpireDate->SetDate(platform::base::EncodeDate(2020, 12, 31));
  });
}

void TfrmAgentProfile::fldPhyZipExit() {
  RunGuarded("fldPhyZipExit", [&] {
    const std::string zip = fldPhyZip->Text();
    std::string county;
    GetZipInfoExt(zip.substr(0, std::min<size_t>(5, zip.size())), zip.size() > 6 ? zip.substr(6, 4) : std::string(),
                  false, county);
    lblCounty->SetCaption(county);
  });
}

void TfrmAgentProfile::fldWebAddressDblClick() {
  RunGuarded("fldWebAddressDblClick", [&] {
    const std::string address = Trim(fldWebAddress->Text());
    const std::string lower = platform::base::LowerCase(address);
    if (lower.rfind("http", 0) != 0 && lower.rfind("www", 0) != 0) return;
    platform::winenv::Process process;
    (void)platform::winenv::ShellOpen(lower.rfind("www", 0) == 0 ? "http://" + address : address, "", "", process);
  });
}

}  // namespace profiles
