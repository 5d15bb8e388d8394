/*
 * Shows a GridCursor's rows. The cursor is either seen through a Columns list, each naming a
 * field, or as every field in order when Columns is empty. FieldIndex turns a column into a field
 * index, and Cell, ColumnTitle and the column text hook all rely on it. Row moves, from a click or
 * from Up/Down/Home/End, go to the cursor's MoveTo, so the cursor's RecNo is the grid's current
 * row.
 */
#include "platform/ui/db_grid.h"

#include <algorithm>

#include "platform/base/text.h"

namespace platform::ui {

// The grid takes part in Tab moves.
TDBGrid::TDBGrid(TComponent* owner) : TWinControl(owner) { SetTabStop(true); }

int TDBGrid::ColumnCount() const {
  // With no cursor and no Columns the grid has 0 columns.
  if (!Columns.empty()) return static_cast<int>(Columns.size());
  return DataSource ? DataSource->FieldCount() : 0;
}

std::string TDBGrid::ColumnTitle(int column) const {
  if (!Columns.empty()) {
    if (column < 0 || column >= static_cast<int>(Columns.size())) return {};
    const auto& c = Columns[static_cast<size_t>(column)];
    // An empty Title falls back to the field name.
    return c.Title.empty() ? c.FieldName : c.Title;
  }
  return DataSource && column >= 0 && column < DataSource->FieldCount() ? DataSource->FieldName(column)
                                                                       : std::string();
}

int TDBGrid::FieldIndex(int column) const {
  if (!DataSource) return -1;
  // Without Columns a column is its field index. A negative column stays negative, which callers
  // treat as unknown.
  if (Columns.empty()) return column < DataSource->FieldCount() ? column : -1;
  if (column < 0 || column >= static_cast<int>(Columns.size())) return -1;
  const std::string& name = Columns[static_cast<size_t>(column)].FieldName;
  for (int f = 0; f < DataSource->FieldCount(); ++f) {
    // Names match without regard to case, and the first match wins. A name not in the cursor gives
    // -1, so that column's cells are blank.
    if (platform::base::SameText(DataSource->FieldName(f), name)) return f;
  }
  return -1;
}

int TDBGrid::RowCount() const { return DataSource ? DataSource->RecordCount() : 0; }
int TDBGrid::Row() const { return DataSource ? DataSource->RecNo() : -1; }

std::string TDBGrid::Cell(int row, int column) const {
  const int f = FieldIndex(column);
  if (f < 0 || row < 0 || row >= RowCount()) return {};
  std::string text = DataSource->FieldText(row, f);
  // The column hook is reached only with Columns set. FieldIndex returned a field, so the column
  // is inside Columns.
  if (!Columns.empty() && Columns[static_cast<size_t>(column)].OnGetText) {
    return Columns[static_cast<size_t>(column)].OnGetText(text);
  }
  return text;
}

std::string TDBGrid::FieldText(int row, std::string_view fieldName) const {
  if (!DataSource || row < 0 || row >= RowCount()) return {};
  for (int f = 0; f < DataSource->FieldCount(); ++f) {
    if (platform::base::SameText(DataSource->FieldName(f), fieldName)) return DataSource->FieldText(row, f);
  }
  return {};
}

TTextColor TDBGrid::RowColor(int row) const {
  // OnRowColor is never asked about a row outside the grid.
  if (!OnRowColor || row < 0 || row >= RowCount()) return TTextColor::tcNormal;
  return OnRowColor(row);
}

void TDBGrid::ClickTitleFromUser(int column) {
  if (column < 0 || column >= ColumnCount()) return;
  if (OnTitleClick) OnTitleClick(this, column);
}

void TDBGrid::SelectRowFromUser(int row) {
  if (!DataSource || row < 0 || row >= RowCount()) return;
  // The cursor moves before OnCellClick and OnClick fire, so both handlers see the clicked row as
  // current.
  DataSource->MoveTo(row);
  Fire(OnCellClick, this);
  Click();
}

void TDBGrid::DefaultKeyDown(uint16_t key, TShiftState) {
  const int n = RowCount();
  if (n == 0 || !DataSource) return;
  // With no current row (RecNo -1) the move starts from row 0. For example, with 5 rows Down goes
  // to row 1, Up stays at 0, and Down from row 4 stays at 4. Other keys and the shift state are
  // ignored.
  const int cur = std::max(Row(), 0);
  if (key == VK_DOWN) DataSource->MoveTo(std::min(n - 1, cur + 1));
  if (key == VK_UP) DataSource->MoveTo(std::max(0, cur - 1));
  if (key == VK_HOME) DataSource->MoveTo(0);
  if (key == VK_END) DataSource->MoveTo(n - 1);
}

}  // namespace platform::ui
