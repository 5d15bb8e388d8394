// File: platform/host/check_store.cpp
#include "platform/host/check_store.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <map>
#include <unordered_map>
#include <unordered_set>

#include "platform/base/check_amount.h"
#include "platform/base/cleanup.h"
#include "platform/base/clock.h"
#include "platform/base/datetime.h"
#include "platform/base/number_text.h"
#include "platform/base/stored_code.h"
#include "platform/base/text.h"
#include "platform/host/check_printing.h"
#include "platform/host/check_register_file.h"
#include "platform/host/check_run_record.h"
#include "platform/host/host_context.h"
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
constexpr size_t kStoredFields = 17;
constexpr size_t kCheckFields = 8;  // a line of fewer fields is no check
constexpr size_t kAmountField = 4;
constexpr size_t kPrintedField = 5;
constexpr size_t kIssuedField = 6;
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
  StoredCheck c{std::move(f[0]), std::move(f[1]), std::move(f[2]), std::move(f[3]), 0, std::move(f[5]),
                std::move(f[6]), std::move(f[7]), std::move(f[8]), std::move(f[9]), std::move(f[10]),
                std::move(f[11]), std::move(f[12]), std::move(f[13]), std::move(f[14]), std::move(f[15]),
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

// TrimmedView: text without the blanks and control characters around it (as Trim).
std::string_view TrimmedView(std::string_view text) {
  while (!text.empty() && static_cast<unsigned char>(text.front()) <= 0x20) text.remove_prefix(1);
  while (!text.empty() && static_cast<unsigned char>(text.back()) <= 0x20) text.remove_suffix(1);
  return text;
}

// BankCode: a bank's code however it is written ("1", "001", "  1" are "  1").
std::string BankCode(std::string_view bank) {
  return platform::base::StoredCode(bank, platform::base::kProfileCodeWidth);
}



// LineCheck: a register line's content read as far as a check's bank and number, without
// the rest of its fields: the first two fields (raw: as stored, escapes and all) and how many
// fields it has.
struct LineHead {
  std::string_view bank;
  std::string_view number;
  bool hasNumber = false;
};

LineHead HeadOf(std::string_view content) {
  LineHead head;
  const size_t tab = content.find('\t');
  head.bank = content.substr(0, tab);
  if (tab == std::string_view::npos) return head;
  const size_t next = content.find('\t', tab + 1);
  head.number = content.substr(tab + 1, next == std::string_view::npos ? std::string_view::npos : next - tab - 1);
  head.hasNumber = true;
  return head;
}

// Significant: a code as StoredCode compares it, without its padding: trimmed (blanks and
// control characters), a code of digits without its leading zeros; nullopt for a stored field
// holding an escape (read through BankCode instead).
std::optional<std::string_view> Significant(std::string_view code) {
  if (code.find('\\') != std::string_view::npos) return std::nullopt;
  code = TrimmedView(code);
  if (!code.empty() && std::all_of(code.begin(), code.end(), [](char c) { return platform::base::IsAsciiDigit(c); })) {
    const size_t first = code.find_first_not_of('0');
    code = first == std::string_view::npos ? code.substr(code.size() - 1) : code.substr(first);
  }
  return code;
}

// SplitLine: a line's fields, SplitFields's, a field without an escape taken whole.
Fields SplitLine(std::string_view content) {
  Fields fields;
  fields.reserve(kStoredFields);
  for (size_t start = 0;;) {
    const size_t tab = content.find('\t', start);
    const std::string_view field = content.substr(start, tab == std::string_view::npos ? std::string_view::npos : tab - start);
    fields.push_back(field.find('\\') == std::string_view::npos ? std::string(field) : UnescapeField(field));
    if (tab == std::string_view::npos) break;
    start = tab + 1;
  }
  return fields;
}

// NumberOf: a stored check number's value (-1 for none): plain digits read at once, any
// other form as StrToIntDef reads it.
int64_t NumberOf(std::string_view raw) {
  if (!raw.empty() && raw.size() <= 18 &&
      std::all_of(raw.begin(), raw.end(), [](char c) { return platform::base::IsAsciiDigit(c); })) {
    int64_t n = 0;
    for (char c : raw) n = n * 10 + (c - '0');
    return n;
  }
  return platform::base::StrToIntDef(raw.find('\\') == std::string_view::npos ? std::string(raw) : UnescapeField(raw), -1);
}

}  // namespace

std::string CheckKey(std::string_view bank, std::string_view number) {
  return BankCode(bank) + "\t" + std::to_string(NumberOf(TrimmedView(number)));
}

