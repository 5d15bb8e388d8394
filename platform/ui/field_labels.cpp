#include "platform/ui/field_labels.h"

#include <algorithm>
#include <climits>
#include <functional>

#include "platform/ui/edits.h"
#include "platform/ui/forms.h"
#include "platform/ui/list_controls.h"
#include "platform/ui/page_control.h"
#include "platform/ui/user_input.h"

namespace platform::ui {

namespace {

// How far a label placed with a control may stand from it (pixels): beside it on its row, or
// above it.
constexpr int kBesideGap = 200;
constexpr int kAboveGap = 24;

bool Placed(const TControl& c) { return c.Width > 0 && c.Height > 0; }

// Walk: every control under a container, depth first in creation order.
void Walk(const TWinControl& container, const std::function<void(const TControl&)>& visit) {
  for (int i = 0; i < container.ControlCount(); ++i) {
    const TControl* c = container.Controls(i);
    visit(*c);
    if (auto* win = dynamic_cast<const TWinControl*>(c)) Walk(*win, visit);
  }
}

// PlacedTarget: the input control a label without FocusControl stands with on its parent: the
// nearest to its right on its row, else the nearest just below it; nullptr when none.
const TControl* PlacedTarget(const TLabel& label) {
  const TWinControl* parent = label.Parent();
  if (parent == nullptr || !Placed(label)) return nullptr;
  const TControl* best = nullptr;
  int bestGap = INT_MAX;
  const int right = label.Left + label.Width;
  for (int i = 0; i < parent->ControlCount(); ++i) {
    const TControl* c = parent->Controls(i);
    if (!IsInputControl(*c) || !Placed(*c)) continue;
    const bool sameRow = label.Top < c->Top + c->Height && c->Top < label.Top + label.Height;
    const int gap = c->Left - right;
    if (sameRow && gap >= -2 && gap <= kBesideGap && gap < bestGap) {
      best = c;
      bestGap = gap;
    }
  }
  if (best != nullptr) return best;
  for (int i = 0; i < parent->ControlCount(); ++i) {
    const TControl* c = parent->Controls(i);
    if (!IsInputControl(*c) || !Placed(*c)) continue;
    const bool sameColumn = label.Left < c->Left + c->Width && c->Left < right;
    const int gap = c->Top - (label.Top + label.Height);
    if (sameColumn && gap >= -2 && gap <= kAboveGap && gap < bestGap) {
      best = c;
      bestGap = gap;
    }
  }
  return best;
}

}  // namespace

bool IsInputControl(const TControl& control) {
  return dynamic_cast<const TCustomEdit*>(&control) != nullptr || dynamic_cast<const TComboBox*>(&control) != nullptr;
}

std::map<const TControl*, const TLabel*> FieldLabels(const TWinControl& form) {
  std::vector<const TLabel*> labels;
  Walk(form, [&labels](const TControl& c) {
    if (auto* label = dynamic_cast<const TLabel*>(&c)) labels.push_back(label);
  });
  std::map<const TControl*, const TLabel*> named;
  // The form's own pairing first; a placed label only names a control none names yet.
  for (const TLabel* label : labels) {
    if (label->FocusControl != nullptr && IsInputControl(*label->FocusControl)) named.emplace(label->FocusControl, label);
  }
  for (const TLabel* label : labels) {
    if (label->FocusControl != nullptr) continue;
    if (const TControl* target = PlacedTarget(*label)) named.emplace(target, label);
  }
  return named;
}

const TLabel* LabelOf(const TControl& control) {
  const TForm* form = control.ParentForm();
  if (form == nullptr) return nullptr;
  const auto labels = FieldLabels(*form);
  auto it = labels.find(&control);
  return it == labels.end() ? nullptr : it->second;
}

std::string FieldName(const TControl& control, const std::map<const TControl*, const TLabel*>& labels) {
  auto it = labels.find(&control);
  if (it != labels.end() && it->second->Visible()) {
    std::string caption = WithoutAccelerator(it->second->Caption());
    if (!caption.empty()) return caption;
  }
  return control.Hint;
}

std::vector<std::string> UnnamedInputs(const TForm& form) {
  const auto labels = FieldLabels(form);
  std::vector<std::string> unnamed;
  Walk(form, [&](const TControl& c) {
    auto* edit = dynamic_cast<const TCustomEdit*>(&c);
    if (IsInputControl(c) && c.Visible() && c.EnabledInChain() && !(edit && edit->ReadOnly()) &&
        FieldName(c, labels).empty()) {
      // Visible up to the form: a control on a hidden panel or page is not there to fill.
      for (const TControl* p = c.Parent(); p != nullptr && p != &form; p = p->Parent()) {
        auto* sheet = dynamic_cast<const TTabSheet*>(p);
        if (!p->Visible() || (sheet != nullptr && !sheet->TabVisible)) return;
      }
      unnamed.push_back(c.Name());
    }
  });
  return unnamed;
}

}  // namespace platform::ui
