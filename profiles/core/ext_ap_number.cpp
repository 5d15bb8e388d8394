/*
 * Implements an edit for the number of an item that belongs to a parent record, and the panel that
 * shows that item's name. The parent number is taken from the host at construction and, for
 * company contacts, again before each search or item screen. A lookup makes the parent the host's
 * current client or company, loads the record and fills PanelText. Change asks ChangedValidity for
 * the validity, raises OnBecameValid or OnBecameInvalid on a transition, then OnChange, and then
 * may move the focus. Searches and the right-click screen choose a host call or a screen export by
 * the item kind, and a chosen number becomes the text.
 */
#include "profiles/core/ext_ap_number.h"

#include <array>
#include <cstring>

#include "platform/base/stored_code.h"
#include "platform/base/text.h"
#include "platform/ui/forms.h"
#include "profiles/core/host_calls.h"
#include "profiles/core/kettrel_loader.h"
#include "profiles/core/show_dispatch.h"

namespace profiles {

using platform::base::Trim;
using platform::ui::TComponent;

namespace {

constexpr const char* kNoItem = "      ";  // six blanks: the search chose nothing
constexpr size_t kParentLength = 11;        // the parent number taken from the host

// Takes the first length characters, or the whole text when it is shorter; a start of 0 never
// throws.
std::string Cut(std::string_view text, size_t length) { return std::string(text.substr(0, length)); }

// CopyField: text into a zero-terminated fixed field, cut to its room.
template <size_t N>
void CopyField(char (&field)[N], std::string_view text) {
  // N - 1 keeps room for the terminator: "12345" into char[4] becomes "123" and a zero, cut
  // without notice.
  const size_t n = std::min(text.size(), N - 1);
  std::memcpy(field, text.data(), n);
  field[n] = 0;
}

// ScopedDisable: the control's parent stays disabled while a screen of the host is up; the
// focus the platform forgets on disabling is given back afterwards.
class ScopedDisable {
public:
  // Focus is read before the parent is disabled, because disabling can take the focus away; a
  // control without a parent disables nothing.
  explicit ScopedDisable(platform::ui::TWinControl& control)
      : control_(control), parent_(control.Parent()), hadFocus_(control.Focused()) {
    if (parent_) parent_->SetEnabled(false);
  }
  // Also runs during stack unwinding, so the parent is enabled again if the host call throws; the
  // focus is given back only if it was held before and lost since.
  ~ScopedDisable() {
    if (parent_) parent_->SetEnabled(true);
    if (hadFocus_ && !control_.Focused()) FocusIfPossible(&control_);
  }
  // A copy would enable the parent a second time from its own destructor.
  ScopedDisable(const ScopedDisable&) = delete;
  ScopedDisable& operator=(const ScopedDisable&) = delete;

private:
  platform::ui::TWinControl& control_;
  platform::ui::TWinControl* parent_;
  bool hadFocus_;
};

}  // namespace

// ---- TExtApPanel ----

TExtApNum* TExtApPanel::ExtApNumber() const { return dynamic_cast<TExtApNum*>(Bound()); }

// The base Click runs OnClick first; the search then starts from nothing. Without a bound
// TExtApNum, dynamic_cast yields null and nothing more happens.
void TExtApPanel::Click() {
  TPanel::Click();
  if (TExtApNum* edit = ExtApNumber()) edit->DoSearch("");
}

// ---- TExtApNum ----

TExtApNum::TExtApNum(TComponent* owner) : TNumberEdit(owner) {
  Width = 60;
  Height = 21;
  // The kind's names and MaxLength are loaded before any text is entered.
  LoadTypeNames();
  // SetClientNum may replace this parent later.
  clientNum_ = Cut(host_calls::GetChainClt(), kParentLength);
}

void TExtApNum::SetApType(TExtApType kind) {
  // The same kind keeps the text and caption; a new kind clears both, so an old number is not
  // looked up in the new kind's file, and Change then validates the empty field.
  if (kind == apType_) return;
  apType_ = kind;
  LoadTypeNames();
  SetText("");
  if (ExtApPanel()) ExtApPanel()->SetCaption("");
  Change();
}

void TExtApNum::LoadTypeNames() {
  blank_ = Text().empty();
  // The file number picked by the kind drives the singular and plural names and MaxLength.
  strFileNum = host_calls::ExtApTypeToFileNum(apType_);
  apTypeName_ = host_calls::NameOfExtApProfile(strFileNum, false);
  apTypeNamePlural_ = host_calls::NameOfExtApProfile(strFileNum, true);
  SetMaxLength(host_calls::LengthOfExtApProfile(strFileNum));
}

std::string TExtApNum::SearchParent() {
  // Company contacts overwrite clientNum_ from the host on each call, which replaces any
  // SetClientNum value; other kinds keep clientNum_.
  if (apType_ == atCmpContacts) clientNum_ = Cut(host_calls::GetChainCmpNum(), kParentLength);
  return clientNum_;
}

bool TExtApNum::LookupCompanyContact(const std::string& padded) {
  const auto& calls = host_calls::Calls();
  // The parent becomes the host's current company and is not set back afterwards. The buffer is
  // zeroed and has 64 bytes, the host is given 48, and strnlen stops at 61, so the read stays
  // inside the array.
  calls.SetChainCmpNum(clientNum_.c_str());
  std::array<char, 64> name{};
  calls.strGetContactName(clientNum_.c_str(), padded.c_str(), 48, name.data());
  const std::string found = Trim(std::string(name.data(), strnlen(name.data(), 61)));
  fLookupValid = !found.empty();
  PanelText = fLookupValid ? found : "Not On File";
  return fLookupValid;
}

bool TExtApNum::LookupName() {
  // The number in its stored form ("1", "01", " 1" and "000001" name one item), right-justified
  // to the item field's six characters (six blanks for an empty field).
  constexpr size_t width = platform::base::kItemCodeWidth;
  const std::string padded = platform::base::PadLeft(platform::base::StoredCode(Cut(Text(), width), width), width);
  if (apType_ == atCmpContacts) return LookupCompanyContact(padded);

  const auto& calls = host_calls::Calls();
  // The host's client is saved, replaced by the parent and restored at the end; there is no return
  // in between, so each branch restores it.
  const std::string savedClient = host_calls::GetChainClt();
  calls.SetChainClt(clientNum_.c_str());
  platform::host::api::TExtApLookup record{};
  // The key is the file number, the padded number and sequence "00", each cut to its field's room.
  CopyField(record.fileNum, strFileNum);
  CopyField(record.number, padded);
  CopyField(record.seq, "00");
  const int32_t status = calls.LoadExtApRecord(&record);
  bool valid = false;
  if (status == 0) {
    // Ampersands are doubled so that a "&" in the name shows as itself on the panel.
    PanelText = DoubleAmpersands(std::string(record.name, strnlen(record.name, sizeof record.name)));
    valid = true;
  } else if (status == kStatusKeyNotFound && padded == kNoItem) {
    SetText("");
    BlankPanelText();
  } else {
    PanelText = status == kStatusKeyNotFound ? "Not On File" : "Btrieve error, cannot lookup";
  }
  fLookupValid = valid;
  calls.SetChainClt(savedClient.c_str());
  return valid;
}

bool TExtApNum::ValidateNumber(bool doLookup) {
  bool valid = true;
  // A "*" anywhere runs the search instead of a lookup.
  if (Text().find('*') != std::string::npos) {
    // A search; afterwards a text counts as valid, none as invalid with the panel as it was.
    DoSearch(Text());
    valid = !Text().empty();
    if (valid) fLookupValid = true;
  } else {
    // The lookup is passed as a lambda, so TextValidity decides whether it runs.
    valid = TextValidity(doLookup, apType_ == eatInvalid, [this] { return LookupName(); });
  }
  // The panel is written on both branches.
  WritePanel();
  panelNeverUpdated_ = false;
  return valid;
}

void TExtApNum::Change() {
  ControlDebugLog("TExtApNum.Change()");
  if (apTypeName_.empty()) LoadTypeNames();
  // Valid and still valid fires OnBecameValid again only with InstantUpdate and a text that
  // differs from lastValid_. Invalid to valid fires it once. Valid to invalid fires
  // OnBecameInvalid. Invalid staying invalid fires nothing.
  const bool valid = ChangedValidity(AutoAdvance);
  if (valid && validData_) {
    if (Text() != lastValid_ && InstantUpdate) {
      lastValid_ = Text();
      platform::ui::Fire(OnBecameValid, this);
    }
  } else if (valid) {
    validData_ = true;
    platform::ui::Fire(OnBecameValid, this);
  } else if (validData_) {
    validData_ = false;
    platform::ui::Fire(OnBecameInvalid, this);
  }
  ControlDebugLog("TExtApNum.Changed()");
  if (OnChange) {
    ControlDebugLog("Calling fOnChange()");
    OnChange(this);
  } else {
    ControlDebugLog("fOnChange() not assigned");
  }

  // Advances only when the field is full, e.g. "123456" with MaxLength 6. It goes to AdvanceTo, or
  // else to the form's next tab stop.
  if (AutoAdvance && Showing() && static_cast<int>(Text().size()) == MaxLength()) {
    if (AdvanceTo()) {
      FocusIfPossible(AdvanceTo());
    } else if (platform::ui::TForm* form = ParentForm()) {
      form->SelectNext(this, true, true);
    }
  }
  MarkChanged();
}

void TExtApNum::KeyPress(char& key) {
  ControlDebugLog("tExtApNum.KeyPress()");
  // Enter is zeroed, so it never reaches the base handler or OnKeyPress, and Change does not run.
  if (key == '\r') {
    key = 0;
    return;
  }
  TCustomEdit::KeyPress(key);
  Change();
}

void TExtApNum::DoEnter() {
  TCustomEdit::DoEnter();
  // Selecting everything on entry makes typing replace the old number.
  SelectAll();
}

void TExtApNum::DoExit() {
  ControlDebugLog("TExtApNum.CMExit()");
  // Leaving runs OnExit only; it does no validation.
  if (OnExit) {
    ControlDebugLog("calling onExit");
    OnExit(this);
  } else {
    ControlDebugLog("OnExit not assigned");
  }
}

void TExtApNum::DoSearch(std::string_view filter) {
  // Without AllowLookup the text, including its "*", is left as it is.
  if (!AllowLookup) return;
  std::string start = Trim(filter);
  while (start.find('*') != std::string::npos) start.pop_back();
  const std::string parent = SearchParent();
  ControlDebugLog("Calling ExtAlphaSearch(" + parent + ")");
  // The parent is right-justified to the profile code width for company contacts and to the item
  // code width otherwise.
  const std::string paddedParent = host_calls::LeftPad(
      parent, platform::base::FieldLength(apType_ == atCmpContacts ? platform::base::kProfileCodeWidth : platform::base::kItemCodeWidth));

  // Starting at six blanks means a screen that writes nothing reads as no choice.
  std::string chosen = kNoItem;
  switch (apType_) {
    case atNamedInsured: CallShowExport(TShowExport::ShowNISearch, paddedParent, chosen); break;
    case atContacts: CallShowExport(TShowExport::ShowContactSearch, paddedParent, chosen); break;
    case atCmpContacts: CallShowExport(TShowExport::ShowCmpContactSearch, paddedParent, chosen); break;
    default: {
      const std::string answer = host_calls::ExtAlphaSearch(start, strFileNum, paddedParent);
      chosen = answer.empty() ? kNoItem : Cut(answer, kExchangeNumberLength);
      break;
    }
  }
  if (chosen != kNoItem && !chosen.empty()) {
    SetText(Trim(chosen));
    // Without InstantUpdate the chosen number is validated here.
    if (!InstantUpdate) ValidateNumber(true);
  }
  const std::string text = Text();
  // Only the first "*" goes: after a cancelled search, "*X" becomes "X".
  if (const size_t star = text.find('*'); star != std::string::npos) SetText(text.substr(0, star) + text.substr(star + 1));
}

void TExtApNum::ContextPopup() { ShowItemScreen(); }

void TExtApNum::ShowItemScreen() {
  // The held text is restored if the screen returns nothing.
  const std::string held = Text();
  std::string item = Cut(held, kExchangeNumberLength);
  const std::string fileNum = host_calls::ExtApTypeToFileNum(apType_);
  const std::string parent = Cut(SearchParent(), kExchangeNumberLength);
  const auto& calls = host_calls::Calls();
  {
    // The parent stays disabled only inside this block, so it is enabled again and the focus
    // returned before SetText.
    ScopedDisable disabled(*this);
    switch (apType_) {
      case atContacts: calls.DoContactProfile(parent.c_str(), item.c_str()); break;
      case atCmpContacts: CallShowExport(TShowExport::ShowCmpContactProfile, parent, item); break;
      case atNamedInsured: calls.DoNIProfile(parent.c_str(), item.c_str()); break;
      case atSubClass:
        ControlDebugLog("Calling ShowSubClassProfile([" + parent + "],[" + item + "])");
        CallShowExport(TShowExport::ShowSubClassProfile, parent, item);
        break;
      default: {
        const char* answer = calls.CallExtApProWin(held.c_str(), fileNum.c_str(), parent.c_str());
        // A null or empty answer gives an empty item, which keeps the held text.
        item = Cut(answer ? std::string_view(answer) : std::string_view(), kExchangeNumberLength);
        break;
      }
    }
  }
  SetText(item.empty() ? held : item);
}

}  // namespace profiles
