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
// The stepping, finding, saving and deleting are the contact screen's (TContactScreen).
// Saving writes the row first (a new contact takes the first free number, inserted only: a
// number another workstation took meanwhile makes it take the next), then the "008" record
// (updated in place, or inserted for a new one), the primary flag and, for contacts 1 to 5,
// the client's extra fields, all or none of them; the extended-log entry once they are
// stored. The keyword bracket is closed on every path. While the screen is open the data module's ContactTable holds the client's active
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
#include "profiles/screens/contacts/contact_screen.h"

namespace profiles {

inline constexpr std::string_view kContactsCaption = "Contacts";
inline constexpr std::string_view kContactsWikiArticle = "/wiki/KB77590096";
inline constexpr std::string_view kBadDollarAmount = "You must enter a valid dollar amount";

// What a client's contacts make their own: the Contact table under CltNum, kind "008", the
// client finder, the client's keyword index.
extern const TContactScreenKind kClientContacts;

class TfrmContacts final : public TContactScreen {
public:
  explicit TfrmContacts(platform::ui::TComponent* owner);
  ~TfrmContacts() override;
  std::string ClassName() const override { return "TfrmContacts"; }

  // State.
  std::string& AgentNum = ParentNum;  // the client, right-justified to 6
  int32_t ApDataLen = 128;
  std::string strDefaultPhone;
  std::string strDefaultPhone2;
  std::string strDefaultAddr1, strDefaultAddr2, strDefaultCity, strDefaultZip;
  char cApType = ' ';
  std::string sOldWork, sOldHome, sOldCell, sOldFax;
  bool sOldPrimary = false;
  bool sOldAccount = false;
  bool fOtherChanged = false;

  // Toolbar: the shared buttons and these.
  platform::ui::TToolButton* RzToolButton1;  // Copy
  platform::ui::TToolButton* btnSendToOutlook;
  platform::ui::TToolButton* btnEnroll;
  platform::ui::TToolButton* btnEnrollVesk;
  platform::ui::TToolButton* btnHistory;
  platform::ui::TToolButton* RzToolButton2;  // Wiki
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
  platform::pvdb::TPvTable& ContactTable = Table();

  // Operations.
  bool LocateCurrent() override;
  void LoadScreen() override;
  bool NeedToSave() const override;
  void SetDefaultAddress();
  void FillContactTypes(char clientType);
  std::string FmtCurrency(double amount) const;
  // MakePrimaryContact: num the primary contact among the client's active contacts (the data
  // module's table), every other one not, each row written through run; false when one was
  // not stored (told).
  bool MakePrimaryContact(TStoreRun& run, std::string_view num);
  void ClearInactiveRoles();
  // ChangeText: the change text of a save of the controls as they are now.
  std::string ChangeText() const override;

  // Handlers (each logs what it raised with 76 and leaves the screen usable).
  void btnSendToOutlookClick();
  void btnVeskMsgClick();
  void btnEnrollVeskClick();
  void RzToolButton3Click();
  void btnEnrollClick();
  void RzToolButton1Click();
  void cbActiveStatueChange();
  // AmountRule: the rule of the income and net-worth fields (field_rules.h): an empty text is
  // $0.00; a typed amount (no exponent) is shown as currency to the cent; anything else is
  // refused with "You must enter a valid dollar amount".
  std::string AmountRule(const std::string& typed, std::string& shown) const;

private:
  void Created() override;
  void Shown() override;
  void Releasing() override;
  void ParentChanged() override;
  void ParentKept() override;
  NextItemNumber NewNumbering(const std::string& agency) override;
  void WriteNewKey(platform::pvdb::TPvTable& table) override;
  void WriteRow(std::string_view alpha, std::string_view name) override;
  bool WriteFollowOn(TStoreRun& run) override;
  void Logged(bool added, const std::string& changes) override;
  void Deleted() override;
  // ClientField: one stored field of the client (iGetDBData); false when it was not read.
  bool ClientField(std::string_view field, std::string& value) const;
  void FillFromRow();

  bool loading_ = false;
  bool choiceChanged_ = false;      // gender, marital status or smokes chosen since the load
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
