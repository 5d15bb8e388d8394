// File: platform/host/check_store.cpp
#include "platform/host/check_store.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

#include "platform/base/check_amount.h"
#include "platform/base/clock.h"
#include "platform/base/datetime.h"
#include "platform/base/number_text.h"
#include "platform/base/stored_code.h"
#include "platform/base/text.h"
#include "platform/host/check_printing.h"
#include "platform/host/host_dialogs.h"
#include "platform/host/host_files.h"
#include "platform/host/host_logs.h"
#include "platform/winenv/files.h"
#include "platform/winenv/library.h"
#include "platform/winenv/win_error.h"

namespace platform::host {
namespace {

using platform::base::Trim;

constexpr std::string_view kChecksFile = "checks.txt";
constexpr std::string_view kLockFile = "checks.lck";
constexpr size_t kStoredFields = 17;
constexpr size_t kCheckFields = 8;  // a line of fewer fields is no check
constexpr size_t kAmountField = 4;
constexpr size_t kPrintedField = 5;
constexpr size_t kIssuedField = 6;
constexpr int kLockAttempts = 250;  // a register held by another writer is waited for 250 x 20 ms
// kContinuationIndent: what a wrapped stub line's further pieces start with.
constexpr std::string_view kContinuationIndent = "  ";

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
  if (const std::optional<double> amount = ReadAmount(f[kAmountField])) {
    c.amount = *amount;
  } else {
    c.amount = std::nan("");
    c.amountError = Trim(f[kAmountField]).empty() ? std::string("The amount is empty")
                                                  : Trim(f[kAmountField]) + " is not an amount";
  }
  return c;
}

Fields ToFields(const StoredCheck& c) {
  return {c.bank,      c.number,   c.date,     c.payee, AmountText(c.amount),
          c.printed,   c.issued,   c.description, c.enteredBy, c.entryDate, c.address1, c.address2,
          c.city,      c.state,    c.zip,      c.vendorInvoice, JoinLines(c.detailLines)};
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

// RegisterText: the register's lines as stored, each with its line end ("\n", "\r\n", or none
// for a last line without one), so that a line nobody changes is written back as it was.
struct RegisterText {
  std::vector<std::string> lines;

  // Load: the register as it is now; a missing one is empty. 0 or the Windows error code.
  uint32_t Load() {
    lines.clear();
    std::string bytes;
    if (uint32_t err = platform::winenv::ReadWholeFile(StatePath(kChecksFile), bytes)) return err == 2 ? 0 : err;
    for (size_t start = 0; start < bytes.size();) {
      size_t end = bytes.find('\n', start);
      end = end == std::string::npos ? bytes.size() : end + 1;
      lines.push_back(bytes.substr(start, end - start));
      start = end;
    }
    return 0;
  }
  std::string Bytes() const {
    std::string bytes;
    for (const std::string& line : lines) bytes += line;
    return bytes;
  }
  // Check: the check a line holds; nullopt for a blank line or one of too few fields.
  static std::optional<StoredCheck> Check(const std::string& line) {
    const std::string_view content = Content(line);
    if (content.empty()) return std::nullopt;
    Fields fields = SplitFields(content);
    if (fields.size() < kCheckFields) return std::nullopt;
    return FromFields(std::move(fields));
  }
  // Content: the line without its line end.
  static std::string_view Content(std::string_view line) {
    if (!line.empty() && line.back() == '\n') line.remove_suffix(1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return line;
  }
  static std::string_view End(std::string_view line) { return line.substr(Content(line).size()); }
};

// WithFields: the line with some of its fields replaced, every other byte (the other fields
// as stored, their escapes, the line end) as it was.
std::string WithFields(const std::string& line, const std::vector<std::pair<size_t, std::string>>& replaced) {
  const std::string_view content = RegisterText::Content(line);
  std::vector<std::string_view> raw;
  for (size_t start = 0;;) {
    const size_t tab = content.find('\t', start);
    raw.push_back(content.substr(start, tab == std::string_view::npos ? std::string_view::npos : tab - start));
    if (tab == std::string_view::npos) break;
    start = tab + 1;
  }
  std::vector<std::string> escaped;
  for (const auto& [index, value] : replaced) escaped.push_back(EscapeField(value));
  std::string out;
  for (size_t i = 0; i < raw.size(); ++i) {
    if (i > 0) out += '\t';
    auto it = std::find_if(replaced.begin(), replaced.end(), [i](const auto& r) { return r.first == i; });
    out += it == replaced.end() ? std::string(raw[i]) : escaped[static_cast<size_t>(it - replaced.begin())];
  }
  return out + std::string(RegisterText::End(line));
}

// RegisterLock: the register's lock for one change (load, change, save), so that two
// workstations changing it at once never save over each other's change. A lock another
// writer holds is waited for; Error() is its Windows error code when it could not be had.
class RegisterLock {
public:
  RegisterLock() {
    const std::string path = StatePath(kLockFile);
    if ((error_ = platform::winenv::ForceFolders(path.substr(0, path.find_last_of('\\')))) != 0) return;
    for (int attempt = 0; attempt < kLockAttempts; ++attempt) {
      error_ = file_.Open(path, platform::winenv::kGenericWrite, 0, platform::winenv::Disposition::kOpenAlways);
      if (error_ != 32) return;
      platform::base::GetClock().Sleep(20);
    }
  }
  uint32_t Error() const { return error_; }

private:
  platform::winenv::WinFile file_;
  uint32_t error_ = 0;
};

// ChangeRegister: under the lock, the register as it is now, changed by change (which answers
// whether it changed anything), then saved whole. 0, 2 when change found nothing to change,
// or the Windows error code of the lock, the load or the save (the register then as it was).
template <typename Change>
uint32_t ChangeRegister(Change&& change) {
  RegisterLock lock;
  if (lock.Error() != 0) return lock.Error();
  RegisterText text;
  if (uint32_t err = text.Load()) return err;
  if (!change(text)) return 2;
  return platform::winenv::WriteWholeFile(StatePath(kChecksFile), text.Bytes());
}

// WriteFlags: each check (every line of its bank and number) gets its own printed and issued
// flags; only those two fields of its lines change. 0 or the error of ChangeRegister.
uint32_t WriteFlags(const std::vector<StoredCheck>& checks) {
  if (checks.empty()) return 0;
  return ChangeRegister([&](RegisterText& text) {
    bool changed = false;
    for (std::string& line : text.lines) {
      const std::optional<StoredCheck> c = RegisterText::Check(line);
      if (!c) continue;
      auto it = std::find_if(checks.begin(), checks.end(),
                             [&](const StoredCheck& m) { return Same(*c, m.bank, m.number); });
      if (it == checks.end()) continue;
      line = WithFields(line, {{kPrintedField, Trim(it->printed)}, {kIssuedField, Trim(it->issued)}});
      changed = true;
    }
    return changed;
  });
}

// Marked: the checks with the flags of a printed and issued check.
std::vector<StoredCheck> Marked(std::vector<StoredCheck> checks) {
  for (StoredCheck& c : checks) c.printed = c.issued = "Y";
  return checks;
}

// RegisterFailure: the main program's word that its register cannot be read or written
// (what): the error log and a message; no check was printed and every one keeps its flags.
void RegisterFailure(uint32_t error, std::string_view what = "written") {
  const std::string text = "The check register " + StatePath(kChecksFile) + " cannot be " + std::string(what) + " (" +
                           platform::winenv::Win32ErrorText(error) +
                           "); no checks were printed and every check keeps its flags.";
  WriteErrorLine("76", "fPrintCheckRange: " + text);
  ShowHostDialog("message", "Check Register", text, false);
}

// UnreadableChecks: the main program's word on checks of the range it leaves out because
// their register lines cannot be read: the error log (a line each) and one message.
void UnreadableChecks(const std::vector<StoredCheck>& checks) {
  std::string text = "These checks are left out of the run; their register lines cannot be read and stay as they are:";
  for (const StoredCheck& c : checks) {
    const std::string what = "check " + Trim(c.number) + " of bank " + Trim(c.bank) + ": " + c.amountError;
    WriteErrorLine("76", "fPrintCheckRange: " + what);
    text += "\n" + what;
  }
  ShowHostDialog("message", "Check Register", text, false);
}

// ReadChecks: the checks of the register in its order; 0 or the Windows error code of the
// read (a missing register holds none).
uint32_t ReadChecks(std::vector<StoredCheck>& checks) {
  checks.clear();
  RegisterText text;
  if (uint32_t err = text.Load()) return err;
  for (const std::string& line : text.lines) {
    if (std::optional<StoredCheck> c = RegisterText::Check(line)) checks.push_back(std::move(*c));
  }
  return 0;
}

// NotGivenBack: the main program's word that checks it marked but did not hand over (the
// run was cancelled) cannot get their flags back: the error log and a message name them.
void NotGivenBack(const std::vector<StoredCheck>& checks, uint32_t error) {
  std::string text = "The check register " + StatePath(kChecksFile) + " cannot be written (" +
                     platform::winenv::Win32ErrorText(error) +
                     "); these checks were not printed but stay marked printed:";
  for (const StoredCheck& c : checks) text += "\ncheck " + Trim(c.number) + " of bank " + Trim(c.bank);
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

// WrapStubLine: one stub line as pieces of at most kStubLineBytes (StubRecordLines).
void WrapStubLine(const std::string& line, std::vector<std::string>& out) {
  if (line.size() <= kStubLineBytes) {
    out.push_back(line);
    return;
  }
  const size_t at = AmountAtEnd(line);
  const bool hasAmount = at != std::string::npos && at > 0;
  const std::string amount = hasAmount ? line.substr(at) : std::string();
  std::string rest = platform::base::TrimRight(hasAmount ? std::string_view(line).substr(0, at) : line);
  const std::string gap = hasAmount ? "   " : "";
  std::string indent;  // none on the first piece
  for (;;) {
    const std::string whole = indent + rest + gap + amount;
    if (whole.size() <= kStubLineBytes) {
      out.push_back(whole);
      return;
    }
    // The most of the text that fits this piece, ending at a word; on the last piece the text
    // may have to leave room for the amount, which never moves onto a piece of its own unless
    // it must.
    const size_t room = kStubLineBytes - indent.size();
    std::string piece = CutAtWord(rest, [room](std::string_view t) { return t.size() <= room; });
    if (piece.empty()) piece = rest.substr(0, room);
    out.push_back(indent + piece);
    rest = Trim(std::string_view(rest).substr(piece.size()));
    indent = kContinuationIndent;
    if (rest.empty()) {
      out.push_back(indent + amount);
      return;
    }
  }
}

}  // namespace

std::string AmountText(double amount) {
  if (std::isnan(amount)) return "nan";
  if (std::isinf(amount)) return amount < 0 ? "-inf" : "inf";
  char buffer[400];
  const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, amount, std::chars_format::fixed);
  if (ec != std::errc()) return "nan";
  return std::string(buffer, end);
}

std::optional<double> ReadAmount(std::string_view text) {
  const std::string t = Trim(text);
  std::string_view figures = t;
  if (!figures.empty() && figures.front() == '-') figures.remove_prefix(1);
  size_t digits = 0, points = 0;
  for (char c : figures) {
    if (platform::base::IsAsciiDigit(c)) {
      ++digits;
    } else if (c == '.') {
      ++points;
    } else {
      return std::nullopt;
    }
  }
  if (digits == 0 || points > 1) return std::nullopt;
  double value = 0;
  const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), value, std::chars_format::fixed);
  if (ec != std::errc() || end != t.data() + t.size()) return std::nullopt;
  return value;
}

