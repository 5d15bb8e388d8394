#include "profiles/core/auto_advance.h"

#include <memory>

#include "platform/base/text.h"
#include "profiles/core/host_calls.h"

namespace profiles {

using platform::ui::TComponent;
using platform::ui::TControl;
using platform::ui::TOperation;
using platform::ui::TShiftState;
using platform::ui::TWinControl;

void ControlDebugLog(std::string_view line) {
  if (host_calls::IsBound() && host_calls::Calls().WriteDebugLog) host_calls::WriteDebugLog(line);
}

// ---- changed flag ----

void TChangeTracked::SetHasChanged(bool value) {
  hasChanged_ = value;
  if (!value) strPrevText = TrackedText();
}

namespace {

void CollectTracked(const TComponent& owner, std::vector<TChangeTracked*>& out) {
  for (int i = 0; i < owner.ComponentCount(); ++i) {
    TComponent* c = owner.Components(i);
    if (auto* tracked = dynamic_cast<TChangeTracked*>(c)) out.push_back(tracked);
    CollectTracked(*c, out);
  }
}

}  // namespace

std::vector<TChangeTracked*> TrackedControls(const TComponent& owner) {
  std::vector<TChangeTracked*> out;
  CollectTracked(owner, out);
  return out;
}

void ClearChangedFlags(const TComponent& owner) {
  for (TChangeTracked* c : TrackedControls(owner)) c->SetHasChanged(false);
}

bool AnyChanged(const TComponent& owner) {
  for (TChangeTracked* c : TrackedControls(owner)) {
    if (c->Edited()) return true;
  }
  return false;
}

// ---- tab-order search ----

TWinControl* FindTabIndex(const TWinControl& parent, int index) {
  for (int i = 0; i < parent.ControlCount(); ++i) {
    auto* win = dynamic_cast<TWinControl*>(parent.Controls(i));
    if (win && win->TabOrder() == index) return win;
  }
  return nullptr;
}

namespace {

bool TakesTabStop(const TWinControl* c) { return c->TabStop() && c->CanFocus(); }

}  // namespace

TWinControl* GetNextTabStop(const TWinControl& control) {
  const TWinControl* parent = control.Parent();
  if (!parent) return nullptr;
  const int start = control.TabOrder();
  // One cycle visits every tab position once, plus the first missing one that wraps to 0;
  // a control outside the tab positions would otherwise never see its own index again.
  const int limit = parent->ControlCount() + 2;
  int index = start + 1;
  for (int probe = 0; probe < limit; ++probe) {
    if (index == start) return nullptr;
    TWinControl* c = FindTabIndex(*parent, index);
    if (!c) {
      if (index == 0) return nullptr;
      index = 0;
      continue;
    }
    if (TakesTabStop(c)) return c;
    ++index;
  }
  return nullptr;
}

TWinControl* GetPrevTabStop(const TWinControl& control) {
  const TWinControl* parent = control.Parent();
  if (!parent) return nullptr;
  for (int index = control.TabOrder() - 1; index >= 0; --index) {
    TWinControl* c = FindTabIndex(*parent, index);
    if (!c) return nullptr;
    if (TakesTabStop(c)) return c;
  }
  return nullptr;
}

void FocusIfPossible(TWinControl* target) {
  if (target && target->CanFocus()) target->SetFocus();
}

bool CaretAtLastPosition(const platform::ui::TCustomEdit& edit) {
  const auto end = static_cast<int>(edit.EditTextLength());
  return end > 0 && edit.SelStart() == end && edit.SelLength() == 0;
}

void MoveOnAtLastDigit(platform::ui::TCustomEdit& field, std::function<TWinControl*()> next,
                       std::function<void(uint16_t key)> keyUp) {
  // Where the caret stood when the key went down: a digit typed there reaches the end of the
  // field only when it went into the last position.
  auto caretAtKeyDown = std::make_shared<int>(-1);
  field.OnKeyDown = [&field, caretAtKeyDown, before = std::move(field.OnKeyDown)](TComponent* sender, uint16_t& key,
                                                                                  TShiftState shift) {
    *caretAtKeyDown = field.SelStart();
    if (before) before(sender, key, shift);
  };
  field.OnKeyUp = [&field, caretAtKeyDown, next = std::move(next), keyUp = std::move(keyUp),
                   before = std::move(field.OnKeyUp)](TComponent* sender, uint16_t& key, TShiftState shift) {
    if (before) before(sender, key, shift);
    if (keyUp) keyUp(key);
    const bool digit = (key >= '0' && key <= '9') || (key >= platform::ui::VK_NUMPAD0 && key <= platform::ui::VK_NUMPAD9);
    const int end = static_cast<int>(field.EditTextLength());
    const bool wasBeforeEnd = *caretAtKeyDown >= 0 && *caretAtKeyDown < end;
    *caretAtKeyDown = -1;
    if (!digit || !wasBeforeEnd || !CaretAtLastPosition(field)) return;
    if (platform::base::Trim(field.Text()).size() != static_cast<size_t>(end)) return;
    FocusIfPossible(next());
  };
}

void AdvanceFrom(TWinControl& control, TWinControl* advanceTo) {
  if (advanceTo && advanceTo->Enabled()) {
    FocusIfPossible(advanceTo);
    return;
  }
  TWinControl* next = GetNextTabStop(control);
  if (next && next != &control) FocusIfPossible(next);
}

bool ArrowKeyDown(TWinControl& control, TWinControl* advanceTo, uint16_t key) {
  if (key == platform::ui::VK_DOWN) {
    if (control.Showing()) AdvanceFrom(control, advanceTo);
    return true;
  }
  if (key == platform::ui::VK_UP) {
    if (control.Showing()) {
      TWinControl* prev = GetPrevTabStop(control);
      if (prev && prev != &control) FocusIfPossible(prev);
    }
    return true;
  }
  return false;
}

void TAdvanceTarget::Set(TWinControl* target) {
  // The old target's notification stays: another reference of the holder (a panel, a
  // sub-account edit) may rest on it, and a notification about a control no longer
  // referred to changes nothing.
  target_ = target;
  if (target_) holder_.FreeNotification(target_);
}

// ---- TAutoAdvanceEdit ----

TAutoAdvanceEdit::TAutoAdvanceEdit(TComponent* owner) : TFamilyControl(owner) { Height = 21; }

void TAutoAdvanceEdit::Change() {
  TCustomEdit::Change();
  // The change is marked before the focus moves on: what leaving the field does (a record
  // loaded, its flags reset) comes after it and is not undone by it.
  MarkChanged();
  const std::string text = Text();
  if (AutoAdvance && Showing() && !text.empty() && static_cast<int>(text.size()) == MaxLength()) Advance();
}

void TAutoAdvanceEdit::KeyDown(uint16_t& key, TShiftState shift) {
  if (ArrowKeyDown(*this, AdvanceTo(), key)) {
    key = 0;
    return;
  }
  TCustomEdit::KeyDown(key, shift);
}

void TAutoAdvanceEdit::KeyPress(char& key) {
  if (EnterAdvances(*this, key, AdvanceOnEnter)) return;
  TCustomEdit::KeyPress(key);
}

// ---- TAutoAdvanceMaskEdit ----

TAutoAdvanceMaskEdit::TAutoAdvanceMaskEdit(TComponent* owner) : TFamilyControl(owner) { Height = 21; }

void TAutoAdvanceMaskEdit::Change() {
  TCustomMaskEdit::Change();
  MarkChanged();  // before the focus moves on, as above
  if (AutoAdvance && Showing() && static_cast<int>(EditTextLength()) == MaxLength() && CaretAtLastPosition(*this)) {
    Advance();
  }
}

void TAutoAdvanceMaskEdit::DoEnter() {
  TCustomMaskEdit::DoEnter();
  SetSelStart(0);
  SetSelLength(1);
}

void TAutoAdvanceMaskEdit::KeyDown(uint16_t& key, TShiftState shift) {
  if (ArrowKeyDown(*this, AdvanceTo(), key)) {
    key = 0;
    return;
  }
  TCustomMaskEdit::KeyDown(key, shift);
}

void TAutoAdvanceMaskEdit::KeyPress(char& key) {
  if (EnterAdvances(*this, key, AdvanceOnEnter)) return;
  TCustomMaskEdit::KeyPress(key);
}

// ---- TPKMComboBox ----

TPKMComboBox::TPKMComboBox(TComponent* owner) : TFamilyControl(owner) {}

void TPKMComboBox::Change() {
  TComboBox::Change();
  MarkChanged();
}

void TPKMComboBox::KeyPress(char& key) {
  if (EnterAdvances(*this, key, true)) return;
  TComboBox::KeyPress(key);
}

}  // namespace profiles
