#include "platform/ui/forms.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/base/clock.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/edits.h"
#include "platform/ui/list_controls.h"
#include "platform/ui/page_control.h"
#include "platform/ui/scripted_driver.h"
#include "platform/ui/std_controls.h"
#include "platform/ui/user_input.h"

namespace platform::ui {
namespace {

// A small dialog: two edits, a memo, a tool button, OK (default) and Cancel (cancel key).
class TfrmSample : public TForm {
public:
  explicit TfrmSample(std::vector<std::string>* log) : TForm(nullptr), log_(log) {
    SetCaption("Sample");
    edtA = Make<TEdit>("edtA");
    edtB = Make<TEdit>("edtB");
    mmoNotes = Make<TMemo>("mmoNotes");
    tbtnFind = Make<TToolButton>("tbtnFind");
    btnOk = Make<TButton>("btnOk");
    btnOk->SetCaption("OK");
    btnOk->ModalResult = mrOk;
    btnOk->Default = true;
    btnCancel = Make<TButton>("btnCancel");
    btnCancel->SetCaption("Cancel");
    btnCancel->ModalResult = mrCancel;
    btnCancel->Cancel = true;
  }

  template <class T>
  T* Make(const std::string& name) {
    auto* c = new T(this);
    c->SetName(name);
    c->SetParent(this);
    c->OnClick = [this, name](TComponent*) { log_->push_back(name + " click"); };
    if constexpr (std::is_base_of_v<TWinControl, T>) {
      c->OnEnter = [this, name](TComponent*) { log_->push_back(name + " enter"); };
      c->OnExit = [this, name](TComponent*) { log_->push_back(name + " exit"); };
    }
    return c;
  }

  TEdit* edtA;
  TEdit* edtB;
  TMemo* mmoNotes;
  TToolButton* tbtnFind;
  TButton* btnOk;
  TButton* btnCancel;

private:
  std::vector<std::string>* log_;
};

class FormsTest : public ::testing::Test {
protected:
  platform::base::SimulatedClock clock_;
  platform::base::ScopedClock useClock_{clock_};
  ScriptedDriver script_;
  ScopedUiDriver useDriver_{script_};
  std::vector<std::string> log_;
};

// An exit handler that takes the focus back (a value refused) keeps it: the focus does not
// reach the control that was clicked, and no enter event fires there.
TEST_F(FormsTest, ExitHandlerKeepsTheFocus) {
  TfrmSample form(&log_);
  form.Show();
  bool refuse = true;
  form.edtA->OnExit = [&](TComponent*) {
    if (refuse) form.edtA->SetFocus();
  };
  int entered = 0;
  form.edtB->OnEnter = [&](TComponent*) { ++entered; };
  ASSERT_TRUE(UserFocus(*form.edtA));
  EXPECT_FALSE(UserFocus(*form.edtB));
  EXPECT_TRUE(form.edtA->Focused());
  EXPECT_EQ(entered, 0);
  refuse = false;
  EXPECT_TRUE(UserFocus(*form.edtB));
  EXPECT_EQ(entered, 1);
}

// OnChange fires when the text really changes, by code or by typing, and never for the
// same text, a refused character or a combo box set in code.
TEST_F(FormsTest, ChangeFiresOnlyWhenTheTextChanges) {
  TfrmSample form(&log_);
  form.Show();
  int changes = 0;
  form.edtA->OnChange = [&](TComponent*) { ++changes; };
  form.edtA->SetMaxLength(3);
  form.edtA->SetCharCase(TEditCharCase::ecUpperCase);
  struct Step {
    const char* what;
    std::function<void()> act;
    int changes;
    const char* text;
  } steps[] = {
      {"set", [&] { form.edtA->SetText("ab"); }, 1, "AB"},
      {"set same after case", [&] { form.edtA->SetText("AB"); }, 1, "AB"},
      {"type one", [&] { UserFocus(*form.edtA); UserKeys(form, "c"); }, 2, "ABC"},
      {"type past MaxLength", [&] { UserKeys(form, "d"); }, 2, "ABC"},
      {"backspace", [&] { UserKey(form, VK_BACK); }, 3, "AB"},
      {"delete at end", [&] { UserKey(form, VK_DELETE); }, 3, "AB"},
      {"code text past MaxLength", [&] { form.edtA->SetText("wxyz"); }, 4, "WXYZ"},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.what);
    s.act();
    EXPECT_EQ(changes, s.changes);
    EXPECT_EQ(form.edtA->Text(), s.text);
  }
  EXPECT_FALSE(form.edtA->Modified());  // the code set it last

