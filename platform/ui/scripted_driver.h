// File: platform/ui/scripted_driver.h
// The scripted driver of tests: the test lists, in order, every box, modal form and popup
// menu it expects, by caption and text, with the answer or the actions a person would take.
// A person may also act while the program works, between its steps: ActOnFormAtTurn acts on
// a shown form (modal or not) at the driver's n-th turn with that form showing, apart from
// the ordered script (a click on Cancel of a progress window during the second check).
// Anything shown that is not the next item of the script is a problem: the driver records
// it with what was shown and what was expected, and raises EUiDriverError so the run stops
// there. Problems() lists every problem and every item never shown; a test checks it is
// empty.
//
//   ScriptedDriver script;
//   script.ExpectForm("Bank Maintenance", [](TForm& f) {
//     UserType(f, "edtName", "First Bank");
//     UserClick(f, "btnExit");
//   });
//   script.ExpectBox("You have changed this Bank. Do you want to save changes?", mrNo);
//   ScopedUiDriver use(script);
//   ShowBankProfile(...);
//   EXPECT_EQ(script.Problems(), "");
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/ui_driver.h"

namespace platform::ui {

class ScriptedDriver : public UiDriver {
public:
  using FormActions = std::function<void(TForm& form)>;

  // ExpectBox: a box with exactly this text, answered with answer.
  ScriptedDriver& ExpectBox(std::string_view text, int answer);
  // ExpectBoxWithCaption: the same, with the caption checked too.
  ScriptedDriver& ExpectBoxWithCaption(std::string_view caption, std::string_view text, int answer);
  // ExpectBoxContaining: a box whose text contains fragment.
  ScriptedDriver& ExpectBoxContaining(std::string_view fragment, int answer);
  // ExpectForm: a modal form of this caption; actions run once it is shown and must close it.
  ScriptedDriver& ExpectForm(std::string_view caption, FormActions actions);
  // ExpectMenu: a popup menu; the item of this caption ('&' ignored) is chosen.
  ScriptedDriver& ExpectMenu(std::string_view itemCaption);
  // ActOnFormAtTurn: at the turn-th turn (1 = the first) during which a form of this caption
  // is shown, actions run on it (the first such form when several are). Not in the ordered
  // script: boxes and forms the actions bring up are, as always.
  ScriptedDriver& ActOnFormAtTurn(std::string_view caption, int turn, FormActions actions);

  // Problems: one line per problem; empty when everything went as scripted.
  std::string Problems() const;
  // Transcript: what was shown, in order ("box Confirm (Yes/No): ... -> Yes", "form ...").
  const std::vector<std::string>& Transcript() const { return transcript_; }
  // OnProblem: called with each problem as it happens (a test framework's failure report).
  std::function<void(const std::string& problem)> OnProblem;

  int AnswerMessageBox(const MessageBoxRequest& request) override;
  void ModalShown(TForm& form) override;
  void ModalStep(TForm& form) override;
  void ModalEnded(TForm& form) override;
  void FormShown(TForm& form) override;
  int ChoosePopupItem(TPopupMenu& menu) override;
  void Turn(const std::vector<TForm*>& showing) override;

private:
  enum class Kind { Box, BoxContaining, Form, Menu };
  struct Step {
    Kind kind;
    std::string caption;  // box caption ("" = any), form caption
    std::string text;     // box text or fragment, menu item caption
    int answer = mrNone;
    FormActions actions;
  };
  static std::string DescribeStep(const Step& step);
  std::string NextExpected() const;
  [[noreturn]] void Unexpected(const std::string& shown);
  void Problem(const std::string& problem);

  struct TurnAction {
    std::string caption;
    int turn = 0;
    int seen = 0;  // turns so far with such a form showing
    FormActions actions;
  };

  std::deque<Step> steps_;
  std::vector<TurnAction> turnActions_;
  std::map<TForm*, FormActions> running_;
  std::vector<std::string> problems_;
  std::vector<std::string> transcript_;
};

}  // namespace platform::ui
