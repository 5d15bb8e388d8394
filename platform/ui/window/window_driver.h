// File: platform/ui/window/window_driver.h
// The window driver: the forms drawn as Qt 6 Widgets windows that a person works in with
// mouse and keyboard. Each shown form is a window with its caption (form_window.h); a modal
// form runs in its own event loop until its modal result is set, waking only for a person's
// action or the program's next message or timer; a modal form that hides itself keeps its
// window, hidden, until it shows again; message boxes are modal Qt boxes with the model's
// buttons and default; when a dialog or box closes, the window it belonged to becomes the
// active one again; a popup menu is a Qt menu; the program's turns (ProcessMessages) process
// window events, so Cancel on a progress window works while the program is busy.
//
//   std::string error;
//   if (UiDriver* driver = WindowDriver::Open(error)) ScopedUiDriver use(*driver);
//   else ... error ("UIMode = window needs a display, and none is set (DISPLAY)")
//
// The library libcorvane_ui_window.so holds it and Qt; ui_driver.cpp loads it when machine.ini
// says [Machine] UIMode = window, so nothing else links Qt. Who may call it: the one
// user-interface thread.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/ui_driver.h"

class QWidget;
class QEventLoop;

namespace platform::ui {

class FormWindow;

class WindowDriver : public UiDriver {
public:
  // Open: the process's window driver, with the Qt application made when there is none yet;
  // nullptr with error set when no display is set or the one set cannot be opened (nothing
  // listens there). Should Qt still fail to start on it, the program ends with one line and 1.
  static WindowDriver* Open(std::string& error);
  ~WindowDriver() override;

  int AnswerMessageBox(const MessageBoxRequest& request) override;
  void ModalShown(TForm& form) override;
  void ModalStep(TForm& form) override;
  void ModalEnded(TForm& form) override;
  void FormShown(TForm& form) override;
  int ChoosePopupItem(TPopupMenu& menu) override;
  void Turn(const std::vector<TForm*>& showing) override;
  void Beep() override;
  // Refused: the beep, and the reason at the foot of the window being typed in.
  void Refused(std::string_view message) override;
  // The desktop's clipboard; a text the system's code page cannot hold is refused.
  bool ClipboardText(std::string& text) override;
  void SetClipboardText(std::string_view text) override;
  bool StepsUnbounded() const override { return true; }

  // WindowOf: the window showing a form (nullptr when none).
  QWidget* WindowOf(const TForm& form) const;
  // Waits: how often a modal step has waited for a person or for the program's next timer
  // (for tests: a window nobody touches waits once, however long).
  int Waits() const { return waits_; }

private:
  WindowDriver();
  class FormGone;
  FormWindow& Ensure(TForm& form);
  void Drop(const TForm* form);
  void SyncAll();
  // Act: a person's action on the model: errors it raises are shown as the program shows
  // them; afterwards every window shows the model and the modal step in progress returns.
  void Act(const std::function<void()>& action);
  // TopWindow: the window new windows and boxes belong to: the innermost modal form's, else
  // the active window when it shows a form still shown. A window just closed can stay the
  // active one until the window system says otherwise; it is going, and what belonged to it
  // would go with it.
  QWidget* TopWindow() const;
  // TypedIn: the window a person types in (the one holding the keyboard focus, else the
  // innermost modal one); nullptr when none.
  FormWindow* TypedIn() const;

  std::map<const TForm*, std::unique_ptr<FormWindow>> windows_;
  std::vector<const TForm*> modal_;  // modal forms up, innermost last
  std::vector<QEventLoop*> loops_;   // modal steps waiting, innermost last
  std::unique_ptr<FormGone> gone_;
  int acting_ = 0;
  int waits_ = 0;
};

}  // namespace platform::ui
