// File: profiles/core/auto_advance.h
// The auto-advancing data-entry controls of the profile screens and the changed-flag
// protocol they share.
//
// Focus moves on by itself: when a field is full (AutoAdvance), on Enter (AdvanceOnEnter;
// the combo box always), on Down (next tab stop) and Up (previous tab stop). Advancing goes
// to AdvanceTo when it is set and enabled, else to the next tab stop of the parent.
//
// Every tracked control implements TChangeTracked: a HasChanged flag that each change sets
// and a strPrevText that holds the text of the last load or save. A screen clears the flags
// after it has loaded or saved, ORs them to find unsaved work and reports strPrevText and
// TrackedText() of each changed control in its change log:
//
//   LoadFromRecord();
//   profiles::ClearChangedFlags(*this);          // old texts := what was just loaded
//   ...
//   if (profiles::AnyChanged(*this)) AskToSave();
//   for (auto* c : profiles::TrackedControls(*this))
//     if (c->HasChanged()) log += c->TrackedControl().Hint + " has changed from " + c->strPrevText + ...;
//
// Callers: the profile screens, the check dialog and the other controls of this library.
// Everything runs on the user-interface thread.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "platform/ui/controls.h"
#include "platform/ui/edits.h"
#include "platform/ui/list_controls.h"
#include "platform/ui/mask_edit.h"

namespace profiles {

// TChangeRole: what a maintenance screen's change walk makes of a tracked control. The walk
// names classes exactly: a class takes part only when it declares crListed for itself (a
// class derived from a walked one is not walked unless it declares so too).
//   crNotWalked  the walk passes it by (the masked auto-advance edit, the plain combo, ...)
//   crListed     its HasChanged counts and its change is listed in the screen's audit text
enum class TChangeRole { crNotWalked, crListed };

// TChangeTracked: the changed flag and old text of one data-entry control.
class TChangeTracked {
public:
  virtual ~TChangeTracked() = default;

  // ChangeRole: this control's part in the change walk (crNotWalked unless its class says).
  virtual TChangeRole ChangeRole() const { return TChangeRole::crNotWalked; }

  bool HasChanged() const { return hasChanged_; }
  // Edited: changed, and not holding the text kept when the flag was last cleared: an edit
  // undone back to that text is no change.
  bool Edited() const { return hasChanged_ && TrackedText() != strPrevText; }
  // SetHasChanged: stores the flag; False also takes the current text as the old text, True
  // keeps the old text of the last load or save.
  virtual void SetHasChanged(bool value);
  // TrackedText: the text a change log reports as the new value (and SetHasChanged(false)
  // keeps as the old one).
  virtual std::string TrackedText() const = 0;
  // TrackedControl: the control itself (its name and hint name the field in change logs).
  virtual platform::ui::TControl& TrackedControl() = 0;

  // strPrevText: the text the control held when its flag was last cleared.
  std::string strPrevText;

protected:
  // MarkChanged: what every change does after the control's own work.
  void MarkChanged() { hasChanged_ = true; }

private:
  bool hasChanged_ = false;
};

// ListedIfExactly: crListed when self is exactly of class C, else crNotWalked: how a walked
// class declares its role without handing it to classes derived from it.
template <class C>
TChangeRole ListedIfExactly(const C& self) {
  return typeid(self) == typeid(C) ? TChangeRole::crListed : TChangeRole::crNotWalked;
}

// TrackedControls: the tracked controls among owner's components, in creation order (the
// components of owned components follow their owner).
std::vector<TChangeTracked*> TrackedControls(const platform::ui::TComponent& owner);
// ClearChangedFlags: SetHasChanged(false) on every tracked control of owner.
void ClearChangedFlags(const platform::ui::TComponent& owner);
// AnyChanged: true when a tracked control of owner has its flag set.
bool AnyChanged(const platform::ui::TComponent& owner);

// Tab-order search shared by the family.
// FindTabIndex: the windowed child of parent whose tab order is index; nullptr when none.
platform::ui::TWinControl* FindTabIndex(const platform::ui::TWinControl& parent, int index);
// GetNextTabStop: the next control after control in its parent's tab order that has its tab
// stop set and can take focus, wrapping to position 0; nullptr when there is none. The
// search ends after one cycle of tab positions.
platform::ui::TWinControl* GetNextTabStop(const platform::ui::TWinControl& control);
// GetPrevTabStop: the nearest such control before control; no wrapping.
platform::ui::TWinControl* GetPrevTabStop(const platform::ui::TWinControl& control);
// AdvanceFrom: focus to advanceTo when it is set and enabled, else to the next tab stop
// (unless that is none or control itself). A target that cannot take focus is left alone.
void AdvanceFrom(platform::ui::TWinControl& control, platform::ui::TWinControl* advanceTo);
// FocusIfPossible: focuses target when it can take focus.
void FocusIfPossible(platform::ui::TWinControl* target);
// CaretAtLastPosition: the caret stands after the edit's last position with nothing selected:
// where a masked field, whose text is always full, has been typed to its end and moves on.
// Typing over a full field from its start does not stand there until its last position.
bool CaretAtLastPosition(const platform::ui::TCustomEdit& edit);
// MoveOnAtLastDigit: the phone rule of every screen: a digit typed into the last position of
// field, leaving it full, moves the focus to next() (FocusIfPossible). Arriving at the end by
// End or the arrows, a digit typed elsewhere in a full field, or a digit refused at the end
// does not. keyUp (when set) runs first on every key released in field (a screen's trace).
// The field's own key-down and key-up handlers are kept and run first.
void MoveOnAtLastDigit(platform::ui::TCustomEdit& field, std::function<platform::ui::TWinControl*()> next,
                       std::function<void(uint16_t key)> keyUp = {});

// TAdvanceTarget: the AdvanceTo reference of a control; it forgets a target that is freed.
class TAdvanceTarget {
public:
  explicit TAdvanceTarget(platform::ui::TComponent& holder) : holder_(holder) {}
  platform::ui::TWinControl* Get() const { return target_; }
  void Set(platform::ui::TWinControl* target);
  // Forget: called from the holder's Notification when a component is freed.
  void Forget(const platform::ui::TComponent* gone) {
    if (gone == target_) target_ = nullptr;
  }

private:
  platform::ui::TComponent& holder_;
  platform::ui::TWinControl* target_ = nullptr;
};

// TFamilyControl: what every data-entry control of the library adds to its platform base:
// the changed flag (TChangeTracked, the control's Text as tracked text) and the AdvanceTo
// target, forgotten when that control is freed. Advance() moves the focus on as the family
// does.
template <class Base>
class TFamilyControl : public Base, public TChangeTracked {
public:
  explicit TFamilyControl(platform::ui::TComponent* owner) : Base(owner) {}

