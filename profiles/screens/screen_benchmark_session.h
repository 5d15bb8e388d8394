// File: profiles/screens/screen_benchmark_session.h
// What the screens' benchmarks run on: a product root holding the two sample agencies (agency
// 01 current) and libTellary.so loaded as the main program loads it, its forms and the host's
// dialogs answered by one script, on simulated time.
//
//   ScreenSession session("HB1");
//   if (!session.Error().empty()) state.SkipWithError(session.Error().c_str());
//   session.Script().ExpectForm(...);  then an export of session's library is called
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "platform/base/clock.h"
#include "platform/host/agency/sample_agency.h"
#include "platform/host/host.h"
#include "platform/host/host_test_machine.h"
#include "platform/ui/scripted_driver.h"
#include "profiles/screens/frame/tellary_test_library.h"

namespace profiles::benchmarks {

class ScreenSession {
public:
  // root: the product root's folder on C:.
  explicit ScreenSession(const std::string& root) : root_(root) {
    SetBuildBin();
    error_ = platform::host::agency::SeedSampleData();
    platform::host::SetContext(platform::host::kCurrentAgency, "01");
    platform::host::SetContext(platform::host::kChainAgy, "01");
    platform::host::SetDialogDriver(&script_);
    script_.OnProblem = [this](const std::string& problem) { error_ = problem; };
    if (testing::Tellary().module == nullptr) error_ = testing::Tellary().error;
    useDriver_ = std::make_unique<testing::ScopedTellaryUiDriver>(script_);
    useClock_ = std::make_unique<testing::ScopedTellaryClock>(clock_);
  }
  ~ScreenSession() { platform::host::SetDialogDriver(nullptr); }
  ScreenSession(const ScreenSession&) = delete;
  ScreenSession& operator=(const ScreenSession&) = delete;

  platform::ui::ScriptedDriver& Script() { return script_; }
  // Error: what went otherwise (empty: nothing); Fail sets it when it is still empty.
  const std::string& Error() const { return error_; }
  void Fail(const std::string& why) {
    if (error_.empty()) error_ = why;
  }

private:
  // SetBuildBin: CORVANE_BUILD_BIN, else the folder of this program (the build's program folder).
  static void SetBuildBin() {
    if (std::getenv("CORVANE_BUILD_BIN") != nullptr) return;
    std::string self(4096, '\0');
    const ssize_t got = readlink("/proc/self/exe", self.data(), self.size());
    if (got <= 0) return;
    self.resize(static_cast<size_t>(got));
    setenv("CORVANE_BUILD_BIN", self.substr(0, self.find_last_of('/')).c_str(), 1);
  }

  platform::host::testing::ScopedHostRoot root_;
  std::string error_;
  platform::ui::ScriptedDriver script_;
  platform::base::SimulatedClock clock_;
  std::unique_ptr<testing::ScopedTellaryUiDriver> useDriver_;
  std::unique_ptr<testing::ScopedTellaryClock> useClock_;
};

}  // namespace profiles::benchmarks
