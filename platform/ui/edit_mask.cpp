#include "platform/ui/edit_mask.h"

#include "platform/base/text.h"

namespace platform::ui {

namespace {

using platform::base::IsAsciiDigit;

// Letters of Windows-1252: A-Z, a-z and the accented letters.
bool IsAnsiLetter(char c) {
  const auto u = static_cast<unsigned char>(c);
  if (platform::base::IsAsciiAlpha(c)) return true;
  if (u == 0x8A || u == 0x8C || u == 0x8E || u == 0x9A || u == 0x9C || u == 0x9E || u == 0x9F) return true;
  return u >= 0xC0 && u != 0xD7 && u != 0xF7;
}

bool IsMaskChar(char c) {
  switch (c) {
    case 'L': case 'l': case 'A': case 'a': case 'C': case 'c': case '0': case '9': case '#':
      return true;
    default:
      return false;
  }
}

// MaskPart: the mask text before the field separators (an escaped ';' stays in the mask).
size_t MaskPartEnd(std::string_view mask) {
  for (size_t i = 0; i < mask.size(); ++i) {
    if (mask[i] == '\\') {
      ++i;
      continue;
    }
    if (mask[i] == ';') return i;
  }
  return mask.size();
}

}  // namespace

bool MaskCharAccepts(char maskChar, char c) {
  switch (maskChar) {
    case 'L': case 'l': return IsAnsiLetter(c);
    case 'A': case 'a': return IsAnsiLetter(c) || IsAsciiDigit(c);
    case 'C': case 'c': return static_cast<unsigned char>(c) >= 0x20;
    case '0': case '9': return IsAsciiDigit(c);
    case '#': return IsAsciiDigit(c) || c == '+' || c == '-';
    default: return false;
  }
}

std::string MaskCharWants(char maskChar) {
  switch (maskChar) {
    case 'L': case 'l': return "a letter";
    case 'A': case 'a': return "a letter or digit";
    case '#': return "a digit or sign";
    case '0': case '9': return "a digit";
    default: return "a character";
  }
}

bool MaskCharRequired(char maskChar) {
  return maskChar == '0' || maskChar == 'L' || maskChar == 'A' || maskChar == 'C';
}

char ApplyMaskCase(const EditMaskSpec::Slot& slot, char c) {
  if (slot.caseMode == '>') return platform::base::AnsiUpperChar(c);
  if (slot.caseMode == '<') return platform::base::AnsiLowerChar(c);
  return c;
}

EditMaskSpec ParseEditMask(std::string_view mask) {
  EditMaskSpec spec;
  if (mask.empty()) return spec;
  const size_t end = MaskPartEnd(mask);
  std::string_view fields = end < mask.size() ? mask.substr(end + 1) : std::string_view{};
  if (!fields.empty() || end < mask.size()) {
    const size_t sep = fields.find(';');
    std::string_view save = fields.substr(0, sep);
    if (!save.empty()) spec.saveLiterals = save[0] != '0';
    if (sep != std::string_view::npos && sep + 1 < fields.size()) spec.blank = fields[sep + 1];
  }
  char caseMode = 0;
  for (size_t i = 0; i < end; ++i) {
    const char c = mask[i];
    if (c == '!') {
      spec.reverse = true;
    } else if (c == '<' && i + 1 < end && mask[i + 1] == '>') {
      caseMode = 0;
      ++i;
    } else if (c == '>' || c == '<') {
      caseMode = c;
    } else if (c == '\\' && i + 1 < end) {
      spec.slots.push_back({true, mask[++i], caseMode});
    } else if (c == '_') {
      spec.slots.push_back({true, ' ', caseMode});
    } else if (IsMaskChar(c)) {
      spec.slots.push_back({false, c, caseMode});
    } else {
      spec.slots.push_back({true, c, caseMode});
    }
  }
  return spec;
}

std::string EmptyEditText(const EditMaskSpec& spec) {
  std::string out;
  for (const auto& s : spec.slots) out += s.literal ? s.ch : spec.blank;
  return out;
}

namespace {

// FillSlots: data characters into the mask positions (from the right under !), literals in
// place; missing characters become fill.
std::string FillSlots(const EditMaskSpec& spec, std::string_view data, char fill, bool fromRight) {
  std::string out(spec.slots.size(), fill);
  if (!fromRight) {
    size_t j = 0;
    for (size_t i = 0; i < spec.slots.size(); ++i) {
      const auto& s = spec.slots[i];
      out[i] = s.literal ? s.ch : (j < data.size() ? data[j++] : fill);
    }
  } else {
    size_t j = data.size();
    for (size_t i = spec.slots.size(); i-- > 0;) {
      const auto& s = spec.slots[i];
      out[i] = s.literal ? s.ch : (j > 0 ? data[--j] : fill);
    }
  }
  return out;
}

}  // namespace

std::string TextFromEditText(const EditMaskSpec& spec, std::string_view editText) {
  if (spec.Empty()) return std::string(editText);
  std::string data;
  for (size_t i = 0; i < spec.slots.size() && i < editText.size(); ++i) {
    if (!spec.slots[i].literal) data += editText[i];
  }
  if (spec.reverse) {
    size_t k = 0;
    while (k < data.size() && data[k] == spec.blank) ++k;
    data.erase(0, k);
  } else {
    while (!data.empty() && data.back() == spec.blank) data.pop_back();
  }
  for (char& c : data) {
    if (c == spec.blank) c = ' ';
  }
  if (!spec.saveLiterals) return data;
  return FillSlots(spec, data, ' ', spec.reverse);
}

std::string EditTextFromText(const EditMaskSpec& spec, std::string_view text) {
  if (spec.Empty()) return std::string(text);
  if (spec.saveLiterals) {
    // The text carries its literals: a literal in the text lines up with the mask's.
    std::string out;
    size_t j = 0;
    for (const auto& s : spec.slots) {
      if (s.literal) {
        if (j < text.size() && text[j] == s.ch) ++j;
        out += s.ch;
      } else if (j < text.size()) {
        const char c = text[j++];
        out += c == ' ' ? spec.blank : c;
      } else {
        out += spec.blank;
      }
    }
    return out;
  }
  std::string data(text);
  for (char& c : data) {
    if (c == ' ') c = spec.blank;
  }
  return FillSlots(spec, data, spec.blank, spec.reverse);
}

namespace {

bool IsDigitChar(char maskChar) { return maskChar == '0' || maskChar == '9' || maskChar == '#'; }

// FirstBrokenNumberPosition: a mask of several fields (editable runs between literals) whose
// fields of digits make one number (a phone's area code, exchange and line; an SSN's three
// parts): the number is whole or empty. Each field of digits is filled in full or wholly
// blank, and when any is filled every one is; with lastFieldOptional the mask's last field
// may stay wholly blank (a ZIP's +4). The first blank position of the first field that
// breaks this, -1 when none; a mask of one field is a number of any length and never broken.
int FirstBrokenNumberPosition(const EditMaskSpec& spec, std::string_view editText, bool lastFieldOptional) {
  struct Field {
    size_t from, to;
    bool digitsOnly = true;
    int firstBlank = -1;
    bool anyFilled = false;
  };
  std::vector<Field> fields;
  for (size_t i = 0; i < spec.slots.size(); ++i) {
    if (spec.slots[i].literal) continue;
    if (fields.empty() || fields.back().to != i) fields.push_back({i, i});
    fields.back().to = i + 1;
  }
  if (fields.size() < 2) return -1;
  auto blankAt = [&](size_t i) {
    const char c = i < editText.size() ? editText[i] : spec.blank;
    return c == spec.blank || c == ' ';
  };
  bool numberTyped = false;
  for (Field& f : fields) {
    for (size_t i = f.from; i < f.to; ++i) {
      f.digitsOnly = f.digitsOnly && IsDigitChar(spec.slots[i].ch);
      if (!blankAt(i)) {
        f.anyFilled = true;
      } else if (f.firstBlank < 0) {
        f.firstBlank = static_cast<int>(i);
      }
    }
    if (f.digitsOnly && f.anyFilled) numberTyped = true;
  }
  if (!numberTyped) return -1;
  for (size_t n = 0; n < fields.size(); ++n) {
    const Field& f = fields[n];
    if (!f.digitsOnly || f.firstBlank < 0) continue;
    const bool optionalTail = lastFieldOptional && n + 1 == fields.size() && !f.anyFilled;
    if (!optionalTail) return f.firstBlank;
  }
  return -1;
}

}  // namespace

int FirstInvalidPosition(const EditMaskSpec& spec, std::string_view editText, bool lastFieldOptional) {
  for (size_t i = 0; i < spec.slots.size(); ++i) {
    const auto& s = spec.slots[i];
    if (s.literal) continue;
    const char c = i < editText.size() ? editText[i] : spec.blank;
    if (c == spec.blank || c == ' ') {
      if (MaskCharRequired(s.ch)) return static_cast<int>(i);
    } else if (!MaskCharAccepts(s.ch, c)) {
      return static_cast<int>(i);
    }
  }
  return FirstBrokenNumberPosition(spec, editText, lastFieldOptional);
}

std::string FormatMaskText(std::string_view mask, std::string_view value) {
  const EditMaskSpec spec = ParseEditMask(mask);
  return TextFromEditText(spec, EditTextFromText(spec, value));
}

}  // namespace platform::ui
