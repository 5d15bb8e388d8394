// File: common/name_translate.cpp
#include "common/name_translate.h"

#include "platform/base/errors.h"

namespace common {

std::string BooleanToName(bool b) { return b ? "T" : "F"; }

bool NameToBoolean(std::string_view s) {
  if (s == "T") return true;
  if (s == "F") return false;
  // Matching is exact and case-sensitive, so "t", "True" and the empty string all end up throwing
  // here.
  throw platform::base::EConvertError("Bad argument in NameToBoolean()");
}

}  // namespace common
