/*
 * Keeps text_ as the edit text, always the parsed mask's full length with literals in place, and
 * converts it to and from the plain text through the mask helpers. Code setters and user edits
 * (keys, paste, Delete, Backspace) each build a changed copy and store it, setting Modified, the
 * undo history and the caret, then firing Change. DoEnter records the text on entry so Escape can
 * restore it, and CanExit runs ValidateEdit before the focus leaves. With an empty mask every path
 * falls back to the plain edit.
 */
#include "platform/ui/mask_edit.h"

#include <algorithm>

#include "platform/ui/dialogs.h"
#include "platform/ui/message_loop.h"
#include "platform/ui/ui_driver.h"

namespace platform::ui {

TCustomMaskEdit::TCustomMaskEdit(TComponent* owner) : TCustomEdit(owner) {}

void TCustomMaskEdit::SetEditMask(std::string_view mask) {
  // This is read before the mask changes, because GetText decodes text_ through the current spec.
  const std::string oldText = GetText();
  mask_ = std::string(mask);
  spec_ = ParseEditMask(mask_);
  if (!IsMasked()) {
    TCustomEdit::SetMaxLength(0);
    SetTextRaw(oldText);
    return;
  }
  TCustomEdit::SetMaxLength(static_cast<int>(spec_.slots.size()));
  // The old plain text is laid into the new mask; because this is a code change, it clears undo
  // and puts the caret at 0.
  StoreEditText(EditTextFromText(spec_, oldText), false);
}

void TCustomMaskEdit::SetMaxLength(int length) {
  // A mask fixes the length; a plain edit takes what it is given.
  if (!IsMasked()) TCustomEdit::SetMaxLength(length);
}

std::string TCustomMaskEdit::MaskedText() const {
  std::string text = text_;
  for (size_t i = 0; i < text.size() && i < spec_.slots.size(); ++i) {
    // Only mask positions holding the blank character become spaces; a literal that equals the
    // blank is kept.
    if (!spec_.slots[i].literal && text[i] == spec_.blank) text[i] = ' ';
  }
  return text;
}

std::string TCustomMaskEdit::GetText() const {
  if (!IsMasked()) return text_;
  return TextFromEditText(spec_, text_);
}

void TCustomMaskEdit::SetTextValue(std::string text) {
  if (!IsMasked()) {
    TCustomEdit::SetTextValue(std::move(text));
    return;
  }
  StoreEditText(EditTextFromText(spec_, text), false);
}

void TCustomMaskEdit::SetEditText(std::string_view editText) {
  if (!IsMasked()) {
    TCustomEdit::SetTextValue(std::string(editText));
    return;
  }
  std::string t(editText);
  // The text is padded with blanks or cut to the mask length, then each literal is forced: with
  // blank _ and mask 999\-99, "12" becomes "12_-__".
  t.resize(spec_.slots.size(), spec_.blank);
  for (size_t i = 0; i < spec_.slots.size(); ++i) {
    if (spec_.slots[i].literal) t[i] = spec_.slots[i].ch;
  }
  StoreEditText(std::move(t), false);
}

void TCustomMaskEdit::StoreEditText(std::string editText, bool byUser) {
  // Modified is set before the equality check, so even a store that changes nothing updates it.
  SetModified(byUser ? true : false);
  if (editText == text_) return;
  if (byUser) {
    RememberForUndo(false);
  } else {
    ClearUndo();
  }
  SetTextRaw(std::move(editText));
  if (!byUser) {
    SetSelStart(0);
  }
  Change();
}

int TCustomMaskEdit::NextEditable(int pos) const {
  const int n = static_cast<int>(spec_.slots.size());
  while (pos < n && spec_.slots[static_cast<size_t>(pos)].literal) ++pos;
  // Example for slots 999-99: NextEditable(3) is 4, and PrevEditable(4) is 2.
  return std::min(pos, n);
}

int TCustomMaskEdit::PrevEditable(int pos) const {
  --pos;
  while (pos >= 0 && spec_.slots[static_cast<size_t>(pos)].literal) --pos;
  return pos;
}

void TCustomMaskEdit::BlankPositions(std::string& editText, int from, int to) const {
  to = std::min(to, static_cast<int>(editText.size()));
  for (int i = std::max(from, 0); i < to; ++i) {
    if (!spec_.slots[static_cast<size_t>(i)].literal) editText[static_cast<size_t>(i)] = spec_.blank;
  }
}

void TCustomMaskEdit::SetCursor(int pos) {
  const int n = static_cast<int>(text_.size());
  pos = std::clamp(pos, 0, n);
  SetSelStart(pos);
  // One character stays selected so the next key overwrites it; at the end nothing is selected.
  SetSelLength(pos < n ? 1 : 0);
}

void TCustomMaskEdit::DoEnter() {
  enterText_ = text_;
  if (IsMasked()) {
    TWinControl::DoEnter();
    if (AutoSelect) SelectAll();
    return;
  }
  TCustomEdit::DoEnter();
}

bool TCustomMaskEdit::ValidateEdit() {
  // An untouched edit passes even if its text breaks the mask.
  if (!IsMasked() || !Modified()) return true;
  const int bad = FirstInvalidPosition(spec_, text_, LastFieldOptional);
  if (bad < 0) return true;
  SetCursor(bad);
  MessageDlgCaption(Application().Title, kMaskEditError, mtError, mbOK, mrOk);
  return false;
}

// The && stops at a failed validation, so the inherited check runs only for valid or unchanged
// text.
bool TCustomMaskEdit::CanExit() { return ValidateEdit() && TCustomEdit::CanExit(); }

void TCustomMaskEdit::SetSelText(std::string_view text) {
  if (!IsMasked()) {
    TCustomEdit::SetSelText(text);
    return;
  }
  // A pasted text fills the positions as the same characters typed would.
  for (char c : text) DefaultKeyPress(c);
}

void TCustomMaskEdit::Reset() {
  // Without changes there is nothing to restore; a reset is a code change, so Modified goes false
  // and undo is cleared.
  if (!Modified()) return;
  StoreEditText(enterText_, false);
}

void TCustomMaskEdit::DeleteSelection() {
  if (!IsMasked()) {
    TCustomEdit::DeleteSelection();
    return;
  }
  if (SelLength() == 0) return;
  std::string t = text_;
  const int from = SelStart();
  BlankPositions(t, from, from + SelLength());
  StoreEditText(std::move(t), true);
  // The caret goes back to the start of the blanked run.
  SetCursor(from);
}

void TCustomMaskEdit::DefaultKeyDown(uint16_t key, TShiftState shift) {
  // A masked edit leaves the keys EditingKey names untouched here; a plain edit passes every key
  // to the base class.
  if (!IsMasked() || EditingKey(key, shift)) {
    if (!IsMasked()) TCustomEdit::DefaultKeyDown(key, shift);
    return;
  }
  const int n = static_cast<int>(text_.size());
  switch (key) {
    case VK_LEFT: SetCursor(std::max(0, SelStart() - 1)); break;
    case VK_RIGHT: SetCursor(std::min(n, SelStart() + 1)); break;
    case VK_HOME: SetCursor(0); break;
    case VK_END: SetCursor(n); break;
    case VK_DELETE: {
      if (ReadOnly()) break;
      std::string t = text_;
      const int from = SelStart();
      // With no selection one position is blanked; a literal there stays, so Delete on a literal
      // changes nothing.
      BlankPositions(t, from, std::max(from + 1, from + SelLength()));
      StoreEditText(std::move(t), true);
      SetCursor(from);
      break;
    }
    default: break;
  }
}

void TCustomMaskEdit::DefaultKeyPress(char key) {
  if (!IsMasked()) {
    TCustomEdit::DefaultKeyPress(key);
    return;
  }
  // Character 27 is Escape.
  if (key == 27) {
    Reset();
    return;
  }
  if (ReadOnly()) return;
  const int n = static_cast<int>(text_.size());
  if (key == '\b') {
    // A wider selection is blanked whole; otherwise the nearest mask position before the caret is
    // blanked. With the caret at 4 in 123-45, from is 4, pos is PrevEditable(4)=2, and [2,4)
    // blanks position 2 while keeping the literal.
    const int from = SelLength() > 1 ? SelStart() + SelLength() : SelStart();
    const int pos = SelLength() > 1 ? SelStart() : PrevEditable(from);
    if (pos < 0) return;
    std::string t = text_;
    BlankPositions(t, pos, from);
    StoreEditText(std::move(t), true);
    SetCursor(pos);
    return;
  }
  // Other control characters are dropped.
  if (static_cast<unsigned char>(key) < 0x20) return;
  std::string t = text_;
  int pos = SelStart();
  // A wider selection is blanked first.
  if (SelLength() > 1) BlankPositions(t, pos, pos + SelLength());
  // Typing the literal that stands at the caret steps over it.
  if (pos < n && spec_.slots[static_cast<size_t>(pos)].literal && spec_.slots[static_cast<size_t>(pos)].ch == key) {
    SetCursor(NextEditable(pos + 1));
    return;
  }
  // A caret on a literal that does not match skips to the next mask position; past the last one,
  // typing does nothing.
  pos = NextEditable(pos);
  if (pos >= n) return;
  const auto& slot = spec_.slots[static_cast<size_t>(pos)];
  const char c = ApplyMaskCase(slot, key);
  if (!MaskCharAccepts(slot.ch, c)) {
    // The text stays as it was; the message names the key and what the position takes.
    SystemRefusal("\"" + std::string(1, key) + "\" refused: the field takes " + MaskCharWants(slot.ch) + " here");
    return;
  }
  t[static_cast<size_t>(pos)] = c;
  // The caret moves on before Change runs, so change handlers see where typing stands.
  const int next = NextEditable(pos + 1);
  const bool changed = t != text_;
  // StoreEditText is not used here because it fires Change before the caret moves. Undo is
  // recorded only when a position really changed, while Modified is set even for an identical
  // character.
  if (changed) RememberForUndo(true);
  SetTextRaw(std::move(t));
  SetModified(true);
  SetCursor(next);
  if (changed) Change();
}

}  // namespace platform::ui
