// File: setup/core/format_text.h
// FormatText: the installer's printf-style formatting of its own message and log texts, as
// the original's Format: "%s" a text, "%d" an integer, "%g"/"%f"/"%.2f" a number, with flags,
// width and precision ("%.2d", "%8.8d", "%4.4d"), "%%" a percent sign. The format is always
// the code's own; outside text only ever arrives as an argument.
//
//   FormatText("Setup running on computer %s, user %s.", {"PC07", "admin"});
//   FormatText("%d days %.2d:%.2d:%.2d", {3, 4, 5, 6});   // "3 days 04:05:06"
//
// A conversion that does not fit its argument, or a missing argument, raises EConvertError
// ("Format '<format>' invalid or incompatible with argument").
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <variant>

namespace setup {

class FormatArg {
public:
  FormatArg(std::string_view s) : value_(std::string(s)) {}
  FormatArg(const std::string& s) : value_(s) {}
  FormatArg(const char* s) : value_(std::string(s)) {}
  FormatArg(int v) : value_(static_cast<int64_t>(v)) {}
  FormatArg(int64_t v) : value_(v) {}
  FormatArg(uint32_t v) : value_(static_cast<int64_t>(v)) {}
  FormatArg(uint64_t v) : value_(static_cast<int64_t>(v)) {}
  FormatArg(double v) : value_(v) {}
  const std::variant<std::string, int64_t, double>& Value() const { return value_; }

private:
  std::variant<std::string, int64_t, double> value_;
};

std::string FormatText(std::string_view format, std::initializer_list<FormatArg> args);

}  // namespace setup
