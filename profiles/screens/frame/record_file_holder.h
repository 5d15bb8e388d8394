// File: profiles/screens/frame/record_file_holder.h
// Tests only: another workstation (a process of its own) holding a record file's write lock,
// for the tests of a save that must take every lock before its first write.
//
//   TRecordFileHolder other("ap", [] { return ApRecord(key); });
//   ASSERT_TRUE(other.Held());
//   ... save, refused: nothing of it seen by the other workstation ...
//   EXPECT_FALSE(other.Release());
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <functional>
#include <string>

#include "platform/host/host.h"
#include "platform/kettrel/kettrel_api.h"

namespace profiles::testing {

// TRecordFileHolder: another workstation holding the write lock of the record file of index
// entry file ("ap", "extap") until Release. While it holds it, it looks at what stored shows
// now and then, for a while; Release answers whether it ever showed anything but what it
// showed at first.
class TRecordFileHolder {
public:
  TRecordFileHolder(const char* file, const std::function<std::string()>& stored) {
    int report[2], release[2];
    if (pipe(report) != 0 || pipe(release) != 0) return;
    child_ = fork();
    if (child_ == 0) {
      close(report[0]);
      close(release[1]);
      const std::string first = stored();
      const auto h = static_cast<int16_t>(KettrelOapi());
      char held = btrOpen(h, "", platform::host::IndexEntry(file).c_str(), 1, 1, 0) == 0 && btrBeginTransaction(h) == 0;
      (void)!write(report[1], &held, 1);
      char changed = 0;
      for (int i = 0; i < 40 && changed == 0; ++i) {
        usleep(100000);
        changed = stored() != first;
      }
      (void)!read(release[0], &held, 1);
      (void)!write(report[1], &changed, 1);
      _exit(0);  // the lock goes with the process, nothing written
    }
    close(report[1]);
    close(release[0]);
    report_ = report[0];
    release_ = release[1];
    char held = 0;
    held_ = child_ > 0 && read(report_, &held, 1) == 1 && held == 1;
  }
  ~TRecordFileHolder() { (void)Release(); }
  TRecordFileHolder(const TRecordFileHolder&) = delete;
  TRecordFileHolder& operator=(const TRecordFileHolder&) = delete;
  bool Held() const { return held_; }
  bool Release() {
    char changed = 1;
    if (release_ >= 0) close(release_);
    release_ = -1;
    if (report_ >= 0 && read(report_, &changed, 1) != 1) changed = 1;
    if (report_ >= 0) close(report_);
    report_ = -1;
    if (child_ > 0) waitpid(child_, nullptr, 0);
    child_ = -1;
    return changed != 0;
  }

private:
  pid_t child_ = -1;
  int report_ = -1;
  int release_ = -1;
  bool held_ = false;
};

}  // namespace profiles::testing
