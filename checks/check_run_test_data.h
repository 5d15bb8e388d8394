// File: checks/check_run_test_data.h
// Tests only (header only): what a check run from the main program works on: bank 1 "First
// Bank" of agency 01 in the agency database "CHECKSDB", the product root's report folder,
// operator ADM, and checks 1001 to 1003 of $100 dated 12/01/2026 in the check register, none
// printed yet.
//
//   host::testing::ScopedHostRoot root{host::testing::TestRootName()};
//   checks::testing::WriteCheckRunData(root.Root());
//   ... corvane-host print-checks 1 1001 ...
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/host/host.h"
#include "platform/winenv/files.h"
#include "platform/host/agency/agency_data.h"

namespace checks::testing {

// UnprintedCheck: a check of bank 1, dated 12/01/2026, entered by ADM, neither printed nor issued.
inline platform::host::StoredCheck UnprintedCheck(std::string number, double amount) {
  platform::host::StoredCheck c;
  c.bank = "  1";
  c.number = std::move(number);
  c.date = "12/01/2026";
  c.payee = "Payee " + c.number;
  c.amount = amount;
  c.printed = "N";
  c.issued = "N";
  c.enteredBy = "ADM";
  return c;
}

// WriteCheckRunData: the bank, the report folder under root, the operator and the three checks.
inline void WriteCheckRunData(const std::string& root) {
  platform::host::agency::AgencyData agency;
  agency.SqlName("CHECKSDB");
  agency.Profile(platform::host::agency::kBank, "01", "1", "First Bank");
  ASSERT_EQ(agency.Build(), "");
  ASSERT_EQ(platform::winenv::ForceFolders(root + "\\REPORTS"), 0u);
  platform::host::SetContext(platform::host::kChainOpr, "ADM");
  for (const char* n : {"1001", "1002", "1003"}) platform::host::PutCheck(UnprintedCheck(n, 100));
}

}  // namespace checks::testing
