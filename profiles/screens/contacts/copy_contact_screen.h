// File: profiles/screens/contacts/copy_contact_screen.h
// TfrmCopyContact: the dialog "Copy Contacts From" that fills a client's contact list from
// elsewhere: the contacts of another client of the agency, or the drivers on a client's
// schedules (table Driver2, usually the client's own). It lists the candidates with check
// boxes; Copy turns every ticked one into a new contact of the destination client, written as
// the contact screen writes one: a Contact row and the contact's "extap" record of kind
// "008", both insert-only under the next free number (a number found taken in either gives
// way to the next), then, for contacts 1 to 5, the name and birth date in the client's extra
// fields and, once all is stored, the extended-log entry, inside the main program's keyword
// bracket. Each
// contact is one save of the frame's (store_run.h): a contact whose record or extra field
// cannot be written, or whose client another workstation deleted meanwhile, is refused and
// named, keeps nothing and ends the run; a
// ticked row that cannot be copied (deleted by another workstation since it was listed) is
// named with why once the run is over, and the dialog stays open; a row copied is unticked,
// so Copy again copies only what is still ticked. The
// list always belongs to the client number it was made for: changing or refusing the number
// empties it. Client numbers are compared and located in their stored form ("17", "017" and
// "000017" are one client); Copy is offered with the right to add clients' contacts.
//
//   // The opener holds the data module (InitDataFiles) and has filled the data paths.
//   int result = TfrmCopyContact::Run(owner, "    17", "(217)555-0117", "(217)555-0118", 'P',
//                                     &lastContact);
//
// Callers: the client-contact screen's and the agent profile's Copy buttons, on the
// user-interface thread with the host calls bound.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/ui/forms.h"
#include "platform/ui/list_view.h"
#include "platform/ui/std_controls.h"
#include "profiles/core/ap_number.h"
#include "profiles/core/profile_records.h"
#include "profiles/screens/frame/screen_record_file.h"
#include "profiles/screens/frame/store_run.h"

namespace profiles {

inline constexpr std::string_view kCopyContactCaption = "Copy Contacts From";
inline constexpr std::string_view kSelectDifferent = "You must select a different ";
// What Copy says of ticked rows it could not copy (each named below it, with why).
inline constexpr std::string_view kContactsNotCopied = "These contacts were not copied:";
inline constexpr std::string_view kDriversNotCopied = "These drivers were not copied:";
// Why a copy into a client another workstation deleted meanwhile is refused.
inline constexpr std::string_view kClientGone = "its client was deleted by another user";

class TfrmCopyContact final : public platform::ui::TForm {
public:
  explicit TfrmCopyContact(platform::ui::TComponent* owner);
  ~TfrmCopyContact() override;
  std::string ClassName() const override { return "TfrmCopyContact"; }

  // Run: the dialog for a destination client, shown modally; lastContact (when given)
  // receives the number of the last contact created ("" when none). Answers the modal
  // result: 1 after Copy, 2 after Cancel.
  static int Run(platform::ui::TComponent* owner, std::string_view copyToClient, std::string_view defaultPhone1,
                 std::string_view defaultPhone2, char clientType, std::string* lastContact = nullptr);

  // What the opener sets before showing it.
  std::string strCopyToClient;   // the destination client
  std::string strDefaultPhone1;  // its first phone (Home for a personal client, else Phone)
  std::string strDefaultPhone2;  // its second phone (Work for a personal client, else Fax)
  char cType = 'C';              // 'P' a personal client, 'C' otherwise
  // State.
  int32_t ExtApDataLen = kExtApRecordLength;
  int32_t ExtApFilePtr = 0;
  std::string ContactNum;  // the last contact created, left-padded to 6
  bool fDoingDrivers = false;

  // ListContacts / ListDrivers: the candidates of a client into the list.
  void ListContacts(std::string_view client);
  void ListDrivers(std::string_view client);
  // CopyContact / CopyDriver: one new contact of strCopyToClient from the row tblContactPoint
  // or tblDriverPoint stands on; false when its record could not be written (told with the
  // fatal box), nothing of it then stored.
  bool CopyContact();
  bool CopyDriver();

  TApNumber* ApNumber1;
  TApPanel* ApPanel1;
  platform::ui::TButton* btnCopy;
  platform::ui::TButton* btnCancel;
  platform::ui::TRadioGroup* rgFrom;
  platform::ui::TListView* lstList;

private:
  struct TNewContact;
  void FromClick();
  void ClientExit();
  // ClearList: no candidates listed (a changed or refused client number).
  void ClearList();
  void CopyClick();
  // WriteContact: one new contact of strCopyToClient through the frame's save: refused when
  // the client is gone; false when refused or failed (told, nothing of it stored).
  bool WriteContact(const TNewContact& contact);
  // WriteContactIn: the writes of that save: the row and the record under the next free
  // number (number set), then the client's extra fields.
  bool WriteContactIn(TStoreRun& run, const TNewContact& contact, const std::string& agency,
                      const std::string& client, const std::string& alpha, std::string& number);
  // ClientOnFile: the client's "ap" record is on file.
  bool ClientOnFile(const std::string& agency, const std::string& client) const;
  void ReleaseResources();

  // The client whose candidates the list shows, as its number was typed ("" when none):
  // Copy reads the ticked rows from it, whatever the number field holds by then.
  std::string listedClient_;
  TScreenRecordFile apFile_;
  TScreenRecordFile extApFile_;
  bool dataAcquired_ = false;
};

}  // namespace profiles