  platform::ui::TWinControl* AdvanceTo() const { return advanceTo_.Get(); }
  void SetAdvanceTo(platform::ui::TWinControl* target) { advanceTo_.Set(target); }
  void Advance() { AdvanceFrom(*this, AdvanceTo()); }

  std::string TrackedText() const override { return this->Text(); }
  platform::ui::TControl& TrackedControl() override { return *this; }

protected:
  void Notification(platform::ui::TComponent* component, platform::ui::TOperation operation) override {
    Base::Notification(component, operation);
    if (operation == platform::ui::TOperation::opRemove) advanceTo_.Forget(component);
  }

private:
  TAdvanceTarget advanceTo_{*this};
};

// TAutoAdvanceEdit: a single-line edit that advances when full, on Enter (AdvanceOnEnter)
// and on the arrows. Up and Down never reach OnKeyDown.
class TAutoAdvanceEdit : public TFamilyControl<platform::ui::TCustomEdit> {
public:
  explicit TAutoAdvanceEdit(platform::ui::TComponent* owner);
  std::string ClassName() const override { return "TAutoAdvanceEdit"; }
  TChangeRole ChangeRole() const override { return ListedIfExactly(*this); }

  bool AutoAdvance = true;
  bool AdvanceOnEnter = false;

  // Change: OnChange; then, when AutoAdvance is set, the edit is showing and the text fills
  // MaxLength, it advances; last the changed flag is set.
  void Change() override;
  void KeyDown(uint16_t& key, platform::ui::TShiftState shift) override;
  void KeyPress(char& key) override;
};

// TAutoAdvanceMaskEdit: the masked edit of the family. A masked text always has its full
// length, so it advances when the caret stands at MaxLength with nothing selected. Entering
// it selects its first character.
class TAutoAdvanceMaskEdit : public TFamilyControl<platform::ui::TCustomMaskEdit> {
public:
  explicit TAutoAdvanceMaskEdit(platform::ui::TComponent* owner);
  std::string ClassName() const override { return "TAutoAdvanceMaskEdit"; }

  bool AutoAdvance = true;
  bool AdvanceOnEnter = false;

  void Change() override;
  void DoEnter() override;
  void KeyDown(uint16_t& key, platform::ui::TShiftState shift) override;
  void KeyPress(char& key) override;
};

// TPKMComboBox: the combo box of the family (Items with parallel Values). It advances on
// Enter whenever it is showing; AdvanceOnEnter is stored but not consulted.
class TPKMComboBox : public TFamilyControl<platform::ui::TComboBox> {
public:
  explicit TPKMComboBox(platform::ui::TComponent* owner);
  std::string ClassName() const override { return "TPKMComboBox"; }

  bool AdvanceOnEnter = false;

  void Change() override;
  void KeyPress(char& key) override;
};

// ControlDebugLog: a trace line of the controls to the host's debug log (dropped while the
// host is not bound).
void ControlDebugLog(std::string_view line);

// EnterAdvances: the family's Enter rule: when the character is Enter, advanceOnEnter is
// set and the control is showing, the control advances and the character is consumed.
template <class Control>
bool EnterAdvances(Control& control, char& key, bool advanceOnEnter) {
  if (key != '\r' || !advanceOnEnter || !control.Showing()) return false;
  control.Advance();
  key = 0;
  return true;
}

// ArrowKeyDown: the family's Up and Down handling; true when the key was an arrow (it is
// then consumed, whether or not the control is showing).
bool ArrowKeyDown(platform::ui::TWinControl& control, platform::ui::TWinControl* advanceTo, uint16_t key);

}  // namespace profiles
