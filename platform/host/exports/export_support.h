// File: platform/host/exports/export_support.h
// Helpers of the host libraries' export files: every export runs its body through Guarded,
// which turns an exception into an error-log line and the export's documented failure;
// text results are kept in a per-function buffer (Keep); short strings are marshalled with
// platform/base/short_string.h.
#pragma once

#include <exception>
#include <string>
#include <string_view>

#include "platform/base/short_string.h"
#include "platform/host/host_logs.h"

namespace platform::host::exports {

// Guarded: f(), or failure when f throws (the exception's text goes to the error log with
// the export's name).
template <typename F, typename R>
R Guarded(const char* name, R failure, F&& f) {
  try {
    return f();
  } catch (const std::exception& e) {
    WriteErrorLine("76", std::string(name) + ": " + e.what());
  } catch (...) {
    WriteErrorLine("76", std::string(name) + ": unknown failure");
  }
  return failure;
}

template <typename F>
void GuardedVoid(const char* name, F&& f) {
  Guarded(name, 0, [&] {
    f();
    return 0;
  });
}

// Keep: stores a text result in a buffer that stays valid until the next call using it.
inline const char* Keep(std::string& slot, std::string value) {
  slot = std::move(value);
  return slot.c_str();
}

// Text: a zero-terminated argument (null reads as empty).
inline std::string Text(const char* p) { return p == nullptr ? std::string() : std::string(p); }

// ShortIn / ShortOut: utility's length-prefixed texts. ShortOut refuses a text longer than
// 255 bytes: the result becomes empty and the refusal goes to the error log.
inline std::string ShortIn(const unsigned char* p) { return platform::base::FromShortString(p); }
inline void ShortOut(const char* name, unsigned char* result, std::string_view value) {
  if (result == nullptr) return;
  if (!platform::base::TryToShortString(value, result)) {
    result[0] = 0;
    WriteErrorLine("76", std::string(name) + ": result of " + std::to_string(value.size()) +
                             " characters does not fit a short string; refused");
  }
}

// CopyOut: a text into a caller's buffer of size bytes (terminator included), cut to fit.
inline void CopyOut(char* buffer, size_t size, std::string_view value) {
  if (buffer == nullptr || size == 0) return;
  size_t n = value.size() < size - 1 ? value.size() : size - 1;
  value.copy(buffer, n);
  buffer[n] = '\0';
}

}  // namespace platform::host::exports
