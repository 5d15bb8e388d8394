// The client screen end to end: ShowAgentProfile and ShowAgentProfileInsured of libTellary.so
// called as the main program calls them, against the stand-in host, a person's actions
// scripted; then what reached the Customer table, the "ap" and "extap" files, the audit
// trail, the extended log, the journal and the logs.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/base/text.h"
#include "platform/host/host_numbers.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/list_controls.h"
#include "platform/ui/std_controls.h"
#include "platform/ui/user_input.h"
#include "platform/winenv/shell_open.h"
#include "profiles/core/field_rules.h"
#include "profiles/screens/clients/client_screen.h"
#include "profiles/screens/frame/screen_test_fixture.h"
#include "platform/host/agency/agency_data.h"
#include "testkit/file_opens.h"

namespace profiles {
namespace {

namespace ui = platform::ui;
namespace host = platform::host;
using platform::host::agency::FixedRecord;
using ui::TForm;

constexpr const char* kNew = "Clients";  // the caption of a new client at a retail agency

std::string Text(const TForm& f, const char* name) { return ui::FindControl(f, name).Text(); }
bool Enabled(const TForm& f, const char* name) { return ui::FindControl(f, name).Enabled(); }
std::string Caption(const TForm& f, const char* name) { return ui::FindControl(f, name).Caption(); }

// ApKey / Seq: the key of a client's "ap" record of a sequence.
std::string ClientKey(const std::string& agency, const std::string& number, const std::string& seq) {
  return host::ApKey("001", agency, number, seq);
}

class ClientScreenTest : public testing::ScreenTest {
protected:
  void SetUp() override {
    ScreenTest::SetUp();
    if (HasFatalFailure()) return;
    host::SetNextNumber("CLT", 40);
  }
  void Rights(const char* rights) { host::SetRights("01", "511", *host::ParseRights(rights)); }

  // Open: ShowAgentProfile with a 7-byte buffer holding number and a guard byte after it;
  // answers the result, and the buffer's text in copied.
  int32_t Open(const std::string& number, std::string* copied = nullptr) {
    auto fn = testing::TellaryEntry<int32_t (*)(char*)>("ShowAgentProfile");
    EXPECT_NE(fn, nullptr);
    if (fn == nullptr) return -1;
    char buffer[8];
    std::memset(buffer, 0, sizeof buffer);
    std::memcpy(buffer, number.data(), std::min<size_t>(number.size(), 6));
    buffer[7] = '#';
    const int32_t result = fn(buffer);
    EXPECT_EQ(buffer[7], '#') << "the copy-back ran past the caller's seven bytes";
    if (copied != nullptr) *copied = std::string(buffer);
    return result;
  }
  int32_t OpenInsured(const std::string& number, const char* insured, std::string* copied = nullptr) {
    auto fn = testing::TellaryEntry<int32_t (*)(char*, const char*)>("ShowAgentProfileInsured");
    EXPECT_NE(fn, nullptr);
    if (fn == nullptr) return -1;
    char buffer[8];
    std::memset(buffer, 0, sizeof buffer);
    std::memcpy(buffer, number.data(), std::min<size_t>(number.size(), 6));
    buffer[7] = '#';
    const int32_t result = fn(buffer, insured);
    EXPECT_EQ(buffer[7], '#');
    if (copied != nullptr) *copied = std::string(buffer);
    return result;
  }
  static std::vector<std::string> Customer(const std::string& number, const std::vector<std::string>& columns) {
    return TableRow("Customer", "01", number, columns);
  }
};

// --- The exports -----------------------------------------------------------------------------

// Without the view right the insured variant does not create the screen either (the
// client export's refusal is the record rules' case); "*AUTO*" opens with Save only when the
// add right is held, and a client left unsaved copies nothing back.
TEST_F(ClientScreenTest, ExportsFollowTheRights) {
  Rights("DEA-");
  script_.ExpectBox("Access Denied.", ui::mrOk);
  EXPECT_EQ(OpenInsured("17", "1"), ui::mrCancel);

  struct Case {
    const char* rights;
    bool save;
    bool createNew;
  } cases[] = {{"---V", false, false}, {"--AV", true, true}, {"-E-V", true, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rights);
    Rights(c.rights);
    script_.ExpectForm(kNew, [&](TForm& f) {
      EXPECT_EQ(Enabled(f, "btnSave"), c.save);
      EXPECT_EQ(Enabled(f, "btnNew"), c.createNew);
      EXPECT_EQ(Enabled(f, "btnDelete"), false);
      UserClick(f, "btnExit");
    });
    std::string copied;
    EXPECT_EQ(Open("*AUTO*", &copied), ui::mrOk);
    EXPECT_EQ(copied, "*AUTO*");  // nothing copied over the request
  }
}

// A new client saved through the export: the number comes from the main program, is copied
// back into the caller's seven bytes, and the saved client's row and records exist.
TEST_F(ClientScreenTest, NewClientNumberIsCopiedBack) {
  script_.ExpectForm(kNew, [](TForm& f) {
    EXPECT_EQ(Text(f, "fldAgentNum"), "*AUTO*");
    UserType(f, "fldAgentName", "Acme Widgets");
    UserClick(f, "btnSave");
    EXPECT_EQ(Text(f, "fldAgentNum"), "    40");
    EXPECT_EQ(f.Caption(), "Client: Acme Widgets");
    UserClick(f, "btnExit");
  });
  std::string copied;
  EXPECT_EQ(Open("*AUTO*", &copied), ui::mrOk);
  EXPECT_EQ(copied, "    40");
  EXPECT_EQ(Customer("40", {"Name"}), std::vector<std::string>{"Acme Widgets"});
  for (const char* seq : {"00", "01", "02", "03", "04", "08", "09"}) {
    EXPECT_EQ(ApRecord(ClientKey("01", "40", seq)).size(), 160u) << seq;
  }
}

// The insured variant opens on the Insureds tab at that insured, with no Save, Delete or
// Create New; leaving a client that was never saved says so and copies nothing back.
TEST_F(ClientScreenTest, InsuredVariant) {
  script_.ExpectForm("Client: Smith, John", [](TForm& f) {
    EXPECT_EQ(static_cast<ui::TPageControl&>(ui::FindControl(f, "RzPageControl1")).ActivePageIndex(), 4);
    EXPECT_FALSE(Enabled(f, "btnSave"));
    EXPECT_FALSE(Enabled(f, "btnDelete"));
    EXPECT_FALSE(Enabled(f, "btnNew"));
    auto& grid = static_cast<ui::TDBGrid&>(ui::FindControl(f, "grdInsured"));
    ASSERT_EQ(grid.RowCount(), 2);
    EXPECT_EQ(platform::base::Trim(grid.Cell(grid.Row(), 0)), "2");
    UserClick(f, "btnExit");
  });
  std::string copied;
  EXPECT_EQ(OpenInsured("17", "2", &copied), ui::mrOk);
  EXPECT_EQ(copied, "    17");
  EXPECT_EQ(DebugLines("Setting return AgentCode to     17").size(), 1u);

  script_.ExpectForm(kNew, [](TForm& f) { UserClick(f, "btnExit"); });
  script_.ExpectBox("The client was not saved.", ui::mrOk);
  EXPECT_EQ(OpenInsured("*AUTO*", "", &copied), ui::mrOk);
  EXPECT_EQ(copied, "*AUTO*");
}

// --- Loading ---------------------------------------------------------------------------------

// The sample client: the row's fields, the detail record's producers, the retail labels.
TEST_F(ClientScreenTest, LoadsTheRowAndTheDetailRecord) {
  script_.ExpectForm("Client: Smith, John", [](TForm& f) {
    EXPECT_EQ(Text(f, "fldAgentNum"), "    17");
    EXPECT_EQ(Text(f, "fldAgentName"), "Smith, John");
    EXPECT_EQ(Text(f, "fldAgentAdd1"), "17 Elm Street");
    EXPECT_EQ(Text(f, "fldAgentCity"), "Springfield");
    EXPECT_EQ(Text(f, "fldAgentState"), "IL");
    EXPECT_EQ(Text(f, "fldAgentZip"), "62704-    ");
    EXPECT_EQ(Text(f, "fldAgentPhone"), "(217)555-0117");
    EXPECT_EQ(Text(f, "fldUnderwriter"), " JD");
    EXPECT_EQ(Text(f, "fldCSR"), "CSR");
    EXPECT_EQ(Text(f, "fldUnderwriter2"), "   ");
    EXPECT_EQ(Text(f, "cbClientProspect"), "Client");
    EXPECT_EQ(Caption(f, "lblAgent"), "Client");
    EXPECT_EQ(Caption(f, "lblUnderwriter1"), "Producer");
    EXPECT_EQ(Caption(f, "lblUnderwriter2"), "Sub-Producer");
    EXPECT_EQ(Text(f, "fldExpireDate"), "12/31/2020");
    EXPECT_EQ(Text(f, "fld1099Amt"), "     $0.00");
    EXPECT_TRUE(Enabled(f, "btnAddContact"));
    EXPECT_TRUE(Enabled(f, "btnEditDrivers"));
    UserClick(f, "btnExit");
  });
  EXPECT_EQ(Open("17"), ui::mrOk);
}

// Opening the screen again finds the host's index file, context and debug log as the host
// kept them: no open of the index file or the debug log, and of the context file only as
// the screen's own context saves need.
TEST_F(ClientScreenTest, ReopenedScreenOpensNeitherTheIndexFileNorTheDebugLog) {
  auto open = [&] {
    script_.ExpectForm("Client: Smith, John", [](TForm& f) { UserClick(f, "btnExit"); });
    EXPECT_EQ(Open("17"), ui::mrOk);
  };
  open();
  testkit::FileOpens opens({Machine().HostPath(host::IndexFilePath()), Machine().HostPath(host::StatePath("debug.log")),
                            Machine().HostPath(host::StatePath("context.ini"))});
  ASSERT_TRUE(opens.Watching());
  constexpr int kOpens = 3;
  for (int i = 0; i < kOpens; ++i) open();
  const std::vector<int> counts = opens.Take();
  EXPECT_EQ(counts[0], 0) << "index file";
  EXPECT_EQ(counts[1], 0) << "debug log";
  EXPECT_LE(counts[2], 2 * kOpens) << "context file";
  EXPECT_FALSE(host::ReadDebugLog().empty()) << "the debug lines still reach the log";
}

// --- Saving: the seven records ------------------------------------------------------------

// Key: FixedRecord's key and FileNum2 of a client record.
FixedRecord& Keyed(FixedRecord& r, const std::string& number, const std::string& seq, bool fileNum2 = true) {
  r.Text(0, 16, ClientKey("01", number, seq));
  if (fileNum2) r.Text(16, 3, "001");
  return r;
}

// A new client, every field of its records laid: the golden images of the seven sequences
// (00 built on zeros, the others on blanks since none existed), and the row.
TEST_F(ClientScreenTest, NewClientGoldenRecords) {
  script_.ExpectForm(kNew, [](TForm& f) {
    UserType(f, "fldAgentName", "Ann Lee");
    UserType(f, "fldAgentAdd1", "1 Main St");
    UserType(f, "fldAgentAdd2", "Suite 5");
    UserType(f, "fldAgentCity", "Dallas");
    ui::UserSelect(f, "fldAgentState", "TX");
    UserType(f, "fldAgentZip", "752011234");
    UserType(f, "fldAgentPhone", "2145551212");
    UserType(f, "fldCSR", "JD");
    ui::UserSelect(f, "cbBillType", "Regular Personal");
    EXPECT_EQ(Caption(f, "lblPhone"), "Home");
    ui::UserSelect(f, "RzPageControl1", "Details");
    ui::UserSelect(f, "cbARType", "Balance Forward");
    ui::UserSelect(f, "cbARForms", "Statements Only");
    ui::UserSelect(f, "cbOrganizationType", "Individual");
    ui::UserSelect(f, "cbLateCharges", "No");
    ui::UserSelect(f, "cbClientProspect", "Prospect");
    UserType(f, "fldLicense", "LIC-9");
    UserType(f, "fldExpireDate", "06/30/2027");
    ui::UserSelect(f, "RzPageControl1", "1099 Information");
    UserType(f, "fld1099Name", "Ann Lee 1099");
    UserType(f, "fld1099Address", "PO Box 9");
    UserType(f, "fld1099City", "Austin");
    ui::UserSelect(f, "fld1099State", "TX");
    UserType(f, "fld1099Zip", "73301");
    UserType(f, "fld1099FedID", "751234567");
    UserType(f, "fld1099SSN", "123456789");
    UserType(f, "fld1099Amt", "1,234.5");
    UserClick(f, "btnSave");
    EXPECT_EQ(Text(f, "fldAgentNum"), "    40");
    UserClick(f, "btnExit");
  });
  EXPECT_EQ(Open("*AUTO*"), ui::mrOk);

  const std::string n = "40";
  FixedRecord r00(160, '\0');
  Keyed(r00, n, "00")
      .Text(19, 6, std::string("LEE\0\0\0", 6))
      .Text(25, 25, "Ann Lee")
      .Byte(50, 'P')
      .Text(51, 25, "1 Main St")
      .Text(76, 25, "Suite 5")
      .Text(101, 14, "Dallas")
      .Text(115, 2, "TX")
      .Text(117, 5, "75201")
      .Text(122, 4, "1234")
      .Byte(126, 'B')
      .Byte(127, 'S');
  FixedRecord r01(160);
  Keyed(r01, n, "01")
      .Text(27, 10, "2145551212")
      .Text(62, 3, "ADM")
      .Byte(65, 'P')
      .Text(72, 3, " JD")
      .Byte(75, 'N');
  FixedRecord r02(160);
  Keyed(r02, n, "02").Text(19, 4, std::string("LEE\0", 4)).Text(92, 10, "     -   ");
  FixedRecord r03(160);
  Keyed(r03, n, "03").Text(19, 4, std::string("LEE\0", 4)).Text(92, 20, "LIC-9").Text(112, 4, "1270").Text(116, 9,
                                                                                                        "123456789");
  FixedRecord r04(160);
  Keyed(r04, n, "04").Text(19, 4, std::string("LEE\0", 4)).Text(92, 20, "75-1234567").Byte(122, 'I');
  FixedRecord r08(160);
  Keyed(r08, n, "08").Text(19, 40, "Ann Lee 1099").Text(59, 40, "PO Box 9");
  FixedRecord r09(160);
  Keyed(r09, n, "09").Text(25, 20, "Austin").Text(45, 2, "TX").Text(47, 5, "73301").Text(56, 10, " $1,234.50");
  const std::pair<const char*, const FixedRecord*> golden[] = {{"00", &r00}, {"01", &r01}, {"02", &r02}, {"03", &r03},
                                                               {"04", &r04}, {"08", &r08}, {"09", &r09}};
  for (const auto& [seq, record] : golden) EXPECT_EQ(ApRecord(ClientKey("01", n, seq)), record->Bytes()) << seq;

  EXPECT_EQ(Customer(n, {"Zip", "CustType", "ARType", "FormsType", "Phone1", "Underwriter", "CSR", "AgentSSN", "TaxID",
                         "Amt1099", "ActiveStatus", "GetLateCharges", "LegalEntityCode", "State1099", "RelatedClt"}),
            (std::vector<std::string>{"75201-1234", "2", "2", "3", "(214)555-1212", "ADM", " JD", "123-45-6789",
                                      "75-1234567", "1234.5", "Y", "N", "1", "TX", "    40"}));
  // Added: the audit record and the log entry, inside the keyword bracket.
  const auto trail = host::ReadAuditTrail();
  ASSERT_EQ(trail.size(), 1u);
  EXPECT_EQ(trail[0].action, 8);
  EXPECT_EQ(trail[0].kind, 147);
  EXPECT_EQ(trail[0].third, 4);
  EXPECT_EQ(trail[0].key, "    40");
  EXPECT_EQ(trail[0].text, "Added Client");
  const auto log = host::ReadExtendedLog();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0][7], "Added Client     40: Ann Lee");
  EXPECT_EQ(log[0][9], "    40");
  EXPECT_EQ(JournalOf("StartKeyWordSaving"), std::vector<std::vector<std::string>>{{"    40"}});
  EXPECT_EQ(JournalOf("PostKeyWordChanges").size(), 1u);
}

