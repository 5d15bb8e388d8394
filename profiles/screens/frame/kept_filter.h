// File: profiles/screens/frame/kept_filter.h
// TKeptFilter: a shared table's filter text and filtering as they were before a screen set its
// own, put back when the screen is done with the table (Restore, while the data module that
// holds the table is still there).
// The data module's tables are shared by every screen up at once, so a screen that filters
// one leaves it as it found it.
//
//   kept_.Keep(DataFiles->pvtTypes);           // before PVTableOpen, which clears the filter
//   ...
//   kept_.Restore();                           // on close, before FreeDataFiles
//
// Callers: the profile screens, on the user-interface thread.
#pragma once

#include <exception>
#include <string>

#include "platform/pvdb/table.h"
#include "profiles/core/export_guard.h"
#include "profiles/core/host_calls.h"

namespace profiles {

class TKeptFilter {
public:
  TKeptFilter() = default;
  TKeptFilter(const TKeptFilter&) = delete;
  TKeptFilter& operator=(const TKeptFilter&) = delete;

  void Keep(platform::pvdb::TPvTable& table) {
    table_ = &table;
    filter_ = table.Filter();
    filtered_ = table.Filtered();
  }
  // Restore: the kept filter and filtering back, once; a table that refuses is logged (76).
  void Restore() {
    if (table_ == nullptr) return;
    platform::pvdb::TPvTable& table = *table_;
    table_ = nullptr;
    try {
      table.SetFiltered(false);
      table.SetFilter(filter_);
      table.SetFiltered(filtered_);
    } catch (const std::exception& e) {
      host_calls::LogError("Filter of " + table.TableName() + " not put back: " + e.what(), kExportErrorCode);
    }
  }

private:
  platform::pvdb::TPvTable* table_ = nullptr;
  std::string filter_;
  bool filtered_ = false;
};

}  // namespace profiles
