// File: setup/database/pff_file.cpp
#include "setup/database/pff_file.h"

#include "common/random_numbers.h"
#include "common/string_functions.h"
#include "platform/base/clock.h"
#include "platform/base/errors.h"
#include "platform/base/number_text.h"
#include "platform/base/text.h"
#include "platform/winenv/files.h"
#include "platform/winenv/win_error.h"

namespace setup {

namespace winenv = platform::winenv;
using platform::base::Assert;
using platform::base::EAssertionFailed;

namespace {

// Load checks lines[0] against this text exactly, and PackArchive writes it unscrambled.
constexpr std::string_view kMagic = "PFF";
// This text ends the list of contents twice. The scrambled copy stops Load's entry loop, and the
// plain copy marks the header's end for ReadHeaderLines.
constexpr std::string_view kEndText = "end_text";
constexpr size_t kEntrySeedLine = 3;
constexpr size_t kFirstEntryLine = 4;
// The header is read in chunks; a header longer than this is not one of ours.
constexpr size_t kMaxHeaderBytes = 4 * 1024 * 1024;

// Every format refusal ends its message with the archive's path.
[[noreturn]] void Refuse(const std::string& why, std::string_view path) {
  throw EAssertionFailed(why + ": " + std::string(path));
}

[[noreturn]] void RaiseOpenError(uint32_t code, std::string_view path) {
  throw platform::base::EFOpenError("Cannot open file \"" + std::string(path) + "\". " +
                                    winenv::Win32ErrorText(code));
}

[[noreturn]] void RaiseCreateError(uint32_t code, std::string_view path) {
  throw platform::base::EFCreateError("Cannot create file \"" + std::string(path) + "\". " +
                                      winenv::Win32ErrorText(code));
}

// Keeps what follows the last backslash, slash or colon, so "C:\Build\tiny.ddf" gives "tiny.ddf"
// and "C:x" gives "x".
std::string NameOf(std::string_view path) {
  const size_t slash = path.find_last_of("\\/:");
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

// An entry name is a bare file name: extracting it can never leave its folder.
bool SafeEntryName(std::string_view name) {
  // Any "..", not only a whole name of "..", is refused, so "a..b" fails too.
  return !name.empty() && name.find_first_of("\\/:") == std::string_view::npos &&
         name.find("..") == std::string_view::npos;
}

bool ParseDecimal(std::string_view text, int64_t limit, int64_t& out) {
  // At most 18 digits keeps value * 10 + digit within int64_t, since 18 nines are below 2^63. Any
  // sign or other non-digit fails, so "-5" is refused.
  if (text.empty() || text.size() > 18) return false;
  int64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  if (value > limit) return false;
  out = value;
  return true;
}

// ReadHeaderLines: the CRLF lines from the archive's start up to and including the first line
// equal to "end_text"; headerBytes is their byte count with the line ends.
bool ReadHeaderLines(winenv::WinFile& file, std::vector<std::string>& lines,
                     int64_t& headerBytes) {
  // pending carries the bytes after the last complete line, so a line or CRLF split across two
  // chunks is joined before the search.
  std::string pending;
  char chunk[4096];
  headerBytes = 0;
  for (;;) {
    size_t done = 0;
    const uint32_t rc = file.Read(chunk, sizeof chunk, done);
    if (rc != 0) return false;
    if (done == 0) return false;  // the end of the file before "end_text"
    pending.append(chunk, done);
    size_t start = 0;
    for (size_t eol; (eol = pending.find("\r\n", start)) != std::string::npos; start = eol + 2) {
      lines.emplace_back(pending, start, eol - start);
      // headerBytes ends as the offset of the first entry's data, which begins right after the
      // plain "end_text" line.
      headerBytes += static_cast<int64_t>(eol - start) + 2;
      if (lines.back() == kEndText) return true;
    }
    pending.erase(0, start);
    // The unfinished tail counts too, so a file with no CRLF at all still stops past
    // kMaxHeaderBytes.
    if (headerBytes + static_cast<int64_t>(pending.size()) > static_cast<int64_t>(kMaxHeaderBytes))
      return false;
  }
}

}  // namespace

void ScrambleText(std::string& text, uint32_t& seed, ScrambleDirection direction) {
  // The generator is process-wide. Seeding it here and reading its state back at the end lets
  // ScrambleLines continue one line's sequence into the next.
  common::SetRandomSeed(seed);
  for (char& ch : text) {
    const int c = static_cast<unsigned char>(ch);
    // Characters outside 32..126 draw no number, so both directions draw the same sequence
    // whatever the text holds.
    if (c < 32 || c > 126) continue;
    const int r = common::RandomLCG31() / kScrambleDivisor;
    const int shifted = direction == ScrambleDirection::kReading ? c + r + kScrambleAddend
                                                                 : c - r + kScrambleAddend;
    // With r = 5, writing 'a' (97) gives (97 - 5 + 158) % 95 + 32 = 92, and reading 92 gives (92 +
    // 5 + 158) % 95 + 32 = 97. The two steps together add 348, which is 63 modulo 95, and (c + 63)
    // % 95 + 32 equals c for every c from 32 to 126.
    ch = static_cast<char>(shifted % 95 + 32);
  }
  common::GetRandomSeed(seed);
}

void ScrambleLines(std::vector<std::string>& lines, size_t first, uint32_t& seed,
                   ScrambleDirection direction) {
  for (size_t i = first; i < lines.size(); ++i) ScrambleText(lines[i], seed, direction);
}

void MaskData(void* buffer, int64_t size) {
  int64_t n = (size - 8) / 4;  // toward zero: sizes 5 to 7 give 0, 4 and below give < 0
  if (n < 0) return;
  if (n > 900000000) n = 900000000;
  auto* bytes = static_cast<unsigned char*>(buffer);
  // Words 0 to n are masked, n + 1 in all. Size 12 gives n = 1 and masks bytes 0 to 7. From size 8
  // up, the last masked word ends at or before size - 4, so the final 4 to 7 bytes stay plain.
  for (int64_t i = 0; i <= n; ++i) {
    unsigned char* w = bytes + i * 4;
    // The word is assembled little-endian by hand, so the result does not depend on the host's
    // byte order or the buffer's alignment.
    const uint32_t word = static_cast<uint32_t>(w[0]) | static_cast<uint32_t>(w[1]) << 8 |
                          static_cast<uint32_t>(w[2]) << 16 | static_cast<uint32_t>(w[3]) << 24;
    const uint32_t masked = word ^ kPffDataMask;
    w[0] = static_cast<unsigned char>(masked);
    w[1] = static_cast<unsigned char>(masked >> 8);
    w[2] = static_cast<unsigned char>(masked >> 16);
    w[3] = static_cast<unsigned char>(masked >> 24);
  }
}

void TPFFFile::SaveFile(std::string_view folder) const {
  // The bytes come from the parent's SourceFile, so an entry works only while the list that made
  // it is alive.
  Assert(FParent != nullptr, "Packed file has no archive: " + FFileName);
  Assert(FSize >= 0 && FSize <= kPffMaxEntrySize, "Packed file too large: " + FFileName);
  // Size and name are checked again here because the constructor accepts any values.
  Assert(SafeEntryName(FFileName), "Packed file name not allowed: " + FFileName);
  const std::string& source = FParent->SourceFile();
  winenv::WinFile file;
  uint32_t rc = file.Open(source, winenv::kGenericRead, winenv::kShareRead,
                          winenv::Disposition::kOpenExisting);
  if (rc != 0) RaiseOpenError(rc, source);
  std::string data(static_cast<size_t>(FSize), '\0');
  size_t done = 0;
  rc = file.Seek(FOffset);
  if (rc == 0) rc = file.Read(data.data(), data.size(), done);
  if (rc != 0) RaiseOpenError(rc, source);
  // A short read means the archive is shorter than the entry claims, and it throws before anything
  // is written.
  if (done != data.size())
    throw platform::base::EFOpenError("Read beyond end of file: " + source);
  file.Close();
  // The same call with the same size undoes the masking PackArchive applied.
  MaskData(data.data(), FSize);
  // A trailing backslash on folder is dropped first, so "C:\Out\" and "C:\Out" give the same
  // target.
  const std::string target = platform::base::ExcludeTrailingBackslash(folder) + "\\" + FFileName;
  rc = winenv::WriteWholeFile(target, data);
  if (rc != 0) RaiseCreateError(rc, target);
}

void TPFFFileList::Load(std::string_view path) {
  // L is cleared now and replaced only at the end, so a refused archive leaves the list empty,
  // though FSourceFile still names it.
  L.clear();
  FSourceFile = std::string(path);
  winenv::WinFile file;
  uint32_t rc = file.Open(path, winenv::kGenericRead, winenv::kShareRead,
                          winenv::Disposition::kOpenExisting);
  if (rc != 0) RaiseOpenError(rc, path);
  int64_t fileSize = 0;
  rc = file.Size(fileSize);
  if (rc != 0) RaiseOpenError(rc, path);
  std::vector<std::string> lines;
  int64_t offset = 0;
  if (!ReadHeaderLines(file, lines, offset)) Refuse("Packed archive has no end_text", path);
  file.Close();
  Assert(!lines.empty() && lines[0] == kMagic, "Assertion failure");
  // The seed line plus at least one later line are needed.
  if (lines.size() <= kFirstEntryLine) Refuse("Packed archive has no entry seed", path);

  uint32_t headerSeed = kPffHeaderSeed;
  ScrambleText(lines[kEntrySeedLine], headerSeed, ScrambleDirection::kReading);
  int64_t entrySeed = 0;
  // The accepted range 0 to 0x7FFFFFFF matches what PackArchive writes after clearing the seed's
  // top bit.
  if (!ParseDecimal(lines[kEntrySeedLine], 0x7FFFFFFF, entrySeed))
    Refuse("Packed archive has a bad entry seed", path);
  uint32_t seed = static_cast<uint32_t>(entrySeed);
  // This also garbles the plain last "end_text", but the loop below stops at the unscrambled one
  // before it.
  ScrambleLines(lines, kFirstEntryLine, seed, ScrambleDirection::kReading);

  std::vector<std::unique_ptr<TPFFFile>> entries;
  bool ended = false;
  for (size_t i = kFirstEntryLine; i < lines.size(); ++i) {
    if (lines[i] == kEndText) {
      ended = true;
      break;
    }
    common::StringList items;
    common::SplitPipeList(lines[i], items);
    int64_t size = 0;
    double dateTime = 0;
    // Sizes up to 1000 times the limit parse, so an oversized number reaches the "too large"
    // refusal instead of "bad entry line".
    if (items.size() != 3 || !ParseDecimal(items[1], kPffMaxEntrySize * 1000, size) ||
        !platform::base::TryStrToFloat(items[2], dateTime))
      Refuse("Packed archive has a bad entry line", path);
    if (!SafeEntryName(items[0])) Refuse("Packed file name not allowed: " + items[0], path);
    if (size > kPffMaxEntrySize) Refuse("Packed file too large: " + items[0], path);
    // Entries lie end to end, so each offset is the header bytes plus all earlier sizes. A 17-byte
    // first entry puts the second 17 bytes later.
    if (offset + size > fileSize)
      Refuse("Packed file past the end of the archive: " + items[0], path);
    entries.push_back(std::make_unique<TPFFFile>(items[0], size, offset, dateTime, this));
    offset += size;
  }
  if (!ended) Refuse("Packed archive has no scrambled end_text", path);
  L = std::move(entries);
}

std::string PackArchive(const std::vector<PffSource>& sources, uint32_t entrySeed,
                        TDateTime written) {
  std::vector<std::string> lines{std::string(kMagic), platform::base::DateTimeToStr(written), "1"};
  uint32_t seed = entrySeed & 0x7FFFFFFFu;
  std::string seedLine = std::to_string(seed);
  uint32_t headerSeed = kPffHeaderSeed;
  ScrambleText(seedLine, headerSeed, ScrambleDirection::kWriting);
  lines.push_back(seedLine);
  for (const PffSource& s : sources) {
    Assert(static_cast<int64_t>(s.data.size()) <= kPffMaxEntrySize, "Too large: " + s.name);
    Assert(SafeEntryName(s.name), "Packed file name not allowed: " + s.name);
    lines.push_back(common::JoinPipeList(
        {s.name, std::to_string(s.data.size()), platform::base::FloatToStr(s.dateTime)}));
  }
  // The scrambled "end_text" goes in before ScrambleLines and the plain one after, giving Load
  // both ends it looks for.
  lines.emplace_back(kEndText);
  ScrambleLines(lines, kFirstEntryLine, seed, ScrambleDirection::kWriting);
  lines.emplace_back(kEndText);

  std::string archive;
  for (const std::string& line : lines) archive += line + "\r\n";
  // The data follows in entry-line order, which is what lets Load derive offsets by summing sizes.
  for (const PffSource& s : sources) {
    std::string data = s.data;
    MaskData(data.data(), static_cast<int64_t>(data.size()));
    archive += data;
  }
  return archive;
}

void TPFFFileList::Save(std::string_view path, const std::vector<std::string>& files) {
  std::vector<PffSource> sources;
  // Every file is read before anything is written, so a missing or oversized one throws with path
  // untouched.
  for (const std::string& f : files) {
    if (!winenv::FileExists(f)) throw EAssertionFailed("Not found: " + f);
    PffSource s{NameOf(f), {}, 0};
    int64_t size = 0;
    uint32_t rc = winenv::GetFileSize64(f, size);
    if (rc == 0) rc = winenv::GetLastWriteTime(f, s.dateTime);
    if (rc != 0) RaiseOpenError(rc, f);
    Assert(size <= kPffMaxEntrySize, "Too large: " + f);
    rc = winenv::ReadWholeFile(f, s.data);
    if (rc != 0) RaiseOpenError(rc, f);
    sources.push_back(std::move(s));
  }
  // The entry seed is the generator's state after RandomizeSeeds.
  common::RandomizeSeeds();
  uint32_t state = 0;
  common::GetRandomSeed(state);
  const std::string archive = PackArchive(sources, state, platform::base::GetClock().Now());
  const uint32_t rc = winenv::WriteWholeFile(path, archive);
  if (rc != 0) RaiseCreateError(rc, path);
  // Reloading makes this list describe the archive just written, with SourceFile set to path.
  Load(path);
}

TPFFFile* TPFFFileList::FindFile(std::string_view fileName) const {
  // The search is linear and the first case-insensitive match wins.
  for (const auto& entry : L)
    if (platform::base::SameText(entry->FileName(), fileName)) return entry.get();
  return nullptr;
}

TPFFFile* TPFFFileList::GetPackedFile(int index) const {
  // Unlike FindFile, an out-of-range index throws instead of returning nullptr.
  if (index < 0 || index >= GetCount()) throw platform::base::ListIndexError(index);
  return L[static_cast<size_t>(index)].get();
}

}  // namespace setup
