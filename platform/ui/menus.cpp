/*
 * Popup menus whose items are the menu's own components: Add creates an item owned by the menu,
 * Clear frees them all, and Popup fires OnPopup, asks the UI driver for an index and clicks that
 * item.
 */
#include "platform/ui/menus.h"

#include "platform/ui/ui_driver.h"

namespace platform::ui {

TMenuItem* TPopupMenu::Items(int index) const {
  return dynamic_cast<TMenuItem*>(Components(index));
}

TMenuItem* TPopupMenu::Add(std::string_view caption, int tag, TNotifyEvent onClick) {
  auto* item = new TMenuItem(this);
  item->Caption = std::string(caption);
  item->Tag = tag;
  item->OnClick = std::move(onClick);
  return item;
}

void TPopupMenu::Clear() { DestroyComponents(); }

void TPopupMenu::Popup() {
  Fire(OnPopup, this);
  const int chosen = GetUiDriver().ChoosePopupItem(*this);
  // An index out of range, such as -1, clicks nothing; an entry that is not a TMenuItem or is
  // hidden is skipped, and Click itself ignores disabled items.
  if (chosen >= 0 && chosen < Count()) {
    TMenuItem* item = Items(chosen);
    if (item && item->Visible) item->Click();
  }
}

}  // namespace platform::ui