// An existing client whose records carry foreign bytes: "00" is built anew, the others keep
// every byte the save does not lay ("09" never touches 19-24 and 52-55, "08" and "09" keep
// their FileNum2). Then the change list: a changed value, a value that was blank, a masked
// social security number; the extended log's own form.
TEST_F(ClientScreenTest, ExistingClientKeepsForeignBytesAndListsChanges) {
  const std::string n = "30";
  platform::host::agency::AgencyData data;
  data.Profile(platform::host::agency::kClient, "01", n, "Old Name")
      .Address("9 Oak St", "", "DALLAS", "TX", "75201")
      .Column("Phone1", "2145550000")
      .Column("CustType", int64_t{1})
      .Column("ARType", int64_t{1})
      .Column("FormsType", int64_t{1})
      .Column("Underwriter", "JD")
      .Column("CSR", "CSR")
      .Column("ActiveStatus", "Y")
      .Column("GetLateCharges", "Y")
      .Column("License1", "L1");
  auto foreign = [&](const char* seq) {
    FixedRecord r(160, 'x');
    r.Text(0, 16, ClientKey("01", n, seq));
    return r;
  };
  data.ApRecord(foreign("00"));
  data.ApRecord(foreign("01").Number(62, 3, "JD").Text(66, 3, "").Number(69, 3, "").Number(72, 3, "CSR"));
  for (const char* seq : {"02", "03", "04", "08", "09"}) data.ApRecord(foreign(seq));
  Build(data);

  script_.ExpectForm("Client: Old Name", [](TForm& f) {
    EXPECT_EQ(Text(f, "fldAlphaCode"), "xxxxxx");
    EXPECT_EQ(Text(f, "cbBillType"), "Regular Commercial");
    UserClick(f, "btnSave");
    UserType(f, "fldAgentCity", "AUSTIN");
    UserType(f, "fldAgentAdd2", "Unit 4");
    ui::UserSelect(f, "RzPageControl1", "1099 Information");
    UserType(f, "fld1099SSN", "123456789");
    UserClick(f, "btnSave");
    UserClick(f, "btnExit");
  });
  EXPECT_EQ(Open(n), ui::mrOk);

  FixedRecord r00(160, '\0');
  Keyed(r00, n, "00")
      .Text(19, 6, "xxxxxx")
      .Text(25, 25, "Old Name")
      .Byte(50, 'C')
      .Text(51, 25, "9 Oak St")
      .Text(76, 25, "Unit 4")
      .Text(101, 14, "AUSTIN")
      .Text(115, 2, "TX")
      .Text(117, 5, "75201")
      .Text(122, 4, "")
      .Byte(126, 'O')
      .Byte(127, 'B');
  FixedRecord r01 = foreign("01");
  Keyed(r01, n, "01")
      .Text(19, 8, "")
      .Text(27, 10, "2145550000")
      .Text(37, 25, "")
      .Text(62, 3, " JD")
      .Byte(65, 'C')
      .Text(66, 3, "")
      .Text(69, 3, "")
      .Text(72, 3, "CSR")
      .Byte(75, 'Y');
  FixedRecord r02 = foreign("02");
  Keyed(r02, n, "02").Text(19, 6, "xxxxxx").Text(92, 10, "     -   ").Byte(111, ' ');
  FixedRecord r03 = foreign("03");
  Keyed(r03, n, "03").Text(19, 6, "xxxxxx").Text(92, 20, "L1").Text(112, 4, "1201").Text(116, 9, "123456789");
  FixedRecord r04 = foreign("04");
  Keyed(r04, n, "04").Text(19, 6, "xxxxxx").Text(92, 20, "  -").Byte(122, 'C');
  FixedRecord r08 = foreign("08");
  r08.Text(19, 40, "").Text(59, 40, "");
  FixedRecord r09 = foreign("09");
  r09.Text(25, 20, "").Text(45, 2, "IL").Text(47, 5, "").Text(56, 10, "     $0.00");
  const std::pair<const char*, const FixedRecord*> golden[] = {{"00", &r00}, {"01", &r01}, {"02", &r02}, {"03", &r03},
                                                               {"04", &r04}, {"08", &r08}, {"09", &r09}};
  for (const auto& [seq, record] : golden) EXPECT_EQ(ApRecord(ClientKey("01", n, seq)), record->Bytes()) << seq;

  const auto trail = host::ReadAuditTrail();
  ASSERT_EQ(trail.size(), 2u);
  EXPECT_EQ(trail[0].action, 2);
  EXPECT_EQ(trail[0].third, 1);
  EXPECT_EQ(trail[0].text, "Edited Client     30: Old Name\r\n");
  EXPECT_EQ(trail[1].text,
            "Edited Client     30: Old Name\r\n"
            "\r\n\t Mailing Address 2 changed to Unit 4"
            "\r\n\tMailing Address City changed from DALLAS to AUSTIN"
            "\r\n\t1099 SSN changed from -  - to ***-**-****\r\n");
  const auto log = host::ReadExtendedLog();
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[1][7],
            "Edited Client    30: Old Name\r\n"
            "\r\n\t Mailing Address 2 changed to Unit 4"
            "\r\n\tMailing Address City changed from DALLAS to AUSTIN"
            "\r\n\t1099 SSN changed from -  - to ***-**-****\r\n\r\n");
  for (const auto& line : host::ReadDebugLog()) EXPECT_EQ(line.find("123-45-6789"), std::string::npos) << line;
  EXPECT_EQ(Customer(n, {"City", "AgentSSN"}), (std::vector<std::string>{"AUSTIN", "123-45-6789"}));
}

