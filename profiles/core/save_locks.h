// File: profiles/core/save_locks.h
// The write locks of one save or delete, taken before its first write: the table database's,
// then each record file's ("ap", "extap"), each waited for as a write would wait. With every
// lock held before the first store changes, no wait falls between two of the writes, and a
// kill before Commit leaves nothing of them. Every write the caller then makes through table
// components of that database and through any handle of those record files in this process
// joins the locks' transactions, unseen by other workstations until Commit stores them all:
// the table first, then the record files (a kill in the instant between those commits can
// leave them apart). Anything short of a Commit that succeeded (Rollback, a failed Commit or
// the object's end) keeps none of them; table components that wrote meanwhile then read their
// rows again (TPvTable::Refresh). The host's files (extra fields, audit trail) are no part of
// the transactions: the caller writes and undoes them itself. The extra fields have a lock of
// their own, a lock file taken with the others (Take's extraFieldsLock) and kept past Commit,
// so that the caller reads, writes or takes them back before another save can judge on them;
// Release gives it back.
//
//   TSaveLocks locks;
//   if (!locks.Take(riskdb, {apHandle})) { ShowMessage(locks.Error()); return; }
//   table.Post();                                        // joins the table's transaction
//   if (RewriteRecord(apHandle, ...) != 0) return;        // the end of locks keeps nothing
//   if (!locks.Commit()) { ShowMessage(locks.Error()); return; }
//
// Callers: the frame's save and delete, on the UI thread.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform::pvdb {
class PvConnection;
}
namespace platform::winenv {
class WinFile;
}

namespace profiles {

class TSaveLocks {
public:
  TSaveLocks();
  ~TSaveLocks();  // Release
  TSaveLocks(const TSaveLocks&) = delete;
  TSaveLocks& operator=(const TSaveLocks&) = delete;

  // Take: the write lock of database (a name or Windows path, as a table component's
  // DatabaseName) and of each open record file's handle, all or none: while another
  // workstation holds one of them, none is held and the set is tried again with back-off, for
  // as long as any writer waits for a store held elsewhere (platform/base/busy_wait.h). False, holding nothing, when they could
  // not be had: another workstation held one that long ("The agency database is in use by
  // another workstation", "The record file is ...", "The extra fields are ..."), the data is
  // read-only, or locks are held already; Error() says which. An empty database takes the
  // record files' locks alone. extraFieldsLock, when given, is the Windows path of the lock
  // file of the extra fields (made when missing), held exclusively with the others.
  [[nodiscard]] bool Take(std::string_view database, std::initializer_list<int16_t> recordHandles) {
    return Take(database, std::vector<int16_t>(recordHandles));
  }
  [[nodiscard]] bool Take(std::string_view database, const std::vector<int16_t>& recordHandles,
                          std::string_view extraFieldsLock = {});
  // Commit: the table's transaction, then each record file's; true when all were stored.
  // False with Error() when a commit failed: when the table's failed nothing is kept; when a
  // record file's failed, the table's part and the record files committed before it stand
  // (TableCommitted()), and the caller takes them back. Only the extra fields' lock is held
  // afterwards (till Release). committed, when given, runs after each store's commit (the
  // table's, then each record file's) with whether it was the table's.
  [[nodiscard]] bool Commit(const std::function<void(bool table)>& committed = {});
  // Rollback: discards every write made under the table's and record files' locks and
  // releases them (nothing held: no-op); the extra fields' lock stays till Release.
  void Rollback();
  // Release: Rollback, and the extra fields' lock given back.
  void Release();

  bool Held() const { return held_; }
  // TableCommitted: the last Commit stored the table's part (also when a record file's failed).
  bool TableCommitted() const { return tableCommitted_; }
  const std::string& Error() const { return error_; }

private:
  // TryAll: every lock at once, none waited for; false holding nothing, with busy naming the
  // store another workstation holds, or error_ set for any other failure.
  bool TryAll(const std::shared_ptr<platform::pvdb::PvConnection>& connection,
              const std::vector<int16_t>& recordHandles, std::string_view extraFieldsLock, std::string& busy);

  std::shared_ptr<platform::pvdb::PvConnection> table_;
  std::vector<int16_t> records_;
  std::unique_ptr<platform::winenv::WinFile> extraFields_;  // the extra fields' lock file, open exclusively
  bool held_ = false;
  bool tableCommitted_ = false;
  std::string error_;
};

}  // namespace profiles
