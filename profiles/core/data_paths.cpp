// File: profiles/core/data_paths.cpp
#include "profiles/core/data_paths.h"

#include <exception>

#include "profiles/core/host_calls.h"

namespace profiles {

std::string riskdb;
std::string sqlname;
std::string dserver;

void InitRiskPath(void) {
  try {
    if (!host_calls::IsBound()) {
      ClearDataPaths();
      return;
    }
    riskdb = host_calls::GetOrlfilePath("riskdb");
    sqlname = host_calls::GetOrlfilePath("sqlname");
    dserver = host_calls::GetOrlfilePath("dserver");
  } catch (const std::exception& e) {
    // Nothing crosses the export: the failure goes to the host's error log.
    host_calls::LogError(std::string("InitRiskPath: ") + e.what(), 76);
  }
}

void ClearDataPaths() {
  riskdb.clear();
  sqlname.clear();
  dserver.clear();
}

}  // namespace profiles
