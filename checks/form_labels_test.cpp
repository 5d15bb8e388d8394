// The library's dialogs name every field a person fills in: the label the dialog pairs with it
// (field_labels.h, as the window and terminal drivers show it).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "checks/check_screen.h"
#include "checks/host_table.h"
#include "checks/renum_dialog.h"
#include "platform/ui/field_labels.h"
#include "testkit/two_agency_test.h"

namespace checks {
namespace {

class CheckForms : public testkit::TwoAgencyTest {
protected:
  void SetUp() override {
    testkit::TwoAgencyTest::SetUp();
    ASSERT_TRUE(host_calls::BindChecksHostCalls()) << host_calls::ChecksBindError();
  }
};

TEST_F(CheckForms, EveryFieldHasItsLabel) {
  TfrmCheckScreen printChecks(nullptr);
  EXPECT_EQ(platform::ui::UnnamedInputs(printChecks), std::vector<std::string>{});
  const auto labels = platform::ui::FieldLabels(printChecks);
  EXPECT_EQ(platform::ui::FieldName(*printChecks.edtEndChk, labels), "to");
  EXPECT_EQ(platform::ui::FieldName(*printChecks.apOpr, labels), "Operator");
  TfrmRenumChk renumber(nullptr);
  EXPECT_EQ(platform::ui::UnnamedInputs(renumber), std::vector<std::string>{});
}

}  // namespace
}  // namespace checks
