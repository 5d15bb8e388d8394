// Tests of the SQL lookup combo on the agency database.
#include "profiles/core/sql_lookup_combo.h"

#include <gtest/gtest.h>

#include "platform/ui/user_input.h"
#include "profiles/core/control_test_host.h"

namespace profiles {
namespace {

using testing::ControlHost;
using testing::ControlTest;
using testing::FakeHost;

class SqlComboTest : public ControlTest {
protected:
  void SetUp() override {
    ControlTest::SetUp();
    Exec("Insert into Bank (AgyCode, Number, Name, InactiveAcct) values ('01', '  7', 'First Bank', 0)");
    Exec("Insert into Bank (AgyCode, Number, Name, InactiveAcct) values ('01', '  8', 'O''Brien Savings', 1)");
    Exec("Insert into Bank (AgyCode, Number, Name, InactiveAcct) values ('02', '  9', 'Other Agency Bank', 0)");
    Exec("Insert into UserCodes (AgyCode, UserType, UserCode, UserDesc) values ('01', 'T', 'A1', 'Auto')");
    Exec("Insert into UserCodes (AgyCode, UserType, UserCode, UserDesc) values ('02', 'T', 'B2', 'Boat')");
    Exec("Insert into UserCodes (AgyCode, UserType, UserCode, UserDesc) values ('01', 'S', 'C3', 'Crop')");
    Exec("Insert into Insured (AgyCode, CltNum, Number, Name) values ('01', '    17', '     1', 'Acme')");
    Exec("Insert into Insured (AgyCode, CltNum, Number, Name) values ('01', '    18', '     1', 'Zenith')");
    query.SetDatabaseName("RIZUZAVA");
    query.SetSQL("Select * from Agency");
    other = Place<TAutoAdvanceEdit>("edtOther");
    combo = Place<TKivPVSQLCombobox>("cbBank");
    combo->SetTblPVQuery(&query);
    combo->SetQueryProfileType(tpqBank);
    Show();
  }

