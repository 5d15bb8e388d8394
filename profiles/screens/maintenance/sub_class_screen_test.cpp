// The subclass screen and the copy dialog end to end: ShowSubClassProfile of libTellary.so
// called as the main program and the class screen call it, against the stand-in host, a
// person's actions scripted; then the SubClass rows, the "009" records read through
// libKettrel, and the host's subclass journal and debug log.
#include <gtest/gtest.h>

#include <cstdint>
#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/base/text.h"
#include "platform/host/host_dialogs.h"
#include "platform/host/host_logs.h"
#include "platform/ui/user_input.h"
#include "profiles/screens/maintenance/copy_sub_screen.h"
#include "profiles/screens/frame/screen_test_fixture.h"
#include "profiles/screens/frame/screen_text.h"
#include "profiles/screens/maintenance/sub_class_screen.h"
#include "profiles/screens/maintenance/sub_class_record.h"
#include "platform/host/agency/agency_data.h"

namespace profiles {
namespace {

namespace ui = platform::ui;
namespace host = platform::host;
using platform::host::agency::AgencyData;
using ui::TForm;
using Rows = std::vector<std::vector<std::string>>;

const auto Text = testing::ControlText;
constexpr const char* kAuto = "Sub Class Codes for [Auto]";
constexpr const char* kHome = "Sub Class Codes for [Homeowners]";
constexpr const char* kCopy = "Copy Sub Classes";

// Shown: number|name|alpha as the screen shows them, blanks trimmed.
std::string Shown(const TForm& f) {
  using platform::base::Trim;
  return Trim(Text(f, "fldNumber")) + "|" + Trim(Text(f, "fldName")) + "|" + Trim(Text(f, "fldAlphaCode"));
}

class SubClassTest : public testing::ScreenTest {
protected:
  void SetUp() override {
    ScreenTest::SetUp();
    if (HasFatalFailure()) return;
    // Agency 01: class 001 (Auto) holds the sample's subclasses 1 Private Passenger and 2
    // Motorcycle; its neighbours 000 and 003 hold one each; 002 (Homeowners) none. Agency
    // 02's class 001 holds 1 Sailboat.
    AgencyData more;
    more.Profile(platform::host::agency::kClass, "01", "000", "Misc");
    more.Profile(platform::host::agency::kClass, "01", "003", "Marine");
    more.Item(platform::host::agency::kSubClass, "01", "000", "7", "Other");
    more.Item(platform::host::agency::kSubClass, "01", "003", "1", "Yacht");
    Build(more);
  }

