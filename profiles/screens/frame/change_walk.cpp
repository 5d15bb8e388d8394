// File: profiles/screens/frame/change_walk.cpp
#include "profiles/screens/frame/change_walk.h"

#include <cstdio>
#include <typeinfo>

#include "platform/base/text.h"
#include "platform/ui/list_controls.h"
#include "platform/ui/mask_edit.h"
#include "platform/ui/std_controls.h"
#include "platform/ui/numeric_edit.h"
#include "profiles/core/auto_advance.h"

namespace profiles {

namespace ui = platform::ui;

namespace {

// Listed: the component as a tracked control of the walk's listed classes, else null.
TChangeTracked* Listed(ui::TComponent* c) {
  auto* tracked = dynamic_cast<TChangeTracked*>(c);
  return tracked != nullptr && tracked->ChangeRole() == TChangeRole::crListed ? tracked : nullptr;
}

// Exactly: the component as a T when its class is exactly T, else null.
template <class T>
T* Exactly(ui::TComponent* c) {
  return typeid(*c) == typeid(T) ? static_cast<T*>(c) : nullptr;
}

// Edited: the control was edited and does not hold the text it held when its flag was last
// cleared; an edit undone back to that text is no change.
bool Edited(const TChangeTracked& tracked) { return tracked.HasChanged() && tracked.TrackedText() != tracked.strPrevText; }

// ShownValue: what a data control shows, as one text; false for a component that is none.
bool ShownValue(const ui::TComponent* c, std::string& value) {
  if (const auto* number = dynamic_cast<const ui::TNumericEdit*>(c)) {
    // Its number, not its text: "0" typed is the "0.000%" the edit shows once left.
    char text[32];
    std::snprintf(text, sizeof text, "%.17g", number->Value());
    value = platform::base::Trim(number->Text()).empty() ? std::string() : std::string(text);
  } else if (const auto* edit = dynamic_cast<const ui::TCustomEdit*>(c)) {
    value = edit->Text();
  } else if (const auto* combo = dynamic_cast<const ui::TComboBox*>(c)) {
    value = std::to_string(combo->ItemIndex()) + ":" + combo->Text();
  } else if (const auto* check = dynamic_cast<const ui::TCheckBox*>(c)) {
    value = check->Checked() ? "1" : "0";
  } else if (const auto* radio = dynamic_cast<const ui::TRadioButton*>(c)) {
    value = radio->Checked() ? "1" : "0";
  } else if (const auto* group = dynamic_cast<const ui::TRadioGroup*>(c)) {
    value = std::to_string(group->ItemIndex());
  } else {
    return false;
  }
  return true;
}

}  // namespace

void TShownValues::Keep(const ui::TComponent& owner) {
  values_.clear();
  std::string value;
  for (int i = 0; i < owner.ComponentCount(); ++i) {
    const ui::TComponent* c = owner.Components(i);
    if (ShownValue(c, value)) values_.emplace_back(c, value);
  }
}

bool TShownValues::Differ(const ui::TComponent& owner, const ui::TComponent* ignored) const {
  std::string value;
  size_t kept = 0;
  for (int i = 0; i < owner.ComponentCount(); ++i) {
    const ui::TComponent* c = owner.Components(i);
    if (c == ignored || !ShownValue(c, value)) continue;
    // The controls come in creation order, as kept; one made since counts as a change.
    while (kept < values_.size() && values_[kept].first != c) ++kept;
    if (kept == values_.size()) return true;
    if (values_[kept].second != value) return true;
    ++kept;
  }
  return false;
}

bool ChangeWalkAny(const ui::TComponent& owner, bool countNumericEdits, const ui::TComponent* ignored) {
  for (int i = 0; i < owner.ComponentCount(); ++i) {
    ui::TComponent* c = owner.Components(i);
    if (c == ignored) continue;
    if (auto* tracked = Listed(c)) {
      if (Edited(*tracked)) return true;
    } else if (auto* mask = Exactly<ui::TMaskEdit>(c)) {
      if (mask->Modified()) return true;
    } else if (auto* numeric = Exactly<ui::TNumericEdit>(c)) {
      if (countNumericEdits && numeric->ValueChangedSinceEnter()) return true;
    }
  }
  return false;
}

std::string ChangeWalkLog(const ui::TComponent& owner, const ui::TComponent* unlisted) {
  std::string log;
  for (int i = 0; i < owner.ComponentCount(); ++i) {
    if (owner.Components(i) == unlisted) continue;
    TChangeTracked* tracked = Listed(owner.Components(i));
    if (tracked == nullptr || !Edited(*tracked)) continue;
    log += tracked->TrackedControl().Hint + " has changed from " + tracked->strPrevText + " to " +
           tracked->TrackedText() + "\r";
  }
  return log;
}

void ChangeWalkReset(const ui::TComponent& owner) {
  for (int i = 0; i < owner.ComponentCount(); ++i) {
    ui::TComponent* c = owner.Components(i);
    if (auto* tracked = Listed(c)) {
      tracked->SetHasChanged(false);
    } else if (auto* mask = Exactly<ui::TMaskEdit>(c)) {
      mask->SetModified(false);
    }
  }
}

}  // namespace profiles
