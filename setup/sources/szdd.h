// File: setup/sources/szdd.h
// The SZDD format of the distribution's compression tool ("COMPRESS.EXE -r"): a 14-byte
// header ("SZDD" 88 F0 27 33, mode 'A', the file name's last character, the expanded length as
// 32 bits little-endian) and an LZSS stream: a flag byte whose bits, lowest first, say for the
// next eight items whether each is a literal byte (1) or a match (0) of two bytes: a 12-bit
// window position (low byte, then the high nibble of the second byte) and a length of 3 to 18
// (the low nibble + 3). The 4096-byte window starts filled with blanks and is written from
// position 4096 - 16.
//
//   std::string packed = SzddCompress(bytes, 'e');   // what setupkit compress writes
//   std::string back;
//   SzddExpand(packed, back) == SzddStatus::kOk;      // back == bytes
//
// Callers: the copy engine's expansion step and setupkit.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace setup {

inline constexpr size_t kSzddHeaderSize = 14;

enum class SzddStatus {
  kOk,
  kNotSzdd,    // no SZDD signature: the bytes are not compressed (copied as they are)
  kTruncated,  // the stream ends inside a match, or before the header's length is reached
  kCorrupt,    // the header is damaged or announces more than the packed bytes can give, or
               // the stream holds more than the header's length
  kReadFailed,   // SzddExpandStream: reading the packed bytes failed
  kWriteFailed,  // SzddExpandStream: writing the output failed
};

// Where a streamed expansion reads its packed bytes (up to size into buffer; done < size only
// at the end; false when the read failed) and writes its output (false when that failed).
using SzddRead = std::function<bool(void* buffer, size_t size, size_t& done)>;
using SzddWrite = std::function<bool(const char* data, size_t size)>;

// SzddMaxExpandedLength: the most a stream of packedSize bytes (header included) can expand
// to: nine bytes for every byte after the header.
size_t SzddMaxExpandedLength(size_t packedSize);

// SzddMaxPackedLength: the most an SZDD file (header included) that expands to expandedLength
// bytes can hold: every byte a literal, with a flag byte for every eight.
uint64_t SzddMaxPackedLength(uint64_t expandedLength);

// IsSzdd: the bytes start with the SZDD signature.
bool IsSzdd(std::string_view bytes);

// SzddExpandedLength: the length the header announces (0 when not SZDD).
uint32_t SzddExpandedLength(std::string_view bytes);

// SzddExpand: the expanded bytes of an SZDD file into out (replaced). kOk only when the stream
// decodes to exactly the header's length; otherwise out holds what was decoded. A header
// length above SzddMaxExpandedLength is kCorrupt at once.
[[nodiscard]] SzddStatus SzddExpand(std::string_view packed, std::string& out);

// SzddExpandStream: expands the SZDD stream of packedSize bytes (header included) that read
// gives, from its start, writing the output through write in pieces as it is decoded: only
// the 4096-byte window and two buffers of 64 KiB are held, whatever the file's length. The
// statuses of SzddExpand (the header's length checked against packedSize before anything is
// decoded), plus kReadFailed and kWriteFailed; a stream found damaged has had what was decoded
// before the damage written.
[[nodiscard]] SzddStatus SzddExpandStream(uint64_t packedSize, const SzddRead& read, const SzddWrite& write);

// SzddCompress: the SZDD form of data, with real matches (greedy, longest match within the
// window); lastChar is the character the compressed file's name replaces by "_".
std::string SzddCompress(std::string_view data, char lastChar);

}  // namespace setup
