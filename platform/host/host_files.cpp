// File: platform/host/host_files.cpp
#include "platform/host/host_files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>

#include "platform/base/busy_wait.h"
#include "platform/base/clock.h"
#include "platform/base/datetime.h"
#include "platform/winenv/files.h"
#include "platform/winenv/machine.h"
#include "platform/winenv/paths.h"
#include "platform/winenv/win_error.h"

namespace platform::host {

namespace winenv = platform::winenv;

std::string HostRoot() {
  const char* env = std::getenv("CORVANE_HOST_ROOT");
  std::string root = (env != nullptr && *env != '\0') ? env : "C:\\ORLENNE";
  while (root.size() > 3 && (root.back() == '\\' || root.back() == '/')) root.pop_back();
  return root;
}

std::string ProgramsPath(std::string_view name) { return HostRoot() + "\\programs\\" + std::string(name); }
std::string StatePath(std::string_view name) { return HostRoot() + "\\data\\host\\" + std::string(name); }

std::string EscapeField(std::string_view field) {
  std::string out;
  out.reserve(field.size());
  for (char c : field) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '\t': out += "\\t"; break;
      case '\r': out += "\\r"; break;
      case '\n': out += "\\n"; break;
      default: out += c;
    }
  }
  return out;
}

std::string UnescapeField(std::string_view field) {
  std::string out;
  out.reserve(field.size());
  for (size_t i = 0; i < field.size(); ++i) {
    char c = field[i];
    if (c != '\\' || i + 1 == field.size()) {
      out += c;
      continue;
    }
    char next = field[++i];
    switch (next) {
      case 't': out += '\t'; break;
      case 'r': out += '\r'; break;
      case 'n': out += '\n'; break;
      default: out += next;
    }
  }
  return out;
}

std::string JoinFields(const Fields& fields) {
  std::string line;
  for (size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) line += '\t';
    line += EscapeField(fields[i]);
  }
  return line;
}

Fields SplitFields(std::string_view line) {
  Fields fields;
  size_t start = 0;
  for (;;) {
    size_t tab = line.find('\t', start);
    fields.push_back(UnescapeField(line.substr(start, tab == std::string_view::npos ? line.npos : tab - start)));
    if (tab == std::string_view::npos) break;
    start = tab + 1;
  }
  return fields;
}

namespace {

std::string FolderOf(std::string_view winPath) {
  size_t slash = winPath.find_last_of('\\');
  return slash == std::string_view::npos ? std::string() : std::string(winPath.substr(0, slash));
}

}  // namespace

