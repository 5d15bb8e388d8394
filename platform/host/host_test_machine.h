// File: platform/host/host_test_machine.h
// Tests only: one temporary machine for the whole test program (the record manager and the
// other shared libraries read the machine once, so it must exist before their first call
// and outlive their last), and a fresh product root per test (CORVANE_HOST_ROOT), so each
// test starts from an empty host state.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "testkit/temp_machine.h"

namespace platform::host::testing {

inline testkit::TempMachine& SharedMachine() {
  static testkit::TempMachine machine;
  return machine;
}

// ScopedHostRoot: CORVANE_HOST_ROOT := "C:\<name>" for the scope; the previous value comes
// back afterwards.
class ScopedHostRoot {
public:
  explicit ScopedHostRoot(const std::string& name) : root_("C:\\" + name) {
    SharedMachine();
    const char* old = std::getenv("CORVANE_HOST_ROOT");
    hadOld_ = old != nullptr;
    if (hadOld_) old_ = old;
    setenv("CORVANE_HOST_ROOT", root_.c_str(), 1);
  }
  ~ScopedHostRoot() {
    if (hadOld_) {
      setenv("CORVANE_HOST_ROOT", old_.c_str(), 1);
    } else {
      unsetenv("CORVANE_HOST_ROOT");
    }
  }
  ScopedHostRoot(const ScopedHostRoot&) = delete;
  ScopedHostRoot& operator=(const ScopedHostRoot&) = delete;
  const std::string& Root() const { return root_; }

private:
  std::string root_;
  bool hadOld_ = false;
  std::string old_;
};

// TestRootName: a root folder name unique within the test program ("HT1", "HT2", ...;
// short, as index-file paths hold 63 characters).
inline std::string TestRootName() {
  static int counter = 0;
  return "HT" + std::to_string(++counter);
}

}  // namespace platform::host::testing
