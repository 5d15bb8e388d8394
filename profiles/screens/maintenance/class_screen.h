// File: profiles/screens/maintenance/class_screen.h
// TfrmClsMaint: the class profile screen "Class Maintenance" (maint_screen.h): one row of the
// table ClassTypes per three-character code with its name, class type (P, C, O) and risk
// screen type (24 four-digit codes), one "ap" record of type "006" without address data, and
// the host's extra fields "0060602" (alpha code, also shown on load), "0060610" (class type)
// and "0060044" (risk screen type). Its Sub Class button opens the subclasses of the class
// shown through the library's own ShowSubClassProfile (show_dispatch.h).
//
//   auto screen = std::make_unique<TfrmClsMaint>(nullptr);
//   screen->strCls = "001";
//   screen->LoadScreen();
//   screen->ShowModal();
//
// ShowClsProfile is its export. Callers: the export, on the user-interface thread.
#pragma once

#include <cstdint>

#include "platform/ui/list_controls.h"
#include "platform/ui/std_controls.h"
#include "profiles/screens/frame/maint_screen.h"

namespace profiles {

extern const TMaintScreenConstants kClassScreen;
inline constexpr std::string_view kClsAlphaField = "0060602";
inline constexpr std::string_view kClsTypeField = "0060610";
inline constexpr std::string_view kClsRiskTypeField = "0060044";

class TfrmClsMaint final : public TMaintScreen {
public:
  explicit TfrmClsMaint(platform::ui::TComponent* owner);
  std::string ClassName() const override { return "TfrmClsMaint"; }

  std::string& strCls = strCurrent;

  TApNumber* apCls;
  TAutoAdvanceEdit* edtClsName;
  TAutoAdvanceEdit* edtAlpha;
  platform::ui::TComboBox* cbClsType;   // "Personal" P, "Commercial" C, "Other" O
  platform::ui::TComboBox* cbRiskType;  // the risk screen types by their codes
  platform::ui::TButton* RzButton1;     // "Sub Class"

  // ClearField: empties code, name and alpha; the first class type and risk screen type.
  void ClearField() override;
  // RzButton1Click: asks to save unsaved work (Cancel, or a Yes whose save did not go
  // through, stops), then hands the code as typed and an empty sub-class number to
  // ShowSubClassProfile; its answer changes nothing here.
  void RzButton1Click();

private:
  void LoadFields(platform::pvdb::TPvTable& table) override;
  void WriteColumns(platform::pvdb::TPvTable& table, const std::string& alpha) override;
  void FillApFields(TApImage& image) override;
  void StoreExtraFields() override;
  std::vector<TExtraField> SavedExtraFields(const std::string& number) const override;
  std::string savedAlpha_;  // the alpha code of the save in progress
};

}  // namespace profiles

extern "C" {
// ShowClsProfile: the class screen on the class of number ("" or a code not on file: the
// agency's first class); 2 without the view right ("Access Denied."), else the modal result.
// The number is not copied back.
__attribute__((visibility("default"))) int32_t ShowClsProfile(char* number);
}
