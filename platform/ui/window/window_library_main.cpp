// libcorvane_ui_window.so: the window driver and Qt, loaded by the form layer of whichever
// program or library runs with machine.ini [Machine] UIMode = window (ui_driver.cpp). It
// exports its one entry and nothing else.
#include <cstddef>
#include <cstdio>
#include <exception>
#include <string>

#include "platform/ui/window/window_driver.h"

// CorvaneWindowDriver: the process's window driver; nullptr, with the reason in error, when
// there is no display to draw on.
extern "C" __attribute__((visibility("default"))) platform::ui::UiDriver* CorvaneWindowDriver(char* error,
                                                                                               size_t size) {
  std::string why;
  try {
    if (platform::ui::WindowDriver* driver = platform::ui::WindowDriver::Open(why)) {
      // This library's own form code (a masked edit's refusal box, a beep) answers through it too.
      platform::ui::SetUiDriver(driver);
      return driver;
    }
  } catch (const std::exception& e) {
    why = e.what();
  }
  if (error != nullptr && size > 0) std::snprintf(error, size, "%s", why.c_str());
  return nullptr;
}
