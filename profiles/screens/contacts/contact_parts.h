// File: profiles/screens/contacts/contact_parts.h
// What the two contact screens (a client's contacts, a company's contacts) and the copy of
// contacts share: the contact's "extap" record, the claim of a new contact's number (the
// table row and the record, insert-only, numbered again on a clash), the table's filter and
// common columns, the record files, the exit question, the keyword update, the client's
// extra fields, the amounts in currency form and the small texts they write.
//
//   rExtApRec rec;
//   FillContactExtAp(rec, "008", agency, "    17", "     3", "SMITHM", {name, add1, add2, city, "IL", "62704-1234"});
//   int16_t status = ClaimContactNumber(next, postRow, takeBackRow, extApHandle, fill, number);
//
// Callers: TfrmContacts, TfrmCmpCont and TfrmCopyContact, on the user-interface thread with
// the host calls bound.
#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/pvdb/table.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/forms.h"
#include "platform/ui/mask_edit.h"
#include "platform/ui/std_controls.h"
#include "profiles/core/auto_advance.h"
#include "profiles/core/export_guard.h"
#include "profiles/core/host_calls.h"
#include "profiles/core/kettrel_loader.h"
#include "profiles/core/profile_records.h"
#include "profiles/core/rights.h"
#include "profiles/core/show_dispatch.h"
#include "profiles/core/zip_state.h"
#include "profiles/screens/frame/control_table.h"
#include "profiles/screens/frame/export_frame.h"
#include "profiles/screens/frame/screen_record_file.h"
#include "profiles/screens/frame/store_run.h"
#include "profiles/screens/mail/mapi_control.h"

