// File: profiles/core/audit_records.cpp
#include "profiles/core/audit_records.h"

#include <string>

#include "profiles/core/host_calls.h"

namespace profiles {

// Answers vWriteTransRec's own result unchanged, so its true or false is the caller's only sign
// that the record was written.
bool WriteAuditRecord(uint8_t action, uint8_t kind, uint8_t third, std::string_view key, std::string_view text) {
  return host_calls::vWriteTransRec(action, kind, third, key, key, text);
}

// Passes key and key2 to vWriteTransRec in that order, where WriteAuditRecord repeats its key.
bool WriteAuditRecord2(uint8_t action, uint8_t kind, uint8_t third, std::string_view key, std::string_view key2,
                       std::string_view text) {
  return host_calls::vWriteTransRec(action, kind, third, key, key2, text);
}

// Copies each view into a std::string for c_str(), since a string_view need not end in a null.
// Answers true only when AddPolicyExtendedLogAll returns 0.
bool WriteExtendedLog(std::string_view text, std::string_view company, std::string_view client,
                      std::string_view insured) {
  // Read again on each call, so every entry names the agency and operator current when it is
  // written.
  std::string agency = host_calls::pcGetCurrentAgency();
  std::string oper = host_calls::GetChainOpr();
  std::string t(text), cmp(company), clt(client), ins(insured);
  return host_calls::Calls().AddPolicyExtendedLogAll(agency.c_str(), oper.c_str(), "", "Profiles", "", "", "",
                                                     t.c_str(), cmp.c_str(), clt.c_str(), "", ins.c_str(), 0, 1) == 0;
}

}  // namespace profiles
