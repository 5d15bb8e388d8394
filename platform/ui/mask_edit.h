// File: platform/ui/mask_edit.h
// The masked edit: an edit whose text follows an edit mask (edit_mask.h). The edit text
// always has the mask's full length; typing overwrites the position at the caret, skips
// literals and refuses characters the position does not take (with a beep); Backspace and
// Delete blank positions. Leaving a changed edit whose text breaks the mask (a required
// position blank, or a number neither whole nor empty, such as an SSN whose last four are
// partly filled or blank) shows "Invalid input value.
// Use escape key to abandon changes" and keeps the focus; Escape restores the text the
// edit had when it was entered.
//
//   auto* edt = new TMaskEdit(form); edt->SetParent(form);
//   edt->SetEditMask("999\\-99\\-9999;1;_");
//   edt->SetText("123-45-6789");   edt->EditText() == "123-45-6789"
#pragma once

#include <string>
#include <string_view>

#include "platform/ui/edit_mask.h"
#include "platform/ui/edits.h"

namespace platform::ui {

// The message a masked edit shows when it is left with a text that breaks its mask.
inline constexpr const char* kMaskEditError = "Invalid input value.  Use escape key to abandon changes";

class TCustomMaskEdit : public TCustomEdit {
public:
  explicit TCustomMaskEdit(TComponent* owner);
  std::string ClassName() const override { return "TCustomMaskEdit"; }

  const std::string& EditMask() const { return mask_; }
  // SetEditMask: a new mask; the current text is kept as far as it fits; MaxLength becomes
  // the edit text's length. An empty mask makes a plain edit.
  void SetEditMask(std::string_view mask);
  bool IsMasked() const { return !spec_.Empty(); }
  // LastFieldOptional: the mask's last field may be left wholly blank while the others are
  // filled (a ZIP's +4); otherwise a masked number is whole or empty (FirstInvalidPosition).
  bool LastFieldOptional = false;
  const EditMaskSpec& MaskSpec() const { return spec_; }

  // EditText: the text as shown, with literals and blanks.
  std::string EditText() const { return text_; }
  // MaskedText: the edit text with a blank in every position nothing was typed in, literals
  // kept ("60601-1   " where the edit shows "60601-1___").
  std::string MaskedText() const;
  void SetEditText(std::string_view editText);
  // ValidateEdit: true when the text fits the mask or was not changed; otherwise shows the
  // error box and puts the caret at the first bad position.
  bool ValidateEdit();
  // Reset: back to the text the edit had when it was entered (a changed edit only).
  void Reset();

  bool CanExit() override;
  void DoEnter() override;
  void DefaultKeyDown(uint16_t key, TShiftState shift) override;
  void DefaultKeyPress(char key) override;
  void SetMaxLength(int length) override;
  // SetSelText: a pasted text goes in as typed, position by position.
  void SetSelText(std::string_view text) override;

protected:
  void DeleteSelection() override;  // blanks the selected positions

  std::string GetText() const override;
  void SetTextValue(std::string text) override;

private:
  // SetCursor: the caret at pos with the character there selected (nothing at the end).
  void SetCursor(int pos);
  int NextEditable(int pos) const;   // first mask position at or after pos (size when none)
  int PrevEditable(int pos) const;   // last mask position before pos (-1 when none)
  // BlankPositions: the mask positions of editText in [from, to) made blank; literals stay.
  void BlankPositions(std::string& editText, int from, int to) const;
  // StoreEditText: the edit text set by the code or by a person (byUser: undone by Undo).
  void StoreEditText(std::string editText, bool byUser);

  std::string mask_;
  EditMaskSpec spec_;
  std::string enterText_;
};

class TMaskEdit : public TCustomMaskEdit {
public:
  using TCustomMaskEdit::TCustomMaskEdit;
  std::string ClassName() const override { return "TMaskEdit"; }
};

}  // namespace platform::ui
