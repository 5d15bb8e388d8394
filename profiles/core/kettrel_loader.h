// File: profiles/core/kettrel_loader.h
// The loader unit of the record manager: opening a record file after telling the record
// manager which source unit and line asked for it, and the calling order every screen
// follows to read, rewrite and delete "ap" and "extap" records.
//
//   int16_t h = static_cast<int16_t>(KettrelOapi());
//   int16_t status = btrOpenWithSource(h, "", host_calls::GetOrlfilePath("ap").c_str(), 1, 1, 0,
//                                      "Tellary.BankPro", __LINE__);
//   if (status != 0) host_calls::FatalError("Unable to open ap file " + path + ", status is " +
//                                     host_calls::InterpretStatus(status));
//   ...
//   status = RewriteRecord(h, &rec, len, rec.key());   // update when found, else insert
//   CloseRecordFile(h);
//
// The record manager's calls themselves (KettrelOapi, btrOpen, btrGetEqual, ...) are linked
// by import from libKettrel.so (platform/kettrel/kettrel_api.h). Callers: the core and the
// screens, on the UI thread.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace profiles {

// The record manager's statuses the screens act on by name (any other passes through as its
// number, told through InterpretStatus).
inline constexpr int16_t kStatusFileNotOpen = 3;   // no file open on the handle
inline constexpr int16_t kStatusKeyNotFound = 4;   // get-equal found no record with the key
inline constexpr int16_t kStatusDuplicateKey = 5;  // the key is already on file

// SetKettrelSourceFile: on its first call ever, loads "kettrel.dll" by name and looks up its
// export BFSetKettrelSourceFile; on every call, when that was found, records (handle widened
// to 32 bits, source name, line) with it. When the library or the export is missing, it does
// nothing, now and on every later call: the lookup is never repeated.
void SetKettrelSourceFile(int16_t handle, const char* sourceName, int32_t line);

// btrOpenWithSource: SetKettrelSourceFile(handle, sourceName, line), then btrOpen(handle,
// owner, path, option1, option2, option3); answers btrOpen's status (0 open). The source is
// therefore recorded for the handle also when the open fails.
int16_t btrOpenWithSource(int16_t handle, const char* ownerName, const char* path, uint16_t option1,
                          uint16_t option2, uint16_t option3, const char* sourceName, int32_t line);

// SetSourceRecorderLookup: replaces how the first SetKettrelSourceFile finds the recorder
// (tests): the lookup answers its address or null, and is called at most once from now on.
// Resets the loader's state to "not looked up".
using SourceRecorder = void (*)(int32_t handle, const char* source, int32_t line);
void SetSourceRecorderLookup(std::function<SourceRecorder()> lookup);
// FindSourceRecorder: the lookup the library uses: "kettrel.dll" loaded by name through the
// library facade (and kept loaded), its export BFSetKettrelSourceFile; null when either is
// missing.
SourceRecorder FindSourceRecorder();

// RewriteRecord: writes one record by its key (key 0): btrGetEqual on a copy of key into a
// scratch buffer; found: btrUpdate with the record; not found (4): btrInsert. A record is
// never deleted first, so a failed write leaves the stored record as it was. Answers 0 or the
// failing call's status (the get's when it is neither 0 nor 4); failedStep (when given) tells
// which step that was: kReadBack (the get) or kWrite (the update or insert), kNone on success.
enum class RewriteStep { kNone, kReadBack, kWrite };
int16_t RewriteRecord(int16_t handle, const void* record, int32_t length, const void* key, int32_t keyLength,
                      RewriteStep* failedStep = nullptr);

// UpdateRecord: RewriteRecord for a record that must already be stored (a scan's rewrite of
// what it read): not found answers 4 at kReadBack and nothing is inserted, so a record
// deleted meanwhile stays deleted.
int16_t UpdateRecord(int16_t handle, const void* record, int32_t length, const void* key, int32_t keyLength,
                     RewriteStep* failedStep = nullptr);

// PutBackRecord: a record written by RewriteRecord put back as it was before: before rewritten
// when it was stored (existed), else the record of its key deleted. Answers 0 or the status.
int16_t PutBackRecord(int16_t handle, const void* before, int32_t length, const void* key, int32_t keyLength,
                      bool existed);

