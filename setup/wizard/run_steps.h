// File: setup/wizard/run_steps.h
// The installation run as a table of steps: each has its name (for the log), the condition
// under which it runs and what it answers. RunStepTable walks the table; terminating setup
// stops it after any step, and so does a step that answers stop.
//
//   const std::vector<RunStep> steps = {
//       {"Copying the files", nullptr, [&hooks, &windows](RunState& run) {
//          const bool copied =
//              BeginFileCopy(run.options, run.paths, run.kit, run.kind, run.outcome, run.pconfig, hooks, windows);
//          return copied ? done : stop;
//        }}};
//   if (!RunStepTable(steps, run)) ...;   // stopped: the wizard stays on "ReadyToBegin"
#pragma once

#include <functional>
#include <vector>

#include "setup/core/run_state.h"
#include "setup/script/kiv_ini.h"

namespace setup {

// RunStepAnswer: done, the step did its work; notDone, it could not, and the run goes on (the
// table logs it under the step's name); stop, the installation cannot go on.
enum class RunStepAnswer { done, notDone, stop };

struct RunStep {
  const char* name;
  std::function<bool(const RunState& run)> runsWhen;  // empty: always
  std::function<RunStepAnswer(RunState& run)> run;
};

// RunStepTable: runs the steps in order; false when a step answered stop or setup is
// terminating, true when every step had its turn.
bool RunStepTable(const std::vector<RunStep>& steps, RunState& run);

// RecordBrandInKivIni: [Settings] G_fDownLoadSystem for the kit's brand (1 the second, 0 the
// first); notDone when the write failed (logged and counted by SetKivIni) or no brand was
// chosen (the failed assertion "After install, still haven't selected SystemType").
RunStepAnswer RecordBrandInKivIni(const RunKit& kit, const KivIniRun& edits);

}  // namespace setup
