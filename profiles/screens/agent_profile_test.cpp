// The client screen end to end: ShowAgentProfile and ShowAgentProfileInsured of libTellary.so
// called as the main program calls them, against the stand-in host, a person's actions
// scripted; then what reached the Customer table, the "ap" and "extap" files, the audit
// trail, the extended log, the journal and the logs.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/base/text.h"
#include "platform/host/host_numbers.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/user_input.h"
#include "platform/winenv/shell_open.h"
#include "profiles/screens/screen_test_fixture.h"
#include "testkit/agency/agency_data.h"

namespace profiles {
namespace {

namespace ui = platform::ui;
namespace host = platform::host;
using testkit::FixedRecord;
using ui::TForm;

constexpr const char* kNew = "Clients";  // the caption of a new client at a retail agency

std::string Text(const TForm& f, const char* name) { return ui::FindControl(f, name).Text(); }
bool Enabled(const TForm& f, const char* name) { return ui::FindControl(f, name).Enabled(); }
std::string Caption(const TForm& f, const char* name) { return ui::FindControl(f, name).Caption(); }

// ApKey / Seq: the key of a client's "ap" record of a sequence.
std::string ClientKey(const std::string& agency, const std::string& number, const std::string& seq) {
  return host::ApKey("001", agency, number, seq);
}

class AgentProfileTest : public testing::ScreenTest {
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

// Without the view right neither export creates the screen; "*AUTO*" opens with Save only
// when the add right is held, and a client left unsaved copies nothing back.
TEST_F(AgentProfileTest, ExportsFollowTheRights) {
  Rights("DEA-");
  script_.ExpectBox("Access Denied.", ui::mrOk);
  EXPECT_EQ(Open("17"), ui::mrCancel);
  script_.ExpectBox("Access Denied.", ui::mrOk);
  EXPECT_EQ(OpenInsured("17", "1"), ui::mrCancel);
  EXPECT_TRUE(DebugLines("TfrmAgentProfile.FormCreate").empty());
  EXPECT_EQ(DebugLines("ShowAgentProfile point 13").size(), 1u);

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
TEST_F(AgentProfileTest, NewClientNumberIsCopiedBack) {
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
TEST_F(AgentProfileTest, InsuredVariant) {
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
TEST_F(AgentProfileTest, LoadsTheRowAndTheDetailRecord) {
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

}  // namespace
}  // namespace profiles
