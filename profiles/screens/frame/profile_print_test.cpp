// The profile print dialog: its answers as a person leaves them, and the range put in order
// when a range number is left.
#include "profiles/screens/frame/profile_print.h"

#include <gtest/gtest.h>

#include "platform/ui/user_input.h"
#include "profiles/core/control_test_host.h"

namespace profiles {
namespace {

namespace ui = platform::ui;

class ProfilePrintTest : public testing::ControlTest {};

// Leaving a range number exchanges the two when both are filled and the first comes after the
// second, compared right-justified to the controls' width: 9 stays before 10, letters compare
// as they are typed; a blank end exchanges nothing.
TEST_F(ProfilePrintTest, RangeIsPutInOrderWhenLeft) {
  struct Case {
    const char* start;
    const char* end;
    const char* shownStart;
    const char* shownEnd;
  } cases[] = {
      {"3", "7", "3", "7"},   {"7", "3", "3", "7"},   {"9", "10", "9", "10"},
      {"10", "9", "9", "10"}, {"", "7", "", "7"},     {"7", "", "7", ""},
      {"B", "A", "A", "B"},   {"AB", "B", "B", "AB"}, {"ABC", "ABD", "ABC", "ABD"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.start) + "/" + c.end);
    script_.ExpectForm("Profile Reports", [&](ui::TForm& f) {
      UserType(f, "apStart", c.start);
      UserType(f, "apEnd", c.end);
      UserFocus(static_cast<ui::TWinControl&>(FindControl(f, "apStart")));
      EXPECT_EQ(FindControl(f, "apStart").Text(), c.shownStart);
      EXPECT_EQ(FindControl(f, "apEnd").Text(), c.shownEnd);
      UserClick(f, "Button2");
    });
    TfrmProPrint dialog(form_.get());
    dialog.apStart->KludgeSetApType("atBank");
    dialog.apEnd->KludgeSetApType("atBank");
    EXPECT_EQ(dialog.ShowModal(), ui::mrCancel);
  }
}

// What the caller reads: Summary and Alpha at first; the choices made; OK closes with 1 and
// the Printer button does nothing.
TEST_F(ProfilePrintTest, AnswersAndButtons) {
  TfrmProPrint dialog(form_.get());
  EXPECT_EQ(dialog.Caption(), "Profile Reports");
  EXPECT_EQ(dialog.rdTypes->Caption(), " Report Types ");
  EXPECT_EQ(dialog.rdSort->Caption(), " Sort By ");
  EXPECT_EQ(dialog.rdTypes->ItemIndex(), 0);
  EXPECT_EQ(dialog.rdSort->ItemIndex(), 0);
  EXPECT_EQ(dialog.apStart->ApType(), atCompany);
  script_.ExpectForm("Profile Reports", [](ui::TForm& f) {
    UserClick(f, "Button3");
    EXPECT_TRUE(f.Visible());
    UserSelect(f, "rdTypes", "Labels");
    UserSelect(f, "rdSort", "Zip Code");
    UserType(f, "apStart", "2");
    UserClick(f, "Button1");
  });
  EXPECT_EQ(dialog.ShowModal(), ui::mrOk);
  EXPECT_EQ(dialog.rdTypes->ItemIndex(), 1);
  EXPECT_EQ(dialog.rdSort->ItemIndex(), 2);
  EXPECT_EQ(dialog.apStart->Text(), "2");
}

}  // namespace
}  // namespace profiles
