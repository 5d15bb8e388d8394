// File: setup/wizard/main_form.cpp
#include "setup/wizard/main_form.h"

#include <cstdio>

#include "platform/base/text.h"
#include "platform/ui/automatic_driver.h"
#include "platform/ui/terminal_driver.h"
#include "platform/winenv/command_line.h"
#include "platform/winenv/files.h"
#include "platform/winenv/process.h"
#include "setup/backup/move_tree.h"
#include "setup/core/brand.h"
#include "setup/core/fatal.h"
#include "setup/core/install_log.h"
#include "setup/core/run_state.h"
#include "setup/core/script_tables.h"
#include "setup/script/installations.h"
#include "setup/sources/packed_exe.h"
#include "setup/ui/form_parts.h"
#include "setup/ui/release_notes_form.h"
#include "setup/ui/simple_message.h"
#include "setup/ui/splash_form.h"
#include "setup/ui/windows.h"
#include "setup/wizard/start_up.h"

namespace setup {

namespace ui = platform::ui;

namespace {

// The interval that both the splash timer and the auto-next timer are given below.
constexpr uint32_t kTimerInterval = 2000;
// An unattended run that has not ended after a day of clock time is stopped.
constexpr uint64_t kUnattendedLimitMs = 24ull * 3600 * 1000;

// ShowUnattendedStop: an unattended run cannot go on from this page: a fatal error, and the
// end of setup whether or not -nofatal was given.
void ShowUnattendedStop(const std::string& page) {
  ShowFatalError("Unattended setup cannot continue on page \"" + page + "\".");
  // The check skips TerminateSetup when the fatal error has already set the run terminating, so
  // setup ends either way but is not terminated twice.
  if (!IsTerminating()) TerminateSetup();
}

// PrintPage: under the automatic and terminal drivers, the page shown with its labels and
// the buttons, for the person reading the console.
void PrintPage(const TfrmMain& form, const ui::TTabSheet& page) {
  ui::UiDriver& driver = ui::GetUiDriver();
  if (dynamic_cast<ui::AutomaticDriver*>(&driver) == nullptr && dynamic_cast<ui::TerminalDriver*>(&driver) == nullptr) {
    return;
  }
  // Example of the printout for a page with two captioned labels: a header line, one indented
  // "name: caption" line per label, then the button line.
  std::string text = "Setup page \"" + page.Name() + "\"\n";
  for (int i = 0; i < page.ControlCount(); ++i) {
    const ui::TControl* control = page.Controls(i);
    // Labels whose caption is still empty are left out, so a page such as MoveWelcome before
    // BrandMe prints only its header and buttons.
    if (control->Caption().empty()) continue;
    text += "  " + control->Name() + ": " + control->Caption() + "\n";
  }
  text += " ";
  for (const ui::TButton* button : {form.btnExit, form.btnBack, form.btnNext}) {
    // With Back disabled this gives "  [E&xit] [<< &Back (disabled)] [&Next >>]": the leading
    // space above plus the " [" before each button.
    text += " [" + button->Caption() + (button->Enabled() ? "]" : " (disabled)]");
  }
  text += "\n";
  // Captions are kept as ANSI text, so the page is converted to UTF-8 before it reaches stdout;
  // the flush makes the page appear before the run goes on.
  const std::string utf8 = platform::base::AnsiToUtf8(text);
  std::fputs(utf8.c_str(), stdout);
  std::fflush(stdout);
}

// The pages and the labels each carries with its default text.
struct PageLabel {
  // Both members point at string literals in PageSpecs, so they stay valid for the whole run.
  const char* name;
  const char* text;
};
struct PageSpec {
  // Refers to one of the page-name constants, which TfrmMain's pages and page flow are compared
  // against.
  std::string_view page;
  std::vector<PageLabel> labels;
};

// Built once on first use. The vector's order is the order in which the constructor adds the pages
// to Notebook. Labels with empty text are filled later, by BrandMe or by NotebookPageChanged when
// their page is shown.
const std::vector<PageSpec>& PageSpecs() {
  static const std::vector<PageSpec> pages = {
      {kPageWelcomeScreen1,
       {{"lblGW1", "Welcome to the Brantis setup program."},
        {"lblGW2", "This program will install the Brantis software."},
        {"lblGW3", "Press the Next button to begin the installation."}}},
      {kPageUpdateWelcome, {{"lblUD1", ""}, {"lblUD2", ""}}},
      {kPageUpgradeWelcome,
       {{"lblUG1", "Welcome to Brantis setup. This program will upgrade your Orlenne system to Brantis"},
        {"lblUG2", "Before installing this software, make sure all users have logged out of Orlenne. Setup cannot "
                   "install the software if users are running the program."}}},
      {kPageNewWelcome, {{"lblNW1", ""}, {"lblNW2", "Press Next to begin installation."}}},
      {kPageMoveWelcome, {{"lblMW1", ""}, {"lblMW2", ""}}},
      {kPageSelectSystem,
       {{"lblSS1", "This setup program can be used to install Halvern or Quillet. Select a system to install."}}},
      {kPageSelectOrlenneDrive, {{"lblSED1", ""}}},
      {kPageReleaseNotes, {{"lblRN1", "If you want to view the release notes for this install, press the button below."}}},
      {kPageReadyToBegin, {{"lblRTB1", ""}, {"lblRTB2", ""}}},
      {kPageCustomMessage, {{"lblcmLabel", ""}}},
      {kPageDoneScreen1,
       {{"lblDone", "Thank you for installing the Brantis."},
        {"lblErr2", "Please press the Finish button to exit the setup program."}}},
  };
  return pages;
}

}  // namespace

// sources_ is held by reference, so the caller's RunSources must outlive the form; FormCreate, at
// the end of the constructor, writes the payload into it.
TfrmMain::TfrmMain(ui::TComponent* owner, RunSources& sources) : ui::TForm(owner), sources_(sources) {
  SetName("frmMain");
  SetCaption("Setup");
  BorderStyle = ui::TFormBorderStyle::bsToolWindow;
  FormStyle = ui::TFormStyle::fsStayOnTop;
  Position = ui::TPosition::poScreenCenter;
  Notebook = AddControl<ui::TPageControl>(this, this, "Notebook");
  Notebook->SetShowTabs(false);  // Next and Back turn the pages
  // Each page is named and captioned with its page name, which is how Page, ShowPage and
  // ActivePageName find it; each label becomes a control on its page, found later by name through
  // LabelText and SetLabel.
  for (const PageSpec& spec : PageSpecs()) {
    auto* page = new ui::TTabSheet(this);
    page->SetName(std::string(spec.page));
    page->SetCaption(spec.page);
    page->SetPageControl(Notebook);
    for (const PageLabel& label : spec.labels) {
      AddControl<ui::TLabel>(this, page, label.name, label.text)->WordWrap = true;
    }
  }
  // The radio buttons, grid and release-notes button are placed on pages looked up by name, so the
  // pages above must already exist.
  radSSHalvern = AddControl<ui::TRadioButton>(this, Page(kPageSelectSystem), "radSSHalvern", "&Halvern");
  radSSQuillet = AddControl<ui::TRadioButton>(this, Page(kPageSelectSystem), "radSSQuillet", "&Quillet");
  grdDrives = AddControl<ui::TStringGrid>(this, Page(kPageSelectOrlenneDrive), "grdDrives");
  // Three columns, whose headings FormCreate writes into row 0, and two rows: the header and one
  // row below it.
  grdDrives->SetColCount(3);
  grdDrives->SetRowCount(2);
  grdDrives->ColWidths = {39, 140, 95};
  btnRNView = AddControl<ui::TButton>(this, Page(kPageReleaseNotes), "btnRNView", "&View release notes");
  // mrNone gives the buttons no modal result, so only their OnClick handlers decide what a click
  // does.
  btnExit = AddButton(this, "btnExit", "E&xit", ui::mrNone);
  btnBack = AddButton(this, "btnBack", "<< &Back", ui::mrNone);
  // Back starts disabled; NotebookPageChanged enables it on the welcome page only when autorun.exe
  // is found, and Next from the welcome page enables it.
  btnBack->SetEnabled(false);
  btnNext = AddButton(this, "btnNext", "&Next >>", ui::mrNone, /*isDefault=*/true);
  btnExit->OnClick = [this](ui::TComponent*) { btnExitClick(); };
  btnNext->OnClick = [this](ui::TComponent*) { btnNextClick(); };
  btnBack->OnClick = [this](ui::TComponent*) { btnBackClick(); };
  grdDrives->OnClick = [this](ui::TComponent*) { grdDrivesClick(); };
  // A double-click on a drive row acts as Next; the single click before it has already stored the
  // drive through grdDrivesClick.
  grdDrives->OnDblClick = [this](ui::TComponent*) { btnNextClick(); };
  radSSHalvern->OnClick = [this](ui::TComponent*) { radSSHalvernClick(); };
  radSSQuillet->OnClick = [this](ui::TComponent*) { radSSQuilletClick(); };
  btnRNView->OnClick = [this](ui::TComponent*) { btnRNViewClick(); };
  Notebook->OnChange = [this](ui::TComponent*) { NotebookPageChanged(); };
  btnNext->OnKeyUp = [](ui::TComponent*, uint16_t& key, ui::TShiftState shift) {
    if (!IsDebugKeyRelease(key, shift)) return;
    // nextKeyCount counts debug-key releases on Next; both Next and Back clicks reset it to 0, so
    // the key releases must come without a click between them.
    DebugKeyReleased(SetupRun().wizard.nextKeyCount, /*resetAfterOpening=*/false, [] { RunWindows().ShowDebugLog(); });
  };
  // The splash timer stays off until the first DoShow; its first tick hides the splash and
  // switches it off again.
  Timer = new ui::TTimer(this);
  Timer->SetName("Timer");
  Timer->SetEnabled(false);
  Timer->SetInterval(kTimerInterval);
  Timer->OnTimer = [this](ui::TComponent*) { TimerTimer(); };
  // Armed by DoShow and after each Next click, and only under -nostop.
  timAutoNext = new ui::TTimer(this);
  timAutoNext->SetName("timAutoNext");
  timAutoNext->SetEnabled(false);
  timAutoNext->SetInterval(kTimerInterval);
  timAutoNext->OnTimer = [this](ui::TComponent*) { timAutoNextTimer(); };
  rnLaunch = new ui::TLauncher(this);
  rnLaunch->SetName("rnLaunch");
  // Unattended: with -nostop the auto-next timer walks the pages until setup ends (its guard
  // ends a page it cannot leave); otherwise nobody is there to walk them, and Exit leaves.
  OnUnattended = [this](ui::TForm&) {
    if (SetupRun().options.noStop && !IsTerminating()) {
      // RunUntil returns once setup is terminating or after the day limit; in the second case the
      // run is stopped on whatever page it reached.
      ui::RunUntil([] { return IsTerminating(); }, kUnattendedLimitMs);
      if (!IsTerminating()) ShowUnattendedStop(ActivePageName());
    } else if (!IsTerminating()) {
      btnExitClick();
    }
  };
  // Runs last, after grdDrives exists, because it writes the grid's headings.
  FormCreate();
}

TfrmMain::~TfrmMain() { DestroyComponents(); }

// Looks the page up by component name, so an unknown name gives nullptr.
ui::TTabSheet* TfrmMain::Page(std::string_view name) const { return Find<ui::TTabSheet>(name); }

void TfrmMain::ShowPage(std::string_view name) {
  // An unknown page name leaves the active page unchanged.
  if (ui::TTabSheet* page = Page(name)) Notebook->SetActivePage(page);
}

std::string TfrmMain::LabelText(std::string_view name) const {
  const auto* label = Find<ui::TLabel>(name);
  // An unknown label gives "", the same as a label whose caption is empty.
  return label != nullptr ? label->Caption() : std::string();
}

void TfrmMain::SetLabel(std::string_view name, std::string_view text) {
  // An unknown label name is silently ignored.
  if (auto* label = Find<ui::TLabel>(name)) label->SetCaption(text);
}

void TfrmMain::FormCreate() {
  grdDrives->SetCell(0, 0, "Drive");
  grdDrives->SetCell(1, 0, "Volume Label");
  grdDrives->SetCell(2, 0, "Free Space");
  // Loads the packed files once per form, into the RunSources shared with the run's owner.
  sources_.payload = LoadPackedFiles();
}

// Uses the run's system type as it stands; before any choice it is kSystemNone, which gives the
// neutral texts.
void TfrmMain::BrandMe() { BrandMe(SetupRun().kit.systemType); }

void TfrmMain::BrandMe(int systemType) {
  if (systemType != kSystemNone) {
    // SetBrand sets BrandName, which the label texts below read; for kSystemQuillet the test sees
    // BrandName "Quillet", so lblDone becomes "Thank you for installing the Quillet."
    SetBrand(systemType == kSystemQuillet);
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
    return;
  }
  // This branch leaves lblUG1 and lblDone untouched, so they keep their default texts or the texts
  // of a brand set earlier.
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
  // The line is both logged and reported, which the tests check as the last reported line.
  WriteLogAndReport("Leaving program through exit button.");
  TerminateSetup();
}

void TfrmMain::TimerTimer() {
  // A tick after setup has started terminating also stops the auto-next timer and hides the form.
  if (IsTerminating()) {
    timAutoNext->SetEnabled(false);
    Hide();
    return;
  }
  if (RunWindows().splash) SplashWindow().Hide();
  // Switching itself off makes this a single tick after the first show.
  Timer->SetEnabled(false);
}

void TfrmMain::DoShow() {
  ui::TForm::DoShow();
  RunState& run = SetupRun();
  // A form shown after termination only stops the auto-next timer; no start-up work runs.
  if (IsTerminating()) {
    timAutoNext->SetEnabled(false);
    return;
  }
  // The start-up work below runs on the first show only; later shows only refocus Next and re-arm
  // the auto-next timer.
  if (firstShow_) {
    firstShow_ = false;
    WriteLog(std::string(60, '-'));
    WriteLog("Running setup.exe");
    // Start-up reads the index file and the run's sources; it may end the run, which the check two
    // lines down catches.
    SetupInit(indexFile_, sources_);
    Timer->SetEnabled(true);
    // On an internet respawn, or when start-up ended the run, no brand, welcome page or done page
    // is set.
    if (run.options.internetRespawn || IsTerminating()) return;
    // Branding comes after SetupInit so the texts follow the system type as start-up left it.
    BrandMe();
    // Without release-notes parameters, ProgramName stays empty and btnRNViewClick shows the
    // in-program notes window instead.
    if (!run.kit.script.releaseNotesParameters.empty()) {
      // The notes file reaches WordPad as one argument, never through a shell.
      rnLaunch->ProgramName = u"wordpad.exe";
      rnLaunch->Parameters =
          platform::base::AnsiToWide(platform::winenv::QuoteArgument(run.kit.script.releaseNotesParameters));
    }
    // A welcome page named by the script is kept. Otherwise -movekiv picks MoveWelcome, itNew
    // picks NewWelcome, itUpgrade picks UpgradeWelcome, and any other kind picks UpdateWelcome.
    if (run.wizard.welcomePage.empty()) {
      if (run.options.moveTree) {
        run.wizard.welcomePage = kPageMoveWelcome;
      } else {
        run.wizard.welcomePage = run.kind.install == itNew       ? kPageNewWelcome
                          : run.kind.install == itUpgrade ? kPageUpgradeWelcome
                                                         : kPageUpdateWelcome;
      }
    }
    if (run.wizard.donePage.empty()) run.wizard.donePage = kPageDoneScreen1;
    // GoToPage runs NotebookPageChanged itself, so the welcome page's Back state and its printout
    // follow from this call.
    GoToPage(run.wizard.welcomePage);
  }
  // Focus moves to Next only when it can take it.
  if (btnNext->Visible() && btnNext->Enabled()) SetActiveControl(btnNext);
  if (run.options.superLog) {
    const ui::TTabSheet* page = Notebook->ActivePage();
    WriteLog("TfrmMain.FormShow exit point, ActivePage=\"" + (page ? page->Name() : std::string()) + "\"");
  }
  // Re-armed on every show while -nostop is set and setup has not ended.
  if (!IsTerminating() && run.options.noStop) timAutoNext->SetEnabled(true);
}

// ----- The page flow -----

namespace {

// Relative to the source folder; with a source of E:\Kit, as in the tests, this names
// E:\autorun.exe.
std::string AutorunPath() { return SetupRun().paths.source + "\\..\\autorun.exe"; }

}  // namespace

std::string TfrmMain::ActivePageName() const {
  const ui::TTabSheet* page = Notebook->ActivePage();
  return page != nullptr ? page->Name() : std::string();
}

void TfrmMain::GoToPage(std::string_view name) {
  ShowPage(name);
  NotebookPageChanged();
}

void TfrmMain::NotebookPageChanged() {
  // Nothing is updated or printed once setup is terminating.
  if (IsTerminating()) return;
  RunState& run = SetupRun();
  const std::string page = ActivePageName();
  // Compared by name, so a welcome page named by the script also gets this Back rule.
  if (page == run.wizard.welcomePage) {
    // Back on the welcome page leaves to autorun, so it is enabled only when that file exists.
    btnBack->SetEnabled(platform::winenv::FileExists(AutorunPath()));
  } else if (page == kPageSelectOrlenneDrive) {
    // The grid is refilled each time this page is entered, not only once.
    FillDriveGrid(run.options, run.paths, *grdDrives);
    SetLabel("lblSED1", run.options.moveTree
                            ? "Please select a destination for the current " + BrandName + " installation to move to."
                            : "Please select a destination drive for the " + BrandName + ".");
  } else if (page == kPageReadyToBegin) {
    SetLabel("lblRTB1", "The " + BrandName + " setup program is now ready to install your software.");
    SetLabel("lblRTB2", "Press Next to begin installation of " + BrandName + ".");
  } else if (page == kPageCustomMessage) {
    SetLabel("lblcmLabel", run.kit.script.customMessage);
  } else if (page == kPageDoneScreen1 && run.options.moveTree) {
    SetLabel("lblDone", "Your " + BrandName + " installation has been moved.");
  }
  // Printed after the labels above are set, so the printout shows the texts as they now are.
  if (const ui::TTabSheet* shown = Notebook->ActivePage()) PrintPage(*this, *shown);
}

void TfrmMain::btnNextClick() {
  RunState& run = SetupRun();
  if (run.options.superLog) WriteLog("Entering TfrmMain.btnNextClick");
  run.wizard.nextKeyCount = 0;
  const std::string page = ActivePageName();
  // Only orlenneSet counts as a known root; a drive picked in the grid sets orlenneProposed, not
  // this flag.
  const bool rootKnown = run.paths.orlenneSet;
  if (page == run.wizard.welcomePage) {
    btnBack->SetEnabled(true);
    // Example: without -releasenotes, no root and no system, Next goes to SelectSystem; with both
    // known it goes straight to ReadyToBegin.
    if (run.options.releaseNotes) GoToPage(kPageReleaseNotes);
    else if (!rootKnown && run.kit.systemType == kSystemNone) GoToPage(kPageSelectSystem);
    else if (!rootKnown) GoToPage(kPageSelectOrlenneDrive);
    else if (run.kit.systemType != kSystemNone) GoToPage(kPageReadyToBegin);
    else GoToPage(kPageSelectSystem);
  } else if (page == kPageReleaseNotes) {
    if (run.kit.systemType == kSystemNone) GoToPage(kPageSelectSystem);
    else if (!rootKnown) GoToPage(kPageSelectOrlenneDrive);
    else GoToPage(kPageReadyToBegin);
  } else if (page == kPageSelectSystem) {
    // Next passes this page only when a system is already set or a radio button is checked;
    // otherwise it beeps and the page stays.
    if (run.kit.systemType != kSystemNone || radSSHalvern->Checked() || radSSQuillet->Checked()) {
      if (run.kit.systemType == kSystemNone) {
        // Halvern if its button is checked, otherwise Quillet, since one of the two must be
        // checked to reach this line.
        run.kit.systemType = radSSHalvern->Checked() ? kSystemHalvern : kSystemQuillet;
        BrandMe();
      }
      GoToPage(rootKnown ? kPageReadyToBegin : kPageSelectOrlenneDrive);
    } else {
      ui::SystemBeep();
    }
  } else if (page == kPageSelectOrlenneDrive) {
    // The root is built from column 0 of the selected row; a cell of "D:" gives "D:\orlenne".
    const std::string drive = grdDrives->Cell(0, grdDrives->Row());
    const std::string root = drive + "\\orlenne";
    // The resume check comes first, so a target that an earlier move left half filled is not
    // refused by the existing-copy check below.
    if (run.options.moveTree && UnfinishedMoveFrom(root, run.paths.move)) {
      // A move of this installation that an earlier run did not finish: the run resumes it.
      WriteLog("Resuming the move into " + root + " that an earlier run did not finish");
      GoToPage(kPageReadyToBegin);
    } else if (platform::winenv::FileExists(root + "\\install.log") ||
        platform::winenv::FileExists(root + "\\programs\\norlmain.exe") ||
        platform::winenv::FileExists(root + "\\data\\jcki")) {
      SMessage(RunWindows().SimpleMessage(),
               "There is already a copy of " + BrandName + " on this drive. You must select a different drive.",
               smOkError);
    } else {
      GoToPage(kPageReadyToBegin);
    }
  } else if (page == kPageReadyToBegin) {
    RunInstallation();
  } else if (page == kPageCustomMessage) {
    // The custom-message page is the last before the done page, so Next becomes Finish there.
    btnNext->SetCaption("&Finish");
    btnBack->SetEnabled(true);
    GoToPage(run.wizard.donePage);
  } else if (page == run.wizard.donePage) {
    // This is reached only if the done page is not one of the pages handled above.
    Finish();
  }
  // timAutoNextTimer switches its timer off before clicking Next, so each Next re-arms it here.
  if (!IsTerminating() && run.options.noStop) timAutoNext->SetEnabled(true);
}

void TfrmMain::btnBackClick() {
  RunState& run = SetupRun();
  if (run.options.superLog) WriteLog("Entering TfrmMain.btnBackClick");
  // Like Next, a Back click restarts the debug-key count.
  run.wizard.nextKeyCount = 0;
  const std::string page = ActivePageName();
  if (page == run.wizard.welcomePage) {
    // Back can be used here only when NotebookPageChanged found autorun.exe; the check is repeated
    // in case the file is gone.
    if (platform::winenv::FileExists(AutorunPath())) {
      WriteLog("Leaving back to autorun by back at first screen.");
      platform::winenv::Process autorun;
      const std::string command = platform::winenv::QuoteArgument(AutorunPath());
      // autorun.exe is started in the folder above the source folder; a failure to start it is
      // only logged, and setup ends either way.
      if (uint32_t err = platform::winenv::StartProcess(command, run.paths.source + "\\..", autorun); err != 0) {
        WriteLog("Unable to start " + AutorunPath() + ", error " + std::to_string(err));
      }
      TerminateSetup();
    } else {
      WriteLog("Back button is on at welcome screen but autorun.exe is not found.");
    }
  } else if (page == kPageReleaseNotes) {
    GoToPage(run.wizard.welcomePage);
  } else if (page == kPageSelectSystem || page == kPageSelectOrlenneDrive) {
    // Back goes to the release-notes page whenever -releasenotes is set, since Next passed through
    // it.
    GoToPage(run.options.releaseNotes ? kPageReleaseNotes : run.wizard.welcomePage);
  } else if (page == kPageReadyToBegin) {
    // A run that did not know its root goes back to the drive page, undoing the Next that left it.
    if (!run.paths.orlenneSet) GoToPage(kPageSelectOrlenneDrive);
    else GoToPage(run.options.releaseNotes ? kPageReleaseNotes : run.wizard.welcomePage);
  } else if (page == run.wizard.donePage) {
    // Back is only expected on the done page after a custom message; otherwise this is fatal, and
    // the return below stops the page change.
    CheckOrFatal(run.options.showCustomMessage, "Inconsistent flags: Please contact technical support.");
    if (IsTerminating()) return;
    // Undoes what Next on the custom-message page set: the Finish caption and the enabled Back.
    btnNext->SetCaption("&Next >>");
    btnBack->SetEnabled(false);
    GoToPage(kPageCustomMessage);
  }
}

void TfrmMain::timAutoNextTimer() {
  if (IsTerminating()) {
    timAutoNext->SetEnabled(false);
    Hide();
    return;
  }
  WriteLog("timAutoNextTimer tick");
  // While the form is hidden the timer stays armed and tries again on the next tick.
  if (!Visible()) return;
  WriteLog("Auto-next");
  // Switched off before the click so no tick arrives while Next runs; btnNextClick re-arms it.
  timAutoNext->SetEnabled(false);
  const std::string before = ActivePageName();
  btnNext->Click();
  if (IsTerminating()) return;
  // An unattended run cannot loop: a page that two automatic Nexts in a row could not leave,
  // or a run that came back to the ready page, ends setup.
  const std::string after = ActivePageName();
  // A Next on ReadyToBegin runs the installation, so staying on that page ends setup at once
  // rather than after two ticks.
  if (before == kPageReadyToBegin && after == kPageReadyToBegin) {
    ShowUnattendedStop(after);
    return;
  }
  // Example: page X stays X, so the count is 1; X stays X again, so it is 2 and setup stops; any
  // page change resets it to 0.
  unchangedAutoNexts_ = after == before ? unchangedAutoNexts_ + 1 : 0;
  if (unchangedAutoNexts_ >= 2) ShowUnattendedStop(after);
}

void TfrmMain::grdDrivesClick() {
  RunPaths& paths = SetupRun().paths;
  // Only proposes the root: orlenneSet is not changed, so the page flow still treats the root as
  // unknown.
  paths.orlenne = grdDrives->Cell(0, grdDrives->Row()) + "\\orlenne";
  paths.orlenneProposed = true;
}

// PreviewBrand: the pages' texts in the brand of a checked radio button; the choice itself is
// taken on Next.
void TfrmMain::PreviewBrand(const ui::TRadioButton& radio, int systemType) {
  // Only previews while no system is chosen. BrandMe also sets BrandName, so the brand follows the
  // last checked button until Next takes the choice.
  if (!radio.Checked() || SetupRun().kit.systemType != kSystemNone) return;
  BrandMe(systemType);
}

void TfrmMain::radSSHalvernClick() { PreviewBrand(*radSSHalvern, kSystemHalvern); }

void TfrmMain::radSSQuilletClick() { PreviewBrand(*radSSQuillet, kSystemQuillet); }

void TfrmMain::btnRNViewClick() {
  WriteLog("Viewing release notes");
  if (!rnLaunch->ProgramName.empty()) {
    // Dropping fsStayOnTop keeps the form from covering the launched viewer; it is not set back
    // here.
    FormStyle = ui::TFormStyle::fsNormal;
    try {
      rnLaunch->Launch();
    } catch (const std::exception& e) {
      // A failed launch is only logged, and the wizard stays on its page.
      WriteLog(std::string("Release notes not shown: ") + e.what());
    }
  } else {
    // Without a program set up in DoShow, the notes open in the program's own window, modally.
    ReleaseNotesWindow().ShowModal();
  }
}

}  // namespace setup
