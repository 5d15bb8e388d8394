// File: platform/ui/ui_driver.h
// The UI driver: whatever a person would see or answer goes through it. Modal forms are
// acted on by ModalStep until they close; message boxes are answered by AnswerMessageBox;
// popup menus by ChoosePopupItem. The drivers: ScriptedDriver (tests), AutomaticDriver
// (unattended runs), TerminalDriver (a person at a console) and the window driver (a person
// at a screen: platform/ui/window, Qt 6 Widgets).
//
//   ScriptedDriver script;
//   script.ExpectBox("Are you sure? Delete this Bank?", mrYes);
//   ScopedUiDriver use(script);
//
// The driver in force is process-wide (there is one user-interface thread). Without one
// installed, the machine's setting decides: machine.ini [Machine] UIMode = terminal gives
// the TerminalDriver on standard input and output; UIMode = window the window driver, from
// its own library (libcorvane_ui_window.so, the only one that links Qt), and without a
// display the program says so and exits with 1; anything else (the default, "automatic")
// an AutomaticDriver logging to standard error.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/base/scoped_slot.h"
#include "platform/ui/dialogs.h"

namespace platform::ui {

class TForm;
class TPopupMenu;

// EUiDriverError: a driver could not go on (a scripted run met what its script did not
// expect, a form that will not close).
class EUiDriverError : public platform::base::Exception {
public:
  using Exception::Exception;
};

class UiDriver {
public:
  virtual ~UiDriver() = default;
  // AnswerMessageBox: the answer to a box (one of its buttons).
  virtual int AnswerMessageBox(const MessageBoxRequest& request) = 0;
  // ModalShown: a modal form has just been shown (its OnShow ran).
  virtual void ModalShown(TForm& form) { (void)form; }
  // ModalStep: acts once on a modal form that is still open (its ModalResult is 0). The form
  // closes once an action sets its modal result and the close query agrees. Raises
  // EUiDriverError when it has nothing left to do with a form that stays open.
  virtual void ModalStep(TForm& form) = 0;
  // ModalEnded: the modal form has closed with its result.
  virtual void ModalEnded(TForm& form) { (void)form; }
  // FormShown: a form was shown without being modal (a splash, a progress window).
  virtual void FormShown(TForm& form) { (void)form; }
  // ChoosePopupItem: the index of the item chosen from a shown popup menu, -1 for none.
  virtual int ChoosePopupItem(TPopupMenu& menu) = 0;
  // Turn: the message loop has run (ProcessMessages) while the program works; showing lists
  // the forms shown at that moment, in creation order. A person's click that arrives while
  // the program is busy (Cancel on a progress window) happens here. Never nested: whatever
  // the driver does in its turn may process messages, but gets no turn of its own.
  virtual void Turn(const std::vector<TForm*>& showing) { (void)showing; }
  // StepsUnbounded: a person acts on the form for as long as it is up (ModalStep returns
  // while waiting, so the program's timers run): the modal loop sets no cap on the steps.
  virtual bool StepsUnbounded() const { return false; }
  // Beep: the system beep (MessageBeep); drivers only count it, nothing sounds.
  virtual void Beep() { ++beeps_; }
  int Beeps() const { return beeps_; }
  // Refused: a person's key or paste was refused: the beep, and the reason (the system's
  // 8-bit text) where the person looks (the terminal prints it, a window shows it at its
  // foot). LastRefusal: the last reason given.
  virtual void Refused(std::string_view message) {
    lastRefusal_ = std::string(message);
    Beep();
  }
  const std::string& LastRefusal() const { return lastRefusal_; }
  // ClipboardText, SetClipboardText: the clipboard a person copies to and pastes from (the
  // desktop's in windows, the process's own elsewhere). ClipboardText answers false when the
  // clipboard holds nothing the system's text can carry (the refusal already given).
  virtual bool ClipboardText(std::string& text) {
    text = clipboard_;
    return true;
  }
  virtual void SetClipboardText(std::string_view text) { clipboard_ = std::string(text); }

private:
  int beeps_ = 0;
  std::string lastRefusal_;
  std::string clipboard_;
};

// SystemBeep: the system beep, through the driver in force.
void SystemBeep();
// SystemRefusal: a person's key or paste refused, with its reason, through the driver in force.
void SystemRefusal(std::string_view message);

// kWindowDriverLibrary: the library of the window driver, by the name the library facade loads
// (libcorvane_ui_window.so); its entry "CorvaneWindowDriver" (char* error, size_t size)
// answers the driver, or nullptr with the reason in error.
inline constexpr const char* kWindowDriverLibrary = "corvane_ui_window.dll";

UiDriver& GetUiDriver();
// SetUiDriver: installs a driver (nullptr restores the default automatic one).
void SetUiDriver(UiDriver* driver);

class ScopedUiDriver : public platform::base::ScopedSlot<UiDriver> {
public:
  explicit ScopedUiDriver(UiDriver& driver);
};

}  // namespace platform::ui
