// File: profiles/screens/frame/finder_pick.cpp
#include "profiles/screens/frame/finder_pick.h"

#include "platform/base/text.h"
#include "platform/ui/dialogs.h"

namespace profiles {

std::string GoneFromListText(std::string_view what, std::string_view value) {
  return std::string(what) + " " + platform::base::Trim(value) + " was deleted by another user.";
}

TPickEnd PickChosenRow(platform::pvdb::TPvTable& rows, std::string_view field, std::string_view what,
                       std::string& value) {
  value.clear();
  if (!rows.Active() || rows.IsEmpty()) return TPickEnd::kNothingChosen;
  const platform::pvdb::TPvBookmark chosen = rows.GetBookmark();
  if (chosen.row < 0) return TPickEnd::kNothingChosen;
  // The row reads as it was when the cursor reached it, which is what the person chose; going
  // back to it reads it again and fails when it is gone.
  const std::string shown = rows.FieldByName(field).AsString();
  if (!rows.GotoBookmark(chosen)) {
    platform::ui::ShowMessage(GoneFromListText(what, shown));
    rows.Refresh();
    return TPickEnd::kGone;
  }
  value = shown;
  return TPickEnd::kPicked;
}

}  // namespace profiles
