// File: profiles/screens/frame/export_frame.cpp
#include "profiles/screens/frame/export_frame.h"

#include "profiles/core/data_paths.h"
#include "profiles/core/host_calls.h"

namespace profiles {

void FillDataPaths(bool withSql) {
  riskdb = host_calls::GetOrlfilePath("riskdb");
  dserver = host_calls::GetOrlfilePath("dserver");
  // Without withSql, sqlname is not assigned here, so it keeps whatever value an earlier call last
  // set.
  if (withSql) sqlname = host_calls::GetOrlfilePath("sqlname");
}

}  // namespace profiles
