// File: profiles/core/ap_number.h
// The profile-number control: TApNumber, the edit in which an operator types the number of
// a master record of one kind (TApType), and TApPanel, the companion panel that shows the
// record's name or what a blank field means (TIfBlank).
//
// The edit checks the number through the host's LoadApRecord as it is typed (InstantUpdate)
// or when it is left, raises OnBecameValid / OnBecameInvalid / OnBecameBlank /
// OnBecameNonblank on the transitions, opens the host's name search (Sorvex AlphaSearch)
// when the text ends with "*" or the panel is clicked, opens the matching profile screen on
// a right click (the library's Show* exports through show_dispatch.h, or the host's own
// windows), and keeps a dependent sub-account edit (SubGL) in step with a G/L account.
//
//   auto* apBank = new TApNumber(form);   apBank->SetParent(form);
//   auto* pnlBank = new TApPanel(form);   pnlBank->SetParent(form);
//   apBank->SetApType(atBank);
//   apBank->SetApPanel(pnlBank);
//   apBank->SetIfBlank(ibBlankIsInvalid);
//   apBank->SetText("7");                 // pnlBank shows " First Bank"
//
// Callers: the profile screens and the check dialog, on the user-interface thread, with the
// host calls bound (host_calls.h).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/ui/std_controls.h"
#include "profiles/core/auto_advance.h"

namespace profiles {

// TApType: the kinds of master record (one byte; shared with the host).
enum TApType : uint8_t {
  atClient,
  atProducer,
  atCompanyVendor,
  atCompany,
  atVendor,
  atAgency,
  atDepartment,
  atClass,
  atTransaction,
  atGL_Account,
  atBank,
  atGL_Period,
  atLienholder,
  atGL_Report,
  atScreen,
  atState,
  atCounty,
  atCity,
  atMemoType,
  atLaserForm,
  atVendor2,
  atPointOfSale,
  atDiaryCategory,
  atDiarySubCategory,
  atRemoteLocation,
  atDiaryType,
  atSubmissionStat,
  atSecurityCode,
  atPrinter,
  atNAICCode,
  atAcordClassCode,
  atContract,
  atTaxFee,
  atAdditionalInt,
  atInvalid,
};

// TIfBlank: what an empty number means (one byte).
enum TIfBlank : uint8_t {
  ibBlankMeansAll,
  ibBlankMeansNone,
  ibBlankIsInvalid,
  ibBlankMeansFirst,
  ibBlankMeansLast,
  ibBlankMeansNothing,
  ibBlankMeansAny,
  ibBlankMeansDefault,
};

// BlankMeaning: the panel text of an empty field ("All " + plural, "No " + singular, "Must
// enter " + singular, ...; empty for ibBlankMeansNothing); the answer is whether an empty
// field is valid (false only for ibBlankIsInvalid).
bool BlankMeaning(TIfBlank ifBlank, std::string_view singular, std::string_view plural, std::string& text);

// TrackBlankChange: when the emptiness of the text changed, blank follows it and
// onBlank or onNonblank is raised; while it runs validData reads valid, and is restored after.
void TrackBlankChange(platform::ui::TComponent* sender, bool empty, bool valid, bool& blank, bool& validData,
                      const platform::ui::TNotifyEvent& onBlank, const platform::ui::TNotifyEvent& onNonblank);

// DoubleAmpersands: every "&" doubled, so that a caption shows the text literally.
std::string DoubleAmpersands(std::string_view text);

// KludgeSetApType: the kind of a name ("atBank" -> atBank); exact and case-sensitive over the
// 31 names from atClient to atAcordClassCode; anything else (atContract, atTaxFee and
// atAdditionalInt included) gives atInvalid.
TApType KludgeSetApTypeOf(std::string_view name);

// TNumberPanel: the name panel of a number edit (TApPanel, TExtApPanel): 21 high and 153
// wide; its caption is written by the bound edit.
class TNumberPanel : public platform::ui::TPanel {
public:
  explicit TNumberPanel(platform::ui::TComponent* owner);
  // Bound: the edit bound to the panel; Bind is called by that edit's panel setter only.
  platform::ui::TComponent* Bound() const { return bound_; }
  void Bind(platform::ui::TComponent* edit) { bound_ = edit; }

protected:
  void Notification(platform::ui::TComponent* component, platform::ui::TOperation operation) override;

private:
  platform::ui::TComponent* bound_ = nullptr;
};

// TNumberEdit: what the profile-number and item-number edits share: what a blank field
// means, the bound name panel, the validity and blank state with their four events, the
// kind's display names and the text of the last lookup.
template <class Base, class Panel>
class TNumberEdit : public Base {
public:
  explicit TNumberEdit(platform::ui::TComponent* owner) : Base(owner) {}

