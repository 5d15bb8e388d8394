// Setup's wizard in a real window (machine.ini UIMode = window): a person walks its pages with
// Next, chooses a system and a drive with the mouse, and leaves with Exit. Each page shown is
// kept as a picture in the build folder.
#include <gtest/gtest.h>

#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>

#include <string>
#include <vector>

#include "platform/base/clock.h"
#include "platform/base/datetime.h"
#include "platform/ui/message_loop.h"
#include "setup/core/brand.h"
#include "setup/core/run_state.h"
#include "setup/sources/run_sources.h"
#include "setup/ui/run_in_force.h"
#include "setup/wizard/main_form.h"
#include "testkit/temp_machine.h"
#include "testkit/window_person.h"

namespace window_tests {
namespace {

using testkit::Child;

class SetupWindowTest : public ::testing::Test {
protected:
  SetupWindowTest() {
    testkit::QtApplication();
    platform::ui::Application().ResetTerminated();
    setup::SetBrand(false);
    machine_.SetDrive('E', "e");
    machine_.SetSetting("Machine", "UIMode", "window");
  }
  ~SetupWindowTest() override {
    platform::ui::Application().ResetTerminated();
    setup::SetBrand(false);
  }
  // WriteKit: a kit of one file on E:, for a new installation.
  void WriteKit() {
    machine_.WriteFile("E:\\Kit\\setup.lst",
                       "*pathlist*\r\n\\programs\r\n*endpathlist*\r\n*files*\r\n"
                       "none.tx_,1,1,1,20210215134510,e,none.txt\r\n*endfiles*\r\n");
    run_.options.paramStr = {"E:\\Kit\\setup.exe"};
  }
  // RunWizard: shows the wizard until the person's steps leave it.
  void RunWizard(testkit::WindowPerson& person) {
    person.Start();
    setup::TfrmMain main(nullptr, sources_);
    run_.wizard.mainForm = &main;
    platform::ui::Application().Run(main);
    run_.wizard.mainForm = nullptr;
    EXPECT_EQ(person.Problems(), "");
  }

  testkit::TempMachine machine_;
  platform::base::SimulatedClock clock_{platform::base::EncodeDate(2026, 12, 14) +
                                        platform::base::EncodeTime(10, 0, 0, 0)};
  platform::base::ScopedClock useClock_{clock_};
  setup::RunInForce<setup::RunSources> inForce_;
  setup::RunState& run_ = inForce_.run;
  setup::RunSources& sources_ = inForce_.held;
};

// The page of the wizard shown now: the notebook's current tab.
std::string PageShown(QWidget& w) {
  auto* notebook = Child<QTabWidget>(w, "Notebook");
  return notebook ? notebook->currentWidget()->objectName().toStdString() : "";
}

// A new installation: Next leads from the welcome page to the choice of system, the Quillet
// radio button chooses it, Next to the drive page, a click on drive E: chooses it, Next to the
// page before the copy; Exit leaves.
TEST_F(SetupWindowTest, PersonWalksTheWizardWithNext) {
  WriteKit();
  std::vector<std::string> pages;
  testkit::WindowPerson person;
  person.InWindow("Setup", [&pages](QWidget& w) {
    auto next = [&w, &pages] {
      QTest::mouseClick(Child<QPushButton>(w, "btnNext"), Qt::LeftButton);
      pages.push_back(PageShown(w));
    };
    pages.push_back(PageShown(w));
    testkit::GrabWindow(w, testkit::ShotPath("setup_welcome.png"));
    next();
    auto* quillet = Child<QRadioButton>(w, "radSSQuillet");
    QTest::mouseClick(quillet, Qt::LeftButton, {}, QPoint(8, quillet->height() / 2));
    EXPECT_TRUE(quillet->isChecked());
    const std::set<std::string> labels = testkit::LabelTexts(*w.findChild<QTabWidget*>("Notebook")->currentWidget());
    EXPECT_TRUE(labels.count("This setup program can be used to install Halvern or Quillet. Select a system to install."));
    testkit::GrabWindow(w, testkit::ShotPath("setup_select_system.png"));
    next();
    auto* drives = Child<QTableWidget>(w, "grdDrives");
    for (int row = 0; row < drives->rowCount(); ++row) {
      if (drives->item(row, 0)->text() == QStringLiteral("E:")) {
        QTest::mouseClick(drives->viewport(), Qt::LeftButton, {}, drives->visualItemRect(drives->item(row, 0)).center());
      }
    }
    next();
    testkit::GrabWindow(w, testkit::ShotPath("setup_ready.png"));
    QTest::mouseClick(Child<QPushButton>(w, "btnExit"), Qt::LeftButton);
  });
  RunWizard(person);
  const std::vector<std::string> expected = {"NewWelcome", "SelectSystem", "SelectOrlenneDrive", "ReadyToBegin"};
  EXPECT_EQ(pages, expected);
}

// The pages are turned by Next and Back only: no tab bar shows their names, and neither
// Ctrl+Tab nor an arrow key moves to another page.
TEST_F(SetupWindowTest, NoTabsNameTheWizardPages) {
  WriteKit();
  std::vector<std::string> pages;
  bool tabBarShown = true;
  testkit::WindowPerson person;
  person.InWindow("Setup", [&](QWidget& w) {
    tabBarShown = false;
    for (const QTabBar* bar : w.findChildren<QTabBar*>()) tabBarShown = tabBarShown || bar->isVisible();
    pages.push_back(PageShown(w));
    QWidget* next = Child<QPushButton>(w, "btnNext");
    QTest::keyClick(next, Qt::Key_Tab, Qt::ControlModifier);
    QTest::keyClick(next, Qt::Key_Right);
    pages.push_back(PageShown(w));
    QTest::mouseClick(next, Qt::LeftButton);
    pages.push_back(PageShown(w));
    QTest::mouseClick(Child<QPushButton>(w, "btnExit"), Qt::LeftButton);
  });
  RunWizard(person);
  EXPECT_FALSE(tabBarShown);
  const std::vector<std::string> expected = {"NewWelcome", "NewWelcome", "SelectSystem"};
  EXPECT_EQ(pages, expected);
}

}  // namespace
}  // namespace window_tests
