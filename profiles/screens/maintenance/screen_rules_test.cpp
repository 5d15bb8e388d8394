// The rules every record-backed profile screen shares, checked on each screen from a table:
// the screen's export called as the main program calls it, on a profile that both sample
// agencies have, with the texts of the screen's constants record. Each screen's own test file
// keeps what only that screen does.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/base/stored_code.h"
#include "platform/base/text.h"
#include "platform/host/agency/agency_data.h"
#include "platform/host/host_files.h"
#include "platform/pvdb/table.h"
#include "platform/ui/user_input.h"
#include "profiles/core/rights.h"
#include "profiles/screens/frame/maint_screen.h"
#include "profiles/screens/frame/screen_test_fixture.h"
#include "profiles/screens/maintenance/agency_screen.h"
#include "profiles/screens/maintenance/bank_screen.h"
#include "profiles/screens/maintenance/class_screen.h"
#include "profiles/screens/maintenance/company_screen.h"
#include "profiles/screens/maintenance/department_screen.h"
#include "profiles/screens/maintenance/gl_screen.h"
#include "profiles/screens/maintenance/producer_screen.h"
#include "profiles/screens/maintenance/transaction_screen.h"
#include "profiles/screens/maintenance/vendor_screen.h"

namespace profiles {
namespace {

namespace ui = platform::ui;
namespace host = platform::host;
namespace agency = platform::host::agency;
using testing::ControlText;
using ui::TForm;

// A screen of the table: its constants record and where its test profile is.
struct TScreenCase {
  const char* name;
  const TMaintScreenConstants* constants;
  const char* caption;
  const char* exportName;
  agency::ProfileKind kind;
  const char* table;
  const char* nameColumn;
  const char* number;       // agency 01's profile, as the export is given it
  const char* otherNumber;  // agency 02's profile that must stay as it is
  const char* nameControl;
  const char* shownName;    // agency 01's name
  const char* otherName;    // agency 02's name
  const char* deleteQuestion;
  bool deleteNeedsPassword;
  const char* findHint;
  const char* addHint;
  const char* historyHint;
  const char* exitButton = "btnExit";
  const char* refusingRights = "DEA-";  // rights without the one that opens the screen
  // prepare: what the screen needs of the machine (at the product root) beyond the sample.
  void (*prepare)(testkit::TempMachine& machine, const std::string& root) = nullptr;
};

// PrintTo: a case by its name (test names and messages).
void PrintTo(const TScreenCase& c, std::ostream* os) { *os << c.name; }

// The screens of the maintenance pattern.
const TScreenCase kScreens[] = {
    {"Producer", &kProducerScreen, "Producer Maintenance", "ShowPrdProfile", agency::kProducer, "Producer", "Name", "ADM",
     "ADM", "edtPrdName", "Administrator", "Lakeside Administrator", "Are you sure? Delete this Producer?", false,
     "Find - Find a producer.", "Create New - Create a new producer profile.",
     "History - View producer profile history."},
    {"Bank", &kBankScreen, "Bank Maintenance", "ShowBankProfile", agency::kBank, "Bank", "Name", "001", "001",
     "edtBankName", "First National Bank", "Lakeshore Bank", "Are you sure? Delete this Bank?", false,
     "Find - Find a bank.", "Create New - Create a new bank profile.", "History - View bank profile history."},
    {"Department", &kDepartmentScreen, "Department Maintenance", "ShowDptProfile", agency::kDepartment, "Department",
     "Name", "01", "01", "edtDptName", "Personal Lines", "All Lines", "Are you sure? Delete this Department?", false,
     "Find - Find a department.", "Create New - Create a new department profile.",
     "History - View department profile history."},
    {"Transaction", &kTransactionScreen, "Transaction Maintenance", "ShowTrnProfile", agency::kTransaction, "Trans",
     "Name", "002", "001", "edtTrnName", "Renewal", "New Business", "Are you sure? Delete this Transaction?", false,
     "Find - Find a transaction.", "Create New - Create a new transaction profile.",
     "History - View transaction history."},
    {"Class", &kClassScreen, "Class Maintenance", "ShowClsProfile", agency::kClass, "ClassTypes", "Name", "001", "001",
     "edtClsName", "Auto", "Boats", "Are you sure? Delete this Class?", false, "Find - Find a class.",
     "Create New - Create a new class profile.", "History - View class profile history."},
    {"GLAccount", &kGLScreen, "General Ledger (G/L) Maintenance", "ShowGLProfile", agency::kGLAccount, "GLCodes", "Name",
     "1000", "1000", "edtGLName", "Cash in Bank", "Operating Cash", "Are you sure? Delete this G/L?", true,
     "Find - Find a general ledger.", "Create New - Create a new general ledger profile.",
     "History - View general ledger history."},
    {"Agency", &kAgencyScreen, "Agency Maintenance", "ShowAgyProfile", agency::kAgency, "Agency", "AgencyName", "01",
     "02", "edtAgyName", "Main Street Agency", "Lakeside Agency", "Are you sure? Delete this Agency?", true,
     "Find - Find an agency.", "Create New - Create a new agency.", "History - View agency profile history."},
    // The vendor screen opens only with the edit right.
    {"Vendor", &kVendorScreen, "Vendor Maintenance", "ShowVendorProfile", agency::kVendor, "Vendor", "Name", "006", "003",
     "edtVendorName", "Office Supply Co", "Lake Printing", "Are you sure? Delete this Vendor?", false,
     "Find - Find a vendor.", "Create New - Create a new vendor profile.", "History - View vendor profile history.",
     "btnExit", "---V"},
    {"Company", &kCompanyScreen, "Company Profile", "ShowCmpProfile", agency::kCompany, "Company", "Name", "007", "004",
     "edtCmpName", "Beacon Mutual", "Great Lakes Marine Insurance", "Are you sure? Delete this Company?", false,
     "Find - Find a company.", "Create New - Create a new company profile.", "History - View company profile history.",
     "RzToolButton11", "DEA-",
     [](testkit::TempMachine& machine, const std::string& root) {
       machine.WriteFile(root + "\\CmpPolList.pcf", "[Portal]\r\nUseAgentID=No\r\n");  // the policy-view list
     }},
};

class ScreenCaseTest : public testing::ScreenTest, public ::testing::WithParamInterface<TScreenCase> {
protected:
  void SetUp() override {
    ScreenTest::SetUp();
    if (HasFatalFailure()) return;
    if (GetParam().prepare != nullptr) GetParam().prepare(Machine(), Root());
  }
  static const TMaintScreenConstants& K() { return *GetParam().constants; }
  // Name: the stored name of agency's profile number, from its row.
  static std::string Name(const char* agencyCode, const char* number) {
    const TScreenCase& c = GetParam();
    const auto row = c.kind == agency::kAgency
                         ? TableRowWhere(c.table, {{"AgyCode", number}}, {c.nameColumn})
                         : TableRowWhere(c.table,
                                         {{"AgyCode", agencyCode}, {"Number", platform::base::StoredCode(number, 6)}},
                                         {c.nameColumn});
    return row.empty() ? std::string("(none)") : platform::base::Trim(row[0]);
  }
  // RenameElsewhere: another workstation renames agency's profile number in its row.
  static void RenameElsewhere(const char* agencyCode, const char* number, const std::string& name) {
    const TScreenCase& c = GetParam();
    platform::pvdb::TPvTable other("otherWorkstation");
    other.SetDatabaseName(RiskDb());
    other.SetTableName(c.table);
    other.Open();
    for (other.First(); !other.Eof(); other.Next()) {
      if (!IsProfileRow(other, agencyCode, number)) continue;
      other.Edit();
      other.FieldByName(c.nameColumn).SetAsString(name);
      other.Post();
      break;
    }
    other.Close();
  }
  // DeleteElsewhere: another workstation deletes agency's profile number's row.
  static void DeleteElsewhere(const char* agencyCode, const char* number) {
    const TScreenCase& c = GetParam();
    platform::pvdb::TPvTable other("otherWorkstation");
    other.SetDatabaseName(RiskDb());
    other.SetTableName(c.table);
    other.Open();
    for (other.First(); !other.Eof(); other.Next()) {
      if (IsProfileRow(other, agencyCode, number)) {
        other.Delete();
        break;
      }
    }
    other.Close();
  }
  // IsProfileRow: the table's current row is agency's profile number.
  static bool IsProfileRow(platform::pvdb::TPvTable& table, const char* agencyCode, const char* number) {
    auto is = [&](const char* column, const std::string& value) {
      return platform::base::Trim(table.FieldByName(column).AsString()) == platform::base::Trim(value);
    };
    return GetParam().kind == agency::kAgency
               ? is("AgyCode", number)
               : is("AgyCode", agencyCode) && is("Number", platform::base::StoredCode(number, 6));
  }
  // ApProfile: agency's "ap" record of the profile as stored; ApName: the name in it.
  static std::string ApProfile(const char* agencyCode, const char* number) {
    return ApRecord(agency::AgencyData::ApKeyOf(GetParam().kind, agencyCode, number));
  }
  static std::string ApName(const char* agencyCode, const char* number) {
    const std::string record = ApProfile(agencyCode, number);
    return record.empty() ? std::string("(none)") : platform::base::Trim(record.substr(25, 25));
  }
  // ExpectSaveRefusedWithNothingWritten: agency 01's profile keeps apBefore as its "ap" record,
  // no audit record, extended-log entry or extra field was written, and the one error logged
  // (with 76) begins with refusal.
  static void ExpectSaveRefusedWithNothingWritten(const std::string& apBefore, const std::string& refusal) {
    EXPECT_EQ(ApProfile("01", GetParam().number), apBefore);
    EXPECT_TRUE(host::ReadAuditTrail().empty());
    EXPECT_TRUE(host::ReadExtendedLog().empty());
    EXPECT_EQ(ExtraFieldWrites(), 0u);
    const auto errors = host::ReadErrorLog();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].rfind("76: " + refusal, 0), 0u) << errors[0];
  }
  // ExpectRenameRefused: the screen, shown, has its name field renamed; elsewhere runs (another
  // workstation's doing), then Save, which the screen refuses keeping the edit; then Exit.
  void ExpectRenameRefused(const std::function<void()>& elsewhere = [] {}) {
    const TScreenCase& c = GetParam();
    script_.ExpectForm(c.caption, [&c, elsewhere](TForm& f) {
      UserType(f, c.nameControl, "Renamed Profile");
      elsewhere();
      UserClick(f, "btnSave");
      EXPECT_EQ(ControlText(f, c.nameControl), "Renamed Profile");
      UserClick(f, c.exitButton);
    });
  }
  // ExpectSaveRefusedOver: agency 01's profile shown and renamed on this screen, elsewhere
  // done by another workstation, then Save: refused ("<kind> was not saved: " + conflict),
  // shown and logged, the screen keeping the edit; Exit and No leave; the row's name is then
  // nameAfter and nothing else was written.
  void ExpectSaveRefusedOver(const std::function<void()>& elsewhere, const std::string& conflict,
                             const std::string& nameAfter) {
    const TScreenCase& c = GetParam();
    const std::string apBefore = ApProfile("01", c.number);
    const std::string refusal = std::string(K().historyTitle) + " was not saved: " + conflict;
    ExpectRenameRefused(elsewhere);
    script_.ExpectBox(refusal, ui::mrOk);
    script_.ExpectBox(K().saveQuestion, ui::mrNo);
    EXPECT_EQ(Show(c.exportName, c.number), ui::mrCancel);
    EXPECT_EQ(Name("01", c.number), nameAfter);
    ExpectSaveRefusedWithNothingWritten(apBefore, refusal);
  }
  // ExtraFieldWrites: the extra-field writes that reached the main program (through pkm_cb or
  // the main program's own wrapper).
  static size_t ExtraFieldWrites() {
    return JournalOf("PutDBDEFN2Data").size() + JournalOf("PutDBDataExportWrapper").size();
  }
};

