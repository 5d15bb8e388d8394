/*
 * Reads a numbered string from a program file. LoadModuleString reads the first two bytes; if they
 * are "MZ" it reads the whole file and ReadLayout finds the sections and the resource directory.
 * PeStringResource then walks the resource tree (type 6, then block, then language) to a data
 * entry and steps through the block's sixteen length-prefixed UTF-16 strings. Any other file falls
 * back to the "<id>=<text>" table at SidecarPath, read by SidecarString. Every image read goes
 * through ImageReader's bounds checks, so a short or damaged image yields nullopt and finally "".
 */
#include "common/module_strings.h"

#include <charconv>
#include <string>

#include "platform/base/text.h"
#include "platform/winenv/files.h"

namespace common {
namespace {

// A bounds-checked little-endian reader over a file image.
class ImageReader {
public:
  // Only a view is kept, so the bytes must outlive the reader.
  explicit ImageReader(std::string_view bytes) : bytes_(bytes) {}

  std::optional<uint16_t> U16(uint64_t offset) const {
    // Comparing against size minus offset avoids the overflow that offset + 2 could cause near
    // 2^64. For a size of 10, offset 9 fails and offset 8 passes.
    if (offset > bytes_.size() || bytes_.size() - offset < 2) return std::nullopt;
    return static_cast<uint16_t>(Byte(offset) | Byte(offset + 1) << 8);
  }
  std::optional<uint32_t> U32(uint64_t offset) const {
    if (offset > bytes_.size() || bytes_.size() - offset < 4) return std::nullopt;
    return Byte(offset) | Byte(offset + 1) << 8 | Byte(offset + 2) << 16 |
           static_cast<uint32_t>(Byte(offset + 3)) << 24;
  }
  // A zero length at offset == size counts as present.
  bool Has(uint64_t offset, uint64_t length) const {
    return offset <= bytes_.size() && bytes_.size() - offset >= length;
  }

private:
  // The cast through unsigned char keeps bytes of 0x80 and up from sign-extending into the upper
  // bits.
  uint32_t Byte(uint64_t offset) const { return static_cast<unsigned char>(bytes_[offset]); }
  std::string_view bytes_;
};

constexpr uint32_t kResourceTypeString = 6;   // RT_STRING
constexpr uint32_t kLanguageNeutral = 0;
constexpr uint32_t kLanguageUsEnglish = 0x409;
// In an entry's name the bit marks a string name; in its target it marks a subdirectory rather
// than a data entry.
constexpr uint32_t kSubdirectoryBit = 0x80000000u;

// Filled from the 40-byte section header: virtual size at +8, address at +12, raw size at +16, raw
// offset at +20.
struct Section {
  uint32_t virtualAddress = 0;
  uint32_t virtualSize = 0;
  uint32_t rawSize = 0;
  uint32_t rawOffset = 0;
};

// The parts of an image needed to find its resources.
struct PeLayout {
  std::vector<Section> sections;
  uint32_t resourceRva = 0;
};

// The header at the offset stored at 0x3C is a 4-byte signature, then a 20-byte COFF header
// (section count at +2, optional-header size at +16), then the optional header. Its magic picks
// where the directory count and the 8-byte data directories lie; the resource directory is entry
// 2.
std::optional<PeLayout> ReadLayout(const ImageReader& r) {
  if (r.U16(0) != 0x5A4D) return std::nullopt;  // "MZ"
  auto peOffset = r.U32(0x3C);
  if (!peOffset || r.U32(*peOffset) != 0x00004550u) return std::nullopt;  // "PE\0\0"
  const uint64_t coff = uint64_t{*peOffset} + 4;
  auto sectionCount = r.U16(coff + 2);
  auto optionalSize = r.U16(coff + 16);
  if (!sectionCount || !optionalSize) return std::nullopt;
  const uint64_t optional = coff + 20;
  auto magic = r.U16(optional);
  if (!magic) return std::nullopt;
  uint64_t countAt = 0, directoriesAt = 0;
  if (*magic == 0x10B) {         // PE32
    countAt = optional + 92;
    directoriesAt = optional + 96;
  } else if (*magic == 0x20B) {  // PE32+
    countAt = optional + 108;
    directoriesAt = optional + 112;
  } else {
    return std::nullopt;
  }
  auto directoryCount = r.U32(countAt);
  if (!directoryCount || *directoryCount < 3) return std::nullopt;
  auto resourceRva = r.U32(directoriesAt + 2 * 8);
  if (!resourceRva || *resourceRva == 0) return std::nullopt;
  // The resource entry must end inside the declared optional header, which needs a size of at
  // least 120 for PE32 and 136 for PE32+.
  if (directoriesAt + 3 * 8 > optional + *optionalSize) return std::nullopt;

  PeLayout layout;
  layout.resourceRva = *resourceRva;
  const uint64_t table = optional + *optionalSize;
  // The whole table is checked once here, so the unchecked dereferences below cannot reach past
  // the end.
  if (!r.Has(table, uint64_t{*sectionCount} * 40)) return std::nullopt;
  for (uint32_t i = 0; i < *sectionCount; ++i) {
    const uint64_t at = table + uint64_t{i} * 40;
    layout.sections.push_back({*r.U32(at + 12), *r.U32(at + 8), *r.U32(at + 16), *r.U32(at + 20)});
  }
  return layout;
}

// FileOffset: where the bytes of a relative virtual address lie in the file.
std::optional<uint64_t> FileOffset(const PeLayout& layout, uint64_t rva) {
  // The first section holding the address wins. Raw size, not virtual size, bounds it because only
  // raw bytes exist in the file: address 0x3010 in a section at 0x3000 with raw offset 0x400 gives
  // 0x410.
  for (const Section& s : layout.sections) {
    if (rva < s.virtualAddress) continue;
    const uint64_t within = rva - s.virtualAddress;
    if (within < s.rawSize) return uint64_t{s.rawOffset} + within;
  }
  return std::nullopt;
}

struct DirectoryEntry {
  uint32_t id = 0;
  uint32_t target = 0;  // offset from the resource root; kSubdirectoryBit marks a directory
};

// Entries: the numbered entries of the resource directory at offset `at` of the file.
std::optional<std::vector<DirectoryEntry>> Entries(const ImageReader& r, uint64_t at) {
  // A directory header is 16 bytes: named count at +12, numbered count at +14. The 8-byte named
  // entries come first, so numbered ones start after them.
  auto named = r.U16(at + 12);
  auto numbered = r.U16(at + 14);
  if (!named || !numbered) return std::nullopt;
  const uint64_t first = at + 16 + uint64_t{*named} * 8;
  if (!r.Has(first, uint64_t{*numbered} * 8)) return std::nullopt;
  std::vector<DirectoryEntry> entries;
  for (uint32_t i = 0; i < *numbered; ++i) {
    const uint32_t name = *r.U32(first + uint64_t{i} * 8);
    if (name & kSubdirectoryBit) continue;  // a named entry among the numbered ones
    entries.push_back({name & 0xFFFF, *r.U32(first + uint64_t{i} * 8 + 4)});
  }
  return entries;
}

std::optional<uint32_t> Subdirectory(const std::vector<DirectoryEntry>& entries, uint32_t id) {
  for (const DirectoryEntry& e : entries) {
    // The offset is returned without the bit and relative to the resource root; callers add the
    // root.
    if (e.id == id && (e.target & kSubdirectoryBit)) return e.target & ~kSubdirectoryBit;
  }
  return std::nullopt;
}

// ChooseLanguage: the data entry of the preferred language among the leaves.
std::optional<uint32_t> ChooseLanguage(const std::vector<DirectoryEntry>& entries) {
  // Neutral (0) is tried before US English (0x409), then any leaf. A subdirectory is skipped
  // because a language entry must point at data.
  for (uint32_t wanted : {kLanguageNeutral, kLanguageUsEnglish}) {
    for (const DirectoryEntry& e : entries) {
      if (e.id == wanted && !(e.target & kSubdirectoryBit)) return e.target;
    }
  }
  for (const DirectoryEntry& e : entries) {
    if (!(e.target & kSubdirectoryBit)) return e.target;
  }
  return std::nullopt;
}

}  // namespace

// A dot counts only after the last slash: "C:\a.b\setup" becomes "C:\a.b\setup.strings" and
// "setup.exe" becomes "setup.strings".
std::string SidecarPath(std::string_view moduleFile) {
  const size_t dot = moduleFile.rfind('.');
  const size_t slash = moduleFile.find_last_of("\\/");
  if (dot != std::string_view::npos && (slash == std::string_view::npos || dot > slash)) {
    moduleFile = moduleFile.substr(0, dot);
  }
  return std::string(moduleFile) + ".strings";
}

bool IsPeImage(std::string_view image) { return ReadLayout(ImageReader(image)).has_value(); }

std::optional<std::string> PeStringResource(std::string_view image, uint32_t id) {
  const ImageReader r(image);
  auto layout = ReadLayout(r);
  if (!layout) return std::nullopt;
  auto root = FileOffset(*layout, layout->resourceRva);
  if (!root) return std::nullopt;

  // Type, then block (16 strings per block, numbered from 1), then language.
  auto types = Entries(r, *root);
  if (!types) return std::nullopt;
  auto typeDir = Subdirectory(*types, kResourceTypeString);
  if (!typeDir) return std::nullopt;
  auto blocks = Entries(r, *root + *typeDir);
  if (!blocks) return std::nullopt;
  // Blocks are numbered from 1, sixteen ids each: 742 >> 4 = 46, so block 47, position 742 & 15 =
  // 6.
  auto blockDir = Subdirectory(*blocks, (id >> 4) + 1);
  if (!blockDir) return std::nullopt;
  auto languages = Entries(r, *root + *blockDir);
  if (!languages) return std::nullopt;
  auto leaf = ChooseLanguage(*languages);
  if (!leaf) return std::nullopt;

  // A data entry holds an address and a size, not a root-relative offset, so the address is mapped
  // through the sections again.
  auto dataRva = r.U32(*root + *leaf);
  auto dataSize = r.U32(*root + *leaf + 4);
  if (!dataRva || !dataSize) return std::nullopt;
  auto data = FileOffset(*layout, *dataRva);
  if (!data || !r.Has(*data, *dataSize)) return std::nullopt;

  // The block: 16 strings, each a 16-bit length and that many UTF-16 code units.
  uint64_t at = *data;
  const uint64_t end = *data + *dataSize;
  // The strings before the wanted one are skipped by their lengths. Every step is checked against
  // the block's end, not just the file's.
  for (uint32_t index = 0; index <= (id & 15); ++index) {
    if (at + 2 > end) return std::nullopt;
    const uint16_t length = *r.U16(at);
    at += 2;
    if (at + uint64_t{length} * 2 > end) return std::nullopt;
    if (index == (id & 15)) {
      // An empty string counts as absent.
      if (length == 0) return std::nullopt;
      std::u16string wide(length, u'\0');
      for (uint16_t i = 0; i < length; ++i) wide[i] = static_cast<char16_t>(*r.U16(at + i * 2u));
      return platform::base::WideToAnsi(wide);
    }
    at += uint64_t{length} * 2;
  }
  return std::nullopt;
}

// The first matching line wins, and text after the first '=' is kept whole, trailing spaces
// included. A key with anything but digits, or above 2^32 - 1, makes from_chars fail, so the line
// is skipped.
std::optional<std::string> SidecarString(std::string_view table, uint32_t id) {
  for (const std::string& raw : platform::base::Split(table, '\n')) {
    std::string_view line = raw;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty() || line.front() == ';') continue;
    const size_t eq = line.find('=');
    if (eq == std::string_view::npos) continue;
    const std::string key = platform::base::Trim(line.substr(0, eq));
    uint32_t lineId = 0;
    auto [end, ec] = std::from_chars(key.data(), key.data() + key.size(), lineId);
    if (ec != std::errc() || end != key.data() + key.size() || key.empty()) continue;
    if (lineId == id) return std::string(line.substr(eq + 1));
  }
  return std::nullopt;
}

