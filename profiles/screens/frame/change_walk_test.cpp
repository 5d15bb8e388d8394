// The maintenance screens' change walk on a fixture form with one control of every class the
// walk names and of classes it passes by: what counts as a change, what is listed and in
// which order, and what a reset clears.
#include "profiles/screens/frame/change_walk.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/ui/edits.h"
#include "platform/ui/mask_edit.h"
#include "platform/ui/numeric_edit.h"
#include "platform/ui/user_input.h"
#include "profiles/core/control_test_host.h"
#include "profiles/core/date_edit.h"
#include "profiles/core/sql_lookup_combo.h"
#include "profiles/core/zip_state.h"

namespace profiles {
namespace {

namespace ui = platform::ui;

// A class derived from a walked one that does not declare a role of its own: not walked.
class TDerivedEdit : public TAutoAdvanceEdit {
public:
  using TAutoAdvanceEdit::TAutoAdvanceEdit;
  std::string ClassName() const override { return "TDerivedEdit"; }
};

class ChangeWalkTest : public testing::ControlTest {
protected:
  void SetUp() override {
    ControlTest::SetUp();
    edit = Place<TAutoAdvanceEdit>("edtName");
    edit->Hint = "Name";
    derived = Place<TDerivedEdit>("edtDerived");
    derived->Hint = "Derived";
    number = Place<TApNumber>("apNumber");
    number->SetApType(atBank);
    number->Hint = "Code";
    maskAuto = Place<TAutoAdvanceMaskEdit>("edtMaskAuto");
    maskAuto->SetEditMask("999;1;_");
    maskAuto->Hint = "Masked";
    zip = Place<TKivZipCodeEdit>("edtZip");
    zip->SetEditMask(kUsZipMask);
    zip->Hint = "Zipcode";
    state = Place<TPKMStateComboBox>("cbState");
    state->Hint = "State";
    sql = Place<TKivPVSQLCombobox>("cbSql");
    sql->Hint = "Lookup";
    date = Place<TKivDateTimeEdit>("dteDate");
    date->Hint = "Date";
    pkmCombo = Place<TPKMComboBox>("cbPkm");
    pkmCombo->Hint = "Combo";
    extNum = Place<TExtApNum>("extNum");
    extNum->Hint = "Item";
    phone = Place<ui::TMaskEdit>("edtPhone");
    phone->SetEditMask("!\\(999\\)999-9999;1;_");
    phone->Hint = "Phone";
    numeric = Place<ui::TNumericEdit>("edtNumeric");
    numeric->Hint = "Amount";
    plain = Place<ui::TEdit>("edtPlain");
    plain->Hint = "Plain";
    Show();
    ChangeWalkReset(*form_);
  }

