// File: setup/main_form.cpp
#include "setup/main_form.h"

#include "platform/base/text.h"
#include "platform/winenv/command_line.h"
#include "platform/winenv/files.h"
#include "setup/brand.h"
#include "setup/fatal.h"
#include "setup/form_parts.h"
#include "setup/install_log.h"
#include "setup/packed_exe.h"
#include "setup/run_state.h"
#include "setup/splash_form.h"
#include "setup/start_up.h"
#include "setup/windows.h"

namespace setup {

namespace ui = platform::ui;

namespace {

// Both timers use this interval: two seconds in the usual milliseconds of a timer interval.
constexpr uint32_t kTimerInterval = 2000;

// The pages and the labels each carries with its default text.
struct PageLabel {
  const char* name;
  const char* text;
};
struct PageSpec {
  const char* page;
  std::vector<PageLabel> labels;
};

// The list is built once on first use. Page and label names are looked up by name later, so
// BrandMe and DoShow depend on these spellings.
const std::vector<PageSpec>& PageSpecs() {
  static const std::vector<PageSpec> pages = {
      {"WelcomeScreen1",
       {{"lblGW1", "Welcome to the Brantis setup program."},
        {"lblGW2", "This program will install the Brantis software."},
        {"lblGW3", "Press the Next button to begin the installation."}}},
      {"UpdateWelcome", {{"lblUD1", ""}, {"lblUD2", ""}}},
      {"UpgradeWelcome",
       {{"lblUG1", "Welcome to Brantis setup. This program will upgrade your Orlenne system to Brantis"},
        {"lblUG2", "Before installing this software, make sure all users have logged out of Orlenne. Setup cannot "
                   "install the software if users are running the program."}}},
      {"NewWelcome", {{"lblNW1", ""}, {"lblNW2", "Press Next to begin installation."}}},
      {"MoveWelcome", {{"lblMW1", ""}, {"lblMW2", ""}}},
      {"SelectSystem",
       {{"lblSS1", "This setup program can be used to install Halvern or Quillet. Select a system to install."}}},
      {"SelectOrlenneDrive", {{"lblSED1", ""}}},
      {"ReleaseNotes", {{"lblRN1", "If you want to view the release notes for this install, press the button below."}}},
      {"ReadyToBegin", {{"lblRTB1", ""}, {"lblRTB2", ""}}},
      {"CustomMessage", {{"lblcmLabel", ""}}},
      {"DoneScreen1",
       {{"lblDone", "Thank you for installing the Brantis."},
        {"lblErr2", "Please press the Finish button to exit the setup program."}}},
  };
  return pages;
}

}  // namespace

TfrmMain::TfrmMain(ui::TComponent* owner) : ui::TForm(owner) {
  SetName("frmMain");
  SetCaption("Setup");
  BorderStyle = ui::TFormBorderStyle::bsToolWindow;
  FormStyle = ui::TFormStyle::fsStayOnTop;
  Position = ui::TPosition::poScreenCenter;
  Notebook = AddControl<ui::TPageControl>(this, this, "Notebook");
  // Each page's caption is its name. The labels start with the default text and wrap.
  for (const PageSpec& spec : PageSpecs()) {
    auto* page = new ui::TTabSheet(this);
    page->SetName(spec.page);
    page->SetCaption(spec.page);
    page->SetPageControl(Notebook);
    for (const PageLabel& label : spec.labels) {
      AddControl<ui::TLabel>(this, page, label.name, label.text)->WordWrap = true;
    }
  }
  radSSHalvern = AddControl<ui::TRadioButton>(this, Page("SelectSystem"), "radSSHalvern", "&Halvern");
  radSSQuillet = AddControl<ui::TRadioButton>(this, Page("SelectSystem"), "radSSQuillet", "&Quillet");
  // The grid has three columns and two rows: the header row from FormCreate and one row below it.
  grdDrives = AddControl<ui::TStringGrid>(this, Page("SelectOrlenneDrive"), "grdDrives");
  grdDrives->SetColCount(3);
  grdDrives->SetRowCount(2);
  grdDrives->ColWidths = {39, 140, 95};
  btnRNView = AddControl<ui::TButton>(this, Page("ReleaseNotes"), "btnRNView", "&View release notes");
  btnExit = AddButton(this, "btnExit", "E&xit", ui::mrNone);
  btnBack = AddButton(this, "btnBack", "<< &Back", ui::mrNone);
  btnBack->SetEnabled(false);
  btnNext = AddButton(this, "btnNext", "&Next >>", ui::mrNone, /*isDefault=*/true);
  btnExit->OnClick = [this](ui::TComponent*) { btnExitClick(); };
  // Clicking Next or Back only resets the debug key count. The page flow itself is not driven
  // here.
  btnNext->OnClick = [](ui::TComponent*) { SetupRun().NextKeyCount = 0; };
  btnBack->OnClick = [](ui::TComponent*) { SetupRun().NextKeyCount = 0; };
  btnNext->OnKeyUp = [](ui::TComponent*, uint16_t& key, ui::TShiftState shift) {
    // Debug key releases on Next are counted in the shared run state, and reaching the count is
    // handled by DebugKeyReleased.
    if (IsDebugKeyRelease(key, shift)) DebugKeyReleased(SetupRun().NextKeyCount, /*resetAfterOpening=*/false);
  };
  Timer = new ui::TTimer(this);
  Timer->SetName("Timer");
  Timer->SetEnabled(false);
  Timer->SetInterval(kTimerInterval);
  // Timer runs once after the first show: TimerTimer turns it off again.
  Timer->OnTimer = [this](ui::TComponent*) { TimerTimer(); };
  // timAutoNext is only switched on and off in this file, and it is enabled in DoShow when
  // G_fNoStop is set.
  timAutoNext = new ui::TTimer(this);
  timAutoNext->SetName("timAutoNext");
  timAutoNext->SetEnabled(false);
  timAutoNext->SetInterval(kTimerInterval);
  rnLaunch = new common::TLauncher(this);
  rnLaunch->SetName("rnLaunch");
  // Unattended, the wizard leaves through Exit until its page flow can walk on by itself.
  OnUnattended = [this](ui::TForm&) { btnExitClick(); };
  // FormCreate runs last, because it fills the grid made above and then loads the packed files.
  FormCreate();
}

TfrmMain::~TfrmMain() { DestroyComponents(); }

ui::TTabSheet* TfrmMain::Page(std::string_view name) const { return Find<ui::TTabSheet>(name); }

// An unknown page name leaves the current page showing.
void TfrmMain::ShowPage(std::string_view name) {
  if (ui::TTabSheet* page = Page(name)) Notebook->SetActivePage(page);
}

// A missing label gives an empty string, so a misspelled name is indistinguishable from an empty
// caption.
std::string TfrmMain::LabelText(std::string_view name) const {
  const auto* label = Find<ui::TLabel>(name);
  return label != nullptr ? label->Caption() : std::string();
}

// A missing label is skipped silently.
void TfrmMain::SetLabel(std::string_view name, std::string_view text) {
  if (auto* label = Find<ui::TLabel>(name)) label->SetCaption(text);
}

void TfrmMain::FormCreate() {
  grdDrives->SetCell(0, 0, "Drive");
  grdDrives->SetCell(1, 0, "Volume Label");
  grdDrives->SetCell(2, 0, "Free Space");
  LoadPackedFiles();
}

void TfrmMain::BrandMe() {
  const RunState& run = SetupRun();
  // Once a system is chosen, the brand is set and the labels are rewritten with its name. lblGW3,
  // lblUG2 and lblErr2 keep their texts in both cases.
  if (run.SystemType != kSystemNone) {
    SetBrand(run.SystemType == kSystemQuillet);
    const std::string& b = BrandName;
    SetLabel("lblGW1", "Welcome to the " + b + " setup program.");
    SetLabel("lblGW2", "This program will install the " + b + " software.");
    SetLabel("lblUD1", "Welcome to " + b + " setup. This program will install the latest version of " + b + ".");
    SetLabel("lblUD2", "Before installing this software, make sure all users have logged out of " + b +
                           ". Setup cannot install the software if users are running the program.");
    SetLabel("lblUG1", "Welcome to " + b + " setup. This program will upgrade your Orlenne system to " + b + ".");
    SetLabel("lblNW1", "Welcome to " + b + " setup. This program will install " + b + " on your system.");
    SetLabel("lblMW1", "Welcome to the " + b + " move utility. This utility can move an existing " + b +
                           " installation to another disk.");
    SetLabel("lblMW2", "When you are finished moving your " + b +
                           " installation, you will need to run the Workstation Installation (that is, Adduser) on "
                           "each workstation, including this one. Until you do this the Start menu and desktop links "
                           "will not be valid.");
    SetLabel("lblDone", "Thank you for installing the " + b + ".");
    // The return keeps the generic texts below from overwriting the branded ones.
    return;
  }
  // With no system chosen, lblUG1 and lblDone are not touched and keep the text they had.
  SetLabel("lblGW1", "Welcome to the Halvern/Quillet setup program.");
  SetLabel("lblGW2", "This program will install the Halvern or Quillet software.");
  SetLabel("lblUD1", "Welcome to Halvern/Quillet setup. This program will install the latest version of the software.");
  SetLabel("lblUD2", "Before installing this software, make sure all users have logged out. Setup cannot install the "
                     "software if users are running the program.");
  SetLabel("lblNW1", "Welcome to Halvern/Quillet setup. This program will install Halvern or Quillet on your system.");
  SetLabel("lblMW1", "Welcome to the move utility. This utility can move an existing Halvern or Quillet installation "
                     "to another disk.");
  SetLabel("lblMW2", "When you are finished moving the software, you will need to run the Workstation Installation "
                     "(that is, Adduser) on each workstation, including this one. Until you do this the Start menu "
                     "and desktop links will not be valid.");
}

void TfrmMain::btnExitClick() {
  // The log line is written before TerminateSetup, so the log records why setup ended.
  WriteLog("Leaving program through exit button.", true);
  TerminateSetup();
}

void TfrmMain::TimerTimer() {
  // While setup is terminating, the auto-advance timer is stopped and the form hides itself.
  if (IsTerminating()) {
    timAutoNext->SetEnabled(false);
    Hide();
    return;
  }
  if (SetupRun().Windows().splash) SplashWindow().Hide();
  // Disabling the timer makes this a single call, about two seconds after the first show, which
  // hides the splash if one is up.
  Timer->SetEnabled(false);
}

void TfrmMain::DoShow() {
  ui::TForm::DoShow();
  RunState& run = SetupRun();
  // A terminating setup shows no page and stops auto-advance, without touching the first-show
  // state.
  if (IsTerminating()) {
    timAutoNext->SetEnabled(false);
    return;
  }
  // The block runs only on the first show: it logs the start, runs SetupInit and chooses the first
  // page.
  if (firstShow_) {
    firstShow_ = false;
    WriteLog(std::string(60, '-'));
    WriteLog("Running setup.exe");
    SetupInit();
    Timer->SetEnabled(true);
    // A respawn, or a SetupInit that began termination, returns before branding and page choice.
    if (run.G_fInternetRespawn || IsTerminating()) return;
    BrandMe();
    if (!run.script.releaseNotesParameters.empty()) {
      // The notes file reaches WordPad as one argument, never through a shell.
      rnLaunch->ProgramName = u"wordpad.exe";
      rnLaunch->Parameters =
          platform::base::AnsiToWide(platform::winenv::QuoteArgument(run.script.releaseNotesParameters));
    }
    // A welcome page named by the script is kept. Otherwise a move comes first, then New, then
    // Upgrade, and anything else gets UpdateWelcome.
    if (run.WelcomePage.empty()) {
      if (run.G_fMoveTree) {
        run.WelcomePage = "MoveWelcome";
      } else {
        run.WelcomePage = run.InstallType == itNew       ? "NewWelcome"
                          : run.InstallType == itUpgrade ? "UpgradeWelcome"
                                                         : "UpdateWelcome";
      }
    }
    if (run.DonePage.empty()) run.DonePage = "DoneScreen1";
    ShowPage(run.WelcomePage);
    // Back is enabled only when autorun.exe lies in the folder above the source.
    btnBack->SetEnabled(platform::winenv::FileExists(run.strSourcePath + "\\..\\autorun.exe"));
  }
  if (btnNext->Visible() && btnNext->Enabled()) SetActiveControl(btnNext);
  if (run.G_fSuperLog) {
    const ui::TTabSheet* page = Notebook->ActivePage();
    WriteLog("TfrmMain.FormShow exit point, ActivePage=\"" + (page ? page->Name() : std::string()) + "\"");
  }
  // Auto-advance is switched on with each show while G_fNoStop is set and setup is not
  // terminating.
  if (!IsTerminating() && run.G_fNoStop) timAutoNext->SetEnabled(true);
}

}  // namespace setup