// --- The rules of every record-backed screen ---------------------------------------------------

class ScreenRulesTest : public ScreenCaseTest {};

// Without the right that opens it, the export says "Access Denied." and answers 2; no screen
// is shown, nothing is written and the data module is given back (its open count at 0).
TEST_P(ScreenRulesTest, MissingOpeningRightIsDenied) {
  const TScreenCase& c = GetParam();
  host::SetRights("01", K().rightsItem, *host::ParseRights(c.refusingRights));
  script_.ExpectBox("Access Denied.", ui::mrOk);
  EXPECT_EQ(Show(c.exportName, c.number), ui::mrCancel);
  const auto counts = DebugLines("Exiting FreeDataFiles OpenCount = ");
  ASSERT_FALSE(counts.empty());
  EXPECT_EQ(counts.back(), "Exiting FreeDataFiles OpenCount = 0");
  EXPECT_TRUE(host::ReadAuditTrail().empty());
  EXPECT_EQ(ExtraFieldWrites(), 0u);
}

// The agency database cannot be found (its folder is missing): no data module is made, the
// person is told "Unable to create data module" once, the cause is logged with 76, and the
// export answers 2 without showing the screen; nothing is written.
TEST_P(ScreenRulesTest, DatabaseDoesNotOpen) {
  const TScreenCase& c = GetParam();
  ASSERT_EQ(host::SetIndexEntry("riskdb", Root() + "\\NODATA"), 0);
  script_.ExpectBox("Unable to create data module", ui::mrOk);
  EXPECT_EQ(Show(c.exportName, c.number), ui::mrCancel);
  EXPECT_TRUE(host::ReadAuditTrail().empty());
  EXPECT_TRUE(host::ReadExtendedLog().empty());
  EXPECT_EQ(ExtraFieldWrites(), 0u);
  const auto errors = host::ReadErrorLog();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].rfind("76: Unable to create data module: ", 0), 0u) << errors[0];
}

