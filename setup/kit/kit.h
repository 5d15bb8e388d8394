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

// KitNameProblem: why a file name cannot go into a kit, naming the character or device ("" when
// it can): every setupkit command checks each name it puts into a kit with it. The setup
// script's *files* lines are comma-separated fields with ":" before a chunk number and are
// trimmed of blanks and controls, and the install step, extraction and restore make Windows
// file names in one folder, so an empty name, ",", ":", "\\", "/", a leading or trailing blank,
// a trailing dot, "..", a control character, * ? < > | " and a device name (CON, con.dat,
// LPT1 ...) are refused: a name that passes is installed under exactly that name.
std::string KitNameProblem(std::string_view name);

// CompressKitFile: writes the SZDD form of input to output (a temporary file renamed into
// place) and fills line (names, size and date of input; disk, path and flags left as given).
// Answers 0 or a Windows code; 123 for a name KitNameProblem refuses, before anything is read.
[[nodiscard]] uint32_t CompressKitFile(const std::string& input, const std::string& output, KitFileLine& line);

// SplitKitFile: cuts input into parts of partSize bytes (the last one shorter), written as
// <stem>.001, <stem>.002 ... into outFolder; lines gets one line per part, part 1 naming the
// joined file's name, the parts stored uncompressed (flag u added). firstDisk and perDisk
// (parts per disk, 0: all on one disk) give each part's disk. 0 or a Windows code; 87 when a
// part's name would be the joined file's own (splitting "a.002"), 123 when KitNameProblem
// refuses the file's or a part's name, both before anything is written.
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
// installer's TPackedFileList reads; output gets the run bits. A name KitNameProblem refuses,
// a name given twice or a directory over 131073 bytes answers 87.
// 0 or a Windows code.
[[nodiscard]] uint32_t AppendKitFiles(const std::string& program, const std::string& output,
                                      const std::vector<std::string>& files);

}  // namespace setup::kit
