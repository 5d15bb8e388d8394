// File: platform/ui/list_view.h
// The report-style list view: columns with captions, one row per item (its caption in the
// first column, its sub-items in the others), an optional check box per row, one selected
// row. Items stay at their addresses while they are in the list, so a handler may keep a
// TListItem* between events; Data carries whatever the screen keeps with a row (the numbers
// behind its display texts, a key).
//
//   auto* lv = new TListView(form); lv->SetParent(form);
//   lv->AddColumn("Amount", 80, TAlignment::taRightJustify); lv->AddColumn("Rate", 60);
//   TListItem& row = lv->Items.Add();
//   row.Caption = "$5,000.00"; row.SubItems = {"12.000%"}; row.Data = 5000.0;
//   lv->SelectFromUser(0);   // fires OnSelectItem and OnClick
#pragma once

#include <any>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/controls.h"

namespace platform::ui {

class TListView;

// TAlignment: where a column's texts stand within it.
enum class TAlignment { taLeftJustify, taRightJustify, taCenter };

struct TListColumn {
  std::string Caption;
  int Width = 50;
  TAlignment Alignment = TAlignment::taLeftJustify;
};

class TListItem {
public:
  std::string Caption;
  std::vector<std::string> SubItems;
  std::any Data;

  bool Checked() const { return checked_; }
  // SetChecked: in code; fires no event.
  void SetChecked(bool checked) { checked_ = checked; }
  bool Selected() const;
  int Index() const;
  TListView* Owner() const { return owner_; }
  // ColumnText: column 0 is the caption, column n the (n-1)th sub-item ("" past the end).
  std::string ColumnText(int column) const;

private:
  friend class TListItems;
  explicit TListItem(TListView* owner) : owner_(owner) {}
  TListView* owner_;
  bool checked_ = false;
};

class TListItems {
public:
  explicit TListItems(TListView* owner) : owner_(owner) {}
  TListItem& Add();
  TListItem& Insert(int index);
  // Delete: removes the item (the selection moves off it); out of range does nothing.
  void Delete(int index);
  void Clear();
  int Count() const { return static_cast<int>(items_.size()); }
  TListItem& operator[](int index) { return *items_.at(static_cast<size_t>(index)); }
  const TListItem& operator[](int index) const { return *items_.at(static_cast<size_t>(index)); }
  // IndexOf: the position of item, -1 when it is not in this list.
  int IndexOf(const TListItem* item) const;

private:
  TListView* owner_;
  std::vector<std::unique_ptr<TListItem>> items_;
};

class TListView : public TWinControl {
public:
  explicit TListView(TComponent* owner);
  std::string ClassName() const override { return "TListView"; }

  std::vector<TListColumn> Columns;
  void AddColumn(std::string_view caption, int width = 50, TAlignment alignment = TAlignment::taLeftJustify);
  TListItems Items{this};
  bool Checkboxes = false;
  bool ReadOnly = true;
  bool RowSelect = true;

  // The selected item; nullptr when none.
  TListItem* Selected() const;
  int ItemIndex() const { return itemIndex_; }
  // SetItemIndex: in code (-1 clears); fires OnSelectItem for the rows that lose and gain it.
  void SetItemIndex(int index);
  void ClearSelection() { SetItemIndex(-1); }

  // What a person does. SelectFromUser clicks a row (OnSelectItem, then OnClick);
  // CheckFromUser ticks or clears a row's box (OnItemChecked; nothing without Checkboxes);
  // DblClickFromUser double-clicks a row (selects it, then OnDblClick); ColumnClickFromUser
  // clicks a column title (OnColumnClick).
  void SelectFromUser(int index);
  void CheckFromUser(int index, bool checked);
  void DblClickFromUser(int index);
  void ColumnClickFromUser(int column);

  std::function<void(TComponent* sender, TListItem* item, bool selected)> OnSelectItem;
  std::function<void(TComponent* sender, TListItem* item)> OnItemChecked;
  std::function<void(TComponent* sender, int column)> OnColumnClick;

  void DefaultKeyDown(uint16_t key, TShiftState shift) override;

private:
  friend class TListItems;
  // ItemRemoved: keeps the selection on the same item (or none) after a removal at index.
  void ItemRemoved(int index);
  void ItemInserted(int index);
  int itemIndex_ = -1;
};

}  // namespace platform::ui