// DeleteFound: deletes the record the handle was just positioned on by its read (record: the
// bytes read) and answers the delete's status.
using DeleteFound = std::function<int16_t(std::string_view record)>;
// DeleteSequenceRecords: the records of one profile or item, sequences "00" to "09" after
// keyPrefix (an "ap" profile's 14 characters, an "extap" item's 17), in that order: looking
// (when given) sees each key before it is read; each stored record is read and handed to
// deleteFound, absent ones are skipped. Answers 0, or the first status other than 0 that
// deleteFound answered (the sequences after it are left as they are).
[[nodiscard]] int16_t DeleteSequenceRecords(int16_t handle, std::string_view keyPrefix, int32_t recordLength,
                                            const DeleteFound& deleteFound,
                                            const std::function<void(const std::string& key)>& looking = {});

// ---- The one writer of a new item ----
// Every screen that adds an item under a parent (a client's contact or named insured, a
// company's contact, a class's subclass) writes it through ClaimNewItemNumber, usually by
// way of InsertNewItem or InsertNewExtApItem (ext_ap_items.h). A new item never overwrites a
// stored one: its first record is inserted, never rewritten, and when another handle took
// the number in between (the record manager's duplicate key, status 5) the item is numbered
// again and the insert repeated, at most kNewItemTries times.
//
//   std::string number;
//   int16_t status = InsertNewExtApItem(h, "008", "    17",
//       [&](rExtApRec& rec) { SetText(rec.Name, name); }, number);
//   if (status == kNoItemNumber) ... "no free number" ...; else if (status != 0) ... status ...
//
// A screen that also keeps the item as a table row claims the number with its own step
// (post the row, then insert the record; answer 5 when either finds the number taken, after
// taking back what it wrote).

// kNoItemNumber: the numbering gave no number (every number of the item field is taken);
// never a record-manager status.
inline constexpr int16_t kNoItemNumber = -1;
inline constexpr int kNewItemTries = 10;

// NextItemNumber: the next free number, read afresh on every call; empty when none is left.
using NextItemNumber = std::function<std::string()>;
// ClaimItemNumber: writes the new item under number; 0 on success, kStatusDuplicateKey when
// the number turned out to be taken (nothing of the item may be left stored then), any other
// status for a failure that a new number does not mend.
using ClaimItemNumber = std::function<int16_t(const std::string& number)>;

// ClaimNewItemNumber: number := next(); claim(number); on kStatusDuplicateKey the next
// number and again, tries times in all. Answers 0 with number set to the one claimed, or
// kNoItemNumber (next() gave nothing), or the claim's last status (kStatusDuplicateKey when
// every try clashed); number then holds the last number tried (empty for kNoItemNumber).
[[nodiscard]] int16_t ClaimNewItemNumber(const NextItemNumber& next, const ClaimItemNumber& claim,
                                         std::string& number, int tries = kNewItemTries);

// InsertNewItem: ClaimNewItemNumber whose claim is fill(number, record) into a blank-filled
// buffer of length bytes and btrInsert of that record on handle (insert only).
using FillNewItem = std::function<void(const std::string& number, char* record)>;
[[nodiscard]] int16_t InsertNewItem(int16_t handle, int32_t length, const NextItemNumber& next,
                                    const FillNewItem& fill, std::string& number, int tries = kNewItemTries);

// GetApEqual: the "ap" record of key (ApKey's 16 characters) read into record, which holds
// kApRecordLength bytes, by get-equal on key 0 through a key buffer of kApKeyBufferLength
// bytes (the key, blanks after it). When open is false (the screen's "ap" file did not open)
// the record manager is not asked and the answer is kStatusFileNotOpen; otherwise its status
// (0 found, kStatusKeyNotFound). Every screen reads its "ap" records through this.
[[nodiscard]] int16_t GetApEqual(int32_t handle, bool open, std::string_view key, void* record);

// CloseRecordFile: btrClose, then btrDestroy, on the handle.
void CloseRecordFile(int16_t handle);
// RecordFilePath: the path a handle was opened at by btrOpenWithSource and is not yet closed
// by CloseRecordFile ("" for any other), so that a save's journal names the file it wrote.
std::string RecordFilePath(int16_t handle);

}  // namespace profiles
