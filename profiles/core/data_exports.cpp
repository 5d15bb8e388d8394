// File: profiles/core/data_exports.cpp
#include "profiles/core/data_exports.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <string>

#include "profiles/core/data_files.h"
#include "profiles/core/data_lookups.h"
#include "profiles/core/host_calls.h"

namespace {

// The one result buffer of GetPrimaryContact and GetAccountingContact.
char contactResult[7] = {};

const char* Text(const char* s) { return s == nullptr ? "" : s; }

// Guarded: f() while the host calls are bound; failure when they are not or when f throws
// (the exception goes to the host's error log under the export's name).
template <typename R, typename F>
R Guarded(const char* exportName, R failure, F&& f) {
  if (!profiles::host::IsBound()) return failure;
  try {
    return f();
  } catch (const std::exception& e) {
    profiles::host::LogError(std::string(exportName) + ": " + e.what(), 76);
    return failure;
  }
}

// ContactAnswer: copies a contact number into the result buffer, bounded to its size.
const char* ContactAnswer(const std::string& number) {
  const size_t n = std::min(number.size(), sizeof contactResult - 1);
  std::memcpy(contactResult, number.data(), n);
  contactResult[n] = '\0';
  return contactResult;
}

}  // namespace

extern "C" {

uint8_t PVTableOpen(platform::pvdb::TPvTable* table, const char* name) {
  if (table == nullptr) return 0;
  return Guarded("PVTableOpen", uint8_t{0}, [&] { return uint8_t{profiles::PVTableOpen(*table, Text(name))}; });
}

double dGetAPR(const char* cmpCode, double amount, int32_t payments, double* factor) {
  double localFactor = 0;
  double& out = factor != nullptr ? *factor : localFactor;
  out = 0;
  // The factor is given back only with a rate, never from a lookup that failed half-way.
  return Guarded("dGetAPR", 0.0, [&] {
    double computed = 0;
    const double apr = profiles::GetAPR(Text(cmpCode), amount, payments, computed);
    out = computed;
    return apr;
  });
}

const char* GetPrimaryContact(const char* cltNum) {
  return ContactAnswer(
      Guarded("GetPrimaryContact", std::string(), [&] { return profiles::PrimaryContact(Text(cltNum)); }));
}

const char* GetAccountingContact(const char* cltNum) {
  return ContactAnswer(
      Guarded("GetAccountingContact", std::string(), [&] { return profiles::AccountingContact(Text(cltNum)); }));
}

int32_t GetNextContactForAgentExport(const char* agency, const char* cltNum) {
  return Guarded("GetNextContactForAgentExport", int32_t{profiles::kNoFreeContactNumber}, [&]() -> int32_t {
    if (profiles::DataFiles == nullptr) profiles::InitDataFiles(nullptr);
    if (profiles::DataFiles == nullptr) return profiles::kNoFreeContactNumber;
    return profiles::GetNextContactNumber(Text(agency), Text(cltNum));
  });
}

}  // extern "C"