// --- Saving: list fields and amounts as their fields hold them --------------------------------

// A state typed that is not on the list is refused by every way a save starts (the toolbar
// button, Alt+S), the text and the focus kept, nothing stored; typing an entry in any case
// makes it that entry, stored and listed in the audit.
TEST_F(ClientScreenTest, TypedStateMustBeOnTheList) {
  script_.ExpectForm("Client: Smith, John", [](TForm& f) {
    auto& state = static_cast<ui::TWinControl&>(ui::FindControl(f, "fldAgentState"));
    UserType(f, "fldAgentState", "Suite");
    UserClick(f, "btnSave");
    EXPECT_EQ(Text(f, "fldAgentState"), "Su");
    EXPECT_TRUE(state.Focused());
    UserKey(f, 'S', ui::ssAlt);
    EXPECT_EQ(Text(f, "fldAgentState"), "Su");
    EXPECT_TRUE(state.Focused());
    UserKey(f, ui::VK_DELETE);
    UserKeys(f, "in");
    UserClick(f, "btnSave");
    EXPECT_EQ(Text(f, "fldAgentState"), "IN");
    UserClick(f, "btnExit");
  });
  EXPECT_EQ(Open("17"), ui::mrOk);
  EXPECT_EQ(Customer("17", {"State"}), std::vector<std::string>{"IN"});
  EXPECT_EQ(ApRecord(ClientKey("01", "17", "00")).substr(115, 2), "IN");
  const auto trail = host::ReadAuditTrail();
  ASSERT_EQ(trail.size(), 1u);
  EXPECT_NE(trail[0].text.find("Mailing Address State changed from IL to IN"), std::string::npos) << trail[0].text;
}

// A stored state not on the list (old data) is shown as stored, never blank, and a save that
// leaves it alone writes it back unchanged to the row and the "ap" record, listing no change
// of it.
TEST_F(ClientScreenTest, StoredStateNotOnTheListIsKept) {
  platform::host::agency::AgencyData data;
  data.Profile(platform::host::agency::kClient, "01", "52", "Old State")
      .Address("5 Way", "", "Peoria", "Su", "61602")
      .Column("Underwriter", "JD");
  Build(data);
  script_.ExpectForm("Client: Old State", [](TForm& f) {
    EXPECT_EQ(Text(f, "fldAgentState"), "Su");
    UserType(f, "fldAgentAdd2", "Suite 9");
    UserKey(f, 'S', ui::ssAlt);
    EXPECT_EQ(Text(f, "fldAgentState"), "Su");
    UserClick(f, "btnExit");
  });
  EXPECT_EQ(Open("52"), ui::mrOk);
  EXPECT_EQ(Customer("52", {"State", "Address2"}), (std::vector<std::string>{"Su", "Suite 9"}));
  EXPECT_EQ(ApRecord(ClientKey("01", "52", "00")).substr(115, 2), "Su");
  const auto trail = host::ReadAuditTrail();
  ASSERT_EQ(trail.size(), 1u);
  EXPECT_NE(trail[0].text.find("Mailing Address 2"), std::string::npos) << trail[0].text;
  EXPECT_EQ(trail[0].text.find("Address State"), std::string::npos) << trail[0].text;
}

// The 1099 amount's 10 bytes in the "ap" 09 record hold every amount whole: as shown while it
// fits, else without the dollar sign, then without the commas, each read back as the amount;
// one past the largest any form holds is refused naming the limits, and nothing is stored.
TEST_F(ClientScreenTest, The1099AmountIsNeverStoredCut) {
  const struct Case {
    const char* typed;
    const char* record;  // the ap 09 field; nullptr: refused
    double amount;
  } cases[] = {
      {"99999.99", "$99,999.99", 99999.99},
      {"100000", "100,000.00", 100000},
      {"999999.99", "999,999.99", 999999.99},
      {"1000000", "1000000.00", 1000000},
      {"9999999.99", "9999999.99", 9999999.99},
      {"10000000", nullptr, 0},
      {"12345678.91", nullptr, 0},
      {"-99999.99", "-99,999.99", -99999.99},
      {"-999999.99", "-999999.99", -999999.99},
      {"-1000000", nullptr, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    host::ClearLogs();
    script_.ExpectForm("Client: Smith, John", [&](TForm& f) {
      ui::UserSelect(f, "RzPageControl1", "1099 Information");
      UserType(f, "fld1099Amt", c.typed);
      if (c.record == nullptr) script_.ExpectBox(std::string(kAmount1099TooLarge), ui::mrOk);
      UserClick(f, "btnSave");
      if (c.record == nullptr) {
        EXPECT_EQ(Text(f, "fld1099Amt"), c.typed);
        script_.ExpectBox("You have changed this Client. Do you want to save before exiting?", ui::mrNo);
      }
      UserClick(f, "btnExit");
    });
    EXPECT_EQ(Open("17"), c.record == nullptr ? ui::mrCancel : ui::mrOk);  // Ok: a client was saved
    const std::string field = ApRecord(ClientKey("01", "17", "09")).substr(56, 10);
    if (c.record == nullptr) {
      EXPECT_TRUE(host::ReadAuditTrail().empty());
      continue;
    }
    EXPECT_EQ(platform::base::Trim(field), c.record);
    double read = 0;
    ASSERT_TRUE(ReadPlainNumber(field, read));
    EXPECT_DOUBLE_EQ(read, c.amount);
    EXPECT_DOUBLE_EQ(std::stod(Customer("17", {"Amt1099"}).at(0)), c.amount);
  }
}

// --- Saving: refusals and failures ------------------------------------------------------------

// A save refused before anything is written: no row, no audit, no keyword bracket, and no
// client number taken (the next new client still gets 40).
TEST_F(ClientScreenTest, RefusedSavesWriteNothing) {
  constexpr const char* kExitQuestion = "You have changed this Client. Do you want to save before exiting?";
  struct Case {
    const char* name;
    const char* rights;
    std::function<void(TForm&)> act;
    const char* refusal;
    int answer;
  } cases[] = {
      {"no name", "DEAV", [](TForm& f) { UserType(f, "fldAgentAdd1", "1 Main St"); },
       "You must enter a name for the Client", ui::mrOk},
      {"same producers", "DEAV",
       [](TForm& f) {
         UserType(f, "fldAgentName", "Twin Co");
         UserType(f, "fldUnderwriter2", "ADM");
       },
       "Producer and Sub-Producer can not be the same", ui::mrOk},
      {"no add right", "-E-V", [](TForm& f) { UserType(f, "fldAgentName", "Not Allowed"); },
       "You are not allowed to create clients.", ui::mrCancel},
      {"no edit right", "--AV",
       [](TForm& f) {
         UserType(f, "fldAgentNum", "17");
         UserType(f, "fldAgentCity", "Peoria");
         EXPECT_EQ(Text(f, "fldAgentCity"), "Peoria");
         EXPECT_EQ(Text(f, "fldAgentName"), "Smith, John");
         EXPECT_TRUE(Enabled(f, "btnSave"));
       },
       "You are not allowed to edit clients.", ui::mrCancel},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Rights(c.rights);
    script_.ExpectForm(kNew, [&](TForm& f) {
      c.act(f);
      UserClick(f, "btnSave");
      UserClick(f, "btnExit");
    });
    script_.ExpectBox(c.refusal, c.answer);
    script_.ExpectBox(kExitQuestion, ui::mrNo);
    EXPECT_EQ(Open("*AUTO*"), ui::mrCancel);
  }
  EXPECT_TRUE(host::ReadAuditTrail().empty());
  EXPECT_TRUE(host::ReadExtendedLog().empty());
  EXPECT_TRUE(JournalOf("StartKeyWordSaving").empty());
  EXPECT_EQ(TableRows("Customer", "01", {"Number"}).size(), 2u);
  EXPECT_EQ(Customer("17", {"City"}), std::vector<std::string>{"Springfield"});
  EXPECT_EQ(host::NextClientNumber(), "40");
}

// The row is refused: shown and logged, the keyword bracket closed, no audit record, log
// entry or "ap" record, and the screen stays on a new client (nothing copied back).
TEST_F(ClientScreenTest, RefusedPostWritesNothingMore) {
  Machine().AddFault("tablefail", RiskDb() + "\\Customer", "post");
  script_.ExpectForm(kNew, [](TForm& f) {
    UserType(f, "fldAgentName", "Acme Widgets");
    UserClick(f, "btnSave");
    EXPECT_EQ(Text(f, "fldAgentName"), "Acme Widgets");
    UserClick(f, "btnExit");
  });
  script_.ExpectBoxContaining("Client was not saved: ", ui::mrOk);
  script_.ExpectBox("You have changed this Client. Do you want to save before exiting?", ui::mrNo);
  std::string copied;
  EXPECT_EQ(Open("*AUTO*", &copied), ui::mrCancel);
  Machine().ClearFaults();
  EXPECT_EQ(copied, "*AUTO*");
  EXPECT_TRUE(host::ReadAuditTrail().empty());
  EXPECT_TRUE(host::ReadExtendedLog().empty());
  EXPECT_EQ(ApRecord(ClientKey("01", "40", "00")), "");
  EXPECT_EQ(JournalOf("StartKeyWordSaving").size(), 1u);
  EXPECT_EQ(JournalOf("PostKeyWordChanges").size(), 1u);
  const auto errors = host::ReadErrorLog();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].rfind("76: Client was not saved: ", 0), 0u) << errors[0];
}