  TIfBlank IfBlank() const { return ifBlank_; }
  bool ValidData() const { return validData_; }
  bool Blank() const { return blank_; }
  const std::string& ApTypeName() const { return apTypeName_; }
  const std::string& ApTypeNamePlural() const { return apTypeNamePlural_; }
  const std::string& LastValid() const { return lastValid_; }

  // Stored for the screens; the control's own checks do not read it.
  bool MustBeValid = false;
  // AllowLookup: the search may run. InstantUpdate: validate on every change, not only
  // when the number is left.
  bool AllowLookup = true;
  bool InstantUpdate = false;

  platform::ui::TNotifyEvent OnBecameValid;
  platform::ui::TNotifyEvent OnBecameInvalid;
  platform::ui::TNotifyEvent OnBecameBlank;
  platform::ui::TNotifyEvent OnBecameNonblank;

  // PanelText: what the panel shows, without its leading blank.
  std::string PanelText;
  // fLookupValid: the last lookup found the record.
  bool fLookupValid = false;

protected:
  Panel* BoundPanel() const { return panel_; }
  // BindPanel: unbinds the old panel, binds the new one; Change fills it.
  void BindPanel(Panel* panel) {
    if (panel == panel_) return;
    if (panel_ && panel_->Bound() == this) panel_->Bind(nullptr);
    panel_ = panel;
    if (panel_) {
      panel_->Bind(this);
      this->FreeNotification(panel_);
    }
    panelNeverUpdated_ = true;
    this->Change();
  }
  // StoreIfBlank: a new meaning; Change shows it.
  void StoreIfBlank(TIfBlank ifBlank) {
    if (ifBlank == ifBlank_) return;
    ifBlank_ = ifBlank;
    panelNeverUpdated_ = true;
    this->Change();
  }
  // BlankPanelText: PanelText := what an empty field means; answers whether that is valid.
  bool BlankPanelText() { return BlankMeaning(ifBlank_, apTypeName_, apTypeNamePlural_, PanelText); }
  // ValidateNumber: the validity of the text, with PanelText and the panel written; the
  // name is looked up only with doLookup.
  virtual bool ValidateNumber(bool doLookup) = 0;
  // TextValidity: the validity and PanelText of the text as it stands: a lookup (with
  // doLookup; else an empty panel text and valid), or for an empty text what blank means
  // (nothing, and valid, for the invalid kind).
  template <class Lookup>
  bool TextValidity(bool doLookup, bool invalidKind, Lookup lookup) {
    if (!this->Text().empty()) {
      if (doLookup) return lookup();
      PanelText.clear();
      fLookupValid = false;
      return true;
    }
    if (invalidKind) {
      PanelText.clear();
      return true;
    }
    return BlankPanelText();
  }
  // ChangedValidity: the validity a change gives: with InstantUpdate, or while the panel was
  // never written, a validation with lookup; otherwise the validity stays (a validation
  // without lookup empties the panel and lets a "*" search, unless the text is full and
  // advancesWhenFull). Then the blank events.
  bool ChangedValidity(bool advancesWhenFull) {
    bool valid = validData_;
    if (InstantUpdate || panelNeverUpdated_) {
      valid = ValidateNumber(true);
    } else if (!(advancesWhenFull && static_cast<int>(this->Text().size()) == this->MaxLength())) {
      ValidateNumber(false);
    }
    TrackBlank(valid);
    return valid;
  }
  // WritePanel: the bound panel's caption := a blank and PanelText.
  void WritePanel() {
    if (panel_) panel_->SetCaption(" " + PanelText);
  }
  // TrackBlank: OnBecameBlank / OnBecameNonblank when the text's emptiness changed.
  void TrackBlank(bool valid) {
    TrackBlankChange(this, this->Text().empty(), valid, blank_, validData_, OnBecameBlank, OnBecameNonblank);
  }
  void Notification(platform::ui::TComponent* component, platform::ui::TOperation operation) override {
    Base::Notification(component, operation);
    if (operation == platform::ui::TOperation::opRemove && component == panel_) panel_ = nullptr;
  }

