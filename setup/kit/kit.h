// File: setup/kit/kit.h
// Building a distribution kit on the build machine (host paths): compressing a file to SZDD,
// splitting a large file into parts, and the setup.lst *files* line of each result.
//
//   KitFileLine line;
//   if (uint32_t err = CompressKitFile("/kit/src/ap.exe", "/kit/disk1/ap.ex_", line)) ...;
//   std::puts(FormatFileLine(line).c_str());   // "ap.ex_,1,0,52311,20261214100000,,ap.exe"
//
// Who may call it: setupkit and the installer's tests (kits on temporary machines).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/datetime.h"

namespace setup::kit {

// One *files* line: CompressedName[:ChunkNumber],Disk,Path,Size,Date,Flags,ExpandedName.
struct KitFileLine {
  std::string compressedName;
  int chunkNumber = 0;            // 0: a whole file (no ":n")
  int disk = 1;
  int path = 0;
  int64_t size = 0;               // the installed size
  platform::base::TDateTime date = 0;  // local, written to the second
  std::string flags;
  std::string expandedName;
};

std::string FormatFileLine(const KitFileLine& line);

// KitNameProblem: why a file name cannot go into a kit, naming the character ("" when it
// can): the setup script's *files* lines are comma-separated fields with ":" before a chunk
// number, and extraction and restore make Windows file names, so ",", ":", a leading or
// trailing blank, CR, LF and * ? < > | " are refused.
std::string KitNameProblem(std::string_view name);

// CompressKitFile: writes the SZDD form of input to output (a temporary file renamed into
// place) and fills line (names, size and date of input; disk, path and flags left as given).
// Answers 0 or a Windows code.
[[nodiscard]] uint32_t CompressKitFile(const std::string& input, const std::string& output, KitFileLine& line);

// SplitKitFile: cuts input into parts of partSize bytes (the last one shorter), written as
// <stem>.001, <stem>.002 ... into outFolder; lines gets one line per part, part 1 naming the
// joined file's name, the parts stored uncompressed (flag u added). firstDisk and perDisk
// (parts per disk, 0: all on one disk) give each part's disk. 0 or a Windows code; 87 when a
// part's name would be the joined file's own (splitting "a.002"), before anything is written.
struct SplitOptions {
  int64_t partSize = 0;
  int firstDisk = 1;
  int perDisk = 0;
  int path = 0;
  std::string flags;
};
[[nodiscard]] uint32_t SplitKitFile(const std::string& input, const std::string& outFolder,
                                    const SplitOptions& options, std::vector<KitFileLine>& lines);

// AppendKitFiles: writes output as a one-file distribution: the program (its first entry,
// named "setup.exe"), then each file under its own name, the directory and the trailer that the
// installer's TPackedFileList reads; output gets the run bits. A name that is not one plain
// file name (":" "\\" "/" ".."), a name given twice or a directory over 131073 bytes answers 87.
// 0 or a Windows code.
[[nodiscard]] uint32_t AppendKitFiles(const std::string& program, const std::string& output,
                                      const std::vector<std::string>& files);

}  // namespace setup::kit