// An "ap" write refused: the insert failure is logged and the fatal error names the record's
// own sequence; the save keeps nothing (no row, audit record or log entry); the edits stay
// unsaved work, so leaving asks.
TEST_F(ClientScreenTest, RefusedApWriteNamesItsSequence) {
  Machine().AddFault("denywrite", ApPath());
  script_.ExpectForm(kNew, [](TForm& f) {
    UserType(f, "fldAgentName", "Acme Widgets");
    UserClick(f, "btnSave");
    UserClick(f, "btnExit");
  });
  ExpectFatalError("(00) Unable to update ap file ");
  script_.ExpectBox("You have changed this Client. Do you want to save before exiting?", ui::mrNo);
  EXPECT_EQ(Open("*AUTO*"), ui::mrCancel);
  Machine().ClearFaults();
  EXPECT_TRUE(Customer("40", {"Name"}).empty());
  EXPECT_TRUE(host::ReadAuditTrail().empty());
  EXPECT_TRUE(host::ReadExtendedLog().empty());
  EXPECT_EQ(ApRecord(ClientKey("01", "40", "00")), "");
  const auto errors = host::ReadErrorLog();
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_EQ(errors[0].rfind("76: tellary: seq 00 btrInsert failed, Status=", 0), 0u) << errors[0];
  EXPECT_EQ(errors[1].rfind("FATAL: (00) Unable to update ap file " + ApPath() + ", status is ", 0), 0u) << errors[1];
}

// The contacts that take their address from the client follow it on save: 0 the mailing,
// 1 the physical address; any other value keeps its own. The first contact names "01".
TEST_F(ClientScreenTest, ContactAddressesFollowTheClient) {
  platform::host::agency::AgencyData data;
  data.Profile(platform::host::agency::kClient, "01", "32", "Address Co")
      .Address("1 Mail Rd", "Box 2", "Springfield", "IL", "62701")
      .Column("PhysicalAddr1", "9 Plant Way")
      .Column("PhysicalCity", "Decatur")
      .Column("PhysicalState", "IL")
      .Column("PhysicalZip", "62521")
      .Column("Underwriter", "JD");
  data.Item(platform::host::agency::kContact, "01", "32", "1", "Mail Person").Column("DefaultAddFrom", int64_t{0});
  data.Item(platform::host::agency::kContact, "01", "32", "2", "Plant Person").Column("DefaultAddFrom", int64_t{1});
  data.Item(platform::host::agency::kContact, "01", "32", "3", "Own Person")
      .Address("5 Own St", "", "Joliet", "IL", "60431")
      .Column("DefaultAddFrom", int64_t{2});
  Build(data);
  script_.ExpectForm("Client: Address Co", [](TForm& f) {
    UserType(f, "fldAgentAdd1", "2 Mail Rd");
    UserClick(f, "btnSave");
    UserClick(f, "btnExit");
  });
  EXPECT_EQ(Open("32"), ui::mrOk);
  const std::vector<std::string> columns = {"Address1", "Address2", "City_big", "State", "ZipCode"};
  auto contact = [&](const char* number) {
    return TableRowWhere("Contact", {{"AgyCode", "01"}, {"CltNum", "32"}, {"Number", number}}, columns);
  };
  EXPECT_EQ(contact("1"), (std::vector<std::string>{"2 Mail Rd", "Box 2", "Springfield", "IL", "62701-"}));
  EXPECT_EQ(contact("2"), (std::vector<std::string>{"9 Plant Way", "", "Decatur", "IL", "62521-"}));
  EXPECT_EQ(contact("3")[0], "5 Own St");
  EXPECT_EQ(ApRecord(ClientKey("01", "32", "01")).substr(37, 25), "Mail Person              ");
}

// A save whose contacts cannot take the client's new address keeps nothing: the row, the "ap"
// records and the contacts as they were, no audit record or log entry; it is shown and
// logged, the edit stays, so Exit asks, and Yes once the contacts take it stores it once.
TEST_F(ClientScreenTest, ContactsThatCannotTakeTheAddressKeepNothing) {
  platform::host::agency::AgencyData data;
  data.Profile(platform::host::agency::kClient, "01", "32", "Address Co")
      .Address("1 Mail Rd", "Box 2", "Springfield", "IL", "62701")
      .Column("Underwriter", "JD");
  data.Item(platform::host::agency::kContact, "01", "32", "1", "Mail Person").Column("DefaultAddFrom", int64_t{0});
  Build(data);
  const StoreImage before = Stores();
  Machine().AddFault("tablefail", RiskDb() + "\\Contact", "post");
  script_.ExpectForm("Client: Address Co", [this, &before](TForm& f) {
    UserType(f, "fldAgentAdd1", "2 Mail Rd");
    UserClick(f, "btnSave");
    EXPECT_EQ(Text(f, "fldAgentAdd1"), "2 Mail Rd");
    ExpectUnchanged(before, Stores());
    EXPECT_TRUE(host::ReadAuditTrail().empty());
    EXPECT_TRUE(host::ReadExtendedLog().empty());
    Machine().ClearFaults();
    UserClick(f, "btnExit");
  });
  script_.ExpectBoxContaining("Client was not saved: its contacts could not take the new address: ", ui::mrOk);
  script_.ExpectBox("You have changed this Client. Do you want to save before exiting?", ui::mrYes);
  EXPECT_EQ(Open("32"), ui::mrOk);
  EXPECT_EQ(Customer("32", {"Address1"}), std::vector<std::string>{"2 Mail Rd"});
  EXPECT_EQ(TableRowWhere("Contact", {{"AgyCode", "01"}, {"CltNum", "32"}, {"Number", "1"}}, {"Address1"}),
            std::vector<std::string>{"2 Mail Rd"});
  const auto trail = host::ReadAuditTrail();
  ASSERT_EQ(trail.size(), 1u);
  EXPECT_EQ(trail[0].action, 2);
  const auto errors = host::ReadErrorLog();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].rfind("76: Client was not saved: its contacts could not take the new address: ", 0), 0u)
      << errors[0];
}

// A delete whose items' "extap" records cannot go keeps everything: the row, its "ap"
// records, its contacts, insureds and risk locations and their records; the failure is shown,
// no audit record is written and the client stays shown.
TEST_F(ClientScreenTest, ADeleteWhoseItemRecordsCannotGoKeepsEverything) {
  const StoreImage before = Stores();
  Machine().AddFault("recordfail", host::IndexEntry("extap"), "delete:2");
  script_.ExpectForm("Client: Smith, John", [](TForm& f) {
    UserClick(f, "btnDelete");
    EXPECT_EQ(Text(f, "fldAgentNum"), "    17");
    EXPECT_EQ(Text(f, "fldAgentName"), "Smith, John");
    UserClick(f, "btnExit");
  });
  script_.ExpectBox("Are you sure? Delete this Client?", ui::mrYes);
  ExpectFatalError("Unable to delete from extap file ");
  EXPECT_EQ(Open("17"), ui::mrOk);
  Machine().ClearFaults();
  ExpectUnchanged(before, Stores());
  EXPECT_TRUE(host::ReadAuditTrail().empty());
}

// --- Actions ----------------------------------------------------------------------------------

constexpr const char* kBeforeChanging = "You have changed this Client. Do you want to save before changing?";
constexpr const char* kBeforeNew = "You have changed this Client. Do you want to save before adding a new item?";
constexpr const char* kBeforeExit = "You have changed this Client. Do you want to save before exiting?";

