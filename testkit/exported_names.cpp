// File: testkit/exported_names.cpp
#include "testkit/exported_names.h"

#include <elf.h>

#include <cstring>
#include <fstream>

namespace testkit {

std::vector<std::string> ExportedNames(const std::string& hostPath) {
  // One read of the whole file: the libraries of a sanitizer build are around 100 MB, which a
  // character-wise copy takes seconds over.
  std::ifstream in(hostPath, std::ios::binary | std::ios::ate);
  // An unopenable file gives size 0 and an empty image, and a failed read clears it, so the header
  // check below returns an empty list.
  const std::streamoff size = in ? static_cast<std::streamoff>(in.tellg()) : 0;
  std::string image(size > 0 ? static_cast<size_t>(size) : 0, '\0');
  in.seekg(0);
  if (!in.read(image.data(), static_cast<std::streamsize>(image.size()))) image.clear();
  std::vector<std::string> names;
  Elf64_Ehdr header;
  if (image.size() < sizeof header) return names;
  std::memcpy(&header, image.data(), sizeof header);
  if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 || header.e_ident[EI_CLASS] != ELFCLASS64) return names;
  // Reads the header of section i; it is false when i is past e_shnum, or when the header or the
  // section's contents run past the image.
  const auto section = [&](size_t i, Elf64_Shdr& s) {
    const size_t at = header.e_shoff + i * sizeof s;
    if (i >= header.e_shnum || at + sizeof s > image.size()) return false;
    std::memcpy(&s, image.data() + at, sizeof s);
    return s.sh_offset + s.sh_size <= image.size();
  };
  for (size_t i = 0; i < header.e_shnum; ++i) {
    Elf64_Shdr symbols;
    Elf64_Shdr strings;
    // Only SHT_DYNSYM sections are read, and each finds its string table through sh_link.
    if (!section(i, symbols) || symbols.sh_type != SHT_DYNSYM || !section(symbols.sh_link, strings)) continue;
    for (size_t at = symbols.sh_offset; at + sizeof(Elf64_Sym) <= symbols.sh_offset + symbols.sh_size;
         at += sizeof(Elf64_Sym)) {
      Elf64_Sym sym;
      std::memcpy(&sym, image.data() + at, sizeof sym);
      const unsigned bind = ELF64_ST_BIND(sym.st_info);
      // Undefined symbols (imports), local symbols and names whose offset lies outside the string
      // table are skipped.
      if (sym.st_shndx == SHN_UNDEF || (bind != STB_GLOBAL && bind != STB_WEAK) || sym.st_name >= strings.sh_size) {
        continue;
      }
      const char* name = image.data() + strings.sh_offset + sym.st_name;
      // strnlen bounds the name by the rest of the string table, so a name without a terminator
      // stops at the table's end.
      names.emplace_back(name, strnlen(name, strings.sh_size - sym.st_name));
    }
  }
  return names;
}

std::vector<std::string> CxxNames(const std::vector<std::string>& names) {
  std::vector<std::string> cxx;
  for (const std::string& name : names) {
    // rfind at position 0 is a prefix test: names beginning "_Z" are mangled C++ names.
    if (name.rfind("_Z", 0) == 0) cxx.push_back(name);
  }
  return cxx;
}

}  // namespace testkit
