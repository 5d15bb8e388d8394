// File: platform/host/check_store.cpp
#include "platform/host/check_store.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "platform/base/check_amount.h"
#include "platform/base/datetime.h"
#include "platform/base/number_text.h"
#include "platform/base/stored_code.h"
#include "platform/base/text.h"
#include "platform/host/check_printing.h"
#include "platform/host/host_dialogs.h"
#include "platform/host/host_files.h"
#include "platform/host/host_logs.h"
#include "platform/winenv/library.h"
#include "platform/winenv/win_error.h"

namespace platform::host {
namespace {

using platform::base::Trim;

constexpr std::string_view kChecksFile = "checks.txt";
constexpr size_t kStoredFields = 17;

std::string JoinLines(const std::vector<std::string>& lines) {
  std::string out;
  for (size_t i = 0; i < lines.size(); ++i) out += (i ? "\n" : "") + lines[i];
  return out;
}

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  if (text.empty()) return lines;
  size_t start = 0;
  for (size_t nl = text.find('\n'); nl != std::string::npos; nl = text.find('\n', start)) {
    lines.push_back(text.substr(start, nl - start));
    start = nl + 1;
  }
  lines.push_back(text.substr(start));
  return lines;
}

StoredCheck FromFields(Fields f) {
  f.resize(std::max(f.size(), kStoredFields));
  StoredCheck c{f[0], f[1], f[2], f[3], 0, f[5], f[6], f[7], f[8], f[9], f[10], f[11], f[12], f[13], f[14], f[15],
                SplitLines(f[16])};
  platform::base::TryStrToFloat(f[4], c.amount);
  return c;
}

Fields ToFields(const StoredCheck& c) {
  return {c.bank,      c.number,   c.date,     c.payee, platform::base::FloatToStr(c.amount),
          c.printed,   c.issued,   c.description, c.enteredBy, c.entryDate, c.address1, c.address2,
          c.city,      c.state,    c.zip,      c.vendorInvoice, JoinLines(c.detailLines)};
}

// SaveChecks: the register saved whole; 0 or the Windows error code.
uint32_t SaveChecks(const std::vector<StoredCheck>& checks) {
  std::vector<Fields> rows;
  for (const StoredCheck& c : checks) rows.push_back(ToFields(c));
  return SaveRecords(StatePath(kChecksFile), rows);
}

// Save: SaveChecks; a failure is reported on standard error and the caller goes on, as the
// host's other table writers do.
void Save(const std::vector<StoredCheck>& checks) {
  if (uint32_t err = SaveChecks(checks)) {
    std::fprintf(stderr, "corvane host: cannot save %s (error %u)\n", std::string(kChecksFile).c_str(), err);
  }
}

// SameBank: one bank however its code is written ("1", "001", "  1").
bool SameBank(std::string_view a, std::string_view b) {
  return platform::base::StoredCode(a, platform::base::kProfileCodeWidth) ==
         platform::base::StoredCode(b, platform::base::kProfileCodeWidth);
}

bool Same(const StoredCheck& c, std::string_view bank, std::string_view number) {
  return SameBank(c.bank, bank) && platform::base::StrToIntDef(c.number, -1) ==
                                           platform::base::StrToIntDef(number, -2);
}

// WithFlags: the register with one check's printed and issued flags set.
std::vector<StoredCheck> WithFlags(std::string_view bank, std::string_view number, std::string_view printed,
                                   std::string_view issued) {
  std::vector<StoredCheck> checks = Checks();
  for (StoredCheck& c : checks) {
    if (Same(c, bank, number)) {
      c.printed = Trim(printed);
      c.issued = Trim(issued);
    }
  }
  return checks;
}

// MarkCheck: gives a check the printed and issued flags; 0 or the Windows error code of the
// save (the register then as it was).
uint32_t MarkCheck(const StoredCheck& check, std::string_view printed, std::string_view issued) {
  return SaveChecks(WithFlags(check.bank, check.number, printed, issued));
}

// RegisterFailure: the main program's word that its register cannot be written: the error
// log and a message; no check was printed and every one keeps its flags.
void RegisterFailure(uint32_t error) {
  const std::string text = "The check register " + StatePath(kChecksFile) + " cannot be written (" +
                           platform::winenv::Win32ErrorText(error) +
                           "); no checks were printed and every check keeps its flags.";
  WriteErrorLine("76", "fPrintCheckRange: " + text);
  ShowHostDialog("message", "Check Register", text, false);
}

template <size_t N>
void Put(char (&field)[N], std::string_view text) {
  std::memset(field, 0, N);
  std::memcpy(field, text.data(), std::min(N, text.size()));
}

// InDateRange: a "mm/dd/yyyy" date between first and last (each may be empty).
bool InDateRange(std::string_view date, std::string_view first, std::string_view last) {
  platform::base::TDateTime d = 0, limit = 0;
  if (!platform::base::TryStrToDate(Trim(date), d)) return Trim(first).empty() && Trim(last).empty();
  if (!Trim(first).empty() && platform::base::TryStrToDate(Trim(first), limit) && d < limit) return false;
  if (!Trim(last).empty() && platform::base::TryStrToDate(Trim(last), limit) && d > limit) return false;
  return true;
}

}  // namespace

