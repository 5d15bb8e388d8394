// File: setup/wizard/run_steps_test.cpp
#include "setup/wizard/run_steps.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/user_input.h"
#include "platform/winenv/ini_file.h"
#include "setup/core/fatal.h"
#include "setup/core/setup_test_fixture.h"
#include "setup/ui/windows_test_fixture.h"

namespace setup {
namespace {

namespace ui = platform::ui;

class RunStepsTest : public SetupWindowsTest {};

// The table runs each step whose condition holds, in order; a step that could not do its work
// is logged under its name and the run goes on; a stopping step ends the table, and so does
// terminating setup after any step.
TEST_F(RunStepsTest, TableRunsStopsAndLogs) {
  using Answer = RunStepAnswer;
  struct Case {
    const char* name;
    std::vector<Answer> answers;  // what the steps "a", "b" (never runs: its condition is false), "c", "d" answer
    bool terminateInC;
    bool finished;
    std::string ran;
    bool loggedC;
  } cases[] = {
      {"all done", {Answer::done, Answer::done, Answer::done, Answer::done}, false, true, "acd", false},
      {"c not done", {Answer::done, Answer::done, Answer::notDone, Answer::done}, false, true, "acd", true},
      {"c stops", {Answer::done, Answer::done, Answer::stop, Answer::done}, false, false, "ac", false},
      {"terminating in c", {Answer::done, Answer::done, Answer::notDone, Answer::done}, true, false, "ac", false},
  };
  for (const Case& c : cases) {
    RunInForce<> runInForce;
    RunState& run = runInForce.run;
    ui::Application().ResetTerminated();
    std::string ran;
    auto step = [&](const char* name, size_t index, bool terminate) {
      return RunStep{name, index == 1 ? [](const RunState&) { return false; } : std::function<bool(const RunState&)>(),
                     [&ran, &c, name, index, terminate](RunState&) {
                       ran += name;
                       if (terminate) TerminateSetup();
                       return c.answers[index];
                     }};
    };
    const std::vector<RunStep> steps = {step("a", 0, false), step("b", 1, false), step("c", 2, c.terminateInC),
                                        step("d", 3, false)};
    EXPECT_EQ(RunStepTable(steps, run), c.finished) << c.name;
    EXPECT_EQ(ran, c.ran) << c.name;
    EXPECT_EQ(Logged("c did not succeed; setup goes on"), c.loggedC) << c.name;
  }
}

// The brand step with only its records: the kit's brand goes to the kiv.ini its paths name, a
// failed write answers notDone and is counted in the outcome handed to it.
TEST_F(RunStepsTest, BrandStepWithItsRecords) {
  RunOptions options;
  RunPaths paths;
  paths.orlenne = "D:\\Orl";
  RunOutcome outcome;
  const char* const kKivIni = "D:\\Orl\\programs\\kiv.ini";
  machine_.WriteFile(kKivIni, "");
  RunKit kit;
  for (const auto& [brand, value] : {std::pair{kSystemQuillet, 1}, std::pair{kSystemHalvern, 0}}) {
    kit.systemType = brand;
    EXPECT_EQ(RecordBrandInKivIni(kit, {options, paths, itUpdate, outcome, RunWindows()}), RunStepAnswer::done);
    EXPECT_EQ(platform::winenv::IniFile(kKivIni).ReadString("Settings", "G_fDownLoadSystem", ""), std::to_string(value));
  }

  machine_.AddFault("denywrite", kKivIni);
  script_.ExpectForm("Warning", [](ui::TForm& form) { ui::UserClick(form, "btnOk"); });
  EXPECT_EQ(RecordBrandInKivIni(kit, {options, paths, itUpdate, outcome, RunWindows()}), RunStepAnswer::notDone);
  EXPECT_EQ(outcome.errorCount, 1);
  EXPECT_TRUE(outcome.kivIniWarned);
  EXPECT_EQ(run_.outcome.errorCount, 0);
  EXPECT_EQ(script_.Problems(), "");
}

}  // namespace
}  // namespace setup
