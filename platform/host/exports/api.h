// File: platform/host/exports/api.h
// Conventions shared by the C interfaces of the main program's stand-in (norlmain) and its
// sibling libraries. Every function is declared extern "C" inside namespace
// platform::host::api: its exported symbol is the plain name ("GetOrlfilePath"), while C++
// code names it platform::host::api::GetOrlfilePath, so these short names never clash with
// the system's own functions.
//
// Texts: zero-terminated 8-bit (Windows-1252) texts, except
//   - utility: length-prefixed short strings (platform/base/short_string.h): byte 0 the
//     length, up to 255 bytes follow; a text result is written into a 256-byte buffer that the
//     caller passes as the first argument;
//   - pkm_cb NameOfExtApProfile and LengthOfExtApProfile: the file number as zero-terminated
//     16-bit text.
// A text result returned as a pointer points into storage of the library that stays valid
// until the next call of the same function; callers copy it at once. (Every call comes on
// the main program's user-interface thread.)
// Booleans are one byte (0 false, else true); characters are one 8-bit char.
// Nothing here throws: every function catches, logs and answers its documented failure.
#pragma once

#include <cstdint>

#define CORVANE_HOST_API __attribute__((visibility("default")))

namespace platform::host::api {

// TApLookupRequest: the request LoadApRecord reads and fills: a TApType byte and eleven
// short strings. The caller puts "000" in field[0], the number in field[1] and "00" in
// field[2]; when found, field[4] holds the record's name.
struct TApLookupRequest {
  uint8_t apType;
  unsigned char field[11][256];
};
static_assert(sizeof(TApLookupRequest) == 1 + 11 * 256);

// TExtApLookup: the record LoadExtApRecord reads and fills: zero-terminated fixed fields for
// the extension file number, the item number padded to 6 and the sequence, then the item's
// name (up to 25 characters) placed by the call. The parent is the host's current client.
struct TExtApLookup {
  char fileNum[4];
  char number[7];
  char seq[3];
  char name[26];
};
static_assert(sizeof(TExtApLookup) == 40);

// Rights indexes of GetSecuritySettings' four-integer array.
enum SecurityRight : int { kRightDelete = 0, kRightEdit = 1, kRightAdd = 2, kRightView = 3 };

}  // namespace platform::host::api
