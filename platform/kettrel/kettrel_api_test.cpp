// File: platform/kettrel/kettrel_api_test.cpp
// The C interface as the system's programs use it: libKettrel.so loaded with dlopen.
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "platform/kettrel/key_spec.h"
#include "platform/kettrel/status.h"
#include "platform/kettrel/kettrel_test_library.h"
#include "platform/kettrel/trace.h"
#include "platform/winenv/paths.h"
#include "testkit/stock_sqlite.h"

namespace platform::kettrel::testing {
namespace {

using namespace std::string_literals;

// Fixture records of 20 bytes: key 0 = bytes 0..3 (unique), key 1 = bytes 4..5 (dup),
// key 2 = bytes 6..7 + 10..12 (unique, two segments); the name sits at 13..19.
constexpr const char* kFixtureSpec = "0+4;4+2 dup;6+2,10+3";

std::string Rec(const std::string& k0, const std::string& k1, const std::string& segA, const std::string& segB,
                const std::string& name) {
  std::string r = k0 + k1 + segA + "--" + segB + name;
  r.resize(20, ' ');
  return r;
}

// In insertion order. Key 0 order: R1 R2 R3 R4 R5 R6 (0x80 sorts after 0x7F: unsigned).
// Key 1 order: R6 R4 R2 R3 R5 R1 (the three "dd" in insertion order).
// Key 2 order: R4 R2 R1 R6 R3 R5.
const std::vector<std::string>& FixtureRecords() {
  static const std::vector<std::string> records = {
      Rec("\0\0\0\x01"s, "xx", "aa", "001", "R1"), Rec("A\0\0\0"s, "dd", "aa", "000", "R2"),
      Rec("A\x7f\x7f\x7f", "dd", "ab", "000", "R3"), Rec("A\x80\0\0"s, "cc", "a\0"s, "\x7f\0\0"s, "R4"),
      Rec("B\0\0\0"s, "dd", "zz", "000", "R5"),      Rec("\xff\xff\xff\xff", "\0\0"s, "aa", "002", "R6"),
  };
  return records;
}

std::string NameOf(const std::string& record) { return record.size() >= 15 ? record.substr(13, 2) : "?"; }

class KettrelApiTest : public LibraryTest {
protected:
  int16_t Insert(int32_t h, const std::string& record) const {
    int32_t len = static_cast<int32_t>(record.size());
    return K().btrInsert(h, record.data(), &len, 0);
  }

  // Fixture: a new file holding the six fixture records, open on a new handle.
  int32_t Fixture() const {
    const int32_t h = Open(Create(20, kFixtureSpec));
    for (const std::string& r : FixtureRecords()) EXPECT_EQ(Insert(h, r), 0) << NameOf(r);
    return h;
  }

  // Scan: the names read by get-first then get-next along a key, and the status that ended it.
  std::vector<std::string> Scan(int32_t h, int16_t key, int16_t* endStatus = nullptr) const {
    std::vector<std::string> names;
    char buffer[64];
    int32_t len = sizeof buffer;
    int16_t status = K().btrGetFirst(h, buffer, &len, key, 0);
    while (status == 0) {
      names.push_back(NameOf(std::string(buffer, len)));
      len = sizeof buffer;
      status = K().btrGetNext(h, buffer, &len, 0);
    }
    if (endStatus != nullptr) *endStatus = status;
    return names;
  }

  // NextText: get-next on h: the first width bytes of the record read, or "status N".
  std::string NextText(int32_t h, size_t width) const {
    char buffer[64];
    int32_t len = sizeof buffer;
    const int16_t status = K().btrGetNext(h, buffer, &len, 0);
    return status == 0 ? std::string(buffer, std::min(width, static_cast<size_t>(len))) : "status " + std::to_string(status);
  }

