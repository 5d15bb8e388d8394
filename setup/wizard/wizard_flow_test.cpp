// File: setup/wizard/wizard_flow_test.cpp
// The wizard as a person walks it (scripted driver, simulated clock): the page flow of Next
// and Back, the drive refusal, the auto-next timer and its guard, the installation run with its
// failure path, the done texts, the custom message page and Finish.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/base/text.h"
#include "platform/ui/message_loop.h"
#include "platform/ui/user_input.h"
#include "platform/winenv/dde.h"
#include "platform/winenv/files.h"
#include "platform/winenv/registry.h"
#include "platform/winenv/restart.h"
#include "setup/backup/backup.h"
#include "setup/core/fatal.h"
#include "setup/core/install_log.h"
#include "setup/core/setup_test_fixture.h"
#include "setup/ui/windows_test_fixture.h"
#include "setup/kit/sample_machine.h"
#include "setup/sources/ftp_files.h"
#include "setup/ui/debug_log_form.h"
#include "setup/ui/windows.h"
#include "setup/wizard/main_form.h"
#include "setup/workstation/workstation.h"
#include "testkit/run_program.h"

namespace setup {
namespace {

namespace ui = platform::ui;
namespace winenv = platform::winenv;

constexpr const char* kReleaseNotes = "*releasenotes*\r\nNew forms.\r\n*endreleasenotes*\r\n";

class WizardFlowTest : public SetupWindowsTest {
protected:
  WizardFlowTest() { machine_.SetDrive('E', "e"); }

  // Walk: the wizard started with args from E:\Kit (script holds the page sections only); the
  // handler acts on the shown wizard; Exit ends it when the handler leaves it open.
  void Walk(std::vector<std::string> args, const std::function<void(TfrmMain&)>& handler) {
    args.insert(args.begin(), "E:\\Kit\\setup.exe");
    run_.options.paramStr = args;
    TfrmMain main(nullptr, sources_);
    run_.wizard.mainForm = &main;
    script_.ExpectForm("Setup", [&](ui::TForm& form) {
      auto& w = dynamic_cast<TfrmMain&>(form);
      w.Timer->SetEnabled(false);
      handler(w);
      if (!IsTerminating()) ui::UserClick(*w.btnExit);
    });
    ui::Application().Run(main);
    run_.wizard.mainForm = nullptr;
  }
  void Script(const std::string& extra) {
    machine_.WriteFile("E:\\Kit\\setup.lst", "*pathlist*\r\n\\programs\r\n*endpathlist*\r\n*files*\r\nnone.tx_,1,1,1,20210215134510,e,none.txt\r\n*endfiles*\r\n" + extra);
  }
  void InstalledTree() { machine_.WriteFile("D:\\orlenne\\programs\\norlmain.exe", "MZ"); }
  // Act: one step of a walk: "next", "back", "halvern", "quillet", or "drive:X" (the grid row
  // of drive X clicked).
  static void Act(TfrmMain& w, const std::string& step) {
    if (step == "next") ui::UserClick(*w.btnNext);
    else if (step == "back") ui::UserClick(*w.btnBack);
    else if (step == "halvern") ui::UserClick(*w.radSSHalvern);
    else if (step == "quillet") ui::UserClick(*w.radSSQuillet);
    else if (step.rfind("drive:", 0) == 0) {
      for (int row = 1; row < w.grdDrives->RowCount(); ++row) {
        if (w.grdDrives->Cell(0, row) == step.substr(6) + ":") w.grdDrives->SelectRowFromUser(row);
      }
    }
  }

