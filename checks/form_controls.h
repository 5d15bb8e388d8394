// File: checks/form_controls.h
// MakeControl: a control of the library's forms, owned by the form, named and placed on its
// parent, as the form designer would create it; FieldLabel: the label that names a field.
//
//   edtToNum = MakeControl<profiles::TAutoAdvanceEdit>(GroupBox2, this, "edtToNum");
#pragma once

#include "platform/ui/controls.h"
#include "platform/ui/std_controls.h"

namespace checks {

template <class T>
T* MakeControl(platform::ui::TWinControl* parent, platform::ui::TComponent* owner, const char* name) {
  auto* c = new T(owner);
  c->SetName(name);
  c->SetParent(parent);
  return c;
}

// FieldLabel: a label of the form that names field (its FocusControl), shown with it.
inline platform::ui::TLabel* FieldLabel(platform::ui::TWinControl* parent, platform::ui::TComponent* owner,
                                        const char* name, const char* caption, platform::ui::TWinControl* field) {
  auto* label = MakeControl<platform::ui::TLabel>(parent, owner, name);
  label->SetCaption(caption);
  label->FocusControl = field;
  return label;
}

}  // namespace checks
