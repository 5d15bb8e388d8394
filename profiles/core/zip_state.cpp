/*
 * Supplies small text helpers and two linked controls: a ZIP edit that looks up city, state and
 * county in a ZIP table, and a state combo filled from a fixed list of codes, each tagged with a
 * country letter. The state combo is told of its ZIP edit through SetZipCode. On a selection, it
 * picks that country's ZIP mask in SetZips and puts it on the ZIP edit when it differs from
 * FLastFormat. The ZIP edit runs its lookup as keys are typed and again on exit, then fills its
 * city field and state combo. Each control drops its pointers to the others when they are removed.
 */
#include "profiles/core/zip_state.h"

#include <array>
#include <utility>

#include "platform/base/text.h"
#include "platform/pvdb/errors.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/forms.h"
#include "profiles/core/data_lookups.h"
#include "profiles/core/host_calls.h"

namespace profiles {

using platform::base::IntToStr;
using platform::base::Trim;
using platform::base::TrimRight;
using platform::ui::TComponent;
using platform::ui::TOperation;

// ---- small text routines ----

std::string StrMixCase(std::string_view text) {
  std::string s;
  s.reserve(text.size());
  // Only the bytes A–Z are lowered, by adding 32; digits, punctuation and bytes above 127 pass
  // through unchanged.
  for (char c : text) s += (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
  auto upper = [](char& c) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  };
  if (!s.empty()) upper(s[0]);
  // The first character and each character after a space are raised, so "SAINT PAUL" becomes
  // "Saint Paul"; a trailing space has nothing after it to raise.
  for (size_t i = 1; i + 1 < s.size(); ++i) {
    if (s[i] == ' ') upper(s[i + 1]);
  }
  if (!text.empty()) ControlDebugLog("StrMixCase returns " + s);
  return s;
}

std::string FormatPhone(std::string_view text) {
  std::string phone;
  FormatPhoneNumber(text, phone);
  return phone.substr(0, 13);  // "(999)999-9999": the first ten digits
}

std::string BoolToTrueFalse(bool value) { return value ? "TRUE" : "FALSE"; }

bool IsPrintableChar(char c) {
  const auto code = static_cast<unsigned char>(c);
  // Space through tilde count as printable; tab, other control bytes and bytes above 126 do not.
  return code >= 32 && code <= 126;
}

namespace {

// The built-in state list: code and country letter.
constexpr std::array<std::pair<const char*, char>, 72> kStates = {{
    {"AB", 'C'}, {"AL", 'U'}, {"AK", 'U'}, {"AS", 'U'}, {"AZ", 'U'}, {"AR", 'U'}, {"BC", 'C'}, {"CA", 'U'},
    {"CO", 'U'}, {"CT", 'U'}, {"DE", 'U'}, {"DC", 'U'}, {"FM", 'U'}, {"FL", 'U'}, {"GA", 'U'}, {"GU", 'U'},
    {"HI", 'U'}, {"ID", 'U'}, {"IL", 'U'}, {"IN", 'U'}, {"IA", 'U'}, {"KS", 'U'}, {"KY", 'U'}, {"LA", 'U'},
    {"MB", 'C'}, {"ME", 'U'}, {"MH", 'U'}, {"MD", 'U'}, {"MA", 'U'}, {"MI", 'U'}, {"MN", 'U'}, {"MS", 'U'},
    {"MO", 'U'}, {"MT", 'U'}, {"NB", 'C'}, {"NF", 'C'}, {"NS", 'C'}, {"NT", 'C'}, {"NE", 'U'}, {"NV", 'U'},
    {"NH", 'U'}, {"NJ", 'U'}, {"NM", 'U'}, {"NY", 'U'}, {"NC", 'U'}, {"ND", 'U'}, {"MP", 'U'}, {"ON", 'C'},
    {"OH", 'U'}, {"OK", 'U'}, {"OR", 'U'}, {"PE", 'C'}, {"PW", 'U'}, {"PA", 'U'}, {"PR", 'U'}, {"RI", 'U'},
    {"QC", 'C'}, {"SK", 'C'}, {"SC", 'U'}, {"SD", 'U'}, {"TN", 'U'}, {"TX", 'U'}, {"UK", 'K'}, {"UT", 'U'},
    {"VT", 'U'}, {"VI", 'U'}, {"VA", 'U'}, {"WA", 'U'}, {"WV", 'U'}, {"WI", 'U'}, {"WY", 'U'}, {"YT", 'C'},
}};

// The ZIP mask of a country letter, with the debug text naming the country.
std::pair<const char*, const char*> MaskOfCountry(char letter) {
  // Only 'C', 'K' and 'U' occur in kStates; any other letter, such as the blank SetZips passes
  // when nothing is selected, gives an empty mask.
  switch (letter) {
    case 'C': return {kCanadaZipMask, "Canadian Province"};
    case 'K': return {kUkZipMask, "United Kingdom"};
    case 'U': return {kUsZipOptionalMask, "US State"};
    default: return {"", "Unknown"};
  }
}

bool IsUsZipMask(std::string_view mask) {
  return mask == kUsZipMask || mask == kUsZip5Mask || mask == kUsZipOptionalMask;
}

bool IsBlank(std::string_view text) { return Trim(text).empty(); }

// ScopedOpen: opens a closed table for one lookup and closes it again afterwards.
class ScopedOpen {
public:
  // opened_ records whether this object did the opening, so a table the caller already had open
  // stays open after the lookup.
  explicit ScopedOpen(platform::pvdb::TPvTable& table) : table_(table), opened_(!table.Active()) {
    if (opened_) table_.Open();
  }
  ~ScopedOpen() {
    if (opened_ && table_.Active()) table_.Close();
  }
  ScopedOpen(const ScopedOpen&) = delete;
  ScopedOpen& operator=(const ScopedOpen&) = delete;

private:
  platform::pvdb::TPvTable& table_;
  bool opened_;
};

std::string Field(platform::pvdb::TPvTable& table, const char* name) {
  return TrimRight(table.FieldByName(name).AsString());
}

// County is read from CountyFIPS and mixed-cased like the city; State is kept as stored, trimmed
// on the right.
void ReadLocation(platform::pvdb::TPvTable& table, TZipLocation& found) {
  found.City = StrMixCase(Field(table, "CityName"));
  found.State = Field(table, "StateAbbr");
  found.County = StrMixCase(Field(table, "CountyFIPS"));
}

}  // namespace

// ---- TKivZipCodeEdit ----

TKivZipCodeEdit::TKivZipCodeEdit(TComponent* owner) : TFamilyControl(owner) {
  // The +4 is optional: a ZIP of five digits is whole.
  LastFieldOptional = true;
}

void TKivZipCodeEdit::Notification(TComponent* component, TOperation operation) {
  TFamilyControl::Notification(component, operation);
  if (operation != TOperation::opRemove) return;
  if (component == cityField_) cityField_ = nullptr;
  if (component == stateField_) stateField_ = nullptr;
}

void TKivZipCodeEdit::SetCityField(TAutoAdvanceEdit* city) {
  cityField_ = city;
  if (city) FreeNotification(city);
}

void TKivZipCodeEdit::SetStateField(TPKMStateComboBox* state) {
  stateField_ = state;
  if (state) FreeNotification(state);
}

void TKivZipCodeEdit::SetHasChanged(bool value) {
  SetModified(value);
  TChangeTracked::SetHasChanged(value);
}

bool TKivZipCodeEdit::LocateZipExtCode(std::string_view zip, std::string_view plusFour, TZipLocation& found) {
  // County is not cleared, so a failed lookup leaves it as the caller passed it in.
  found.City.clear();
  found.State.clear();
  if (!TblPVTable) return false;
  platform::pvdb::TPvTable& table = *TblPVTable;
  // Only the first five characters of zip take part in the match.
  const std::string zip5(zip.substr(0, 5));
  const std::string ext(plusFour);
  bool located = false;
  try {
    ScopedOpen open(table);
    table.SetIndexName("MainKey");
    if (table.Locate("ZipCode;ZipExt", {zip5, ext})) {
      ReadLocation(table, found);
      ControlDebugLog("City[" + found.City + "] State [" + found.State + "] County [" + found.County + "]");
      located = true;
    } else {
      table.FindNearest({zip5, ext});
      bool done = false;
      if (!table.Eof()) {
        const std::string code = Field(table, "ZipCode");
        const std::string rowExt = Field(table, "ZipExt");
        ControlDebugLog("Zipcode nearest return " + code + "-" + rowExt + "  range: " + Field(table, "ZipRange"));
        // With a blank +4, the first row of the same five-digit code that FindNearest lands on
        // supplies the location.
        if (code == zip5 && IsBlank(ext)) {
          ReadLocation(table, found);
          located = done = true;
        } else if (code == zip5 && rowExt == TrimRight(ext)) {
          done = true;
        }
      }
      if (!done) {
        // The row before (the last row when none follows) may cover the +4 with its range.
        table.Prior();
        if (!table.Bof() && !table.Eof() && Field(table, "ZipCode") == zip5) {
          const int64_t want = platform::base::StrToIntDef(Trim(ext), 0);
          const int64_t first = platform::base::StrToIntDef(Trim(Field(table, "ZipExt")), 0);
          const int64_t range = platform::base::StrToIntDef(Trim(Field(table, "ZipRange")), 0);
          // For example, +4 "0015" against a row with ZipExt "0010" and ZipRange "10" gives 10 ≤
          // 15 ≤ 20, so it is located; non-numeric text counts as 0.
          if (want >= first && want <= first + range) {
            ReadLocation(table, found);
            located = true;
          }
        }
      }
    }
  } catch (const platform::pvdb::EPvDatabaseError&) {
    // Database and conversion errors both answer false, though fields read before the throw remain
    // in found.
    located = false;
  } catch (const platform::base::EConvertError&) {
    located = false;
  }
  ControlDebugLog("LocateZipExtCode returns City[" + found.City + "] State [" + found.State + "]");
  return located;
}

std::string TKivZipCodeEdit::PlusFour(bool requireFull) const {
  // A +4 exists only when the edit text is ten characters; the four characters after the five
  // digits and the separator are taken.
  if (EditText().size() != 10) return {};
  const std::string text = Text();
  std::string ext = text.size() > 6 ? text.substr(6, 4) : std::string();
  // With requireFull, a +4 with fewer than four characters after trimming counts as none.
  if (requireFull && Trim(ext).size() < 4) return {};
  return ext;
}

void TKivZipCodeEdit::FillFrom(const TZipLocation& found, bool onlyBlankCity) {
  // With onlyBlankCity, a city the operator already typed is kept. The state is always handed
  // over, and SetLookedUpState marks it changed only when it differs.
  if (cityField_ && (!onlyBlankCity || IsBlank(cityField_->Text()))) cityField_->SetText(found.City);
  if (stateField_) stateField_->SetLookedUpState(found.State);
}

void TKivZipCodeEdit::Change() {
  TCustomMaskEdit::Change();
  ControlDebugLog("Field has changed. Set flag.");
  SetHasChanged(true);
}

void TKivZipCodeEdit::DoEnter() {
  TCustomMaskEdit::DoEnter();
  // Set for every mask other than the three US masks, so the lookups in DefaultKeyPress and DoExit
  // run only under a US mask.
  IsCanadaZip = !IsUsZipMask(EditMask());
}

void TKivZipCodeEdit::KeyPress(char& key) {
  if (EnterAdvances(*this, key, AdvanceOnEnter)) return;
  TCustomMaskEdit::KeyPress(key);
}

void TKivZipCodeEdit::DefaultKeyPress(char key) {
  TCustomMaskEdit::DefaultKeyPress(key);
  // The lookup runs on each key once the text is longer than four characters. It passes a +4 only
  // when all four digits are there, and it overwrites a typed city.
  if (!Showing() || IsCanadaZip || Text().size() <= 4) return;
  TZipLocation found;
  if (LocateZipExtCode(Text().substr(0, 5), PlusFour(true), found)) FillFrom(found, false);
}

void TKivZipCodeEdit::DoExit() {
  TCustomMaskEdit::DoExit();
  // Unlike DefaultKeyPress, the exit lookup is skipped outright when no table is set.
  if (!TblPVTable || IsCanadaZip || Text().size() <= 4) return;
  ControlDebugLog("Doing CMExit. Look it up.");
  TZipLocation found;
  const std::string text = Text();
  if (LocateZipExtCode(text.substr(0, 5), PlusFour(false), found)) {
    FillFrom(found, true);
    return;
  }
  const std::string first5 = text.substr(0, 5);
  const std::string trimmed = Trim(text);
  // An empty or unfilled five-digit part raises no message.
  if (first5 == "_____" || IsBlank(first5) || trimmed.empty() || trimmed == "-") return;
  const bool cityBlank = !cityField_ || IsBlank(cityField_->Text());
  const bool stateBlank = !stateField_ || IsBlank(stateField_->Text());
  if (!cityBlank && !stateBlank) return;
  // The message is shown only when the city or the state is still blank; when both are blank, the
  // city message is the one shown.
  platform::ui::ShowMessage(cityBlank ? kZipNeedsCity : kZipNeedsState);
}

// ---- TPKMStateComboBox ----

TPKMStateComboBox::TPKMStateComboBox(TComponent* owner) : TFamilyControl(owner) {
  Height = 21;
  Width = 39;
  MaxLength = 2;
  Style = platform::ui::TComboBoxStyle::csDropDown;
  // Typing takes a state of the list or nothing: "Su" is no state to store.
  ItemsOnly = true;
  // The list is loaded at construction, so listLoaded_ is already true for later Change and
  // DropDown calls.
  LoadStateList();
}

TPKMStateComboBox::~TPKMStateComboBox() {
  // The handlers are cleared before the base destructor runs.
  OnChange = nullptr;
  OnChanging = nullptr;
}

void TPKMStateComboBox::Notification(TComponent* component, TOperation operation) {
  TFamilyControl::Notification(component, operation);
  if (operation == TOperation::opRemove && component == zipCode_) zipCode_ = nullptr;
}

void TPKMStateComboBox::SetZipCode(TKivZipCodeEdit* zip) {
  zipCode_ = zip;
  if (zip) FreeNotification(zip);
}

void TPKMStateComboBox::LoadStateList() {
  listLoaded_ = true;
  ControlDebugLog("Loading State List for " + Name());
  Items.clear();
  Values.clear();
  // Each item is the code, and its value is the one-letter country string that SetZips reads.
  for (const auto& [code, letter] : kStates) AddItem(code, std::string(1, letter));
}

void TPKMStateComboBox::SetZips() {
  ControlDebugLog("TPKMStateComboBox.SetZips");
  const int index = ItemIndex();
  char letter = ' ';
  // No selection or an empty value leaves the letter blank, which maps to an empty mask.
  if (index >= 0 && index < static_cast<int>(Values.size()) && !Values[static_cast<size_t>(index)].empty()) {
    letter = Values[static_cast<size_t>(index)][0];
  }
  const auto [mask, country] = MaskOfCountry(letter);
  value_ = mask;
  ControlDebugLog(country);
  if (!zipCode_) return;
  ControlDebugLog("This zipcode mask [" + value_ + "] last [" + zipCode_->FLastFormat + "]");
  // When the mask is the one last applied, the ZIP text is kept; only a change of country clears
  // it.
  if (value_ == zipCode_->FLastFormat) return;
  zipCode_->SetText("");
  zipCode_->SetEditMask(value_);
  zipCode_->SetText("");
  zipCode_->FLastFormat = value_;
  // Here the flag is true only for 'C', whereas DoEnter sets it for any mask that is not a US
  // mask.
  zipCode_->IsCanadaZip = letter == 'C';
  ControlDebugLog("Calling zipcode update...");
}

// The match is trimmed and case-insensitive, and the loop does not stop at a hit. OnChange fires
// only when the final index differs from the one before the call.
void TPKMStateComboBox::SetIndexTo(std::string_view code) {
  const int remembered = ItemIndex();
  SetItemIndex(-1);
  const std::string want = platform::base::UpperCase(Trim(code));
  for (size_t i = 0; i < Items.size(); ++i) {
    if (platform::base::UpperCase(Trim(Items[i])) == want) {
      SetItemIndex(static_cast<int>(i));
      SetZips();
    }
  }
  // A stored code not on the list (old data) is shown as stored, so that a save that leaves
  // the field alone writes it back unchanged.
  if (ItemIndex() < 0 && !want.empty()) SetText(TrimRight(code));
  if (ItemIndex() != remembered) platform::ui::Fire(OnChange, this);
}

void TPKMStateComboBox::SetLookedUpState(std::string_view state) {
  // Nothing is marked changed when the text already equals the looked-up state.
  if (Text() == state) return;
  SetText(std::string(state));
  MarkChanged();
}

void TPKMStateComboBox::LogState(const std::string& prefix) {
  ControlDebugLog(prefix + "::Text = [" + Text() + "] Index = (" + IntToStr(ItemIndex()) + ")");
}

void TPKMStateComboBox::Change() {
  LogState("TPKMStateComboBox.Change(" + Name() + ")");
  if (!listLoaded_) {
    ControlDebugLog("Oops! list not loaded!");
    LoadStateList();
  }
  // A two-character text is matched against the codes case-sensitively, so a lower-case "ca" stays
  // unselected here.
  if (Text().size() == 2 && ItemIndex() == -1) {
    ControlDebugLog("length 2, item index -1, getting item index");
    const std::string typed = Text();
    for (size_t i = 0; i < Items.size(); ++i) {
      if (Items[i] == typed) {
        SetItemIndex(static_cast<int>(i));
        break;
      }
    }
    LogState("TPKMStateComboBox.Change");
  }
  // Every change a person makes counts, a typed text not yet an entry and a blanked state
  // included: the save question and the change list see what the save would write.
  MarkChanged();
  if (ItemIndex() >= 0) SetZips();
  platform::ui::Fire(OnChange, this);
}

void TPKMStateComboBox::DropDown() {
  if (!listLoaded_) LoadStateList();
  TComboBox::DropDown();
}

void TPKMStateComboBox::KeyPress(char& key) {
  if (key != '\r') {
    TComboBox::KeyPress(key);
    return;
  }
  // Enter is always swallowed. It moves focus only with AutoAdvance on, the box showing and its
  // list closed, going to AdvanceTo first and otherwise to the form's next control.
  key = 0;
  if (!AutoAdvance || !Showing() || DroppedDown()) return;
  if (AdvanceTo()) {
    FocusIfPossible(AdvanceTo());
  } else if (platform::ui::TForm* form = ParentForm()) {
    form->SelectNext(this, true, true);
  }
}

}  // namespace profiles
