// File: setup/wizard/main_form.h
// TfrmMain: the installer's wizard form ("Setup"): the page control Notebook with every page
// of the wizard and its labels, the Exit, Back and Next buttons, the drive grid, the splash
// and auto-next timers. Its first show runs the start-up checks (start_up.h) and shows the
// welcome page; BrandMe puts the brand into the page texts.
//
//   TfrmMain main(nullptr, sources);  // the run's payload and downloads, kept by the run's owner
//   SetupRun().wizard.mainForm = &main;
//   Application().Run(main);          // FormShow: start-up, then the welcome page
//
// Next and Back walk the page flow (btnNextClick, btnBackClick); Next on "ReadyToBegin" starts
// the installation run (RunInstallation, run_steps.cpp); Next on the done page finishes.
// Unattended, the form leaves through its Exit button, unless -nostop lets the auto-next
// timer walk the pages (a page that an automatic Next cannot leave ends setup). Under the
// automatic and terminal drivers every page shown is printed with its labels and buttons.
#pragma once

#include <string>
#include <string_view>

#include "platform/ui/forms.h"
#include "platform/ui/launcher.h"
#include "platform/ui/message_loop.h"
#include "platform/ui/page_control.h"
#include "platform/ui/std_controls.h"
#include "platform/ui/string_grid.h"
#include "setup/script/installations.h"
#include "setup/sources/run_sources.h"

namespace setup {

struct RunOptions;
struct RunWizard;

class TfrmMain : public platform::ui::TForm {
public:
  // sources: the run's payload (loaded by FormCreate) and downloads, kept by the run's owner.
  TfrmMain(platform::ui::TComponent* owner, RunSources& sources);
  ~TfrmMain() override;
  std::string ClassName() const override { return "TfrmMain"; }

  // Page: the page of that name (nullptr when there is none).
  platform::ui::TTabSheet* Page(std::string_view name) const;
  // ShowPage: makes the named page the active one.
  void ShowPage(std::string_view name);
  // Label: the caption of a named label of any page.
  std::string LabelText(std::string_view name) const;

  void FormCreate();
  void BrandMe();
  // BrandMe(systemType): the same for a brand given (kSystemNone: the neutral texts).
  void BrandMe(int systemType);
  void btnExitClick();
  void TimerTimer();
  // The page flow.
  void btnNextClick();
  void btnBackClick();
  void NotebookPageChanged();
  void timAutoNextTimer();
  void grdDrivesClick();
  void radSSHalvernClick();
  void radSSQuilletClick();
  void btnRNViewClick();
  // ActivePageName: the name of the page shown ("" before the first).
  std::string ActivePageName() const;
  // The installation run (Next on "ReadyToBegin"), its done texts and Finish.
  void RunInstallation();
  void SetDoneTexts();
  void Finish();

  platform::ui::TButton* btnExit;
  platform::ui::TButton* btnBack;
  platform::ui::TButton* btnNext;
  platform::ui::TPageControl* Notebook;
  platform::ui::TStringGrid* grdDrives;
  platform::ui::TRadioButton* radSSHalvern;
  platform::ui::TRadioButton* radSSQuillet;
  platform::ui::TButton* btnRNView;
  platform::ui::TTimer* Timer;
  platform::ui::TTimer* timAutoNext;
  platform::ui::TLauncher* rnLaunch;

protected:
  void DoShow() override;

private:
  void SetLabel(std::string_view name, std::string_view text);
  // GoToPage: shows the page and runs the page-change handler.
  void GoToPage(std::string_view name);
  void PreviewBrand(const platform::ui::TRadioButton& radio, int systemType);
  // RunSteps: the run's table of steps, then the done page; false when the run stopped.
  bool RunSteps();
  void ShowDonePage(const RunOptions& options, const RunWizard& wizard);
  bool firstShow_ = true;
  int unchangedAutoNexts_ = 0;  // automatic Nexts in a row that left the page as it was
  IndexFileState indexFile_;    // the run's index file reader (the start-up reads it)
  RunSources& sources_;
};

}  // namespace setup
