#include "platform/ui/ui_driver.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/base/clock.h"
#include "platform/ui/automatic_driver.h"
#include "platform/ui/edits.h"
#include "platform/ui/forms.h"
#include "platform/ui/menus.h"
#include "platform/ui/message_loop.h"
#include "platform/ui/scripted_driver.h"
#include "platform/ui/std_controls.h"
#include "platform/ui/user_input.h"
#include "testkit/temp_machine.h"

namespace platform::ui {
namespace {

// A form that asks to save on close, as the maintenance screens do.
class TfrmAsk : public TForm {
public:
  TfrmAsk() : TForm(nullptr) {
    SetCaption("Bank Maintenance");
    edtName = new TEdit(this);
    edtName->SetName("edtName");
    edtName->SetParent(this);
    btnExit = new TButton(this);
    btnExit->SetName("btnExit");
    btnExit->SetParent(this);
    btnExit->OnClick = [this](TComponent*) { Close(); };
    OnCloseQuery = [this](TComponent*, bool& canClose) {
      if (!edtName->Modified()) return;
      const int answer = MessageDlg("You have changed this Bank. Do you want to save changes?",
                                    mtConfirmation, mbYesNoCancel, mrNo);
      canClose = answer != mrCancel;
      saved = answer == mrYes;
    };
  }
  TEdit* edtName;
  TButton* btnExit;
  bool saved = false;
};

class DriverTest : public ::testing::Test {
protected:
  platform::base::SimulatedClock clock_;
  platform::base::ScopedClock useClock_{clock_};
};

// The scripted driver answers boxes and acts on forms in the order of its script.
TEST_F(DriverTest, ScriptedRunGoesAsScripted) {
  ScriptedDriver script;
  ScopedUiDriver use(script);
  script.ExpectForm("Bank Maintenance", [](TForm& f) {
    UserType(f, "edtName", "First Bank");
    UserClick(f, "btnExit");
  });
  script.ExpectBoxWithCaption("Confirm", "You have changed this Bank. Do you want to save changes?", mrYes);
  TfrmAsk form;
  EXPECT_EQ(form.ShowModal(), mrCancel);
  EXPECT_TRUE(form.saved);
  EXPECT_EQ(script.Problems(), "");
  EXPECT_EQ(script.Transcript().back(), "form \"Bank Maintenance\" closed with Cancel");
}

// A box the script does not expect stops the run with what was shown and what was expected;
// items never shown are listed too.
TEST_F(DriverTest, ScriptedDriverReportsTheUnexpected) {
  ScriptedDriver script;
  ScopedUiDriver use(script);
  std::vector<std::string> reported;
  script.OnProblem = [&](const std::string& p) { reported.push_back(p); };
  script.ExpectBox("Are you sure? Delete this Bank?", mrYes);
  try {
    MessageDlg("Must enter a Bank Code before saving", mtWarning, mbOK, mrOk);
    FAIL() << "no error";
  } catch (const EUiDriverError& e) {
    EXPECT_EQ(std::string(e.what()),
              "Unexpected message box \"Warning\" (OK): Must enter a Bank Code before saving (the script "
              "expected message box \"Are you sure? Delete this Bank?\" answered Yes)");
  }
  EXPECT_EQ(reported.size(), 1u);
  EXPECT_EQ(script.Problems(), reported[0] + "\nNever shown: message box \"Are you sure? Delete this Bank?\" answered Yes\n");

  // A form that is not in the script is not shown at all.
  ScriptedDriver empty;
  ScopedUiDriver useEmpty(empty);
  TfrmAsk form;
  EXPECT_THROW(form.ShowModal(), EUiDriverError);
  EXPECT_FALSE(form.Visible());
  EXPECT_EQ(empty.Problems(), "Unexpected form \"Bank Maintenance\" (the script expected nothing more)\n");
}

// The automatic driver gives every box the answer its call site named and logs it; without
// one the default button; modal forms close with their unattended result.
TEST_F(DriverTest, AutomaticDriverAnswersAndLogs) {
  std::vector<std::string> log;
  AutomaticDriver driver([&](const std::string& line) { log.push_back(line); });
  ScopedUiDriver use(driver);
  struct Case {
    TMsgDlgButtons buttons;
    int unattended;
    int defaultAnswer;
    int expected;
    const char* line;
  } cases[] = {
      {mbYesNo, mrNo, mrNone, mrNo, "Defaulting to No for suppressed message box (Yes/No): Q"},
      {mbOKCancel, mrNone, mrCancel, mrCancel, "Defaulting to Cancel for suppressed message box (OK/Cancel): Q"},
      {mbAbortRetryIgnore, mrIgnore, mrRetry, mrIgnore,
       "Defaulting to Ignore for suppressed message box (Abort/Retry/Ignore): Q"},
      {mbYesNoCancel, mrOk, mrNone, mrYes, "Defaulting to Yes for suppressed message box (Yes/No/Cancel): Q"},
      {mbCancel, mrOk, mrNone, mrCancel, "Defaulting to Cancel for suppressed message box (Cancel): Q"},
  };
  for (const auto& c : cases) {
    log.clear();
    EXPECT_EQ(MessageDlg("Q", mtConfirmation, c.buttons, c.unattended, c.defaultAnswer), c.expected);
    EXPECT_EQ(log, std::vector<std::string>{c.line});
  }

  TfrmAsk form;
  log.clear();
  EXPECT_EQ(form.ShowModal(), mrCancel);
  EXPECT_EQ(log, std::vector<std::string>{"Closing form \"Bank Maintenance\" unattended with Cancel"});

  // Without an unattended result the form closes with Cancel, and the log names that answer.
  form.UnattendedResult = mrNone;
  log.clear();
  EXPECT_EQ(form.ShowModal(), mrCancel);
  EXPECT_EQ(log, std::vector<std::string>{"Closing form \"Bank Maintenance\" unattended with Cancel"});

  form.UnattendedResult = mrOk;
  EXPECT_EQ(form.ShowModal(), mrOk);
  form.OnUnattended = [](TForm& f) {
    UserType(f, "edtName", "Unattended Bank");
    UserClick(f, "btnExit");
  };
  EXPECT_EQ(form.ShowModal(), mrCancel);
  EXPECT_FALSE(form.saved);  // the save question was answered No
}

// An unattended action that fails stops that showing only: the next showing runs it again.
TEST_F(DriverTest, AutomaticDriverRunsTheUnattendedActionAtEachShowing) {
  AutomaticDriver driver([](const std::string&) {});
  ScopedUiDriver use(driver);
  TForm form(nullptr);
  int runs = 0;
  form.OnUnattended = [&](TForm& f) {
    if (++runs == 1) throw EInvalidOperation("not ready");
    f.SetModalResult(mrOk);
  };
  EXPECT_THROW(form.ShowModal(), EInvalidOperation);
  EXPECT_EQ(form.ShowModal(), mrOk);
  EXPECT_EQ(runs, 2);
}

// An unattended action that ends the program from a button (a wizard's Finish) is logged with
// that button, not as the form closed with its unattended answer.
TEST_F(DriverTest, AutomaticDriverNamesTheButtonThatEndedTheProgram) {
  std::vector<std::string> log;
  AutomaticDriver driver([&](const std::string& line) { log.push_back(line); });
  ScopedUiDriver use(driver);
  TForm form(nullptr);
  form.SetCaption("Setup");
  auto* next = new TButton(&form);
  next->SetName("btnNext");
  next->SetParent(&form);
  next->SetCaption("&Finish");
  next->OnClick = [](TComponent*) { Application().Terminate(); };
  form.OnUnattended = [&](TForm&) { next->Click(); };
  EXPECT_EQ(form.ShowModal(), mrCancel);
  Application().ResetTerminated();
  EXPECT_EQ(log, (std::vector<std::string>{"Running the unattended action of form \"Setup\"",
                                           "Form \"Setup\" ended the program with its Finish button"}));
}

// A form whose close query always refuses stops an unattended run rather than looping.
TEST_F(DriverTest, AutomaticDriverStopsAFormThatWillNotClose) {
  AutomaticDriver driver([](const std::string&) {});
  ScopedUiDriver use(driver);
  TForm form(nullptr);
  form.SetCaption("Stubborn");
  form.OnCloseQuery = [](TComponent*, bool& canClose) { canClose = false; };
  EXPECT_THROW(form.ShowModal(), EUiDriverError);
  EXPECT_FALSE(form.Visible());
}

// Timers keep ticking while a modal form waits for its person.
TEST_F(DriverTest, TimersRunDuringModalForms) {
  ScriptedDriver script;
  ScopedUiDriver use(script);
  TForm form(nullptr);
  form.SetCaption("Beta Software Warning");
  auto* timer = new TTimer(&form);
  timer->SetInterval(175);
  int ticks = 0;
  timer->OnTimer = [&](TComponent*) { ++ticks; };
  script.ExpectForm("Beta Software Warning", [](TForm& f) {
    RunFor(1750);
    f.SetModalResult(mrOk);
  });
  EXPECT_EQ(form.ShowModal(), mrOk);
  EXPECT_EQ(ticks, 10);
}

// A right click shows the popup menu; the driver's choice is clicked.
TEST_F(DriverTest, PopupMenuChoice) {
  ScriptedDriver script;
  ScopedUiDriver use(script);
  TForm form(nullptr);
  auto* edit = new TEdit(&form);
  edit->SetParent(&form);
  auto* menu = new TPopupMenu(&form);
  std::string chosen;
  for (const char* caption : {"Today", "End of &Month"}) {
    menu->Add(caption, 0, [&, caption](TComponent*) { chosen = caption; });
  }
  edit->SetPopupMenu(menu);
  form.Show();
  script.ExpectMenu("End of Month");
  UserRightClick(*edit);
  EXPECT_EQ(chosen, "End of &Month");
  EXPECT_EQ(script.Problems(), "");
  AutomaticDriver automatic([](const std::string&) {});
  ScopedUiDriver useAutomatic(automatic);
  chosen.clear();
  UserRightClick(*edit);
  EXPECT_EQ(chosen, "");
}

// A person's click while the program works: the driver acts on a shown progress window at its
// n-th turn (each ProcessMessages with that window shown), and a turn never nests.
TEST_F(DriverTest, ActOnFormAtTurnWhileTheProgramWorks) {
  ScriptedDriver script;
  ScopedUiDriver use(script);
  TForm other(nullptr);
  other.SetCaption("Other");
  other.Show();
  ProcessMessages();  // a turn without the progress window: not counted for it
  TForm status(nullptr);
  status.SetCaption("Print Status");
  auto* cancel = new TButton(&status);
  cancel->SetParent(&status);
  int clicks = 0;
  int nestedTurnsSeen = 0;
  cancel->OnClick = [&](TComponent*) {
    ++clicks;
    ProcessMessages();  // processing messages inside a turn gives no turn of its own
  };
  script.ActOnFormAtTurn("Print Status", 2, [&](TForm& f) {
    EXPECT_EQ(&f, &status);
    UserClick(*cancel);
  });
  script.ActOnFormAtTurn("Print Status", 3, [&](TForm&) { ++nestedTurnsSeen; });
  status.Show();
  ProcessMessages();
  EXPECT_EQ(clicks, 0);
  ProcessMessages();
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(nestedTurnsSeen, 0);  // the click's own ProcessMessages was no turn
  status.Hide();
  ProcessMessages();  // not shown: not a turn of it
  EXPECT_EQ(nestedTurnsSeen, 0);
  EXPECT_EQ(script.Problems(), "Never acted on: form \"Print Status\" at turn 3 (seen at 2)\n");
  status.Show();
  ProcessMessages();
  EXPECT_EQ(nestedTurnsSeen, 1);
  EXPECT_EQ(script.Problems(), "");
  EXPECT_EQ(ShowingForms(), (std::vector<TForm*>{&other, &status}));
}

// Without a driver installed, a machine that names no UI mode runs unattended.
TEST_F(DriverTest, DefaultDriverIsAutomatic) {
  testkit::TempMachine machine;
  EXPECT_EQ(MessageDlg("Continue without a person?", mtConfirmation, mbYesNo, mrNo), mrNo);
  TForm form(nullptr);
  form.UnattendedResult = mrOk;
  EXPECT_EQ(Application().Run(form), mrOk);
}

}  // namespace
}  // namespace platform::ui
