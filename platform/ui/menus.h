// File: platform/ui/menus.h
// Popup menus: a list of items with captions and tags; Popup asks the UI driver which item
// a person chooses and clicks it.
//
//   auto* menu = new TPopupMenu(form);
//   menu->Add("Today", 1, [&](TComponent*) { ... });
//   edit->SetPopupMenu(menu);
#pragma once

#include <string>
#include <string_view>

#include "platform/ui/component.h"

namespace platform::ui {

class TMenuItem : public TComponent {
public:
  explicit TMenuItem(TComponent* owner) : TComponent(owner) {}
  std::string ClassName() const override { return "TMenuItem"; }
  std::string Caption;
  bool Enabled = true;
  bool Visible = true;
  bool Checked = false;
  // Click: fires OnClick when the item is enabled.
  void Click() {
    if (Enabled) Fire(OnClick, this);
  }
  TNotifyEvent OnClick;
};

class TPopupMenu : public TComponent {
public:
  explicit TPopupMenu(TComponent* owner) : TComponent(owner) {}
  std::string ClassName() const override { return "TPopupMenu"; }

  // The items are the menu's own components, in the order they were added.
  int Count() const { return ComponentCount(); }
  TMenuItem* Items(int index) const;
  TMenuItem* Add(std::string_view caption, int tag = 0, TNotifyEvent onClick = {});
  void Clear();

  // PopupComponent: the control that was right-clicked.
  TComponent* PopupComponent() const { return popupComponent_; }
  void SetPopupComponent(TComponent* c) { popupComponent_ = c; }
  // Popup: fires OnPopup, asks the driver for a choice and clicks the chosen item.
  void Popup();
  TNotifyEvent OnPopup;

protected:
  void Notification(TComponent* component, TOperation operation) override {
    if (operation == TOperation::opRemove && component == popupComponent_) popupComponent_ = nullptr;
  }

private:
  TComponent* popupComponent_ = nullptr;
};

}  // namespace platform::ui
