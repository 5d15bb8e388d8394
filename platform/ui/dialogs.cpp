/*
 * Turns box requests into calls to the UI driver. ButtonAnswers maps each button set to its
 * answers, and names, default and unattended answers all derive from that list. MessageBox asks
 * the driver and raises when the answer is not one of the box's buttons. One process-wide hold,
 * counted by TBoxesHeld objects, holds boxes back: while any lives, a one-button box is queued and
 * answered with its button, and a question raises. When the outermost hold ends, the queue is
 * shown in order. ShowWhenFree puts other display work into the same queue.
 */
#include "platform/ui/dialogs.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "platform/ui/message_loop.h"
#include "platform/ui/ui_driver.h"

namespace platform::ui {

std::vector<int> ButtonAnswers(TMsgDlgButtons buttons) {
  switch (buttons) {
    case mbOK: return {mrOk};
    case mbOKCancel: return {mrOk, mrCancel};
    case mbYesNo: return {mrYes, mrNo};
    case mbYesNoCancel: return {mrYes, mrNo, mrCancel};
    case mbAbortRetryIgnore: return {mrAbort, mrRetry, mrIgnore};
    case mbRetryCancel: return {mrRetry, mrCancel};
    case mbCancel: return {mrCancel};
  }
  // A value outside the enum falls back to a lone OK.
  return {mrOk};
}

std::string AnswerName(int answer) {
  switch (answer) {
    case mrOk: return "OK";
    case mrCancel: return "Cancel";
    case mrAbort: return "Abort";
    case mrRetry: return "Retry";
    case mrIgnore: return "Ignore";
    case mrYes: return "Yes";
    case mrNo: return "No";
    default: return "None";
  }
}

std::string ButtonsName(TMsgDlgButtons buttons) {
  std::string name;
  for (int a : ButtonAnswers(buttons)) {
    if (!name.empty()) name += '/';
    name += AnswerName(a);
  }
  return name;
}

std::string TypeCaption(TMsgDlgType type) {
  switch (type) {
    case mtWarning: return "Warning";
    case mtError: return "Error";
    case mtInformation: return "Information";
    case mtConfirmation: return "Confirm";
    case mtCustom: break;
  }
  // mtCustom, or any value outside the enum, takes the application title.
  return Application().Title;
}

int EffectiveDefault(const MessageBoxRequest& request) {
  const auto answers = ButtonAnswers(request.buttons);
  // A default that is not one of the buttons (mrNone, or mrYes on mbOKCancel) gives the first
  // button. For example, mbYesNoCancel with mrNone defaults to mrYes.
  if (std::find(answers.begin(), answers.end(), request.defaultAnswer) != answers.end()) {
    return request.defaultAnswer;
  }
  return answers.front();
}

int EffectiveUnattended(const MessageBoxRequest& request) {
  const auto answers = ButtonAnswers(request.buttons);
  // An unattended answer not among the buttons falls to the default, so mbYesNo with both left at
  // mrNone answers mrYes.
  if (std::find(answers.begin(), answers.end(), request.unattendedAnswer) != answers.end()) {
    return request.unattendedAnswer;
  }
  return EffectiveDefault(request);
}

namespace {

// The hold of boxes: how many TBoxesHeld live, and what waits to be shown.
struct TBoxHold {
  int depth = 0;
  std::vector<std::function<void()>> kept;
};
TBoxHold& Hold() {
  // A function-local static, so every hold and queue in the process shares one object, made on
  // first use.
  static TBoxHold hold;
  return hold;
}

}  // namespace

// outer_ is decided before the count rises, so only the hold made at depth 0 shows the queue.
TBoxesHeld::TBoxesHeld() : outer_(Hold().depth == 0) { ++Hold().depth; }

TBoxesHeld::~TBoxesHeld() {
  try {
    // A throw from a shown box must not leave the destructor, so it is caught here and the boxes
    // not yet shown are dropped.
    ShowHeld();
  } catch (const std::exception&) {
    // A box that cannot be shown now (a driver that gave up) is dropped with the rest.
    Hold().kept.clear();
  }
}

void TBoxesHeld::ShowHeld() {
  // ended_ lets ShowHeld run once, so an explicit call followed by the destructor lowers the depth
  // only once.
  if (ended_) return;
  ended_ = true;
  --Hold().depth;
  if (!outer_) return;
  // The queue is moved out before it is walked, and the count is already lowered. A box shown here
  // therefore reaches the driver, or queues into a fresh list under a new hold.
  std::vector<std::function<void()>> kept = std::move(Hold().kept);
  Hold().kept.clear();
  for (const auto& show : kept) show();
}

bool BoxesHeld() { return Hold().depth > 0; }

void ShowWhenFree(std::function<void()> show) {
  if (!BoxesHeld()) return show();
  Hold().kept.push_back(std::move(show));
}

int MessageBox(const MessageBoxRequest& request) {
  if (BoxesHeld()) {
    const auto answers = ButtonAnswers(request.buttons);
    // Only a box with one button can be answered without a person, so mbYesNo or mbOKCancel raises
    // here.
    if (answers.size() != 1) {
      throw EInvalidOperation("A question was to be asked while write locks are held: " + request.text);
    }
    // The request is copied into the queued call, which replays it through MessageBox once the
    // hold has ended.
    Hold().kept.push_back([request] { (void)MessageBox(request); });
    return answers.front();
  }
  const int answer = GetUiDriver().AnswerMessageBox(request);
  const auto answers = ButtonAnswers(request.buttons);
  // A driver answer outside the box's buttons raises, naming both the answer and the button set.
  if (std::find(answers.begin(), answers.end(), answer) == answers.end()) {
    throw EInvalidOperation("The answer " + AnswerName(answer) + " is not a button of the box (" +
                            ButtonsName(request.buttons) + "): " + request.text);
  }
  return answer;
}

int MessageDlgCaption(std::string_view caption, std::string_view text, TMsgDlgType type,
                      TMsgDlgButtons buttons, int unattended, int defaultAnswer) {
  MessageBoxRequest r;
  r.caption = std::string(caption);
  r.text = std::string(text);
  r.type = type;
  r.buttons = buttons;
  r.defaultAnswer = defaultAnswer;
  r.unattendedAnswer = unattended;
  return MessageBox(r);
}

int MessageDlg(std::string_view text, TMsgDlgType type, TMsgDlgButtons buttons, int unattended,
               int defaultAnswer) {
  return MessageDlgCaption(TypeCaption(type), text, type, buttons, unattended, defaultAnswer);
}

void ShowMessage(std::string_view text) {
  // OK is the only button and the unattended answer. The caption is the application title, not
  // "Information".
  MessageDlgCaption(Application().Title, text, mtInformation, mbOK, mrOk);
}

}  // namespace platform::ui
