// File: common/module_strings.h
// LoadModuleString: a string resource of a program file. A Windows executable carries its
// strings in the string-table resources of its image (the published portable-executable
// format); our own programs carry a sidecar string table beside the program file instead: the
// program's name with the extension ".strings" ("setup.exe" and "setup" -> "setup.strings"),
// Windows-1252 text, one "<id>=<text>" line per string (blank lines and lines starting with
// ";" are ignored). The setup wizard reads its build texts this way.
// Any caller may use it.
//
//   LoadModuleString("C:\\Corvane\\setup.exe", 742);   // "2024.3", or "" when absent
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace common {

// The longest string LoadModuleString answers (its buffer holds 64 characters with the NUL).
inline constexpr size_t kModuleStringMax = 63;

// LoadModuleString: string Id of the program file ModuleFile (a Windows path), cut to 63
// characters; empty when the file cannot be read, is neither an executable image nor has a
// sidecar table, or holds no such string.
std::string LoadModuleString(std::string_view moduleFile, uint32_t id);

// PeStringResource: string Id from the string-table resources of a portable-executable
// image held in memory, converted to Windows-1252 and not cut; nullopt when the image is
// malformed or holds no such string (an empty resource string counts as absent, as Windows
// answers 0 for it). The language-neutral table is preferred, then US English, then the first.
std::optional<std::string> PeStringResource(std::string_view image, uint32_t id);

// SidecarString: string Id of a sidecar table's text (format above), or nullopt.
std::optional<std::string> SidecarString(std::string_view table, uint32_t id);

// SidecarPath: the sidecar table of a program file: its extension replaced by ".strings".
std::string SidecarPath(std::string_view moduleFile);

// IsPeImage: true when the bytes start like a Windows executable ("MZ" and a "PE\0\0" header).
bool IsPeImage(std::string_view image);

}  // namespace common
