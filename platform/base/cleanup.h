// File: platform/base/cleanup.h
// Cleanup: runs a callable when the scope ends, however it ends (return or exception), unless
// cancelled first, as absl::Cleanup does. For restoring state that a destructor of its own
// would not fit: a flag, a global reference, a query to close.
//
//   RangeCallRunning = true;
//   platform::base::Cleanup done([] { RangeCallRunning = false; });
//
// The callable must not throw (it may run during stack unwinding).
#pragma once

#include <utility>

namespace platform::base {

template <typename F>
class [[nodiscard]] Cleanup {
public:
  explicit Cleanup(F f) : f_(std::move(f)) {}
  ~Cleanup() {
    if (active_) f_();
  }
  Cleanup(const Cleanup&) = delete;
  Cleanup& operator=(const Cleanup&) = delete;
  // Cancel: the callable will not run.
  void Cancel() { active_ = false; }

private:
  F f_;
  bool active_ = true;
};

}  // namespace platform::base