  platform::pvdb::TPvQuery query{"theQuery"};
  TKivPVSQLCombobox* combo = nullptr;
  TAutoAdvanceEdit* other = nullptr;
};

TEST_F(SqlComboTest, ShowsAStoredValueWithoutLoadingTheList) {
  // SetIndexTo before any load shows the record's name as the one item; GetCurValue answers
  // the number padded to the kind's length; a number not on file shows "Not Found" and is
  // not valid; the query's own statement is given back.
  combo->SetIndexTo("7");
  EXPECT_FALSE(combo->fListLoaded);
  EXPECT_EQ(combo->Text(), "First Bank");
  EXPECT_EQ(combo->Items, std::vector<std::string>{"First Bank"});
  EXPECT_EQ(combo->GetCurValue(), "  7");
  EXPECT_TRUE(combo->ValidData());
  EXPECT_EQ(query.SQL(), "Select * from Agency");
  combo->SetIndexTo("5");
  EXPECT_EQ(combo->Text(), "Not Found");
  EXPECT_FALSE(combo->ValidData());
  combo->SetIndexTo("7");
  EXPECT_TRUE(combo->ValidData());
  combo->SetIndexTo("9");  // another agency's bank
  EXPECT_FALSE(combo->ValidData());
  combo->ShowCombined = true;
  combo->SetIndexTo("7");
  EXPECT_EQ(combo->Text(), "7: First Bank");
}

TEST_F(SqlComboTest, ABlankStoredValueLeavesNoValueBehind) {
  // A blank number after a shown value empties the value: the next record's blank field is
  // not saved with the previous record's number.
  combo->SetIndexTo("7");
  combo->SetIndexTo("");
  EXPECT_EQ(combo->GetCurValue(), "");
  EXPECT_EQ(combo->Text(), "");
}

TEST_F(SqlComboTest, EnteringLoadsTheAgencysListAndKeepsTheValue) {
  // Entering loads the current agency's rows ordered by name and selects the value shown; a
  // number not in the list selects nothing and is not valid; FilterInactive leaves inactive
  // accounts out; ShowCombined shows "number: name" in number order.
  combo->SetIndexTo("8");
  ASSERT_TRUE(platform::ui::UserFocus(*combo));
  EXPECT_TRUE(combo->fListLoaded);
  EXPECT_EQ(combo->Items, (std::vector<std::string>{"First Bank", "O'Brien Savings"}));
  EXPECT_EQ(combo->GetCurValue(), "  8");
  EXPECT_EQ(combo->Text(), "O'Brien Savings");
  EXPECT_TRUE(combo->ValidData());
  combo->SetIndexTo("5");  // not in the list
  EXPECT_EQ(combo->GetCurValue(), "");
  EXPECT_FALSE(combo->ValidData());
  combo->SetIndexTo("8");
  EXPECT_TRUE(combo->ValidData());

  combo->FilterInactive = true;
  combo->ShowCombined = true;
  ASSERT_TRUE(combo->LoadComboList(""));
  EXPECT_EQ(combo->Items, std::vector<std::string>{"7: First Bank"});
  EXPECT_EQ(query.SQL(), "Select * from Agency");
}

TEST_F(SqlComboTest, QuotesInValuesReachTheDatabaseAsQuotes) {
  // A typed search text and a number with a single quote are bound values: they match the
  // stored quote and never change the statement.
  combo->DoPartialLoad = true;
  ASSERT_TRUE(combo->LoadComboList("o'b"));
  EXPECT_EQ(combo->Items, std::vector<std::string>{"O'Brien Savings"});
  ASSERT_TRUE(combo->LoadComboList("x' or '1'='1"));
  EXPECT_TRUE(combo->Items.empty());
  FakeHost::agency = "0'";
  combo->DoPartialLoad = false;
  ASSERT_TRUE(combo->LoadComboList(""));
  EXPECT_TRUE(combo->Items.empty());
  EXPECT_TRUE(FakeHost::errorLog.empty());
  combo->ClearListLoaded();
  FakeHost::agency = "01";
  combo->SetIndexTo("' or 'a'='a");
  EXPECT_EQ(combo->Text(), "Not Found");
}

TEST_F(SqlComboTest, CustomFilterStandsAloneUnlessTheAgencyIsAdded) {
  // A custom combo over the user codes of one type: without TblAddAgyToCustomFilter the
  // screen's filter stands alone (every agency's rows); with it, only the current agency's.
  auto* codes = Place<TKivPVSQLCombobox>("cbUserCode");
  codes->SetTblPVQuery(&query);
  codes->SetQueryProfileType(tpqCustom);
  codes->TblTableName = "UserCodes";
  codes->TblNumberField = "UserCode";
  codes->TblNameField = "UserDesc";
  codes->TblFilter = "UserType='T'";
  codes->ShowCombined = true;
  ASSERT_TRUE(codes->LoadComboList(""));
  EXPECT_EQ(codes->Items, (std::vector<std::string>{"A1: Auto", "B2: Boat"}));
  codes->TblAddAgyToCustomFilter = true;
  ASSERT_TRUE(codes->LoadComboList(""));
  EXPECT_EQ(codes->Items, std::vector<std::string>{"A1: Auto"});
  EXPECT_EQ(codes->TblFilter, "UserType='T'");

  // Ctrl+L in a custom combo searches nothing.
  ASSERT_TRUE(platform::ui::UserFocus(*codes));
  platform::ui::UserKey(*form_, 'L', platform::ui::ssCtrl);
  for (const auto& call : ControlHost::calls) EXPECT_EQ(call.find("AlphaSearch"), std::string::npos);
}

TEST_F(SqlComboTest, DependentComboLoadsOnlyUnderAMainValue) {
  // A dependent combo whose main combo has no value loads nothing and stays not loaded;
  // with a main value it lists that parent's rows only.
  auto* insured = Place<TKivPVSQLCombobox>("cbInsured");
  auto* client = Place<TKivPVSQLCombobox>("cbClient");
  insured->SetTblPVQuery(&query);
  insured->SetQueryProfileType(tpqInsured);
  insured->SetTblMainComboBox(client);
  EXPECT_FALSE(insured->LoadComboList(""));
  EXPECT_FALSE(insured->fListLoaded);
  client->Values = {"    18"};
  ASSERT_TRUE(insured->LoadComboList(""));
  EXPECT_EQ(insured->Items, std::vector<std::string>{"Zenith"});
}

TEST_F(SqlComboTest, FieldLenAndSearches) {
  // A FieldLen of 11 or more is replaced by the kind's default before a lookup, 10 stays;
  // Ctrl+L opens the host's search of the kind and selects the chosen number.
  combo->FieldLen = 12;
  combo->SetIndexTo("7");
  EXPECT_EQ(combo->FieldLen, 3);
  EXPECT_EQ(combo->GetCurValue(), "  7");
  combo->FieldLen = 10;
  combo->SetIndexTo("7");
  EXPECT_EQ(combo->FieldLen, 10);
  EXPECT_EQ(combo->GetCurValue(), "         7");

  combo->FieldLen = 3;
  ControlHost::searchAnswers = {"8"};
  ASSERT_TRUE(platform::ui::UserFocus(*combo));
  platform::ui::UserKey(*form_, 'L', platform::ui::ssCtrl);
  EXPECT_EQ(ControlHost::calls.back(), "AlphaSearch(,009)");
  EXPECT_EQ(combo->GetCurValue(), "  8");
}

TEST_F(SqlComboTest, BlankMeaningAndChangedFlag) {
  // The text hint names what a blank value means; ibBlankIsInvalid makes an empty value
  // invalid; clearing the list clears the changed flag; a person's choice sets it.
  combo->SetIfBlank(ibBlankIsInvalid);
  EXPECT_EQ(combo->TextHint(), "Must enter Bank");
  EXPECT_FALSE(combo->ValidData());
  combo->SetIfBlank(ibBlankMeansAll);
  EXPECT_EQ(combo->TextHint(), "All Banks");
  ASSERT_TRUE(combo->LoadComboList(""));
  platform::ui::UserSelect(*combo, "First Bank");
  EXPECT_TRUE(combo->HasChanged());
  EXPECT_FALSE(combo->Blank());
  combo->ClearListLoaded();
  EXPECT_FALSE(combo->HasChanged());
  EXPECT_FALSE(combo->fListLoaded);
  EXPECT_TRUE(combo->Items.empty());
}

TEST_F(SqlComboTest, PartialLoadingFiltersAsTheOperatorTypes) {
  // With DoPartialLoad the first typed character loads the rows whose name contains it, the
  // next ones narrow the loaded list, the first item containing the text is selected; a
  // text no item contains is cut back; Escape clears the selection and the list.
  combo->DoPartialLoad = true;
  ASSERT_TRUE(platform::ui::UserFocus(*combo));
  EXPECT_FALSE(combo->fListLoaded);
  platform::ui::UserKeys(*form_, "b");
  EXPECT_EQ(combo->Items, (std::vector<std::string>{"First Bank", "O'Brien Savings"}));
  EXPECT_TRUE(combo->HasChanged());
  platform::ui::UserKeys(*form_, "r");
  EXPECT_EQ(combo->Items, std::vector<std::string>{"O'Brien Savings"});
  EXPECT_EQ(combo->GetCurValue(), "  8");
  platform::ui::UserKeys(*form_, "z");
  EXPECT_EQ(combo->sCurrentSearch, "br");
  EXPECT_EQ(combo->ItemIndex(), -1);
  platform::ui::UserKey(*form_, platform::ui::VK_ESCAPE);
  EXPECT_EQ(combo->sCurrentSearch, "");
  EXPECT_TRUE(combo->Items.empty());
  EXPECT_FALSE(combo->fListLoaded);
}

TEST_F(SqlComboTest, TabAdvancesAndAGLComboTellsTheHostAboutItsSubAccounts) {
  // Tab moves to AdvanceTo; a change of a G/L combo with a dependent combo hands both to
  // the host's SetSubGlField.
  combo->SetAdvanceTo(other);
  ASSERT_TRUE(platform::ui::UserFocus(*combo));
  platform::ui::UserKey(*form_, platform::ui::VK_TAB);
  EXPECT_EQ(form_->ActiveControl(), other);

  auto* gl = Place<TKivPVSQLCombobox>("cbGL");
  auto* sub = Place<TKivPVSQLCombobox>("cbSubGL");
  gl->SetTblPVQuery(&query);
  gl->SetQueryProfileType(tpqGL);
  gl->SetTblSubGLComboBox(sub);
  Exec("Insert into GLCodes (AgyCode, Number, Name) values ('01', '1000', 'Cash')");
  platform::ui::UserSelect(*gl, "Cash");
  EXPECT_EQ(gl->GetCurValue(), "1000");
  EXPECT_EQ(ControlHost::calls.back(), "SetSubGlField(combo,sub)");
}

}  // namespace
TEST_F(SqlComboTest, TypedTextMatchesOrIsNotInTheListOnLeavingOrEnter) {
  // Leaving the box or pressing Enter with a typed text: a text naming an item (any case)
  // chooses it and fires OnMatch; any other text stays as typed and fires OnNotInList. A form
  // can name the agency its list is restricted to instead of the context agency.
  std::vector<std::string> events;
  combo->OnMatch = [&](platform::ui::TComponent*) { events.push_back("match " + combo->GetCurValue()); };
  combo->OnNotInList = [&](platform::ui::TComponent*) { events.push_back("not in list " + combo->Text()); };
  platform::ui::UserType(*combo, "first bank");
  platform::ui::UserFocus(*other);
  platform::ui::UserType(*combo, "Third Bank");
  platform::ui::UserKey(*form_, platform::ui::VK_RETURN);
  EXPECT_EQ(events, (std::vector<std::string>{"match   7", "not in list Third Bank"}));
  EXPECT_EQ(combo->Text(), "Third Bank");

  combo->ListAgency = "02";
  combo->ClearListLoaded();
  ASSERT_TRUE(combo->LoadComboList(""));
  EXPECT_EQ(combo->Items, std::vector<std::string>{"Other Agency Bank"});
}

}  // namespace profiles
