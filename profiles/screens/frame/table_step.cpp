// File: profiles/screens/frame/table_step.cpp
#include "profiles/screens/frame/table_step.h"

#include <string>

#include "profiles/core/host_calls.h"

namespace profiles {

std::string_view StepName(TStep step) {
  switch (step) {
    case TStep::First: return "First";
    case TStep::Prior: return "Prior";
    case TStep::Next: return "Next";
    case TStep::Last: return "Last";
  }
  return {};
}

const char* StepHandlerName(TStep step) {
  switch (step) {
    case TStep::First: return "btnFirstClick";
    case TStep::Prior: return "btnPrevClick";
    case TStep::Next: return "btnNextClick";
    case TStep::Last: return "btnLastClick";
  }
  return "";
}

// Button i gets the step kSteps[i], so buttons[0] steps First and buttons[3] Last; each handler
// holds its own copy of click and step, so the caller's function need not outlive this call.
void WireStepButtons(const std::array<platform::ui::TControl*, 4>& buttons, const std::function<void(TStep)>& click) {
  for (size_t i = 0; i < buttons.size(); ++i) {
    const TStep step = kSteps[i];
    buttons[i]->OnClick = [click, step](platform::ui::TComponent*) { click(step); };
  }
}

bool StepTable(platform::pvdb::TPvTable& table, TStep step, const TStepOptions& options) {
  // Prior and next run relocate when it is set; first and last never call it and instead turn the
  // filter off then on, but only when refilter is set.
  if (StepsFromShown(step)) {
    if (options.relocate) options.relocate();
  } else if (options.refilter) {
    if (options.trace) host_calls::WriteDebugLog("Removing Filter");
    table.SetFiltered(false);
    if (options.trace) host_calls::WriteDebugLog("Setting Filter");
    table.SetFiltered(true);
  }
  if (options.trace) host_calls::WriteDebugLog("Step " + std::string(StepName(step)));
  // Each case judges the move after making it: First and Last fail only on an empty table, Prior
  // fails on Bof and Next on Eof.
  switch (step) {
    case TStep::First: table.First(); return !table.IsEmpty();
    case TStep::Prior: table.Prior(); return !table.Bof();
    case TStep::Next: table.Next(); return !table.Eof();
    case TStep::Last: table.Last(); return !table.IsEmpty();
  }
  // Reached only for a value outside the four steps; the table is not moved.
  return false;
}

}  // namespace profiles
