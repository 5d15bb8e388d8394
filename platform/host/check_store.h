// File: platform/host/check_store.h
// The main program's check register, as far as the check-printing library needs it: the
// checks of each bank with their printed and issued flags, who entered them and when, the
// payee's address, the vendor's invoice and the detail lines of the stub (checks.txt); the
// record the main program hands the library for a check (TCheckPrintRecord,
// exports/check_record.h); and the check run: the checks of a range added one by one through
// the library's fAddCheckToTable, then printed through its fPrintTheChecks.
//
// The register is one line a check (host_files.h's tab-separated fields). A change touches
// only the lines it changes, and of a check's line only the fields it changes: every other
// byte of the file stays as it was, whatever it holds. Changes are made under the register's
// lock (checks.lck beside it) on lines checked to hold still what was read (offset and
// content), in place, never by replacing the file: the printed and issued flags are a byte
// each and change where they stand, journalled first (check_register_file.h), so that a kill
// or a failed write midway is put back and the register reads byte for byte as before. Lines
// any writer appends meanwhile are kept, whether it takes the lock or not, reopens the file
// per line or holds one descriptor for the whole run. Only PutCheck of a line whose length
// changes rewrites the file (through a temporary file and a rename). An amount is written as
// plain figures ("125.5", "-5.25"); one that does not read so ("1,250.00", "$125.50", "nan",
// "1e3") is no amount, never 0: its check is refused with what it is.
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
  std::vector<std::string> detailLines;  // the stub's lines, each whole (StubRecordLines)
  // amountError: why the register's amount of this check is no amount ("1,250.00 is not an
  // amount"; amount is then NaN); empty when it reads as figures.
  std::string amountError = {};
};

// PutCheck: the check's line replaced (the first of its bank and number: in place when the
// new line has its length, else by rewriting the register) or appended; the other lines as
// they were. 0 or the Windows error code of the save.
uint32_t PutCheck(const StoredCheck& check);
// Checks: the checks of the register in its order (lines of fewer than 8 fields are no check).
std::vector<StoredCheck> Checks();
std::optional<StoredCheck> FindCheck(std::string_view bank, std::string_view number);
// CheckKey: a check's bank and number by value ("1" and "001", "7002" and "07002" alike).
std::string CheckKey(std::string_view bank, std::string_view number);
// SetCheckFlags: gives the check (every line of its bank and number) its printed and issued
// flags, a character each, in place; only those two bytes of its line change. False when it is
// not on file (error 2), a line of it holds flags of another length (13), the flags given are
// not a character each (87), or the register cannot be written (the Windows error code).
bool SetCheckFlags(std::string_view bank, std::string_view number, std::string_view printed, std::string_view issued,
                   uint32_t* error = nullptr);

// GiveCheckFlagsBack: the main program's fSetChkPrintFlag: during a check run of this
// process, a check of the run is given its flags at the run's end, with the others in one
// change, on its line as the run marked it; otherwise SetCheckFlags at once.
bool GiveCheckFlagsBack(std::string_view bank, std::string_view number, std::string_view printed,
                        std::string_view issued, uint32_t* error = nullptr);

// SettleUnfinishedCheckRuns: the checks of runs that ended without settling (a crash, a kill)
// get their flags back from before the run, in one change, on the lines the run marked that
// still hold its marks (by offset and content); a record another live run holds is left alone.
// Answers what it did, briefly ("" when there was nothing): the checks given back as ranges
// with a count ("checks 20001–21000 of bank 1, 1,000"), those changed since (named "left
// marked printed" only when the register holds them so), those that had their flags back
// already; a record that cannot be read is named as such and removed, changing nothing; a
// record whose last line was cut (the run ended writing it, before it marked anything) is
// named with that check, which keeps what the register holds. A register that cannot be
// written keeps the records for the next start, which the line says.
std::string SettleUnfinishedCheckRuns();

// AmountText: the register's form of an amount: its shortest figures that read back as the
// same double, without exponent ("125.5", "10000000000000"); "nan" or "inf" for no number.
std::string AmountText(double amount);
// ReadAmount: the amount of the register's text: blanks around it, an optional "-", digits
// with at most one decimal point; nullopt for anything else.
std::optional<double> ReadAmount(std::string_view text);

// kStubLineBytes: the most a stub line of the record holds (DetailLine is 133 bytes, read to
// its first zero byte or whole). kStubLinesInRecord: the stub lines a record carries.
inline constexpr size_t kStubLineBytes = 133;
inline constexpr size_t kStubLinesInRecord = 44;
// StubRecordLines: the stub's lines as the record carries them: a line that fits is kept as
// it is; a longer one is wrapped at its words (a word longer than a line by characters), each
// further piece indented by two blanks, and an amount it ends with ("Toner   99,999.99") stays
// whole at the end of its last piece. Nothing is cut.
std::vector<std::string> StubRecordLines(const std::vector<std::string>& lines);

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

// RunCheckRange: "Selecting Checks" to fUpdateStatus; then, under the register's lock, runs
// that did not settle are settled (SettleUnfinishedCheckRuns, which the message says), and the
// run's checks found: only the lines of the request's bank and number range are read whole.
// A check another live run holds (its record held by a living process), Reprint or not, is
// left out and listed ("3005–3010 are being printed at another workstation"). A selected
// check that cannot be printed from its register line is left out, and the host's message
// "Check Register" and the error log name it with the reason: its amount is no amount, its
// payee holds a control character or a NUL byte or is longer than the check prints whole
// (PayeePrintsWhole, check_printing.h), its flags are not a character each, or the
// register holds another line of its bank and number (by value: "7002" and "07002"; both are
// left out). A line of too few fields that names a check of the range is listed likewise.
// Before anything is marked, what the run changes is recorded (check_run_record.h); then the
// checks are marked printed and issued in place in one change, and the lock let go. Each is
// handed to fAddCheckToTable, its record's previous flags as they were (a result of 1 stops
// the adding), and fPrintTheChecks(reportDigit, askFlag) is called, its result journalled
// ("fPrintTheChecks", digit, flag, result). The flags given back meanwhile
// (GiveCheckFlagsBack) and those of checks a Cancel kept back are changed at the end in one
// change, only on lines that still hold the run's marks, and the record removed; a change
// that fails says which checks stay marked printed and keeps the record of those for the
// next start. Answers the number of checks added. A register that cannot be written stops the
// run before anything is printed, with every check's flags as they were: the error log and
// the host's message "Check Register" say so.
int RunCheckRange(const CheckRangeRequest& request, const CheckCallbacks& callbacks);

// LoadedChecksCallbacks: the exports of the check-printing library ("checks.dll", loaded by
// name through the library facade; the main program has it loaded already); null entries
// when it cannot be found.
CheckCallbacks LoadedChecksCallbacks();

// CheckRecord: the record of one stored check: every field filled, the amount in words in
// DollarText when they fit its 70 bytes whole (else empty: the printed check makes its words
// from ChkTotal), the first 44 of StubRecordLines in DetailLine, PrintChkNum 1 or 0, the
// flags before the run in PrevPrint and PrevIssue.
TCheckPrintRecord CheckRecord(const StoredCheck& check, bool printNumber);

}  // namespace platform::host
