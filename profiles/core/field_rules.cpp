
/*
 * Attaches a checking rule to an edit and enforces it when the edit is left; it also provides a
 * parser for plain numbers and a range rule built on it. SetFieldRule stores the check in a holder
 * owned by the edit. On the first call only, it wraps OnExit so that modified text must pass
 * TakeTypedText before the earlier handler runs. A check returns a refusal message, or empty to
 * accept, and may rewrite the shown text.
 */
#include <charconv>
#include <cmath>
#include <system_error>
#include <utility>

#include "platform/base/number_text.h"
#include "platform/base/text.h"
#include "platform/ui/dialogs.h"
#include "profiles/core/auto_advance.h"
#include "profiles/core/field_rules.h"

namespace profiles {

namespace ui = platform::ui;

namespace {

// TFieldRuleHolder: an edit's rule, owned by the edit, so it lives and dies with it.
class TFieldRuleHolder final : public ui::TComponent {
public:
  explicit TFieldRuleHolder(ui::TComponent* owner) : ui::TComponent(owner) {}
  std::string ClassName() const override { return "TFieldRuleHolder"; }
  TFieldCheck check;
};

TFieldRuleHolder* HolderOf(const ui::TCustomEdit& edit) {
  // Returns the first holder found; SetFieldRule creates at most one.
  for (int i = 0; i < edit.ComponentCount(); ++i) {
    if (auto* holder = dynamic_cast<TFieldRuleHolder*>(edit.Components(i))) return holder;
  }
  return nullptr;
}

}  // namespace

void SetFieldRule(ui::TCustomEdit& edit, TFieldCheck check) {
  TFieldRuleHolder* holder = HolderOf(edit);
  // Only the first rule wraps OnExit, so a later call replaces the check without wrapping twice.
  // Refused text skips the earlier handler.
  if (holder == nullptr) {
    holder = new TFieldRuleHolder(&edit);
    ui::TNotifyEvent exit = std::move(edit.OnExit);
    edit.OnExit = [&edit, exit = std::move(exit)](ui::TComponent* sender) {
      if (!edit.Modified() || TakeTypedText(edit)) ui::Fire(exit, sender);
    };
  }
  holder->check = std::move(check);
}

bool HasFieldRule(const ui::TCustomEdit& edit) { return HolderOf(edit) != nullptr; }

bool TakeTypedText(ui::TCustomEdit& edit) {
  const TFieldRuleHolder* holder = HolderOf(edit);
  if (holder == nullptr || !holder->check) return true;
  return TakeTextBy(edit, holder->check);
}

bool TakeTextBy(ui::TCustomEdit& edit, const TFieldCheck& check) {
  const std::string typed = edit.Text();
  std::string shown = typed;
  const std::string refusal = check(typed, shown);
  // The refusal is shown as a message and the focus goes back to the edit.
  if (!refusal.empty()) {
    ui::ShowMessage(refusal);
    FocusIfPossible(&edit);
    return false;
  }
  // The text is set only when the check rewrote it.
  if (shown != typed) edit.SetText(shown);
  return true;
}

bool ReadPlainNumber(std::string_view text, double& value) {
  std::string s;
  for (char c : text) {
    if (c != '$' && c != ',') s += c;
  }
  s = platform::base::Trim(s);
  bool negative = false;
  // "($1,234.50)" loses "$" and ",", then its parentheses, and reads -1234.5. "(-5)" fails because
  // the inner "-" is not stripped. "50%" reads 50, not scaled.
  if (s.size() >= 2 && s.front() == '(' && s.back() == ')') {
    negative = true;
    s = platform::base::Trim(s.substr(1, s.size() - 2));
  }
  if (!s.empty() && s.back() == '%') s = platform::base::Trim(s.substr(0, s.size() - 1));
  if (!negative && !s.empty() && s.front() == '-') {
    negative = true;
    s.erase(0, 1);
  }
  bool digit = false;
  bool point = false;
  // Only digits and one point are allowed, and at least one digit is required, so "." and "1.2.3"
  // fail.
  for (char c : s) {
    if (platform::base::IsAsciiDigit(c)) {
      digit = true;
    } else if (c == '.' && !point) {
      point = true;
    } else {
      return false;
    }
  }
  if (!digit) return false;
  double read = 0;
  if (std::from_chars(s.data(), s.data() + s.size(), read).ec != std::errc() || !std::isfinite(read)) return false;
  value = negative ? -read : read;
  return true;
}

std::function<std::string(const std::string& text)> InRangeRule(double low, double high) {
  return [low, high](const std::string& text) -> std::string {
    // Blank text is accepted; both bounds are inclusive, so InRangeRule(0, 100) takes "100" and
    // refuses "101".
    if (platform::base::Trim(text).empty()) return "";
    double value = 0;
    if (!ReadPlainNumber(text, value)) return "\"" + text + "\" refused: the field takes a number";
    if (value < low || value > high) {
      return "\"" + text + "\" refused: the field takes a number from " + platform::base::FormatFloat("0.###", low) +
             " to " + platform::base::FormatFloat("0.###", high);
    }
    return "";
  };
}

}  // namespace profiles
