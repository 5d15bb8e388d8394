// File: platform/ui/controls.h
// Controls: the base of everything on a form. A TControl has a parent, a text (caption),
// enabled and visible state, a hint, bounds and a popup menu; a TWinControl can hold focus,
// has a tab order among its siblings and receives keys; a TGraphicControl (labels, tool
// buttons) never takes focus.
//
// Keys arrive as a person types them (see user_input.h): key-down with a virtual key, then
// the character, then key-up. The order of one key press is:
//   form OnKeyDown (KeyPreview) -> control KeyDown (OnKeyDown) -> the form's dialog keys
//   (Tab, Enter to the default button, Escape to the cancel button) -> the control's own
//   key handling -> form OnKeyPress (KeyPreview) -> control KeyPress (OnKeyPress) -> the
//   control's own character handling -> form and control KeyUp.
// A handler that sets the key (or character) to 0 stops the rest.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/component.h"

namespace platform::ui {

// Shift state of a key event (bit set).
using TShiftState = unsigned;
constexpr TShiftState ssShift = 1;
constexpr TShiftState ssAlt = 2;
constexpr TShiftState ssCtrl = 4;

// Virtual keys (the platform's numbering); letters and digits are their upper-case ASCII codes.
constexpr uint16_t VK_BACK = 0x08;
constexpr uint16_t VK_TAB = 0x09;
constexpr uint16_t VK_RETURN = 0x0D;
constexpr uint16_t VK_SHIFT = 0x10;
constexpr uint16_t VK_CONTROL = 0x11;
constexpr uint16_t VK_MENU = 0x12;
constexpr uint16_t VK_ESCAPE = 0x1B;
constexpr uint16_t VK_SPACE = 0x20;
constexpr uint16_t VK_PRIOR = 0x21;
constexpr uint16_t VK_NEXT = 0x22;
constexpr uint16_t VK_END = 0x23;
constexpr uint16_t VK_HOME = 0x24;
constexpr uint16_t VK_LEFT = 0x25;
constexpr uint16_t VK_UP = 0x26;
constexpr uint16_t VK_RIGHT = 0x27;
constexpr uint16_t VK_DOWN = 0x28;
constexpr uint16_t VK_INSERT = 0x2D;
constexpr uint16_t VK_DELETE = 0x2E;
constexpr uint16_t VK_NUMPAD0 = 0x60;
constexpr uint16_t VK_NUMPAD9 = 0x69;
constexpr uint16_t VK_F1 = 0x70;

// TTextColor: the colour a control's text is drawn in: the normal colour, red (a warning,
// such as a required code that is missing), or the inactive (greyed) colour.
enum class TTextColor { tcNormal, tcRed, tcInactive };

using TKeyEvent = std::function<void(TComponent* sender, uint16_t& key, TShiftState shift)>;
using TKeyPressEvent = std::function<void(TComponent* sender, char& key)>;

class TWinControl;
class TForm;
class TPopupMenu;

class TControl : public TComponent {
public:
  explicit TControl(TComponent* owner);
  ~TControl() override;
  std::string ClassName() const override { return "TControl"; }

  TWinControl* Parent() const { return parent_; }
  void SetParent(TWinControl* parent);
  // ParentForm: the form this control sits on (the control itself when it is a form).
  TForm* ParentForm() const;

  // Text and Caption are one value: an edit's text, a label's or button's caption.
  std::string Text() const { return GetText(); }
  void SetText(std::string_view text) { SetTextValue(std::string(text)); }
  std::string Caption() const { return GetText(); }
  void SetCaption(std::string_view caption) { SetTextValue(std::string(caption)); }

  bool Enabled() const { return enabled_; }
  virtual void SetEnabled(bool enabled);
  bool Visible() const { return visible_; }
  virtual void SetVisible(bool visible);
  // Showing: visible, with every parent visible, up to a form that is shown.
  virtual bool Showing() const;
  // EnabledInChain: enabled, with every parent enabled.
  bool EnabledInChain() const;
  virtual bool IsWindowed() const { return false; }

  TPopupMenu* PopupMenu() const { return popupMenu_; }
  void SetPopupMenu(TPopupMenu* menu);

  // Click: what a click does (fires OnClick); DblClick fires OnDblClick.
  virtual void Click();
  virtual void DblClick();
  // ClickFromUser: what a person's click does (a check box toggles, then fires OnClick).
  virtual void ClickFromUser() { Click(); }
  // ContextPopup: a right click: OnContextPopup first; unless it handled the click, the
  // popup menu (when there is one) is shown.
  virtual void ContextPopup();

