// File: profiles/screens/codes/status_type_screen.h
// TfrmTypes: "Maintain Types", the host's short lists of status codes, each list a kind named
// by one character (the caller's; the screen only keeps the kinds apart). A status is a code
// right-justified to 3, a description and a closed-type box, in the data module's StatusType
// table, the same for every agency.
//
//   auto screen = std::make_unique<TfrmTypes>(nullptr);
//   screen->LoadItem('D', "1");       // kind D, status "  1" (blank: the kind's first)
//   screen->ShowModal();
//
// ShowStatusTypeProfile is its export. Callers: the export, on the user-interface thread.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "profiles/screens/codes/status_code_form.h"
#include "profiles/screens/frame/kept_filter.h"

namespace profiles {

// The global settings switch that makes the code field upper-case typed letters.
inline constexpr std::string_view kSnapUpperOthers = "G_fSnapUpperOthers";
inline constexpr std::string_view kSearchStatusError = "Error searching status type table: ";

class TfrmTypes final : public TStatusCodeForm {
public:
  explicit TfrmTypes(platform::ui::TComponent* owner);
  ~TfrmTypes() override;
  std::string ClassName() const override { return "TfrmTypes"; }

  char cType = ' ';
  std::string strSave;  // the code the screen was opened with

  // LoadItem: the kind's status of code, or the kind's first for a blank code.
  void LoadItem(char kind, std::string_view code);

private:
  platform::pvdb::TPvTable* Table() override;
  bool LocateCode(const std::string& code) override;
  void NewRowColumns(platform::pvdb::TPvTable& table, const std::string& code) override;
  bool UpperCaseCodes() const override { return snapUpper_; }
  void FormShow();
  void FormClose();

  bool dataAcquired_ = false;
  TKeptFilter keptFilter_;  // the shared table's filter, put back on close
  bool snapUpper_ = false;
};

}  // namespace profiles

extern "C" {
// ShowStatusTypeProfile: the status-type screen on the status number of kind (a character in
// the low byte). On a modal result of 1 the code shown is copied back into number (at most
// 3 characters and a terminator); answers the modal result, 2 on any failure.
__attribute__((visibility("default"))) int32_t ShowStatusTypeProfile(int32_t kind, char* number);
}
