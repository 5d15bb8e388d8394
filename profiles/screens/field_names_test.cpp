// Every field a person fills in on a screen has a name: the label its form pairs with it, or its
// hint (field_labels.h, which the window and terminal drivers show). Each export that open
// lists is opened on a record of the sample agencies; every form it shows is checked, every
// page of it, before the form closes unattended.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "platform/host/open_export.h"
#include "platform/ui/automatic_driver.h"
#include "platform/ui/field_labels.h"
#include "platform/ui/forms.h"
#include "profiles/screens/frame/screen_test_fixture.h"

namespace profiles {
namespace {

namespace host = platform::host;
namespace ui = platform::ui;

// NameCheck: answers as unattended runs do, and notes each enabled field without a name of
// every form shown ("<caption>: <control>").
class NameCheck : public ui::AutomaticDriver {
public:
  NameCheck() : AutomaticDriver([](const std::string&) {}) {}
  void ModalShown(ui::TForm& form) override {
    Check(form);
    AutomaticDriver::ModalShown(form);
  }
  void FormShown(ui::TForm& form) override {
    Check(form);
    AutomaticDriver::FormShown(form);
  }
  std::vector<std::string> unnamed;
  std::vector<std::string> forms;

private:
  void Check(const ui::TForm& form) {
    forms.push_back(form.Caption());
    for (const std::string& name : ui::UnnamedInputs(form)) unnamed.push_back(form.Caption() + ": " + name);
  }
};

class FieldNamesTest : public testing::ScreenTest {};

TEST_F(FieldNamesTest, EveryFieldOfEveryScreenHasItsName) {
  NameCheck check;
  testing::ScopedTellaryUiDriver use(check);
  host::SetDialogDriver(&check);
  std::istringstream help(host::OpenExportsHelp());
  std::string line;
  while (std::getline(help, line)) {
    std::istringstream words(line);
    std::string name, word;
    words >> name;
    std::vector<std::string> args;
    while (words >> word && word[0] != '(') args.push_back(word == "TYPE" ? "U" : "  1");
    SCOPED_TRACE(name);
    const size_t shown = check.forms.size();
    const host::OpenOutcome opened = host::OpenExport(name, args);
    EXPECT_EQ(opened.exitCode, 0) << opened.error;
    EXPECT_GT(check.forms.size(), shown) << "no form shown";
  }
  host::SetDialogDriver(&script_);
  std::string all;
  for (const std::string& u : check.unnamed) all += u + "\n";
  EXPECT_EQ(all, "");
}

}  // namespace
}  // namespace profiles
