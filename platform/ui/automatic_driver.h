// File: platform/ui/automatic_driver.h
// The automatic driver of unattended runs: every message box gets the answer its call site
// named as unattended, and every modal form is closed with its own unattended action or
// result (mrCancel unless the form says otherwise). Each decision is logged, so a run's log
// tells what was answered for the person who was not there:
//   Defaulting to No for suppressed message box (Yes/No): Save changes?
//   Closing form "Bank Maintenance" unattended with Cancel
#pragma once

#include <functional>
#include <map>
#include <string>

#include "platform/ui/ui_driver.h"

namespace platform::ui {

class AutomaticDriver : public UiDriver {
public:
  using LogSink = std::function<void(const std::string& line)>;
  // log receives each decision (8-bit text); without one, lines go to standard error.
  explicit AutomaticDriver(LogSink log = {});

  int AnswerMessageBox(const MessageBoxRequest& request) override;
  void ModalShown(TForm& form) override;
  void ModalStep(TForm& form) override;
  void ModalEnded(TForm& form) override;
  int ChoosePopupItem(TPopupMenu& menu) override;
  // Log: one line of what the unattended run decided or met (a program's fatal error).
  void Log(const std::string& line);

private:
  LogSink log_;
  std::map<TForm*, int> attempts_;
};

}  // namespace platform::ui
