// Tests of the hint window.
#include "profiles/core/hint_window.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/ui/forms.h"
#include "platform/ui/edits.h"

namespace profiles {
namespace {

TEST(HintWindow, HintsOfTheLibrarysFormsHaveNoShadow) {
  // A hint shown over a control uses the library's hint window, which has no drop shadow even
  // where the system's visual settings give the platform's hint window one.
  SystemDropShadows = true;
  platform::ui::TForm form(nullptr);
  auto* edit = new platform::ui::TEdit(&form);
  edit->SetParent(&form);
  edit->Hint = "Bank number";
  std::unique_ptr<THintWindow> hint = ShowControlHint(*edit);
  ASSERT_NE(hint, nullptr);
  EXPECT_EQ(hint->ClassName(), "TShadowlessHintWindow");
  EXPECT_TRUE(hint->Visible());
  EXPECT_EQ(hint->Caption(), "Bank number");
  EXPECT_EQ(hint->Params().WindowClassStyle & CS_DROPSHADOW, 0u);
  EXPECT_NE(hint->Params().WindowClassStyle & CS_SAVEBITS, 0u);

  THintWindow platformHint(nullptr);
  platformHint.ActivateHint("Bank number");
  EXPECT_NE(platformHint.Params().WindowClassStyle & CS_DROPSHADOW, 0u);

  edit->Hint.clear();
  EXPECT_EQ(ShowControlHint(*edit), nullptr);
}

}  // namespace
}  // namespace profiles
