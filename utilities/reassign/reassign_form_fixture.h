// File: utilities/reassign/reassign_form_fixture.h
// Tests only: the main form on the fixture's data, a scripted driver for the program's
// boxes and for the host's own dialogs (FatalError), and a simulated clock at
// 15 March 2026, 10:00.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/clock.h"
#include "platform/host/host.h"
#include "platform/ui/scripted_driver.h"
#include "platform/ui/ui_driver.h"
#include "platform/ui/user_input.h"
#include "utilities/reassign/main_form.h"
#include "utilities/reassign/reassign_fixture.h"

namespace reassign::testing {

// The stamp of every log entry at the fixture's clock.
inline constexpr const char* kStamp = "[10:00:00 AM - 3/15/2026] | ";

// Entries: the log's entry lines without their stamps.
inline std::vector<std::string> Entries(ReassignData& data) {
  std::vector<std::string> entries;
  for (const std::string& line : data.LogLines()) {
    if (line.rfind(kStamp, 0) == 0) entries.push_back(line.substr(std::string(kStamp).size()));
  }
  return entries;
}

class ReassignForm : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_NE(std::getenv("CORVANE_BUILD_BIN"), nullptr) << "run the tests through ctest";
    data_.SeedAgencies();
    data_.Build();  // now, while this fixture's root is the host's
    script_.OnProblem = [](const std::string& problem) { ADD_FAILURE() << problem; };
    platform::host::SetDialogDriver(&script_);
  }
  void TearDown() override {
    form_.reset();
    platform::host::SetDialogDriver(nullptr);
    EXPECT_EQ(script_.Problems(), "");
  }

  // Show: the main form made with these options and shown (its first activation).
  TForm2& Show(StartOptions options = {}) {
    data_.Build();
    form_ = std::make_unique<TForm2>(nullptr, std::move(options));
    form_->Show();
    return *form_;
  }
  // Type: a person types into a field and leaves it (Tab).
  void Type(const std::string& field, const std::string& text) {
    platform::ui::UserType(*form_, field, text);
    if (text.empty()) platform::ui::UserKey(*form_, platform::ui::VK_DELETE);  // clears the selected text
    platform::ui::UserKey(*form_, platform::ui::VK_TAB);
  }
  void Choose(const std::string& group, const std::string& item) { platform::ui::UserSelect(*form_, group, item); }
  void Click(const std::string& name) { platform::ui::UserClick(*form_, name); }
  void Page(platform::ui::TTabSheet* tab) { form_->pgcMain->SelectPageFromUser(tab); }
  // RunTab: a person on the tab of the fields edt<tab>From and edt<tab>To ("Clt", "Pol",
  // "Dia") types the current and the new value and clicks btn<tab>Run; a box with the text
  // box (when given) is expected and answered OK.
  void RunTab(const std::string& tab, const std::string& from, const std::string& to, const std::string& box = "") {
    if (tab == "Pol") Page(form_->tsPolicy);
    if (tab == "Dia") Page(form_->tsDiary);
    Type("edt" + tab + "From", from);
    Type("edt" + tab + "To", to);
    if (!box.empty()) script_.ExpectBox(box, platform::ui::mrOk);
    Click("btn" + tab + "Run");
  }
  // ExpectFatal: the host's fatal-error window, closed with OK.
  void ExpectFatal() {
    script_.ExpectForm("Fatal Error", [](platform::ui::TForm& f) { f.SetModalResult(platform::ui::mrOk); });
  }

  platform::base::SimulatedClock clock_{platform::base::EncodeDate(2026, 3, 15) +
                                        platform::base::EncodeTime(10, 0, 0, 0)};
  platform::base::ScopedClock useClock_{clock_};
  ReassignData data_;
  platform::ui::ScriptedDriver script_;
  platform::ui::ScopedUiDriver useScript_{script_};
  std::unique_ptr<TForm2> form_;
};

}  // namespace reassign::testing