  // ShowSub: the export with a 7-byte subclass buffer followed by a guard byte; back gets
  // the buffer's text.
  int32_t ShowSub(const char* cls, const std::string& subClass, std::string* back = nullptr) {
    auto fn = testing::TellaryEntry<int32_t (*)(const char*, char*)>("ShowSubClassProfile");
    EXPECT_NE(fn, nullptr);
    if (fn == nullptr) return -1;
    char buffer[8] = {0, 0, 0, 0, 0, 0, 0, '#'};
    std::memcpy(buffer, subClass.data(), std::min<size_t>(subClass.size(), 6));
    const int32_t result = fn(cls, buffer);
    EXPECT_EQ(buffer[7], '#') << "the export wrote past the buffer";
    if (back != nullptr) *back = std::string(buffer, strnlen(buffer, 7));
    return result;
  }
  static std::string Record(const char* agency, const char* cls, const char* number) {
    return ExtApRecord(AgencyData::ExtApKeyOf(platform::host::agency::kSubClass, agency, cls, number));
  }
  static Rows SubClasses(const std::string& agency) { return TableRows("SubClass", agency, {"ClsNum", "Number", "Name"}); }
  // ExpectCopyInto002: the Homeowners screen (class 002) opens the copy dialog, where a person
  // copies class 001 into it and answers Yes; during runs before OK is pressed (the boxes the
  // copy shows, another workstation's doing).
  void ExpectCopyInto002(const std::function<void()>& during) {
    script_.ExpectForm(kHome, [](TForm& f) {
      ui::UserClick(f, "btnCopy");
      ui::UserClick(f, "btnExit");
    });
    script_.ExpectForm(kCopy, [this, during](TForm& f) {
      ui::UserType(f, "ApNumber1", "001");
      ui::UserClick(f, "ExtApNum1");
      script_.ExpectBox(std::string(kCopyOverwriteQuestion), ui::mrYes);
      during();
      ui::UserClick(f, "btnOk");
    });
  }
  // PutRecord: a stored record replaced by bytes (through libKettrel).
  static void PutRecord(const std::string& key, const std::string& bytes) {
    const int32_t h = KettrelOapi();
    ASSERT_EQ(btrOpen(h, "", host::IndexEntry("extap").c_str(), 1, 1, 0), 0);
    std::string buffer(138, '\0');
    std::string k = key;
    int32_t len = 138;
    ASSERT_EQ(btrGetEqual(h, buffer.data(), &len, k.data(), 0, 0), 0);
    len = 138;
    ASSERT_EQ(btrUpdate(h, bytes.data(), &len), 0);
    btrClose(h);
    btrDestroy(h);
  }
};

TEST_F(SubClassTest, ExportOpensOnlyAnExistingClass) {
  // Rule: an unknown class is said and no screen shows; the answer is 1 in every case.
  script_.ExpectBox("Class code [  9] was not found. You can not enter subclasses for it", ui::mrOk);
  std::string back = "unset";
  EXPECT_EQ(ShowSub("9", "1", &back), 1);
  EXPECT_EQ(back, "1");  // untouched

  // Rule: "first" opens on the class's first subclass, whose number is copied back.
  script_.ExpectForm(kAuto, [](TForm& f) {
    EXPECT_EQ(Shown(f), "1|Private Passenger|PRIVAT");
    ui::UserClick(f, "btnExit");
  });
  EXPECT_EQ(ShowSub("001", "first", &back), 1);
  EXPECT_EQ(back, "     1");

  // Rule: "first" on a class without subclasses, and an empty number, show a blank screen;
  // leaving the number puts "*AUTO*", which is never copied back.
  script_.ExpectForm(kHome, [](TForm& f) {
    EXPECT_EQ(Shown(f), "||");
    ui::UserClick(f, "btnExit");
  });
  EXPECT_EQ(ShowSub("002", "first", &back), 1);
  EXPECT_EQ(back, "first");
  script_.ExpectForm(kHome, [](TForm& f) {
    EXPECT_EQ(Shown(f), "||");
    ASSERT_TRUE(ui::UserFocus(dynamic_cast<ui::TWinControl&>(ui::FindControl(f, "fldNumber"))));
    ui::UserClick(f, "fldName");
    EXPECT_EQ(Text(f, "fldNumber"), "*AUTO*");
    ui::UserClick(f, "btnExit");
  });
  EXPECT_EQ(ShowSub("002", "", &back), 1);
  EXPECT_EQ(DebugLines("Returning Subclass as [").size(), 2u);  // "first" on 001 and the blank
}

TEST_F(SubClassTest, SteppingStaysInTheClass) {
  // Rule: First, Previous, Next and Last walk the class's subclasses in key order; past an
  // end the record found belongs elsewhere, which is traced and leaves the screen as it was.
  script_.ExpectForm(kAuto, [](TForm& f) {
    EXPECT_EQ(Shown(f), "2|Motorcycle|MOTORC");
    ui::UserClick(f, "btnFirst");
    EXPECT_EQ(Shown(f), "1|Private Passenger|PRIVAT");
    ui::UserClick(f, "btnPrev");  // class 000's subclass comes before
    EXPECT_EQ(Shown(f), "1|Private Passenger|PRIVAT");
    ui::UserClick(f, "btnNext");
    EXPECT_EQ(Shown(f), "2|Motorcycle|MOTORC");
    ui::UserClick(f, "btnNext");  // class 003's subclass comes after
    EXPECT_EQ(Shown(f), "2|Motorcycle|MOTORC");
    ui::UserClick(f, "btnFirst");
    ui::UserClick(f, "btnLast");
    EXPECT_EQ(Shown(f), "2|Motorcycle|MOTORC");
    ui::UserClick(f, "btnExit");
  });
  std::string back;
  EXPECT_EQ(ShowSub("001", "2", &back), 1);
  EXPECT_EQ(back, "     2");
  EXPECT_EQ(DebugLines("Wrong Cls [     0]").size(), 1u);
  EXPECT_EQ(DebugLines("Wrong Cls [     3]").size(), 1u);

  // Class 003 is the agency's last: Next meets agency 02's records.
  script_.ExpectForm("Sub Class Codes for [Marine]", [](TForm& f) {
    ui::UserClick(f, "btnNext");
    EXPECT_EQ(Shown(f), "1|Yacht|YACHT");
    ui::UserClick(f, "btnExit");
  });
  EXPECT_EQ(ShowSub("003", "1"), 1);
  EXPECT_EQ(DebugLines("Wrong Agy [02]").size(), 1u);
}

TEST_F(SubClassTest, NewSubclassesTakeTheNextNumbers) {
  // Rule: "*AUTO*" takes the class's next free number, the alpha code comes from the name,
  // the record starts from zero bytes, the risk definitions are told the row, and the
  // screen reloads showing the number.
  script_.ExpectForm(kHome, [](TForm& f) {
    ui::UserClick(f, "btnAdd");
    EXPECT_EQ(Text(f, "fldNumber"), "*AUTO*");
    ui::UserType(f, "fldName", "Vans");
    ui::UserClick(f, "btnSave");
    EXPECT_EQ(Shown(f), "1|Vans|VANS");
    ui::UserClick(f, "btnAdd");
    ui::UserType(f, "fldName", "Condos");
    ui::UserClick(f, "fldAlphaCode");  // entering the blank alpha code fills it from the name
    EXPECT_EQ(Text(f, "fldAlphaCode"), "CONDOS");
    ui::UserClick(f, "btnSave");
    EXPECT_EQ(Shown(f), "2|Condos|CONDOS");
    ui::UserClick(f, "btnExit");
  });
  std::string back;
  EXPECT_EQ(ShowSub("002", "", &back), 1);
  EXPECT_EQ(back, "     2");

  std::string expected = std::string("00901     2     100") + "00901" + "VANS" + std::string(2, '\0') + "     1" + " " +
                         "Vans";
  expected.resize(138, '\0');
  EXPECT_EQ(Record("01", "002", "1"), expected);
  EXPECT_EQ(JournalOf("iUpdateSubClsTable"),
            (Rows{{"01", "2", "     1", "Vans"}, {"01", "2", "     2", "Condos"}}));
  const Rows rows = SubClasses("01");
  EXPECT_NE(std::find(rows.begin(), rows.end(), std::vector<std::string>{"  2", "     2", "Condos"}), rows.end());
}

TEST_F(SubClassTest, SavingInPlaceKeepsTheRecordsOwnBytes) {
  // Rule: a subclass on file is rewritten in place: the fields are laid over its own bytes,
  // whatever the screen read before; the number typed and not left is the one saved.
  std::string old = Record("01", "001", "1");
  ASSERT_EQ(old.size(), 138u);
  std::memcpy(&old[62], "FOREIGN-BYTES", 13);  // Add1
  PutRecord(AgencyData::ExtApKeyOf(platform::host::agency::kSubClass, "01", "001", "1"), old);
  script_.ExpectForm(kAuto, [](TForm& f) {
    ui::UserClick(f, "btnLast");  // the screen reads subclass 2 first
    ui::UserClick(f, "btnFirst");
    ui::UserType(f, "fldName", "Cars");
    ui::UserClick(f, "btnSave");
    EXPECT_EQ(Shown(f), "1|Cars|PRIVAT");
    ui::UserClick(f, "btnExit");
  });
  EXPECT_EQ(ShowSub("001", "1"), 1);
  const std::string now = Record("01", "001", "1");
  ASSERT_EQ(now.size(), 138u);
  EXPECT_EQ(now.substr(0, 37), old.substr(0, 37));
  EXPECT_EQ(now.substr(37, 5), std::string("Cars") + '\0');
  EXPECT_EQ(now.substr(42), old.substr(42));  // the rest of the old name and Add1 onwards
  EXPECT_EQ(JournalOf("iUpdateSubClsTable"), (Rows{{"01", "1", "     1", "Cars"}}));
}

TEST_F(SubClassTest, NoFreeNumberIsSaidInWords) {
  // Rule: when every subclass number of the class is taken (its top item is 999999), Save
  // says so in words, logs it, writes nothing and keeps the entries.
  AgencyData more;
  more.Item(platform::host::agency::kSubClass, "01", "002", "1", "Dwelling");
  more.Item(platform::host::agency::kSubClass, "01", "002", "999999", "Top");
  Build(more);
  script_.ExpectForm(kHome, [this](TForm& f) {
    ui::UserClick(f, "btnAdd");
    ui::UserType(f, "fldName", "Condo");
    script_.ExpectBox(std::string(kNoSubClassNumber), ui::mrOk);
    ui::UserClick(f, "btnSave");
    EXPECT_EQ(Shown(f), "*AUTO*|Condo|CONDO");
    ui::UserClick(f, "btnExit");
  });
  EXPECT_EQ(ShowSub("002", ""), 1);
  EXPECT_TRUE(JournalOf("iUpdateSubClsTable").empty());
  bool logged = false;
  for (const auto& line : host::ReadErrorLog()) logged = logged || line.find("no free subclass number") != std::string::npos;
  EXPECT_TRUE(logged);
}

TEST_F(SubClassTest, SaveNeedsTheRightsItReads) {
  // Rule: editing a subclass on file needs the edit right, creating one the add right; a
  // refusal writes nothing.
  struct Case {
    const char* rights;
    const char* number;  // "" creates
  };
  for (const Case& c : {Case{"D-AV", "1"}, Case{"DE-V", ""}}) {
    SCOPED_TRACE(c.rights);
    host::SetRights("01", "516", *host::ParseRights(c.rights));
    script_.ExpectForm(kAuto, [this, &c](TForm& f) {
      if (*c.number == '\0') ui::UserClick(f, "btnAdd");
      ui::UserType(f, "fldName", "Refused");
      script_.ExpectBox(kNotAuthorized, ui::mrCancel);
      ui::UserClick(f, "btnSave");
      ui::UserClick(f, "btnExit");
    });
    EXPECT_EQ(ShowSub("001", c.number), 1);
  }
  EXPECT_TRUE(JournalOf("iUpdateSubClsTable").empty());
  EXPECT_EQ(SubClasses("01").size(), 4u);
  EXPECT_EQ(Record("01", "001", "3"), "");
}

TEST_F(SubClassTest, DeleteAndSearch) {
  // Rule: without the delete right Delete does nothing; No still clears to a new subclass;
  // Yes removes the record and tells the risk definitions.
  host::SetRights("01", "516", *host::ParseRights("-EAV"));
  script_.ExpectForm(kAuto, [](TForm& f) {
    ui::UserClick(f, "btnDelete");
    EXPECT_EQ(Shown(f), "2|Motorcycle|MOTORC");
    ui::UserClick(f, "btnExit");
  });
  EXPECT_EQ(ShowSub("001", "2"), 1);
  host::SetRights("01", "516", *host::ParseRights("DEAV"));
  script_.ExpectForm(kAuto, [this](TForm& f) {
    script_.ExpectBox(std::string(kDeleteSubClassQuestion), ui::mrNo);
    ui::UserClick(f, "btnDelete");
    EXPECT_EQ(Shown(f), "*AUTO*||");
    ui::UserType(f, "fldNumber", "2");
    ui::UserClick(f, "fldName");
    EXPECT_EQ(Shown(f), "2|Motorcycle|MOTORC");
    script_.ExpectBox(std::string(kDeleteSubClassQuestion), ui::mrYes);
    ui::UserClick(f, "btnDelete");
    EXPECT_EQ(Shown(f), "*AUTO*||");
    ui::UserClick(f, "btnExit");
  });
  EXPECT_EQ(ShowSub("001", "2"), 1);
  EXPECT_EQ(Record("01", "001", "2"), "");
  EXPECT_EQ(JournalOf("iDeleteSubClassRec"), (Rows{{"01", "  1", "     2"}}));
  EXPECT_EQ(SubClasses("01").size(), 3u);

  // Rule: a name prefix and "*" in the number runs the search among the class's subclasses;
  // a cancelled search leaves the screen as it was.
  host::QueueAnswer("search", true, "1");
  host::QueueAnswer("search", false, "");
  script_.ExpectForm(kAuto, [](TForm& f) {
    ui::UserType(f, "fldNumber", "PRI*");
    EXPECT_EQ(Shown(f), "1|Private Passenger|PRIVAT");
    ui::UserType(f, "fldNumber", "ZZ*");
    EXPECT_EQ(platform::base::Trim(Text(f, "fldName")), "Private Passenger");
    ui::UserClick(f, "btnExit");
  });
  EXPECT_EQ(ShowSub("001", ""), 1);
  EXPECT_EQ(JournalOf("ExtAlphaSearch"), (Rows{{"PRI", "009", "  1", "1"}, {"ZZ", "009", "  1", ""}}));
}

TEST_F(SubClassTest, DeleteTellsAFailedSubclassTableFromAMissingRow) {
  // Rule: a subclass table that cannot delete the row keeps the delete whole: the record
  // stays, the row stays, the failure is shown and logged and the subclass stays shown.
  const Rows rows = SubClasses("01");
  const std::string record = Record("01", "001", "2");
  Machine().AddFault("tablefail", RiskDb() + "\\SubClass", "delete");
  script_.ExpectForm(kAuto, [](TForm& f) {
    ui::UserClick(f, "btnDelete");
    EXPECT_EQ(Shown(f), "2|Motorcycle|MOTORC");
    ui::UserClick(f, "btnExit");
  });
  script_.ExpectBox(std::string(kDeleteSubClassQuestion), ui::mrYes);
  script_.ExpectBox(std::string(kSubClassTableRefusedDelete), ui::mrOk);
  EXPECT_EQ(ShowSub("001", "2"), 1);
  Machine().ClearFaults();
  EXPECT_EQ(Record("01", "001", "2"), record);
  EXPECT_EQ(SubClasses("01"), rows);
  const auto errors = host::ReadErrorLog();
  ASSERT_FALSE(errors.empty());
  EXPECT_EQ(errors.back(), "76: " + std::string(kSubClassTableRefusedDelete));

  // Rule: a subclass the table has no row of is deleted all the same.
  ASSERT_TRUE(WriteElsewhere("SubClass", {{"AgyCode", "01"}, {"ClsNum", "1"}, {"Number", "2"}}));
  host::ClearLogs();
  script_.ExpectForm(kAuto, [](TForm& f) {
    ui::UserClick(f, "btnDelete");
    EXPECT_EQ(Shown(f), "*AUTO*||");
    ui::UserClick(f, "btnExit");
  });
  script_.ExpectBox(std::string(kDeleteSubClassQuestion), ui::mrYes);
  EXPECT_EQ(ShowSub("001", "2"), 1);
  EXPECT_EQ(Record("01", "001", "2"), "");
  EXPECT_EQ(JournalOf("iDeleteSubClassRec"), (Rows{{"01", "  1", "     2"}}));
  EXPECT_TRUE(host::ReadErrorLog().empty()) << ::testing::PrintToString(host::ReadErrorLog());
}

TEST_F(SubClassTest, CopyFillsTheClass) {
  // Rule: the copy takes the source class's subclasses of this agency only, keeps their
  // numbers, rebuilds the alpha codes from the names, and overwrites a number the
  // destination holds (row and record alike).
  AgencyData more;
  more.Item(platform::host::agency::kSubClass, "01", "002", "2", "Old Name That Is Long");
  Build(more);
  ExpectCopyInto002([] {});
  EXPECT_EQ(ShowSub("002", ""), 1);
  Rows rows = SubClasses("01");
  EXPECT_NE(std::find(rows.begin(), rows.end(), std::vector<std::string>{"  2", "     1", "Private Passenger"}),
            rows.end());
  EXPECT_NE(std::find(rows.begin(), rows.end(), std::vector<std::string>{"  2", "     2", "Motorcycle"}), rows.end());
  EXPECT_EQ(rows.size(), 6u);  // 000, 001 x2, 002 x2, 003
  EXPECT_EQ(SubClasses("02").size(), 1u);
  const std::string copied = Record("01", "002", "2");
  ASSERT_EQ(copied.size(), 138u);
  EXPECT_EQ(copied.substr(24, 6), "MOTORC");
  EXPECT_EQ(copied.substr(37, 11), std::string("Motorcycle") + '\0');
  EXPECT_EQ(copied.substr(48, 3), "at ");  // the old name's own bytes after the terminator
  std::string fresh = std::string("00901     2     100") + "00901" + "PRIVAT" + "     1" + " " + "Private Passenger";
  fresh.resize(138, '\0');
  EXPECT_EQ(Record("01", "002", "1"), fresh);
}

TEST_F(SubClassTest, CopyOneNoBlankAndItself) {
  // Rule: a chosen source subclass copies only that one; No, a blank class and a class not
  // on file copy nothing and still close the dialog with OK (a class not on file is said
  // before anything is asked); a class copied onto itself changes nothing.
  const Rows before = SubClasses("01");
  const std::string record = Record("01", "001", "1");
  script_.ExpectForm(kAuto, [](TForm& f) {
    for (int i = 0; i < 4; ++i) ui::UserClick(f, "btnCopy");
    ui::UserClick(f, "btnExit");
  });
  script_.ExpectForm(kCopy, [](TForm& f) { ui::UserClick(f, "btnOk"); });
  script_.ExpectBox(std::string(kSupplyClassCode), ui::mrOk);
  script_.ExpectForm(kCopy, [](TForm& f) {
    ui::UserType(f, "ApNumber1", "77");
    ui::UserClick(f, "ExtApNum1");
    ui::UserClick(f, "btnOk");
  });
  script_.ExpectBox("Class 77 is not on file", ui::mrOk);
  script_.ExpectForm(kCopy, [](TForm& f) {
    ui::UserType(f, "ApNumber1", "002");
    ui::UserClick(f, "ExtApNum1");
    ui::UserClick(f, "btnOk");
  });
  script_.ExpectBox(std::string(kCopyOverwriteQuestion), ui::mrNo);
  script_.ExpectForm(kCopy, [](TForm& f) {
    ui::UserType(f, "ApNumber1", "001");
    ui::UserClick(f, "ExtApNum1");
    ui::UserClick(f, "btnOk");
  });
  script_.ExpectBox(std::string(kCopyOverwriteQuestion), ui::mrYes);
  EXPECT_EQ(ShowSub("001", "1"), 1);
  EXPECT_EQ(SubClasses("01"), before);
  EXPECT_EQ(Record("01", "001", "1"), record);

  script_.ExpectForm(kHome, [](TForm& f) {
    ui::UserClick(f, "btnCopy");
    ui::UserClick(f, "btnExit");
  });
  script_.ExpectForm(kCopy, [](TForm& f) {
    ui::UserType(f, "ApNumber1", "001");
    ui::UserClick(f, "ExtApNum1");
    ui::UserType(f, "ExtApNum1", "2");
    ui::UserClick(f, "btnOk");
  });
  script_.ExpectBox(std::string(kCopyOverwriteQuestion), ui::mrYes);
  EXPECT_EQ(ShowSub("002", ""), 1);
  Rows copied;
  for (const auto& row : SubClasses("01")) {
    if (row[0] == "  2") copied.push_back(row);
  }
  EXPECT_EQ(copied, (Rows{{"  2", "     2", "Motorcycle"}}));
  EXPECT_EQ(Record("01", "002", "1"), "");
  EXPECT_EQ(Record("01", "002", "2").substr(24, 6), "MOTORC");
}

// A subclass copy is stored whole or not at all, each one on its own: a record the record
// manager refuses on the second subclass leaves nothing of that one (no row, no record), is
// named, and the first stays copied.
TEST_F(SubClassTest, ACopiedSubclassWhoseRecordFailsLeavesNothing) {
  AgencyData more;
  more.Item(platform::host::agency::kSubClass, "01", "002", "1", "Old Name");
  Build(more);
  // Subclass 1 is on file under 002 (its record is updated); 2 is new there (inserted).
  Machine().AddFault("recordfail", host::IndexEntry("extap"), "insert:2");
  ExpectCopyInto002([this] {
    script_.ExpectBoxContaining("Subclass 2 was not saved: Error 2 inserting sub class record", ui::mrOk);
  });
  EXPECT_EQ(ShowSub("002", "1"), 1);
  Rows under002;
  for (const auto& row : SubClasses("01")) {
    if (row[0] == "  2") under002.push_back(row);
  }
  EXPECT_EQ(under002, (Rows{{"  2", "     1", "Private Passenger"}}));
  EXPECT_EQ(Record("01", "002", "1").substr(37, 18), std::string("Private Passenger") + '\0');
  EXPECT_EQ(Record("01", "002", "2"), "");
  const auto errors = host::ReadErrorLog();
  ASSERT_EQ(errors.size(), 1u) << ::testing::PrintToString(errors);
  EXPECT_EQ(errors[0].rfind("76: Subclass 2 was not saved: ", 0), 0u) << errors[0];
}

// A copy into a class another workstation deleted while the dialog was open is refused at
// its first subclass and ends there: nothing is copied.
TEST_F(SubClassTest, ACopyIntoAClassDeletedElsewhereIsRefused) {
  const Rows before = SubClasses("01");
  ExpectCopyInto002([this] {
    // The other workstation deletes class 002's "ap" record.
    DeleteApRecordElsewhere(AgencyData::ApKeyOf(platform::host::agency::kClass, "01", "002"));
    script_.ExpectBox("Subclass 1 was not saved: " + std::string(kCopyClassGone), ui::mrOk);
  });
  EXPECT_EQ(ShowSub("002", ""), 1);
  EXPECT_EQ(SubClasses("01"), before);
  EXPECT_EQ(Record("01", "002", "1"), "");
  EXPECT_EQ(Record("01", "002", "2"), "");
}

// A typed number of another stored subclass over unsaved edits asks the save question, on
// Save as on leaving the field: Cancel keeps the edits and writes nothing, No drops them and
// shows the typed one, Yes saves them under the shown number first.
TEST_F(SubClassTest, ATypedStoredNumberOverEditsAsksFirst) {
  const std::string question(kSubClassSaveQuestion);
  struct Case {
    const char* name;
    int answer;
    const char* shownAfter;
    const char* storedName;  // subclass 1's stored name after
  };
  const Case cases[] = {
      {"Cancel", ui::mrCancel, "2|Changed|PRIVAT", "Private Passenger"},
      {"No", ui::mrNo, "2|Motorcycle|MOTORC", "Private Passenger"},
      {"Yes", ui::mrYes, "2|Motorcycle|MOTORC", "Changed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    script_.ExpectForm(kAuto, [&c](TForm& f) {
      ui::UserType(f, "fldName", "Changed");
      ui::UserType(f, "fldNumber", "2");
      ui::UserClick(f, "btnSave");
      const std::string shown = Shown(f);
      EXPECT_EQ(c.answer == ui::mrCancel ? "1|Changed|PRIVAT" : std::string(c.shownAfter), shown);
      ui::UserClick(f, "btnExit");
    });
    script_.ExpectBox(question, c.answer);
    EXPECT_EQ(ShowSub("001", "1"), 1);
    const std::string record = Record("01", "001", "1");
    ASSERT_EQ(record.size(), 138u);
    EXPECT_EQ(record.substr(37, std::string(c.storedName).size()), c.storedName);
  }
}

TEST(SubClassRecordTest, WritesStayInTheirPlaces) {
  // Rule: the row's texts are cut to their places and zero-terminated inside the 40 bytes;
  // the record's name terminator falls on the next field and nothing lands past the end.
  const TSubClassRow row = SubClassRow("01", "  5", "     3", std::string(30, 'N'));
  const std::string bytes(row.begin(), row.end());
  EXPECT_EQ(bytes, std::string("01\0" "5\0\0\0" "     3\0", 14) + std::string(25, 'N') + '\0');

  rExtApRec rec;
  ZeroRecord(rec);
  LaySubClassFields(rec, "01", "5", "    12", "ABCDEFGH", std::string(40, 'x'));
  const std::string r(reinterpret_cast<const char*>(&rec), sizeof rec);
  EXPECT_EQ(r.substr(0, 37), "00901     5    1200" "00901" "ABCDEF" "    12" " ");
  EXPECT_EQ(r.substr(37, 26), std::string(25, 'x') + '\0');
  EXPECT_EQ(r.substr(63), std::string(138 - 63, '\0'));

  char buffer[4] = {'a', 'b', 'c', 'd'};
  LayText(buffer, sizeof buffer, 2, 5, "XYZ");
  EXPECT_EQ(std::string(buffer, 4), "abXY");
  LayText(buffer, sizeof buffer, 4, 5, "Q");
  EXPECT_EQ(std::string(buffer, 4), "abXY");
}

}  // namespace
}  // namespace profiles
