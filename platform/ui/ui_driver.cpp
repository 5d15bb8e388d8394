#include "platform/ui/ui_driver.h"

#include "platform/ui/automatic_driver.h"

namespace platform::ui {

namespace {
UiDriver* g_driver = nullptr;
}  // namespace

UiDriver& GetUiDriver() {
  if (g_driver) return *g_driver;
  static AutomaticDriver fallback;
  return fallback;
}

void SetUiDriver(UiDriver* driver) { g_driver = driver; }

ScopedUiDriver::ScopedUiDriver(UiDriver& driver) : saved_(g_driver) { g_driver = &driver; }
ScopedUiDriver::~ScopedUiDriver() { g_driver = saved_; }

}  // namespace platform::ui
