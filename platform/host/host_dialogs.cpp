// File: platform/host/host_dialogs.cpp
#include "platform/host/host_dialogs.h"

#include <cstdio>

#include "platform/host/host_files.h"
#include "platform/host/host_logs.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/edits.h"
#include "platform/ui/forms.h"
#include "platform/ui/list_controls.h"
#include "platform/ui/std_controls.h"
#include "platform/ui/ui_driver.h"

namespace platform::host {
namespace {

namespace ui = platform::ui;

// The queue file in the host's state folder. Each record holds a dialog kind, "OK" or "Cancel",
// and the answer text.
constexpr std::string_view kAnswersFile = "answers.txt";

}  // namespace

// Scans the records in file order and takes the first one that has at least three fields and whose
// kind matches. Shorter records are skipped but stay in the file. itemIndex is left untouched.
bool TakeQueuedAnswer(std::string_view kind, DialogAnswer& answer) {
  std::vector<Fields> rows = ReadRecords(StatePath(kAnswersFile));
  for (auto it = rows.begin(); it != rows.end(); ++it) {
    if (it->size() >= 3 && (*it)[0] == kind) {
      // Only the exact text "OK" counts as confirmed. The stored text is dropped for any other
      // value, so a cancelled answer always has an empty text.
      answer.ok = (*it)[1] == "OK";
      answer.text = answer.ok ? (*it)[2] : std::string();
      // Returning right after erase is required, because the iterator is invalid once its row is
      // gone. The rest of the queue is written back without the taken record.
      rows.erase(it);
      SaveStateTable(kAnswersFile, rows);
      return true;
    }
  }
  return false;
}

namespace {

// Each letter after a space or hyphen, and the first letter, is raised if it is an ASCII lowercase
// letter; separators are dropped. For example, "e-mail" becomes "frmHostEMail" and "password"
// becomes "frmHostPassword".
std::string FormName(std::string_view kind) {
  std::string name = "frmHost";
  bool upper = true;
  for (char c : kind) {
    if (c == ' ' || c == '-') {
      upper = true;
      continue;
    }
    name += upper && c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    upper = false;
  }
  return name;
}

// THostDialog: the one form every host dialog is.
class THostDialog : public ui::TForm {
public:
  // The list box is built only for non-empty lines and the edit only when an answer is wanted. The
  // accessors below therefore check for null.
  THostDialog(std::string_view kind, std::string_view caption, std::string_view prompt, bool withAnswer,
              std::string_view initial, const std::vector<std::string>& lines)
      : ui::TForm(nullptr) {
    SetName(FormName(kind));
    SetCaption(caption);
    BorderStyle = ui::TFormBorderStyle::bsDialog;
    auto* label = new ui::TLabel(this);
    label->SetName("lblPrompt");
    label->SetParent(this);
    label->SetCaption(prompt);
    if (!lines.empty()) {
      list_ = new ui::TListBox(this);
      list_->SetName("lstItems");
      list_->SetParent(this);
      list_->Items = lines;
    }
    if (withAnswer) {
      answer_ = new ui::TEdit(this);
      answer_->SetName("edtAnswer");
      answer_->SetParent(this);
      answer_->SetText(initial);
      // A password is shown masked wherever the form is shown (the terminal included).
      if (kind == "password") answer_->PasswordChar = '*';
    }
    AddDialogButtons(*this);
  }
  std::string ClassName() const override { return "THostDialog"; }
  std::string AnswerText() const { return answer_ != nullptr ? answer_->Text() : std::string(); }
  int ChosenLine() const { return list_ != nullptr ? list_->ItemIndex() : -1; }

private:
  ui::TEdit* answer_ = nullptr;
  ui::TListBox* list_ = nullptr;
};

}  // namespace

DialogAnswer ShowHostDialog(std::string_view kind, std::string_view caption, std::string_view prompt,
                            bool withAnswer, std::string_view initial, const std::vector<std::string>& lines) {
  DialogAnswer answer;
  // A queued answer returns before any form is built, so itemIndex stays -1 for scripted answers.
  if (TakeQueuedAnswer(kind, answer)) return answer;
  try {
    THostDialog dialog(kind, caption, prompt, withAnswer, initial, lines);
    // Text and item are read only on mrOk. Any other modal result leaves the defaults: empty text
    // and -1.
    answer.ok = dialog.ShowModal() == ui::mrOk;
    if (answer.ok) {
      answer.text = dialog.AnswerText();
      answer.itemIndex = dialog.ChosenLine();
    }
  } catch (const std::exception& e) {
    // A driver that cannot go on (a script that did not expect this dialog) cancels it.
    std::fprintf(stderr, "corvane host: dialog %s: %s\n", std::string(caption).c_str(), e.what());
    // A reset is needed because the throw may come after ok was already set. This turns any
    // failure into a clean cancellation.
    answer = DialogAnswer{};
  }
  return answer;
}

DialogAnswer ShowCallWindow(std::string_view call, const std::vector<std::string>& arguments, std::string_view kind,
                            std::string_view caption, bool withAnswer, std::string_view initial) {
  WriteJournal(call, arguments);
  std::string prompt;
  // The arguments are joined with ", ", so {"01", "    17"} gives "01,     17". The journal record
  // is written even when a queued answer skips the window.
  for (const std::string& a : arguments) prompt += (prompt.empty() ? "" : ", ") + a;
  return ShowHostDialog(kind, caption, prompt, withAnswer, initial);
}

ui::TButton* AddDialogButtons(ui::TForm& form) {
  auto* ok = new ui::TButton(&form);
  ok->SetName("btnOK");
  ok->SetParent(&form);
  ok->SetCaption("OK");
  ok->ModalResult = ui::mrOk;
  ok->Default = true;
  auto* cancel = new ui::TButton(&form);
  cancel->SetName("btnCancel");
  cancel->SetParent(&form);
  cancel->SetCaption("Cancel");
  cancel->ModalResult = ui::mrCancel;
  cancel->Cancel = true;
  // With no driver acting on the form, ShowModal yields mrCancel, so unattended runs cancel.
  form.UnattendedResult = ui::mrCancel;
  return ok;
}

void ShowHostMessage(std::string_view caption, std::string_view text) {
  try {
    ui::MessageDlgCaption(caption, text, ui::mtInformation, ui::mbOK, ui::mrOk);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "corvane host: message %s: %s\n", std::string(text).c_str(), e.what());
  }
}

void QueueAnswer(std::string_view kind, bool ok, std::string_view text) {
  // A nonzero result is an error code; it is only reported and the answer is not queued.
  if (uint32_t err = AppendRecord(StatePath(kAnswersFile), {std::string(kind), ok ? "OK" : "Cancel", std::string(text)})) {
    std::fprintf(stderr, "corvane host: cannot queue an answer (error %u)\n", err);
  }
}

// Writes an empty table over the queue file and ignores any failure.
void ClearAnswers() { (void)SaveRecords(StatePath(kAnswersFile), {}); }

void SetDialogDriver(platform::ui::UiDriver* driver) { platform::ui::SetUiDriver(driver); }

}  // namespace platform::host
