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
#include "platform/ui/busy_run.h"
#include "platform/ui/edits.h"
#include "platform/ui/forms.h"
#include "platform/ui/list_controls.h"
#include "platform/ui/message_loop.h"
#include "platform/ui/page_control.h"
#include "platform/ui/std_controls.h"
#include "platform/ui/list_view.h"
#include "platform/ui/string_grid.h"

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

// StatusWindow: a window shown while the program works, with a Cancel button that counts
// its clicks.
struct StatusWindow {
  TForm form{nullptr};
  int cancels = 0;
  StatusWindow() {
    form.SetCaption("Print Status");
    auto* cancel = new TButton(&form);
    cancel->SetName("Button1");
    cancel->SetCaption("Cancel");
    cancel->SetParent(&form);
    cancel->OnClick = [this](TComponent*) { ++cancels; };
  }
};

// CopyForm: a modal form whose OK runs 200 rows with a turn every TBusyRun::kRowsPerTurn
// rows; its Cancel stops the run while it goes and closes the form otherwise.
struct CopyForm {
  TForm form{nullptr};
  TBusyRun busy{form};
  TEdit* edtName;
  bool running = false;
  int rows = 0;
  CopyForm() {
    form.SetCaption("Copy");
    edtName = new TEdit(&form);
    edtName->SetName("edtName");
    edtName->SetParent(&form);
    auto* ok = new TButton(&form);
    ok->SetName("Button1");
    ok->SetCaption("&Ok");
    ok->SetParent(&form);
    ok->OnClick = [this](TComponent*) {
      running = true;
      busy.Start();
      for (rows = 0; rows < 200;) {
        ++rows;
        if (busy.Row()) break;
      }
      running = false;
    };
    auto* cancel = new TButton(&form);
    cancel->SetName("Button2");
    cancel->SetCaption("&Cancel");
    cancel->Cancel = true;
    cancel->SetParent(&form);
    cancel->OnClick = [this](TComponent*) {
      if (running) {
        busy.AskStop();
      } else {
        form.Close();
      }
    };
  }
};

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

