// File: profiles/core/field_rules.h
// A field's own rule on what a person types into it, where the field tells its refusal in a
// box (an amount that is no number: "Invalid Number Entered"), and the form it shows a taken
// text in (an amount to the cent). The rule runs when the field is left and again before a
// save or delete reads the field (the record screens' frame runs TakeTypedText on every field
// typed into), so a value reaches a store only as its field took and shows it.
//
//   SetFieldRule(*fld1099Amt, [](const std::string& typed, std::string& shown) {
//     return FormatAmount1099(typed, shown) ? "" : "Invalid Number Entered";
//   });
//   ... a save: if (!TakeTypedText(*fld1099Amt)) return;   // told; text and focus kept
//
// ReadPlainNumber is the one reading of a typed amount or percentage the rules share: digits
// with at most one decimal point, never an exponent ("1e5" is no amount a person types).
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/ui/edits.h"

namespace profiles {

// TFieldCheck: "" when the field takes typed (shown then holds the text as the field shows
// it, which is what a save stores); else the message that refuses it.
using TFieldCheck = std::function<std::string(const std::string& typed, std::string& shown)>;

// SetFieldRule: check becomes the edit's rule. Leaving the edit with a text typed since the
// code last set it runs the rule before the exit handler the edit has when the rule is set,
// which then runs only for a taken text.
void SetFieldRule(platform::ui::TCustomEdit& edit, TFieldCheck check);
// HasFieldRule: the edit has a rule of its own.
bool HasFieldRule(const platform::ui::TCustomEdit& edit);
// TakeTypedText: the edit's rule on its text. A refused text stays, the rule's message is
// shown in a box and the focus goes back to the field: false. A taken text is put in the
// form the rule shows it in: true. An edit without a rule takes every text.
bool TakeTypedText(platform::ui::TCustomEdit& edit);
// TakeTextBy: TakeTypedText with check as the rule, for a field whose text is judged only when
// a step reads it (a dialog's Add), not when it is left.
bool TakeTextBy(platform::ui::TCustomEdit& edit, const TFieldCheck& check);

// ReadPlainNumber: the number a person typed as an amount or a percentage: blanks, "$", ","
// and one trailing "%" are passed over, "-x" or "(x)" is negative; what is left must be
// digits with at most one "." between or around them. False for anything else (an empty
// text, an exponent, "inf").
bool ReadPlainNumber(std::string_view text, double& value);
// InRangeRule: a TCustomEdit::TextRule taking a blank text or a plain number from low to high
// (ReadPlainNumber); a refusal names the typed text and what the field takes, as the
// platform's refusals do.
std::function<std::string(const std::string& text)> InRangeRule(double low, double high);

}  // namespace profiles
