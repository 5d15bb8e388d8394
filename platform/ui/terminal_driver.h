// File: platform/ui/terminal_driver.h
// The terminal driver: a person at a console. A modal form is printed with its controls
// (name, kind, text, state, the label that names it and its hint; "*" marks the focus;
// buttons with their accelerators, page controls with their tabs, grids with their rows),
// then commands are read one per line until the form closes:
//   click <name>            type <name> <text>      keys <text>      key <key> [shift|ctrl]
//   select <name> <item>    check <name>            uncheck <name>   focus <name>
//   menu <name>             wait <ms>               show             ok | cancel | help
//   dblclick <name> <row>
// "select" also picks a page by its tab and a grid row by its number, "dblclick" double-clicks
// a grid row by its number; a picture button without a caption shows its hint's first word
// ("[First]"); "key S alt" presses the
// button with the accelerator Alt+S. Keys are Enter, Tab, Esc, Up, Down, Left, Right, Home,
// End, Delete, Backspace, F1-F12 or one letter or digit. A message box is printed with its buttons and answered by a button's
// name or first letter (an empty line takes the default). At the end of input every box
// and form gets its unattended answer, so a closed console never hangs a run.
// While the program works (its turns), a window shown without being modal (the "Print
// Status" window with its Cancel) takes a command already typed that names one of its
// controls ("click Button1"); without such a window, the modal form working on a command of
// its own (a copy its OK began) takes a typed command that cancels: "cancel", "key Esc" or a
// click on its cancel button ("click Button2"), so a long run can be stopped. The turn never
// waits for input, and a line meant for anything else stays for the box or form that asks
// next (and what is typed after it waits behind it).
// Text is the system's Windows-1252 inside and UTF-8 on the console.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>
#include <string_view>

#include "platform/ui/ui_driver.h"

namespace platform::ui {

class TControl;
class TWinControl;

class TerminalDriver : public UiDriver {
public:
  TerminalDriver();  // standard input and output
  TerminalDriver(std::istream& in, std::ostream& out);

  int AnswerMessageBox(const MessageBoxRequest& request) override;
  void ModalShown(TForm& form) override;
  void ModalStep(TForm& form) override;
  void ModalEnded(TForm& form) override;
  void FormShown(TForm& form) override;
  int ChoosePopupItem(TPopupMenu& menu) override;
  void Turn(const std::vector<TForm*>& showing) override;
  void Refused(std::string_view message) override;  // the beep, and the reason printed

  // PrintForm: the form as the driver shows it.
  void PrintForm(const TForm& form);
  // DescribeControl: one control's line ("edtName  edit  \"First Bank\"").
  static std::string DescribeControl(const TControl& control);

private:
  bool ReadLine(std::string& line);  // false at the end of input; a line kept by a turn first
  bool InputReady();                 // a line (or the end) can be read without waiting
  void Write(const std::string& ansiText);
  void RunCommand(TForm& form, const std::string& line);
  // Cancels: the command cancels on form ("cancel", "key Esc", a click on its cancel button).
  static bool Cancels(TForm& form, const std::string& command);
  // PressAccelerator: clicks the shown button whose caption marks letter ("&Save": S).
  void PressAccelerator(TForm& form, const std::string& letter);
  // TypeText: types UTF-8 text, one key a character, into control (focused and selected
  // first) or whatever has the focus; a character the 8-bit code page cannot hold is refused
  // as it arrives, with a beep and the refusal's text.
  void TypeText(TForm& form, TWinControl* control, std::string_view utf8);

  std::istream& in_;
  std::ostream& out_;
  bool ended_ = false;
  bool hasPending_ = false;  // a line a turn read but left for what asks next
  std::string pending_;
  std::string rawLine_;  // the last line read, as typed (UTF-8)
  std::vector<TForm*> modal_;  // the modal forms up, innermost last
  std::vector<TForm*> busy_;   // the forms working on a command, innermost last
};

}  // namespace platform::ui