namespace {

// RawField: a stored field as text (its escapes undone only when it holds one).
std::string RawField(std::string_view field) {
  return field.find('\\') == std::string_view::npos ? std::string(field) : UnescapeField(field);
}

// FlagPositions: where a line's printed and issued flags stand, when each is one byte.
std::optional<std::pair<size_t, size_t>> FlagPositions(std::string_view content) {
  size_t at = 0;
  for (size_t field = 0; field < kPrintedField; ++field) {
    at = content.find('\t', at);
    if (at == std::string_view::npos) return std::nullopt;
    ++at;
  }
  // "Y\tY" followed by a tab or the line's end.
  if (at + 3 > content.size() || content[at] == '\t' || content[at] == '\\' || content[at + 1] != '\t' ||
      content[at + 2] == '\t' || content[at + 2] == '\\' || (at + 3 < content.size() && content[at + 3] != '\t')) {
    return std::nullopt;
  }
  return std::make_pair(at, at + 2);
}

// OneByte: a flag as the one byte it is stored as (a blank too); nullopt for a flag of
// another length.
std::optional<char> OneByte(std::string_view flag) {
  const std::string t = flag.size() == 1 ? std::string(flag) : Trim(flag);  // a blank flag is one
  if (t.size() != 1 || t[0] == '\t' || t[0] == '\\' || t[0] == '\n' || t[0] == '\r') return std::nullopt;
  return t[0];
}

// LineCheck: the check a line's content holds; nullopt for a blank line or one of too few fields.
std::optional<StoredCheck> LineCheck(std::string_view content) {
  if (content.empty()) return std::nullopt;
  Fields fields = SplitLine(content);
  if (fields.size() < kCheckFields) return std::nullopt;
  return FromFields(std::move(fields));
}

bool SameCheck(std::string_view content, std::string_view bankCode, int64_t number) {
  const LineHead head = HeadOf(content);
  return head.hasNumber && BankCode(RawField(head.bank)) == bankCode &&
         platform::base::StrToIntDef(RawField(head.number), -1) == number;
}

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
  std::string bytes;
  if (uint32_t err = ReadRegister(bytes)) return err;
  ForEachRegisterLine(bytes, [&](int64_t, std::string_view content) {
    if (std::optional<StoredCheck> c = LineCheck(content)) checks.push_back(std::move(*c));
  });
  return 0;
}

template <size_t N>
void Put(char (&field)[N], std::string_view text) {
  std::memset(field, 0, N);
  std::memcpy(field, text.data(), std::min(N, text.size()));
}

// InDateRange: a "mm/dd/yyyy" date between first and last (each may be empty).
// PlainDate: a date of the register's own form ("mm/dd/yyyy", a day that exists) as
// yyyymmdd; nullopt for any other text (read by TryStrToDate instead).
std::optional<int64_t> PlainDate(std::string_view t) {
  if (t.size() != 10 || t[2] != '/' || t[5] != '/') return std::nullopt;
  int64_t m = 0, d = 0, y = 0;
  for (size_t i : {0, 1, 3, 4, 6, 7, 8, 9}) {
    if (!platform::base::IsAsciiDigit(t[i])) return std::nullopt;
    int64_t& part = i < 2 ? m : i < 5 ? d : y;
    part = part * 10 + (t[i] - '0');
  }
  const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
  constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (y < 1 || m < 1 || m > 12 || d < 1 || d > kDays[m - 1] + (m == 2 && leap ? 1 : 0)) return std::nullopt;
  return y * 10000 + m * 100 + d;
}

