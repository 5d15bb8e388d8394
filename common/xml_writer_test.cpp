#include "common/xml_writer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/base/datetime.h"
#include "platform/base/regional.h"
#include "platform/winenv/files.h"
#include "testkit/temp_machine.h"

namespace common {
namespace {

using namespace std::string_literals;

using Lines = std::vector<std::string>;
constexpr const char* kDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";

Lines TextOf(const TXMLWriter& w) {
  Lines lines;
  w.GetCurrentText(lines);
  return lines;
}

TEST(XMLWriterTest, WritesIndentedElementTreeLineByLine) {
  // Push, leaf, null and pop lines indent two blanks per open element; the closing line
  // lines up with its opening line.
  TXMLWriter w;
  w.PushTag("Request", "", "");
  w.LeafTag("Name", "id=\"1\"", "A&B");
  w.NullTag("Empty");
  w.PushTag("Inner", "", "head");
  w.LeafTag("Deep", "", "x");
  w.PopTag();
  w.PopTag();
  EXPECT_EQ(TextOf(w), (Lines{kDeclaration, "<Request>", "  <Name id=\"1\">A&amp;B</Name>", "  <Empty/>",
                              "  <Inner>head", "    <Deep>x</Deep>", "  </Inner>", "</Request>"}));
}

TEST(XMLWriterTest, TrimsAndEscapesValuesAndAttributes) {
  // Value, tag and attributes lose surrounding blanks and controls; only the value is
  // escaped; a non-empty attribute text gets one leading blank.
  struct Case {
    const char* tag;
    const char* attributes;
    std::string value;
    const char* line;
  };
  const Case cases[] = {
      {"V", "", "a<b", "<V>a&lt;b</V>"},
      {"V", "", "\"x\"", "<V>&quot;x&quot;</V>"},
      {"V", "", "  padded\t ", "<V>padded</V>"},
      {"V", "", "it's > &", "<V>it&apos;s &gt; &amp;</V>"},
      {" V ", "  id=\"7\" ", "v", "<V id=\"7\">v</V>"},
      {"V", "", "a\0b"s, "<V>ab</V>"},
  };
  for (const Case& c : cases) {
    TXMLWriter w;
    w.LeafTag(c.tag, c.attributes, c.value);
    EXPECT_EQ(TextOf(w).back(), c.line) << c.line;
  }
}

TEST(XMLWriterTest, XMLEscapeWritesControlCharactersVisibly) {
  // A control XML 1.0 cannot carry is written as "\xNN" and NUL is dropped; tab, CR and LF
  // are kept; high bytes are copied.
  EXPECT_EQ(XMLEscape("a\0b\x01\x1F\tc\r\nd\xE9"s), "ab\\x01\\x1F\tc\r\nd\xE9");
}

TEST(XMLWriterTest, EveryLineHoldsOnlyCharactersXmlAllows) {
  // The same rule wherever the writer writes: names, attribute texts, values and comments;
  // text without such characters is written as it was given.
  TXMLWriter w;
  w.PushTag("Re\x01q", "a=\"\x02\"", "v\x7F\x03w");
  w.LeafTag("N\x1Bm", "id=\"x\x0By\"", "Harbor\x01Point");
  w.NullTag("E\x0C" "e");
  w.Comment("Agency: 0\x01" "1\x0E");
  w.PopTag();
  EXPECT_EQ(TextOf(w), (Lines{kDeclaration, "<Re\\x01q a=\"\\x02\">v\x7F\\x03w",
                              "  <N\\x1Bm id=\"x\\x0By\">Harbor\\x01Point</N\\x1Bm>", "  <E\\x0Ce/>",
                              "<!-- Agency: 0\\x011\\x0E -->", "</Re\\x01q>"}));
}

TEST(XMLWriterTest, LeafTagOverloadsWriteTheirValueForms) {
  // Booleans are "T"/"F", integers decimal, dates "yyyy/mm/dd" with the regional separator.
  platform::base::RegionalSettings dots;
  dots.DateSeparator = '.';
  platform::base::ScopedRegionalSettings regional(dots);
  TXMLWriter w;
  w.LeafTag("B", "", true);
  w.LeafTag("F", "", false);
  w.LeafTag("I", "", int32_t{-42});
  w.LeafTag("D", "", platform::base::EncodeDate(2026, 3, 7));
  w.LeafTag("S", "", "text");
  EXPECT_EQ(TextOf(w), (Lines{kDeclaration, "<B>T</B>", "<F>F</F>", "<I>-42</I>", "<D>2026.03.07</D>",
                              "<S>text</S>"}));
}

TEST(XMLWriterTest, CompactWritesEveryLineAtTheLeftMargin) {
  // With Compact set no line is indented.
  TXMLWriter w;
  w.SetCompact(true);
  w.PushTag("A", "", "");
  w.LeafTag("B", "", "1");
  w.PopTag();
  EXPECT_EQ(TextOf(w), (Lines{kDeclaration, "<A>", "<B>1</B>", "</A>"}));
}

TEST(XMLWriterTest, CommentStaysAComment) {
  // A comment is written at the margin untrimmed; what would end it early or break the
  // document ("--", "-->", NUL) is written so that it cannot.
  TXMLWriter w;
  w.PushTag("A", "", "");
  const struct {
    std::string text;
    std::string line;
  } cases[] = {
      {" a<b ", "<!--  a<b  -->"},
      {"Code = 01--X", "<!-- Code = 01- -X -->"},
      {"x-->y", "<!-- x- ->y -->"},
      {"---", "<!-- - - - -->"},
      {"ends-", "<!-- ends- -->"},
      {"x\0y"s, "<!-- xy -->"},
      {"-\0-"s, "<!-- - - -->"},
  };
  for (const auto& c : cases) {
    w.Comment(c.text);
    EXPECT_EQ(TextOf(w).back(), c.line);
    EXPECT_EQ(c.line.substr(4, c.line.size() - 7).find("--"), std::string::npos) << c.line;
  }
}

TEST(XMLWriterTest, PopOnEmptyStackRaisesAndWritesNothing) {
  // An unmatched PopTag raises "Tag stack underflow" and adds no line.
  TXMLWriter w;
  try {
    w.PopTag();
    FAIL() << "expected EXMLWriterException";
  } catch (const EXMLWriterException& e) {
    EXPECT_EQ(e.Message(), "Tag stack underflow");
  }
  EXPECT_EQ(TextOf(w), Lines{kDeclaration});
}

class XMLWriterFileTest : public ::testing::Test {
protected:
  testkit::TempMachine machine_;
};

TEST_F(XMLWriterFileTest, SavesUtf8WithCrLfAfterEveryLine) {
  // The file holds every line with CR LF (the last too), as UTF-8 without a byte-order mark.
  TXMLWriter w;
  w.LeafTag("N", "", "Caf\xE9");
  w.SaveToFile("C:\\out.xml");
  EXPECT_EQ(machine_.ReadFile("C:\\out.xml"),
            std::string(kDeclaration) + "\r\n<N>Caf\xC3\xA9</N>\r\n");
  // A writer saved at once writes only the declaration; saving again replaces the file.
  TXMLWriter empty;
  empty.SaveToFile("C:\\out.xml");
  EXPECT_EQ(machine_.ReadFile("C:\\out.xml"), std::string(kDeclaration) + "\r\n");
}

TEST_F(XMLWriterFileTest, RefusesToSaveWithOpenElements) {
  // Saving with an open element raises and leaves no file.
  TXMLWriter w;
  w.PushTag("Open", "", "");
  try {
    w.SaveToFile("C:\\open.xml");
    FAIL() << "expected EXMLWriterException";
  } catch (const EXMLWriterException& e) {
    EXPECT_EQ(e.Message(), "Saving while tag stack is not empty");
  }
  EXPECT_FALSE(platform::winenv::FileExists("C:\\open.xml"));
}

TEST_F(XMLWriterFileTest, FileThatCannotBeCreatedRaisesCreateError) {
  // A file in a folder that does not exist cannot be created: EFCreateError.
  TXMLWriter w;
  EXPECT_THROW(w.SaveToFile("C:\\no such folder\\x.xml"), platform::base::EFCreateError);
}

TEST(XMLWriterListTest, HandlesCountFromOneAndAreNeverReused) {
  // Handles are 1, 2, ...; a deleted writer's handle finds nothing and is not given again.
  TXMLWriterList list;
  TXMLWriter& first = list.NewXMLWriter();
  TXMLWriter& second = list.NewXMLWriter();
  EXPECT_EQ(first.Handle(), 1);
  EXPECT_EQ(second.Handle(), 2);
  EXPECT_EQ(list.FindXMLWriter(2), &second);
  list.DeleteXMLWriter(1);
  EXPECT_EQ(list.FindXMLWriter(1), nullptr);
  EXPECT_EQ(list.Count(), 1);
  EXPECT_EQ(&list.GetXMLWriter(0), &second);
  EXPECT_EQ(list.NewXMLWriter().Handle(), 3);
}

TEST(XMLWriterListTest, DeletingUnknownHandleRaises) {
  // A handle that no writer has raises with the writer list's message.
  TXMLWriterList list;
  list.NewXMLWriter();
  try {
    list.DeleteXMLWriter(7);
    FAIL() << "expected EXMLWriterException";
  } catch (const EXMLWriterException& e) {
    EXPECT_EQ(e.Message(), "Deleting TXMLWriter: Can't find handle.");
  }
  EXPECT_EQ(list.Count(), 1);
}

}  // namespace
}  // namespace common
