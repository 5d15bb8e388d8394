// The insured copy program: its form driven as a person would, the row copy on its own, and
// the program run as a black box at a terminal and unattended.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <functional>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "platform/base/text.h"
#include "platform/pvdb/databases.h"
#include "platform/pvdb/query.h"
#include "platform/pvdb/schema.h"
#include "platform/pvdb/table.h"
#include "platform/ui/busy_run.h"
#include "platform/ui/field_labels.h"
#include "platform/ui/user_input.h"
#include "testkit/run_program.h"
#include "testkit/temp_machine.h"
#include "testkit/turn_recorder.h"
#include "utilities/fennick/fennick_form.h"

namespace fennick {
namespace {

namespace ui = platform::ui;
using platform::pvdb::TPvQuery;
using platform::pvdb::TPvTable;
using platform::pvdb::Value;

constexpr const char* kSource = "RizUzava";
constexpr const char* kDest = "RizUzava2";

// A stored Insured row: every field but AutoID, and the AutoID.
struct StoredRow {
  std::vector<Value> fields;
  int64_t autoId = 0;
};

class FennickTest : public ::testing::Test {
protected:
  void SetUp() override {
    MakeDatabase(kSource, "C:\\Db\\Src");
    MakeDatabase(kDest, "C:\\Db\\Dest");
    script_.OnProblem = [](const std::string& problem) { ADD_FAILURE() << problem; };
  }

  void MakeDatabase(const std::string& name, const std::string& folder) {
    machine_.WriteFile(folder + "\\readme.txt", "");
    platform::pvdb::RegisterDatabaseName(name, folder);
  }

