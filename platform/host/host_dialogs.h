// File: platform/host/host_dialogs.h
// The host's own dialogs: password confirmation, history and schedule lists,
// mail and messaging windows, signature forms, profile windows, the print dialog. Each is a
// headless form (platform/ui) named "frmHost<Kind>" with the controls
//   lblPrompt  what the host was asked (label)
//   lstItems   the lines it lists (list box; history list, schedules)
//   edtAnswer  the answer, for dialogs that take one (edit; a number, a password, a printer)
//   btnOK, btnCancel
// shown modally through the UI driver in force: a test's script acts on it; an unattended
// run cancels it. Before showing, a queued scripted answer for the dialog's kind
// (answers.txt, QueueAnswer) is taken instead, so scripts and the demo can answer the
// host's dialogs from outside the process.
//
//   QueueAnswer("password", true, "s3cret");
//   DialogAnswer a = ShowHostDialog("password", "Password", "Re-enter your password.", true);
//   // a.ok == true, a.text == "s3cret"
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform::ui {
class TButton;
class TForm;
class UiDriver;
}  // namespace platform::ui

namespace platform::host {

struct DialogAnswer {
  bool ok = false;
  std::string text;  // the answer edit's text (empty when cancelled)
  int itemIndex = -1;  // the line chosen in the list (-1: none, or cancelled)
};

// ShowHostDialog: shows one dialog of a kind ("password", "history", "schedule", "mail",
// "message", "signature", "profile", "commission", "printer", ...; the name search has its
// own dialog, host_search.h).
DialogAnswer ShowHostDialog(std::string_view kind, std::string_view caption, std::string_view prompt,
                            bool withAnswer, std::string_view initial = "",
                            const std::vector<std::string>& lines = {});

// ShowCallWindow: the window a call into the host opens: one journal record with the call's
// name and arguments, then the dialog with the arguments as its prompt.
DialogAnswer ShowCallWindow(std::string_view call, const std::vector<std::string>& arguments, std::string_view kind,
                            std::string_view caption, bool withAnswer = false, std::string_view initial = "");

// AddDialogButtons: the host dialogs' buttons on a form: btnOK ("OK", the default, modal result
// OK) and btnCancel ("Cancel", the cancel button); unattended, the form is cancelled. Answers
// the OK button.
platform::ui::TButton* AddDialogButtons(platform::ui::TForm& form);

// ShowHostMessage: an information box of the host with OK, through the UI driver in force.
void ShowHostMessage(std::string_view caption, std::string_view text);

// TakeQueuedAnswer: the first queued answer of the kind, removed from the queue; false when
// none is queued.
bool TakeQueuedAnswer(std::string_view kind, DialogAnswer& answer);
// QueueAnswer: the next dialog of that kind answers so without being shown.
void QueueAnswer(std::string_view kind, bool ok, std::string_view text);
// ClearAnswers: forgets every queued answer.
void ClearAnswers();

// SetDialogDriver: the UI driver the host's dialogs go through (nullptr: the automatic one).
// The host libraries keep their own copy of the form layer, so a test installs its driver
// here as well as in its own process-wide slot.
void SetDialogDriver(platform::ui::UiDriver* driver);

}  // namespace platform::host
