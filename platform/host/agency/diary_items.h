// File: platform/host/agency/diary_items.h
// Diaries and submissions as the main program keeps them: a record of the diary index
// "diandx" and a row of SuspItem that agree on the agency, the item number and the code the
// item is assigned to. The index's layout (offsets from 0, 8-bit text):
//
//   agency 0 (2), item number 2 (9, right-justified), the letter "P" 15, assigned-to 16 (6,
//   right-justified); key 0 agency and item, key 1 item, key 2 assigned-to, key 3 agency, "P"
//   and assigned-to (the key the reassignment scans).
//
// SuspItem's ItemType is "T" for a diary and "S" for a submission; its statuses are those of
// StatusType (StatType "D") and SubStat.
//
//   AddDiaryItem(data, {"01", "1", kDiaryType, "  1", " JD", "2026-11-20"});
//   ASSERT_EQ(data.Build(), "");
//
// Who may call it: the sample agencies and the tests and benchmarks of the utilities.
#pragma once

#include <cstdint>
#include <string>

#include "platform/host/agency/agency_data.h"

namespace platform::host::agency {

inline constexpr const char* kDiaryIndexKey = "diandx";
inline constexpr int32_t kDiaryIndexLength = 176;
inline constexpr const char* kDiaryIndexKeys = "0+11;2+9 dup;16+6 dup;0+2,15+1,16+6 dup";
inline constexpr const char* kDiaryType = "T";
inline constexpr const char* kSubmissionType = "S";

// DiaryIndexRecord: the "diandx" record of an item (the number and code right-justified).
FixedRecord DiaryIndexRecord(const std::string& agency, const std::string& item, const std::string& assignedTo);

// DiaryItem: one diary or submission; an empty type leaves out its SuspItem row, an empty
// date its SuspenseDate ("yyyy-mm-dd").
struct DiaryItem {
  std::string agency;
  std::string item;
  std::string type = kDiaryType;
  std::string status;
  std::string assignedTo;
  std::string suspenseDate;
};

// AddDiaryItem: the item's "diandx" record (the file where the index file's "diandx" entry
// names it, made when missing) and its SuspItem row, with the same item number.
void AddDiaryItem(AgencyData& data, const DiaryItem& item);

}  // namespace platform::host::agency
