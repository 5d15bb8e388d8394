// File: profiles/core/show_dispatch.h
// The one dispatch table of the library's own Show* exports that the profile-number
// controls open on a right click (the library calls its own exports, as it imports them
// from its own file name). The screens register their exports when they are built into the
// library; until a screen is registered its export answers kShowNoScreen and the call is
// written to the debug log as "No screen for <export>".
//
// The exchange buffer: a control hands its number (at most six characters) to the export in
// a buffer of the dispatch's own, large enough for anything an export writes, and takes back
// at most six characters, ending at the terminator.
//
//   profiles::RegisterShowExport(profiles::TShowExport::ShowBankProfile, &ShowBankProfile);
//   std::string number = "  7";
//   profiles::CallShowExport(profiles::TShowExport::ShowBankProfile, number);
//
// Callers: the profile-number controls (and the class screen's Sub Class button); the
// screens' registration. Everything runs on the user-interface thread.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace profiles {

// The library's exports that the library itself calls.
enum class TShowExport {
  ShowBankProfile,
  ShowClsProfile,
  ShowCmpContactProfile,
  ShowCmpContactSearch,
  ShowCmpProfile,
  ShowContactSearch,
  ShowDptProfile,
  ShowGLProfile,
  ShowNISearch,
  ShowPrdProfile,
  ShowSubClassProfile,
  ShowTrnProfile,
  ShowVendorProfile,
};

// The result of an export whose screen is not in the library.
inline constexpr int32_t kShowNoScreen = -1;
// The longest number that crosses back from an export into a control.
inline constexpr size_t kExchangeNumberLength = 6;

// The two shapes of the exports: one number (in, or in and out), or a parent number and an
// item number (in and out, or out).
using TShowNumberExport = int32_t (*)(char* number);
using TShowItemExport = int32_t (*)(const char* parent, char* number);

// ShowExportName: the export's name ("ShowBankProfile").
const char* ShowExportName(TShowExport which);
// TakesParent: true for the exports of the second shape (sub-class, contacts, insureds).
bool TakesParent(TShowExport which);

// RegisterShowExport: installs an export (nullptr removes it). An export of the wrong shape
// is refused: false.
bool RegisterShowExport(TShowExport which, TShowNumberExport fn);
bool RegisterShowExport(TShowExport which, TShowItemExport fn);
bool IsShowExportRegistered(TShowExport which);
// ClearShowExports: removes every registration (tests).
void ClearShowExports();

// CallShowExport: number is cut to six characters and handed to the export in the exchange
// buffer; afterwards number holds the buffer's text, at most six characters. The result is
// the export's, or kShowNoScreen when none is registered. Disabling the caller's form is the
// caller's business.
int32_t CallShowExport(TShowExport which, std::string& number);
int32_t CallShowExport(TShowExport which, std::string_view parent, std::string& number);

}  // namespace profiles
