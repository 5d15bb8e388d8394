// The delete-agency program on the two sample agencies, each also in every record file and
// table the program names: its form driven as a person would, what reached the record files
// (read back byte for byte) and the tables (row counts), and the program run as a black box
// at a terminal and unattended.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/base/text.h"
#include "platform/host/host_dialogs.h"
#include "platform/host/host_records.h"
#include "platform/kettrel/kettrel_api.h"
#include "platform/pvdb/databases.h"
#include "platform/pvdb/query.h"
#include "platform/pvdb/table.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/field_labels.h"
#include "platform/ui/user_input.h"
#include "testkit/two_agency_test.h"
#include "platform/host/agency/utility_files.h"
#include "testkit/run_program.h"
#include "testkit/temp_machine.h"
#include "testkit/turn_recorder.h"
#include "utilities/scarrow/scarrow_form.h"

namespace scarrow {
namespace {

namespace ui = platform::ui;

constexpr const char* kDatabase = "RIZUZAVA";
constexpr const char* kForm = "Delete Agency";
const std::string kSql(kSqlTablesBox);

// The tables the program names.
const std::vector<std::string> kTables = {"Customer", "Producer", "Company", "CmpCont", "Agency", "ClassTypes",
                                          "Trans", "Department", "Insured", "Contact", "Policy", "SuspItem",
                                          "SuspText", "ClaimMain", "ClaimDesc", "Claimant", "ClaimRes",
                                          "ClaimSplit", "State"};

// What the stores hold: every record of each record file in key order, and the rows of each
// table counted by agency.
struct Snapshot {
  std::map<std::string, std::vector<std::string>> records;
  std::map<std::string, std::map<std::string, int>> rows;
  bool operator==(const Snapshot&) const = default;
};

// A table row as stored: its fields by name.
using StoredRow = std::vector<std::pair<std::string, platform::pvdb::Value>>;

// AgencyOffset: where a file's records keep their agency; KindOf: their kind ("" none).
size_t AgencyOffset(const std::string& file) {
  if (file == "ap") return 6;
  if (file == "extap") return 3;
  for (const platform::host::agency::UtilityFile& f : platform::host::agency::kUtilityFiles) {
    if (file == f.name) return f.agencyOffset;
  }
  return 0;
}

bool OfAgency(const std::string& file, const std::string& record, const std::string& agency,
              const std::string& kind) {
  if (!kind.empty() && record.compare(0, 3, kind) != 0) return false;
  return record.compare(AgencyOffset(file), 2, agency) == 0;
}

// One choice of the form and what it removes of an agency: the records of a file (of a kind),
// and the rows of tables when "SQL Tables" is ticked too.
struct ChoiceCase {
  std::string box;
  std::vector<std::pair<std::string, std::string>> files;  // file, kind
  std::vector<std::string> tables;
};

const std::vector<ChoiceCase> kChoices = {
    {"chkAgents", {{"ap", "001"}}, {"Customer"}},
    {"chkProducer", {{"ap", "002"}}, {"Producer"}},
    {"chkCompanies", {{"ap", "003"}}, {"Company", "CmpCont"}},
    {"chkAgency", {{"ap", "004"}}, {"Agency"}},
    {"chkGLAccounts", {{"ap", "008"}}, {}},
    {"chkClasses", {{"ap", "006"}}, {"ClassTypes"}},
    {"chkTransactions", {{"ap", "007"}}, {"Trans"}},
    {"chkDepartments", {{"ap", "005"}}, {"Department"}},
    {"chkInsureds", {{"extap", "003"}}, {"Insured"}},
    {"chkContacts", {{"extap", "008"}}, {"Contact"}},
    {"chkPolicies", {{"pol", ""}}, {"Policy"}},
    {"chkMemos", {{"memondx", ""}, {"memodata", ""}}, {}},
    {"chkSuspense", {{"diandx", ""}, {"diadata", ""}}, {"SuspItem", "SuspText"}},
    {"chkClaims", {}, {"ClaimMain", "ClaimDesc", "Claimant", "ClaimRes", "ClaimSplit"}},
    {"chkStates", {}, {"State"}},
    {"chkJcki", {{"jcki", ""}}, {}},
    {"chkDescription", {{"desc", ""}}, {}},
    {"chkARForms", {}, {}},
    {"", {}, {}},  // nothing ticked
};

class ScarrowTest : public testkit::TwoAgencyTest {
protected:
  void SetUp() override {
    TwoAgencyTest::SetUp();
    if (HasFatalFailure()) return;
    dataFolder_ = Root() + "\\DATA\\";
    platform::host::agency::AgencyData more;
    platform::host::agency::AddUtilityData(more, dataFolder_, "01", "17");
    platform::host::agency::AddUtilityData(more, dataFolder_, "02", "21");
    ASSERT_EQ(more.Build(), "");
    script_.OnProblem = [](const std::string& problem) { ADD_FAILURE() << problem; };
    platform::host::SetDialogDriver(&script_);
  }
  void TearDown() override { platform::host::SetDialogDriver(nullptr); }

