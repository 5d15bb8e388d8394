#include "profiles/screens/frame/typed_fields.h"

#include <vector>

#include "platform/ui/edits.h"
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
