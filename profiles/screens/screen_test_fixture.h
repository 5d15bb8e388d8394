// File: profiles/screens/screen_test_fixture.h
// Tests only: the profile screens as the main program uses them. libTellary.so is loaded
// with dlopen against the stand-in host; each test gets a fresh host root with its index
// file, settings and "ap" file (the host's sample data), a virtual clock, and one scripted
// driver that is in force in the test's own slot, the library's slot and the host dialogs'
// slot, so every box and form of the library and of the host goes through the one script.
//
//   class BankScreenTest : public ScreenTest {};
//   TEST_F(BankScreenTest, ...) {
//     AddBank({.number = "4", .name = "Fourth Bank"});
//     script_.ExpectForm("Bank Maintenance", [](TForm& f) { UserClick(f, "btnExit"); });
//     EXPECT_EQ(Show("ShowBankProfile", "4"), 2);
//   }
//
// The data set-up helpers write what the main program's data tree would hold: table rows of
// the agency database, "ap" records, the host's extra fields.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/base/clock.h"
#include "platform/base/text.h"
#include "platform/host/host.h"
#include "platform/host/host_test_machine.h"
#include "platform/kettrel/kettrel_api.h"
#include "platform/pvdb/table.h"
#include "platform/ui/scripted_driver.h"
#include "platform/ui/ui_driver.h"
#include "profiles/screens/tellary_test_library.h"

