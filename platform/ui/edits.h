// File: platform/ui/edits.h
// Text edits: the single-line edit (TEdit) and the memo (TMemo). Typing goes in at the
// caret, replacing the selection; Backspace and Delete remove; Left, Right, Home and End
// move the caret, with Shift they stretch the selection; Ctrl+A selects all, Ctrl+C copies,
// Ctrl+X cuts, Ctrl+V pastes (replacing the selection, as far as the edit takes it) and
// Ctrl+Z undoes the last change (again: redoes it; a run of typing is one change). The
// clipboard is the driver's (the desktop's in windows). OnChange fires only when the text
// really changes, whether a person typed or the code set it; the modified flag is set by
// typing and cleared when the code sets the text. A refused key or paste beeps and says why
// (SystemRefusal); so does leaving the edit with a typed text it cannot take, which stays.
//
//   auto* edt = new TEdit(form); edt->SetParent(form); edt->SetMaxLength(6);
//   edt->SetCharCase(TEditCharCase::ecUpperCase);
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/controls.h"

namespace platform::ui {

enum class TEditCharCase { ecNormal, ecUpperCase, ecLowerCase };

class TCustomEdit : public TWinControl {
public:
  explicit TCustomEdit(TComponent* owner);
  std::string ClassName() const override { return "TCustomEdit"; }

  // MaxLength: the most characters typing or pasting may give (0: no limit); a key past it
  // is refused, a paste is cut there. Text set by the code is not cut.
  int MaxLength() const { return maxLength_; }
  virtual void SetMaxLength(int length) { maxLength_ = length < 0 ? 0 : length; }
  TEditCharCase CharCase() const { return charCase_; }
  void SetCharCase(TEditCharCase charCase);
  bool ReadOnly() const { return readOnly_; }
  void SetReadOnly(bool readOnly) { readOnly_ = readOnly; }
  char PasswordChar = 0;
  // AutoSelect: entering the edit selects its whole text.
  bool AutoSelect = true;

  // Selection: SelStart is where it starts (0-based), SelLength the count selected after it;
  // SetSelStart puts the caret there with nothing selected, SetSelLength selects from it
  // with the caret at the end.
  int SelStart() const { return selStart_; }
  void SetSelStart(int start);
  int SelLength() const { return selLength_; }
  void SetSelLength(int length);
  // Caret: the end of the selection the caret stands at (Shift with a move keeps the other).
  int Caret() const { return caretAtStart_ ? selStart_ : selStart_ + selLength_; }
  // SetSelection: the text between anchor and caret selected, the caret at caret.
  void SetSelection(int anchor, int caret);
  std::string SelText() const;
  void SelectAll();
  // SetSelText: replaces the selection as pasting does: no more than MaxLength allows goes
  // in (the rest is dropped, refused); then Change. Edits that take only some characters
  // refuse a text they cannot hold.
  virtual void SetSelText(std::string_view text);
  void Clear() { SetText(""); }
  // The clipboard and undo, as the keys above use them. A password edit copies nothing.
  void CopyToClipboard();
  void CutToClipboard();
  void PasteFromClipboard();
  bool CanUndo() const { return canUndo_; }
  void Undo();
  void ClearUndo();
  // EditTextLength: characters the control shows (a masked edit's whole edit text).
  size_t EditTextLength() const { return text_.size(); }

  bool Modified() const { return modified_; }
  void SetModified(bool modified) { modified_ = modified; }

  // TextRule: what a typed text must be for the edit to be left (a field of amounts: a
  // number); it answers "" for a text it takes, else why not. Unset: any text.
  std::function<std::string(const std::string& text)> TextRule;
  // CanExit: a text a person typed that the edit cannot take (TextRule, and the rules of the
  // edits that hold a value) is refused with its reason (SystemRefusal): the focus and the
  // typed text stay until it is corrected.
  bool CanExit() override;

  // Change: the text changed; fires OnChange. Descendants add their own work around it.
  virtual void Change();
  TNotifyEvent OnChange;

  void DoEnter() override;
  void DefaultKeyDown(uint16_t key, TShiftState shift) override;
  void DefaultKeyPress(char key) override;

protected:
  void SetTextValue(std::string text) override;
  std::string CaseOf(std::string_view text) const;
  // UserReplace: the selection replaced by typed text (modified flag, Change); typing: a
  // typed character (a run of them is undone as one).
  void UserReplace(std::string_view text, bool typing = false);
  // RememberForUndo: the text before a person's change, for Undo.
  void RememberForUndo(bool typing);
  // DeleteSelection: a person removes the selected text (Cut).
  virtual void DeleteSelection();
  // EditingKey: the keys every edit shares (Shift with a move, Ctrl+A, C, X, V, Z); true when
  // the key was one of them.
  bool EditingKey(uint16_t key, TShiftState shift);
  // RefuseLength: a key or paste past MaxLength refused.
  void RefuseLength() const;
  // PastedText: what of the clipboard's text a paste puts in (a single line: its first line).
  virtual std::string PastedText(std::string clipboard) const;
  void SetTextRaw(std::string text) { text_ = std::move(text); }
  // AppendTextValue: text added at the end as SetText would set the whole (case rule on the
  // added text only, modified flag cleared, one Change), in time proportional to the addition.
  void AppendTextValue(std::string_view text);

private:
  int maxLength_ = 0;
  TEditCharCase charCase_ = TEditCharCase::ecNormal;
  bool readOnly_ = false;
  bool modified_ = false;
  int selStart_ = 0;
  int selLength_ = 0;
  bool caretAtStart_ = false;
  std::string undoText_;
  bool canUndo_ = false;
  bool typingRun_ = false;
};

class TEdit : public TCustomEdit {
public:
  using TCustomEdit::TCustomEdit;
  std::string ClassName() const override { return "TEdit"; }
};

enum class TScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth };

// TMemo: several lines; Text joins them with CR LF. Enter types a line break when
// WantReturns is set (the default), Tab a tab when WantTabs is set.
class TMemo : public TCustomEdit {
public:
  explicit TMemo(TComponent* owner);
  std::string ClassName() const override { return "TMemo"; }
  std::vector<std::string> Lines() const;
  void SetLines(const std::vector<std::string>& lines);
  void AddLine(std::string_view line);
  bool WantReturns = true;
  bool WantTabs = false;
  bool WordWrap = true;
  TScrollStyle ScrollBars = TScrollStyle::ssNone;
  bool WantsKey(uint16_t key) const override;
  void DefaultKeyPress(char key) override;

protected:
  std::string PastedText(std::string clipboard) const override;  // every line, CR LF between
};

}  // namespace platform::ui
