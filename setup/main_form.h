// File: setup/main_form.h
// TfrmMain: the installer's wizard form ("Setup"): the page control Notebook with every page
// of the wizard and its labels, the Exit, Back and Next buttons, the drive grid, the splash
// and auto-next timers. Its first show runs the start-up checks (start_up.h) and shows the
// welcome page; BrandMe puts the brand into the page texts.
//
//   TfrmMain main(nullptr);
//   SetupRun().MainForm = &main;
//   Application().Run(main);          // FormShow: start-up, then the welcome page
//
// The page flow that Next and Back walk and the installation run belong to the wizard's
// later part; until then Next and Back only reset the debug-key count. Unattended, the form
// leaves through its Exit button.
#pragma once

#include <string>
#include <string_view>

#include "common/launcher.h"
#include "platform/ui/forms.h"
#include "platform/ui/message_loop.h"
#include "platform/ui/page_control.h"
#include "platform/ui/std_controls.h"
#include "platform/ui/string_grid.h"

namespace setup {

class TfrmMain : public platform::ui::TForm {
public:
  explicit TfrmMain(platform::ui::TComponent* owner);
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
  void btnExitClick();
  void TimerTimer();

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
  common::TLauncher* rnLaunch;

protected:
  void DoShow() override;

private:
  void SetLabel(std::string_view name, std::string_view text);
  bool firstShow_ = true;
};

}  // namespace setup
