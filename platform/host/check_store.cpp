// File: platform/host/check_store.cpp
#include "platform/host/check_store.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <unordered_map>

#include "platform/base/check_amount.h"
#include "platform/base/clock.h"
#include "platform/base/datetime.h"
#include "platform/base/number_text.h"
#include "platform/base/stored_code.h"
#include "platform/base/text.h"
#include "platform/host/check_printing.h"
#include "platform/host/check_run_record.h"
#include "platform/host/host_context.h"
#include "platform/host/host_dialogs.h"
#include "platform/host/host_files.h"
#include "platform/host/host_logs.h"
#include "platform/winenv/files.h"
#include "platform/winenv/library.h"
#include "platform/base/cleanup.h"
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

// kSaveAttempts: how often a save starts afresh on a register rewritten meanwhile by a
// writer that took no lock.
constexpr int kSaveAttempts = 3;
// After the rename the replaced file is looked at kLateLookMs apart until kQuietLooks looks
// in a row found nothing new (kMostLateLooks at the most).
constexpr int kQuietLooks = 3;
constexpr int kMostLateLooks = 20;
constexpr int kLateLookMs = 5;

// ReadFrom: the bytes of an open file from offset to its end.
uint32_t ReadFrom(platform::winenv::WinFile& file, int64_t offset, std::string& bytes) {
  bytes.clear();
  int64_t size = 0;
  if (uint32_t err = file.Size(size)) return err;
  if (size <= offset) return 0;
  if (uint32_t err = file.Seek(offset)) return err;
  bytes.resize(static_cast<size_t>(size - offset));
  size_t done = 0;
  if (uint32_t err = file.Read(bytes.data(), bytes.size(), done)) return err;
  bytes.resize(done);
  return 0;
}

// AppendTo: bytes added at the end of the file at path.
uint32_t AppendTo(const std::string& path, std::string_view bytes) {
  platform::winenv::WinFile file;
  if (uint32_t err = file.Open(path, platform::winenv::kGenericWrite,
                               platform::winenv::kShareRead | platform::winenv::kShareWrite,
                               platform::winenv::Disposition::kOpenExisting)) {
    return err;
  }
  int64_t end = 0;
  if (uint32_t err = file.SeekToEnd(end)) return err;
  if (uint32_t err = file.Write(bytes.data(), bytes.size())) return err;
  return file.Close();
}

// ChangeRegister: under the lock, the register as it is now, changed by change (which answers
// whether it changed anything), then saved whole. Lines another writer appended meanwhile
// without the lock are kept: just before the rename the register is read again and what it
// holds beyond the bytes loaded is carried over, and what reached the replaced file after
// that look is added to the new one once it stands (a register rewritten otherwise is
// changed afresh). 0, 2 when change found nothing to change, or the Windows error code of the
// lock, the load or the save (the register then as it was).
template <typename Change>
uint32_t ChangeRegister(Change&& change) {
  namespace winenv = platform::winenv;
  RegisterLock lock;
  if (lock.Error() != 0) return lock.Error();
  const std::string path = StatePath(kChecksFile);
  for (int attempt = 0; attempt < kSaveAttempts; ++attempt) {
    RegisterText text;
    if (uint32_t err = text.Load()) return err;
    const std::string loaded = text.Bytes();
    if (!change(text)) return 2;
    const std::string bytes = text.Bytes();
    winenv::FileReplacement out;
    if (uint32_t err = out.Open(path, winenv::WhenHeld::kWait)) return err;
    if (uint32_t err = out.Write(bytes.data(), bytes.size())) return err;
    // The new register is on the disk before the last look, so that the look, the lines
    // appended since and the rename follow each other at once.
    if (uint32_t err = out.FlushWritten()) return err;
    winenv::WinFile replaced;  // the register as it is until the rename
    std::string now;
    if (const uint32_t err = replaced.Open(path, winenv::kGenericRead,
                                           winenv::kShareRead | winenv::kShareWrite | winenv::kShareDelete,
                                           winenv::Disposition::kOpenExisting);
        err != 0 && err != 2) {
      return err;
    }
    if (replaced.IsOpen()) {
      if (uint32_t err = ReadFrom(replaced, 0, now)) return err;
    }
    if (now.size() < loaded.size() || now.compare(0, loaded.size(), loaded) != 0) continue;
    const std::string_view appended = std::string_view(now).substr(loaded.size());
    if (!appended.empty()) {
      if (uint32_t err = out.Write(appended.data(), appended.size())) return err;
    }
    if (uint32_t err = out.Commit(winenv::Flush::kNoFlush)) return err;
    if (!replaced.IsOpen()) return 0;
    // A writer that opened the register before the rename may still be writing into the
    // replaced file: what it adds there is carried over while it comes.
    int64_t carried = static_cast<int64_t>(now.size());
    for (int quiet = 0, look = 0; quiet < kQuietLooks && look < kMostLateLooks; ++look) {
      if (look > 0) platform::base::GetClock().Sleep(kLateLookMs);
      std::string late;
      if (uint32_t err = ReadFrom(replaced, carried, late)) return err;
      if (late.empty()) {
        ++quiet;
        continue;
      }
      quiet = 0;
      if (uint32_t err = AppendTo(path, late)) return err;
      carried += static_cast<int64_t>(late.size());
    }
    return 0;
  }
  return 80;
}

