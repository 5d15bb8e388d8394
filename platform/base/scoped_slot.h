// File: platform/base/scoped_slot.h
// ScopedSlot<T>: puts one object in a process-wide slot (a service in force: the clock, the
// user-interface driver, setup's run and its log) for its lifetime, then puts back what the
// slot held before. The slot stays in its owner's source file: the owner's Scoped... class
// derives from this and hands its slot in.
#pragma once

namespace platform::base {

template <typename T>
class ScopedSlot {
public:
  ScopedSlot(T*& slot, T& value) : slot_(slot), saved_(slot) { slot_ = &value; }
  ~ScopedSlot() { slot_ = saved_; }
  ScopedSlot(const ScopedSlot&) = delete;
  ScopedSlot& operator=(const ScopedSlot&) = delete;

private:
  T*& slot_;
  T* saved_;
};

}  // namespace platform::base