  int16_t ReadEqual(int32_t h, std::string key, std::string& record, int16_t keyNumber = 0) const {
    char buffer[64];
    int32_t len = sizeof buffer;
    key.resize(32, '\0');
    const int16_t status = K().btrGetEqual(h, buffer, &len, key.data(), keyNumber, 0);
    record = status == 0 ? std::string(buffer, len) : std::string();
    return status;
  }
};

enum class Get { kEqual, kGreater, kGreaterOrEqual, kLess };

struct GetCase {
  Get get;
  int16_t key;
  std::string value;
  int16_t status;
  std::string found;  // name of the record read
};

TEST_F(KettrelApiTest, GetsFindRecordsByUnsignedBytewiseKeyOrder) {
  // Rule: the gets compare keys byte by byte, unsigned, over the key's length (zero bytes and
  // 0x7F/0x80 included), on any key number, and answer the key of the record read.
  const int32_t h = Fixture();
  const std::vector<GetCase> cases = {
      {Get::kEqual, 0, "A\0\0\0"s, 0, "R2"},
      {Get::kEqual, 0, "A\0\0\x01"s, 4, ""},
      {Get::kEqual, 0, "\0\0\0\0"s, 4, ""},
      {Get::kGreater, 0, "A\0\0\0"s, 0, "R3"},
      {Get::kGreater, 0, "A\x7f\x7f\x7f", 0, "R4"},
      {Get::kGreater, 0, "\xff\xff\xff\xff", 9, ""},
      {Get::kGreaterOrEqual, 0, "A\x7f\x7f\x7f", 0, "R3"},
      {Get::kGreaterOrEqual, 0, "\0\0\0\0"s, 0, "R1"},
      {Get::kGreaterOrEqual, 0, "A\x7f\x7f\x80", 0, "R4"},
      {Get::kLess, 0, "A\x80\0\0"s, 0, "R3"},
      {Get::kLess, 0, "\0\0\0\x01"s, 9, ""},
      {Get::kLess, 0, "\xff\xff\xff\xff", 0, "R5"},
      {Get::kEqual, 1, "dd", 0, "R2"},  // the first of equal duplicates
      {Get::kGreater, 1, "dd", 0, "R1"},
      {Get::kGreaterOrEqual, 1, "d\0"s, 0, "R2"},
      {Get::kLess, 1, "dd", 0, "R4"},
      {Get::kLess, 1, "de", 0, "R5"},  // the last of equal duplicates
      {Get::kEqual, 2, "aa001", 0, "R1"},
      {Get::kGreater, 2, "a\0\x7f\0\0"s, 0, "R2"},
      {Get::kGreaterOrEqual, 2, "a\0\0\0\0"s, 0, "R4"},
      {Get::kLess, 2, "aa000", 0, "R4"},
      {Get::kEqual, 3, "aaaa", 6, ""},
      {Get::kGreater, -1, "aaaa", 6, ""},
  };
  for (const GetCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << "case key " << c.key << " value size " << c.value.size() << " get "
                                    << static_cast<int>(c.get) << " expecting " << c.found);
    std::string key = c.value;
    key.resize(8, '\0');
    char data[64];
    std::memset(data, '#', sizeof data);
    int32_t len = sizeof data;
    int16_t status = -1;
    switch (c.get) {
      case Get::kEqual: status = K().btrGetEqual(h, data, &len, key.data(), c.key, 0); break;
      case Get::kGreater: status = K().btrGetGreater(h, data, &len, key.data(), c.key, 0); break;
      case Get::kGreaterOrEqual: status = K().btrGetGreaterOrEqual(h, data, &len, key.data(), c.key, 0); break;
      case Get::kLess: status = K().btrGetLess(h, data, &len, key.data(), c.key, 0); break;
    }
    ASSERT_EQ(status, c.status);
    if (status != 0) {
      EXPECT_EQ(len, static_cast<int32_t>(sizeof data)) << "a failed get leaves the length";
      continue;
    }
    const std::string record(data, len);
    EXPECT_EQ(len, 20);
    EXPECT_EQ(NameOf(record), c.found);
    std::vector<KeyDef> keys;
    std::string error;
    ASSERT_TRUE(ParseKeySpec(kFixtureSpec, keys, error));
    const std::string expectedKey = KeyOf(keys[c.key], record);
    EXPECT_EQ(key.substr(0, expectedKey.size()), expectedKey) << "the key buffer holds the key read";
  }
  CloseAndDestroy(h);
}

TEST_F(KettrelApiTest, GetNextWalksEachKeyInOrderAndRangesStopAtTheirBound) {
  // Rule: get-first/get-next walk a key in its order (duplicates in insertion order) and end with 9;
  // a scan from get-greater-or-equal continues along the key of that get.
  const int32_t h = Fixture();
  int16_t end = 0;
  EXPECT_EQ(Scan(h, 0, &end), (std::vector<std::string>{"R1", "R2", "R3", "R4", "R5", "R6"}));
  EXPECT_EQ(end, 9);
  EXPECT_EQ(Scan(h, 1), (std::vector<std::string>{"R6", "R4", "R2", "R3", "R5", "R1"}));
  EXPECT_EQ(Scan(h, 2), (std::vector<std::string>{"R4", "R2", "R1", "R6", "R3", "R5"}));

  // The range of agency "A" (first byte), as the maintenance programs scan it.
  std::string key = "A\0\0\0"s;
  char data[20];
  int32_t len = sizeof data;
  std::vector<std::string> range;
  for (int16_t s = K().btrGetGreaterOrEqual(h, data, &len, key.data(), 0, 0); s == 0 && data[0] == 'A';
       s = K().btrGetNext(h, data, &len, 0), len = sizeof data) {
    range.push_back(NameOf(std::string(data, 20)));
  }
  EXPECT_EQ(range, (std::vector<std::string>{"R2", "R3", "R4"}));

  // At the end, get-next keeps answering 9.
  len = sizeof data;
  key = "\xff\xff\xff\xff";
  ASSERT_EQ(K().btrGetEqual(h, data, &len, key.data(), 0, 0), 0);
  EXPECT_EQ(K().btrGetNext(h, data, &len, 0), 9);
  EXPECT_EQ(K().btrGetNext(h, data, &len, 0), 9);
  CloseAndDestroy(h);
}

TEST_F(KettrelApiTest, GetNextIsNeitherSkippedNorRepeatedByAnotherHandlesChanges) {
  // Rule: get-next continues from the key of the record the handle last read, so another
  // handle's deletes, re-inserts and inserts never make the scan skip or repeat a record.
  const std::string path = Create(8, "0+4;4+2 dup");
  const int32_t a = Open(path);
  const int32_t b = Open(path);
  for (const char* r : {"0001aa-1", "0002aa-2", "0003aa-3", "0004aa-4", "0005aa-5"}) ASSERT_EQ(Insert(b, r), 0);

  char data[8];
  int32_t len = sizeof data;
  auto next = [&] { return NextText(a, 4); };
  ASSERT_EQ(K().btrGetFirst(a, data, &len, 0, 0), 0);
  EXPECT_EQ(next(), "0002");

  // b deletes a's current record and inserts it again.
  std::string record;
  ASSERT_EQ(ReadEqual(b, "0002", record), 0);
  ASSERT_EQ(K().btrDelete(b), 0);
  ASSERT_EQ(Insert(b, record), 0);
  EXPECT_EQ(next(), "0003");

  // b deletes the record after a's current one, and a's current one.
  ASSERT_EQ(ReadEqual(b, "0004", record), 0);
  ASSERT_EQ(K().btrDelete(b), 0);
  ASSERT_EQ(ReadEqual(b, "0003", record), 0);
  ASSERT_EQ(K().btrDelete(b), 0);
  len = sizeof data;
  EXPECT_EQ(K().btrUpdate(a, "0003aa-X", &len), 80) << "a deleted record is not written back";
  EXPECT_EQ(ReadEqual(b, "0003", record), 4);
  EXPECT_EQ(next(), "0005");

  // b inserts after a's position.
  ASSERT_EQ(Insert(b, "0009aa-9"), 0);
  EXPECT_EQ(next(), "0009");
  EXPECT_EQ(next(), "status 9");
  CloseAndDestroy(a);
  CloseAndDestroy(b);
}

TEST_F(KettrelApiTest, HandlesOfOneFileCalledInTurnEachKeepTheirPlace) {
  // Rule: handles of one file in one process, called in turn, each keep their own current
  // record and position. Walk a (key 0) and walk b (key 1, duplicates) each read every record
  // once while handle w rewrites every second record a read (get-equal, then update): a's
  // update of such a record answers 80 and writes nothing, of the others it goes through.
  const std::string path = Create(8, "0+4;4+2 dup");
  const int32_t a = Open(path);
  const int32_t b = Open(path);
  const int32_t w = Open(path);
  constexpr int kRecords = 40;
  for (int i = 0; i < kRecords; ++i) {
    char record[9];
    std::snprintf(record, sizeof record, "%04d%s--", i, i % 3 == 0 ? "aa" : "bb");
    ASSERT_EQ(Insert(w, record), 0);
  }
  std::vector<std::string> walkA, walkB;
  char data[8], other[8];
  int32_t len = sizeof data, otherLen = sizeof other;
  int16_t statusA = K().btrGetFirst(a, data, &len, 0, 0);
  int16_t statusB = K().btrGetFirst(b, other, &otherLen, 1, 0);
  while (statusA == 0) {
    const std::string read(data, 8);
    walkA.push_back(read.substr(0, 4));
    if (statusB == 0) walkB.push_back(std::string(other, 6));
    otherLen = sizeof other;
    statusB = K().btrGetNext(b, other, &otherLen, 0);
    const bool byOther = walkA.size() % 2 == 1;
    if (byOther) {
      std::string stored;
      ASSERT_EQ(ReadEqual(w, read.substr(0, 4), stored), 0);
      stored[7] = 'W';
      int32_t storedLen = 8;
      ASSERT_EQ(K().btrUpdate(w, stored.data(), &storedLen), 0);
    }
    std::string mine = read;
    mine[6] = 'A';
    len = 8;
    EXPECT_EQ(K().btrUpdate(a, mine.data(), &len), byOther ? 80 : 0) << read;
    len = sizeof data;
    statusA = K().btrGetNext(a, data, &len, 0);
  }
  EXPECT_EQ(statusA, 9);
  while (statusB == 0) {
    walkB.push_back(std::string(other, 6));
    otherLen = sizeof other;
    statusB = K().btrGetNext(b, other, &otherLen, 0);
  }
  EXPECT_EQ(statusB, 9);
  ASSERT_EQ(walkA.size(), static_cast<size_t>(kRecords));
  ASSERT_EQ(walkB.size(), static_cast<size_t>(kRecords));
  EXPECT_TRUE(std::is_sorted(walkA.begin(), walkA.end()));
  EXPECT_EQ(std::set<std::string>(walkB.begin(), walkB.end()).size(), walkB.size()) << "no record read twice";
  const auto byKey1 = [](const std::string& x, const std::string& y) {
    return std::make_pair(x.substr(4, 2), x.substr(0, 4)) < std::make_pair(y.substr(4, 2), y.substr(0, 4));
  };
  EXPECT_TRUE(std::is_sorted(walkB.begin(), walkB.end(), byKey1));
  for (int i = 0; i < kRecords; ++i) {
    char key[5];
    std::snprintf(key, sizeof key, "%04d", i);
    std::string stored;
    ASSERT_EQ(ReadEqual(b, key, stored), 0);
    EXPECT_EQ(stored.substr(6), i % 2 == 0 ? "-W" : "A-") << key;
  }
  CloseAndDestroy(a);
  CloseAndDestroy(b);
  CloseAndDestroy(w);
}

TEST_F(KettrelApiTest, WriteAfterGetNextActsOnTheRecordReadEvenWhenAnotherHandleReplacedIt) {
  // Rule: update and delete after get-next act on the record get-next read. When another
  // handle has meanwhile deleted it and inserted a new record with the same key, the write
  // answers 80 and the other handle's record stays as it was.
  for (const bool update : {true, false}) {
    SCOPED_TRACE(update ? "update" : "delete");
    const std::string path = Create(8, "0+4;4+2 dup", update ? "_update" : "_delete");
    const int32_t a = Open(path);
    const int32_t b = Open(path);
    for (const char* r : {"0001aa-1", "0002aa-2", "0003aa-3"}) ASSERT_EQ(Insert(b, r), 0);
    char data[8];
    int32_t len = sizeof data;
    ASSERT_EQ(K().btrGetFirst(a, data, &len, 0, 0), 0);
    ASSERT_EQ(K().btrGetNext(a, data, &len, 0), 0);
    ASSERT_EQ(std::string(data, 8), "0002aa-2");

    std::string record;
    ASSERT_EQ(ReadEqual(b, "0002", record), 0);
    ASSERT_EQ(K().btrDelete(b), 0);
    ASSERT_EQ(Insert(b, "0002bb-B"), 0);
    len = sizeof data;
    EXPECT_EQ(update ? K().btrUpdate(a, "0002cc-A", &len) : K().btrDelete(a), 80);
    ASSERT_EQ(ReadEqual(b, "0002", record), 0);
    EXPECT_EQ(record, "0002bb-B");

    // Without another writer, the write reaches the record read, and get-next goes on after it.
    ASSERT_EQ(K().btrGetFirst(a, data, &len, 0, 0), 0);
    len = sizeof data;
    ASSERT_EQ(K().btrGetNext(a, data, &len, 0), 0);
    len = sizeof data;
    ASSERT_EQ(update ? K().btrUpdate(a, "0002dd-A", &len) : K().btrDelete(a), 0);
    len = sizeof data;
    ASSERT_EQ(K().btrGetNext(a, data, &len, 0), 0);
    EXPECT_EQ(std::string(data, 4), "0003");
    EXPECT_EQ(ReadEqual(b, "0002", record), update ? 0 : 4);
    if (update) {
      EXPECT_EQ(record, "0002dd-A");
    }
    CloseAndDestroy(a);
    CloseAndDestroy(b);
  }
}

TEST_F(KettrelApiTest, WritesAfterGetNextAlongDuplicatesReachTheRecordReadAndARefusedInsertKeepsIt) {
  // Rule: along a duplicate key, update after get-next rewrites the record read even when
  // another handle has meanwhile deleted an earlier equal record; on either key a refused
  // insert keeps the current record and the position, and get-next at the end, after another
  // handle added an equal value, reads only the new record.
  for (const int16_t key : {int16_t{0}, int16_t{1}}) {
    SCOPED_TRACE("key " + std::to_string(key));
    const std::string path = Create(8, "0+4;4+2 dup", "_" + std::to_string(key));
    const int32_t a = Open(path);
    const int32_t b = Open(path);
    for (const char* r : {"0001aa-1", "0002aa-2", "0003aa-3", "0004aa-4", "0005bb-5", "0006bb-6"}) {
      ASSERT_EQ(Insert(b, r), 0);
    }
    char data[8];
    int32_t len = sizeof data;
    auto next = [&] { return NextText(a, 8); };
    ASSERT_EQ(K().btrGetFirst(a, data, &len, key, 0), 0);
    EXPECT_EQ(next(), "0002aa-2");
    EXPECT_EQ(next(), "0003aa-3");

    std::string record;
    ASSERT_EQ(ReadEqual(b, "0002", record), 0);
    ASSERT_EQ(K().btrDelete(b), 0);
    len = sizeof data;
    ASSERT_EQ(K().btrUpdate(a, "0003aa-X", &len), 0);
    ASSERT_EQ(ReadEqual(b, "0003", record), 0);
    EXPECT_EQ(record, "0003aa-X");
    ASSERT_EQ(ReadEqual(b, "0004", record), 0);
    EXPECT_EQ(record, "0004aa-4") << "the next equal record is untouched";

    EXPECT_EQ(next(), "0004aa-4");
    EXPECT_EQ(Insert(a, "0001zz-z"), 5);
    len = sizeof data;
    EXPECT_EQ(K().btrUpdate(a, "0004aa-Y", &len), 0) << "the refused insert kept the current record";
    EXPECT_EQ(next(), "0005bb-5");
    EXPECT_EQ(next(), "0006bb-6");
    EXPECT_EQ(next(), "status 9");

    // At the end: another handle deletes an earlier equal record and adds a new one.
    ASSERT_EQ(ReadEqual(b, "0005", record), 0);
    ASSERT_EQ(K().btrDelete(b), 0);
    ASSERT_EQ(Insert(b, "0007bb-7"), 0);
    EXPECT_EQ(next(), "0007bb-7");
    EXPECT_EQ(next(), "status 9");
    EXPECT_EQ(Insert(a, "0001zz-z"), 5);
    EXPECT_EQ(next(), "status 9") << "a refused insert at the end keeps the position";
    ASSERT_EQ(Insert(b, "0008bb-8"), 0);
    EXPECT_EQ(next(), "0008bb-8");

    // Another handle's write makes the last get-next seek afresh to the end; two inserts then
    // follow, the first refused, the second taken.
    ASSERT_EQ(Insert(b, "0000aa-0"), 0);
    EXPECT_EQ(next(), "status 9");
    EXPECT_EQ(Insert(a, "0001zz-z"), 5);
    EXPECT_EQ(Insert(a, "0009bb-9"), 0) << "the refused insert kept the position usable";
    EXPECT_EQ(next(), "status 9");
    CloseAndDestroy(a);
    CloseAndDestroy(b);
  }
}

// Writer: changes a record file through its own handle, in this process or in a child
// process forked before the test opens the file (commands over a pipe), as another program would.
class Writer {
public:
  Writer(const KettrelLibrary& k, const std::string& path, bool otherProcess) : k_(k), path_(path) {
    if (!otherProcess) {
      h_ = Open();
      return;
    }
    int toChild[2], toParent[2];
    if (pipe(toChild) != 0 || pipe(toParent) != 0) return;
    child_ = fork();
    if (child_ == 0) {
      close(toChild[1]);
      close(toParent[0]);
      h_ = Open();
      for (std::string command; ReadLine(toChild[0], command);) {
        const char status = static_cast<char>(Run(command));
        if (write(toParent[1], &status, 1) != 1) break;
      }
      _exit(0);
    }
    close(toChild[0]);
    close(toParent[1]);
    commands_ = toChild[1];
    answers_ = toParent[0];
  }
  ~Writer() {
    if (child_ > 0) {
      close(commands_);
      close(answers_);
      int status = 0;
      waitpid(child_, &status, 0);
    } else if (h_ != 0) {
      k_.btrClose(h_);
      k_.btrDestroy(h_);
    }
  }
  Writer(const Writer&) = delete;
  Writer& operator=(const Writer&) = delete;

