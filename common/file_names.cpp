// File: common/file_names.cpp
#include "common/file_names.h"

#include "platform/base/text.h"
#include "platform/winenv/machine_facts.h"

namespace common {

// Only backslashes count as separators: "C:b.txt" and "a/b.txt" both give "".
std::string ExtractPathWithBackslash(std::string_view path) {
  const size_t slash = path.find_last_of('\\');
  return slash == std::string_view::npos ? std::string() : std::string(path.substr(0, slash + 1));
}

std::string GetSpecialFolderPath(int folderId) { return platform::winenv::SpecialFolderPath(folderId); }

// Overwrites any text already in address with the machine address converted to wide text.
void GetLocalIPAddress(std::u16string& address) {
  address = platform::base::AnsiToWide(platform::winenv::LocalIPv4Address());
}

}  // namespace common
