// File: platform/host/check_store.h
// The main program's checks, as far as the check-printing library needs them: the checks of
// each bank with their printed and issued flags (checks.txt), the check record the main
// program hands the library (TCheckPrintRecord, 6598 bytes, the layout both sides share),
// and the check run: the checks of a range added one by one through the library's
// fAddCheckToTable, then printed through its fPrintTheChecks.
//
//   PutCheck({"  1", "1001", "12/01/2026", "Office Supply Co", 125.5, "N", "N", "Supplies"});
//   RunCheckRange(request, callbacks);   // callbacks: the loaded checks library's exports
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::host {

struct StoredCheck {
  std::string bank;    // bank code as stored (trimmed when compared)
  std::string number;  // check number (digits)
  std::string date;    // "mm/dd/yyyy"
  std::string payee;
  double amount = 0;
  std::string printed;  // "Y" or "N"
  std::string issued;   // "Y" or "N"
  std::string description;
};

void PutCheck(const StoredCheck& check);
std::vector<StoredCheck> Checks();
std::optional<StoredCheck> FindCheck(std::string_view bank, std::string_view number);
// SetCheckFlags: gives a check its printed and issued flags; false when it is not on file.
bool SetCheckFlags(std::string_view bank, std::string_view number, std::string_view printed, std::string_view issued);

#pragma pack(push, 1)
struct TCheckPrintRecord {
  char MainSGL[7];
  char MainSGLName[50];
  char BankNum[4];
  char ChkDate[11];
  char ChkDesc[41];
  char DetailTitle[133];
  char DetailLine[44][133];
  double ChkTotal;
  char DollarText[70];
  char PayeeName[55];
  char Address1[50];
  char Address2[50];
  char City[50];
  char State[3];
  char Zip[11];
  char OverTitle[55];
  char OverName[55];
  char SubGLName[55];
  char ChkNum[10];
  char VendInv[20];
  int32_t PrintChkNum;
  char PrevPrint[2];
  char PrevIssue[2];
};
#pragma pack(pop)
static_assert(sizeof(TCheckPrintRecord) == 6598);

// The check-printing library's exports the run calls.
struct CheckCallbacks {
  int32_t (*fAddCheckToTable)(const TCheckPrintRecord* record) = nullptr;
  int32_t (*fUpdateStatus)(const char* text) = nullptr;
  int32_t (*fPrintTheChecks)(char reportDigit, char askFlag) = nullptr;
};

struct CheckRangeRequest {
  std::string bank;
  std::string firstCheck;
  std::string lastCheck;
  std::string firstDate;  // "mm/dd/yyyy"; empty: no limit
  std::string lastDate;
  bool printNumber = true;
  bool reprint = false;  // include checks printed before
};

// RunCheckRange: the checks of the bank whose numbers lie in the range (and dates, when
// given), in number order, not yet printed unless reprinting: each is marked printed and
// issued and handed to fAddCheckToTable (a result of 1 stops the run); then fPrintTheChecks
// ('1', '1'). Answers the number of checks added.
int RunCheckRange(const CheckRangeRequest& request, const CheckCallbacks& callbacks);

// LoadedChecksCallbacks: the exports of the check-printing library ("checks.dll", loaded by
// name through the library facade; the main program has it loaded already); null entries
// when it cannot be found.
CheckCallbacks LoadedChecksCallbacks();

// CheckRecord: the record of one stored check.
TCheckPrintRecord CheckRecord(const StoredCheck& check, bool printNumber);

}  // namespace platform::host
