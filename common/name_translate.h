// File: common/name_translate.h
// Boolean names as the system stores them in its text forms: "T" and "F".
// Any code of the system may call these.
//
//   BooleanToName(true);   // "T"
//   NameToBoolean("F");    // false
#pragma once

#include <string>
#include <string_view>

namespace common {

// BooleanToName: "T" for true, "F" for false.
std::string BooleanToName(bool b);
// NameToBoolean: true for exactly "T", false for exactly "F"; any other text (other case
// included) raises EConvertError "Bad argument in NameToBoolean()".
bool NameToBoolean(std::string_view s);

}  // namespace common
