// File: setup/core/setup_test_fixture.h
// SetupTest: the fixture of the setup library's tests: a temporary machine (computer TESTPC,
// user tester), a simulated clock at 2026-12-14 10:00:00, a fresh run state and its log in force, a
// scripted UI driver whose problems fail the test, the first brand, and an application whose
// message loop has not been asked to end. Tests only.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/base/clock.h"
#include "platform/base/datetime.h"
#include "platform/ui/message_loop.h"
#include "platform/ui/scripted_driver.h"
#include "platform/ui/user_input.h"
#include "setup/core/brand.h"
#include "setup/core/run_log.h"
#include "setup/core/run_state.h"
#include "testkit/temp_machine.h"

namespace setup {

class SetupTest : public ::testing::Test {
protected:
  SetupTest() {
    script_.OnProblem = [](const std::string& problem) { ADD_FAILURE() << problem; };
    platform::ui::Application().ResetTerminated();
    SetBrand(false);
  }
  ~SetupTest() override {
    platform::ui::Application().ResetTerminated();
    SetBrand(false);
  }

  // MemoTexts: the lines of the run in force without their "TESTPC:tester yyyy/mm/dd hh:nn:ss "
  // prefix.
  std::vector<std::string> MemoTexts() const {
    std::vector<std::string> texts;
    for (const std::string& line : TheRunLog().log.memo) texts.push_back(line.substr(kPrefixLength));
    return texts;
  }
  // Logged: the run in force logged this text.
  bool Logged(const std::string& text) const {
    const std::vector<std::string> texts = MemoTexts();
    return std::find(texts.begin(), texts.end(), text) != texts.end();
  }
  // ExpectFatal: the fatal error window with this message, closed with its button.
  void ExpectFatal(const std::string& message) {
    script_.ExpectForm("Fatal Error", [message](platform::ui::TForm& form) {
      EXPECT_EQ(platform::ui::FindControl(form, "lblMessage").Caption(), message);
      platform::ui::UserClick(form, "BitBtn1");
    });
  }
  // UpdateOfOrl: the run is an update of the installation in C:\Orl (made here), with no
  // free-space check.
  void UpdateOfOrl() {
    run_.paths.orlenne = "C:\\Orl";
    run_.paths.orlenneSet = true;
    run_.options.noSpaceCheck = true;
    run_.kind.install = itUpdate;
    machine_.WriteFile("C:\\Orl\\keep", "");
  }
  static constexpr size_t kPrefixLength = std::string_view("TESTPC:tester 2026/12/14 10:00:00 ").size();

  testkit::TempMachine machine_;
  platform::base::SimulatedClock clock_{platform::base::EncodeDate(2026, 12, 14) +
                                        platform::base::EncodeTime(10, 0, 0, 0)};
  platform::base::ScopedClock useClock_{clock_};
  RunState run_;
  ScopedSetupRun useRun_{run_};
  RunLog runLog_{run_.options, run_.paths, run_.outcome};
  ScopedRunLog useRunLog_{runLog_};
  platform::ui::ScriptedDriver script_;
  platform::ui::ScopedUiDriver useScript_{script_};
};

}  // namespace setup
