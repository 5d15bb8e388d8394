// File: platform/ui/list_controls.h
// Combo boxes and list boxes. A combo box carries Items and, as the Raize combo does, a
// parallel Values list; its style is drop-down (typing allowed) or drop-down list (choose
// only). Setting ItemIndex or Text in code fires no OnChange; a person's choice or typing
// does, and only when the text changes. A drop-down combo with ItemsOnly holds an entry of its
// list or nothing: what a person types is completed to the entry it names (the entry itself
// in any case, or the one entry it starts) when the combo is left, or refused with the text
// kept; a text set in code (a stored value not on the list) stays as set until typed over.
//
//   auto* cb = new TComboBox(form); cb->SetParent(form);
//   cb->AddItem("Yes", "Y"); cb->AddItem("No", "N");
//   cb->SetItemIndex(1);   cb->Value() == "N"
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/controls.h"

namespace platform::ui {

enum class TComboBoxStyle { csDropDown, csDropDownList, csSimple };

class TComboBox : public TWinControl {
public:
  explicit TComboBox(TComponent* owner);
  std::string ClassName() const override { return "TComboBox"; }

  TComboBoxStyle Style = TComboBoxStyle::csDropDown;
  int MaxLength = 0;
  bool ReadOnly = false;
  // Sorted: items added later go to their place in case-insensitive order.
  bool Sorted = false;
  // ItemsOnly: typing must name an entry of Items (or leave the combo blank).
  bool ItemsOnly = false;

  // Items and Values are parallel; Values may be shorter (missing values read as empty).
  std::vector<std::string> Items;
  std::vector<std::string> Values;
  void AddItem(std::string_view item, std::string_view value = {});
  void Clear();   // empties Items, Values, the text and the selection
  // IndexOf: the item equal to text (case-insensitive), -1 when none.
  int IndexOf(std::string_view text) const;
  // IndexOfValue: the first item whose value equals value (case-insensitive), -1 when none.
  int IndexOfValue(std::string_view value) const;

  // TypedItem: the entry a typed text names: the item equal to it (case-insensitive), else the
  // one item it starts; -1 when none or several.
  int TypedItem(std::string_view text) const;

  // Modified: a person typed into the combo since the code last set its text or choice.
  bool Modified() const { return modified_; }
  void SetModified(bool modified) { modified_ = modified; }
  // CanExit: with ItemsOnly, a typed text that names no entry is refused (SystemRefusal) and
  // stays; CommitText (also on leaving) then makes a typed text the entry it names.
  bool CanExit() override;
  void CommitText() override;
  void DoExit() override;

  int ItemIndex() const { return itemIndex_; }
  void SetItemIndex(int index);
  // Value: the selected item's value ("" when none); SetValue selects the item of a value.
  std::string Value() const;
  void SetValue(std::string_view value);

  bool DroppedDown() const { return droppedDown_; }
  // SetDroppedDown: dropping down fires OnDropDown first; closing fires OnCloseUp.
  void SetDroppedDown(bool down);

  // SelectFromUser: a person picks an item (OnChange and OnClick when it changed the choice).
  void SelectFromUser(int index);
  // Change: fires OnChange.
  virtual void Change();
  virtual void DropDown();   // fires OnDropDown
  TNotifyEvent OnChange;
  TNotifyEvent OnDropDown;
  TNotifyEvent OnCloseUp;
  TNotifyEvent OnSelect;

  // Entering a drop-down combo selects its text, so typing replaces it.
  void DoEnter() override;
  void DefaultKeyDown(uint16_t key, TShiftState shift) override;
  void DefaultKeyPress(char key) override;

protected:
  void SetTextValue(std::string text) override;

private:
  int itemIndex_ = -1;
  bool droppedDown_ = false;
  bool textSelected_ = false;
  bool modified_ = false;
};

class TListBox : public TWinControl {
public:
  explicit TListBox(TComponent* owner);
  std::string ClassName() const override { return "TListBox"; }
  std::vector<std::string> Items;
  bool MultiSelect = false;
  int ItemIndex() const { return itemIndex_; }
  void SetItemIndex(int index);
  bool Selected(int index) const;
  void SetSelected(int index, bool selected);
  int SelCount() const;
  void Clear();
  // SelectFromUser: a person clicks an item (OnClick).
  void SelectFromUser(int index);
  void DefaultKeyDown(uint16_t key, TShiftState shift) override;

private:
  int itemIndex_ = -1;
  std::vector<bool> selected_;
};

}  // namespace platform::ui
