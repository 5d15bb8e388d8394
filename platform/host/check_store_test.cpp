// File: platform/host/check_store_test.cpp
// The main program's check run: the checks of a range handed to the check-printing
// library one record at a time, then printed; Cancel stops the run.
#include "platform/host/check_store.h"

#include <gtest/gtest.h>

#include <cstring>

#include "platform/host/host_test_machine.h"

namespace platform::host {
namespace {

using testing::ScopedHostRoot;
using testing::TestRootName;

struct Library {
  static inline std::vector<std::string> added;
  static inline std::vector<std::string> prints;
  static inline size_t cancelAfter = 100;
  static int32_t Add(const TCheckPrintRecord* r) {
    added.push_back(std::string(r->ChkNum) + "/" + r->PayeeName + "/" + r->PrevPrint);
    return added.size() >= cancelAfter ? 1 : 0;
  }
  static int32_t Status(const char*) { return 0; }
  static int32_t Print(char digit, char ask) {
    prints.push_back(std::string(1, digit) + ask);
    return 0;
  }
};

class CheckRun : public ::testing::Test {
protected:
  void SetUp() override {
    Library::added.clear();
    Library::prints.clear();
    Library::cancelAfter = 100;
    PutCheck({"  1", "1002", "12/02/2026", "Acme", 1200, "N", "N", "Premium"});
    PutCheck({"  1", "1001", "12/01/2026", "Office Supply Co", 125.5, "N", "N", "Paper"});
    PutCheck({"  1", "1003", "12/03/2026", "Jane Doe", 310.25, "Y", "Y", "Commission"});
    PutCheck({"  2", "1001", "12/01/2026", "Other Bank", 1, "N", "N", ""});
  }
  CheckCallbacks callbacks_{Library::Add, Library::Status, Library::Print};
  ScopedHostRoot root_{TestRootName()};
};

TEST_F(CheckRun, ChecksOfTheRangeAreAddedInOrderThenPrinted) {
  // The bank's unprinted checks of the range go to the library in number order, each marked
  // printed and issued with its previous flags in the record; then the report is printed.
  EXPECT_EQ(RunCheckRange({"1", "1000", "1999", "", "", true, false}, callbacks_), 2);
  EXPECT_EQ(Library::added, (std::vector<std::string>{"1001/Office Supply Co/N", "1002/Acme/N"}));
  EXPECT_EQ(Library::prints, (std::vector<std::string>{"11"}));
  EXPECT_EQ(FindCheck("1", "1001")->printed, "Y");
  EXPECT_EQ(FindCheck("2", "1001")->printed, "N");
  // Giving the flags back restores the check as it was.
  EXPECT_TRUE(SetCheckFlags(" 1", "1001", "N", "N"));
  EXPECT_EQ(FindCheck("1", "1001")->issued, "N");
  EXPECT_FALSE(SetCheckFlags("1", "9999", "N", "N"));
}

TEST_F(CheckRun, ReprintDatesAndCancel) {
  // A reprint includes printed checks; dates limit the range; Cancel stops the adding.
  EXPECT_EQ(RunCheckRange({"1", "1001", "1003", "12/02/2026", "12/31/2026", true, true}, callbacks_), 2);
  EXPECT_EQ(Library::added, (std::vector<std::string>{"1002/Acme/N", "1003/Jane Doe/Y"}));
  Library::added.clear();
  Library::cancelAfter = 1;
  EXPECT_EQ(RunCheckRange({"1", "1001", "1003", "", "", true, true}, callbacks_), 1);
  EXPECT_EQ(Library::added.size(), 1u);
}

TEST(CheckRecordLayout, FieldsAtTheirOffsets) {
  // The record is the 6598-byte layout both sides share.
  TCheckPrintRecord r = CheckRecord({"  1", "1001", "12/01/2026", "Payee", 12.5, "N", "Y", "Desc"}, true);
  const char* bytes = reinterpret_cast<const char*>(&r);
  EXPECT_EQ(std::string(bytes + 57, 3), "  1");
  EXPECT_EQ(std::string(bytes + 6176, 5), "Payee");
  EXPECT_EQ(std::string(bytes + 6560, 4), "1001");
  double total = 0;
  std::memcpy(&total, bytes + 6098, sizeof total);
  EXPECT_EQ(total, 12.5);
  int32_t printNumber = 0;
  std::memcpy(&printNumber, bytes + 6590, sizeof printNumber);
  EXPECT_EQ(printNumber, 1);
  EXPECT_EQ(bytes[6594], 'N');
  EXPECT_EQ(bytes[6596], 'Y');
}

}  // namespace
}  // namespace platform::host
