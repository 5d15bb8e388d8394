// The postage service: FormAddress's address text, and the exports of libTellary.so called as
// the main program calls them, with and without a postage kit registered in the machine (a
// fake kit that records what it is told); then the kit's record and the host's error log.
#include "profiles/screens/mail/stamps_dot_com.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/hourglass.h"
#include "platform/host/host_logs.h"
#include "platform/winenv/registry.h"
#include "profiles/core/host_calls.h"
#include "profiles/screens/clients/client_screen.h"
#include "profiles/screens/frame/export_frame.h"
#include "profiles/screens/frame/screen_test_fixture.h"
#include "platform/host/agency/agency_data.h"

namespace profiles {
namespace {

namespace host = platform::host;

// FormAddress: the lines in order, trimmed, empty ones skipped; the place line from city,
// state and ZIP by the eight combinations; a ZIP ending in a dash loses it.
TEST(FormAddress, LinesAndPlaceLine) {
  struct Case {
    const char* city;
    const char* state;
    const char* zip;
    const char* place;  // "" for none
  } cases[] = {
      {"Springfield", "IL", "62701", "Springfield, IL 62701"}, {"Springfield", "IL", "", "Springfield, IL"},
      {"Springfield", "", "62701", "Springfield, 62701"},      {"Springfield", "", "", "Springfield"},
      {"", "IL", "62701-", "IL 62701"},                         {"", "IL", "", "IL"},
      {"", "", " 62701 ", "62701"},                             {"", " ", "-", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.city) + "|" + c.state + "|" + c.zip);
    TStampsDotComAddress a;
    a.Name = " Ann Lee ";
    a.Address1 = "1 Main St";
    a.Address3 = "   ";
    a.Address5 = "Box 5";
    a.City = c.city;
    a.State = c.state;
    a.ZipCode = c.zip;
    std::string text = "old";
    a.FormAddress(text);
    std::string expected = "Ann Lee\r\n1 Main St\r\nBox 5";
    if (*c.place != '\0') expected += std::string("\r\n") + c.place;
    EXPECT_EQ(text, expected);
  }
  TStampsDotComAddress empty;
  std::string text = "old";
  empty.FormAddress(text);
  EXPECT_EQ(text, "");
}

class PostageTest : public testing::ScreenTest {
protected:
  void SetUp() override {
    ScreenTest::SetUp();
    if (HasFatalFailure()) return;
    // The machine is the test program's own: the kit's record and its registration are this
    // test's only.
    record_ = Machine().Folder() + "/fake_stamps.log";
    std::remove(record_.c_str());
    UnregisterKit();
    setenv("CORVANE_FAKE_STAMPS_LOG", record_.c_str(), 1);
    unsetenv("CORVANE_FAKE_STAMPS_REFUSE");
  }
  void TearDown() override {
    unsetenv("CORVANE_FAKE_STAMPS_LOG");
    unsetenv("CORVANE_FAKE_STAMPS_REFUSE");
    UnregisterKit();
    std::remove(record_.c_str());
    ScreenTest::TearDown();
  }
  static void UnregisterKit() {
    for (const char* key : {"StampsDotCom.PDK5", "StampsDotCom.SDCPrintUIOptions"}) {
      (void)platform::winenv::RegDeleteKeyTree(platform::winenv::RegRoot::kClassesRoot, key);
    }
  }
  static void RegisterKit() {
    platform::host::agency::AgencyData kit;
    kit.RegistryValue("HKCR\\StampsDotCom.PDK5\\InprocServer32", "", "FakeStamps.dll");
    kit.RegistryValue("HKCR\\StampsDotCom.SDCPrintUIOptions\\InprocServer32", "", "FakeStamps.dll");
    Build(kit);
  }
  std::vector<std::string> Record() const {
    std::vector<std::string> lines;
    std::ifstream in(record_);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  static void Quick(const char* agency, const char* contact) {
    auto fn = testing::TellaryEntry<void (*)(const char*, const char*, const char*, const char*, const char*,
                                             const char*, const char*, const char*)>("QuickStampsDotCom");
    ASSERT_NE(fn, nullptr);
    fn(agency, "Ann Lee", contact, "1 Main St", "", "Springfield", "IL", "62704-");
  }
  std::string record_;
};

// Without a kit the export logs the failure with 76 and returns; the installed flag is off.
TEST_F(PostageTest, NoKitIsLogged) {
  auto installed = testing::TellaryEntry<uint8_t (*)()>("IsStampsDotComInstalled");
  ASSERT_NE(installed, nullptr);
  EXPECT_EQ(installed(), 0);
  Quick("01", "");
  const auto errors = host::ReadErrorLog();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0], "76: QuickStampsDotCom: cannot create StampsDotCom.PDK5 (class not registered)");
  EXPECT_TRUE(Record().empty());
}

