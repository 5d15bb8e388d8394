// File: profiles/screens/frame/tellary_test_library.h
// Tests only: libTellary.so loaded with dlopen from $CORVANE_BUILD_BIN, as the main program
// loads it, once for the whole test program (testkit/built_library.h); its exports by name;
// and its own UI driver slot and clock, which a test sets for the scope of a call.
//
//   platform::ui::ScriptedDriver script;
//   script.ExpectForm("Bank Maintenance", ...);
//   profiles::testing::ScopedTellaryUiDriver use(script);
//   auto show = profiles::testing::TellaryEntry<int32_t (*)(char*)>("ShowBankProfile");
//   show(number);
#pragma once

#include "platform/base/regional.h"
#include "testkit/built_library.h"

namespace profiles::testing {

using LoadedTellary = testkit::BuiltLibrary;

// Tellary: the loaded library (loaded on first use, never unloaded).
inline const LoadedTellary& Tellary() { return testkit::LoadBuiltLibrary("libTellary.so"); }

// TellaryEntry: an export as a function pointer of type F; nullptr when missing.
template <typename F>
F TellaryEntry(const char* name) {
  return testkit::LibraryEntry<F>(Tellary(), name);
}

// ScopedTellaryUiDriver: the library's dialogs and forms go through driver for the scope.
class ScopedTellaryUiDriver : public testkit::ScopedLibraryUiDriver {
public:
  explicit ScopedTellaryUiDriver(platform::ui::UiDriver& driver) : ScopedLibraryUiDriver(Tellary(), driver) {}
};

// ScopedTellaryClock: the library's waits and time come from clock for the scope.
class ScopedTellaryClock : public testkit::ScopedLibraryClock {
public:
  explicit ScopedTellaryClock(platform::base::Clock& clock) : ScopedLibraryClock(Tellary(), clock) {}
};

// ScopedTellaryRegional: the library's number and date text follow settings for the scope
// (the US defaults afterwards).
class ScopedTellaryRegional : public testkit::ScopedLibrarySlot<platform::base::RegionalSettings> {
public:
  explicit ScopedTellaryRegional(platform::base::RegionalSettings& settings)
      : ScopedLibrarySlot(Tellary(), "CorvaneTestSetRegional", settings) {}
};

}  // namespace profiles::testing
