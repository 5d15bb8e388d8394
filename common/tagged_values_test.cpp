#include "common/tagged_values.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/datetime.h"
#include "platform/base/regional.h"

namespace common {
namespace {

using namespace std::string_literals;

using Lines = std::vector<std::string>;
using platform::base::EAssertionFailed;
using platform::base::EConvertError;

Lines SavedLines(const TTagGenericList& list) {
  Lines sl;
  list.SaveToStringList(sl);
  return sl;
}

std::string JoinCrLf(const Lines& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

// A list with every type, awkward strings and two levels of nesting.
std::unique_ptr<TTagGenericList> RichList() {
  auto list = std::make_unique<TTagGenericList>();
  list->AddName("Nothing");
  list->AddBoolean("Yes", true);
  list->AddString("Plain", "hello");
  list->AddString("Awkward", "a_b~c\\d\r\ne\rf\ng\0h\\n\r\n"s);
  list->AddString("Empty", "");
  list->AddString("OnlyBreak", "\r\n");
  list->AddInteger("Neg", -2147483647 - 1);
  list->AddDouble("Pi", 3.14159265358979);
  list->AddDouble("Big", 1e20);
  list->AddDate("When", platform::base::EncodeDate(2026, 12, 14) + 0.75);
  list->AddPointer("Ptr", reinterpret_cast<void*>(static_cast<uintptr_t>(0x89ABCDEFu)));
  auto inner = std::make_unique<TTagGenericList>();
  inner->AddString("Code", "A1");
  auto innermost = std::make_unique<TTagGenericList>();
  innermost->AddInteger("Deep", 7);
  inner->AddTGL("Third", std::move(innermost));
  list->AddTGL("Second", std::move(inner));
  list->AddInteger("After", 1);  // a tag after a nested list
  return list;
}

TEST(TagGenericTextTest, EmptyListSavesAsFourLines) {
  // An empty list is the main marker, the version, the list marker and a zero count.
  TTagGenericList list;
  EXPECT_EQ(SavedLines(list), (Lines{"TTagGenericList Main", "3", "TTagGenericList", "0"}));
}

TEST(TagGenericTextTest, OneStringTagSavesAsFourteenLines) {
  // A tag block carries every value line whatever the type; "_" is escaped as "~_".
  TTagGenericList list;
  list.AddString("Name", "A_B");
  EXPECT_EQ(SavedLines(list), (Lines{"TTagGenericList Main", "3", "TTagGenericList", "1", "TTagGeneric", "Name",
                                     "tgtString", "F", "A~_B", "0", "0", "0", "0", "nil"}));
  EXPECT_EQ(list.SaveToString(), JoinCrLf(SavedLines(list)));
}

TEST(TagGenericTextTest, StringValueEncodingJoinsEscapedLines) {
  // Lines split at CR LF, escaped for controls, joined with "_" after "~" and "_" escaping.
  struct Case {
    std::string value;
    std::string line;
  };
  const Case cases[] = {
      {"a_b\r\nc~", "a~_b_c~~"},
      {"", ""},
      {"\r\n", "_"},
      {"x\r\n", "x_"},
      {"\\\0\r\n\n\r"s, "\\\\\\0_\\n\\r"},
  };
  for (const Case& c : cases) {
    TTagGenericList list;
    list.AddString("S", c.value);
    EXPECT_EQ(SavedLines(list)[8], c.line);
  }
}

TEST(TagGenericTextTest, NestedListBodyFollowsSubListLine) {
  // A nested list's body follows "Sub List" at once, without main marker or version.
  TTagGenericList list;
  auto inner = std::make_unique<TTagGenericList>();
  inner->AddBoolean("B", true);
  list.AddTGL("L", std::move(inner));
  EXPECT_EQ(SavedLines(list),
            (Lines{"TTagGenericList Main", "3", "TTagGenericList", "1", "TTagGeneric", "L", "tgtTagList", "F", "", "0",
                   "0", "0", "0", "Sub List", "TTagGenericList", "1", "TTagGeneric", "B", "tgtBoolean", "T", "", "0",
                   "0", "0", "0", "nil"}));
}

TEST(TagGenericTextTest, EveryTypeRoundTripsThroughString) {
  // Saving and loading gives an equal list: types, names, strings with controls, numbers,
  // pointers, nested lists and their order.
  auto list = RichList();
  TTagGenericList back;
  back.LoadFromString(list->SaveToString());
  EXPECT_TRUE(back.AreEqual(*list));
  ASSERT_EQ(back.Count(), list->Count());
  for (int i = 0; i < list->Count(); ++i) EXPECT_EQ(back.TagGeneric(i).Name(), list->TagGeneric(i).Name());
  EXPECT_EQ(back.FindString("Empty", "x"), "");
  EXPECT_EQ(back.FindString("OnlyBreak", "x"), "\r\n");
  EXPECT_EQ(back.FindTGL("Second")->FindTGL("Third")->FindInteger("Deep", 0), 7);
  EXPECT_EQ(back.SaveToString(), list->SaveToString());
}

TEST(TagGenericTextTest, PointerLineHoldsThirtyTwoBitsSignedOrTheWholeValue) {
  // A pointer that fits in 32 bits is written as those bits read signed; a wider one is
  // written whole, so it is never cut.
  struct Case {
    uintptr_t pointer;
    const char* line;
  };
  const Case cases[] = {{0, "0"}, {0x7FFFFFFF, "2147483647"}, {0x80000000u, "-2147483648"},
                        {0xFFFFFFFFu, "-1"}, {0x123456789ABull, "1250999896491"}};
  for (const Case& c : cases) {
    TTagGenericList list;
    list.AddPointer("P", reinterpret_cast<void*>(c.pointer));
    EXPECT_EQ(SavedLines(list)[12], c.line);
    TTagGenericList back;
    back.LoadFromString(list.SaveToString());
    EXPECT_EQ(back.FindPointer("P"), reinterpret_cast<void*>(c.pointer)) << c.line;
  }
}

TEST(TagGenericTextTest, LoadFromStringAcceptsAnyLineEnd) {
  // Lone CR and lone LF end lines as CR LF does; a final line end adds no line.
  TTagGenericList list;
  list.AddInteger("I", 5);
  Lines sl = SavedLines(list);
  std::string lf, cr;
  for (const std::string& line : sl) {
    lf += line + "\n";
    cr += line + "\r";
  }
  for (const std::string& text : {lf, cr}) {
    TTagGenericList back;
    back.LoadFromString(text);
    EXPECT_TRUE(back.AreEqual(list));
  }
}

TEST(TagGenericTextTest, OldFieldsAndObjectsFollowTheTextForm) {
  // Every value line is written, so an integer tag keeps its old string; objects are not written.
  TTagGenericList list;
  TTagGeneric* tg = list.AddString("T", "old");
  tg->SetAsInteger(3);
  int object = 0;
  list.AddObject("O", &object);
  TTagGenericList back;
  back.LoadFromString(list.SaveToString());
  EXPECT_EQ(back.Find("T")->AsInteger(), 3);
  EXPECT_EQ(SavedLines(list)[8], "old");
  EXPECT_EQ(SavedLines(back)[8], "old");
  EXPECT_EQ(back.Find("O")->TGT(), tgtObject);
  EXPECT_EQ(back.FindObject("O"), nullptr);
}

TEST(TagGenericTextTest, ReadsHandWrittenVersionOneAndTwoTexts) {
  // Version 1 has no pointer line and no control escaping; version 2 has the pointer line
  // and keeps backslash sequences as they are.
  const Lines v1 = {"TTagGenericList Main", "1", "TTagGenericList", "2",
                    "TTagGeneric", "S", "tgtString", "F", "a\\nb_c~_d", "0", "0", "0", "nil",
                    "TTagGeneric", "I", "tgtInteger", "T", "", "-9", "1.5", "2", "nil", "after"};
  TTagGenericList list;
  int index = 0;
  list.LoadFromStringList(v1, index);
  EXPECT_EQ(index, 22);
  EXPECT_EQ(list.FindString("S", ""), "a\\nb\r\nc_d");
  EXPECT_EQ(list.FindInteger("I", 0), -9);
  EXPECT_EQ(list.Find("I")->AsInteger(), -9);

  const Lines v2 = {"TTagGenericList Main", "2", "TTagGenericList", "1", "TTagGeneric", "P", "tgtPointer", "F",
                    "x\\ry", "0", "0", "0", "-1", "nil"};
  index = 0;
  list.LoadFromStringList(v2, index);
  EXPECT_EQ(list.FindPointer("P"), reinterpret_cast<void*>(static_cast<uintptr_t>(0xFFFFFFFFu)));
  EXPECT_EQ(list.Find("P")->TGT(), tgtPointer);
  EXPECT_EQ(SavedLines(list)[8], "x\\\\ry");  // the two characters survive a version-3 save
}

TEST(TagGenericTextTest, ReadingErrorsKeepTagsReadSoFar) {
  // Wrong markers are assertion failures, bad values conversion errors, a short text a list
  // index error; the tags read before the failure stay.
  auto tagLines = [](std::string type, std::string b, std::string i, std::string d, std::string sub) {
    return Lines{"TTagGenericList Main", "3", "TTagGenericList", "2",
                 "TTagGeneric", "First", "tgtNull", "F", "", "0", "0", "0", "0", "nil",
                 "TTagGeneric", "Second", type, b, "", i, d, "0", "0", sub};
  };
  struct Case {
    const char* what;
    Lines lines;
    int kind;  // 0 assertion, 1 conversion, 2 other (index)
    int tagsKept;
  };
  Lines badMain = tagLines("tgtNull", "F", "0", "0", "nil");
  badMain[0] = "TTagGenericList main";
  Lines badList = tagLines("tgtNull", "F", "0", "0", "nil");
  badList[2] = "TTagGenericLis";
  Lines badTag = tagLines("tgtNull", "F", "0", "0", "nil");
  badTag[14] = "TTagGenericX";
  Lines shortText = tagLines("tgtNull", "F", "0", "0", "nil");
  shortText.resize(20);
  const Case cases[] = {
      {"main marker", badMain, 0, 0},
      {"list marker", badList, 0, 0},
      {"tag marker", badTag, 0, 2},
      {"sub-list marker", tagLines("tgtNull", "F", "0", "0", "none"), 0, 2},
      {"type name", tagLines("tgtnull", "F", "0", "0", "nil"), 1, 2},
      {"boolean", tagLines("tgtNull", "True", "0", "0", "nil"), 1, 2},
      {"integer", tagLines("tgtNull", "F", "12x", "0", "nil"), 1, 2},
      {"integer range", tagLines("tgtNull", "F", "2147483648", "0", "nil"), 1, 2},
      {"double", tagLines("tgtNull", "F", "0", "1,5", "nil"), 1, 2},
      {"text ends early", shortText, 2, 2},
  };
  for (const Case& c : cases) {
    TTagGenericList list;
    list.AddName("Stale");
    int index = 0;
    try {
      list.LoadFromStringList(c.lines, index);
      ADD_FAILURE() << c.what << ": no error";
    } catch (const EAssertionFailed&) {
      EXPECT_EQ(c.kind, 0) << c.what;
    } catch (const EConvertError&) {
      EXPECT_EQ(c.kind, 1) << c.what;
    } catch (const platform::base::EListError&) {
      EXPECT_EQ(c.kind, 2) << c.what;
    }
    EXPECT_EQ(list.Count(), c.tagsKept) << c.what;
  }
}

// NestedText: a text of lists nested `levels` deep (the main list is level 1), one tag each.
std::string NestedText(int levels) {
  std::string text = "TTagGenericList Main\n3\n";
  for (int level = 1; level <= levels; ++level) {
    text += "TTagGenericList\n";
    text += level < levels ? "1\nTTagGeneric\nL\ntgtTagList\nF\n\n0\n0\n0\n0\nSub List\n" : "0\n";
  }
  return text;
}

// The reader takes lists nested kMaxTagListNesting deep and refuses a deeper nesting with an
// assertion failure, however deep the text goes (a corrupt registry value must not exhaust
// the stack); the tags read before it stay.
TEST(TagGenericTextTest, DeepNestingIsRefused) {
  TTagGenericList list;
  list.LoadFromString(NestedText(kMaxTagListNesting));
  int depth = 1;
  for (const TTagGenericList* l = &list; l->Count() == 1; l = l->TagGeneric(0).AsTGL()) ++depth;
  EXPECT_EQ(depth, kMaxTagListNesting);

  for (int levels : {kMaxTagListNesting + 1, 200000}) {
    TTagGenericList deep;
    try {
      deep.LoadFromString(NestedText(levels));
      ADD_FAILURE() << levels << " levels read";
    } catch (const EAssertionFailed& e) {
      EXPECT_NE(e.Message().find("nested more than 64 deep"), std::string::npos) << e.Message();
    }
    EXPECT_EQ(deep.Count(), 1);
  }
}

TEST(TagGenericTextTest, DecimalSeparatorFollowsRegionalSettings) {
  // Doubles are written and read with the regional decimal separator, so a text read under
  // another separator fails.
  TTagGenericList list;
  list.AddDouble("D", 1.5);
  std::string commaText;
  {
    platform::base::RegionalSettings comma;
    comma.DecimalSeparator = ',';
    platform::base::ScopedRegionalSettings regional(comma);
    EXPECT_EQ(SavedLines(list)[10], "1,5");
    commaText = list.SaveToString();
    TTagGenericList back;
    back.LoadFromString(commaText);
    EXPECT_EQ(back.FindDouble("D", 0), 1.5);
  }
  TTagGenericList back;
  EXPECT_THROW(back.LoadFromString(commaText), EConvertError);
}

TEST(TagGenericTest, GettersRaiseOnOtherTypes) {
  // Each typed getter answers only its own type and raises with its message otherwise.
  TTagGeneric tg("x");
  struct Case {
    void (*get)(const TTagGeneric&);
    const char* message;
  };
  const Case cases[] = {
      {[](const TTagGeneric& t) { (void)t.AsBoolean(); }, "Getting AsBoolean value that isn't Boolean"},
      {[](const TTagGeneric& t) { (void)t.AsString(); }, "Getting AsString value that isn't a string"},
      {[](const TTagGeneric& t) { (void)t.AsInteger(); }, "Getting AsInteger value that isn't an integer"},
      {[](const TTagGeneric& t) { (void)t.AsDouble(); }, "Getting AsDouble value that isn't a double"},
      {[](const TTagGeneric& t) { (void)t.AsDate(); }, "Getting AsDate value that isn't a date"},
      {[](const TTagGeneric& t) { (void)t.AsObject(); }, "Getting AsObject value that isn't an object"},
      {[](const TTagGeneric& t) { (void)t.AsPointer(); }, "Getting AsPointer value that isn't a pointer"},
      {[](const TTagGeneric& t) { (void)t.AsTGL(); }, "Getting AsTGL value that isn't a TTagGenericList"},
  };
  for (const Case& c : cases) {
    try {
      c.get(tg);
      ADD_FAILURE() << c.message;
    } catch (const ETagGenericException& e) {
      EXPECT_EQ(e.Message(), c.message);
    }
  }
}

TEST(TagGenericTest, PointerSetterKeepsObjectOtherSettersClearIt) {
  // The pointer setter leaves the object field as it was; every other setter clears it.
  int object = 0;
  TTagGenericList list;
  TTagGeneric* tg = list.AddObject("O", &object);
  tg->SetAsPointer(&list);
  TTagGeneric probe("probe");
  probe.SetAsObject(nullptr);
  probe.CopyValueFrom(*tg);  // reads the object field whatever tg's type
  EXPECT_EQ(probe.AsObject(), &object);
  EXPECT_EQ(tg->AsPointer(), &list);
  tg->SetAsInteger(1);
  probe.CopyValueFrom(*tg);
  EXPECT_EQ(probe.AsObject(), nullptr);
  tg->SetAsTGL(std::make_unique<TTagGenericList>());
  tg->SetAsString("s");  // frees the nested list (checked by the leak checker)
  EXPECT_EQ(tg->TGT(), tgtString);
}

TEST(TagGenericTest, SettingTheHeldListAgainKeepsIt) {
  // Giving the AsTGL setter the list the tag already holds leaves it in place.
  TTagGenericList list;
  TTagGeneric* tg = list.AddTGL("L", std::make_unique<TTagGenericList>());
  TTagGenericList* held = tg->AsTGL();
  held->AddInteger("I", 1);
  tg->SetAsTGL(std::unique_ptr<TTagGenericList>(held));
  EXPECT_EQ(tg->AsTGL(), held);
  EXPECT_EQ(held->FindInteger("I", 0), 1);
}

TEST(TagGenericListTest, NamesAreUniqueAndCaseSensitive) {
  // Find is exact; Add refuses a taken name; a rename onto a taken name fails with its message.
  TTagGenericList list;
  list.AddString("Name", "x");
  EXPECT_EQ(list.Find("name"), nullptr);
  list.AddString("name", "y");
  try {
    list.AddInteger("Name", 1);
    ADD_FAILURE() << "duplicate accepted";
  } catch (const EAssertionFailed& e) {
    EXPECT_EQ(e.Message(), "Duplicate tag name \"Name\"");
  }
  try {
    list.Find("name")->SetName("Name");
    ADD_FAILURE() << "rename onto taken name accepted";
  } catch (const EAssertionFailed& e) {
    EXPECT_EQ(e.Message(), "Changing name from name to Name, but there is already a tag with that name");
  }
  list.Find("name")->SetName("name");  // same name: nothing happens
  list.Find("name")->SetName("Other");
  EXPECT_EQ(list.FindString("Other", ""), "y");
  EXPECT_EQ(list.Count(), 2);
}

TEST(TagGenericListTest, NamesWithLineBreaksAreRefused) {
  // The text form cannot carry CR or LF in a name: adding or renaming to one fails.
  TTagGenericList list;
  EXPECT_THROW(list.AddString("a\rb", "x"), EAssertionFailed);
  EXPECT_THROW(list.AddName("a\nb"), EAssertionFailed);
  TTagGeneric* tg = list.AddName("ok");
  EXPECT_THROW(tg->SetName("o\nk"), EAssertionFailed);
  EXPECT_EQ(list.Count(), 1);
  EXPECT_EQ(tg->Name(), "ok");
}

TEST(TagGenericListTest, SetKeepsPlaceAndFindUsesDefaults) {
  // Set* on an existing tag changes its type in place; Find* answer defaults for missing
  // names and raise for another type.
  TTagGenericList list;
  list.AddInteger("A", 1);
  list.AddInteger("B", 2);
  TTagGeneric* a = list.SetString("A", "now text");
  EXPECT_EQ(list.IndexOf(a), 0);
  EXPECT_EQ(a->TGT(), tgtString);
  list.SetBoolean("C", true);
  EXPECT_EQ(list.IndexOf(list.Find("C")), 2);
  EXPECT_EQ(list.FindInteger("Missing", 42), 42);
  EXPECT_EQ(list.FindString("Missing", "dflt"), "dflt");
  EXPECT_EQ(list.FindTGL("Missing"), nullptr);
  try {
    (void)list.FindInteger("A", 0);
    ADD_FAILURE() << "no error";
  } catch (const ETagGenericException& e) {
    EXPECT_EQ(e.Message(), "Getting AsInteger value that isn't an integer");
  }
  list.DeleteTag("B");
  list.DeleteTag("Missing");
  EXPECT_EQ(list.Count(), 2);
}

TEST(TagGenericListTest, EqualityIgnoresOrderAndFindEqualLooksInNestedLists) {
  // Lists with the same tags in another order are equal; FindEqual answers the first equal
  // nested list.
  TTagGenericList a, b;
  a.AddInteger("X", 1);
  a.AddString("Y", "y");
  b.AddString("Y", "y");
  b.AddInteger("X", 1);
  EXPECT_TRUE(a.AreEqual(b));
  b.SetInteger("X", 2);
  EXPECT_FALSE(a.AreEqual(b));

  TTagGenericList outer;
  auto first = std::make_unique<TTagGenericList>();
  first->AddInteger("X", 9);
  outer.AddTGL("First", std::move(first));
  auto second = std::make_unique<TTagGenericList>();
  second->AddString("Y", "y");
  second->AddInteger("X", 1);
  TTagGenericList* expected = second.get();
  outer.AddTGL("Second", std::move(second));
  EXPECT_EQ(outer.FindEqual(a), expected);
  EXPECT_EQ(outer.FindEqual(TTagGenericList()), nullptr);
}

TEST(TagGenericListTest, CopyFromMakesDeepCopyEvenFromItself) {
  // CopyFrom copies through the text form, nested lists included; copying from itself keeps it.
  auto list = RichList();
  TTagGenericList copy;
  copy.AddName("Stale");
  copy.CopyFrom(*list);
  EXPECT_TRUE(copy.AreEqual(*list));
  EXPECT_NE(copy.FindTGL("Second"), list->FindTGL("Second"));
  list->CopyFrom(*list);
  EXPECT_TRUE(copy.AreEqual(*list));
}

TEST(TagGenericListTest, CopyValueFromGuardsNullAndLists) {
  // Copying a value into a null tag needs a null source; into a tag list it is refused.
  TTagGeneric null("n"), str("s"), list("l");
  str.SetAsString("v");
  list.SetAsTGL(std::make_unique<TTagGenericList>());
  EXPECT_THROW(null.CopyValueFrom(str), EAssertionFailed);
  EXPECT_THROW(list.CopyValueFrom(str), EAssertionFailed);
  TTagGeneric target("t");
  target.SetAsString("old");
  target.CopyValueFrom(str);
  EXPECT_EQ(target.AsString(), "v");
}

TEST(TagGenericListTest, DescribeContentsNamesEveryType) {
  // The description gives the count and one line per tag, nested lists indented by two.
  TTagGenericList list;
  list.AddName("N");
  list.AddBoolean("B", false);
  list.AddString("S", "s");
  list.AddInteger("I", 5);
  list.AddDouble("D", 2.5);
  list.AddDate("Da", platform::base::EncodeDate(2026, 1, 2));
  list.AddObject("O", nullptr);
  list.AddPointer("P", reinterpret_cast<void*>(static_cast<uintptr_t>(0xAB)));
  auto inner = std::make_unique<TTagGenericList>();
  inner->AddInteger("X", 1);
  list.AddTGL("L", std::move(inner));
  list.AddTGL("Nil", nullptr);
  Lines s;
  list.DescribeContents(s, 1);
  EXPECT_EQ(s, (Lines{" Count=10", " [N]=Null", " [B]=Bool F", " [S]=Str \"s\"", " [I]=Int  5", " [D]=Dbl  2.5",
                      " [Da]=Date 1/2/2026", " [O]=Object", " [P]=Pntr 000000AB", " [L]=Tag List:", "   Count=1",
                      "   [X]=Int  1", " [Nil]=TagL nil value"}));
}

TEST(TagGenericTypeTest, NamesConvertBothWays) {
  // Type names are the identifiers; anything else fails with the conversion messages.
  for (int t = tgtNull; t <= tgtTagList; ++t) {
    auto type = static_cast<TTagGenericType>(t);
    EXPECT_EQ(NameToTagGenericType(NameFromTagGenericType(type)), type);
  }
  EXPECT_EQ(NameFromTagGenericType(tgtTagList), "tgtTagList");
  try {
    (void)NameToTagGenericType("tgtstring");
    ADD_FAILURE();
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), "Bad argument in NameToTagGenericType()");
  }
  try {
    (void)NameFromTagGenericType(static_cast<TTagGenericType>(9));
    ADD_FAILURE();
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), "Bad argument in NameFromTagGenericType()");
  }
}