bool InDateRange(std::string_view date, std::string_view first, std::string_view last) {
  if (Trim(first).empty() && Trim(last).empty()) return true;
  // The register's own form compares without the calendar of the machine.
  const std::optional<int64_t> plain = PlainDate(Trim(date));
  const std::optional<int64_t> from = PlainDate(Trim(first)), to = PlainDate(Trim(last));
  if (plain && (from || Trim(first).empty()) && (to || Trim(last).empty())) {
    return !(from && *plain < *from) && !(to && *plain > *to);
  }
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

namespace {

// ReplaceRegister: the register rewritten whole with one line replaced by another of another
// length (the lock held): the new file renamed over the old. Lines appended meanwhile by a
// writer that takes no lock are carried over up to the rename.
uint32_t ReplaceRegister(const std::string& bytes, std::string_view replaced) {
  platform::winenv::FileReplacement out;
  if (uint32_t err = out.Open(RegisterPath(), platform::winenv::WhenHeld::kWait)) return err;
  if (uint32_t err = out.Write(replaced.data(), replaced.size())) return err;
  std::string now;
  if (uint32_t err = ReadRegister(now)) return err;
  if (now.size() > bytes.size() && now.compare(0, bytes.size(), bytes) == 0) {
    if (uint32_t err = out.Write(now.data() + bytes.size(), now.size() - bytes.size())) return err;
  }
  return out.Commit();
}

// AppendLine: a line added at the register's end (the lock held), after a line end when the
// last line has none; a line written in part is taken back.
uint32_t AppendLine(std::string_view content) {
  namespace winenv = platform::winenv;
  winenv::WinFile file;
  if (uint32_t err = file.Open(RegisterPath(), winenv::kGenericRead | winenv::kGenericWrite,
                               winenv::kShareRead | winenv::kShareWrite | winenv::kShareDelete,
                               winenv::Disposition::kOpenAlways)) {
    return err;
  }
  int64_t size = 0;
  if (uint32_t err = file.Size(size)) return err;
  std::string line;
  if (size > 0) {
    char last = '\n';
    size_t done = 0;
    if (uint32_t err = file.Seek(size - 1)) return err;
    if (uint32_t err = file.Read(&last, 1, done)) return err;
    if (last != '\n') line += '\n';
  }
  line += std::string(content) + "\n";
  if (uint32_t err = file.Seek(size)) return err;
  if (uint32_t err = file.Write(line.data(), line.size())) {
    if (file.Seek(size) == 0) (void)file.Truncate();
    return err;
  }
  return file.Close();
}

// WriteFlags: the check (every line of its bank and number) gets the printed and issued flags,
// a byte each, in place; 0, 2 when it is not on file, 13 when a line of it holds flags of
// another length, 87 for flags that are not a byte each, or the error of the change.
uint32_t WriteFlags(std::string_view bank, std::string_view number, std::string_view printed,
                    std::string_view issued) {
  const std::optional<char> p = OneByte(printed), i = OneByte(issued);
  if (!p || !i) return 87;
  RegisterLock lock;
  if (lock.Error() != 0) return lock.Error();
  std::string bytes;
  if (uint32_t err = ReadRegister(bytes)) return err;
  const std::string bankCode = BankCode(bank);
  const int64_t n = platform::base::StrToIntDef(Trim(number), -2);
  std::vector<LineEdit> edits;
  bool odd = false;
  ForEachRegisterLine(bytes, [&](int64_t offset, std::string_view content) {
    if (!SameCheck(content, bankCode, n) || !LineCheck(content)) return;
    const auto at = FlagPositions(content);
    if (!at) {
      odd = true;
      return;
    }
    edits.push_back({offset, std::string(content), {{at->first, *p}, {at->second, *i}}});
  });
  if (odd) return 13;
  if (edits.empty()) return 2;
  return EditRegisterLines(edits);
}

}  // namespace

uint32_t PutCheck(const StoredCheck& check) {
  StoredCheck stored = check;
  stored.bank = BankCode(check.bank);
  const std::string content = JoinFields(ToFields(stored));
  uint32_t err = 0;
  {
    RegisterLock lock;
    std::string bytes;
    if ((err = lock.Error()) == 0 && (err = ReadRegister(bytes)) == 0) {
      const std::string bankCode = BankCode(check.bank);
      const int64_t n = platform::base::StrToIntDef(Trim(check.number), -2);
      std::optional<std::pair<int64_t, std::string_view>> found;
      ForEachRegisterLine(bytes, [&](int64_t offset, std::string_view line) {
        if (!found && SameCheck(line, bankCode, n) && LineCheck(line)) found.emplace(offset, line);
      });
      if (!found) {
        err = AppendLine(content);
      } else if (found->second.size() == content.size()) {
        std::vector<LineEdit> edits{{found->first, std::string(found->second), {}}};
        for (size_t i = 0; i < content.size(); ++i) edits[0].bytes.emplace_back(i, content[i]);
        err = EditRegisterLines(edits);
      } else {
        const size_t at = static_cast<size_t>(found->first);
        err = ReplaceRegister(bytes, bytes.substr(0, at) + content + bytes.substr(at + found->second.size()));
      }
    }
  }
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
  std::string bytes;
  if (ReadRegister(bytes) != 0) return std::nullopt;
  const std::string bankCode = BankCode(bank);
  const int64_t n = platform::base::StrToIntDef(Trim(number), -2);
  std::optional<StoredCheck> found;
  ForEachRegisterLine(bytes, [&](int64_t, std::string_view content) {
    if (!found && SameCheck(content, bankCode, n)) found = LineCheck(content);
  });
  return found;
}

bool SetCheckFlags(std::string_view bank, std::string_view number, std::string_view printed, std::string_view issued,
                   uint32_t* error) {
  const uint32_t err = WriteFlags(bank, number, printed, issued);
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

// kRangeDash: the en dash between a range's ends (Windows-1252, as all the system's text).
constexpr char kRangeDash[] = "\x96";

// NumberRanges: check numbers as runs of consecutive values, in value order
// ("3005–3010, 3012").
std::string NumberRanges(const std::vector<std::string>& numbers) {
  std::vector<std::pair<int64_t, std::string>> values;
  values.reserve(numbers.size());
  for (const std::string& n : numbers) values.emplace_back(platform::base::StrToIntDef(Trim(n), -1), Trim(n));
  std::sort(values.begin(), values.end());
  values.erase(std::unique(values.begin(), values.end(), [](const auto& a, const auto& b) { return a.first == b.first; }),
               values.end());
  std::string out;
  for (size_t i = 0; i < values.size();) {
    size_t j = i;
    while (j + 1 < values.size() && values[j + 1].first == values[j].first + 1) ++j;
    out += (out.empty() ? "" : ", ") + values[i].second + (j > i ? kRangeDash + values[j].second : std::string());
    i = j + 1;
  }
  return out;
}

// NamedCheck: a check as a message names it.
struct NamedCheck {
  std::string bank;
  std::string number;
};

// CheckList: checks by bank, their numbers as ranges with a count ("checks 20001–21000 of
// bank 1, 1,000"; "check 1001 of bank 1").
std::string CheckList(const std::vector<NamedCheck>& checks) {
  std::map<std::string, std::vector<std::string>> byBank;
  for (const NamedCheck& c : checks) byBank[BankCode(c.bank)].push_back(c.number);
  std::string out;
  for (const auto& [bank, numbers] : byBank) {
    out += out.empty() ? "" : " and ";
    out += numbers.size() == 1 ? "check " + Trim(numbers[0]) + " of bank " + Trim(bank)
                               : "checks " + NumberRanges(numbers) + " of bank " + Trim(bank) + ", " +
                                     platform::base::FormatFloat("#,##0", static_cast<double>(numbers.size()));
  }
  return out;
}

// StayMarked: the main program's word that checks it marked printed cannot get their flags
// back (the register cannot be written, or their lines changed meanwhile): the error log and
// a message name them.
void StayMarked(const std::vector<NamedCheck>& checks, const std::string& why, bool retried) {
  const std::string text = why + "; these checks stay marked printed: " + CheckList(checks) +
                           (retried ? ". The next check run gives them their flags back." : ".");
  WriteErrorLine("76", "fPrintCheckRange: " + text);
  ShowHostDialog("message", "Check Register", text, false);
}

// BeingPrintedElsewhere: the main program's word on checks of the range that another run
// holds: the error log and a message.
void BeingPrintedElsewhere(const std::vector<NamedCheck>& checks) {
  if (checks.empty()) return;
  std::vector<std::string> numbers;
  for (const NamedCheck& c : checks) numbers.push_back(c.number);
  const std::string text = NumberRanges(numbers) + (numbers.size() == 1 ? " is" : " are") +
                           " being printed at another workstation";
  WriteErrorLine("76", "fPrintCheckRange: " + text + "; this run leaves them out");
  ShowHostDialog("message", "Check Register", text + "; this run leaves them out.", false);
}

// RangeLine: a register line of the request's bank whose number lies in its range; only such
// lines are read whole.
struct RangeLine {
  int64_t offset = 0;
  int64_t number = 0;  // the value of its number
  std::string_view content;
  std::optional<StoredCheck> check;  // nullopt: a line of too few fields
  size_t fields = 0;
};

std::vector<RangeLine> LinesOfRange(std::string_view bytes, const CheckRangeRequest& request) {
  const std::string bank = BankCode(request.bank);
  const std::string significant(Significant(bank).value_or(std::string_view()));
  const int64_t first = platform::base::StrToIntDef(Trim(request.firstCheck), 0);
  const int64_t last = platform::base::StrToIntDef(Trim(request.lastCheck), INT64_MAX);
  // The lines of the range are found by their first two fields; only they are read whole.
  struct Found {
    int64_t offset;
    int64_t number;
    std::string_view content;
  };
  std::vector<Found> found;
  ForEachRegisterLine(bytes, [&](int64_t offset, std::string_view content) {
    const LineHead head = HeadOf(content);
    if (!head.hasNumber) return;
    const int64_t n = NumberOf(head.number);
    if (n < first || n > last) return;
    const std::optional<std::string_view> code = Significant(head.bank);
    if (code ? *code != significant : BankCode(RawField(head.bank)) != bank) return;
    found.push_back({offset, n, content});
  });
  std::vector<RangeLine> lines;
  lines.reserve(found.size());
  for (const Found& f : found) {
    Fields fields = SplitLine(f.content);
    RangeLine& line = lines.emplace_back(RangeLine{f.offset, f.number, f.content, std::nullopt, fields.size()});
    if (fields.size() >= kCheckFields) line.check = FromFields(std::move(fields));
  }
  return lines;
}

// Wanted: a check of the range the request selects by its date, operator and reprint, the
// check's printed flag being printed.
bool Wanted(const StoredCheck& c, const CheckRangeRequest& request, std::string_view printed) {
  const std::string_view oper = TrimmedView(request.enteredBy);
  const std::string& date =
      request.dateMethod == DateMethod::kEntryDate && !Trim(c.entryDate).empty() ? c.entryDate : c.date;
  if (!InDateRange(date, request.firstDate, request.lastDate)) return false;
  if (!oper.empty() && !platform::base::SameText(Trim(c.enteredBy), oper)) return false;
  return request.reprint || printed != "Y";
}

template <typename Line>
void SortByNumber(std::vector<Line*>& lines) {
  std::stable_sort(lines.begin(), lines.end(), [](const Line* a, const Line* b) { return a->number < b->number; });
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
  if (!PayeePrintsWhole(c.payee, c.date, c.amount)) {
    return "the payee is too long to print whole on the check (" + std::to_string(Trim(c.payee).size()) +
           " characters)";
  }
  return {};
}

// RunCheck: a check of the run: the check read, where its register line starts and where its
// flags stand, the line as marked, and the flags it is given back.
struct RunCheck {
  const StoredCheck* check = nullptr;  // as read (RunStart::lines holds it)
  std::string_view read;                // its register line as read (RunStart::lines holds it)
  int64_t offset = 0;
  std::string marked;
  size_t printedAt = 0;
  size_t issuedAt = 0;
  bool givenBack = false;
  std::optional<char> printedBack = {};
  std::optional<char> issuedBack = {};
};

// The run going on in this process (the main program runs one at a time, on its UI thread):
// the flags the library gives back during it are gathered and saved at its end, in one change.
struct ActiveRun {
  std::vector<RunCheck>& checks;
  std::string bank;  // the run's bank (BankCode)
  std::unordered_map<int64_t, size_t> byNumber;
};
ActiveRun* activeRun = nullptr;

// SettleEndedRuns (the register's lock held): the runs among runs that ended without
// settling give their checks the flags from before them, on the lines they marked that still
// hold their marks, in one change; their records go. Answers what it did, in a line or a few
// ("" when there was nothing to settle); a register that cannot be written keeps the records.
std::string SettleEndedRuns(std::vector<FoundRun>& runs) {
  std::vector<std::string> sentences;
  std::vector<LineEdit> edits, asBefore;
  std::vector<NamedCheck> named;
  std::vector<FoundRun*> settled;
  for (FoundRun& run : runs) {
    if (run.live) continue;
    if (run.unreadable.empty()) {
      for (size_t i = 0; i < run.entries.size(); ++i) {
        if (!FlagPositions(run.entries[i].markedLine)) {
          run.unreadable = "its line " + std::to_string(i + 1) + " names no check the run marked";
          break;
        }
      }
    }
    if (!run.unreadable.empty()) {
      sentences.push_back("The record of a check run that did not finish, " + run.path + ", cannot be read (" +
                          run.unreadable + "); it is removed and changed nothing.");
      run.Done();
      continue;
    }
    if (!run.cutLine.empty()) {
      // The run ended while writing its record, which stands whole before anything is marked.
      const std::string which = run.cutLine.size() >= 2 ? CheckName(run.cutLine[0], run.cutLine[1]) : "a check";
      sentences.push_back("A check run that did not finish ended while writing its record, before it marked any "
                          "check; the record's last line (" + which +
                          ") was cut. Its checks keep what the register holds.");
      run.Done();
      continue;
    }
    for (const CheckRunEntry& e : run.entries) {
      const auto at = FlagPositions(e.markedLine);
      std::string before = e.markedLine;
      before[at->first] = e.printedBefore[0];
      before[at->second] = e.issuedBefore[0];
      edits.push_back({e.offset, e.markedLine, {{at->first, e.printedBefore[0]}, {at->second, e.issuedBefore[0]}}});
      asBefore.push_back({e.offset, std::move(before), {}});
      named.push_back({e.bank, e.number});
    }
    settled.push_back(&run);
  }
  if (!edits.empty()) {
    if (const uint32_t err = EditRegisterLines(edits)) {
      // The records stay for the next start.
      const std::string text = "A check run that did not finish left checks marked printed, and the check register " +
                               StatePath(kChecksFile) + " cannot be written (" +
                               platform::winenv::Win32ErrorText(err) + ") to give them their flags back.";
      WriteErrorLine("76", "fPrintCheckRange: " + text);
      sentences.insert(sentences.begin(), text);
      settled.clear();
    }
  }
  if (!settled.empty()) {
    // The lines not given back hold their flags from before already (given back before the
    // end, or never marked), or were changed since: those are left as the register holds them.
    std::vector<NamedCheck> back, already, keptMarked, keptOther;
    std::vector<LineEdit> look;
    std::vector<size_t> looked;
    for (size_t i = 0; i < edits.size(); ++i) {
      if (edits[i].done) {
        back.push_back(named[i]);
      } else {
        look.push_back(asBefore[i]);
        looked.push_back(i);
      }
    }
    (void)EditRegisterLines(look);  // changes nothing: only looks
    std::unordered_set<std::string> changed;
    for (size_t k = 0; k < look.size(); ++k) {
      if (look[k].done) {
        already.push_back(named[looked[k]]);
      } else {
        changed.insert(CheckKey(named[looked[k]].bank, named[looked[k]].number));
      }
    }
    if (!changed.empty()) {
      std::unordered_set<std::string> marked;
      std::string bytes;
      (void)ReadRegister(bytes);
      ForEachRegisterLine(bytes, [&](int64_t, std::string_view content) {
        const LineHead head = HeadOf(content);
        const auto at = FlagPositions(content);
        if (head.hasNumber && at && content[at->first] == 'Y') {
          const std::string key = CheckKey(RawField(head.bank), RawField(head.number));
          if (changed.count(key) != 0) marked.insert(key);
        }
      });
      for (size_t k = 0; k < look.size(); ++k) {
        if (look[k].done) continue;
        const NamedCheck& c = named[looked[k]];
        (marked.count(CheckKey(c.bank, c.number)) != 0 ? keptMarked : keptOther).push_back(c);
      }
    }
    for (FoundRun* run : settled) run->Done();
    std::string text = "A check run that did not finish ";
    text += back.empty() && keptMarked.empty() ? "had left no check marked printed" : "left checks marked printed";
    if (!back.empty()) text += "; they have their flags back: " + CheckList(back);
    if (!keptMarked.empty()) {
      text += "; changed in the register since, these are left marked printed as it holds them: " + CheckList(keptMarked);
    }
    if (!keptOther.empty()) text += "; changed in the register since, these keep what it holds now: " + CheckList(keptOther);
    if (!already.empty()) text += "; these have their flags from before it already: " + CheckList(already);
    sentences.insert(sentences.begin(), text + ".");
  }
  std::string text;
  for (const std::string& s : sentences) text += (text.empty() ? "" : " ") + s;
  if (!text.empty()) WriteDebugLine(text);
  return text;
}

// RunStart: what the start of a run found and did under the register's lock, told once the
// lock is let go.
struct RunStart {
  uint32_t error = 0;  // the register (or the run's record) could not be read or written
  std::string what = "written";
  std::string subject;
  std::string settled;  // SettleEndedRuns's line
  std::vector<std::string> leftOut;
  std::vector<NamedCheck> held;  // being printed by another run
  std::string bytes;              // the register as read
  std::vector<RangeLine> lines;  // the lines of the range in it
  std::vector<RunCheck> run;
};

// StartRun: under the register's lock, runs that ended without settling are settled, the
// run's checks selected (leaving out those another live run holds), its record written and
// its checks marked printed and issued in place.
void StartRun(const CheckRangeRequest& request, CheckRunRecord& record, RunStart& s) {
  RegisterLock lock;
  if ((s.error = lock.Error()) != 0) return;
  std::vector<FoundRun> runs = FindCheckRuns();
  s.settled = SettleEndedRuns(runs);
  // The checks of live runs are theirs; so are those of an ended run that could not be
  // settled (its record is still held here), until a start settles it.
  // The range is of one bank: its checks are told apart by the value of their numbers.
  const std::string bank = BankCode(request.bank);
  std::unordered_map<int64_t, std::string> held;  // number -> its printed flag before that run
  for (const FoundRun& run : runs) {
    if (!run.live && !run.file.IsOpen()) continue;
    for (const CheckRunEntry& e : run.entries) {
      if (BankCode(e.bank) == bank) held.emplace(NumberOf(e.number), e.printedBefore);
    }
  }
  if ((s.error = ReadRegister(s.bytes)) != 0) {
    s.what = "read";
    return;
  }
  s.lines = LinesOfRange(s.bytes, request);
  std::vector<RangeLine>& lines = s.lines;
  std::unordered_map<int64_t, size_t> linesOfNumber;
  linesOfNumber.reserve(lines.size());
  for (const RangeLine& l : lines) {
    if (l.check) ++linesOfNumber[l.number];
  }
  std::vector<RangeLine*> chosen;
  std::vector<std::string> shortLines;
  for (RangeLine& l : lines) {
    if (!l.check) {
      if (!Trim(l.content).empty()) {
        const LineHead head = HeadOf(l.content);
        shortLines.push_back(CheckName(RawField(head.bank), RawField(head.number)) + ": its register line holds " +
                             std::to_string(l.fields) + " fields; a check needs " + std::to_string(kCheckFields));
      }
      continue;
    }
    const StoredCheck& c = *l.check;
    if (auto it = held.find(l.number); it != held.end()) {
      if (Wanted(c, request, it->second)) s.held.push_back({c.bank, c.number});
      continue;
    }
    if (Wanted(c, request, c.printed)) chosen.push_back(&l);
  }
  SortByNumber(chosen);
  s.run.reserve(chosen.size());
  for (RangeLine* l : chosen) {
    const StoredCheck& c = *l->check;
    std::string why = WhyLeftOut(c, linesOfNumber[l->number]);
    const auto at = FlagPositions(l->content);
    if (why.empty() && !at) why = "its printed and issued flags are not a character each";
    if (!why.empty()) {
      s.leftOut.push_back(CheckName(c.bank, c.number) + ": " + why);
      continue;
    }
    RunCheck& r = s.run.emplace_back(RunCheck{&c, l->content, l->offset, std::string(l->content), at->first, at->second});
    r.marked[r.printedAt] = 'Y';
    r.marked[r.issuedAt] = 'Y';
  }
  s.leftOut.insert(s.leftOut.end(), shortLines.begin(), shortLines.end());
  if (s.run.empty()) return;

  // What the run is about to change is recorded before it marks anything, so that a run that
  // never settles (a crash, a kill) is undone by the next start, and another run leaves its
  // checks alone meanwhile.
  std::vector<CheckRunEntry> entries;
  entries.reserve(s.run.size());
  for (const RunCheck& c : s.run) {
    std::string line = c.marked;
    entries.push_back({c.check->bank, c.check->number, std::string(1, c.read[c.printedAt]),
                       std::string(1, c.read[c.issuedAt]), c.offset, std::move(line)});
  }
  if ((s.error = record.Begin(entries)) != 0) {
    s.subject = "The record of this check run in " + StatePath("checkruns");
    s.run.clear();
    return;
  }
  // The checks of the run are printed and issued from now on, all in one change, before the
  // first is handed over (the library gives a check it cannot print its flags back).
  std::vector<LineEdit> marks;
  marks.reserve(s.run.size());
  for (const RunCheck& c : s.run) {
    std::string read = c.marked;
    read[c.printedAt] = c.read[c.printedAt];
    read[c.issuedAt] = c.read[c.issuedAt];
    marks.push_back({c.offset, std::move(read), {{c.printedAt, 'Y'}, {c.issuedAt, 'Y'}}});
  }
  if ((s.error = EditRegisterLines(marks)) != 0) {
    record.Settle();
    s.run.clear();
    return;
  }
  for (size_t i = marks.size(); i-- > 0;) {
    if (marks[i].done) continue;
    s.leftOut.push_back(CheckName(s.run[i].check->bank, s.run[i].check->number) +
                        ": its register line changed while the run started");
    s.run.erase(s.run.begin() + static_cast<std::ptrdiff_t>(i));
  }
}

// GiveBack: the flags given back during the run, in one change under the register's lock;
// then the record goes. A register that cannot take them keeps the record of those checks
// alone, for the next start; checks whose lines no longer hold the run's marks keep what the
// register holds. Both are said.
void GiveBack(std::vector<RunCheck>& run, CheckRunRecord& record) {
  std::vector<LineEdit> edits;
  std::vector<CheckRunEntry> entries;
  std::vector<NamedCheck> back, odd;
  for (const RunCheck& c : run) {
    if (!c.givenBack) continue;
    if (!c.printedBack || !c.issuedBack) {
      odd.push_back({c.check->bank, c.check->number});
      continue;
    }
    edits.push_back({c.offset, c.marked, {{c.printedAt, *c.printedBack}, {c.issuedAt, *c.issuedBack}}});
    back.push_back({c.check->bank, c.check->number});
  }
  uint32_t err = 0;
  bool kept = false;
  if (!edits.empty()) {
    RegisterLock lock;
    if ((err = lock.Error()) == 0) err = EditRegisterLines(edits);
    // What is kept names only the checks given back: the others stand as printed.
    if (err != 0) {
      for (const RunCheck& c : run) {
        if (!c.givenBack || !c.printedBack || !c.issuedBack) continue;
        entries.push_back({c.check->bank, c.check->number, std::string(1, *c.printedBack),
                           std::string(1, *c.issuedBack), c.offset, c.marked});
      }
    }
    kept = err != 0 && record.Narrow(entries) == 0;
    if (kept) {
      record.Keep();
    } else {
      record.Settle();
    }
  } else {
    record.Settle();
  }
  if (!odd.empty()) StayMarked(odd, "The flags given back for them are not a character each", false);
  if (err != 0) {
    StayMarked(back, "The check register " + StatePath(kChecksFile) + " cannot be written (" +
                         platform::winenv::Win32ErrorText(err) + ")", kept);
    return;
  }
  std::vector<NamedCheck> changed;
  for (size_t i = 0; i < edits.size(); ++i) {
    if (!edits[i].done) changed.push_back(back[i]);
  }
  if (!changed.empty()) StayMarked(changed, "Their lines in the check register changed during the run", false);
}

}  // namespace

std::vector<StoredCheck> SelectChecks(const CheckRangeRequest& request) {
  std::string bytes;
  if (ReadRegister(bytes) != 0) return {};
  std::vector<RangeLine> lines = LinesOfRange(bytes, request);
  std::vector<RangeLine*> chosen;
  for (RangeLine& l : lines) {
    if (l.check && Wanted(*l.check, request, l.check->printed)) chosen.push_back(&l);
  }
  SortByNumber(chosen);
  std::vector<StoredCheck> selected;
  for (RangeLine* l : chosen) selected.push_back(std::move(*l->check));
  return selected;
}

bool GiveCheckFlagsBack(std::string_view bank, std::string_view number, std::string_view printed,
                        std::string_view issued, uint32_t* error) {
  if (activeRun != nullptr) {
    auto it = activeRun->byNumber.find(NumberOf(TrimmedView(number)));
    if (it != activeRun->byNumber.end() && BankCode(bank) == activeRun->bank) {
      RunCheck& c = activeRun->checks[it->second];
      c.givenBack = true;
      c.printedBack = OneByte(printed);
      c.issuedBack = OneByte(issued);
      if (error != nullptr) *error = 0;
      return true;
    }
  }
  return SetCheckFlags(bank, number, printed, issued, error);
}

std::string SettleUnfinishedCheckRuns() {
  RegisterLock lock;
  if (const uint32_t err = lock.Error()) {
    const std::string text = "The check register " + StatePath(kChecksFile) + " cannot be locked (" +
                             platform::winenv::Win32ErrorText(err) +
                             ") to settle a check run that did not finish; the next start settles it.";
    WriteErrorLine("76", "fPrintCheckRange: " + text);
    return text;
  }
  std::vector<FoundRun> runs = FindCheckRuns();
  return SettleEndedRuns(runs);
}

int RunCheckRange(const CheckRangeRequest& request, const CheckCallbacks& callbacks) {
  if (callbacks.fUpdateStatus != nullptr) callbacks.fUpdateStatus("Selecting Checks");
  CheckRunRecord record;
  RunStart start;
  StartRun(request, record, start);
  // The lock is let go before anything is said.
  if (!start.settled.empty()) ShowHostDialog("message", "Check Register", start.settled, false);
  LeftOut(start.leftOut);
  BeingPrintedElsewhere(start.held);
  if (start.error != 0) {
    RegisterFailure(start.error, start.what, start.subject);
    return 0;
  }
  std::vector<RunCheck>& run = start.run;
  if (run.empty()) {
    if (callbacks.fPrintTheChecks != nullptr) {
      const int32_t result = callbacks.fPrintTheChecks(request.reportDigit, request.askFlag);
      WriteJournal("fPrintTheChecks", {std::string(1, request.reportDigit), std::string(1, request.askFlag),
                                       std::to_string(result)});
    }
    return 0;
  }

  ActiveRun active{run, BankCode(request.bank), {}};
  active.byNumber.reserve(run.size());
  for (size_t i = 0; i < run.size(); ++i) active.byNumber[NumberOf(run[i].check->number)] = i;
  activeRun = &active;
  platform::base::Cleanup runEnd([] { activeRun = nullptr; });
  size_t added = 0;
  while (added < run.size()) {
    const TCheckPrintRecord checkRecord = CheckRecord(*run[added].check, request.printNumber);
    ++added;
    if (callbacks.fAddCheckToTable == nullptr || callbacks.fAddCheckToTable(&checkRecord) != 0) break;
  }
  // Checks a Cancel kept from being handed over get their flags back with the others.
  for (size_t i = added; i < run.size(); ++i) {
    run[i].givenBack = true;
    run[i].printedBack = run[i].check->printed.size() == 1 ? std::optional<char>(run[i].check->printed[0]) : std::nullopt;
    run[i].issuedBack = run[i].check->issued.size() == 1 ? std::optional<char>(run[i].check->issued[0]) : std::nullopt;
  }
  if (callbacks.fPrintTheChecks != nullptr) {
    const int32_t result = callbacks.fPrintTheChecks(request.reportDigit, request.askFlag);
    WriteJournal("fPrintTheChecks", {std::string(1, request.reportDigit), std::string(1, request.askFlag),
                                     std::to_string(result)});
  }
  activeRun = nullptr;
  GiveBack(run, record);
  return static_cast<int>(added);
}

}  // namespace platform::host
