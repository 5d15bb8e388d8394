// File: setup/core/window_hooks.h
// How the core reaches the installer's windows without knowing them: the fatal path shows the
// fatal error window and the install log hands each new line to the debug log window through
// the hooks of the run log in force (RunLog::windowHooks). Whoever puts the run's windows in
// force sets them there (ScopedSetupWindows, windows.h); a run log without them only logs.
//
//   if (const auto& show = run.windowHooks.showFatalError) show(text);
//
// Who may call it: the fatal path and the install log; the window layer sets it.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace setup {

struct WindowHooks {
  // showFatalError: shows the fatal error window with the text, modal; may raise.
  std::function<void(std::string_view text)> showFatalError;
  // logLineAdded: a new line of the install log, for the debug log window when it exists.
  std::function<void(const std::string& line)> logLineAdded;
};

}  // namespace setup
