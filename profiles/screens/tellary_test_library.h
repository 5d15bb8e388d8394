// File: profiles/screens/tellary_test_library.h
// Tests only: libTellary.so loaded with dlopen from $CORVANE_BUILD_BIN, as the main program
// loads it, once for the whole test program; its exports by name; and its own UI driver slot
// and clock, which a test sets for the scope of a call (the library keeps its own copies of
// the form layer and the clock, so the test's ScopedUiDriver does not reach them).
//
//   platform::ui::ScriptedDriver script;
//   script.ExpectForm("Bank Maintenance", ...);
//   profiles::testing::ScopedTellaryUiDriver use(script);
//   auto show = profiles::testing::TellaryEntry<int32_t (*)(char*)>("ShowBankProfile");
//   show(number);
#pragma once

#include <dlfcn.h>

#include <cstdlib>
#include <string>

namespace platform::base {
class Clock;
}
namespace platform::ui {
class UiDriver;
}

namespace profiles::testing {

struct LoadedTellary {
  void* module = nullptr;
  std::string error;  // why loading failed
};

// Tellary: the loaded library (loaded on first use, never unloaded).
inline const LoadedTellary& Tellary() {
  static LoadedTellary loaded = [] {
    LoadedTellary lib;
    const char* bin = std::getenv("CORVANE_BUILD_BIN");
    if (bin == nullptr) {
      lib.error = "CORVANE_BUILD_BIN is not set (run the tests through ctest)";
      return lib;
    }
    lib.module = dlopen((std::string(bin) + "/libTellary.so").c_str(), RTLD_NOW | RTLD_LOCAL);
    if (lib.module == nullptr) lib.error = dlerror();
    return lib;
  }();
  return loaded;
}

// TellaryEntry: an export as a function pointer of type F; nullptr when missing.
template <typename F>
F TellaryEntry(const char* name) {
  if (Tellary().module == nullptr) return nullptr;
  return reinterpret_cast<F>(dlsym(Tellary().module, name));
}

// ScopedTellarySlot: one of the library's process-wide slots (set by the function exported
// under symbol) holds value for the scope and is emptied afterwards.
template <typename T>
class ScopedTellarySlot {
public:
  ScopedTellarySlot(const char* symbol, T& value) : set_(TellaryEntry<void (*)(T*)>(symbol)) {
    if (set_ != nullptr) set_(&value);
  }
  ~ScopedTellarySlot() {
    if (set_ != nullptr) set_(nullptr);
  }
  ScopedTellarySlot(const ScopedTellarySlot&) = delete;
  ScopedTellarySlot& operator=(const ScopedTellarySlot&) = delete;
  bool Installed() const { return set_ != nullptr; }

private:
  void (*set_)(T*);
};

// ScopedTellaryUiDriver: the library's dialogs and forms go through driver for the scope.
class ScopedTellaryUiDriver : public ScopedTellarySlot<platform::ui::UiDriver> {
public:
  explicit ScopedTellaryUiDriver(platform::ui::UiDriver& driver)
      : ScopedTellarySlot("_ZN8platform2ui11SetUiDriverEPNS0_8UiDriverE", driver) {}
};

// ScopedTellaryClock: the library's waits and time come from clock for the scope.
class ScopedTellaryClock : public ScopedTellarySlot<platform::base::Clock> {
public:
  explicit ScopedTellaryClock(platform::base::Clock& clock)
      : ScopedTellarySlot("_ZN8platform4base8SetClockEPNS0_5ClockE", clock) {}
};

}  // namespace profiles::testing