// A change asks the screen's save question on Exit: Cancel keeps the screen with the edit,
// No closes it with nothing written.
TEST_P(ScreenRulesTest, SaveQuestionCancelKeepsNoDiscards) {
  const TScreenCase& c = GetParam();
  const std::string apBefore = ApProfile("01", c.number);
  script_.ExpectForm(c.caption, [&c](TForm& f) {
    UserType(f, c.nameControl, "Renamed Profile");
    EXPECT_FALSE(f.CloseQuery());  // Exit: Cancel
    EXPECT_EQ(ControlText(f, c.nameControl), "Renamed Profile");
    UserClick(f, c.exitButton);  // No
  });
  script_.ExpectBox(K().saveQuestion, ui::mrCancel);
  script_.ExpectBox(K().saveQuestion, ui::mrNo);
  EXPECT_EQ(Show(c.exportName, c.number), ui::mrCancel);
  EXPECT_EQ(Name("01", c.number), c.shownName);
  EXPECT_EQ(ApProfile("01", c.number), apBefore);
  EXPECT_TRUE(host::ReadAuditTrail().empty());
  EXPECT_EQ(ExtraFieldWrites(), 0u);
}

// A post the table refuses is shown ("<kind> was not saved: ...") and logged with 76; the
// screen keeps the edits and nothing else is written: no audit record, no "ap" record, no
// extra field.
TEST_P(ScreenRulesTest, RefusedPostWritesNothingAfterIt) {
  const TScreenCase& c = GetParam();
  const std::string apBefore = ApProfile("01", c.number);
  const std::string refusal = std::string(K().historyTitle) + " was not saved: ";
  Machine().AddFault("tablefail", RiskDb() + "\\" + c.table, "post");
  ExpectRenameRefused();
  script_.ExpectBoxContaining(refusal, ui::mrOk);
  script_.ExpectBox(K().saveQuestion, ui::mrNo);
  EXPECT_EQ(Show(c.exportName, c.number), ui::mrCancel);
  Machine().ClearFaults();
  EXPECT_EQ(Name("01", c.number), c.shownName);
  ExpectSaveRefusedWithNothingWritten(apBefore, refusal);
}

