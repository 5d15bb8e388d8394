// Tests of the ZIP edit, the state combo and the small text routines.
#include "profiles/core/zip_state.h"

#include <gtest/gtest.h>

#include "platform/ui/user_input.h"
#include "profiles/core/control_test_host.h"

namespace profiles {
namespace {

using platform::ui::UserType;
using testing::ControlTest;
using testing::FakeHost;

TEST(SmallTextTest, StrMixCaseCapitalisesWordsAfterInnerBlanks) {
  // Lower case with the first letter and every letter after an inner blank in capitals; a
  // blank in the first position does not capitalise the second; blanks are kept.
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"", ""},
      {"NEW  YORK", "New  York"},
      {" AB", " ab"},
      {"o'FALLON", "O'fallon"},
      {"SAINT LOUIS ", "Saint Louis "},
      {"123 MAIN", "123 Main"},
  };
  for (const Case& c : cases) EXPECT_EQ(StrMixCase(c.in), c.out) << c.in;
}

TEST(SmallTextTest, BoolAndPrintableCharacters) {
  // BoolToTrueFalse spells the flag; IsPrintableChar is true for the codes 32 to 126 only.
  EXPECT_EQ(BoolToTrueFalse(true), "TRUE");
  EXPECT_EQ(BoolToTrueFalse(false), "FALSE");
  EXPECT_TRUE(IsPrintableChar(' '));
  EXPECT_TRUE(IsPrintableChar('~'));
  EXPECT_FALSE(IsPrintableChar(31));
  EXPECT_FALSE(IsPrintableChar(127));
  EXPECT_FALSE(IsPrintableChar(static_cast<char>(0xE9)));
}

class ZipEditTest : public ControlTest {
protected:
  void SetUp() override {
    ControlTest::SetUp();
    Exec("Insert into ZipCodesExt (ZipCode, ZipExt, ZipRange, CityName, StateAbbr, CountyFIPS) "
         "values ('10001', '0001', '0010', 'NEW  YORK', 'NY', '36061')");
    Exec("Insert into ZipCodesExt (ZipCode, ZipExt, ZipRange, CityName, StateAbbr, CountyFIPS) "
         "values ('75001', '1000', '0099', 'ADDISON', 'TX', '48113')");
    Exec("Insert into ZipCodesExt (ZipCode, ZipExt, ZipRange, CityName, StateAbbr, CountyFIPS) "
         "values ('75001', '2000', '0000', 'ADDISON NORTH', 'TX', '48113')");
    table.SetDatabaseName("RIZUZAVA");
    table.SetTableName("ZipCodesExt");
    city = Place<TAutoAdvanceEdit>("edtCity");
    state = Place<TPKMStateComboBox>("cbState");
    zip = Place<TKivZipCodeEdit>("edtZip");
    other = Place<TAutoAdvanceEdit>("edtOther");
    zip->SetEditMask(kUsZipOptionalMask);
    zip->FLastFormat = kUsZipOptionalMask;
    zip->TblPVTable = &table;
    zip->SetCityField(city);
    zip->SetStateField(state);
    state->SetZipCode(zip);
    Show();
  }

  platform::pvdb::TPvTable table{"pvtZipCodes"};
  TAutoAdvanceEdit* city = nullptr;
  TPKMStateComboBox* state = nullptr;
  TKivZipCodeEdit* zip = nullptr;
  TAutoAdvanceEdit* other = nullptr;
};

TEST_F(ZipEditTest, FormatPhoneKeepsTheDigitsInThePhoneForm) {
  // Only the digits count; none give an empty text; fewer than ten are padded on the right.
  EXPECT_EQ(FormatPhone(""), "");
  EXPECT_EQ(FormatPhone("n/a"), "");
  EXPECT_EQ(FormatPhone("tel. 555 123-4567 x"), "(555)123-4567");
  EXPECT_EQ(FormatPhone("555-1234"), "(555)123-4   ");
}

