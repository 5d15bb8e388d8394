// File: platform/host/check_register_file.h
// The check register's file (data\host\checks.txt) as the check store reads and changes it:
// read whole, each line with its offset; bytes of its lines changed in place, never the file
// replaced, so that a writer appending lines meanwhile (with the lock or without it, reopening
// the file per line or holding one descriptor) keeps every line it writes.
//
// A change is made under the register's lock (checks.lck), on lines checked to hold still what
// was read (the same offset, the same content). Before the first byte changes, a rollback
// journal (checks.jnl: each byte's offset, what it holds and what it becomes) is written and
// flushed; it is removed once the changed register is flushed. A change that fails midway is
// put back from the journal at once; one ended by a kill is put back by whoever takes the lock
// next, so that the register reads byte for byte as before the change.
//
//   RegisterLock lock;                      // a half change of a killed writer is put back
//   if (lock.Error() != 0) ... not changed ...
//   std::vector<LineEdit> edits{{offset, line, {{flagAt, 'Y'}}}};
//   if (EditRegisterLines(edits) == 0) ... edits[i].done: the line held what was read ...
//
// Who may call it: the check store (check_store.cpp) and its run record.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform::host {

// RegisterPath / RegisterJournalPath: <root>\data\host\checks.txt and checks.jnl.
std::string RegisterPath();
std::string RegisterJournalPath();

// RegisterLock: the register's lock, held for one change (read, decide, change). Another
// writer's lock is waited for (up to the bound of busy_wait.h); once it is had, a journal left by a change
// that did not finish is put back. Error(): 0, or the Windows error code of the lock or of a
// journal that could not be put back (then nothing may change the register).
class RegisterLock {
public:
  RegisterLock();
  ~RegisterLock();
  RegisterLock(const RegisterLock&) = delete;
  RegisterLock& operator=(const RegisterLock&) = delete;
  uint32_t Error() const { return error_; }

private:
  struct Held;
  Held* held_ = nullptr;
  uint32_t error_ = 0;
};

// ReadRegister: the register's bytes as they are now (a missing register is empty). 0 or the
// Windows error code.
uint32_t ReadRegister(std::string& bytes);

// ForEachRegisterLine: each line of bytes with its offset and its content (without its line
// end, "\n" or "\r\n").
template <typename Visit>
void ForEachRegisterLine(std::string_view bytes, Visit&& visit) {
  for (size_t start = 0; start < bytes.size();) {
    size_t end = bytes.find('\n', start);
    const size_t next = end == std::string_view::npos ? bytes.size() : end + 1;
    if (end == std::string_view::npos) end = bytes.size();
    if (end > start && bytes[end - 1] == '\r') --end;
    visit(static_cast<int64_t>(start), bytes.substr(start, end - start));
    start = next;
  }
}

// LineEdit: bytes of one register line to change: the line must still start at offset and
// read as line (its content, followed by a line end or the file's end); at each position
// (from the line's start) the byte becomes the one given. done: whether it did.
struct LineEdit {
  int64_t offset = 0;
  std::string line;
  std::vector<std::pair<size_t, char>> bytes;
  bool done = false;
};

// EditRegisterLines (the lock held): every edit whose line holds what it read is made, in
// place, journalled as above; an edit whose line does not is left (done false). 0 (also when
// no line held what it read), or the Windows error code of a change that failed: the
// register then reads as before it (put back from the journal; a journal that cannot be
// applied stays for the next lock).
uint32_t EditRegisterLines(std::vector<LineEdit>& edits);

}  // namespace platform::host
