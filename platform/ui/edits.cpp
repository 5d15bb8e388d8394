/*
 * Implements the single-line edit and the memo: TCustomEdit holds the text, a selection (start,
 * length and which end the caret is at), the modified flag and a one-step undo, and TMemo adds
 * line handling on top. Text set by code passes through SetTextValue or AppendTextValue, which
 * apply the case rule, clear the modified flag and undo, and reset the caret. A person's changes
 * pass through UserReplace, which saves the undo text, sets the modified flag and calls Change
 * only when the text really differs. Keys reach DefaultKeyDown, which first tries EditingKey, and
 * DefaultKeyPress; CanExit checks TextRule only on modified text.
 */
#include "platform/ui/edits.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "platform/base/text.h"
#include "platform/ui/ui_driver.h"

namespace platform::ui {

TCustomEdit::TCustomEdit(TComponent* owner) : TWinControl(owner) {
  SetTabStop(true);
  Height = 21;
}

void TCustomEdit::SetCharCase(TEditCharCase charCase) {
  charCase_ = charCase;
  // Running the current text back through SetTextValue recases it, so switching to upper case
  // converts what is already there.
  SetTextValue(text_);
}

std::string TCustomEdit::CaseOf(std::string_view text) const {
  switch (charCase_) {
    case TEditCharCase::ecUpperCase: return platform::base::AnsiUpperCase(text);
    case TEditCharCase::ecLowerCase: return platform::base::AnsiLowerCase(text);
    case TEditCharCase::ecNormal: break;
  }
  return std::string(text);
}

void TCustomEdit::SetTextValue(std::string text) {
  text = CaseOf(text);
  // The flag is cleared before the comparison, so setting an identical text still clears modified
  // but fires no Change.
  modified_ = false;
  if (text == text_) return;
  text_ = std::move(text);
  selStart_ = 0;
  selLength_ = 0;
  caretAtStart_ = false;
  ClearUndo();
  Change();
}

void TCustomEdit::AppendTextValue(std::string_view text) {
  if (text.empty()) return;
  // With no case rule the addition is appended as is, saving a copy; only the added part is ever
  // recased.
  if (charCase_ == TEditCharCase::ecNormal) text_ += text;
  else text_ += CaseOf(text);
  modified_ = false;
  selStart_ = 0;
  selLength_ = 0;
  caretAtStart_ = false;
  ClearUndo();
  Change();
}

void TCustomEdit::SetSelStart(int start) {
  const int len = static_cast<int>(text_.size());
  selStart_ = std::clamp(start, 0, len);
  selLength_ = 0;
  caretAtStart_ = false;
}

void TCustomEdit::SetSelLength(int length) {
  const int len = static_cast<int>(text_.size());
  // The length is clamped to what follows the start: with 11 characters and start 7, asking for 9
  // gives 4.
  selLength_ = std::clamp(length, 0, len - selStart_);
  caretAtStart_ = false;
}

void TCustomEdit::SetSelection(int anchor, int caret) {
  const int len = static_cast<int>(text_.size());
  anchor = std::clamp(anchor, 0, len);
  caret = std::clamp(caret, 0, len);
  selStart_ = std::min(anchor, caret);
  selLength_ = std::abs(anchor - caret);
  // A selection made leftwards keeps the caret at its start, which Caret() and Shift-moves rely
  // on.
  caretAtStart_ = caret < anchor;
}

std::string TCustomEdit::SelText() const {
  return text_.substr(static_cast<size_t>(selStart_), static_cast<size_t>(selLength_));
}

void TCustomEdit::SelectAll() {
  selStart_ = 0;
  selLength_ = static_cast<int>(text_.size());
  caretAtStart_ = false;
}

void TCustomEdit::RefuseLength() const {
  SystemRefusal("The field takes at most " + std::to_string(maxLength_) + (maxLength_ == 1 ? " character" : " characters"));
}

void TCustomEdit::SetSelText(std::string_view text) {
  // As the edit control does: only what fits under MaxLength goes in, and a cut is refused.
  std::string_view fits = text;
  bool cut = false;
  if (maxLength_ > 0) {
    // Room is MaxLength less what stays after the selection goes: max 6, text "ABCDE" with 2
    // selected leaves 3, so pasting "WXYZ" puts in "WXY".
    const size_t room = static_cast<size_t>(std::max(0, maxLength_ - (static_cast<int>(text_.size()) - selLength_)));
    if (fits.size() > room) {
      fits = fits.substr(0, room);
      cut = true;
    }
  }
  UserReplace(fits);
  // The refusal comes after the fitted part is already in.
  if (cut) RefuseLength();
}

void TCustomEdit::RememberForUndo(bool typing) {
  // While typingRun_ holds, undoText_ keeps the text from before the first typed character; any
  // non-typing change, caret move or ClearUndo ends the run.
  if (typing && typingRun_) return;  // a run of typing is undone as one
  undoText_ = text_;
  canUndo_ = true;
  typingRun_ = typing;
}

void TCustomEdit::ClearUndo() {
  undoText_.clear();
  canUndo_ = false;
  typingRun_ = false;
}

void TCustomEdit::UserReplace(std::string_view text, bool typing) {
  std::string typed = CaseOf(text);
  std::string next = text_;
  next.replace(static_cast<size_t>(selStart_), static_cast<size_t>(selLength_), typed);
  // The caret and modified flag are updated before the equality test, so a replacement that
  // changes nothing still moves the caret.
  selStart_ += static_cast<int>(typed.size());
  selLength_ = 0;
  caretAtStart_ = false;
  modified_ = true;
  // An unchanged text leaves the undo state alone and fires no Change.
  if (next == text_) return;
  RememberForUndo(typing);
  text_ = std::move(next);
  Change();
}

void TCustomEdit::DeleteSelection() {
  if (selLength_ > 0) UserReplace("");
}

void TCustomEdit::CopyToClipboard() {
  if (selLength_ > 0 && PasswordChar == 0) GetUiDriver().SetClipboardText(SelText());
}

void TCustomEdit::CutToClipboard() {
  if (readOnly_ || selLength_ == 0 || PasswordChar != 0) return;
  CopyToClipboard();
  DeleteSelection();
}

void TCustomEdit::PasteFromClipboard() {
  if (readOnly_) return;
  std::string text;
  if (!GetUiDriver().ClipboardText(text)) return;
  text = PastedText(std::move(text));
  if (!text.empty()) SetSelText(text);
}

std::string TCustomEdit::PastedText(std::string clipboard) const {
  // A single line takes the clipboard's first line, as the edit control does.
  clipboard.resize(std::min(clipboard.size(), clipboard.find_first_of("\r\n")));
  return clipboard;
}

void TCustomEdit::Undo() {
  if (!canUndo_ || readOnly_) return;
  std::string before = std::move(undoText_);
  // The two texts are swapped rather than undo being dropped, so a second Undo redoes.
  undoText_ = text_;
  typingRun_ = false;
  text_ = std::move(before);
  selStart_ = static_cast<int>(text_.size());
  selLength_ = 0;
  caretAtStart_ = false;
  modified_ = true;
  if (text_ != undoText_) Change();
}

bool TCustomEdit::EditingKey(uint16_t key, TShiftState shift) {
  if ((shift & ssCtrl) != 0 && (shift & ssAlt) == 0) {
    switch (key) {
      case 'A': SelectAll(); break;
      case 'C': CopyToClipboard(); break;
      case 'X': CutToClipboard(); break;
      case 'V': PasteFromClipboard(); break;
      case 'Z': Undo(); break;
      default: return false;
    }
    typingRun_ = false;
    return true;
  }
  // Unshifted moves are not handled here; DefaultKeyDown moves the caret for them.
  if ((shift & ssShift) == 0) return false;
  int caret = Caret();
  // The anchor is the selection end opposite the caret, so it stays fixed while the caret moves.
  const int anchor = caretAtStart_ ? selStart_ + selLength_ : selStart_;
  switch (key) {
    case VK_LEFT: --caret; break;
    case VK_RIGHT: ++caret; break;
    case VK_HOME: caret = 0; break;
    case VK_END: caret = static_cast<int>(text_.size()); break;
    default: return false;
  }
  SetSelection(anchor, caret);
  typingRun_ = false;
  return true;
}

void TCustomEdit::Change() { Fire(OnChange, this); }

bool TCustomEdit::CanExit() {
  // An unmodified text may always be left, whatever TextRule says of it.
  if (!Modified() || !TextRule) return true;
  const std::string why = TextRule(Text());
  if (why.empty()) return true;
  SystemRefusal(why);
  return false;
}

void TCustomEdit::DoEnter() {
  typingRun_ = false;
  if (AutoSelect) SelectAll();
  TWinControl::DoEnter();
}

void TCustomEdit::DefaultKeyDown(uint16_t key, TShiftState shift) {
  if (EditingKey(key, shift)) return;
  const int len = static_cast<int>(text_.size());
  switch (key) {
    // With a selection, Left collapses to its start and Right to its end; otherwise one step,
    // clamped by SetSelStart.
    case VK_LEFT: SetSelStart(selLength_ > 0 ? selStart_ : selStart_ - 1); break;
    case VK_RIGHT: SetSelStart(selLength_ > 0 ? selStart_ + selLength_ : selStart_ + 1); break;
    case VK_HOME: SetSelStart(0); break;
    case VK_END: SetSelStart(len); break;
    case VK_DELETE:
      if (readOnly_) break;
      // With nothing selected, Delete takes the character at the caret; at the end there is none
      // and nothing happens.
      if (selLength_ == 0 && selStart_ < len) selLength_ = 1;
      if (selLength_ > 0) UserReplace("");
      break;
    default: return;
  }
  typingRun_ = false;
}

void TCustomEdit::DefaultKeyPress(char key) {
  if (readOnly_) return;
  if (key == '\b') {
    // Backspace selects the character before the caret; at position 0 with no selection it does
    // nothing.
    if (selLength_ == 0 && selStart_ > 0) {
      --selStart_;
      selLength_ = 1;
    }
    if (selLength_ > 0) UserReplace("");
    typingRun_ = false;
    return;
  }
  // Checked after Backspace, since '\b' is itself below 0x20.
  if (static_cast<unsigned char>(key) < 0x20) return;  // Enter, Escape, Tab and control keys
  // The selection counts as replaced: a text of 6 under MaxLength 6 with one character selected
  // still takes a key.
  if (maxLength_ > 0 && static_cast<int>(text_.size()) - selLength_ >= maxLength_) {
    RefuseLength();
    return;
  }
  UserReplace(std::string(1, key), true);
}

// ---- TMemo ----

TMemo::TMemo(TComponent* owner) : TCustomEdit(owner) { AutoSelect = false; }

std::vector<std::string> TMemo::Lines() const {
  std::vector<std::string> lines;
  const std::string& t = text_;
  // Lines split at LF, dropping a CR before it; a last piece is kept only when not empty, so
  // "a\r\n\r\n" gives "a" and "".
  if (t.empty()) return lines;
  size_t start = 0;
  for (;;) {
    size_t eol = t.find('\n', start);
    std::string line = t.substr(start, eol == std::string::npos ? std::string::npos : eol - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (eol == std::string::npos) {
      if (!line.empty()) lines.push_back(line);
      break;
    }
    lines.push_back(line);
    start = eol + 1;
  }
  return lines;
}

void TMemo::SetLines(const std::vector<std::string>& lines) {
  std::string t;
  // Every line ends in CR LF, which Lines() reads back without an extra empty line.
  for (const auto& l : lines) t += l + "\r\n";
  SetText(t);
}

// Appends in time proportional to the line: the text before it stays as it is (a text that
// does not end in a line break gets one first, as Lines() reads it).
void TMemo::AddLine(std::string_view line) {
  std::string tail;
  if (!text_.empty() && text_.back() != '\n') tail = "\r\n";
  tail += line;
  tail += "\r\n";
  AppendTextValue(tail);
}

std::string TMemo::PastedText(std::string clipboard) const {
  std::string lines;
  lines.reserve(clipboard.size());
  for (size_t i = 0; i < clipboard.size(); ++i) {
    // A bare LF gets a CR in front ("a\nb" becomes "a\r\nb"); an existing CR LF is left as it is.
    if (clipboard[i] == '\n' && (i == 0 || clipboard[i - 1] != '\r')) lines += '\r';
    lines += clipboard[i];
  }
  return lines;
}

bool TMemo::WantsKey(uint16_t key) const {
  return (key == VK_RETURN && WantReturns) || (key == VK_TAB && WantTabs);
}

void TMemo::DefaultKeyPress(char key) {
  // Enter and Tab are typed only when wanted; otherwise the base method drops them as control
  // characters.
  if (key == '\r' && WantReturns && !ReadOnly()) {
    UserReplace("\r\n", true);
    return;
  }
  if (key == '\t' && WantTabs && !ReadOnly()) {
    UserReplace("\t", true);
    return;
  }
  TCustomEdit::DefaultKeyPress(key);
}

}  // namespace platform::ui
