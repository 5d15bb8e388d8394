// File: profiles/core/export_guard.h
// What every extern "C" function of libTellary.so does around its work: the export runs only
// while the host calls are bound, no exception ever crosses back into the caller, and a
// number copied back into a caller's buffer never runs past the room the caller gives.
//
//   int32_t ShowBankProfile(char* number) {
//     return profiles::GuardedExport("ShowBankProfile", int32_t{2}, [&] { return ...; });
//   }
//   profiles::CopyBack(buffer, 7, "   123");   // "   123" and its terminator
//
// GuardedExport logs what it caught to the host's error log under the export's name with the
// code 76 and answers the export's documented failure. Callers: the library's exports (the
// data exports of the core and the Show* exports of the screens).
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <exception>
#include <string>
#include <string_view>

#include "profiles/core/host_calls.h"

namespace profiles {

// The code the library's caught failures are logged with.
inline constexpr int32_t kExportErrorCode = 76;

// GuardedExport: f() while the host calls are bound; failure when they are not or when f
// throws anything (a std::exception is logged with its message, anything else as "unknown
// exception").
template <typename R, typename F>
R GuardedExport(const char* exportName, R failure, F&& f) {
  if (!host_calls::IsBound()) return failure;
  std::string message;
  try {
    return f();
  } catch (const std::exception& e) {
    message = e.what();
  } catch (...) {
    message = "unknown exception";
  }
  try {
    host_calls::LogError(std::string(exportName) + ": " + message, kExportErrorCode);
  } catch (...) {
    // The error log itself failed: the documented failure is all that is left to give.
  }
  return failure;
}

// CopyBack: copies text into buffer, which holds size bytes: at most size - 1 characters and
// a terminating zero. Nothing is written when buffer is null or size is not positive. Answers
// the count of characters copied.
inline size_t CopyBack(char* buffer, long long size, std::string_view text) {
  if (buffer == nullptr || size <= 0) return 0;
  const size_t n = std::min(text.size(), static_cast<size_t>(size - 1));
  std::memcpy(buffer, text.data(), n);
  buffer[n] = '\0';
  return n;
}

}  // namespace profiles
