// File: setup/wizard/main_form_test.cpp
#include "setup/wizard/main_form.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/user_input.h"
#include "setup/core/setup_test_fixture.h"
#include "setup/ui/windows_test_fixture.h"
#include "setup/ui/debug_log_form.h"
#include "setup/ui/windows.h"

namespace setup {
namespace {

namespace ui = platform::ui;

// Each test runs on the fixture's machine, with drive E and a setup.lst written under E:\Kit.
class MainFormTest : public SetupWindowsTest {
protected:
  MainFormTest() {
    machine_.SetDrive('E', "e");
    machine_.WriteFile("E:\\Kit\\setup.lst", "*pathlist*\r\n\\programs\r\n*endpathlist*\r\n*files*\r\nnone.tx_,1,1,1,20210215134510,e,none.txt\r\n*endfiles*\r\n");
  }
  // ShowWizard: the wizard shown with these arguments; its page and Back button as shown,
  // then left through Exit.
  void ShowWizard(std::vector<std::string> args, std::string& page, bool& backEnabled) {
    // The setup.exe path goes first, as the program's own path, before the test's arguments.
    args.insert(args.begin(), "E:\\Kit\\setup.exe");
    run_.options.paramStr = args;
    TfrmMain main(nullptr, sources_);
    // The form is on the stack, so the run's pointer to it is cleared once Run returns.
    run_.wizard.mainForm = &main;
    // Runs when the "Setup" form is shown: reads the page and Back state, then Exit ends the
    // application's run.
    script_.ExpectForm("Setup", [&](ui::TForm& form) {
      auto& w = dynamic_cast<TfrmMain&>(form);
      page = w.Notebook->ActivePage() ? w.Notebook->ActivePage()->Name() : "";
      backEnabled = w.btnBack->Enabled();
      ui::UserClick(*w.btnExit);
    });
    ui::Application().Run(main);
    run_.wizard.mainForm = nullptr;
  }