TEST(TagGenericTypeTest, ControlCharacterEscapesRoundTrip) {
  // Escaping turns NUL, LF, CR and backslash into two characters; unescaping keeps unknown
  // sequences and a trailing backslash as they are.
  EXPECT_EQ(EscapeControlChars("a\0b\nc\rd\\"s), "a\\0b\\nc\\rd\\\\");
  EXPECT_EQ(UnescapeControlChars("a\\0b\\nc\\rd\\\\"), "a\0b\nc\rd\\"s);
  EXPECT_EQ(UnescapeControlChars("\\x\\"), "\\x\\");
}

TEST(TagGenericTextTest, LinesTheWriterCannotGiveBackAreRefused) {
  // Rule: what the reader accepts, the writer writes so that it reads again. A pointer line
  // below the 32-bit signed range and a date outside the supported dates are refused.
  TTagGenericList list;
  list.AddPointer("P", reinterpret_cast<void*>(static_cast<uintptr_t>(0x80000000u)));
  list.AddDate("D", 46370.5);
  Lines lines = SavedLines(list);
  ASSERT_EQ(lines[12], "-2147483648");
  auto text = [](const Lines& sl) {
    std::string t;
    for (const std::string& line : sl) t += line + "\r\n";
    return t;
  };
  TTagGenericList back;
  back.LoadFromString(text(lines));
  EXPECT_TRUE(back.AreEqual(list));

  Lines pointer = lines;
  pointer[12] = "-2147483649";
  EXPECT_THROW(back.LoadFromString(text(pointer)), EConvertError);
  for (const char* date : {"1E19", "-9223372036854775808", "3000000"}) {
    Lines dated = lines;
    dated[21] = date;  // the second tag's date line
    EXPECT_THROW(back.LoadFromString(text(dated)), EConvertError) << date;
  }
}

