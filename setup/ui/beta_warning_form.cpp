// File: setup/ui/beta_warning_form.cpp
#include "setup/ui/beta_warning_form.h"

#include <algorithm>
#include <cmath>

#include "setup/ui/form_parts.h"

namespace setup {

namespace ui = platform::ui;

namespace {

// The \r\n pairs break the memo's text into paragraphs.
constexpr const char* kWarningText =
    "You are about to install a test version of this software. A test version has not had the testing that a "
    "general release receives. It may contain problems related to the changes it carries, and those problems may "
    "cause loss of work and system downtime at your agency.\r\n\r\n"
    "Before you install it, make sure that your agency has good backup and restore procedures in place and that "
    "a recent backup exists.\r\n\r\n"
    "If you have a problem with this version, the developers will give your call expedited support.\r\n\r\n"
    "To continue the installation, check the checkbox below and press OK.";

// Maps a fraction to a channel level, rounded and clamped to 0..255. For example, 0.5 gives
// round(127.5) = 128.
uint32_t Level(double fraction) {
  const double v = std::round(fraction * 255.0);
  return static_cast<uint32_t>(std::clamp(v, 0.0, 255.0));
}

}  // namespace

// Example: hue 0.25 gives part 1 (0.25 / (1/6) = 1.5), into 0.5 and outOf 0.5. Case 1 then gives
// green 255 and red 128, for a result of 128 + 256 * 255 = 65408. At hue 1 the part can reach 6
// and is held at 5, with outOf 0, which gives pure red, the same colour as hue 0.
uint32_t HueColor(double hue) {
  constexpr double kSixth = 1.0 / 6.0;
  hue = std::clamp(hue, 0.0, 1.0);
  int part = static_cast<int>(hue / kSixth);
  if (part > 5) part = 5;
  const double into = (hue - part * kSixth) / kSixth;          // 0 at the part's start
  const double outOf = ((part + 1) * kSixth - hue) / kSixth;   // 0 at the part's end
  uint32_t r = 0, g = 0, b = 0;
  switch (part) {
    case 0: r = 255; g = Level(into); break;
    case 1: g = 255; r = Level(outOf); break;
    case 2: g = 255; b = Level(into); break;
    case 3: b = 255; g = Level(outOf); break;
    case 4: b = 255; r = Level(into); break;
    default: r = 255; b = Level(outOf); break;
  }
  return r + 256 * g + 65536 * b;
}

// OK starts disabled. The checkbox's click handler copies the box's state to OK, so unchecking the
// box disables OK again. The timer is created disabled and only runs between DoShow and DoHide.
TfrmBetaWarning::TfrmBetaWarning(ui::TComponent* owner) : ui::TForm(owner) {
  SetName("frmBetaWarning");
  SetCaption("Beta Software Warning");
  BorderStyle = ui::TFormBorderStyle::bsSingle;
  Position = ui::TPosition::poScreenCenter;
  Label1 = AddControl<ui::TLabel>(this, this, "Label1", "Warning");
  Memo1 = AddControl<ui::TMemo>(this, this, "Memo1");
  Memo1->SetReadOnly(true);
  Memo1->SetText(kWarningText);
  btnOk = AddButton(this, "btnOk", "OK", ui::mrOk);
  btnOk->SetEnabled(false);
  btnCancel = AddButton(this, "btnCancel", "Cancel", ui::mrCancel, false, /*isCancel=*/true);
  chkYepYepYep = AddControl<ui::TCheckBox>(this, this, "chkYepYepYep",
                                           "I have read the warning and agree to install this test version");
  chkYepYepYep->SetTabStop(true);
  chkYepYepYep->OnClick = [this](ui::TComponent*) { btnOk->SetEnabled(chkYepYepYep->Checked()); };
  Timer1 = new ui::TTimer(this);
  Timer1->SetName("Timer1");
  Timer1->SetEnabled(false);
  Timer1->SetInterval(kBetaTimerInterval);
  Timer1->OnTimer = [this](ui::TComponent*) { Timer1Timer(); };
  label1Color_ = HueColor(0);
  UnattendedResult = ui::mrCancel;
}

// The hue is reset on every showing, so each showing starts from red.
void TfrmBetaWarning::DoShow() {
  hue_ = 0;
  label1Color_ = HueColor(hue_);
  Timer1->SetEnabled(true);
  ui::TForm::DoShow();
}

// Stopping the timer here keeps the hue from advancing while the form is hidden.
void TfrmBetaWarning::DoHide() {
  Timer1->SetEnabled(false);
  ui::TForm::DoHide();
}

// At 0.013 per 175 ms tick, a full cycle takes about 77 ticks, roughly 13.5 seconds. Subtracting 1
// past the top keeps the hue within 0 to 1.
void TfrmBetaWarning::Timer1Timer() {
  hue_ += kHueStep;
  if (hue_ > 1) hue_ -= 1;
  label1Color_ = HueColor(hue_);
}

}  // namespace setup
