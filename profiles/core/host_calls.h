// File: profiles/core/host_calls.h
// How the profile library calls the main program and its sibling libraries. Every call the
// library makes is bound once, at the library's initialisation, by name from the host's
// libraries ("norlmain.exe", "utility.dll", "pkm_cb.dll", ... through the winenv library
// facade, i.e. libnorlmain.so, libutility.so, ...). A library or export that is missing fails
// the binding, and with it the library's initialisation, as a missing import fails a load.
//
// Two ways to call:
//   - the typed wrappers below (profiles::host_calls::GetOrlfilePath("ap"), GetChainAgy(), ...),
//     which marshal the texts: std::string in and out, short strings for `utility`, 16-bit
//     text for the two pkm_cb calls, results copied at once;
//   - the raw table, profiles::host_calls::Calls().vWriteTransRec(...), for any call, with the C
//     argument lists of platform/host/exports/*.h.
//
//   if (!profiles::host_calls::BindHostCalls()) LogToStderr(profiles::host_calls::BindError());
//   std::string ap = profiles::host_calls::GetOrlfilePath("ap");
//   profiles::host_calls::Calls().vWriteTransRec(2, 129, 1, key.c_str(), key.c_str(), text.c_str());
//
// Callers: the profile library's core and screens; tests bind against the stand-in host in
// the build's program folder, or install a table of their own with SetHostCalls.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/host/exports/norlmain.h"
#include "platform/host/exports/pkm_cb.h"
#include "platform/host/exports/siblings.h"
#include "platform/host/exports/utility.h"

