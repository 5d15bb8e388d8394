// File: platform/host/exports/utility.h
// The host library `utility` (libutility.so, "utility.dll"): data paths from the index file,
// current agency, settings, logs, record-manager status texts, fixed-width text and profile
// kinds. Texts are short strings (exports/api.h): `ss` arguments are length-prefixed, and a
// text result goes into the caller's 256-byte buffer `result`, passed first. A result longer
// than 255 bytes is refused (an empty result and an error-log line), never cut silently.
#pragma once

#include "platform/host/exports/api.h"

namespace platform::host::api {
extern "C" {

// Index file and paths.
// GetOrlfilePath: the value of a key of the installation's index file ("riskdb", "sqlname",
// "dserver", "ap", "extap", "pol", "diandx", "rptdir"); empty when the key is not there.
CORVANE_HOST_API void GetOrlfilePath(unsigned char* result, const unsigned char* key);
// SetOrlfilesName2: later GetOrlfilePath calls of this process read this index file
// (zero-terminated 8-bit Windows path; every caller passes 8-bit text); other programs on
// the machine are not affected.
CORVANE_HOST_API void SetOrlfilesName2(const char* fileName);
CORVANE_HOST_API void GetCurrentAgency(unsigned char* result);
CORVANE_HOST_API const char* pcGetCurrentAgency(void);
CORVANE_HOST_API const char* GetGlobalININame(void);
// GetIniBoolean: value := the flag of section/key of the global settings file ("1", "true",
// "yes", "Y" are true; "0", "false", "no", "N" false); untouched when the key is missing.
CORVANE_HOST_API void GetIniBoolean(const unsigned char* key, const unsigned char* section, uint8_t* value);

// Messages and logs.
CORVANE_HOST_API void FatalError(const unsigned char* message);
CORVANE_HOST_API void LogError(const unsigned char* message, int32_t code);
CORVANE_HOST_API void WriteDebugLog(const unsigned char* line);
CORVANE_HOST_API void InterpretStatus(unsigned char* result, int32_t status);

// Fixed-width text.
CORVANE_HOST_API void MakeString(unsigned char* result, const unsigned char* value);
CORVANE_HOST_API void LeftPad(unsigned char* result, const unsigned char* value, int32_t width);
CORVANE_HOST_API void LeftPadZero(unsigned char* result, const unsigned char* value, int32_t width);
CORVANE_HOST_API void RightJust(unsigned char* result, const unsigned char* value, int32_t width);
CORVANE_HOST_API void Pad(unsigned char* result, const unsigned char* value, int32_t width);
CORVANE_HOST_API void LeftStr(unsigned char* result, const unsigned char* value, int32_t count);
CORVANE_HOST_API void RightStr(unsigned char* result, const unsigned char* value, int32_t count);
// OrlCatStr: exactly length characters from address: the bytes up to the first zero byte
// (at most length), padded on the right with blanks.
CORVANE_HOST_API void OrlCatStr(unsigned char* result, const void* address, int32_t length);
CORVANE_HOST_API int32_t BoolToInt(uint8_t value);
CORVANE_HOST_API uint8_t IntToBool(int32_t value);
// StringToAmount: the amount a text holds, with or without "$", "," and "%"; valid (may be
// null) tells whether it was a number; 0 when not.
CORVANE_HOST_API double StringToAmount(const unsigned char* text, uint8_t* valid);
// CompressDate: the stored short form of a date "mm/dd/yyyy": width 7 gives "cyymmdd" (c is
// 0 for 19xx, 1 for 20xx); empty for an empty or invalid date.
CORVANE_HOST_API void CompressDate(unsigned char* result, const unsigned char* date, int32_t width);

// Profile kinds (TApType, one byte, atClient = 0 .. atInvalid = 34).
CORVANE_HOST_API void ApTypeToFileNum(unsigned char* result, uint8_t apType);
CORVANE_HOST_API void NameOfProfile(unsigned char* result, const unsigned char* fileNum, uint8_t plural);
CORVANE_HOST_API int32_t LengthOfProfile(const unsigned char* fileNum);
// FindSubGLApType: the TApType of a G/L account's sub-accounts; 34 (atInvalid) when none.
CORVANE_HOST_API uint8_t FindSubGLApType(const unsigned char* glCode);
// LoadApRecord: 0 found (name in field[4]), 4 not on file, else the record manager's status.
CORVANE_HOST_API int32_t LoadApRecord(TApLookupRequest* request);

// Printer of the product.
// GetCurrentHostPrinter: device, driver and port into 201-byte buffers; the device-mode
// handle becomes 0 (no device mode here).
CORVANE_HOST_API void GetCurrentHostPrinter(char* device, char* driver, char* port, uintptr_t* deviceMode);
CORVANE_HOST_API void SetHostPrinter(const char* device, const char* driver);
// ShowPrintDialogRoot: the printer set-up dialog; the chosen printer becomes current.
CORVANE_HOST_API void ShowPrintDialogRoot(int32_t owner);

}  // extern "C"
}  // namespace platform::host::api
