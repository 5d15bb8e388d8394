// The control-table builder on a fixture screen: the events a row hands to the screen run
// under the guard of their own name (or the one the row gives), a row on another parent, a
// name panel bound to its number, a zip edit told of its city and state, and what the options
// set on the kinds that take them.
#include "profiles/screens/frame/control_table.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/ui/list_controls.h"
#include "platform/ui/list_view.h"
#include "platform/ui/std_controls.h"
#include "profiles/core/control_test_host.h"

namespace profiles {
namespace {

namespace ui = platform::ui;
using testing::FakeHost;

// TTableScreen: a screen whose methods fail, so that their guards speak.
class TTableScreen : public ui::TForm {
public:
  explicit TTableScreen(ui::TComponent* owner) : ui::TForm(owner) { SetCaption("Table"); }
  void Fail() { throw std::runtime_error("failed " + std::to_string(++runs)); }
  bool FailWithAnswer() {
    Fail();
    return true;
  }

  int runs = 0;
  TAutoAdvanceEdit* fldName = nullptr;
  ui::TButton* btnSave = nullptr;
  ui::TButton* btnAdd = nullptr;
  ui::TLabel* lblName = nullptr;
  ui::TToolBar* bar = nullptr;
  ui::TToolButton* btnFind = nullptr;
  TApNumber* apnClient = nullptr;
  TApPanel* pnlClient = nullptr;
  TAutoAdvanceEdit* fldCity = nullptr;
  TPKMStateComboBox* fldState = nullptr;
  TKivZipCodeEdit* fldZip = nullptr;
  TPKMComboBox* cbKind = nullptr;
  ui::TRadioGroup* rgFrom = nullptr;
  ui::TListView* lstList = nullptr;
};
using F = TTableScreen;

class ControlTableTest : public testing::ControlTest {
protected:
  void SetUp() override {
    ControlTest::SetUp();
    screen_ = std::make_unique<TTableScreen>(nullptr);
  }
  void TearDown() override {
    screen_.reset();
    ControlTest::TearDown();
  }
  std::unique_ptr<TTableScreen> screen_;
};

// Each event runs the screen's method; what it raises is logged with code 76 and shown under
// "<name><event>", or under the handler the row names (a button whose handler keeps an older
// name).
TEST_F(ControlTableTest, EventsRunUnderTheGuardOfTheirName) {
  TTableScreen& screen = *screen_;
  static const TControlTable<F> kTable = {
      Control<&F::fldName>("fldName", "Name", {}, {{ceChange, &F::Fail}, {ceEnter, &F::Fail}, {ceExit, &F::Fail}}),
      Control<&F::btnSave>("btnSave", "&Save", {}, &F::Fail),
      Control<&F::btnAdd>("btnAdd", "Add", {}, {{ceClick, &F::FailWithAnswer, "btnNewClick"}, {ceDblClick, &F::Fail}}),
  };
  BuildControls(screen, &screen, kTable);
  const struct {
    ui::TNotifyEvent& event;
    ui::TComponent* sender;
    const char* logged;
  } cases[] = {
      {screen.fldName->OnChange, screen.fldName, "fldNameChange: failed 1 [76]"},
      {screen.fldName->OnEnter, screen.fldName, "fldNameEnter: failed 2 [76]"},
      {screen.fldName->OnExit, screen.fldName, "fldNameExit: failed 3 [76]"},
      {screen.btnSave->OnClick, screen.btnSave, "btnSaveClick: failed 4 [76]"},
      {screen.btnAdd->OnClick, screen.btnAdd, "btnNewClick: failed 5 [76]"},
      {screen.btnAdd->OnDblClick, screen.btnAdd, "btnAddDblClick: failed 6 [76]"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.logged);
    FakeHost::errorLog.clear();
    script_.ExpectBoxContaining("failed", ui::mrOk);
    ASSERT_TRUE(c.event);
    c.event(c.sender);
    EXPECT_EQ(FakeHost::errorLog, std::vector<std::string>{c.logged});
  }
  EXPECT_EQ(script_.Problems(), "");
}

// An event the row's control does not have is refused when the screen is built, not dropped.
TEST_F(ControlTableTest, AnEventTheControlLacksIsRefused) {
  TTableScreen& screen = *screen_;
  static const TControlTable<F> kTable = {Control<&F::lblName>("lblName", "Name", {}, {{ceExit, &F::Fail}})};
  EXPECT_THROW(BuildControls(screen, &screen, kTable), std::logic_error);
}

// Rows on another parent than the table's, a name panel bound to the number of an earlier row,
// a zip edit that fills the city and state of earlier rows; the controls are made in table
// order and the made callback hears of each one.
TEST_F(ControlTableTest, PartnersAndParents) {
  TTableScreen& screen = *screen_;
  static const TControlTable<F> kTable = {
      Control<&F::bar>("bar"),
      In<&F::bar>(Control<&F::btnFind>("btnFind", "Find", {.hint = "Find - Find one."})),
      Control<&F::apnClient>("apnClient", "Client", {.apType = atClient, .instantUpdate = true}),
      NamePanel<&F::pnlClient, &F::apnClient>("pnlClient"),
      Control<&F::fldCity>("fldCity", "City", {.noTabStop = true}),
      Control<&F::fldState>("fldState", "State"),
      Zip<&F::fldZip, &F::fldCity, &F::fldState>("fldZip", "Zipcode", {.mask = kUsZipMask, .lastFormat = kUsZipMask}),
  };
  std::vector<std::string> made;
  BuildControls(screen, &screen, kTable, [&](ui::TControl* c) { made.push_back(c->Name()); });
  EXPECT_EQ(made, (std::vector<std::string>{"bar", "btnFind", "apnClient", "pnlClient", "fldCity", "fldState", "fldZip"}));
  EXPECT_EQ(screen.btnFind->Parent(), screen.bar);
  EXPECT_EQ(screen.btnFind->Hint, "Find - Find one.");
  EXPECT_TRUE(screen.btnFind->ShowHint);
  EXPECT_EQ(screen.apnClient->Parent(), &screen);
  EXPECT_EQ(screen.apnClient->ApType(), atClient);
  EXPECT_TRUE(screen.apnClient->InstantUpdate);
  EXPECT_EQ(screen.apnClient->ApPanel(), screen.pnlClient);
  EXPECT_FALSE(screen.fldCity->TabStop());
  EXPECT_EQ(screen.fldZip->EditMask(), kUsZipMask);
  EXPECT_EQ(screen.fldZip->FLastFormat, kUsZipMask);
  EXPECT_EQ(screen.fldZip->Hint, "Zipcode");
}

// The list options: items with their values and the first choice, a radio group's choices
// and columns, a list view's columns and check boxes; a dialog's button; hidden and disabled
// rows.
TEST_F(ControlTableTest, ListsAndState) {
  TTableScreen& screen = *screen_;
  static const TControlTable<F> kTable = {
      Control<&F::cbKind>("cbKind", "Kind",
                          {.dropDownList = true, .valuedItems = {{"Active", "0"}, {"Inactive", "1"}}, .itemIndex = 1,
                           .disabled = true}),
      Control<&F::rgFrom>("rgFrom", "From", {.items = {"Contacts", "Drivers"}, .itemIndex = 0, .columns = 2}),
      Control<&F::lstList>("lstList", "", {.hidden = true, .listColumns = {{"No", 75}, {"Name", 200}}, .checkboxes = true}),
      Control<&F::btnSave>("btnSave", "OK", {.modalResult = ui::mrOk, .isDefault = true}),
  };
  BuildControls(screen, &screen, kTable);
  EXPECT_EQ(screen.cbKind->Style, ui::TComboBoxStyle::csDropDownList);
  EXPECT_EQ(screen.cbKind->Items, (std::vector<std::string>{"Active", "Inactive"}));
  EXPECT_EQ(screen.cbKind->Value(), "1");
  EXPECT_FALSE(screen.cbKind->Enabled());
  EXPECT_EQ(screen.rgFrom->Caption(), "From");
  EXPECT_EQ(screen.rgFrom->Items, (std::vector<std::string>{"Contacts", "Drivers"}));
  EXPECT_EQ(screen.rgFrom->Columns, 2);
  EXPECT_EQ(screen.rgFrom->ItemIndex(), 0);
  ASSERT_EQ(screen.lstList->Columns.size(), 2u);
  EXPECT_EQ(screen.lstList->Columns[1].Caption, "Name");
  EXPECT_EQ(screen.lstList->Columns[1].Width, 200);
  EXPECT_TRUE(screen.lstList->Checkboxes);
  EXPECT_FALSE(screen.lstList->Visible());
  EXPECT_EQ(screen.btnSave->ModalResult, ui::mrOk);
  EXPECT_TRUE(screen.btnSave->Default);
  EXPECT_FALSE(screen.btnSave->Cancel);
}

}  // namespace
}  // namespace profiles