namespace {

// StartsAsImage: whether the file begins as an image ("MZ"). A program of this machine that is
// no image keeps its strings in its sidecar table, so it is not read whole (a setup program is
// megabytes).
bool StartsAsImage(std::string_view moduleFile) {
  namespace winenv = platform::winenv;
  winenv::WinFile file;
  char magic[2] = {};
  size_t done = 0;
  // An open or read failure also answers false, so a missing "setup.exe" still finds
  // "setup.strings".
  return file.Open(moduleFile, winenv::kGenericRead, winenv::kShareRead | winenv::kShareWrite,
                   winenv::Disposition::kOpenExisting) == 0 &&
         file.Read(magic, sizeof magic, done) == 0 && done == sizeof magic && magic[0] == 'M' && magic[1] == 'Z';
}

}  // namespace

std::string LoadModuleString(std::string_view moduleFile, uint32_t id) {
  std::optional<std::string> text;
  std::string image;
  // A file that starts with "MZ" but fails the PE checks also falls back to the sidecar table.
  if (StartsAsImage(moduleFile) && platform::winenv::ReadWholeFile(moduleFile, image) == 0 && IsPeImage(image)) {
    text = PeStringResource(image, id);
  } else {
    std::string table;
    if (platform::winenv::ReadWholeFile(SidecarPath(moduleFile), table) == 0) {
      text = SidecarString(table, id);
    }
  }
  if (!text) return {};
  // The cut is applied to the converted text.
  if (text->size() > kModuleStringMax) text->resize(kModuleStringMax);
  return *text;
}

}  // namespace common
