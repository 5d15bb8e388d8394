// File: setup/kit/kit.cpp
#include "setup/kit/kit.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>

#include "platform/base/datetime.h"
#include "platform/base/text.h"
#include "platform/winenv/files.h"
#include "platform/winenv/machine_time.h"
#include "platform/winenv/paths.h"
#include "platform/winenv/win_error.h"
#include "setup/sources/packed_exe.h"
#include "setup/sources/szdd.h"

namespace setup::kit {

namespace winenv = platform::winenv;

namespace {

// Splits on '/' only, since these are host paths: "/kit/src/ap.exe" gives "ap.exe", a path with no
// slash comes back whole, and "dir/" gives "".
std::string BaseName(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

// The checks run in a fixed order and the first that fits is the one reported, so "  ." is
// reported as beginning with a blank. The empty case returns before front() or back() is read. An
// empty answer means the name passes.
std::string KitNameProblem(std::string_view name) {
  const std::string quoted = "the name \"" + std::string(name) + "\"";
  if (name.empty()) return quoted + " is empty";
  if (name.front() == ' ') return quoted + " begins with a blank";
  if (name.back() == ' ') return quoted + " ends with a blank";
  if (name.back() == '.') return quoted + " ends with a dot, which Windows drops from a file name";
  // Any ".." anywhere in the name is refused, so "a..b" is refused as well as "..".
  if (name.find("..") != std::string_view::npos) return quoted + " holds \"..\", which restore refuses";
  for (char c : name) {
    if (c == '\r') return quoted + " holds a carriage return (CR)";
    if (c == '\n') return quoted + " holds a line feed (LF)";
    // CR and LF have their own wording; any other byte below 0x20 is reported in hex, so a tab
    // gives "0x09". The cast to unsigned char keeps bytes of 0x80 and up, which are negative as
    // char, from counting as controls.
    if (static_cast<unsigned char>(c) < 0x20) {
      char code[8];
      std::snprintf(code, sizeof code, "0x%02X", static_cast<unsigned>(c));
      return quoted + " holds the control character " + code + ", which a setup script cannot carry";
    }
    if (std::string_view(",:*?<>|\"\\/").find(c) != std::string_view::npos) {
      return quoted + " holds \"" + std::string(1, c) + "\", which a setup script, extraction or restore cannot carry";
    }
  }
  // Reached only once every character has passed. The device is shown as the part before the first
  // dot, upper-cased, so "con.dat" is reported as "CON".
  if (winenv::IsReservedDeviceName(name)) {
    return quoted + " names the device " + platform::base::UpperCase(name.substr(0, name.find('.'))) +
           ", which Windows cannot write as a file";
  }
  return {};
}

namespace {

// stat comes first, so a missing input answers kErrorFileNotFound before any time conversion or
// read is tried.
uint32_t ReadWithDate(const std::string& input, std::string& bytes, platform::base::TDateTime& date) {
  struct stat st {};
  if (::stat(input.c_str(), &st) != 0) return winenv::kErrorFileNotFound;
  // The kit keeps the file's time as the machine's local time (the script's dates are local
  // date-times; installing stamps Date + 0.25 day as UTC).
  if (uint32_t err = winenv::MachineLocalTime(st.st_mtime, date)) return err;
  return winenv::HostReadFile(input, bytes);
}

}  // namespace

// The chunk number is written only when it is above 0, and the date is written to the second:
// "big.002" as chunk 2 on disk 1, path 0, gives "big.002:2,1,0,10000,<14 digits>,ru,big.002".
std::string FormatFileLine(const KitFileLine& line) {
  std::string text = line.compressedName;
  if (line.chunkNumber > 0) text += ":" + std::to_string(line.chunkNumber);
  text += "," + std::to_string(line.disk) + "," + std::to_string(line.path) + "," + std::to_string(line.size) + "," +
          platform::base::FormatDateTime("yyyymmddhhnnss", line.date) + "," + line.flags + "," + line.expandedName;
  return text;
}

// Both base names are checked before the input is touched, and a refusal leaves line unchanged.
// line.date is set by ReadWithDate before output is written, so if the write fails the date is
// already filled while the names and size are not.
uint32_t CompressKitFile(const std::string& input, const std::string& output, KitFileLine& line) {
  if (!KitNameProblem(BaseName(input)).empty() || !KitNameProblem(BaseName(output)).empty()) return winenv::kErrorInvalidName;
  std::string bytes;
  if (uint32_t err = ReadWithDate(input, bytes, line.date)) return err;
  const std::string name = BaseName(input);
  // SzddCompress is given the last character of the input's name, which is 'e' for "ap.exe".
  if (uint32_t err = winenv::HostWriteFileAtomic(output, SzddCompress(bytes, name.empty() ? ' ' : name.back())))
    return err;
  line.compressedName = BaseName(output);
  line.chunkNumber = 0;
  line.size = static_cast<int64_t>(bytes.size());
  line.expandedName = name;
  return 0;
}

// lines is cleared first. If a write fails partway, lines holds the lines of the parts already
// written.
uint32_t SplitKitFile(const std::string& input, const std::string& outFolder, const SplitOptions& options,
                      std::vector<KitFileLine>& lines) {
  lines.clear();
  // partSize is the divisor below, so it must be positive. perDisk 0 keeps every part on
  // firstDisk.
  if (options.partSize <= 0 || options.perDisk < 0) return winenv::kErrorInvalidParameter;
  std::string bytes;
  platform::base::TDateTime date = 0;
  if (uint32_t err = ReadWithDate(input, bytes, date)) return err;
  const std::string name = BaseName(input);
  const size_t dot = name.find_last_of('.');
  const std::string stem = dot == std::string::npos ? name : name.substr(0, dot);
  // "u" is appended unless u or U is already present, so "r" becomes "ru" and "rU" stays as it is.
  const std::string flags = options.flags.find_first_of("uU") == std::string::npos ? options.flags + "u" : options.flags;

  const size_t partSize = static_cast<size_t>(options.partSize);
  // A part named as the joined file itself would be deleted with the parts after the join:
  // refused before any part is written.
  const size_t parts = std::max<size_t>(1, (bytes.size() + partSize - 1) / partSize);
  auto nameOfPart = [&stem](size_t part) {
    char suffix[8];
    std::snprintf(suffix, sizeof suffix, ".%03zu", part);
    return stem + suffix;
  };
  if (!KitNameProblem(name).empty()) return winenv::kErrorInvalidName;
  for (size_t part = 1; part <= parts; ++part) {
    if (!KitNameProblem(nameOfPart(part)).empty()) return winenv::kErrorInvalidName;
    // Splitting "a.002" in 1000-byte parts gives stem "a", and part 2 would be "a.002" itself, so
    // the call answers 87 before any part exists.
    if (platform::base::SameText(nameOfPart(part), name)) return winenv::kErrorInvalidParameter;
  }
  // The "part == 1" test makes one pass for an empty input. min() clamps the offset so substr
  // cannot throw, and the last piece takes what is left: 25000 bytes give 10000, 10000 and 5000.
  for (size_t offset = 0, part = 1; offset < bytes.size() || part == 1; offset += partSize, ++part) {
    const std::string partName = nameOfPart(part);
    const std::string_view piece = std::string_view(bytes).substr(std::min(offset, bytes.size()), partSize);
    if (uint32_t err = winenv::HostWriteFileAtomic(outFolder + "/" + partName, piece)) return err;
    KitFileLine line;
    line.compressedName = partName;
    line.chunkNumber = static_cast<int>(part);
    // With firstDisk 1 and perDisk 2, parts 1 and 2 go on disk 1 and part 3 on disk 2.
    line.disk = options.firstDisk + (options.perDisk > 0 ? static_cast<int>((part - 1) / options.perDisk) : 0);
    line.path = options.path;
    line.size = static_cast<int64_t>(piece.size());
    line.date = date;
    line.flags = flags;
    // Only part 1 carries the joined file's name; every later part keeps its own name.
    line.expandedName = part == 1 ? name : partName;
    lines.push_back(line);
  }
  return 0;
}

// The output is laid out as the program, then each file's bytes, then the directory text
// "name:size:" per entry, then the magic and the directory length, each as 32 bits.
uint32_t AppendKitFiles(const std::string& program, const std::string& output, const std::vector<std::string>& files) {
  std::string bytes;
  if (uint32_t err = winenv::HostReadFile(program, bytes)) return err;
  std::string directory = "setup.exe:" + std::to_string(bytes.size()) + ":";
  // "setup.exe" is seeded into names, so a file named as the program is refused like any other
  // duplicate.
  std::vector<std::string> names{"setup.exe"};
  for (const std::string& file : files) {
    const std::string name = BaseName(file);
    // Every refusal returns before output is written, so an earlier output stays as it was.
    if (!KitNameProblem(name).empty()) return winenv::kErrorInvalidParameter;
    for (const std::string& seen : names) {
      if (platform::base::SameText(seen, name)) return winenv::kErrorInvalidParameter;
    }
    std::string data;
    if (uint32_t err = winenv::HostReadFile(file, data)) return err;
    bytes += data;
    directory += name + ":" + std::to_string(data.size()) + ":";
    names.push_back(name);
  }
  if (directory.size() > kPackedExeMaxDirectory) return winenv::kErrorInvalidParameter;
  auto le32 = [](uint32_t v) {
    std::string out(4, '\0');
    // The least significant byte comes first: 0x01020304 is written as 04 03 02 01.
    for (size_t i = 0; i < 4; ++i) out[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
    return out;
  };
  bytes += directory + le32(kPackedExeMagic) + le32(static_cast<uint32_t>(directory.size()));
  if (uint32_t err = winenv::HostWriteFileAtomic(output, bytes)) return err;
  ::chmod(output.c_str(), 0755);
  return 0;
}

}  // namespace setup::kit
