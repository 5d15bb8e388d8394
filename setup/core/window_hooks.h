// File: setup/core/window_hooks.h
// How the core reaches the installer's windows without knowing them: the fatal path shows the
// fatal error window and the install log hands each new line to the debug log window through
// these hooks. The window layer sets them (windows.cpp) in every program that has its windows;
// where it is not linked in, the core only logs.
//
//   if (const auto show = TheWindowHooks().showFatalError) show(text);
//
// Who may call it: the fatal path and the install log; the window layer sets it.
#pragma once

#include <string>
#include <string_view>

namespace setup {

struct WindowHooks {
  // showFatalError: shows the fatal error window with the text, modal; may raise.
  void (*showFatalError)(std::string_view text) = nullptr;
  // logLineAdded: a new line of the install log, for the debug log window when it exists.
  void (*logLineAdded)(const std::string& line) = nullptr;
};

// TheWindowHooks: the process's hooks (none set until the window layer sets them).
WindowHooks& TheWindowHooks();

}  // namespace setup