namespace profiles::host_calls {

// PROFILES_HOST_CALLS(X): every host call of the profile library, as X(library, name); the
// library is the Windows name the facade resolves.
#define PROFILES_HOST_CALLS(X)                                     \
  X("norlmain.exe", GetSecuritySettings)                           \
  X("norlmain.exe", vWriteTransRec)                                \
  X("norlmain.exe", vDoAlphaKey)                                   \
  X("norlmain.exe", GetNextProfileNum)                             \
  X("norlmain.exe", GetNextCltNum)                                 \
  X("norlmain.exe", IncrementAlphaString)                          \
  X("norlmain.exe", HasStuff)                                      \
  X("norlmain.exe", MakingContactKeywords)                         \
  X("norlmain.exe", StartKeyWordSaving)                            \
  X("norlmain.exe", PostKeyWordChanges)                            \
  X("norlmain.exe", StartNIKeyWordSaving)                          \
  X("norlmain.exe", PostNIKeyWordChanges)                          \
  X("norlmain.exe", GetSnapToUpper)                                \
  X("norlmain.exe", GetChainPrdSec)                                \
  X("norlmain.exe", strGetContactName)                             \
  X("norlmain.exe", vDoCmpCommWindow)                              \
  X("norlmain.exe", vDoPrdCommWindow)                              \
  X("norlmain.exe", iShowAdmitProfile)                             \
  X("norlmain.exe", vPrintProfileReport)                           \
  X("norlmain.exe", fCheckPassword)                                \
  X("norlmain.exe", iInitAgency)                                   \
  X("norlmain.exe", OpenDBFilesExportWrapper)                      \
  X("norlmain.exe", CloseDBFilesExportWrapper)                     \
  X("norlmain.exe", PutDBDataExportWrapper)                        \
  X("utility.dll", GetOrlfilePath)                                 \
  X("utility.dll", SetOrlfilesName2)                               \
  X("utility.dll", GetCurrentAgency)                               \
  X("utility.dll", pcGetCurrentAgency)                             \
  X("utility.dll", GetGlobalININame)                               \
  X("utility.dll", GetIniBoolean)                                  \
  X("utility.dll", FatalError)                                     \
  X("utility.dll", LogError)                                       \
  X("utility.dll", WriteDebugLog)                                  \
  X("utility.dll", InterpretStatus)                                \
  X("utility.dll", MakeString)                                     \
  X("utility.dll", LeftPad)                                        \
  X("utility.dll", LeftPadZero)                                    \
  X("utility.dll", RightJust)                                      \
  X("utility.dll", Pad)                                            \
  X("utility.dll", LeftStr)                                        \
  X("utility.dll", RightStr)                                       \
  X("utility.dll", OrlCatStr)                                      \
  X("utility.dll", BoolToInt)                                      \
  X("utility.dll", IntToBool)                                      \
  X("utility.dll", StringToAmount)                                 \
  X("utility.dll", CompressDate)                                   \
  X("utility.dll", ApTypeToFileNum)                                \
  X("utility.dll", NameOfProfile)                                  \
  X("utility.dll", LengthOfProfile)                                \
  X("utility.dll", FindSubGLApType)                                \
  X("utility.dll", LoadApRecord)                                   \
  X("pkm_cb.dll", GetChainAgy)                                     \
  X("pkm_cb.dll", GetChainClt)                                     \
  X("pkm_cb.dll", GetChainCmpNum)                                  \
  X("pkm_cb.dll", GetChainOpr)                                     \
  X("pkm_cb.dll", GetChainAgyType)                                 \
  X("pkm_cb.dll", SetChainAgy)                                     \
  X("pkm_cb.dll", SetChainClt)                                     \
  X("pkm_cb.dll", SetChainCmpNum)                                  \
  X("pkm_cb.dll", SetChainPrdNum)                                  \
  X("pkm_cb.dll", OpenDBFiles2)                                    \
  X("pkm_cb.dll", CloseDBFiles)                                    \
  X("pkm_cb.dll", PutDBDEFN2Data)                                  \
  X("pkm_cb.dll", GetDBDEFN2Data)                                  \
  X("pkm_cb.dll", UnMapDate)                                       \
  X("pkm_cb.dll", CallApProWin)                                    \
  X("pkm_cb.dll", CallExtApProWin)                                 \
  X("pkm_cb.dll", DoAgentProfile)                                  \
  X("pkm_cb.dll", DoContactProfile)                                \
  X("pkm_cb.dll", DoNIProfile)                                     \
  X("pkm_cb.dll", DoSubStatProfile)                                \
  X("pkm_cb.dll", ExtApTypeToFileNum)                              \
  X("pkm_cb.dll", NameOfExtApProfile)                              \
  X("pkm_cb.dll", LengthOfExtApProfile)                            \
  X("pkm_cb.dll", LoadExtApRecord)                                 \
  X("Sorvex.dll", AlphaSearch)                                     \
  X("Sorvex.dll", ExtAlphaSearch)                                  \
  X("Rimdell.dll", AddPolicyExtendedLogAll)                        \
  X("Rimdell.dll", iGetDBData)                                     \
  X("Rimdell.dll", iReadAgencyTable2)                              \
  X("Rimdell.dll", iUpdateSubClsTable)                             \
  X("Rimdell.dll", iDeleteSubClassRec)                             \
  X("wizards.dll", SetSubGlField)                                  \
  X("express.dll", vShowHistoryList)                               \
  X("Brevik1.dll", ShowScheduleList)                               \
  X("Ostwick.dll", GetMainDirectory)                               \
  X("Ostwick.dll", GetUserOptionInt)                               \
  X("Ostwick.dll", fCreateAndSendMail)                             \
  X("Ostwick.dll", fSaveContactToOutlook)                          \
  X("Ostwick.dll", fShowVeskMessageWin)                            \
  X("Ostwick.dll", fShowVeskTextMsgWin)                            \
  X("Ostwick.dll", fEnrollGenericCertAgent)                        \
  X("Ostwick.dll", vShowSignatureForm)                             \
  X("Tamsin.dll", fDoSignatureProfile)

// PROFILES_BIND_HOST_CALL: the X of a call list that fills the field of a call table named
// calls through ResolveHostCall, as long as the string error is empty (the first missing
// call stops the binding). Used by BindHostCalls and by libraries that bind their own table.
#define PROFILES_BIND_HOST_CALL(library, name)                                                                  \
  if (error.empty()) {                                                                                          \
    calls.name = reinterpret_cast<decltype(calls.name)>(::profiles::host_calls::ResolveHostCall(library, #name, error)); \
  }

// PROFILES_LINK_HOST_CALL: the X of a call list that fills the field of a call table named
// calls with the export the program is linked against by name (the utilities, which link the
// host's libraries rather than binding them); the table then goes in through SetHostCalls.
#define PROFILES_LINK_HOST_CALL(library, name) calls.name = &::platform::host::api::name;

// CallTableBinding: a table of host calls and whether it is bound. Bind fills it once through
// fill(table, error) (a call list expanded with PROFILES_BIND_HOST_CALL); on a failure the
// table stays unbound and error names the first missing call.
template <typename Table>
struct CallTableBinding {
  Table calls;
  bool bound = false;
  std::string error;

  template <typename Fill>
  bool Bind(Fill fill) {
    if (bound) return true;
    Table table;
    std::string failure;
    fill(table, failure);
    if (!failure.empty()) {
      error = failure;
      return false;
    }
    Set(table);
    return true;
  }
  void Set(const Table& table) {
    calls = table;
    bound = true;
    error.clear();
  }
};

// HostCalls: one function pointer per host call, named as the export.
struct HostCalls {
#define PROFILES_HOST_CALL_FIELD(library, name) decltype(&platform::host::api::name) name = nullptr;
  PROFILES_HOST_CALLS(PROFILES_HOST_CALL_FIELD)
#undef PROFILES_HOST_CALL_FIELD
};

// BindHostCalls: loads the host's libraries by name and binds every call. True when all are
// bound; otherwise nothing is bound and BindError() names the first library or export that
// is missing ("Entry point GetOrlfilePath not found in utility.dll"). Binding again after a
// success does nothing.
[[nodiscard]] bool BindHostCalls();
// IsBound / BindError: the state of the binding.
bool IsBound();
const std::string& BindError();
// Calls: the bound table; calling through it before a successful binding is a programming
// error (the pointers are null).
const HostCalls& Calls();
// ResolveHostCall: the address of one export of a host library by Windows name, loading the
// library on first use (kept for the life of the process); null with the reason in error
// ("Entry point X not found in y.dll"). For libraries that bind a table of their own beside
// this one (libchecks.so).
void* ResolveHostCall(std::string_view library, std::string_view name, std::string& error);
// SetHostCalls: installs a table of the caller's (tests); IsBound() becomes true.
void SetHostCalls(const HostCalls& calls);
// ResetHostCalls: forgets the binding (unbound, error cleared); libraries stay loaded.
void ResetHostCalls();

// Typed wrappers of the calls the core, the screens, the check printing and the utilities use.
// Texts cross as Windows-1252 std::string; a text result is copied at once (a null pointer
// reads as empty).

// utility (short strings). The one rule for a text longer than 255 bytes: it is not sent and
// never cut; the wrapper answers an empty text (a flag its fallback, or does nothing) and
// writes the refusal to the error log when it can.
std::string GetOrlfilePath(std::string_view key);
// SetOrlfilesName2: later GetOrlfilePath calls of this process read that index file.
void SetOrlfilesName2(const std::string& fileName);
std::string GetCurrentAgency();
std::string pcGetCurrentAgency();
std::string GetGlobalININame();
// GetIniBoolean: the flag of section "Settings" (or the given section); fallback when missing.
bool GetIniBoolean(std::string_view key, bool fallback, std::string_view section = "Settings");
// FatalError: the main program's fatal-error box; while boxes are held (a save under its
// write locks) it is shown when the hold ends.
void FatalError(std::string_view message);
void LogError(std::string_view message, int32_t code = 76);
void WriteDebugLog(std::string_view line);
// InterpretStatus: the readable text of a record-manager status (the bare number when the
// host gives none).
std::string InterpretStatus(int32_t status);
std::string MakeString(std::string_view value);
std::string LeftPad(std::string_view value, int32_t width);
std::string LeftPadZero(std::string_view value, int32_t width);
std::string RightJust(std::string_view value, int32_t width);
std::string Pad(std::string_view value, int32_t width);
std::string LeftStr(std::string_view value, int32_t count);
std::string RightStr(std::string_view value, int32_t count);
std::string OrlCatStr(const void* address, int32_t length);
std::string ApTypeToFileNum(uint8_t apType);
// CompressDate: the stored short form of a date text ("" for an empty or invalid date).
std::string CompressDate(std::string_view date, int32_t width);
std::string NameOfProfile(std::string_view fileNum, bool plural);
int32_t LengthOfProfile(std::string_view fileNum);
// StringToAmount: the amount a text holds ("." decimal point, "$", "," and "%" allowed);
// valid tells whether it was one (0 when not).
double StringToAmount(std::string_view text, bool& valid);

// norlmain.
// GetSecuritySettings: the four rights of an item in the order delete, edit, add, view.
std::array<bool, 4> GetSecuritySettings(std::string_view agency, std::string_view item);
// vWriteTransRec: true when the audit record was written; false when the audit trail could not
// be written (it is as it was, and the host has told the operator and logged it).
bool vWriteTransRec(uint8_t action, uint8_t kind, uint8_t third, std::string_view key, std::string_view key2,
                    std::string_view text);
// vDoAlphaKey: the alpha code of a name (at most 6 characters).
std::string vDoAlphaKey(std::string_view name, char kind);
std::string GetNextProfileNum(std::string_view code);
std::string GetNextCltNum();
bool GetSnapToUpper(std::string_view fileNum);

// pkm_cb.
std::string GetChainAgy();
std::string GetChainClt();
std::string GetChainCmpNum();
std::string GetChainOpr();
char GetChainAgyType();
std::string GetDBDEFN2Data(std::string_view fieldCode, std::string_view type, std::string_view key,
                           std::string_view extra = "");
// PutDBDEFN2Data / PutDBDataExportWrapper: 0 when the extra field was stored; non-zero when it
// was refused or could not be written (the stored value is then as it was).
int32_t PutDBDEFN2Data(std::string_view fieldCode, std::string_view type, std::string_view value,
                       std::string_view key, std::string_view extra = "");
int32_t PutDBDataExportWrapper(std::string_view fieldCode, std::string_view value, std::string_view key,
                               std::string_view extra = "");
std::string UnMapDate(std::string_view shown);
std::string ExtApTypeToFileNum(uint8_t extApType);
// NameOfExtApProfile / LengthOfExtApProfile: the file number crosses as 16-bit text.
std::string NameOfExtApProfile(std::string_view fileNum, bool plural);
int32_t LengthOfExtApProfile(std::string_view fileNum);

// Sorvex: the chosen number, empty when cancelled.
std::string AlphaSearch(std::string_view start, std::string_view code);
std::string ExtAlphaSearch(std::string_view start, std::string_view fileNum, std::string_view parent);

// Ostwick.
std::string GetMainDirectory();

}  // namespace profiles::host_calls
