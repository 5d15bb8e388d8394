// File: setup/core/format_text.cpp
#include "setup/core/format_text.h"

#include <cstdio>
#include <vector>

#include "platform/base/errors.h"
#include "platform/base/number_text.h"

namespace setup {

namespace {

// Every refusal raises here: an unknown conversion, a wrong argument kind, a missing argument or a
// '%' at the end. The message quotes the whole format.
[[noreturn]] void Incompatible(std::string_view format) {
  throw platform::base::EConvertError("Format '" + std::string(format) + "' invalid or incompatible with argument");
}

// Measures the length first with a null buffer, then formats into a buffer one byte larger for the
// terminator. A negative length gives empty text.
template <class T>
std::string Printf(const std::string& spec, T value) {
  const int n = std::snprintf(nullptr, 0, spec.c_str(), value);
  if (n < 0) return {};
  std::vector<char> buf(static_cast<size_t>(n) + 1);
  std::snprintf(buf.data(), buf.size(), spec.c_str(), value);
  return std::string(buf.data(), static_cast<size_t>(n));
}

}  // namespace

// Walks the format once, copying plain characters and taking one argument per conversion, left to
// right. Arguments left over are ignored.
std::string FormatText(std::string_view format, std::initializer_list<FormatArg> args) {
  std::string out;
  auto next = args.begin();
  for (size_t i = 0; i < format.size(); ++i) {
    if (format[i] != '%') {
      out += format[i];
      continue;
    }
    size_t j = i + 1;
    // "%%" takes no argument.
    if (j < format.size() && format[j] == '%') {
      out += '%';
      i = j;
      continue;
    }
    while (j < format.size() && (format[j] == '-' || format[j] == '0' || format[j] == '+' || format[j] == ' ')) ++j;
    while (j < format.size() && format[j] >= '0' && format[j] <= '9') ++j;
    if (j < format.size() && format[j] == '.') {
      ++j;
      while (j < format.size() && format[j] >= '0' && format[j] <= '9') ++j;
    }
    if (j >= format.size() || next == args.end()) Incompatible(format);
    const char conv = format[j];
    // For "%.2d", flags is "%.2"; the spec becomes "%.2lld", and 4 gives "04".
    const std::string flags(format.substr(i, j - i));  // "%" + flags, width, precision
    const auto& v = next->Value();
    ++next;
    switch (conv) {
      case 's':
        if (!std::holds_alternative<std::string>(v)) Incompatible(format);
        out += Printf(flags + "s", std::get<std::string>(v).c_str());
        break;
      case 'd':
      case 'u':
      case 'x':
        if (!std::holds_alternative<int64_t>(v)) Incompatible(format);
        // Every integer is passed as long long so that the spec matches the argument's size. 'u'
        // is printed signed.
        out += Printf(flags + "ll" + (conv == 'u' ? 'd' : conv), static_cast<long long>(std::get<int64_t>(v)));
        break;
      case 'f':
      case 'g':
      case 'e': {
        double d = 0;
        if (std::holds_alternative<double>(v)) {
          d = std::get<double>(v);
        } else if (std::holds_alternative<int64_t>(v)) {
          d = static_cast<double>(std::get<int64_t>(v));
        } else {
          Incompatible(format);
        }
        // %g writes numbers as the original's general format (FloatToStr) when unadorned.
        out += (conv == 'g' && flags == "%") ? platform::base::FloatToStr(d) : Printf(flags + conv, d);
        break;
      }
      default:
        Incompatible(format);
    }
    // The loop's ++i then steps past the conversion character.
    i = j;
  }
  return out;
}

}  // namespace setup
