// File: utilities/reassign/name_panel.h
// TNamePanel: the panel after a code field that names what the code stands for, or says
// why it does not. Its text is red for a warning; while the panel is disabled the text is
// drawn in the inactive colour, and the warning colour comes back when it is enabled again.
//
//   panel->ShowName("Invalid - Required", /*warning=*/true);
//   panel->SetEnabled(false);   // greyed
//
// Callers: the main form.
#pragma once

#include <string_view>

#include "platform/ui/std_controls.h"

namespace reassign {

class TNamePanel : public platform::ui::TPanel {
public:
  explicit TNamePanel(platform::ui::TComponent* owner) : TPanel(owner) {}
  std::string ClassName() const override { return "TPanel"; }
  // ShowName: the text, red when warning (while enabled).
  void ShowName(std::string_view text, bool warning);
  bool Warning() const { return warning_; }
  void SetEnabled(bool enabled) override;

private:
  void Paint();
  bool warning_ = false;
};

}  // namespace reassign