namespace profiles {

inline constexpr std::string_view kAutoContact = "*AUTO*";
inline constexpr std::string_view kContactDeleteQuestion = "Are you sure? Delete this contact?";
inline constexpr std::string_view kContactExitQuestion =
    "You have changed this Contact. Do you want to save before exiting?";
inline constexpr std::string_view kContactNotAuthorized = "You are not authorized for this function.";
// The saver's refusal when every contact number of the parent is taken.
inline constexpr std::string_view kNoContactNumber = "No contact number is free; the contact was not saved.";

// TContactAddress: the texts of a contact's "extap" record.
struct TContactAddress {
  std::string name, address1, address2, city, state, zip;
};

// FillContactExtAp: the whole record of a contact: kind twice, agency (right-justified to 2),
// parent and item (right-justified to 6), sequence "00", alpha code, the item again, a blank
// type, the name (trimmed), address lines, city and state cut or blank-padded, the ZIP text
// without its hyphen in the nine ZIP places, a blank filler.
void FillContactExtAp(rExtApRec& rec, std::string_view kind, std::string_view agency, std::string_view parent,
                      std::string_view item, std::string_view alpha, const TContactAddress& address);

// ExtApImage: the record's 138 bytes as text (the trace line shows them).
std::string ExtApImage(const rExtApRec& rec);

// ClaimContactNumber: a new contact written under the next free number: postRow(number)
// inserts and posts the table row (false when the table's unique key already holds that
// number: nothing stays inserted); then the record from fill is inserted (insert only).
// When the record cannot be inserted, takeBackRow removes the row just posted; when its key
// was taken, the next number is tried, at most kNewItemTries times. Answers 0 (number set),
// kNoItemNumber, kStatusDuplicateKey (every try clashed) or the record insert's own failing
// status (nothing of the contact stays). A failing post other than a clash raises and ends
// the claim.
[[nodiscard]] int16_t ClaimContactNumber(const NextItemNumber& next,
                                         const std::function<bool(const std::string& number)>& postRow,
                                         const std::function<void()>& takeBackRow, int16_t extApHandle,
                                         const std::function<void(const std::string& number, rExtApRec&)>& fill,
                                         std::string& number);

// ClaimContactIn: ClaimContactNumber as a part of run: the row posted in table (locateRow finds
// it again by its number) and the record inserted are taken back with the rest of the run.
[[nodiscard]] int16_t ClaimContactIn(TStoreRun& run, platform::pvdb::TPvTable& table, const NextItemNumber& next,
                                     const std::function<bool(const std::string& number)>& postRow,
                                     const std::function<bool(const std::string& number)>& locateRow,
                                     int16_t extApHandle,
                                     const std::function<void(const std::string& number, rExtApRec&)>& fill,
                                     std::string& number);

// ClientContactNumbering: the numbering of a new client contact for ClaimContactNumber:
// GetNextContactNumber of the client (the first number without a row), but never a number
// at or below one this claim already tried (the record file held it, so its row was taken
// back and the table shows it free again): then the numbers after the last tried that have
// a row in table are passed over. Each call gives the number left-padded to 6, or empty when
// none is left. client is the client right-justified to 6; table holds the client's rows.
NextItemNumber ClientContactNumbering(platform::pvdb::TPvTable& table, std::string agency, std::string client);

// ReportContactRecordFailure: a contact's record that could not be written, told through
// FatalError ("Unable to udpate extap file <path>, status is <text>").
void ReportContactRecordFailure(const TScreenRecordFile& extAp, int16_t status);

// PostNewContactRow: inserts a row, fill sets its columns, and posts it ("Posting...." traced).
// False when the table's unique key already holds the row (nothing stays inserted); any
// other failure raises, the insert taken back.
bool PostNewContactRow(platform::pvdb::TPvTable& table, const std::function<void()>& fill);
// ReportUnsavedContact: a save that failed on the table: the row's edit or insert is taken
// back, the cause logged (76) and shown.
void ReportUnsavedContact(platform::pvdb::TPvTable& table, const std::exception& e);
// ReportNoContactNumber: no free number for a new contact of parent: logged (76) and shown.
void ReportNoContactNumber(std::string_view parent);
// TContactKeywords: the main program's keyword-index update of a client's contacts
// (StartKeyWordSaving), when the main program keeps contact keywords; closed
// (PostKeyWordChanges) however the scope is left.
class TContactKeywords {
public:
  explicit TContactKeywords(const std::string& client);
  ~TContactKeywords();
  TContactKeywords(const TContactKeywords&) = delete;
  TContactKeywords& operator=(const TContactKeywords&) = delete;

private:
  bool open_;
};

// TContactControls: the controls both contact screens show of a contact, made in this order
// on parent: number (disabled), name, two address lines, city (no tab stop), state, ZIP
// (filling city and state), work, home, cell and fax phones, extension, title, department,
// e-mail and the e-mail button.
struct TContactControls {
  TAutoAdvanceEdit* fldNum;
  TAutoAdvanceEdit* fldName;
  TAutoAdvanceEdit* fldAdd1;
  TAutoAdvanceEdit* fldAdd2;
  TAutoAdvanceEdit* fldCity;
  TPKMStateComboBox* fldState;
  TKivZipCodeEdit* fldZip;
  platform::ui::TMaskEdit* fldWork;
  platform::ui::TMaskEdit* fldHome;
  platform::ui::TMaskEdit* fldCell;
  platform::ui::TMaskEdit* fldFax;
  TAutoAdvanceMaskEdit* fldExt;
  TAutoAdvanceEdit* fldTitle;
  TAutoAdvanceEdit* fldDept;
  TAutoAdvanceEdit* fldeMail;
  platform::ui::TSpeedButton* btnEMail;
};
TContactControls MakeContactControls(platform::ui::TForm* form, platform::ui::TWinControl* parent, int emailLength);

// ShowContactScreen: the frame of the two contact exports: the debug line, the rights of
// item (without the view right "You are not authorized for this function." and 2), the data
// paths, the screen with Save by the add right and Delete by the delete right, SetCurrent
// with the parent and the contact ("first": "*AUTO*"), LoadScreen, the modal show, the
// contact number written to the debug log and copied back unless "*AUTO*".
template <class TScreen>
int32_t ShowContactScreen(const char* exportName, const char* item, bool withSql, const std::string& debugLine,
                          const char* parent, char* contact) {
  namespace ui = platform::ui;
  return GuardedExport(exportName, int32_t{ui::mrCancel}, [&]() -> int32_t {
    const std::string parentNum = parent == nullptr ? std::string() : std::string(parent);
    const std::string requested = contact == nullptr ? std::string() : std::string(contact);
    host_calls::WriteDebugLog(debugLine);
    bool view = false, add = false, edit = false, del = false;
    GetSecurityFlags(host_calls::GetCurrentAgency(), item, view, add, edit, del);
    if (!view) {
      ui::ShowMessage(kContactNotAuthorized);
      return ui::mrCancel;
    }
    FillDataPaths(withSql);
    auto screen = std::make_unique<TScreen>(nullptr);
    if (DataFiles == nullptr) return ui::mrCancel;  // no data module: the person was told
    screen->btnSave->SetEnabled(add);
    screen->btnDelete->SetEnabled(del);
    screen->SetCurrent(parentNum, requested == "first" ? std::string(kAutoContact) : requested);
    screen->LoadScreen();
    const int32_t result = screen->ShowModal();
    host_calls::WriteDebugLog("Contact number returned as " + screen->ContactNum);
    if (screen->ContactNum != kAutoContact) CopyBack(contact, kExchangeNumberLength + 1, screen->ContactNum);
    return result;
  });
}

// EditedSinceLoad: an edit of a contact screen's field the save question counts: modified
// since the load and, for a tracked field, not typed back to its loaded text.
bool EditedSinceLoad(const platform::ui::TCustomEdit& edit);

// FormattedPhone: text through FormatPhoneNumber ("(ddd)ddd-dddd", blank-padded).
std::string FormattedPhone(std::string_view text);

// ContactFilterText: the filter of a contact table on the current agency's rows of parent,
// whose column is parentColumn ("CltNum" for a client, "CmpNum" for a company).
std::string ContactFilterText(std::string_view parentColumn, std::string_view parent);
// FilterContactTable: table opened when it is closed ("Contact Table"), then filtered by
// ContactFilterText (traced "Setting Filter to [...]").
void FilterContactTable(platform::pvdb::TPvTable& table, std::string_view parentColumn, std::string_view parent);

// WriteContactColumns: the columns both contact tables hold, from the contact controls:
// Alpha, Name (as given), the address, the four phones formatted, e-mail, extension, title
// and department.
void WriteContactColumns(platform::pvdb::TPvTable& table, const TContactControls& c, std::string_view alpha,
                         std::string_view name);

// LoadContactDetails: the four phones (formatted), e-mail, extension, title and department
// from the contact table's current row into the contact controls.
void LoadContactDetails(platform::pvdb::TPvTable& table, const TContactControls& c);

// OpenContactRecordFiles: the "ap" and "extap" files a contact screen holds, opened under
// its source name (a failed open is told by its holder); the record length traced.
void OpenContactRecordFiles(TScreenRecordFile& ap, TScreenRecordFile& extAp, const char* sourceName);

// ContactNumberValue: the value of a contact number that is all digits after its blanks;
// false for any other.
bool ContactNumberValue(std::string_view number, int64_t& value);

// TContactExtraField: one of the client's extra fields a contact's save writes.
struct TContactExtraField {
  const char* code;
  std::string value;
};
// ContactExtraFields: for contacts 1 to 5 of a client (contactNum all digits), the contact's
// name (trimmed, cut to 11; not for contact 1) and birth date (dob as shown, UnMapDate) as
// the client's extra fields ("dbkey ..." traced); none for any other number.
std::vector<TContactExtraField> ContactExtraFields(std::string_view contactNum, std::string_view name,
                                                   std::string_view dob);
// StoreContactExtraFieldsIn: ContactExtraFields written for client (empty: the client the main
// program holds) through run, as a part of the contact's save: the run writes them after its
// commits, and one that fails is the run's refusal (the whole save taken back).
void StoreContactExtraFieldsIn(TStoreRun& run, std::string_view contactNum, std::string_view name,
                               std::string_view dob, std::string_view client);

// MailThroughClient: a new message to address in the system's mail client (its dialog shown).
void MailThroughClient(TMapiControl& mapi, std::string_view address);

// FmtCurrencyText: the amount with a dollar sign, thousands separators and two decimals
// ("$1,234.50"; a negative amount "-$5.00", so that stripping gives a number again).
std::string FmtCurrencyText(double amount);
// StripCurrencyText: the text without any "$" or ",".
std::string StripCurrencyText(std::string_view text);
// BoolToTrueFalseText: "True" or "False".
std::string BoolToTrueFalseText(bool value);
// MaskedSsn: what a change text shows of a social security number.
inline constexpr std::string_view kMaskedSsn = "***-**-****";

}  // namespace profiles
