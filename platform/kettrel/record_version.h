// File: platform/kettrel/record_version.h
// RecordFileVersion: which state of a record file a reader last read, so that it can keep what
// it read until the file changes. A write reaches the file's write-ahead log ("<file>-wal")
// first and the file itself at a checkpoint, so the version is both files': device, inode,
// size and last-write time of each, or missing. Only stat is used: a descriptor of the record
// file opened and closed here would drop the record manager's locks on it in this process.
// Header only, for readers that reach record files through the C interface.
//
//   RecordFileVersion version;
//   if (!version.Unchanged(hostPath)) { version.Remember(hostPath); ...read the file again... }
//
// Callers: the stand-in host (its index file).
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <string>

namespace platform::kettrel {

class RecordFileVersion {
public:
  // Remember: takes the file at hostPath as it is now; taken before reading it, so that a
  // write meanwhile shows as a change.
  void Remember(const std::string& hostPath) {
    path_ = hostPath;
    file_ = StampOf(hostPath);
    log_ = StampOf(hostPath + "-wal");
  }
  // Unchanged: true when hostPath is the path remembered and neither file changed since.
  bool Unchanged(const std::string& hostPath) const {
    return !path_.empty() && hostPath == path_ && file_.present && StampOf(hostPath) == file_ &&
           StampOf(hostPath + "-wal") == log_;
  }
  void Forget() { path_.clear(); }

private:
  struct Stamp {
    bool present = false;
    uint64_t dev = 0, ino = 0;
    int64_t size = 0, mtimeSec = 0, mtimeNsec = 0;
    bool operator==(const Stamp&) const = default;
  };
  static Stamp StampOf(const std::string& path) {
    struct stat st {};
    Stamp stamp;
    if (::stat(path.c_str(), &st) != 0) return stamp;
    stamp.present = true;
    stamp.dev = static_cast<uint64_t>(st.st_dev);
    stamp.ino = static_cast<uint64_t>(st.st_ino);
    stamp.size = static_cast<int64_t>(st.st_size);
    stamp.mtimeSec = static_cast<int64_t>(st.st_mtim.tv_sec);
    stamp.mtimeNsec = static_cast<int64_t>(st.st_mtim.tv_nsec);
    return stamp;
  }

  std::string path_;
  Stamp file_, log_;
};

}  // namespace platform::kettrel
