// File: setup/install_run.h
// The installation run's steps that other parts of the installer provide, reached through
// hooks that keep the run's order until they arrive: the workstation set-up done inside setup
// and the downloader's clean-up at Finish. The run itself, its done texts and Finish are
// TfrmMain's (main_form.h).
//
//   RunHooks().addUserInSetup = [] { AddUserInSetup(); };
//
// Who may call it: the wizard and the parts that install their step, on the setup thread.
#pragma once

#include <functional>

namespace setup {

struct InstallRunHooks {
  // addUserInSetup: the workstation set-up (G_fRunAdduser).
  std::function<void()> addUserInSetup;
  // deleteLoaded: the downloader's DeleteLoaded; empty when there is no downloader.
  std::function<void()> deleteLoaded;
};

// RunHooks: the hooks in force; an empty addUserInSetup logs "adduser-in-setup: not available".
InstallRunHooks& RunHooks();

}  // namespace setup
