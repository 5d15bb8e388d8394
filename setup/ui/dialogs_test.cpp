// File: setup/ui/dialogs_test.cpp
// The installer's windows driven as a person would (scripted driver) and unattended
// (automatic driver).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/automatic_driver.h"
#include "platform/ui/user_input.h"
#include "setup/core/fatal.h"
#include "setup/core/install_log.h"
#include "setup/core/setup_test_fixture.h"
#include "setup/ui/windows_test_fixture.h"
#include "setup/ui/beta_warning_form.h"
#include "setup/ui/building_list_form.h"
#include "setup/ui/critical_handler.h"
#include "setup/ui/debug_log_form.h"
#include "setup/ui/file_problem_forms.h"
#include "setup/ui/insert_form.h"
#include "setup/ui/progress_form.h"
#include "setup/ui/release_notes_form.h"
#include "setup/ui/simple_message.h"
#include "setup/ui/splash_form.h"
#include "setup/ui/support_form.h"
#include "setup/ui/view_script_form.h"
#include "setup/ui/windows.h"
#include "setup/ui/yes_no.h"

namespace setup {
namespace {

namespace ui = platform::ui;

// DebugKeys: n releases of Ctrl+D (or shift) on a button, as a person types them.
void DebugKeys(ui::TForm& form, std::string_view button, int n, ui::TShiftState shift = ui::ssCtrl) {
  auto& b = dynamic_cast<ui::TWinControl&>(ui::FindControl(form, button));
  ASSERT_TRUE(ui::UserFocus(b));
  for (int i = 0; i < n; ++i) ui::UserKey(form, 'D', shift);
}

bool DebugLogShown() { return RunWindows().debugLog && RunWindows().debugLog->Visible(); }

class DialogsTest : public SetupWindowsTest {};

// SMessage: the kind chooses the caption, whether Cancel shows and where OK stands; the call
// and the button pressed are logged.
TEST_F(DialogsTest, SMessageKinds) {
  struct Case {
    TSMessageKind kind;
    const char* caption;
    const char* name;
    bool cancelShown;
  } cases[] = {
      {smOkWarn, "Warning", "smOkWarn", false},          {smOkNote, "Note", "smOkNote", false},
      {smOkError, "Error", "smOkError", false},          {smOkCancelWarn, "Warning", "smOkCancelWarn", true},
      {smOkCancelNote, "Note", "smOkCancelNote", true},  {smOkCancelError, "Error", "smOkCancelError", true},
  };
  for (const Case& c : cases) {
    runLog_.log.memo.clear();
    script_.ExpectForm(c.caption, [&c](ui::TForm& form) {
      auto& w = dynamic_cast<TfrmSimpleMessage&>(form);
      EXPECT_EQ(w.lblMessage->Caption(), "Disk is full");
      EXPECT_EQ(w.btnCancel->Visible(), c.cancelShown) << c.name;
      EXPECT_EQ(w.btnOk->Left, c.cancelShown ? 200 : 280) << c.name;
      ui::UserClick(form, c.cancelShown ? "btnCancel" : "btnOk");
    });
    EXPECT_EQ(SMessage(RunWindows().SimpleMessage(), "Disk is full", c.kind), c.cancelShown ? ui::mrCancel : ui::mrOk)
        << c.name;
    EXPECT_EQ(MemoTexts(), (std::vector<std::string>{std::string("SMessage(\"Disk is full\", ") + c.name + ")",
                                                     c.cancelShown ? "User pressed Cancel." : "User pressed Ok."}));
  }
  EXPECT_EQ(script_.Problems(), "");
}

// YesNo and CriticalHandler log the question and the answer as report lines too.
TEST_F(DialogsTest, YesNoAndCriticalHandlerLog) {
  script_.ExpectForm("Exit Setup", [](ui::TForm& form) {
    EXPECT_EQ(ui::FindControl(form, "lblMessage").Caption(), "Do you want to exit?");
    ui::UserClick(form, "btnYes");
  });
  script_.ExpectForm("Error", [](ui::TForm& form) {
    EXPECT_TRUE(ui::FindControl(form, "btnIgnore").Visible());
    ui::UserClick(form, "btnIgnore");
  });
  script_.ExpectForm("Error", [](ui::TForm& form) { ui::UserKey(form, ui::VK_ESCAPE); });
  EXPECT_EQ(YesNo(RunWindows().YesNo(), "Exit Setup", "Do you want to exit?", ui::mrYes), ui::mrYes);
  EXPECT_EQ(CriticalHandler(RunWindows().CriticalHandler(), "Unable to copy a.dll"), ui::mrIgnore);
  EXPECT_EQ(CriticalHandler(RunWindows().CriticalHandler(), "Unable to copy b.dll"), ui::mrCancel);
  const std::vector<std::string> want = {"YesNo(\"Exit Setup\", \"Do you want to exit?\")", "User pressed Yes.",
                                         "CriticalHandler(\"Unable to copy a.dll\")",      "User pressed Ignore.",
                                         "CriticalHandler(\"Unable to copy b.dll\")",      "User pressed Cancel."};
  EXPECT_EQ(MemoTexts(), want);
  EXPECT_EQ(runLog_.report.second, want);
  EXPECT_EQ(script_.Problems(), "");
}

// The locked-files and unwritable-files windows show Ignore only under -nofatal, open short,
// and grow when Details is pressed.
TEST_F(DialogsTest, FileProblemWindows) {
  for (bool noFatal : {false, true}) {
    run_.options.noFatal = noFatal;
    script_.ExpectForm("Files are locked", [noFatal](ui::TForm& form) {
      auto& w = dynamic_cast<TfrmLockedFiles&>(form);
      EXPECT_EQ(w.btnIgnore->Visible(), noFatal);
      EXPECT_EQ(w.Height, 201);
      EXPECT_FALSE(w.mmoDetails->Enabled());
      ui::UserClick(*w.btnDetails);
      EXPECT_EQ(w.Height, 327);
      EXPECT_TRUE(w.mmoDetails->Enabled());
      EXPECT_FALSE(w.btnDetails->Enabled());
      ui::UserClick(form, noFatal ? "btnIgnore" : "btnRetry");
    });
    TfrmLockedFiles& locked = RunWindows().LockedFiles();
    locked.lblLockMessage->SetCaption("Some files are locked");
    locked.mmoDetails->SetLines({"C:\\Orlenne\\programs\\a.dll locked by: PC1"});
    EXPECT_EQ(locked.ShowModal(), noFatal ? ui::mrIgnore : ui::mrRetry);
  }
  SetBrand(true);
  script_.ExpectForm("Unable to write files", [](ui::TForm& form) {
    auto& w = dynamic_cast<TfrmCantWriteFiles&>(form);
    EXPECT_EQ(w.Height, 192);
    EXPECT_NE(w.lblMessage->Caption().find("Probably a user is running Quillet. "), std::string::npos);
    EXPECT_EQ(w.mmoDetails->Text(), "Can't write to \"C:\\Orlenne\\a.dll\", GetLastError=32. ");
    ui::UserClick(*w.btnDetails);
    EXPECT_EQ(w.Height, 341);
    ui::UserClick(form, "btnCancel");
  });
  RunWindows().CantWriteFiles().mmoDetails->SetText("Can't write to \"C:\\Orlenne\\a.dll\", GetLastError=32. ");
  EXPECT_EQ(RunWindows().CantWriteFiles().ShowModal(), ui::mrCancel);
  EXPECT_EQ(MemoTexts(), (std::vector<std::string>{"User pressed Retry.", "User pressed Ignore.", "User pressed Cancel."}));
  EXPECT_EQ(script_.Problems(), "");
}

// Ctrl+D: two releases with Ctrl alone held on a watched button open the debug log; Ctrl+Shift+D
// does not count; the simple message's OK counts only while Cancel is hidden; the counts start
// again when the window is shown.
TEST_F(DialogsTest, DebugKeys) {
  WriteLog("an earlier line");
  struct Case {
    const char* what;
    TSMessageKind kind;
    const char* button;
    int releases;
    ui::TShiftState shift;
    bool opens;
  } cases[] = {
      {"Cancel twice", smOkCancelNote, "btnCancel", 2, ui::ssCtrl, true},
      {"Cancel once", smOkCancelNote, "btnCancel", 1, ui::ssCtrl, false},
      {"Ctrl+Shift+D", smOkCancelNote, "btnCancel", 2, ui::ssCtrl | ui::ssShift, false},
      {"OK with Cancel shown", smOkCancelNote, "btnOk", 2, ui::ssCtrl, false},
      {"OK with Cancel hidden", smOkNote, "btnOk", 2, ui::ssCtrl, true},
  };
  for (const Case& c : cases) {
    if (RunWindows().debugLog) RunWindows().debugLog->Hide();
    script_.ExpectForm("Note", [&c](ui::TForm& form) {
      DebugKeys(form, c.button, c.releases, c.shift);
      EXPECT_EQ(DebugLogShown(), c.opens) << c.what;
      ui::UserClick(form, "btnOk");
    });
    SMessage(RunWindows().SimpleMessage(), "text", c.kind);
  }
  // One release before a new showing and one after do not add up to two.
  if (RunWindows().debugLog) RunWindows().debugLog->Hide();
  for (int i = 0; i < 2; ++i) {
    script_.ExpectForm("Warning", [](ui::TForm& form) {
      DebugKeys(form, "btnCancel", 1);
      ui::UserClick(form, "btnOk");
    });
    SMessage(RunWindows().SimpleMessage(), "text", smOkCancelWarn);
  }
  EXPECT_FALSE(DebugLogShown());
  // The window holds every line of the run.
  RunWindows().ShowDebugLog();
  EXPECT_EQ(DebugLogWindow().mmoDebugLog->Lines().front(), "TESTPC:tester 2026/12/14 10:00:00 an earlier line");
  EXPECT_EQ(DebugLogWindow().mmoDebugLog->Lines().size(), runLog_.log.memo.size());
  EXPECT_EQ(script_.Problems(), "");
}

// The other windows' watched buttons: YesNo's No, CriticalHandler's Cancel, Details of the
// file windows, the insert prompt's Cancel and the fatal window's Close.
TEST_F(DialogsTest, DebugKeysOnEveryWatchedButton) {
  struct Case {
    const char* caption;
    const char* button;
    std::function<void()> show;
  } cases[] = {
      {"Question", "btnNo", [] { YesNo(RunWindows().YesNo(), "Question", "q", ui::mrNo); }},
      {"Error", "btnCancel", [] { CriticalHandler(RunWindows().CriticalHandler(), "c"); }},
      {"Files are locked", "btnDetails", [] { RunWindows().LockedFiles().ShowModal(); }},
      {"Unable to write files", "btnDetails", [] { RunWindows().CantWriteFiles().ShowModal(); }},
      {"Insert Disk", "btnCancel", [] { RunWindows().InsertDisk()->ShowModal(); }},
      {"Fatal Error", "BitBtn1", [] { ShowFatalError("f"); }},
  };
  run_.options.noFatal = true;
  for (const Case& c : cases) {
    if (RunWindows().debugLog) RunWindows().debugLog->Hide();
    script_.ExpectForm(c.caption, [&c](ui::TForm& form) {
      DebugKeys(form, c.button, 1);
      EXPECT_FALSE(DebugLogShown()) << c.caption;
      DebugKeys(form, c.button, 1);
      EXPECT_TRUE(DebugLogShown()) << c.caption;
      form.SetModalResult(ui::mrCancel);
    });
    c.show();
  }
  EXPECT_EQ(script_.Problems(), "");
}

// The beta warning: OK stays disabled until the box is checked and again when it is cleared;
// the label's colour cycles on a 175 ms timer while it is shown.
TEST_F(DialogsTest, BetaWarning) {
  script_.ExpectForm("Beta Software Warning", [this](ui::TForm& form) {
    auto& w = dynamic_cast<TfrmBetaWarning&>(form);
    EXPECT_FALSE(w.btnOk->Enabled());
    EXPECT_EQ(w.Label1FontColor(), 255u);
    ui::UserClick(*w.chkYepYepYep);
    EXPECT_TRUE(w.btnOk->Enabled());
    ui::UserClick(*w.chkYepYepYep);
    EXPECT_FALSE(w.btnOk->Enabled());
    clock_.AdvanceTime(175 * 10);
    ui::ProcessMessages();
    EXPECT_NEAR(w.Hue(), 0.013, 1e-9);  // late ticks are not caught up
    for (int i = 0; i < 80; ++i) {
      clock_.AdvanceTime(175);
      ui::ProcessMessages();
    }
    EXPECT_NEAR(w.Hue(), 81 * 0.013 - 1, 1e-9);
    EXPECT_EQ(w.Label1FontColor(), HueColor(w.Hue()));
    ui::UserClick(*w.chkYepYepYep);
    ui::UserClick(*w.btnOk);
  });
  EXPECT_EQ(BetaWarningWindow().ShowModal(), ui::mrOk);
  EXPECT_FALSE(BetaWarningWindow().Timer1->Enabled());
  EXPECT_EQ(script_.Problems(), "");
}

// HueColor at the six borders of its parts and inside one.
TEST(HueColorTest, SegmentBorders) {
  struct Case {
    double hue;
    uint32_t color;
  } cases[] = {
      {0.0, 0x0000FF},      {1.0 / 6, 0x00FFFF}, {2.0 / 6, 0x00FF00}, {3.0 / 6, 0xFFFF00},
      {4.0 / 6, 0xFF0000},  {5.0 / 6, 0xFF00FF}, {1.0, 0x0000FF},
      {1.0 / 12, 0x0080FF},  // red 255, green half-way (127.5 rounds to 128)
  };
  for (const Case& c : cases) EXPECT_EQ(HueColor(c.hue), c.color) << c.hue;
}

// The support dialog shows the settings, keeps the exclusive groups exclusive, stores
// everything on OK and nothing on Cancel.
TEST_F(DialogsTest, SupportDialog) {
  run_.paths.source = "E:\\Kit";
  run_.paths.windows = "C:\\WINDOWS";
  run_.paths.kivIniFile = "C:\\cfg\\kiv.ini";
  run_.options.forceUpdate = true;
  run_.kit.systemType = kSystemQuillet;
  script_.ExpectForm("Support Options", [](ui::TForm& form) {
    auto& w = dynamic_cast<TfrmSupport&>(form);
    EXPECT_EQ(SupportBoxes().size(), 21u);
    EXPECT_TRUE(w.Find<ui::TCheckBox>("chkForceUpdate")->Checked());
    EXPECT_TRUE(w.Find<ui::TCheckBox>("chkNoLockCheck")->Checked());
    EXPECT_TRUE(w.chkQuillet->Checked());
    EXPECT_EQ(w.edtSourcePath->Text(), "E:\\Kit");
    EXPECT_EQ(w.edtKivIniLoc->Text(), "");
    ui::UserClick(form, "chkForceNew");
    EXPECT_FALSE(w.Find<ui::TCheckBox>("chkForceUpdate")->Checked());
    ui::UserClick(form, "chkHalvern");
    EXPECT_FALSE(w.chkQuillet->Checked());
    ui::UserClick(form, "chkForceMicrokernel");
    ui::UserClick(form, "chkForceRequester");
    EXPECT_FALSE(w.Find<ui::TCheckBox>("chkForceMicrokernel")->Checked());
    ui::UserClick(form, "chkForceOverWrite");
    ui::UserClick(form, "chkNoOverwrite");
    EXPECT_FALSE(w.Find<ui::TCheckBox>("chkForceOverWrite")->Checked());
    ui::UserType(form, "edtSourcePath", "F:\\Kit2\\");
    ui::UserType(form, "edtOrlennePath", "D:\\Orlenne");
    ui::UserType(form, "edtWindowsPath", "");
    ui::UserClick(form, "btnCancel");
  });
  EXPECT_EQ(SupportWindow().ShowModal(), ui::mrCancel);
  EXPECT_TRUE(run_.options.forceUpdate);
  EXPECT_FALSE(run_.options.forceNew);
  EXPECT_EQ(run_.kit.systemType, kSystemQuillet);
  EXPECT_EQ(run_.paths.source, "E:\\Kit");

  script_.ExpectForm("Support Options", [](ui::TForm& form) {
    ui::UserClick(form, "chkForceNew");
    ui::UserClick(form, "chkHalvern");
    ui::UserClick(form, "chkNoLockCheck");
    ui::UserType(form, "edtSourcePath", "F:\\Kit2\\");
    ui::UserType(form, "edtOrlennePath", "D:\\Orlenne");
    ui::UserType(form, "edtWindowsPath", "");
    ui::UserKey(form, ui::VK_DELETE);  // the selected text goes
    ui::UserClick(form, "btnOk");
  });
  EXPECT_EQ(SupportWindow().ShowModal(), ui::mrOk);
  EXPECT_TRUE(run_.options.forceNew);
  EXPECT_FALSE(run_.options.forceUpdate);
  EXPECT_FALSE(run_.options.noLockCheck);
  EXPECT_EQ(run_.kit.systemType, kSystemHalvern);
  EXPECT_EQ(run_.paths.source, "F:\\Kit2");
  EXPECT_TRUE(run_.options.forceSourcePath);
  EXPECT_EQ(run_.paths.orlenne, "D:\\Orlenne");
  EXPECT_TRUE(run_.options.forceOPath);
  EXPECT_TRUE(run_.paths.orlenneSet);
  EXPECT_EQ(run_.paths.windows, "");
  EXPECT_FALSE(run_.options.forceWPath);
  EXPECT_EQ(run_.paths.kivIniFile, "");  // the empty edit cleared the -kivini= value

  // Neither brand box checked leaves the brand as it was.
  script_.ExpectForm("Support Options", [](ui::TForm& form) {
    ui::UserClick(form, "chkHalvern");
    ui::UserType(form, "edtKivIniLoc", "C:\\cfg\\other.ini");
    ui::UserClick(form, "btnOk");
  });
  SupportWindow().ShowModal();
  EXPECT_EQ(run_.kit.systemType, kSystemHalvern);
  EXPECT_EQ(run_.paths.kivIniFile, "C:\\cfg\\other.ini");
  EXPECT_EQ(script_.Problems(), "");
}

// An owner's windows, installed, are the ones reached: they show and store the owner's records,
// not the run's, and the debug log window among them takes the new log lines. When the owner's
// scope ends the run's own windows are reached again, and its debug log takes the lines.
TEST_F(DialogsTest, OwnersWindowsServeTheirRecords) {
  RunOptions options;
  options.noFatal = true;
  RunPaths paths;
  paths.source = "G:\\Kit\\";
  RunKit kit;
  TfrmDebugLog& runDebugLog = RunWindows().DebugLog();
  {
    SetupWindows windows(options, paths, kit, runLog_.log);
    ScopedSetupWindows useWindows(windows, runLog_);
    EXPECT_EQ(&RunWindows(), &windows);

    script_.ExpectForm("Support Options", [](ui::TForm& form) {
      auto& w = dynamic_cast<TfrmSupport&>(form);
      EXPECT_EQ(w.edtSourcePath->Text(), "G:\\Kit");
      ui::UserClick(form, "chkQuillet");
      ui::UserType(form, "edtOrlennePath", "D:\\Orlenne");
      ui::UserClick(form, "btnOk");
    });
    EXPECT_EQ(SupportWindow().ShowModal(), ui::mrOk);
    EXPECT_EQ(kit.systemType, kSystemQuillet);
    EXPECT_EQ(paths.orlenne, "D:\\Orlenne");
    EXPECT_TRUE(options.forceOPath);
    EXPECT_EQ(run_.kit.systemType, kSystemNone);
    EXPECT_EQ(run_.paths.orlenne, "");

    script_.ExpectForm("Files are locked", [](ui::TForm& form) {
      EXPECT_TRUE(ui::FindControl(form, "btnIgnore").Visible());
      ui::UserClick(form, "btnIgnore");
    });
    EXPECT_EQ(windows.LockedFiles().ShowModal(), ui::mrIgnore);

    windows.ShowDebugLog();
    WriteLog("a line for the owner's debug log");
    EXPECT_EQ(windows.DebugLog().mmoDebugLog->Lines(), runLog_.log.memo);
    EXPECT_NE(runLog_.log.memo.back().find("a line for the owner's debug log"), std::string::npos);
    windows.DebugLog().Hide();
  }
  EXPECT_EQ(RunWindows().support, nullptr);
  WriteLog("a line for the run's debug log");
  EXPECT_EQ(runDebugLog.mmoDebugLog->Lines().back(), runLog_.log.memo.back());
  EXPECT_EQ(script_.Problems(), "");
}

// The progress window's caption moves the file name 4 pixels past its end; the splash and the
// working panel show their texts; the script holder fills its memo when shown.
TEST_F(DialogsTest, ProgressSplashAndScriptHolder) {
  TfrmProgress& progress = ProgressWindow();
  EXPECT_EQ(progress.Caption(), "Installing disk 1");
  EXPECT_EQ(progress.ProgressBar->Max, 65000);
  progress.ChangeCaption("Expanding:");
  EXPECT_EQ(progress.lblCaption->Caption(), "Expanding:");
  EXPECT_EQ(progress.lblProgFileName->Left, progress.lblCaption->Left + LabelTextWidth("Expanding:") + 4);
  EXPECT_EQ(SplashWindow().Panel1->Caption(), "Initializing...");
  SplashWindow().ChangeMessage("Downloading Setup...");
  EXPECT_EQ(SplashWindow().Panel1->Caption(), "Downloading Setup...");
  EXPECT_EQ(BuildingListWindow().panWorking->Caption(), "Building file list...");

  ViewScriptWindow().Script = {"[Options]", "-nostop"};
  script_.ExpectForm("View Script File", [](ui::TForm& form) {
    EXPECT_EQ(dynamic_cast<TfrmViewScript&>(form).mmoMemo->Lines(), (std::vector<std::string>{"[Options]", "-nostop"}));
    form.Close();
  });
  ViewScriptWindow().ShowModal();
  script_.ExpectForm("Release Notes", [](ui::TForm& form) { ui::UserClick(form, "btnClose"); });
  EXPECT_EQ(ReleaseNotesWindow().ShowModal(), ui::mrCancel);
  EXPECT_EQ(script_.Problems(), "");
}

// Unattended, every window ends with its own answer: notes, warnings and errors OK; the
// critical handler, the file windows and the insert prompt Cancel; an exit question its
// caller's answer; the beta warning Cancel; the support dialog OK with nothing changed; the
// viewers closed.
TEST_F(DialogsTest, UnattendedAnswers) {
  std::vector<std::string> decisions;
  ui::AutomaticDriver automatic([&](const std::string& line) { decisions.push_back(line); });
  ui::ScopedUiDriver use(automatic);
  run_.paths.source = "E:\\Kit";
  EXPECT_EQ(SMessage(RunWindows().SimpleMessage(), "Unable to make directory \"C:\\x\"", smOkError), ui::mrOk);
  EXPECT_EQ(SMessage(RunWindows().SimpleMessage(), "Continue?", smOkCancelWarn), ui::mrOk);
  EXPECT_EQ(SMessage(RunWindows().SimpleMessage(), "Continue?", smOkCancelWarn, ui::mrCancel), ui::mrCancel);
  EXPECT_EQ(CriticalHandler(RunWindows().CriticalHandler(), "Unable to copy"), ui::mrCancel);
  EXPECT_EQ(RunWindows().LockedFiles().ShowModal(), ui::mrCancel);
  EXPECT_EQ(RunWindows().CantWriteFiles().ShowModal(), ui::mrCancel);
  EXPECT_EQ(RunWindows().InsertDisk()->ShowModal(), ui::mrCancel);
  EXPECT_EQ(YesNo(RunWindows().YesNo(), "Exit Setup", "Exit?", ui::mrYes), ui::mrYes);
  EXPECT_EQ(YesNo(RunWindows().YesNo(), "Question", "Reboot?", ui::mrNo), ui::mrNo);
  EXPECT_EQ(BetaWarningWindow().ShowModal(), ui::mrCancel);
  EXPECT_EQ(SupportWindow().ShowModal(), ui::mrOk);
  EXPECT_FALSE(run_.options.forceSourcePath);
  EXPECT_EQ(ReleaseNotesWindow().ShowModal(), ui::mrCancel);
  EXPECT_EQ(ViewScriptWindow().ShowModal(), ui::mrCancel);
  EXPECT_EQ(decisions.size(), 13u);
  EXPECT_EQ(decisions.front(), "Running the unattended action of form \"Error\"");
  // The setup dialogs are answered by their buttons, so the log tells the answers as a
  // person's: in order, OK, OK, Cancel (the message boxes), Cancel (critical handler, locked
  // and unwritable files; the insert prompt logs no press), Yes, No.
  std::vector<std::string> pressed;
  for (const std::string& text : MemoTexts()) {
    if (text.rfind("User pressed ", 0) == 0) pressed.push_back(text);
  }
  EXPECT_EQ(pressed, (std::vector<std::string>{"User pressed Ok.", "User pressed Ok.", "User pressed Cancel.",
                                                "User pressed Cancel.", "User pressed Cancel.", "User pressed Cancel.",
                                                "User pressed Yes.", "User pressed No."}));
}

}  // namespace
}  // namespace setup
