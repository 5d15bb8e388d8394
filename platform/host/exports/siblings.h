// File: platform/host/exports/siblings.h
// The smaller host libraries: Sorvex (name search), Rimdell (risk definitions and the policy
// extended log), wizards, express (history list), Brevik1 (schedule list), Ostwick (mail,
// messaging, signatures, user options) and Tamsin (signature profile). Each is its own
// shared library (libSorvex.so, ...). Conventions: exports/api.h.
#pragma once

#include "platform/host/exports/api.h"

namespace platform::host::api {
extern "C" {

// Sorvex. AlphaSearch: the name search of a profile kind ("001".."009", "003C", "003V");
// answers the chosen number, or an empty text when the operator cancels (never null).
CORVANE_HOST_API const char* AlphaSearch(const char* start, const char* code);
CORVANE_HOST_API const char* ExtAlphaSearch(const char* start, const char* fileNum, const char* parent);

// Rimdell.
// AddPolicyExtendedLogAll: one extended-log entry with every argument; 0 written, 1 when the
// extended log could not be written (it is then as it was).
CORVANE_HOST_API int32_t AddPolicyExtendedLogAll(const char* agency, const char* oper, const char* a3,
                                                 const char* area, const char* a5, const char* a6,
                                                 const char* a7, const char* text, const char* company,
                                                 const char* client, const char* a11, const char* a12,
                                                 int32_t n13, int32_t n14);
// iGetDBData: one stored field of a client ("CLT", agency, "", client, 99, field name) into a
// 101-byte buffer: the column of its Customer row, else its "ap" records (agency_tables.h);
// 0 read, 1 not found (the buffer then holds an empty text).
CORVANE_HOST_API int32_t iGetDBData(const char* recordType, const char* agency, const char* a3,
                                    const char* number, int32_t n5, const char* field, char* buffer101,
                                    int32_t n8);
// iReadAgencyTable2: the agency's name (52), four address lines (44 each), city (44), state
// (4) and ZIP (16) into the caller's buffers; 0 found, 1 not found (buffers emptied).
CORVANE_HOST_API int32_t iReadAgencyTable2(const char* agency, char* name52, char* address1, char* address2,
                                           char* address3, char* address4, char* city44, char* state4,
                                           char* zip16, int32_t n10, int32_t n11);
// iUpdateSubClsTable: inserts or updates the agency database's SubClass row of a subclass
// (agency 0-2, class 3-6, subclass 7-13, name 14-39, each zero-terminated);
// iDeleteSubClassRec removes one. iUpdateSubClsTable: 0 done, 1 the table failed;
// iDeleteSubClassRec: 0 done, 1 no such row, 2 the table failed (nothing deleted).
CORVANE_HOST_API int32_t iUpdateSubClsTable(const char* row40);
CORVANE_HOST_API int32_t iDeleteSubClassRec(const char* agency, const char* cls, const char* subclass);

// wizards. SetSubGlField: a G/L combo and the address of its dependent sub-G/L combo field;
// the host keeps the dependent combo in line (recorded here).
CORVANE_HOST_API void SetSubGlField(void* combo, void* subCombo);

// express. vShowHistoryList: the history list of one profile (audit kind, title, number).
CORVANE_HOST_API void vShowHistoryList(uint8_t kind, const char* title, const char* number);

// Brevik1. ShowScheduleList: agency, client, 0, kind (0 drivers, 1 vehicles, 5 properties,
// 6 equipment).
CORVANE_HOST_API void ShowScheduleList(const char* agency, const char* client, int32_t n3, int32_t kind);

// Ostwick.
CORVANE_HOST_API void GetMainDirectory(char* buffer256);
// GetUserOptionInt: value := the operator's stored option; untouched when none. Non-zero
// when the option was found.
CORVANE_HOST_API int32_t GetUserOptionInt(const char* key, const char* oper, int32_t* value);
// fCreateAndSendMail: nine texts (address first) and seven numbers; 1 composed.
CORVANE_HOST_API int32_t fCreateAndSendMail(const char* address, const char* t2, const char* t3, const char* t4,
                                            const char* t5, const char* t6, const char* t7, const char* t8,
                                            const char* t9, int32_t n10, int32_t n11, int32_t n12, int32_t n13,
                                            int32_t n14, int32_t n15, int32_t n16);
CORVANE_HOST_API int32_t fSaveContactToOutlook(const char* client, const char* contact, int32_t n3);
CORVANE_HOST_API int32_t fShowVeskMessageWin(const char* client, const char* contact, const char* t3,
                                             const char* t4, const char* title, const char* t6, int32_t n7,
                                             int32_t kind);
CORVANE_HOST_API int32_t fShowVeskTextMsgWin(const char* client, const char* contact, const char* phone,
                                             const char* t4, int32_t n5);
// fEnrollGenericCertAgent: enrols the client's certificate agent; the 551-byte buffer gets
// the host's reply text. Boolean result.
CORVANE_HOST_API uint8_t fEnrollGenericCertAgent(const char* client, const char* email, char* buffer551);
CORVANE_HOST_API void vShowSignatureForm(const char* code);

// Tamsin. fDoSignatureProfile: agency, 80, producer code, name, risk-database path.
CORVANE_HOST_API int32_t fDoSignatureProfile(const char* agency, int32_t n2, const char* code, const char* name,
                                             const char* riskdb);

}  // extern "C"
}  // namespace platform::host::api
