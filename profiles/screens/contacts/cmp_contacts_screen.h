// File: profiles/screens/contacts/cmp_contacts_screen.h
// TfrmCmpCont: the profile screen "Contacts" of one insurance company's contact persons,
// each a row of the CmpCont table and an "extap" record of kind "080" under the company.
// A person steps through the company's contacts (inactive ones too), finds an active one,
// creates, saves and deletes them and writes them an e-mail.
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
#include "profiles/screens/contacts/contact_parts.h"
#include "profiles/screens/frame/shown_record.h"
#include "profiles/screens/frame/table_step.h"
#include "profiles/screens/mail/mapi_control.h"

namespace profiles {

inline constexpr std::string_view kCmpContactsWikiArticle = "/wiki/KB60086514";
inline constexpr std::string_view kCmpContactStepQuestion = "You have changed this Contact. Do you want to save?";

// The contact controls (TContactControls: fldNum to btnEMail) are the screen's own fields.
class TfrmCmpCont final : public platform::ui::TForm, public TContactControls {
public:
  explicit TfrmCmpCont(platform::ui::TComponent* owner);
  ~TfrmCmpCont() override;
  std::string ClassName() const override { return "TfrmCmpCont"; }

  std::string CmpNum;      // the company, right-justified to 3
  std::string ContactNum;  // the contact, right-justified to 6, or "*AUTO*"
  std::string strDefaultState = "TX";
  int32_t ApFilePtr = 0;
  int32_t ExtApFilePtr = 0;
  int32_t ApDataLen = 160;
  int32_t ExtApDataLen = 138;

  platform::ui::TToolBar* ToolBar1;
  platform::ui::TToolButton* btnFind;
  platform::ui::TToolButton* btnFirst;
  platform::ui::TToolButton* btnPrev;
  platform::ui::TToolButton* btnNext;
  platform::ui::TToolButton* btnLast;
  platform::ui::TToolButton* btnAdd;
  platform::ui::TToolButton* btnDelete;
  platform::ui::TToolButton* btnWiki;
  platform::ui::TToolButton* btnSave;
  platform::ui::TToolButton* btnExit;

  TPKMComboBox* cbActiveStatue;

  platform::pvdb::TPvTable CmpContactTable{"CmpContactTable"};
  TMapiControl* MapiControl1;

  void SetCurrent(std::string_view Agent, std::string_view Cnt);
  void SetFilter();
  bool LocateCurrent();
  // ShownKey: the company and contact the screen shows.
  std::string ShownKey() const { return CmpNum + "/" + ContactNum; }
  void LoadScreen();
  bool NeedToSave() const;
  void StepList(TStep step);
  // Save: true when the contact was stored (the row posted).
  bool Save();

  void btnFindClick();
  void btnAddClick();
  void btnSaveClick();
  void btnDeleteClick();
  void btnEMailClick();
  void SetMailButton();
  void btnWikiClick();

private:
  void FormCreate();
  void FormShow();
  bool FormCloseQuery();
  void Release();
  bool AskToSave(std::string_view question);
  void ReadDefaultState();
  void WriteRow(std::string_view alpha);
  std::string NextNumberAfter(const std::string& tried);

  TScreenRecordFile ap_;
  TScreenRecordFile extAp_;
  // The contact's row as loaded: a save or delete over another workstation's change or delete
  // is refused.
  TShownRow shown_;
  bool dataAcquired_ = false;
  bool released_ = false;
  bool companyChosen_ = false;
  bool useInternalEmail_ = true;
};

}  // namespace profiles

extern "C" {
// ShowCmpContactProfile: the contacts of a company, for a user with the view right of item
// "513" (else "You are not authorized for this function." and 2). Save follows the add right
// and Delete the delete right; "first" opens a new contact. The contact number shown at the
// end is copied back (unless "*AUTO*"). Answers the modal result.
__attribute__((visibility("default"))) int32_t ShowCmpContactProfile(const char* company, char* contact);
}
