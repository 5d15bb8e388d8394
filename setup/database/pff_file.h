// File: setup/database/pff_file.h
// The packed archive ("PFF" file): a few small files in one file, with a scrambled list of
// contents and masked data, so that they travel on the distribution as one opaque file. The
// installer reads archives (the data-dictionary repair extracts its tool and fresh dictionary
// from "static\Fixer.pff"); setupkit writes them when the distribution is built.
//
// Layout: CRLF text lines "PFF", the time of writing, "1", the entry seed (scrambled with the
// fixed header seed), one pipe-list line per entry "name|size|date-time" and "end_text" (all
// scrambled with the entry seed, the generator carried from line to line), "end_text" in
// plain text; then the entries' bytes end to end, each masked.
//
//   TPFFFileList list;
//   list.Load("C:\\Kit\\static\\Fixer.pff");
//   if (TPFFFile* tool = list.FindFile("taverly.exe")) tool->SaveFile("C:\\Orlenne\\DDF");
//
// Format and size faults raise EAssertionFailed; files that cannot be opened, read or written
// raise EFOpenError / EFCreateError with the Windows error text. Setup thread only (the
// scrambler uses the common library's process-wide generator).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/datetime.h"

namespace setup {

using platform::base::TDateTime;

class TPFFFileList;

// The scrambler's constants (see ScrambleText). The reading direction undoes the writing
// direction because 2 * kScrambleAddend + 64 is a multiple of 95, and c - r + A never goes
// below zero since r = RandomLCG31() div kScrambleDivisor stays below 128.
inline constexpr int32_t kScrambleDivisor = 16777216;    // K: 2^24
inline constexpr int32_t kScrambleAddend = 158;          // A: 2 * 158 + 64 = 4 * 95
inline constexpr uint32_t kPffHeaderSeed = 0x2F6B1D43u;  // seeds the entry seed's line
inline constexpr uint32_t kPffDataMask = 0x5A3C96E1u;    // M: XORed over the data's words
// An entry holds at most this many bytes (the transfer buffer's size).
inline constexpr int64_t kPffMaxEntrySize = 150000;

// TPFFFile: one entry of an archive.
class TPFFFile {
public:
  TPFFFile(std::string fileName, int64_t size, int64_t offset, TDateTime dateTime,
           TPFFFileList* parent)
      : FFileName(std::move(fileName)), FSize(size), FOffset(offset), FDateTime(dateTime),
        FParent(parent) {}

  const std::string& FileName() const { return FFileName; }
  int64_t Size() const { return FSize; }
  int64_t Offset() const { return FOffset; }
  TDateTime DateTime() const { return FDateTime; }
  TPFFFileList* Parent() const { return FParent; }

  // SaveFile: writes the entry's bytes, unmasked, to folder + "\" + FileName (a trailing
  // backslash of the folder is ignored); the file is created or replaced so that it holds
  // exactly these bytes (written to a temporary name, then renamed over).
  void SaveFile(std::string_view folder) const;

private:
  friend class TPFFFileList;
  std::string FFileName;
  int64_t FSize;
  int64_t FOffset;  // from the start of the archive
  TDateTime FDateTime;
  TPFFFileList* FParent;
};

// TPFFFileList: the entries of one archive, in archive order.
class TPFFFileList {
public:
  TPFFFileList() = default;
  TPFFFileList(const TPFFFileList&) = delete;
  TPFFFileList& operator=(const TPFFFileList&) = delete;

  // Load: reads the archive's header and makes its entries. Refuses (EAssertionFailed) an
  // archive whose first line is not "PFF", one without "end_text", an entry above
  // kPffMaxEntrySize bytes or reaching past the archive's end, and a name with a path
  // separator, ":" or "..", so that extracting never writes outside its folder.
  void Load(std::string_view path);
  // Save: writes an archive of the files (Windows paths) to path. A missing file or one
  // above kPffMaxEntrySize bytes is refused before anything is written; the archive is
  // written to a temporary name and renamed over path when complete.
  void Save(std::string_view path, const std::vector<std::string>& files);

  // FindFile: the entry of that name (compared without regard to case), or nullptr.
  TPFFFile* FindFile(std::string_view fileName) const;
  int GetCount() const { return static_cast<int>(L.size()); }
  int Count() const { return GetCount(); }
  TPFFFile* GetPackedFile(int index) const;
  TPFFFile* PackedFile(int index) const { return GetPackedFile(index); }
  const std::string& SourceFile() const { return FSourceFile; }

private:
  std::vector<std::unique_ptr<TPFFFile>> L;
  std::string FSourceFile;
};

// The scrambling direction: reading undoes what writing did with the same seed.
enum class ScrambleDirection { kReading, kWriting };

// ScrambleText: seeds the common generator with seed and replaces each character from 32 to
// 126 by one shifted by RandomLCG31() div K (others stay and draw no number); seed becomes
// the generator's state.
void ScrambleText(std::string& text, uint32_t& seed, ScrambleDirection direction);
// ScrambleLines: ScrambleText on lines[first..], each line starting from the seed the line
// before left.
void ScrambleLines(std::vector<std::string>& lines, size_t first, uint32_t& seed,
                   ScrambleDirection direction);
// PackArchive: the bytes of an archive of the entries (name, bytes, date-time) with the
// given entry seed (below 2^31) and time of writing; Save calls it with a seed drawn from
// the clock and the mouse. Names must be bare file names of at most kPffMaxEntrySize bytes.
struct PffSource {
  std::string name;
  std::string data;
  TDateTime dateTime = 0;
};
std::string PackArchive(const std::vector<PffSource>& sources, uint32_t entrySeed,
                        TDateTime written);

// MaskData: XORs the first (size - 8) / 4 + 1 little-endian 32-bit words with the data mask
// when size >= 8, and only the first word when size is 5 to 7; nothing when size <= 4. The
// same call masks and unmasks.
void MaskData(void* buffer, int64_t size);

}  // namespace setup
