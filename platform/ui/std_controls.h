// File: platform/ui/std_controls.h
// The everyday controls: labels, buttons and tool buttons, check boxes, radio buttons and
// radio groups, panels, group boxes, tool bars, status bars and progress bars.
//
// A button with a modal result closes its modal form with that result when clicked; the
// Default button takes Enter and the Cancel button Escape, as a click would (the focus moves to
// the button first). Tool buttons and speed buttons are graphic controls: clicking them leaves
// the focus where it was (no exit event fires); what the focused field holds is taken first
// (TForm::CommitFocused).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/controls.h"

namespace platform::ui {

class TLabel : public TGraphicControl {
public:
  explicit TLabel(TComponent* owner) : TGraphicControl(owner) {}
  std::string ClassName() const override { return "TLabel"; }
  TWinControl* FocusControl = nullptr;
  bool WordWrap = false;
};

// TImage: a picture from a file, stretched to the control when Stretch is set. Nothing is
// drawn in the headless model; the picture's file is kept when it exists.
class TImage : public TGraphicControl {
public:
  explicit TImage(TComponent* owner) : TGraphicControl(owner) {}
  std::string ClassName() const override { return "TImage"; }
  bool Stretch = false;
  // LoadFromFile: the picture of that file (a native path); false, with no picture, when the
  // file does not exist.
  bool LoadFromFile(const std::string& path);
  const std::string& PictureFile() const { return pictureFile_; }

private:
  std::string pictureFile_;
};

class TButton : public TWinControl {
public:
  explicit TButton(TComponent* owner);
  std::string ClassName() const override { return "TButton"; }
  int ModalResult = mrNone;
  bool Default = false;
  bool Cancel = false;
  // Click: sets the form's modal result (when the button has one), then fires OnClick.
  void Click() override;
  // DialogKey: Enter presses the default button (or the focused one), Escape the cancel
  // button, each as a click (TForm::PressFromKey).
  bool DialogKey(uint16_t key, TShiftState shift) override;
  void DefaultKeyPress(char key) override;  // Space clicks
  bool IsButtonControl() const override { return true; }

private:
  void Press();
};

// TSpeedButton and TToolButton: take no focus.
class TSpeedButton : public TGraphicControl {
public:
  explicit TSpeedButton(TComponent* owner) : TGraphicControl(owner) {}
  std::string ClassName() const override { return "TSpeedButton"; }
  bool Down = false;
  int GroupIndex = 0;
  // CommitsFocused: a person's click first has the focused control take what was typed
  // (TForm::CommitFocused), and a control that refuses to be left refuses the click. Off for
  // a screen's Exit, which asks about what was typed (its save question) instead.
  bool CommitsFocused = true;
};

class TToolButton : public TSpeedButton {
public:
  using TSpeedButton::TSpeedButton;
  std::string ClassName() const override { return "TToolButton"; }
};

enum class TCheckBoxState { cbUnchecked, cbChecked, cbGrayed };

class TCheckBox : public TWinControl {
public:
  explicit TCheckBox(TComponent* owner);
  std::string ClassName() const override { return "TCheckBox"; }
  bool Checked() const { return state_ == TCheckBoxState::cbChecked; }
  // SetChecked: a change fires OnClick, as the platform does for code and person alike.
  void SetChecked(bool checked);
  TCheckBoxState State() const { return state_; }
  void SetState(TCheckBoxState state);
  bool AllowGrayed = false;
  // Toggle: what a person's click does.
  void Toggle();
  void ClickFromUser() override { Toggle(); }
  void DefaultKeyPress(char key) override;  // Space toggles

private:
  TCheckBoxState state_ = TCheckBoxState::cbUnchecked;
};

class TRadioButton : public TWinControl {
public:
  explicit TRadioButton(TComponent* owner);
  std::string ClassName() const override { return "TRadioButton"; }
  bool Checked() const { return checked_; }
  // SetChecked(true) clears the other radio buttons of the same parent; fires OnClick.
  void SetChecked(bool checked);
  void ClickFromUser() override { SetChecked(true); }

private:
  bool checked_ = false;
};

// TRadioGroup: a captioned group of choices; ItemIndex -1 is none. A change of ItemIndex
// fires OnClick.
class TRadioGroup : public TWinControl {
public:
  explicit TRadioGroup(TComponent* owner);
  std::string ClassName() const override { return "TRadioGroup"; }
  std::vector<std::string> Items;
  int Columns = 1;
  int ItemIndex() const { return itemIndex_; }
  void SetItemIndex(int index);
  void DefaultKeyDown(uint16_t key, TShiftState shift) override;  // Up and Down choose

private:
  int itemIndex_ = -1;
};

class TPanel : public TWinControl {
public:
  explicit TPanel(TComponent* owner) : TWinControl(owner) {}
  std::string ClassName() const override { return "TPanel"; }
};

class TGroupBox : public TWinControl {
public:
  explicit TGroupBox(TComponent* owner) : TWinControl(owner) {}
  std::string ClassName() const override { return "TGroupBox"; }
};

class TToolBar : public TWinControl {
public:
  explicit TToolBar(TComponent* owner) : TWinControl(owner) {}
  std::string ClassName() const override { return "TToolBar"; }
};

class TStatusBar : public TWinControl {
public:
  explicit TStatusBar(TComponent* owner) : TWinControl(owner) {}
  std::string ClassName() const override { return "TStatusBar"; }
  bool SimplePanel = false;
  std::string SimpleText;
  std::vector<std::string> Panels;
};

class TProgressBar : public TWinControl {
public:
  explicit TProgressBar(TComponent* owner) : TWinControl(owner) {}
  std::string ClassName() const override { return "TProgressBar"; }
  int Min = 0;
  int Max = 100;
  int Step = 10;
  int Position() const { return position_; }
  void SetPosition(int position);   // kept within Min..Max
  void StepIt() { SetPosition(position_ + Step); }
  void StepBy(int delta) { SetPosition(position_ + delta); }

private:
  int position_ = 0;
};

}  // namespace platform::ui
