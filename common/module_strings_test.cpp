#include "common/module_strings.h"

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <vector>

#include "testkit/temp_machine.h"

namespace common {
namespace {

// One string-table block of one language in a test image.
struct StringBlock {
  uint32_t block;                        // resource name: (id >> 4) + 1
  uint32_t language;
  std::array<std::u16string, 16> strings;
};

void Put16(std::string& b, size_t at, uint32_t v) {
  if (b.size() < at + 2) b.resize(at + 2);
  b[at] = static_cast<char>(v & 0xFF);
  b[at + 1] = static_cast<char>(v >> 8 & 0xFF);
}
void Put32(std::string& b, size_t at, uint32_t v) {
  Put16(b, at, v & 0xFFFF);
  Put16(b, at + 2, v >> 16);
}

// BuildImage: a minimal PE32 (or PE32+) file with one ".rsrc" section holding the blocks.
std::string BuildImage(const std::vector<StringBlock>& blocks, bool pe32Plus = false) {
  constexpr uint32_t kSectionRva = 0x3000;
  constexpr uint32_t kSectionFile = 0x400;
  // Resource section: root -> type 6 -> blocks -> languages -> data entries -> data.
  std::map<uint32_t, std::vector<const StringBlock*>> byBlock;
  for (const StringBlock& b : blocks) byBlock[b.block].push_back(&b);
  std::string rsrc;
  Put16(rsrc, 14, 1);                            // root: one numbered entry
  Put32(rsrc, 16, 6);
  Put32(rsrc, 20, 0x80000000u | 24);             // -> type directory at 24
  size_t at = 24;
  Put16(rsrc, at + 14, static_cast<uint32_t>(byBlock.size()));
  size_t next = at + 16 + byBlock.size() * 8;
  size_t entry = at + 16;
  std::vector<std::pair<size_t, const StringBlock*>> leaves;  // (leaf field offset, block)
  for (const auto& [id, langs] : byBlock) {
    Put32(rsrc, entry, id);
    Put32(rsrc, entry + 4, 0x80000000u | static_cast<uint32_t>(next));
    entry += 8;
    Put16(rsrc, next + 14, static_cast<uint32_t>(langs.size()));
    for (size_t i = 0; i < langs.size(); ++i) {
      Put32(rsrc, next + 16 + i * 8, langs[i]->language);
      leaves.emplace_back(next + 16 + i * 8 + 4, langs[i]);
    }
    next += 16 + langs.size() * 8;
  }
  for (auto& [field, block] : leaves) {
    const size_t dataEntry = next;
    next += 16;
    Put32(rsrc, field, static_cast<uint32_t>(dataEntry));
    std::string data;
    for (const std::u16string& s : block->strings) {
      Put16(data, data.size(), static_cast<uint32_t>(s.size()));
      for (char16_t c : s) Put16(data, data.size(), c);
    }
    const size_t dataAt = (next + 3) & ~size_t{3};
    Put32(rsrc, dataEntry, kSectionRva + static_cast<uint32_t>(dataAt));
    Put32(rsrc, dataEntry + 4, static_cast<uint32_t>(data.size()));
    rsrc.resize(dataAt);
    rsrc += data;
    next = rsrc.size();
  }

  std::string image;
  image += "MZ";
  Put32(image, 0x3C, 0x80);
  image.resize(0x80);
  image += std::string("PE\0\0", 4);
  const size_t coff = 0x84;
  const uint32_t optionalSize = pe32Plus ? 240 : 224;
  Put16(image, coff, pe32Plus ? 0x8664 : 0x14C);
  Put16(image, coff + 2, 1);
  Put16(image, coff + 16, optionalSize);
  const size_t optional = coff + 20;
  Put16(image, optional, pe32Plus ? 0x20B : 0x10B);
  const size_t directories = optional + (pe32Plus ? 112 : 96);
  Put32(image, directories - 4, 16);
  Put32(image, directories + 16, kSectionRva);
  Put32(image, directories + 20, static_cast<uint32_t>(rsrc.size()));
  const size_t section = optional + optionalSize;
  image.resize(section);
  image += ".rsrc";
  image.resize(section + 8);
  Put32(image, section + 8, static_cast<uint32_t>(rsrc.size()));
  Put32(image, section + 12, kSectionRva);
  Put32(image, section + 16, static_cast<uint32_t>(rsrc.size()));
  Put32(image, section + 20, kSectionFile);
  image.resize(kSectionFile);
  return image + rsrc;
}

StringBlock Block(uint32_t block, uint32_t language, std::map<int, std::u16string> strings) {
  StringBlock b{block, language, {}};
  for (auto& [index, text] : strings) b.strings[index] = text;
  return b;
}

// A string comes from the block (id >> 4) + 1 at position id & 15; missing or empty strings are absent.
TEST(PeStringResourceTest, FindsStringsByBlockAndIndex) {
  for (bool plus : {false, true}) {
    // 742 and 743 lie in block 47 at positions 6 and 7.
    const std::string image = BuildImage({Block(47, 0x409, {{6, u"2024.3"}, {7, u"12"}, {15, u"last"}}),
                                          Block(1, 0x409, {{0, u"zero"}})},
                                         plus);
    ASSERT_TRUE(IsPeImage(image));
    EXPECT_EQ(PeStringResource(image, 742), "2024.3");
    EXPECT_EQ(PeStringResource(image, 743), "12");
    EXPECT_EQ(PeStringResource(image, 751), "last");
    EXPECT_EQ(PeStringResource(image, 0), "zero");
    EXPECT_EQ(PeStringResource(image, 744), std::nullopt);  // empty in its block
    EXPECT_EQ(PeStringResource(image, 16), std::nullopt);   // block 2 is missing
  }
}

// The language-neutral table wins, then US English, then the first listed.
TEST(PeStringResourceTest, PrefersNeutralThenUsEnglishThenFirst) {
  const struct {
    std::vector<uint32_t> languages;
    const char* expected;
  } cases[] = {
      {{0x407, 0x409, 0}, "lang 0"},
      {{0x407, 0x409}, "lang 1033"},
      {{0x40C, 0x407}, "lang 1036"},
  };
  for (const auto& c : cases) {
    std::vector<StringBlock> blocks;
    for (uint32_t lang : c.languages) {
      const std::string text = "lang " + std::to_string(lang);
      blocks.push_back(Block(1, lang, {{3, std::u16string(text.begin(), text.end())}}));
    }
    EXPECT_EQ(PeStringResource(BuildImage(blocks), 3), c.expected);
  }
}

// Resource text is UTF-16 and comes back as Windows-1252.
TEST(PeStringResourceTest, ConvertsToWindows1252) {
  const std::string image = BuildImage({Block(1, 0, {{1, u"Caf\u00E9 \u20AC"}})});
  EXPECT_EQ(PeStringResource(image, 1), "Caf\xE9 \x80");
}

// A cut-off or damaged image answers nothing and never reads past its end.
TEST(PeStringResourceTest, TruncatedOrDamagedImagesAnswerNothing) {
  const std::string image = BuildImage({Block(47, 0, {{6, u"2024.3"}})});
  for (size_t length = 0; length < image.size(); ++length) {
    EXPECT_EQ(PeStringResource(std::string_view(image).substr(0, length), 742), std::nullopt) << length;
  }
  std::string notPe = image;
  notPe[0x80] = 'X';  // the "PE\0\0" signature
  EXPECT_FALSE(IsPeImage(notPe));
  EXPECT_EQ(PeStringResource(notPe, 742), std::nullopt);
  EXPECT_FALSE(IsPeImage("#!/bin/sh\necho\n"));
}

// A sidecar table holds "<id>=<text>" lines; comments, blanks and malformed lines are skipped.
TEST(SidecarStringTest, ReadsIdTextLines) {
  const std::string table =
      "; build texts\r\n"
      "742=2024.3\r\n"
      "\r\n"
      "x743=bad\n"
      " 743 =7 \n"
      "744\n"
      "745=a=b\n"
      "742=second\n";
  EXPECT_EQ(SidecarString(table, 742), "2024.3");
  EXPECT_EQ(SidecarString(table, 743), "7 ");
  EXPECT_EQ(SidecarString(table, 744), std::nullopt);
  EXPECT_EQ(SidecarString(table, 745), "a=b");
  EXPECT_EQ(SidecarString(table, 1), std::nullopt);
}

// A program file gives its own strings: a Windows image its resources, our programs their
// sidecar table; strings are cut to 63 characters and every failure answers "".
TEST(LoadModuleStringTest, ReadsImagesAndSidecarTables) {
  testkit::TempMachine machine;
  const std::u16string longText(70, u'L');
  machine.WriteFile("C:\\Kit\\tool.exe",
                    BuildImage({Block(47, 0x409, {{6, u"2024.3"}, {7, u"1"}, {8, longText}})}));
  machine.WriteFile("C:\\Corvane\\setup", "\x7F" "ELF our own program");
  machine.WriteFile("C:\\Corvane\\setup.strings", "742=2025.1\r\n743=12\r\n744=" + std::string(80, 'S') + "\r\n");
  machine.WriteFile("C:\\Corvane\\bare", "no table beside it");
  machine.WriteFile("C:\\Corvane\\bare.exe.strings", "742=not mine\n");
  const struct {
    const char* file;
    uint32_t id;
    std::string text;
  } cases[] = {
      {"C:\\Kit\\tool.exe", 742, "2024.3"},
      {"c:\\kit\\TOOL.EXE", 743, "1"},
      {"C:\\Kit\\tool.exe", 744, std::string(63, 'L')},
      {"C:\\Kit\\tool.exe", 745, ""},
      {"C:\\Corvane\\setup", 742, "2025.1"},
      {"C:\\Corvane\\setup", 743, "12"},
      {"C:\\Corvane\\setup", 744, std::string(63, 'S')},
      {"C:\\Corvane\\setup", 745, ""},
      {"C:\\Corvane\\setup.exe", 742, "2025.1"},  // the Windows name of our program
      {"C:\\Corvane\\bare", 742, ""},
      {"C:\\Corvane\\missing.exe", 742, ""},
      {"Q:\\nodrive.exe", 742, ""},
      {"C:\\Corvane", 742, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(LoadModuleString(c.file, c.id), c.text) << c.file << " " << c.id;
}

}  // namespace
}  // namespace common