  // Do: "I<record>" inserts, "D<key>" deletes, "U<key><record>" rewrites the record of key 0
  // <key> (4 bytes); "C" checkpoints the write-ahead log into the file. Answers the status.
  int Do(const std::string& command) {
    if (child_ <= 0) return Run(command);
    const std::string line = command + "\n";
    char status = -1;
    if (write(commands_, line.data(), line.size()) != static_cast<ssize_t>(line.size()) || read(answers_, &status, 1) != 1) {
      return -1;
    }
    return status;
  }

private:
  int32_t Open() const {
    const int32_t h = k_.KettrelOapi();
    return k_.btrOpen(h, "", path_.c_str(), 1, 1, 0) == 0 ? h : 0;
  }
  static bool ReadLine(int fd, std::string& line) {
    line.clear();
    for (char c; read(fd, &c, 1) == 1;) {
      if (c == '\n') return true;
      line += c;
    }
    return false;
  }
  int Run(const std::string& command) {
    char data[8];
    int32_t len = sizeof data;
    std::string key = command.substr(1, 4);
    switch (command[0]) {
      case 'I':
        len = 8;
        return k_.btrInsert(h_, command.data() + 1, &len, 0);
      case 'D':
        if (const int16_t s = k_.btrGetEqual(h_, data, &len, key.data(), 0, 0); s != 0) return s;
        return k_.btrDelete(h_);
      case 'U':
        if (const int16_t s = k_.btrGetEqual(h_, data, &len, key.data(), 0, 0); s != 0) return s;
        len = 8;
        return k_.btrUpdate(h_, command.data() + 5, &len);
      case 'C': {
        sqlite3* db = nullptr;
        std::string host;
        if (winenv::ResolvePath(path_, host) != 0 || sqlite3_open(host.c_str(), &db) != SQLITE_OK) return -1;
        int logFrames = 0, copied = 0;
        const int rc = sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, &logFrames, &copied);
        sqlite3_close(db);
        return rc == SQLITE_OK && copied == logFrames ? 0 : 100 + rc;
      }
    }
    return -1;
  }

  const KettrelLibrary& k_;
  std::string path_;
  int32_t h_ = 0;
  pid_t child_ = -1;
  int commands_ = -1, answers_ = -1;
};

