// File: platform/kettrel/handle_table.cpp
#include "platform/kettrel/handle_table.h"

namespace platform::kettrel {

// Fresh numbers go out first; only after next_ passes kMaxHandle is the lowest released number
// reused, since the set is ordered: after Destroy(5) and then Destroy(3), the next two creates
// answer 3, then 5.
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
  // Slot 0 is never filled, so Find rejects numbers below 1.
  if (live_.size() <= static_cast<size_t>(handle)) live_.resize(static_cast<size_t>(handle) + 1);
  live_[static_cast<size_t>(handle)] = std::make_unique<HandleEntry>();
  return handle;
}

HandleEntry* HandleTable::Find(int32_t handle) {
  return handle > 0 && static_cast<size_t>(handle) < live_.size() ? live_[static_cast<size_t>(handle)].get() : nullptr;
}

// Resetting the entry destroys its FileHandle, whose destructor closes the file.
void HandleTable::Destroy(int32_t handle) {
  if (Find(handle) == nullptr) return;
  live_[static_cast<size_t>(handle)].reset();
  released_.insert(handle);
}

}  // namespace platform::kettrel
