// Setup's wizard in a real window (machine.ini UIMode = window): a person walks its pages with
// Next, chooses a system and a drive with the mouse, and leaves with Exit, or runs a new
// installation and an update to the done page and Finish. Each page shown is kept as a
// picture in the build folder.
#include <gtest/gtest.h>

#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/base/clock.h"
#include "platform/base/datetime.h"
#include "platform/ui/message_loop.h"
#include "setup/core/brand.h"
#include "setup/core/run_state.h"
#include "setup/kit/sample_machine.h"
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
  // RunToFinish: the person walks the wizard to the done page's Finish (WalkToFinish); the
  // welcome page is the first page acted on, the run began from the ready page and ended
  // without a fatal error on the done page. Answers the pages acted on.
  std::vector<std::string> RunToFinish();
  // ExpectInstalled: the kit's files and "Installation complete" in install.log under root.
  void ExpectInstalled(const std::string& root, const setup::kit::KitExpansion& expansion);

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

// WalkToFinish: a person walks the wizard page by page: Next on each page (Halvern chosen on the
// page that chooses the system, drive E: on the drive page), the run started from the ready
// page, until the done page's Finish, which is clicked. pages: each page the person acted on;
// step: the walk's next step, kept by the caller for as long as the person walks.
void WalkToFinish(testkit::WindowPerson& person, std::vector<std::string>& pages, std::function<void()>& step) {
  step = [&person, &pages, &step] {
    person.When(
        "the wizard's next page",
        [&pages] {
          QWidget* w = testkit::ShownWindow("Setup");
          // A page the person has just left counts again only after another has shown.
          return w != nullptr && (pages.empty() || PageShown(*w) != pages.back());
        },
        [&pages, &step] {
          QWidget& w = *testkit::ShownWindow("Setup");
          const std::string page = PageShown(w);
          pages.push_back(page);
          auto* next = Child<QPushButton>(w, "btnNext");
          if (page == "SelectSystem") {
            auto* halvern = Child<QRadioButton>(w, "radSSHalvern");
            QTest::mouseClick(halvern, Qt::LeftButton, {}, QPoint(8, halvern->height() / 2));
          } else if (page == "SelectOrlenneDrive") {
            auto* drives = Child<QTableWidget>(w, "grdDrives");
            for (int row = 0; row < drives->rowCount(); ++row) {
              if (drives->item(row, 0)->text() == QStringLiteral("E:")) {
                QTest::mouseClick(drives->viewport(), Qt::LeftButton, {}, drives->visualItemRect(drives->item(row, 0)).center());
              }
            }
          }
          const bool finish = next->text() == QStringLiteral("&Finish");
          if (finish) testkit::GrabWindow(w, testkit::ShotPath("setup_done.png"));
          if (!finish) step();  // the next page is the next step's, also when this click runs the installation
          QTest::mouseClick(next, Qt::LeftButton);
        });
  };
  step();
}

std::vector<std::string> SetupWindowTest::RunToFinish() {
  std::vector<std::string> pages;
  testkit::WindowPerson person;
  std::function<void()> step;
  WalkToFinish(person, pages, step);
  RunWizard(person);
  EXPECT_GE(pages.size(), 2u);
  EXPECT_NE(std::find(pages.begin(), pages.end(), "ReadyToBegin"), pages.end());
  if (!pages.empty()) {
    EXPECT_EQ(pages.back(), run_.wizard.donePage);
  }
  EXPECT_EQ(run_.outcome.fatalCount, 0);
  return pages;
}

void SetupWindowTest::ExpectInstalled(const std::string& root, const setup::kit::KitExpansion& expansion) {
  for (const auto& [relative, bytes] : expansion.files) {
    EXPECT_EQ(machine_.ReadFile(root + "\\" + relative), bytes) << relative;
  }
  EXPECT_NE(machine_.ReadFile(root + "\\install.log").find("Installation complete"), std::string::npos);
}

// A new installation in a window: from the welcome page through the choice of system and drive
// to the ready page; Next there runs the installation (the wizard's window goes while it runs)
// and the wizard comes back with the done page; Finish ends setup. The kit is in E:\orlenne.
TEST_F(SetupWindowTest, PersonRunsANewInstallationToFinish) {
  setup::kit::KitExpansion expansion;
  setup::kit::SampleKitOptions options;
  options.newInstall = true;
  ASSERT_EQ(setup::kit::MakeDiskKit(options, expansion), "");
  run_.options.paramStr = {"D:\\disk1\\setup.exe", "-source=D:\\", "-testmode"};
  const std::vector<std::string> pages = RunToFinish();
  ASSERT_FALSE(pages.empty());
  EXPECT_EQ(pages.front(), "NewWelcome");
  EXPECT_TRUE(run_.wizard.setupStarted);
  ExpectInstalled("E:\\orlenne", expansion);
}

// An update in a window: the installation on C: found, Next from the welcome page to the ready
// page, the run, and the done page's Finish: the kit's files are in C:\orlenne.
TEST_F(SetupWindowTest, PersonRunsAnUpdateToFinish) {
  ASSERT_EQ(setup::kit::MakeInstalledTree({}), "");
  setup::kit::KitExpansion expansion;
  ASSERT_EQ(setup::kit::MakeDiskKit({}, expansion), "");
  run_.options.paramStr = {"D:\\disk1\\setup.exe", "-source=D:\\", "-testmode", "-backup=c"};
  const std::vector<std::string> pages = RunToFinish();
  ASSERT_FALSE(pages.empty());
  EXPECT_EQ(pages.front(), "UpdateWelcome");
  ExpectInstalled("C:\\orlenne", expansion);
}

}  // namespace
}  // namespace window_tests