TEST_F(KettrelApiTest, WalkSeesEveryChangeMadeWhileItIsUnderWay) {
  // Rule: get-next continues along the key from the record last read while the file is
  // unchanged, and after another handle's or process's write (also across a checkpoint of the
  // write-ahead log) reads on from that record's key as if seeking afresh: inserts before the
  // position are not read, inserts after it are, a deleted current record is not missed, and
  // a record whose key moved ahead is read at its new place (on the duplicate key, equal
  // values stay in insertion order).
  struct Case {
    const char* what;
    std::vector<std::string> changes;  // Writer commands, after the walk has read three records
    std::vector<std::string> rest;     // what the walk reads after them
    int16_t key = 0;
  };
  const std::vector<Case> cases = {
      {"nothing changes", {}, {"0040", "0050", "0060"}},
      {"insert before and after the current record", {"I0015bb-x", "I0035aa-y", "I0055cc-z"},
       {"0035", "0040", "0050", "0055", "0060"}},
      {"delete the current record", {"D0030"}, {"0040", "0050", "0060"}},
      {"delete the next record", {"D0040"}, {"0050", "0060"}},
      {"move the current record ahead", {"U00300058aa-m"}, {"0040", "0050", "0058", "0060"}},
      {"move the current record back", {"U00300001aa-m"}, {"0040", "0050", "0060"}},
      {"insert, then checkpoint the log", {"I0045aa-c", "C"}, {"0040", "0045", "0050", "0060"}},
      {"checkpoint only", {"C"}, {"0040", "0050", "0060"}},
      // Key 1 (dup) order: 0010 0030 0040 0050 (aa, by insertion), 0020 0060 (bb).
      {"on the dup key, a new equal value comes after the others", {"I0005aa-d"},
       {"0050", "0005", "0020", "0060"}, 1},
      {"on the dup key, delete the current record", {"D0040"}, {"0050", "0020", "0060"}, 1},
  };
  int file = 0;
  for (const bool otherProcess : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (otherProcess ? " (another process)" : " (another handle)"));
      const std::string path = FileName("_" + std::to_string(file++));
      ASSERT_EQ(K().btrCreateFile(path.c_str(), 8, "0+4;4+2 dup"), 0);
      Writer writer(K(), path, otherProcess);
      for (const char* r : {"0010aa-1", "0020bb-2", "0030aa-3", "0040aa-4", "0050aa-5", "0060bb-6"}) {
        ASSERT_EQ(writer.Do(std::string("I") + r), 0);
      }
      const int32_t h = Open(path);
      char data[8];
      int32_t len = sizeof data;
      std::vector<std::string> read;
      int16_t status = K().btrGetFirst(h, data, &len, c.key, 0);
      for (int i = 0; status == 0 && i < 2; ++i) {
        read.emplace_back(data, 4);
        len = sizeof data;
        status = K().btrGetNext(h, data, &len, 0);
      }
      ASSERT_EQ(status, 0);
      read.emplace_back(data, 4);
      for (const std::string& change : c.changes) ASSERT_EQ(writer.Do(change), 0) << change;
      std::vector<std::string> rest;
      for (len = sizeof data; (status = K().btrGetNext(h, data, &len, 0)) == 0; len = sizeof data) rest.emplace_back(data, 4);
      EXPECT_EQ(status, 9);
      EXPECT_EQ(rest, c.rest) << "after reading " << read[0] << " " << read[1] << " " << read[2];
      CloseAndDestroy(h);
    }
  }
}

TEST_F(KettrelApiTest, ScanOfDuplicatesSeesEachRecordOnceWhileAnotherHandleMovesThem) {
  // Rule: a scan along a duplicate key reads each equal record once, in insertion order, while
  // another handle rewrites the records it has read to a greater key value.
  const std::string path = Create(8, "0+4;4+2 dup");
  const int32_t reader = Open(path);
  const int32_t writer = Open(path);
  for (const char* r : {"0001dd-1", "0002ee-2", "0003dd-3", "0004dd-4", "0005aa-5"}) ASSERT_EQ(Insert(writer, r), 0);

  std::string key = "dd";
  char data[8];
  int32_t len = sizeof data;
  std::vector<std::string> moved;
  for (int16_t s = K().btrGetGreaterOrEqual(reader, data, &len, key.data(), 1, 0); s == 0 && data[4] == 'd';
       len = sizeof data, s = K().btrGetNext(reader, data, &len, 0)) {
    std::string record;
    ASSERT_EQ(ReadEqual(writer, std::string(data, 4), record), 0);
    record.replace(4, 2, "ff");
    int32_t writeLen = 8;
    ASSERT_EQ(K().btrUpdate(writer, record.data(), &writeLen), 0);
    moved.push_back(std::string(data, 4));
  }
  EXPECT_EQ(moved, (std::vector<std::string>{"0001", "0003", "0004"}));
  CloseAndDestroy(reader);
  CloseAndDestroy(writer);
}

TEST_F(KettrelApiTest, ReadIntoShorterBufferCopiesWhatFits) {
  // Rule: a read copies min(buffer, record) bytes, sets the length to them and answers 0; the
  // caller's bytes beyond its given length are untouched.
  const int32_t h = Fixture();
  for (int32_t given : {0, 8, 19, 20, 64}) {
    SCOPED_TRACE(given);
    char data[80];
    std::memset(data, '#', sizeof data);
    int32_t len = given;
    std::string key = "A\0\0\0"s;
    ASSERT_EQ(K().btrGetEqual(h, data, &len, key.data(), 0, 0), 0);
    const int32_t expected = std::min(given, 20);
    EXPECT_EQ(len, expected);
    EXPECT_EQ(std::string(data, expected), FixtureRecords()[1].substr(0, expected));
    EXPECT_EQ(data[expected], '#');
  }
  // A short read still moves the position: get-next goes on from it.
  char data[8];
  int32_t len = sizeof data;
  ASSERT_EQ(K().btrGetNext(h, data, &len, 0), 0);
  EXPECT_EQ(std::string(data, 4), "A\x7f\x7f\x7f");
  CloseAndDestroy(h);
}

TEST_F(KettrelApiTest, RecordsOfAnotherLengthAreRefusedAndVariableFilesTakeAnyLength) {
  // Rule: a file of fixed length takes records of exactly that length (22 and nothing written
  // otherwise); a file created with length 0 takes 1..65536 bytes, keys beyond a record read zeros.
  const int32_t fixed = Fixture();
  for (int32_t length : {0, 19, 21}) {
    std::string record = Rec("Q000", "qq", "qq", "qqq", "RX");
    record.resize(static_cast<size_t>(length), 'x');
    int32_t len = length;
    EXPECT_EQ(K().btrInsert(fixed, record.data(), &len, 0), 22) << length;
  }
  std::string record;
  ASSERT_EQ(ReadEqual(fixed, "A\0\0\0"s, record), 0);
  std::string changed = record.substr(0, 19);
  int32_t len = 19;
  EXPECT_EQ(K().btrUpdate(fixed, changed.data(), &len), 22);
  EXPECT_EQ(Scan(fixed, 0), (std::vector<std::string>{"R1", "R2", "R3", "R4", "R5", "R6"}));
  ASSERT_EQ(ReadEqual(fixed, "A\0\0\0"s, record), 0);
  EXPECT_EQ(record, FixtureRecords()[1]);
  CloseAndDestroy(fixed);

  const int32_t h = Open(Create(0, "0+4", "_var"));
  const std::vector<std::string> records = {"ab", std::string(300, 'c'), std::string(65536, 'd')};
  for (const std::string& r : records) EXPECT_EQ(Insert(h, r), 0) << r.size();
  for (size_t length : {size_t{0}, size_t{65537}}) EXPECT_EQ(Insert(h, std::string(length, 'e')), 22) << length;
  std::vector<char> buffer(64026);
  std::string key = "ab\0\0"s;
  len = static_cast<int32_t>(buffer.size());
  ASSERT_EQ(K().btrGetEqual(h, buffer.data(), &len, key.data(), 0, 0), 0);
  EXPECT_EQ(len, 2);
  len = static_cast<int32_t>(buffer.size());
  ASSERT_EQ(K().btrGetNext(h, buffer.data(), &len, 0), 0);
  EXPECT_EQ(len, 300);
  len = static_cast<int32_t>(buffer.size());
  ASSERT_EQ(K().btrGetNext(h, buffer.data(), &len, 0), 0);
  EXPECT_EQ(len, 64026) << "the memo buffer takes what fits";
  CloseAndDestroy(h);
}

TEST_F(KettrelApiTest, ReadOnlyOpenReadsButRefusesWrites) {
  // Rule: option 2 = 0 opens the file read-only: reads work, insert/update/delete answer 46
  // and change nothing.
  const int32_t writer = Fixture();
  const std::string path = FileName();
  const int32_t h = Open(path, 0);
  std::string record;
  ASSERT_EQ(ReadEqual(h, "B\0\0\0"s, record), 0);
  int32_t len = 20;
  EXPECT_EQ(K().btrUpdate(h, Rec("B\0\0\0"s, "zz", "zz", "zzz", "RZ").data(), &len), 46);
  EXPECT_EQ(K().btrDelete(h), 46);
  EXPECT_EQ(Insert(h, Rec("C000", "zz", "zz", "zzz", "R7")), 46);
  EXPECT_EQ(Scan(writer, 0), (std::vector<std::string>{"R1", "R2", "R3", "R4", "R5", "R6"}));
  ASSERT_EQ(ReadEqual(writer, "B\0\0\0"s, record), 0);
  EXPECT_EQ(record, FixtureRecords()[4]);
  CloseAndDestroy(h);
  CloseAndDestroy(writer);
}

