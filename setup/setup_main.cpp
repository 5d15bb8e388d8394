// File: setup/setup_main.cpp
// setup: the installer program. It shows the splash, makes its forms in order (the wizard
// first), runs the message loop until the wizard ends, sends the setup report when the
// installation run was started, and exits with 0 when neither a fatal error nor an error was
// counted, else 1 (also for a run that went on past its errors), so that an unattended run
// tells how it ended. On a machine whose clock is simulated
// (machine.ini [Machine] Clock = simulated) its timers and waits run on virtual time from the
// real start, so that unattended test runs cost no real seconds.
#include <exception>
#include <optional>

#include "platform/base/clock.h"
#include "platform/base/text.h"
#include "platform/ui/message_loop.h"
#include "platform/winenv/machine.h"
#include "setup/building_list_form.h"
#include "setup/debug_log_form.h"
#include "setup/install_log.h"
#include "setup/main_form.h"
#include "setup/options.h"
#include "setup/progress_form.h"
#include "setup/report_messages.h"
#include "setup/run_state.h"
#include "setup/setup_report.h"
#include "setup/splash_form.h"
#include "setup/view_script_form.h"
#include "setup/windows.h"

int main(int argc, char** argv) {
  namespace ui = platform::ui;
  namespace base = platform::base;
  base::SimulatedClock simulated(base::GetClock().Now(), base::GetClock().TickCount());
  std::optional<base::ScopedClock> useSimulated;
  if (base::SameText(base::Trim(platform::winenv::MachineSetting("Machine", "Clock")), "simulated")) {
    useSimulated.emplace(simulated);
  }
  setup::RunState run;
  setup::ScopedSetupRun use(run);
  run.ParamStr = setup::ProgramParamStr(argc, argv, &run.ParamRefused);
  setup::UseInstallLogForCommon();
  ui::Application().Title = "Setup";
  try {
    setup::SplashWindow().Show();
    ui::ProcessMessages();
    setup::TfrmMain main(nullptr);
    run.MainForm = &main;
    setup::ProgressWindow();
    setup::ViewScriptWindow();
    setup::BuildingListWindow();
    setup::DebugLogWindow();
    try {
      ui::Application().Run(main);
    } catch (const std::exception& e) {
      setup::WriteLog(std::string("Setup ended by an error: ") + e.what());
      ++run.G_iFatalCount;
    }
    if (run.SetupStarted) setup::SendSetupReport();
    run.MainForm = nullptr;
  } catch (const std::exception& e) {
    setup::WriteLog(std::string("Setup ended by an error: ") + e.what());
    ++run.G_iFatalCount;
  }
  return run.G_iFatalCount == 0 && run.G_iErrorCount == 0 ? 0 : 1;
}
