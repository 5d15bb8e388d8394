// File: common/shell_link.cpp
#include "common/shell_link.h"

#include <array>
#include <cstring>
#include <vector>

#include "platform/base/errors.h"
#include "platform/base/text.h"

namespace common {

namespace {

// The header is 76 bytes: size, 16-byte class id, flags at 20, attributes at 24, times at 28, 36
// and 44, file size at 52, icon index at 56, show command at 60, then hot key and reserved words
// up to 76.
constexpr uint32_t kHeaderSize = 0x4C;
constexpr std::array<uint8_t, 16> kLinkClsid = {0x01, 0x14, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00,
                                                0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46};

// LinkFlags
constexpr uint32_t kHasLinkInfo = 0x00000002;
constexpr uint32_t kHasName = 0x00000004;
constexpr uint32_t kHasRelativePath = 0x00000008;
constexpr uint32_t kHasWorkingDir = 0x00000010;
constexpr uint32_t kHasArguments = 0x00000020;
constexpr uint32_t kHasIconLocation = 0x00000040;
constexpr uint32_t kIsUnicode = 0x00000080;
constexpr uint32_t kHasExpString = 0x00000200;

// LinkInfoFlags
constexpr uint32_t kVolumeIdAndLocalBasePath = 0x1;
constexpr uint32_t kCommonNetworkRelativeLinkAndPathSuffix = 0x2;
constexpr uint32_t kLinkInfoHeaderSize = 0x1C;

// 0x314 = 788 bytes: size and signature (8), the target as 260 ANSI bytes (260) and as 260 UTF-16
// units (520).
constexpr uint32_t kEnvironmentBlockSize = 0x314;
constexpr uint32_t kEnvironmentBlockSignature = 0xA0000001;
constexpr size_t kEnvironmentTargetChars = 260;

// ---- little-endian writing ----

void Put16(std::string& out, uint16_t v) {
  // Low byte first throughout: Put32(out, 0x4C) appends 4C 00 00 00.
  out += static_cast<char>(v & 0xFF);
  out += static_cast<char>(v >> 8);
}

void Put32(std::string& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

void Put64(std::string& out, uint64_t v) {
  Put32(out, static_cast<uint32_t>(v));
  Put32(out, static_cast<uint32_t>(v >> 32));
}

void PutZ(std::string& out, std::string_view s) {
  out += s;
  out += '\0';
}

// A StringData entry: a 16-bit character count and the UTF-16LE characters.
void PutCountedUnicode(std::string& out, std::string_view ansi) {
  std::u16string wide = platform::base::AnsiToWide(ansi);
  // The count field is 16 bits, so the limit applies to UTF-16 units after conversion.
  if (wide.size() > 0xFFFF) throw platform::base::Exception("Shortcut text is too long");
  Put16(out, static_cast<uint16_t>(wide.size()));
  for (char16_t c : wide) Put16(out, static_cast<uint16_t>(c));
}

bool IsDrivePath(std::string_view p) {
  // Only letter, colon, backslash make a drive path; "C:" or "C:x" does not, so such a target is
  // stored in the environment block instead.
  return p.size() >= 3 && platform::base::IsAsciiAlpha(p[0]) && p[1] == ':' && p[2] == '\\';
}

bool IsUncPath(std::string_view p) { return p.size() > 2 && p[0] == '\\' && p[1] == '\\'; }

// Splits "\\server\share\rest" into the share "\\server\share" and "rest". A share root written
// with its backslash ("\\server\share\") keeps it in the share, so the target reads back as it
// was written (the reader joins share and suffix with a backslash only when there is a suffix).
void SplitUnc(std::string_view p, std::string& share, std::string& rest) {
  size_t serverEnd = p.find('\\', 2);
  size_t shareEnd = serverEnd == std::string_view::npos ? serverEnd : p.find('\\', serverEnd + 1);
  // A backslash ending the text stays in the share: "\\srv\sh\" gives share "\\srv\sh\" and no
  // rest, while "\\srv\sh\\" gives share "\\srv\sh" and rest "\".
  if (shareEnd != std::string_view::npos && shareEnd + 1 == p.size()) shareEnd = std::string_view::npos;
  share = std::string(p.substr(0, shareEnd));
  rest = shareEnd == std::string_view::npos ? std::string() : std::string(p.substr(shareEnd + 1));
}

std::string BuildLinkInfo(const TShellLink& link) {
  std::string body;  // everything after the 28-byte LinkInfo header
  uint32_t flags = 0;
  // Every offset counts from the start of the LinkInfo, so the first record sits at 0x1C, just
  // after the seven header words; offsets of absent records stay zero.
  uint32_t volumeIdOffset = 0, localBasePathOffset = 0, networkOffset = 0, suffixOffset = 0;
  if (IsUncPath(link.Target)) {
    std::string share, rest;
    SplitUnc(link.Target, share, rest);
    flags = kCommonNetworkRelativeLinkAndPathSuffix;
    networkOffset = kLinkInfoHeaderSize;
    const uint32_t networkSize = 0x14 + static_cast<uint32_t>(share.size()) + 1;
    Put32(body, networkSize);
    Put32(body, 0);     // flags: no device name, no provider type
    Put32(body, 0x14);  // NetNameOffset
    Put32(body, 0);     // DeviceNameOffset
    Put32(body, 0);     // NetworkProviderType
    PutZ(body, share);
    suffixOffset = kLinkInfoHeaderSize + static_cast<uint32_t>(body.size());
    PutZ(body, rest);
  } else {
    flags = kVolumeIdAndLocalBasePath;
    volumeIdOffset = kLinkInfoHeaderSize;
    const uint32_t volumeIdSize = 0x10 + static_cast<uint32_t>(link.VolumeLabel.size()) + 1;
    Put32(body, volumeIdSize);
    Put32(body, link.DriveType);
    Put32(body, link.DriveSerialNumber);
    Put32(body, 0x10);  // VolumeLabelOffset
    PutZ(body, link.VolumeLabel);
    localBasePathOffset = kLinkInfoHeaderSize + static_cast<uint32_t>(body.size());
    // The whole drive target goes into the local base path with an empty suffix, so the reader's
    // base + suffix gives it back unchanged.
    PutZ(body, link.Target);
    suffixOffset = kLinkInfoHeaderSize + static_cast<uint32_t>(body.size());
    PutZ(body, "");
  }
  std::string info;
  Put32(info, kLinkInfoHeaderSize + static_cast<uint32_t>(body.size()));
  Put32(info, kLinkInfoHeaderSize);
  Put32(info, flags);
  Put32(info, volumeIdOffset);
  Put32(info, localBasePathOffset);
  Put32(info, networkOffset);
  Put32(info, suffixOffset);
  return info + body;
}

std::string BuildEnvironmentBlock(std::string_view target) {
  // The 260-byte ANSI field needs room for a zero, which the reader requires, so 259 characters is
  // the longest target accepted.
  if (target.size() >= kEnvironmentTargetChars) {
    throw platform::base::Exception("Shortcut target is too long: " + std::string(target));
  }
  std::string block;
  Put32(block, kEnvironmentBlockSize);
  Put32(block, kEnvironmentBlockSignature);
  std::string ansi(target);
  ansi.resize(kEnvironmentTargetChars, '\0');
  block += ansi;
  std::u16string wide = platform::base::AnsiToWide(target);
  wide.resize(kEnvironmentTargetChars, u'\0');
  for (char16_t c : wide) Put16(block, static_cast<uint16_t>(c));
  return block;
}

// ---- reading ----

class Reader {
public:
  explicit Reader(std::string_view bytes) : bytes_(bytes) {}
  // Written as two comparisons so offset + n cannot overflow; the U8 to U64 reads check nothing
  // themselves and rely on an earlier Has.
  bool Has(size_t offset, size_t n) const { return offset <= bytes_.size() && n <= bytes_.size() - offset; }
  uint32_t U8(size_t o) const { return static_cast<uint8_t>(bytes_[o]); }
  uint16_t U16(size_t o) const { return static_cast<uint16_t>(U8(o) | (U8(o + 1) << 8)); }
  uint32_t U32(size_t o) const { return U16(o) | (static_cast<uint32_t>(U16(o + 2)) << 16); }
  uint64_t U64(size_t o) const { return U32(o) | (static_cast<uint64_t>(U32(o + 4)) << 32); }
  // A zero-terminated 8-bit string at o, within limit; false when unterminated.
  bool Z(size_t o, size_t limit, std::string& out) const {
    // limit is exclusive and also clipped to the buffer, so a string running past its record or
    // the bytes fails rather than being cut short.
    for (size_t i = o; i < limit && i < bytes_.size(); ++i) {
      if (bytes_[i] == '\0') {
        out = std::string(bytes_.substr(o, i - o));
        return true;
      }
    }
    return false;
  }
  std::string_view bytes_;
};

bool ReadLinkInfo(const Reader& r, size_t at, size_t& next, std::string& target) {
  if (!r.Has(at, kLinkInfoHeaderSize)) return false;
  const uint32_t size = r.U32(at);
  // size must cover the header and lie inside the bytes; end then bounds every string read below,
  // so offsets pointing outside the record fail.
  if (size < kLinkInfoHeaderSize || !r.Has(at, size)) return false;
  const size_t end = at + size;
  const uint32_t flags = r.U32(at + 8);
  std::string suffix;
  // Both kinds read the suffix: a drive link appends it to the base path, a network link joins it
  // to the share with one backslash unless it is empty.
  if (!r.Z(at + r.U32(at + 24), end, suffix)) return false;
  if (flags & kVolumeIdAndLocalBasePath) {
    std::string base;
    if (!r.Z(at + r.U32(at + 16), end, base)) return false;
    target = base + suffix;
  } else if (flags & kCommonNetworkRelativeLinkAndPathSuffix) {
    const size_t network = at + r.U32(at + 20);
    if (!r.Has(network, 0x14)) return false;
    std::string share;
    if (!r.Z(network + r.U32(network + 8), end, share)) return false;
    target = suffix.empty() ? share : share + "\\" + suffix;
  } else {
    return false;
  }
  next = end;
  return true;
}

bool ReadCountedUnicode(const Reader& r, size_t& at, std::string& out) {
  if (!r.Has(at, 2)) return false;
  const size_t count = r.U16(at);
  // count is at most 0xFFFF, so count * 2 cannot overflow; at moves only after a full read.
  if (!r.Has(at + 2, count * 2)) return false;
  std::u16string wide;
  for (size_t i = 0; i < count; ++i) wide += static_cast<char16_t>(r.U16(at + 2 + 2 * i));
  out = platform::base::WideToAnsi(wide);
  at += 2 + count * 2;
  return true;
}

}  // namespace

std::string BuildShellLink(const TShellLink& link) {
  // A drive or UNC target goes in the link info, any other non-empty target (a web address) in the
  // environment block; an empty target writes neither.
  const bool isPath = IsDrivePath(link.Target) || IsUncPath(link.Target);
  uint32_t flags = kIsUnicode;
  if (isPath) flags |= kHasLinkInfo;
  if (!link.Description.empty()) flags |= kHasName;
  if (!link.RelativePath.empty()) flags |= kHasRelativePath;
  if (!link.WorkingDirectory.empty()) flags |= kHasWorkingDir;
  if (!link.Arguments.empty()) flags |= kHasArguments;
  if (!link.IconLocation.empty()) flags |= kHasIconLocation;
  if (!isPath && !link.Target.empty()) flags |= kHasExpString;

  // Sections follow the fixed order ReadShellLink reads them in: header, link info, the five
  // strings, extra block, then the zero terminal block.
  std::string out;
  Put32(out, kHeaderSize);
  out.append(reinterpret_cast<const char*>(kLinkClsid.data()), kLinkClsid.size());
  Put32(out, flags);
  Put32(out, link.FileAttributes);
  Put64(out, link.CreationTime);
  Put64(out, link.AccessTime);
  Put64(out, link.WriteTime);
  Put32(out, link.FileSize);
  Put32(out, static_cast<uint32_t>(link.IconIndex));
  Put32(out, link.ShowCommand);
  Put16(out, 0);  // HotKey
  Put16(out, 0);  // Reserved1
  Put32(out, 0);  // Reserved2
  Put32(out, 0);  // Reserved3

  if (flags & kHasLinkInfo) out += BuildLinkInfo(link);
  if (flags & kHasName) PutCountedUnicode(out, link.Description);
  if (flags & kHasRelativePath) PutCountedUnicode(out, link.RelativePath);
  if (flags & kHasWorkingDir) PutCountedUnicode(out, link.WorkingDirectory);
  if (flags & kHasArguments) PutCountedUnicode(out, link.Arguments);
  if (flags & kHasIconLocation) PutCountedUnicode(out, link.IconLocation);
  if (flags & kHasExpString) out += BuildEnvironmentBlock(link.Target);
  Put32(out, 0);  // terminal block
  return out;
}

bool ReadShellLink(std::string_view bytes, TShellLink& link) {
  const Reader r(bytes);
  if (!r.Has(0, kHeaderSize) || r.U32(0) != kHeaderSize ||
      std::memcmp(bytes.data() + 4, kLinkClsid.data(), kLinkClsid.size()) != 0) {
    return false;
  }
  // link is cleared only after the header checks pass, so a later failure can leave it partly
  // filled.
  link = TShellLink{};
  const uint32_t flags = r.U32(20);
  if (!(flags & kIsUnicode)) return false;  // this reader knows the Unicode form only
  link.FileAttributes = r.U32(24);
  link.CreationTime = r.U64(28);
  link.AccessTime = r.U64(36);
  link.WriteTime = r.U64(44);
  link.FileSize = r.U32(52);
  link.IconIndex = static_cast<int32_t>(r.U32(56));
  link.ShowCommand = r.U32(60);
  size_t at = kHeaderSize;
  // An item-ID list is a 16-bit size and that many bytes, stepped over unread.
  if (flags & 0x1) {  // HasLinkTargetIDList: skipped
    if (!r.Has(at, 2)) return false;
    at += 2 + r.U16(at);
  }
  if (flags & kHasLinkInfo) {
    if (!ReadLinkInfo(r, at, at, link.Target)) return false;
  }
  const std::pair<uint32_t, std::string*> strings[] = {
      {kHasName, &link.Description},         {kHasRelativePath, &link.RelativePath},
      {kHasWorkingDir, &link.WorkingDirectory}, {kHasArguments, &link.Arguments},
      {kHasIconLocation, &link.IconLocation},
  };
  for (const auto& [flag, field] : strings) {
    if ((flags & flag) && !ReadCountedUnicode(r, at, *field)) return false;
  }
  // Extra data blocks up to the terminal block.
  while (true) {
    if (!r.Has(at, 4)) return false;
    const uint32_t size = r.U32(at);
    // A size below 4 is the terminal block (written as 0) and ends a successful read; sizes 4 to 7
    // cannot hold a signature and are refused.
    if (size < 4) return true;
    if (size < 8 || !r.Has(at, size)) return false;
    // The environment block supplies Target only when the link info gave none, so a drive or UNC
    // target takes precedence; other blocks are skipped by size.
    if (r.U32(at + 4) == kEnvironmentBlockSignature && size == kEnvironmentBlockSize &&
        link.Target.empty()) {
      // The ANSI copy at offset 8 must hold its zero within its 260 bytes.
      if (!r.Z(at + 8, at + 8 + kEnvironmentTargetChars, link.Target)) return false;
    }
    at += size;
  }
}

std::string RelativeLinkPath(std::string_view linkFile, std::string_view target) {
  if (!(IsDrivePath(linkFile) || IsUncPath(linkFile)) || !(IsDrivePath(target) || IsUncPath(target))) {
    return {};
  }
  std::vector<std::string> from = platform::base::Split(linkFile, '\\');
  std::vector<std::string> to = platform::base::Split(target, '\\');
  from.pop_back();  // the link's own file name
  // The root: "C:" or the four leading parts "", "", server, share.
  const size_t rootParts = IsUncPath(target) ? 4 : 1;
  // A UNC target compares four root parts, so a drive link against a UNC target fails on "C:"
  // versus "", and the reverse likewise; the target needs a part beyond its root.
  if (from.size() < rootParts || to.size() <= rootParts) return {};
  for (size_t i = 0; i < rootParts; ++i) {
    if (!platform::base::SameText(from[i], to[i])) return {};
  }
  size_t common = rootParts;
  // common + 1 < to.size() keeps the target's last part, its file name, out of the shared prefix,
  // so it is always written.
  while (common < from.size() && common + 1 < to.size() && platform::base::SameText(from[common], to[common])) {
    ++common;
  }
  std::string rel;
  if (common == from.size()) rel = ".\\";
  // One "..\" per link folder beyond the shared part, then the rest of the target:
  // "C:\links\tool.lnk" to "C:\prog\tool.exe" shares only "C:", giving "..\prog\tool.exe".
  for (size_t i = common; i < from.size(); ++i) rel += "..\\";
  for (size_t i = common; i < to.size(); ++i) {
    rel += to[i];
    if (i + 1 < to.size()) rel += "\\";
  }
  return rel;
}

}  // namespace common
