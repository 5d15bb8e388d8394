// File: utilities/reassign/name_panel.cpp
#include "utilities/reassign/name_panel.h"

namespace reassign {

using platform::ui::TTextColor;

// Stores the warning before painting, because Paint reads warning_ to pick the colour; setting the
// caption alone leaves the colour as it was.
void TNamePanel::ShowName(std::string_view text, bool warning) {
  warning_ = warning;
  SetCaption(text);
  Paint();
}

void TNamePanel::SetEnabled(bool enabled) {
  TPanel::SetEnabled(enabled);
  // Runs after the base call so Paint sees the new Enabled() state; re-enabling brings red back
  // while warning_ is still set.
  Paint();
}

void TNamePanel::Paint() {
  // A disabled panel is always inactive, whatever warning_ holds.
  if (!Enabled()) {
    FontColor = TTextColor::tcInactive;
  } else {
    FontColor = warning_ ? TTextColor::tcRed : TTextColor::tcNormal;
  }
}

}  // namespace reassign