namespace profiles::testing {

using platform::host::testing::ScopedHostRoot;
using platform::host::testing::SharedMachine;
using platform::host::testing::TestRootName;

// A bank of an agency as the data tree holds it; row and ap say which halves exist.
struct BankSample {
  std::string agency = "01";
  std::string number{};
  std::string name{};
  std::string address1{};
  std::string city{};
  std::string state{};
  std::string zip{};    // masked text, "62701-    "
  std::string phone{};  // masked text, "(217)555-0100"
  std::string email{};
  std::string alpha{};
  int nextCheck = 0;  // the row's column
  bool inactive = false;
  std::string lastCheckUsed{};  // the extra field "0090525", none when empty
  bool row = true;
  bool ap = true;
};

class ScreenTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_NE(std::getenv("CORVANE_BUILD_BIN"), nullptr) << "run the tests through ctest";
    std::string error;
    ASSERT_TRUE(platform::host::SeedSampleData(error)) << error;
    ASSERT_NE(Tellary().module, nullptr) << Tellary().error;
    ASSERT_TRUE(useLibrary_.Installed());
    ASSERT_TRUE(useLibraryClock_.Installed());
    platform::host::SetDialogDriver(&script_);
    script_.OnProblem = [](const std::string& problem) { ADD_FAILURE() << problem; };
    platform::host::ClearLogs();
  }
  void TearDown() override {
    platform::host::SetDialogDriver(nullptr);
    SharedMachine().ClearFaults();
    EXPECT_EQ(script_.Problems(), "");
  }

  // Show: an export of the one-number shape called as the main program calls it, with a
  // buffer of seven bytes holding number.
  int32_t Show(const char* exportName, const std::string& number) {
    auto fn = TellaryEntry<int32_t (*)(char*)>(exportName);
    EXPECT_NE(fn, nullptr) << exportName;
    if (fn == nullptr) return -1;
    std::string buffer = number;
    buffer.resize(7, '\0');
    return fn(buffer.data());
  }

  // RiskDb / ApPath: where the host's index puts the agency database and the "ap" file.
  static std::string RiskDb() { return platform::host::IndexEntry("riskdb"); }
  static std::string ApPath() { return platform::host::IndexEntry("ap"); }

  // AddBank: the bank's row in Bank, its "ap" record and its extra field, as asked.
  static void AddBank(const BankSample& b) {
    using platform::base::PadRight;
    if (b.row) {
      platform::pvdb::TPvTable t("setup");
      t.SetDatabaseName(RiskDb());
      t.SetTableName("Bank");
      t.Open();
      t.Insert();
      t.FieldByName("AgyCode").SetAsString(b.agency);
      t.FieldByName("Number").SetAsString(platform::base::PadLeft(b.number, 3));
      t.FieldByName("Name").SetAsString(b.name);
      t.FieldByName("Address1").SetAsString(b.address1);
      t.FieldByName("City").SetAsString(b.city);
      t.FieldByName("State").SetAsString(b.state);
      t.FieldByName("ZipCode").SetAsString(b.zip);
      t.FieldByName("Phone").SetAsString(b.phone);
      t.FieldByName("Email").SetAsString(b.email);
      t.FieldByName("AlphaCode").SetAsString(b.alpha);
      t.FieldByName("NextCheck").SetAsInteger(b.nextCheck);
      t.FieldByName("InactiveAcct").SetAsBoolean(b.inactive);
      t.Post();
      t.Close();
    }
    if (b.ap) {
      std::string record(160, ' ');
      record.replace(0, 16, platform::host::ApKey("009", b.agency, b.number));
      record.replace(16, 3, "009");
      record.replace(19, 6, PadRight(b.alpha, 6));
      record.replace(25, 25, PadRight(b.name, 25));
      ASSERT_EQ(platform::host::PutRecord(ApPath(), record, 16), 0);
    }
    if (!b.lastCheckUsed.empty()) {
      std::string saved = platform::host::ContextValue(platform::host::kChainAgy);
      platform::host::SetContext(platform::host::kChainAgy, b.agency);
      ASSERT_TRUE(platform::host::PutExtraField("0090525", " ", b.lastCheckUsed, platform::base::PadLeft(b.number, 6)));
      platform::host::SetContext(platform::host::kChainAgy, saved);
    }
  }

  // ApRecord: the "ap" record of a key as stored (160 bytes), empty when there is none;
  // read through libKettrel.
  static std::string ApRecord(const std::string& key) {
    const int32_t h = KettrelOapi();
    std::string record;
    if (btrOpen(h, "", ApPath().c_str(), 1, 1, 0) == 0) {
      std::string buffer(160, '\0');
      std::string k = key;
      k.resize(19, ' ');
      int32_t len = 160;
      if (btrGetEqual(h, buffer.data(), &len, k.data(), 0, 0) == 0) record = buffer.substr(0, static_cast<size_t>(len));
      btrClose(h);
    }
    btrDestroy(h);
    return record;
  }

  // BankRows: the Bank rows of an agency as "Number|Name|...": the columns asked for, in key
  // order.
  static std::vector<std::vector<std::string>> BankRows(const std::string& agency,
                                                        const std::vector<std::string>& columns) {
    platform::pvdb::TPvTable t("check");
    t.SetDatabaseName(RiskDb());
    t.SetTableName("Bank");
    t.Open();
    std::vector<std::vector<std::string>> rows;
    for (t.First(); !t.Eof(); t.Next()) {
      if (platform::base::Trim(t.FieldByName("AgyCode").AsString()) != agency) continue;
      std::vector<std::string> row;
      for (const auto& c : columns) row.push_back(t.FieldByName(c).AsString());
      rows.push_back(row);
    }
    t.Close();
    return rows;
  }

  // DebugLines: the host's debug-log lines that contain fragment.
  static std::vector<std::string> DebugLines(const std::string& fragment) {
    std::vector<std::string> lines;
    for (const auto& line : platform::host::ReadDebugLog()) {
      if (line.find(fragment) != std::string::npos) lines.push_back(line);
    }
    return lines;
  }
  // JournalOf: the journal records of one call, each its arguments.
  static std::vector<std::vector<std::string>> JournalOf(const std::string& call) {
    std::vector<std::vector<std::string>> records;
    for (const auto& r : platform::host::ReadJournal()) {
      if (!r.empty() && r[0] == call) records.emplace_back(r.begin() + 1, r.end());
    }
    return records;
  }

  ScopedHostRoot root_{TestRootName()};
  platform::ui::ScriptedDriver script_;
  platform::ui::ScopedUiDriver useTest_{script_};
  ScopedTellaryUiDriver useLibrary_{script_};
  platform::base::SimulatedClock clock_;
  ScopedTellaryClock useLibraryClock_{clock_};
};

}  // namespace profiles::testing