namespace {

// KeptLogs: the logs this process appends to, each kept open between appends while its path
// names the file opened (a log deleted or replaced is opened afresh). An append takes the file
// exclusively for its one write, as an exclusive open would, so writers of other processes
// (which open it per line) and readers wait for it and no line is interleaved; it waits in
// turn for a reader or writer that holds the log (platform/base/busy_wait.h).
class KeptLogs {
public:
  // Append: the line appended through the kept descriptor; false when the log is not kept
  // (then the caller opens it) or the kept file is no longer the one the path names.
  bool Append(const std::string& winPath, const std::string& hostPath, const std::string& line, uint32_t& err) {
    std::lock_guard<std::mutex> guard(lock_);
    const auto found = logs_.find(winPath);
    if (found == logs_.end()) return false;
    Kept& kept = found->second;
    struct stat now {};
    if (kept.hostPath != hostPath || ::stat(hostPath.c_str(), &now) != 0 || now.st_dev != kept.dev ||
        now.st_ino != kept.ino) {
      ::close(kept.fd);
      logs_.erase(found);
      return false;
    }
    platform::base::BusyWait wait;
    for (;;) {
      if (::flock(kept.fd, LOCK_EX | LOCK_NB) == 0) {
        err = AppendWhole(kept.fd, line);
        ::flock(kept.fd, LOCK_UN);
        return true;
      }
      if (errno != EWOULDBLOCK) {
        err = winenv::ErrnoToWinError(errno);
        return true;
      }
      if (!wait.Pause()) {
        err = winenv::kErrorSharingViolation;
        return true;
      }
    }
  }
  // Keep: keeps the log at hostPath open for the next appends (after an append opened it).
  void Keep(const std::string& winPath, const std::string& hostPath) {
    const int fd = ::open(hostPath.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    struct stat st {};
    if (fd < 0) return;
    if (::fstat(fd, &st) != 0) {
      ::close(fd);
      return;
    }
    std::lock_guard<std::mutex> guard(lock_);
    if (logs_.size() >= kMaxKept) {
      for (auto& [path, kept] : logs_) ::close(kept.fd);
      logs_.clear();
    }
    if (const auto old = logs_.find(winPath); old != logs_.end()) ::close(old->second.fd);
    logs_[winPath] = Kept{hostPath, fd, st.st_dev, st.st_ino};
  }

private:
  static constexpr size_t kMaxKept = 16;
  struct Kept {
    std::string hostPath;
    int fd = -1;
    dev_t dev = 0;
    ino_t ino = 0;
  };
  // AppendWhole: the line at the end of the file, or the file cut back to its size before it
  // (under the caller's exclusive lock, so no other writer's line is cut).
  static uint32_t AppendWhole(int fd, const std::string& line) {
    struct stat before {};
    if (::fstat(fd, &before) != 0) return winenv::ErrnoToWinError(errno);
    for (size_t done = 0; done < line.size();) {
      const ssize_t n = ::write(fd, line.data() + done, line.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        const uint32_t err = winenv::ErrnoToWinError(errno);
        (void)::ftruncate(fd, before.st_size);
        return err;
      }
      done += static_cast<size_t>(n);
    }
    return 0;
  }
  std::mutex lock_;
  std::map<std::string, Kept> logs_;
};

KeptLogs& Kept() {
  static KeptLogs* logs = new KeptLogs();  // lives until the process ends
  return *logs;
}

// FaultsReachLogs: whether the machine's fault table could touch a log's writes; then every
// append opens the log as any file is opened, so that the faults apply.
bool FaultsReachLogs() {
  for (std::string_view kind : {winenv::kFaultDenyWrite, winenv::kFaultInUse, winenv::kFaultWriteFail,
                                winenv::kFaultCloseFail, winenv::kFaultCrash}) {
    if (winenv::HasMachineFault(kind)) return true;
  }
  return false;
}

}  // namespace

uint32_t AppendRecord(std::string_view winPath, const Fields& fields) {
  winenv::MachineSnapshot snapshot;  // one look at machine.ini for the whole append
  const std::string line = JoinFields(fields) + "\n";
  const std::string path(winPath);
  std::string hostPath;
  const bool keep = !FaultsReachLogs() && winenv::ResolvePath(path, hostPath) == 0;
  uint32_t err = 0;
  if (keep && Kept().Append(path, hostPath, line, err)) return err;

  std::string folder = FolderOf(winPath);
  if (!folder.empty()) {
    if ((err = winenv::ForceFolders(folder)) != 0) return err;
  }
  platform::base::BusyWait wait;
  for (;;) {
    winenv::WinFile file;
    // Exclusive while appending, so two writers never interleave their lines. A log another
    // handle holds is waited for (an inuse fault, which never lets go, answers at once).
    err = file.Open(winPath, winenv::kGenericWrite, 0, winenv::Disposition::kOpenAlways);
    if (err == winenv::kErrorSharingViolation && !winenv::MachineFault(winenv::kFaultInUse, winPath) &&
        wait.Pause()) {
      continue;
    }
    if (err != 0) return err;
    int64_t size = 0;
    if ((err = file.Size(size)) != 0) return err;
    if ((err = file.Seek(size)) != 0) return err;
    if ((err = file.Write(line.data(), line.size())) != 0) {
      // A line written in part is taken back, so that the next record starts a line of its own.
      if (file.Seek(size) == 0) (void)file.Truncate();
      return err;
    }
    (void)file.Close();  // the line is written; the close's answer was never the append's
    if (keep) Kept().Keep(path, hostPath);
    return 0;
  }
}

std::vector<Fields> ReadRecords(std::string_view winPath) {
  std::vector<Fields> records;
  std::string bytes;
  if (winenv::ReadWholeFile(winPath, bytes) != 0) return records;
  size_t start = 0;
  while (start < bytes.size()) {
    size_t end = bytes.find('\n', start);
    if (end == std::string::npos) end = bytes.size();
    std::string_view line(bytes.data() + start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (!line.empty()) records.push_back(SplitFields(line));
    start = end + 1;
  }
  return records;
}

uint32_t SaveRecords(std::string_view winPath, const std::vector<Fields>& records) {
  std::string folder = FolderOf(winPath);
  if (!folder.empty()) {
    if (uint32_t err = winenv::ForceFolders(folder)) return err;
  }
  std::string bytes;
  for (const Fields& record : records) bytes += JoinFields(record) + "\n";
  return winenv::WriteWholeFile(winPath, bytes, winenv::Flush::kFlush, winenv::WhenHeld::kWait);
}

bool SaveStateTable(std::string_view name, const std::vector<Fields>& records) {
  const std::string path = StatePath(name);
  if (uint32_t err = SaveRecords(path, records)) {
    std::fprintf(stderr, "corvane host: cannot save %s: %s (error %u)\n", path.c_str(),
                 winenv::FileErrorText(err, path).c_str(), err);
    return false;
  }
  return true;
}

std::string StateWriteProblem() {
  const std::string folder = FolderOf(StatePath("x"));
  uint32_t err = winenv::ForceFolders(folder);
  if (err == 0) {
    const std::string probe = folder + "\\" + std::string(winenv::kTempFilePrefix) + "probe-" + std::to_string(::getpid());
    winenv::WinFile file;
    err = file.Open(probe, winenv::kGenericWrite, 0, winenv::Disposition::kCreateAlways);
    if (err == 0) {
      (void)file.Close();
      err = winenv::DeleteFileAt(probe);
    }
  }
  return err == 0 ? std::string() : folder + ": " + winenv::Win32ErrorText(err);
}

std::string Timestamp() {
  return platform::base::FormatDateTime("yyyy-mm-dd hh:nn:ss", platform::base::GetClock().Now());
}

void SetHostClock(platform::base::Clock* clock) { platform::base::SetClock(clock); }

}  // namespace platform::host