// The client screen's postage handler (its button shows only with an installed service,
// which the product never reports) sends the client: name, DBA as contact, mailing address,
// the context agency's return address. Run in the test program's own library.
TEST_F(PostageTest, ClientScreenHandlerSendsTheClient) {
  ASSERT_TRUE(profiles::host_calls::BindHostCalls()) << profiles::host_calls::BindError();
  RegisterKit();
  FillDataPaths(true);
  {
    TfrmAgentProfile screen(nullptr);
    screen.SetCurrent("17");
    screen.LoadScreen();
    EXPECT_EQ(screen.fldAgentName->Text(), "Smith, John");
    screen.btnStampsDotComClick();
  }
  for (const auto& line : host::ReadErrorLog()) ADD_FAILURE() << line;
  const auto lines = Record();
  ASSERT_EQ(lines.size(), 19u);
  EXPECT_EQ(lines[12], "B add 75 Smith, John\\r\\n17 Elm Street\\r\\nSpringfield, IL 62704");
  EXPECT_EQ(lines[13], "B text 8 Main Street Agency\\r\\n100 Main Street\\r\\nSuite 2\\r\\nSpringfield, IL 62701-1234");
}

// With the kit the service drives it in order; each call reads its own agency's return
// address, so two agencies give two return addresses.
TEST_F(PostageTest, KitIsDrivenInOrder) {
  RegisterKit();
  Quick("01", "");
  EXPECT_TRUE(host::ReadErrorLog().empty());
  const std::vector<std::string> expected = {
      "create StampsDotCom.PDK5",
      "kit member 8",
      "kit member 9",
      "create StampsDotCom.SDCPrintUIOptions",
      "B text 52 Halvern",
      "B int 14 2",
      "B int 22 0",
      "B int 12 1",
      "B variant 20 1",
      "B int 40 -1",
      "B int 34 -1",
      "B text 46 Generic Printer",
      "B add 75 Ann Lee\\r\\n1 Main St\\r\\nSpringfield, IL 62704",
      "B text 8 Main Street Agency\\r\\n100 Main Street\\r\\nSuite 2\\r\\nSpringfield, IL 62701-1234",
      "A run 17 1 options B",
      "release options",
      "release B",
      "release A",
      "release kit",
  };
  EXPECT_EQ(Record(), expected);

  std::remove(record_.c_str());
  auto quick2 = testing::TellaryEntry<void (*)(const char*, const char*, const char*, const char*, const char*,
                                               const char*, const char*, const char*, const char*, const char*,
                                               const char*)>("QuickStampsDotCom2");
  ASSERT_NE(quick2, nullptr);
  quick2("02", "Bo Ray", "Att: Bo", "1 Lake Rd", "", "Unit 3", "", "", "Chicago", "IL", "60611");
  const auto lines = Record();
  ASSERT_EQ(lines.size(), expected.size());
  EXPECT_EQ(lines[12], "B add 75 Bo Ray\\r\\nAtt: Bo\\r\\n1 Lake Rd\\r\\nUnit 3\\r\\nChicago, IL 60611");
  EXPECT_EQ(lines[13], "B text 8 Lakeside Agency\\r\\n2 Lake Shore Drive\\r\\nChicago, IL 60611");
}

// The default printer handed to the kit is the machine's printer setting; without the
// spooler's lookup it is empty and the call goes on.
TEST_F(PostageTest, DefaultPrinterIsThePrinterSetting) {
  RegisterKit();
  ASSERT_TRUE(host::SetContext(host::kPrinterDevice, "HP LaserJet 4"));
  Quick("01", "");
  std::vector<std::string> lines = Record();
  ASSERT_GT(lines.size(), 11u);
  EXPECT_EQ(lines[11], "B text 46 HP LaserJet 4");

  std::remove(record_.c_str());
  Machine().AddFault("missingentry", "Winspool.drv!GetDefaultPrinterA");
  Quick("01", "");
  lines = Record();
  ASSERT_GT(lines.size(), 11u);
  EXPECT_EQ(lines[11], "B text 46 ");
  EXPECT_TRUE(host::ReadErrorLog().empty());
}

// A recipient the kit refuses ends the call: logged with 76, the hourglass off and every
// object released; nothing is printed.
TEST_F(PostageTest, RefusedRecipientEndsTheCall) {
  RegisterKit();
  setenv("CORVANE_FAKE_STAMPS_REFUSE", "1", 1);
  Quick("01", "");
  const auto errors = host::ReadErrorLog();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("76: QuickStampsDotCom: postage kit failed at recipient status"), std::string::npos);
  const auto lines = Record();
  ASSERT_GE(lines.size(), 4u);
  EXPECT_EQ(std::vector<std::string>(lines.end() - 4, lines.end()),
            (std::vector<std::string>{"release options", "release B", "release A", "release kit"}));
  for (const auto& line : lines) EXPECT_EQ(line.find(" run "), std::string::npos) << line;

  // The same call in this process: the hourglass is off again after the failure.
  TStampsDotComCall call("01");
  call.AddRecipient("Ann Lee", "1 Main St", "", "Springfield", "IL", "62704");
  EXPECT_THROW(call.CallStampsDotCom(), std::runtime_error);
  EXPECT_EQ(common::HourglassCount(), 0);
}

}  // namespace
}  // namespace profiles