// The "ap" file cannot be opened: the host's fatal error names it, the screen still opens on
// the profile with its History, and Save, Delete and Create New are off, so nothing is stored
// without its record; a change asks nothing on leaving.
TEST_P(ScreenRulesTest, ApFileMissingLeavesNothingToSave) {
  const TScreenCase& c = GetParam();
  ASSERT_EQ(host::SetIndexEntry("ap", ApPath() + "GONE"), 0);
  script_.ExpectForm("Fatal Error", [](TForm& f) { UserClick(f, "btnOK"); });
  script_.ExpectForm(c.caption, [&c](TForm& f) {
    EXPECT_EQ(ControlText(f, c.nameControl), c.shownName);
    EXPECT_TRUE(ui::FindControl(f, "btnHistory").Enabled());
    for (const char* button : {"btnSave", "btnDelete", "btnAdd"}) {
      EXPECT_FALSE(ui::FindControl(f, button).Enabled()) << button;
    }
    UserType(f, c.nameControl, "Renamed Profile");
    UserClick(f, c.exitButton);  // nothing can be saved: no question
  });
  EXPECT_EQ(Show(c.exportName, c.number), ui::mrCancel);
  EXPECT_EQ(Name("01", c.number), c.shownName);
  EXPECT_TRUE(host::ReadAuditTrail().empty());
  EXPECT_EQ(ExtraFieldWrites(), 0u);
  const auto errors = host::ReadErrorLog();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].rfind("FATAL: Unable to open ap file " + ApPath() + ", status is ", 0), 0u) << errors[0];
}

