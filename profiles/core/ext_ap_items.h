// File: profiles/core/ext_ap_items.h
// The items a parent profile keeps in the "extap" file (a client's contacts and named
// insureds, a company's contacts, a class's subclasses): the next free item number under a
// parent, the removal of one item's sequence records, and the insert-only writer of a new
// item that every such screen uses. Each works on an "extap" handle the caller opened and
// keeps no state.
//
//   std::string next = AutoNumberExtAp("008", "17", h);          // "     5" after 1..4
//   std::string number;
//   int16_t status = InsertNewExtApItem(h, "008", "17",
//       [&](rExtApRec& rec) { SetText(rec.Name, "Mary Smith"); }, number);
//   int16_t deleted = DeleteExtApProfile("008", "17", "     5", h);   // 0, or the failed delete's status
//
// Callers: the item screens and the host program (through the export AutoNumberExtAp), with
// the host calls bound (host_calls.h), on the UI thread.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "profiles/core/kettrel_loader.h"
#include "profiles/core/profile_records.h"

namespace profiles {

inline constexpr std::string_view kFirstItemNumber = "     1";

// AutoNumberExtAp: the item number for a new item of kind profileType under parentNum
// (right-justified to 6) in the current agency: "     1" when the parent has no item
// "     1" or nothing of its own range can be read; otherwise one above the highest item,
// zero-padded to six digits when that item starts with "0", else right-justified with
// blanks; an item that is not all digits (after leading blanks) goes to the host's
// IncrementAlphaString with width 6. Empty (and logged) when the next number would need
// seven digits. Traces each step to the debug log.
std::string AutoNumberExtAp(std::string_view profileType, std::string_view parentNum, int16_t extApHandle);

// DeleteExtApProfile: deletes the records "00" to "09" of item itemNum (as stored, not
// padded) of kind profileType under parentNum (right-justified to 6) in the current agency,
// tracing the call, each key and each record found; absent sequences are skipped. Each
// record found is deleted by deleteFound (a delete the caller can take back), else by
// btrDelete. Answers 0, or the status of the first delete that failed: the sequences after
// it are left, and the caller tells it (a failed delete is never passed over as done).
[[nodiscard]] int16_t DeleteExtApProfile(std::string_view profileType, std::string_view parentNum,
                                         std::string_view itemNum, int16_t extApHandle,
                                         const DeleteFound& deleteFound = {});

// InsertNewExtApItem: a new item's "00" record written insert-only under the next free
// number (ClaimNewItemNumber with AutoNumberExtAp): the record's key fields, FileNum2,
// AgyNum2 and Num2 are filled for the number, then fill completes it. Answers 0 with number
// set, kNoItemNumber, or the insert's status (kStatusDuplicateKey after kNewItemTries clashes).
[[nodiscard]] int16_t InsertNewExtApItem(int16_t extApHandle, std::string_view profileType,
                                         std::string_view parentNum, const std::function<void(rExtApRec&)>& fill,
                                         std::string& number, int tries = kNewItemTries);

}  // namespace profiles

extern "C" {

// AutoNumberExtAp (export): profiles::AutoNumberExtAp with the kind and parent as short
// strings (a count byte and the text) and the result written as a short string into the
// caller's 256-byte result256, whose address is answered. The result is empty when the host
// calls are not bound or the numbering failed (logged); null when result256 is null.
unsigned char* AutoNumberExtAp(unsigned char* result256, const unsigned char* kind, const unsigned char* parent,
                               int32_t handle);

}  // extern "C"