std::vector<std::string> StubRecordLines(const std::vector<std::string>& lines) {
  std::vector<std::string> out;
  for (const std::string& line : lines) WrapStubLine(line, out);
  return out;
}

uint32_t PutCheck(const StoredCheck& check) {
  StoredCheck stored = check;
  stored.bank = platform::base::StoredCode(check.bank, platform::base::kProfileCodeWidth);
  const std::string content = JoinFields(ToFields(stored));
  const uint32_t err = ChangeRegister([&](RegisterText& text) {
    for (std::string& line : text.lines) {
      const std::optional<StoredCheck> c = RegisterText::Check(line);
      if (c && Same(*c, check.bank, check.number)) {
        const std::string_view end = RegisterText::End(line);
        line = content + std::string(end.empty() ? "\n" : end);
        return true;
      }
    }
    if (!text.lines.empty() && RegisterText::End(text.lines.back()).empty()) text.lines.back() += "\n";
    text.lines.push_back(content + "\n");
    return true;
  });
  if (err != 0) {
    WriteErrorLine("76", "PutCheck: cannot save " + StatePath(kChecksFile) + " (" +
                             platform::winenv::Win32ErrorText(err) + ")");
  }
  return err;
}

std::vector<StoredCheck> Checks() {
  std::vector<StoredCheck> checks;
  (void)ReadChecks(checks);
  return checks;
}

