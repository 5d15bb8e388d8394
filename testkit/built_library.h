// File: testkit/built_library.h
// Tests only: a shared library of the build (libTellary.so, libchecks.so) loaded with dlopen
// from $CORVANE_BUILD_BIN, as the main program loads it, once per test program and never
// unloaded; its exports by name; and its own process-wide slots (UI driver, clock), which a
// test sets for a scope (the library keeps its own copies of the form layer and the clock, so
// the test's own ScopedUiDriver does not reach them).
//
//   const testkit::BuiltLibrary& lib = testkit::LoadBuiltLibrary("libchecks.so");
//   auto add = testkit::LibraryEntry<int32_t (*)(const void*)>(lib, "fAddCheckToTable");
//   testkit::ScopedLibraryUiDriver use(lib, script);
#pragma once

#include <dlfcn.h>

#include <cstdlib>
#include <map>
#include <string>

namespace platform::base {
class Clock;
}
namespace platform::ui {
class UiDriver;
}

namespace testkit {

struct BuiltLibrary {
  void* module = nullptr;
  std::string error;  // why loading failed
};

// LoadBuiltLibrary: the library of that file name in the build's program folder (loaded on
// first use).
inline const BuiltLibrary& LoadBuiltLibrary(const std::string& fileName) {
  static std::map<std::string, BuiltLibrary> loaded;
  auto it = loaded.find(fileName);
  if (it != loaded.end()) return it->second;
  BuiltLibrary lib;
  const char* bin = std::getenv("CORVANE_BUILD_BIN");
  if (bin == nullptr) {
    lib.error = "CORVANE_BUILD_BIN is not set (run the tests through ctest)";
  } else {
    lib.module = dlopen((std::string(bin) + "/" + fileName).c_str(), RTLD_NOW | RTLD_LOCAL);
    if (lib.module == nullptr) lib.error = dlerror();
  }
  return loaded.emplace(fileName, std::move(lib)).first->second;
}

// LibraryEntry: an export as a function pointer of type F; nullptr when missing.
template <typename F>
F LibraryEntry(const BuiltLibrary& lib, const char* name) {
  if (lib.module == nullptr) return nullptr;
  return reinterpret_cast<F>(dlsym(lib.module, name));
}

// ScopedLibrarySlot: one of the library's process-wide slots (set by the C test entry exported
// under symbol) holds value for the scope and is emptied afterwards.
template <typename T>
class ScopedLibrarySlot {
public:
  ScopedLibrarySlot(const BuiltLibrary& lib, const char* symbol, T& value)
      : set_(LibraryEntry<void (*)(T*)>(lib, symbol)) {
    if (set_ != nullptr) set_(&value);
  }
  ~ScopedLibrarySlot() {
    if (set_ != nullptr) set_(nullptr);
  }
  ScopedLibrarySlot(const ScopedLibrarySlot&) = delete;
  ScopedLibrarySlot& operator=(const ScopedLibrarySlot&) = delete;
  bool Installed() const { return set_ != nullptr; }

private:
  void (*set_)(T*);
};

// ScopedLibraryUiDriver: the library's dialogs and forms go through driver for the scope.
class ScopedLibraryUiDriver : public ScopedLibrarySlot<platform::ui::UiDriver> {
public:
  ScopedLibraryUiDriver(const BuiltLibrary& lib, platform::ui::UiDriver& driver)
      : ScopedLibrarySlot(lib, "CorvaneTestSetUiDriver", driver) {}
};

// ScopedLibraryClock: the library's waits and time come from clock for the scope.
class ScopedLibraryClock : public ScopedLibrarySlot<platform::base::Clock> {
public:
  ScopedLibraryClock(const BuiltLibrary& lib, platform::base::Clock& clock)
      : ScopedLibrarySlot(lib, "CorvaneTestSetClock", clock) {}
};

}  // namespace testkit
