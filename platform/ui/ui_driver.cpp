#include "platform/ui/ui_driver.h"

#include <cstdio>
#include <cstdlib>

#include "platform/base/text.h"
#include "platform/ui/automatic_driver.h"
#include "platform/ui/terminal_driver.h"
#include "platform/winenv/library.h"
#include "platform/winenv/machine.h"

namespace platform::ui {

namespace {
UiDriver* g_driver = nullptr;

// WindowModeDriver: the window driver from its library. A machine set to windows that has no
// display to draw on (or lacks the library) is told so, and the program ends with 1: a person
// expected windows, so no other driver answers in their place.
UiDriver& WindowModeDriver() {
  // The library is linked never to unload (Qt cannot be unloaded), so this program or library
  // may be unloaded before it.
  static platform::winenv::Library library;
  static UiDriver* driver = [] {
    std::string error;
    if (library.Load(kWindowDriverLibrary) != 0) {
      error = "the window driver's library (" + platform::winenv::SharedLibraryName(kWindowDriverLibrary) +
              ") cannot be loaded";
    } else if (auto open = library.Entry<UiDriver*(char*, size_t)>("CorvaneWindowDriver")) {
      char why[512] = {};
      if (UiDriver* window = open(why, sizeof why)) return window;
      error = why;
    } else {
      error = "the window driver's library has no entry CorvaneWindowDriver";
    }
    std::fprintf(stderr, "corvane: machine.ini [Machine] UIMode = window: %s\n", error.c_str());
    std::exit(1);
  }();
  return *driver;
}
}  // namespace

void SystemBeep() { GetUiDriver().Beep(); }

void SystemRefusal(std::string_view message) { GetUiDriver().Refused(message); }

UiDriver& GetUiDriver() {
  if (g_driver) return *g_driver;
  // The machine says whether a person sits at this console or screen; unattended is the safe
  // default. The choice holds while the machine is read as it was (it is asked at every
  // message loop turn).
  thread_local uint64_t chosenFor = 0;
  thread_local UiDriver* chosen = nullptr;
  const uint64_t machine = platform::winenv::MachineVersion();
  if (chosen != nullptr && chosenFor == machine) return *chosen;
  const std::string mode = platform::winenv::MachineSetting("Machine", "UIMode", "automatic");
  if (platform::base::SameText(mode, "terminal")) {
    static TerminalDriver terminal;
    chosen = &terminal;
  } else if (platform::base::SameText(mode, "window")) {
    chosen = &WindowModeDriver();
  } else {
    static AutomaticDriver automatic;
    chosen = &automatic;
  }
  chosenFor = machine;
  return *chosen;
}

void SetUiDriver(UiDriver* driver) { g_driver = driver; }

ScopedUiDriver::ScopedUiDriver(UiDriver& driver) : ScopedSlot(g_driver, driver) {}

}  // namespace platform::ui
