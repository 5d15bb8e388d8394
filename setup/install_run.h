// File: setup/install_run.h
// What the installation run reaches through a hook: the downloader's clean-up at Finish,
// which exists only when the run downloaded. The run itself, its done texts and Finish are
// TfrmMain's (main_form.h).
//
//   RunHooks().deleteLoaded = [&files] { files.DeleteLoaded(); };
//
// Who may call it: the wizard and the parts that install their step, on the setup thread.
#pragma once

#include <functional>

namespace setup {

struct InstallRunHooks {
  // deleteLoaded: the downloader's DeleteLoaded; empty when there is no downloader.
  std::function<void()> deleteLoaded;
};

// RunHooks: the hooks in force.
InstallRunHooks& RunHooks();

}  // namespace setup