// Two workstations on one profile: the other renames it while this screen shows it. This save
// is refused ("<kind> was not saved: Record changed by another user"), shown and logged; the
// other's change stays, nothing is written and the screen keeps its edits.
TEST_P(ScreenRulesTest, SaveOverAnotherWorkstationsChangeIsRefused) {
  ExpectSaveRefusedOver([] { RenameElsewhere("01", GetParam().number, "Renamed Elsewhere"); },
                        "Record changed by another user", "Renamed Elsewhere");
}

// An "ap" write the record manager refuses is a fatal error naming the file ("udpate" as the
// main program's users know it) and the save keeps nothing: the row as it was, no audit
// record, no extra field, the "ap" record as it was; the screen stays on the edits, so Exit
// asks again and No leaves.
TEST_P(ScreenRulesTest, RefusedApWriteStoresNothing) {
  const TScreenCase& c = GetParam();
  const std::string apBefore = ApProfile("01", c.number);
  Machine().AddFault("recordfail", ApPath(), "update:2, insert:2");
  ExpectRenameRefused();
  script_.ExpectForm("Fatal Error", [](TForm& f) {
    EXPECT_NE(ControlText(f, "lblPrompt").find("(00) Unable to udpate ap file "), std::string::npos);
    UserClick(f, "btnOK");
  });
  script_.ExpectBox(K().saveQuestion, ui::mrNo);
  EXPECT_EQ(Show(c.exportName, c.number), ui::mrCancel);
  Machine().ClearFaults();
  EXPECT_EQ(Name("01", c.number), c.shownName);
  EXPECT_EQ(ApProfile("01", c.number), apBefore);
  EXPECT_TRUE(host::ReadAuditTrail().empty());
  EXPECT_TRUE(host::ReadExtendedLog().empty());
  EXPECT_EQ(ExtraFieldWrites(), 0u);
  const auto errors = host::ReadErrorLog();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].rfind("FATAL: (00) Unable to udpate ap file " + ApPath() + ", status is ", 0), 0u)
      << errors[0];
}

// Two workstations: the other deletes the profile this screen shows with an edit. The save is
// refused ("<kind> was not saved: Record was deleted by another user"), shown and logged; the
// profile is not made again and nothing is written.
TEST_P(ScreenRulesTest, SaveOfAProfileDeletedElsewhereDoesNotMakeItAgain) {
  ExpectSaveRefusedOver([] { DeleteElsewhere("01", GetParam().number); }, "Record was deleted by another user",
                        "(none)");
}

// Two workstations: the other renames the profile this screen shows; this screen's delete is
// refused ("<kind> was not deleted: Record changed by another user"), shown and logged, and
// the other's change stays.
TEST_P(ScreenRulesTest, DeleteOverAnotherWorkstationsChangeIsRefused) {
  const TScreenCase& c = GetParam();
  const std::string apBefore = ApProfile("01", c.number);
  const std::string refusal = std::string(K().historyTitle) + " was not deleted: Record changed by another user";
  script_.ExpectForm(c.caption, [&c](TForm& f) {
    RenameElsewhere("01", c.number, "Renamed Elsewhere");
    UserClick(f, "btnDelete");
    UserClick(f, c.exitButton);
  });
  script_.ExpectBox(c.deleteQuestion, ui::mrYes);
  if (c.deleteNeedsPassword) {
    script_.ExpectForm("Password", [](TForm& f) {
      UserType(f, "edtAnswer", "secret");
      UserClick(f, "btnOK");
    });
  }
  script_.ExpectBox(refusal, ui::mrOk);
  EXPECT_EQ(Show(c.exportName, c.number), ui::mrCancel);
  EXPECT_EQ(Name("01", c.number), "Renamed Elsewhere");
  ExpectSaveRefusedWithNothingWritten(apBefore, refusal);
}

