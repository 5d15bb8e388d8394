// File: platform/winenv/com_objects.h
// Objects created by program identifier, as COM's in-process servers are: the key
// HKCR\<ProgID>\InprocServer32 names a library by its Windows file name; the library is
// loaded through the library facade (library.h) and kept loaded for the process's life, and
// its export "CorvaneCreateObject" answers the object for the identifier. A machine without
// the key has no such class ("class not registered").
//
//   void* kit = nullptr;
//   if (CreateObjectByProgId("StampsDotCom.PDK5", kit) == kClassNotRegistered) ...
//
// The object's interface is the library's and its caller's agreement (a C structure of
// function pointers); this file only finds and creates it. Any code may call it.
#pragma once

#include <cstdint>
#include <string_view>

namespace platform::winenv {

// Results (COM's codes, as unsigned 32-bit values).
inline constexpr uint32_t kObjectCreated = 0;                // S_OK
inline constexpr uint32_t kClassNotRegistered = 0x80040154;  // REGDB_E_CLASSNOTREG: no key or no library named
inline constexpr uint32_t kServerNotFound = 0x8007007E;      // the library named cannot be loaded
inline constexpr uint32_t kServerBroken = 0x80004005;        // E_FAIL: no factory export, or it answered nothing

// The factory every in-process server library exports.
using CreateObjectFn = void* (*)(const char* progId);
inline constexpr std::string_view kCreateObjectEntry = "CorvaneCreateObject";

// CreateObjectByProgId: the object for progId in object (null on failure); one of the results
// above.
[[nodiscard]] uint32_t CreateObjectByProgId(std::string_view progId, void*& object);

// RegisterServer: what loading a COM library by its bare name through Windows' library search
// (the system folder, then the Windows folder) and calling its "DllRegisterServer" does. The
// product's controls are vendor files copied in, not libraries of this machine, so nothing is
// run: the registration is recorded in the machine (HKLM\SOFTWARE\Corvane\WinEnv\Registered
// Servers, value = the bare name, data = the file's Windows path) and result is 0 (S_OK).
// Answers 0, 126 when no such file is found (or it "does not load"), 127 when it "has no
// entry". Faults: "comregister = name | noload", "| noentry", or "| <number>", the result the
// entry gives (negative for a failure, nothing recorded then).
[[nodiscard]] uint32_t RegisterServer(std::string_view libraryName, int32_t& result);
inline constexpr std::string_view kRegisteredServersKey = "SOFTWARE\\Corvane\\WinEnv\\Registered Servers";

}  // namespace platform::winenv
