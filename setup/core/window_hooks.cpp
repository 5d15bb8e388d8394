// File: setup/core/window_hooks.cpp
#include "setup/core/window_hooks.h"

namespace setup {

WindowHooks& TheWindowHooks() {
  static WindowHooks hooks;
  return hooks;
}

}  // namespace setup
