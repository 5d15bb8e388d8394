// File: profiles/screens/contacts/contacts_screen.h
// TfrmContacts: the profile screen "Contacts" of one client's contacts: the people attached
// to a client, one at a time from the Contact table, with their "extap" record of kind
// "008". A person steps through the client's contacts, finds one (the contact finder),
// creates, saves and deletes them, writes them an e-mail (the host's mail library or the
// system's mail client), sends them to Outlook, messages and enrols them, and copies contacts
// from another client or from drivers (the copy-contacts dialog).
//
// The opener creates it without an owner, calls SetCurrent (client, contact number or
// "*AUTO*") and LoadScreen, shows it modally, reads ContactNum and frees it:
//
//   auto screen = std::make_unique<TfrmContacts>(nullptr);
//   screen->btnSave->SetEnabled(add);  screen->btnDelete->SetEnabled(del);   // the export's rights
//   screen->SetCurrent("17", "*AUTO*");
//   screen->LoadScreen();
//   screen->ShowModal();
//   std::string number = screen->ContactNum;
//
// Saving writes the row first (a new contact takes the first free number, inserted only: a
// number another workstation took meanwhile makes it take the next), then the extended-log
// entry, the primary flag, the "008" record (updated in place, or inserted for a new one)
// and, for contacts 1 to 5, the client's extra fields; the keyword bracket is closed on every
// path. While the screen is open the data module's ContactTable holds the client's active
// contacts; its filter is given back when the screen closes.
//
// ShowContactProfile is its export. Callers: the export and the agent profile, on the
// user-interface thread with the host calls bound.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/pvdb/table.h"
#include "platform/ui/forms.h"
#include "platform/ui/list_controls.h"
#include "platform/ui/mask_edit.h"
#include "platform/ui/page_control.h"
#include "platform/ui/std_controls.h"
#include "profiles/core/auto_advance.h"
#include "profiles/core/date_edit.h"
#include "profiles/core/zip_state.h"
#include "profiles/screens/contacts/contact_parts.h"
#include "profiles/screens/frame/shown_record.h"
#include "profiles/screens/frame/table_step.h"
#include "profiles/screens/mail/mapi_control.h"

namespace profiles {

inline constexpr std::string_view kContactsCaption = "Contacts";
inline constexpr std::string_view kContactsWikiArticle = "/wiki/KB77590096";
inline constexpr std::string_view kBadDollarAmount = "You must enter a valid dollar amount";

// The contact controls (TContactControls: fldNum to btnEMail) are the screen's own fields.
class TfrmContacts final : public platform::ui::TForm, public TContactControls {
public:
  explicit TfrmContacts(platform::ui::TComponent* owner);
  ~TfrmContacts() override;
  std::string ClassName() const override { return "TfrmContacts"; }

  // State.
  int32_t ApFilePtr = 0;
  int32_t ApDataLen = 128;
  std::string AgentNum;    // the client, right-justified to 6
  std::string ContactNum;  // the contact, right-justified to 6, or "*AUTO*"
  int32_t ExtApDataLen = 138;
  int32_t ExtApFilePtr = 0;
  std::string strDefaultState;
  std::string strDefaultPhone;
  std::string strDefaultPhone2;
  std::string strDefaultAddr1, strDefaultAddr2, strDefaultCity, strDefaultZip;
  char cApType = ' ';
  std::string sOldWork, sOldHome, sOldCell, sOldFax;
  bool sOldPrimary = false;
  bool sOldAccount = false;
  bool fOtherChanged = false;

  // Toolbar.
  platform::ui::TToolBar* ToolBar1;
  platform::ui::TToolButton* btnFind;
  platform::ui::TToolButton* btnFirst;
  platform::ui::TToolButton* btnPrev;
  platform::ui::TToolButton* btnNext;
  platform::ui::TToolButton* btnLast;
  platform::ui::TToolButton* btnAdd;
  platform::ui::TToolButton* RzToolButton1;  // Copy
  platform::ui::TToolButton* btnSendToOutlook;
  platform::ui::TToolButton* btnEnroll;
  platform::ui::TToolButton* btnEnrollVesk;
  platform::ui::TToolButton* btnHistory;
  platform::ui::TToolButton* btnDelete;
  platform::ui::TToolButton* RzToolButton2;  // Wiki
  platform::ui::TToolButton* btnSave;
  platform::ui::TToolButton* bntExit;
  platform::ui::TStatusBar* StatusBar1;
  platform::ui::TPageControl* PageControl1;
  platform::ui::TTabSheet* tsDetails;
  platform::ui::TTabSheet* tsUser;