  TAutoAdvanceEdit* edit;
  TDerivedEdit* derived;
  TApNumber* number;
  TAutoAdvanceMaskEdit* maskAuto;
  TKivZipCodeEdit* zip;
  TPKMStateComboBox* state;
  TKivPVSQLCombobox* sql;
  TKivDateTimeEdit* date;
  TPKMComboBox* pkmCombo;
  TExtApNum* extNum;
  ui::TMaskEdit* phone;
  ui::TNumericEdit* numeric;
  ui::TEdit* plain;
};

// One change at a time: whether the walk counts it (without and with the numeric edits
// counted), the line it lists, and whether a reset clears it.
TEST_F(ChangeWalkTest, WhatCountsWhatIsListedAndWhatResets) {
  struct Case {
    const char* control;
    std::function<void()> change;
    bool counts;
    bool countsWithNumeric;
    const char* line;
    bool clearedByReset;
  } cases[] = {
      {"TAutoAdvanceEdit", [&] { UserType(*edit, "Acme"); }, true, true, "Name has changed from  to Acme\r", true},
      {"derived edit", [&] { UserType(*derived, "X"); }, false, false, "", true},
      {"TApNumber", [&] { UserType(*number, "7"); }, true, true, "Code has changed from  to 7\r", true},
      {"TAutoAdvanceMaskEdit", [&] { UserType(*maskAuto, "12"); }, false, false, "", true},
      {"TKivZipCodeEdit", [&] { UserType(*zip, "123456789"); }, true, true,
       "Zipcode has changed from      -     to 12345-6789\r", true},
      {"TPKMStateComboBox", [&] { UserSelect(*state, state->Items.at(3)); }, true, true, nullptr, true},
      {"TKivPVSQLCombobox",
       [&] {
         sql->SetText("ABC");
         sql->SetHasChanged(true);
       },
       true, true, "Lookup has changed from  to ABC\r", true},
      {"TKivDateTimeEdit",
       [&] {
         date->FSetText("01/02/2026");
         date->SetHasChanged(true);
       },
       true, true, nullptr, true},
      {"TPKMComboBox",
       [&] {
         pkmCombo->SetText("Z");
         pkmCombo->SetHasChanged(true);
       },
       false, false, "", true},
      {"TExtApNum", [&] { UserType(*extNum, "4"); }, false, false, "", true},
      {"TMaskEdit", [&] { UserType(*phone, "5551234567"); }, true, true, "", true},
      {"TNumericEdit", [&] { UserType(*numeric, "42"); }, false, true, "", false},
      {"TEdit", [&] { UserType(*plain, "text"); }, false, false, "", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.control);
    c.change();
    EXPECT_EQ(ChangeWalkAny(*form_, false), c.counts);
    EXPECT_EQ(ChangeWalkAny(*form_, true), c.countsWithNumeric);
    if (c.line != nullptr) {
      EXPECT_EQ(ChangeWalkLog(*form_), c.line);
    } else {
      EXPECT_NE(ChangeWalkLog(*form_), "");
    }
    ChangeWalkReset(*form_);
    EXPECT_FALSE(ChangeWalkAny(*form_, false));
    EXPECT_EQ(ChangeWalkAny(*form_, true), !c.clearedByReset);
    EXPECT_EQ(ChangeWalkLog(*form_), "");
    numeric->SetValue(numeric->Value());  // the code takes the value: no longer a change
  }
}

// A list field counts and lists every change of its entry a person makes, a blanked one and a
// typed text not (yet) on the list included; a stored code not on the list is shown as stored
// and, left alone or only passed through, is no change.
TEST_F(ChangeWalkTest, AListFieldsEntry) {
  const struct Case {
    const char* stored;
    std::function<void()> change;
    const char* shown;  // the combo's text afterwards
    const char* line;   // "": no change
  } cases[] = {
      {"IL", [&] { UserType(*state, "in"); }, "IN", "State has changed from IL to IN\r"},
      {"IL", [&] { UserType(*state, "il"); }, "IL", ""},
      {"IL", [&] { UserType(*state, "Suite"); }, "Su", "State has changed from IL to Su\r"},
      {"IL", [&] { ASSERT_TRUE(ui::UserFocus(*state)); ui::UserKey(*form_, ui::VK_DELETE); }, "",
       "State has changed from IL to \r"},
      {"Su", [] {}, "Su", ""},
      {"Su", [&] { ASSERT_TRUE(ui::UserFocus(*state)); }, "Su", ""},
      {"Su", [&] { UserType(*state, "tx"); }, "TX", "State has changed from Su to TX\r"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.stored) + " " + c.shown);
    ASSERT_TRUE(ui::UserFocus(*plain));
    state->SetIndexTo(c.stored);
    ChangeWalkReset(*form_);
    c.change();
    ui::UserKey(*form_, ui::VK_TAB);  // left, when it takes its text
    EXPECT_EQ(state->Text(), c.shown);
    EXPECT_EQ(ChangeWalkAny(*form_, false), *c.line != '\0');
    EXPECT_EQ(ChangeWalkLog(*form_), c.line);
    state->SetIndexTo("IL");  // the code sets it: a refused text goes
  }
}

// The list follows the order the controls were created in, not the order of typing, and a
// reset makes the texts of that moment the old values.
TEST_F(ChangeWalkTest, ListOrderAndOldValues) {
  UserType(*zip, "12345");
  UserType(*number, "12");
  UserType(*edit, "First");
  EXPECT_EQ(ChangeWalkLog(*form_),
            "Name has changed from  to First\rCode has changed from  to 12\r"
            "Zipcode has changed from      -     to 12345-    \r");
  ChangeWalkReset(*form_);
  UserType(*edit, "Second");
  EXPECT_EQ(ChangeWalkLog(*form_), "Name has changed from First to Second\r");
  EXPECT_TRUE(ChangeWalkAny(*form_, false));
}

}  // namespace
}  // namespace profiles
