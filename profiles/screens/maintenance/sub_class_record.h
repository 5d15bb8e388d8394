// File: profiles/screens/maintenance/sub_class_record.h
// The subclass of a class as the subclass screen and the copy dialog write it: the "extap"
// record of kind "009" under the class (each field laid as a zero-terminated text, field
// after field, so a full-width value's terminator falls on the next field), and the 40-byte
// row the risk-definitions library's iUpdateSubClsTable takes. Every write is bounds-checked:
// nothing lands outside the record or the row.
//
//   rExtApRec rec;
//   ZeroRecord(rec);                                           // a new record: zero bytes
//   LaySubClassFields(rec, "01", "  1", "     3", "VANS", "Vans");
//   int16_t status = WriteSubClassRecord(h, "01", "  1", "     3", "VANS", "Vans");
//   TSubClassRow row = SubClassRow("01", "  1", "     3", "Vans");
//
// Callers: the subclass screen and the copy dialog, on the user-interface thread.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "profiles/core/profile_records.h"
#include "profiles/screens/frame/store_run.h"

namespace profiles {

inline constexpr size_t kSubClassRowLength = 40;
using TSubClassRow = std::array<char, kSubClassRowLength>;

// LayText: text laid at offset of a buffer of size bytes as a zero-terminated text of at most
// width characters (cut to width); the terminator is written only where it still lies inside
// the buffer, and nothing is written past its end.
void LayText(char* buffer, size_t size, size_t offset, size_t width, std::string_view text);

// ZeroRecord: every byte of rec zero (a new subclass record's start).
void ZeroRecord(rExtApRec& rec);

// LaySubClassFields: the fields a subclass record holds, in their order: FileNum1 "009",
// AgyNum1 agency, Num1 class right-justified to 6, ExtNum number, Seq "00", FileNum2 "009",
// AgyNum2 agency, AlphaCode alpha, Num2 number, ExtApType a blank, Name name. The bytes
// after Name's terminator stay as rec held them.
void LaySubClassFields(rExtApRec& rec, std::string_view agency, std::string_view cls, std::string_view number,
                       std::string_view alpha, std::string_view name);

// SubClassRow: the zero-filled row of iUpdateSubClsTable: agency (bytes 0-2), class trimmed
// (3-6), number (7-13), name (14-39), each zero-terminated and cut to its place.
TSubClassRow SubClassRow(std::string_view agency, std::string_view cls, std::string_view number,
                         std::string_view name);
// SubClassRowPutBack: the main program's subclass row of a save's or delete's journal as it
// was: its row under name, or none (name nullptr).
TPutBack SubClassRowPutBack(const std::string& agency, const std::string& cls, const std::string& number,
                            const std::string* name);

// WriteSubClassRecord: the record of a numbered subclass written in place: a record on file
// keeps its own bytes beyond the fields and is updated; a new one starts from zero bytes and
// is inserted. Nothing is deleted first, so a failed write leaves the stored record as it
// was. Answers 0 or the failing status. Traces the read and the write.
int16_t WriteSubClassRecord(int16_t extApHandle, std::string_view agency, std::string_view cls,
                            std::string_view number, std::string_view alpha, std::string_view name);
// WriteSubClassRecordIn: WriteSubClassRecord as a part of run: the record is put back as it
// was (or deleted when it was new) when the run is taken back.
int16_t WriteSubClassRecordIn(TStoreRun& run, int16_t extApHandle, std::string_view agency, std::string_view cls,
                              std::string_view number, std::string_view alpha, std::string_view name);

}  // namespace profiles