  TIfBlank ifBlank_ = ibBlankMeansAll;
  bool validData_ = false;
  bool blank_ = false;
  bool panelNeverUpdated_ = true;
  std::string apTypeName_;
  std::string apTypeNamePlural_;
  std::string lastValid_;

private:
  Panel* panel_ = nullptr;
};

class TApNumber;

// TApPanel: the name panel of a TApNumber. A click runs the pending messages, OnClick, then
// the bound edit's search with an empty filter.
class TApPanel : public TNumberPanel {
public:
  explicit TApPanel(platform::ui::TComponent* owner) : TNumberPanel(owner) {}
  std::string ClassName() const override { return "TApPanel"; }
  TApNumber* ApNumber() const;
  void Click() override;
};

class TApNumber : public TNumberEdit<TAutoAdvanceEdit, TApPanel> {
public:
  // The text LastValid holds after a change to invalid.
  static constexpr const char* kInvalidMark = "#######";

  explicit TApNumber(platform::ui::TComponent* owner);
  std::string ClassName() const override { return "TApNumber"; }
  TChangeRole ChangeRole() const override { return ListedIfExactly(*this); }

  TApType ApType() const { return apType_; }
  // SetApType: a new kind sets the character case from the host's GetSnapToUpper, loads the
  // kind's names and number length (MaxLength), empties the text and the panel, runs Change.
  void SetApType(TApType kind);
  // KludgeSetApType: SetApType(KludgeSetApTypeOf(name)).
  void KludgeSetApType(std::string_view name) { SetApType(KludgeSetApTypeOf(name)); }
  void SetIfBlank(TIfBlank ifBlank) { StoreIfBlank(ifBlank); }
  TApPanel* ApPanel() const { return BoundPanel(); }
  // SetApPanel: unbinds the old panel, binds the new one and refreshes it.
  void SetApPanel(TApPanel* panel) { BindPanel(panel); }
  TApNumber* SubGL() const { return subGL_; }
  // SetSubGL: accepted only for another TApNumber different from the current one (so it
  // cannot be cleared); then UpdateSubGL.
  void SetSubGL(TAutoAdvanceEdit* sub);

  // PreventProfileScreen: a right click does nothing.
  bool PreventProfileScreen = false;

  // RunSearch: the name search with that filter.
  void RunSearch(std::string_view filter) { DoSearch(filter); }
  // DoSearch: the host's name search (only with AllowLookup); a chosen number becomes the
  // text and is checked; a cancelled search leaves the text, less one trailing "*".
  void DoSearch(std::string_view filter);

  void Change() override;
  void DoExit() override;
  // ValidateNow: the text as it stands checked as leaving the field checks it (lookup, panel,
  // validity events), without the exit itself; answers ValidData(). For a button pressed by
  // its accelerator while the focus stays in the field.
  bool ValidateNow();
  // ContextPopup: the right click opens the profile screen of the number's kind.
  void ContextPopup() override;

protected:
  void Notification(platform::ui::TComponent* component, platform::ui::TOperation operation) override;

private:
  void LoadTypeNames();
  bool ValidateNumber(bool doLookup) override;
  bool LookupName();
  // ApplyValidity: the validity transitions and their events; alwaysRevalidate makes a valid
  // number that changed raise OnBecameValid without InstantUpdate (the exit handling).
  void ApplyValidity(bool valid, bool alwaysRevalidate);
  void UpdateSubGL();
  void ShowProfileScreen();

  TApType apType_ = atClient;
  TApNumber* subGL_ = nullptr;
};

}  // namespace profiles
