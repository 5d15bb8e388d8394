// The data-entry controls against the stand-in host: profile and item names from the sample
// "ap" and "extap" records, name searches answered through the host's scripted answers, and
// the host's own profile windows on a right click.
#include <gtest/gtest.h>

#include <memory>

#include "platform/base/text.h"
#include "platform/host/host.h"
#include "platform/host/host_test_machine.h"
#include "platform/ui/forms.h"
#include "platform/ui/scripted_driver.h"
#include "platform/ui/ui_driver.h"
#include "platform/ui/user_input.h"
#include "profiles/core/ap_number.h"
#include "profiles/core/data_paths.h"
#include "profiles/core/ext_ap_number.h"
#include "profiles/core/host_calls.h"
#include "profiles/core/show_dispatch.h"
#include "platform/host/agency/sample_agency.h"
#include "testkit/sample/sample_copy.h"

namespace profiles {
namespace {

using platform::host::testing::ScopedHostRoot;
using platform::host::testing::TestRootName;

class ControlsOnHost : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_NE(std::getenv("CORVANE_BUILD_BIN"), nullptr) << "run the tests through ctest";
    ASSERT_EQ(testkit::CopySampleData(), "");
    platform::host::SetContext(platform::host::kCurrentAgency, "01");
    platform::host::SetContext(platform::host::kChainAgy, "01");
    platform::host::SetContext(platform::host::kChainClt, "    17");
    platform::host::ClearAnswers();
    platform::host::SetDialogDriver(&script_);
    host_calls::ResetHostCalls();
    ASSERT_TRUE(host_calls::BindHostCalls()) << host_calls::BindError();
    ClearShowExports();
    script_.OnProblem = [](const std::string& problem) { ADD_FAILURE() << problem; };
    form_ = std::make_unique<platform::ui::TForm>(nullptr);
    form_->SetCaption("Controls");
  }
  void TearDown() override {
    form_.reset();
    platform::host::SetDialogDriver(nullptr);
    platform::host::ClearAnswers();
    host_calls::ResetHostCalls();
    ClearDataPaths();
    EXPECT_EQ(script_.Problems(), "");
  }

  ScopedHostRoot root_{TestRootName()};
  platform::ui::ScriptedDriver script_;
  platform::ui::ScopedUiDriver useScript_{script_};
  std::unique_ptr<platform::ui::TForm> form_;
};

TEST_F(ControlsOnHost, ProfileNumberLooksUpAndSearchesThroughTheHost) {
  // The bank on file is named from the "ap" file; a number not on file says so; a trailing
  // "*" opens the host's name search, whose answer becomes the number.
  auto* edit = new TApNumber(form_.get());
  edit->SetParent(form_.get());
  auto* panel = new TApPanel(form_.get());
  panel->SetParent(form_.get());
  edit->SetApType(atBank);
  edit->SetApPanel(panel);
  edit->InstantUpdate = true;
  form_->Show();

  edit->SetText("001");
  EXPECT_EQ(panel->Caption(), " First National Bank");
  EXPECT_TRUE(edit->ValidData());
  edit->SetText("003");
  EXPECT_EQ(panel->Caption(), " Not on file");
  EXPECT_FALSE(edit->ValidData());

  platform::host::QueueAnswer("search", true, "001");
  edit->SetText("FIR*");
  EXPECT_EQ(edit->Text(), "1");  // the bank's code as stored ("  1"), shown without its blanks
  EXPECT_EQ(panel->Caption(), " First National Bank");

  platform::host::QueueAnswer("search", false, "");
  edit->SetText("ZZ*");
  EXPECT_EQ(edit->Text(), "ZZ");
}

TEST_F(ControlsOnHost, ItemNumberLooksUpUnderTheClient) {
  // The named insured of the current client is named from the "extap" file; the host's
  // current client is the same afterwards.
  auto* edit = new TExtApNum(form_.get());
  edit->SetParent(form_.get());
  auto* panel = new TExtApPanel(form_.get());
  panel->SetParent(form_.get());
  edit->SetExtApPanel(panel);
  edit->InstantUpdate = true;
  form_->Show();
  EXPECT_EQ(platform::base::Trim(edit->ClientNum()), "17");
  edit->SetText("1");
  EXPECT_EQ(panel->Caption(), " John and Mary Smith");
  edit->SetText("3");
  EXPECT_EQ(panel->Caption(), " Not On File");
  EXPECT_EQ(platform::base::Trim(host_calls::GetChainClt()), "17");
}

TEST_F(ControlsOnHost, RightClickWithoutScreensKeepsTheNumber) {
  // With no screen registered the right click on a bank number logs "no screen" to the
  // host's debug log and keeps the number.
  auto* edit = new TApNumber(form_.get());
  edit->SetParent(form_.get());
  edit->SetApType(atBank);
  form_->Show();
  edit->SetText("1");
  platform::ui::UserRightClick(*edit);
  EXPECT_EQ(edit->Text(), "1");
  bool logged = false;
  for (const auto& line : platform::host::ReadDebugLog()) logged |= line.find("No screen for ShowBankProfile") != std::string::npos;
  EXPECT_TRUE(logged);
}

}  // namespace
}  // namespace profiles
