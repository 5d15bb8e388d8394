// The profile screens and the check run in real windows (machine.ini UIMode = window), opened
// from the stand-in host as the main program opens them, worked by a person with the mouse and
// keyboard through Qt's test functions; then what reached the tables, the "ap" file and the
// check register. Each window is kept as a picture in the build folder.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>

#include <chrono>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "checks/check_run_test_data.h"
#include "platform/host/host.h"
#include "platform/host/open_export.h"
#include "profiles/screens/frame/screen_test_fixture.h"
#include "testkit/two_agency_test.h"
#include "testkit/run_program.h"
#include "testkit/window_person.h"

namespace window_tests {
namespace {

namespace host = platform::host;
// Stored: what the screens left (the screen tests' readers of tables and "ap" records).
struct Stored : profiles::testing::ScreenTest {
  using ScreenTest::ApRecord;
  using ScreenTest::BankRow;
};
using testkit::Child;

// Every label of a window, read back from the widgets, holds one of these texts.
void ExpectLabels(const QWidget& window, const std::vector<std::string>& texts) {
  const std::set<std::string> shown = testkit::LabelTexts(window);
  for (const std::string& text : texts) EXPECT_TRUE(shown.count(text)) << "no label \"" << text << "\"";
}

// ShownFields: each enabled field a person can fill that shows in a window (its control's name),
// with the text of the label standing with it ("" when none).
std::map<std::string, std::string> ShownFields(QWidget& window) {
  std::map<const QWidget*, std::string> labelOf;
  for (const QLabel* label : window.findChildren<QLabel*>()) {
    if (label->buddy() != nullptr && label->isVisible()) labelOf[label->buddy()] = label->text().toStdString();
  }
  std::map<std::string, std::string> fields;
  for (QWidget* w : window.findChildren<QWidget*>()) {
    auto* line = qobject_cast<QLineEdit*>(w);
    const bool field = (line != nullptr && !line->isReadOnly() && qobject_cast<QComboBox*>(w->parentWidget()) == nullptr) ||
                       qobject_cast<QComboBox*>(w) != nullptr;
    if (field && w->isVisible() && w->isEnabled()) fields[w->objectName().toStdString()] = labelOf[w];
  }
  return fields;
}

// ExpectEveryFieldLabelled: every field showing has its label, each label text shows once, and
// the fields named have the labels given.
void ExpectEveryFieldLabelled(QWidget& window, const std::map<std::string, std::string>& expected) {
  const std::map<std::string, std::string> fields = ShownFields(window);
  EXPECT_FALSE(fields.empty());
  for (const auto& [name, label] : fields) EXPECT_NE(label, "") << name << " has no label";
  std::map<std::string, int> shown;
  for (const QLabel* label : window.findChildren<QLabel*>()) {
    if (label->isVisible() && !label->text().isEmpty()) ++shown[label->text().toStdString()];
  }
  for (const auto& [name, label] : expected) {
    auto it = fields.find(name);
    ASSERT_NE(it, fields.end()) << name << " is not showing";
    EXPECT_EQ(it->second, label) << name;
    EXPECT_EQ(shown[label], 1) << "\"" << label << "\" shows " << shown[label] << " times";
  }
}

class HostWindowsTest : public testkit::TwoAgencyTest {
protected:
  void SetUp() override {
    ASSERT_NE(std::getenv("CORVANE_BUILD_BIN"), nullptr) << "run the tests through ctest";
    testkit::QtApplication();
    testkit::TwoAgencyTest::SetUp();
    Machine().SetSetting("Machine", "UIMode", "window");
  }
  void TearDown() override { Machine().DeleteSetting("Machine", "UIMode"); }
};

// A person opens the bank screen on bank "  1", creates a new bank, types its name, clicks
// Save, types its city, leaves with Alt+X (Exit) and answers the save question with Yes: the
// row and the "ap" record hold the bank, the audit trail its addition and the city's change.
TEST_F(HostWindowsTest, PersonAddsABankInTheBankWindow) {
  host::SetNextNumber("009", 12);
  testkit::WindowPerson person;
  person.InWindow("Bank Maintenance", [](QWidget& w) {
    QTest::mouseClick(Child<QToolButton>(w, "btnAdd"), Qt::LeftButton);
    auto* name = Child<QLineEdit>(w, "edtBankName");
    QTest::mouseClick(name, Qt::LeftButton);
    QTest::keyClicks(name, "Harbor Trust");
    EXPECT_EQ(name->text().toStdString(), "Harbor Trust");
    EXPECT_EQ(Child<QLineEdit>(w, "apBnk")->text().toStdString(), "12");
    ExpectLabels(w, {"Code", "Address", "City", "State", "Zipcode", "Email", "Phone", "Active Status"});
    QTest::mouseClick(Child<QToolButton>(w, "btnSave"), Qt::LeftButton);
    auto* city = Child<QLineEdit>(w, "edtCity");
    QTest::mouseClick(city, Qt::LeftButton);
    QTest::keyClicks(city, "Springfield");
    testkit::GrabWindow(w, testkit::ShotPath("bank_screen.png"));
    QTest::keyClick(city, Qt::Key_X, Qt::AltModifier);  // Exit's accelerator
  });
  person.AnswerBox("You have changed this Bank. Do you want to save changes?", QMessageBox::Yes);
  person.Start();
  const host::OpenOutcome opened = host::OpenExport("ShowBankProfile", {"  1"});
  ASSERT_EQ(opened.exitCode, 0) << opened.error;
  EXPECT_EQ(person.Problems(), "");
  EXPECT_EQ(Stored::BankRow("01", "012", {"Name", "City"}), (std::vector<std::string>{"Harbor Trust", "Springfield"}));
  const std::string ap = Stored::ApRecord(host::ApKey("009", "01", "012"));
  ASSERT_EQ(ap.size(), 160u);
  EXPECT_EQ(ap.substr(25, 12), "Harbor Trust");
  const auto trail = host::ReadAuditTrail();
  ASSERT_EQ(trail.size(), 2u);
  EXPECT_EQ(trail[0].action, 8);  // added
  EXPECT_NE(trail[1].text.find("City has changed from  to Springfield"), std::string::npos) << trail[1].text;
}

// On the client screen every field of the pages stands with its label (the label its form pairs
// with it, else its hint), each label once: the Details page's lists, the retail agency's
// "Sub-Producer" beside the second underwriter (not above the service rep). A person opens the
// Contacts tab and double-clicks the second contact: the contact screen opens on it, its lower
// half labelled too; closing it with the window's close box comes back to the client, which
// Exit ends.
TEST_F(HostWindowsTest, DoubleClickOnAContactOpensIt) {
  testkit::WindowPerson person;
  person.InWindow("Client: Smith, John", [](QWidget& w) {
    ExpectEveryFieldLabelled(w, {{"fldUnderwriter2", "Sub-Producer"}, {"fldCSR", "Service Rep"}, {"fldAgentNum", "Client"}});
    testkit::ClickTab(Child<QTabWidget>(w, "RzPageControl1"), "Details");
    ExpectEveryFieldLabelled(w, {{"cbARType", "A/R Type"},
                                 {"cbARForms", "A/R Forms"},
                                 {"cbStatementDelivery", "Statement Delivery"},
                                 {"fldTerritory", "Territory"},
                                 {"fldSourceOfBusiness", "Source of Business"},
                                 {"fldUser1", "User Codes"},
                                 {"fldExpireDate", "Expiration Date"},
                                 {"cbActiveStatus", "Can Write New Business?"},
                                 {"fldBrokerType", "Broker Type"},
                                 {"cbLateCharges", "Gets Late Charges?"}});
    testkit::GrabWindow(w, testkit::ShotPath("client_details.png"));
    testkit::ClickTab(Child<QTabWidget>(w, "RzPageControl1"), "Contacts");
    auto* grid = Child<QTableWidget>(w, "grdContact");
    ASSERT_EQ(grid->rowCount(), 2);
    EXPECT_TRUE(grid->isVisible());
    testkit::GrabWindow(w, testkit::ShotPath("client_contacts.png"));
    testkit::DoubleClick(grid->viewport(), grid->visualItemRect(grid->item(1, 0)).center());
  });
  person.InWindow("Contacts", [](QWidget& w) {
    EXPECT_EQ(Child<QLineEdit>(w, "fldName")->text().toStdString(), "Accounts Payable");
    ExpectEveryFieldLabelled(w, {{"fldSSN", "SSN"},
                                 {"fldDL", "Driver's Lic."},
                                 {"fldDOB", "Date of Birth"},
                                 {"cbGender", "Gender"},
                                 {"cbMarried", "Marital Status"},
                                 {"cbSmokes", "Smokes?"},
                                 {"fldOccupation", "Occupation"},
                                 {"fldEmployer", "Employer"},
                                 {"fldIncome", "Income"},
                                 {"fldExt", "ext."}});
    testkit::GrabWindow(w, testkit::ShotPath("contact_screen.png"));
    w.close();
  });
  person.InWindow("Client: Smith, John", [](QWidget& w) {
    QTest::mouseClick(Child<QToolButton>(w, "btnExit"), Qt::LeftButton);
  });
  person.Start();
  const host::OpenOutcome opened = host::OpenExport("ShowAgentProfile", {"17"});
  ASSERT_EQ(opened.exitCode, 0) << opened.error;
  EXPECT_EQ(person.Problems(), "");
}

// A person looks a bank up with Find: the search's list narrows as a name is typed; OK on a text
// that finds nothing says so and the search stays; a double-click on a row takes it, and the
// bank screen shows that bank.
TEST_F(HostWindowsTest, PersonFindsABankByName) {
  testkit::WindowPerson person;
  person.InWindow("Bank Maintenance", [](QWidget& w) {
    QTest::mouseClick(Child<QToolButton>(w, "btnSearch"), Qt::LeftButton);
  });
  person.InWindow("Bank Search", [](QWidget& w) {
    auto* list = Child<QListWidget>(w, "lstItems");
    EXPECT_EQ(list->count(), 2);
    auto* text = Child<QLineEdit>(w, "edtAnswer");
    QTest::mouseClick(text, Qt::LeftButton);
    QTest::keyClicks(text, "Zz");
    EXPECT_EQ(list->count(), 0);
    QTest::mouseClick(Child<QPushButton>(w, "btnOK"), Qt::LeftButton);
  });
  person.AnswerBox("Nothing matches \"Zz\".", QMessageBox::Ok);
  person.InWindow("Bank Search", [](QWidget& w) {
    auto* list = Child<QListWidget>(w, "lstItems");
    testkit::Retype(Child<QLineEdit>(w, "edtAnswer"), "prai", 2);
    ASSERT_EQ(list->count(), 1);
    EXPECT_EQ(list->item(0)->text().toStdString(), "     2  Prairie Savings");
    testkit::GrabWindow(w, testkit::ShotPath("bank_search.png"));  // drawn as a person sees it
    const QRect row = list->visualItemRect(list->item(0));
    ASSERT_TRUE(row.isValid());
    testkit::DoubleClick(list->viewport(), row.center());
  });
  person.When(
      "the search's end", [] { return testkit::ShownWindow("Bank Search") == nullptr; },
      [] {
        QWidget& w = *testkit::ShownWindow("Bank Maintenance");
        EXPECT_EQ(Child<QLineEdit>(w, "edtBankName")->text().toStdString(), "Prairie Savings");
        QTest::mouseClick(Child<QToolButton>(w, "btnExit"), Qt::LeftButton);
      });
  person.Start();
  const host::OpenOutcome opened = host::OpenExport("ShowBankProfile", {"  1"});
  ASSERT_EQ(opened.exitCode, 0) << opened.error;
  EXPECT_EQ(person.Problems(), "");
  const auto journal = host::ReadJournal();
  ASSERT_FALSE(journal.empty());
  EXPECT_EQ(journal.back(), (host::Fields{"AlphaSearch", "", "009", "2"}));
}

// Print List with the whole range prints the banks as a PDF list in the print folder, and the
// host says where.
TEST_F(HostWindowsTest, PrintListSaysWhereItPrinted) {
  testkit::WindowPerson person;
  person.InWindow("Bank Maintenance", [](QWidget& w) {
    QTest::mouseClick(Child<QToolButton>(w, "btnPrint"), Qt::LeftButton);
  });
  person.InWindow("Profile Reports", [](QWidget& w) {
    QTest::mouseClick(Child<QPushButton>(w, "Button1"), Qt::LeftButton);
  });
  person.AnswerBox("Printed the Bank List (2 Banks) to " + host::PrintFolder() + "\\Bank List.pdf.", QMessageBox::Ok);
  person.InWindow("Bank Maintenance", [](QWidget& w) {
    QTest::mouseClick(Child<QToolButton>(w, "btnExit"), Qt::LeftButton);
  });
  person.Start();
  const host::OpenOutcome opened = host::OpenExport("ShowBankProfile", {"  1"});
  ASSERT_EQ(opened.exitCode, 0) << opened.error;
  EXPECT_EQ(person.Problems(), "");
  ASSERT_EQ(host::PrintedReports(), std::vector<std::string>{host::PrintFolder() + "\\Bank List.pdf"});
  const std::string text = testkit::PdfText(Machine().HostPath(host::PrintedReports()[0]));
  EXPECT_NE(text.find("First National Bank"), std::string::npos) << text;
  EXPECT_NE(text.find("Prairie Savings"), std::string::npos) << text;
}

// Without a display, or with one that cannot be opened, a machine set to windows says so in
// one line and the program ends with 1, before the screen runs: nothing is answered in the
// person's place and nothing is written.
TEST_F(HostWindowsTest, NoDisplayIsAnErrorNotAFallback) {
  const struct Case {
    const char* what;
    const char* x;        // DISPLAY (nullptr: not set)
    const char* wayland;  // WAYLAND_DISPLAY
    const char* says;
  } cases[] = {
      {"none set", nullptr, nullptr, "UIMode = window needs a display, and none is set (DISPLAY)"},
      {"no X server there", ":4711", nullptr, "the display \":4711\" (DISPLAY) cannot be opened"},
      {"no compositor there", nullptr, "wayland-nowhere",
       "the display \"wayland-nowhere\" (WAYLAND_DISPLAY) cannot be opened"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testkit::ProgramOptions options;
    options.environment["QT_QPA_PLATFORM"] = std::nullopt;
    options.environment["DISPLAY"] = c.x ? std::optional<std::string>(c.x) : std::nullopt;
    options.environment["WAYLAND_DISPLAY"] = c.wayland ? std::optional<std::string>(c.wayland) : std::nullopt;
    const testkit::ProgramRun run = testkit::RunProgram("corvane-host", {"open", "ShowBankProfile", "  1"}, options);
    EXPECT_EQ(run.exitCode, 1) << run.out << run.err;
    EXPECT_EQ(run.err, std::string("corvane: machine.ini [Machine] UIMode = window: ") + c.says + "\n");
    EXPECT_EQ(run.out.find("returned"), std::string::npos) << run.out;
  }
  EXPECT_TRUE(host::ReadAuditTrail().empty());
}

class PrintChecksWindowTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_NE(std::getenv("CORVANE_BUILD_BIN"), nullptr) << "run the tests through ctest";
    testkit::QtApplication();
    checks::testing::WriteCheckRunData(root_.Root());
    if (HasFatalFailure()) return;
    host::testing::SharedMachine().SetSetting("Machine", "UIMode", "window");
  }
  void TearDown() override { host::testing::SharedMachine().DeleteSetting("Machine", "UIMode"); }
  static std::string Printed() {
    std::string flags;
    for (const char* n : {"1001", "1002", "1003"}) flags += host::FindCheck("  1", n)->printed;
    return flags;
  }
  // CancelAtTheRunsEnd: once the run's progress window is gone, the person ends the Print
  // Checks dialog with its Cancel.
  static void CancelAtTheRunsEnd(testkit::WindowPerson& person) {
    person.When(
        "the run's end",
        [] { return testkit::ShownWindow("Print Status") == nullptr && testkit::ShownWindow("Print Checks") != nullptr; },
        [] { QTest::mouseClick(Child<QPushButton>(*testkit::ShownWindow("Print Checks"), "RzButton3"), Qt::LeftButton); });
  }
  host::testing::ScopedHostRoot root_{host::testing::TestRootName()};
};

// A person's moment between real actions: the window system settles what the last one did.
constexpr std::chrono::milliseconds kMoment(150);

// The first click after Find lands where it is made: on the client screen a person presses
// Alt+I (Find), closes the search with Escape, clicks once into Mailing Address 1, types "QQ"
// and saves with Alt+S: the address changed, the client's name did not. Real key and mouse
// events through the X server.
TEST_F(HostWindowsTest, TheFirstClickAfterFindLandsInTheAddress) {
  ASSERT_TRUE(testkit::XInputReady());
  const std::string screen = "Client: Smith, John";
  std::string address;
  testkit::WindowPerson person;
  person.Pause(kMoment).InWindow(screen, [&address](QWidget& w) {
    address = Child<QLineEdit>(w, "fldAgentAdd1")->text().toStdString();
    testkit::XKey("i", testkit::kXAlt);
  });
  person.InWindow("Client Search", [](QWidget&) {});
  person.Pause(kMoment).When("Escape", [] { return true; }, [] { testkit::XKey("Escape"); });
  person.When(
      "the search's end", [] { return testkit::ShownWindow("Client Search") == nullptr; }, [] {});
  person.Pause(kMoment).InWindow(screen, [](QWidget& w) {
    auto* line = Child<QLineEdit>(w, "fldAgentAdd1");
    testkit::RealClick(line, QPoint(line->width() - 4, line->height() / 2));  // after its text
  });
  person.Pause(kMoment).InWindow(screen, [](QWidget&) {
    testkit::XType("QQ");
    testkit::XKey("s", testkit::kXAlt);
  });
  person.Pause(kMoment).InWindow(screen, [&address](QWidget& w) {
    EXPECT_EQ(Child<QLineEdit>(w, "fldAgentName")->text().toStdString(), "Smith, John");
    EXPECT_EQ(Child<QLineEdit>(w, "fldAgentAdd1")->text().toStdString(), address + "QQ");
    QTest::mouseClick(Child<QToolButton>(w, "btnExit"), Qt::LeftButton);
  });
  person.Start();
  const host::OpenOutcome opened = host::OpenExport("ShowAgentProfile", {"17"});
  ASSERT_EQ(opened.exitCode, 0) << opened.error;
  EXPECT_EQ(person.Problems(), "");
  const auto trail = host::ReadAuditTrail();
  ASSERT_EQ(trail.size(), 1u);
  EXPECT_NE(trail[0].text.find(address + "QQ"), std::string::npos) << trail[0].text;
  EXPECT_EQ(trail[0].text.find("Agent Name"), std::string::npos) << trail[0].text;
}

// A person prints checks 1001 to 1003 from the Print Checks dialog and clicks Cancel on the
// "Print Status" window as soon as it shows: the run stops after the check it was adding, the
// person keeps that one printed (Yes), and the dialog's Cancel ends it.
TEST_F(PrintChecksWindowTest, CancelOnTheProgressWindowStopsTheRun) {
  testkit::WindowPerson person;
  person.InWindow("Print Checks", [](QWidget& w) {
    testkit::Retype(Child<QLineEdit>(w, "edtEndChk"), "1003", 5);
    testkit::Retype(Child<QLineEdit>(w, "edtStartDate"), "12/01/2026", 10);
    ExpectLabels(w, {"Bank", "Starting Check", "to", "Starting Date", "Operator"});
    testkit::GrabWindow(w, testkit::ShotPath("print_checks.png"));
    QTest::mouseClick(Child<QPushButton>(w, "RzButton1"), Qt::LeftButton);
  });
  person.InWindow("Print Status", [](QWidget& w) {
    testkit::GrabWindow(w, testkit::ShotPath("print_status.png"));
    QTest::mouseClick(Child<QPushButton>(w, "Button1"), Qt::LeftButton);
  });
  person.AnswerBox("Checks Print ok?", QMessageBox::Yes);
  CancelAtTheRunsEnd(person);
  person.Start();
  const host::OpenOutcome run = host::PrintChecks("1", "1001");
  ASSERT_EQ(run.exitCode, 0) << run.error;
  EXPECT_EQ(person.Problems(), "");
  EXPECT_EQ(Printed(), "YNN");
  EXPECT_FALSE(host::PrintedReports().empty());
}

// Alt+P takes the Starting Date being typed: "to" 1002 and 11/01/2026 typed with real keys,
// then Alt+P (no Tab, no click): checks 1001 and 1002 print, the person keeps them (Yes), and
// Cancel ends the dialog.
TEST_F(PrintChecksWindowTest, AltPTakesTheDateBeingTyped) {
  ASSERT_TRUE(testkit::XInputReady());
  testkit::WindowPerson person;
  auto retype = [](const char* field, const char* text) {
    return [field, text](QWidget& w) {
      testkit::RealClick(Child<QLineEdit>(w, field));
      testkit::XKey("a", testkit::kXControl);
      testkit::XType(text);
    };
  };
  person.Pause(kMoment).InWindow("Print Checks", retype("edtEndChk", "1002"));
  person.Pause(kMoment).InWindow("Print Checks", retype("edtStartDate", "11/01/2026"));
  person.Pause(kMoment).InWindow("Print Checks", [](QWidget&) { testkit::XKey("p", testkit::kXAlt); });
  person.AnswerBox("Checks Print ok?", QMessageBox::Yes);
  CancelAtTheRunsEnd(person);
  person.Start();
  const host::OpenOutcome run = host::PrintChecks("1", "1001");
  ASSERT_EQ(run.exitCode, 0) << run.error;
  EXPECT_EQ(person.Problems(), "");
  EXPECT_EQ(Printed(), "YYN");
}

}  // namespace
}  // namespace window_tests