  auto* combo = new TComboBox(&form);
  combo->SetParent(&form);
  combo->AddItem("Yes", "Y");
  combo->AddItem("No", "N");
  int comboChanges = 0;
  combo->OnChange = [&](TComponent*) { ++comboChanges; };
  combo->SetItemIndex(1);
  EXPECT_EQ(combo->Value(), "N");
  EXPECT_EQ(comboChanges, 0);
  UserSelect(*combo, "No");
  EXPECT_EQ(comboChanges, 0);
  UserSelect(*combo, "yes");
  EXPECT_EQ(comboChanges, 1);
  EXPECT_EQ(combo->Value(), "Y");
  // Typing into a drop-down combo replaces its text; each typed character is one change.
  UserType(*combo, "No");
  EXPECT_EQ(combo->Text(), "No");
  EXPECT_EQ(combo->Value(), "N");
  EXPECT_EQ(comboChanges, 3);
  // A sorted combo puts new items in order and keeps their values beside them.
  combo->Sorted = true;
  combo->AddItem("Maybe", "M");
  EXPECT_EQ(combo->Items, (std::vector<std::string>{"Maybe", "Yes", "No"}));
  EXPECT_EQ(combo->Value(), "N");
}

// Clicking a button moves the focus (exit, then enter) before the click; a tool button takes
// no focus, so the edit's exit does not fire.
TEST_F(FormsTest, FocusAndExitOrderWithToolButtons) {
  TfrmSample form(&log_);
  form.Show();
  EXPECT_EQ(form.ActiveControl(), form.edtA);
  log_.clear();
  UserType(*form.edtB, "x");
  UserClick(*form.tbtnFind);
  EXPECT_TRUE(form.edtB->Focused());
  UserClick(*form.btnCancel);
  EXPECT_EQ(log_, (std::vector<std::string>{"edtA exit", "edtB enter", "tbtnFind click", "edtB exit",
                                            "btnCancel enter", "btnCancel click"}));
}

// Tab and Shift+Tab follow the tab order, skipping controls that are disabled, hidden or
// without a tab stop, and wrapping around.
TEST_F(FormsTest, TabFollowsTabOrder) {
  TfrmSample form(&log_);
  form.edtB->SetTabOrder(0);  // edtB, edtA, memo, OK, Cancel
  form.Show();
  EXPECT_TRUE(form.edtB->Focused());
  UserKey(form, VK_TAB);
  EXPECT_TRUE(form.edtA->Focused());
  form.mmoNotes->SetEnabled(false);
  form.btnOk->SetVisible(false);
  UserKey(form, VK_TAB);
  EXPECT_TRUE(form.btnCancel->Focused());
  UserKey(form, VK_TAB);
  EXPECT_TRUE(form.edtB->Focused());
  UserKey(form, VK_TAB, ssShift);
  EXPECT_TRUE(form.btnCancel->Focused());
  form.edtA->SetTabStop(false);
  UserFocus(*form.edtB);
  UserKey(form, VK_TAB);
  EXPECT_TRUE(form.btnCancel->Focused());
  EXPECT_THROW(form.mmoNotes->SetFocus(), EInvalidOperation);
}

// Enter clicks the default button (or the focused button), Escape the cancel button; a memo
// keeps its Enter; a key handler that clears the key stops its character.
TEST_F(FormsTest, EnterEscapeAndKeyHandlers) {
  TfrmSample form(&log_);
  script_.ExpectForm("Sample", [&](TForm& f) {
    UserType(*form.mmoNotes, "a");
    UserKey(f, VK_RETURN);
    EXPECT_EQ(form.mmoNotes->Lines(), (std::vector<std::string>{"a"}));
    EXPECT_EQ(f.ModalResult(), mrNone);
    form.edtA->OnKeyDown = [](TComponent*, uint16_t& key, TShiftState) {
      if (key == 'Q') key = 0;
    };
    UserType(*form.edtA, "aqb");
    EXPECT_EQ(form.edtA->Text(), "ab");
    UserKey(f, VK_ESCAPE);
  });
  EXPECT_EQ(form.ShowModal(), mrCancel);
  script_.ExpectForm("Sample", [&](TForm& f) {
    UserFocus(*form.btnCancel);
    UserKey(f, VK_RETURN);  // the focused button, not the default one
  });
  EXPECT_EQ(form.ShowModal(), mrCancel);
  script_.ExpectForm("Sample", [&](TForm& f) {
    UserType(*form.edtA, "z");
    UserKey(f, VK_RETURN);
  });
  EXPECT_EQ(form.ShowModal(), mrOk);
  EXPECT_EQ(script_.Problems(), "");
}

// Alt with a button's marked letter presses it as a click does: the focus moves to the button
// first (the edit's exit rules run, as with Tab), nothing is typed; a disabled button, an
// unmarked letter and "&&" (a literal ampersand) do nothing.
TEST_F(FormsTest, AltAcceleratorPressesTheButton) {
  EXPECT_EQ(AcceleratorOf("Printe&r"), 'R');
  EXPECT_EQ(AcceleratorOf("Save && E&xit"), 'X');
  EXPECT_EQ(AcceleratorOf("A&&B"), 0);
  TfrmSample form(&log_);
  form.btnOk->SetCaption("&Okay");
  form.btnCancel->SetCaption("&&Cancel");
  script_.ExpectForm("Sample", [&](TForm& f) {
    UserType(*form.edtA, "x");
    log_.clear();
    UserKey(f, CharKey('C'), ssAlt);  // "&&Cancel" marks no letter
    UserKey(f, CharKey('Z'), ssAlt);
    EXPECT_EQ(form.edtA->Text(), "x");
    form.btnOk->SetEnabled(false);
    UserKey(f, CharKey('o'), ssAlt);
    EXPECT_EQ(f.ModalResult(), mrNone);
    form.btnOk->SetEnabled(true);
    UserKey(f, CharKey('o'), ssAlt);
    EXPECT_EQ(f.ActiveControl(), form.btnOk);
  });
  EXPECT_EQ(form.ShowModal(), mrOk);
  EXPECT_EQ(log_, (std::vector<std::string>{"edtA exit", "btnOk enter", "btnOk click"}));
  EXPECT_EQ(script_.Problems(), "");
}

// Alt with a tool button's marked letter clicks it where it stands: it takes no focus, so the
// edit typed in keeps it (and its text) and is not left; a disabled one does nothing.
TEST_F(FormsTest, AltAcceleratorClicksAToolButtonWithoutTheFocus) {
  TfrmSample form(&log_);
  form.tbtnFind->SetCaption("&Find");
  script_.ExpectForm("Sample", [&](TForm& f) {
    UserType(*form.edtA, "x");
    log_.clear();
    form.tbtnFind->SetEnabled(false);
    UserKey(f, CharKey('f'), ssAlt);
    form.tbtnFind->SetEnabled(true);
    UserKey(f, CharKey('f'), ssAlt);
    EXPECT_EQ(f.ActiveControl(), form.edtA);
    EXPECT_EQ(form.edtA->Text(), "x");
    UserKey(f, VK_ESCAPE);
  });
  EXPECT_EQ(form.ShowModal(), mrCancel);
  EXPECT_EQ(log_, (std::vector<std::string>{"tbtnFind click", "edtA exit", "btnCancel enter", "btnCancel click"}));
  EXPECT_EQ(script_.Problems(), "");
}

// Every key that presses a button takes the focused edit through its exit rules first: Alt
// with a letter, Enter on the default button, Escape on the cancel button. An edit whose text
// it cannot take refuses, says why, keeps the focus and the text, and the button is not
// pressed; a toolbar's button (which takes no focus) is refused the same way.
TEST_F(FormsTest, KeysThatPressButtonsTakeTheTextBeingTyped) {
  const struct Case {
    const char* what;
    uint16_t key;
    TShiftState shift;
    int result;  // the form's modal result after the key with a good text
  } cases[] = {
      {"Alt+O", 'O', ssAlt, mrOk},
      {"Enter", VK_RETURN, 0, mrOk},
      {"Escape", VK_ESCAPE, 0, mrCancel},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TfrmSample form(&log_);
    form.btnOk->SetCaption("&OK");
    form.edtA->TextRule = [](const std::string& text) {
      return text.find_first_not_of("0123456789") == std::string::npos ? "" : "\"" + text + "\" refused: the field takes digits";
    };
    form.Show();
    UserType(*form.edtA, "12x");
    log_.clear();
    UserKey(form, c.key, c.shift);
    EXPECT_EQ(form.ModalResult(), mrNone);
    EXPECT_EQ(form.ActiveControl(), form.edtA);
    EXPECT_EQ(form.edtA->Text(), "12x");
    EXPECT_EQ(script_.LastRefusal(), "\"12x\" refused: the field takes digits");
    UserClick(*form.tbtnFind);
    EXPECT_TRUE(log_.empty()) << log_.front();
    UserType(*form.edtA, "12");
    UserKey(form, c.key, c.shift);
    EXPECT_EQ(form.ModalResult(), c.result);
    EXPECT_NE(form.ActiveControl(), form.edtA);
    EXPECT_EQ(log_.front(), "edtA exit");
    form.Hide();
  }
}

// The modal result is the button's; Close gives Cancel; a close query that refuses keeps the
// form open; OnCloseQuery runs before OnClose; a shown form cannot be made modal.
TEST_F(FormsTest, ModalResults) {
  TfrmSample form(&log_);
  int queries = 0;
  form.OnCloseQuery = [&](TComponent*, bool& canClose) {
    log_.push_back("close query");
    canClose = ++queries != 1;
  };
  form.OnClose = [&](TComponent*, TCloseAction&) { log_.push_back("close"); };
  script_.ExpectForm("Sample", [&](TForm& f) {
    UserClick(*form.btnOk);
    EXPECT_EQ(f.ModalResult(), mrOk);
  });
  EXPECT_THROW(form.ShowModal(), EUiDriverError);  // the refusal left it open after its script
  EXPECT_FALSE(form.Visible());
  log_.clear();
  script_.ExpectForm("Sample", [&](TForm& f) { f.Close(); });
  EXPECT_EQ(form.ShowModal(), mrCancel);
  // The form comes back with the focus where it was when it was hidden.
  EXPECT_EQ(log_, (std::vector<std::string>{"btnOk enter", "close query", "close"}));
  form.Show();
  EXPECT_THROW(form.ShowModal(), EInvalidOperation);
}

// Controls on a page that is not active do not show and cannot be used.
TEST_F(FormsTest, PageControlShowsOnePage) {
  TfrmSample form(&log_);
  auto* pages = new TPageControl(&form);
  pages->SetParent(&form);
  auto* general = new TTabSheet(&form);
  general->SetPageControl(pages);
  auto* web = new TTabSheet(&form);
  web->SetPageControl(pages);
  auto* edtUrl = new TEdit(&form);
  edtUrl->SetParent(web);
  form.Show();
  EXPECT_FALSE(edtUrl->Showing());
  EXPECT_THROW(UserType(*edtUrl, "x"), EInvalidOperation);
  bool allow = false;
  pages->OnChanging = [&](TComponent*, bool& a) { a = allow; };
  EXPECT_FALSE(pages->SelectPageFromUser(web));
  allow = true;
  EXPECT_TRUE(pages->SelectPageFromUser(web));
  UserType(*edtUrl, "x");
  EXPECT_EQ(edtUrl->Text(), "x");
  pages->SetActivePage(general);
  EXPECT_EQ(form.ActiveControl(), nullptr);
}

// A notebook (a page control without tabs) turns its pages in code only: a person can pick no
// page, by click, selection or key.
TEST_F(FormsTest, NotebookPagesTurnOnlyInCode) {
  TfrmSample form(&log_);
  auto* pages = new TPageControl(&form);
  pages->SetName("Notebook");
  pages->SetParent(&form);
  pages->SetShowTabs(false);
  auto* first = new TTabSheet(&form);
  first->SetCaption("First");
  first->SetPageControl(pages);
  auto* second = new TTabSheet(&form);
  second->SetCaption("Second");
  second->SetPageControl(pages);
  auto* edtNote = new TEdit(&form);
  edtNote->SetParent(second);
  form.Show();
  EXPECT_FALSE(first->TabShown());
  EXPECT_FALSE(pages->TabStop());
  EXPECT_FALSE(pages->SelectPageFromUser(second));
  EXPECT_THROW(UserSelect(*pages, "Second"), EInvalidOperation);
  pages->DefaultKeyDown(VK_TAB, ssCtrl);
  pages->DefaultKeyDown(VK_RIGHT, 0);
  EXPECT_EQ(pages->ActivePage(), first);
  pages->SetActivePage(second);
  EXPECT_TRUE(second->Showing());
  UserType(*edtNote, "x");
  EXPECT_EQ(edtNote->Text(), "x");
}

// An owner frees what it owns, newest first, and references to freed components are dropped.
TEST_F(FormsTest, OwnerFreesComponents) {
  auto form = std::make_unique<TfrmSample>(&log_);
  EXPECT_EQ(form->FindComponent("EDTB"), form->edtB);
  EXPECT_EQ(form->edtB->ComponentIndex(), 1);
  form->Show();
  UserFocus(*form->edtB);
  delete form->edtB;
  EXPECT_EQ(form->ActiveControl(), nullptr);
  EXPECT_EQ(form->FindComponent("edtB"), nullptr);
  EXPECT_EQ(form->edtA->TabOrder(), 0);
  EXPECT_EQ(form->mmoNotes->TabOrder(), 1);
  form.reset();  // no leaks under the sanitizer, no events during destruction
}

// A cursor over a few rows, as a table adapts to a grid.
class RowsCursor : public GridCursor {
public:
  int FieldCount() const override { return 2; }
  std::string FieldName(int f) const override { return f == 0 ? "Code" : "Name"; }
  int RecordCount() const override { return static_cast<int>(rows_.size()); }
  int RecNo() const override { return row_; }
  void MoveTo(int row) override { row_ = row; }
  std::string FieldText(int row, int f) const override { return f == 0 ? rows_[row].first : rows_[row].second; }

private:
  std::vector<std::pair<std::string, std::string>> rows_{{"001", "First"}, {"002", "Second"}, {"003", "Third"}};
  int row_ = 0;
};

// A grid shows the cursor's fields by column name and moves the cursor as a person moves.
TEST_F(FormsTest, GridFollowsItsCursor) {
  TfrmSample form(&log_);
  RowsCursor cursor;
  auto* grid = new TDBGrid(&form);
  grid->SetParent(&form);
  grid->DataSource = &cursor;
  grid->Columns = {{"name", "Name"}, {"CODE", ""}};
  form.Show();
  EXPECT_EQ(grid->ColumnCount(), 2);
  EXPECT_EQ(grid->ColumnTitle(1), "CODE");
  EXPECT_EQ(grid->Cell(1, 0), "Second");
  EXPECT_EQ(grid->Cell(2, 1), "003");
  EXPECT_EQ(grid->Cell(3, 1), "");
  int clicks = 0;
  grid->OnCellClick = [&](TComponent*) { ++clicks; };
  grid->SelectRowFromUser(2);
  EXPECT_EQ(cursor.RecNo(), 2);
  EXPECT_EQ(clicks, 1);
  UserFocus(*grid);
  UserKey(form, VK_UP);
  UserKey(form, VK_UP);
  UserKey(form, VK_UP);
  EXPECT_EQ(grid->Row(), 0);
}

// A column shows its own text of the stored one; a row takes the colour the grid's handler
// gives it from the row's fields; a title click names its column (nothing outside the grid).
TEST_F(FormsTest, GridColumnTextRowColourAndTitleClick) {
  TfrmSample form(&log_);
  RowsCursor cursor;
  auto* grid = new TDBGrid(&form);
  grid->SetParent(&form);
  grid->DataSource = &cursor;
  grid->Columns = {{"Code", "Code", 40, [](const std::string& stored) { return "#" + stored; }}, {"Name", ""}};
  grid->OnRowColor = [grid](int row) {
    return grid->FieldText(row, "name") == "Second" ? TTextColor::tcRed : TTextColor::tcNormal;
  };
  std::vector<int> titles;
  grid->OnTitleClick = [&](TComponent*, int column) { titles.push_back(column); };
  form.Show();
  EXPECT_EQ(grid->Cell(0, 0), "#001");
  EXPECT_EQ(grid->Cell(0, 1), "First");
  EXPECT_EQ(grid->Cell(5, 0), "");
  EXPECT_EQ(grid->RowColor(0), TTextColor::tcNormal);
  EXPECT_EQ(grid->RowColor(1), TTextColor::tcRed);
  EXPECT_EQ(grid->RowColor(9), TTextColor::tcNormal);
  grid->ClickTitleFromUser(1);
  grid->ClickTitleFromUser(2);
  EXPECT_EQ(titles, std::vector<int>{1});
}

// Adding a line keeps the text before it byte for byte, breaks a last line left open, applies
// the case rule to the new line and fires one change a line.
TEST_F(FormsTest, MemoAddLineAppends) {
  TfrmSample form(&log_);
  int changes = 0;
  form.mmoNotes->OnChange = [&](TComponent*) { ++changes; };
  form.mmoNotes->SetText("first\r\nopen");
  changes = 0;
  form.mmoNotes->AddLine("second");
  form.mmoNotes->SetCharCase(TEditCharCase::ecUpperCase);
  changes = 0;
  form.mmoNotes->AddLine("third");
  EXPECT_EQ(form.mmoNotes->Text(), "FIRST\r\nOPEN\r\nSECOND\r\nTHIRD\r\n");
  EXPECT_EQ(form.mmoNotes->Lines(), (std::vector<std::string>{"FIRST", "OPEN", "SECOND", "THIRD"}));
  EXPECT_EQ(changes, 1);
  EXPECT_FALSE(form.mmoNotes->Modified());
}

}  // namespace
}  // namespace platform::ui
