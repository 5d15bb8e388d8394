// File: setup/core/install_log.cpp
#include "setup/core/install_log.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "common/exec.h"
#include "common/machine_info.h"
#include "common/xml_writer.h"
#include "platform/base/clock.h"
#include "platform/base/errors.h"
#include "platform/base/regional.h"
#include "platform/base/text.h"
#include "platform/winenv/files.h"
#include "platform/winenv/machine.h"
#include "setup/core/report_messages.h"
#include "setup/core/run_log.h"
#include "setup/core/text_file.h"
#include "setup/core/window_hooks.h"

namespace setup {

namespace winenv = platform::winenv;
using platform::base::TDateTime;

namespace {

std::string LogPath(const std::string& root) { return root + "\\install.log"; }

// PruningScope: marks the run as pruning for its lifetime, so that its own lines reach the
// memo only (pruning cannot start itself again).
class PruningScope {
public:
  explicit PruningScope(InstallLogState& log) : log_(log) { log_.pruning = true; }
  ~PruningScope() { log_.pruning = false; }
  PruningScope(const PruningScope&) = delete;
  PruningScope& operator=(const PruningScope&) = delete;

private:
  InstallLogState& log_;
};

// OpenForAppend: install.log of the root opened at its end; in a move, the old root's log is
// copied to the new root first (never over an existing file).
uint32_t OpenForAppend(const RunPaths& paths, winenv::WinFile& file) {
  const std::string path = LogPath(paths.orlenne);
  if (!winenv::FileExists(path) && !paths.move.empty()) {
    const std::string oldLog = LogPath(paths.move);
    if (winenv::FileExists(oldLog)) {
      // A failed copy leaves no file behind; the log then starts afresh.
      (void)winenv::CopyFileTo(oldLog, path, /*failIfExists=*/true);
    }
  }
  // Kept open for the run, it lets others read and copy it (a backup takes it along).
  return file.Open(path, winenv::kGenericWrite, winenv::kShareRead | winenv::kShareWrite,
                   winenv::Disposition::kOpenAlways);
}

// KeptOpen: the install.log held open is still the one to write to: the same path, the same
// file there, and the machine (its faults) unchanged since it was opened.
// length receives the file's length.
bool KeptOpen(const InstallLogState& log, const std::string& path, int64_t& length) {
  return log.file.IsOpen() && log.filePath == path && log.fileMachine == winenv::MachineVersion() &&
         log.file.StillAtItsPath(&length);
}

bool SeparatorIn(std::string_view word, char usual, char regional) {
  return word.find(usual) != std::string_view::npos || word.find(regional) != std::string_view::npos;
}

}  // namespace

void LogComputerUser() {
  TheRunLog().log.computerUser = common::GetComputerNameStr().substr(0, 255) + ":" +
                                common::GetUserNameStr().substr(0, 255);
}

namespace {

// AppendLogText: text as OneLogLine gives it, added to out.
void AppendLogText(std::string& out, std::string_view text) {
  constexpr char kDelete = '\x7F';
  const bool plain = std::none_of(text.begin(), text.end(),
                                  [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == kDelete; });
  if (plain) {
    out += text;
    return;
  }
  for (char c : text) {
    if (c == '\r') {
      out += "<CR>";
    } else if (c == '\n') {
      out += "<LF>";
    } else if (c == '\t' || c == kDelete) {
      out += c == '\t' ? "\\x09" : "\\x7F";  // controls too, though the report's writer keeps them
    } else {
      common::AppendVisibleChar(out, c);
    }
  }
}

// LineStamp: now as a line's date and time ("yyyy/mm/dd hh:nn:ss"), formatted again only when
// the second or the regional separators change: lines come many to a second.
const std::string& LineStamp(TDateTime now) {
  struct Stamp {
    platform::base::DateParts parts;
    char dateSeparator = 0;
    char timeSeparator = 0;
    std::string text;
  };
  thread_local Stamp last;
  platform::base::DateParts parts = platform::base::DecodeDateTime(now);
  parts.msec = 0;
  const platform::base::RegionalSettings& regional = platform::base::Regional();
  const auto same = [](const platform::base::DateParts& a, const platform::base::DateParts& b) {
    return a.year == b.year && a.month == b.month && a.day == b.day && a.hour == b.hour && a.minute == b.minute &&
           a.second == b.second;
  };
  if (last.text.empty() || !same(parts, last.parts) || last.dateSeparator != regional.DateSeparator ||
      last.timeSeparator != regional.TimeSeparator) {
    last.text = platform::base::FormatDateTime("yyyy/mm/dd hh:nn:ss", now);
    last.parts = parts;
    last.dateSeparator = regional.DateSeparator;
    last.timeSeparator = regional.TimeSeparator;
  }
  return last.text;
}

}  // namespace

std::string LogLine(std::string_view text) {
  const std::string& who = TheRunLog().log.computerUser;
  const std::string& stamp = LineStamp(platform::base::GetClock().Now());
  std::string line;
  line.reserve(who.size() + stamp.size() + text.size() + 2);
  line += who;
  line += ' ';
  line += stamp;
  line += ' ';
  AppendLogText(line, text);
  return line;
}

std::string OneLogLine(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  AppendLogText(out, text);
  return out;
}

void AddDebugLine(std::string line) {
  RunLog& run = TheRunLog();
  std::vector<std::string>& memo = run.log.memo;
  memo.push_back(std::move(line));
  if (const auto& tell = run.windowHooks.logLineAdded) tell(memo.back());
}

void WriteLog(std::string_view text) {
  RunLog& run = TheRunLog();
  if (run.log.computerUser.empty()) LogComputerUser();
  if (run.paths.orlenne.empty() || run.paths.orlenneProposed || run.log.pruning) {
    AddDebugLine(LogLine(text));
    return;
  }
  if (run.log.firstWrite && !run.log.pruned) PruneInstallLog();

  std::string line = LogLine(text);
  InstallLogState& log = run.log;
  winenv::WinFile& file = log.file;
  const std::string path = LogPath(run.paths.orlenne);
  int64_t length = -1;
  if (!KeptOpen(log, path, length)) {
    file.Close();
    log.fileMachine = winenv::MachineVersion();
    if (OpenForAppend(run.paths, file) != 0) {
      AddDebugLine(line);
      return;
    }
    log.filePath = path;
    log.fileEnd = -1;
    length = -1;
  }
  std::string chunk;
  if (log.firstWrite) {
    for (const std::string& earlier : log.memo) chunk += earlier + "\r\n";
  }
  chunk += line;
  chunk += "\r\n";
  // Appended at the end, wherever that is now; one write per line. The handle is still at the
  // end its last line left unless the file has grown or shrunk since.
  int64_t before = log.fileEnd;
  const bool sized = (length >= 0 && length == log.fileEnd) || file.SeekToEnd(before) == 0;
  if (!sized || file.Write(chunk.data(), chunk.size()) != 0) {
    // Nothing of a failed write stays in the file, so the next call can write it all again.
    if (sized && file.Seek(before) == 0) (void)file.Truncate();
    file.Close();
    AddDebugLine(line);
    return;
  }
  log.fileEnd = before + static_cast<int64_t>(chunk.size());
  log.firstWrite = false;
  AddDebugLine(std::move(line));
}

void WriteLogAndReport(std::string_view text) {
  AddCallbackMessageFmt(kReportLog, "%s", {text});
  WriteLog(text);
}

void UseInstallLogForCommon() {
  common::SetLogProc([](const std::string& text, bool report) {
    if (report) {
      WriteLogAndReport(text);
    } else {
      WriteLog(text);
    }
  });
}

std::string NextLogBackupName() {
  const std::string& root = TheRunLog().paths.orlenne;
  winenv::MachineSnapshot machine;  // one look at the machine for the whole search
  for (int n = 1; n < kMaxLogBackups; ++n) {
    std::string name = "install." + std::to_string(n);
    if (!winenv::PathExists(root + "\\" + name)) return name;
  }
  WriteLog("Error: Improbable number of backup install log files present.");
  return {};
}

namespace {

// KeptLines: the lines of a log that pruning keeps, each with its line end.
std::string KeptLines(const std::string& bytes) {
  std::string kept;
  for (const std::string& line : TextFileLines(bytes)) {
    if (KeepLogLine(line)) kept += line + "\r\n";
  }
  return kept;
}

// SettleStoppedPruning: a run stopped while it pruned the log left its last numbered copy (every
// line) beside no new log, a part of one, or the whole one it had still to delete the copy for:
// the numbered copy becomes the log again, or goes when the new log is whole. A numbered copy
// beside a log that holds more than its kept lines (a later run's) is left alone.
void SettleStoppedPruning(const std::string& root, const std::string& path) {
  std::string numbered;
  for (int n = 1; n < kMaxLogBackups; ++n) {
    const std::string name = root + "\\install." + std::to_string(n);
    if (!winenv::FileExists(name)) break;
    numbered = name;
  }
  std::string bytes;
  if (numbered.empty() || winenv::ReadWholeFile(numbered, bytes) != 0) return;
  std::string current;
  const bool logThere = winenv::FileExists(path);
  if (logThere && winenv::ReadWholeFile(path, current) != 0) return;
  const std::string kept = KeptLines(bytes);
  if (logThere && current == kept) {
    if (winenv::DeleteFileAt(numbered) == 0)
      WriteLog("Removed " + numbered + ", left by a run stopped after it pruned the log");
    return;
  }
  if (logThere && (current.size() >= kept.size() || kept.compare(0, current.size(), current) != 0)) return;
  if (logThere && winenv::DeleteFileAt(path) != 0) return;
  if (winenv::MoveFileTo(numbered, path) == 0)
    WriteLog("Restored the log from " + numbered + ", left by a run stopped while it pruned the log");
}

}  // namespace

void PruneInstallLog() {
  RunLog& run = TheRunLog();
  PruningScope scope(run.log);
  const std::string path = LogPath(run.paths.orlenne);
  SettleStoppedPruning(run.paths.orlenne, path);
  if (!winenv::FileExists(path)) return;
  const std::string name = NextLogBackupName();
  if (name.empty()) return;
  const std::string numbered = run.paths.orlenne + "\\" + name;
  if (winenv::MoveFileTo(path, numbered) != 0) return;
  run.log.pruned = true;

  std::string bytes;
  if (winenv::ReadWholeFile(numbered, bytes) != 0) return;
  winenv::WinFile out;
  if (out.Open(path, winenv::kGenericWrite, winenv::kShareRead, winenv::Disposition::kCreateNew) != 0) return;
  const std::string kept = KeptLines(bytes);
  if (out.Write(kept.data(), kept.size()) != 0) {
    // The numbered copy keeps every line; the new log starts empty rather than with half a line.
    if (out.Seek(0) == 0) (void)out.Truncate();
    return;
  }
  if (const uint32_t err = out.Close(); err != 0) {
    // What the new log holds may not have reached the disk: the numbered copy keeps every line.
    WriteLog("Unable to close " + path + ", error " + std::to_string(err) + "; " + numbered + " kept");
    return;
  }
  if (winenv::DeleteFileAt(numbered) != 0) {
    WriteLog("Unable to delete " + numbered);
  }
}

TDateTime ParseLogDate(std::string_view text) {
  const char regional = platform::base::Regional().DateSeparator;
  std::vector<std::string> parts;
  std::string part;
  for (char c : text) {
    if (c == '/' || c == regional) {
      parts.push_back(part);
      part.clear();
    } else {
      part += c;
    }
  }
  parts.push_back(part);
  auto bad = [&] { return platform::base::EConvertError("'" + std::string(text) + "' is not a valid date"); };
  if (parts.size() != 3) throw bad();
  int v[3] = {};
  for (int i = 0; i < 3; ++i) {
    const std::string& p = parts[static_cast<size_t>(i)];
    if (p.empty() || p.size() > 9) throw bad();
    for (char c : p) {
      if (!platform::base::IsAsciiDigit(c)) throw bad();
    }
    v[i] = std::stoi(p);
  }
  TDateTime date = 0;
  if (!platform::base::TryEncodeDate(v[0], v[1], v[2], date)) throw bad();
  return date;
}

bool KeepLogLine(std::string_view line) {
  const std::string t = platform::base::Trim(line);
  std::string_view rest = t;
  std::string_view words[3];
  for (std::string_view& word : words) {
    while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
    const size_t blank = rest.find(' ');
    word = rest.substr(0, blank);
    rest = blank == std::string_view::npos ? std::string_view() : rest.substr(blank);
  }
  const auto& regional = platform::base::Regional();
  if (words[0].empty() || words[1].empty() || words[2].empty()) return true;
  if (!SeparatorIn(words[0], ':', regional.TimeSeparator) || !SeparatorIn(words[2], ':', regional.TimeSeparator) ||
      !SeparatorIn(words[1], '/', regional.DateSeparator)) {
    return true;
  }
  TDateTime date = 0;
  if (!platform::base::TryStrToDate(words[1], date)) {
    try {
      date = ParseLogDate(words[1]);
    } catch (const platform::base::EConvertError&) {
      return true;
    }
  }
  const TDateTime today = platform::base::DateOf(platform::base::GetClock().Now());
  if (today - platform::base::DateOf(date) <= kLogKeepDays) return true;
  for (const char* marker : kLogRunMarkers) {
    if (t.find(marker) != std::string::npos) return true;
  }
  return false;
}

}  // namespace setup