TEST_F(KettrelApiTest, MachineFaultsFailChosenWritesOfAnApFileAndWriteNothing) {
  // Rule: a recordfail fault of the machine's table fails the writes it lists on the record
  // file it names (any spelling of the path) with its status, a denywrite fault answers 46 to
  // every write; nothing is written, and other writes and other files go on.
  struct ClearFaultsAtEnd {
    ~ClearFaultsAtEnd() { SharedMachine().ClearFaults(); }
  } clearAtEnd;
  struct Case {
    const char* kind;
    const char* argument;
    int16_t insert, update, erase;  // the statuses the writes answer
  };
  const Case cases[] = {
      {"recordfail", "update:2", 0, 2, 0},
      {"recordfail", "insert:5, delete", 5, 0, 2},
      {"recordfail", "", 2, 2, 2},
      {"denywrite", "", 46, 46, 46},
  };
  const int32_t other = Open(Create(20, kFixtureSpec, "_other"));
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(std::string(c.kind) + " | " + c.argument);
    const std::string path = Create(20, "0+4", "_AP" + std::to_string(i));
    const int32_t h = Open(path);
    const std::string original = Rec("AAAA", "xx", "aa", "001", "R1");
    ASSERT_EQ(Insert(h, original), 0);
    std::string faultPath = path;
    std::transform(faultPath.begin(), faultPath.end(), faultPath.begin(), [](unsigned char ch) { return std::tolower(ch); });
    SharedMachine().AddFault(c.kind, faultPath, c.argument);

    EXPECT_EQ(Insert(other, Rec("Q00" + std::to_string(i), "qq", "q" + std::to_string(i), "qqq", "RQ")), 0)
        << "another file is not touched by the fault";
    EXPECT_EQ(Insert(h, Rec("BBBB", "xx", "bb", "001", "R2")), c.insert);
    std::string record;
    ASSERT_EQ(ReadEqual(h, "AAAA", record), 0);
    const std::string changed = Rec("AAAA", "yy", "aa", "001", "R9");
    int32_t len = 20;
    EXPECT_EQ(K().btrUpdate(h, changed.data(), &len), c.update);
    ASSERT_EQ(ReadEqual(h, "AAAA", record), 0);
    EXPECT_EQ(record, c.update == 0 ? changed : original) << "a failed update writes nothing";
    EXPECT_EQ(K().btrDelete(h), c.erase);

    SharedMachine().ClearFaults();
    std::vector<std::string> expected;
    if (c.erase != 0) expected.push_back(c.update == 0 ? "R9" : "R1");
    if (c.insert == 0) expected.push_back("R2");
    EXPECT_EQ(Scan(h, 0), expected);
    EXPECT_EQ(Insert(h, Rec("CCCC", "xx", "cc", "001", "R3")), 0) << "writes go on once the fault is gone";
    CloseAndDestroy(h);
  }
  CloseAndDestroy(other);
}

TEST_F(KettrelApiTest, FullDiskAnswersDiskFullNotNotARecordFile) {
  // Rule: a record file whose disk is full (the machine's diskfull fault: SQLite meets its own
  // "disk full") answers 18 "Disk full" to the write that needs room, never 30 "Not a record
  // file"; what was stored stays readable, and writes go on once there is room again.
  struct ClearFaultsAtEnd {
    ~ClearFaultsAtEnd() { SharedMachine().ClearFaults(); }
  } clearAtEnd;
  const std::string path = Create(20, "0+4", "_full");
  auto key = [](int n) {
    return std::string{static_cast<char>(n >> 24), static_cast<char>(n >> 16), static_cast<char>(n >> 8),
                       static_cast<char>(n)};
  };
  int32_t h = Open(path);
  ASSERT_EQ(Insert(h, Rec(key(0), "xx", "aa", "001", "R0")), 0);
  CloseAndDestroy(h);
  SharedMachine().AddFault("diskfull", path);
  h = Open(path);
  int16_t status = 0;
  int n = 1;
  for (; n < 20000 && status == 0; ++n) status = Insert(h, Rec(key(n), "xx", "aa", "001", "RN"));
  EXPECT_EQ(status, kDiskFull) << "after " << n << " inserts";
  EXPECT_EQ(StatusName(status), "Disk full");
  std::string record;
  EXPECT_EQ(ReadEqual(h, key(0), record), 0);
  CloseAndDestroy(h);
  SharedMachine().ClearFaults();
  h = Open(path);
  EXPECT_EQ(Insert(h, Rec(key(n), "xx", "aa", "001", "RN")), 0) << "writes go on once there is room";
  CloseAndDestroy(h);
}