std::optional<StoredCheck> FindCheck(std::string_view bank, std::string_view number) {
  for (const StoredCheck& c : Checks()) {
    if (Same(c, bank, number)) return c;
  }
  return std::nullopt;
}

bool SetCheckFlags(std::string_view bank, std::string_view number, std::string_view printed, std::string_view issued,
                   uint32_t* error) {
  StoredCheck which;
  which.bank = bank;
  which.number = number;
  which.printed = printed;
  which.issued = issued;
  const uint32_t err = WriteFlags({which});
  if (error != nullptr) *error = err;
  return err == 0;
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
  const std::vector<std::string> stub = StubRecordLines(check.detailLines);
  for (size_t i = 0; i < stub.size() && i < kStubLinesInRecord; ++i) Put(r.DetailLine[i], stub[i]);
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

namespace {

std::vector<StoredCheck> SelectFrom(const std::vector<StoredCheck>& checks, const CheckRangeRequest& request) {
  const int64_t first = platform::base::StrToIntDef(Trim(request.firstCheck), 0);
  const int64_t last = platform::base::StrToIntDef(Trim(request.lastCheck), INT64_MAX);
  const std::string oper = Trim(request.enteredBy);
  std::vector<StoredCheck> selected;
  for (const StoredCheck& c : checks) {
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

}  // namespace

std::vector<StoredCheck> SelectChecks(const CheckRangeRequest& request) { return SelectFrom(Checks(), request); }

int RunCheckRange(const CheckRangeRequest& request, const CheckCallbacks& callbacks) {
  std::vector<StoredCheck> all;
  if (uint32_t err = ReadChecks(all)) {
    RegisterFailure(err, "read");
    return 0;
  }
  std::vector<StoredCheck> selected = SelectFrom(all, request);
  if (callbacks.fUpdateStatus != nullptr) callbacks.fUpdateStatus("Selecting Checks");
  std::vector<StoredCheck> unreadable;
  std::erase_if(selected, [&](const StoredCheck& c) {
    if (c.amountError.empty()) return false;
    unreadable.push_back(c);
    return true;
  });
  if (!unreadable.empty()) UnreadableChecks(unreadable);
  // The checks of the run are printed and issued from now on, all in one save, before the
  // first is handed over (the library gives a check it cannot print its flags back at once).
  // A register that cannot be written would leave printed checks unmarked: nothing is handed
  // over or printed, every check keeps its flags, and it is said.
  if (uint32_t err = WriteFlags(Marked(selected))) {
    RegisterFailure(err);
    return 0;
  }
  size_t added = 0;
  while (added < selected.size()) {
    const TCheckPrintRecord record = CheckRecord(selected[added], request.printNumber);
    ++added;
    if (callbacks.fAddCheckToTable == nullptr || callbacks.fAddCheckToTable(&record) != 0) break;
  }
  // Checks a Cancel kept from being handed over get their flags back.
  const std::vector<StoredCheck> notAdded(selected.begin() + static_cast<std::ptrdiff_t>(added), selected.end());
  if (uint32_t err = WriteFlags(notAdded)) NotGivenBack(notAdded, err);
  if (callbacks.fPrintTheChecks != nullptr) {
    const int32_t result = callbacks.fPrintTheChecks(request.reportDigit, request.askFlag);
    WriteJournal("fPrintTheChecks", {std::string(1, request.reportDigit), std::string(1, request.askFlag),
                                     std::to_string(result)});
  }
  return static_cast<int>(added);
}

}  // namespace platform::host
