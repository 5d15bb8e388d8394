/*
 * Drives the UI from a console: forms, message boxes and popup menus are printed as text, and they
 * are answered by commands read one per line. Every input line comes through ReadLine, which first
 * hands back a line that Turn kept in pending_, so a line read during the program's turn is not
 * lost. RunCommand parses a command, acts through the user-input helpers and prints the form again
 * while it stays open. modal_ and busy_ hold the open modal forms and the forms running a command,
 * innermost last; Turn uses both to decide whether the form on top may take a cancelling command.
 * Write converts the inner ANSI text to UTF-8, and ReadLine converts input back.
 */
#include "platform/ui/terminal_driver.h"

#include <algorithm>
#include <cctype>
#include <functional>
#include <iostream>
#include <map>
#include <sstream>
#include <set>
#include <vector>

#include "platform/base/cleanup.h"
#include "platform/base/text.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/edits.h"
#include "platform/ui/field_labels.h"
#include "platform/ui/forms.h"
#include "platform/ui/list_controls.h"
#include "platform/ui/list_view.h"
#include "platform/ui/mask_edit.h"
#include "platform/ui/menus.h"
#include "platform/ui/page_control.h"
#include "platform/ui/message_loop.h"
#include "platform/ui/std_controls.h"
#include "platform/ui/string_grid.h"
#include "platform/ui/ui_driver.h"
#include "platform/ui/user_input.h"
#include "platform/winenv/process.h"

