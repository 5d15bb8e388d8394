#include "common/file_names.h"

#include <gtest/gtest.h>

#include "platform/winenv/files.h"
#include "testkit/temp_machine.h"

namespace common {
namespace {

TEST(FileNamesTest, ExtractPathWithBackslashKeepsUpToLastBackslash) {
  // The folder part includes its backslash; a name without one gives the empty string.
  struct Case {
    const char* path;
    const char* folder;
  };
  const Case cases[] = {
      {"C:\\a\\b.txt", "C:\\a\\"}, {"C:\\a\\", "C:\\a\\"}, {"b.txt", ""},
      {"", ""},                    {"\\\\srv\\share\\x", "\\\\srv\\share\\"},
  };
  for (const Case& c : cases) EXPECT_EQ(ExtractPathWithBackslash(c.path), c.folder) << c.path;
}

TEST(FileNamesTest, SpecialFolderComesFromTheMachine) {
  // A special folder is the machine's, without a trailing backslash; an unknown number is "".
  testkit::TempMachine machine;
  machine.SetSetting("SpecialFolders", "2", "C:\\Menu\\Programs\\");
  EXPECT_EQ(GetSpecialFolderPath(2), "C:\\Menu\\Programs");
  EXPECT_EQ(GetSpecialFolderPath(9999), "");
}

TEST(FileNamesTest, LocalAddressIsWideTextOfTheMachineAddress) {
  // The address is the machine's, answered as wide text.
  testkit::TempMachine machine;
  machine.SetSetting("Machine", "IPv4", "192.168.1.20");
  std::u16string address = u"stale";
  GetLocalIPAddress(address);
  EXPECT_EQ(address, u"192.168.1.20");
}

}  // namespace
}  // namespace common
