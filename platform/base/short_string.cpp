/*
 * Converts between text and 256-byte length-prefixed buffers: byte 0 holds the length, and the
 * text follows with no terminator.
 */
#include "platform/base/short_string.h"

#include <cstring>

#include "platform/base/errors.h"

namespace platform::base {

ShortString ToShortString(std::string_view s) {
  ShortString out{};
  if (!TryToShortString(s, out.data()))
    throw EConvertError("Text of " + std::to_string(s.size()) + " characters does not fit a short string");
  return out;
}

bool TryToShortString(std::string_view s, unsigned char* out256) {
  // Checked before any write, so a refused text leaves out256 untouched.
  if (s.size() > 255) return false;
  out256[0] = static_cast<unsigned char>(s.size());
  if (!s.empty()) std::memcpy(out256 + 1, s.data(), s.size());
  return true;
}

std::string FromShortString(const unsigned char* p) {
  if (p == nullptr) return {};
  // Reads exactly p[0] bytes after the prefix, so embedded zero bytes are kept.
  return std::string(reinterpret_cast<const char*>(p + 1), p[0]);
}

}  // namespace platform::base
