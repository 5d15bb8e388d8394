// File: platform/winenv/ini_file_test.cpp
#include "platform/winenv/ini_file.h"

#include <gtest/gtest.h>

#include "platform/winenv/files.h"
#include "platform/winenv/win_error.h"
#include "testkit/temp_machine.h"

namespace platform::winenv {
namespace {

// The sample covers mixed key case, a duplicate key, a quoted value, a commented key, "$" hex, a
// non-number, a blank line, ";" inside a value and a second "[settings]" section. Every line ends
// in "\r\n".
const char kSample[] =
    "; kiv.ini of the test agency\r\n"
    "[Settings]\r\n"
    "G_fDownLoadSystem = 1\r\n"
    "brand=Halvern\r\n"
    "Brand=Quillet\r\n"
    "Quoted=\"  padded  \"\r\n"
    ";G_fOld=1\r\n"
    "Hex=$1F\r\n"
    "Bad=12abc\r\n"
    "\r\n"
    "[Paths]\r\n"
    "Report=c:\\a;b\r\n"
    "[settings]\r\n"
    "Brand=Third\r\n"
    "Late=1\r\n";

// Reads: sections and keys ignore case, the first match wins, values are trimmed.
TEST(IniTextTest, ReadsWithProfileSemantics) {
  IniText ini(kSample);
  struct Case {
    const char* section;
    const char* key;
    const char* expected;
  } cases[] = {
      {"SETTINGS", "BRAND", "Halvern"},
      {"Settings", "g_fdownloadsystem", "1"},
      {"Settings", "Quoted", "  padded  "},
      {"Settings", ";G_fOld", "<none>"},
      {"Settings", "G_fOld", "<none>"},
      {"Settings", "Late", "<none>"},  // the second [settings] is not read
      {"Paths", "Report", "c:\\a;b"},
      {"Missing", "Report", "<none>"},
  };
  for (const Case& c : cases) EXPECT_EQ(ini.ReadString(c.section, c.key, "<none>"), c.expected) << c.key;
  EXPECT_EQ(ini.ReadInteger("Settings", "Hex", 0), 31);
  EXPECT_EQ(ini.ReadInteger("Settings", "Bad", -1), -1);
  // "Brand" reads the first match, "Halvern", which is not a number, so the fallback 7 comes back.
  EXPECT_EQ(ini.ReadInteger("Settings", "Brand", 7), 7);
  EXPECT_TRUE(ini.ReadBool("Settings", "G_fDownLoadSystem", false));
  EXPECT_TRUE(ini.ReadBool("Settings", "Missing", true));
  // The later "[settings]" adds no name because it matches "Settings" without regard to case.
  EXPECT_EQ(ini.Sections(), (std::vector<std::string>{"Settings", "Paths"}));
  EXPECT_EQ(ini.Keys("paths"), (std::vector<std::string>{"Report"}));
  // Six lines come from the first section, since the commented and blank lines are not counted,
  // and two from the second.
  EXPECT_EQ(ini.Entries("Settings").size(), 8u);  // both [Settings] sections, every line
  // Reads never change the lines, so the bytes come back exactly and the text stays unmodified.
  EXPECT_EQ(ini.Text(), kSample);
  EXPECT_FALSE(ini.Modified());
}

// Edits change only their own line; every other byte of the file stays as it was.
TEST(IniTextTest, EditsKeepTheRestOfTheFile) {
  std::string original = kSample;
  // Each expected text is the sample with one substring swapped, so any other changed byte fails
  // the comparison. The EXPECT_NE catches a pattern that is not in the sample.
  auto replaced = [&](const std::string& from, const std::string& to) {
    std::string s = original;
    size_t at = s.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return s.replace(at, from.size(), to);
  };
  struct Case {
    const char* what;
    std::function<void(IniText&)> edit;
    std::string expected;
  } cases[] = {
      {"replace keeps the key's spelling and the blanks",
       [](IniText& i) { i.WriteString("settings", "G_FDOWNLOADSYSTEM", "0"); },
       replaced("G_fDownLoadSystem = 1\r\n", "G_fDownLoadSystem = 0\r\n")},
      {"replace touches the first match only", [](IniText& i) { i.WriteString("Settings", "BRAND", "X"); },
       replaced("brand=Halvern\r\n", "brand=X\r\n")},
      {"a new key follows the section's last entry, before the blank line",
       [](IniText& i) { i.WriteString("Settings", "New", "v"); }, replaced("Bad=12abc\r\n", "Bad=12abc\r\nNew=v\r\n")},
      {"a new section goes at the end", [](IniText& i) { i.WriteString("Extra", "K", "1"); },
       original + "[Extra]\r\nK=1\r\n"},
      {"delete removes one line", [](IniText& i) { EXPECT_TRUE(i.DeleteKey("Paths", "report")); },
       replaced("Report=c:\\a;b\r\n", "")},
      {"delete of a comment-looking key is nothing", [](IniText& i) { EXPECT_FALSE(i.DeleteKey("Settings", "G_fOld")); },
       original},
      {"erase removes the first section with its lines", [](IniText& i) { EXPECT_TRUE(i.EraseSection("PATHS")); },
       replaced("[Paths]\r\nReport=c:\\a;b\r\n", "")},
  };
  for (const Case& c : cases) {
    // Each case starts from a fresh copy, so edits do not pile up.
    IniText ini(original);
    c.edit(ini);
    EXPECT_EQ(ini.Text(), c.expected) << c.what;
  }
}

// A file with Unix line endings and no final newline keeps its style when edited.
TEST(IniTextTest, KeepsLineEndings) {
  // The ending "\n" comes from the first line. Adding y first gives "x=1" the ending it lacked,
  // and [B] then follows on its own line.
  IniText ini("[A]\nx=1");
  ini.WriteString("A", "y", "2");
  ini.WriteString("B", "z", "3");
  EXPECT_EQ(ini.Text(), "[A]\nx=1\ny=2\n[B]\nz=3\n");
  // Empty text has no lines and so no ending to copy; the added lines get "\r\n".
  IniText empty("");
  empty.WriteString("S", "k", "v");
  EXPECT_EQ(empty.Text(), "[S]\r\nk=v\r\n");
}

// A missing file reads as empty and is created on the first write; failures answer codes.
TEST(IniFileTest, FileByWindowsPath) {
  testkit::TempMachine machine;
  IniFile ini("C:\\Orl\\programs\\kiv.ini");
  EXPECT_EQ(ini.ReadString("Settings", "Brand", "none"), "none");
  // The folder does not exist yet, so the write answers this code and no file is created.
  EXPECT_EQ(ini.WriteString("Settings", "Brand", "Q"), kErrorPathNotFound);
  ASSERT_EQ(ForceFolders("C:\\Orl\\programs"), kErrorSuccess);
  // Only the folder exists now. The next write finds no file, reads it as empty and creates it.
  EXPECT_FALSE(FileExists("C:\\Orl\\programs\\kiv.ini"));
  ASSERT_EQ(ini.WriteString("Settings", "Brand", "Q"), kErrorSuccess);
  ASSERT_EQ(ini.WriteInteger("Settings", "Count", 12), kErrorSuccess);
  EXPECT_EQ(machine.ReadFile("C:\\Orl\\programs\\kiv.ini"), "[Settings]\r\nBrand=Q\r\nCount=12\r\n");
  EXPECT_EQ(ini.ReadInteger("settings", "count", 0), 12);
  ASSERT_EQ(ini.DeleteKey("Settings", "Brand"), kErrorSuccess);
  EXPECT_EQ(ini.ReadSection("Settings"), (std::vector<std::string>{"Count"}));

  // With the file read-only the save fails, and the check after it shows the file kept its earlier
  // contents.
  ASSERT_EQ(SetAttributes("C:\\Orl\\programs\\kiv.ini", kFileAttributeReadOnly), kErrorSuccess);
  EXPECT_EQ(ini.WriteString("Settings", "Brand", "Q"), kErrorAccessDenied);
  EXPECT_EQ(machine.ReadFile("C:\\Orl\\programs\\kiv.ini"), "[Settings]\r\nCount=12\r\n");
}

}  // namespace
}  // namespace platform::winenv