namespace platform::ui {

using platform::base::SameText;

namespace {

// Printed by help, and after the reply to an unknown command; it lists the same commands that
// RunCommand accepts.
constexpr const char* kHelp =
    "Commands: click <name> | type <name> <text> | keys <text> | key <key> [shift|ctrl] |\n"
    "  select <name> <item> | dblclick <name> <row> | check <name> | uncheck <name> | focus <name> |\n"
    "  menu <name> | wait <ms> | show | ok | cancel | help\n"
    "  select <name> <item> also picks a page's tab by its caption and a grid's row by its number;\n"
    "  dblclick <name> <row> double-clicks a grid's row by its number (opens what the row shows);\n"
    "  key <letter> alt presses the button whose accelerator (Alt+letter) is shown beside it.\n";

struct NamedKey {
  const char* name;
  uint16_t key;
};
// ParseKey matches these names without regard to case. Two names may share one key (esc and
// escape).
constexpr NamedKey kKeys[] = {
    {"enter", VK_RETURN}, {"tab", VK_TAB},     {"esc", VK_ESCAPE},      {"escape", VK_ESCAPE},
    {"up", VK_UP},        {"down", VK_DOWN},   {"left", VK_LEFT},       {"right", VK_RIGHT},
    {"home", VK_HOME},    {"end", VK_END},     {"delete", VK_DELETE},   {"backspace", VK_BACK},
    {"space", VK_SPACE},  {"pageup", VK_PRIOR}, {"pagedown", VK_NEXT},
};

uint16_t ParseKey(const std::string& name) {
  for (const auto& k : kKeys) {
    if (SameText(name, k.name)) return k.key;
  }
  // F1 to F12: "f5" gives VK_F1 + 4, because the function keys are consecutive. "F13" and "Fx"
  // fall through, and a lone "F" is taken as a letter below.
  if (name.size() >= 2 && (name[0] == 'F' || name[0] == 'f')) {
    int64_t n = 0;
    if (platform::base::TryStrToInt(name.substr(1), n) && n >= 1 && n <= 12) {
      return static_cast<uint16_t>(VK_F1 + n - 1);
    }
  }
  // A single character maps through CharKey. Anything else gives 0, which RunCommand reports as an
  // unknown key and Cancels does not count as Escape.
  if (name.size() == 1) return CharKey(name[0]);
  return 0;
}

// SplitWord: the first blank-separated word, and the rest after one blank.
std::pair<std::string, std::string> SplitWord(const std::string& s) {
  // Only the first blank splits: "type edt  a b" gives "type" and "edt  a b", so a doubled blank
  // stays at the front of the rest.
  const size_t sp = s.find(' ');
  if (sp == std::string::npos) return {s, ""};
  return {s.substr(0, sp), s.substr(sp + 1)};
}

std::string Quoted(const std::string& s) { return "\"" + s + "\""; }

// Accelerator: the letter after a caption's single "&" (upper case), 0 when none.
char Accelerator(const std::string& caption) {
  // A doubled "&&" is a literal ampersand and is skipped whole, so "Save && &Load" gives 'L'. A
  // "&" as the last character has no letter after it, and the loop bound leaves it out.
  for (size_t i = 0; i + 1 < caption.size(); ++i) {
    if (caption[i] != '&') continue;
    const auto next = static_cast<unsigned char>(caption[i + 1]);
    if (next != '&') return static_cast<char>(std::toupper(next));
    ++i;
  }
  return 0;
}

// GridLines: a grid's titles and then its data rows, numbered from 1, one a line, "> " at
// the current row (index from 0). A column for which rightAligned answers true has its title
// and texts padded on the left to the widest of them, so that they end in one place.
template <typename Title, typename Cell>
std::string GridLines(int columns, int rows, int current, Title title, Cell cell,
                      const std::function<bool(int column)>& rightAligned = nullptr) {
  // Left-aligned columns keep width 0, so placed leaves them unpadded. A right-aligned column
  // takes the longest of its title and cells: title "Amt" with cells "5" and "120" gives width 3,
  // and "5" prints as "  5".
  std::vector<size_t> width(static_cast<size_t>(std::max(columns, 0)), 0);
  for (int c = 0; c < columns; ++c) {
    if (!rightAligned || !rightAligned(c)) continue;
    size_t& w = width[static_cast<size_t>(c)];
    w = title(c).size();
    for (int r = 0; r < rows; ++r) w = std::max(w, cell(c, r).size());
  }
  auto placed = [&](int c, std::string text) {
    const size_t w = width[static_cast<size_t>(c)];
    return text.size() < w ? std::string(w - text.size(), ' ') + text : text;
  };
  std::string text = "\n        ";
  for (int c = 0; c < columns; ++c) text += " | " + placed(c, title(c));
  for (int r = 0; r < rows; ++r) {
    // current is compared with the 0-based row, while the printed number is r + 1, so current 0
    // marks "1.". A current of -1 marks no row.
    text += std::string("\n      ") + (r == current ? "> " : "  ") + platform::base::IntToStr(r + 1) + ".";
    for (int c = 0; c < columns; ++c) text += " | " + placed(c, cell(c, r));
  }
  return text;
}

// IsButton: a control a person presses.
bool IsButton(const TControl& c) { return dynamic_cast<const TButton*>(&c) || dynamic_cast<const TSpeedButton*>(&c); }

}  // namespace

// The default driver reads standard input, and that is the only stream for which InputReady can
// also poll the console.
TerminalDriver::TerminalDriver() : TerminalDriver(std::cin, std::cout) {}
TerminalDriver::TerminalDriver(std::istream& in, std::ostream& out) : in_(in), out_(out) {}

// All output passes through here: inner ANSI text reaches the console as UTF-8 and is flushed at
// once, so a prompt shows before the read that waits on it.
void TerminalDriver::Write(const std::string& ansiText) {
  out_ << platform::base::AnsiToUtf8(ansiText);
  out_.flush();
}

bool TerminalDriver::ReadLine(std::string& line) {
  // A line kept by Turn is handed back and used up first, without reading. After getline has
  // failed once, ended_ stops all further reads.
  if (hasPending_) {
    hasPending_ = false;
    line = std::move(pending_);
    return true;
  }
  if (ended_) return false;
  std::string raw;
  if (!std::getline(in_, raw)) {
    ended_ = true;
    return false;
  }
  // A trailing carriage return from CRLF input is dropped before the conversion.
  if (!raw.empty() && raw.back() == '\r') raw.pop_back();
  line = platform::base::Utf8ToAnsi(raw);
  // The UTF-8 original is kept for type and keys, which need the characters as typed rather than
  // their ANSI form. A kept line blocks further reads, so rawLine_ still matches pending_ when
  // Turn runs it.
  rawLine_ = std::move(raw);
  return true;
}

bool TerminalDriver::InputReady() {
  // A kept line must be used before another is read, and after the end nothing more comes; in both
  // cases the answer is not ready.
  if (hasPending_ || ended_) return false;
  // Characters already buffered in the stream count as ready. Otherwise only the real standard
  // input can be polled, so any other stream with an empty buffer reports not ready.
  if (in_.rdbuf()->in_avail() > 0) return true;
  return &in_ == &std::cin && platform::winenv::StandardInputReady();
}

bool TerminalDriver::Cancels(TForm& form, const std::string& command) {
  auto [cmd, rest] = SplitWord(command);
  if (SameText(cmd, "cancel")) return true;
  if (SameText(cmd, "key")) {
    const auto [key, mod] = SplitWord(rest);
    // Only a plain Escape counts: "key esc shift" is not a cancel.
    return mod.empty() && ParseKey(key) == VK_ESCAPE;
  }
  if (!SameText(cmd, "click")) return false;
  // Only a TButton with Cancel set counts; a speed button or an unknown name does not cancel.
  auto* button = dynamic_cast<TButton*>(form.FindComponent(platform::base::Trim(rest)));
  return button != nullptr && button->Cancel;
}

void TerminalDriver::Turn(const std::vector<TForm*>& showing) {
  TForm* window = nullptr;  // the last shown of the windows that are not modal
  for (TForm* form : showing) {
    if (!form->Modal()) window = form;
  }
  // Else the modal form on top while it works on a command of its own (a copy its OK began).
  TForm* busy = nullptr;
  // busy is taken only when the innermost modal form is also the innermost form running a command,
  // that is, a command from its own ModalStep is still running. A modeless window comes first.
  if (window == nullptr && !busy_.empty() && !modal_.empty() && modal_.back() == busy_.back()) busy = busy_.back();
  if (window == nullptr && busy == nullptr) return;
  // A line is read only when InputReady says it can be had without blocking. It then waits in
  // pending_ until some command uses it.
  if (!hasPending_) {
    if (!InputReady()) return;
    std::string line;
    if (!ReadLine(line)) return;
    pending_ = std::move(line);
    hasPending_ = true;
  }
  const std::string command = platform::base::Trim(pending_);
  if (window != nullptr) {
    // The control name is the command's second word ("click Button1" gives Button1). A command
    // with no name, such as "ok", or one naming a control of another form, stays pending for the
    // next ReadLine.
    const std::string name = SplitWord(SplitWord(command).second).first;
    if (name.empty() || window->FindComponent(name) == nullptr) return;
  } else if (!Cancels(*busy, command)) {
    return;
  }
  TForm& form = window != nullptr ? *window : *busy;
  // The line is used up before it runs, so a command that opens a box or a form does not see it
  // again.
  hasPending_ = false;
  pending_.clear();
  try {
    RunCommand(form, command);
  } catch (const EUiDriverError&) {
    throw;
  } catch (const platform::base::Exception& e) {
    Write(std::string(e.what()) + "\n");
  }
}

std::string TerminalDriver::DescribeControl(const TControl& c) {
  std::string kind;
  std::string value;
  // A masked edit is tested before the memo and plain-edit branches so that it shows EditText. An
  // unmasked one falls through to those branches.
  if (auto* me = dynamic_cast<const TCustomMaskEdit*>(&c); me && me->IsMasked()) {
    kind = "edit";
    value = Quoted(me->EditText());
  } else if (auto* memo = dynamic_cast<const TMemo*>(&c)) {
    kind = "memo";
    for (const auto& l : memo->Lines()) value += "\n      | " + l;
  } else if (auto* edit = dynamic_cast<const TCustomEdit*>(&c)) {
    kind = "edit";
    // A password edit shows one PasswordChar for each character, never the text.
    value = Quoted(edit->PasswordChar ? std::string(edit->Text().size(), edit->PasswordChar) : edit->Text());
  } else if (auto* cb = dynamic_cast<const TCheckBox*>(&c)) {
    kind = "check";
    value = std::string(cb->Checked() ? "[x] " : "[ ] ") + cb->Caption();
  } else if (auto* rb = dynamic_cast<const TRadioButton*>(&c)) {
    kind = "radio";
    value = std::string(rb->Checked() ? "(o) " : "( ) ") + rb->Caption();
  } else if (auto* rg = dynamic_cast<const TRadioGroup*>(&c)) {
    kind = "choice";
    value = rg->Caption() + ":";
    for (size_t i = 0; i < rg->Items.size(); ++i) {
      value += std::string(static_cast<int>(i) == rg->ItemIndex() ? " (o) " : " ( ) ") + rg->Items[i];
    }
  } else if (auto* combo = dynamic_cast<const TComboBox*>(&c)) {
    kind = "combo";
    value = Quoted(combo->Text()) + " of";
    for (const auto& item : combo->Items) value += " " + Quoted(item);
  } else if (auto* list = dynamic_cast<const TListBox*>(&c)) {
    kind = "list";
    for (size_t i = 0; i < list->Items.size(); ++i) {
      value += std::string(list->Selected(static_cast<int>(i)) ? " >" : "  ") + Quoted(list->Items[i]);
    }
  } else if (IsButton(c)) {
    kind = "button";
    value = "[" + WithoutAccelerator(ShownCaption(c)) + "]";
    // The accelerator is read from Caption, not the shown caption, so a picture button without a
    // caption shows none.
    if (const char a = Accelerator(c.Caption())) value += std::string(" (Alt+") + a + ")";
  } else if (auto* pages = dynamic_cast<const TPageControl*>(&c)) {
    kind = "pages";
    for (int i = 0; i < pages->PageCount(); ++i) {
      const TTabSheet* page = pages->Pages(i);
      // Hidden tabs are left out. The active page's tab is bracketed, and each other tab has a
      // blank on both sides, so the names keep the same spacing.
      if (!page->TabShown()) continue;
      const std::string tab = WithoutAccelerator(page->Caption());
      value += (value.empty() ? "" : " ") + (page == pages->ActivePage() ? "[" + tab + "]" : " " + tab + " ");
    }
  } else if (auto* sg = dynamic_cast<const TStringGrid*>(&c)) {
    kind = "grid";
    // The header row supplies the titles, and data rows are shifted by FixedRows: Row 1 is marked
    // at "1.". With only the header, the row count is 0 and current is -1.
    const int fixed = TStringGrid::FixedRows;
    value = GridLines(
        sg->ColCount(), sg->RowCount() - fixed, sg->Row() - fixed, [&](int col) { return sg->Cell(col, 0); },
        [&](int col, int row) { return sg->Cell(col, row + fixed); });
  } else if (auto* dg = dynamic_cast<const TDBGrid*>(&c)) {
    kind = "grid";
    value = GridLines(
        dg->ColumnCount(), dg->RowCount(), dg->Row(), [&](int col) { return dg->ColumnTitle(col); },
        [&](int col, int row) { return dg->Cell(row, col); });
  } else if (auto* lv = dynamic_cast<const TListView*>(&c)) {
    kind = "grid";
    value = GridLines(
        static_cast<int>(lv->Columns.size()), lv->Items.Count(), lv->ItemIndex(),
        [&](int col) { return lv->Columns[static_cast<size_t>(col)].Caption; },
        [&](int col, int row) {
          const TListItem& item = lv->Items[row];
          // With Checkboxes on, the first column carries each item's check mark.
          const std::string box = lv->Checkboxes && col == 0 ? (item.Checked() ? "[x] " : "[ ] ") : "";
          return box + item.ColumnText(col);
        },
        [&](int col) { return lv->Columns[static_cast<size_t>(col)].Alignment == TAlignment::taRightJustify; });
  } else if (auto* sb = dynamic_cast<const TStatusBar*>(&c)) {
    kind = "status";
    value = sb->SimpleText;
    for (const auto& p : sb->Panels) value += " | " + p;
  } else if (auto* pb = dynamic_cast<const TProgressBar*>(&c)) {
    kind = "progress";
    value = platform::base::IntToStr(pb->Position()) + " of " + platform::base::IntToStr(pb->Max);
  } else if (dynamic_cast<const TLabel*>(&c)) {
    kind = "label";
    value = c.Caption();
  } else {
    // Every other control, group boxes and tool bars among them, is listed as a panel with its
    // caption.
    kind = "panel";
    value = c.Caption();
  }
  // Two blanks separate name, kind and value; an empty value adds nothing.
  std::string line = c.Name() + "  " + kind;
  if (!value.empty()) line += "  " + value;
  if (!c.EnabledInChain()) line += "  (disabled)";
  if (c.FontColor == TTextColor::tcRed) line += "  (red)";
  if (c.FontColor == TTextColor::tcInactive) line += "  (greyed)";
  return line;
}

void TerminalDriver::PrintForm(const TForm& form) {
  // A label that names a field is shown on that field's line (field_labels.h).
  const auto labels = FieldLabels(form);
  // The labels that FieldLabels pairs with a field are collected, so they are not listed again on
  // lines of their own.
  std::set<const TLabel*> named;
  for (const auto& [control, label] : labels) named.insert(label);
  std::string text = "\n== " + form.Caption() + " ==\n";
  for (int i = 0; i < form.ComponentCount(); ++i) {
    auto* c = dynamic_cast<TControl*>(form.Components(i));
    if (!c || !c->Showing() || dynamic_cast<const TTabSheet*>(c)) continue;  // a page shows as its tab
    if (auto* pages = dynamic_cast<const TPageControl*>(c); pages && !pages->ShowTabs()) continue;  // a notebook
    // A panel with no caption is skipped, since it has nothing of its own to show.
    if (dynamic_cast<const TPanel*>(c) && c->Caption().empty()) continue;
    if (auto* label = dynamic_cast<const TLabel*>(c); label && named.count(label)) continue;
    auto* win = dynamic_cast<TWinControl*>(c);
    // Only windowed controls can hold the focus and get " * "; graphic controls always get the
    // plain indent.
    text += std::string(win && win->Focused() ? " * " : "   ") + DescribeControl(*c);
    // A field's label is added only while that label is showing.
    if (auto it = labels.find(c); it != labels.end() && it->second->Showing()) {
      text += "  label " + Quoted(WithoutAccelerator(it->second->Caption()));
    }
    if (!c->Hint.empty()) text += "  hint " + Quoted(c->Hint);
    text += "\n";
  }
  Write(text);
}

int TerminalDriver::AnswerMessageBox(const MessageBoxRequest& request) {
  const auto answers = ButtonAnswers(request.buttons);
  const int def = EffectiveDefault(request);
  std::string text = "\n-- " + request.caption + " --\n" + request.text + "\n";
  for (int a : answers) text += "[" + AnswerName(a) + "] ";
  // The prompt names the default that an empty line picks.
  text += "(Enter: " + AnswerName(def) + ")? ";
  Write(text);
  for (;;) {
    std::string line;
    // When ReadLine fails, the box returns EffectiveUnattended's answer, so the loop cannot wait
    // forever.
    if (!ReadLine(line)) {
      const int u = EffectiveUnattended(request);
      Write("\n(end of input: " + AnswerName(u) + ")\n");
      return u;
    }
    line = platform::base::Trim(line);
    if (line.empty()) return def;
    for (int a : answers) {
      const std::string name = AnswerName(a);
      // Either the full name or its first letter matches, without regard to case. When two answers
      // share a first letter, the earlier one in answers wins the letter.
      if (SameText(line, name) || (line.size() == 1 && SameText(line, name.substr(0, 1)))) return a;
    }
    // Unrecognised input asks again without printing the box again.
    Write("Answer one of the buttons: ");
  }
}

void TerminalDriver::ModalShown(TForm& form) {
  // Turn checks modal_ to see whether a busy form is the innermost modal one.
  modal_.push_back(&form);
  PrintForm(form);
  Write("(help lists the commands)\n");
}

void TerminalDriver::ModalEnded(TForm& form) {
  // The form is erased wherever it sits, and only if it is present, so the other entries keep
  // their order.
  if (auto it = std::find(modal_.begin(), modal_.end(), &form); it != modal_.end()) modal_.erase(it);
}

void TerminalDriver::FormShown(TForm& form) { Write("\n(" + form.Caption() + ")\n"); }

void TerminalDriver::ModalStep(TForm& form) {
  Write(form.Caption() + "> ");
  std::string line;
  if (!ReadLine(line)) {
    // End of input gives the form its unattended answer as its modal result, without reading more.
    Write("\n(end of input: " + AnswerName(form.UnattendedAnswer()) + ")\n");
    form.SetModalResult(form.UnattendedAnswer());
    return;
  }
  line = platform::base::Trim(line);
  // A blank line does nothing; the next ModalStep prompts again.
  if (line.empty()) return;
  // The form counts as busy while its command runs, so Turn, called during the command, can take a
  // cancel for it. Cleanup pops the entry even when an exception leaves.
  busy_.push_back(&form);
  platform::base::Cleanup done([this] { busy_.pop_back(); });
  try {
    RunCommand(form, line);
  } catch (const EUiDriverError&) {
    throw;
  } catch (const platform::base::Exception& e) {
    Write(std::string(e.what()) + "\n");
  }
}

void TerminalDriver::RunCommand(TForm& form, const std::string& line) {
  auto [cmd, rest] = SplitWord(line);
  // Commands that act on a control need a windowed control. A graphic one, such as a label, raises
  // an error that ModalStep or Turn prints.
  auto winNamed = [&](const std::string& name) -> TWinControl& {
    auto* w = dynamic_cast<TWinControl*>(&FindControl(form, name));
    if (!w) throw EInvalidOperation("The control " + name + " takes no input");
    return *w;
  };
  if (SameText(cmd, "help")) {
    Write(kHelp);
  } else if (SameText(cmd, "show")) {
    PrintForm(form);
  } else if (SameText(cmd, "ok")) {
    // ok and cancel set the result directly, without clicking any button.
    form.SetModalResult(mrOk);
  } else if (SameText(cmd, "cancel")) {
    form.SetModalResult(mrCancel);
  } else if (SameText(cmd, "click")) {
    UserClick(form, rest);
  } else if (SameText(cmd, "menu")) {
    UserRightClick(FindControl(form, rest));
  } else if (SameText(cmd, "focus")) {
    UserFocus(winNamed(rest));
  } else if (SameText(cmd, "check") || SameText(cmd, "uncheck")) {
    UserCheck(winNamed(rest), SameText(cmd, "check"));
  } else if (SameText(cmd, "type")) {
    // The text goes in as typed, from the line as read (blanks split it the same way).
    const std::string rawRest = SplitWord(platform::base::Trim(rawLine_)).second;
    // The name comes from the ANSI line, and the text from the raw UTF-8 line after the command
    // and the name: "type edt Café" types C, a, f and é.
    TypeText(form, &winNamed(SplitWord(rest).first), SplitWord(rawRest).second);
  } else if (SameText(cmd, "keys")) {
    // keys types everything after the command into whatever has the focus.
    TypeText(form, nullptr, SplitWord(platform::base::Trim(rawLine_)).second);
  } else if (SameText(cmd, "dblclick")) {
    auto [name, row] = SplitWord(rest);
    UserDblClick(winNamed(name), row);
  } else if (SameText(cmd, "select")) {
    auto [name, item] = SplitWord(rest);
    UserSelect(winNamed(name), item);
  } else if (SameText(cmd, "key")) {
    auto [name, mod] = SplitWord(rest);
    if (SameText(mod, "alt")) {
      // With alt, the word is an accelerator letter, not a key name.
      PressAccelerator(form, name);
      if (form.ModalResult() == mrNone && form.Visible()) PrintForm(form);
      return;
    }
    const uint16_t key = ParseKey(name);
    // Only shift and ctrl are recognised; any other modifier word is ignored, and the key goes
    // unshifted.
    if (!key) throw EInvalidOperation("Unknown key " + name);
    TShiftState shift = 0;
    if (SameText(mod, "shift")) shift = ssShift;
    if (SameText(mod, "ctrl")) shift = ssCtrl;
    UserKey(form, key, shift);
  } else if (SameText(cmd, "wait")) {
    // A value that is not a number waits 0 ms.
    RunFor(static_cast<uint64_t>(platform::base::StrToIntDef(rest, 0)));
  } else {
    Write("Unknown command. " + std::string(kHelp));
    // Returns early, so an unknown command does not print the form again.
    return;
  }
  // The form is printed again only while it is still visible with no result.
  if (form.ModalResult() == mrNone && form.Visible()) PrintForm(form);
}

void TerminalDriver::TypeText(TForm& form, TWinControl* control, std::string_view utf8) {
  // UserType with no text readies the named control; the keys below go to the form's focus.
  if (control != nullptr) UserType(*control, "");
  for (size_t i = 0; i < utf8.size();) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    // The sequence length comes from the lead byte: 0xC3, the lead byte of "é", gives 2. ASCII
    // bytes and continuation bytes count as 1.
    const size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    const std::string_view character = utf8.substr(i, length);
    // substr clips at the end, so a cut-off sequence advances by only what is left.
    i += character.size();
    std::string ansi;
    std::string unheld;
    // Each character is converted on its own, so one that the code page cannot hold is refused
    // without stopping the rest.
    if (platform::base::Utf8ToAnsiExact(character, ansi, &unheld)) {
      UserKeys(form, ansi);
    } else {
      SystemBeep();
      out_ << platform::base::UnheldCharacterText(unheld) << "\n";  // already UTF-8
      out_.flush();
    }
  }
}

