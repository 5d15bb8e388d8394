// File: profiles/core/data_exports.cpp
#include "profiles/core/data_exports.h"

#include <string>

#include "profiles/core/data_files.h"
#include "profiles/core/data_lookups.h"
#include "profiles/core/export_guard.h"
#include "profiles/core/host_calls.h"

namespace {

using profiles::GuardedExport;

// The one result buffer of GetPrimaryContact and GetAccountingContact.
char contactResult[7] = {};

const char* Text(const char* s) { return s == nullptr ? "" : s; }

// ContactAnswer: copies a contact number into the result buffer, bounded to its size.
const char* ContactAnswer(const std::string& number) {
  profiles::CopyBack(contactResult, sizeof contactResult, number);
  return contactResult;
}

}  // namespace

extern "C" {

uint8_t PVTableOpen(platform::pvdb::TPvTable* table, const char* name) {
  if (table == nullptr) return 0;
  return GuardedExport("PVTableOpen", uint8_t{0}, [&] { return uint8_t{profiles::PVTableOpen(*table, Text(name))}; });
}

double dGetAPR(const char* cmpCode, double amount, int32_t payments, double* factor) {
  double localFactor = 0;
  double& out = factor != nullptr ? *factor : localFactor;
  out = 0;
  // The factor is given back only with a rate, never from a lookup that failed half-way.
  return GuardedExport("dGetAPR", 0.0, [&] {
    double computed = 0;
    const double apr = profiles::GetAPR(Text(cmpCode), amount, payments, computed);
    out = computed;
    return apr;
  });
}

const char* GetPrimaryContact(const char* cltNum) {
  return ContactAnswer(
      GuardedExport("GetPrimaryContact", std::string(), [&] { return profiles::PrimaryContact(Text(cltNum)); }));
}

const char* GetAccountingContact(const char* cltNum) {
  return ContactAnswer(
      GuardedExport("GetAccountingContact", std::string(), [&] { return profiles::AccountingContact(Text(cltNum)); }));
}

int32_t GetNextContactForAgentExport(const char* agency, const char* cltNum) {
  return GuardedExport("GetNextContactForAgentExport", int32_t{profiles::kNoFreeContactNumber}, [&]() -> int32_t {
    if (profiles::DataFiles == nullptr && !profiles::InitDataFiles(nullptr)) return profiles::kNoFreeContactNumber;
    return profiles::GetNextContactNumber(Text(agency), Text(cltNum));
  });
}

}  // extern "C"
