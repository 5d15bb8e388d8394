// File: profiles/screens/frame/table_step.h
// The four steps of a screen's toolbar (first, prior, next, last) and the one routine that
// moves a screen's table by one of them.
//
//   if (StepTable(table, TStep::Next, {.trace = true, .relocate = [&] { LocateCurrent(); }}))
//     LoadScreen();   // the table stands on the row stepped to
//
// A step is passed as TStep everywhere inside the screens; its number (0 first, 1 prior,
// 2 next, 3 last) appears only where it is written out, as in the debug lines "Step direction
// (2)" and "TfrmSubClass.StepList(2)". Callers: the profile screens, on the user-interface
// thread with the host calls bound.
#pragma once

#include <array>
#include <functional>
#include <string_view>

#include "platform/pvdb/table.h"
#include "platform/ui/controls.h"

namespace profiles {

enum class TStep { First = 0, Prior = 1, Next = 2, Last = 3 };

// The four steps in toolbar order, for wiring the buttons.
inline constexpr TStep kSteps[] = {TStep::First, TStep::Prior, TStep::Next, TStep::Last};

// StepNumber: the step's number as the debug lines write it (0 first ... 3 last).
constexpr int StepNumber(TStep step) { return static_cast<int>(step); }
// StepName: "First", "Prior", "Next" or "Last" (the trace "Step <name>").
std::string_view StepName(TStep step);
// StepHandlerName: the toolbar button's click handler, "btnFirstClick", "btnPrevClick",
// "btnNextClick" or "btnLastClick".
const char* StepHandlerName(TStep step);
// WireStepButtons: the First, Previous, Next and Last buttons, in that order; a click on one
// calls click with its step.
void WireStepButtons(const std::array<platform::ui::TControl*, 4>& buttons, const std::function<void(TStep)>& click);
// StepsFromShown: prior and next step from the row shown, first and last do not.
constexpr bool StepsFromShown(TStep step) { return step == TStep::Prior || step == TStep::Next; }

struct TStepOptions {
  // trace: the debug line "Step <name>" just before the move.
  bool trace = false;
  // refilter: before a first or last step, filtering off and on again, so the table is read
  // afresh (traced "Removing Filter" and "Setting Filter" with trace).
  bool refilter = false;
  // relocate: before a prior or next step, puts the table back on the row the screen shows
  // (another cursor on the same table may have moved it).
  std::function<void()> relocate;
};

// StepTable: the table to its first, prior, next or last row. True when it stands on the row
// the step reached: the table has rows (first, last) or the step did not run off its
// beginning (prior) or its end (next).
bool StepTable(platform::pvdb::TPvTable& table, TStep step, const TStepOptions& options = {});

}  // namespace profiles
