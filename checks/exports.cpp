// File: checks/exports.cpp
#include "checks/exports.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <memory>
#include <string>

#include "checks/check_screen.h"
#include "checks/data_module.h"
#include "checks/host_table.h"
#include "checks/library_state.h"
#include "checks/logo_window.h"
#include "checks/renum_dialog.h"
#include "checks/status_window.h"
#include "platform/base/cleanup.h"
#include "profiles/core/brand.h"
#include "profiles/core/host_calls.h"

namespace {

// Guarded: f() while the host calls are bound; failure when they are not or when f throws
// (the exception goes to the host's error log with code 76 under the export's name).
template <typename R, typename F>
R Guarded(const char* exportName, R failure, F&& f) {
  if (!checks::host_calls::ChecksBound()) return failure;
  try {
    return f();
  } catch (const std::exception& e) {
    checks::LogError76(std::string(exportName) + ": " + e.what());
  } catch (...) {
    checks::LogError76(std::string(exportName) + ": unknown failure");
  }
  return failure;
}

}  // namespace

extern "C" {

int32_t fPrintChecks(const char* databaseName, const char* bank, const char* checkNumber) {
  return Guarded("fPrintChecks", int32_t{0}, [&] {
    checks::DatabaseName = databaseName == nullptr ? "" : databaseName;
    checks::DefaultBank = bank == nullptr ? "" : bank;
    checks::DefaultCheckNumber = checkNumber == nullptr ? "" : checkNumber;
    if (profiles::BrandName.empty()) profiles::LoadBrandTexts();
    std::unique_ptr<checks::TfrmCheckScreen> dialog(new checks::TfrmCheckScreen(nullptr));
    checks::DataModule1 = new checks::TDataModule1(dialog.get());
    platform::base::Cleanup end([&dialog] {
      delete checks::DataModule1;  // empties the table
      checks::DataModule1 = nullptr;
      dialog.reset();
    });
    dialog->ShowModal();
    return int32_t{0};
  });
}

int32_t fShowRenumDlg(const char* oldBank, const char* oldNumber, char* newBank, char* newNumber) {
  return Guarded("fShowRenumDlg", int32_t{1}, [&] {
    const std::string old = oldBank == nullptr ? "" : oldBank;
    checks::TfrmRenumChk dialog(nullptr);
    dialog.strOldBnk = old;
    dialog.strOldNum = oldNumber == nullptr ? "" : oldNumber;
    // The incoming NewBank and NewNumber are never shown, so they are not read: the main
    // program passes buffers to be filled, which need not hold a terminated text.
    if (dialog.ShowModal() != platform::ui::mrOk) return int32_t{1};
    // The main program sizes its buffers for a bank like the old one and a 5-digit number.
    auto copyOut = [](char* buffer, const std::string& text, size_t limit) {
      if (buffer == nullptr) return;
      const size_t n = std::min(text.size(), limit);
      std::memcpy(buffer, text.data(), n);
      buffer[n] = '\0';
    };
    copyOut(newBank, dialog.strNewBnk, std::max<size_t>(old.size(), 3));
    copyOut(newNumber, dialog.strNewNum, 5);
    return int32_t{0};
  });
}

void ShowLogo(void) {
  Guarded("ShowLogo", 0, [] {
    checks::DoShowLogo();
    return 0;
  });
}

void HideLogo(void) {
  Guarded("HideLogo", 0, [] {
    checks::DoHideLogo();
    return 0;
  });
}

int32_t fAddCheckToTable(const platform::host::api::TCheckPrintRecord* rec) {
  return Guarded("fAddCheckToTable", int32_t{0},
                 [&] { return int32_t{checks::AddCheckToTable(reinterpret_cast<const unsigned char*>(rec))}; });
}

int32_t fUpdateStatus(const char* text) {
  return Guarded("fUpdateStatus", int32_t{0},
                 [&] { return int32_t{checks::UpdateStatus(text == nullptr ? "" : text)}; });
}

int32_t fPrintTheChecks(char reportDigit, char askFlag) {
  return Guarded("fPrintTheChecks", int32_t{0}, [&] { return int32_t{checks::PrintTheChecks(reportDigit, askFlag)}; });
}

void ResetPrintFlags(void) {
  Guarded("ResetPrintFlags", 0, [] {
    checks::DoResetPrintFlags();
    return 0;
  });
}

}  // extern "C"
