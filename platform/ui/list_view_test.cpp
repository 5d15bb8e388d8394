#include "platform/ui/list_view.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/forms.h"

namespace platform::ui {
namespace {

class ListViewTest : public ::testing::Test {
protected:
  void SetUp() override {
    lv_ = new TListView(&form_);
    lv_->SetParent(&form_);
    lv_->AddColumn("Name");
    lv_->AddColumn("Rate");
    for (const char* name : {"A", "B", "C"}) {
      TListItem& row = lv_->Items.Add();
      row.Caption = name;
      row.SubItems = {std::string(name) + "%"};
    }
    lv_->OnSelectItem = [this](TComponent*, TListItem* item, bool selected) {
      events_.push_back((selected ? "+" : "-") + item->Caption);
    };
    lv_->OnClick = [this](TComponent*) { events_.push_back("click"); };
    lv_->OnDblClick = [this](TComponent*) { events_.push_back("dbl"); };
    lv_->OnItemChecked = [this](TComponent*, TListItem* item) {
      events_.push_back(item->Caption + (item->Checked() ? " on" : " off"));
    };
  }
  TForm form_{nullptr};
  TListView* lv_ = nullptr;
  std::vector<std::string> events_;
};

// A person's clicks move the selection with deselect-then-select events; code's changes fire
// the selection events but no click.
TEST_F(ListViewTest, SelectionEvents) {
  lv_->SelectFromUser(0);
  lv_->SelectFromUser(2);
  lv_->SelectFromUser(2);   // the same row: a click, no selection change
  lv_->SetItemIndex(-1);
  lv_->DblClickFromUser(1);
  lv_->SelectFromUser(7);   // past the end: nothing
  EXPECT_EQ(events_, (std::vector<std::string>{"+A", "click", "-A", "+C", "click", "click", "-C", "+B", "dbl"}));
  EXPECT_EQ(lv_->Selected()->Caption, "B");
  EXPECT_EQ(lv_->Items[1].ColumnText(1), "B%");
  EXPECT_EQ(lv_->Items[1].ColumnText(5), "");
}

// Inserting and deleting rows keeps the selection on the same item, and deleting the
// selected row leaves none selected; items keep their addresses.
TEST_F(ListViewTest, SelectionFollowsItsItem) {
  lv_->SetItemIndex(1);
  TListItem* b = lv_->Selected();
  lv_->Items.Insert(0).Caption = "first";
  EXPECT_EQ(lv_->Selected(), b);
  EXPECT_EQ(b->Index(), 2);
  lv_->Items.Delete(0);
  EXPECT_EQ(lv_->Selected(), b);
  lv_->Items.Delete(b->Index());
  EXPECT_EQ(lv_->Selected(), nullptr);
  EXPECT_EQ(lv_->Items.Count(), 2);
  lv_->SetItemIndex(1);
  lv_->Items.Clear();
  EXPECT_EQ(lv_->ItemIndex(), -1);
}

// Check boxes answer only when the view has them; a tick that changes nothing fires nothing.
TEST_F(ListViewTest, CheckBoxes) {
  lv_->CheckFromUser(0, true);
  EXPECT_FALSE(lv_->Items[0].Checked());
  lv_->Checkboxes = true;
  lv_->CheckFromUser(0, true);
  lv_->CheckFromUser(0, true);
  lv_->SetItemIndex(0);
  events_.clear();
  lv_->DefaultKeyDown(VK_SPACE, 0);
  EXPECT_EQ(events_, (std::vector<std::string>{"A off"}));
  EXPECT_FALSE(lv_->Items[0].Checked());
}

}  // namespace
}  // namespace platform::ui
