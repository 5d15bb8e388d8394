// File: platform/ui/string_grid_test.cpp
#include "platform/ui/string_grid.h"

#include <gtest/gtest.h>

#include "platform/ui/forms.h"
#include "platform/ui/user_input.h"

namespace platform::ui {
namespace {

// Cells, the header row that cannot be selected, clicks, double clicks and the arrow keys.
TEST(StringGridTest, CellsRowsAndClicks) {
  TForm form(nullptr);
  auto* grid = new TStringGrid(&form);
  grid->SetParent(&form);
  grid->SetColCount(3);
  grid->SetRowCount(4);
  grid->SetCell(0, 0, "Drive");
  grid->SetCell(0, 1, "C:");
  grid->SetCell(0, 3, "E:");
  grid->SetCell(5, 1, "ignored");
  EXPECT_EQ(grid->Cell(0, 0), "Drive");
  EXPECT_EQ(grid->Cell(5, 1), "");
  // The constructor already made row 1, the first data row, current, and SetRowCount(4) keeps it.
  EXPECT_EQ(grid->Row(), 1);
  int clicks = 0, doubles = 0;
  grid->OnClick = [&](TComponent*) { ++clicks; };
  grid->OnDblClick = [&](TComponent*) { ++doubles; };
  // The header row is refused: the row does not change and no OnClick fires.
  grid->SelectRowFromUser(0);
  EXPECT_EQ(grid->Row(), 1);
  EXPECT_EQ(clicks, 0);
  grid->SelectRowFromUser(3);
  EXPECT_EQ(grid->Row(), 3);
  grid->DblClickFromUser(2);
  EXPECT_EQ(grid->Row(), 2);
  EXPECT_EQ(doubles, 1);
  // Two clicks: one from selecting row 3 and one from the selection inside the double click.
  EXPECT_EQ(clicks, 2);

  form.Show();
  ASSERT_TRUE(UserFocus(*grid));
  UserKey(form, VK_HOME);
  EXPECT_EQ(grid->Row(), 1);
  // Up from the first data row has no data row to reach, so the row stays where it is.
  UserKey(form, VK_UP);
  EXPECT_EQ(grid->Row(), 1);
  UserKey(form, VK_END);
  EXPECT_EQ(grid->Row(), 3);
  // Shrinking to 2 rows moves the current row from 3 onto the last row left, row 1.
  grid->SetRowCount(2);
  EXPECT_EQ(grid->Row(), 1);
  form.Hide();
}

}  // namespace
}  // namespace platform::ui
