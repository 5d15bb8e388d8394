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
#include <string>
#include <string_view>

#include "platform/base/clock.h"
#include "platform/base/text.h"
#include "platform/ui/message_loop.h"
#include "platform/winenv/machine.h"
#include "platform/winenv/machine_time.h"
#include "setup/core/fatal.h"
#include "setup/core/install_log.h"
#include "setup/core/report_messages.h"
#include "setup/core/run_log.h"
#include "setup/core/run_state.h"
#include "setup/script/options.h"
#include "setup/sources/run_sources.h"
#include "setup/ui/building_list_form.h"
#include "setup/ui/debug_log_form.h"
#include "setup/ui/progress_form.h"
#include "setup/ui/run_in_force.h"
#include "setup/ui/splash_form.h"
#include "setup/ui/view_script_form.h"
#include "setup/ui/windows.h"
#include "setup/wizard/main_form.h"
#include "setup/wizard/setup_report.h"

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
    "answers. Exit codes: 0 done, 1 failed (a fatal error, or errors the run went on past; on\n"
    "standard error the fatal text, or the errors' count and the first of them); with -internet\n"
    "the first process ends 0 once it has started the newer setup program.\n";

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::string_view(argv[1]) == "--help") {
    std::fputs(kUsage, stdout);
    return 0;
  }
  // Installed files are dated in the machine's zone: a zone that cannot be read stops setup
  // before anything is copied.
  if (const std::string problem = platform::winenv::MachineTimeZoneProblem(); !problem.empty()) {
    std::fprintf(stderr, "setup: %s\n", problem.c_str());
    return 1;
  }
  namespace ui = platform::ui;
  namespace base = platform::base;
  base::SimulatedClock simulated(base::GetClock().Now(), base::GetClock().TickCount());
  std::optional<base::ScopedClock> useSimulated;
  if (base::SameText(base::Trim(platform::winenv::MachineSetting("Machine", "Clock")), "simulated")) {
    useSimulated.emplace(simulated);
  }
  // The payload and the downloads are the run's sources.
  setup::RunInForce<setup::RunSources> inForce;
  setup::RunState& run = inForce.run;
  setup::RunSources& sources = inForce.held;
  run.options.paramStr = setup::ProgramParamStr(argc, argv, &run.options.paramRefused);
  setup::UseInstallLogForCommon();
  ui::Application().Title = "Setup";
  try {
    setup::SplashWindow().Show();
    ui::ProcessMessages();
    setup::TfrmMain main(nullptr, sources);
    run.wizard.mainForm = &main;
    setup::ProgressWindow();
    setup::ViewScriptWindow();
    setup::BuildingListWindow();
    setup::DebugLogWindow();
    try {
      ui::Application().Run(main);
    } catch (const std::exception& e) {
      setup::WriteLog(std::string("Setup ended by an error: ") + e.what());
      setup::TellUnattended(std::string("Fatal Error: Setup ended by an error: ") + e.what());
      ++run.outcome.fatalCount;
    }
    if (run.wizard.setupStarted) setup::SendSetupReport(run.options, run.paths);
    run.wizard.mainForm = nullptr;
  } catch (const std::exception& e) {
    setup::WriteLog(std::string("Setup ended by an error: ") + e.what());
    setup::TellUnattended(std::string("Fatal Error: Setup ended by an error: ") + e.what());
    ++run.outcome.fatalCount;
  }
  // A run that went on past its errors ends telling an unattended caller why its status is 1.
  if (const std::string line = setup::CountedErrorsLine(run.outcome); !line.empty()) setup::TellUnattended(line);
  return run.outcome.fatalCount == 0 && run.outcome.errorCount == 0 ? 0 : 1;
}
