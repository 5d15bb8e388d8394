// File: setup/wizard/respawn.cpp
// RespawnFromInternet: the first instance of an Internet update hands over to the newest setup
// program on the download server.
#include <filesystem>
#include <system_error>

#include "platform/base/clock.h"
#include "platform/base/text.h"
#include "platform/ui/forms.h"
#include "platform/ui/message_loop.h"
#include "platform/winenv/command_line.h"
#include "platform/winenv/paths.h"
#include "platform/winenv/process.h"
#include "platform/winenv/win_error.h"
#include "setup/core/fatal.h"
#include "setup/core/install_log.h"
#include "setup/core/private_folder.h"
#include "setup/core/run_state.h"
#include "setup/sources/ftp_files.h"
#include "setup/ui/beta_warning_form.h"
#include "setup/ui/splash_form.h"
#include "setup/ui/windows.h"
#include "setup/wizard/start_up.h"

namespace setup {

namespace winenv = platform::winenv;

namespace {

constexpr uint32_t kRespawnPauseMs = 500;

// MakeRunnable: the downloaded program gets its owner's run bit (it came over https or from
// this computer: DownloadAddress refuses anything else).
void MakeRunnable(const std::string& program) {
  std::string host;
  if (winenv::ResolvePath(program, host) != 0) return;
  std::error_code ec;
  std::filesystem::permissions(host, std::filesystem::perms::owner_exec, std::filesystem::perm_options::add, ec);
  if (ec) WriteLog("Unable to make " + program + " runnable: " + ec.message());
}

}  // namespace

void AdoptRespawnFolder(const RunOptions& options, RunPaths& paths) {
  if (!options.internet || options.internetRespawn || !paths.download.empty() || options.paramStr.empty()) return;
  const std::string& program = options.paramStr[0];
  const size_t slash = program.find_last_of('\\');
  if (slash == std::string::npos) return;
  const std::string folder = program.substr(0, slash);
  if (!IsPrivateRunFolder(paths, folder, "dl")) return;
  paths.download = folder;
  AdoptPrivateRunFolder(folder);
  WriteLog("Download folder " + folder + " taken over from the instance that started this one");
}

void RespawnFromInternet(std::unique_ptr<TFTPFiles>& downloads) {
  RunState& run = SetupRun();
  TFTPFiles& files = RunFTPFiles(downloads, run.options, run.kind);
  if (IsTerminating() || !files.Ping("setup.exe")) return;
  if (run.kind.version >= InstallVersion::beta1 && run.kind.version <= InstallVersion::beta3) {
    WriteLog("Warning user about installing beta version");
    if (BetaWarningWindow().ShowModal() != platform::ui::mrOk) {
      WriteLog("User declined to install beta version, exiting");
      TerminateSetup("User declined to install beta version");
      return;
    }
  }
  SplashWindow().ChangeMessage("Downloading Setup...");
  SplashWindow().Show();
  platform::ui::ProcessMessages();
  const std::string folder = DownloadFolder(run.paths);
  try {
    if (folder.empty()) throw EDownloadError("No download folder");
    files.GetFile("setup.exe", folder, 0, true);
  } catch (const platform::base::Exception& e) {
    SplashWindow().Hide();
    ShowFatalError("Unable to download setup.exe: Setup cannot continue. Retry the update later, or contact "
                   "technical support for more information.",
                   "Unable to download setup.exe: " + e.Message() + ". Setup cannot continue.");
    return;
  }
  SplashWindow().Hide();
  const std::string program = folder + "\\setup.exe";
  MakeRunnable(program);
  // Each parameter passed whole, quoted by the Windows rules; "-internet" becomes "-internet2"
  // so that the new instance does not re-start again.
  std::string command = program.find(' ') != std::string::npos ? "\"" + program + "\"" : program;
  for (size_t i = 1; i < run.options.paramStr.size(); ++i) {
    if (i < run.options.paramRefused.size() && run.options.paramRefused[i]) continue;  // refused here, never handed on
    const bool internet = platform::base::AnsiLowerCase(run.options.paramStr[i]).find("internet") != std::string::npos;
    command += " " + (internet ? std::string("-internet2") : winenv::QuoteArgument(run.options.paramStr[i]));
  }
  WriteLog("Respawning setup \"" + command + "\"");
  platform::base::GetClock().Sleep(kRespawnPauseMs);
  winenv::Process process;
  HandOverPrivateRunFolder(folder);  // in use until the new instance, running from it, ends
  if (const uint32_t err = winenv::StartProcess(command, "", process); err != 0) {
    ShowFatalError("Unable to start setup.exe: " + winenv::Win32ErrorText(err, program));
    return;
  }
  run.paths.download.clear();  // the new instance runs from there
  platform::base::GetClock().Sleep(kRespawnPauseMs);
  TerminateSetup();
}

}  // namespace setup