// The save question of each action: Cancel keeps the screen and the edit, No goes on without
// saving, Yes saves and goes on.
TEST_F(ClientScreenTest, SaveQuestionPerAction) {
  platform::host::agency::AgencyData data;
  data.Profile(platform::host::agency::kClient, "01", "18", "Brown Hardware Inc")
      .Address("18 Market Square", "", "Springfield", "IL", "62701")
      .Column("CustType", int64_t{1})
      .Column("Underwriter", "JD");
  Build(data);
  script_.ExpectForm("Client: Smith, John", [](TForm& f) {
    UserType(f, "fldAgentCity", "C1");
    UserClick(f, "btnNext");  // Cancel
    EXPECT_EQ(Text(f, "fldAgentNum"), "    17");
    EXPECT_EQ(Text(f, "fldAgentCity"), "C1");
    UserClick(f, "btnNext");  // No
    EXPECT_EQ(Text(f, "fldAgentNum"), "    18");
    UserType(f, "fldAgentCity", "C2");
    UserClick(f, "btnPrev");  // Yes
    EXPECT_EQ(Text(f, "fldAgentNum"), "    17");
    UserType(f, "fldAgentCity", "C3");
    UserClick(f, "btnNew");  // Cancel
    EXPECT_EQ(Text(f, "fldAgentCity"), "C3");
    UserClick(f, "btnNew");  // No
    EXPECT_EQ(Text(f, "fldAgentNum"), "*AUTO*");
    EXPECT_EQ(f.Caption(), "Clients");
    UserType(f, "fldAgentNum", "17");
    UserKey(f, ui::VK_TAB);  // nothing changed: no question
    EXPECT_EQ(Text(f, "fldAgentCity"), "Springfield");
    UserType(f, "fldAgentCity", "C4");
    UserType(f, "fldAgentNum", "18");
    UserKey(f, ui::VK_TAB);  // Yes
    EXPECT_EQ(Text(f, "fldAgentName"), "Brown Hardware Inc");
    UserType(f, "fldAgentCity", "C5");
    UserClick(f, "btnExit");  // Cancel
    EXPECT_EQ(Text(f, "fldAgentCity"), "C5");
    UserClick(f, "btnExit");  // No
  });
  script_.ExpectBox(kBeforeChanging, ui::mrCancel);
  script_.ExpectBox(kBeforeChanging, ui::mrNo);
  script_.ExpectBox(kBeforeChanging, ui::mrYes);
  script_.ExpectBox(kBeforeNew, ui::mrCancel);
  script_.ExpectBox(kBeforeNew, ui::mrNo);
  script_.ExpectBox(kBeforeChanging, ui::mrYes);
  script_.ExpectBox(kBeforeExit, ui::mrCancel);
  script_.ExpectBox(kBeforeExit, ui::mrNo);
  EXPECT_EQ(Open("17"), ui::mrCancel);
  EXPECT_EQ(Customer("17", {"City"}), std::vector<std::string>{"C4"});
  EXPECT_EQ(Customer("18", {"City"}), std::vector<std::string>{"C2"});
  EXPECT_EQ(host::ReadAuditTrail().size(), 2u);
}

// Edits, the number of another stored client typed and not left, then Next with Yes to the
// save question: the client shown is saved under its own number, the typed one is shown and
// the step goes on from it.
TEST_F(ClientScreenTest, YesWithATypedStoredNumberSavesShowsItAndSteps) {
  platform::host::agency::AgencyData data;
  data.Profile(platform::host::agency::kClient, "01", "18", "Brown Hardware Inc").Column("CustType", int64_t{1});
  data.Profile(platform::host::agency::kClient, "01", "19", "Green Grocers").Column("CustType", int64_t{1});
  Build(data);
  script_.ExpectForm("Client: Smith, John", [](TForm& f) {
    UserType(f, "fldAgentCity", "C1");
    UserType(f, "fldAgentNum", "18");  // not full: the focus stays
    UserClick(f, "btnNext");           // Yes: 17 saved, 18 shown, then the step to 19
    EXPECT_EQ(Text(f, "fldAgentNum"), "    19");
    EXPECT_EQ(Text(f, "fldAgentName"), "Green Grocers");
    UserClick(f, "btnExit");
  });
  script_.ExpectBox(kBeforeChanging, ui::mrYes);
  EXPECT_EQ(Open("17"), ui::mrOk);
  EXPECT_EQ(Customer("17", {"City"}), std::vector<std::string>{"C1"});
  EXPECT_EQ(Customer("18", {"Name", "City"}), (std::vector<std::string>{"Brown Hardware Inc", ""}));
  const auto trail = host::ReadAuditTrail();
  ASSERT_EQ(trail.size(), 1u);
  EXPECT_EQ(trail[0].key, "    17");
}

// Two workstations: A starts a new client under a typed number not on file, B stores a client
// under that same number meanwhile; A's save is refused, shown and logged, B's client stays
// as B saved it, and A keeps its entries.
TEST_F(ClientScreenTest, ANewNumberAnotherWorkstationAddedIsNeverWrittenOver) {
  constexpr const char* kNotFound = "Client [   555] was not found. Do you want to create?";
  constexpr const char* kRefusal = "Client was not saved: Record was added by another user";
  script_.ExpectForm("Client: Smith, John", [this](TForm& f) {
    UserType(f, "fldAgentNum", "555");
    UserKey(f, ui::VK_TAB);  // not found, Yes
    UserType(f, "fldAgentName", "Workstation A Co");
    EXPECT_EQ(Open("17"), ui::mrOk);  // workstation B
    UserClick(f, "btnSave");
    EXPECT_EQ(Text(f, "fldAgentName"), "Workstation A Co");
    UserClick(f, "btnExit");  // No
  });
  script_.ExpectBox(kNotFound, ui::mrYes);
  script_.ExpectForm("Client: Smith, John", [](TForm& f) {
    UserType(f, "fldAgentNum", "555");
    UserKey(f, ui::VK_TAB);  // not found, Yes
    UserType(f, "fldAgentName", "Workstation B Co");
    UserClick(f, "btnSave");
    UserClick(f, "btnExit");
  });
  script_.ExpectBox(kNotFound, ui::mrYes);
  script_.ExpectBox(kRefusal, ui::mrOk);
  script_.ExpectBox(kBeforeExit, ui::mrNo);
  EXPECT_EQ(Open("17"), ui::mrCancel);
  EXPECT_EQ(Customer("555", {"Name"}), std::vector<std::string>{"Workstation B Co"});
  EXPECT_EQ(host::ReadAuditTrail().size(), 1u);
  bool logged = false;
  for (const auto& line : host::ReadErrorLog()) logged = logged || line == std::string("76: ") + kRefusal;
  EXPECT_TRUE(logged);
}

// Producer and sub-producer compare as stored codes: " JD" loaded and "JD" typed are the same.
TEST_F(ClientScreenTest, SameProducerTypedWithoutItsBlanks) {
  script_.ExpectForm("Client: Smith, John", [](TForm& f) {
    EXPECT_EQ(Text(f, "fldUnderwriter"), " JD");
    UserType(f, "fldUnderwriter2", "JD");
    UserClick(f, "btnSave");
    UserClick(f, "btnExit");
  });
  script_.ExpectBox("Producer and Sub-Producer can not be the same", ui::mrOk);
  script_.ExpectBox(kBeforeExit, ui::mrNo);
  EXPECT_EQ(Open("17"), ui::mrCancel);
  EXPECT_TRUE(host::ReadAuditTrail().empty());
}

// Exit, then Yes, with the "ap" file refusing the write: the save answers false, so the screen
// stays with the edit; once the file takes it, the next Exit saves and closes.
TEST_F(ClientScreenTest, ExitWaitsForTheApWrite) {
  Machine().AddFault("denywrite", ApPath());
  script_.ExpectForm("Client: Smith, John", [this](TForm& f) {
    UserType(f, "fldAgentCity", "Decatur");
    UserClick(f, "btnExit");  // Yes: the "ap" write fails
    EXPECT_EQ(f.ModalResult(), ui::mrNone);
    EXPECT_EQ(Text(f, "fldAgentCity"), "Decatur");
    Machine().ClearFaults();
    UserClick(f, "btnExit");  // Yes again
  });
  script_.ExpectBox(kBeforeExit, ui::mrYes);
  script_.ExpectForm("Fatal Error", [](TForm& f) { UserClick(f, "btnOK"); });
  script_.ExpectBox(kBeforeExit, ui::mrYes);
  EXPECT_EQ(Open("17"), ui::mrOk);
  EXPECT_EQ(Customer("17", {"City"}), std::vector<std::string>{"Decatur"});
  EXPECT_NE(ApRecord(ClientKey("01", "17", "00")), "");
}

// Emptying the number field asks to save once; Cancel puts the number back over the loaded
// client, No starts a new client.
TEST_F(ClientScreenTest, EmptiedNumberAsksOnce) {
  script_.ExpectForm("Client: Smith, John", [](TForm& f) {
    UserType(f, "fldAgentCity", "Decatur");
    UserType(f, "fldAgentNum", "");
    UserKey(f, ui::VK_BACK);
    UserKey(f, ui::VK_TAB);  // Cancel
    EXPECT_EQ(Text(f, "fldAgentNum"), "    17");
    EXPECT_EQ(Text(f, "fldAgentCity"), "Decatur");
    UserType(f, "fldAgentNum", "");
    UserKey(f, ui::VK_BACK);
    UserKey(f, ui::VK_TAB);  // No
    EXPECT_EQ(Text(f, "fldAgentNum"), "*AUTO*");
    EXPECT_EQ(Text(f, "fldAgentCity"), "");
    UserClick(f, "btnExit");
  });
  script_.ExpectBox(kBeforeNew, ui::mrCancel);
  script_.ExpectBox(kBeforeNew, ui::mrNo);
  EXPECT_EQ(Open("17"), ui::mrOk);
  EXPECT_EQ(Customer("17", {"City"}), std::vector<std::string>{"Springfield"});
}

