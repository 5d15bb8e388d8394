// File: platform/kettrel/handle_table.h
// The handles of the C interface: numbers 1..32767 (they fit a signed 16-bit value), each
// with its file, the path it was opened on and the caller's source and line. New handles
// take fresh numbers first; a number is given again only after btrDestroy released it.
//
//   HandleTable table;
//   int32_t h = table.Create();       // 1, 2, ...; 0 when every number is in use
//   HandleEntry* entry = table.Find(h);
//   table.Destroy(h);
//
// Callers: the C interface (under its lock).
#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/kettrel/file_handle.h"

namespace platform::kettrel {

struct HandleEntry {
  FileHandle file;
  std::string path;     // the Windows path of the last open
  std::string source;   // the caller's source and line, from BFSetKettrelSourceFile
  int32_t line = 0;
};

class HandleTable {
public:
  static constexpr int32_t kMaxHandle = 32767;

  int32_t Create();
  HandleEntry* Find(int32_t handle);
  void Destroy(int32_t handle);  // closes its file; an unknown handle is ignored

private:
  std::vector<std::unique_ptr<HandleEntry>> live_;  // by number (every call finds its handle)
  std::set<int32_t> released_;
  int32_t next_ = 1;
};

}  // namespace platform::kettrel
