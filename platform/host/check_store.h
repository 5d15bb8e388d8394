// File: platform/host/check_store.h
// The main program's check register, as far as the check-printing library needs it: the
// checks of each bank with their printed and issued flags, who entered them and when, the
// payee's address, the vendor's invoice and the detail lines of the stub (checks.txt); the
// record the main program hands the library for a check (TCheckPrintRecord,
// exports/check_record.h); and the check run: the checks of a range added one by one through
// the library's fAddCheckToTable, then printed through its fPrintTheChecks.
//
//   PutCheck({"  1", "1001", "12/01/2026", "Office Supply Co", 125.5, "N", "N", "Supplies"});
//   RunCheckRange(request, callbacks);   // callbacks: the loaded checks library's exports
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host/exports/check_record.h"

namespace platform::host {

using api::TCheckPrintRecord;

struct StoredCheck {
  std::string bank;    // bank code, stored right-justified to 3 ("  1"); "1" and "001" name it too
  std::string number;  // check number (digits)
  std::string date;    // check date "mm/dd/yyyy"
  std::string payee;
  double amount = 0;
  std::string printed;  // "Y" or "N"
  std::string issued;   // "Y" or "N"
  std::string description;  // the memo
  std::string enteredBy;    // operator code who entered the check
  std::string entryDate;    // "mm/dd/yyyy"; empty: the check date
  std::string address1;
  std::string address2;
  std::string city;
  std::string state;
  std::string zip;
  std::string vendorInvoice;
  std::vector<std::string> detailLines;  // the stub's lines (at most 44 reach the record)
};

void PutCheck(const StoredCheck& check);
std::vector<StoredCheck> Checks();
std::optional<StoredCheck> FindCheck(std::string_view bank, std::string_view number);
// SetCheckFlags: gives a check its printed and issued flags; false when it is not on file.
bool SetCheckFlags(std::string_view bank, std::string_view number, std::string_view printed, std::string_view issued);

// The check-printing library's exports the run calls.
struct CheckCallbacks {
  int32_t (*fAddCheckToTable)(const TCheckPrintRecord* record) = nullptr;
  int32_t (*fUpdateStatus)(const char* text) = nullptr;
  int32_t (*fPrintTheChecks)(char reportDigit, char askFlag) = nullptr;
};

enum class DateMethod { kEntryDate = 0, kCheckDate = 1 };

struct CheckRangeRequest {
  std::string bank;
  std::string firstCheck;
  std::string lastCheck;
  std::string firstDate;  // "mm/dd/yyyy"; empty: no limit
  std::string lastDate;
  bool printNumber = true;
  bool reprint = false;  // include checks printed before
  DateMethod dateMethod = DateMethod::kEntryDate;
  std::string enteredBy;  // blank: every operator
  char reportDigit = '1';
  char askFlag = '1';
};

// SelectChecks: the checks of the bank whose numbers lie in the range, whose entry or check
// date (by the date method) lies in the date range, entered by the operator (unless blank),
// not yet printed unless reprinting; in number order.
std::vector<StoredCheck> SelectChecks(const CheckRangeRequest& request);

// RunCheckRange: "Selecting Checks" to fUpdateStatus, then each selected check is marked
// printed and issued and handed to fAddCheckToTable (a result of 1 stops the adding); then
// fPrintTheChecks(reportDigit, askFlag), whose result is journalled ("fPrintTheChecks", digit,
// flag, result). Answers the number of checks added. A register that cannot be written stops
// the run before anything is printed, with every check's flags as they were: the error log
// and the host's message "Check Register" say so (also when it fails during the run).
int RunCheckRange(const CheckRangeRequest& request, const CheckCallbacks& callbacks);

// LoadedChecksCallbacks: the exports of the check-printing library ("checks.dll", loaded by
// name through the library facade; the main program has it loaded already); null entries
// when it cannot be found.
CheckCallbacks LoadedChecksCallbacks();

// CheckRecord: the record of one stored check: every field filled, the amount in words in
// DollarText when they fit its 70 bytes whole (else empty: the printed check makes its words
// from ChkTotal), PrintChkNum 1 or 0, the flags before the run in PrevPrint and PrevIssue.
TCheckPrintRecord CheckRecord(const StoredCheck& check, bool printNumber);

}  // namespace platform::host