// A phone typed key by key moves on to the fax once the field is full, and a full fax moves
// on to the producer.
TEST_F(ClientScreenTest, PhoneAndFaxMoveOnWhenFull) {
  script_.ExpectForm("Client: Smith, John", [](TForm& f) {
    UserType(f, "fldAgentPhone", "312555010");
    EXPECT_EQ(f.ActiveControl()->Name(), "fldAgentPhone");
    UserKeys(f, "0");
    ASSERT_NE(f.ActiveControl(), nullptr);
    EXPECT_EQ(f.ActiveControl()->Name(), "fldAgentFax");
    UserKeys(f, "3125550101");
    ASSERT_NE(f.ActiveControl(), nullptr);
    EXPECT_EQ(f.ActiveControl()->Name(), "fldUnderwriter");
    EXPECT_EQ(Text(f, "fldAgentPhone"), "(312)555-0100");
    EXPECT_EQ(Text(f, "fldAgentFax"), "(312)555-0101");
    UserClick(f, "btnExit");
  });
  script_.ExpectBox(kBeforeExit, ui::mrNo);
  EXPECT_EQ(Open("17"), ui::mrCancel);
}

// The number field: a name search by a starred text (a cancelled search leaves the screen),
// a number not on file created under that number or refused, the same number, an emptied
// field; typing filters the characters a number may hold.
TEST_F(ClientScreenTest, NumberFieldExits) {
  host::QueueAnswer("search", false, "");
  host::QueueAnswer("search", true, "18");
  script_.ExpectForm("Client: Smith, John", [](TForm& f) {
    UserType(f, "fldAgentNum", "smi*");
    UserKey(f, ui::VK_TAB);  // cancelled search
    EXPECT_EQ(Text(f, "fldAgentNum"), "    17");
    EXPECT_EQ(Text(f, "fldAgentName"), "Smith, John");
    UserType(f, "fldAgentNum", "smi*");
    UserKey(f, ui::VK_TAB);
    EXPECT_EQ(Text(f, "fldAgentName"), "Brown Hardware Inc");
    UserType(f, "fldAgentNum", "    18");
    UserKey(f, ui::VK_TAB);  // the number shown: nothing at all
    UserType(f, "fldAgentNum", "5#5-5");
    EXPECT_EQ(Text(f, "fldAgentNum"), "555");
    UserKey(f, ui::VK_TAB);  // not found, No
    EXPECT_EQ(Text(f, "fldAgentNum"), "    18");
    EXPECT_EQ(Text(f, "fldAgentName"), "Brown Hardware Inc");
    UserType(f, "fldAgentNum", "555");
    UserKey(f, ui::VK_TAB);  // not found, Yes
    EXPECT_EQ(Text(f, "fldAgentName"), "");
    UserType(f, "fldAgentName", "Typed Number Co");
    UserClick(f, "btnSave");
    EXPECT_EQ(Text(f, "fldAgentNum"), "   555");
    UserType(f, "fldAgentNum", "");
    UserKey(f, ui::VK_BACK);
    UserKey(f, ui::VK_TAB);  // emptied: a new client
    EXPECT_EQ(Text(f, "fldAgentNum"), "*AUTO*");
    EXPECT_EQ(Text(f, "fldAgentName"), "");
    UserClick(f, "btnExit");
  });
  script_.ExpectBox("Client [   555] was not found. Do you want to create?", ui::mrNo);
  script_.ExpectBox("Client [   555] was not found. Do you want to create?", ui::mrYes);
  EXPECT_EQ(Open("17"), ui::mrOk);
  EXPECT_EQ(JournalOf("AlphaSearch"),
            (std::vector<std::vector<std::string>>{{"SMI", "001", ""}, {"SMI", "001", "18"}}));
  EXPECT_EQ(Customer("555", {"Name"}), std::vector<std::string>{"Typed Number Co"});
  EXPECT_EQ(host::ReadAuditTrail().at(0).text, "Added Client");
  // The typed number took no number of the counter; the next one passes it, as no client
  // number is given below one on file.
  EXPECT_EQ(host::NextClientNumber(), "556");
}

// Find by name: a starred text searches the clients whose name or alpha code starts with it;
// the offer taken, or the line chosen, loads that client; OK on a text that matches no client
// says so, and a cancel then keeps the client shown.
TEST_F(ClientScreenTest, FindByName) {
  std::vector<std::string> smi;
  std::vector<std::string> none;
  script_.ExpectForm("Client: Smith, John", [](TForm& f) {
    UserType(f, "fldAgentNum", "bro*");
    UserKey(f, ui::VK_TAB);
    EXPECT_EQ(Text(f, "fldAgentName"), "Brown Hardware Inc");
    UserType(f, "fldAgentNum", "smi*");
    UserKey(f, ui::VK_TAB);
    EXPECT_EQ(Text(f, "fldAgentNum"), "    17");
    EXPECT_EQ(Text(f, "fldAgentName"), "Smith, John");
    UserType(f, "fldAgentNum", "zzz*");
    UserKey(f, ui::VK_TAB);
    EXPECT_EQ(Text(f, "fldAgentNum"), "    17");
    EXPECT_EQ(Text(f, "fldAgentName"), "Smith, John");
    UserClick(f, "btnExit");
  });
  script_.ExpectForm("Client Search", [](TForm& f) {
    UserSelect(f, "lstItems", "    18  Brown Hardware Inc");
    UserClick(f, "btnOK");
  });
  script_.ExpectForm("Client Search", [&](TForm& f) {
    smi = f.Find<ui::TListBox>("lstItems")->Items;
    UserClick(f, "btnOK");
  });
  script_.ExpectForm("Client Search", [&](TForm& f) {
    none = f.Find<ui::TListBox>("lstItems") != nullptr ? f.Find<ui::TListBox>("lstItems")->Items : none;
    UserClick(f, "btnOK");
    UserClick(f, "btnCancel");
  });
  script_.ExpectBox("Nothing matches \"ZZZ\".", ui::mrOk);
  EXPECT_EQ(Open("17"), ui::mrOk);
  EXPECT_EQ(smi, std::vector<std::string>{"    17  Smith, John"});
  EXPECT_TRUE(none.empty());
  EXPECT_EQ(JournalOf("AlphaSearch"), (std::vector<std::vector<std::string>>{
                                          {"BRO", "001", "18"}, {"SMI", "001", "17"}, {"ZZZ", "001", ""}}));
  EXPECT_TRUE(host::ReadAuditTrail().empty());
}

// Delete: refused while the client has accounting records; confirmed, it removes the row,
// the records "00" to "09", the contacts and insureds with their "extap" records and the
// insureds' risk locations, writes "Deleted Client" and no log entry, and shows the last client.
TEST_F(ClientScreenTest, DeleteRemovesTheClientAndItsItems) {
  host::SetClientHasStuff("    17", true);
  script_.ExpectForm("Client: Smith, John", [](TForm& f) {
    UserClick(f, "btnDelete");
    host::SetClientHasStuff("    17", false);
    UserClick(f, "btnDelete");  // No
    UserClick(f, "btnDelete");  // Yes
    EXPECT_EQ(Text(f, "fldAgentNum"), "    18");
    UserClick(f, "btnExit");
  });
  script_.ExpectBox("You may not delete agents with accounting information", ui::mrOk);
  script_.ExpectBox("Are you sure? Delete this Client?", ui::mrNo);
  script_.ExpectBox("Are you sure? Delete this Client?", ui::mrYes);
  ASSERT_NE(ExtApRecord(host::ExtApKey("008", "01", "17", "1")), "");
  ASSERT_NE(ExtApRecord(host::ExtApKey("003", "01", "17", "2")), "");
  EXPECT_EQ(Open("17"), ui::mrOk);
  EXPECT_EQ(Customer("17", {"Name"}), std::vector<std::string>{});
  for (const char* seq : {"00", "01"}) EXPECT_EQ(ApRecord(ClientKey("01", "17", seq)), "") << seq;
  for (const char* item : {"1", "2"}) {
    EXPECT_EQ(ExtApRecord(host::ExtApKey("008", "01", "17", item)), "") << item;
    EXPECT_EQ(ExtApRecord(host::ExtApKey("003", "01", "17", item)), "") << item;
  }
  EXPECT_TRUE(TableRowWhere("Contact", {{"AgyCode", "01"}, {"CltNum", "17"}}, {"Number"}).empty());
  EXPECT_TRUE(TableRowWhere("Insured", {{"AgyCode", "01"}, {"CltNum", "17"}}, {"Number"}).empty());
  EXPECT_TRUE(TableRowWhere("RiskLoc", {{"AgyCode", "01"}, {"CltNum", "17"}}, {"Number"}).empty());
  EXPECT_FALSE(TableRowWhere("RiskLoc", {{"AgyCode", "02"}, {"CltNum", "21"}}, {"Number"}).empty());
  const auto trail = host::ReadAuditTrail();
  ASSERT_EQ(trail.size(), 1u);
  EXPECT_EQ(trail[0].action, 1);
  EXPECT_EQ(trail[0].third, 4);
  EXPECT_EQ(trail[0].text, "Deleted Client");
  EXPECT_TRUE(host::ReadExtendedLog().empty());
  EXPECT_EQ(JournalOf("PostKeyWordChanges").size(), 1u);
}

// A client whose row is gone but whose "ap" records are left (a delete killed between its
// commits): Delete on it removes the records left, and writes its audit record.
TEST_F(ClientScreenTest, DeleteRemovesTheRecordsOfAClientWhoseRowIsGone) {
  ASSERT_TRUE(WriteElsewhere("Customer", {{"AgyCode", "01"}, {"Number", "17"}}));
  ASSERT_NE(ApRecord(ClientKey("01", "17", "00")), "");
  script_.ExpectForm("Clients", [](TForm& f) {
    EXPECT_EQ(Text(f, "fldAgentNum"), "    17");
    UserClick(f, "btnDelete");
    UserClick(f, "btnExit");
  });
  script_.ExpectBox("Are you sure? Delete this Client?", ui::mrYes);
  Open("17");
  for (const char* seq : {"00", "01"}) EXPECT_EQ(ApRecord(ClientKey("01", "17", seq)), "") << seq;
  EXPECT_EQ(host::ReadAuditTrail().size(), 1u);
}

