// corvane-host open: the profile screens opened from the command line as the main program
// opens them, by a person at a real pseudo-terminal and unattended; then what reached the
// Bank table, the "ap" file and the host's audit trail.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/host/open_export.h"
#include "profiles/screens/frame/screen_test_fixture.h"
#include "testkit/run_program.h"

namespace profiles {
namespace {

namespace host = platform::host;

// Files: every file under a host folder with its bytes, by path; the host's own state and
// logs (the folder "host") left out.
std::map<std::string, std::string> Files(const std::string& folder) {
  std::map<std::string, std::string> files;
  for (const auto& e : std::filesystem::recursive_directory_iterator(folder)) {
    if (!e.is_regular_file() || e.path().parent_path().filename() == "host") continue;
    std::ifstream in(e.path(), std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    files[e.path().string()] = bytes.str();
  }
  return files;
}

class HostOpenTest : public testing::ScreenTest {
protected:
  void TearDown() override {
    Machine().DeleteSetting("Machine", "UIMode");
    ScreenTest::TearDown();
  }
};

// A person opens the bank screen on bank "  1", creates a new bank, names it, types a next
// check number (a letter in it is refused, saying why), saves and exits: the row, the "ap"
// record and the add audit record hold it, and the command says what the export returned.
// Each field shows with its label.
TEST_F(HostOpenTest, PersonAddsABankAtTheTerminal) {
  Machine().SetSetting("Machine", "UIMode", "terminal");
  host::SetNextNumber("009", 12);
  const testkit::ProgramRun run =
      testkit::RunAtTerminal("corvane-host", {"open", "ShowBankProfile", "  1"},
                             "click btnAdd\ntype edtBankName Harbor Trust\ntype edtNextChk 12a\nclick btnSave\n"
                             "click btnExit\n");
  EXPECT_EQ(run.exitCode, 0) << run.out;
  EXPECT_NE(run.out.find("== Bank Maintenance =="), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("edtNextChk  edit  \"00001\"  label \"Next Check Number\""), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("\"a\" refused: the field takes a whole number"), std::string::npos) << run.out;
  EXPECT_EQ(BankRow("01", "012", {"NextCheck"}), std::vector<std::string>{"12"});
  EXPECT_NE(run.out.find("ShowBankProfile returned 2"), std::string::npos) << run.out;
  EXPECT_EQ(BankRow("01", "012", {"Name"}), std::vector<std::string>{"Harbor Trust"});
  const std::string ap = ApRecord(host::ApKey("009", "01", "012"));
  ASSERT_EQ(ap.size(), 160u);
  EXPECT_EQ(ap.substr(25, 12), "Harbor Trust");
  const auto trail = host::ReadAuditTrail();
  ASSERT_EQ(trail.size(), 1u);
  EXPECT_EQ(trail[0].action, 8);
  EXPECT_EQ(trail[0].key, "    12");
}

// Two workstations on client 17: this one shows it and edits its City while the other, a
// corvane-host open at the terminal, changes the City and saves. This save is refused, shown
// and logged; the other's City stays, with its one audit record.
TEST_F(HostOpenTest, TwoWorkstationsOnOneClient) {
  testkit::ProgramRun other;
  script_.ExpectForm("Client: Smith, John", [&](platform::ui::TForm& f) {
    platform::ui::UserType(f, "fldAgentCity", "Decatur");
    Machine().SetSetting("Machine", "UIMode", "terminal");
    other = testkit::RunAtTerminal("corvane-host", {"open", "ShowAgentProfile", "17"},
                                   "type fldAgentCity Peoria\nclick btnSave\nclick btnExit\n");
    Machine().DeleteSetting("Machine", "UIMode");
    platform::ui::UserClick(f, "btnSave");
    EXPECT_EQ(testing::ControlText(f, "fldAgentCity"), "Decatur");
    platform::ui::UserClick(f, "btnExit");
  });
  script_.ExpectBox("Client was not saved: Record changed by another user. Close the record and open it again to see the other change.", platform::ui::mrOk);
  script_.ExpectBox("You have changed this Client. Do you want to save before exiting?", platform::ui::mrNo);
  EXPECT_EQ(Show("ShowAgentProfile", "17"), platform::ui::mrCancel);
  EXPECT_EQ(other.exitCode, 0) << other.out;
  EXPECT_EQ(TableRow("Customer", "01", "17", {"City"}), std::vector<std::string>{"Peoria"});
  const auto trail = host::ReadAuditTrail();
  ASSERT_EQ(trail.size(), 1u) << other.out;
  EXPECT_EQ(trail[0].action, 2);
  const auto errors = host::ReadErrorLog();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0], "76: Client was not saved: Record changed by another user. Close the record and open it again to see the other change.");
}

// Characters the 8-bit code page cannot hold are refused as they are typed, each with a beep
// and the refusal's text: the name keeps what was typed that it can hold, never a "?".
TEST_F(HostOpenTest, CharactersTheCodePageCannotHoldAreRefusedAsTyped) {
  Machine().SetSetting("Machine", "UIMode", "terminal");
  host::SetNextNumber("009", 12);
  const testkit::ProgramRun run =
      testkit::RunAtTerminal("corvane-host", {"open", "ShowBankProfile", "  1"},
                             "click btnAdd\ntype edtBankName \xC5\x81ukasz \xC5\xBB\xC3\xB3\xC5\x82w\n"
                             "click btnSave\nclick btnExit\n");
  EXPECT_EQ(run.exitCode, 0) << run.out;
  for (const char* refused : {"\"\xC5\x81\" (U+0141)", "\"\xC5\xBB\" (U+017B)", "\"\xC5\x82\" (U+0142)"}) {
    EXPECT_NE(run.out.find(std::string(refused) + " is not in the system's 8-bit code page (Windows-1252)"),
              std::string::npos)
        << refused << "\n" << run.out;
  }
  EXPECT_EQ(BankRow("01", "012", {"Name"}), std::vector<std::string>{"ukasz \xF3w"});
  const auto trail = host::ReadAuditTrail();
  ASSERT_EQ(trail.size(), 1u);
  EXPECT_EQ(trail[0].text.find('?'), std::string::npos) << trail[0].text;
}

// At the terminal a person looks a bank up with Find: the search lists the banks the typed text
// finds; OK on a text that finds nothing says so and the search stays; Enter takes the row the
// text finds, and the bank screen shows that bank.
TEST_F(HostOpenTest, PersonFindsABankByNameAtTheTerminal) {
  Machine().SetSetting("Machine", "UIMode", "terminal");
  const testkit::ProgramRun run =
      testkit::RunAtTerminal("corvane-host", {"open", "ShowBankProfile", "  1"},
                             "click btnSearch\ntype edtAnswer Zz\nclick btnOK\nok\ntype edtAnswer Prai\n"
                             "key enter\nclick btnExit\n");
  EXPECT_EQ(run.exitCode, 0) << run.out;
  EXPECT_NE(run.out.find("== Bank Search =="), std::string::npos) << run.out;
  const size_t nothing = run.out.find("Nothing matches \"Zz\".");
  ASSERT_NE(nothing, std::string::npos) << run.out;
  const size_t narrowed = run.out.find("lstItems  list   >\"     2  Prairie Savings\"  hint", nothing);
  ASSERT_NE(narrowed, std::string::npos) << run.out;
  EXPECT_NE(run.out.find("edtBankName  edit  \"Prairie Savings\"", narrowed), std::string::npos) << run.out;
  EXPECT_EQ(run.out.find("First National Bank", narrowed), std::string::npos) << run.out;  // neither listed nor shown
  EXPECT_NE(run.out.find("ShowBankProfile returned"), std::string::npos) << run.out;
  EXPECT_EQ(JournalOf("AlphaSearch"), (std::vector<std::vector<std::string>>{{"", "009", "2"}}));
}

// Unattended, every export that open lists is in the library, ends without a hang, reports
// its result and changes no file of the agency's data.
TEST_F(HostOpenTest, UnattendedOpenOfEachExportWritesNothing) {
  const std::string data = Machine().HostPath(Root() + "\\DATA");
  const auto before = Files(data);
  std::istringstream help(host::OpenExportsHelp());
  std::string line;
  int opened = 0;
  while (std::getline(help, line)) {
    std::istringstream words(line);
    std::string name, word;
    words >> name;
    std::vector<std::string> args{"open", name};
    while (words >> word && word[0] != '(') args.push_back(word == "TYPE" ? "U" : "  1");
    SCOPED_TRACE(name);
    const testkit::ProgramRun run = testkit::RunProgram("corvane-host", args);
    EXPECT_EQ(run.exitCode, 0) << run.err;  // a listed export the library lacks fails here
    EXPECT_NE(run.out.find(name + " returned "), std::string::npos) << run.out;
    ++opened;
  }
  EXPECT_GE(opened, 25);  // every export the help lists, the premium-finance screen among them
  EXPECT_NE(host::OpenExportsHelp().find("ShowFinanceScreen COMPANY\n"), std::string::npos);
  const auto after = Files(data);
  for (const auto& [path, bytes] : after) EXPECT_TRUE(before.count(path) && before.at(path) == bytes) << path;
  EXPECT_EQ(after.size(), before.size());
  EXPECT_TRUE(host::ReadAuditTrail().empty());
}

// Federal IDs and social security numbers stay out of the audit trail, the host's journal and
// what corvane-host lists: the agency's Federal ID is not in its change list (its change still
// asks to save); the journal and the listings show such a field as "*****" and at most its
// last four characters.
TEST_F(HostOpenTest, TaxNumbersStayOutOfTheLogs) {
  script_.ExpectForm("Agency Maintenance", [](platform::ui::TForm& f) {
    platform::ui::UserType(f, "edtFedID", "987654321");
    platform::ui::UserClick(f, "btnExit");
  });
  script_.ExpectBox("You have changed this Agency. Do you want to save changes?", platform::ui::mrYes);
  EXPECT_EQ(Show("ShowAgyProfile", "01"), platform::ui::mrCancel);
  script_.ExpectForm("Vendor Maintenance", [](platform::ui::TForm& f) {
    testing::SelectPage(f, "pgVendor", "1099 Information");
    platform::ui::UserType(f, "fld1099SSN", "555667777");
    platform::ui::UserType(f, "fld1099FedID", "443332222");
    platform::ui::UserClick(f, "btnSave");
    platform::ui::UserClick(f, "btnExit");
  });
  EXPECT_EQ(Show("ShowVendorProfile", "006"), platform::ui::mrCancel);

  const auto trail = host::ReadAuditTrail();
  ASSERT_EQ(trail.size(), 2u);
  EXPECT_EQ(trail[0].text, "Edited Agency \r    01");
  std::string told;
  for (const auto& record : trail) told += record.text + "\n";
  for (const auto& record : host::ReadJournal()) {
    for (const auto& field : record) told += field + "|";
  }
  for (const char* command : {"audit", "journal", "fields"}) {
    const testkit::ProgramRun run = testkit::RunProgram("corvane-host", {command});
    EXPECT_EQ(run.exitCode, 0) << command << run.err;
    told += run.out;
  }
  for (const char* secret : {"987654321", "98765", "555667777", "55566", "443332222", "3332222"}) {
    EXPECT_EQ(told.find(secret), std::string::npos) << secret;
  }
  EXPECT_EQ(JournalOf("PutDBDEFN2Data").size(), 29u + 14u);
  for (const auto& [code, shown] : {std::pair{"0040130", "*****4321"}, std::pair{"0030240", "*****7777"},
                                    std::pair{"0030211", "*****"}, std::pair{"0030212", "*****2222"}}) {
    bool seen = false;
    for (const auto& args : JournalOf("PutDBDEFN2Data")) {
      if (args.at(0) != code) continue;
      seen = true;
      EXPECT_EQ(args.at(2), shown) << code;
    }
    EXPECT_TRUE(seen) << code;
  }
}

// What open refuses, and how.
TEST_F(HostOpenTest, BadExportsAndArguments) {
  struct Case {
    std::vector<std::string> args;
    const char* fault;  // a machine fault for the case, "kind=subject"
    const char* message;
    int exitCode;
  };
  const Case cases[] = {
      {{"open", "ShowNothing"}, "", "\"ShowNothing\" is not an export that open knows", 2},
      {{"open", "ShowBankProfile"}, "", "ShowBankProfile takes 1 argument (ShowBankProfile NUMBER), not 0", 2},
      {{"open", "ShowBankProfile", "1", "2"}, "", "takes 1 argument", 2},
      {{"open", "ShowBankProfile", "1234567"}, "", "the number of ShowBankProfile holds at most 6 characters", 2},
      {{"open", "ShowStatusTypeProfile", "UV", "1"}, "", "the type of ShowStatusTypeProfile is one character", 2},
      {{"open", "ShowBankProfile", "1"}, "missingentry=Tellary.dll!ShowBankProfile",
       "Tellary.dll does not export ShowBankProfile", 1},
      {{"open", "ShowBankProfile", "1"}, "missinglib=Tellary.dll", "Tellary.dll cannot be loaded (error 126)", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    const std::string fault = c.fault;
    if (!fault.empty()) Machine().AddFault(fault.substr(0, fault.find('=')), fault.substr(fault.find('=') + 1));
    const testkit::ProgramRun run = testkit::RunProgram("corvane-host", c.args);
    Machine().ClearFaults();
    EXPECT_EQ(run.exitCode, c.exitCode);
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "");
  }
  EXPECT_TRUE(host::ReadAuditTrail().empty());
}

}  // namespace
}  // namespace profiles
