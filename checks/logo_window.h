// File: checks/logo_window.h
// TLogoScrn, the splash window the main program shows and hides through ShowLogo and
// HideLogo: no border, on top of other windows, centred on the screen, 253 by 224, filled by
// the picture "checks_logo.svg" shipped beside the library, stretched. At most one is shown.
//
// Who may call it: the exports, on the main program's user-interface thread.
#pragma once

#include <string>

#include "platform/ui/forms.h"
#include "platform/ui/std_controls.h"

namespace checks {

class TLogoScrn : public platform::ui::TForm {
public:
  explicit TLogoScrn(platform::ui::TComponent* owner);
  std::string ClassName() const override { return "TLogoScrn"; }

  platform::ui::TImage* Image1;
};

// LogoPicturePath: the picture's file beside the library ("" when the library's folder is
// not known).
std::string LogoPicturePath();

// DoShowLogo / DoHideLogo: the bodies of ShowLogo and HideLogo.
void DoShowLogo();
void DoHideLogo();

}  // namespace checks
