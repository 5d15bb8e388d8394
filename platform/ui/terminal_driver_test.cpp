#include "platform/ui/terminal_driver.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <iostream>
#include <sstream>
#include <string>

#include "platform/base/clock.h"
#include "platform/ui/edits.h"
#include "platform/ui/forms.h"
#include "platform/ui/list_controls.h"
#include "platform/ui/std_controls.h"

namespace platform::ui {
namespace {

// A dialog to drive: a name edit, a state combo, a check box, OK and Cancel.
struct Dialog {
  TForm form{nullptr};
  TEdit* edtName;
  TComboBox* cbState;
  TCheckBox* chkActive;
  Dialog() {
    form.SetCaption("Agent");
    edtName = new TEdit(&form);
    edtName->SetName("edtName");
    edtName->SetParent(&form);
    cbState = new TComboBox(&form);
    cbState->SetName("cbState");
    cbState->SetParent(&form);
    cbState->AddItem("NY", "U");
    cbState->AddItem("ON", "C");
    chkActive = new TCheckBox(&form);
    chkActive->SetName("chkActive");
    chkActive->SetCaption("Active");
    chkActive->SetParent(&form);
    auto* ok = new TButton(&form);
    ok->SetName("btnOk");
    ok->SetCaption("OK");
    ok->ModalResult = mrOk;
    ok->SetParent(&form);
  }
};

// RunDialog: the dialog and a confirmation box driven by a terminal driver; the outcome as
// one line.
std::string RunDialog(TerminalDriver& driver) {
  ScopedUiDriver use(driver);
  Dialog d;
  const int result = d.form.ShowModal();
  const int answer = MessageDlg("Save Agent?", mtConfirmation, mbYesNo, mrNo);
  return "RESULT " + std::to_string(result) + " " + std::to_string(answer) + " " + d.edtName->Text() + " " +
         d.cbState->Value() + " " + (d.chkActive->Checked() ? "checked" : "clear");
}

class TerminalDriverTest : public ::testing::Test {
protected:
  platform::base::SimulatedClock clock_;
  platform::base::ScopedClock useClock_{clock_};
};

// Commands act on the form as a person would; a bad command is reported and the form stays;
// a box takes a button's first letter.
TEST_F(TerminalDriverTest, CommandsDriveTheForm) {
  std::istringstream in("type edtName Caf\xC3\xA9 Ltd\nselect cbState ON\nfrob\nclick nobody\ncheck chkActive\nclick btnOk\ny\n");
  std::ostringstream out;
  TerminalDriver driver(in, out);
  EXPECT_EQ(RunDialog(driver), "RESULT 1 6 Caf\xE9 Ltd C checked");
  const std::string shown = out.str();
  EXPECT_NE(shown.find("== Agent =="), std::string::npos);
  EXPECT_NE(shown.find("edtName  edit  \"Caf\xC3\xA9 Ltd\""), std::string::npos);  // UTF-8 on the console
  EXPECT_NE(shown.find("Unknown command."), std::string::npos);
  EXPECT_NE(shown.find("No control named nobody on form \"Agent\""), std::string::npos);
  EXPECT_NE(shown.find("[Yes] [No] (Enter: Yes)? "), std::string::npos);
}

// At the end of input forms and boxes get their unattended answers: a closed console never
// hangs a run.
TEST_F(TerminalDriverTest, EndOfInputTakesUnattendedAnswers) {
  std::istringstream in("type edtName Half\n");
  std::ostringstream out;
  TerminalDriver driver(in, out);
  EXPECT_EQ(RunDialog(driver), "RESULT 2 7 Half  clear");
  EXPECT_NE(out.str().find("(end of input: No)"), std::string::npos);
}

// A control's text colour shows beside it: red for a warning, greyed for inactive text;
// the normal colour adds nothing.
TEST_F(TerminalDriverTest, TextColourShowsBesideTheControl) {
  TForm form(nullptr);
  struct Case {
    TTextColor color;
    bool enabled;
    const char* line;
  };
  const Case cases[] = {
      {TTextColor::tcNormal, true, "pnlName  panel  Required"},
      {TTextColor::tcRed, true, "pnlName  panel  Required  (red)"},
      {TTextColor::tcInactive, false, "pnlName  panel  Required  (disabled)  (greyed)"},
  };
  for (const Case& c : cases) {
    TPanel panel(&form);
    panel.SetName("pnlName");
    panel.SetCaption("Required");
    panel.FontColor = c.color;
    panel.SetEnabled(c.enabled);
    EXPECT_EQ(TerminalDriver::DescribeControl(panel), c.line);
  }
}

// Read everything the child writes to the pseudo-terminal until it closes.
std::string ReadAll(int fd) {
  std::string all;
  char buf[4096];
  for (;;) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, 10000) <= 0) break;  // a hung child fails the comparison below
    const ssize_t n = read(fd, buf, sizeof buf);
    if (n <= 0) break;
    all.append(buf, static_cast<size_t>(n));
  }
  return all;
}

// The driver works on a real terminal: a child process runs the dialog on a
// pseudo-terminal's standard input and output while the test types as a person would.
TEST_F(TerminalDriverTest, RunsOnAPseudoTerminal) {
  int master = -1;
  const pid_t pid = forkpty(&master, nullptr, nullptr, nullptr);
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    std::string outcome;
    {
      TerminalDriver driver;
      outcome = RunDialog(driver);
    }
    std::cout << "\n" << outcome << "\n" << std::flush;
    _exit(0);
  }
  const std::string typed = "type edtName Person\nkey Tab\nkey Down\nclick btnOk\nn\n";
  ASSERT_EQ(write(master, typed.data(), typed.size()), static_cast<ssize_t>(typed.size()));
  const std::string screen = ReadAll(master);
  int status = 0;
  waitpid(pid, &status, 0);
  close(master);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_NE(screen.find("RESULT 1 7 Person U clear"), std::string::npos) << screen;
  EXPECT_NE(screen.find("Agent> "), std::string::npos);
}

}  // namespace
}  // namespace platform::ui
