#include "platform/winenv/registry.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "platform/winenv/files.h"
#include "testkit/temp_machine.h"

namespace platform::winenv {
namespace {

std::string ReadHive(RegRoot root) {
  std::string text;
  if (HostReadFile(HiveFilePath(root), text) != 0) return "";
  return text;
}

std::vector<std::string> RegistryFolderEntries(const testkit::TempMachine& machine) {
  std::vector<std::string> names;
  DIR* dir = ::opendir((machine.Folder() + "/registry").c_str());
  if (dir == nullptr) return names;
  while (const dirent* e = ::readdir(dir)) {
    const std::string name = e->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  ::closedir(dir);
  return names;
}

class RegistryTest : public ::testing::Test {
protected:
  testkit::TempMachine machine_;
};

// Every value type comes back with its type and its exact bytes, also after a reload from
// the hive file, and a rewrite may change a value's type.
TEST_F(RegistryTest, ValuesOfEveryTypeRoundTrip) {
  const struct {
    const char* name;
    RegValue value;
  } cases[] = {
      {"Text", RegValue::String("Ace \"Agency\"\r\nline 2\t\\end \xE9")},
      {"Empty", RegValue::String("")},
      {"Expand", RegValue::ExpandString("%SystemRoot%\\system32;%PATH%")},
      {"Zero", RegValue::DWord(0)},
      {"Max", RegValue::DWord(0xFFFFFFFFu)},
      {"Blob", RegValue::Binary(std::string("\x00\x01\xFF\n\"", 5))},
      {"NoBytes", RegValue::Binary("")},
      {"", RegValue::String("the default value")},
      {"Control\x01\x7F", RegValue::String(std::string("nul\0inside\x1b", 11))},
  };
  RegKey key;
  ASSERT_EQ(key.Create(RegRoot::kCurrentUser, "Software\\Halvern\\Test"), 0u);
  for (const auto& c : cases) ASSERT_EQ(key.SetValue(c.name, c.value), 0u) << c.name;

  RegKey again;
  ASSERT_EQ(again.Open(RegRoot::kCurrentUser, "Software\\Halvern\\Test"), 0u);
  for (const auto& c : cases) {
    RegValue read;
    ASSERT_EQ(again.QueryValue(c.name, read), 0u) << c.name;
    EXPECT_EQ(read, c.value) << c.name;
  }
  std::vector<std::string> names;
  ASSERT_EQ(again.EnumValues(names), 0u);
  ASSERT_EQ(names.size(), std::size(cases));
  for (size_t i = 0; i < names.size(); ++i) EXPECT_EQ(names[i], cases[i].name);

  ASSERT_EQ(key.SetValue("Text", RegValue::DWord(7)), 0u);
  RegValue read;
  ASSERT_EQ(key.QueryValue("Text", read), 0u);
  EXPECT_EQ(read, RegValue::DWord(7));
}

// Key and value names compare without regard to case and keep their first spelling.
TEST_F(RegistryTest, NamesIgnoreCase) {
  RegKey key;
  bool created = false;
  ASSERT_EQ(key.Create(RegRoot::kLocalMachine, "SOFTWARE\\Btrieve Technologies", &created), 0u);
  EXPECT_TRUE(created);
  ASSERT_EQ(key.SetValue("Requester", RegValue::DWord(0)), 0u);

  RegKey other;
  ASSERT_EQ(other.Create(RegRoot::kLocalMachine, "software\\BTRIEVE technologies\\", &created), 0u);
  EXPECT_FALSE(created);
  ASSERT_EQ(other.SetValue("REQUESTER", RegValue::DWord(1)), 0u);
  RegValue read;
  ASSERT_EQ(key.QueryValue("requester", read), 0u);
  EXPECT_EQ(read, RegValue::DWord(1));

  std::vector<std::string> names;
  ASSERT_EQ(key.EnumValues(names), 0u);
  EXPECT_EQ(names, std::vector<std::string>{"Requester"});
  RegKey software;
  ASSERT_EQ(software.Open(RegRoot::kLocalMachine, "Software"), 0u);
  ASSERT_EQ(software.EnumSubKeys(names), 0u);
  EXPECT_EQ(names, std::vector<std::string>{"Btrieve Technologies"});
  // Hives are separate.
  EXPECT_EQ(other.Open(RegRoot::kCurrentUser, "Software\\Btrieve Technologies"), 2u);
}

// Missing keys and values answer 2; an open key deleted meanwhile answers 1018; a closed
// key answers 6.
TEST_F(RegistryTest, FailuresAnswerWindowsCodes) {
  RegKey key;
  EXPECT_EQ(key.Open(RegRoot::kCurrentUser, "Software\\Nowhere"), 2u);
  EXPECT_FALSE(key.IsOpen());
  RegValue read;
  EXPECT_EQ(key.QueryValue("x", read), 6u);

  ASSERT_EQ(key.Create(RegRoot::kCurrentUser, "Software\\Here"), 0u);
  EXPECT_EQ(key.QueryValue("absent", read), 2u);
  EXPECT_EQ(key.DeleteValue("absent"), 2u);
  EXPECT_EQ(RegDeleteKeyTree(RegRoot::kCurrentUser, "Software\\Nowhere"), 2u);

  ASSERT_EQ(RegDeleteKeyTree(RegRoot::kCurrentUser, "Software\\Here"), 0u);
  EXPECT_EQ(key.SetValue("x", RegValue::DWord(1)), kErrorKeyDeleted);
  EXPECT_EQ(key.QueryValue("x", read), kErrorKeyDeleted);
  // The root of a hive cannot be deleted; a key name with a control character is refused.
  EXPECT_EQ(RegDeleteKeyTree(RegRoot::kCurrentUser, ""), 5u);
  EXPECT_EQ(key.Create(RegRoot::kCurrentUser, "Software\\Bad\nName"), 87u);
}

// Deleting a key removes its whole subtree and its values, and nothing beside it.
TEST_F(RegistryTest, DeleteKeyTreeRemovesTheSubtree) {
  RegKey key;
  for (const char* path : {"Software\\A\\B\\C", "Software\\A\\D", "Software\\AB"}) {
    ASSERT_EQ(key.Create(RegRoot::kCurrentUser, path), 0u);
    ASSERT_EQ(key.SetValue("v", RegValue::String(path)), 0u);
  }
  ASSERT_EQ(RegDeleteKeyTree(RegRoot::kCurrentUser, "software\\a"), 0u);
  EXPECT_EQ(key.Open(RegRoot::kCurrentUser, "Software\\A"), 2u);
  EXPECT_EQ(key.Open(RegRoot::kCurrentUser, "Software\\A\\B\\C"), 2u);
  ASSERT_EQ(key.Open(RegRoot::kCurrentUser, "Software\\AB"), 0u);
  RegValue read;
  ASSERT_EQ(key.QueryValue("v", read), 0u);
  EXPECT_EQ(read.text, "Software\\AB");
  // Re-created, the key is empty.
  ASSERT_EQ(key.Create(RegRoot::kCurrentUser, "Software\\A\\B\\C"), 0u);
  EXPECT_EQ(key.QueryValue("v", read), 2u);
}

// A key the fault table denies (or one beneath it) cannot be created, written or deleted
// (5), while reading it still works; deleting a parent of a denied key is refused too.
TEST_F(RegistryTest, FaultTableDeniesChanges) {
  RegKey key;
  ASSERT_EQ(key.Create(RegRoot::kLocalMachine, "SOFTWARE\\Vendor\\Settings"), 0u);
  ASSERT_EQ(key.SetValue("Local", RegValue::DWord(1)), 0u);
  machine_.AddFault("regdeny", "HKEY_LOCAL_MACHINE\\software\\vendor");

  RegKey denied;
  EXPECT_EQ(denied.Create(RegRoot::kLocalMachine, "SOFTWARE\\Vendor\\Settings\\New"), 5u);
  EXPECT_EQ(key.SetValue("Local", RegValue::DWord(2)), 5u);
  EXPECT_EQ(key.DeleteValue("Local"), 5u);
  EXPECT_EQ(RegDeleteKeyTree(RegRoot::kLocalMachine, "SOFTWARE\\Vendor\\Settings"), 5u);
  EXPECT_EQ(RegDeleteKeyTree(RegRoot::kLocalMachine, "SOFTWARE"), 5u);
  ASSERT_EQ(denied.Open(RegRoot::kLocalMachine, "SOFTWARE\\Vendor\\Settings"), 0u);
  RegValue read;
  ASSERT_EQ(denied.QueryValue("Local", read), 0u);
  EXPECT_EQ(read, RegValue::DWord(1));
  // Elsewhere in the hive, and the same path in another hive, are not denied.
  EXPECT_EQ(key.Create(RegRoot::kLocalMachine, "SOFTWARE\\Other"), 0u);
  EXPECT_EQ(key.Create(RegRoot::kCurrentUser, "SOFTWARE\\Vendor"), 0u);
}

// A save that fails leaves the hive file as it was, and no temporary file behind.
TEST_F(RegistryTest, FailedSaveKeepsTheOldHive) {
  RegKey key;
  ASSERT_EQ(key.Create(RegRoot::kCurrentUser, "Software\\Halvern"), 0u);
  ASSERT_EQ(key.SetValue("Agency", RegValue::String("01")), 0u);
  const std::string before = ReadHive(RegRoot::kCurrentUser);
  const std::vector<std::string> entriesBefore = RegistryFolderEntries(machine_);

  machine_.AddFault("regsave", "HKCU");
  EXPECT_EQ(key.SetValue("Agency", RegValue::String("02")), 29u);
  RegKey other;
  EXPECT_EQ(other.Create(RegRoot::kCurrentUser, "Software\\Halvern\\New"), 29u);
  EXPECT_EQ(RegDeleteKeyTree(RegRoot::kCurrentUser, "Software\\Halvern"), 29u);
  EXPECT_EQ(ReadHive(RegRoot::kCurrentUser), before);
  EXPECT_EQ(RegistryFolderEntries(machine_), entriesBefore);
  RegValue read;
  ASSERT_EQ(key.QueryValue("Agency", read), 0u);
  EXPECT_EQ(read.text, "01");
  // Other hives still save.
  EXPECT_EQ(other.Create(RegRoot::kLocalMachine, "Software\\Halvern"), 0u);
}

// A hive file that cannot be read answers 1009 and is never overwritten.
TEST_F(RegistryTest, CorruptHiveIsRefusedAndKept) {
  RegKey key;
  ASSERT_EQ(key.Create(RegRoot::kCurrentUser, "Software"), 0u);
  const std::string damaged = ReadHive(RegRoot::kCurrentUser) + "\"x\"=word:1\n";
  ASSERT_EQ(HostWriteFileAtomic(HiveFilePath(RegRoot::kCurrentUser), damaged), 0u);
  EXPECT_EQ(key.SetValue("a", RegValue::DWord(1)), kErrorRegistryCorrupt);
  EXPECT_EQ(key.Open(RegRoot::kCurrentUser, "Software"), kErrorRegistryCorrupt);
  EXPECT_EQ(ReadHive(RegRoot::kCurrentUser), damaged);
}

// The full path form names the root by its short or long name, in any case.
// A save killed before its rename leaves the hive's temporary file; the next read of the hive
// removes it and reads the hive as last saved.
TEST_F(RegistryTest, KilledSaveLeavesNoTemporaryFile) {
  RegKey key;
  ASSERT_EQ(key.Create(RegRoot::kLocalMachine, "SOFTWARE\\Corvane"), 0u);
  ASSERT_EQ(key.SetValue("Kept", RegValue::DWord(1)), 0u);
  const std::string hive = HiveFilePath(RegRoot::kLocalMachine);
  const std::string temp = hive.substr(0, hive.rfind('/')) + "/.~cv-HKLM.reg.tmp";
  ASSERT_EQ(HostWriteFileAtomic(temp, "half a hive"), 0u);  // as a killed writer leaves it
  RegKey again;
  ASSERT_EQ(::utimensat(AT_FDCWD, hive.c_str(), nullptr, 0), 0);  // the hive is read anew
  ASSERT_EQ(again.Open(RegRoot::kLocalMachine, "SOFTWARE\\Corvane"), 0u);
  RegValue value;
  EXPECT_EQ(again.QueryValue("Kept", value), 0u);
  struct stat st {};
  EXPECT_NE(::stat(temp.c_str(), &st), 0);
}

TEST(RegistryPathTest, ParsesRootNames) {
  const struct {
    const char* path;
    bool ok;
    RegRoot root;
    const char* subKey;
  } cases[] = {
      {"HKLM\\SOFTWARE\\X", true, RegRoot::kLocalMachine, "SOFTWARE\\X"},
      {"hkey_current_user\\Software", true, RegRoot::kCurrentUser, "Software"},
      {"HKCR", true, RegRoot::kClassesRoot, ""},
      {"HKU\\.DEFAULT", true, RegRoot::kUsers, ".DEFAULT"},
      {"HKXX\\Software", false, RegRoot::kUsers, ""},
      {"", false, RegRoot::kUsers, ""},
  };
  for (const auto& c : cases) {
    RegRoot root = RegRoot::kUsers;
    std::string subKey;
    EXPECT_EQ(ParseRegistryPath(c.path, root, subKey), c.ok) << c.path;
    if (!c.ok) continue;
    EXPECT_EQ(root, c.root) << c.path;
    EXPECT_EQ(subKey, c.subKey) << c.path;
  }
}

// The hive's text form reads back to the same tree; malformed lines are refused with their
// line number.
TEST(RegistryHiveTest, TextFormRoundTripsAndRejectsBadLines) {
  RegistryHive hive;
  bool created = false;
  hive.CreateKey("Empty\\Key", created);
  RegKeyNode& key = hive.CreateKey("Software\\[odd] name", created);
  key.SetValue("", RegValue::String("default"));
  key.SetValue("b", RegValue::Binary("\x01\x02"));
  RegistryHive copy;
  size_t errorLine = 0;
  ASSERT_TRUE(copy.FromText(hive.ToText(), errorLine));
  EXPECT_EQ(copy.ToText(), hive.ToText());
  EXPECT_NE(copy.FindKey("empty\\KEY"), nullptr);

  const struct {
    const char* text;
    size_t line;
  } bad[] = {
      {"not a hive\n", 1},
      {"WINENV REGISTRY 1\n\"a\"=sz:\"x\"\n", 2},  // a value before any key
      {"WINENV REGISTRY 1\n[K]\n\"a\"=dword:1\n", 3},
      {"WINENV REGISTRY 1\n[K]\n\"a\"=hex:0g\n", 3},
      {"WINENV REGISTRY 1\n[K]\n\"a\"=sz:\"open\n", 3},
      {"WINENV REGISTRY 1\n[K]\n\"a\"=sz:\"bad \\q escape\"\n", 3},
      {"WINENV REGISTRY 1\n[K\n", 2},
  };
  for (const auto& b : bad) {
    RegistryHive h;
    EXPECT_FALSE(h.FromText(b.text, errorLine)) << b.text;
    EXPECT_EQ(errorLine, b.line) << b.text;
  }
}

}  // namespace
}  // namespace platform::winenv
