// File: platform/host/host_records.h
// The host's record files, read and written through the record manager (libKettrel.so):
// the index file of key and path pairs, and look-ups in the "ap" and "extap" files. Also the
// profile kinds the host knows (TApType and TExtApType) and the texts of record-manager
// statuses.
//
//   SetIndexEntry("riskdb", "C:\\ORLENNE\\DATA\\RISK");
//   std::string ap = IndexEntry("ap");           // "" when the key is not there
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace platform::host {

// Index file records: 75 bytes; bytes 0-3 unused (blank), key at 4 (8 bytes), path at 12
// (63 bytes), both blank-padded. Key 0 is the key field.
inline constexpr int32_t kIndexRecordLength = 75;

// IndexEntries: every pair of the index file, keys lower-cased and trimmed, paths trimmed;
// empty when the file cannot be read.
std::map<std::string, std::string> IndexEntries();
// IndexEntry: the path of a key (case-insensitive, trimmed); empty when missing.
std::string IndexEntry(std::string_view key);
// SetIndexEntry: stores a pair, creating the index file when missing. 0, or the record
// manager's status; a key longer than 8 or a path longer than 63 characters answers 28
// (refused, not cut).
[[nodiscard]] int16_t SetIndexEntry(std::string_view key, std::string_view path);

// StatusText: the readable text of a record-manager status ("Key value not found (4)").
std::string StatusText(int32_t status);

// Profile kinds (TApType 0..34; 34 is atInvalid).
struct ProfileKind {
  const char* name;      // "atClient"
  const char* fileNum;   // "001"; "000" for atInvalid
  const char* singular;  // "Client"
  const char* plural;    // "Clients"
  int32_t length;        // characters of a number of this kind
  char apType;           // kind byte that must match ('C' company, 'V' vendor), else 0
};
inline constexpr uint8_t kApTypeCount = 35;
inline constexpr uint8_t kAtInvalid = 34;
const ProfileKind& KindOf(uint8_t apType);  // atInvalid for values out of range
// KindOfFileNum: the first kind with that file number; atInvalid when none.
const ProfileKind& KindOfFileNum(std::string_view fileNum);
// KindOfCode: the kind of a profile code as the name search and the printed lists take it:
// a file number, or "003C" company and "003V" vendor.
const ProfileKind& KindOfCode(std::string_view code);

// Extension kinds (TExtApType 0..5; 4 is eatInvalid).
const ProfileKind& ExtKindOf(uint8_t extApType);
const ProfileKind& ExtKindOfFileNum(std::string_view fileNum);

// ApKey: the 16-byte "ap" key: file number, "000", agency (2), number in its stored form at
// width 6 ("2", "002" and " 2" give "     2"; an agency's own code right-justified),
// sequence.
std::string ApKey(std::string_view fileNum, std::string_view agency, std::string_view number,
                  std::string_view seq = "00");
// ExtApKey: the 19-byte "extap" key: kind, agency (2), parent and item in their stored forms (6,
// right-justified), sequence.
std::string ExtApKey(std::string_view fileNum, std::string_view agency, std::string_view parent,
                     std::string_view item, std::string_view seq = "00");

// ReadRecord: reads the record of a key from the record file the index names under fileKey
// ("ap", "extap"); 0 and the record, 4 when absent, 12 when the index names no file, else
// the record manager's status.
int16_t ReadRecord(std::string_view fileKey, std::string_view key, std::string& record);
// LookupApName: the name of a profile of a kind, for LoadApRecord: 0 found, 4 not on file
// (also when the kind byte does not match), else a status.
int16_t LookupApName(uint8_t apType, std::string_view agency, std::string_view number, std::string& name);

// A profile or item a name search lists: its number (trimmed), name and alpha code.
struct SearchHit {
  std::string number;
  std::string name;
  std::string alpha;
};
// SameNumber: two numbers alike however they are typed ("7", "007", " 7"); texts that are not
// numbers compare as texts, ignoring case and surrounding blanks.
bool SameNumber(std::string_view a, std::string_view b);
// SearchMatches: a person's search text finds the record: its number (however typed), or the
// start of its name or alpha code (case-insensitive); a blank text finds every record.
bool SearchMatches(const SearchHit& hit, std::string_view typed);

// ApProfile: the main record ("00") of a profile: its number (trimmed), names and address.
struct ApProfile {
  std::string number;
  std::string alpha;
  std::string name;
  std::string address1;
  std::string address2;
  std::string city;
  std::string state;
  std::string zip;
  std::string zipExt;
};
// ProfileRecords: the main records of a kind ("009"; kindByte 'C' or 'V' for "003", else 0) of
// the agency (every agency's for "004"), in key order. Empty when none or the file cannot be
// read.
std::vector<ApProfile> ProfileRecords(std::string_view fileNum, char kindByte, std::string_view agency);

// FindProfilesByName: the profiles of a kind of the agency that a search text finds
// (SearchMatches), in number order.
std::vector<SearchHit> FindProfilesByName(std::string_view fileNum, char kindByte, std::string_view agency,
                                          std::string_view start);
// FindItemsByName: the same for the "extap" items of a kind under a parent.
std::vector<SearchHit> FindItemsByName(std::string_view fileNum, std::string_view agency, std::string_view parent,
                                       std::string_view start);

}  // namespace platform::host