  std::vector<std::string> FileNames() const {
    std::vector<std::string> names = {"ap", "extap"};
    for (const platform::host::agency::UtilityFile& f : platform::host::agency::kUtilityFiles) names.emplace_back(f.name);
    return names;
  }

  std::vector<std::string> ReadRecords(const std::string& file) const {
    std::vector<std::string> records;
    const std::string path = dataFolder_ + file;
    const int32_t h = KettrelOapi();
    if (const int16_t opened = btrOpen(h, "", path.c_str(), 1, 0, 0); opened != 0) {
      btrDestroy(h);
      return {"(cannot open: " + std::to_string(opened) + ")"};
    }
    std::string buffer(65536, '\0');
    int32_t length = static_cast<int32_t>(buffer.size());
    for (int16_t s = btrGetFirst(h, buffer.data(), &length, 0, 0); s == 0;
         s = btrGetNext(h, buffer.data(), &length, 0)) {
      records.push_back(buffer.substr(0, static_cast<size_t>(length)));
      length = static_cast<int32_t>(buffer.size());
    }
    btrClose(h);
    btrDestroy(h);
    return records;
  }

  static std::map<std::string, int> RowsByAgency(const std::string& table) {
    std::map<std::string, int> counts;
    platform::pvdb::TPvQuery q("theQuery");
    q.SetDatabaseName(kDatabase);
    q.SetSQL("Select AgyCode from \"" + table + "\"");
    q.Open();
    for (q.First(); !q.Eof(); q.Next()) ++counts[q.FieldByName("AgyCode").AsString()];
    return counts;
  }

  // RowsOf: every row of the table that belongs to the agency, all fields.
  static std::vector<StoredRow> RowsOf(const std::string& table, const std::string& agency) {
    std::vector<StoredRow> rows;
    platform::pvdb::TPvQuery q("theQuery");
    q.SetDatabaseName(kDatabase);
    q.SetSQL("Select * from \"" + table + "\" where AgyCode = :agy");
    q.ParamByName("agy").SetAsString(agency);
    q.Open();
    for (q.First(); !q.Eof(); q.Next()) {
      StoredRow row;
      for (int i = 0; i < q.FieldCount(); ++i) row.emplace_back(q.Fields(i).FieldName(), q.Fields(i).AsValue());
      rows.push_back(std::move(row));
    }
    return rows;
  }

  // PutBack: stores again the records and rows a run removed (records read back before it,
  // rows of the tables given), so the next case starts from the same data.
  void PutBack(const Snapshot& before, const Snapshot& after,
               const std::map<std::string, std::vector<StoredRow>>& rows) const {
    for (const auto& [file, records] : before.records) {
      std::vector<std::string> left = after.records.at(file);
      const std::string path = dataFolder_ + file;
      const int32_t h = KettrelOapi();
      ASSERT_EQ(btrOpen(h, "", path.c_str(), 1, 1, 0), 0) << path;
      for (const std::string& record : records) {
        auto kept = std::find(left.begin(), left.end(), record);
        if (kept != left.end()) {
          left.erase(kept);
          continue;
        }
        int32_t length = static_cast<int32_t>(record.size());
        EXPECT_EQ(btrInsert(h, record.data(), &length, 0), 0) << path;
      }
      btrClose(h);
      btrDestroy(h);
    }
    for (const auto& [table, stored] : rows) {
      if (after.rows.at(table) == before.rows.at(table)) continue;
      platform::pvdb::TPvTable t("restore");
      t.SetDatabaseName(kDatabase);
      t.SetTableName(table);
      t.Open();
      for (const StoredRow& row : stored) {
        t.Append();
        for (const auto& [name, value] : row) t.FieldByName(name).SetValue(value);
        t.Post();
      }
    }
  }

