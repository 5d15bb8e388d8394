// Start-up values: the program path key, the registry's agency, the command line, the
// diary date, and the SQL literal.
#include "utilities/reassign/reassign_options.h"

#include <gtest/gtest.h>

#include "platform/base/datetime.h"
#include "platform/winenv/registry.h"
#include "utilities/reassign/reassign_fixture.h"
#include "utilities/reassign/sql_text.h"

namespace reassign::testing {
namespace {

using platform::base::EncodeDate;

TEST(ReassignOptions, ProgramPathKey) {
  // The path without its last 11 characters, "\" made "_"; a shorter path gives no key.
  struct Case {
    const char* path;
    const char* key;
  } cases[] = {
      {"D:\\apps\\reassign.exe", "D:_apps_r"},
      {"C:\\ORLENNE\\programs\\reassign.exe", "C:_ORLENNE_programs_r"},
      {"reassign.exe", "r"},
      {"C:\\abc.exe", ""},  // 10 characters
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(ProgramPathKey(c.path), c.key) << c.path;
}

TEST(ReassignOptions, CommandLineOverRegistry) {
  // The registry's agency under the program's login key, else "01"; /c names the index
  // file in lower case, /a the agency as typed, in either case; others are ignored.
  ReassignData data;
  const std::string program = "D:\\apps\\reassign.exe";
  struct Case {
    const char* registry;  // nullptr: no value
    std::vector<std::string> arguments;
    const char* indexFile;
    const char* agency;
  };
  const Case cases[] = {
      {nullptr, {}, "orlfiles.ndx", "01"},
      {"", {}, "orlfiles.ndx", "01"},
      {"03", {}, "orlfiles.ndx", "03"},
      {"03", {"/CFILES.NDX"}, "files.ndx", "03"},
      {"03", {"/AXy"}, "orlfiles.ndx", "Xy"},
      {"03", {"/cOther.NDX", "/a02", "-x", "extra"}, "other.ndx", "02"},
      {nullptr, {"/a"}, "orlfiles.ndx", ""},
  };
  for (const Case& c : cases) {
    platform::winenv::RegKey key;
    ASSERT_EQ(key.Create(platform::winenv::RegRoot::kCurrentUser, "Software\\Halvern\\Login\\D:_apps_r"), 0u);
    if (c.registry == nullptr) {
      (void)key.DeleteValue("AgencyCode");
    } else {
      data.SetRegistryAgency("D:_apps_r", c.registry);
    }
    StartOptions options = ReadStartOptions(c.arguments, program);
    EXPECT_EQ(options.indexFile, c.indexFile);
    EXPECT_EQ(options.startAgency, c.agency);
    EXPECT_EQ(options.programPath, program);
  }
  // Another program path reads another key.
  EXPECT_EQ(ReadStartOptions({}, "E:\\apps\\reassign.exe").startAgency, "01");
}

TEST(ReassignOptions, DiaryDateIsTheEndOfTheMonthTwoMonthsBack) {
  // February has its real last day.
  struct Case {
    platform::base::TDateTime today;
    platform::base::TDateTime diary;
  } cases[] = {
      {EncodeDate(2026, 1, 10), EncodeDate(2025, 11, 30)}, {EncodeDate(2026, 2, 28), EncodeDate(2025, 12, 31)},
      {EncodeDate(2026, 3, 1), EncodeDate(2026, 1, 31)},   {EncodeDate(2024, 4, 30), EncodeDate(2024, 2, 29)},
      {EncodeDate(2023, 4, 1), EncodeDate(2023, 2, 28)},   {EncodeDate(2026, 12, 31), EncodeDate(2026, 10, 31)},
      {EncodeDate(2026, 8, 15) + 0.75, EncodeDate(2026, 6, 30)},
  };
  for (const Case& c : cases) EXPECT_EQ(DiaryDate(c.today), c.diary) << c.today;
}

TEST(ReassignOptions, SqlQuoteDoublesQuotes) {
  EXPECT_EQ(SQLQuote(""), "''");
  EXPECT_EQ(SQLQuote("  1"), "'  1'");
  EXPECT_EQ(SQLQuote("O'Neil's"), "'O''Neil''s'");
}

}  // namespace
}  // namespace reassign::testing
