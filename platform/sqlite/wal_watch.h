// File: platform/sqlite/wal_watch.h
// WalWatch: tells, without a system call, whether anything was committed to a WAL-mode SQLite
// database since a moment, also while a read statement of the connection stays open (when
// PRAGMA data_version cannot move). It reads the first copy of the WAL-index header, which
// every commit by any connection or process rewrites (change counter, frame count,
// checksums, salts), through SQLite's own mapping of the index.
//
//   WalWatch watch;
//   watch.Attach(db);                    // after the connection has read the database once
//   WalWatch::Stamp before;
//   if (watch.Read(before)) { ...keep a statement open... }
//   if (watch.Unchanged(before)) { ...step it on... }
//
// Callers: the record files (platform/kettrel) and the agency databases (platform/pvdb).
#pragma once

#include <array>

struct sqlite3;

namespace platform::sqlite {

class WalWatch {
public:
  using Stamp = std::array<unsigned char, 48>;

  // Attach: finds the WAL index of the connection's main database (open in WAL mode and read
  // at least once); false when it has none, and then Read always fails.
  bool Attach(sqlite3* db);
  bool Attached() const { return index_ != nullptr; }
  // Read: the header as it is now; false when not attached.
  bool Read(Stamp& stamp) const;
  // Unchanged: true when attached and the header still equals stamp.
  bool Unchanged(const Stamp& stamp) const;

private:
  const volatile unsigned char* index_ = nullptr;  // valid while the connection is open
};

}  // namespace platform::sqlite