  // Outlives every form a test builds, as the TfrmMain constructor requires.
  RunSources sources_;  // the payload and downloads of the fixture's run
};

// The welcome page follows the install type and the move option unless the script names one;
// the done page defaults to DoneScreen1; Back is enabled only beside ..\autorun.exe.
TEST_F(MainFormTest, WelcomePageAndBack) {
  // One case per welcome page: the arguments, whether a copy is installed on D:, whether
  // autorun.exe sits beside the kit, and the page expected.
  struct Case {
    std::vector<std::string> args;
    bool installed;
    bool autorun;
    const char* page;
  } cases[] = {
      {{}, false, false, "NewWelcome"},
      {{}, true, true, "UpdateWelcome"},
      {{"-forceupgrade"}, false, false, "UpgradeWelcome"},
      {{"-movekiv"}, true, false, "MoveWelcome"},
  };
  for (const Case& c : cases) {
    // Each case gets its own machine and run state, so files and flags do not carry over between
    // cases.
    testkit::TempMachine machine;
    machine.SetDrive('E', "e");
    machine.WriteFile("E:\\Kit\\setup.lst", "*pathlist*\r\n\\programs\r\n*endpathlist*\r\n*files*\r\nnone.tx_,1,1,1,20210215134510,e,none.txt\r\n*endfiles*\r\n");
    // A program file under D:\orlenne is enough for the run to be treated as installed; the test
    // expects UpdateWelcome for it.
    if (c.installed) machine.WriteFile("D:\\orlenne\\programs\\norlmain.exe", "MZ");
    if (c.autorun) machine.WriteFile("E:\\autorun.exe", "MZ");
    RunInForce<RunSources> runInForce;
    RunState& run = runInForce.run;
    RunSources& sources = runInForce.held;
    // The previous case's Exit left the application terminated; this lets Run show the next form.
    ui::Application().ResetTerminated();
    std::string page;
    bool back = false;
    std::vector<std::string> args = c.args;
    args.insert(args.begin(), "E:\\Kit\\setup.exe");
    run.options.paramStr = args;
    {
      TfrmMain main(nullptr, sources);
      script_.ExpectForm("Setup", [&](ui::TForm& form) {
        auto& w = dynamic_cast<TfrmMain&>(form);
        page = w.Notebook->ActivePage()->Name();
        back = w.btnBack->Enabled();
        ui::UserClick(*w.btnExit);
      });
      ui::Application().Run(main);
    }
    EXPECT_EQ(page, c.page);
    // Back on the welcome page follows only whether E:\autorun.exe exists.
    EXPECT_EQ(back, c.autorun) << c.page;
    EXPECT_EQ(run.wizard.donePage, "DoneScreen1");
    // Exit leaves each case terminating.
    EXPECT_TRUE(run.outcome.terminating);
  }
  EXPECT_EQ(script_.Problems(), "");
}

// A welcome page named by the script is shown; Exit logs and reports its line.
TEST_F(MainFormTest, ScriptWelcomePageAndExit) {
  // The script names WelcomeScreen1; with no autorun.exe on the fixture machine, Back stays off.
  machine_.WriteFile("E:\\Kit\\setup.lst", "*welcomescreen*\r\nWelcomeScreen1\r\n*endwelcomescreen*\r\n*files*\r\nnone.tx_,1,1,1,20210215134510,e,none.txt\r\n*endfiles*\r\n");
  std::string page;
  bool back = true;
  ShowWizard({}, page, back);
  EXPECT_EQ(page, "WelcomeScreen1");
  EXPECT_FALSE(back);
  EXPECT_EQ(runLog_.report.second.back(), "Leaving program through exit button.");
  EXPECT_EQ(script_.Problems(), "");
}

// BrandMe: the brand's texts with a brand chosen, the neutral texts without one.
TEST_F(MainFormTest, BrandMe) {
  TfrmMain main(nullptr, sources_);
  // Before any BrandMe the labels carry their default texts, and the grid its headings from
  // FormCreate.
  EXPECT_EQ(main.LabelText("lblGW1"), "Welcome to the Brantis setup program.");
  EXPECT_EQ(main.grdDrives->Cell(1, 0), "Volume Label");
  main.BrandMe();
  // With no system chosen, lblUG1 and lblDone keep their defaults while the others take the
  // neutral texts.
  EXPECT_EQ(main.LabelText("lblGW1"), "Welcome to the Halvern/Quillet setup program.");
  EXPECT_EQ(main.LabelText("lblUG1"), "Welcome to Brantis setup. This program will upgrade your Orlenne system to Brantis");
  EXPECT_EQ(main.LabelText("lblDone"), "Thank you for installing the Brantis.");
  run_.kit.systemType = kSystemQuillet;
  main.BrandMe();
  EXPECT_EQ(BrandName, "Quillet");
  EXPECT_EQ(main.LabelText("lblUD1"),
            "Welcome to Quillet setup. This program will install the latest version of Quillet.");
  EXPECT_EQ(main.LabelText("lblUG1"), "Welcome to Quillet setup. This program will upgrade your Orlenne system to Quillet.");
  EXPECT_EQ(main.LabelText("lblDone"), "Thank you for installing the Quillet.");
  EXPECT_EQ(main.LabelText("lblMW1"),
            "Welcome to the Quillet move utility. This utility can move an existing Quillet installation to another disk.");
}

// Ctrl+D on Next: two releases open the debug log; a Next click resets the count.
TEST_F(MainFormTest, DebugKeysOnNext) {
  TfrmMain main(nullptr, sources_);
  main.Timer->SetEnabled(false);
  run_.options.forceNew = true;
  script_.ExpectForm("Setup", [this](ui::TForm& form) {
    auto& w = dynamic_cast<TfrmMain&>(form);
    ASSERT_TRUE(ui::UserFocus(*w.btnNext));
    // The first release makes the count 1; the Next click resets it to 0; the next release makes
    // it 1 with no log open; the third makes it 2 and opens the log.
    ui::UserKey(form, 'D', ui::ssCtrl);
    ui::UserClick(*w.btnNext);
    ui::UserKey(form, 'D', ui::ssCtrl);
    EXPECT_FALSE(RunWindows().debugLog && RunWindows().debugLog->Visible());
    ui::UserKey(form, 'D', ui::ssCtrl);
    EXPECT_TRUE(RunWindows().debugLog && RunWindows().debugLog->Visible());
    ui::UserClick(*w.btnExit);
  });
  run_.options.paramStr = {"E:\\Kit\\setup.exe"};
  ui::Application().Run(main);
  EXPECT_EQ(script_.Problems(), "");
}

}  // namespace
}  // namespace setup