TEST(TagGenericTextTest, ValuesTheReaderCannotReadAreNotWritten) {
  // Rule: what the writer writes, the reader reads. A double that is not finite, a date
  // outside the years 1 to 9999 and a pointer at or above 2^63 (in any tag's fields, whatever
  // its type) are refused by the writer, which then appends nothing; the largest values that
  // can be written load again.
  const struct Case {
    const char* what;
    void (*set)(TTagGenericList&);
    bool writable;
  } cases[] = {
      {"infinite double", [](TTagGenericList& l) { l.AddDouble("X", std::numeric_limits<double>::infinity()); }, false},
      {"NaN double", [](TTagGenericList& l) { l.AddDouble("X", std::nan("")); }, false},
      {"largest double", [](TTagGenericList& l) { l.AddDouble("X", 1.5e300); }, true},
      {"date before year 1", [](TTagGenericList& l) { l.AddDate("X", -700000); }, false},
      {"date after 9999", [](TTagGenericList& l) { l.AddDate("X", 3000000); }, false},
      {"last day of 9999", [](TTagGenericList& l) { l.AddDate("X", 2958465.5); }, true},
      {"pointer 2^63", [](TTagGenericList& l) { l.AddPointer("X", reinterpret_cast<void*>(uintptr_t{1} << 63)); }, false},
      {"pointer 2^63-1", [](TTagGenericList& l) {
         l.AddPointer("X", reinterpret_cast<void*>((uintptr_t{1} << 63) - 1));
       }, true},
      {"old double under a string", [](TTagGenericList& l) {
         l.AddDouble("X", std::numeric_limits<double>::infinity())->SetAsString("now a string");
       }, false},
      {"nested list", [](TTagGenericList& l) {
         auto inner = std::make_unique<TTagGenericList>();
         inner->AddDouble("Y", std::numeric_limits<double>::infinity());
         l.AddTGL("X", std::move(inner));
       }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TTagGenericList list;
    c.set(list);
    Lines sl = {"kept"};
    if (c.writable) {
      list.SaveToStringList(sl);
      TTagGenericList back;
      back.LoadFromString(list.SaveToString());
      EXPECT_TRUE(back.AreEqual(list));
    } else {
      EXPECT_THROW(list.SaveToStringList(sl), EConvertError);
      EXPECT_EQ(sl, Lines{"kept"});
      EXPECT_THROW((void)list.SaveToString(), EConvertError);
    }
  }
}

}  // namespace
}  // namespace common