  int Left = 0;
  int Top = 0;
  int Width = 0;
  int Height = 0;
  std::string Hint;
  bool ShowHint = false;
  int HelpContext = 0;
  TTextColor FontColor = TTextColor::tcNormal;

  TNotifyEvent OnClick;
  TNotifyEvent OnDblClick;
  std::function<void(TComponent* sender, bool& handled)> OnContextPopup;

protected:
  virtual std::string GetText() const { return text_; }
  // SetTextValue: stores the text; TextChanged runs when it differs from the old one.
  virtual void SetTextValue(std::string text);
  virtual void TextChanged() {}
  void Notification(TComponent* component, TOperation operation) override;

  std::string text_;

private:
  friend class TWinControl;
  TWinControl* parent_ = nullptr;
  bool enabled_ = true;
  bool visible_ = true;
  TPopupMenu* popupMenu_ = nullptr;
};

// TGraphicControl: drawn on its parent; never takes focus (labels, tool buttons).
class TGraphicControl : public TControl {
public:
  using TControl::TControl;
  std::string ClassName() const override { return "TGraphicControl"; }
};

class TWinControl : public TControl {
public:
  explicit TWinControl(TComponent* owner);
  ~TWinControl() override;
  std::string ClassName() const override { return "TWinControl"; }
  bool IsWindowed() const override { return true; }

  // Children, in the order they were parented.
  int ControlCount() const { return static_cast<int>(controls_.size()); }
  TControl* Controls(int index) const { return controls_.at(static_cast<size_t>(index)); }

  // TabOrder: the position among the parent's windowed children (0 first); -1 without parent.
  // Setting it moves the control and renumbers its siblings, as the platform does.
  int TabOrder() const;
  void SetTabOrder(int order);
  bool TabStop() const { return tabStop_; }
  void SetTabStop(bool tabStop) { tabStop_ = tabStop; }
  // CanFocus: showing and enabled up the chain, on a form.
  virtual bool CanFocus() const;
  bool Focused() const;
  // SetFocus: moves the focus here (the old control's exit, then this one's enter).
  // Raises EInvalidOperation "Cannot focus a disabled or invisible window" when it cannot.
  void SetFocus();

  // The windowed children in tab order, and all windowed descendants in tab order.
  std::vector<TWinControl*> TabList() const { return tabList_; }
  void GetTabOrderList(std::vector<TWinControl*>& list) const;
  // FindNextControl: the next (or previous) descendant after current in tab order that can
  // take focus (and has its tab stop set when checkTabStop), wrapping; nullptr when none.
  TWinControl* FindNextControl(TWinControl* current, bool goForward, bool checkTabStop) const;
  // SelectNext: focuses FindNextControl's answer, when there is one.
  void SelectNext(TWinControl* current, bool goForward, bool checkTabStop);

  // Focus and key handling; overrides call the inherited version to keep the events.
  virtual void DoEnter();   // fires OnEnter
  virtual void DoExit();    // fires OnExit
  // CanExit: asked before the focus leaves; false keeps the focus here (a masked edit
  // whose text does not fit its mask, a date edit holding no date: the refusal says why).
  virtual bool CanExit() { return true; }
  // CommitText: takes what a person typed as the control's value, as leaving it does, while
  // the focus stays (a date edit reads its date). Asked only after CanExit agreed.
  virtual void CommitText() {}
  virtual void KeyDown(uint16_t& key, TShiftState shift);  // fires OnKeyDown
  virtual void KeyPress(char& key);                        // fires OnKeyPress
  virtual void KeyUp(uint16_t& key, TShiftState shift);    // fires OnKeyUp
  // The control's own handling of a key and of a character, after the events.
  virtual void DefaultKeyDown(uint16_t key, TShiftState shift);
  virtual void DefaultKeyPress(char key);
  // WantsKey: true when the control keeps Tab, Enter or Escape from the form's dialog keys
  // (a memo's Enter).
  virtual bool WantsKey(uint16_t key) const;
  // DialogKey: a form-wide key offered to every control (a default or cancel button);
  // true when taken.
  virtual bool DialogKey(uint16_t key, TShiftState shift);
  // IsButtonControl: Enter on a focused button clicks that button, not the default one.
  virtual bool IsButtonControl() const { return false; }

  TNotifyEvent OnEnter;
  TNotifyEvent OnExit;
  TKeyEvent OnKeyDown;
  TKeyEvent OnKeyUp;
  TKeyPressEvent OnKeyPress;

private:
  friend class TControl;
  void AddChild(TControl* child);
  void RemoveChild(TControl* child);

  std::vector<TControl*> controls_;
  std::vector<TWinControl*> tabList_;
  bool tabStop_ = false;
};

}  // namespace platform::ui