TEST_F(ZipEditTest, LocateFindsExactNearestAndRangeRows) {
  // The exact ZIP and +4; the first row of the ZIP for a blank +4; a +4 within a row's range
  // (both ends included); one past the range, an unknown ZIP and no table are not found. City
  // and State are emptied first, County keeps what it held when nothing is found; the table
  // is closed again.
  struct Case {
    const char* zip;
    const char* plusFour;
    bool found;
    const char* city;
    const char* county;
  } cases[] = {
      {"10001", "", true, "New  York", "36061"},
      {"75001", "1000", true, "Addison", "48113"},
      {"75001", "1050", true, "Addison", "48113"},
      {"75001", "1099", true, "Addison", "48113"},
      {"75001", "1100", false, "", "kept"},
      {"75001", "2000", true, "Addison North", "48113"},
      {"99999", "", false, "", "kept"},
      {"00000", "", false, "", "kept"},
  };
  for (const Case& c : cases) {
    TZipLocation found{"old city", "XX", "kept"};
    EXPECT_EQ(zip->LocateZipExtCode(c.zip, c.plusFour, found), c.found) << c.zip << "-" << c.plusFour;
    EXPECT_EQ(found.City, c.city);
    EXPECT_EQ(found.County, c.county);
    EXPECT_EQ(found.State, c.found ? (c.zip[0] == '1' ? "NY" : "TX") : "");
    EXPECT_FALSE(table.Active());
  }
  zip->TblPVTable = nullptr;
  TZipLocation found;
  EXPECT_FALSE(zip->LocateZipExtCode("10001", "", found));
}

TEST_F(ZipEditTest, TypingAZipFillsCityAndState) {
  // The lookup runs as the ZIP is typed: a ZIP on file fills city and state; the first
  // digits of a ZIP not on file leave them as they were; the change sets the flag.
  city->SetText("Springfield");
  state->SetText("IL");
  UserType(*zip, "999");
  EXPECT_EQ(city->Text(), "Springfield");
  EXPECT_EQ(state->Text(), "IL");
  UserType(*zip, "10001");
  EXPECT_EQ(city->Text(), "New  York");
  EXPECT_EQ(state->Text(), "NY");
  EXPECT_EQ(state->ItemIndex(), state->IndexOf("NY"));
  EXPECT_TRUE(state->HasChanged());  // the state the lookup gave is a change of the field
  EXPECT_TRUE(zip->HasChanged());
  EXPECT_TRUE(zip->Modified());
  EXPECT_GE(DebugLines("Field has changed. Set flag."), 1);
}

TEST_F(ZipEditTest, LeavingAZipNotOnFileAsksForWhatIsMissing) {
  // Leaving with a ZIP not on file: city blank gives the city message, state blank the state
  // message, both filled nothing; a blank ZIP asks nothing; a found ZIP fills the city only
  // when it is blank.
  script_.ExpectBox(kZipNeedsCity, platform::ui::mrOk);
  UserType(*zip, "55555");
  ASSERT_TRUE(platform::ui::UserFocus(*other));

  script_.ExpectBox(kZipNeedsState, platform::ui::mrOk);
  city->SetText("Nowhere");
  UserType(*zip, "55556");
  ASSERT_TRUE(platform::ui::UserFocus(*other));

  state->SetText("KS");
  UserType(*zip, "55557");
  ASSERT_TRUE(platform::ui::UserFocus(*other));

  city->SetText("");
  state->SetText("");
  zip->SetText("");
  ASSERT_TRUE(platform::ui::UserFocus(*zip));
  ASSERT_TRUE(platform::ui::UserFocus(*other));

  city->SetText("Addison Circle");
  zip->SetText("75001-1000");
  ASSERT_TRUE(platform::ui::UserFocus(*zip));
  ASSERT_TRUE(platform::ui::UserFocus(*other));
  EXPECT_EQ(city->Text(), "Addison Circle");
  EXPECT_EQ(state->Text(), "TX");
  EXPECT_EQ(script_.Problems(), "");
}

