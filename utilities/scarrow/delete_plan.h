// File: utilities/scarrow/delete_plan.h
// What the delete-agency run does, as tables: the record files it scans (file, buffer, key,
// start key, match), the routine of each kind of records, and the choices of the form in
// the order the run handles them, with their status texts, record deletes and SQL tables.
//
//   for (const DeleteChoice& choice : DeleteChoices()) if (ticked(choice.checkBoxName)) ...
//   std::string key = StartKey(FileSpec(RecordFile::kAp), "001", "01");   // "001000" "01"
//
// Callers: the delete-agency form and its tests. Pure data and functions, no I/O.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace scarrow {

enum class RecordFile { kAp, kExtAp, kPol, kMemoNdx, kMemoData, kDiaNdx, kDiaData, kJcki, kDesc };

// RecordFileSpec: one record file and how its scan runs. The scan starts at the first
// record after the start key (kind, filler, agency, then zero bytes) along keyNumber, and
// goes on while the record's kind (kindLength bytes at 0) and agency (2 bytes at
// agencyOffset) equal the run's.
struct RecordFileSpec {
  RecordFile file;
  std::string_view fileName;   // joined directly to the data directory ("ap")
  std::string_view openName;   // the file in the open failure text ("AP")
  int32_t bufferLength;        // the record buffer: the longest record the file holds
  int16_t keyNumber;           // the key the scan follows
  size_t kindLength;           // 3 in "ap" and "extap"; 0 where records carry no kind
  std::string_view filler;     // between kind and agency in the start key ("000" in "ap")
  size_t agencyOffset;         // the 2-byte agency field
  bool keepsFromStartDate;     // "jcki": only records dated before the start date go
  size_t nameLength;           // the leading bytes that name a record (its key 0) in failure texts
};

// kJckiDateOffset / kJckiDateLength: the text of a "jcki" record compared with the start date.
inline constexpr size_t kJckiDateOffset = 30;
inline constexpr size_t kJckiDateLength = 6;

const RecordFileSpec& FileSpec(RecordFile file);
const std::vector<RecordFileSpec>& RecordFiles();

// StartKey: the key the scan starts after (without the zero bytes that follow it).
std::string StartKey(const RecordFileSpec& spec, std::string_view kind, std::string_view agency);
// InScope: the record belongs to the kind and agency (the scan goes on). An agency that is
// not exactly two characters matches no record.
bool InScope(const RecordFileSpec& spec, std::string_view record, std::string_view kind, std::string_view agency);
// Deletes: an in-scope record is deleted; a "jcki" record only when its date text sorts
// before the start date (byte-wise), equal and later ones stay.
bool Deletes(const RecordFileSpec& spec, std::string_view record, std::string_view startDate);
// RecordName: the key that names a record in failure texts: its first nameLength bytes, zero
// bytes shown as blanks, trailing blanks left off ("01      1001").
std::string RecordName(const RecordFileSpec& spec, std::string_view record);

// The routines over the record files, each deleting one kind of records.
enum class Routine { kNone, kAp, kExtAp, kPol, kMemo, kDiary, kJcki, kDesc };
// RoutineFiles: the files a routine scans, in order (memos and diaries: index, then data).
std::vector<RecordFile> RoutineFiles(Routine routine);

// TableStep: one SQL table whose agency rows go, with the status shown before it ("" none).
struct TableStep {
  std::string_view table;
  std::string_view statusBefore;
};

// DeleteChoice: one choice of the form, in run order.
struct DeleteChoice {
  std::string_view checkBoxName;
  std::string_view statusBefore;   // also the choice's name in failure texts
  Routine routine;
  std::string_view kind;           // the profile type for "ap" and "extap"
  std::vector<TableStep> tables;   // only when "SQL Tables" is ticked
  std::string_view statusAfter;    // trailing blanks kept
};
const std::vector<DeleteChoice>& DeleteChoices();

// CheckBoxSpec: the check boxes of the group " Delete Options ", in form order.
struct CheckBoxSpec {
  std::string_view name;
  std::string_view caption;
};
const std::vector<CheckBoxSpec>& CheckBoxes();
inline constexpr std::string_view kSqlTablesBox = "chkSQLTables";

}  // namespace scarrow
