// File: testkit/file_opens.h
// FileOpens: counts how often files were opened (by this process or any other), through
// inotify on their folders, so that a test can bound the opens a call makes: a count, not a
// time. Files are named by host path; a file replaced by a rename is still counted. Tests and
// benchmarks only.
//
//   testkit::FileOpens opens({indexHostPath, debugLogHostPath});
//   ...the call...
//   std::vector<int> counts = opens.Take();   // opens of each file since construction
#pragma once

#include <map>
#include <string>
#include <vector>

namespace testkit {

class FileOpens {
public:
  explicit FileOpens(const std::vector<std::string>& hostPaths);
  ~FileOpens();
  FileOpens(const FileOpens&) = delete;
  FileOpens& operator=(const FileOpens&) = delete;

  // Watching: false when inotify could not watch a folder (every count then stays 0).
  bool Watching() const { return watching_; }
  // Take: the opens of each file (in the order given) since the last Take or construction.
  std::vector<int> Take();

private:
  int fd_ = -1;
  bool watching_ = false;
  std::vector<std::string> paths_;
  std::map<int, std::string> folders_;  // watch descriptor to folder
};

// SyscallCounter: the system calls this process (every thread, also the ones started later)
// has made, through the kernel's syscall tracepoint; Available() is false where the kernel
// does not let the process count them (then Take answers -1).
class SyscallCounter {
public:
  SyscallCounter();
  ~SyscallCounter();
  SyscallCounter(const SyscallCounter&) = delete;
  SyscallCounter& operator=(const SyscallCounter&) = delete;

  bool Available() const { return fd_ >= 0; }
  // Take: the calls since the last Take or construction.
  long long Take();

private:
  int fd_ = -1;
  long long last_ = 0;
};

}  // namespace testkit