void PutCheck(const StoredCheck& check) {
  std::vector<StoredCheck> checks = Checks();
  StoredCheck stored = check;
  stored.bank = platform::base::StoredCode(check.bank, platform::base::kProfileCodeWidth);
  auto it = std::find_if(checks.begin(), checks.end(),
                         [&](const StoredCheck& c) { return Same(c, check.bank, check.number); });
  if (it != checks.end()) {
    *it = stored;
  } else {
    checks.push_back(stored);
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
  if (!FindCheck(bank, number)) return false;
  Save(WithFlags(bank, number, printed, issued));
  return true;
}

TCheckPrintRecord CheckRecord(const StoredCheck& check, bool printNumber) {
  TCheckPrintRecord r;
  std::memset(static_cast<void*>(&r), 0, sizeof r);
  Put(r.MainSGL, "1000");
  Put(r.MainSGLName, "Cash in Bank");
  Put(r.BankNum, check.bank);
  Put(r.ChkDate, check.date);
  Put(r.ChkDesc, check.description);
  Put(r.DetailTitle, "Invoice " + check.vendorInvoice);
  for (size_t i = 0; i < check.detailLines.size() && i < 44; ++i) Put(r.DetailLine[i], check.detailLines[i]);
  r.ChkTotal = check.amount;
  // The printed check states its amount in words made from ChkTotal; the record's 70 bytes
  // carry the words too when they fit whole, never cut.
  if (const std::optional<int64_t> cents = platform::base::AmountInCents(check.amount)) {
    const std::string words = platform::base::AmountInWords(*cents);
    if (words.size() <= sizeof r.DollarText) Put(r.DollarText, words);
  }
  // Names longer than their fields end at a word, never inside one.
  auto name = [](std::string_view text, size_t width) {
    return CutAtWord(text, [width](std::string_view t) { return t.size() <= width; });
  };
  Put(r.PayeeName, name(check.payee, sizeof r.PayeeName));
  Put(r.Address1, check.address1);
  Put(r.Address2, check.address2);
  Put(r.City, check.city);
  Put(r.State, check.state);
  Put(r.Zip, check.zip);
  Put(r.OverTitle, "Pay to the order of");
  Put(r.OverName, name(check.payee, sizeof r.OverName));
  Put(r.SubGLName, "Accounts Payable");
  Put(r.ChkNum, check.number);
  Put(r.VendInv, check.vendorInvoice);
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

std::vector<StoredCheck> SelectChecks(const CheckRangeRequest& request) {
  const int64_t first = platform::base::StrToIntDef(Trim(request.firstCheck), 0);
  const int64_t last = platform::base::StrToIntDef(Trim(request.lastCheck), INT64_MAX);
  const std::string oper = Trim(request.enteredBy);
  std::vector<StoredCheck> selected;
  for (const StoredCheck& c : Checks()) {
    const int64_t n = platform::base::StrToIntDef(c.number, -1);
    if (!SameBank(c.bank, request.bank) || n < first || n > last) continue;
    const std::string& date =
        request.dateMethod == DateMethod::kEntryDate && !Trim(c.entryDate).empty() ? c.entryDate : c.date;
    if (!InDateRange(date, request.firstDate, request.lastDate)) continue;
    if (!oper.empty() && !platform::base::SameText(Trim(c.enteredBy), oper)) continue;
    if (!request.reprint && c.printed == "Y") continue;
    selected.push_back(c);
  }
  std::stable_sort(selected.begin(), selected.end(), [](const StoredCheck& a, const StoredCheck& b) {
    return platform::base::StrToIntDef(a.number, 0) < platform::base::StrToIntDef(b.number, 0);
  });
  return selected;
}

int RunCheckRange(const CheckRangeRequest& request, const CheckCallbacks& callbacks) {
  const std::vector<StoredCheck> selected = SelectChecks(request);
  // A register that cannot be written would leave printed checks unmarked (or marked after a
  // No): nothing is printed, and it is said, before any check is touched.
  if (uint32_t err = SaveChecks(Checks())) {
    RegisterFailure(err);
    return 0;
  }
  int added = 0;
  if (callbacks.fUpdateStatus != nullptr) callbacks.fUpdateStatus("Selecting Checks");
  std::vector<StoredCheck> marked;
  for (const StoredCheck& c : selected) {
    TCheckPrintRecord record = CheckRecord(c, request.printNumber);
    if (uint32_t err = MarkCheck(c, "Y", "Y")) {
      // The register failed during the run: the checks marked so far get their flags back
      // and nothing is printed.
      for (const StoredCheck& m : marked) (void)MarkCheck(m, m.printed, m.issued);
      RegisterFailure(err);
      return 0;
    }
    marked.push_back(c);
    ++added;
    if (callbacks.fAddCheckToTable == nullptr || callbacks.fAddCheckToTable(&record) != 0) break;
  }
  if (callbacks.fPrintTheChecks != nullptr) {
    const int32_t result = callbacks.fPrintTheChecks(request.reportDigit, request.askFlag);
    WriteJournal("fPrintTheChecks", {std::string(1, request.reportDigit), std::string(1, request.askFlag),
                                     std::to_string(result)});
  }
  return added;
}

}  // namespace platform::host
