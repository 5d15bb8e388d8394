// File: profiles/screens/frame/change_walk.cpp
#include "profiles/screens/frame/change_walk.h"

#include <typeinfo>

#include "platform/ui/mask_edit.h"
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

}  // namespace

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
