// File: utilities/reassign/utility_calls.cpp
#include "utilities/reassign/utility_calls.h"

#include "platform/base/short_string.h"
#include "platform/host/exports/utility.h"

namespace reassign {

namespace api = platform::host::api;
using platform::base::FromShortString;
using platform::base::ShortString;
using platform::base::ToShortString;

void SelectIndexFile(const std::string& fileName) { api::SetOrlfilesName2(fileName.c_str()); }

std::string OrlfilePath(std::string_view key) {
  ShortString in = ToShortString(key);
  ShortString out{};
  api::GetOrlfilePath(out.data(), in.data());
  return FromShortString(out.data());
}

std::string LeftPad(std::string_view value, int32_t width) {
  ShortString in = ToShortString(value);
  ShortString out{};
  api::LeftPad(out.data(), in.data(), width);
  return FromShortString(out.data());
}

std::string InterpretStatus(int32_t status) {
  ShortString out{};
  api::InterpretStatus(out.data(), status);
  return FromShortString(out.data());
}

void FatalError(std::string_view message) {
  ShortString in = ToShortString(message);
  api::FatalError(in.data());
}

}  // namespace reassign
