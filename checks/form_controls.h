// File: checks/form_controls.h
// MakeControl: a control of the library's forms, owned by the form, named and placed on its
// parent, as the form designer would create it.
//
//   edtToNum = MakeControl<profiles::TAutoAdvanceEdit>(GroupBox2, this, "edtToNum");
#pragma once

#include "platform/ui/controls.h"

namespace checks {

template <class T>
T* MakeControl(platform::ui::TWinControl* parent, platform::ui::TComponent* owner, const char* name) {
  auto* c = new T(owner);
  c->SetName(name);
  c->SetParent(parent);
  return c;
}

}  // namespace checks