  RunSources sources_;  // the payload and downloads of the fixture's run
};

// Each row of the flow table: the pages Next and Back lead to, with and without release
// notes, with the root known or not, and with no brand, the first or the second.
TEST_F(WizardFlowTest, PageFlow) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
    bool installed;
    bool notes;
    std::vector<std::pair<std::string, std::string>> steps;  // action, page afterwards
  } cases[] = {
      {"new install", {}, false, false,
       {{"next", "SelectSystem"}, {"next", "SelectSystem"}, {"quillet", "SelectSystem"}, {"next", "SelectOrlenneDrive"},
        {"back", "NewWelcome"}, {"next", "SelectOrlenneDrive"}, {"drive:E", "SelectOrlenneDrive"},
        {"next", "ReadyToBegin"}, {"back", "SelectOrlenneDrive"}}},
      {"new install with notes", {}, false, true,
       {{"next", "ReleaseNotes"}, {"next", "SelectSystem"}, {"back", "ReleaseNotes"}, {"back", "NewWelcome"},
        {"next", "ReleaseNotes"}, {"next", "SelectSystem"}, {"halvern", "SelectSystem"},
        {"next", "SelectOrlenneDrive"}, {"back", "ReleaseNotes"}}},
      {"new install of the second brand", {"-quillet"}, false, false,
       {{"next", "SelectOrlenneDrive"}, {"next", "ReadyToBegin"}}},
      {"update", {}, true, false, {{"next", "ReadyToBegin"}, {"back", "UpdateWelcome"}}},
      {"update with notes", {}, true, true,
       {{"next", "ReleaseNotes"}, {"next", "ReadyToBegin"}, {"back", "ReleaseNotes"}, {"back", "UpdateWelcome"}}},
      {"root given, no brand", {"-opath=E:\\orlenne", "-forcenew"}, false, false,
       {{"next", "SelectSystem"}, {"halvern", "SelectSystem"}, {"next", "ReadyToBegin"}, {"back", "NewWelcome"}}},
      {"root given with notes, no brand", {"-opath=E:\\orlenne", "-forcenew"}, false, true,
       {{"next", "ReleaseNotes"}, {"next", "SelectSystem"}, {"quillet", "SelectSystem"}, {"next", "ReadyToBegin"},
        {"back", "ReleaseNotes"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testkit::TempMachine machine;
    machine.SetDrive('E', "e");
    RunInForce<RunSources> runInForce;
    RunState& run = runInForce.run;
    RunSources& sources = runInForce.held;
    ui::Application().ResetTerminated();
    SetBrand(false);
    machine.WriteFile("E:\\Kit\\setup.lst",
                      std::string("*pathlist*\r\n\\programs\r\n*endpathlist*\r\n*files*\r\nnone.tx_,1,1,1,20210215134510,e,none.txt\r\n*endfiles*\r\n") + (c.notes ? kReleaseNotes : ""));
    if (c.installed) machine.WriteFile("D:\\orlenne\\programs\\norlmain.exe", "MZ");
    std::vector<std::string> pages;
    std::vector<std::string> args = c.args;
    args.insert(args.begin(), "E:\\Kit\\setup.exe");
    run.options.paramStr = args;
    TfrmMain main(nullptr, sources);
    script_.ExpectForm("Setup", [&](ui::TForm& form) {
      auto& w = dynamic_cast<TfrmMain&>(form);
      for (const auto& [action, page] : c.steps) {
        Act(w, action);
        pages.push_back(w.ActivePageName());
        EXPECT_EQ(pages.back(), page) << "after " << action << " (step " << pages.size() << ")";
      }
      ui::UserClick(*w.btnExit);
    });
    ui::Application().Run(main);
  }
  EXPECT_EQ(script_.Problems(), "");
}

// The radio buttons preview the brand on the pages; the choice is taken on Next.
TEST_F(WizardFlowTest, RadioPreviewAndChoice) {
  Script("");
  Walk({}, [this](TfrmMain& w) {
    Act(w, "next");
    Act(w, "quillet");
    EXPECT_EQ(w.LabelText("lblDone"), "Thank you for installing the Quillet.");
    EXPECT_EQ(run_.kit.systemType, kSystemNone);
    Act(w, "next");
    EXPECT_EQ(run_.kit.systemType, kSystemQuillet);
    EXPECT_EQ(w.LabelText("lblSED1"), "Please select a destination drive for the Quillet.");
  });
  EXPECT_EQ(script_.Problems(), "");
}

// A drive that holds any of the three markers of an installation is refused with the error
// box, and the page stays.
TEST_F(WizardFlowTest, DriveRefusedPerMarker) {
  for (const char* marker : {"E:\\orlenne\\install.log", "E:\\orlenne\\programs\\norlmain.exe", "E:\\orlenne\\data\\jcki"}) {
    SCOPED_TRACE(marker);
    testkit::TempMachine machine;
    machine.SetDrive('E', "e");
    machine.WriteFile("E:\\Kit\\setup.lst", "*pathlist*\r\n\\programs\r\n*endpathlist*\r\n*files*\r\nnone.tx_,1,1,1,20210215134510,e,none.txt\r\n*endfiles*\r\n");
    RunInForce<RunSources> runInForce;
    RunState& run = runInForce.run;
    RunSources& sources = runInForce.held;
    ui::Application().ResetTerminated();
    run.options.paramStr = {"E:\\Kit\\setup.exe", "-halvern"};
    TfrmMain main(nullptr, sources);
    script_.ExpectForm("Setup", [&](ui::TForm& form) {
      auto& w = dynamic_cast<TfrmMain&>(form);
      Act(w, "next");
      ASSERT_EQ(w.ActivePageName(), "SelectOrlenneDrive");
      machine.WriteFile(marker, "x");  // after the start-up, which would take it as the installation
      Act(w, "drive:E");
      EXPECT_EQ(run.paths.orlenne, "E:\\orlenne");
      Act(w, "next");
      EXPECT_EQ(w.ActivePageName(), "SelectOrlenneDrive");
      ui::UserClick(*w.btnExit);
    });
    script_.ExpectForm("Error", [](ui::TForm& form) {
      EXPECT_EQ(ui::FindControl(form, "lblMessage").Caption(),
                "There is already a copy of Halvern on this drive. You must select a different drive.");
      ui::UserClick(form, "btnOk");
    });
    ui::Application().Run(main);
  }
  EXPECT_EQ(script_.Problems(), "");
}

// The drive page judges a folder as it was before this run: an empty existing "\orlenne" is
// taken for a new install, and nothing of the run (its log) is written there while it is only
// proposed. A move takes a folder whose marker names the installation it moves (a move an
// earlier run did not finish), whatever that run copied there; a marker of another move does not.
TEST_F(WizardFlowTest, DriveJudgedBeforeTheRunWritesThere) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::vector<std::pair<std::string, std::string>> files;
    bool accepted;
  };
  const std::vector<Case> cases = {
      {"empty folder", {"-halvern"}, {}, true},
      {"unfinished move", {"-movekiv"},
       {{"E:\\orlenne\\move.unfinished", "d:\\orlenne\r\n"}, {"E:\\orlenne\\install.log", "the killed move's"},
        {"E:\\orlenne\\programs\\norlmain.exe", "MZ"}},
       true},
      {"another move's marker", {"-movekiv"},
       {{"E:\\orlenne\\move.unfinished", "f:\\orlenne\r\n"}, {"E:\\orlenne\\programs\\norlmain.exe", "MZ"}},
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testkit::TempMachine machine;
    machine.SetDrive('E', "e");
    machine.WriteFile("E:\\Kit\\setup.lst", "*pathlist*\r\n\\programs\r\n*endpathlist*\r\n*files*\r\nnone.tx_,1,1,1,20210215134510,e,none.txt\r\n*endfiles*\r\n");
    if (c.args.front() == "-movekiv") machine.WriteFile("D:\\orlenne\\programs\\norlmain.exe", "MZ");
    ASSERT_EQ(platform::winenv::ForceFolders("E:\\orlenne"), 0u);
    RunInForce<RunSources> runInForce;
    RunState& run = runInForce.run;
    RunSources& sources = runInForce.held;
    ui::Application().ResetTerminated();
    run.options.paramStr = {"E:\\Kit\\setup.exe"};
    run.options.paramStr.insert(run.options.paramStr.end(), c.args.begin(), c.args.end());
    TfrmMain main(nullptr, sources);
    script_.ExpectForm("Setup", [&](ui::TForm& form) {
      auto& w = dynamic_cast<TfrmMain&>(form);
      Act(w, "next");
      ASSERT_EQ(w.ActivePageName(), "SelectOrlenneDrive");
      for (const auto& [path, bytes] : c.files) machine.WriteFile(path, bytes);
      Act(w, "drive:E");
      EXPECT_EQ(run.paths.orlenne, "E:\\orlenne");
      WriteLog("A line logged while the drive is proposed");
      if (c.files.empty()) {
        EXPECT_FALSE(platform::winenv::PathExists("E:\\orlenne\\install.log"));
      }
      Act(w, "next");
      EXPECT_EQ(w.ActivePageName(), c.accepted ? "ReadyToBegin" : "SelectOrlenneDrive");
      ui::UserClick(*w.btnExit);
    });
    if (!c.accepted) {
      script_.ExpectForm("Error", [](ui::TForm& form) { ui::UserClick(form, "btnOk"); });
    }
    ui::Application().Run(main);
    if (c.files.empty()) {
      EXPECT_FALSE(platform::winenv::PathExists("E:\\orlenne\\install.log"));
    }
  }
  EXPECT_EQ(script_.Problems(), "");
}

// Ctrl+D released twice on Next opens the debug log; a Next or Back in between starts the
// count again.
TEST_F(WizardFlowTest, DebugKeysOnNextAreResetByBack) {
  Script("");
  InstalledTree();
  Walk({}, [this](TfrmMain& w) {
    ui::UserClick(*w.btnNext);
    ASSERT_TRUE(ui::UserFocus(*w.btnNext));
    ui::UserKey(w, 'D', ui::ssCtrl);
    ui::UserClick(*w.btnBack);
    ASSERT_TRUE(ui::UserFocus(*w.btnNext));
    ui::UserKey(w, 'D', ui::ssCtrl);
    EXPECT_FALSE(RunWindows().debugLog && RunWindows().debugLog->Visible());
    ui::UserKey(w, 'D', ui::ssCtrl);
    EXPECT_TRUE(RunWindows().debugLog && RunWindows().debugLog->Visible());
  });
  EXPECT_EQ(script_.Problems(), "");
}

// Under -nostop a "SelectSystem" page without a choice cannot be left: the second automatic
// Next that leaves it ends setup with the guard's fatal error, -nofatal or not.
TEST_F(WizardFlowTest, NoStopGuardOnSelectSystem) {
  Script("");
  run_.options.paramStr = {"E:\\Kit\\setup.exe", "-nostop", "-nofatal"};
  TfrmMain main(nullptr, sources_);
  int beeps = 0;
  script_.ExpectForm("Setup", [&](ui::TForm&) {
    EXPECT_TRUE(ui::RunUntil([] { return IsTerminating(); }, 60000));
    beeps = script_.Beeps();
  });
  ExpectFatal("Unattended setup cannot continue on page \"SelectSystem\".");
  ui::Application().Run(main);
  EXPECT_EQ(beeps, 2);
  EXPECT_TRUE(run_.outcome.terminating);
  EXPECT_FALSE(run_.wizard.setupStarted);
  EXPECT_EQ(script_.Problems(), "");
}

// Back on the welcome page starts the autorun program beside the kit and ends setup; without
// it, Back only logs.
TEST_F(WizardFlowTest, BackOnWelcomeToAutorun) {
  Script("");
  InstalledTree();
  kit::MakeStubProgram("E:\\autorun.exe", "autorun.args");
  Walk({}, [this](TfrmMain& w) {
    EXPECT_TRUE(w.btnBack->Enabled());
    ui::UserClick(*w.btnBack);
    EXPECT_TRUE(IsTerminating());
  });
  EXPECT_TRUE(Logged("Leaving back to autorun by back at first screen."));
  // The autorun program is a real process: wait for it in real time (the test's clock is
  // simulated, so a wait on it would end at once).
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (machine_.ReadFile("E:\\autorun.args").empty() && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_FALSE(machine_.ReadFile("E:\\autorun.args").empty()) << "the autorun program runs in its own folder";
  EXPECT_EQ(script_.Problems(), "");
}

// The done texts follow the counts of fatal errors and errors.
TEST_F(WizardFlowTest, DoneTexts) {
  struct Case {
    int fatal, errors;
    const char* text;
    const char* logged;
  } cases[] = {
      {0, 0, "Please press the Finish button to exit the setup program.", nullptr},
      {0, 1,
       "An error occurred during this installation. Possibly the install was not completely successful. Please "
       "contact technical support.",
       "Done install, G_iErrorCount=1"},
      {0, 3,
       "Some errors occurred during this installation. Most likely the install was not completely successful. Please "
       "contact technical support.",
       "Done install, G_iErrorCount=3"},
      {1, 2,
       "Fatal errors occurred during this installation. Most likely the install was not completely successful. "
       "Please contact technical support.",
       "Done install, G_iFatalCount=1, G_iErrorCount=2"},
  };
  for (const Case& c : cases) {
    TfrmMain main(nullptr, sources_);
    run_.outcome.fatalCount = c.fatal;
    run_.outcome.errorCount = c.errors;
    main.SetDoneTexts();
    EXPECT_EQ(main.LabelText("lblErr2"), c.text);
    if (c.logged != nullptr) {
      EXPECT_TRUE(Logged(c.logged)) << c.logged;
    }
  }
  EXPECT_EQ(runLog_.report.second.back(), "Done install, G_iFatalCount=1, G_iErrorCount=2");
}

// Finish: with a library waiting for a restart the box asks; Yes records the restart request
// and ends setup, No only ends it. The downloader's files are deleted when there is one.
TEST_F(WizardFlowTest, FinishAndReboot) {
  for (int answer : {ui::mrYes, ui::mrNo}) {
    testkit::TempMachine machine;
    RunInForce<RunSources> runInForce;
    RunState& run = runInForce.run;
    RunSources& sources = runInForce.held;
    RunLog& runLog = runInForce.log;
    ui::Application().ResetTerminated();
    run.outcome.mustReboot = true;
    run.wizard.donePage = "DoneScreen1";
    sources.downloads = std::make_unique<TFTPFiles>(run.options, run.kind);
    const std::string downloads = DownloadFolder(run.paths);
    machine.WriteFile(downloads + "\\SETUP.LST", "fetched");
    TfrmMain main(nullptr, sources);
    main.ShowPage("DoneScreen1");
    script_.ExpectForm("Confirm", [answer](ui::TForm& form) {
      EXPECT_EQ(ui::FindControl(form, "lblMessage").Caption(),
                "You must reboot this computer before this update can take effect. Do you want to reboot now?");
      ui::UserClick(form, answer == ui::mrYes ? "btnYes" : "btnNo");
    });
    main.btnNextClick();
    EXPECT_TRUE(run.outcome.terminating);
    EXPECT_FALSE(winenv::DirectoryExists(downloads));
    EXPECT_EQ(winenv::RestartRequested(), answer == ui::mrYes);
    EXPECT_EQ(runLog.report.second.front(), "Exiting program through finish button");
  }
  EXPECT_EQ(script_.Problems(), "");
}

// "CustomMessage" leads to the done page with Finish; Back there returns to the message, and
// Back on a done page that had no message is the failed assertion.
TEST_F(WizardFlowTest, CustomMessageAndBackOnDone) {
  TfrmMain main(nullptr, sources_);
  run_.wizard.donePage = "DoneScreen1";
  run_.options.showCustomMessage = true;
  run_.options.noFatal = true;
  main.ShowPage("CustomMessage");
  main.btnNextClick();
  EXPECT_EQ(main.ActivePageName(), "DoneScreen1");
  EXPECT_EQ(main.btnNext->Caption(), "&Finish");
  EXPECT_TRUE(main.btnBack->Enabled());
  main.btnBackClick();
  EXPECT_EQ(main.ActivePageName(), "CustomMessage");
  EXPECT_EQ(main.btnNext->Caption(), "&Next >>");
  EXPECT_FALSE(main.btnBack->Enabled());
  run_.options.showCustomMessage = false;
  main.ShowPage("DoneScreen1");
  ExpectFatal("Inconsistent flags: Please contact technical support.");
  main.btnBackClick();
  EXPECT_EQ(run_.outcome.fatalCount, 1);
  EXPECT_EQ(script_.Problems(), "");
}

// The run's steps in order, seen in the log and through the stubs: backup, engine settings,
// the copy, the brand in kiv.ini, cobwright, the temporary folders, the done page; -nostop
// walks every page on the virtual clock through Finish.
class WizardRunTest : public WizardFlowTest {
protected:
  void Build(bool newInstall = false) {
    kit::SampleTreeOptions tree;
    if (!newInstall) {
      ASSERT_EQ(kit::MakeInstalledTree(tree), "");
    }
    kit::SampleKitOptions options;
    options.newInstall = newInstall;
    ASSERT_EQ(kit::MakeDiskKit(options, expansion_), "");
  }
  // LogPosition: the index of the first line of the run beginning with text.
  size_t LogPosition(const std::string& text) const {
    const std::vector<std::string> texts = MemoTexts();
    return static_cast<size_t>(
        std::find_if(texts.begin(), texts.end(), [&](const std::string& line) { return line.rfind(text, 0) == 0; }) -
        texts.begin());
  }
  // RunThatFailsOnTheReadyPage: a -nofatal run (with more options) taken to the ready page,
  // where beforeRun runs and Next starts the run; its fatal error (checked by fatalText) shows
  // the wizard again on that page, and Exit ends setup.
  void RunThatFailsOnTheReadyPage(const std::vector<std::string>& options, const std::function<void()>& beforeRun,
                                  const std::function<void(const std::string&)>& fatalText) {
    run_.options.paramStr = {"D:\\disk1\\setup.exe", "-source=D:\\", "-testmode", "-nofatal"};
    run_.options.paramStr.insert(run_.options.paramStr.end(), options.begin(), options.end());
    TfrmMain main(nullptr, sources_);
    run_.wizard.mainForm = &main;
    script_.ExpectForm("Setup", [&](ui::TForm& form) {
      auto& w = dynamic_cast<TfrmMain&>(form);
      w.Timer->SetEnabled(false);
      Act(w, "next");
      Act(w, "next");
      ASSERT_EQ(w.ActivePageName(), "ReadyToBegin");
      beforeRun();
      Act(w, "next");
      EXPECT_TRUE(w.Visible());
      EXPECT_EQ(w.ActivePageName(), "ReadyToBegin");
      ui::UserClick(*w.btnExit);
    });
    script_.ExpectForm("Fatal Error", [&](ui::TForm& form) {
      fatalText(ui::FindControl(form, "lblMessage").Caption());
      ui::UserClick(form, "BitBtn1");
    });
    ui::Application().Run(main);
    run_.wizard.mainForm = nullptr;
    EXPECT_EQ(run_.outcome.fatalCount, 1);
  }
  kit::KitExpansion expansion_;
};

TEST_F(WizardRunTest, NoStopUpdateThroughFinish) {
  Build();
  run_.options.paramStr = {"D:\\disk1\\setup.exe", "-source=D:\\", "-testmode", "-nostop", "-backup=c"};
  TfrmMain main(nullptr, sources_);
  run_.wizard.mainForm = &main;
  std::vector<std::string> pages;
  script_.ExpectForm("Setup", [&](ui::TForm&) {
    EXPECT_TRUE(ui::RunUntil([] { return IsTerminating(); }, 600000));
  });
  ui::Application().Run(main);
  run_.wizard.mainForm = nullptr;
  EXPECT_TRUE(run_.wizard.setupStarted);
  EXPECT_EQ(run_.outcome.fatalCount, 0);
  for (const auto& [relative, bytes] : expansion_.files) {
    EXPECT_EQ(machine_.ReadFile("C:\\orlenne\\" + relative), bytes) << relative;
  }
  const std::vector<std::string> order = {"Backup: Copying complete, copied 0.000 GB, 22 files",
                                          "SetupPConfig()",
                                          "Installation complete, 15 files, ",
                                          "RunCobwright()",
                                          "Leaving program through finish button."};
  for (size_t i = 1; i < order.size(); ++i) {
    EXPECT_LT(LogPosition(order[i - 1]), LogPosition(order[i])) << order[i - 1] << " before " << order[i];
  }
  EXPECT_LT(LogPosition(order.back()), MemoTexts().size());
  const std::string args = machine_.ReadFile("C:\\orlenne\\programs\\cobwright.args");
  const std::string fma = "/checkcreatetable|\n/fma=Software\\Halvern\\Cobwright\\";
  EXPECT_EQ(args.substr(0, fma.size()), fma) << args;
  EXPECT_EQ(args.substr(args.size() - 12), "|\n/adduser|\n") << args;
  EXPECT_FALSE(winenv::PathExists("C:\\orlenne\\orltmp\\old.tmp"));
  EXPECT_TRUE(winenv::PathExists("C:\\orlenne\\orltmp\\recent.tmp"));
  EXPECT_EQ(script_.Problems(), "");
}

// A new installation: the person chooses the brand and drive E: in the grid; the kit lands in
// E:\orlenne, without a backup (the folder did not exist).
TEST_F(WizardRunTest, NewInstallOnDriveE) {
  Build(/*newInstall=*/true);
  run_.options.paramStr = {"D:\\disk1\\setup.exe", "-source=D:\\", "-testmode"};
  TfrmMain main(nullptr, sources_);
  run_.wizard.mainForm = &main;
  script_.ExpectForm("Setup", [&](ui::TForm& form) {
    auto& w = dynamic_cast<TfrmMain&>(form);
    w.Timer->SetEnabled(false);
    for (const char* step : {"next", "next", "halvern", "next", "drive:E", "next"}) Act(w, step);
    ASSERT_EQ(w.ActivePageName(), "ReadyToBegin");
    Act(w, "next");
    EXPECT_EQ(w.ActivePageName(), "CustomMessage");
    EXPECT_TRUE(w.Visible());
    Act(w, "next");
    EXPECT_EQ(w.LabelText("lblErr2"), "Please press the Finish button to exit the setup program.");
    Act(w, "next");
  });
  ui::Application().Run(main);
  run_.wizard.mainForm = nullptr;
  EXPECT_TRUE(Logged("No backup: the installation folder E:\\orlenne does not exist yet"));
  for (const auto& [relative, bytes] : expansion_.files) {
    EXPECT_EQ(machine_.ReadFile("E:\\orlenne\\" + relative), bytes) << relative;
  }
  EXPECT_FALSE(winenv::PathExists("E:\\orlenne\\programs\\cobwright.args")) << "no file utility for a new install";
  EXPECT_EQ(script_.Problems(), "");
}

// A move (-movekiv): the person picks E: for the installation found on C:; the run copies the
// tree there, erases the old program files (data files stay), records the old group's removal
// and installs the kit into the new place.
TEST_F(WizardRunTest, MoveToDriveE) {
  Build();
  run_.options.paramStr = {"D:\\disk1\\setup.exe", "-source=D:\\", "-testmode", "-movekiv"};
  TfrmMain main(nullptr, sources_);
  run_.wizard.mainForm = &main;
  script_.ExpectForm("Setup", [&](ui::TForm& form) {
    auto& w = dynamic_cast<TfrmMain&>(form);
    w.Timer->SetEnabled(false);
    Act(w, "next");  // from the kit's welcome page, past its release notes
    if (w.ActivePageName() == "ReleaseNotes") Act(w, "next");
    ASSERT_EQ(w.ActivePageName(), "SelectOrlenneDrive");
    Act(w, "drive:E");
    Act(w, "next");
    ASSERT_EQ(w.ActivePageName(), "ReadyToBegin");
    Act(w, "next");
    for (int pages = 0; pages < 5 && w.ActivePageName() != "DoneScreen1" && !IsTerminating(); ++pages) Act(w, "next");
    ASSERT_EQ(w.ActivePageName(), "DoneScreen1");
    Act(w, "next");
  });
  ui::Application().Run(main);
  run_.wizard.mainForm = nullptr;
  EXPECT_EQ(run_.outcome.fatalCount, 0);
  EXPECT_TRUE(Logged("Replicating tree structure from " + run_.paths.move + " to " + run_.paths.orlenne));
  EXPECT_TRUE(Logged("..." + run_.paths.move + " has been nuked."));
  for (const auto& [relative, bytes] : expansion_.files) {
    EXPECT_EQ(machine_.ReadFile("E:\\orlenne\\" + relative), bytes) << relative;
  }
  EXPECT_FALSE(winenv::PathExists("C:\\orlenne\\programs\\norlmain.exe"));
  EXPECT_TRUE(winenv::PathExists("C:\\orlenne\\data\\ap"));
  EXPECT_EQ(winenv::RecordedDdeMacros(), std::vector<std::string>{"[DeleteGroup(\"The Halvern\")]"});
  EXPECT_EQ(script_.Problems(), "");
}

// Under -nofatal (without its backup allowance) a failed backup shows the wizard again; Next
// then tries once more, and that attempt is judged on its own: the second backup succeeds and
// the run goes on.
TEST_F(WizardRunTest, BackupRetriedAfterAFailure) {
  Build();
  run_.options.paramStr = {"D:\\disk1\\setup.exe", "-source=D:\\", "-testmode", "-nofatal"};
  TfrmMain main(nullptr, sources_);
  run_.wizard.mainForm = &main;
  machine_.AddFault("copyfail", "C:\\orlenne\\data\\ap", "0");
  script_.ExpectForm("Setup", [&](ui::TForm& form) {
    auto& w = dynamic_cast<TfrmMain&>(form);
    w.Timer->SetEnabled(false);
    run_.options.backupAllowFailure = false;
    Act(w, "next");
    Act(w, "next");
    ASSERT_EQ(w.ActivePageName(), "ReadyToBegin");
    Act(w, "next");
    EXPECT_EQ(w.ActivePageName(), "ReadyToBegin");
    EXPECT_TRUE(run_.outcome.backup.failed);
    machine_.ClearFaults();
    Act(w, "next");
    EXPECT_NE(w.ActivePageName(), "ReadyToBegin");
    EXPECT_FALSE(run_.outcome.backup.failed);
    ui::UserClick(*w.btnExit);
  });
  ExpectFatal("Error: Backup failed: Failed to back up file \"ap\". Setup cannot continue.");
  script_.ExpectForm("Confirm", [](ui::TForm& form) { ui::UserClick(form, "btnYes"); });
  ui::Application().Run(main);
  run_.wizard.mainForm = nullptr;
  EXPECT_LT(LogPosition("Installation complete, 15 files, "), MemoTexts().size());
  // The failed attempt left no backup: the retry's is the day's only one, under its name.
  EXPECT_EQ(machine_.ReadFile("C:\\orlenne\\data.bak.20261214\\data\\ap"), machine_.ReadFile("C:\\orlenne\\data\\ap"));
  EXPECT_FALSE(winenv::PathExists("C:\\orlenne\\data.bak.20261214A"));
}

// A backup that failed (a file it could not copy, here one denied) leaves no backup: the copy
// is removed. Unless failures are allowed, the update stops before it changes the product, with
// the report line and the fatal text naming the file; with -backup=f or -nofatal it goes on
// without a backup, counted, and the run does not end as a success.
struct BackupFailure {
  const char* name;
  std::vector<std::string> options;
  const char* subject;
  bool updated;      // the run went on and installed the kit
  std::string text;  // the fatal text, or the counted error's
};

void PrintTo(const BackupFailure& failure, std::ostream* out) { *out << failure.name; }

class WizardBackupFailureTest : public WizardRunTest, public ::testing::WithParamInterface<BackupFailure> {};

TEST_P(WizardBackupFailureTest, StopsTheUpdateUnlessAllowed) {
  const BackupFailure& c = GetParam();
  Build();
  const std::string oldProgram = machine_.ReadFile("C:\\orlenne\\programs\\norlmain.exe");
  run_.options.paramStr = {"D:\\disk1\\setup.exe", "-source=D:\\", "-testmode", "-nostop"};
  run_.options.paramStr.insert(run_.options.paramStr.end(), c.options.begin(), c.options.end());
  machine_.AddFault("copyfail", c.subject, "0:5");
  TfrmMain main(nullptr, sources_);
  run_.wizard.mainForm = &main;
  script_.ExpectForm("Setup", [&](ui::TForm&) { EXPECT_TRUE(ui::RunUntil([] { return IsTerminating(); }, 600000)); });
  if (!c.updated) ExpectFatal(c.text);
  ui::Application().Run(main);
  run_.wizard.mainForm = nullptr;
  EXPECT_EQ(script_.Problems(), "");
  EXPECT_TRUE(Logged("Backup: removed the incomplete copy c:\\orlenne\\data.bak.20261214"));
  EXPECT_FALSE(winenv::PathExists("C:\\orlenne\\data.bak.20261214"));
  const std::string name = std::string(c.subject).substr(std::string(c.subject).rfind('\\') + 1);
  const std::string reason = "Failed to back up file \"" + platform::base::LowerCase(name) + "\"";
  if (c.updated) {
    EXPECT_EQ(run_.outcome.fatalCount, 0);
    EXPECT_EQ(run_.outcome.errorCount, 1);
    EXPECT_EQ(run_.outcome.firstError, c.text);
    EXPECT_TRUE(Logged(c.text));
    EXPECT_TRUE(Logged("Done install, G_iErrorCount=1"));
    for (const auto& [relative, bytes] : expansion_.files)
      EXPECT_EQ(machine_.ReadFile("C:\\orlenne\\" + relative), bytes) << relative;
  } else {
    EXPECT_EQ(run_.outcome.fatalCount, 1);
    const std::vector<std::string>& report = runLog_.report.second;
    EXPECT_NE(std::find(report.begin(), report.end(), "Backup significant failure: " + reason), report.end());
    EXPECT_EQ(machine_.ReadFile("C:\\orlenne\\programs\\norlmain.exe"), oldProgram);
    EXPECT_FALSE(winenv::PathExists("C:\\orlenne\\programs\\pconfig.ini")) << "the product was changed";
    EXPECT_EQ(LogPosition("SetupPConfig()"), MemoTexts().size());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WizardBackupFailureTest,
    ::testing::Values(
        BackupFailure{"ProgramFile", {}, "C:\\orlenne\\programs\\ostwick.dll", false,
                      "Error: Backup failed: Failed to back up file \"ostwick.dll\". Setup cannot continue."},
        BackupFailure{"DataFile", {}, "C:\\orlenne\\data\\ap", false,
                      "Error: Backup failed: Failed to back up file \"ap\". Setup cannot continue."},
        BackupFailure{"ProgramFileAllowed", {"-backup=f"}, "C:\\orlenne\\programs\\ostwick.dll", true,
                      "Error: the backup copy failed; setup goes on without a backup (Failed to back up file "
                      "\"ostwick.dll\")"},
        BackupFailure{"DataFileUnderNoFatal", {"-nofatal"}, "C:\\orlenne\\data\\ap", true,
                      "Error: the backup copy failed; setup goes on without a backup (Failed to back up file \"ap\")"}),
    [](const ::testing::TestParamInfo<BackupFailure>& info) { return std::string(info.param.name); });

// Files of another system in the product's folders, named as the Windows view cannot open them
// (a trailing dot or blank, a colon, a backslash, a line end, a device's name), beside the usual
// files. The update's backup leaves each out, logged and counted, and holds every other file
// (the update goes on, not as a success); a move is refused before its first write, naming the
// first of them, with the installation left in place.
class WizardOddNamesTest : public WizardRunTest {
protected:
  // Plant: the odd names, in data and programs; their host paths.
  std::vector<std::filesystem::path> Plant() {
    std::vector<std::filesystem::path> planted;
    const std::filesystem::path root = machine_.HostPath("C:\\orlenne");
    for (const char* name : {"data/report 2024.", "data/report 2024 ", "data/a:b.dat", "programs/back\\slash.dat",
                             "programs/new\nline.dat", "programs/con.txt", "data/LPT1.dat", "programs/nul."}) {
      planted.push_back(root / name);
      std::ofstream(planted.back()) << "a file of another system";
    }
    return planted;
  }
  // HostFiles: the files below a host folder, relative, the backups left out.
  static std::set<std::string> HostFiles(const std::filesystem::path& root) {
    std::set<std::string> files;
    for (auto it = std::filesystem::recursive_directory_iterator(root); it != std::filesystem::recursive_directory_iterator();
         ++it) {
      const std::string relative = std::filesystem::relative(it->path(), root).string();
      if (relative.rfind("data.bak.", 0) == 0) {
        it.disable_recursion_pending();
        continue;
      }
      if (it->is_regular_file()) files.insert(relative);
    }
    return files;
  }
};

TEST_F(WizardOddNamesTest, TheBackupLeavesThemOutAndCountsThem) {
  Build();
  const std::filesystem::path root = machine_.HostPath("C:\\orlenne");
  // What the backup holds of the usual files: a backup of the tree as it is before the names.
  ASSERT_EQ(Backup("C:\\orlenne", "C:\\orlenne\\data", "", nullptr, 0, "C:\\reference.bak"), "");
  const std::set<std::string> usual = HostFiles(machine_.HostPath("C:\\reference.bak"));
  ASSERT_FALSE(usual.empty());
  const std::vector<std::filesystem::path> planted = Plant();
  run_.options.paramStr = {"D:\\disk1\\setup.exe", "-source=D:\\", "-testmode", "-nostop"};
  TfrmMain main(nullptr, sources_);
  run_.wizard.mainForm = &main;
  script_.ExpectForm("Setup", [&](ui::TForm&) { EXPECT_TRUE(ui::RunUntil([] { return IsTerminating(); }, 600000)); });
  ui::Application().Run(main);
  run_.wizard.mainForm = nullptr;
  EXPECT_EQ(script_.Problems(), "");
  EXPECT_EQ(run_.outcome.fatalCount, 0);
  EXPECT_EQ(run_.outcome.errorCount, static_cast<int>(planted.size()));
  EXPECT_EQ(run_.outcome.firstError.rfind("Error: the backup does not hold c:\\orlenne\\", 0), 0u) << run_.outcome.firstError;
  EXPECT_TRUE(Logged("Error: the backup does not hold c:\\orlenne\\programs\\\"new<LF>line.dat\": it holds a line feed "
                     "(LF)"));
  EXPECT_TRUE(Logged("Backup: skipped c:\\orlenne\\data\\\"report 2024.\": Windows cannot open it by that name (it ends "
                     "with a dot)"));
  std::set<std::string> backedUp = HostFiles(root / "data.bak.20261214");
  backedUp.erase("programs/bmethod.txt");  // the start-up's record of the access method, made before the backup
  EXPECT_EQ(backedUp, usual);
  for (const std::filesystem::path& file : planted) EXPECT_TRUE(std::filesystem::exists(file)) << file;
  for (const auto& [relative, bytes] : expansion_.files)
    EXPECT_EQ(machine_.ReadFile("C:\\orlenne\\" + relative), bytes) << relative;
}

TEST_F(WizardOddNamesTest, AMoveIsRefusedBeforeItsFirstWrite) {
  Build();
  const std::vector<std::filesystem::path> planted = Plant();
  const std::set<std::string> before = HostFiles(machine_.HostPath("C:\\orlenne"));
  run_.options.paramStr = {"D:\\disk1\\setup.exe", "-source=D:\\", "-testmode", "-movekiv"};
  TfrmMain main(nullptr, sources_);
  run_.wizard.mainForm = &main;
  script_.ExpectForm("Setup", [&](ui::TForm& form) {
    auto& w = dynamic_cast<TfrmMain&>(form);
    w.Timer->SetEnabled(false);
    Act(w, "next");
    if (w.ActivePageName() == "ReleaseNotes") Act(w, "next");
    ASSERT_EQ(w.ActivePageName(), "SelectOrlenneDrive");
    Act(w, "drive:E");
    Act(w, "next");
    ASSERT_EQ(w.ActivePageName(), "ReadyToBegin");
    Act(w, "next");
  });
  ExpectFatal("The move to E:\\orlenne cannot be made: Windows cannot open c:\\orlenne\\data\\\"a:b.dat\": it holds "
              "\":\" (and 7 other names, see install.log). Rename it and run setup with -movekiv again. The "
              "installation in c:\\orlenne is left in place; nothing was moved.");
  ui::Application().Run(main);
  run_.wizard.mainForm = nullptr;
  EXPECT_EQ(script_.Problems(), "");
  EXPECT_FALSE(winenv::PathExists("E:\\orlenne"));
  std::set<std::string> after = HostFiles(machine_.HostPath("C:\\orlenne"));
  after.erase("programs/bmethod.txt");  // the start-up's record of the access method
  EXPECT_EQ(after, before);
  EXPECT_EQ(LogPosition("Replicating tree structure"), MemoTexts().size());
}

// A registry the person may not change (no administrative rights) ends the workstation set-up
// at its registry step: a fatal error names the key, the kit is installed, the steps after
// it are not done, and the wizard is shown again on the ready page.
TEST_F(WizardRunTest, RegistryDenialInTheWorkstationSetUp) {
  Build();
  RunThatFailsOnTheReadyPage(
      {"-runadduser"}, [&] { machine_.AddFault("regdeny", "HKLM\\SOFTWARE\\Btrieve Technologies"); },
      [](const std::string& text) {
        EXPECT_EQ(text, "Setup could not complete the installation: Unable to open HKEY_LOCAL_MACHINE\\" +
                            std::string(kBtrieveSettingsKey) + ", error 5");
      });
  EXPECT_LT(LogPosition("Installation complete, 15 files, "), LogPosition("Running adduser-in-setup"));
  EXPECT_LT(LogPosition("Exception in the installation run: Unable to open HKEY_LOCAL_MACHINE"), MemoTexts().size());
  for (const auto& [relative, bytes] : expansion_.files) {
    EXPECT_EQ(machine_.ReadFile("C:\\orlenne\\" + relative), bytes) << relative;
  }
  machine_.ClearFaults();
  winenv::RegKey key;
  EXPECT_NE(key.Open(winenv::RegRoot::kLocalMachine, "SOFTWARE\\Btrieve Technologies"), 0u);
  EXPECT_FALSE(winenv::PathExists("C:\\WINDOWS\\bti.ini")) << "the steps after the registry are not done";
  EXPECT_EQ(LogPosition("Setting thunk status"), MemoTexts().size());
  EXPECT_EQ(script_.Problems(), "");
}

// A step that raises (the backup's source removed after the start-up) is a fatal error; the
// wizard is shown again on the ready page, where Next would start the run again.
TEST_F(WizardRunTest, StepThatRaisesShowsTheWizardAgain) {
  Build();
  RunThatFailsOnTheReadyPage(
      {}, [&] { run_.paths.data = "C:\\gone\\data"; },
      [](const std::string& text) { EXPECT_EQ(text.rfind("Setup could not complete the installation: ", 0), 0u); });
  EXPECT_EQ(machine_.ReadFile("C:\\orlenne\\programs\\norlmain.exe").find("8200"), std::string::npos);
}

}  // namespace
}  // namespace setup
