// File: platform/base/errors.h
// The exception classes the system raises inside a deliverable. They never cross an export:
// every extern "C" function catches and answers its documented failure.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace platform::base {

// Exception: the root of the system's own exceptions; what() is the message (8-bit text).
class Exception : public std::runtime_error {
public:
  explicit Exception(const std::string& message) : std::runtime_error(message) {}
  std::string Message() const { return what(); }
};

// EAssertionFailed: a programming error (a bad argument that no caller should pass).
class EAssertionFailed : public Exception {
public:
  using Exception::Exception;
};

// EConvertError: a text that does not convert to the asked type.
class EConvertError : public Exception {
public:
  using Exception::Exception;
};

// EListError: an index outside a list; ListIndexError makes the one message it carries.
class EListError : public Exception {
public:
  using Exception::Exception;
};

inline EListError ListIndexError(int64_t index) {
  return EListError("List index out of bounds (" + std::to_string(index) + ")");
}

// EFOpenError / EFCreateError: a file that could not be opened / created.
class EFOpenError : public Exception {
public:
  using Exception::Exception;
};
class EFCreateError : public Exception {
public:
  using Exception::Exception;
};

// Assert: raises EAssertionFailed with the message when the condition is false.
inline void Assert(bool condition, const std::string& message) {
  if (!condition) throw EAssertionFailed(message);
}

}  // namespace platform::base
