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

// ReportFailure: an exception that reached an export, written to the error log.
void ReportFailure(const char* exportName, const std::exception& e) {
  if (profiles::host::IsBound()) profiles::host::LogError(std::string(exportName) + ": " + e.what(), 76);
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
  if (table == nullptr || !profiles::host::IsBound()) return 0;
  try {
    return profiles::PVTableOpen(*table, Text(name)) ? 1 : 0;
  } catch (const std::exception& e) {
    ReportFailure("PVTableOpen", e);
    return 0;
  }
}

double dGetAPR(const char* cmpCode, double amount, int32_t payments, double* factor) {
  double localFactor = 0;
  double& out = factor != nullptr ? *factor : localFactor;
  out = 0;
  if (!profiles::host::IsBound()) return 0;
  try {
    return profiles::GetAPR(Text(cmpCode), amount, payments, out);
  } catch (const std::exception& e) {
    ReportFailure("dGetAPR", e);
    out = 0;
    return 0;
  }
}

const char* GetPrimaryContact(const char* cltNum) {
  if (!profiles::host::IsBound()) return ContactAnswer("");
  try {
    return ContactAnswer(profiles::PrimaryContact(Text(cltNum)));
  } catch (const std::exception& e) {
    ReportFailure("GetPrimaryContact", e);
    return ContactAnswer("");
  }
}

const char* GetAccountingContact(const char* cltNum) {
  if (!profiles::host::IsBound()) return ContactAnswer("");
  try {
    return ContactAnswer(profiles::AccountingContact(Text(cltNum)));
  } catch (const std::exception& e) {
    ReportFailure("GetAccountingContact", e);
    return ContactAnswer("");
  }
}

int32_t GetNextContactForAgentExport(const char* agency, const char* cltNum) {
  if (!profiles::host::IsBound()) return profiles::kNoFreeContactNumber;
  try {
    if (profiles::DataFiles == nullptr) profiles::InitDataFiles(nullptr);
    if (profiles::DataFiles == nullptr) return profiles::kNoFreeContactNumber;
    return profiles::GetNextContactNumber(Text(agency), Text(cltNum));
  } catch (const std::exception& e) {
    ReportFailure("GetNextContactForAgentExport", e);
    return profiles::kNoFreeContactNumber;
  }
}

}  // extern "C"
