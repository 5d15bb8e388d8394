// Which label names which field: the form's own pairing (FocusControl), else the placing of a
// label beside or above a field; else the field's hint. The drivers show these names, and
// UnnamedInputs finds a field a person would meet without one.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/edits.h"
#include "platform/ui/field_labels.h"
#include "platform/ui/forms.h"
#include "platform/ui/list_controls.h"
#include "platform/ui/page_control.h"
#include "platform/ui/std_controls.h"

namespace platform::ui {
namespace {

template <typename T>
T* Add(TForm& form, TWinControl* parent, const char* name, int left = 0, int top = 0, int width = 0, int height = 0) {
  auto* c = new T(&form);
  c->SetName(name);
  c->SetParent(parent);
  c->Left = left;
  c->Top = top;
  c->Width = width;
  c->Height = height;
  return c;
}

TLabel* AddLabel(TForm& form, TWinControl* parent, const char* name, const char* caption, int left = 0, int top = 0,
                 int width = 0, int height = 0) {
  auto* label = Add<TLabel>(form, parent, name, left, top, width, height);
  label->SetCaption(caption);
  return label;
}

TEST(FieldLabelsTest, FocusControlThenPlacingThenHint) {
  TForm form(nullptr);
  auto* panel = Add<TPanel>(form, &form, "pnl", 0, 0, 400, 300);
  // Created before its field and above another one: the form's pairing decides.
  auto* lblName = AddLabel(form, &form, "lblName", "&Name");
  auto* edtOther = Add<TEdit>(form, &form, "edtOther");
  edtOther->Hint = "Other";
  auto* edtName = Add<TEdit>(form, panel, "edtName");
  lblName->FocusControl = edtName;
  // Placed: beside a field on its row, above a list; a label of a row that holds no field.
  AddLabel(form, panel, "lblCity", "City", 10, 40, 40, 13);
  auto* edtCity = Add<TEdit>(form, panel, "edtCity", 60, 36, 120, 21);
  AddLabel(form, panel, "lblState", "State", 200, 70, 40, 13);
  auto* cbState = Add<TComboBox>(form, panel, "cbState", 200, 86, 60, 21);
  AddLabel(form, panel, "lblNote", "Note", 10, 200, 40, 13);
  auto* edtFar = Add<TEdit>(form, panel, "edtFar", 300, 250, 60, 21);

  const auto labels = FieldLabels(form);
  EXPECT_EQ(FieldName(*edtName, labels), "Name");
  EXPECT_EQ(FieldName(*edtOther, labels), "Other");  // the label above it in creation order names another
  EXPECT_EQ(FieldName(*edtCity, labels), "City");
  EXPECT_EQ(FieldName(*cbState, labels), "State");
  EXPECT_EQ(FieldName(*edtFar, labels), "");
  EXPECT_EQ(LabelOf(*edtName), lblName);
  EXPECT_EQ(UnnamedInputs(form), std::vector<std::string>{"edtFar"});
}

// Only a field a person can fill counts: a disabled or read-only one, one on a hidden panel
// or on a page whose tab is hidden needs no name; one on a page not shown now does.
TEST(FieldLabelsTest, UnnamedInputsAreTheFieldsAPersonCanFill) {
  TForm form(nullptr);
  auto* pages = Add<TPageControl>(form, &form, "pages");
  auto* first = Add<TTabSheet>(form, pages, "first");
  first->SetPageControl(pages);
  auto* second = Add<TTabSheet>(form, pages, "second");
  second->SetPageControl(pages);
  auto* hiddenTab = Add<TTabSheet>(form, pages, "hiddenTab");
  hiddenTab->SetPageControl(pages);
  hiddenTab->TabVisible = false;
  pages->SetActivePage(first);
  Add<TEdit>(form, first, "edtShown");
  Add<TEdit>(form, second, "edtOtherPage");
  Add<TEdit>(form, hiddenTab, "edtHiddenTab");
  Add<TEdit>(form, first, "edtDisabled")->SetEnabled(false);
  Add<TMemo>(form, first, "mmoReadOnly")->SetReadOnly(true);
  auto* hiddenPanel = Add<TPanel>(form, first, "hiddenPanel");
  hiddenPanel->SetVisible(false);
  Add<TComboBox>(form, hiddenPanel, "cbHidden");
  Add<TCheckBox>(form, first, "chkCaptioned");
  EXPECT_EQ(UnnamedInputs(form), (std::vector<std::string>{"edtShown", "edtOtherPage"}));
}

}  // namespace
}  // namespace platform::ui
