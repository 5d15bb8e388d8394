// File: setup/ui/beta_warning_form.h
// TfrmBetaWarning: "Beta Software Warning", shown modally before an internet install of a
// beta version. OK (1) is enabled only while "I have read the warning..." is checked; Cancel
// (2) declines. While shown, Timer1 (175 ms) cycles the "Warning" label's colour through the
// hues (HueColor).
//
//   if (BetaWarningWindow().ShowModal() != mrOk) TerminateSetup("User declined to install beta version");
//
// Unattended answer: Cancel (a beta is never installed unattended).
#pragma once

#include <cstdint>
#include <string>

#include "platform/ui/edits.h"
#include "platform/ui/forms.h"
#include "platform/ui/message_loop.h"
#include "platform/ui/std_controls.h"

namespace setup {

// HueColor: the colour of a hue (0 to 1) as red + 256 * green + 65536 * blue: the hue range
// cut into six equal parts, in each one of red, green and blue moving linearly between 0 and
// 255 while the others are 0 and 255 (red, yellow, green, cyan, blue, magenta at the borders).
uint32_t HueColor(double hue);

inline constexpr double kHueStep = 0.013;
inline constexpr uint32_t kBetaTimerInterval = 175;

class TfrmBetaWarning : public platform::ui::TForm {
public:
  explicit TfrmBetaWarning(platform::ui::TComponent* owner);
  std::string ClassName() const override { return "TfrmBetaWarning"; }
  double Hue() const { return hue_; }
  uint32_t Label1FontColor() const { return label1Color_; }

  platform::ui::TLabel* Label1;
  platform::ui::TMemo* Memo1;
  platform::ui::TButton* btnOk;
  platform::ui::TButton* btnCancel;
  platform::ui::TCheckBox* chkYepYepYep;
  platform::ui::TTimer* Timer1;

protected:
  void DoShow() override;
  void DoHide() override;

private:
  void Timer1Timer();
  double hue_ = 0;
  uint32_t label1Color_ = 0;
};

}  // namespace setup