// The audit trail cannot be written: the save itself stands, and the operator is told that
// its audit record is missing ("Audit Trail"), which is logged with 76.
TEST_P(ScreenRulesTest, FailedAuditWriteIsShownAndLogged) {
  const TScreenCase& c = GetParam();
  Machine().AddFault("denywrite", host::StatePath("audit.log"));
  script_.ExpectForm(c.caption, [&c](TForm& f) {
    UserType(f, c.nameControl, "Renamed Profile");
    UserClick(f, "btnSave");
    UserClick(f, c.exitButton);
  });
  script_.ExpectForm("Audit Trail", [](TForm& f) {
    EXPECT_NE(ControlText(f, "lblPrompt").find("could not be written"), std::string::npos);
    UserClick(f, "btnOK");
  });
  EXPECT_EQ(Show(c.exportName, c.number), ui::mrCancel);
  Machine().ClearFaults();
  EXPECT_EQ(Name("01", c.number), "Renamed Profile");
  EXPECT_TRUE(host::ReadAuditTrail().empty());
  const auto errors = host::ReadErrorLog();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].rfind("76: vWriteTransRec: The audit record of key ", 0), 0u) << errors[0];
}

// NumberName: the name of the screen's number control.
std::string NumberName(const TForm& f) { return dynamic_cast<const TMaintScreen&>(f).NumberControl()->Name(); }

// Typing the number already shown into the number control and leaving it changes nothing:
// Exit asks nothing and nothing is written.
TEST_P(ScreenRulesTest, TypingTheShownNumberChangesNothing) {
  const TScreenCase& c = GetParam();
  script_.ExpectForm(c.caption, [&c](TForm& f) {
    UserType(f, NumberName(f), c.number);
    UserFocus(static_cast<ui::TWinControl&>(ui::FindControl(f, c.nameControl)));
    EXPECT_EQ(ControlText(f, c.nameControl), c.shownName);
    UserClick(f, c.exitButton);  // no question
  });
  EXPECT_EQ(Show(c.exportName, c.number), ui::mrCancel);
  EXPECT_TRUE(host::ReadAuditTrail().empty());
  EXPECT_EQ(Name("01", c.number), c.shownName);
}

// Create New, a name typed, then the number of a stored profile typed and Save: the save
// question is asked for the new one (when the number is left, or on Save); No shows the stored
// profile as it is, never written over by the new one.
TEST_P(ScreenRulesTest, TypedStoredNumberIsShownNotWrittenOver) {
  const TScreenCase& c = GetParam();
  script_.ExpectForm(c.caption, [&c](TForm& f) {
    UserClick(f, "btnAdd");
    UserType(f, c.nameControl, "Brand New Profile");
    UserType(f, NumberName(f), c.number);
    UserClick(f, "btnSave");  // the question: No
    EXPECT_EQ(ControlText(f, c.nameControl), c.shownName);
    UserClick(f, c.exitButton);
  });
  script_.ExpectBox(K().saveQuestion, ui::mrNo);
  EXPECT_EQ(Show(c.exportName, c.number), ui::mrCancel);
  EXPECT_EQ(Name("01", c.number), c.shownName);
  EXPECT_EQ(ApName("01", c.number), std::string(c.shownName).substr(0, 25));
  for (const auto& record : host::ReadAuditTrail()) {
    EXPECT_NE(record.action, 8);  // nothing added
    EXPECT_EQ(record.text.find("Brand New Profile"), std::string::npos) << record.text;
  }
}

