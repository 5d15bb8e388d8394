// File: profiles/core/ext_ap_number.h
// The extension-record number control: TExtApNum, the edit for the number of an item that
// belongs to a parent record (a named insured, certificate holder or contact of a client, a
// sub-class of a class, a contact of a company), and TExtApPanel, its name panel. The items
// live in the "extap" file; the parent's number comes from the host's current context
// (GetChainClt, or GetChainCmpNum for company contacts) or from the screen (SetClientNum).
//
// Unlike TApNumber it validates only inside Change (typing, code, searches and every key
// press other than Enter): leaving the field raises OnExit and nothing else, and Enter does
// nothing. A "*" anywhere in the text opens the item search.
//
//   auto* edtNI = new TExtApNum(form);  edtNI->SetParent(form);
//   edtNI->SetApType(atNamedInsured);   edtNI->SetClientNum("    17");
//   edtNI->SetExtApPanel(pnlNI);        edtNI->SetText("1");   // pnlNI shows " Acme Trucking"
//
// Callers: the agent profile, copy screens and their dialogs, on the user-interface thread,
// with the host calls bound (host_calls.h).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/ui/std_controls.h"
#include "profiles/core/ap_number.h"
#include "profiles/core/auto_advance.h"

namespace profiles {

// TExtApType: the kinds of extension record (one byte; shared with the host).
enum TExtApType : uint8_t {
  atNamedInsured,
  atCertificateHolders,
  atContacts,
  atSubClass,
  eatInvalid,
  atCmpContacts,
};

class TExtApNum;

// TExtApPanel: the name panel of a TExtApNum; a click runs OnClick, then the bound edit's
// search with an empty filter.
class TExtApPanel : public TNumberPanel {
public:
  explicit TExtApPanel(platform::ui::TComponent* owner) : TNumberPanel(owner) {}
  std::string ClassName() const override { return "TExtApPanel"; }
  TExtApNum* ExtApNumber() const;
  void Click() override;
};

class TExtApNum : public TNumberEdit<TFamilyControl<platform::ui::TCustomEdit>, TExtApPanel> {
public:
  explicit TExtApNum(platform::ui::TComponent* owner);
  std::string ClassName() const override { return "TExtApNum"; }

  TExtApType ApType() const { return apType_; }
  // SetApType: a new kind loads its names and number length, empties the text and the
  // panel, runs Change.
  void SetApType(TExtApType kind);
  // SetIfBlank: the control knows the first seven meanings; ibBlankMeansDefault is refused.
  void SetIfBlank(TIfBlank ifBlank) {
    if (ifBlank != ibBlankMeansDefault) StoreIfBlank(ifBlank);
  }
  TExtApPanel* ExtApPanel() const { return BoundPanel(); }
  void SetExtApPanel(TExtApPanel* panel) { BindPanel(panel); }
  const std::string& ClientNum() const { return clientNum_; }
  void SetClientNum(std::string_view parent) { clientNum_ = std::string(parent); }
  bool AutoAdvance = true;

  // OnChange (inherited member) is raised at the end of the validation step of Change;
  // OnChanging is never raised.
  platform::ui::TNotifyEvent OnChanging;

  // strFileNum: the kind's extension file number.
  std::string strFileNum;

  // DoSearch: the item search (only with AllowLookup); a chosen item becomes the text; the
  // text loses its first "*" afterwards.
  void DoSearch(std::string_view filter);

  void Change() override;
  void DoEnter() override;
  void DoExit() override;
  void KeyPress(char& key) override;
  // ContextPopup: the right click opens the item's screen.
  void ContextPopup() override;

private:
  void LoadTypeNames();
  bool ValidateNumber(bool doLookup) override;
  bool LookupName();
  bool LookupCompanyContact(const std::string& padded);
  // SearchParent: the parent number, read again from the host for company contacts.
  std::string SearchParent();
  void ShowItemScreen();

  TExtApType apType_ = atNamedInsured;
  std::string clientNum_;
};

}  // namespace profiles