  // MakeRawDatabase: a database whose tables the test makes itself through SQLite (a table
  // without a column, or none at all), stamped so the schema is not completed on connect.
  void MakeRawDatabase(const std::string& name, const std::string& folder, const std::string& sql) {
    MakeDatabase(name, folder);
    const std::string file = machine_.HostPath(folder) + "/" + std::string(platform::pvdb::kDatabaseFileName);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    const std::string all =
        sql + "; PRAGMA user_version = " + std::to_string(platform::pvdb::kAgencySchemaVersion) + ";";
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, all.c_str(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
  }

  static void AddInsureds(const std::string& database, int count, int first = 1) {
    TPvTable t("Insured");
    t.SetDatabaseName(database);
    t.SetTableName("Insured");
    t.Open();
    for (int i = first; i < first + count; ++i) {
      t.Append();
      t.FieldByName("AgyCode").SetAsString("01");
      t.FieldByName("CltNum").SetAsString("    17");
      t.FieldByName("Number").SetAsString(platform::base::PadLeft(std::to_string(i), 6));
      t.FieldByName("Name").SetAsString("Insured O'Neil " + std::to_string(i));
      t.FieldByName("City").SetAsString("Springfield");
      t.FieldByName("Phone2").SetAsString(i % 2 ? "(555)010-0100" : "");
      t.FieldByName("CustType").SetAsInteger(i);
      t.Post();
    }
    t.Close();
  }

  static void EmptyDestination() {
    TPvQuery empty("theQuery");
    empty.SetDatabaseName(kDest);
    empty.SetSQL("Delete from Insured");
    empty.ExecSQL();
  }

  static std::vector<StoredRow> Rows(const std::string& database) {
    TPvQuery q("theQuery");
    q.SetDatabaseName(database);
    q.SetSQL("Select * from Insured");
    q.Open();
    std::vector<StoredRow> rows;
    for (q.First(); !q.Eof(); q.Next()) {
      StoredRow row;
      for (int i = 0; i < q.FieldCount(); ++i) {
        if (q.Fields(i).FieldName() == "AutoID") {
          row.autoId = q.Fields(i).AsLargeInt();
        } else {
          row.fields.push_back(q.Fields(i).AsValue());
        }
      }
      rows.push_back(std::move(row));
    }
    return rows;
  }

  // Box: a box expected while the form is up, by a fragment of its text, and its answer.
  struct Box {
    Box(const char* f, int a = ui::mrOk) : fragment(f), answer(a) {}
    Box(std::string f, int a = ui::mrOk) : fragment(std::move(f)), answer(a) {}
    std::string fragment;
    int answer;
  };

  // RunForm: shows the form with actions as the person's, on the scripted driver; boxes
  // expected while it is up follow the boxes given.
  void RunForm(const std::function<void(TForm1& form)>& actions, const std::vector<Box>& boxes = {}) {
    TForm1 form(nullptr);
    script_.SetReader([&] { return form.StatusText(); });
    script_.ExpectForm("Form1", [&](ui::TForm&) {
      actions(form);
      ui::UserClick(form, "Button2");
    });
    for (const Box& box : boxes) script_.ExpectBoxContaining(box.fragment, box.answer);
    ui::ScopedUiDriver use(script_);
    EXPECT_EQ(form.ShowModal(), ui::mrCancel);
    EXPECT_EQ(script_.Problems(), "");
    script_.SetReader({});
  }

  // CopyOnce: Ok clicked once with the texts given; the status texts seen at each turn.
  std::vector<std::string> CopyOnce(const std::string& source = kSource, const std::string& dest = kDest,
                                    const std::vector<Box>& boxes = {}) {
    script_.ClearSeen();
    RunForm([&](TForm1& form) {
      ui::UserType(form, "Edit1", source);
      ui::UserType(form, "Edit2", dest);
      ui::UserClick(form, "Button1");
    }, boxes);
    return script_.Seen();
  }

  testkit::TempMachine machine_;
  testkit::TurnRecorder script_;
};

TEST_F(FennickTest, EmptySourceGoesStraightToDone) {
  // Rule: with no source rows the status goes straight to "Done" and nothing is written.
  EXPECT_EQ(CopyOnce(), (std::vector<std::string>{"Done: 0 rows copied"}));
  EXPECT_TRUE(Rows(kDest).empty());
}

TEST_F(FennickTest, EveryRowCopiedWithANewAutoIdAndASecondRunSkipsThem) {
  // Rule: each source row becomes one destination row with every field equal but AutoID,
  // which the destination numbers afresh; Ok a second time copies none of them again and says
  // how many it skipped. A source row changed since, or added, is copied.
  AddInsureds(kSource, 3);
  AddInsureds(kDest, 1, 90);  // AutoID 1 is taken in the destination
  EXPECT_EQ(CopyOnce(), (std::vector<std::string>{"Processing #1", "Done: 3 rows copied"}));
  EXPECT_EQ(CopyOnce().back(), "Done: 0 rows copied; 3 already copied to RizUzava2, skipped");

  const std::vector<StoredRow> source = Rows(kSource);
  std::vector<StoredRow> dest = Rows(kDest);
  ASSERT_EQ(source.size(), 3u);
  ASSERT_EQ(dest.size(), 4u);
  std::set<int64_t> ids;
  for (const StoredRow& row : dest) ids.insert(row.autoId);
  EXPECT_EQ(ids.size(), dest.size()) << "AutoIDs repeat";
  for (size_t i = 0; i < source.size(); ++i) EXPECT_EQ(dest[1 + i].fields, source[i].fields) << "row " << i;

  AddInsureds(kSource, 1, 4);
  EXPECT_EQ(CopyOnce().back(), "Done: 1 rows copied; 3 already copied to RizUzava2, skipped");
  dest = Rows(kDest);
  ASSERT_EQ(dest.size(), 5u);
  EXPECT_EQ(dest[4].fields, Rows(kSource)[3].fields);
}

// Two equal source rows are two rows: each one held in the destination stands for one.
TEST_F(FennickTest, EqualSourceRowsAreCopiedAsOftenAsTheyStand) {
  AddInsureds(kSource, 1);
  AddInsureds(kSource, 1);
  AddInsureds(kDest, 1);
  EXPECT_EQ(CopyOnce().back(), "Done: 1 rows copied; 1 already copied to RizUzava2, skipped");
  EXPECT_EQ(Rows(kDest).size(), 2u);
  EXPECT_EQ(CopyOnce().back(), "Done: 0 rows copied; 2 already copied to RizUzava2, skipped");
  EXPECT_EQ(Rows(kDest).size(), 2u);
}

TEST_F(FennickTest, DestinationItCannotFillIsRefusedBeforeTheFirstRow) {
  // Rule: a destination whose Insured table lacks source columns, or needs a value the source
  // cannot give, would fail every row: one message names what is missing, before any row, and
  // nothing is copied (the status says so too).
  AddInsureds(kSource, 2);
  struct Case {
    const char* name;
    std::string table;
    std::string message;
  };
  const std::string all =
      "\"AgyCode\" CHAR(2), \"CltNum\" CHAR(6), \"Number\" CHAR(6), \"Name\" CHAR(50), \"Address1\" CHAR(50), "
      "\"Address2\" CHAR(50), \"City\" CHAR(50), \"State\" CHAR(2), \"Zip\" CHAR(10), \"County\" CHAR(50), "
      "\"Phone1\" CHAR(13), \"Phone2\" CHAR(13), \"DBA\" CHAR(50), \"email\" CHAR(254), \"SSN\" CHAR(20), "
      "\"CustType\" INTEGER, \"AutoID\" INTEGER PRIMARY KEY";
  const Case cases[] = {
      {"Narrow",
       "\"AgyCode\" CHAR(2), \"CltNum\" CHAR(6), \"Number\" CHAR(6), \"Name\" CHAR(50), \"AutoID\" INTEGER "
       "PRIMARY KEY",
       "Nothing copied: the Insured table of Narrow has no column Address1, Address2, City, State, Zip, County, "
       "Phone1, Phone2, DBA, email, SSN, CustType."},
      {"Wider", all + ", \"Region\" CHAR(4) NOT NULL",
       "Nothing copied: the Insured table of Wider has no value for its required Region."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MakeRawDatabase(c.name, std::string("C:\\Db\\") + c.name, "CREATE TABLE \"Insured\" (" + c.table + ")");
    EXPECT_EQ(CopyOnce(kSource, c.name, {c.message}).back(), c.message);
    EXPECT_TRUE(Rows(c.name).empty());
  }
}

TEST_F(FennickTest, RowsThatFailAreCountedAndTheCopyCanBeStopped) {
  // Rule: a row the destination refuses is shown ("CopySelectedRow.Error: ") with OK to go on
  // and Cancel to stop; no partial row stays. The end counts the rows copied and failed (and
  // not tried, when stopped), never a bare "Done".
  struct Case {
    const char* name;
    int answer;
    std::vector<std::string> copied;  // the Numbers in the destination afterwards
    std::string status;
  };
  const Case cases[] = {
      {"OK goes on", ui::mrOk, {"     1", "     3", "     4"}, "Done with errors: 3 rows copied, 1 failed"},
      {"Cancel stops", ui::mrCancel, {"     1"}, "Stopped: 1 rows copied, 1 failed, 2 not tried"},
  };
  AddInsureds(kSource, 4);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EmptyDestination();
    // The destination refuses row 2 (a rule of its own).
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(platform::pvdb::DatabaseHostFile(kDest).c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db,
                           "CREATE TRIGGER IF NOT EXISTS NoTwo BEFORE INSERT ON Insured WHEN NEW.Number = '     2' "
                           "BEGIN SELECT RAISE(ABORT, 'row 2 refused'); END",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    EXPECT_EQ(CopyOnce(kSource, kDest, {Box("CopySelectedRow.Error: ", c.answer)}).back(), c.status);
    std::vector<std::string> numbers;
    for (const StoredRow& row : Rows(kDest)) numbers.push_back(row.fields[2].text());
    EXPECT_EQ(numbers, c.copied);
  }
}

TEST_F(FennickTest, UnknownDatabaseOrMissingTableEndsTheRunWithAMessage) {
  // Rule: a database or table that cannot be opened ends the run with an error message and
  // nothing is written.
  AddInsureds(kSource, 2);
  MakeRawDatabase("Bare", "C:\\Db\\Bare", "CREATE TABLE \"Other\" (\"AgyCode\" CHAR(2))");
  struct Case {
    std::string source, dest, fragment;
  };
  const std::vector<Case> cases = {
      {kSource, "NoSuchDatabase", "NoSuchDatabase"},
      {"NoSuchDatabase", kDest, "NoSuchDatabase"},
      {kSource, "Bare", "Insured"},
      {"Bare", kDest, "Insured"},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(CopyOnce(c.source, c.dest, {c.fragment}).empty()) << c.source << " -> " << c.dest;
  }
  EXPECT_TRUE(Rows(kDest).empty());
  EXPECT_EQ(Rows(kSource).size(), 2u);
}

TEST_F(FennickTest, SameDatabaseByNameOrPathIsRefused) {
  // Rule: a destination that reaches the source's database file, by another spelling of its
  // name or by its folder's path, is refused and nothing is copied.
  AddInsureds(kSource, 2);
  for (const std::string dest : {"RIZUZAVA", "C:\\Db\\Src", "c:\\db\\src\\"}) {
    CopyOnce(kSource, dest, {kSameDatabaseText});
  }
  EXPECT_EQ(Rows(kSource).size(), 2u);
}

TEST_F(FennickTest, OkDuringARunIsIgnored) {
  // Rule: Ok clicked while a copy runs (the status line lets messages run) starts nothing.
  AddInsureds(kSource, 3);
  bool clicked = false;
  RunForm([&](TForm1& form) {
    script_.ActOnFormAtTurn("Form1", 1, [&](ui::TForm& shown) {
      clicked = form.Running();
      ui::UserClick(shown, "Button1");
    });
    ui::UserClick(form, "Button1");
    EXPECT_EQ(form.StatusText(), "Done: 3 rows copied");
  });
  EXPECT_TRUE(clicked);
  EXPECT_EQ(Rows(kDest).size(), 3u);
}

TEST_F(FennickTest, CancelDuringACopyStopsItBetweenRows) {
  // Rule: messages run at the first row and then every TBusyRun::kRowsPerTurn rows; Cancel
  // clicked there, or the window closed there, stops the copy after the row just copied: the
  // status says what was done and what was not tried, nothing is copied after the stop, the
  // form stays up until Cancel closes it, and the run counts as failed.
  constexpr int kRows = 200;
  constexpr int kCopied = ui::TBusyRun::kRowsPerTurn + 1;  // the second turn comes after it
  AddInsureds(kSource, kRows);
  for (const testkit::RunStop& c : testkit::RunStops("Button2")) {
    SCOPED_TRACE(c.name);
    EmptyDestination();
    bool failed = false;
    RunForm([&](TForm1& form) {
      script_.ActOnFormAtTurn("Form1", 2, c.act);
      ui::UserClick(form, "Button1");
      EXPECT_EQ(form.StatusText(), "Stopped: " + std::to_string(kCopied) + " rows copied, " +
                                       std::to_string(kRows - kCopied) + " not tried");
      EXPECT_EQ(form.ModalResult(), ui::mrNone) << "the form stays up to say so";
      failed = form.Failed();
    });
    EXPECT_TRUE(failed);
    const std::vector<StoredRow> source = Rows(kSource);
    const std::vector<StoredRow> dest = Rows(kDest);
    ASSERT_EQ(dest.size(), static_cast<size_t>(kCopied));
    for (size_t i = 0; i < dest.size(); ++i) EXPECT_EQ(dest[i].fields, source[i].fields) << "row " << i;
  }
}

TEST_F(FennickTest, CopySelectedRowAppliesAnOverrideOnlyAtItsTurn) {
  // Rule: overrides are matched in field order (names trimmed); one whose field has already
  // gone by is never applied, and every later field is copied from the source.
  AddInsureds(kSource, 1);
  struct Case {
    std::vector<std::string> names;  // with the values "Override 1", "Override 2", 0
    std::string name, city;          // the copy's Name and City
    bool autoIdOverridden;           // else the source's AutoID is copied
  };
  const std::vector<Case> cases = {
      {{"Name", "City", "AutoID"}, "Override 1", "Override 2", true},
      {{" Name ", "City  ", "AutoID"}, "Override 1", "Override 2", true},
      {{"City", "Name", "AutoID"}, "Insured O'Neil 1", "Override 1", false},
      {{"Zip", "Name", "AutoID"}, "Insured O'Neil 1", "Springfield", false},
  };
  TPvTable source("pvtSrc"), dest("pvtDest");
  source.SetDatabaseName(kSource);
  source.SetTableName("Insured");
  dest.SetDatabaseName(kDest);
  dest.SetTableName("Insured");
  source.Open();
  dest.Open();
  for (const Case& c : cases) {
    // With the override the destination's AutoID 1 is taken first, so only a new number
    // can be given; without it the source's AutoID 1 is copied into an empty destination.
    EmptyDestination();
    if (c.autoIdOverridden) AddInsureds(kDest, 1, 50);
    ASSERT_TRUE(CopySelectedRow(source, dest, c.names, {Value("Override 1"), Value("Override 2"), Value(0)}));
    EXPECT_EQ(dest.FieldByName("Name").AsString(), c.name) << c.names[0];
    EXPECT_EQ(dest.FieldByName("City").AsString(), c.city) << c.names[0];
    EXPECT_EQ(dest.FieldByName("Number").AsString(), "     1");
    EXPECT_EQ(dest.FieldByName("AutoID").AsLargeInt(), c.autoIdOverridden ? 2 : 1) << c.names[0];
  }
}

TEST_F(FennickTest, ProgramAtATerminalCopiesAndUnattendedChangesNothing) {
  // Rule: the program is driven by the person at the terminal; an unattended run closes its
  // form with Cancel and copies nothing.
  AddInsureds(kSource, 2);
  testkit::ProgramRun help = testkit::RunProgram("Fennick", {"--help"});
  EXPECT_EQ(help.exitCode, 0) << help.err;
  EXPECT_TRUE(help.out.starts_with("usage: Fennick")) << help.out;
  EXPECT_EQ(testkit::RunProgram("Fennick", {"/x"}).exitCode, 2);
  testkit::ProgramRun unattended = testkit::RunProgram("Fennick", {});
  EXPECT_EQ(unattended.exitCode, 0) << unattended.err;
  EXPECT_NE(unattended.err.find("Closing form \"Form1\" unattended with Cancel"), std::string::npos)
      << unattended.err;
  EXPECT_TRUE(Rows(kDest).empty());

  machine_.SetSetting("Machine", "UIMode", "terminal");
  // "show" waits for the copy's end (only a cancel is taken while it runs), then Cancel closes.
  machine_.WriteFile("C:\\typed.txt", "click Button1\nshow\nclick Button2\n");
  testkit::ProgramOptions typed;
  typed.stdinFile = machine_.HostPath("C:\\typed.txt");
  testkit::ProgramRun person = testkit::RunProgram("Fennick", {}, typed);
  EXPECT_EQ(person.exitCode, 0) << person.err;
  EXPECT_NE(person.out.find("Done: 2 rows copied"), std::string::npos) << person.out;
  EXPECT_EQ(Rows(kDest).size(), 2u);
}

TEST_F(FennickTest, ProgramAtATerminalStopsWhenCancelIsTypedDuringTheCopy) {
  // Rule: at the terminal a cancel typed while the copy runs is read between rows: the copy
  // stops there, says how many rows it copied and did not try, and the program ends with 1.
  constexpr int kRows = 5000;
  {
    auto connection = platform::pvdb::ConnectDatabase(kSource);
    connection->RunInTransaction([&] { AddInsureds(kSource, kRows); });
  }
  machine_.SetSetting("Machine", "UIMode", "terminal");
  const testkit::ProgramRun run = testkit::RunAtTerminal(
      "Fennick", {}, "click Button1\n",
      {{[] { return Rows(kDest).size() >= 50; }, "click Button2\nshow\nclick Button2\n"}});
  machine_.DeleteSetting("Machine", "UIMode");
  EXPECT_EQ(run.exitCode, 1) << run.out;
  const std::regex stopped("Stopped: ([0-9,]+) rows copied, ([0-9,]+) not tried");
  std::smatch m;
  ASSERT_TRUE(std::regex_search(run.out, m, stopped)) << run.out;
  auto number = [](std::string text) {
    std::erase(text, ',');
    return std::stoll(text);
  };
  const int64_t copied = number(m[1]);
  EXPECT_GE(copied, 50) << run.out;
  EXPECT_LT(copied, kRows);
  EXPECT_EQ(copied + number(m[2]), kRows);
  EXPECT_EQ(static_cast<int64_t>(Rows(kDest).size()), copied) << "nothing is copied after the stop";
}

// The form names every field a person fills in (field_labels.h, as the drivers show it).
TEST(FennickForm, EveryFieldHasItsLabel) {
  TForm1 form(nullptr);
  EXPECT_EQ(ui::UnnamedInputs(form), std::vector<std::string>{});
}

}  // namespace
}  // namespace fennick