// LineChange: one register line (without its line end) to become another; found: whether the
// save met it.
struct LineChange {
  std::string from;
  std::string to;
  bool found = false;
};

// ChangeLines: each change made on the first line not yet changed that reads as its from
// (the line end kept), every other byte as it was, in one save. 0 (also when no line was
// met) or the error of ChangeRegister.
uint32_t ChangeLines(std::vector<LineChange>& changes) {
  if (changes.empty()) return 0;
  const uint32_t err = ChangeRegister([&](RegisterText& text) {
    std::unordered_map<std::string_view, std::vector<size_t>> waiting;
    for (size_t i = changes.size(); i-- > 0;) {
      changes[i].found = false;
      waiting[changes[i].from].push_back(i);
    }
    bool changed = false;
    for (std::string& line : text.lines) {
      auto it = waiting.find(RegisterText::Content(line));
      if (it == waiting.end() || it->second.empty()) continue;
      LineChange& c = changes[it->second.back()];
      it->second.pop_back();
      line = c.to + std::string(RegisterText::End(line));
      c.found = changed = true;
    }
    return changed;
  });
  return err == 2 ? 0 : err;
}

// WithFlags: a register line with its printed and issued flags replaced.
std::string WithFlags(std::string_view line, std::string_view printed, std::string_view issued) {
  return WithFields(std::string(line), {{kPrintedField, Trim(printed)}, {kIssuedField, Trim(issued)}});
}

// WriteFlags: the check (every line of its bank and number) gets the printed and issued
// flags; only those two fields of its lines change. 0 or the error of ChangeRegister.
uint32_t WriteFlags(const StoredCheck& check) {
  return ChangeRegister([&](RegisterText& text) {
    bool changed = false;
    for (std::string& line : text.lines) {
      const std::optional<StoredCheck> c = RegisterText::Check(line);
      if (!c || !Same(*c, check.bank, check.number)) continue;
      line = WithFlags(line, check.printed, check.issued);
      changed = true;
    }
    return changed;
  });
}

// RegisterFailure: the main program's word that its register (or the run's record of what
// it changes) cannot be read or written (what): the error log and a message; no check was
// printed and every one keeps its flags.
void RegisterFailure(uint32_t error, std::string_view what = "written", std::string_view subject = {}) {
  const std::string text = (subject.empty() ? "The check register " + StatePath(kChecksFile) : std::string(subject)) +
                           " cannot be " + std::string(what) + " (" +
                           (subject.empty() ? platform::winenv::FileErrorText(error, StatePath(kChecksFile))
                                            : platform::winenv::Win32ErrorText(error)) +
                           "); no checks were printed and every check keeps its flags.";
  WriteErrorLine("76", "fPrintCheckRange: " + text);
  ShowHostDialog("message", "Check Register", text, false);
}

std::string CheckName(std::string_view bank, std::string_view number) {
  return "check " + Trim(number) + " of bank " + Trim(bank);
}