  // Page "Details": the contact controls, then these, in creation order (the change text
  // lists them so).
  platform::ui::TToolButton* btnVeskMsg;
  platform::ui::TToolButton* RzToolButton3;  // text message to the cell phone
  platform::ui::TRadioGroup* rdAddress;
  platform::ui::TButton* RzBitBtn1;
  TPKMComboBox* cbActiveStatue;
  TAutoAdvanceMaskEdit* fldSSN;
  TAutoAdvanceEdit* fldDL;
  TKivDateTimeEdit* fldDOB;
  platform::ui::TComboBox* cbGender;
  platform::ui::TComboBox* cbMarried;
  platform::ui::TComboBox* cbSmokes;
  TAutoAdvanceEdit* fldOccupation;
  TAutoAdvanceEdit* fldEmployer;
  TAutoAdvanceEdit* fldIncome;
  TAutoAdvanceEdit* fldNetWorth;
  platform::ui::TComboBox* cbContactType;
  platform::ui::TCheckBox* ckPrimary;
  platform::ui::TCheckBox* ckAccounting;
  TAutoAdvanceEdit* edtSalutation;
  // Page "User Defined".
  TAutoAdvanceEdit* edtUser[6];

  // The screen's own cursor on the client's contacts (active and inactive).
  platform::pvdb::TPvTable ContactTable{"ContactTable"};
  TMapiControl* MapiControl1;

  // Operations.
  void SetCurrent(std::string_view Agent, std::string_view Cnt);
  void LoadScreen();
  bool LocateCurrent();
  // ShownKey: the client and contact the screen shows.
  std::string ShownKey() const { return AgentNum + "/" + ContactNum; }
  void SetFilter();
  void StepList(TStep step);
  bool NeedToSave() const;
  void SetDefaultAddress();
  void FillContactTypes(char clientType);
  std::string FmtCurrency(double amount) const;
  // Save: true when the contact was stored (the row posted).
  bool Save();
  void MakePrimaryContact(std::string_view num);
  void ClearInactiveRoles();
  // ChangeText: the change text of a save of the controls as they are now.
  std::string ChangeText() const;

  // Handlers (each logs what it raised with 76 and leaves the screen usable).
  void btnFindClick();
  void btnAddClick();
  void btnSaveClick();
  void btnDeleteClick();
  void btnEMailClick();
  void SetMailButton();
  void btnSendToOutlookClick();
  void btnVeskMsgClick();
  void btnEnrollVeskClick();
  void RzToolButton3Click();
  void btnEnrollClick();
  void RzToolButton1Click();
  void RzToolButton2Click();
  void cbActiveStatueChange();
  void AmountExit(TAutoAdvanceEdit* edit);

private:
  void FormCreate();
  void FormShow();
  bool FormCloseQuery();
  void FormClose();
  void Release();
  // AskToSave: the save question; false when the action is to stop.
  bool AskToSave();
  // ClientField: one stored field of the client (iGetDBData); false when it was not read.
  bool ClientField(std::string_view field, std::string& value) const;
  void ReadClientDefaults();
  void FillFromRow();
  void WriteRow(std::string_view alpha);
  bool InsertNewContact(std::string_view alpha);
  // PostNewRow: the contact's row inserted under number and posted; false on a taken key.
  bool PostNewRow(const std::string& number, std::string_view alpha);

  TScreenRecordFile ap_;
  TScreenRecordFile extAp_;
  // The contact's row as loaded: a save or delete over another workstation's change or delete
  // is refused.
  TShownRow shown_;
  bool dataAcquired_ = false;
  bool released_ = false;
  bool loading_ = false;
  bool choiceChanged_ = false;      // gender, marital status or smokes chosen since the load
  bool useInternalEmail_ = true;
  bool clientChosen_ = false;       // SetCurrent has run once
  // The data module's ContactTable as the screen found it.
  bool moduleTableNarrowed_ = false;
  bool moduleWasActive_ = false;
  bool moduleWasFiltered_ = false;
  std::string moduleFilter_;
};

}  // namespace profiles

extern "C" {
// ShowContactProfile: the contacts of a client, for a user with the view right of item "511"
// (else "You are not authorized for this function." and 2). Save follows the add right and
// Delete the delete right; "first" opens a new contact. The contact number shown at the end
// is copied back (unless "*AUTO*"), at most six characters. Answers the modal result.
__attribute__((visibility("default"))) int32_t ShowContactProfile(const char* client, char* contact);
}
