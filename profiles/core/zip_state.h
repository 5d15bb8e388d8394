// File: profiles/core/zip_state.h
// The address controls of the profile screens and four small text routines.
//
// TKivZipCodeEdit: the ZIP (and ZIP+4) edit. While it is typed and when it is left it looks
// the ZIP up in the agency's ZIP table ("ZipCodesExt", index "MainKey") and fills the bound
// city edit and state combo; a ZIP not on file, when the field is left with city or state
// blank, tells the operator which one is still needed. A Canadian or British mask turns the
// lookups off.
//
// TPKMStateComboBox: the state combo with its built-in list of 72 US states and territories,
// Canadian provinces and the United Kingdom, each tagged with a country letter (Values: U, C,
// K); choosing an entry sets the bound ZIP edit's mask to that country's postal-code form.
// Typing takes an entry of the list or nothing (ItemsOnly: "il" becomes IL, "Q" QC, "Su" is
// refused when the combo is left); a stored code not on the list is shown as stored.
//
//   auto* zip = new TKivZipCodeEdit(form);    zip->SetEditMask("00000\\-9999;1;_");
//   zip->TblPVTable = &dataFiles.pvtZipCodes;  zip->SetCityField(edtCity);  zip->SetStateField(cbState);
//   cbState->SetZipCode(zip);
//   cbState->SetIndexTo(" on ");               // Ontario: the ZIP edit takes ">a9a 9a9;1;_"
//
// Callers: the profile screens and the contact finder, on the user-interface thread, with
// the host calls bound for the debug log.
#pragma once

#include <string>
#include <string_view>

#include "platform/pvdb/table.h"
#include "profiles/core/auto_advance.h"

namespace profiles {

// StrMixCase: lower case (A to Z only) with the first character and every character after
// an inner blank in capitals ("NEW  YORK" -> "New  York"; " AB" -> " ab").
std::string StrMixCase(std::string_view text);
// FormatPhone: the digits of text as "(999)999-9999" (padded on the right with blanks to
// ten, the first ten kept); empty when the text has no digits.
std::string FormatPhone(std::string_view text);
// BoolToTrueFalse: "TRUE" or "FALSE".
std::string BoolToTrueFalse(bool value);
// IsPrintableChar: true for the codes 32 to 126.
bool IsPrintableChar(char c);

// The ZIP masks the screens use; any other mask counts as a non-US postal code.
inline constexpr const char* kUsZipMask = "00000\\-9999;1;_";
inline constexpr const char* kUsZip5Mask = "00000;1;_";
inline constexpr const char* kUsZipOptionalMask = "99999\\-9999;1;_";
inline constexpr const char* kCanadaZipMask = ">a9a 9a9;1;_";
inline constexpr const char* kUkZipMask = ">AAAa aaaa;1;_";
// The messages of a ZIP not on file.
inline constexpr const char* kZipNeedsCity = "Zip code not found. City required to update.";
inline constexpr const char* kZipNeedsState = "Zip code not found. State required to update.";

class TPKMStateComboBox;

// TZipLocation: what a ZIP lookup gives.
struct TZipLocation {
  std::string City;
  std::string State;
  std::string County;
};

class TKivZipCodeEdit : public TFamilyControl<platform::ui::TCustomMaskEdit> {
public:
  explicit TKivZipCodeEdit(platform::ui::TComponent* owner);
  std::string ClassName() const override { return "TKivZipCodeEdit"; }
  TChangeRole ChangeRole() const override { return ListedIfExactly(*this); }

  bool AdvanceOnEnter = false;

  // TblPVTable: the ZIP table; without it the edit does no lookups. Not owned.
  platform::pvdb::TPvTable* TblPVTable = nullptr;
  std::string FieldName = "ZipCode";
  // The city edit and state combo the lookups fill (forgotten when they are freed).
  TAutoAdvanceEdit* CityField() const { return cityField_; }
  void SetCityField(TAutoAdvanceEdit* city);
  TPKMStateComboBox* StateField() const { return stateField_; }
  void SetStateField(TPKMStateComboBox* state);
  // FLastFormat: the last mask the state combo gave the edit.
  std::string FLastFormat;
  // IsCanadaZip: the mask is not a US ZIP mask; no lookups.
  bool IsCanadaZip = false;

  // LocateZipExtCode: the city, state and county of a ZIP and +4 (the +4 may be blank, or
  // lie within a row's range of extensions). City and State are emptied first; County keeps
  // what it held unless found. True only when all three were filled.
  bool LocateZipExtCode(std::string_view zip, std::string_view plusFour, TZipLocation& found);

  // SetHasChanged: also sets the edit's modified flag; the old text is the masked text.
  void SetHasChanged(bool value) override;
  // TrackedText: the masked text, blanks where nothing was typed (not the mask's "_").
  std::string TrackedText() const override { return MaskedText(); }
  platform::ui::TControl& TrackedControl() override { return *this; }

  void Change() override;
  void DoEnter() override;
  void DoExit() override;
  void KeyPress(char& key) override;
  void DefaultKeyPress(char key) override;

protected:
  void Notification(platform::ui::TComponent* component, platform::ui::TOperation operation) override;

private:
  // PlusFour: characters 7 to 10 of the text when the edit shows ten characters; with
  // requireFull, empty when fewer than four of them remain after trimming.
  std::string PlusFour(bool requireFull) const;
  void FillFrom(const TZipLocation& found, bool onlyBlankCity);

  TAutoAdvanceEdit* cityField_ = nullptr;
  TPKMStateComboBox* stateField_ = nullptr;
};

class TPKMStateComboBox : public TFamilyControl<platform::ui::TComboBox> {
public:
  explicit TPKMStateComboBox(platform::ui::TComponent* owner);
  ~TPKMStateComboBox() override;
  std::string ClassName() const override { return "TPKMStateComboBox"; }
  TChangeRole ChangeRole() const override { return ListedIfExactly(*this); }

  // AutoAdvance: Enter moves on (False after construction).
  bool AutoAdvance = false;
  TKivZipCodeEdit* ZipCode() const { return zipCode_; }
  void SetZipCode(TKivZipCodeEdit* zip);
  // SelectedValue: the ZIP mask of the selected entry.
  const std::string& SelectedValue() const { return value_; }
  bool ListLoaded() const { return listLoaded_; }
  // OnChange (inherited member) is raised at the end of the change handling and by
  // SetIndexTo; OnChanging is never raised.
  platform::ui::TNotifyEvent OnChanging;

  // LoadStateList: the 72 built-in entries into Items and Values.
  void LoadStateList();
  // SetZips: applies the selected entry's mask to the bound ZIP edit; a new mask empties it.
  void SetZips();
  // SetIndexTo: selects the entry of a code (case and surrounding blanks ignored); a code not
  // on the list is shown as it is (trailing blanks dropped), with no entry selected.
  void SetIndexTo(std::string_view code);
  // SetLookedUpState: the state a ZIP lookup found, as the combo's text; a change of it is a
  // change of the field.
  void SetLookedUpState(std::string_view state);

  void Change() override;
  void DropDown() override;
  void KeyPress(char& key) override;

protected:
  void Notification(platform::ui::TComponent* component, platform::ui::TOperation operation) override;

private:
  void LogState(const std::string& prefix);

  bool listLoaded_ = false;
  TKivZipCodeEdit* zipCode_ = nullptr;
  std::string value_;
};

}  // namespace profiles
