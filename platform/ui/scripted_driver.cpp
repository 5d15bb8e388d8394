/*
 * Plays a test's script against the user interface. The Expect methods queue steps in a deque.
 * Each box, modal form or popup menu the program shows must match the front step, which is then
 * popped and logged to the transcript. A modal form's actions move into running_ when it is shown
 * and run at its first ModalStep. Turn runs the ActOnFormAtTurn actions apart from that order by
 * counting turns per caption. A mismatch is recorded, passed to OnProblem and thrown as
 * EUiDriverError, and Problems lists those with every step and turn action left unused.
 */
#include "platform/ui/scripted_driver.h"

#include <algorithm>

#include "platform/ui/forms.h"
#include "platform/ui/menus.h"
#include "platform/ui/user_input.h"

namespace platform::ui {

namespace {

std::string DescribeBox(const MessageBoxRequest& r) {
  return "message box \"" + r.caption + "\" (" + ButtonsName(r.buttons) + "): " + r.text;
}

}  // namespace

ScriptedDriver& ScriptedDriver::ExpectBox(std::string_view text, int answer) {
  steps_.push_back({Kind::Box, "", std::string(text), answer, {}});
  return *this;
}

ScriptedDriver& ScriptedDriver::ExpectBoxWithCaption(std::string_view caption, std::string_view text,
                                                     int answer) {
  steps_.push_back({Kind::Box, std::string(caption), std::string(text), answer, {}});
  return *this;
}

ScriptedDriver& ScriptedDriver::ExpectBoxContaining(std::string_view fragment, int answer) {
  steps_.push_back({Kind::BoxContaining, "", std::string(fragment), answer, {}});
  return *this;
}

ScriptedDriver& ScriptedDriver::ExpectForm(std::string_view caption, FormActions actions) {
  steps_.push_back({Kind::Form, std::string(caption), "", mrNone, std::move(actions)});
  return *this;
}

ScriptedDriver& ScriptedDriver::ExpectMenu(std::string_view itemCaption) {
  steps_.push_back({Kind::Menu, "", std::string(itemCaption), mrNone, {}});
  return *this;
}

ScriptedDriver& ScriptedDriver::ActOnFormAtTurn(std::string_view caption, int turn, FormActions actions) {
  turnActions_.push_back({std::string(caption), turn, 0, std::move(actions)});
  return *this;
}

std::string ScriptedDriver::DescribeStep(const Step& s) {
  switch (s.kind) {
    case Kind::Box:
      return "message box " + (s.caption.empty() ? std::string() : "\"" + s.caption + "\" ") + "\"" +
             s.text + "\" answered " + AnswerName(s.answer);
    case Kind::BoxContaining:
      return "message box containing \"" + s.text + "\" answered " + AnswerName(s.answer);
    case Kind::Form:
      return "form \"" + s.caption + "\"";
    case Kind::Menu:
      return "popup menu, choosing \"" + s.text + "\"";
  }
  return {};
}

std::string ScriptedDriver::NextExpected() const {
  return steps_.empty() ? "nothing more" : DescribeStep(steps_.front());
}

void ScriptedDriver::Problem(const std::string& problem) {
  problems_.push_back(problem);
  if (OnProblem) OnProblem(problem);
}

void ScriptedDriver::Unexpected(const std::string& shown) {
  const std::string problem = "Unexpected " + shown + " (the script expected " + NextExpected() + ")";
  Problem(problem);
  // The problem is recorded before the throw, so Problems still reports it if the exception is
  // caught on the way out.
  throw EUiDriverError(problem);
}

std::string ScriptedDriver::Problems() const {
  std::string out;
  for (const auto& p : problems_) out += p + "\n";
  for (const auto& s : steps_) out += "Never shown: " + DescribeStep(s) + "\n";
  for (const auto& t : turnActions_) {
    out += "Never acted on: form \"" + t.caption + "\" at turn " + std::to_string(t.turn) + " (seen at " +
           std::to_string(t.seen) + ")\n";
  }
  return out;
}

int ScriptedDriver::AnswerMessageBox(const MessageBoxRequest& request) {
  const std::string shown = DescribeBox(request);
  // Unexpected never returns, so the code below runs only when a step is queued.
  if (steps_.empty()) Unexpected(shown);
  const Step& s = steps_.front();
  bool match = false;
  if (s.kind == Kind::Box) {
    // An empty scripted caption matches any box caption, but the text must match in full.
    match = s.text == request.text && (s.caption.empty() || s.caption == request.caption);
  } else if (s.kind == Kind::BoxContaining) {
    match = request.text.find(s.text) != std::string::npos;
  }
  if (!match) Unexpected(shown);
  // The answer is copied before pop_front, which destroys the step s refers to.
  const int answer = s.answer;
  steps_.pop_front();
  transcript_.push_back(shown + " -> " + AnswerName(answer));
  return answer;
}

void ScriptedDriver::ModalShown(TForm& form) {
  const std::string shown = "form \"" + form.Caption() + "\"";
  if (steps_.empty() || steps_.front().kind != Kind::Form || steps_.front().caption != form.Caption()) {
    Unexpected(shown);
  }
  // The actions are moved out so the step can be popped; ModalStep runs them later.
  running_[&form] = std::move(steps_.front().actions);
  steps_.pop_front();
  transcript_.push_back(shown);
}

void ScriptedDriver::ModalStep(TForm& form) {
  auto it = running_.find(&form);
  if (it == running_.end()) {
    const std::string problem = "The form \"" + form.Caption() + "\" is still open after its script";
    Problem(problem);
    throw EUiDriverError(problem);
  }
  // The entry is erased before the actions run. A later ModalStep for the same form, including one
  // reached while these actions process messages, finds no entry and raises the still-open
  // problem.
  FormActions actions = std::move(it->second);
  running_.erase(it);
  if (actions) actions(form);
}

void ScriptedDriver::ModalEnded(TForm& form) {
  // A form closed before its first ModalStep is erased here too, and its actions never run.
  running_.erase(&form);
  transcript_.push_back("form \"" + form.Caption() + "\" closed with " + AnswerName(form.ModalResult()));
}

void ScriptedDriver::FormShown(TForm& form) {
  transcript_.push_back("shown \"" + form.Caption() + "\"");
}

void ScriptedDriver::Turn(const std::vector<TForm*>& showing) {
  auto shownWith = [](const std::vector<TForm*>& forms, const std::string& caption) {
    auto it = std::find_if(forms.begin(), forms.end(), [&](TForm* f) { return f->Caption() == caption; });
    return it == forms.end() ? nullptr : *it;
  };
  // Every expectation counts this turn; the due ones are taken off the list before acting,
  // since actions may process messages. (Two actions due at one turn act on the forms shown
  // when it began: the second must not need a form the first frees.)
  std::vector<TurnAction> due;
  for (size_t i = 0; i < turnActions_.size();) {
    TurnAction& t = turnActions_[i];
    // seen grows only on turns when a form of that caption is showing, because && skips the
    // increment otherwise. An action with turn 2 becomes due on the second such turn.
    if (shownWith(showing, t.caption) != nullptr && ++t.seen >= t.turn) {
      due.push_back(std::move(t));
      // i is not advanced, because the next action has moved into index i.
      turnActions_.erase(turnActions_.begin() + static_cast<std::ptrdiff_t>(i));
    } else {
      ++i;
    }
  }
  for (TurnAction& t : due) {
    transcript_.push_back("turn " + std::to_string(t.turn) + " of \"" + t.caption + "\"");
    // The form is looked up again in the same showing list that made the action due, so it is
    // found.
    if (t.actions) t.actions(*shownWith(showing, t.caption));
  }
}

int ScriptedDriver::ChoosePopupItem(TPopupMenu& menu) {
  std::string shown = "popup menu (";
  for (int i = 0; i < menu.Count(); ++i) shown += (i ? ", " : "") + WithoutAccelerator(menu.Items(i)->Caption);
  shown += ")";
  // Only a Menu step at the front may answer. The captions compared have their accelerator marks
  // removed on both sides.
  if (steps_.empty() || steps_.front().kind != Kind::Menu) Unexpected(shown);
  const std::string want = WithoutAccelerator(steps_.front().text);
  for (int i = 0; i < menu.Count(); ++i) {
    if (WithoutAccelerator(menu.Items(i)->Caption) == want) {
      steps_.pop_front();
      transcript_.push_back(shown + " -> " + want);
      return i;
    }
  }
  // If no item has the scripted caption, the menu is reported as unexpected and the step stays
  // queued.
  Unexpected(shown);
}

}  // namespace platform::ui