// Client 17 shown, "18" typed and Delete: the person deletes what they see, so client 18 is
// loaded and shown and nothing is deleted; Delete then asks about client 18.
TEST_F(ClientScreenTest, DeleteWithATypedNumberShowsThatClientAndDeletesNothing) {
  const StoreImage before = Stores();
  script_.ExpectForm("Client: Smith, John", [](TForm& f) {
    UserType(f, "fldAgentNum", "18");
    UserClick(f, "btnDelete");
    EXPECT_EQ(Text(f, "fldAgentNum"), "    18");
    EXPECT_EQ(Text(f, "fldAgentName"), "Brown Hardware Inc");
    UserClick(f, "btnDelete");  // No
    UserClick(f, "btnExit");
  });
  script_.ExpectBox("Are you sure? Delete this Client?", ui::mrNo);
  EXPECT_EQ(Open("17"), ui::mrOk);
  ExpectUnchanged(before, Stores());
  EXPECT_TRUE(host::ReadAuditTrail().empty());
}

// Edit Codes keeps the chosen codes; the schedules reach the host only for a saved client;
// Delete is off on the Contacts and Insureds tabs; help, maps and the web address go to the
// shell; the 1099 amount is formatted on leaving it.
TEST_F(ClientScreenTest, SmallActions) {
  host::QueueAnswer("schedule", true, "");
  script_.ExpectForm("Client: Smith, John", [](TForm& f) {
    ui::UserSelect(f, "RzPageControl1", "Details");
    ui::UserSelect(f, "fldUser1", "AA: Preferred");
    UserClick(f, "RzToolButton1");
    EXPECT_EQ(Text(f, "fldUser1"), "AA: Preferred");
    UserClick(f, "btnEditVehicles");
    ui::UserSelect(f, "RzPageControl1", "Contacts");
    EXPECT_FALSE(Enabled(f, "btnDelete"));
    ui::UserSelect(f, "RzPageControl1", "Insureds");
    EXPECT_FALSE(Enabled(f, "btnDelete"));
    ui::UserSelect(f, "RzPageControl1", "1099 Information");
    EXPECT_TRUE(Enabled(f, "btnDelete"));
    struct {
      const char* typed;
      const char* shown;
    } amounts[] = {{"1,234.5", " $1,234.50"}, {"$12", "    $12.00"}, {"", "$0.00"}, {"1234567.891", "$1,234,567.89"}};
    for (const auto& a : amounts) {
      UserType(f, "fld1099Amt", a.typed);
      if (*a.typed == '\0') UserKey(f, ui::VK_BACK);
      UserKey(f, ui::VK_TAB);
      EXPECT_EQ(Text(f, "fld1099Amt"), a.shown) << a.typed;
    }
    UserType(f, "fld1099Amt", "abc");
    UserKey(f, ui::VK_TAB);
    EXPECT_TRUE(static_cast<ui::TWinControl&>(ui::FindControl(f, "fld1099Amt")).Focused());
    UserType(f, "fld1099Amt", "5");
    ui::UserSelect(f, "RzPageControl1", "Basic Information");
    UserClick(f, "btnMapMail");
    UserClick(f, "RzToolButton2");
    UserKey(f, 'W', ui::ssCtrl);  // the support switch is off
    UserClick(f, "btnNew");
    EXPECT_FALSE(Enabled(f, "btnEditVehicles"));
    UserClick(f, "btnExit");
  });
  script_.ExpectForm("Edit User Codes", [](TForm& f) { UserClick(f, "btnExit"); });
  script_.ExpectBox("Invalid Number Entered", ui::mrOk);
  script_.ExpectBox(kBeforeNew, ui::mrNo);
  EXPECT_EQ(Open("17"), ui::mrOk);
  EXPECT_EQ(JournalOf("ShowScheduleList"), (std::vector<std::vector<std::string>>{{"01", "    17", "0", "1"}}));
  const auto shell = platform::winenv::RecordedShellRequests();
  ASSERT_EQ(shell.size(), 2u);
  EXPECT_NE(shell[0].target.find("/maps/place/17+Elm+Street+Springfield+IL+62704"), std::string::npos)
      << shell[0].target;
  EXPECT_NE(shell[1].target.find("/wiki/KB42400635"), std::string::npos) << shell[1].target;
}

// With the support switch the Internal tab shows, its fields load and save, the labels read
// as the support desk names them, and Ctrl+W opens the client's internal wiki page.
TEST_F(ClientScreenTest, SupportSwitchShowsTheInternalTab) {
  platform::host::agency::AgencyData data;
  data.Setting("Settings", "G_fHVSupport", "1");
  data.Setting("Settings", "InternalWikiBase", "https://desk.example.test/");
  data.Profile(platform::host::agency::kClient, "01", "33", "Support Co")
      .Column("Underwriter", "JD")
      .Column("PVVersion", "Pervasive 11.3")
      .Column("LocCount", int64_t{4})
      .Column("Referral", int64_t{1})
      .Column("AgyPrinciple", "     1");
  Build(data);
  script_.ExpectForm("Client: Support Co", [](TForm& f) {
    EXPECT_EQ(Caption(f, "lblUnderwriter1"), "Producer");
    EXPECT_EQ(Caption(f, "lblUnderwriter2"), "Package");
    EXPECT_EQ(Text(f, "ComboBox1"), "Pervasive 11.3");
    ui::UserSelect(f, "RzPageControl1", "Internal");
    EXPECT_EQ(Text(f, "LocCount"), "4");
    EXPECT_TRUE(static_cast<ui::TCheckBox&>(ui::FindControl(f, "chkReferral")).Checked());
    UserType(f, "LocCount", "7");
    ui::UserCheck(static_cast<ui::TWinControl&>(ui::FindControl(f, "chkCL")), true);
    UserKey(f, 'W', ui::ssCtrl);
    UserClick(f, "btnExit");  // the Internal tab's changes are unsaved work
  });
  script_.ExpectBox(kBeforeExit, ui::mrYes);
  EXPECT_EQ(Open("33"), ui::mrOk);
  EXPECT_EQ(Customer("33", {"LocCount", "CLDownload", "Referral", "PVVersion"}),
            (std::vector<std::string>{"7", "1", "1", "Pervasive 11.3"}));
  const auto shell = platform::winenv::RecordedShellRequests();
  ASSERT_EQ(shell.size(), 1u);
  EXPECT_EQ(shell[0].target, "https://desk.example.test/index.php/Client:_33");
}

// Loading, client by client through the number field: list and text mappings of the row,
// blank states taking the agency's state, a missing detail record, a number not on file.
TEST_F(ClientScreenTest, LoadMappings) {
  platform::host::agency::AgencyData data;
  data.Profile(platform::host::agency::kClient, "01", "50", "Blank States").Column("Underwriter", "JD");
  data.Profile(platform::host::agency::kClient, "01", "51", "Mapped Lists")
      .Address("5 Way", "", "Peoria", "IL", "61602")
      .Column("ARType", int64_t{2})
      .Column("FormsType", int64_t{5})
      .Column("StatementDelivery", int64_t{3})
      .Column("LegalEntityCode", int64_t{2})
      .Column("ActiveStatus", "N")
      .Column("GetLateCharges", "N")
      .Column("Ten99Type", "N")
      .Column("CustType", int64_t{2})
      .Column("Phone2", "3095550199")
      .Column("Amt1099", 12.5)
      .Column("TaxID", "36-1234567");
  data.ApRecord(FixedRecord(160, ' ')
                    .Text(0, 16, ClientKey("01", "51", "01"))
                    .Text(16, 3, "001")
                    .Number(62, 3, "ADM")
                    .Byte(65, 'P')
                    .Number(69, 3, "JD")
                    .Number(72, 3, "CSR"));
  Build(data);
  auto go = [](TForm& f, const char* number) {
    UserType(f, "fldAgentNum", number);
    UserKey(f, ui::VK_TAB);
  };
  script_.ExpectForm("Client: Blank States", [&](TForm& f) {
    for (const char* state : {"fldAgentState", "fldPhyState", "fld1099State"}) EXPECT_EQ(Text(f, state), "IL") << state;
    EXPECT_EQ(Text(f, "fldUnderwriter"), "JD");  // no detail record: the row's
    EXPECT_EQ(Text(f, "fldUnderwriter2"), "");
    EXPECT_EQ(Text(f, "fldCSR"), "");
    EXPECT_EQ(Text(f, "cbClientProspect"), "Client");
    EXPECT_EQ(Text(f, "cbBillType"), "Broker Billed");
    EXPECT_EQ(Caption(f, "lblActiveStatus"), "Can Write New Business?");
    EXPECT_TRUE(Enabled(f, "btnAddInsured"));
    go(f, "51");
    EXPECT_EQ(f.Caption(), "Client: Mapped Lists");
    const std::pair<const char*, const char*> shown[] = {
        {"cbARType", "Balance Forward"},
        {"cbARForms", "Spanish Invoice"},
        {"cbStatementDelivery", "Vesk if possible, otherwise print"},
        {"cbOrganizationType", "Partnership"},
        {"cbActiveStatus", "No"},
        {"cbLateCharges", "No"},
        {"cbTen99Form", "1099-NEC"},
        {"cbBillType", "Regular Personal"},
        {"cbClientProspect", "Prospect"},
        {"fldUnderwriter", "ADM"},
        {"fldUnderwriter2", " JD"},
        {"fldCSR", "CSR"},
        {"fldAgentFax", "(309)555-0199"},
        {"fld1099Amt", "    $12.50"},
        {"fld1099FedID", "36-1234567"},
    };
    for (const auto& [control, text] : shown) EXPECT_EQ(Text(f, control), text) << control;
    EXPECT_EQ(Caption(f, "lblPhone"), "Home");
    EXPECT_EQ(Caption(f, "lblFax"), "Work");
    EXPECT_EQ(Caption(f, "lblActiveStatus"), "Client is Active?");
    EXPECT_FALSE(Enabled(f, "btnAddInsured"));
    go(f, "77");
    EXPECT_EQ(Text(f, "fldAgentNum"), "    77");  // not on file, created: the number stays
    EXPECT_EQ(Text(f, "fldAgentName"), "");
    EXPECT_FALSE(Enabled(f, "btnAddContact"));
    EXPECT_FALSE(Enabled(f, "btnEditDrivers"));
    UserClick(f, "btnExit");
  });
  script_.ExpectBox("Client [    77] was not found. Do you want to create?", ui::mrYes);
  EXPECT_EQ(Open("50"), ui::mrOk);
  // Opened on a number not on file: the empty screen keeps it.
  script_.ExpectForm(kNew, [](TForm& f) {
    EXPECT_EQ(Text(f, "fldAgentNum"), "    78");
    EXPECT_EQ(Text(f, "fldAgentName"), "");
    UserClick(f, "btnExit");
  });
  EXPECT_EQ(Open("78"), ui::mrOk);
}