std::string Hex(const std::string& bytes) {
  static const char* digits = "0123456789ABCDEF";
  std::string out = "X'";
  for (unsigned char c : bytes) {
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out + "'";
}

TEST_F(KettrelApiTest, RecordFileEditedWithStockSqliteKeepsItsKeys) {
  // Rule: the key columns derive from the record bytes, so records changed or added with the
  // stock sqlite3 program are found by their new keys and walked in key order; a record that
  // is not a blob of the file's length, or repeats a unique key, is refused; and a new id
  // stays above every id given, also after the last record is deleted.
  const int32_t h = Fixture();
  const std::string host = SharedMachine().HostPath(FileName());
  std::string out;
  const std::string r5 = FixtureRecords()[4];
  const std::string moved = "\0\0\0\0"s + r5.substr(4);
  EXPECT_EQ(testkit::RunStockSqlite(host, "UPDATE records SET data = " + Hex(moved) + " WHERE k0 = " + Hex("B\0\0\0"s) + ";", out), 0) << out;
  const std::string r7 = Rec("C000", "dd", "qq", "007", "R7");
  EXPECT_EQ(testkit::RunStockSqlite(host, "INSERT INTO records(data) VALUES(" + Hex(r7) + ");", out), 0) << out;

  std::string record;
  EXPECT_EQ(ReadEqual(h, "B\0\0\0"s, record), 4) << "the old key is gone";
  ASSERT_EQ(ReadEqual(h, "\0\0\0\0"s, record), 0);
  EXPECT_EQ(record, moved);
  ASSERT_EQ(ReadEqual(h, "qq007", record, 2), 0) << "a record added outside is found by its two-segment key";
  EXPECT_EQ(record, r7);
  EXPECT_EQ(Scan(h, 0), (std::vector<std::string>{"R5", "R1", "R2", "R3", "R4", "R7", "R6"}));
  EXPECT_EQ(Scan(h, 1), (std::vector<std::string>{"R6", "R4", "R2", "R3", "R5", "R7", "R1"}));

  const struct {
    const char* what;
    std::string sql;
  } refused[] = {
      {"a record of another length", "INSERT INTO records(data) VALUES(X'0102');"},
      {"a record written as text", "UPDATE records SET data = " + Hex(moved) + " || '' WHERE k0 = X'00000000';"},
      {"a repeated unique key", "INSERT INTO records(data) VALUES(" + Hex(Rec("C000", "zz", "zz", "zzz", "R8")) + ");"},
  };
  for (const auto& c : refused) {
    EXPECT_NE(testkit::RunStockSqlite(host, c.sql, out), 0) << c.what;
  }
  EXPECT_EQ(testkit::RunStockSqlite(host, "PRAGMA integrity_check; SELECT count(*) FROM records;", out), 0);
  EXPECT_EQ(out, "ok\n7\n");

  ASSERT_EQ(ReadEqual(h, "C000", record), 0);
  ASSERT_EQ(K().btrDelete(h), 0) << "the record with the largest id";
  ASSERT_EQ(Insert(h, Rec("D000", "dd", "dd", "008", "R8")), 0);
  EXPECT_EQ(testkit::RunStockSqlite(host, "SELECT (SELECT id FROM records WHERE k0 = X'44303030') > 7;", out), 0);
  EXPECT_EQ(out, "1\n") << "the deleted record's id is not given again";
  EXPECT_EQ(Scan(h, 1), (std::vector<std::string>{"R6", "R4", "R2", "R3", "R5", "R8", "R1"}));
  CloseAndDestroy(h);

  // A header whose key specification no longer agrees with the key columns is refused.
  EXPECT_EQ(testkit::RunStockSqlite(host, "UPDATE kettrel_file SET key_spec = '0+2;4+2 dup;6+2,10+3';", out), 0) << out;
  const int32_t reopened = K().KettrelOapi();
  EXPECT_EQ(K().btrOpen(reopened, "", FileName().c_str(), 1, 1, 0), 30);
  K().btrDestroy(reopened);
}

TEST_F(KettrelApiTest, DuplicateOnUniqueKeyAnswers5AndWritesNothing) {
  // Rule: an insert or update that repeats a unique key's value answers 5 and writes nothing;
  // a dup key takes repeats.
  const int32_t h = Fixture();
  EXPECT_EQ(Insert(h, Rec("A\0\0\0"s, "qq", "qq", "qqq", "RX")), 5) << "key 0 repeats";
  EXPECT_EQ(Insert(h, Rec("C000", "qq", "aa", "001", "RX")), 5) << "two-segment key 2 repeats";
  EXPECT_EQ(Insert(h, Rec("C000", "dd", "qq", "qqq", "R7")), 0) << "key 1 allows repeats";

  std::string record;
  ASSERT_EQ(ReadEqual(h, "B\0\0\0"s, record), 0);
  const std::string clash = Rec("B\0\0\0"s, "dd", "aa", "000", "R5");  // key 2 of R2
  int32_t len = 20;
  EXPECT_EQ(K().btrUpdate(h, clash.data(), &len), 5);
  ASSERT_EQ(ReadEqual(h, "B\0\0\0"s, record), 0);
  EXPECT_EQ(record, FixtureRecords()[4]);
  EXPECT_EQ(Scan(h, 0), (std::vector<std::string>{"R1", "R2", "R3", "R4", "R5", "R7", "R6"}));
  CloseAndDestroy(h);
}

TEST_F(KettrelApiTest, CallsAnswerTheirErrorStatuses) {
  // Rule: unknown or unopened handle 3; bad key number 6; update/delete/next without a
  // current record 8; missing file 12; a file that is not a record file 30.
  const std::string path = Create(20, kFixtureSpec);
  const int32_t destroyed = K().KettrelOapi();
  K().btrDestroy(destroyed);
  const int32_t unopened = K().KettrelOapi();
  char data[32];
  char key[32] = {};
  for (int32_t h : {0, -1, 999, 40000, destroyed, unopened}) {
    SCOPED_TRACE(h);
    int32_t len = sizeof data;
    if (h != unopened) {
      EXPECT_EQ(K().btrOpen(h, "", path.c_str(), 1, 1, 0), 3);
    }
    EXPECT_EQ(K().btrVersion(h, data), 3);
    EXPECT_EQ(K().btrGetEqual(h, data, &len, key, 0, 0), 3);
    EXPECT_EQ(K().btrGetGreater(h, data, &len, key, 0, 0), 3);
    EXPECT_EQ(K().btrGetGreaterOrEqual(h, data, &len, key, 0, 0), 3);
    EXPECT_EQ(K().btrGetLess(h, data, &len, key, 0, 0), 3);
    EXPECT_EQ(K().btrGetFirst(h, data, &len, 0, 0), 3);
    EXPECT_EQ(K().btrGetNext(h, data, &len, 0), 3);
    EXPECT_EQ(K().btrInsert(h, data, &len, 0), 3);
    EXPECT_EQ(K().btrUpdate(h, data, &len), 3);
    EXPECT_EQ(K().btrDelete(h), 3);
    EXPECT_EQ(K().btrClose(h), 3);
    EXPECT_EQ(len, static_cast<int32_t>(sizeof data));
  }
  K().btrDestroy(unopened);

  const int32_t h = Open(path);
  int32_t len = sizeof data;
  EXPECT_EQ(K().btrGetFirst(h, data, &len, 3, 0), 6);
  EXPECT_EQ(K().btrUpdate(h, data, &len), 8);
  EXPECT_EQ(K().btrDelete(h), 8);
  EXPECT_EQ(K().btrGetNext(h, data, &len, 0), 8);
  EXPECT_EQ(K().btrGetFirst(h, data, &len, 0, 0), 9) << "an empty file";
  std::string record;
  ASSERT_EQ(Insert(h, Rec("A000", "dd", "aa", "000", "R1")), 0);
  ASSERT_EQ(ReadEqual(h, "ZZZZ", record), 4);
  len = 20;
  EXPECT_EQ(K().btrUpdate(h, data, &len), 8) << "a failed get leaves no current record";
  CloseAndDestroy(h);

  testkit::TempMachine& machine = SharedMachine();
  machine.WriteFile(FileName("_text"), "this is not a record file\r\n");
  machine.WriteFile(FileName("_folder\\inside"), "x");
  {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(machine.HostPath(FileName("_other")).c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE t(a); INSERT INTO t VALUES(1);", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
  }
  machine.WriteFile(FileName("_empty"), "");
  const std::vector<std::pair<std::string, int16_t>> opens = {
      {FileName("_missing"), 12}, {"C:\\no such folder\\ap", 12}, {"Q:\\data\\ap", 12},
      {FileName("_text"), 30},    {FileName("_folder"), 30},     {FileName("_other"), 30},
      {FileName("_empty"), 30},
  };
  for (const auto& [file, expected] : opens) {
    const int32_t handle = K().KettrelOapi();
    EXPECT_EQ(K().btrOpen(handle, "", file.c_str(), 1, 1, 0), expected) << file;
    EXPECT_EQ(K().btrGetFirst(handle, data, &len, 0, 0), 3) << "nothing is open after a failed open";
    K().btrDestroy(handle);
  }
  EXPECT_EQ(machine.ReadFile(FileName("_text")), "this is not a record file\r\n") << "a refused file is left alone";
}

TEST_F(KettrelApiTest, TransactionCallsJoinEveryHandleOfTheFileAndAnswerTheirStatuses) {
  // Rule: a transaction begun on one handle takes the writes of every handle of the file;
  // abort discards them, end keeps them; a second begin answers 37, end or abort without one
  // 39, a handle with no file 3, a read-only handle 46.
  const std::string path = Create(20, kFixtureSpec);
  const int32_t h = Open(path);
  const int32_t other = Open(path);
  const int32_t readOnly = Open(path, 0);
  const int32_t closed = K().KettrelOapi();
  EXPECT_EQ(K().btrEndTransaction(h), 39);
  EXPECT_EQ(K().btrAbortTransaction(h), 39);
  EXPECT_EQ(K().btrBeginTransaction(closed), 3);
  EXPECT_EQ(K().btrBeginTransaction(readOnly), 46);
  for (const bool keep : {false, true}) {
    ASSERT_EQ(K().btrBeginTransaction(h), 0);
    EXPECT_EQ(K().btrBeginTransaction(other), 37);
    EXPECT_EQ(Insert(other, FixtureRecords()[0]), 0);
    EXPECT_EQ(keep ? K().btrEndTransaction(h) : K().btrAbortTransaction(other), 0);
    EXPECT_EQ(Scan(h, 0), keep ? std::vector<std::string>{"R1"} : std::vector<std::string>{}) << keep;
  }
  for (const int32_t handle : {h, other, readOnly, closed}) CloseAndDestroy(handle);
}

TEST_F(KettrelApiTest, CreateFileRefusesBadSpecificationsAndNeverReplacesAFile) {
  // Rule: btrCreateFile answers 27 for a bad key specification, 28 for a bad record length,
  // 59 for an existing file (whose records stay), 12 for a missing folder.
  const int32_t h = Fixture();
  const std::string existing = FileName();
  const std::vector<std::tuple<std::string, int32_t, const char*, int16_t>> cases = {
      {existing, 20, "0+4", 59},
      {FileName("_a"), 20, "", 27},
      {FileName("_b"), 20, "0+0", 27},
      {FileName("_c"), 20, "4", 27},
      {FileName("_d"), 20, "0+4;", 27},
      {FileName("_e"), 20, "18+3", 27},
      {FileName("_f"), -1, "0+4", 28},
      {FileName("_g"), 65537, "0+4", 28},
      {"C:\\no such folder\\ap", 20, "0+4", 12},
  };
  for (const auto& [path, length, spec, expected] : cases) {
    EXPECT_EQ(K().btrCreateFile(path.c_str(), length, spec), expected) << path << " " << spec;
  }
  EXPECT_EQ(K().btrCreateFile(FileName("_h").c_str(), 20, nullptr), 27);
  EXPECT_EQ(K().btrCreateFile(nullptr, 20, "0+4"), 12);
  EXPECT_EQ(Scan(h, 0).size(), 6u);
  const int32_t other = K().KettrelOapi();
  EXPECT_EQ(K().btrOpen(other, "", FileName("_a").c_str(), 1, 1, 0), 12) << "a refused create leaves no file";
  K().btrDestroy(other);
  CloseAndDestroy(h);
}

TEST_F(KettrelApiTest, KeySpecificationsPastTheLimitsAreRefusedAtCreateAndOpen) {
  // Rule: a file header is outside input: a key specification past the record manager's
  // limits answers 27 on open as on creation, and the file is left as it was.
  EXPECT_EQ(K().btrCreateFile(FileName("_long").c_str(), 300, "0+256"), 27);
  const std::string path = Create(300, "0+255");
  testkit::TempMachine& machine = SharedMachine();
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(machine.HostPath(path).c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, "UPDATE kettrel_file SET key_spec = '0+200,100+200'", nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(db);
  const int32_t handle = K().KettrelOapi();
  EXPECT_EQ(K().btrOpen(handle, "", path.c_str(), 1, 1, 0), 27);
  K().btrDestroy(handle);
}

TEST_F(KettrelApiTest, HandlesStayIn16BitsAndAreReusedOnlyAfterDestroy) {
  // Rule: handles lie in 1..32767; a live handle's number is never given again; a destroyed
  // handle answers 3.
  const std::string path = Create(20, kFixtureSpec);
  std::set<int32_t> live;
  for (int i = 0; i < 50; ++i) live.insert(Open(path));
  ASSERT_EQ(live.size(), 50u);
  for (int i = 0; i < 40000; ++i) {
    const int32_t h = K().KettrelOapi();
    ASSERT_GE(h, 1);
    ASSERT_LE(h, 32767);
    ASSERT_EQ(live.count(h), 0u) << "handle " << h << " is still in use";
    if (i % 1000 == 0) {
      ASSERT_EQ(K().btrOpen(h, "", path.c_str(), 1, 1, 0), 0);
      ASSERT_EQ(K().btrClose(h), 0);
    }
    K().btrDestroy(h);
    ASSERT_EQ(K().btrClose(h), 3);
  }
  char data[20];
  for (int32_t h : live) {
    int32_t len = sizeof data;
    EXPECT_EQ(K().btrGetFirst(h, data, &len, 0, 0), 9) << "live handles keep their files";
    CloseAndDestroy(h);
  }
}

TEST_F(KettrelApiTest, FailuresNameTheCallersSourceInTheTrace) {
  // Rule: BFSetKettrelSourceFile records source and line per handle; a failed call writes them
  // to the trace, a successful one writes nothing.
  const std::string trace = SharedMachine().Folder() + "/kettrel-trace.txt";
  ASSERT_EQ(setenv(kTraceVariable, trace.c_str(), 1), 0);
  const std::string path = Create(20, kFixtureSpec);
  const int32_t h = K().KettrelOapi();
  K().BFSetKettrelSourceFile(h, "Tellary.BankPro", 491);
  EXPECT_EQ(K().btrOpen(h, "", path.c_str(), 1, 1, 0), 0);
  EXPECT_EQ(K().btrClose(h), 0);
  EXPECT_EQ(K().btrOpen(h, "", FileName("_missing").c_str(), 1, 1, 0), 12);
  K().btrDestroy(h);
  unsetenv(kTraceVariable);

  std::ifstream in(trace);
  std::stringstream text;
  text << in.rdbuf();
  const std::string lines = text.str();
  EXPECT_EQ(std::count(lines.begin(), lines.end(), '\n'), 1) << "only the failed open is traced:\n" << lines;
  EXPECT_NE(lines.find("btrOpen(" + std::to_string(h) + ") status 12 at Tellary.BankPro:491 path " +
                       FileName("_missing")),
            std::string::npos)
      << lines;
}

TEST_F(KettrelApiTest, VersionAnswersThreeFiveByteRecords) {
  // Rule: btrVersion on an open handle fills 15 bytes: version, revision (16-bit little-endian)
  // and platform letter of this record manager, then two empty records.
  const int32_t unopened = K().KettrelOapi();
  unsigned char buffer[16];
  std::memset(buffer, 0xEE, sizeof buffer);
  EXPECT_EQ(K().btrVersion(unopened, buffer), 3);
  EXPECT_EQ(buffer[0], 0xEE);
  K().btrDestroy(unopened);
  const int32_t h = Open(Create(20, kFixtureSpec));
  ASSERT_EQ(K().btrVersion(h, buffer), 0);
  const unsigned char expected[15] = {1, 0, 0, 0, 'U', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(std::memcmp(buffer, expected, 15), 0);
  EXPECT_EQ(buffer[15], 0xEE);
  CloseAndDestroy(h);
}

TEST_F(KettrelApiTest, TwoProcessesInsertingAtOnceLoseNothing) {
  // Rule: two processes inserting into one file at the same time both succeed for every
  // record, and every record is there afterwards; also when the second is forked while the
  // first has the file open in the middle of a walk (the child opens a file of its own).
  for (const bool openBeforeFork : {false, true}) {
    SCOPED_TRACE(openBeforeFork ? "file open before the fork" : "file opened after the fork");
    const std::string path = Create(16, "0+8", openBeforeFork ? "_open" : "_closed");
    constexpr int kPerProcess = 400;
    int32_t early = 0;
    if (openBeforeFork) {
      early = Open(path);
      for (const char* r : {"a0000000-payload", "a0000001-payload"}) ASSERT_EQ(Insert(early, r), 0);
      char data[16];
      int32_t len = sizeof data;
      ASSERT_EQ(K().btrGetFirst(early, data, &len, 0, 0), 0);
      len = sizeof data;
      ASSERT_EQ(K().btrGetNext(early, data, &len, 0), 0);
    }
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    auto insertAll = [&](char prefix) {
      const int32_t h = K().KettrelOapi();
      int failures = K().btrOpen(h, "", path.c_str(), 1, 1, 0) != 0 ? 1 : 0;
      for (int i = 0; i < kPerProcess; ++i) {
        char record[17];
        std::snprintf(record, sizeof record, "%c%07d-payload", prefix, i);
        int32_t len = 16;
        if (K().btrInsert(h, record, &len, 0) != 0) ++failures;
      }
      K().btrClose(h);
      K().btrDestroy(h);
      return failures;
    };
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      char go = 0;
      const bool started = read(ready[0], &go, 1) == 1;
      _exit(started ? std::min(insertAll('c'), 100) : 101);
    }
    ASSERT_EQ(write(ready[1], "g", 1), 1);
    const int parentFailures = insertAll('p');
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    close(ready[0]);
    close(ready[1]);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "child failures";
    EXPECT_EQ(parentFailures, 0);
    if (early != 0) CloseAndDestroy(early);

    const int32_t h = Open(path);
    char data[16];
    int32_t len = sizeof data;
    int count[2] = {0, 0};
    for (int16_t s = K().btrGetFirst(h, data, &len, 0, 0); s == 0; len = sizeof data, s = K().btrGetNext(h, data, &len, 0)) {
      if (data[0] != 'a') ++count[data[0] == 'c' ? 0 : 1];
    }
    EXPECT_EQ(count[0], kPerProcess);
    EXPECT_EQ(count[1], kPerProcess);
    CloseAndDestroy(h);
  }
}

TEST_F(KettrelApiTest, UpdateOrDeleteOfARecordAnotherHandleWroteSinceItWasReadAnswers80) {
  // Rule: an update or delete of the current record answers 80 and writes nothing when
  // another handle has changed or deleted that record since this handle read it (by a get,
  // with or without a lock bias, or by get-next); the other's record stays, and the handle
  // reads it again and writes. Its own writes never conflict with its next one.
  enum class Other { kUpdate, kDelete, kReplace };
  struct Case {
    const char* name;
    bool walk;      // read by get-first and get-next, else get-equal
    int16_t lock;   // the lock bias of the read
    Other other;
    bool update;    // the handle's write: update, else delete
  };
  const Case cases[] = {
      {"get-equal, other updates, update", false, 0, Other::kUpdate, true},
      {"get-equal, other updates, delete", false, 0, Other::kUpdate, false},
      {"get-equal, other deletes, update", false, 0, Other::kDelete, true},
      {"get-equal with lock 100, other updates, update", false, 100, Other::kUpdate, true},
      {"get-equal with lock 200, other replaces, update", false, 200, Other::kReplace, true},
      {"get-equal with lock 300, other updates, delete", false, 300, Other::kUpdate, false},
      {"get-equal with lock 400, other deletes, delete", false, 400, Other::kDelete, false},
      {"get-next, other updates, update", true, 0, Other::kUpdate, true},
      {"get-next with lock 100, other updates, delete", true, 100, Other::kUpdate, false},
      {"get-next, other replaces, delete", true, 0, Other::kReplace, false},
  };
  int round = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = Create(8, "0+4;4+2 dup", "_" + std::to_string(round++));
    const int32_t a = Open(path);
    const int32_t b = Open(path);
    for (const char* r : {"0001aa-1", "0002aa-2", "0003aa-3"}) ASSERT_EQ(Insert(b, r), 0);
    char data[8];
    int32_t len = sizeof data;
    char key[8] = "0002";
    if (c.walk) {
      ASSERT_EQ(K().btrGetFirst(a, data, &len, 0, c.lock), 0);
      len = sizeof data;
      ASSERT_EQ(K().btrGetNext(a, data, &len, c.lock), 0);
    } else {
      ASSERT_EQ(K().btrGetEqual(a, data, &len, key, 0, c.lock), 0);
    }
    ASSERT_EQ(std::string(data, 8), "0002aa-2");

    std::string record;
    ASSERT_EQ(ReadEqual(b, "0002", record), 0);
    len = sizeof data;
    if (c.other == Other::kUpdate) {
      ASSERT_EQ(K().btrUpdate(b, "0002bb-B", &len), 0);
    } else {
      ASSERT_EQ(K().btrDelete(b), 0);
      if (c.other == Other::kReplace) {
        ASSERT_EQ(Insert(b, "0002bb-B"), 0);
      }
    }
    const std::string others = c.other == Other::kDelete ? "" : "0002bb-B";

    len = sizeof data;
    EXPECT_EQ(c.update ? K().btrUpdate(a, "0002cc-A", &len) : K().btrDelete(a), 80);
    EXPECT_EQ(ReadEqual(b, "0002", record), others.empty() ? 4 : 0);
    EXPECT_EQ(record, others) << "the other's write stays";
    len = sizeof data;
    EXPECT_EQ(c.update ? K().btrUpdate(a, "0002cc-A", &len) : K().btrDelete(a), 80) << "until read again";

    if (!others.empty()) {
      // Read again, the write goes through; the handle's own writes follow one another.
      len = sizeof data;
      ASSERT_EQ(K().btrGetEqual(a, data, &len, key, 0, c.lock), 0);
      len = sizeof data;
      if (c.update) {
        EXPECT_EQ(K().btrUpdate(a, "0002cc-A", &len), 0);
        EXPECT_EQ(K().btrUpdate(a, "0002dd-A", &len), 0);
      }
      EXPECT_EQ(K().btrDelete(a), 0);
      EXPECT_EQ(ReadEqual(b, "0002", record), 4);
    }
    for (const char* untouched : {"0001aa-1", "0003aa-3"}) {
      EXPECT_EQ(ReadEqual(b, std::string(untouched, 4), record), 0);
      EXPECT_EQ(record, untouched);
    }
    CloseAndDestroy(a);
    CloseAndDestroy(b);
  }
}

TEST_F(KettrelApiTest, WorkstationsCountingOnOneRecordLoseNoUpdate) {
  // Rule: two processes (or two threads, each with its own handle) each read a counter,
  // add one and update it, 2000 times. A loser answers 80 and writes nothing over the
  // winner: with a retry on 80 the count is exact; without, it is the number of updates
  // that answered 0. No call answers anything but 0 or 80.
  constexpr int kRounds = 2000;
  struct Case {
    const char* name;
    bool processes;
    bool retry;
  };
  const Case cases[] = {
      {"two processes, retry on 80", true, true},
      {"two processes, no retry", true, false},
      {"two threads, retry on 80", false, true},
      {"two threads, no retry", false, false},
  };
  int round = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = Create(16, "0+4", "_" + std::to_string(round++));
    {
      const int32_t h = Open(path);
      ASSERT_EQ(Insert(h, "CNT 000000000000"), 0);
      CloseAndDestroy(h);
    }
    // Count: the rounds; answers the updates that answered 0, or -1 after any other status.
    auto count = [&]() -> int {
      const int32_t h = K().KettrelOapi();
      if (K().btrOpen(h, "", path.c_str(), 1, 1, 0) != 0) return -1;
      int written = 0;
      for (int i = 0; i < kRounds && written >= 0; ++i) {
        for (bool again = true; again;) {
          char data[17] = {};
          int32_t len = 16;
          char key[4] = {'C', 'N', 'T', ' '};
          if (K().btrGetEqual(h, data, &len, key, 0, 0) != 0) {
            written = -1;
            break;
          }
          char digits[24];
          std::snprintf(digits, sizeof digits, "%012ld", std::strtol(std::string(data + 4, 12).c_str(), nullptr, 10) + 1);
          std::memcpy(data + 4, digits, 12);
          len = 16;
          const int16_t status = K().btrUpdate(h, data, &len);
          if (status == 0) ++written;
          if (status != 0 && status != 80) written = -1;
          again = status == 80 && c.retry && written >= 0;
        }
      }
      K().btrClose(h);
      K().btrDestroy(h);
      return written;
    };
    int written[2] = {0, 0};
    if (c.processes) {
      int ready[2], result[2];
      ASSERT_EQ(pipe(ready), 0);
      ASSERT_EQ(pipe(result), 0);
      const pid_t child = fork();
      ASSERT_GE(child, 0);
      if (child == 0) {
        char go = 0;
        const int mine = read(ready[0], &go, 1) == 1 ? count() : -1;
        _exit(write(result[1], &mine, sizeof mine) == sizeof mine ? 0 : 1);
      }
      ASSERT_EQ(write(ready[1], "g", 1), 1);
      written[0] = count();
      int status = 0;
      ASSERT_EQ(waitpid(child, &status, 0), child);
      ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
      ASSERT_EQ(read(result[0], &written[1], sizeof written[1]), static_cast<ssize_t>(sizeof written[1]));
      for (int fd : {ready[0], ready[1], result[0], result[1]}) close(fd);
    } else {
      std::thread other([&] { written[1] = count(); });
      written[0] = count();
      other.join();
    }
    ASSERT_GE(written[0], 0);
    ASSERT_GE(written[1], 0);
    if (c.retry) {
      EXPECT_EQ(written[0], kRounds);
      EXPECT_EQ(written[1], kRounds);
    }
    const int32_t h = Open(path);
    std::string record;
    ASSERT_EQ(ReadEqual(h, "CNT ", record), 0);
    EXPECT_EQ(std::strtol(record.c_str() + 4, nullptr, 10), written[0] + written[1]);
    CloseAndDestroy(h);
  }
}

TEST_F(KettrelApiTest, ThreadsCallingAtOnceEachGetTheirOwnHandleAndRecords) {
  // Rule: calls from several threads at once (each with handles of its own, made and freed
  // while the others run) answer as they would one after another.
  const std::string path = Create(16, "0+8");
  constexpr int kThreads = 4;
  constexpr int kPerThread = 150;
  std::vector<int> failures(kThreads, 0);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < kPerThread; ++i) {
        const int32_t h = K().KettrelOapi();
        if (h == 0 || K().btrOpen(h, "", path.c_str(), 1, 1, 0) != 0) {
          ++failures[static_cast<size_t>(t)];
          continue;
        }
        char record[17];
        std::snprintf(record, sizeof record, "%c%07d-payload", 'a' + t, i);
        int32_t len = 16;
        if (K().btrInsert(h, record, &len, 0) != 0) ++failures[static_cast<size_t>(t)];
        char data[16];
        len = sizeof data;
        if (K().btrGetEqual(h, data, &len, record, 0, 0) != 0 || std::memcmp(data, record, 16) != 0) {
          ++failures[static_cast<size_t>(t)];
        }
        K().btrClose(h);
        K().btrDestroy(h);
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(failures, std::vector<int>(kThreads, 0));
  const int32_t h = Open(path);
  char data[16];
  int32_t len = sizeof data;
  int count = 0;
  for (int16_t s = K().btrGetFirst(h, data, &len, 0, 0); s == 0; len = sizeof data, s = K().btrGetNext(h, data, &len, 0)) {
    ++count;
  }
  EXPECT_EQ(count, kThreads * kPerThread);
  CloseAndDestroy(h);
}

TEST_F(KettrelApiTest, LoadedLibraryFollowsTheMachineOfTheMoment) {
  // Rule: the loaded library resolves paths on the machine CORVANE_MACHINE names at each call,
  // not on the one it first saw, and sees drives added to machine.ini since.
  const std::string name = "C:\\" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name());
  {
    testkit::TempMachine other;
    ASSERT_EQ(K().btrCreateFile(name.c_str(), 20, kFixtureSpec), 0);
    EXPECT_TRUE(std::filesystem::exists(other.DriveFolder('C') + "/" + name.substr(3)));
    EXPECT_FALSE(std::filesystem::exists(SharedMachine().DriveFolder('C') + "/" + name.substr(3)));
    other.SetDrive('K', "kit");
    EXPECT_EQ(K().btrCreateFile("K:\\ndx", 20, kFixtureSpec), 0);
    EXPECT_TRUE(std::filesystem::exists(other.Folder() + "/kit/ndx"));
  }
  // Back on the shared machine: the file made on the other machine is not there.
  const int32_t h = K().KettrelOapi();
  EXPECT_EQ(K().btrOpen(h, "", name.c_str(), 1, 1, 0), 12);
  EXPECT_EQ(K().btrCreateFile("K:\\ndx", 20, kFixtureSpec), 12);
  K().btrDestroy(h);
}

TEST_F(KettrelApiTest, RelativePathsStartFromTheProgramsCurrentFolder) {
  // Rule: a relative file name given to the loaded library is taken from the calling
  // program's current Windows folder (one per process, as on Windows).
  SharedMachine().WriteFile("C:\\RelativeDir\\keep.txt", "");
  ASSERT_EQ(winenv::SetCurrentFolder("C:\\RelativeDir"), 0u);
  EXPECT_EQ(K().btrCreateFile("rel.ndx", 20, kFixtureSpec), 0);
  const int32_t h = K().KettrelOapi();
  EXPECT_EQ(K().btrOpen(h, "", "REL.NDX", 1, 0, 0), 0);
  CloseAndDestroy(h);
  ASSERT_EQ(winenv::SetCurrentFolder("C:\\"), 0u);
  EXPECT_TRUE(std::filesystem::exists(SharedMachine().DriveFolder('C') + "/RelativeDir/rel.ndx"));
}

}  // namespace
}  // namespace platform::kettrel::testing
