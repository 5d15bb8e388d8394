#include "platform/ui/ui_driver.h"

#include "platform/base/text.h"
#include "platform/ui/automatic_driver.h"
#include "platform/ui/terminal_driver.h"
#include "platform/winenv/machine.h"

namespace platform::ui {

namespace {
UiDriver* g_driver = nullptr;
}  // namespace

void SystemBeep() { GetUiDriver().Beep(); }

UiDriver& GetUiDriver() {
  if (g_driver) return *g_driver;
  // The machine says whether a person sits at this console; unattended is the safe default.
  if (platform::base::SameText(platform::winenv::MachineSetting("Machine", "UIMode", "automatic"), "terminal")) {
    static TerminalDriver terminal;
    return terminal;
  }
  static AutomaticDriver automatic;
  return automatic;
}

void SetUiDriver(UiDriver* driver) { g_driver = driver; }

ScopedUiDriver::ScopedUiDriver(UiDriver& driver) : saved_(g_driver) { g_driver = &driver; }
ScopedUiDriver::~ScopedUiDriver() { g_driver = saved_; }

}  // namespace platform::ui
