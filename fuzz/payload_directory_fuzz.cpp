// Appended-file payload directory: any bytes parse without a crash; a directory taken as sound
// names only plain file names whose bytes lie, end to end from byte 0, inside the program file.
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_target.h"
#include "setup/sources/packed_exe.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view directory = fuzz::AsText(data, size);
  // The program file as large as the directory's own lengths ask, and one byte off.
  for (int64_t fileSize : {int64_t{1000}, int64_t{1000000}, static_cast<int64_t>(size) + 8}) {
    std::vector<setup::PackedEntry> entries;
    if (!setup::ParsePackedDirectory(directory, fileSize, entries).empty()) continue;
    int64_t offset = 0;
    for (const setup::PackedEntry& e : entries) {
      fuzz::Check(!e.name.empty() && e.name.find_first_of("\\/:") == std::string::npos &&
                      e.name.find("..") == std::string::npos,
                  "a sound directory names only plain file names");
      fuzz::Check(e.offset == offset && e.length >= 0, "entries lie end to end from byte 0");
      offset += e.length;
    }
    fuzz::Check(offset + static_cast<int64_t>(size) + 8 == fileSize, "the lengths add up to the file");
  }
  return 0;
}
