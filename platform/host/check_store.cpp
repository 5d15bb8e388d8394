// File: platform/host/check_store.cpp
#include "platform/host/check_store.h"

#include <algorithm>
#include <cstring>

#include "platform/base/datetime.h"
#include "platform/base/number_text.h"
#include "platform/base/text.h"
#include "platform/host/host_files.h"
#include "platform/winenv/library.h"

namespace platform::host {
namespace {

using platform::base::Trim;

constexpr std::string_view kChecksFile = "checks.txt";

StoredCheck FromFields(const Fields& f) {
  StoredCheck c;
  c.bank = f[0];
  c.number = f[1];
  c.date = f[2];
  c.payee = f[3];
  platform::base::TryStrToFloat(f[4], c.amount);
  c.printed = f[5];
  c.issued = f[6];
  c.description = f[7];
  return c;
}

Fields ToFields(const StoredCheck& c) {
  return {c.bank, c.number, c.date, c.payee, platform::base::FloatToStr(c.amount), c.printed, c.issued, c.description};
}

void Save(const std::vector<StoredCheck>& checks) {
  std::vector<Fields> rows;
  for (const StoredCheck& c : checks) rows.push_back(ToFields(c));
  SaveStateTable(kChecksFile, rows);
}

bool Same(const StoredCheck& c, std::string_view bank, std::string_view number) {
  return Trim(c.bank) == Trim(bank) && platform::base::StrToIntDef(c.number, -1) ==
                                           platform::base::StrToIntDef(number, -2);
}

template <size_t N>
void Put(char (&field)[N], std::string_view text) {
  std::memset(field, 0, N);
  std::memcpy(field, text.data(), std::min(N, text.size()));
}

// InDateRange: a "mm/dd/yyyy" date between first and last (each may be empty).
bool InDateRange(std::string_view date, std::string_view first, std::string_view last) {
  platform::base::TDateTime d = 0, limit = 0;
  if (!platform::base::TryStrToDate(Trim(date), d)) return first.empty() && last.empty();
  if (!Trim(first).empty() && platform::base::TryStrToDate(Trim(first), limit) && d < limit) return false;
  if (!Trim(last).empty() && platform::base::TryStrToDate(Trim(last), limit) && d > limit) return false;
  return true;
}

}  // namespace

void PutCheck(const StoredCheck& check) {
  std::vector<StoredCheck> checks = Checks();
  auto it = std::find_if(checks.begin(), checks.end(),
                         [&](const StoredCheck& c) { return Same(c, check.bank, check.number); });
  if (it != checks.end()) {
    *it = check;
  } else {
    checks.push_back(check);
  }
  Save(checks);
}

std::vector<StoredCheck> Checks() {
  std::vector<StoredCheck> checks;
  for (const Fields& f : ReadRecords(StatePath(kChecksFile))) {
    if (f.size() >= 8) checks.push_back(FromFields(f));
  }
  return checks;
}

std::optional<StoredCheck> FindCheck(std::string_view bank, std::string_view number) {
  for (const StoredCheck& c : Checks()) {
    if (Same(c, bank, number)) return c;
  }
  return std::nullopt;
}

bool SetCheckFlags(std::string_view bank, std::string_view number, std::string_view printed, std::string_view issued) {
  std::vector<StoredCheck> checks = Checks();
  for (StoredCheck& c : checks) {
    if (Same(c, bank, number)) {
      c.printed = Trim(printed);
      c.issued = Trim(issued);
      Save(checks);
      return true;
    }
  }
  return false;
}

TCheckPrintRecord CheckRecord(const StoredCheck& check, bool printNumber) {
  TCheckPrintRecord r;
  std::memset(static_cast<void*>(&r), 0, sizeof r);
  Put(r.BankNum, check.bank);
  Put(r.ChkDate, check.date);
  Put(r.ChkDesc, check.description);
  Put(r.DetailTitle, "Description");
  Put(r.DetailLine[0], check.description);
  r.ChkTotal = check.amount;
  Put(r.DollarText, platform::base::FormatFloat("#,##0.00", check.amount));
  Put(r.PayeeName, check.payee);
  Put(r.ChkNum, check.number);
  r.PrintChkNum = printNumber ? 1 : 0;
  Put(r.PrevPrint, check.printed);
  Put(r.PrevIssue, check.issued);
  return r;
}

CheckCallbacks LoadedChecksCallbacks() {
  static platform::winenv::Library library;
  CheckCallbacks callbacks;
  if (!library.IsLoaded() && library.Load("checks.dll") != 0) return callbacks;
  callbacks.fAddCheckToTable = library.Entry<int32_t(const TCheckPrintRecord*)>("fAddCheckToTable");
  callbacks.fUpdateStatus = library.Entry<int32_t(const char*)>("fUpdateStatus");
  callbacks.fPrintTheChecks = library.Entry<int32_t(char, char)>("fPrintTheChecks");
  return callbacks;
}

int RunCheckRange(const CheckRangeRequest& request, const CheckCallbacks& callbacks) {
  int64_t first = platform::base::StrToIntDef(request.firstCheck, 0);
  int64_t last = platform::base::StrToIntDef(request.lastCheck, INT64_MAX);
  std::vector<StoredCheck> selected;
  for (const StoredCheck& c : Checks()) {
    int64_t n = platform::base::StrToIntDef(c.number, -1);
    if (Trim(c.bank) != Trim(request.bank) || n < first || n > last) continue;
    if (!InDateRange(c.date, request.firstDate, request.lastDate)) continue;
    if (!request.reprint && c.printed == "Y") continue;
    selected.push_back(c);
  }
  std::sort(selected.begin(), selected.end(), [](const StoredCheck& a, const StoredCheck& b) {
    return platform::base::StrToIntDef(a.number, 0) < platform::base::StrToIntDef(b.number, 0);
  });
  int added = 0;
  if (callbacks.fUpdateStatus != nullptr) callbacks.fUpdateStatus("Selecting Checks");
  for (const StoredCheck& c : selected) {
    TCheckPrintRecord record = CheckRecord(c, request.printNumber);
    SetCheckFlags(c.bank, c.number, "Y", "Y");
    ++added;
    if (callbacks.fAddCheckToTable == nullptr || callbacks.fAddCheckToTable(&record) != 0) break;
  }
  if (callbacks.fPrintTheChecks != nullptr) callbacks.fPrintTheChecks('1', '1');
  return added;
}

}  // namespace platform::host
