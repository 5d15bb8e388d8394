// File: utilities/reassign/diary_runs.cpp
// The diary and submission runs of the main form: open items moved from one assigned-to
// code to another in the diary index file and in SuspItem, and old open items closed in
// SuspItem. Whether an item is open follows from its status and the status tables.
#include <cstring>
#include <string>
#include <vector>

#include "platform/base/datetime.h"
#include "platform/base/stored_code.h"
#include "platform/base/text.h"
#include "platform/kettrel/kettrel_api.h"
#include "platform/ui/dialogs.h"
#include "utilities/reassign/main_form.h"
#include "utilities/reassign/sql_text.h"
#include "utilities/reassign/utility_calls.h"

namespace reassign {

using platform::base::IntToStr;
using platform::base::kProfileCodeWidth;
using platform::base::Trim;
using platform::base::TrimRight;

namespace {

constexpr size_t kSuspBuffer = 340;
constexpr size_t kSuspKey0Length = 11;  // agency and item number
// Byte layout of a diary index record as read here: agency in bytes 0-1, the item number in the 9
// bytes from offset 2, the flag byte at 15 and the 6-byte assigned-to code from 16.
constexpr size_t kItemOffset = 2;
constexpr size_t kItemWidth = 9;
constexpr size_t kFlagOffset = 15;
constexpr size_t kAssignedOffset = 16;
constexpr size_t kAssignedWidth = 6;
constexpr int16_t kAssignedKey = 3;  // agency, flag "P", assigned-to
constexpr const char* kOpen = "OPN";
constexpr const char* kClosed = "CLS";

// Key3Of: the bytes of key 3 of a diary index record.
std::string Key3Of(const std::vector<char>& record) {
  // Joins bytes 0-1, byte 15 and bytes 16-21 into 9 bytes, e.g. agency "AB", flag 'P', assigned "
  // J01" gives "ABP   J01". It can only equal a start key built from a two-character agency.
  return std::string(record.data(), 2) + record[kFlagOffset] +
         std::string(record.data() + kAssignedOffset, kAssignedWidth);
}

}  // namespace

// SetStatusQuery: pvStatusTypeQuery over the statuses of an item type (SubStat for
// submissions "S", the "D" rows of StatusType for the others) meeting a condition.
void TForm2::SetStatusQuery(const std::string& itemType, const std::string& condition) {
  // Only the SQL and the "D" type are set here. Callers bind the parameters named in condition
  // before Open.
  SetQueryDatabase(pvStatusTypeQuery);
  if (itemType == "S") {
    pvStatusTypeQuery.SetSQL("Select * from SubStat where " + condition);
  } else {
    pvStatusTypeQuery.SetSQL("Select * from StatusType where StatType = :StatType and " + condition);
    pvStatusTypeQuery.ParamByName("StatType").SetAsString("D");
  }
}

// Leaves pvSuspItem open on the matched row so the caller can read ItemType and then Close it.
// With no row, "OPN" is returned and Eof stays true.
std::string TForm2::GetSuspStatus(const std::string& agency, const std::string& item) {
  SetQueryDatabase(pvSuspItem);
  pvSuspItem.SetSQL("Select * from SuspItem where AgyCode = :Agy and ItemNum = :Item");
  pvSuspItem.ParamByName("Agy").SetAsString(agency);
  pvSuspItem.ParamByName("Item").SetAsString(item);
  pvSuspItem.Open();
  if (pvSuspItem.Eof()) return kOpen;
  return TrimRight(pvSuspItem.FieldByName("Status").AsString());
}

// "OPN" and "CLS" are decided without a query. Any other status is looked up in the type's table,
// and IsClosed decides the result.
bool TForm2::IsTypeOpen(const std::string& agency, const std::string& status, const std::string& itemType,
                        bool* notListed) {
  if (notListed != nullptr) *notListed = false;
  if (status == kOpen) return true;
  if (status == kClosed) return false;
  SetStatusQuery(itemType, "Number = :Status");
  pvStatusTypeQuery.ParamByName("Status").SetAsString(status);
  pvStatusTypeQuery.Open();
  // A status the table does not list counts as open; notListed reports that case to the caller.
  bool open = true;
  if (pvStatusTypeQuery.Eof()) {
    if (notListed != nullptr) *notListed = true;
    WriteLog("No Results [" + agency + "][" + status + "][" + itemType + "] from [" +
             StatementText(pvStatusTypeQuery) + "]");
  } else {
    open = !pvStatusTypeQuery.FieldByName("IsClosed").AsBoolean();
  }
  pvStatusTypeQuery.Close();
  return open;
}

// Builds a "Status = ..." or "Status in (...)" clause over every status counted as open. The
// values travel in params, not in the SQL text.
StatusCondition TForm2::GetStatusTypeQuery(const std::string& agency, const std::string& itemType) {
  (void)agency;  // the status tables are the same for every agency
  SetStatusQuery(itemType, "IsClosed = :Closed");
  pvStatusTypeQuery.ParamByName("Closed").SetAsBoolean(false);
  pvStatusTypeQuery.Open();
  // "OPN" is always open and "CLS" never, whatever the tables say.
  std::vector<std::string> statuses{kOpen};
  for (pvStatusTypeQuery.First(); !pvStatusTypeQuery.Eof(); pvStatusTypeQuery.Next()) {
    std::string number = TrimRight(pvStatusTypeQuery.FieldByName("Number").AsString());
    // "CLS" is dropped even if a table row marks it not closed.
    if (number == kClosed) continue;
    bool known = false;
    // Linear duplicate check, which also skips a table row numbered "OPN" since it is already
    // first.
    for (const std::string& s : statuses) known = known || s == number;
    if (!known) statuses.push_back(number);
  }
  pvStatusTypeQuery.Close();
  StatusCondition condition;
  for (size_t i = 0; i < statuses.size(); ++i) {
    std::string name = "St" + IntToStr(static_cast<int64_t>(i));
    condition.sql += (i == 0 ? "" : ", ") + (":" + name);
    condition.params.emplace_back(name, statuses[i]);
  }
  // E.g. statuses {OPN, A1, B2} give "Status in (:St0, :St1, :St2)" with params St0=OPN, St1=A1,
  // St2=B2; with only OPN it is "Status = :St0".
  condition.sql = statuses.size() == 1 ? "Status = " + condition.sql : "Status in (" + condition.sql + ")";
  return condition;
}

// Moves one SuspItem row by agency and item, whatever its status, and returns the row count the
// driver reports.
int64_t TForm2::MoveSuspItemRow(const std::string& agency, const std::string& item, const std::string& to) {
  SetQueryDatabase(PvQuery1);
  PvQuery1.SetSQL("Update SuspItem set AssignedTo = :NewValue where AgyCode = :Agy and ItemNum = :Item");
  PvQuery1.ParamByName("NewValue").SetAsString(to);
  PvQuery1.ParamByName("Agy").SetAsString(agency);
  PvQuery1.ParamByName("Item").SetAsString(item);
  WriteLog(StatementText(PvQuery1));
  PvQuery1.ExecSQL();
  return PvQuery1.RowsAffected();
}

// setSql must use :NewValue, since that parameter is bound unconditionally. extraSql is appended
// after the status clause, so it starts with " and", and every name in extraParams must appear in
// it. Only rows of the given type whose status is open are touched.
int64_t TForm2::UpdateSuspItems(const std::string& setSql, const std::string& setValue, const std::string& agency,
                                const std::string& itemType, const std::string& extraSql,
                                const std::vector<std::pair<std::string, std::string>>& extraParams) {
  StatusCondition open = GetStatusTypeQuery(agency, itemType);
  SetQueryDatabase(PvQuery1);
  // The parentheses keep the status clause together, so extraSql's "and" cannot split it.
  PvQuery1.SetSQL("Update SuspItem set " + setSql + " where AgyCode = :Agy and ItemType = :ItemType and (" +
                  open.sql + ")" + extraSql);
  PvQuery1.ParamByName("NewValue").SetAsString(setValue);
  PvQuery1.ParamByName("Agy").SetAsString(agency);
  PvQuery1.ParamByName("ItemType").SetAsString(itemType);
  for (const auto& [name, value] : open.params) PvQuery1.ParamByName(name).SetAsString(value);
  for (const auto& [name, value] : extraParams) PvQuery1.ParamByName(name).SetAsString(value);
  WriteLog(StatementText(PvQuery1));
  WriteLog("in DSN [" + SqlName() + "]");
  SetStatus("Running Query");
  PvQuery1.ExecSQL();
  return PvQuery1.RowsAffected();
}

// Two passes: first the diary index file is walked on key 3 and each open item assigned to from is
// rewritten to to. Then SuspItem rows of types "T" and "S" are moved by SQL. The run returns
// kNotStarted if agency or to is blank.
RunEnd TForm2::ChangeSuspItemAssigned(const std::string& agency, const std::string& to, const std::string& from) {
  return RunGuarded({"DiaryNDX", "SuspItem"}, [&] {
    WriteLog("changing Diary/Submission (agy [" + agency + "] from [" + from + "] to [" + to + "])");
    // from is not checked, so a blank from moves items with a blank assigned-to code.
    for (const auto& [value, message] : {std::pair{agency, "The \"Agy\" field may not be empty"},
                                         std::pair{to, "The \"To\" field may not be empty"}}) {
      if (Trim(value).empty()) {
        WriteLog(message);
        CloseLog();
        ShowMsg(message);
        return RunEnd::kNotStarted;
      }
    }
    if (!OpenSusp() || !FileWritable("diandx", "Susp") || !TablesWritable({"SuspItem"})) return Abandon();

    // Key 3 prefix agency + "P" + from, right-aligned in 6 characters, e.g. "AB" and "J01" give
    // "ABP   J01".
    const std::string startKey = agency + "P" + host_calls::LeftPad(Trim(from), static_cast<int32_t>(kAssignedWidth));
    std::vector<char> record(kSuspBuffer);
    std::vector<char> key(256, ' ');
    std::memcpy(key.data(), startKey.data(), startKey.size());
    int64_t read = 0;
    int64_t moved = 0;
    int32_t len = static_cast<int32_t>(record.size());
    // Positions on the first record whose key 3 is at or after the prefix. The key buffer is
    // space-filled past the prefix.
    int16_t status = btrGetGreaterOrEqual(susp_.read, record.data(), &len, key.data(), kAssignedKey, 0);
    while (status == 0) {
      ++read;
      const std::string item(record.data() + kItemOffset, kItemWidth);
      Progress(item + "(" + IntToStr(read) + ":0)");
      // Records come in key-3 order, so the first one outside the prefix ends the walk.
      if (Key3Of(record) != startKey) break;
      const std::string itemStatus = GetSuspStatus(agency, item);
      // Read before Close at the next lines; after Close the row's fields are gone.
      const bool hasRow = !pvSuspItem.Eof();
      const std::string itemType = hasRow ? TrimRight(pvSuspItem.FieldByName("ItemType").AsString()) : "";
      // The file's code is re-padded to kProfileCodeWidth and compared with from exactly as
      // passed, so from must arrive in that padded form to match.
      const std::string assigned = host_calls::LeftPad(Trim(std::string(record.data() + kAssignedOffset, kAssignedWidth)), kProfileCodeWidth);
      pvSuspItem.Close();
      bool notListed = false;
      if (IsTypeOpen(agency, itemStatus, itemType, &notListed) && assigned == from) {
        ++moved;
        Progress(item + "(" + IntToStr(moved) + ":0)");
        const std::string recordKey(record.data(), kSuspKey0Length);
        std::vector<char> current(kSuspBuffer);
        std::vector<char> key0(256, ' ');
        std::memcpy(key0.data(), recordKey.data(), recordKey.size());
        int32_t currentLen = static_cast<int32_t>(current.size());
        // Re-reads the same record by key 0 through the write handle, so btrUpdate acts on that
        // handle's current record and the read handle keeps its place in key 3.
        int16_t got = btrGetEqual(susp_.write, current.data(), &currentLen, key0.data(), 0, 0);
        if (got != 0) {
          ++counts_.failed;
          WriteLog("Error (" + IntToStr(got) + ") on readback of Susp [" + recordKey + "]");
        } else {
          // The first kProfileCodeWidth characters of to, right-aligned in the 6-byte field. This
          // needs kProfileCodeWidth of at most 6, or the size_t subtraction wraps.
          const std::string assignedTo = std::string(kAssignedWidth - kProfileCodeWidth, ' ') + to.substr(0, kProfileCodeWidth);
          std::memcpy(current.data() + kAssignedOffset, assignedTo.data(), kAssignedWidth);
          int16_t updated = btrUpdate(susp_.write, current.data(), &currentLen);
          if (updated != 0) {
            ++counts_.failed;
            WriteLog("Error (" + IntToStr(updated) + ") on Update of Susp [" + recordKey + "]");
          } else {
            ++counts_.changed;
            WriteLog("Moved (" + item + ")(" + itemType + ")(" + itemStatus + ") from (" + from + ") to (" + to + ")");
            // The updates by status below pass over a status its table does not list: its row
            // follows the file here, so both stores agree on who holds the item.
            if (hasRow && notListed) counts_.rows += MoveSuspItemRow(agency, item, to);
          }
        }
      }
      // len is reset because each read overwrites it with the length of the record it got.
      len = static_cast<int32_t>(record.size());
      status = btrGetNext(susp_.read, record.data(), &len, 0);
    }
    // The file is closed before the SQL pass, so none of the file work overlaps the updates below.
    CloseSusp();
    pvSuspItem.Close();
    SetStatus("Running Query");

    const std::vector<std::pair<std::string, std::string>> fromParam{{"FromCode", from}};
    WriteLog("To move diaries");
    // Only open "T" rows still assigned to from are moved. Rows already moved at the row-by-row
    // step now hold to and are not counted again.
    int64_t diaries = UpdateSuspItems("AssignedTo = :NewValue", to, agency, "T", " and AssignedTo = :FromCode", fromParam);
    counts_.rows += diaries;
    WriteLog("Query moved (" + IntToStr(diaries) + ") items");
    WriteLog("To move Submissions");
    int64_t submissions =
        UpdateSuspItems("AssignedTo = :NewValue", to, agency, "S", " and AssignedTo = :FromCode", fromParam);
    counts_.rows += submissions;
    WriteLog("Query moved (" + IntToStr(submissions) + ") items");
    WriteLog("total moved by query (" + IntToStr(counts_.rows) + ") items");
    WriteLog("total moved by file (" + IntToStr(counts_.changed) + ") items");
    // The final message reports SQL row counts only; file changes are logged just above.
    return EndRun("Complete, " + IntToStr(counts_.rows) + " items changed");
  });
}

// Sets the status to "CLS" on open "S" and "T" SuspItem rows of agency assigned to code whose
// SuspenseDate is before date. No diary index file is opened.
RunEnd TForm2::CloseSuspItem(const std::string& agency, const std::string& code, platform::base::TDateTime date) {
  return RunGuarded({"", "SuspItem"}, [&] {
    WriteLog("Closing Diary/Submission for (agy [" + agency + "] assigned to [" + code + "] as of [" +
             platform::base::DateToStr(date) + "])");
    // ISO form so CONVERT(..., SQL_DATE) reads it, e.g. a date of 5 March 2021 gives "2021-03-05".
    const std::string day = platform::base::FormatDateTime("yyyy-mm-dd", date);
    const std::vector<std::pair<std::string, std::string>> params{{"Before", day}, {"Code", code}};
    // The comparison is strict, so items due on the given day stay open.
    const std::string extra = " and SuspenseDate < CONVERT(:Before, SQL_DATE) and AssignedTo = :Code";
    if (!TablesWritable({"SuspItem"})) return Abandon();
    WriteLog("To Close Submission");
    int64_t submissions = UpdateSuspItems("Status = :NewValue", kClosed, agency, "S", extra, params);
    counts_.rows += submissions;
    WriteLog("To Close diary");
    int64_t diaries = UpdateSuspItems("Status = :NewValue", kClosed, agency, "T", extra, params);
    counts_.rows += diaries;
    WriteLog("rowsAffected = " + IntToStr(submissions + diaries));
    CloseLog();
    SetStatus("Complete, " + IntToStr(submissions + diaries) + " items changed");
    // Returns kComplete directly after closing the log itself, rather than through EndRun.
    return RunEnd::kComplete;
  });
}

}  // namespace reassign
