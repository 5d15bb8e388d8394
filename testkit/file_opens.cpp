// File: testkit/file_opens.cpp
#include "testkit/file_opens.h"

#include <fcntl.h>
#include <linux/perf_event.h>
#include <sys/inotify.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstring>
#include <fstream>

namespace testkit {

namespace {

std::string FolderOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  // Examples: "/a/b" gives "/a", "/b" gives "/" (a slash at 0 keeps the root), and "b" gives ".".
  return slash == std::string::npos ? std::string(".") : path.substr(0, slash == 0 ? 1 : slash);
}

std::string NameOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

FileOpens::FileOpens(const std::vector<std::string>& hostPaths) : paths_(hostPaths) {
  fd_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  watching_ = fd_ >= 0;
  for (const std::string& path : paths_) {
    const std::string folder = FolderOf(path);
    bool known = false;
    // Each folder is watched once, however many paths share it; Take matches the file name carried
    // by each event.
    for (const auto& [wd, watched] : folders_) known = known || watched == folder;
    if (known || fd_ < 0) continue;
    const int wd = inotify_add_watch(fd_, folder.c_str(), IN_OPEN);
    // A folder that cannot be watched clears watching_, while the folders already watched keep
    // counting.
    if (wd < 0) {
      watching_ = false;
      continue;
    }
    folders_[wd] = folder;
  }
}

FileOpens::~FileOpens() {
  if (fd_ >= 0) close(fd_);
}

std::vector<int> FileOpens::Take() {
  std::vector<int> counts(paths_.size(), 0);
  if (fd_ < 0) return counts;
  alignas(inotify_event) char buffer[16384];
  for (;;) {
    const ssize_t got = read(fd_, buffer, sizeof buffer);
    // The descriptor is nonblocking, so read fails once the queue is drained, which ends the loop;
    // Take never waits for events.
    if (got <= 0) break;
    for (ssize_t at = 0; at < got;) {
      const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
      // Each record is the fixed header plus len bytes of name, so the next record starts after
      // both; events without a name concern the folder itself.
      at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
      if (event->len == 0 || (event->mask & IN_OPEN) == 0) continue;
      const auto folder = folders_.find(event->wd);
      if (folder == folders_.end()) continue;
      const std::string name(event->name);
      for (size_t i = 0; i < paths_.size(); ++i) {
        // A path counts only when both its folder and its name match, so a path listed twice gets
        // the count in both places.
        if (FolderOf(paths_[i]) == folder->second && NameOf(paths_[i]) == name) ++counts[i];
      }
    }
  }
  return counts;
}

SyscallCounter::SyscallCounter() {
  std::ifstream idFile("/sys/kernel/tracing/events/raw_syscalls/sys_enter/id");
  long long id = -1;
  // When the tracepoint id cannot be read or is negative, fd_ stays -1, and Take answers -1.
  if (!(idFile >> id) || id < 0) return;
  perf_event_attr attr;
  std::memset(&attr, 0, sizeof attr);
  attr.type = PERF_TYPE_TRACEPOINT;
  attr.size = sizeof attr;
  attr.config = static_cast<unsigned long long>(id);
  attr.inherit = 1;
  attr.exclude_kernel = 0;
  // pid 0 with cpu -1 counts this process on any CPU, and inherit adds threads created later.
  fd_ = static_cast<int>(syscall(SYS_perf_event_open, &attr, 0, -1, -1, PERF_FLAG_FD_CLOEXEC));
  // The first Take moves last_ to the running total so far, so the caller's first Take reports
  // only calls made after construction.
  if (fd_ >= 0) Take();
}

SyscallCounter::~SyscallCounter() {
  if (fd_ >= 0) close(fd_);
}

long long SyscallCounter::Take() {
  if (fd_ < 0) return -1;
  long long now = 0;
  if (read(fd_, &now, sizeof now) != static_cast<ssize_t>(sizeof now)) return -1;
  const long long calls = now - last_;
  last_ = now;
  return calls;
}

}  // namespace testkit
