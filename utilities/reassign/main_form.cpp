// File: utilities/reassign/main_form.cpp
// The main form: its controls, activation, field checks, Run buttons, the log and the
// record files of a run. The runs themselves are in code_runs.cpp and diary_runs.cpp.
#include "utilities/reassign/main_form.h"

#include <stdexcept>

#include "platform/base/cleanup.h"
#include "platform/base/clock.h"
#include "platform/base/number_text.h"
#include "platform/base/stored_code.h"
#include "platform/base/text.h"
#include "platform/kettrel/kettrel_api.h"
#include "platform/pvdb/databases.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/message_loop.h"
#include "platform/winenv/files.h"
#include "platform/winenv/paths.h"
#include "platform/winenv/process.h"
#include "profiles/core/kettrel_loader.h"
#include "utilities/reassign/utility_calls.h"

namespace reassign {

using platform::base::DateToStr;
using platform::base::IncludeTrailingBackslash;
using platform::base::Trim;
using platform::base::TrimRight;
using namespace platform::ui;

namespace {

// Code: a typed code in its stored form, right-justified with blanks to width ("1", "01" and
// " 1" are one department); a blank code stays width blanks.
std::string Code(std::string_view typed, int width) {
  // StoredCode gives the stored form and LeftPad then pads it on the left to the width. For
  // example, the typed "2" at width 3 becomes "  2", which is the NewValue the diary runs write.
  return host_calls::LeftPad(platform::base::StoredCode(typed, static_cast<size_t>(width)), width);
}

// For each validation kind, this holds the table its code is looked up in, the width of its stored
// code and the column whose value the name panel shows.
struct KindInfo {
  const char* table;
  int width;
  const char* nameColumn;
};

// The rows are read by the enum's integer value, so their order must follow the order of
// tValidation's members. Only six values have a row.
const KindInfo& Kind(tValidation kind) {
  static const KindInfo kinds[] = {
      {"Agency", 2, "AgencyName"}, {"Producer", 3, "Name"},   {"Trans", 3, "Name"},
      {"Department", 2, "Name"},   {"ClassTypes", 3, "Name"}, {"Company", 3, "Name"},
  };
  return kinds[static_cast<int>(kind)];
}

// When this file is in the current folder, FormActivate shows the Info tab and fills it in.
constexpr const char* kVexilFile = "vexil.txt";

// CurrentFolderFile: a file of the current folder, by name.
std::string CurrentFolderFile(std::string_view name) {
  return IncludeTrailingBackslash(platform::winenv::CurrentFolder()) + std::string(name);
}

}  // namespace

// The Run handlers show this information box with an OK button when a field check fails, and then
// return without running.
void ShowMsg(std::string_view text) { MessageDlg(text, mtInformation, mbOK, mrOk); }

// Returns the date part of the program's last write time. If the path is empty or its time cannot
// be read, it asks the running program for its own write time instead.
platform::base::TDateTime GetBuildDate(std::string_view programPath) {
  platform::base::TDateTime time = 0;
  // A program outside every drive has a Windows path that names no file: its own host file
  // tells the date then.
  if ((programPath.empty() || platform::winenv::GetLastWriteTime(programPath, time) != 0) &&
      platform::winenv::GetRunningProgramWriteTime(time) != 0) {
    // Both lookups returned a nonzero status. Zero means no date, and FormActivate then shows
    // "Built on " with nothing after it.
    return 0;
  }
  return platform::base::DateOf(time);
}

TForm2::TForm2(TComponent* owner, StartOptions options) : TForm(owner), options_(std::move(options)) {
  LinkUtilityCalls();
  SetName("Form2");
  SetCaption("Reassignment Utility ");
  // Builds every control, wires the handlers and sets the initial enabled state of each tab before
  // the form is first shown.
  BuildControls();
  // This fires on every activation. The one-time setup inside FormActivate is guarded by
  // filesSet_.
  OnActivate = [this](TComponent*) { FormActivate(); };
  // The window stays while a run is going, however it is asked to close.
  OnCloseQuery = [this](TComponent*, bool& canClose) { canClose = !running_; };
}

// Closes all three record file pairs and the log before the components go. ClosePair skips
// negative handles and leaves them -1, so pairs a run already closed are not closed again.
TForm2::~TForm2() {
  CloseAp();
  ClosePol();
  CloseSusp();
  CloseLog();
  DestroyComponents();
}

// pgcMain must exist before any tab is added. BuildControls creates it first.
TTabSheet* TForm2::AddTab(const char* name, const char* caption) {
  auto* tab = new TTabSheet(this);
  tab->SetName(name);
  tab->SetCaption(caption);
  tab->SetPageControl(pgcMain);
  return tab;
}

// Creates a label and an edit on the tab, plus an optional name panel. The label and panel names
// take the field name after its first three characters, so "edtDiaTo" gives "lblDiaTo" and
// "pnlDiaTo". Every name passed in must therefore have at least three characters.
TEdit* TForm2::AddField(TTabSheet* tab, const char* label, const char* name, int width, TNamePanel** panel,
                        TLabel** labelOut) {
  auto* lbl = new TLabel(this);
  lbl->SetName(std::string("lbl") + (name + 3));
  lbl->SetCaption(label);
  lbl->SetParent(tab);
  auto* edit = new TEdit(this);
  edit->SetName(name);
  edit->SetMaxLength(width);
  edit->SetParent(tab);
  edit->SetTabStop(true);
  // Ties the label to its edit.
  lbl->FocusControl = edit;
  if (panel != nullptr) {
    *panel = new TNamePanel(this);
    (*panel)->SetName(std::string("pnl") + (name + 3));
    (*panel)->SetParent(tab);
  }
  if (labelOut != nullptr) *labelOut = lbl;
  return edit;
}

// Each group starts on its first item. The Diary tab, for example, opens on "Change assigned to".
TRadioGroup* TForm2::AddChoice(TTabSheet* tab, const char* name, const char* caption, std::vector<std::string> items) {
  auto* group = new TRadioGroup(this);
  group->SetName(name);
  group->SetCaption(caption);
  group->Items = std::move(items);
  group->SetParent(tab);
  group->SetTabStop(true);
  group->SetItemIndex(0);
  return group;
}

TButton* TForm2::AddButton(TTabSheet* tab, const char* name, const char* caption) {
  auto* button = new TButton(this);
  button->SetName(name);
  button->SetCaption(caption);
  button->SetParent(tab);
  button->SetTabStop(true);
  return button;
}

// These read-only Info fields are filled only in FormActivate, and only when the Info tab is
// shown.
TEdit* TForm2::AddInfo(const char* label, const char* name) {
  TEdit* edit = AddField(tsInfo, label, name, 0, nullptr);
  edit->SetReadOnly(true);
  return edit;
}

// Controls are created before the handlers that capture them. The three choice handlers are then
// called once to set the initial enabled states, and the Clients tab is made active.
void TForm2::BuildControls() {
  pgcMain = new TPageControl(this);
  pgcMain->SetName("pgcMain");
  pgcMain->SetParent(this);
  tsClients = AddTab("tsClients", "Clients");
  tsPolicy = AddTab("tsPolicy", "Policy");
  tsDiary = AddTab("tsDiary", "Diary/Submission");
  tsInfo = AddTab("tsInfo", "Info");

  edtCltAgy = AddField(tsClients, "Agency", "edtCltAgy", 2, &pnlCltAgy);
  edtCltFrom = AddField(tsClients, "Current Value", "edtCltFrom", 3, &pnlCltFrom);
  edtCltTo = AddField(tsClients, "New Value", "edtCltTo", 3, &pnlCltTo);
  edtCltPrd = AddField(tsClients, "Producer", "edtCltPrd", 3, &pnlCltPrd, &lblCltPrd);
  rgCltChange = AddChoice(tsClients, "rgCltChange", "Change...",
                          {"CSR", "Sub Producer", "Client Producer", "Client and Policy Producer",
                           "CSR for a Specific Producer"});
  btnCltRun = AddButton(tsClients, "btnCltRun", "Run");
  btnCltQuit = AddButton(tsClients, "btnCltQuit", "Quit");

  edtPolAgy = AddField(tsPolicy, "Agency", "edtPolAgy", 2, &pnlPolAgy);
  edtPolFrom = AddField(tsPolicy, "Current Value", "edtPolFrom", 3, &pnlPolFrom);
  edtPolTo = AddField(tsPolicy, "New Value", "edtPolTo", 3, &pnlPolTo, &lblPolTo);
  rgPolChange = AddChoice(tsPolicy, "rgPolChange", "Change...",
                          {"Transaction Code", "Class Code", "Department", "Company", "Producer",
                           "Client Prd to Pol Prd"});
  btnPolRun = AddButton(tsPolicy, "btnPolRun", "Run");
  btnPolQuit = AddButton(tsPolicy, "btnPolQuit", "Quit");

  edtDiaAgy = AddField(tsDiary, "Agency", "edtDiaAgy", 2, &pnlDiaAgy);
  edtDiaFrom = AddField(tsDiary, "Assigned To", "edtDiaFrom", 3, &pnlDiaFrom);
  edtDiaTo = AddField(tsDiary, "New Value", "edtDiaTo", 3, &pnlDiaTo, &lblDiaTo);
  lblDiaDate = new TLabel(this);
  lblDiaDate->SetName("lblDiaDate");
  lblDiaDate->SetCaption("Date");
  lblDiaDate->SetParent(tsDiary);
  edtDiaDate = new TDateTimeEdit(this);
  edtDiaDate->SetName("edtDiaDate");
  edtDiaDate->Format = "MM/dd/yyyy";
  edtDiaDate->SetParent(tsDiary);
  edtDiaDate->SetTabStop(true);
  lblDiaDate->FocusControl = edtDiaDate;
  rgDiaOption = AddChoice(tsDiary, "rgDiaOption", "Option", {"Change assigned to", "Close if before date"});
  btnDiaRun = AddButton(tsDiary, "btnDiaRun", "Run");
  btnDiaQuit = AddButton(tsDiary, "btnDiaQuit", "Quit");

  edtInfoDSN = AddInfo("DSN", "edtInfoDSN");
  edtInfoAP = AddInfo("AP", "edtInfoAP");
  edtInfoPOL = AddInfo("POL", "edtInfoPOL");
  edtInfoDiaryNDX = AddInfo("DiaryNDX", "edtInfoDiaryNDX");
  edtInfoSQLPath = AddInfo("Path to SQL", "edtInfoSQLPath");

  StatusBar1 = new TStatusBar(this);
  StatusBar1->SetName("StatusBar1");
  StatusBar1->SetParent(this);
  StatusBar1->Panels = {"Select an option to begin"};

  // Leaving any agency field copies its text to the other two, so the three tabs always work on
  // one agency.
  for (TEdit* agency : {edtCltAgy, edtPolAgy, edtDiaAgy}) {
    agency->OnExit = [this, agency](TComponent*) { AgencyExit(agency); };
  }
  // A Current Value field is checked as not required and a New Value field as required. A blank
  // Current Value therefore shows "Required" without being flagged.
  edtCltFrom->OnExit = [this](TComponent*) { ValidateProfile(edtCltFrom->Text(), pnlCltFrom, false, tValidation::vPrd); };
  edtCltTo->OnExit = [this](TComponent*) { ValidateProfile(edtCltTo->Text(), pnlCltTo, true, tValidation::vPrd); };
  edtCltPrd->OnExit = [this](TComponent*) { ValidateProfile(edtCltPrd->Text(), pnlCltPrd, true, tValidation::vPrd); };
  // The policy fields are checked against the kind chosen at the moment they are left, through
  // PolKind.
  edtPolFrom->OnExit = [this](TComponent*) { ValidateProfile(edtPolFrom->Text(), pnlPolFrom, false, PolKind()); };
  edtPolTo->OnExit = [this](TComponent*) { ValidateProfile(edtPolTo->Text(), pnlPolTo, true, PolKind()); };
  edtDiaFrom->OnExit = [this](TComponent*) { ValidateProfile(edtDiaFrom->Text(), pnlDiaFrom, false, tValidation::vPrd); };
  edtDiaTo->OnExit = [this](TComponent*) { ValidateProfile(edtDiaTo->Text(), pnlDiaTo, true, tValidation::vPrd); };
  rgCltChange->OnClick = [this](TComponent*) { CltChangeClick(); };
  rgPolChange->OnClick = [this](TComponent*) { PolChangeClick(); };
  rgDiaOption->OnClick = [this](TComponent*) { DiaOptionClick(); };
  // Each Run goes through ClickGuarded, so a second click while a run is going does nothing.
  btnCltRun->OnClick = [this](TComponent*) { ClickGuarded([this] { CltRunClick(); }); };
  btnPolRun->OnClick = [this](TComponent*) { ClickGuarded([this] { PolRunClick(); }); };
  btnDiaRun->OnClick = [this](TComponent*) { ClickGuarded([this] { DiaRunClick(); }); };
  for (TButton* quit : {btnCltQuit, btnPolQuit, btnDiaQuit}) {
    quit->OnClick = [this](TComponent*) { QuitClick(); };
  }

  // With the first items selected, the producer field and the diary date start disabled, while the
  // policy and diary New Value fields start enabled.
  CltChangeClick();
  PolChangeClick();
  DiaOptionClick();
  pgcMain->SetActivePage(tsClients);
}

// Returns an empty string when the status bar has no panel.
std::string TForm2::StatusText() const { return StatusBar1->Panels.empty() ? "" : StatusBar1->Panels[0]; }

void TForm2::SetStatus(std::string_view text) { StatusBar1->Panels = {std::string(text)}; }

// ProcessMessages repaints the status in the middle of a run and dispatches pending events. This
// is why Run clicks, Quit and close requests all check running_.
void TForm2::Progress(std::string_view text) {
  SetStatus(text);
  ProcessMessages();
}

// Activation: the build date, the diary date, on the first activation the index file, the
// SQL names and the start agency, and the Info tab when vexil.txt is in the current folder.
void TForm2::FormActivate() {
  platform::base::TDateTime built = GetBuildDate(options_.programPath);
  SetStatus("Built on " + (built == 0 ? std::string() : DateToStr(built)));
  // The diary date is reset on every activation, not only on the first.
  edtDiaDate->SetDate(DiaryDate(platform::base::GetClock().Now()));
  // Reads the index file, the SQL names and the start agency once. Later activations keep what the
  // user typed.
  if (!filesSet_) SetOrlFiles();
  // The presence of the file is checked again at each activation, so the Info tab can appear or
  // disappear between activations.
  bool info = platform::winenv::FileExists(CurrentFolderFile(kVexilFile));
  tsInfo->TabVisible = info;
  if (info) {
    edtInfoDSN->SetText(sqlName_);
    edtInfoAP->SetText(host_calls::GetOrlfilePath("ap"));
    edtInfoPOL->SetText(host_calls::GetOrlfilePath("pol"));
    edtInfoDiaryNDX->SetText(host_calls::GetOrlfilePath("diandx"));
    edtInfoSQLPath->SetText(sqlPath_);
  }
}

// filesSet_ is set first. SetOrlfilesName2 must come before every GetOrlfilePath call, and
// sqlName_ must be set before the agency checks, because their queries use it.
void TForm2::SetOrlFiles() {
  filesSet_ = true;
  host_calls::SetOrlfilesName2(options_.indexFile);
  sqlPath_ = host_calls::GetOrlfilePath("riskdb");
  sqlName_ = host_calls::GetOrlfilePath("sqlname");
  for (TEdit* agency : {edtCltAgy, edtPolAgy, edtDiaAgy}) agency->SetText(options_.startAgency);
  ValidateProfile(edtCltAgy->Text(), pnlCltAgy, true, tValidation::vAgy);
  ValidateProfile(edtPolAgy->Text(), pnlPolAgy, true, tValidation::vAgy);
  ValidateProfile(edtDiaAgy->Text(), pnlDiaAgy, true, tValidation::vAgy);
}

// Copies the text that was left to the other agency fields, then checks all three, so every agency
// panel shows the same name or the same error.
void TForm2::AgencyExit(TEdit* source) {
  const std::string text = source->Text();
  for (TEdit* agency : {edtCltAgy, edtPolAgy, edtDiaAgy}) {
    if (agency != source) agency->SetText(text);
  }
  ValidateProfile(edtCltAgy->Text(), pnlCltAgy, true, tValidation::vAgy);
  ValidateProfile(edtPolAgy->Text(), pnlPolAgy, true, tValidation::vAgy);
  ValidateProfile(edtDiaAgy->Text(), pnlDiaAgy, true, tValidation::vAgy);
}

// Reading the Clients field is enough, because AgencyExit keeps all three agency fields equal.
// ValidateProfile uses it to scope every non-agency lookup to this agency.
std::string TForm2::Agency() const { return platform::base::StoredAgencyCode(edtCltAgy->Text()); }

// Maps the Policy choice to its lookup kind. Producer (4) and Client Prd to Pol Prd (5) both check
// producers.
tValidation TForm2::PolKind() const {
  switch (rgPolChange->ItemIndex()) {
    case 0: return tValidation::vTrn;
    case 1: return tValidation::vCls;
    case 2: return tValidation::vDpt;
    case 3: return tValidation::vCmp;
    default: return tValidation::vPrd;
  }
}

// Blank text shows "Required", flagged only when the code is required, and returns false without a
// query. Otherwise it returns true exactly when the code has a row in its table.
bool TForm2::ValidateProfile(const std::string& s, TNamePanel* panel, bool fRequired, tValidation vType) {
  std::string code = Trim(s);
  if (code.empty()) {
    panel->ShowName("Required", fRequired);
    return false;
  }
  const KindInfo& kind = Kind(vType);
  // An agency keeps its code; every other code is looked up in its stored form.
  code = vType == tValidation::vAgy ? host_calls::LeftPad(code, kind.width) : Code(code, kind.width);
  bool found = false;
  std::string name;
  try {
    // Closes any open query and points it at sqlName_ before the new SQL is set.
    SetQueryDatabase(Validation);
    if (vType == tValidation::vAgy) {
      Validation.SetSQL(std::string("Select * from Agency where AgyCode = :Agy"));
      Validation.ParamByName("Agy").SetAsString(code);
    } else {
      Validation.SetSQL(std::string("Select * from ") + kind.table + " where AgyCode = :Agy and Number = :Number");
      // A non-agency code counts as valid only under the agency in the Clients field.
      Validation.ParamByName("Agy").SetAsString(Agency());
      Validation.ParamByName("Number").SetAsString(code);
    }
    Validation.Open();
    // Any row is enough. The name comes from the first row, with trailing blanks trimmed.
    found = !Validation.Eof();
    if (found) name = TrimRight(Validation.FieldByName(kind.nameColumn).AsString());
    Validation.Close();
  } catch (const std::exception& e) {
    Validation.Close();
    MessageDlg(e.what(), mtError, mbOK, mrOk);
    found = false;
  }
  if (found) {
    panel->ShowName(name, false);
    return true;
  }
  // The invalid text also tells the user whether the field could have been left blank.
  panel->ShowName(fRequired ? "Invalid - Required" : "Invalid - Not Required", fRequired);
  return false;
}

// The Producer field is used only by "CSR for a Specific Producer" (index 4). Text already typed
// there is checked again when that choice is picked.
void TForm2::CltChangeClick() {
  bool producer = rgCltChange->ItemIndex() == 4;
  lblCltPrd->SetEnabled(producer);
  edtCltPrd->SetEnabled(producer);
  pnlCltPrd->SetEnabled(producer);
  if (producer && !Trim(edtCltPrd->Text()).empty()) {
    ValidateProfile(edtCltPrd->Text(), pnlCltPrd, true, tValidation::vPrd);
  }
}

// "Client Prd to Pol Prd" (index 5) takes no new value, so its field is disabled.
void TForm2::PolChangeClick() {
  bool newValue = rgPolChange->ItemIndex() != 5;
  lblPolTo->SetEnabled(newValue);
  edtPolTo->SetEnabled(newValue);
  pnlPolTo->SetEnabled(newValue);
}

// Closing by date uses the date and no new value. Changing the assignment uses the reverse.
void TForm2::DiaOptionClick() {
  bool close = rgDiaOption->ItemIndex() == 1;
  lblDiaDate->SetEnabled(close);
  edtDiaDate->SetEnabled(close);
  lblDiaTo->SetEnabled(!close);
  edtDiaTo->SetEnabled(!close);
  pnlDiaTo->SetEnabled(!close);
}

// running_ stays true for the whole run. The Cleanup object clears it when this function is left,
// including by an exception, so the form is not left locked.
void TForm2::ClickGuarded(const std::function<void()>& work) {
  if (running_) return;  // a click while a run is going does nothing
  running_ = true;
  platform::base::Cleanup done([this] { running_ = false; });
  work();
}

// All codes are stored at width 3. Only the agency, the new code and, for choice 4, the producer
// are checked. The current code is passed through as typed.
void TForm2::CltRunClick() {
  std::string agency = platform::base::StoredAgencyCode(edtCltAgy->Text());
  std::string from = Code(edtCltFrom->Text(), 3);
  std::string to = Code(edtCltTo->Text(), 3);
  std::string producer = Code(edtCltPrd->Text(), 3);
  int choice = rgCltChange->ItemIndex();
  if (!ValidateProfile(agency, pnlCltAgy, true, tValidation::vAgy)) return ShowMsg("The Agency Code must be valid");
  // A blank new code is accepted only for CSR and Sub Producer (choices 0 and 1). Every other
  // choice needs a valid producer.
  bool blankAllowed = Trim(to).empty() && (choice == 0 || choice == 1);
  if (!blankAllowed && !ValidateProfile(to, pnlCltTo, true, tValidation::vPrd)) {
    return ShowMsg("The New Code must be valid");
  }
  if (choice == 4 && !ValidateProfile(producer, pnlCltPrd, true, tValidation::vPrd)) {
    return ShowMsg("The Producer Code must be valid");
  }
  // The entries follow the radio items in order, so ItemIndex selects the change directly.
  static const tChange kChanges[] = {tChange::chgCSR, tChange::chgSPrd, tChange::chgCltPrd, tChange::chgCltPolPrd,
                                     tChange::chgCSRBasedOnPrd};
  const RunEnd clients = ChangeCltCodes(agency, to, kChanges[choice], producer, from);
  // Only "Client and Policy Producer" (index 3) goes on to a policy part.
  if (choice != 3) return;
  // The policy part runs after a client part that went to its end. The status then says what
  // each part did, so a part that did not start never hides what the other changed.
  const std::string clientPart = PartText(clients);
  RunEnd policies = RunEnd::kNotStarted;
  // The policies run after a client part that ended kComplete or kIncomplete.
  if (clients != RunEnd::kStopped && clients != RunEnd::kNotStarted) {
    policies = ChangePolCodes(agency, from, tChange::chgPolPrd, to);
  } else {
    // With zero counts and the policy stores set, PartText(kNotStarted) gives "not started,
    // nothing changed in POL or the Policy table" instead of repeating the client counts.
    counts_ = RunCounts{};
    stores_ = {"POL", "Policy"};
  }
  // For example, the result reads "Clients: complete, … . Policies: not started, …".
  SetStatus("Clients: " + clientPart + ". Policies: " + PartText(policies) + ".");
}

void TForm2::PolRunClick() {
  int choice = rgPolChange->ItemIndex();
  // Department codes are two wide (index 2), which matches the Department row of the kinds table.
  // The other kinds are three wide.
  int width = choice == 2 ? 2 : 3;
  std::string agency = platform::base::StoredAgencyCode(edtPolAgy->Text());
  std::string from = Code(edtPolFrom->Text(), width);
  std::string to = Code(edtPolTo->Text(), width);
  if (!ValidateProfile(agency, pnlPolAgy, true, tValidation::vAgy)) return ShowMsg("The Agency Code must be valid");
  // This choice needs no new value, so the To check is skipped.
  if (choice == 5) {
    ChangeCltPrdToPolPrd(agency, from);
    return;
  }
  if (!ValidateProfile(to, pnlPolTo, true, PolKind())) return ShowMsg("The New Code must be valid");
  // Indexes 0 to 4 follow the radio items. Index 5 has already returned above.
  static const tChange kChanges[] = {tChange::chgPolTrn, tChange::chgPolCls, tChange::chgPolDpt, tChange::chgPolCmp,
                                     tChange::chgPolPrd};
  ChangePolCodes(agency, from, kChanges[choice], to);
}

// The diary codes are three wide, so the typed "1" and "2" become "  1" and "  2".
void TForm2::DiaRunClick() {
  std::string agency = platform::base::StoredAgencyCode(edtDiaAgy->Text());
  std::string from = Code(edtDiaFrom->Text(), 3);
  std::string to = Code(edtDiaTo->Text(), 3);
  if (!ValidateProfile(agency, pnlDiaAgy, true, tValidation::vAgy)) return ShowMsg("The Agency Code must be valid");
  // Closing by date requires a valid Assigned To code, because that code selects which items are
  // closed.
  if (rgDiaOption->ItemIndex() == 1) {
    if (!ValidateProfile(from, pnlDiaFrom, true, tValidation::vPrd)) {
      return ShowMsg("The Assigned To code must be valid");
    }
    CloseSuspItem(agency, from, edtDiaDate->Date());
    return;
  }
  if (!ValidateProfile(to, pnlDiaTo, true, tValidation::vPrd)) return ShowMsg("The New Code must be valid");
  // The new code comes before the current code in this call.
  ChangeSuspItemAssigned(agency, to, from);
}

void TForm2::QuitClick() {
  // Quit is ignored while a run is going, as are close requests through OnCloseQuery.
  if (running_) return;  // Quit waits for the run to end
  Close();
}

// The log.

bool TForm2::OpenLog() { return log_.Open() == 0; }

void TForm2::WriteLog(std::string_view text) { log_.Write(text); }

void TForm2::CloseLog() { log_.Close(); }

// The record files.

bool TForm2::OpenPair(std::string_view key, std::string_view name, RecordFilePair& pair) {
  // The path comes from the index file under the given key. The file is opened twice, first for
  // the read handle and then for the write handle.
  const std::string path = host_calls::GetOrlfilePath(key);
  for (int16_t* handle : {&pair.read, &pair.write}) {
    *handle = static_cast<int16_t>(KettrelOapi());
    int16_t status = btrOpen(*handle, "", path.c_str(), 1, 1, 0);
    // Either open failing writes the status to the log, reports it as fatal and closes the pair.
    // The test expects "Unable to open SuspRead file …" when the diary index path names no file.
    if (status != 0) {
      std::string text = "Unable to open " + std::string(name) + (handle == &pair.read ? "Read" : "Write") +
                         " file " + path + ", status is " + host_calls::InterpretStatus(status);
      WriteLog(text);
      host_calls::FatalError(text);
      // This closes the read handle that was already open when only the write open fails.
      ClosePair(pair);
      return false;
    }
  }
  return true;
}

// The file counts as writable when no read-only attribute is set and no write fault is recorded
// for its path.
bool TForm2::FileWritable(std::string_view key, std::string_view name) {
  const std::string path = host_calls::GetOrlfilePath(key);
  const uint32_t attributes = platform::winenv::GetFileAttributesOf(path);
  // Attributes that cannot be read, for example because the file is missing, do not block the run
  // here. The later open then reports the problem.
  if ((attributes == platform::winenv::kInvalidFileAttributes ||
       (attributes & platform::winenv::kFileAttributeReadOnly) == 0) &&
      !platform::winenv::WriteDeniedByFault(path)) {
    return true;
  }
  const std::string text = "Unable to write " + std::string(name) + " file " + path + ": it is read-only";
  WriteLog(text);
  MessageDlg(text, mtError, mbOK, mrOk);
  return false;
}

// A negative handle means not open. Each handle is set to -1 afterwards, so repeated calls do
// nothing.
void TForm2::ClosePair(RecordFilePair& pair) {
  for (int16_t* handle : {&pair.read, &pair.write}) {
    if (*handle >= 0) profiles::CloseRecordFile(*handle);
    *handle = -1;
  }
}

bool TForm2::OpenAp() { return OpenPair("ap", "Ap", ap_); }
bool TForm2::OpenPol() { return OpenPair("pol", "Pol", pol_); }
bool TForm2::OpenSusp() { return OpenPair("diandx", "Susp", susp_); }
void TForm2::CloseAp() { ClosePair(ap_); }
void TForm2::ClosePol() { ClosePair(pol_); }
void TForm2::CloseSusp() { ClosePair(susp_); }

// Used when a run stops before changing anything. It returns kNotStarted so callers such as
// CltRunClick skip any later part.
RunEnd TForm2::Abandon() {
  SetStatus("Run abandoned, nothing changed");
  return RunEnd::kNotStarted;
}

// First checks that the database can be written, then reads count(*) from each named table to
// prove it can be reached. The first failure is logged and shown in a box, and the function
// returns false.
bool TForm2::TablesWritable(std::initializer_list<const char*> tables) {
  try {
    platform::pvdb::CheckWritable(sqlName_);
  } catch (const std::exception& e) {
    const std::string text = "Unable to write the database [" + sqlName_ + "]: " + e.what();
    WriteLog(text);
    MessageDlg(text, mtError, mbOK, mrOk);
    return false;
  }
  for (const char* table : tables) {
    try {
      SetQueryDatabase(Validation);
      Validation.SetSQL(std::string("Select count(*) from ") + table);
      Validation.Open();
      Validation.Close();
    } catch (const std::exception& e) {
      Validation.Close();
      const std::string text = "Unable to read the table " + std::string(table) + " in [" + sqlName_ + "]: " + e.what();
      WriteLog(text);
      MessageDlg(text, mtError, mbOK, mrOk);
      return false;
    }
  }
  return true;
}

// The record's key is its first keyLength bytes, taken before the update. A failure can therefore
// still name the record in the log.
bool TForm2::RewriteScanned(int16_t handle, std::vector<char>& record, int32_t length, size_t keyLength,
                            const char* file) {
  const std::string key(record.data(), keyLength);
  profiles::RewriteStep step = profiles::RewriteStep::kNone;
  const int16_t status = profiles::UpdateRecord(handle, record.data(), length, key.data(),
                                                static_cast<int32_t>(keyLength), &step);
  // A success adds to changed and a failure to failed. The log entry names whether the update or
  // the readback failed.
  if (status == 0) {
    ++counts_.changed;
    return true;
  }
  ++counts_.failed;
  WriteLog("Error (" + platform::base::IntToStr(status) + ") on " +
           (step == profiles::RewriteStep::kReadBack ? "readback" : "update") + " of " + file + " [" + key + "]");
  return false;
}

// Returns kComplete when no record failed and kIncomplete otherwise, and closes the log in both
// cases.
RunEnd TForm2::EndRun(const std::string& completeText) {
  // No record write failed: the scan rewrote every record still holding the old code and the
  // update every row, so both stores hold the change, also when an earlier run made part of it.
  if (counts_.failed == 0) {
    CloseLog();
    // The counts are shown only when the file and table counts differ. In the diary test, 5
    // records against 4 rows gives "Complete, 4 items changed (5 records changed in DiaryNDX, 4
    // rows changed in the SuspItem table)".
    const bool storesDiffer = !stores_.file.empty() && counts_.changed != counts_.rows;
    SetStatus(storesDiffer ? completeText + " (" + StoresText() + ")" : completeText);
    return RunEnd::kComplete;
  }
  // For example, 0 changed, 2 failed and 2 rows gives "Not complete: 0 records changed and 2
  // failed in DiaryNDX, 2 rows changed in the SuspItem table". The text is logged and shown both
  // in the status bar and in a warning box.
  const std::string text = "Not complete: " + StoresText();
  WriteLog(text);
  CloseLog();
  SetStatus(text);
  MessageDlg(text, mtWarning, mbOK, mrOk);
  return RunEnd::kIncomplete;
}

// Runs.

std::string TForm2::StoresText() const {
  auto count = [](int64_t n) { return platform::base::FormatCount(n); };
  // The file counts as touched when any record was rewritten or failed, even if none changed.
  const bool fileChanged = counts_.changed > 0 || counts_.failed > 0;
  const std::string table = "the " + stores_.table + " table";
  // With nothing touched, the text names both stores, or only the table when the run has no file.
  if (!fileChanged && counts_.rows == 0) {
    return "nothing changed in " + (stores_.file.empty() ? table : stores_.file + " or " + table);
  }
  std::string text;
  // For example, changed 2, failed 0 and rows 0 gives "2 records changed in DiaryNDX, the SuspItem
  // table unchanged".
  if (!stores_.file.empty()) {
    text = fileChanged ? count(counts_.changed) + " records changed" +
                             (counts_.failed > 0 ? " and " + count(counts_.failed) + " failed" : "") + " in " +
                             stores_.file
                       : stores_.file + " unchanged";
    text += ", ";
  }
  return text + (counts_.rows > 0 ? count(counts_.rows) + " rows changed in " + table : table + " unchanged");
}

// When all counts are zero, an error changed nothing. Otherwise it reports what each store did
// before the error.
std::string TForm2::EndedText() const {
  if (counts_.changed == 0 && counts_.failed == 0 && counts_.rows == 0) return "Run ended by an error, nothing changed";
  return "Not complete: " + StoresText();
}

// Adds how a part ended in front of the current counts, so it must be called before the next part
// resets them.
std::string TForm2::PartText(RunEnd end) const {
  switch (end) {
    case RunEnd::kNotStarted: return "not started, " + StoresText();
    case RunEnd::kStopped: return "ended by an error, " + StoresText();
    case RunEnd::kIncomplete: return "not complete, " + StoresText();
    case RunEnd::kComplete: break;
  }
  return "complete, " + StoresText();
}

// Resets the counts and stores before the body runs, so each status describes this run alone. A
// log that does not open stops the run as an error.
RunEnd TForm2::RunGuarded(const RunStores& stores, const std::function<RunEnd()>& body) {
  RunEnd done = RunEnd::kStopped;
  std::string error;
  counts_ = RunCounts{};
  stores_ = stores;
  try {
    if (!OpenLog()) throw std::runtime_error("Unable to open the log " + TReassignLog::Path());
    done = body();
  } catch (const std::exception& e) {
    error = e.what();
  }
  // Computed before the query and file cleanup, from the counts the body reached.
  const std::string ended = EndedText();
  if (!error.empty()) {
    // Before the box, so the log keeps them.
    WriteLog("Error: " + error);
    WriteLog(ended);
  }
  // Read while the log is still open. A failed log write is reported after everything is closed,
  // and the run's result still stands.
  const bool logFailed = log_.Failed();
  // Every query and record file is closed on every path, whether the run succeeded or failed.
  for (platform::pvdb::TPvQuery* query : {&Validation, &PvQuery1, &pvChgCltQuery, &pvStatusTypeQuery, &pvSuspItem}) {
    query->Close();
  }
  CloseAp();
  ClosePol();
  CloseSusp();
  CloseLog();
  // An error overrides the body's result. The status shows what had changed, and the box adds the
  // error text.
  if (!error.empty()) {
    SetStatus(ended);
    MessageDlg(ended + "\n" + error, mtError, mbOK, mrOk);
    return RunEnd::kStopped;
  }
  if (logFailed) MessageDlg("Unable to write the log " + TReassignLog::Path(), mtError, mbOK, mrOk);
  return done;
}

// The query is closed first, so the database name is changed only on a closed query.
void TForm2::SetQueryDatabase(platform::pvdb::TPvQuery& query) {
  query.Close();
  query.SetDatabaseName(sqlName_);
}

}  // namespace reassign
