// File: profiles/screens/contacts/cmp_contacts_screen.h
// TfrmCmpCont: the profile screen "Contacts" of one insurance company's contact persons,
// each a row of the CmpCont table and an "extap" record of kind "080" under the company.
// A person steps through the company's contacts (inactive ones too), finds an active one,
// creates, saves and deletes them and writes them an e-mail; all of it is the contact
// screen's (TContactScreen), this class holds what the company's Part makes its own.
//
// The opener creates it (no owner from the export; the company profile may own it), sets
// the buttons by the rights of item "513" where it asks them, calls SetCurrent (company,
// contact or "*AUTO*") and LoadScreen, shows it modally and reads ContactNum:
//
//   auto screen = std::make_unique<TfrmCmpCont>(owner);
//   screen->SetCurrent("5", "*AUTO*");
//   screen->LoadScreen();
//   screen->ShowModal();
//
// A new contact takes the next item number of kind "080" under the company; its row and
// record are inserted only, and a number another workstation took meanwhile makes it take
// the next. An existing contact's record is updated in place. The default state of a new
// contact is the company's own state ("ap" record "003", "TX" when it gives none).
//
// ShowCmpContactProfile is its export. Callers: the export and the company profile, on the
// user-interface thread with the host calls bound.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/pvdb/table.h"
#include "platform/ui/forms.h"
#include "platform/ui/mask_edit.h"
#include "platform/ui/std_controls.h"
#include "profiles/core/auto_advance.h"
#include "profiles/core/zip_state.h"
#include "profiles/screens/contacts/contact_screen.h"

namespace profiles {

inline constexpr std::string_view kCmpContactsWikiArticle = "/wiki/KB60086514";
inline constexpr std::string_view kCmpContactStepQuestion = "You have changed this Contact. Do you want to save?";

// What a company's contacts make their own: the CmpCont table under CmpNum, kind "080", the
// company finder, no keyword index.
extern const TContactScreenKind kCompanyContacts;

class TfrmCmpCont final : public TContactScreen {
public:
  explicit TfrmCmpCont(platform::ui::TComponent* owner);
  ~TfrmCmpCont() override;
  std::string ClassName() const override { return "TfrmCmpCont"; }

  std::string& CmpNum = ParentNum;  // the company, right-justified to 3
  int32_t ApDataLen = 160;
  platform::pvdb::TPvTable& CmpContactTable = Table();

  platform::ui::TToolButton* btnWiki;
  platform::ui::TToolButton* btnExit;

  void LoadScreen() override;
  bool NeedToSave() const override;

private:
  void Created() override;
  void ParentChanged() override;
  NextItemNumber NewNumbering(const std::string& agency) override;
  void WriteRow(std::string_view alpha, std::string_view name) override;
  std::string NextNumberAfter(const std::string& tried);
};

}  // namespace profiles

extern "C" {
// ShowCmpContactProfile: the contacts of a company, for a user with the view right of item
// "513" (else "You are not authorized for this function." and 2). Save follows the add right
// and Delete the delete right; "first" opens a new contact. The contact number shown at the
// end is copied back (unless "*AUTO*"). Answers the modal result.
__attribute__((visibility("default"))) int32_t ShowCmpContactProfile(const char* company, char* contact);
}
