// File: setup/window_hooks.cpp
#include "setup/window_hooks.h"

namespace setup {

WindowHooks& TheWindowHooks() {
  static WindowHooks hooks;
  return hooks;
}

}  // namespace setup
