#include "platform/ui/numeric_edit.h"

#include <cmath>

#include "platform/base/number_text.h"
#include "platform/base/regional.h"
#include "platform/base/text.h"

namespace platform::ui {

TNumericEdit::TNumericEdit(TComponent* owner) : TCustomEdit(owner) { SetTextValue("0"); }

namespace {

// Picture: a display-format section as FormatFloat reads it (",0" is the short form of
// "#,##0"), with the literal text around the digits kept apart.
std::string Picture(std::string section, std::string& prefix, std::string& suffix) {
  size_t first = section.find_first_of("#0,.");
  size_t last = section.find_last_of("#0,.");
  if (first == std::string::npos) {
    prefix = section;
    return "0";
  }
  prefix = section.substr(0, first);
  suffix = section.substr(last + 1);
  std::string pic = section.substr(first, last - first + 1);
  if (!pic.empty() && pic[0] == ',') pic = "#" + pic;
  if (pic.find(',') != std::string::npos && pic.find("#,##") == std::string::npos) {
    // ",0" and "#,0" mean thousands grouping.
    const size_t comma = pic.find(',');
    pic = "#,##" + pic.substr(comma + 1);
  }
  return pic;
}

}  // namespace

std::string TNumericEdit::FormatValue(double value) const {
  const auto sections = platform::base::Split(DisplayFormat, ';');
  std::string section = sections.empty() ? std::string("0") : sections[0];
  double shown = value;
  if (value < 0 && sections.size() >= 2 && !sections[1].empty()) {
    section = sections[1];
    shown = -value;
  } else if (value == 0 && sections.size() >= 3 && !sections[2].empty()) {
    section = sections[2];
  }
  std::string prefix, suffix;
  const std::string pic = Picture(section, prefix, suffix);
  return prefix + platform::base::FormatFloat(pic, shown) + suffix;
}

double TNumericEdit::Value() const {
  const char dec = platform::base::Regional().DecimalSeparator;
  std::string digits;
  bool negative = false;
  for (char c : Text()) {
    if (platform::base::IsAsciiDigit(c)) digits += c;
    else if (c == dec && !IntegerOnly) digits += '.';
    else if (c == '-' || c == '(') negative = true;
  }
  if (digits.empty()) return 0;
  double v = 0;
  try {
    v = std::stod(digits);
  } catch (...) {
    return 0;
  }
  return negative ? -v : v;
}

int64_t TNumericEdit::IntValue() const { return static_cast<int64_t>(std::llround(Value())); }

void TNumericEdit::SetValue(double value) {
  if (IntegerOnly) value = std::round(value);
  SetText(FormatValue(value));
}

void TNumericEdit::DefaultKeyPress(char key) {
  const char dec = platform::base::Regional().DecimalSeparator;
  const bool ok = static_cast<unsigned char>(key) < 0x20 || platform::base::IsAsciiDigit(key) ||
                  (key == '-' && SelStart() == 0) ||
                  (key == dec && !IntegerOnly && SelText().find(dec) == std::string::npos &&
                   Text().find(dec) == std::string::npos);
  if (ok) TCustomEdit::DefaultKeyPress(key);
}

void TNumericEdit::DoExit() {
  if (!(AllowBlank && platform::base::Trim(Text()).empty())) {
    const bool modified = Modified();
    SetValue(Value());
    SetModified(modified);
  }
  TCustomEdit::DoExit();
}

}  // namespace platform::ui
