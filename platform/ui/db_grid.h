// File: platform/ui/db_grid.h
// Grids bound to a table cursor. The grid reads rows through GridCursor, which a table
// (pvdb) or any list adapts to; moving in the grid moves the cursor.
//
//   MyTableCursor cursor(table);
//   auto* grid = new TDBGrid(form); grid->SetParent(form); grid->DataSource = &cursor;
//   grid->Columns = {{"Code", "Code"}, {"Name", "Name"}};
//   grid->Columns[1].OnGetText = [](const std::string& stored) { return Upper(stored); };
//   grid->OnRowColor = [grid](int row) { return grid->FieldText(row, "Gone") == "True" ? tcRed : tcNormal; };
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/controls.h"

namespace platform::ui {

// GridCursor: the rows of a table as a grid sees them.
class GridCursor {
public:
  virtual ~GridCursor() = default;
  virtual int FieldCount() const = 0;
  virtual std::string FieldName(int field) const = 0;
  virtual int RecordCount() const = 0;
  // RecNo: the current row (0-based), -1 when there is none.
  virtual int RecNo() const = 0;
  virtual void MoveTo(int row) = 0;
  // FieldText: the display text of a field of a row (by field index).
  virtual std::string FieldText(int row, int field) const = 0;
};

struct TColumn {
  std::string FieldName;
  std::string Title;
  int Width = 64;
  // OnGetText: the text the column shows for a stored text (the field's OnGetText); unset
  // shows the stored text.
  std::function<std::string(const std::string& stored)> OnGetText = {};
};

class TDBGrid : public TWinControl {
public:
  explicit TDBGrid(TComponent* owner);
  std::string ClassName() const override { return "TDBGrid"; }

  GridCursor* DataSource = nullptr;
  // Columns: the fields shown, in order; empty shows every field of the cursor.
  std::vector<TColumn> Columns;
  bool ReadOnly = true;

  int ColumnCount() const;
  std::string ColumnTitle(int column) const;
  int RowCount() const;
  int Row() const;
  // Cell: the text of a column of a row ("" outside the grid or for an unknown field).
  std::string Cell(int row, int column) const;
  // FieldText: the stored text of a field of a row, by field name ("" when there is none).
  std::string FieldText(int row, std::string_view fieldName) const;
  // RowColor: the colour the row's text is drawn in (OnRowColor's answer; normal without it).
  TTextColor RowColor(int row) const;
  // SelectRowFromUser: a person clicks a row (the cursor moves; OnCellClick).
  void SelectRowFromUser(int row);
  // ClickTitleFromUser: a person clicks a column's title (OnTitleClick with the column).
  void ClickTitleFromUser(int column);
  TNotifyEvent OnCellClick;
  std::function<void(TComponent* sender, int column)> OnTitleClick;
  std::function<TTextColor(int row)> OnRowColor;
  void DefaultKeyDown(uint16_t key, TShiftState shift) override;  // Up, Down, Home, End

private:
  int FieldIndex(int column) const;
};

}  // namespace platform::ui
