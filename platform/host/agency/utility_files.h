// File: platform/host/agency/utility_files.h
// The record files and rows the data-maintenance programs work on, beyond what the screens
// keep: an extension of the agency-data builder. For one agency it adds records to "pol",
// "memondx", "memodata" (variable length), "diandx", "diadata", "jcki" and "desc" (each file
// created when missing, with its index entry), a named insured and a contact in "extap"
// (with their rows), a company contact, and rows of Policy, SuspItem, SuspText, the claim
// tables and State. Layouts (offsets from 0; the agency is always 2 bytes):
//
//   pol       120 bytes  key 0 "0+12"   agency 0, policy number 2 (10, right-justified)
//   memondx    93 bytes  key 0 "0+8"    agency 0, memo number 2 (6)
//   memodata  variable   key 0 "0+12", key 1 "4+8 dup"   line 0 (4), agency 4, memo 6 (6),
//                        text from 12; memo 1 has three lines (a group of equal key-1
//                        values), memo 2 one line of 64,026 bytes
//   diandx    176 bytes  the diary index (diary_items.h): agency 0, item number 2 (9),
//                        assigned-to 16 (6); items 1 and 2
//   diadata  4016 bytes  key 0 "0+15", key 1 "4+11 dup"  line 0 (4), agency 4, item 6 (9);
//                        item 1 has three lines, item 2 one
//   jcki       99 bytes  key 0 "0+8"    agency 0, number 2 (6), date text 30 (6): numbers 1 to 4
//                        dated ":40729", ":40730", ":40731", ":40700"
//   desc       64 bytes  key 0 "0+8"    agency 0, code 2 (6)
//
//   platform::host::agency::AgencyData data;
//   platform::host::agency::AddUtilityData(data, Root() + "\\DATA\\", "01", "17");
//   ASSERT_EQ(data.Build(), "");
//
// Who may call it: tests and benchmarks of the data-maintenance programs.
#pragma once

#include <string>

#include "platform/host/agency/agency_data.h"
#include "platform/host/agency/diary_items.h"

namespace platform::host::agency {

// UtilityFile: one of the record files above.
struct UtilityFile {
  const char* name;       // the index key and file name ("pol")
  int32_t length;         // 0: variable-length records
  const char* keySpec;
  size_t agencyOffset;
};
inline constexpr UtilityFile kUtilityFiles[] = {
    {"pol", 120, "0+12", 0},           {"memondx", 93, "0+8", 0},   {"memodata", 0, "0+12;4+8 dup", 4},
    {"diandx", kDiaryIndexLength, kDiaryIndexKeys, 0},  {"diadata", 4016, "0+15;4+11 dup", 4},
    {"jcki", 99, "0+8", 0},            {"desc", 64, "0+8", 0},
};

// kJckiDates: the date texts of "jcki" records 1 to 4 of every agency.
inline constexpr const char* kJckiDates[] = {":40729", ":40730", ":40731", ":40700"};

// AddUtilityData: the records and rows above for agency, in the files of dataFolder (a Windows
// folder ending in a backslash); the named insured and contact belong to the agency's client.
void AddUtilityData(AgencyData& data, const std::string& dataFolder, const std::string& agency,
                    const std::string& client);

}  // namespace platform::host::agency