// With the main program's context agency 02 and the current agency 01, the screen shows,
// edits and saves the current agency's profile: an "Edited" record, the row and "ap" record of
// agency 01 renamed, agency 02's profile as it was.
TEST_P(ScreenRulesTest, TheCurrentAgencyIsTheScreensAgency) {
  const TScreenCase& c = GetParam();
  host::SetContext(host::kChainAgy, "02");
  script_.ExpectForm(c.caption, [&c](TForm& f) {
    EXPECT_EQ(ControlText(f, c.nameControl), c.shownName);
    UserType(f, c.nameControl, "Renamed Profile");
    UserClick(f, "btnSave");
    UserClick(f, c.exitButton);
  });
  EXPECT_EQ(Show(c.exportName, c.number), ui::mrCancel);
  const auto trail = host::ReadAuditTrail();
  ASSERT_EQ(trail.size(), 1u);
  EXPECT_EQ(trail[0].action, 2);
  EXPECT_EQ(Name("01", c.number), "Renamed Profile");
  EXPECT_EQ(ApName("01", c.number), "Renamed Profile");
  EXPECT_EQ(Name("02", c.otherNumber), c.otherName);
  EXPECT_EQ(ApName("02", c.otherNumber), std::string(c.otherName).substr(0, 25));  // the record keeps 25
  EXPECT_TRUE(host::ReadErrorLog().empty());
}

// Exit, then Yes to the save question, with the table refusing the post: the refusal is
// shown, the screen stays open with the edits; once the table takes it, the next Exit saves.
TEST_P(ScreenRulesTest, ExitKeepsTheScreenUntilTheSaveSucceeded) {
  const TScreenCase& c = GetParam();
  Machine().AddFault("tablefail", RiskDb() + "\\" + c.table, "post");
  script_.ExpectForm(c.caption, [&](TForm& f) {
    UserType(f, c.nameControl, "Renamed Profile");
    EXPECT_FALSE(f.CloseQuery());
    EXPECT_EQ(ControlText(f, c.nameControl), "Renamed Profile");
    Machine().ClearFaults();
    UserClick(f, c.exitButton);
  });
  script_.ExpectBox(K().saveQuestion, ui::mrYes);
  script_.ExpectBoxContaining("refused the post", ui::mrOk);
  script_.ExpectBox(K().saveQuestion, ui::mrYes);
  EXPECT_EQ(Show(c.exportName, c.number), ui::mrCancel);
  EXPECT_EQ(Name("01", c.number), "Renamed Profile");
  EXPECT_EQ(ApName("01", c.number), "Renamed Profile");
}

// A delete the table refuses is shown to the person and logged with 76; the profile stays.
TEST_P(ScreenRulesTest, RefusedDeleteIsShownAndLogged) {
  const TScreenCase& c = GetParam();
  Machine().AddFault("tablefail", RiskDb() + "\\" + c.table, "delete");
  script_.ExpectForm(c.caption, [&c](TForm& f) {
    UserClick(f, "btnDelete");
    EXPECT_EQ(ControlText(f, c.nameControl), c.shownName);
    UserClick(f, c.exitButton);
  });
  script_.ExpectBox(c.deleteQuestion, ui::mrYes);
  if (c.deleteNeedsPassword) {
    script_.ExpectForm("Password", [](TForm& f) {
      UserType(f, "edtAnswer", "secret");
      UserClick(f, "btnOK");
    });
  }
  script_.ExpectBoxContaining("refused the delete", ui::mrOk);
  EXPECT_EQ(Show(c.exportName, c.number), ui::mrCancel);
  Machine().ClearFaults();
  const auto errors = host::ReadErrorLog();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].rfind("76: btnDeleteClick: ", 0), 0u) << errors[0];
  EXPECT_EQ(Name("01", c.number), c.shownName);
  EXPECT_NE(ApName("01", c.number), "(none)");
  EXPECT_TRUE(host::ReadAuditTrail().empty());
}

// The tool buttons' hints name the screen's kind as its own description words them.
TEST_P(ScreenRulesTest, ToolHints) {
  const TScreenCase& c = GetParam();
  script_.ExpectForm(c.caption, [&c](TForm& f) {
    EXPECT_EQ(ui::FindControl(f, "btnSearch").Hint, c.findHint);
    EXPECT_EQ(ui::FindControl(f, "btnAdd").Hint, c.addHint);
    EXPECT_EQ(ui::FindControl(f, "btnHistory").Hint, c.historyHint);
    UserClick(f, c.exitButton);
  });
  EXPECT_EQ(Show(c.exportName, c.number), ui::mrCancel);
}

std::string CaseName(const ::testing::TestParamInfo<TScreenCase>& info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(EveryScreen, ScreenRulesTest, ::testing::ValuesIn(kScreens), CaseName);

}  // namespace
}  // namespace profiles
