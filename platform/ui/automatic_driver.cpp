#include "platform/ui/automatic_driver.h"

#include <cstdio>

#include "platform/base/text.h"
#include "platform/ui/forms.h"
#include "platform/ui/message_loop.h"
#include "platform/ui/user_input.h"

namespace platform::ui {

namespace {
// A form whose close query refuses its unattended answer this often stops the run.
constexpr int kMaxCloseAttempts = 3;
}  // namespace

AutomaticDriver::AutomaticDriver(LogSink log) : log_(std::move(log)) {}

void AutomaticDriver::Log(const std::string& line) {
  if (log_) {
    log_(line);
    return;
  }
  std::string utf8 = platform::base::AnsiToUtf8(line);
  std::fprintf(stderr, "%s\n", utf8.c_str());
}

int AutomaticDriver::AnswerMessageBox(const MessageBoxRequest& request) {
  const int answer = EffectiveUnattended(request);
  Log("Defaulting to " + AnswerName(answer) + " for suppressed message box (" +
      ButtonsName(request.buttons) + "): " + request.text);
  return answer;
}

// Each showing starts afresh, also after a run that ended in an error.
void AutomaticDriver::ModalShown(TForm& form) { attempts_.erase(&form); }

void AutomaticDriver::ModalStep(TForm& form) {
  int& attempt = attempts_[&form];
  ++attempt;
  if (attempt > kMaxCloseAttempts) {
    attempts_.erase(&form);
    throw EUiDriverError("The form \"" + form.Caption() + "\" does not close unattended");
  }
  if (attempt == 1 && form.OnUnattended) {
    Log("Running the unattended action of form \"" + form.Caption() + "\"");
    form.OnUnattended(form);
    if (form.ModalResult() != mrNone) return;
    if (Application().Terminated()) {
      // The program ended from the form (its run clicked Finish): said so, with the button.
      const std::string button = WithoutAccelerator(form.LastButtonClicked());
      Log("Form \"" + form.Caption() + "\" ended the program" +
          (button.empty() ? std::string() : " with its " + button + " button"));
      return;
    }
  }
  Log("Closing form \"" + form.Caption() + "\" unattended with " + AnswerName(form.UnattendedAnswer()));
  form.SetModalResult(form.UnattendedAnswer());
}

void AutomaticDriver::ModalEnded(TForm& form) { attempts_.erase(&form); }

int AutomaticDriver::ChoosePopupItem(TPopupMenu&) { return -1; }

}  // namespace platform::ui
