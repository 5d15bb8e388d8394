// File: platform/host/host_logs.cpp
#include "platform/host/host_logs.h"

#include <cstdio>
#include <mutex>
#include <set>

#include "platform/base/text.h"
#include "platform/winenv/files.h"
#include "platform/winenv/win_error.h"

namespace platform::host {
namespace {

// Each log is a file of this name under StatePath; ClearLogs deletes these five.
constexpr std::string_view kAudit = "audit.log";
constexpr std::string_view kExtLog = "extlog.log";
constexpr std::string_view kDebug = "debug.log";
constexpr std::string_view kError = "error.log";
constexpr std::string_view kJournal = "journal.log";

// Per thread, so one thread's failure never shows in another's LastLogFailure; a later success
// leaves it as it was.
thread_local std::string t_lastFailure;

// Append: one time-stamped record; false when the log could not be written (LastLogFailure
// says why). The first failure of each log in this process is reported on standard error (a
// machine that cannot be written would otherwise say it once a call).
bool Append(std::string_view name, Fields fields) {
  // The stamp becomes field 0 of every record; Records drops it again, and ReadAuditTrail reads it
  // as the time.
  fields.insert(fields.begin(), Timestamp());
  const std::string path = StatePath(name);
  const uint32_t err = AppendRecord(path, fields);
  if (err == 0) return true;
  t_lastFailure = path + ": " + platform::winenv::FileErrorText(err, path);
  // One set of log names for the whole process, shared by threads under the lock; insert's second
  // is true only the first time a name fails, so each log is reported at most once.
  static std::mutex lock;
  static std::set<std::string, std::less<>> told;
  std::lock_guard<std::mutex> guard(lock);
  if (told.insert(std::string(name)).second) {
    std::fprintf(stderr, "corvane host: cannot write %s\n", t_lastFailure.c_str());
  }
  return false;
}

// Records: the records of a log without their time stamps.
std::vector<Fields> Records(std::string_view name) {
  std::vector<Fields> records = ReadRecords(StatePath(name));
  for (Fields& record : records) {
    if (!record.empty()) record.erase(record.begin());
  }
  return records;
}

bool DigitAt(std::string_view s, size_t i) { return i < s.size() && platform::base::IsAsciiDigit(s[i]); }

// SsnLength: the length of a social security number starting at i (0 when none): three
// digits, "-", two, "-", four; or nine digits in a row. Digits must not run on either side.
size_t SsnLength(std::string_view s, size_t i) {
  // A digit just before i means i lies inside a longer number, so nothing matches there.
  if (i > 0 && DigitAt(s, i - 1)) return 0;
  auto digits = [&](size_t at, size_t count) {
    for (size_t k = 0; k < count; ++k) {
      if (!DigitAt(s, at + k)) return false;
    }
    return true;
  };
  // Each index is checked against the size before it is read. For "123-45-6789" at i: digits at
  // i..i+2, '-' at i+3, digits at i+4..i+5, '-' at i+6, digits at i+7..i+10, no digit at i+11,
  // giving 11.
  if (digits(i, 3) && i + 3 < s.size() && s[i + 3] == '-' && digits(i + 4, 2) && i + 6 < s.size() &&
      s[i + 6] == '-' && digits(i + 7, 4) && !DigitAt(s, i + 11)) {
    return 11;
  }
  // For "1234567890" nothing matches: at 0 the tenth digit runs on, and from 1 onward a digit
  // stands before.
  if (digits(i, 9) && !DigitAt(s, i + 9)) return 9;
  return 0;
}

}  // namespace

const std::string& LastLogFailure() { return t_lastFailure; }

bool WriteAuditRecord(const AuditRecord& record) {
  return Append(kAudit, {std::to_string(record.action), std::to_string(record.kind), std::to_string(record.third),
                  record.key, record.key2, record.text});
}

std::vector<AuditRecord> ReadAuditTrail() {
  std::vector<AuditRecord> trail;
  for (const Fields& f : ReadRecords(StatePath(kAudit))) {
    // Six written fields plus the stamp make seven; shorter lines are skipped.
    if (f.size() < 7) continue;
    AuditRecord r;
    r.time = f[0];
    // Text that is not a number reads as 0.
    r.action = static_cast<int>(platform::base::StrToIntDef(f[1], 0));
    r.kind = static_cast<int>(platform::base::StrToIntDef(f[2], 0));
    r.third = static_cast<int>(platform::base::StrToIntDef(f[3], 0));
    r.key = f[4];
    r.key2 = f[5];
    r.text = f[6];
    trail.push_back(std::move(r));
  }
  return trail;
}

bool WriteExtendedLog(const Fields& arguments) { return Append(kExtLog, arguments); }
std::vector<Fields> ReadExtendedLog() { return Records(kExtLog); }

std::string MaskSecrets(std::string_view line) {
  std::string out;
  out.reserve(line.size());
  for (size_t i = 0; i < line.size();) {
    // A match is replaced whole and skipped past; otherwise one character is copied and the next
    // position is tried.
    if (size_t n = SsnLength(line, i)) {
      out += "***-**-****";
      i += n;
    } else {
      out += line[i++];
    }
  }
  return out;
}

bool WriteDebugLine(std::string_view line) { return Append(kDebug, {MaskSecrets(line)}); }

std::vector<std::string>& ErrorsWrittenHere() {
  static std::vector<std::string> lines;
  return lines;
}

bool WriteErrorLine(std::string_view code, std::string_view message) {
  const std::string masked = MaskSecrets(message);
  // Kept before the write is tried, so a line whose append fails is still listed in
  // ErrorsOfThisProcess.
  ErrorsWrittenHere().push_back(std::string(code) + ": " + masked);
  return Append(kError, {std::string(code), masked});
}

const std::vector<std::string>& ErrorsOfThisProcess() { return ErrorsWrittenHere(); }

std::vector<std::string> ReadDebugLog() {
  std::vector<std::string> lines;
  // A record holding only its stamp is empty once the stamp is dropped, and reads as an empty
  // line.
  for (const Fields& f : Records(kDebug)) lines.push_back(f.empty() ? std::string() : f[0]);
  return lines;
}

std::vector<std::string> ReadErrorLog() {
  std::vector<std::string> lines;
  for (const Fields& f : Records(kError)) {
    // Records with fewer than code and message are left out.
    if (f.size() >= 2) lines.push_back(f[0] + ": " + f[1]);
  }
  return lines;
}

bool WriteJournal(std::string_view call, const Fields& arguments) {
  // The call's name goes first, so ReadJournal gives it back ahead of the arguments.
  Fields fields{std::string(call)};
  fields.insert(fields.end(), arguments.begin(), arguments.end());
  return Append(kJournal, fields);
}

std::vector<Fields> ReadJournal() { return Records(kJournal); }

void ClearLogs() {
  // Errors of the delete are ignored; a missing log reads as empty anyway.
  for (std::string_view name : {kAudit, kExtLog, kDebug, kError, kJournal}) {
    (void)platform::winenv::DeleteFileAt(StatePath(name));
  }
}

}  // namespace platform::host