TEST_F(ZipEditTest, ProvincesSetTheCanadianMaskAndStopTheLookups) {
  // Choosing a Canadian province empties the ZIP and sets ">a9a 9a9;1;_"; another province
  // keeps the ZIP; a Canadian ZIP does no lookups and shows no messages; SetIndexTo takes a
  // lower-case code with blanks; a US state sets the US mask again.
  zip->SetText("10001");
  platform::ui::UserSelect(*state, "ON");
  EXPECT_EQ(zip->EditMask(), kCanadaZipMask);
  EXPECT_EQ(zip->FLastFormat, kCanadaZipMask);
  EXPECT_TRUE(zip->IsCanadaZip);
  EXPECT_EQ(state->SelectedValue(), kCanadaZipMask);
  EXPECT_TRUE(state->HasChanged());

  UserType(*zip, "K1A0B1");
  const std::string canadian = zip->Text();
  platform::ui::UserSelect(*state, "QC");
  EXPECT_EQ(zip->Text(), canadian);
  ASSERT_TRUE(platform::ui::UserFocus(*other));

  int changes = 0;
  state->OnChange = [&](platform::ui::TComponent*) { ++changes; };
  state->SetIndexTo(" tx ");
  EXPECT_EQ(state->Text(), "TX");
  EXPECT_EQ(zip->EditMask(), kUsZipOptionalMask);
  EXPECT_FALSE(zip->IsCanadaZip);
  EXPECT_EQ(changes, 1);
  state->SetIndexTo("UK");
  EXPECT_EQ(zip->EditMask(), kUkZipMask);
  EXPECT_EQ(script_.Problems(), "");
}

TEST_F(ZipEditTest, StateListHasSeventyTwoEntriesWithTheirCountries) {
  // The built-in list: 72 entries in their order, each with its country letter; typing a
  // two-letter code selects its entry.
  ASSERT_EQ(state->Items.size(), 72u);
  EXPECT_EQ(state->Items.front(), "AB");
  EXPECT_EQ(state->Values.front(), "C");
  EXPECT_EQ(state->Items[62], "UK");
  EXPECT_EQ(state->Values[62], "K");
  EXPECT_EQ(state->Items.back(), "YT");
  UserType(*state, "WY");
  EXPECT_EQ(state->ItemIndex(), state->IndexOf("WY"));
  EXPECT_EQ(state->SelectedValue(), kUsZipOptionalMask);
}

TEST_F(ZipEditTest, EnterAndTheChangedFlagsOfZipAndState) {
  // The ZIP edit advances on Enter only with AdvanceOnEnter; the state combo's Enter never
  // reaches OnKeyPress and moves on only with AutoAdvance; clearing the ZIP's flag clears
  // its modified flag and keeps the masked text as the old text.
  zip->AdvanceOnEnter = true;
  zip->SetAdvanceTo(state);
  ASSERT_TRUE(platform::ui::UserFocus(*zip));
  platform::ui::UserKey(*form_, platform::ui::VK_RETURN);
  EXPECT_EQ(form_->ActiveControl(), state);

  std::string pressed;
  state->OnKeyPress = [&](platform::ui::TComponent*, char& c) { pressed += c; };
  platform::ui::UserKey(*form_, platform::ui::VK_RETURN);
  EXPECT_EQ(form_->ActiveControl(), state);
  state->AutoAdvance = true;
  platform::ui::UserKey(*form_, platform::ui::VK_RETURN);
  EXPECT_EQ(form_->ActiveControl(), zip);
  EXPECT_EQ(pressed, "");

  zip->SetText("75001-1000");
  zip->SetHasChanged(false);
  EXPECT_FALSE(zip->Modified());
  EXPECT_EQ(zip->strPrevText, "75001-1000");
  EXPECT_FALSE(zip->HasChanged());
}

}  // namespace
}  // namespace profiles
