// File: common/file_names.h
// The folder part of a path, the path of a shell special folder and the machine's local
// IPv4 address. The folders and the address come from the machine (platform/winenv). Any
// caller may use them; the setup wizard places shortcuts and describes the machine with them.
//
//   ExtractPathWithBackslash("C:\\a\\b.txt");   // "C:\a\"
//   GetSpecialFolderPath(2);                    // the user's Programs menu folder
#pragma once

#include <string>
#include <string_view>

namespace common {

// ExtractPathWithBackslash: path up to and including its last backslash; "" without one.
std::string ExtractPathWithBackslash(std::string_view path);
// GetSpecialFolderPath: the folder of a shell special-folder number (2 the user's Programs
// menu, 23 the common one, ...) without a trailing backslash; "" when there is none.
std::string GetSpecialFolderPath(int folderId);
// GetLocalIPAddress: the local IPv4 address in dotted decimal, as wide text: the first
// non-loopback interface that is up, else the last non-loopback one; "" when there is none.
void GetLocalIPAddress(std::u16string& address);

}  // namespace common
