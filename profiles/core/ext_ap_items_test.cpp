// File: profiles/core/ext_ap_items_test.cpp
// Item numbering and removal in "extap": the export AutoNumberExtAp of libTellary.so as the
// host program calls it (short strings, a result buffer of its own), and the insert-only
// writer of new items and DeleteExtApProfile on the stand-in host's record manager.
#include "profiles/core/ext_ap_items.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/base/short_string.h"
#include "platform/host/host.h"
#include "platform/kettrel/kettrel_api.h"
#include "profiles/core/host_calls.h"
#include "profiles/screens/frame/tellary_test_library.h"
#include "platform/host/agency/agency_data.h"
#include "testkit/two_agency_test.h"

namespace profiles {
namespace {

using platform::base::FromShortString;
using platform::base::ToShortString;

// ItemRecord: the "00" (or seq) record of one item, named name.
std::string ItemRecord(std::string_view kind, std::string_view agency, std::string_view parent,
                       std::string_view item, std::string_view name, std::string_view seq = "00") {
  rExtApRec rec;
  FillExtApKey(rec, kind, agency, parent, item, seq);
  SetText(rec.Name, name);
  return std::string(reinterpret_cast<const char*>(&rec), sizeof rec);
}

class ExtApItems : public testkit::TwoAgencyTest {
protected:
  void SetUp() override {
    ASSERT_NE(std::getenv("CORVANE_BUILD_BIN"), nullptr) << "run the tests through ctest";
    TwoAgencyTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_NE(testing::Tellary().module, nullptr) << testing::Tellary().error;
    ASSERT_TRUE(host_calls::BindHostCalls()) << host_calls::BindError();
    platform::host::ClearLogs();
    handle_ = Open();
  }
  void TearDown() override {
    CloseRecordFile(handle_);
    Machine().ClearFaults();
  }
  static int16_t Open() {
    const auto h = static_cast<int16_t>(KettrelOapi());
    EXPECT_EQ(btrOpen(h, "", platform::host::IndexEntry("extap").c_str(), 1, 1, 0), 0);
    return h;
  }
  // Items: "008" records of the given items under parent in agency.
  static void Items(std::string_view agency, std::string_view parent, const std::vector<std::string>& items,
                    std::string_view kind = kExtClientContact) {
    platform::host::agency::AgencyData data;
    for (const auto& item : items) data.ExtApRecord(ItemRecord(kind, agency, parent, item, "Item " + item));
    ASSERT_EQ(data.Build(), "");
  }
  // Number: the export, called with short strings as the host program calls it.
  std::string Number(std::string_view kind, std::string_view parent) {
    auto fn = testing::TellaryEntry<unsigned char* (*)(unsigned char*, const unsigned char*, const unsigned char*,
                                                       int32_t)>("AutoNumberExtAp");
    EXPECT_NE(fn, nullptr);
    if (fn == nullptr) return "<missing>";
    const auto k = ToShortString(kind);
    const auto p = ToShortString(parent);
    platform::base::ShortString result;
    result.fill(0xEE);
    unsigned char* answered = fn(result.data(), k.data(), p.data(), handle_);
    EXPECT_EQ(answered, result.data());
    return FromShortString(result.data());
  }
  // Stored: the name of a stored record, "" when absent.
  std::string Stored(std::string_view kind, std::string_view agency, std::string_view parent, std::string_view item,
                     std::string_view seq = "00") const {
    rExtApRec found;
    std::string key = ExtApKey(kind, agency, parent, item, seq);
    int32_t len = kExtApRecordLength;
    if (btrGetEqual(handle_, &found, &len, key.data(), 0, 0) != 0) return "";
    return Text(found.Name);
  }
  int16_t handle_ = 0;
};

TEST_F(ExtApItems, NumbersFollowTheHighestItemOfTheParent) {
  // One above the parent's highest item, in the one stored form (items given with zeros are
  // stored without them); "     1" when the parent has no item "     1"; gaps are not reused.
  struct Case {
    const char* parent;
    std::vector<std::string> items;
    const char* expected;
  };
  const std::vector<Case> cases = {
      {"901", {}, "     1"},
      {"902", {"1", "2", "3", "4"}, "     5"},
      {"903", {"1", "2", "9"}, "    10"},
      {"904", {"2", "3"}, "     1"},
      {"905", {"1", "000041"}, "    42"},
      {"906", {"1", "41"}, "    42"},
      {"907", {"1", "009999"}, " 10000"},
      {"908", {"000002", "000041"}, "     1"},  // no item "     1",
  };
  for (const auto& c : cases) Items("01", c.parent, c.items);
  for (const auto& c : cases) EXPECT_EQ(Number("008", c.parent), c.expected) << c.parent;
  // The parent may come right-justified or not.
  EXPECT_EQ(Number("008", "   902"), "     5");
  // Without a result buffer there is nothing to answer into.
  auto fn = testing::TellaryEntry<unsigned char* (*)(unsigned char*, const unsigned char*, const unsigned char*,
                                                     int32_t)>("AutoNumberExtAp");
  const auto kind = ToShortString("008");
  EXPECT_EQ(fn(nullptr, kind.data(), kind.data(), handle_), nullptr);
  // The trace of one numbering, step by step.
  platform::host::ClearLogs();
  EXPECT_EQ(Number("008", "905"), "    42");
  EXPECT_EQ(platform::host::ReadDebugLog(),
            (std::vector<std::string>{
                "AutoNumberExtAp([008][   905],ptr)",
                "status 0 on first",
                "Start key [00801   90599999999]",
                "Read key [00801   905    ***-**-**** ]",  // the log hides a nine-digit run
                "testing profile # [008] -v- [008]",
                "testing Clt # [   905] -v- [   905]",
                "testing Agy # [01] -v- [01]",
                "top item [    41]",
                "iKey is [41]",
                "Returning [    42]",
            }));
}

TEST_F(ExtApItems, AlphanumericTopItemGoesToTheHostIncrement) {
  // A top item that is not all digits is handed to the host's increment with width 6.
  Items("01", "910", {"1", "AB12"});
  const char* expected = host_calls::Calls().IncrementAlphaString("  AB12", 6);
  ASSERT_NE(expected, nullptr);
  EXPECT_EQ(Number("008", "910"), std::string(expected));
  EXPECT_NE(std::string(expected), "  AB12");
  // A sign or an inner blank is not a number either.
  Items("01", "911", {"1", "  -5"});
  EXPECT_EQ(Number("008", "911"), std::string(host_calls::Calls().IncrementAlphaString("    -5", 6)));
}

TEST_F(ExtApItems, OtherAgenciesParentsAndKindsAreNeverCounted) {
  // Only the parent's own range in the current agency counts.
  Items("02", "920", {"1", "2", "3", "4", "5", "6", "7"});
  Items("01", "920", {"1", "2"});
  Items("01", "921", {"1", "8"});           // the next parent
  Items("01", "920", {"1", "30"}, "009");   // another kind
  EXPECT_EQ(Number("008", "920"), "     3");
  Items("02", "922", {"1", "2"});
  EXPECT_EQ(Number("008", "922"), "     1");  // only agency 02 has items here
  EXPECT_EQ(Number("009", "920"), "    31");
}

TEST_F(ExtApItems, NoNumberPastSixNines) {
  // The next number of 999999 would need seven digits: the answer is empty and logged.
  Items("01", "930", {"1", "999999"});
  EXPECT_EQ(Number("008", "930"), "");
  bool logged = false;
  for (const auto& line : platform::host::ReadErrorLog()) logged |= line.find("AutoNumberExtAp") != std::string::npos;
  EXPECT_TRUE(logged);
  // The writer refuses and writes nothing.
  std::string number = "sentinel";
  EXPECT_EQ(InsertNewExtApItem(handle_, "008", "930", nullptr, number), kNoItemNumber);
  EXPECT_EQ(number, "");
  EXPECT_EQ(Stored("008", "01", "930", ""), "");
}

TEST_F(ExtApItems, TwoHandlesSavingAtOnceGetTwoNumbers) {
  // Another handle takes the number between numbering and insert: the insert clashes, the
  // item is numbered again and the other item's record is kept as it was.
  Items("01", "940", {"1", "2"});
  const int16_t other = Open();
  bool raced = false;
  std::string number;
  const int16_t status = InsertNewExtApItem(
      handle_, "008", "940",
      [&](rExtApRec& rec) {
        SetText(rec.Name, "Mine");
        if (raced) return;
        raced = true;
        std::string theirs = ItemRecord("008", "01", "940", Text(rec.ExtNum), "Theirs");
        int32_t len = kExtApRecordLength;
        ASSERT_EQ(btrInsert(other, theirs.data(), &len, 0), 0);
      },
      number);
  CloseRecordFile(other);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(number, "     4");
  EXPECT_EQ(Stored("008", "01", "940", "3"), "Theirs");
  EXPECT_EQ(Stored("008", "01", "940", "4"), "Mine");
  // The record is whole: repeated fields and the number's own form.
  rExtApRec mine;
  std::string key = ExtApKey("008", "01", "940", "4");
  int32_t len = kExtApRecordLength;
  ASSERT_EQ(btrGetEqual(handle_, &mine, &len, key.data(), 0, 0), 0);
  EXPECT_EQ(std::string(mine.FileNum2, 3), "008");
  EXPECT_EQ(std::string(mine.AgyNum2, 2), "01");
  EXPECT_EQ(std::string(mine.Num2, 6), "     4");
}

TEST_F(ExtApItems, ItemsGivenWithZerosAreStoredInTheOneForm) {
  // An item written as "000041" is item 41: the next one is stored right-justified with blanks.
  Items("01", "945", {"1", "000041"});
  std::string number;
  ASSERT_EQ(InsertNewExtApItem(handle_, "008", "945", [](rExtApRec& rec) { SetText(rec.Name, "New"); }, number), 0);
  EXPECT_EQ(number, "    42");
  rExtApRec rec;
  std::string key = "00801   945    42" + std::string("00");
  int32_t len = kExtApRecordLength;
  ASSERT_EQ(btrGetEqual(handle_, &rec, &len, key.data(), 0, 0), 0);
  EXPECT_EQ(Text(rec.Name), "New");
  EXPECT_EQ(std::string(rec.Num2, 6), "    42");
}

TEST(ClaimNewItemNumber, RetriesOnlyOnClashAndIsBounded) {
  // A clash takes the next number; any other status stops at once; endless clashes stop
  // after the bound with the clash status.
  int next = 0;
  std::vector<std::string> claimed;
  auto numbers = [&] { return std::to_string(++next); };
  std::string number;
  EXPECT_EQ(ClaimNewItemNumber(
                numbers,
                [&](const std::string& n) -> int16_t {
                  claimed.push_back(n);
                  return n == "3" ? 0 : kStatusDuplicateKey;
                },
                number),
            0);
  EXPECT_EQ(number, "3");
  EXPECT_EQ(claimed, (std::vector<std::string>{"1", "2", "3"}));

  next = 0;
  claimed.clear();
  EXPECT_EQ(ClaimNewItemNumber(numbers, [&](const std::string& n) -> int16_t {
    claimed.push_back(n);
    return 46;
  }, number),
            46);
  EXPECT_EQ(claimed, (std::vector<std::string>{"1"}));

  next = 0;
  claimed.clear();
  EXPECT_EQ(ClaimNewItemNumber(numbers, [&](const std::string& n) -> int16_t {
    claimed.push_back(n);
    return kStatusDuplicateKey;
  }, number, 4),
            kStatusDuplicateKey);
  EXPECT_EQ(claimed, (std::vector<std::string>{"1", "2", "3", "4"}));

  EXPECT_EQ(ClaimNewItemNumber([] { return std::string(); }, [](const std::string&) -> int16_t { return 0; }, number),
            kNoItemNumber);
}

TEST_F(ExtApItems, DeleteRemovesOneItemsSequencesOnly) {
  // The item's sequences that exist go; other items of the parent, the same item in another
  // agency and under another kind stay.
  platform::host::agency::AgencyData data;
  for (const char* seq : {"00", "01", "09"}) data.ExtApRecord(ItemRecord("008", "01", "950", "2", "Gone", seq));
  data.ExtApRecord(ItemRecord("008", "01", "950", "1", "Stays"));
  data.ExtApRecord(ItemRecord("008", "01", "950", "3", "Stays"));
  data.ExtApRecord(ItemRecord("008", "02", "950", "2", "Other agency"));
  data.ExtApRecord(ItemRecord("009", "01", "950", "2", "Other kind"));
  ASSERT_EQ(data.Build(), "");
  platform::host::ClearLogs();
  EXPECT_EQ(DeleteExtApProfile("008", "950", "     2", handle_), 0);
  for (const char* seq : {"00", "01", "09"}) EXPECT_EQ(Stored("008", "01", "950", "2", seq), "") << seq;
  EXPECT_EQ(Stored("008", "01", "950", "1"), "Stays");
  EXPECT_EQ(Stored("008", "01", "950", "3"), "Stays");
  EXPECT_EQ(Stored("008", "02", "950", "2"), "Other agency");
  EXPECT_EQ(Stored("009", "01", "950", "2"), "Other kind");
  // The call, each key (the parent right-justified) and each record found are traced.
  std::vector<std::string> trace = {"DeleteExtApProfile([008][   950][     2],ptr)"};
  for (const char* seq : {"00", "01", "02", "03", "04", "05", "06", "07", "08", "09"}) {
    trace.push_back(std::string("Start key [00801   950     2") + seq + "]");
    if (std::string_view("00 01 09").find(seq) != std::string_view::npos) trace.push_back("Found item, deleting");
  }
  EXPECT_EQ(platform::host::ReadDebugLog(), trace);
}

TEST_F(ExtApItems, AFailedDeleteIsAnsweredNotPassedOver) {
  // A delete the record manager refuses is answered with its status, the sequences after it
  // untried; a delete the caller gives is used for each record found, with its bytes.
  platform::host::agency::AgencyData data;
  for (const char* seq : {"00", "01"}) data.ExtApRecord(ItemRecord("003", "01", "17", "4", "Kept", seq));
  ASSERT_EQ(data.Build(), "");
  Machine().AddFault("recordfail", platform::host::IndexEntry("extap"), "delete:2");
  EXPECT_EQ(DeleteExtApProfile("003", "17", "     4", handle_), 2);
  Machine().ClearFaults();
  for (const char* seq : {"00", "01"}) EXPECT_EQ(Stored("003", "01", "17", "4", seq), "Kept") << seq;

  std::vector<std::string> handed;
  EXPECT_EQ(DeleteExtApProfile("003", "17", "     4", handle_,
                               [&](std::string_view record) -> int16_t {
                                 handed.emplace_back(record.substr(0, kExtApKeyLength));
                                 return handed.size() == 1 ? 0 : 46;
                               }),
            46);
  EXPECT_EQ(handed, (std::vector<std::string>{ExtApKey("003", "01", "17", "4", "00"), ExtApKey("003", "01", "17", "4", "01")}));
  EXPECT_EQ(Stored("003", "01", "17", "4", "00"), "Kept");  // the caller's delete deleted nothing
}

}  // namespace
}  // namespace profiles