  Snapshot Take() const {
    Snapshot s;
    for (const std::string& file : FileNames()) s.records[file] = ReadRecords(file);
    for (const std::string& table : kTables) s.rows[table] = RowsByAgency(table);
    return s;
  }

  // Run: the person types the agency and the data directory, ticks the boxes and clicks OK
  // once, then Cancel; during adds the boxes and forms expected while the form is up.
  void Run(const std::string& agency, const std::vector<std::string>& boxes,
           const std::function<void()>& during = {}, const std::function<void(TForm1&)>& beforeOk = {}) {
    TForm1 form(nullptr);
    script_.SetReader([&] { return form.StatusText(); });
    script_.ExpectForm(kForm, [&](ui::TForm&) {
      ui::UserType(form, "edtAgy", agency);
      if (agency.empty()) ui::UserKey(form, ui::VK_DELETE);
      ui::UserType(form, "edtDatabase", kDatabase);
      ui::UserType(form, "edtPath", dataFolder_);
      for (const std::string& box : boxes) ui::UserCheck(*form.CheckBox(box), true);
      if (beforeOk) beforeOk(form);
      ui::UserClick(form, "Button1");
      ui::UserClick(form, "Button2");
    });
    if (during) during();
    ui::ScopedUiDriver use(script_);
    EXPECT_EQ(form.ShowModal(), ui::mrCancel);
    EXPECT_EQ(script_.Problems(), "");
    script_.SetReader({});
    lastFailures_ = form.Failures();
    lastFailed_ = form.Failed();
  }

  // ExpectFatalError: the host's fatal-error window with exactly this text, closed with OK.
  void ExpectFatalError(const std::string& text) {
    script_.ExpectForm("Fatal Error", [text](ui::TForm& f) {
      EXPECT_EQ(ui::FindControl(f, "lblPrompt").Caption(), text);
      ui::UserClick(f, "btnOK");
    });
  }

