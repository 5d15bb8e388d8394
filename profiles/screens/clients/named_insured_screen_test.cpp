// The named-insured screen end to end: ShowNIProfile of libTellary.so called as the main
// program calls it, against the stand-in host, a person's actions scripted; then what reached
// the Insured and RiskLoc tables, the "extap" records, the audit trail, the extended log and
// the host's journal.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/base/text.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/edits.h"
#include "platform/ui/std_controls.h"
#include "platform/ui/user_input.h"
#include "platform/winenv/shell_open.h"
#include "profiles/screens/frame/screen_test_fixture.h"
#include "platform/host/agency/agency_data.h"

namespace profiles {
namespace {

namespace ui = platform::ui;
namespace host = platform::host;
using ui::TForm;
using ui::UserClick;
using ui::UserSelect;
using ui::UserType;
using testing::SelectPage;

constexpr const char* kScreen = "Insureds";
constexpr const char* kSaveQuestion = "You have changed this Insured. Do you want to save before exiting?";
constexpr const char* kDeleteQuestion = "Are you sure? Delete this insured?";
constexpr const char* kRiskScreen = "Risk Locations";

std::string Text(const TForm& f, const char* name) { return ui::FindControl(f, name).Text(); }
bool Enabled(const TForm& f, const char* name) { return ui::FindControl(f, name).Enabled(); }

struct NIAnswer {
  int32_t result = -1;
  std::string number;
};

class NamedInsuredTest : public testing::ScreenTest {
protected:
  // ShowNI: ShowNIProfile as the main program calls it.
  NIAnswer ShowNI(const std::string& client, const std::string& insured) {
    NIAnswer a;
    a.number = insured;
    a.result = ShowItem("ShowNIProfile", client, a.number);
    return a;
  }
  static std::vector<std::string> InsuredRow(const std::string& client, const std::string& number,
                                             const std::vector<std::string>& columns) {
    return TableRowWhere("Insured", {{"AgyCode", "01"}, {"CltNum", client}, {"Number", number}}, columns);
  }
  static int InsuredCount(const std::string& client) {
    int n = 0;
    for (const auto& row : TableRows("Insured", "01", {"CltNum"})) n += platform::base::Trim(row[0]) == client;
    return n;
  }
  static std::vector<std::string> Locations(const std::string& client, const std::string& insured) {
    std::vector<std::string> numbers;
    for (const auto& row : TableRows("RiskLoc", "01", {"CltNum", "InsNum", "Number", "Name"})) {
      if (platform::base::Trim(row[0]) == client && platform::base::Trim(row[1]) == insured) {
        numbers.push_back(row[2] + ":" + platform::base::Trim(row[3]));
      }
    }
    return numbers;
  }
  static std::string Record(const std::string& client, const std::string& insured, const std::string& seq) {
    std::string key = platform::host::agency::AgencyData::ExtApKeyOf(platform::host::agency::kNamedInsured, "01", client, insured);
    return ExtApRecord(key.substr(0, 17) + seq);
  }
  // NewInsured: a person fills the new insured's fields (the client's state stays).
  static void FillNew(TForm& f) {
    UserType(f, "fldInsName", "Brown Hardware Holdings Co LLC");
    UserType(f, "fldAdd1", "18 Market Square");
    UserType(f, "fldCity", "Springfield");
    UserType(f, "fldZip", "12345");
    UserType(f, "fldCounty", "Sangamon");
    UserType(f, "fldFax", "2175550199");
    UserType(f, "fldSSN", "123-45-6789");
  }
};

// "first" opens the client's first insured and copies its number back; on a client without
// insureds it opens a new one with the client's state and copies nothing back.
TEST_F(NamedInsuredTest, FirstOpensTheClientsFirstInsuredOrANewOne) {
  script_.ExpectForm(kScreen, [](TForm& f) {
    EXPECT_EQ(Text(f, "fldInsNum"), "     1");
    EXPECT_EQ(Text(f, "fldInsName"), "John and Mary Smith");
    EXPECT_EQ(Text(f, "fldState"), "IL");
    EXPECT_EQ(Text(f, "fldZip"), "62704-    ");
    EXPECT_TRUE(Enabled(f, "btnNewLocation"));
    auto& grid = static_cast<ui::TDBGrid&>(ui::FindControl(f, "RLGrid"));
    ASSERT_EQ(grid.RowCount(), 1);
    EXPECT_EQ(grid.Cell(0, 1), "Home");
    EXPECT_EQ(static_cast<ui::TStatusBar&>(ui::FindControl(f, "StatusBar1")).SimpleText,
              "Insureds for [Smith, John              ]");
    UserClick(f, "btnExit");
  });
  NIAnswer a = ShowNI("    17", "first");
  EXPECT_EQ(a.result, 1);
  EXPECT_EQ(a.number, "     1");

  script_.ExpectForm(kScreen, [](TForm& f) {
    EXPECT_EQ(Text(f, "fldInsNum"), "*AUTO*");
    EXPECT_EQ(Text(f, "fldInsName"), "");
    EXPECT_EQ(Text(f, "fldState"), "IL");
    EXPECT_FALSE(Enabled(f, "btnNewLocation"));
    EXPECT_FALSE(Enabled(f, "btnRefresh"));
    UserClick(f, "btnWiki");
    UserClick(f, "btnExit");
  });
  a = ShowNI("    18", "first");
  EXPECT_EQ(a.result, 1);
  EXPECT_EQ(a.number, "first");
  EXPECT_FALSE(DebugLines("Cursor reposition failed").empty());
  const auto shell = platform::winenv::RecordedShellRequests();
  ASSERT_FALSE(shell.empty());
  EXPECT_NE(shell.back().target.find("/wiki/KB67049074"), std::string::npos) << shell.back().target;
}

// A blank number is a new insured with the client's state; a client without an "ap" record
// (or a blank state there) gives "TX".
TEST_F(NamedInsuredTest, ANewInsuredTakesTheClientsStateElseTexas) {
  platform::host::agency::AgencyData more;
  more.Profile(platform::host::agency::kClient, "01", "30", "No State Client");
  Build(more);
  for (const auto& [client, state] : std::vector<std::pair<std::string, std::string>>{
           {"    17", "IL"}, {"    30", "TX"}}) {
    script_.ExpectForm(kScreen, [state = state](TForm& f) {
      EXPECT_EQ(Text(f, "fldInsNum"), "*AUTO*");
      EXPECT_EQ(Text(f, "fldState"), state);
      UserClick(f, "btnExit");
    });
    EXPECT_EQ(ShowNI(client, "").number, "") << client;
  }
  // A client not on file: its record cannot be read (the main program says so) and the
  // default is "TX".
  ExpectFatalError("Unable to find agent (00100001    9900)");
  script_.ExpectForm(kScreen, [](TForm& f) {
    EXPECT_EQ(Text(f, "fldState"), "TX");
    UserClick(f, "btnExit");
  });
  EXPECT_EQ(ShowNI("99", "").result, 1);
}

// An insured with its "extap" records but no Insured row opens as a new insured.
TEST_F(NamedInsuredTest, RecordsWithoutARowOpenAsANewInsured) {
  platform::host::agency::AgencyData more;
  more.Item(platform::host::agency::kNamedInsured, "01", "17", "5", "Only In Extap").ApOnly();
  Build(more);
  ASSERT_FALSE(Record("17", "5", "00").empty());
  script_.ExpectForm(kScreen, [](TForm& f) {
    EXPECT_EQ(Text(f, "fldInsNum"), "*AUTO*");
    EXPECT_EQ(Text(f, "fldInsName"), "");
    UserClick(f, "btnExit");
  });
  EXPECT_EQ(ShowNI("    17", "     5").number, "     5");  // the caller's buffer is untouched
}

// Stepping: Next on the last insured stays on it; Previous and First step back; a second
// SetCurrent for the same client keeps the filter (one "Setting Filter" line).
TEST_F(NamedInsuredTest, SteppingStaysAtTheEnds) {
  script_.ExpectForm(kScreen, [](TForm& f) {
    EXPECT_EQ(Text(f, "fldInsNum"), "     2");
    UserClick(f, "btnNext");
    EXPECT_EQ(Text(f, "fldInsNum"), "     2");
    UserClick(f, "btnPrev");
    EXPECT_EQ(Text(f, "fldInsNum"), "     1");
    EXPECT_EQ(Text(f, "fldInsName"), "John and Mary Smith");
    UserClick(f, "btnPrev");
    EXPECT_EQ(Text(f, "fldInsNum"), "     1");
    UserClick(f, "btnLast");
    EXPECT_EQ(Text(f, "fldInsNum"), "     2");
    UserClick(f, "btnExit");
  });
  EXPECT_EQ(ShowNI("    17", "2").number, "     2");
  EXPECT_EQ(DebugLines("Setting Filter to [").size(), 1u);
  EXPECT_EQ(DebugLines("Cursor reposition failed").size(), 2u);
}

// The save question: typing in any field, the phone or fax, or changing the type asks it on
// Exit; Cancel keeps the screen, No leaves with 2 and writes nothing.
TEST_F(NamedInsuredTest, TheSaveQuestionCoversTypePhoneAndFax) {
  struct Case {
    const char* what;
    std::function<void(TForm&)> change;
  };
  const std::vector<Case> cases = {
      {"name", [](TForm& f) { UserType(f, "fldInsName", "Renamed"); }},
      {"phone", [](TForm& f) { UserType(f, "fldPhone", "2175550100"); }},
      {"fax", [](TForm& f) { UserType(f, "fldFax", "2175550101"); }},
      {"type", [](TForm& f) { UserSelect(f, "cbInsType", "Partnership"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    script_.ExpectForm(kScreen, [&c](TForm& f) {
      c.change(f);
      UserClick(f, "btnExit");  // Cancel: the screen stays
      UserClick(f, "btnExit");  // No: it closes
    });
    script_.ExpectBox(kSaveQuestion, ui::mrCancel);
    script_.ExpectBox(kSaveQuestion, ui::mrNo);
    EXPECT_EQ(ShowNI("    17", "1").result, 1);
  }
  EXPECT_EQ(InsuredRow("17", "1", {"Name", "Phone1", "Phone2", "CustType"}),
            (std::vector<std::string>{"John and Mary Smith", "(   )   -", "(   )   -", "0"}));  // as seeded
  EXPECT_TRUE(host::ReadAuditTrail().empty());
  // Untouched, nothing is asked.
  script_.ExpectForm(kScreen, [](TForm& f) { UserClick(f, "btnExit"); });
  EXPECT_EQ(ShowNI("    17", "1").result, 1);
}

// A new insured's save: the row, the three records byte for byte, the audit record (action 2,
// "Added Insured ", "changed to" lines, the federal ID masked), the extended log (insured as
// the twelfth argument) and the keyword bracket; a second save edits the same row and records.
TEST_F(NamedInsuredTest, SavingANewInsuredWritesItsRowRecordsAuditAndLog) {
  script_.ExpectForm(kScreen, [](TForm& f) {
    FillNew(f);
    UserClick(f, "btnSave");
    EXPECT_EQ(Text(f, "fldInsNum"), "     1");
    EXPECT_TRUE(Enabled(f, "btnNewLocation"));
    UserType(f, "fldDBA", "Brown's");
    UserClick(f, "btnSave");
    UserClick(f, "btnExit");
  });
  NIAnswer a = ShowNI("    18", "first");
  EXPECT_EQ(a.number, "     1");
  EXPECT_EQ(InsuredCount("18"), 1);
  EXPECT_EQ(InsuredRow("18", "1", {"Name", "Address1", "City", "State", "Zip", "County", "Phone1", "Phone2", "DBA",
                                   "SSN", "CustType"}),
            (std::vector<std::string>{"Brown Hardware Holdings Co LLC", "18 Market Square", "Springfield", "IL",
                                      "12345-", "Sangamon", "(   )   -", "(217)555-0199", "Brown's",
                                      "123-45-6789", "0"}));

  std::string head = "00301    18     1";
  std::string r00 = head + "00" + "00301" + "BROWNH" + "     1" + " " + "Brown Hardware Holdings C" +
                    std::string("18 Market Square") + std::string(9, ' ') + std::string(25, ' ') +
                    "Springfield   " + "IL" + "12345    " + " ";
  ASSERT_EQ(r00.size(), 138u);
  EXPECT_EQ(Record("18", "1", "00"), r00);
  std::string r01 = head + "01" + "00301" + "     1" + '\0' + "ROWNH" + '\0' + std::string(6, ' ') +
                    "Sangamon      " + '\0' + std::string(69, ' ') + '\0' + std::string(10, ' ');
  ASSERT_EQ(r01.size(), 138u);
  EXPECT_EQ(Record("18", "1", "01"), r01);
  std::string r02 = head + "02" + "00301" + "     1" + '\0' + "ROWNH" + '\0' + "2175550199" + '\0' +
                    std::string(90, ' ');
  ASSERT_EQ(r02.size(), 138u);
  EXPECT_EQ(Record("18", "1", "02"), r02);

  auto trail = host::ReadAuditTrail();
  ASSERT_EQ(trail.size(), 2u);
  EXPECT_EQ(trail[0].action, 2);
  EXPECT_EQ(trail[0].kind, 140);
  EXPECT_EQ(trail[0].third, 4);
  EXPECT_EQ(trail[0].key, "    18");
  EXPECT_EQ(trail[0].key2, "    18     1");
  EXPECT_EQ(trail[0].text,
            "Added Insured      1\r\n"
            "\r\n\t Insured Name changed to Brown Hardware Holdings Co LLC"
            "\r\n\t Address 1 changed to 18 Market Square"
            "\r\n\t City changed to Springfield"
            "\r\n\t County changed to Sangamon"
            "\r\n\t FedID/SSN changed to ***-**-****\r\n");
  EXPECT_EQ(trail[1].text, "Edited Insured      1\r\n\r\n\t DBA changed to Brown's\r\n");
  auto log = host::ReadExtendedLog();
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0], (host::Fields{"01", "ADM", "", "Profiles", "", "", "", trail[0].text, "", "    18", "",
                                  "     1", "0", "1"}));
  EXPECT_EQ(JournalOf("StartNIKeyWordSaving"),
            (std::vector<std::vector<std::string>>{{"    18", "     1"}, {"    18", "     1"}}));
  EXPECT_EQ(JournalOf("PostNIKeyWordChanges").size(), 2u);
  // No social security number reaches a log.
  for (const auto& line : host::ReadDebugLog()) EXPECT_EQ(line.find("123-45-6789"), std::string::npos) << line;
}

// An edit takes no more than its column holds: a DBA of 237 characters pasted keeps 50, and
// the row and the audit record hold the same 50.
TEST_F(NamedInsuredTest, ADbaLongerThanItsColumnIsNotTaken) {
  const std::string dba = "Doing Business As " + std::string(219, 'D');
  script_.ExpectForm(kScreen, [&](TForm& f) {
    auto* edit = f.Find<ui::TCustomEdit>("fldDBA");
    ASSERT_TRUE(ui::UserFocus(*edit));
    edit->SelectAll();
    edit->SetSelText(dba);
    EXPECT_EQ(Text(f, "fldDBA"), dba.substr(0, 50));
    UserClick(f, "btnSave");
    UserClick(f, "btnExit");
  });
  ShowNI("    17", "1");
  EXPECT_EQ(InsuredRow("17", "1", {"DBA"}), std::vector<std::string>{dba.substr(0, 50)});
  const auto trail = host::ReadAuditTrail();
  ASSERT_EQ(trail.size(), 1u);
  EXPECT_NE(trail[0].text.find("DBA changed to " + dba.substr(0, 50) + "\r\n"), std::string::npos) << trail[0].text;
  EXPECT_EQ(trail[0].text.find(dba.substr(0, 51)), std::string::npos);
}

// Changing only the type (or the ZIP, phone, fax) saves it with an empty change list.
TEST_F(NamedInsuredTest, ATypeOnlyChangeHasAnEmptyChangeList) {
  script_.ExpectForm(kScreen, [](TForm& f) {
    UserSelect(f, "cbInsType", "Individual");
    UserClick(f, "btnSave");
    UserClick(f, "btnExit");
  });
  ShowNI("    17", "1");
  EXPECT_EQ(InsuredRow("17", "1", {"CustType"}), (std::vector<std::string>{"1"}));
  auto trail = host::ReadAuditTrail();
  ASSERT_EQ(trail.size(), 1u);
  EXPECT_EQ(trail[0].text, "Edited Insured      1\r\n");
}

// A post the table refuses: shown and logged, nothing else written, the bracket closed; the
// entries stay and a later save goes through.
TEST_F(NamedInsuredTest, ARefusedPostWritesNothingElse) {
  Machine().AddFault("tablefail", RiskDb() + "\\Insured", "post");
  script_.ExpectForm(kScreen, [this](TForm& f) {
    FillNew(f);
    UserClick(f, "btnSave");
    EXPECT_EQ(Text(f, "fldInsNum"), "*AUTO*");
    Machine().ClearFaults();
    UserClick(f, "btnExit");
  });
  script_.ExpectBoxContaining("Insured was not saved: ", ui::mrOk);
  script_.ExpectBox(kSaveQuestion, ui::mrYes);
  EXPECT_EQ(ShowNI("    18", "").number, "     1");
  EXPECT_EQ(InsuredCount("18"), 1);
  auto trail = host::ReadAuditTrail();
  ASSERT_EQ(trail.size(), 1u);
  EXPECT_EQ(host::ReadExtendedLog().size(), 1u);
  EXPECT_EQ(JournalOf("StartNIKeyWordSaving").size(), JournalOf("PostNIKeyWordChanges").size());
  bool logged = false;
  for (const auto& line : host::ReadErrorLog()) logged = logged || line.find("Insured was not saved") != std::string::npos;
  EXPECT_TRUE(logged);
}

// A number another insured holds is never taken from it: insured 1 has a row only (its
// records gone), insured 2 a record only (an older program's half-stored insured). The new
// insured passes over both numbers, writes nothing under them, and ends up as 3.
TEST_F(NamedInsuredTest, ANewInsuredNeverOverwritesAnotherOnesRecords) {
  platform::host::agency::AgencyData more;
  more.Item(platform::host::agency::kNamedInsured, "01", "18", "1", "Elsewhere").TableOnly();
  const std::string otherKey = platform::host::agency::AgencyData::ExtApKeyOf(platform::host::agency::kNamedInsured, "01", "18", "2");
  more.ExtApRecord(platform::host::agency::FixedRecord(138).Text(0, 19, otherKey).Text(37, 25, "Other Workstation"));
  Build(more);
  const std::string other = Record("18", "2", "00");
  script_.ExpectForm(kScreen, [](TForm& f) {
    UserType(f, "fldInsName", "Second Insured");
    UserClick(f, "btnSave");
    UserClick(f, "btnExit");
  });
  EXPECT_EQ(ShowNI("    18", "").number, "     3");
  EXPECT_EQ(InsuredRow("18", "1", {"Name"}), (std::vector<std::string>{"Elsewhere"}));
  EXPECT_TRUE(InsuredRow("18", "2", {"Name"}).empty());
  EXPECT_EQ(Record("18", "2", "00"), other);
  EXPECT_EQ(InsuredRow("18", "3", {"Name"}), (std::vector<std::string>{"Second Insured"}));
  EXPECT_EQ(InsuredCount("18"), 2);
  EXPECT_EQ(Record("18", "3", "00").substr(37, 14), "Second Insured");
  EXPECT_EQ(JournalOf("StartNIKeyWordSaving").size(), JournalOf("PostNIKeyWordChanges").size());
}

// A delete that fails part-way deletes nothing: with the risk location's delete refused, or
// the insured row's, the row, its records and its location all stay, no audit record is
// written, the failure is shown and logged, and the screen stays on the insured (whose number
// is copied back).
TEST_F(NamedInsuredTest, AFailedDeleteKeepsTheInsuredWhole) {
  platform::host::agency::AgencyData more;
  more.Item(platform::host::agency::kNamedInsured, "01", "17", "3", "Third Insured");
  more.Row("RiskLoc", {{"AgyCode", "01"}, {"CltNum", "    17"}, {"InsNum", "     3"}, {"Number", int64_t{1}},
                       {"Name", "Shop"}});
  Build(more);
  for (const char* table : {"\\RiskLoc", "\\Insured"}) {
    SCOPED_TRACE(table);
    Machine().ClearFaults();
    Machine().AddFault("tablefail", RiskDb() + table, "delete");
    host::ClearLogs();
    script_.ExpectForm(kScreen, [](TForm& f) {
      UserClick(f, "btnDelete");
      EXPECT_EQ(Text(f, "fldInsNum"), "     3");
      EXPECT_EQ(Text(f, "fldInsName"), "Third Insured");
      EXPECT_EQ(static_cast<ui::TDBGrid&>(ui::FindControl(f, "RLGrid")).RowCount(), 1);
      UserClick(f, "btnExit");
    });
    script_.ExpectBox(kDeleteQuestion, ui::mrYes);
    script_.ExpectBoxContaining("Insured was not deleted: ", ui::mrOk);
    EXPECT_EQ(ShowNI("    17", "3").number, "     3");
    EXPECT_EQ(InsuredRow("17", "3", {"Name"}), (std::vector<std::string>{"Third Insured"}));
    EXPECT_FALSE(Record("17", "3", "00").empty());
    EXPECT_EQ(Locations("17", "3"), (std::vector<std::string>{"1:Shop"}));
    EXPECT_TRUE(host::ReadAuditTrail().empty());
    bool logged = false;
    for (const auto& line : host::ReadErrorLog()) logged = logged || line.find("Insured was not deleted") != std::string::npos;
    EXPECT_TRUE(logged);
    EXPECT_EQ(JournalOf("StartNIKeyWordSaving").size(), JournalOf("PostNIKeyWordChanges").size());
  }
}

// An insured whose row another workstation's delete removed, its records left (that delete
// killed between its table's and its record file's commits): Delete on the insured shown
// removes the records left and writes its audit record, telling nothing more; a record delete
// the record manager refuses is told and keeps every record.
TEST_F(NamedInsuredTest, DeleteRemovesTheRecordsOfAnInsuredWhoseRowIsGone) {
  platform::host::agency::AgencyData more;
  for (const char* number : {"3", "4"}) {
    more.Item(platform::host::agency::kNamedInsured, "01", "17", number, "Left Insured");
    more.Row("RiskLoc", {{"AgyCode", "01"}, {"CltNum", "    17"}, {"InsNum", std::string("     ") + number},
                         {"Number", int64_t{1}}, {"Name", "Shop"}});
  }
  Build(more);
  for (const auto& [number, refused] : std::vector<std::pair<std::string, bool>>{{"3", true}, {"4", false}}) {
    SCOPED_TRACE(number);
    Machine().ClearFaults();
    if (refused) Machine().AddFault("recordfail", host::IndexEntry("extap"), "delete:2");
    host::ClearLogs();
    script_.ExpectForm(kScreen, [number = number](TForm& f) {
      EXPECT_EQ(Text(f, "fldInsName"), "Left Insured");
      // The other workstation's delete, killed once its table committed.
      ASSERT_TRUE(WriteElsewhere("RiskLoc", {{"AgyCode", "01"}, {"CltNum", "17"}, {"InsNum", number}, {"Number", "1"}}));
      ASSERT_TRUE(WriteElsewhere("Insured", {{"AgyCode", "01"}, {"CltNum", "17"}, {"Number", number}}));
      UserClick(f, "btnDelete");
      UserClick(f, "btnExit");
    });
    script_.ExpectBox(kDeleteQuestion, ui::mrYes);
    if (refused) ExpectFatalError("Unable to delete from extap file ");
    EXPECT_EQ(ShowNI("    17", number).result, 1);
    Machine().ClearFaults();
    EXPECT_TRUE(InsuredRow("17", number, {"Name"}).empty());
    EXPECT_EQ(Record("17", number, "00").empty(), !refused);
    const auto trail = host::ReadAuditTrail();
    if (refused) {
      EXPECT_TRUE(trail.empty());
      continue;
    }
    ASSERT_EQ(trail.size(), 1u);
    EXPECT_EQ(trail[0].action, 1);
    EXPECT_EQ(trail[0].text, "Deleted Insured      4: Left Insured");
    EXPECT_TRUE(host::ReadErrorLog().empty()) << ::testing::PrintToString(host::ReadErrorLog());
    EXPECT_EQ(JournalOf("StartNIKeyWordSaving").size(), JournalOf("PostNIKeyWordChanges").size());
  }
}

// Delete: the row, records "00" to "09", the risk locations, the audit record, no extended
// log; a new insured that takes the freed number starts without locations.
TEST_F(NamedInsuredTest, DeleteRemovesRowRecordsAndLocations) {
  platform::host::agency::AgencyData more;
  more.Item(platform::host::agency::kNamedInsured, "01", "17", "3", "Third Insured");
  more.ExtApRecord(platform::host::agency::FixedRecord(138).Text(0, 19, platform::host::agency::AgencyData::ExtApKeyOf(platform::host::agency::kNamedInsured, "01",
                                                                                      "17", "3").substr(0, 17) + "07"));
  more.Row("RiskLoc", {{"AgyCode", "01"}, {"CltNum", "    17"}, {"InsNum", "     3"}, {"Number", int64_t{1}},
                       {"Name", "Shop"}});
  Build(more);
  script_.ExpectForm(kScreen, [](TForm& f) {
    UserClick(f, "btnDelete");  // No
    EXPECT_EQ(Text(f, "fldInsNum"), "     3");
    UserClick(f, "btnDelete");  // Yes
    EXPECT_EQ(Text(f, "fldInsNum"), "*AUTO*");
    UserType(f, "fldInsName", "Newcomer");
    UserClick(f, "btnSave");
    EXPECT_EQ(Text(f, "fldInsNum"), "     3");
    UserClick(f, "btnRefresh");
    EXPECT_EQ(static_cast<ui::TDBGrid&>(ui::FindControl(f, "RLGrid")).RowCount(), 0);
    UserClick(f, "btnExit");
  });
  script_.ExpectBox(kDeleteQuestion, ui::mrNo);
  script_.ExpectBox(kDeleteQuestion, ui::mrYes);
  ShowNI("    17", "3");
  EXPECT_EQ(InsuredRow("17", "3", {"Name"}), (std::vector<std::string>{"Newcomer"}));
  EXPECT_TRUE(Record("17", "3", "07").empty());
  EXPECT_TRUE(Locations("17", "3").empty());
  EXPECT_EQ(Locations("17", "1").size(), 1u);
  auto trail = host::ReadAuditTrail();
  ASSERT_EQ(trail.size(), 2u);
  EXPECT_EQ(trail[0].action, 1);
  EXPECT_EQ(trail[0].key2, "    17     3");
  EXPECT_EQ(trail[0].text, "Deleted Insured      3: Third Insured");
  // The records went through the one item delete: the call, each key, each record found.
  std::vector<std::string> trace = {"DeleteExtApProfile([003][    17][     3],ptr)"};
  for (const char* seq : {"00", "01", "02", "03", "04", "05", "06", "07", "08", "09"}) {
    trace.push_back(std::string("Start key [00301    17     3") + seq + "]");
    if (std::string_view("00 07").find(seq) != std::string_view::npos) trace.emplace_back("Found item, deleting");
  }
  EXPECT_EQ(DebugLines({"DeleteExtApProfile(", "Start key [00301    17     3", "Found item, deleting"}), trace);
  EXPECT_EQ(host::ReadExtendedLog().size(), 1u);  // the save's only
  EXPECT_EQ(JournalOf("StartNIKeyWordSaving").size(), 2u);
  EXPECT_EQ(JournalOf("PostNIKeyWordChanges").size(), 2u);
}

// Risk locations through the screen: numbered 1, then the highest plus one (not the last row
// in table order); deleting the top number frees it again.
TEST_F(NamedInsuredTest, RiskLocationsAreNumberedFromTheHighest) {
  platform::host::agency::AgencyData more;
  // Locations stored out of number order: 3 before 2.
  for (int n : {3, 2}) {
    more.Row("RiskLoc", {{"AgyCode", "01"}, {"CltNum", "    17"}, {"InsNum", "     2"}, {"Number", int64_t{n}},
                         {"Name", "Loc " + std::to_string(n)}});
  }
  Build(more);
  script_.ExpectForm(kScreen, [](TForm& f) {
    SelectPage(f, "PageControl1", "Risk Locations");
    UserClick(f, "btnNewLocation");
    UserClick(f, "btnNewLocation");
    auto& grid = static_cast<ui::TDBGrid&>(ui::FindControl(f, "RLGrid"));
    EXPECT_EQ(grid.RowCount(), 3);  // 2, 3 and 4 (5 was deleted again)
    grid.SelectRowFromUser(0);      // location 2
    grid.DblClick();
    UserClick(f, "btnExit");
  });
  script_.ExpectForm(kRiskScreen, [](TForm& f) {
    EXPECT_EQ(Text(f, "fldNumber"), "*AUTO*");
    UserType(f, "fldName", "Warehouse");
    UserClick(f, "btnSave");
    EXPECT_EQ(Text(f, "fldNumber"), "4");
    UserClick(f, "btnExit");
  });
  script_.ExpectForm(kRiskScreen, [](TForm& f) {
    UserType(f, "fldName", "Barn");
    UserClick(f, "btnSave");
    EXPECT_EQ(Text(f, "fldNumber"), "5");
    UserClick(f, "btnDelete");
    UserClick(f, "btnExit");
  });
  script_.ExpectBox("Are you sure? Delete this location?", ui::mrYes);
  script_.ExpectForm(kRiskScreen, [](TForm& f) {
    EXPECT_EQ(Text(f, "fldNumber"), "2");
    EXPECT_EQ(Text(f, "fldName"), "Loc 2");
    UserClick(f, "btnDelete");
    UserType(f, "fldName", "Replaced");
    UserClick(f, "btnSave");
    EXPECT_EQ(Text(f, "fldNumber"), "5");  // the highest is 4: 2 is not reused
    UserClick(f, "btnExit");
  });
  script_.ExpectBox("Are you sure? Delete this location?", ui::mrYes);
  ShowNI("    17", "2");
  EXPECT_EQ(Locations("17", "2"), (std::vector<std::string>{"3:Loc 3", "4:Warehouse", "5:Replaced"}));
}

// A double-click on the list of a new insured opens nothing (a location would be stored
// under "*AUTO*").
TEST_F(NamedInsuredTest, ADoubleClickOnANewInsuredsListDoesNothing) {
  script_.ExpectForm(kScreen, [](TForm& f) {
    SelectPage(f, "PageControl1", "Risk Locations");
    ui::FindControl(f, "RLGrid").DblClick();
    UserClick(f, "btnExit");
  });
  ShowNI("    18", "");
  EXPECT_TRUE(TableRowWhere("RiskLoc", {{"InsNum", "*AUTO*"}}, {"Number"}).empty());
}

// Find: the finder lists the client's insureds; Select loads the one chosen, Cancel changes
// nothing.
TEST_F(NamedInsuredTest, FindLoadsTheInsuredChosen) {
  script_.ExpectForm(kScreen, [](TForm& f) {
    UserClick(f, "btnFind");
    EXPECT_EQ(Text(f, "fldInsNum"), "     2");
    EXPECT_EQ(Text(f, "fldInsName"), "Smith Rentals LLC");
    UserClick(f, "btnFind");
    EXPECT_EQ(Text(f, "fldInsNum"), "     2");
    UserClick(f, "btnExit");
  });
  script_.ExpectForm("NIs for [ ... ]", [](TForm& f) {
    auto& grid = static_cast<ui::TDBGrid&>(ui::FindControl(f, "NIGrid"));
    EXPECT_EQ(grid.RowCount(), 2);
    grid.SelectRowFromUser(1);
    UserClick(f, "btnSelect");
  });
  script_.ExpectForm("NIs for [ ... ]", [](TForm& f) { UserClick(f, "btnCancel"); });
  EXPECT_EQ(ShowNI("    17", "1").number, "     2");
}

// Navigation, Find and Create New ask the save question too: Cancel stays, No moves on and
// forgets the entries. Create New keeps the type shown.
TEST_F(NamedInsuredTest, NavigationAndCreateNewAskFirst) {
  script_.ExpectForm(kScreen, [](TForm& f) {
    UserType(f, "fldPhone", "2175550100");
    UserClick(f, "btnNext");  // Cancel
    EXPECT_EQ(Text(f, "fldInsNum"), "     1");
    UserClick(f, "btnNext");  // No
    EXPECT_EQ(Text(f, "fldInsNum"), "     2");
    UserSelect(f, "cbInsType", "Partnership");
    UserClick(f, "btnNew");  // No
    EXPECT_EQ(Text(f, "fldInsNum"), "*AUTO*");
    EXPECT_EQ(Text(f, "cbInsType"), "Partnership");
    UserType(f, "fldInsName", "Unsaved");
    UserClick(f, "btnFind");  // Cancel: no finder
    UserClick(f, "btnExit");  // No
  });
  script_.ExpectBox(kSaveQuestion, ui::mrCancel);
  script_.ExpectBox(kSaveQuestion, ui::mrNo);
  script_.ExpectBox(kSaveQuestion, ui::mrNo);
  script_.ExpectBox(kSaveQuestion, ui::mrCancel);
  script_.ExpectBox(kSaveQuestion, ui::mrNo);
  ShowNI("    17", "1");
  EXPECT_EQ(InsuredCount("17"), 2);
  EXPECT_TRUE(host::ReadAuditTrail().empty());
}

// A new insured whose first record the record manager refuses keeps nothing of the save: no
// row, no record, no audit record or log entry; the screen stays on the new insured.
TEST_F(NamedInsuredTest, ANewInsuredWhoseRecordFailsKeepsNothing) {
  const int rowsBefore = InsuredCount("17");
  Machine().AddFault("recordfail", host::IndexEntry("extap"), "insert:2");
  script_.ExpectForm(kScreen, [](TForm& f) {
    UserType(f, "fldInsName", "Fresh Insured");
    UserClick(f, "btnSave");
    EXPECT_EQ(Text(f, "fldInsName"), "Fresh Insured");
    EXPECT_EQ(Text(f, "fldInsNum"), "*AUTO*");
    UserClick(f, "btnExit");
  });
  ExpectFatalError("Unable to udpate extap file ");
  script_.ExpectBox("You have changed this Insured. Do you want to save before exiting?", ui::mrNo);
  ShowNI("    17", "");
  Machine().ClearFaults();
  EXPECT_EQ(InsuredCount("17"), rowsBefore);
  EXPECT_TRUE(host::ReadAuditTrail().empty());
  EXPECT_TRUE(host::ReadExtendedLog().empty());
}

}  // namespace
}  // namespace profiles
