// File: platform/kettrel/handle_table.cpp
#include "platform/kettrel/handle_table.h"

namespace platform::kettrel {

int32_t HandleTable::Create() {
  int32_t handle = 0;
  if (next_ <= kMaxHandle) {
    handle = next_++;
  } else if (!released_.empty()) {
    handle = *released_.begin();
    released_.erase(released_.begin());
  } else {
    return 0;
  }
  live_.emplace(handle, std::make_unique<HandleEntry>());
  return handle;
}

HandleEntry* HandleTable::Find(int32_t handle) {
  auto found = live_.find(handle);
  return found != live_.end() ? found->second.get() : nullptr;
}

void HandleTable::Destroy(int32_t handle) {
  if (live_.erase(handle) > 0) released_.insert(handle);
}

}  // namespace platform::kettrel
