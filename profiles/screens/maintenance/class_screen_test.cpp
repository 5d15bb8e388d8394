// The class screen end to end: ShowClsProfile of libTellary.so called as the main program
// calls it, against the stand-in host, a person's actions scripted; then what reached the
// ClassTypes table, the "ap" file, the host's audit trail and extra fields. The Sub Class
// button's hand-over is also checked in process, with a recording ShowSubClassProfile in the
// dispatch.
#include "profiles/screens/maintenance/class_screen.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/ui/user_input.h"
#include "profiles/core/host_calls.h"
#include "profiles/core/show_dispatch.h"
#include "profiles/screens/frame/screen_test_fixture.h"
#include "platform/host/agency/agency_data.h"

namespace profiles {
namespace {

namespace ui = platform::ui;
namespace host = platform::host;
using testing::ControlText;
using ui::TForm;

constexpr const char* kScreen = "Class Maintenance";
constexpr const char* kSaveQuestion = "You have changed this Class. Do you want to save changes?";

class ClassScreenTest : public testing::ScreenTest {
protected:
  void SetUp() override {
    ScreenTest::SetUp();
    if (HasFatalFailure()) return;
    // Agency 01 holds the sample's classes 001 (Auto) and 002 (Homeowners), whose risk types
    // are none of the 24, and the subclasses 1 and 2 of 001; this adds class 5 (stored as "  5",
    // shown unpadded) of a commercial type and a known risk screen.
    platform::host::agency::AgencyData more;
    more.Profile(platform::host::agency::kClass, "01", "5", "Trucking").Column("ClassType", "C").Column("RiskType", "8020");
    Build(more);
  }
  static std::vector<std::string> Row(const std::string& number, const std::vector<std::string>& columns) {
    return TableRow("ClassTypes", "01", number, columns);
  }
};

// Stored types show by value; a type outside the lists shows nothing, and the save then
// writes empty values to the row and the extra fields; the audit text puts the line break
// after the code; the alpha code shown is the host's "0060602", and a save writes it there.
TEST_F(ClassScreenTest, TypesAndSave) {
  ASSERT_TRUE(host::PutExtraField("0060602", " ", "TRUCK ", "     5"));
  {
    // Class 1's risk type becomes one outside the list.
    platform::pvdb::TPvTable t("edit");
    t.SetDatabaseName(RiskDb());
    t.SetTableName("ClassTypes");
    t.Open();
    for (t.First(); !t.Eof(); t.Next()) {
      if (t.FieldByName("AgyCode").AsString() != "01" || t.FieldByName("Number").AsString() != "  1") continue;
      t.Edit();
      t.FieldByName("RiskType").SetAsString("AUTO");
      t.Post();
      break;
    }
    t.Close();
  }
  script_.ExpectForm(kScreen, [](TForm& f) {
    EXPECT_EQ(ControlText(f, "apCls"), "1");
    EXPECT_EQ(ControlText(f, "cbClsType"), "Personal");
    EXPECT_EQ(ControlText(f, "cbRiskType"), "");
    UserType(f, "edtClsName", "Private Auto");
    UserClick(f, "btnSave");
    UserClick(f, "btnLast");  // "  5" comes after "  1" and "  2"
    EXPECT_EQ(ControlText(f, "apCls"), "5");
    EXPECT_EQ(ControlText(f, "cbClsType"), "Commercial");
    EXPECT_EQ(ControlText(f, "cbRiskType"), "Commercial Trucking, Special");
    EXPECT_EQ(ControlText(f, "edtAlpha"), "TRUCK ");
    UserClick(f, "btnExit");
  });
  EXPECT_EQ(Show("ShowClsProfile", "001"), ui::mrCancel);
  EXPECT_EQ(Row("001", {"Name", "ClassType", "RiskType"}), (std::vector<std::string>{"Private Auto", "P", ""}));
  const std::string alpha = platform::base::PadRight(host::AlphaKey("Private Auto", 'P'), 6);
  EXPECT_EQ(JournalOf("PutDBDEFN2Data"), (std::vector<std::vector<std::string>>{
                                              {"0060602", " ", alpha, "     1", ""},
                                              {"0060610", " ", "P", "     1", ""},
                                              {"0060044", " ", "", "     1", ""},
                                          }));
  const auto trail = host::ReadAuditTrail();
  ASSERT_EQ(trail.size(), 1u);
  EXPECT_EQ(trail[0].kind, 131);
  EXPECT_EQ(trail[0].text, "Edited Class      1\rName has changed from Auto to Private Auto\r");
  EXPECT_EQ(ApRecord(host::ApKey("006", "01", "001")).substr(19, 18), alpha + "Private Auto");
}

// A class type and a risk type outside the lists both show nothing; the save writes both
// empty, to the row and to "0060610" and "0060044".
TEST_F(ClassScreenTest, UnknownTypesSaveEmpty) {
  platform::host::agency::AgencyData odd;
  odd.Profile(platform::host::agency::kClass, "01", "009", "Odd Class").Column("ClassType", "X").Column("RiskType", "1234");
  Build(odd);
  script_.ExpectForm(kScreen, [](TForm& f) {
    EXPECT_EQ(ControlText(f, "cbClsType"), "");
    EXPECT_EQ(ControlText(f, "cbRiskType"), "");
    UserClick(f, "btnSave");
    UserClick(f, "btnExit");
  });
  EXPECT_EQ(Show("ShowClsProfile", "009"), ui::mrCancel);
  EXPECT_EQ(Row("009", {"Name", "ClassType", "RiskType"}), (std::vector<std::string>{"Odd Class", "", ""}));
  EXPECT_EQ(host::GetExtraField("0060610", "9"), "");
  EXPECT_EQ(host::GetExtraField("0060044", "9"), "");
}

// A change of a list alone asks to save; Create New offers "** New Item **" and the first
// types; the add audit text also puts the line break after the code.
TEST_F(ClassScreenTest, ListChangeAndCreateNew) {
  host::SetNextNumber("006", 3);
  script_.ExpectForm(kScreen, [](TForm& f) {
    UserSelect(f, "cbRiskType", "Flood");
    UserClick(f, "btnAdd");  // Yes
    EXPECT_EQ(ControlText(f, "apCls"), "3");
    EXPECT_EQ(ControlText(f, "edtClsName"), "** New Item **");
    EXPECT_EQ(ControlText(f, "cbClsType"), "Personal");
    EXPECT_EQ(ControlText(f, "cbRiskType"), "Homeowners/Dwelling Fire");
    UserType(f, "edtClsName", "Marine");
    UserSelect(f, "cbClsType", "Other");
    UserClick(f, "btnSave");
    UserClick(f, "btnExit");
  });
  script_.ExpectBox(kSaveQuestion, ui::mrYes);
  EXPECT_EQ(Show("ShowClsProfile", "002"), ui::mrCancel);
  EXPECT_EQ(Row("002", {"RiskType"}), std::vector<std::string>{"9104"});
  EXPECT_EQ(Row("003", {"Name", "ClassType", "RiskType"}), (std::vector<std::string>{"Marine", "O", "4350"}));
  const auto trail = host::ReadAuditTrail();
  ASSERT_EQ(trail.size(), 2u);
  EXPECT_EQ(trail[0].text, "Edited Class      2\r");
  EXPECT_EQ(trail[1].action, 8);
  EXPECT_EQ(trail[1].text, "Added Class      3\rName has changed from ** New Item ** to Marine\r");
  EXPECT_EQ(host::GetExtraField("0060610", "3"), "O");
  EXPECT_EQ(host::GetExtraField("0060044", "3"), "4350");
}

// Deleting a class removes its row and "ap" records and leaves its subclasses in place.
TEST_F(ClassScreenTest, DeleteLeavesSubclasses) {
  script_.ExpectForm(kScreen, [](TForm& f) {
    UserClick(f, "btnDelete");
    UserClick(f, "btnExit");
  });
  script_.ExpectBox("Are you sure? Delete this Class?", ui::mrYes);
  EXPECT_EQ(Show("ShowClsProfile", "001"), ui::mrCancel);
  EXPECT_EQ(Row("001", {"Name"}), std::vector<std::string>{});
  EXPECT_EQ(ApRecord(host::ApKey("006", "01", "001")), "");
  EXPECT_EQ(host::ReadAuditTrail().at(0).text, "Deleted Class \r\n     1 Auto");
  EXPECT_EQ(TableRows("SubClass", "01", {"Number"}).size(), 2u);
  EXPECT_NE(ExtApRecord(platform::host::agency::AgencyData::ExtApKeyOf(platform::host::agency::kSubClass, "01", "001", "1")), "");
}

// Sub Class through the library: the dispatch opens the subclass screen on the class shown,
// with no subclass selected; the class screen stays as it was.
TEST_F(ClassScreenTest, SubClassOpensTheSubclassScreen) {
  script_.ExpectForm(kScreen, [](TForm& f) {
    UserClick(f, "RzButton1");
    EXPECT_EQ(ControlText(f, "apCls"), "1");
    UserClick(f, "btnExit");
  });
  script_.ExpectForm("Sub Class Codes for [Auto]", [](TForm& f) {
    EXPECT_EQ(ControlText(f, "fldName"), "");
    UserClick(f, "btnExit");
  });
  EXPECT_EQ(Show("ShowClsProfile", "001"), ui::mrCancel);
  EXPECT_EQ(DebugLines("No screen for ShowSubClassProfile").size(), 0u);
}

// Without the view right: "Access Denied." and 2; a blank number opens the first class. A
// class-number control on another screen (the print dialog's range) opens the screen through
// the dispatch.
TEST_F(ClassScreenTest, RightsAndNumberControl) {
  host::SetRights("01", "516", *host::ParseRights("DEA-"));
  script_.ExpectBox("Access Denied.", ui::mrOk);
  EXPECT_EQ(Show("ShowClsProfile", "001"), ui::mrCancel);

  host::SetRights("01", "516", *host::ParseRights("DEAV"));
  script_.ExpectForm(kScreen, [](TForm& f) {
    EXPECT_EQ(ControlText(f, "apCls"), "1");
    UserClick(f, "btnExit");
  });
  EXPECT_EQ(Show("ShowClsProfile", ""), ui::mrCancel);
  ExpectOpenedFromPrintRange(kScreen, "002",
                             [](TForm& f) { EXPECT_EQ(ControlText(f, "edtClsName"), "Homeowners"); });
  EXPECT_EQ(Show("ShowClsProfile", ""), ui::mrCancel);
}

// In process: the screen of this test program with a recording ShowSubClassProfile in its
// dispatch, against the same host.
class ClassSubClassTest : public ClassScreenTest {
protected:
  void SetUp() override {
    ClassScreenTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(profiles::host_calls::BindHostCalls()) << profiles::host_calls::BindError();
    calls.clear();
    ASSERT_TRUE(RegisterShowExport(TShowExport::ShowSubClassProfile, &Record));
  }
  void TearDown() override {
    ClearShowExports();
    profiles::host_calls::ResetHostCalls();
    ClassScreenTest::TearDown();
  }
  static int32_t Record(const char* parent, char* number) {
    calls.emplace_back(parent, number);
    return 1;
  }
  static inline std::vector<std::pair<std::string, std::string>> calls;
};

// Sub Class with unsaved changes: Yes saves and opens the subclasses, No opens them unsaved
// (closing asks again), Cancel opens nothing, and a Yes whose save is refused opens nothing.
// The export receives the code as typed ("5", no blanks added) and an empty sub-class number.
TEST_F(ClassSubClassTest, SubClassAsksToSaveFirst) {
  struct Case {
    const char* name;
    int answer;
    bool postFails;
    bool opened;
    const char* stored;  // the name in the row afterwards (the first case saves)
  } cases[] = {
      {"Yes", ui::mrYes, false, true, "Trucking Yes"},
      {"No", ui::mrNo, false, true, "Trucking Yes"},
      {"Cancel", ui::mrCancel, false, false, "Trucking Yes"},
      {"Yes refused", ui::mrYes, true, false, "Trucking Yes"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    calls.clear();
    if (c.postFails) Machine().AddFault("tablefail", RiskDb() + "\\ClassTypes", "post");
    script_.ExpectForm(kScreen, [&](TForm& f) {
      UserType(f, "edtClsName", std::string("Trucking ") + c.name);
      UserClick(f, "RzButton1");
      EXPECT_EQ(ControlText(f, "apCls"), "5");
      UserClick(f, "btnExit");
    });
    script_.ExpectBox(kSaveQuestion, c.answer);
    if (c.postFails) script_.ExpectBoxContaining("Class was not saved: ", ui::mrOk);
    if (c.answer != ui::mrYes || c.postFails) script_.ExpectBox(kSaveQuestion, ui::mrNo);  // on closing
    std::string number = "5";
    number.resize(7, '\0');
    EXPECT_EQ(ShowClsProfile(number.data()), ui::mrCancel);
    Machine().ClearFaults();
    using Calls = std::vector<std::pair<std::string, std::string>>;
    EXPECT_EQ(calls, (c.opened ? Calls{{"5", ""}} : Calls{}));
    EXPECT_EQ(Row("5", {"Name"}), std::vector<std::string>{c.stored});
    EXPECT_EQ(script_.Problems(), "");
  }
}

}  // namespace
}  // namespace profiles
