/*
 * Keeps one process-wide settings object, built with defaults on first use; each function here
 * reads or overwrites it by copy.
 */
#include "platform/base/regional.h"

namespace platform::base {

namespace {
RegionalSettings& Current() {
  static RegionalSettings settings;
  return settings;
}
}  // namespace

const RegionalSettings& Regional() { return Current(); }

void SetRegional(RegionalSettings* settings) { Current() = settings != nullptr ? *settings : RegionalSettings(); }

// Saves a copy before overwriting; nested scopes restore correctly only when destroyed in reverse
// order.
ScopedRegionalSettings::ScopedRegionalSettings(const RegionalSettings& settings) : saved_(Current()) {
  Current() = settings;
}
ScopedRegionalSettings::~ScopedRegionalSettings() { Current() = saved_; }

}  // namespace platform::base
