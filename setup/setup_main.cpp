// File: setup/setup_main.cpp
// setup: the installer program. It shows the splash, makes its forms in order (the wizard
// first), runs the message loop until the wizard ends, sends the setup report when the
// installation run was started, and exits with 0 when neither a fatal error nor an error was
// counted, else 1 (also for a run that went on past its errors), so that an unattended run
// tells how it ended. On a machine whose clock is simulated
// (machine.ini [Machine] Clock = simulated) its timers and waits run on virtual time from the
// real start, so that unattended test runs cost no real seconds.
#include <cstdio>
#include <exception>
#include <optional>
#include <string_view>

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

namespace {

constexpr const char* kUsage =
    "usage: setup [-source=FOLDER] [OPTION...]\n"
    "The installer: a new install, an update or upgrade of Corvane, a move of an installation\n"
    "or a workstation set-up, as its wizard decides from the machine and the kit.\n"
    "  -source=FOLDER   the kit's folder (default: the folder setup was started from)\n"
    "  -testmode        a test-mode kit; -nostop runs the wizard without stopping at its pages\n"
    "  -backup=LETTERS  back up the data tree first (a all, c compress, f go on after a failure,\n"
    "                   t attachments); -nobackup skips it\n"
    "  -superlog, -debug, -support, -forcenew, -forceupdate, -forceupgrade, -movekiv,\n"
    "  -nolockcheck, -nowritecheck, -nospace, -script=FILE, -kivini=FILE, -proxy=HOST,\n"
    "  -proxyport=N, -daily, -patch, -beta1..-beta3, -halvern, -quillet and the others of the\n"
    "  setup script's options section, written the same way (\"/x\" stands for \"-x\").\n"
    "Unattended (machine.ini [Machine] UIMode = automatic) its forms take their default\n"
    "answers. Exit codes: 0 done, 1 failed (a fatal error; its text on standard error).\n";

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::string_view(argv[1]) == "--help") {
    std::fputs(kUsage, stdout);
    return 0;
  }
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
