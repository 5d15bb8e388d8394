// File: platform/ui/edit_mask.h
// Edit masks in the platform's notation, as pure functions over the edit text.
//
// A mask is "<mask>;<save literals>;<blank>", the last two fields optional (save literals
// "1" by default, blank "_"). Mask characters: 0 digit, 9 optional digit, # optional digit
// or sign, L letter, l optional letter, A letter or digit, a optional letter or digit,
// C any character, c optional any character; > upper-cases and < lower-cases what follows
// (<> neither); ! fills from the right and trims leading blanks; \ makes the next character
// a literal; _ is a blank literal; every other character is a literal.
//
// The edit text is what the control shows: every literal in place and the blank character
// in every empty position ("(___)___-____"). The text (the Text property) is the edit text
// with trailing blanks dropped (leading ones under !), blanks turned into spaces and, when
// literals are not saved, the literals removed:
//   "00000\-9999;1;_"  edit text "12345-____"   text "12345-    "
//   "999\-99\-9999;0;_" edit text "123-45-6789" text "123456789"
//   "!\(999\)999-9999;1;_" empty edit text gives "(   )   -    "
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform::ui {

struct EditMaskSpec {
  struct Slot {
    bool literal = true;
    char ch = ' ';      // the mask character, or the literal itself
    char caseMode = 0;  // '>' upper, '<' lower, 0 as typed
  };
  std::vector<Slot> slots;  // one per edit-text position
  bool saveLiterals = true;
  char blank = '_';
  bool reverse = false;
  bool Empty() const { return slots.empty(); }
};

// ParseEditMask: the slots and fields of a mask; an empty mask gives an empty spec.
EditMaskSpec ParseEditMask(std::string_view mask);
// MaskCharAccepts: whether a character may stand in a position of that mask character.
bool MaskCharAccepts(char maskChar, char c);
// MaskCharWants: what a position of that mask character takes, for a person ("a digit").
std::string MaskCharWants(char maskChar);
// MaskCharRequired: 0, L, A, C must be filled.
bool MaskCharRequired(char maskChar);
// ApplyMaskCase: the character as the slot's case directive makes it.
char ApplyMaskCase(const EditMaskSpec::Slot& slot, char c);

// EmptyEditText: literals in place, blanks elsewhere.
std::string EmptyEditText(const EditMaskSpec& spec);
// TextFromEditText: the Text property for an edit text.
std::string TextFromEditText(const EditMaskSpec& spec, std::string_view editText);
// EditTextFromText: the edit text that setting the Text property gives.
std::string EditTextFromText(const EditMaskSpec& spec, std::string_view text);
// FirstInvalidPosition: the first position whose character breaks the mask (a required
// position left blank, a character the position does not take), or, in a mask whose fields
// of digits make one number, the first blank of a number neither whole nor empty: a field
// partly filled ("123-45-678_") or left blank while another is filled ("(312)555-____",
// "123-45-____"); with lastFieldOptional the last field may stay wholly blank (a ZIP's +4:
// "60601-____"). -1 when none.
int FirstInvalidPosition(const EditMaskSpec& spec, std::string_view editText, bool lastFieldOptional = false);
// FormatMaskText: the text a value takes under a mask (set as Text, read back as Text).
std::string FormatMaskText(std::string_view mask, std::string_view value);

}  // namespace platform::ui
