// File: platform/host/exports/norlmain.h
// The main program's exports (libnorlmain.so, "norlmain.exe" to the system) that the profile
// library and the check-printing library call back. Conventions: exports/api.h.
#pragma once

#include "platform/host/exports/api.h"
#include "platform/host/exports/check_record.h"

namespace platform::host::api {
extern "C" {

// Rights: fills rights[0..3] (delete, edit, add, view; non-zero when granted) for the agency
// and security item; the output byte is set to 0 and ignored by callers.
CORVANE_HOST_API void GetSecuritySettings(const char* agency, const char* item, uint8_t* unused, int32_t* rights4);
// Audit record: action (1 delete, 2 edit, 8 add), record kind, third code (1 or 4), key,
// second key, description. Answers 0 when the record was written, 1 when the audit trail could
// not be written (it is then as it was; the operator is told "Audit Trail" and the error log
// has the line). The main program's callers take no result; the profile library's save reads
// it, so that a save whose audit record is missing keeps nothing.
CORVANE_HOST_API int32_t vWriteTransRec(uint8_t action, uint8_t kind, uint8_t third, const char* key,
                                     const char* key2, const char* text);
// vDoAlphaKey: the alpha (sort) code of a name into out (at least 7 bytes; at most 6
// characters and the terminator); kind 'P' person, 'C' company, ' ' as typed.
CORVANE_HOST_API void vDoAlphaKey(const char* name, char* out7, char kind);
// GetNextProfileNum: the next free number of a kind ("003C", "009", ...) as 6 digits with
// leading zeros ("000012"; callers keep characters 4 to 6, or fewer); for agencies ("004")
// the next free 2-character code ("03"), which the agency screen keeps whole. Each call
// reserves the number it answers.
CORVANE_HOST_API const char* GetNextProfileNum(const char* code);
// GetNextCltNum: the next free client number as text (digits, no padding).
CORVANE_HOST_API const char* GetNextCltNum(void);
// IncrementAlphaString: the successor of a non-numeric item number, at most width characters.
CORVANE_HOST_API const char* IncrementAlphaString(const char* text, int32_t width);
// HasStuff: non-zero when the client (right-justified to 6) has accounting records.
CORVANE_HOST_API int32_t HasStuff(const char* client);

// Keyword index of client contacts and named insureds.
CORVANE_HOST_API int32_t MakingContactKeywords(void);
CORVANE_HOST_API void StartKeyWordSaving(const char* client);
CORVANE_HOST_API void PostKeyWordChanges(void);
CORVANE_HOST_API void StartNIKeyWordSaving(const char* client, const char* insured);
CORVANE_HOST_API void PostNIKeyWordChanges(void);

// Context and windows.
CORVANE_HOST_API int32_t GetSnapToUpper(const char* fileNum);
CORVANE_HOST_API char GetChainPrdSec(void);
// strGetContactName: the company contact's name into buffer (length bytes with the
// terminator; empty when there is none).
CORVANE_HOST_API void strGetContactName(const char* company, const char* contact, int32_t length, char* buffer);
CORVANE_HOST_API void vDoCmpCommWindow(int32_t zero);
CORVANE_HOST_API void vDoPrdCommWindow(int32_t zero);
CORVANE_HOST_API int32_t iShowAdmitProfile(const char* agency, const char* company, void* unused1, void* unused2);
// vPrintProfileReport: profile code, first and last number, kind 'S'/'L'/'D', order 'A'/'N'/'Z':
// prints the list as a PDF in the print folder (profile_list.h) and tells where.
CORVANE_HOST_API void vPrintProfileReport(const char* code, const char* first, const char* last, char kind,
                                          char order);
// fCheckPassword: the operator confirms with the password; 1 confirmed, 0 not.
CORVANE_HOST_API int32_t fCheckPassword(int32_t mode);
// iInitAgency: the main program takes up a saved agency (code right-justified to 2); 0 done.
CORVANE_HOST_API int32_t iInitAgency(const char* agency);

// The main program's own data-dictionary wrappers (the bank screen's extra field).
CORVANE_HOST_API void OpenDBFilesExportWrapper(int32_t mode);
CORVANE_HOST_API void CloseDBFilesExportWrapper(int32_t mode);
CORVANE_HOST_API int32_t PutDBDataExportWrapper(const char* fieldCode, const char* value, const char* key,
                                                const char* extra);

// Check printing callbacks (the libchecks.so contract).
// fPrintCheckRange: text (the ending date; not used), bank (3), first and last check number,
// first and last date "mm/dd/yyyy", operator (3; three blanks: all), print-number flag,
// reprint flag, date method (0 entry date, 1 check date), pause flag. The host selects the
// checks (check_store.h), marks them printed and issued, calls the loaded checks library's
// fUpdateStatus, fAddCheckToTable per check until it answers 1 (the checks not handed over
// get their flags back), then fPrintTheChecks with the report digit and ask flag of its
// settings.
CORVANE_HOST_API void fPrintCheckRange(const char* text, const char* bank, const char* firstCheck,
                                       const char* lastCheck, const char* firstDate, const char* lastDate,
                                       const char* oper, int32_t printNumber, int32_t reprint, int32_t dateMethod,
                                       int32_t pause);
// fSetChkPrintFlag: the check gets the flags; during a check run, with the run's other
// checks in one save when the run is over (check_store.h GiveCheckFlagsBack).
CORVANE_HOST_API void fSetChkPrintFlag(const char* bank, const char* check, char prevPrint, char prevIssue);
// iCheckForCheck: 0 when a check of that bank (3) and number (5) is on file, else 1.
CORVANE_HOST_API int32_t iCheckForCheck(const char* bank, const char* number);
// vPrintCRTempFile: prints the report over the data file "<folder>\<table>.mkd" (the table's
// rows through pvdb, in AutoKey order): one PDF page per check (and continuation pages for a
// long stub) in <root>\print\, journalled with the paths, the ask flag, the rows read and the
// PDF. Answers 0 when the report was saved; 1 when it was not, after saying why in the error
// log and the host's message box (the caller then knows that nothing was printed; a caller
// that ignores the answer loses nothing).
CORVANE_HOST_API int32_t vPrintCRTempFile(const char* reportPath, const char* dataFilePath, char ask,
                                          const char* statusText, const char* title, int32_t unused1,
                                          int32_t unused2);

}  // extern "C"
}  // namespace platform::host::api
