// File: platform/ui/string_grid.cpp
#include "platform/ui/string_grid.h"

#include <algorithm>

namespace platform::ui {

TStringGrid::TStringGrid(TComponent* owner) : TWinControl(owner) {
  SetTabStop(true);
  // Starts with five rows (the header and four data rows) of colCount_ empty cells each, with the
  // first data row current.
  cells_.assign(5, std::vector<std::string>(static_cast<size_t>(colCount_)));
  row_ = FixedRows;
}

void TStringGrid::SetColCount(int count) {
  // Keeps at least one column and resizes every row, so the bounds check on colCount_ in Cell
  // matches each row's size.
  colCount_ = std::max(1, count);
  for (auto& row : cells_) row.resize(static_cast<size_t>(colCount_));
}

void TStringGrid::SetRowCount(int count) {
  cells_.resize(static_cast<size_t>(std::max(1, count)), std::vector<std::string>(static_cast<size_t>(colCount_)));
  // Keeps the current row valid. Shrinking from 4 rows with row 3 current to 2 rows makes row 1
  // current; shrinking to 1 row leaves only the header, and row 0 is current.
  if (row_ >= RowCount()) row_ = RowCount() > FixedRows ? RowCount() - 1 : 0;
  // When the grid grows past the header again, a current row left at 0 moves onto the first data
  // row.
  if (row_ < FixedRows && RowCount() > FixedRows) row_ = FixedRows;
}

std::string TStringGrid::Cell(int col, int row) const {
  if (col < 0 || col >= colCount_ || row < 0 || row >= RowCount()) return {};
  return cells_[static_cast<size_t>(row)][static_cast<size_t>(col)];
}

void TStringGrid::SetCell(int col, int row, std::string_view text) {
  if (col < 0 || col >= colCount_ || row < 0 || row >= RowCount()) return;
  cells_[static_cast<size_t>(row)][static_cast<size_t>(col)] = std::string(text);
}

void TStringGrid::SetRow(int row) {
  // A header or out-of-range row is ignored, and no event fires.
  if (row >= FixedRows && row < RowCount()) row_ = row;
}

void TStringGrid::SelectRowFromUser(int row) {
  if (row < FixedRows || row >= RowCount()) return;  // the header row is not selectable
  row_ = row;
  Click();
}

void TStringGrid::DblClickFromUser(int row) {
  SelectRowFromUser(row);
  // OnDblClick fires only when the asked row is current after the selection step.
  if (row_ == row) DblClick();
}

void TStringGrid::DefaultKeyDown(uint16_t key, TShiftState shift) {
  int target = row_;
  if (key == VK_UP) target = row_ - 1;
  if (key == VK_DOWN) target = row_ + 1;
  if (key == VK_HOME) target = FixedRows;
  if (key == VK_END) target = RowCount() - 1;
  // Up on the first data row or Down on the last gives a target outside the data rows, and Home on
  // the first row changes nothing. These keys, like any other, go on to the inherited handling.
  if (target != row_ && target >= FixedRows && target < RowCount()) {
    SelectRowFromUser(target);
    return;
  }
  TWinControl::DefaultKeyDown(key, shift);
}

}  // namespace platform::ui