void TerminalDriver::PressAccelerator(TForm& form, const std::string& letter) {
  for (int i = 0; i < form.ComponentCount(); ++i) {
    auto* c = dynamic_cast<TControl*>(form.Components(i));
    // Only a one-character letter matches, compared in upper case with the caption's accelerator.
    // The first shown button in component order wins.
    if (c && IsButton(*c) && c->Showing() && letter.size() == 1 &&
        Accelerator(c->Caption()) == std::toupper(static_cast<unsigned char>(letter[0]))) {
      UserClick(*c);
      return;
    }
  }
  // When nothing matches, the error reaches the command's caller, which prints it.
  throw EInvalidOperation("No button of \"" + form.Caption() + "\" has the accelerator Alt+" + letter);
}

void TerminalDriver::Refused(std::string_view message) {
  UiDriver::Refused(message);
  Write(std::string(message) + "\n");
}

int TerminalDriver::ChoosePopupItem(TPopupMenu& menu) {
  std::string text = "\nMenu:\n";
  for (int i = 0; i < menu.Count(); ++i) {
    text += "  " + platform::base::IntToStr(i + 1) + ". " + menu.Items(i)->Caption + "\n";
  }
  text += "Choose (Enter: none)? ";
  Write(text);
  std::string line;
  // End of input chooses nothing.
  if (!ReadLine(line)) return -1;
  const int64_t n = platform::base::StrToIntDef(platform::base::Trim(line), 0);
  // Items are numbered from 1 on screen and returned from 0: "2" gives 1. Empty, non-numeric or
  // out-of-range input gives -1.
  return n >= 1 && n <= menu.Count() ? static_cast<int>(n - 1) : -1;
}

}  // namespace platform::ui