// A wholesale agency says "Agent" and bills its new agents "Broker Billed"; when its own
// profile has no state the default state is "TX".
TEST_F(ClientScreenTest, WholesaleAgencyTitles) {
  host::SetContext(host::kCurrentAgency, "02");
  host::SetContext(host::kChainAgy, "02");
  host::SetContext(host::kChainAgyType, "M");
  // The agency's own profile record without a state.
  platform::host::agency::AgencyData data;
  data.ApRecord(FixedRecord(160).Text(0, 16, host::ApKey("004", "02", "02")).Text(16, 3, "004"));
  Build(data);
  script_.ExpectForm("Agents", [](TForm& f) {
    EXPECT_EQ(Caption(f, "lblAgent"), "Agent");
    EXPECT_EQ(Caption(f, "lblUnderwriter1"), "Underwriter 1");
    EXPECT_EQ(Text(f, "cbBillType"), "Broker Billed");
    EXPECT_EQ(Text(f, "fldAgentState"), "TX");
    UserClick(f, "btnExit");
  });
  EXPECT_EQ(Open("*AUTO*"), ui::mrOk);
}

// An operator who sees only his own clients: another's client opens as a new one after the
// notice; his own loads.
TEST_F(ClientScreenTest, CsrOnlyOperator) {
  host::SetContext(host::kChainOpr, "CSR");
  script_.ExpectBox("This client is assigned to another CSR", ui::mrOk);
  script_.ExpectForm(kNew, [](TForm& f) {
    EXPECT_EQ(Text(f, "fldAgentName"), "");
    EXPECT_EQ(Text(f, "fldAgentNum"), "*AUTO*");
    UserType(f, "fldAgentNum", "17");
    UserKey(f, ui::VK_TAB);
    EXPECT_EQ(Text(f, "fldAgentName"), "Smith, John");
    UserClick(f, "btnExit");
  });
  std::string copied;
  EXPECT_EQ(Open("18", &copied), ui::mrOk);
  EXPECT_EQ(copied, "    17");
}

// The bill type of a client with accounting records: locked for "Broker Billed"; reduced to
// the two regular entries otherwise; unlocked by "Change Line" for an operator who may.
TEST_F(ClientScreenTest, BillTypeLock) {
  platform::host::agency::AgencyData data;
  data.Profile(platform::host::agency::kClient, "01", "52", "Personal Co").Column("CustType", int64_t{2}).Column("Underwriter", "JD");
  Build(data);
  host::SetClientHasStuff("    17", true);
  host::SetClientHasStuff("    52", true);
  script_.ExpectForm("Client: Smith, John", [](TForm& f) {
    EXPECT_FALSE(Enabled(f, "cbBillType"));
    EXPECT_EQ(static_cast<ui::TComboBox&>(ui::FindControl(f, "cbBillType")).Items.size(), 3u);
    EXPECT_FALSE(ui::FindControl(f, "btnChangeLine").Visible());
    UserType(f, "fldAgentNum", "52");
    UserKey(f, ui::VK_TAB);
    EXPECT_TRUE(Enabled(f, "cbBillType"));
    EXPECT_EQ(static_cast<ui::TComboBox&>(ui::FindControl(f, "cbBillType")).Items,
              (std::vector<std::string>{"Regular Commercial", "Regular Personal"}));
    EXPECT_EQ(Text(f, "cbBillType"), "Regular Personal");
    ui::UserSelect(f, "cbBillType", "Regular Commercial");
    UserClick(f, "btnSave");
    UserClick(f, "btnExit");
  });
  EXPECT_EQ(Open("17"), ui::mrOk);
  EXPECT_EQ(Customer("52", {"CustType"}), std::vector<std::string>{"1"});

  platform::host::agency::AgencyData settings;
  settings.Setting("Settings", "G_fUsePKMSupportFlag", "1");
  Build(settings);
  host::SetContext(host::kChainPrdSec, "9");
  script_.ExpectForm("Client: Smith, John", [](TForm& f) {
    EXPECT_FALSE(Enabled(f, "cbBillType"));
    ASSERT_TRUE(ui::FindControl(f, "btnChangeLine").Visible());
    UserClick(f, "btnChangeLine");
    EXPECT_TRUE(Enabled(f, "cbBillType"));
    UserClick(f, "btnExit");
  });
  EXPECT_EQ(Open("17"), ui::mrOk);
}

// The Insureds tab opens the named-insured screen at the row double-clicked and for Add; the
// Contacts tab the contact screen likewise, and its Copy the copy dialog; both need a saved
// client.
TEST_F(ClientScreenTest, ContactsInsuredsAndCopyFromTheTabs) {
  script_.ExpectForm("Client: Smith, John", [](TForm& f) {
    ui::UserSelect(f, "RzPageControl1", "Contacts");
    auto& contacts = static_cast<ui::TDBGrid&>(ui::FindControl(f, "grdContact"));
    ASSERT_EQ(contacts.RowCount(), 2);
    contacts.SelectRowFromUser(1);
    contacts.DblClick();
    UserClick(f, "btnAddContact");
    ui::UserSelect(f, "RzPageControl1", "Insureds");
    auto& grid = static_cast<ui::TDBGrid&>(ui::FindControl(f, "grdInsured"));
    grid.SelectRowFromUser(1);
    grid.DblClick();
    UserClick(f, "btnAddInsured");
    ui::UserSelect(f, "RzPageControl1", "Contacts");
    UserClick(f, "btnCopyContacts");
    UserClick(f, "btnNew");
    grid.DblClick();
    UserClick(f, "btnExit");
  });
  script_.ExpectForm("Contacts", [](TForm& f) {
    EXPECT_EQ(Text(f, "fldName"), "Accounts Payable");
    f.Close();
  });
  script_.ExpectForm("Contacts", [](TForm& f) {
    EXPECT_EQ(Text(f, "fldName"), "");
    f.Close();
  });
  script_.ExpectForm("Insureds", [](TForm& f) {
    EXPECT_EQ(Text(f, "fldInsName"), "Smith Rentals LLC");
    f.Close();
  });
  script_.ExpectForm("Insureds", [](TForm& f) {
    EXPECT_EQ(Text(f, "fldInsName"), "");
    EXPECT_EQ(Text(f, "fldState"), "IL");
    f.Close();
  });
  script_.ExpectForm("Copy Contacts From", [](TForm& f) { f.Close(); });
  script_.ExpectBox("You must have create the Client before adding insureds", ui::mrOk);
  EXPECT_EQ(Open("17"), ui::mrOk);
}

// The alpha code of a client who may not write new business starts with "*"; allowed again,
// it is built anew from the name. The A/R forms choice is one letter of record "00".
TEST_F(ClientScreenTest, AlphaStarAndFormLetters) {
  std::vector<std::string> alphas;
  std::string letters;
  script_.ExpectForm("Client: Smith, John", [&](TForm& f) {
    ui::UserSelect(f, "RzPageControl1", "Details");
    EXPECT_EQ(Text(f, "fldAlphaCode"), "SMITHJ");
    ui::UserSelect(f, "cbActiveStatus", "No");
    UserClick(f, "btnSave");
    alphas.push_back(ApRecord(ClientKey("01", "17", "00")).substr(19, 6));
    alphas.push_back(ApRecord(ClientKey("01", "17", "02")).substr(19, 6));
    ui::UserSelect(f, "RzPageControl1", "Details");  // a save shows the first page again
    ui::UserSelect(f, "cbActiveStatus", "Yes");
    UserClick(f, "btnSave");
    alphas.push_back(ApRecord(ClientKey("01", "17", "00")).substr(19, 6));
    for (const char* forms : {"Both Statements and Invoices", "Invoices Only", "Statements Only", "No Forms",
                              "Spanish Invoice"}) {
      ui::UserSelect(f, "RzPageControl1", "Details");
      ui::UserSelect(f, "cbARForms", forms);
      UserClick(f, "btnSave");
      letters += ApRecord(ClientKey("01", "17", "00")).at(127);
    }
    UserClick(f, "btnExit");
  });
  EXPECT_EQ(Open("17"), ui::mrOk);
  EXPECT_EQ(alphas, (std::vector<std::string>{"*MITHJ", "*MITHJ", "SMITHJ"}));
  EXPECT_EQ(letters, "BIS H");
  EXPECT_EQ(Customer("17", {"ActiveStatus", "FormsType"}), (std::vector<std::string>{"Y", "5"}));
}

}  // namespace
}  // namespace profiles
