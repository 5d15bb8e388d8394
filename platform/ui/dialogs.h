// File: platform/ui/dialogs.h
// Message boxes: information, warning, error and confirmation boxes with their buttons.
// Every box names the answer an unattended run gives (the automatic driver logs it as
// "Defaulting to <answer> for suppressed message box (<buttons>): <text>"); the answer
// itself comes from the UI driver in force.
//
//   if (MessageDlg("You have changed this Bank. Do you want to save changes?",
//                  mtConfirmation, mbYesNoCancel, /*unattended=*/mrNo) == mrYes) Save();
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/component.h"

namespace platform::ui {

enum TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };

// The button sets a box can show.
// mbCancel: a single Cancel button (a refusal box that offers nothing to confirm).
enum TMsgDlgButtons { mbOK, mbOKCancel, mbYesNo, mbYesNoCancel, mbAbortRetryIgnore, mbRetryCancel, mbCancel };

struct MessageBoxRequest {
  std::string caption;
  std::string text;
  TMsgDlgType type = mtInformation;
  TMsgDlgButtons buttons = mbOK;
  int defaultAnswer = mrNone;     // the focused button; mrNone means the first one
  int unattendedAnswer = mrNone;  // the answer of an unattended run; mrNone means the default
};

// ButtonAnswers: the answers of a button set, left to right (mbYesNo: mrYes, mrNo).
std::vector<int> ButtonAnswers(TMsgDlgButtons buttons);
// AnswerName: "OK", "Cancel", "Abort", "Retry", "Ignore", "Yes", "No" ("None" for 0).
std::string AnswerName(int answer);
// ButtonsName: "OK", "OK/Cancel", "Yes/No", "Yes/No/Cancel", "Abort/Retry/Ignore", "Retry/Cancel",
// "Cancel".
std::string ButtonsName(TMsgDlgButtons buttons);
// TypeCaption: the platform's caption of a box type ("Warning", "Error", "Information",
// "Confirm"; mtCustom: the application title).
std::string TypeCaption(TMsgDlgType type);
// EffectiveDefault / EffectiveUnattended: the request's default and unattended answers
// with mrNone resolved (the first button; the default).
int EffectiveDefault(const MessageBoxRequest& request);
int EffectiveUnattended(const MessageBoxRequest& request);

// MessageBox: shows the box through the driver and answers the button chosen. Raises
// EInvalidOperation when a driver answers a button the box does not have.
int MessageBox(const MessageBoxRequest& request);
// MessageDlg: a box with the type's caption.
int MessageDlg(std::string_view text, TMsgDlgType type, TMsgDlgButtons buttons, int unattended,
               int defaultAnswer = mrNone);
// MessageDlgCaption: a box with its own caption.
int MessageDlgCaption(std::string_view caption, std::string_view text, TMsgDlgType type,
                      TMsgDlgButtons buttons, int unattended, int defaultAnswer = mrNone);
// ShowMessage: an information box with OK, captioned with the application title.
void ShowMessage(std::string_view text);

// TBoxesHeld: while one lives (a run holding write locks other workstations wait for), no box
// is shown: a box with one button (a refusal, a failure) is kept and answered with that button
// at once; a box that asks a question raises EInvalidOperation. ShowHeld, or the end of the
// outermost TBoxesHeld, shows what was kept, in order.
//
//   { TBoxesHeld held; ... write under the locks, refusals kept ...; release the locks;
//     held.ShowHeld(); }
class TBoxesHeld {
public:
  TBoxesHeld();
  ~TBoxesHeld();  // ShowHeld (what a box raises is dropped here)
  TBoxesHeld(const TBoxesHeld&) = delete;
  TBoxesHeld& operator=(const TBoxesHeld&) = delete;
  // ShowHeld: the boxes kept so far shown, oldest first, when this is the outermost hold (the
  // hold ends with it).
  void ShowHeld();

private:
  bool outer_ = false;
  bool ended_ = false;
};
// BoxesHeld: a TBoxesHeld lives.
bool BoxesHeld();
// ShowWhenFree: show runs now when no box is held, else when the hold ends (in order with the
// boxes kept): for what shows itself another way (another library's dialog).
void ShowWhenFree(std::function<void()> show);

}  // namespace platform::ui
