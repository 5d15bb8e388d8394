// File: platform/ui/list_view.cpp
#include "platform/ui/list_view.h"

#include <algorithm>

namespace platform::ui {

// ---- TListItem ----

bool TListItem::Selected() const { return owner_->Selected() == this; }

// A linear scan of the owner's list by address, so it costs one comparison per row before this
// one.
int TListItem::Index() const { return owner_->Items.IndexOf(this); }

std::string TListItem::ColumnText(int column) const {
  // Any column at or below zero gives the caption; column 2 reads SubItems[1], and an empty string
  // comes back when that sub-item does not exist.
  if (column <= 0) return Caption;
  const auto sub = static_cast<size_t>(column - 1);
  return sub < SubItems.size() ? SubItems[sub] : std::string();
}

// ---- TListItems ----

TListItem& TListItems::Add() { return Insert(Count()); }

TListItem& TListItems::Insert(int index) {
  index = std::clamp(index, 0, Count());
  auto item = std::unique_ptr<TListItem>(new TListItem(owner_));
  TListItem& added = *item;
  items_.insert(items_.begin() + index, std::move(item));
  // The view shifts its selected index before the caller gets the new row, so Selected still
  // points at the same item.
  owner_->ItemInserted(index);
  return added;
}

void TListItems::Delete(int index) {
  if (index < 0 || index >= Count()) return;
  // The view is told before the erase, so a deselect event fired for the removed row still gets a
  // live item.
  owner_->ItemRemoved(index);
  items_.erase(items_.begin() + index);
}

void TListItems::Clear() {
  // Deselecting first lets OnSelectItem see the old row before every item is freed.
  owner_->SetItemIndex(-1);
  items_.clear();
}

int TListItems::IndexOf(const TListItem* item) const {
  for (size_t i = 0; i < items_.size(); ++i)
    if (items_[i].get() == item) return static_cast<int>(i);
  return -1;
}

// ---- TListView ----

TListView::TListView(TComponent* owner) : TWinControl(owner) { SetTabStop(true); }

void TListView::AddColumn(std::string_view caption, int width, TAlignment alignment) {
  Columns.push_back(TListColumn{std::string(caption), width, alignment});
}

TListItem* TListView::Selected() const {
  if (itemIndex_ < 0 || itemIndex_ >= Items.Count()) return nullptr;
  return const_cast<TListItem*>(&Items[itemIndex_]);
}

void TListView::SetItemIndex(int index) {
  // Any out-of-range index, such as 7 in a three-row list, becomes -1 and clears the selection.
  if (index < -1 || index >= Items.Count()) index = -1;
  if (index == itemIndex_) return;
  TListItem* old = Selected();
  itemIndex_ = index;
  // The old row's deselect fires before the new row's select, and both handlers already see the
  // new itemIndex_.
  if (old && OnSelectItem) OnSelectItem(this, old, false);
  if (TListItem* now = Selected(); now && OnSelectItem) OnSelectItem(this, now, true);
}

void TListView::ItemRemoved(int index) {
  // Example: rows A, B, C with B selected (1); deleting A (0) moves the index to 0, still B;
  // deleting B itself clears it.
  if (index == itemIndex_) {
    SetItemIndex(-1);
  } else if (index < itemIndex_) {
    --itemIndex_;
  }
}

void TListView::ItemInserted(int index) {
  // An insertion at or before the selected row pushes it down one: with 1 selected, inserting at 0
  // makes it 2. With no selection nothing shifts.
  if (itemIndex_ >= 0 && index <= itemIndex_) ++itemIndex_;
}

void TListView::SelectFromUser(int index) {
  if (index < 0 || index >= Items.Count()) return;
  SetItemIndex(index);
  Click();
}

void TListView::CheckFromUser(int index, bool checked) {
  if (!Checkboxes || index < 0 || index >= Items.Count()) return;
  TListItem& item = Items[index];
  if (item.Checked() == checked) return;
  item.SetChecked(checked);
  if (OnItemChecked) OnItemChecked(this, &item);
}

void TListView::DblClickFromUser(int index) {
  // A double click outside the rows still fires OnDblClick, without changing the selection.
  if (index >= 0 && index < Items.Count()) SetItemIndex(index);
  DblClick();
}

void TListView::ColumnClickFromUser(int column) {
  if (column < 0 || column >= static_cast<int>(Columns.size())) return;
  if (OnColumnClick) OnColumnClick(this, column);
}

void TListView::DefaultKeyDown(uint16_t key, TShiftState) {
  const int n = Items.Count();
  if (n == 0) return;
  // With nothing selected (-1), both Down and Up land on row 0; Down on the last row reselects it,
  // which fires only OnClick.
  if (key == VK_DOWN) SelectFromUser(std::min(n - 1, itemIndex_ + 1));
  if (key == VK_UP) SelectFromUser(std::max(0, itemIndex_ - 1));
  if (key == VK_HOME) SelectFromUser(0);
  if (key == VK_END) SelectFromUser(n - 1);
  // Space toggles the selected row's box through CheckFromUser, so OnItemChecked fires as it does
  // for a click on the box.
  if (key == VK_SPACE && Checkboxes && itemIndex_ >= 0)
    CheckFromUser(itemIndex_, !Items[itemIndex_].Checked());
}

}  // namespace platform::ui
