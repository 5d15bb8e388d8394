#include "platform/ui/dialogs.h"

#include <algorithm>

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
  return Application().Title;
}

int EffectiveDefault(const MessageBoxRequest& request) {
  const auto answers = ButtonAnswers(request.buttons);
  if (std::find(answers.begin(), answers.end(), request.defaultAnswer) != answers.end()) {
    return request.defaultAnswer;
  }
  return answers.front();
}

int EffectiveUnattended(const MessageBoxRequest& request) {
  const auto answers = ButtonAnswers(request.buttons);
  if (std::find(answers.begin(), answers.end(), request.unattendedAnswer) != answers.end()) {
    return request.unattendedAnswer;
  }
  return EffectiveDefault(request);
}

int MessageBox(const MessageBoxRequest& request) {
  const int answer = GetUiDriver().AnswerMessageBox(request);
  const auto answers = ButtonAnswers(request.buttons);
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
  MessageDlgCaption(Application().Title, text, mtInformation, mbOK, mrOk);
}

}  // namespace platform::ui
