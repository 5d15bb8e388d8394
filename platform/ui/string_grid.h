// File: platform/ui/string_grid.h
// TStringGrid: a grid of text cells with one fixed header row (row 0) and whole-row
// selection: the current row is one of the rows below the header. A person's click on a row
// makes it current and fires OnClick; a double click fires OnDblClick; Up, Down, Home and
// End move the current row (and fire OnClick).
//
//   auto* grid = new TStringGrid(form); grid->SetParent(form);
//   grid->SetColCount(3); grid->SetRowCount(2);
//   grid->SetCell(0, 0, "Drive"); grid->SetCell(0, 1, "C:");
//   grid->SelectRowFromUser(1);            // a person clicks the first data row
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/controls.h"

namespace platform::ui {

class TStringGrid : public TWinControl {
public:
  explicit TStringGrid(TComponent* owner);
  std::string ClassName() const override { return "TStringGrid"; }

  int ColCount() const { return colCount_; }
  void SetColCount(int count);
  // RowCount: the rows, the header row included (at least 1).
  int RowCount() const { return static_cast<int>(cells_.size()); }
  void SetRowCount(int count);
  static constexpr int FixedRows = 1;
  std::vector<int> ColWidths;

  // Cell / SetCell: the text of (column, row); "" outside the grid. SetCell grows nothing.
  std::string Cell(int col, int row) const;
  void SetCell(int col, int row, std::string_view text);

  // Row: the current row (FixedRows when the grid has data rows, else 0).
  int Row() const { return row_; }
  void SetRow(int row);  // in code: no event
  // SelectRowFromUser: a click on a data row (OnClick); DblClickFromUser: a double click on it.
  void SelectRowFromUser(int row);
  void DblClickFromUser(int row);
  void DefaultKeyDown(uint16_t key, TShiftState shift) override;

private:
  int colCount_ = 5;
  int row_ = 0;
  std::vector<std::vector<std::string>> cells_;
};

}  // namespace platform::ui
