// File: platform/host/agency/diary_items.cpp
#include "platform/host/agency/diary_items.h"

#include "platform/base/text.h"

namespace platform::host::agency {

namespace {
constexpr size_t kItemWidth = 9;
}  // namespace

FixedRecord DiaryIndexRecord(const std::string& agency, const std::string& item, const std::string& assignedTo) {
  FixedRecord record(kDiaryIndexLength);
  // The item number fills bytes 2 to 10 with the same width as the SuspItem row's ItemNum; bytes
  // 11 to 14 are not written here.
  record.Text(0, 2, agency).Number(2, kItemWidth, item).Byte(15, 'P').Number(16, 6, assignedTo);
  return record;
}

void AddDiaryItem(AgencyData& data, const DiaryItem& item) {
  // The index file is ensured before every record is added, so the first item in the data creates
  // it.
  data.RecordFile(kDiaryIndexKey, "", kDiaryIndexLength, kDiaryIndexKeys);
  data.Record(kDiaryIndexKey, DiaryIndexRecord(item.agency, item.item, item.assignedTo));
  // With an empty type, only the index record is added.
  if (item.type.empty()) return;
  Columns row = {{"AgyCode", item.agency},
                 {"ItemNum", platform::base::PadLeft(platform::base::Trim(item.item), kItemWidth)},
                 {"ItemType", item.type},
                 {"Status", item.status},
                 {"AssignedTo", item.assignedTo}};
  if (!item.suspenseDate.empty()) row.emplace_back("SuspenseDate", item.suspenseDate);
  data.Row("SuspItem", row);
}

}  // namespace platform::host::agency
