// File: profiles/screens/frame/export_frame.h
// The frame every Show* export of the profile screens follows: fill the data paths the
// screen needs, create the screen with no owner, check the right that opens it, hand it the
// requested number, show it modally, free it and answer the modal result. The frame runs
// inside the export guard (profiles/core/export_guard.h), so no exception reaches the caller.
//
//   extern "C" int32_t ShowBankProfile(char* number) {
//     return profiles::ShowMaintenanceScreen<profiles::TfrmBank>("ShowBankProfile", number);
//   }
//
// Callers: the screens' exports.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/ui/dialogs.h"
#include "profiles/core/export_guard.h"
#include "profiles/screens/frame/maint_screen.h"

namespace profiles {

// The refusal of a screen the user may not open.
inline constexpr std::string_view kAccessDenied = "Access Denied.";

// FillDataPaths: riskdb and dserver from the host's index (and sqlname with withSql), as each
// export does before it creates its screen.
void FillDataPaths(bool withSql);

// TShowOptions: what an export asks beyond the frame's defaults.
struct TShowOptions {
  bool TMaintScreen::*right = &TMaintScreen::ViewSec;  // the right that opens the screen
  bool withSql = false;                                 // the screen needs "sqlname" too
  std::string (*blankNumber)() = nullptr;               // the number a blank request means
};

// ShowMaintenanceScreen: the maintenance-export frame. The right is ViewSec unless the screen
// needs another (the vendor screen's EditSec). A number that is null reads as empty; a blank
// one is options.blankNumber's when given. Answers the modal result, or 2 when the right is
// missing, the screen cannot be created or anything fails.
template <class TScreen>
int32_t ShowMaintenanceScreen(const char* exportName, const char* number, const TShowOptions& options = {}) {
  return GuardedExport(exportName, int32_t{platform::ui::mrCancel}, [&]() -> int32_t {
    FillDataPaths(options.withSql);
    auto screen = std::make_unique<TScreen>(nullptr);
    if (DataFiles == nullptr) return platform::ui::mrCancel;  // no data module: the person was told
    if (!((*screen).*(options.right))) {
      platform::ui::ShowMessage(kAccessDenied);
      screen->Close();
      return platform::ui::mrCancel;
    }
    std::string requested = number == nullptr ? std::string() : std::string(number);
    if (options.blankNumber != nullptr && requested.find_first_not_of(' ') == std::string::npos) {
      requested = options.blankNumber();
    }
    screen->strCurrent = requested;
    screen->LoadScreen();
    return screen->ShowModal();
  });
}

}  // namespace profiles