// A toolbar's picture buttons, which have no caption, show their hint's first word (they
// showed "[]"); "dblclick" double-clicks a grid's row by its number, which opens it, as it
// does a list view's; a row past the end is refused and the form stays.
TEST_F(TerminalDriverTest, PictureButtonsShowTheirHintAndDblClickOpensARow) {
  TForm form(nullptr);
  form.SetCaption("Client");
  auto* bar = new TToolBar(&form);
  bar->SetName("tbMain");
  bar->SetParent(&form);
  auto* first = new TToolButton(&form);
  first->SetName("btnFirst");
  first->Hint = "First record";
  first->SetParent(bar);
  auto* grid = new TStringGrid(&form);
  grid->SetName("grdContact");
  grid->SetParent(&form);
  grid->SetColCount(1);
  grid->SetRowCount(3);
  grid->SetCell(0, 0, "Name");
  grid->SetCell(0, 1, "Mary Smith");
  grid->SetCell(0, 2, "Accounts Payable");
  auto* list = new TListView(&form);
  list->SetName("lvRates");
  list->SetParent(&form);
  list->AddColumn("Rate");
  list->Items.Add().Caption = "12%";
  std::vector<std::string> opened;
  grid->OnDblClick = [&](TComponent*) { opened.push_back(grid->Cell(0, grid->Row())); };
  list->OnDblClick = [&](TComponent*) { opened.push_back(list->Selected()->Caption); };
  std::istringstream in("help\ndblclick grdContact 2\ndblclick grdContact 3\ndblclick lvRates 1\ncancel\n");
  std::ostringstream out;
  TerminalDriver driver(in, out);
  ScopedUiDriver use(driver);
  EXPECT_EQ(form.ShowModal(), mrCancel);
  EXPECT_EQ(opened, (std::vector<std::string>{"Accounts Payable", "12%"}));
  EXPECT_NE(out.str().find("btnFirst  button  [First]"), std::string::npos) << out.str();
  EXPECT_NE(out.str().find("The grid grdContact has no row 3"), std::string::npos) << out.str();
  EXPECT_NE(out.str().find("dblclick <name> <row>"), std::string::npos);  // the help names it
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

// While the program works, a window that is not modal takes a typed command naming one of
// its controls; a line for anything else stays for the box that asks next, and a turn with
// nothing typed returns at once.
TEST_F(TerminalDriverTest, TurnsLetAWindowThatIsNotModalTakeItsCommand) {
  struct Case {
    const char* typed;
    int cancels;
    int answer;
  };
  const Case cases[] = {
      {"click Button1\ny\n", 1, mrYes},  // Cancel pressed during the work, then the box
      {"n\nclick Button1\n", 0, mrNo},   // the box's answer waits for the box
      {"", 0, mrNo},                       // nothing typed: the turns go by
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    std::istringstream in(c.typed);
    std::ostringstream out;
    TerminalDriver driver(in, out);
    ScopedUiDriver use(driver);
    StatusWindow status;
    status.form.Show();
    for (int step = 0; step < 3; ++step) ProcessMessages();
    status.form.Hide();
    EXPECT_EQ(status.cancels, c.cancels);
    EXPECT_EQ(MessageDlg("Checks Print ok?", mtConfirmation, mbYesNo, mrNo), c.answer);
  }
}

// While a modal form works on its own command (a copy its OK began), a typed command that
// cancels is taken at the run's turns: a click on its cancel button, "key Esc" or "cancel"
// (the form stays up; the run takes it as a stop). Any other line stays, and so does what is
// typed after it, for the form once the run is done.
TEST_F(TerminalDriverTest, ACancelTypedDuringAFormsRunIsTakenAtItsTurns) {
  struct Case {
    const char* typed;
    int rows;  // the rows the run did
  };
  const Case cases[] = {
      {"click Button1\nclick Button2\nclick Button2\n", 1},
      {"click Button1\nkey Esc\nclick Button2\n", 1},
      {"click Button1\ncancel\nclick Button2\n", 1},
      {"click Button1\nshow\nclick Button2\n", 200},
      {"click Button1\ntype edtName Smith\nclick Button2\n", 200},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    std::istringstream in(c.typed);
    std::ostringstream out;
    TerminalDriver driver(in, out);
    ScopedUiDriver use(driver);
    CopyForm copy;
    EXPECT_EQ(copy.form.ShowModal(), mrCancel);
    EXPECT_EQ(copy.rows, c.rows);
    EXPECT_EQ(out.str().find("end of input"), std::string::npos) << "the last line closed the form";
  }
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

// A list view's right-aligned columns end in one place: their title and texts are padded on
// the left to the widest; a left-aligned column is shown as it is.
TEST_F(TerminalDriverTest, ListViewColumnsKeepTheirAlignment) {
  TForm form(nullptr);
  TListView list(&form);
  list.SetName("lstRates");
  list.AddColumn("Order");
  list.AddColumn("Upper Limit", 150, TAlignment::taRightJustify);
  list.AddColumn("APR", 100, TAlignment::taRightJustify);
  TListItem& first = list.Items.Add();
  first.Caption = "1";
  first.SubItems = {"$5,000.00", "12.000%"};
  TListItem& second = list.Items.Add();
  second.Caption = "2";
  second.SubItems = {"$25,000.00", "9.500%"};
  EXPECT_EQ(TerminalDriver::DescribeControl(list),
            "lstRates  grid  \n"
            "         | Order | Upper Limit |     APR\n"
            "        1. | 1 |   $5,000.00 | 12.000%\n"
            "        2. | 2 |  $25,000.00 |  9.500%");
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

// A form shows what a person needs to work it: a label beside the control it names, the
// hint, tabs with the active one in brackets, grid rows with the current one marked, buttons
// with their accelerators; select picks a tab and a row, "key S alt" presses the button.
TEST_F(TerminalDriverTest, ShowsLabelsTabsGridRowsAndAccelerators) {
  TForm form(nullptr);
  form.SetCaption("Notes");
  auto* pages = new TPageControl(&form);
  pages->SetName("pages");
  pages->SetParent(&form);
  TTabSheet* tabs[2];
  for (int i = 0; i < 2; ++i) {
    tabs[i] = new TTabSheet(&form);
    tabs[i]->SetName(i == 0 ? "tabMain" : "tabNotes");
    tabs[i]->SetCaption(i == 0 ? "&Main" : "N&otes");
    tabs[i]->SetPageControl(pages);
  }
  pages->SetActivePage(tabs[0]);
  auto* edt = new TEdit(&form);
  edt->SetName("edtName");
  edt->SetParent(tabs[0]);
  edt->Hint = "The bank's name";
  auto* lbl = new TLabel(&form);
  lbl->SetName("lblName");
  lbl->SetCaption("&Name");
  lbl->FocusControl = edt;
  lbl->SetParent(tabs[0]);
  auto* grid = new TStringGrid(&form);
  grid->SetName("grdNotes");
  grid->SetParent(tabs[1]);
  grid->SetColCount(2);
  grid->SetRowCount(3);
  grid->SetCell(0, 0, "Date");
  grid->SetCell(1, 0, "Note");
  grid->SetCell(0, 1, "01/02");
  grid->SetCell(1, 1, "Called");
  grid->SetCell(0, 2, "01/03");
  grid->SetCell(1, 2, "Wrote");
  auto* save = new TButton(&form);
  save->SetName("btnSave");
  save->SetCaption("&Save");
  save->ModalResult = mrOk;
  save->SetParent(&form);
  std::istringstream in("select pages Notes\nselect grdNotes 2\nselect grdNotes 3\nkey Q alt\nkey s alt\n");
  std::ostringstream out;
  TerminalDriver driver(in, out);
  ScopedUiDriver use(driver);
  EXPECT_EQ(form.ShowModal(), mrOk);
  EXPECT_EQ(pages->ActivePage(), tabs[1]);
  EXPECT_EQ(grid->Row(), 2);
  const std::string shown = out.str();
  EXPECT_NE(shown.find("edtName  edit  \"\"  label \"Name\"  hint \"The bank's name\""), std::string::npos) << shown;
  EXPECT_EQ(shown.find("lblName"), std::string::npos);  // shown with its control
  EXPECT_NE(shown.find("pages  [Main]  Notes "), std::string::npos) << shown;
  EXPECT_NE(shown.find("pages   Main  [Notes]"), std::string::npos) << shown;
  EXPECT_NE(shown.find("grdNotes  grid  \n         | Date | Note\n"
                       "        1. | 01/02 | Called\n      > 2. | 01/03 | Wrote"),
            std::string::npos)
      << shown;
  EXPECT_NE(shown.find("The grid grdNotes has no row 3"), std::string::npos);
  EXPECT_NE(shown.find("No button of \"Notes\" has the accelerator Alt+Q"), std::string::npos);
  EXPECT_NE(shown.find("btnSave  button  [Save] (Alt+S)"), std::string::npos);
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

// On a real terminal the turns never wait for a line: the program keeps working with
// nothing typed, and "click Button1" typed while it works reaches the status window.
TEST_F(TerminalDriverTest, CancelTypedAtAPseudoTerminalDuringWork) {
  int master = -1;
  const pid_t pid = forkpty(&master, nullptr, nullptr, nullptr);
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    int turns = 0;
    {
      TerminalDriver driver;
      ScopedUiDriver use(driver);
      StatusWindow status;
      status.form.Show();
      while (status.cancels == 0 && turns < 20000) {
        ProcessMessages();
        ++turns;
        usleep(1000);
      }
    }
    std::cout << "\nWORKED " << (turns > 1 ? "ON" : "NOT") << " " << (turns < 20000 ? "CANCELLED" : "TIMEOUT") << "\n"
              << std::flush;
    _exit(0);
  }
  // Type once the window is up and the work has begun.
  std::string screen;
  char buf[4096];
  while (screen.find("(Print Status)") == std::string::npos) {
    pollfd p{master, POLLIN, 0};
    if (poll(&p, 1, 10000) <= 0) break;
    const ssize_t n = read(master, buf, sizeof buf);
    if (n <= 0) break;
    screen.append(buf, static_cast<size_t>(n));
  }
  usleep(50000);
  const std::string typed = "click Button1\n";
  ASSERT_EQ(write(master, typed.data(), typed.size()), static_cast<ssize_t>(typed.size()));
  screen += ReadAll(master);
  int status = 0;
  waitpid(pid, &status, 0);
  close(master);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_NE(screen.find("WORKED ON CANCELLED"), std::string::npos) << screen;
}

}  // namespace
}  // namespace platform::ui
