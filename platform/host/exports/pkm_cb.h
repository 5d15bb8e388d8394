// File: platform/host/exports/pkm_cb.h
// The host library `pkm_cb` (libpkm_cb.so, "pkm_cb.dll"): the main program's current context
// ("chain" values: agency, client, company, operator, producer; the chain agency is kept
// apart from utility's current agency), extension records, extra profile fields (DBDEFN2)
// and the host's profile windows. Conventions: exports/api.h.
#pragma once

#include "platform/host/exports/api.h"

namespace platform::host::api {
extern "C" {

CORVANE_HOST_API const char* GetChainAgy(void);
CORVANE_HOST_API const char* GetChainClt(void);
CORVANE_HOST_API const char* GetChainCmpNum(void);
CORVANE_HOST_API const char* GetChainOpr(void);
// GetChainAgyType: the context agency's type; 'M' for a wholesale agency.
CORVANE_HOST_API char GetChainAgyType(void);
CORVANE_HOST_API void SetChainAgy(const char* agency);
CORVANE_HOST_API void SetChainClt(const char* client);
CORVANE_HOST_API void SetChainCmpNum(const char* company);
CORVANE_HOST_API void SetChainPrdNum(const char* producer);

// Extra fields of the data dictionary. A field is named by seven digits: profile type (3)
// and field number (4). The key names the profile; keys are trimmed, so padded and unpadded
// keys meet. An empty key means the profile the context names for that type (client,
// company or vendor, producer, agency); other types need a key.
CORVANE_HOST_API void OpenDBFiles2(void);
CORVANE_HOST_API void CloseDBFiles(void);
// PutDBDEFN2Data: stores the value; 0 stored, 1 refused (bad field code, no key) or not written
// (dbdefn2.txt could not be saved; every value it held stays).
CORVANE_HOST_API int32_t PutDBDEFN2Data(const char* fieldCode, const char* type, const char* value,
                                        const char* key, const char* extra);
// GetDBDEFN2Data: the stored value, empty when the field has none.
CORVANE_HOST_API const char* GetDBDEFN2Data(const char* fieldCode, const char* type, const char* key,
                                            const char* extra);
// UnMapDate: the stored form ("yyyymmdd") of a date as shown ("mm/dd/yyyy"); empty when the
// text holds no valid date.
CORVANE_HOST_API const char* UnMapDate(const char* shown);

// The host's own profile windows.
// CallApProWin: opens the host's window of a profile kind ('C', 'V' or 0 for kind); answers
// the number to show afterwards.
CORVANE_HOST_API const char* CallApProWin(const char* number, const char* fileNum, char kind);
CORVANE_HOST_API const char* CallExtApProWin(const char* item, const char* fileNum, const char* parent);
CORVANE_HOST_API void DoAgentProfile(const char* client);
CORVANE_HOST_API void DoContactProfile(const char* client, const char* contact);
CORVANE_HOST_API void DoNIProfile(const char* client, const char* insured);
CORVANE_HOST_API void DoSubStatProfile(const char* code);

// Extension kinds (TExtApType: atNamedInsured 0, atCertificateHolders 1, atContacts 2,
// atSubClass 3, eatInvalid 4, atCmpContacts 5).
CORVANE_HOST_API const char* ExtApTypeToFileNum(uint8_t extApType);
CORVANE_HOST_API const char* NameOfExtApProfile(const char16_t* fileNum, uint8_t plural);
CORVANE_HOST_API int32_t LengthOfExtApProfile(const char16_t* fileNum);
// LoadExtApRecord: 0 found (name placed), 4 not found, else the record manager's status.
CORVANE_HOST_API int32_t LoadExtApRecord(TExtApLookup* record);

}  // extern "C"
}  // namespace platform::host::api
