// File: common/shell_link.h
// Shell shortcuts (".lnk" files) in the published binary Shell Link format: the 76-byte
// header, the link info with the volume and local base path (or the network share and path
// suffix for a UNC target), the string data (description, relative path, working folder,
// arguments, icon location, as UTF-16) and, for a target that is not a path (a web address),
// an environment-variable block holding it. No item-ID list is written; the shell resolves
// the link from its link info. Used by the file utilities; tests read links back with
// ReadShellLink.
//
//   TShellLink link;
//   link.Target = "C:\\prog\\tool.exe";
//   link.WorkingDirectory = "C:\\prog\\";
//   std::string bytes = BuildShellLink(link);
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace common {

// TShellLink: what a shortcut holds. Text is 8-bit (Windows-1252); empty fields are not written.
struct TShellLink {
  std::string Target;            // "C:\prog\tool.exe", "\\server\share\x.exe" or a web address
  std::string Description;       // the link's name string
  std::string RelativePath;      // the target relative to the link file ("..\prog\tool.exe")
  std::string WorkingDirectory;
  std::string Arguments;
  std::string IconLocation;
  int32_t IconIndex = 0;
  uint32_t ShowCommand = 1;      // SW_SHOWNORMAL
  // Facts of the target, copied into the header and the volume record.
  uint32_t FileAttributes = 0;   // FILE_ATTRIBUTE_* of the target (0 when unknown)
  uint64_t CreationTime = 0;     // FILETIME values (100 ns since 1601, UTC)
  uint64_t AccessTime = 0;
  uint64_t WriteTime = 0;
  uint32_t FileSize = 0;         // low 32 bits of the target's size
  uint32_t DriveType = 3;        // GetDriveType number of the target's drive (3 fixed)
  uint32_t DriveSerialNumber = 0;
  std::string VolumeLabel;
};

// BuildShellLink: the bytes of the .lnk file for link. A web-address target longer than
// 259 characters cannot be stored: platform::base::Exception.
std::string BuildShellLink(const TShellLink& link);

// ReadShellLink: parses the bytes of a .lnk file into link (Target from the link info, or
// from the environment-variable block when there is none). False, with link unspecified,
// when the bytes are not a well-formed shell link.
bool ReadShellLink(std::string_view bytes, TShellLink& link);

// RelativeLinkPath: the path of target relative to the folder of linkFile ("..\prog\x.exe"),
// comparing folders case-insensitively; empty when they lie on different drives or shares
// or either is not an absolute Windows path.
std::string RelativeLinkPath(std::string_view linkFile, std::string_view target);

}  // namespace common
