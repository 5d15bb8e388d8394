// File: profiles/core/host_calls_test.cpp
// The profile library's bindings to the host: every call bound by name from the stand-in
// host's libraries, a missing export failing the binding, the wrappers' marshalling, and
// the data paths filled from the host.
#include "profiles/core/host_calls.h"

#include <gtest/gtest.h>

#include "platform/host/host.h"
#include "platform/host/host_test_machine.h"
#include "profiles/core/audit_records.h"
#include "profiles/core/data_paths.h"
#include "platform/host/agency/sample_agency.h"
#include "testkit/sample/sample_copy.h"

namespace profiles {
namespace {

using platform::host::testing::ScopedHostRoot;
using platform::host::testing::SharedMachine;
using platform::host::testing::TestRootName;

class HostBinding : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_NE(std::getenv("CORVANE_BUILD_BIN"), nullptr) << "run the tests through ctest";
    ASSERT_EQ(testkit::CopySampleData(), "");
    host_calls::ResetHostCalls();
  }
  void TearDown() override {
    SharedMachine().ClearFaults();
    host_calls::ResetHostCalls();
    ClearDataPaths();
  }
  ScopedHostRoot root_{TestRootName()};
};

TEST_F(HostBinding, EveryCallBindsFromTheStandInHost) {
  // Against the stand-in host every call binds, and the wrappers reach its state.
  ASSERT_TRUE(host_calls::BindHostCalls()) << host_calls::BindError();
  EXPECT_TRUE(host_calls::IsBound());
  EXPECT_EQ(host_calls::GetOrlfilePath("ap"), root_.Root() + "\\DATA\\AP");
  EXPECT_EQ(host_calls::GetCurrentAgency(), "01");
  EXPECT_EQ(host_calls::RightJust("17", 6), "    17");
  EXPECT_EQ(host_calls::InterpretStatus(12), "File not found (12)");
  EXPECT_EQ(host_calls::NameOfExtApProfile("003", true), "Named Insureds");
  EXPECT_EQ(host_calls::LengthOfExtApProfile("080"), 6);
  EXPECT_EQ(host_calls::AlphaSearch("", "009"), "");  // unattended: cancelled
  EXPECT_EQ(host_calls::vDoAlphaKey("Smith, John", 'P'), "SMITH");
  EXPECT_EQ(host_calls::GetSecuritySettings("01", "502"), (std::array<bool, 4>{true, true, true, true}));
}

TEST_F(HostBinding, MissingExportFailsTheBinding) {
  // An export the host does not have fails the binding as a whole and is named.
  SharedMachine().AddFault("missingentry", "utility.dll!GetOrlfilePath");
  EXPECT_FALSE(host_calls::BindHostCalls());
  EXPECT_FALSE(host_calls::IsBound());
  EXPECT_EQ(host_calls::BindError(), "Entry point GetOrlfilePath not found in utility.dll");
  EXPECT_EQ(host_calls::Calls().WriteDebugLog, nullptr);
  // Without a binding, InitRiskPath leaves the data paths empty.
  InitRiskPath();
  EXPECT_EQ(riskdb, "");
  SharedMachine().ClearFaults();
  EXPECT_TRUE(host_calls::BindHostCalls()) << host_calls::BindError();
}

TEST_F(HostBinding, ShortStringsNeverCutSilently) {
  // A text too long for a short string is refused: nothing is sent, the refusal is logged.
  ASSERT_TRUE(host_calls::BindHostCalls()) << host_calls::BindError();
  EXPECT_EQ(host_calls::LeftPad(std::string(300, 'x'), 6), "");
  host_calls::WriteDebugLog(std::string(256, 'y'));
  EXPECT_TRUE(platform::host::ReadDebugLog().empty());
  ASSERT_EQ(platform::host::ReadErrorLog().size(), 2u);
  EXPECT_NE(platform::host::ReadErrorLog()[0].find("refused"), std::string::npos);
  host_calls::WriteDebugLog(std::string(255, 'y'));
  EXPECT_EQ(platform::host::ReadDebugLog().size(), 1u);
}

TEST_F(HostBinding, InitRiskPathTakesEmptyAnswersUnchanged) {
  // InitRiskPath fills riskdb, sqlname and dserver in this order; an empty answer empties
  // its value and changes nothing else.
  ASSERT_TRUE(host_calls::BindHostCalls()) << host_calls::BindError();
  sqlname = "stale";
  ASSERT_EQ(platform::host::SetIndexEntry("sqlname", ""), 0);
  InitRiskPath();
  EXPECT_EQ(riskdb, root_.Root() + "\\DATA");
  EXPECT_EQ(sqlname, "");
  EXPECT_EQ(dserver, "localhost");
  std::vector<std::string> asked;
  for (const auto& entry : platform::host::ReadJournal()) {
    if (entry.size() >= 2 && entry[0] == "GetOrlfilePath") asked.push_back(entry[1]);
  }
  ASSERT_GE(asked.size(), 3u);
  EXPECT_EQ(std::vector<std::string>(asked.end() - 3, asked.end()),
            (std::vector<std::string>{"riskdb", "sqlname", "dserver"}));
}

TEST_F(HostBinding, AuditAndExtendedLogRecordsHaveTheirShapes) {
  // An audit record passes its key twice (or two keys); the extended log gets the current
  // agency, the operator, "Profiles" and the screen's text, company and client in place.
  ASSERT_TRUE(host_calls::BindHostCalls()) << host_calls::BindError();
  platform::host::SetContext(platform::host::kChainOpr, "JD");
  WriteAuditRecord(kActionEdit, kKindBank, kThirdPlain, "     4", "Name has changed from A to B");
  WriteAuditRecord2(kActionDelete, kKindNamedInsured, kThirdClientSide, "    17", "    17     1", "deleted");
  WriteExtendedLog("Client Profile Saved", "", "    17");
  auto trail = platform::host::ReadAuditTrail();
  ASSERT_EQ(trail.size(), 2u);
  EXPECT_EQ(trail[0].action, 2);
  EXPECT_EQ(trail[0].kind, 129);
  EXPECT_EQ(trail[0].third, 1);
  EXPECT_EQ(trail[0].key, "     4");
  EXPECT_EQ(trail[0].key2, "     4");
  EXPECT_EQ(trail[1].kind, 140);
  EXPECT_EQ(trail[1].third, 4);
  EXPECT_EQ(trail[1].key2, "    17     1");
  auto log = platform::host::ReadExtendedLog();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0], (platform::host::Fields{"01", "JD", "", "Profiles", "", "", "", "Client Profile Saved", "",
                                            "    17", "", "", "0", "1"}));
}

}  // namespace
}  // namespace profiles
