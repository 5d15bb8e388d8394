#include "common/shell_link.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "platform/base/errors.h"

namespace common {
namespace {

uint32_t U32At(const std::string& b, size_t o) {
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<uint8_t>(b[o + static_cast<size_t>(i)]);
  return v;
}

TShellLink FullLink() {
  TShellLink link;
  link.Target = "C:\\Program Files\\Caf\xE9\\norlmain.exe";
  link.Description = "Halvern \xE9";
  link.RelativePath = "..\\Program Files\\Caf\xE9\\norlmain.exe";
  link.WorkingDirectory = "C:\\Program Files\\Caf\xE9\\";
  link.Arguments = "/I C:\\kiv.ini";
  link.IconLocation = "C:\\icons.dll";
  link.IconIndex = -3;
  link.FileAttributes = 0x20;
  link.WriteTime = 133000000000000000ULL;
  link.FileSize = 123456;
  link.DriveType = 4;
  link.DriveSerialNumber = 0x1234ABCD;
  link.VolumeLabel = "DATA";
  return link;
}

TEST(ShellLinkTest, HeaderFollowsThePublishedLayout) {
  // 76-byte header with the shell-link class id, flags for link info, Unicode strings and
  // each string present, then the facts at their offsets; the file ends with a terminal block.
  const std::string bytes = BuildShellLink(FullLink());
  ASSERT_GT(bytes.size(), 76u);
  EXPECT_EQ(U32At(bytes, 0), 0x4Cu);
  EXPECT_EQ(bytes.substr(4, 16), std::string("\x01\x14\x02\x00\x00\x00\x00\x00\xC0\x00\x00\x00\x00\x00\x00\x46", 16));
  EXPECT_EQ(U32At(bytes, 20), 0x2u | 0x4u | 0x8u | 0x10u | 0x20u | 0x40u | 0x80u);
  EXPECT_EQ(U32At(bytes, 24), 0x20u);
  EXPECT_EQ(U32At(bytes, 52), 123456u);
  EXPECT_EQ(U32At(bytes, 56), static_cast<uint32_t>(-3));
  EXPECT_EQ(U32At(bytes, 60), 1u);
  // Link info: header size 0x1C, volume and local base path.
  EXPECT_EQ(U32At(bytes, 76 + 4), 0x1Cu);
  EXPECT_EQ(U32At(bytes, 76 + 8), 0x1u);
  EXPECT_EQ(U32At(bytes, bytes.size() - 4), 0u);
}

TEST(ShellLinkTest, EveryFieldReadsBack) {
  // What is written reads back the same, 8-bit text included.
  const TShellLink link = FullLink();
  TShellLink read;
  ASSERT_TRUE(ReadShellLink(BuildShellLink(link), read));
  EXPECT_EQ(read.Target, link.Target);
  EXPECT_EQ(read.Description, link.Description);
  EXPECT_EQ(read.RelativePath, link.RelativePath);
  EXPECT_EQ(read.WorkingDirectory, link.WorkingDirectory);
  EXPECT_EQ(read.Arguments, link.Arguments);
  EXPECT_EQ(read.IconLocation, link.IconLocation);
  EXPECT_EQ(read.IconIndex, link.IconIndex);
  EXPECT_EQ(read.WriteTime, link.WriteTime);
  EXPECT_EQ(read.FileSize, link.FileSize);
}

TEST(ShellLinkTest, TargetsOfEveryKindReadBack) {
  // A drive path, a UNC path (network share and suffix) and a web address each come back.
  for (const char* target : {"D:\\x.exe", "\\\\server\\share\\kit\\setup.exe", "\\\\server\\share",
                             "https://help.example.com/wiki/Main_Page"}) {
    TShellLink link;
    link.Target = target;
    TShellLink read;
    ASSERT_TRUE(ReadShellLink(BuildShellLink(link), read)) << target;
    EXPECT_EQ(read.Target, target);
  }
  TShellLink tooLong;
  tooLong.Target = "https://example.com/" + std::string(300, 'a');
  EXPECT_THROW(BuildShellLink(tooLong), platform::base::Exception);
}

TEST(ShellLinkTest, DamagedBytesAreRefused) {
  // Every cut-short copy and a wrong class id are refused without reading past the end.
  const std::string bytes = BuildShellLink(FullLink());
  TShellLink read;
  for (size_t n = 0; n < bytes.size(); ++n) EXPECT_FALSE(ReadShellLink(bytes.substr(0, n), read)) << n;
  std::string wrongId = bytes;
  wrongId[4] = 0x02;
  EXPECT_FALSE(ReadShellLink(wrongId, read));
}

TEST(ShellLinkTest, RelativePathFromTheLinkFolder) {
  // The target relative to the link's folder, compared without case; none across drives.
  struct Case {
    const char* link;
    const char* target;
    const char* relative;
  };
  const Case cases[] = {
      {"C:\\links\\tool.lnk", "C:\\prog\\tool.exe", "..\\prog\\tool.exe"},
      {"C:\\prog\\tool.lnk", "C:\\PROG\\tool.exe", ".\\tool.exe"},
      {"C:\\a\\b\\c\\x.lnk", "C:\\a\\y\\z.exe", "..\\..\\y\\z.exe"},
      {"C:\\x.lnk", "C:\\a\\b.exe", ".\\a\\b.exe"},
      {"C:\\links\\x.lnk", "D:\\prog\\tool.exe", ""},
      {"\\\\srv\\share\\m\\x.lnk", "\\\\srv\\share\\p\\t.exe", "..\\p\\t.exe"},
      {"\\\\srv\\share\\m\\x.lnk", "\\\\other\\share\\p\\t.exe", ""},
      {"C:\\links\\x.lnk", "https://example.com/", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(RelativeLinkPath(c.link, c.target), c.relative) << c.link << " " << c.target;
}

TEST(ShellLinkTest, AShareRootKeepsItsBackslash) {
  // Rule: a link's target reads back as it was written, a share root with or without its
  // closing backslash alike.
  for (const char* target : {"\\\\srv\\sh\\", "\\\\srv\\sh", "\\\\srv\\sh\\dir\\", "\\\\srv\\sh\\\\"}) {
    TShellLink link;
    link.Target = target;
    TShellLink read;
    ASSERT_TRUE(ReadShellLink(BuildShellLink(link), read)) << target;
    EXPECT_EQ(read.Target, target);
  }
}

}  // namespace
}  // namespace common
