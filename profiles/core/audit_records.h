// File: profiles/core/audit_records.h
// The records every profile screen leaves with the main program: the audit record of a save
// or delete (norlmain vWriteTransRec) and, for the client-side screens, the extended-log
// entry (Rimdell AddPolicyExtendedLogAll). One table of codes for every kind, so the main
// program's history list finds the same kinds and keys from every screen.
//
//   WriteAuditRecord(kActionEdit, kKindBank, kThirdPlain, RightJustify(number, kKeyNumberWidth), changes);
//   WriteExtendedLog("Client Profile Saved", /*company=*/"", /*client=*/"    17");
//
// Callers: the screens, after a save or delete.
#pragma once

#include <cstdint>
#include <string_view>

namespace profiles {

// Actions.
inline constexpr uint8_t kActionDelete = 1;
inline constexpr uint8_t kActionEdit = 2;
inline constexpr uint8_t kActionAdd = 8;
// Third codes.
inline constexpr uint8_t kThirdPlain = 1;
inline constexpr uint8_t kThirdClientSide = 4;
// Record kinds.
inline constexpr uint8_t kKindClientContact = 13;
inline constexpr uint8_t kKindAgency = 128;
inline constexpr uint8_t kKindBank = 129;
inline constexpr uint8_t kKindClass = 131;
inline constexpr uint8_t kKindDepartment = 134;
inline constexpr uint8_t kKindGLAccount = 138;
inline constexpr uint8_t kKindNamedInsured = 140;
inline constexpr uint8_t kKindTransaction = 145;
inline constexpr uint8_t kKindProducer = 146;
inline constexpr uint8_t kKindClient = 147;
inline constexpr uint8_t kKindCompany = 148;
inline constexpr uint8_t kKindVendor = 149;

// Each writer answers true when its record was written, false when the host could not write
// it (the audit trail or the extended log is then as it was); a save that must leave its
// record undoes itself on false.
//
// WriteAuditRecord: vWriteTransRec(action, kind, third, key, key, text): the key twice.
bool WriteAuditRecord(uint8_t action, uint8_t kind, uint8_t third, std::string_view key, std::string_view text);
// WriteAuditRecord2: two different keys (a named insured: client, then client and insured;
// a client contact: client, then contact number).
bool WriteAuditRecord2(uint8_t action, uint8_t kind, uint8_t third, std::string_view key, std::string_view key2,
                       std::string_view text);

// WriteExtendedLog: AddPolicyExtendedLogAll with the current agency (pcGetCurrentAgency),
// the signed-on operator (GetChainOpr), "", "Profiles", "", "", "", text, company, client,
// "", insured, 0, 1 (insured: the named insured's number, else "").
bool WriteExtendedLog(std::string_view text, std::string_view company, std::string_view client,
                      std::string_view insured = {});

}  // namespace profiles
