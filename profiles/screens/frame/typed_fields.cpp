#include "profiles/screens/frame/typed_fields.h"

#include <vector>

#include "platform/ui/edits.h"
#include "platform/ui/list_controls.h"
#include "profiles/core/auto_advance.h"
#include "profiles/core/field_rules.h"

namespace profiles {

namespace ui = platform::ui;

bool TypedFieldsTaken(ui::TForm& screen) {
  // The focused field first: it is the one a key or a button that takes no focus leaves
  // holding what was typed.
  if (!screen.CommitFocused()) return false;
  std::vector<ui::TWinControl*> fields;
  screen.GetTabOrderList(fields);
  for (ui::TWinControl* field : fields) {
    if (auto* combo = dynamic_cast<ui::TComboBox*>(field); combo != nullptr && combo->Modified()) {
      // A list field names an entry of its list or nothing.
      if (!combo->CanExit()) {
        FocusIfPossible(combo);
        return false;
      }
      combo->CommitText();
      continue;
    }
    auto* edit = dynamic_cast<ui::TCustomEdit*>(field);
    if (edit == nullptr || !edit->Modified()) continue;
    if (!edit->CanExit()) {
      FocusIfPossible(edit);
      return false;
    }
    edit->CommitText();
    if (HasFieldRule(*edit) && !TakeTypedText(*edit)) return false;
  }
  return true;
}

}  // namespace profiles