  std::string dataFolder_;
  testkit::TurnRecorder script_;
  std::vector<std::string> lastFailures_;
  bool lastFailed_ = false;
};

TEST_F(ScarrowTest, EachChoiceRemovesExactlyItsRecordsAndRowsOfTheAgency) {
  // Rule: a choice ticked alone removes the agency's records of its kind from its files and,
  // with "SQL Tables", the agency's rows of its tables; nothing of the other agency or of
  // other kinds changes. "Companies" takes vendors and companies (both "003"); "Claims" and
  // "States" have no files; "AR Forms" or nothing ticked changes nothing.
  const Snapshot before = Take();
  for (const ChoiceCase& c : kChoices) {
    // The sample must hold something of each choice for the case to show anything.
    for (const auto& [file, kind] : c.files) {
      EXPECT_TRUE(std::any_of(before.records.at(file).begin(), before.records.at(file).end(),
                              [&](const std::string& r) { return OfAgency(file, r, "01", kind); }))
          << file << " holds nothing of agency 01";
    }
    for (const std::string& table : c.tables) EXPECT_GT(before.rows.at(table).count("01"), 0u) << table;
    for (bool withTables : {false, true}) {
      SCOPED_TRACE(c.box + (withTables ? " with SQL Tables" : ""));
      Snapshot expected = before;
      for (const auto& [file, kind] : c.files) {
        std::erase_if(expected.records[file], [&](const std::string& r) {
          const bool datedLater = file == "jcki" && r.compare(30, 6, ":40730") >= 0;
          return OfAgency(file, r, "01", kind) && !datedLater;
        });
      }
      if (withTables) {
        for (const std::string& table : c.tables) expected.rows[table].erase("01");
      }
      std::map<std::string, std::vector<StoredRow>> rows;
      for (const std::string& table : c.tables) rows[table] = RowsOf(table, "01");
      std::vector<std::string> boxes;
      if (!c.box.empty()) boxes.push_back(c.box);
      if (withTables) boxes.push_back(kSql);
      Run("01", boxes);
      const Snapshot after = Take();
      for (const std::string& file : FileNames()) EXPECT_EQ(after.records.at(file), expected.records.at(file)) << file;
      for (const std::string& table : kTables) EXPECT_EQ(after.rows.at(table), expected.rows.at(table)) << table;
      EXPECT_TRUE(lastFailures_.empty());
      EXPECT_FALSE(lastFailed_);
      // Put back what went, for the next case.
      PutBack(before, after, rows);
    }
  }
  EXPECT_TRUE(Take() == before);
}

TEST_F(ScarrowTest, StatusTextsOfARunInOrder) {
  // Rule: each ticked choice shows its first text before and its last text (trailing blanks
  // kept) after its work, in the run's order whatever the order of the boxes; "Companies"
  // shows "Remove Company Contacts" between its two tables.
  Run("01", {"chkStates", "chkCompanies", "chkAgents", kSql, "chkJcki"});
  EXPECT_EQ(script_.Seen(), (std::vector<std::string>{"Remove Agents", "Done with Agents", "Remove Companies",
                                                      "Remove Company Contacts", "Done with Companies ",
                                                      "Remove States", "Done with States ", "Remove Jcki",
                                                      "Done with Jcki"}));
}

TEST_F(ScarrowTest, AGroupOfEqualKeysInMemoDataGoesWhole) {
  // Rule: after a delete the scan reads on from the deleted key itself, so every line of a
  // memo (equal values of key 1) goes, not every other one.
  const std::vector<std::string> before = ReadRecords("memodata");
  ASSERT_EQ(std::count_if(before.begin(), before.end(), [](const std::string& r) { return r.compare(4, 8, "01     1") == 0; }), 3);
  Run("01", {"chkMemos"});
  const std::vector<std::string> after = ReadRecords("memodata");
  EXPECT_TRUE(std::none_of(after.begin(), after.end(), [](const std::string& r) { return r.compare(4, 2, "01") == 0; }));
  EXPECT_EQ(std::count_if(after.begin(), after.end(), [](const std::string& r) { return r.compare(4, 2, "02") == 0; }), 4);
  EXPECT_TRUE(std::any_of(after.begin(), after.end(), [](const std::string& r) { return r.size() == 64026; }));
}

TEST_F(ScarrowTest, JckiRecordsBeforeTheStartDateGoAndTheScanGoesPastTheOthers) {
  // Rule: a "jcki" record goes only when its date text sorts before the start date; equal and
  // later ones stay, and the scan goes past them to later records of the agency.
  Run("01", {"chkJcki"});
  std::vector<std::string> dates;
  for (const std::string& r : ReadRecords("jcki")) dates.push_back(r.substr(0, 8) + r.substr(30, 6));
  EXPECT_EQ(dates, (std::vector<std::string>{"01     2:40730", "01     3:40731", "02     1:40729", "02     2:40730",
                                             "02     3:40731", "02     4:40700"}));
}

TEST_F(ScarrowTest, AMissingRecordFileStopsTheRunBeforeAnythingIsDeleted) {
  // Rule: every record file of the ticked choices must open before anything is deleted; the
  // first that does not gets the fatal error text, and no store changes, not even for the
  // choices before it.
  const std::string missing = Machine().HostPath(dataFolder_ + "diadata");
  ASSERT_TRUE(std::filesystem::remove(missing));
  const Snapshot before = Take();
  Run("01", {"chkAgents", "chkPolicies", "chkSuspense", kSql}, [&] {
    ExpectFatalError("Unable to open from DiaData file " + dataFolder_ + "diadata, status is " +
                     platform::host::StatusText(12));
  });
  EXPECT_TRUE(Take() == before);
  EXPECT_TRUE(script_.Seen().empty());
}

TEST_F(ScarrowTest, AnUnknownDatabaseStopsTheRunBeforeAnythingIsDeleted) {
  // Rule: with "SQL Tables" ticked the database must be found before anything is deleted, so
  // the record files are not emptied while the tables keep their rows.
  const Snapshot before = Take();
  Run("01", {"chkPolicies", kSql}, [&] { script_.ExpectBoxContaining("NoSuchDb", ui::mrOk); },
      [](TForm1& form) { ui::UserType(form, "edtDatabase", "NoSuchDb"); });
  EXPECT_TRUE(Take() == before);
}

TEST_F(ScarrowTest, AMissingTableIsReportedAndTheRunGoesOn) {
  // Rule: an SQL error (here a table the database lacks) is counted, the choice shows
  // "Failed: " + its first text, the run goes on with the next choice, and the closing
  // message names the table.
  {
    const std::string file = platform::pvdb::DatabaseHostFile(kDatabase);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, "DROP TABLE \"State\"", nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
  }
  Run("01", {"chkStates", "chkClasses", "chkJcki", kSql},
      [&] { script_.ExpectBoxContaining("State: ", ui::mrOk); });
  EXPECT_EQ(script_.Seen(), (std::vector<std::string>{"Remove Classes", "Done with Classes ", "Remove States",
                                                      "Failed: Remove States", "Remove Jcki", "Done with Jcki"}));
  ASSERT_EQ(lastFailures_.size(), 1u);
  EXPECT_TRUE(lastFailures_[0].starts_with("State: ")) << lastFailures_[0];
  EXPECT_EQ(RowsByAgency("ClassTypes").count("01"), 0u);
  EXPECT_EQ(ReadRecords("jcki").size(), 6u);
}

TEST_F(ScarrowTest, AFailedDeleteIsReportedAndTheScanGoesOn) {
  // Rule: a delete the record manager refuses is counted, the record stays, and the scan reads
  // on past it (no endless loop); the closing message lists each failure with its file and
  // status text.
  Machine().AddFault("recordfail", dataFolder_ + "pol", "delete:2");
  const std::vector<std::string> before = ReadRecords("pol");
  Run("01", {"chkPolicies", "chkDescription"}, [&] { script_.ExpectBoxContaining("pol: delete of [", ui::mrOk); });
  Machine().ClearFaults();
  EXPECT_EQ(ReadRecords("pol"), before);
  auto line = [&](const char* key) {
    return dataFolder_ + "pol: delete of [" + key + "] failed, status is " + platform::host::StatusText(2);
  };
  // Each record by its key 0 (the first 25 bytes of a "pol" record; the sample's policy number
  // is 10 wide, so its text begins inside them).
  EXPECT_EQ(lastFailures_, (std::vector<std::string>{line("01         1        Polic"), line("01         2        Polic"),
                                                     line("01         3        Polic")}));
  EXPECT_TRUE(lastFailed_);
  EXPECT_EQ(script_.Seen(), (std::vector<std::string>{"Remove Policies", "Failed: Remove Policies", "Remove Desc",
                                                      "Done with Desc"}));
  EXPECT_EQ(ReadRecords("desc").size(), 2u);
}

TEST_F(ScarrowTest, CancelDuringARunStopsItBetweenRecords) {
  // Rule: messages run as each choice starts and at every TBusyRun::kRowsPerTurn-th record;
  // Cancel clicked there, or the window closed there, stops the run before the next record:
  // the status says what was deleted and what was not done, no record or row goes after the
  // stop (not the choice's tables, not the later choices), and the run counts as failed.
  constexpr int kMore = 200;
  {
    const std::string path = dataFolder_ + "pol";
    const int32_t h = KettrelOapi();
    ASSERT_EQ(btrOpen(h, "", path.c_str(), 1, 1, 0), 0);
    for (int i = 1; i <= kMore; ++i) {
      std::string record = "01" + platform::base::PadLeft("P" + std::to_string(i), 10);
      record.resize(120, ' ');
      int32_t length = static_cast<int32_t>(record.size());
      ASSERT_EQ(btrInsert(h, record.data(), &length, 0), 0);
    }
    btrClose(h);
    btrDestroy(h);
  }
  constexpr int kDeleted = ui::TBusyRun::kRowsPerTurn;  // the third turn comes before the next
  for (const testkit::RunStop& c : testkit::RunStops("Button2")) {
    SCOPED_TRACE(c.name);
    const Snapshot before = Take();
    std::vector<std::string> ofAgency;
    for (const std::string& r : before.records.at("pol")) {
      if (r.starts_with("01")) ofAgency.push_back(r);
    }
    ASSERT_GT(ofAgency.size(), static_cast<size_t>(kDeleted));
    script_.ClearSeen();
    Run("01", {"chkPolicies", "chkJcki", kSql}, {}, [&](TForm1&) { script_.ActOnFormAtTurn(kForm, 3, c.act); });
    const std::string stopped = "Stopped: " + std::to_string(kDeleted) + " records and 0 rows deleted; not done: the rest "
                                "of Polices, Jcki";
    EXPECT_EQ(script_.Seen(), (std::vector<std::string>{"Remove Policies", stopped}));
    EXPECT_TRUE(lastFailed_);
    EXPECT_TRUE(lastFailures_.empty());
    Snapshot expected = before;
    std::vector<std::string>& pol = expected.records["pol"];
    for (int i = 0; i < kDeleted; ++i) std::erase(pol, ofAgency[static_cast<size_t>(i)]);
    const Snapshot after = Take();
    EXPECT_TRUE(after == expected);
    PutBack(before, after, {});
  }
}

TEST_F(ScarrowTest, AnAgencyThatIsNotTwoNonBlankCharactersIsRefused) {
  // Rule: an empty agency, or one that stays one character or holds a blank, is refused with a message before
  // anything runs: no status text, no record and no row deleted, not even the State rows
  // whose agency is blank (which an empty agency would name in SQL).
  {
    platform::pvdb::TPvTable states("states");
    states.SetDatabaseName(kDatabase);
    states.SetTableName("State");
    states.Open();
    for (const char* code : {"TX", "OK"}) {
      states.Append();
      states.FieldByName("AgyCode").SetAsString("");
      states.FieldByName("StateCode").SetAsString(code);
      states.Post();
    }
  }
  const std::string blank = RowsByAgency("State").begin()->first;
  ASSERT_EQ(RowsByAgency("State").at(blank), 2) << "the blank agency sorts first";
  std::vector<std::string> all;
  for (const CheckBoxSpec& box : CheckBoxes()) all.emplace_back(box.name);
  for (const std::string agency : {"", "A"}) {
    SCOPED_TRACE("agency \"" + agency + "\"");
    const Snapshot before = Take();
    Run(agency, all, [&] { script_.ExpectBox(kAgencyRefused, ui::mrOk); });
    EXPECT_TRUE(Take() == before);
    EXPECT_EQ(RowsByAgency("State").at(blank), 2);
    EXPECT_TRUE(script_.Seen().empty());
    EXPECT_TRUE(lastFailures_.empty());
  }
}

TEST_F(ScarrowTest, AnAgencyOfDigitsNamesTheSameAgencyHoweverTyped) {
  // Rule: "1" and " 1" name agency 01, as "01" does.
  for (const std::string agency : {"1", " 1"}) {
    SCOPED_TRACE("agency \"" + agency + "\"");
    const Snapshot before = Take();
    Run(agency, {"chkAgents"});
    const Snapshot after = Take();
    EXPECT_EQ(script_.Seen(), (std::vector<std::string>{"Remove Agents", "Done with Agents"}));
    EXPECT_TRUE(lastFailures_.empty());
    EXPECT_TRUE(std::any_of(before.records.at("ap").begin(), before.records.at("ap").end(),
                            [](const std::string& r) { return OfAgency("ap", r, "01", "001"); }));
    EXPECT_TRUE(std::none_of(after.records.at("ap").begin(), after.records.at("ap").end(),
                             [](const std::string& r) { return OfAgency("ap", r, "01", "001"); }));
    PutBack(before, after, {});
    script_.ClearSeen();
  }
}

TEST_F(ScarrowTest, OkDuringARunDoesNothing) {
  // Rule: OK clicked while a run goes on (the status line lets messages run) starts nothing.
  bool clickedDuringRun = false;
  Run("01", {"chkPolicies", "chkJcki"}, {}, [&](TForm1& form) {
    script_.ActOnFormAtTurn(kForm, 1, [&](ui::TForm& shown) {
      clickedDuringRun = form.Running();
      ui::UserClick(shown, "Button1");
    });
  });
  EXPECT_TRUE(clickedDuringRun);
  EXPECT_EQ(script_.Seen(), (std::vector<std::string>{"Remove Policies", "Done with Policies ", "Remove Jcki",
                                                      "Done with Jcki"}));
  EXPECT_EQ(ReadRecords("pol").size(), 3u);
}

TEST_F(ScarrowTest, ProgramAtATerminalDeletesAndUnattendedChangesNothing) {
  // Rule: the program is driven by the person at the terminal; an unattended run closes its
  // form with Cancel and deletes nothing.
  const Snapshot before = Take();
  testkit::ProgramRun help = testkit::RunProgram("Scarrow", {"--help"});
  EXPECT_EQ(help.exitCode, 0) << help.err;
  EXPECT_TRUE(help.out.starts_with("usage: Scarrow")) << help.out;
  EXPECT_EQ(testkit::RunProgram("Scarrow", {"/x"}).exitCode, 2);
  testkit::ProgramRun unattended = testkit::RunProgram("Scarrow", {});
  EXPECT_EQ(unattended.exitCode, 0) << unattended.err;
  EXPECT_NE(unattended.err.find("Closing form \"Delete Agency\" unattended with Cancel"), std::string::npos)
      << unattended.err;
  EXPECT_TRUE(Take() == before);

  Machine().SetSetting("Machine", "UIMode", "terminal");
  Machine().WriteFile(Root() + "\\typed.txt", "type edtAgy 01\ntype edtPath " + dataFolder_ +
                                                   "\ncheck chkPolicies\ncheck chkSQLTables\nclick Button1\nshow\nclick Button2\n");
  testkit::ProgramOptions typed;
  typed.stdinFile = Machine().HostPath(Root() + "\\typed.txt");
  testkit::ProgramRun person = testkit::RunProgram("Scarrow", {}, typed);
  Machine().DeleteSetting("Machine", "UIMode");
  EXPECT_EQ(person.exitCode, 0) << person.err;
  std::vector<std::string> pol = ReadRecords("pol");
  EXPECT_EQ(pol.size(), 3u);
  EXPECT_TRUE(std::all_of(pol.begin(), pol.end(), [](const std::string& r) { return r.starts_with("02"); }));
  EXPECT_EQ(RowsByAgency("Policy").count("01"), 0u) << person.out;
}

TEST_F(ScarrowTest, ProgramAtATerminalNamesEachFailedKeyAndFails) {
  // Rule: a run whose deletes failed lists each failed record by its key and the program ends
  // with 1; the records that could be deleted are.
  Machine().AddFault("recordfail", dataFolder_ + "pol", "delete:2");
  Machine().SetSetting("Machine", "UIMode", "terminal");
  const testkit::ProgramRun run = testkit::RunAtTerminal(
      "Scarrow", {}, "type edtAgy 01\ntype edtPath " + dataFolder_ + "\ncheck chkPolicies\ncheck chkDescription\n" +
                       "click Button1\n\nclick Button2\n");
  Machine().DeleteSetting("Machine", "UIMode");
  Machine().ClearFaults();
  EXPECT_EQ(run.exitCode, 1) << run.out;
  for (const char* key : {"01         1        Polic", "01         2        Polic", "01         3        Polic"}) {
    EXPECT_NE(run.out.find(std::string("pol: delete of [") + key + "] failed"), std::string::npos) << key << run.out;
  }
  EXPECT_EQ(ReadRecords("desc").size(), 2u);
}

// The three utilities refuse a machine they cannot use in one line naming it, with exit code
// 1, before any form: a machine folder that is not there, a file in its place, a machine.ini
// they cannot read or that is not text.
TEST(UtilitiesStart, AMachineThatCannotBeUsedIsNamedAndFails) {
  testkit::TempMachine machine;
  const std::string folder = machine.Folder() + "/machines";
  std::filesystem::create_directories(folder + "/binary");
  std::filesystem::create_directories(folder + "/unreadable/machine.ini");
  {
    std::FILE* f = std::fopen((folder + "/binary/machine.ini").c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite("MZ\x90\0\x03\0\0\0", 1, 8, f);
    std::fclose(f);
    f = std::fopen((folder + "/a-file").c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
  }
  struct Case {
    std::string machine;
    std::string problem;  // the line's start after the program's name
  };
  const Case cases[] = {
      {folder + "/missing", "machine folder " + folder + "/missing does not exist (CORVANE_MACHINE)"},
      {folder + "/a-file", "machine folder " + folder + "/a-file does not exist: it is a file (CORVANE_MACHINE)"},
      {folder + "/binary", folder + "/binary/machine.ini is not a text file"},
      {folder + "/unreadable", folder + "/unreadable/machine.ini cannot be read: "},
  };
  for (const char* program : {"Scarrow", "Fennick", "reassign"}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(program) + " on " + c.machine);
      testkit::ProgramOptions options;
      options.environment["CORVANE_MACHINE"] = c.machine;
      const testkit::ProgramRun run = testkit::RunProgram(program, {}, options);
      EXPECT_EQ(run.exitCode, 1);
      EXPECT_EQ(run.err.rfind(std::string(program) + ": " + c.problem, 0), 0u) << run.err;
      EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
      EXPECT_EQ(run.out, "");
    }
  }
}

// The form names every field a person fills in (field_labels.h, as the drivers show it).
TEST(ScarrowForm, EveryFieldHasItsLabel) {
  TForm1 form(nullptr);
  EXPECT_EQ(ui::UnnamedInputs(form), std::vector<std::string>{});
}

}  // namespace
}  // namespace scarrow