// LeftOut: the main program's word on checks of the range it leaves out, each with its
// reason ("check 1002 of bank 1: 1,250.00 is not an amount"): the error log (a line each) and
// one message.
void LeftOut(const std::vector<std::string>& reasons) {
  if (reasons.empty()) return;
  std::string text = "These checks are left out of the run; their register lines cannot be read and stay as they are:";
  for (const std::string& what : reasons) {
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

// StayMarked: the main program's word that checks it marked printed cannot get their flags
// back (the register cannot be written, or their lines changed meanwhile): the error log and
// a message name them.
void StayMarked(const std::vector<std::string>& checks, const std::string& why, bool retried) {
  std::string names;
  for (const std::string& c : checks) names += (names.empty() ? "" : ", ") + c;
  const std::string text = why + "; these checks stay marked printed: " + names +
                           (retried ? ". The next check run gives them their flags back." : ".");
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
                             platform::winenv::FileErrorText(err, StatePath(kChecksFile)) + ")");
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
  const uint32_t err = WriteFlags(which);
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

// Selected: the indexes of the checks of the request's range (SelectChecks), in number order.
std::vector<size_t> Selected(const std::vector<StoredCheck>& checks, const CheckRangeRequest& request) {
  const int64_t first = platform::base::StrToIntDef(Trim(request.firstCheck), 0);
  const int64_t last = platform::base::StrToIntDef(Trim(request.lastCheck), INT64_MAX);
  const std::string oper = Trim(request.enteredBy);
  std::vector<size_t> selected;
  for (size_t i = 0; i < checks.size(); ++i) {
    const StoredCheck& c = checks[i];
    const int64_t n = platform::base::StrToIntDef(c.number, -1);
    if (!SameBank(c.bank, request.bank) || n < first || n > last) continue;
    const std::string& date =
        request.dateMethod == DateMethod::kEntryDate && !Trim(c.entryDate).empty() ? c.entryDate : c.date;
    if (!InDateRange(date, request.firstDate, request.lastDate)) continue;
    if (!oper.empty() && !platform::base::SameText(Trim(c.enteredBy), oper)) continue;
    if (!request.reprint && c.printed == "Y") continue;
    selected.push_back(i);
  }
  std::stable_sort(selected.begin(), selected.end(), [&](size_t a, size_t b) {
    return platform::base::StrToIntDef(checks[a].number, 0) < platform::base::StrToIntDef(checks[b].number, 0);
  });
  return selected;
}

// CheckKey: a check's bank and number by value ("1" and "001", "7002" and "07002" alike).
std::string CheckKey(std::string_view bank, std::string_view number) {
  return platform::base::StoredCode(bank, platform::base::kProfileCodeWidth) + "\t" +
         std::to_string(platform::base::StrToIntDef(Trim(number), -1));
}

// RunCheck: a check of the run: its register line as read, as marked, and its flags before.
struct RunCheck {
  StoredCheck check;
  std::string line;
  std::string marked;
  bool givenBack = false;
  std::string printedBack = {};  // the flags it is given back
  std::string issuedBack = {};
};

// The run going on in this process (the main program runs one at a time, on its UI thread):
// the flags the library gives back during it are gathered and saved at its end, in one save.
struct ActiveRun {
  std::vector<RunCheck>& checks;
  std::unordered_map<std::string, size_t> byKey;
};
ActiveRun* activeRun = nullptr;

// Register: the register's lines as read: the checks they hold with their lines, the
// non-blank lines of too few fields.
struct RegisterLines {
  std::vector<StoredCheck> checks;
  std::vector<std::string> lines;  // the line of each check, without its line end
  std::vector<Fields> shortLines;
};

uint32_t ReadRegisterLines(RegisterLines& out) {
  RegisterText text;
  if (uint32_t err = text.Load()) return err;
  for (const std::string& line : text.lines) {
    const std::string_view content = RegisterText::Content(line);
    if (std::optional<StoredCheck> c = RegisterText::Check(line)) {
      out.checks.push_back(std::move(*c));
      out.lines.emplace_back(content);
    } else if (!Trim(content).empty()) {
      out.shortLines.push_back(SplitFields(content));
    }
  }
  return 0;
}

// ShortLinesOfRange: what is said of the lines of too few fields that name a check of the
// request's bank and number range (a line that names none is no check and is kept unsaid).
void ShortLinesOfRange(const RegisterLines& reg, const CheckRangeRequest& request, std::vector<std::string>& out) {
  const int64_t first = platform::base::StrToIntDef(Trim(request.firstCheck), 0);
  const int64_t last = platform::base::StrToIntDef(Trim(request.lastCheck), INT64_MAX);
  for (const Fields& f : reg.shortLines) {
    if (f.size() < 2 || !SameBank(f[0], request.bank)) continue;
    const int64_t n = platform::base::StrToIntDef(Trim(f[1]), -1);
    if (n < first || n > last) continue;
    out.push_back(CheckName(f[0], f[1]) + ": its register line holds " + std::to_string(f.size()) +
                  " fields; a check needs " + std::to_string(kCheckFields));
  }
}

// WhyLeftOut: why a selected check cannot be printed from its line; empty when it can.
std::string WhyLeftOut(const StoredCheck& c, size_t linesOfItsNumber) {
  if (linesOfItsNumber > 1) {
    return "the register holds " + std::to_string(linesOfItsNumber) +
           " lines of this bank and number; none of them is printed until one is left";
  }
  if (!c.amountError.empty()) return c.amountError;
  if (c.payee.find('\0') != std::string::npos) return "the payee holds a NUL byte";
  if (HasControlCharacter(c.payee)) return "the payee holds a control character";
  return {};
}

// GiveBack: the flags of checks given back, in one save. Answers the checks that keep the
// marks (their lines changed meanwhile), or error when the save failed.
std::vector<std::string> GiveBack(std::vector<RunCheck>& checks, uint32_t& error) {
  std::vector<LineChange> changes;
  std::vector<size_t> whose;
  for (size_t i = 0; i < checks.size(); ++i) {
    const RunCheck& c = checks[i];
    if (!c.givenBack) continue;
    changes.push_back({c.marked, WithFlags(c.marked, c.printedBack, c.issuedBack)});
    whose.push_back(i);
  }
  std::vector<std::string> kept;
  error = ChangeLines(changes);
  for (size_t i = 0; i < changes.size(); ++i) {
    if (error != 0 || !changes[i].found) kept.push_back(CheckName(checks[whose[i]].check.bank, checks[whose[i]].check.number));
  }
  return kept;
}

}  // namespace

std::vector<StoredCheck> SelectChecks(const CheckRangeRequest& request) {
  const std::vector<StoredCheck> all = Checks();
  std::vector<StoredCheck> selected;
  for (size_t i : Selected(all, request)) selected.push_back(all[i]);
  return selected;
}

bool GiveCheckFlagsBack(std::string_view bank, std::string_view number, std::string_view printed,
                        std::string_view issued, uint32_t* error) {
  if (activeRun != nullptr) {
    auto it = activeRun->byKey.find(CheckKey(bank, number));
    if (it != activeRun->byKey.end()) {
      RunCheck& c = activeRun->checks[it->second];
      c.givenBack = true;
      c.printedBack = printed;
      c.issuedBack = issued;
      if (error != nullptr) *error = 0;
      return true;
    }
  }
  return SetCheckFlags(bank, number, printed, issued, error);
}

std::string SettleUnfinishedCheckRuns() {
  std::vector<UnsettledRun> runs = TakeUnsettledRuns();
  if (runs.empty()) return {};
  std::vector<LineChange> changes;
  std::vector<std::string> names;
  for (const UnsettledRun& run : runs) {
    for (const CheckRunEntry& e : run.entries) {
      changes.push_back({e.markedLine, WithFlags(e.markedLine, e.printedBefore, e.issuedBefore)});
      names.push_back(CheckName(e.bank, e.number));
    }
  }
  if (const uint32_t err = ChangeLines(changes)) {
    // The records stay for the next start.
    const std::string text = "A check run that did not finish left checks marked printed, and the check register " +
                             StatePath(kChecksFile) + " cannot be written (" +
                             platform::winenv::FileErrorText(err, StatePath(kChecksFile)) +
                             ") to give them their flags back";
    WriteErrorLine("76", "fPrintCheckRange: " + text);
    return text + ".";
  }
  for (UnsettledRun& run : runs) run.Done();
  std::string back, changed;
  for (size_t i = 0; i < changes.size(); ++i) {
    std::string& list = changes[i].found ? back : changed;
    list += (list.empty() ? "" : ", ") + names[i];
  }
  std::string text = "A check run that did not finish left checks marked printed";
  if (!back.empty()) text += "; they have their flags back: " + back;
  if (!changed.empty()) text += "; changed in the register since, these keep what it holds now: " + changed;
  WriteDebugLine(text);
  return text + ".";
}

int RunCheckRange(const CheckRangeRequest& request, const CheckCallbacks& callbacks) {
  if (const std::string settled = SettleUnfinishedCheckRuns(); !settled.empty()) {
    ShowHostDialog("message", "Check Register", settled, false);
  }
  RegisterLines reg;
  if (uint32_t err = ReadRegisterLines(reg)) {
    RegisterFailure(err, "read");
    return 0;
  }
  if (callbacks.fUpdateStatus != nullptr) callbacks.fUpdateStatus("Selecting Checks");
  std::unordered_map<std::string, size_t> linesOfNumber;
  for (const StoredCheck& c : reg.checks) ++linesOfNumber[CheckKey(c.bank, c.number)];
  std::vector<std::string> leftOut;
  std::vector<RunCheck> run;
  for (size_t i : Selected(reg.checks, request)) {
    const StoredCheck& c = reg.checks[i];
    if (const std::string why = WhyLeftOut(c, linesOfNumber[CheckKey(c.bank, c.number)]); !why.empty()) {
      leftOut.push_back(CheckName(c.bank, c.number) + ": " + why);
      continue;
    }
    run.push_back({c, reg.lines[i], WithFlags(reg.lines[i], "Y", "Y")});
  }
  ShortLinesOfRange(reg, request, leftOut);
  LeftOut(leftOut);

  // What the run is about to change is recorded before it marks anything, so that a run that
  // never settles (a crash, a kill) is undone by the next start.
  CheckRunRecord record;
  if (!run.empty()) {
    std::vector<CheckRunEntry> entries;
    for (const RunCheck& c : run) entries.push_back({c.check.bank, c.check.number, c.check.printed, c.check.issued, c.marked});
    if (uint32_t err = record.Begin(entries)) {
      RegisterFailure(err, "written", "The record of this check run in " + StatePath("checkruns"));
      return 0;
    }
  }
  // The checks of the run are printed and issued from now on, all in one save, before the
  // first is handed over (the library gives a check it cannot print its flags back). A
  // register that cannot be written would leave printed checks unmarked: nothing is handed
  // over or printed, every check keeps its flags, and it is said. A line changed since it was
  // read is left out of the run.
  std::vector<LineChange> marks;
  for (const RunCheck& c : run) marks.push_back({c.line, c.marked});
  if (uint32_t err = ChangeLines(marks)) {
    RegisterFailure(err);
    return 0;
  }
  std::vector<std::string> changedMeanwhile;
  for (size_t i = marks.size(); i-- > 0;) {
    if (marks[i].found) continue;
    changedMeanwhile.push_back(CheckName(run[i].check.bank, run[i].check.number) +
                               ": its register line changed while the run started");
    run.erase(run.begin() + static_cast<std::ptrdiff_t>(i));
  }
  LeftOut(changedMeanwhile);

  ActiveRun active{run, {}};
  for (size_t i = 0; i < run.size(); ++i) active.byKey[CheckKey(run[i].check.bank, run[i].check.number)] = i;
  activeRun = &active;
  platform::base::Cleanup runEnd([] { activeRun = nullptr; });
  size_t added = 0;
  while (added < run.size()) {
    const TCheckPrintRecord checkRecord = CheckRecord(run[added].check, request.printNumber);
    ++added;
    if (callbacks.fAddCheckToTable == nullptr || callbacks.fAddCheckToTable(&checkRecord) != 0) break;
  }
  // Checks a Cancel kept from being handed over get their flags back with the others.
  for (size_t i = added; i < run.size(); ++i) {
    run[i].givenBack = true;
    run[i].printedBack = run[i].check.printed;
    run[i].issuedBack = run[i].check.issued;
  }
  if (callbacks.fPrintTheChecks != nullptr) {
    const int32_t result = callbacks.fPrintTheChecks(request.reportDigit, request.askFlag);
    WriteJournal("fPrintTheChecks", {std::string(1, request.reportDigit), std::string(1, request.askFlag),
                                     std::to_string(result)});
  }
  activeRun = nullptr;
  // The run settles: the flags given back in one save, then the record removed. A register
  // that cannot take them keeps the record, so that the next start gives them back.
  uint32_t err = 0;
  const std::vector<std::string> kept = GiveBack(run, err);
  if (err != 0) {
    StayMarked(kept, "The check register " + StatePath(kChecksFile) + " cannot be written (" +
                         platform::winenv::FileErrorText(err, StatePath(kChecksFile)) + ")", true);
    record.Keep();
    return static_cast<int>(added);
  }
  if (!kept.empty()) StayMarked(kept, "Their lines in the check register changed during the run", false);
  record.Settle();
  return static_cast<int>(added);
}

}  // namespace platform::host
