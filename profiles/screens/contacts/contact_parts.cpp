// File: profiles/screens/contacts/contact_parts.cpp
#include "profiles/screens/contacts/contact_parts.h"

#include <cmath>
#include <cstring>

#include "platform/base/stored_code.h"
#include "platform/base/number_text.h"
#include "platform/base/text.h"
#include "platform/kettrel/kettrel_api.h"
#include "platform/pvdb/errors.h"
#include "platform/ui/dialogs.h"
#include "profiles/core/data_files.h"
#include "profiles/core/data_lookups.h"
#include "profiles/core/export_guard.h"
#include "profiles/core/host_calls.h"
#include "profiles/screens/frame/screen_parts.h"
#include "profiles/screens/frame/shown_record.h"

namespace profiles {

using platform::base::kAgencyCodeWidth;
using platform::base::kItemCodeWidth;
using platform::base::Trim;

namespace {

constexpr const char* kPhoneMask = "!\\(999\\)999-9999;1;_";
constexpr const char* kExtMask = "!9999999999;1;_";

// Right: text right-justified to width, its last width characters when longer.
std::string Right(std::string_view text, size_t width) {
  // Trims, right-justifies, then keeps the last width characters of anything longer:
  // Right("12345678", 6) gives "345678", and Right(" 17 ", 6) gives "17" right-justified in six
  // places.
  std::string t = RightJustify(Trim(text), width);
  return t.size() > width ? t.substr(t.size() - width) : t;
}

}  // namespace

void FillContactExtAp(rExtApRec& rec, std::string_view kind, std::string_view agency, std::string_view parent,
                      std::string_view item, std::string_view alpha, const TContactAddress& address) {
  // Starts from a default-constructed record so no field keeps content from an earlier use of rec.
  rec = rExtApRec();
  SetText(rec.FileNum1, kind);
  SetText(rec.AgyNum1, Right(agency, kAgencyCodeWidth));
  SetText(rec.Num1, Right(platform::base::StoredCode(parent, kItemCodeWidth), kItemCodeWidth));
  SetText(rec.ExtNum, Right(platform::base::StoredCode(item, kItemCodeWidth), kItemCodeWidth));
  SetText(rec.Seq, "00");
  SetText(rec.FileNum2, kind);
  SetText(rec.AgyNum2, Right(agency, kAgencyCodeWidth));
  SetText(rec.AlphaCode, alpha);
  SetText(rec.Num2, Right(platform::base::StoredCode(item, kItemCodeWidth), kItemCodeWidth));
  rec.ExtApType = ' ';
  SetText(rec.Name, Trim(address.name));
  SetText(rec.Add1, address.address1);
  SetText(rec.Add2, address.address2);
  SetText(rec.City, address.city);
  SetText(rec.State, address.state);
  std::string zip = address.zip;
  // Only the first hyphen is removed: "62704-1234" becomes "627041234".
  if (const size_t dash = zip.find('-'); dash != std::string::npos) zip.erase(dash, 1);
  char zip9[9];
  // The ZIP text is blank-padded or cut to nine characters: "62704" becomes "62704" followed by
  // four blanks.
  for (size_t i = 0; i < sizeof zip9; ++i) zip9[i] = i < zip.size() ? zip[i] : ' ';
  // Zip takes the first sizeof rec.Zip bytes of the nine, and ZipExt the bytes that follow them.
  std::memcpy(rec.Zip, zip9, sizeof rec.Zip);
  std::memcpy(rec.ZipExt, zip9 + sizeof rec.Zip, sizeof rec.ZipExt);
  rec.Filler = ' ';
}

bool EditedSinceLoad(const platform::ui::TCustomEdit& edit) {
  // An unmodified field never counts, whatever its tracking says.
  if (!edit.Modified()) return false;
  const auto* tracked = dynamic_cast<const TChangeTracked*>(&edit);
  // A field without change tracking counts any modification; a tracked one counts only if Edited
  // still says so.
  return tracked == nullptr || tracked->Edited();
}

std::string ExtApImage(const rExtApRec& rec) {
  // The record's raw bytes, kExtApRecordLength of them, copied into a string.
  return std::string(reinterpret_cast<const char*>(&rec), kExtApRecordLength);
}

int16_t ClaimContactNumber(const NextItemNumber& next, const std::function<bool(const std::string&)>& postRow,
                           const std::function<void()>& takeBackRow, int16_t extApHandle,
                           const std::function<void(const std::string&, rExtApRec&)>& fill, std::string& number) {
  return ClaimNewItemNumber(
      next,
      [&](const std::string& claimed) -> int16_t {
        // A row clash answers the duplicate-key status without touching the record file, so
        // ClaimNewItemNumber moves on to another number.
        if (!postRow(claimed)) return kStatusDuplicateKey;
        rExtApRec rec;
        fill(claimed, rec);
        int32_t len = kExtApRecordLength;
        // The record is inserted only after its row posted; len carries the record length to
        // btrInsert.
        const int16_t status = btrInsert(extApHandle, &rec, &len, 0);
        // A contact is stored whole or not at all: without its record the row goes back.
        if (status != 0) takeBackRow();
        return status;
      },
      number);
}

int16_t ClaimContactIn(TStoreRun& run, platform::pvdb::TPvTable& table, const NextItemNumber& next,
                       const std::function<bool(const std::string&)>& postRow,
                       const std::function<bool(const std::string&)>& locateRow, int16_t extApHandle,
                       const std::function<void(const std::string&, rExtApRec&)>& fill, std::string& number) {
  // posted remembers the number last posted, so the take-back callback can find that row again.
  std::string posted;
  std::string key;
  const int16_t status = ClaimContactNumber(
      next,
      [&](const std::string& n) {
        posted = n;
        return postRow(n);
      },
      [&] {
        // The row is deleted only if it can still be located.
        if (locateRow(posted)) table.Delete();
      },
      extApHandle,
      [&](const std::string& n, rExtApRec& rec) {
        fill(n, rec);
        // The key of the record about to be inserted is kept for the run's journal entry below.
        key.assign(rec.Key(), kExtApKeyLength);
      },
      number);
  // A failed claim returns before anything is journaled; ClaimContactNumber has already taken back
  // its row.
  if (status != 0) return status;
  // The new row is journaled only when it is found again under the claimed number.
  if (locateRow(number)) JournalNewRow(run, table);
  // The undo copies locateRow and the claimed number but holds table by reference, so the table
  // must outlive the run; it answers false when the row is gone.
  run.OnUndo("The new contact's row", [&table, locateRow, claimed = number] {
    if (!locateRow(claimed)) return false;
    table.Delete();
    return true;
  }, table.DatabaseName());
  run.Wrote(table);
  // The inserted record is registered under its captured key, so the run can take it back with the
  // rest.
  InsertedRecordIn(run, extApHandle, key, kExtApRecordLength);
  return 0;
}

NextItemNumber ClientContactNumbering(platform::pvdb::TPvTable& table, std::string agency, std::string client) {
  constexpr int kHighestContact = 999999;
  // Shared, so every copy of the returned numbering keeps one memory of the last number tried; it
  // starts at 0, below any real number.
  auto lastTried = std::make_shared<int>(0);
  // table is captured by reference and must outlive the returned callable.
  return [&table, agency = std::move(agency), client = std::move(client), lastTried]() -> std::string {
    int n = GetNextContactNumber(agency, client);
    // A number at or below the last one tried is not used again. With last tried 3 and
    // GetNextContactNumber answering 3, the search starts at 4; if rows 4 and 5 exist, 6 is
    // returned.
    if (n != kNoFreeContactNumber && n <= *lastTried) {
      n = *lastTried + 1;
      while (n <= kHighestContact &&
             table.Locate("AgyCode;CltNum;Number", {agency, client, host_calls::LeftPad(std::to_string(n), kItemCodeWidth)})) {
        ++n;
      }
      // Running past kHighestContact means no number is free.
      if (n > kHighestContact) n = kNoFreeContactNumber;
    }
    *lastTried = n;
    // "None" becomes an empty string; any other number is left-padded to the item width.
    return n == kNoFreeContactNumber ? std::string() : host_calls::LeftPad(std::to_string(n), kItemCodeWidth);
  };
}

TContactControls MakeContactControls(platform::ui::TForm* form, platform::ui::TWinControl* parent, int emailLength) {
  namespace ui = platform::ui;
  TContactControls c{};
  c.fldNum = MakeControl<TAutoAdvanceEdit>(form, parent, "fldNum");
  // The number field is limited to the stored item width and cannot be typed into.
  c.fldNum->SetMaxLength(platform::base::FieldLength(platform::base::kItemCodeWidth));
  c.fldNum->SetEnabled(false);
  c.fldName = MakeControl<TAutoAdvanceEdit>(form, parent, "fldName", "Name");
  c.fldAdd1 = MakeControl<TAutoAdvanceEdit>(form, parent, "fldAdd1", "Address");
  c.fldAdd2 = MakeControl<TAutoAdvanceEdit>(form, parent, "fldAdd2", "Address");
  c.fldCity = MakeControl<TAutoAdvanceEdit>(form, parent, "fldCity", "City");
  for (auto* e : {c.fldName, c.fldAdd1, c.fldAdd2, c.fldCity}) e->SetMaxLength(50);
  c.fldCity->SetTabStop(false);
  c.fldState = MakeControl<TPKMStateComboBox>(form, parent, "fldState", "State");
  c.fldZip = MakeControl<TKivZipCodeEdit>(form, parent, "fldZip", "Zipcode");
  c.fldZip->SetEditMask(kUsZipMask);
  c.fldZip->FieldName = "ZipCode";
  // Links ZIP to city and state, and state back to ZIP; all three controls must exist before these
  // calls, so city and state are made first.
  c.fldZip->SetCityField(c.fldCity);
  c.fldZip->SetStateField(c.fldState);
  c.fldState->SetZipCode(c.fldZip);
  c.fldWork = MakeControl<ui::TMaskEdit>(form, parent, "fldWork", "Work Phone");
  c.fldHome = MakeControl<ui::TMaskEdit>(form, parent, "fldHome", "Home Phone");
  c.fldCell = MakeControl<ui::TMaskEdit>(form, parent, "fldCell", "Cell Phone");
  c.fldFax = MakeControl<ui::TMaskEdit>(form, parent, "fldFax", "Fax Phone");
  for (auto* phone : {c.fldWork, c.fldHome, c.fldCell, c.fldFax}) phone->SetEditMask(kPhoneMask);
  c.fldExt = MakeControl<TAutoAdvanceMaskEdit>(form, parent, "fldExt");
  c.fldExt->SetEditMask(kExtMask);
  c.fldTitle = MakeControl<TAutoAdvanceEdit>(form, parent, "fldTitle", "Title");
  c.fldDept = MakeControl<TAutoAdvanceEdit>(form, parent, "fldDept", "Department");
  c.fldTitle->SetMaxLength(50);
  c.fldDept->SetMaxLength(50);
  c.fldeMail = MakeControl<TAutoAdvanceEdit>(form, parent, "fldeMail", "Email");
  // E-mail length is the caller's, since the two contact screens can differ.
  c.fldeMail->SetMaxLength(emailLength);
  c.btnEMail = MakeControl<ui::TSpeedButton>(form, parent, "btnEMail");
  return c;
}

void ReportContactRecordFailure(const TScreenRecordFile& extAp, int16_t status) {
  host_calls::FatalError("Unable to udpate extap file " + extAp.Path() + ", status is " + host_calls::InterpretStatus(status));
}

bool PostNewContactRow(platform::pvdb::TPvTable& t, const std::function<void()>& fill) {
  t.Insert();
  // The insert already started, so any failure while filling or posting must cancel it to leave
  // the table out of insert state.
  try {
    fill();
    host_calls::WriteDebugLog("Posting....");
    t.Post();
  } catch (const platform::pvdb::EPvDatabaseError& e) {
    t.Cancel();
    // A duplicate key means the number is taken: the caller gets false and may try another number;
    // every other database error is raised again.
    if (e.Code() == platform::pvdb::kPvDuplicateKey) return false;
    throw;
  } catch (...) {
    t.Cancel();
    throw;
  }
  return true;
}

void ReportUnsavedContact(platform::pvdb::TPvTable& t, const std::exception& e) {
  // Cancel is only called while a row is being edited or inserted.
  if (t.State() == platform::pvdb::DataSetState::kEdit || t.State() == platform::pvdb::DataSetState::kInsert) {
    t.Cancel();
  }
  RefuseWrite(RefusalText("Contact", "saved", PlainReason(e)));
}

void ReportNoContactNumber(std::string_view parent) {
  // Logged under kExportErrorCode before the dialog is shown.
  host_calls::LogError("Contact not saved for [" + std::string(parent) + "]: no free contact number", kExportErrorCode);
  platform::ui::MessageDlg(kNoContactNumber, platform::ui::mtError, platform::ui::mbOK, platform::ui::mrOk);
}

TContactKeywords::TContactKeywords(const std::string& client)
    : open_(host_calls::Calls().MakingContactKeywords() != 0) {
  if (open_) host_calls::Calls().StartKeyWordSaving(client.c_str());
}

TContactKeywords::~TContactKeywords() {
  // Nothing was started, so there is nothing to post.
  if (!open_) return;
  try {
    host_calls::Calls().PostKeyWordChanges();
  } catch (...) {
    // The host logs its own failures; nothing may leave a destructor.
  }
}


std::string FormattedPhone(std::string_view text) {
  std::string out;
  FormatPhoneNumber(text, out);
  return out;
}

std::string ContactFilterText(std::string_view parentColumn, std::string_view parent) {
  // Builds "AgyCode = <current agency> and <parentColumn> = <parent>" with both values passed
  // through MakeString.
  return "AgyCode = " + host_calls::MakeString(host_calls::GetCurrentAgency()) + " and " + std::string(parentColumn) +
         " = " + host_calls::MakeString(parent);
}

void FilterContactTable(platform::pvdb::TPvTable& table, std::string_view parentColumn, std::string_view parent) {
  // The table is opened only when not already active, so an open table keeps its state.
  if (!table.Active()) PVTableOpen(table, "Contact Table");
  const std::string filter = ContactFilterText(parentColumn, parent);
  host_calls::WriteDebugLog("Setting Filter to [" + filter + "]");
  table.SetFilter(filter);
  table.SetFiltered(true);
}

void WriteContactColumns(platform::pvdb::TPvTable& t, const TContactControls& c, std::string_view alpha,
                         std::string_view name) {
  t.FieldByName("Alpha").SetAsString(alpha);
  t.FieldByName("Name").SetAsString(name);
  t.FieldByName("Address1").SetAsString(c.fldAdd1->Text());
  t.FieldByName("Address2").SetAsString(c.fldAdd2->Text());
  t.FieldByName("City").SetAsString(c.fldCity->Text());
  t.FieldByName("State").SetAsString(c.fldState->Text());
  t.FieldByName("ZipCode").SetAsString(c.fldZip->Text());
  // Each phone is stored in formatted form; Phone2 holds the home number and Phone4 the fax
  // number.
  t.FieldByName("Phone1").SetAsString(FormattedPhone(c.fldWork->Text()));
  t.FieldByName("Phone2").SetAsString(FormattedPhone(c.fldHome->Text()));
  t.FieldByName("Phone3").SetAsString(FormattedPhone(c.fldCell->Text()));
  t.FieldByName("Phone4").SetAsString(FormattedPhone(c.fldFax->Text()));
  t.FieldByName("email").SetAsString(c.fldeMail->Text());
  t.FieldByName("PhoneExt").SetAsString(c.fldExt->Text());
  t.FieldByName("Title").SetAsString(c.fldTitle->Text());
  t.FieldByName("Department").SetAsString(c.fldDept->Text());
}

void LoadContactDetails(platform::pvdb::TPvTable& t, const TContactControls& c) {
  const auto text = [&](const char* column) { return t.FieldByName(column).AsString(); };
  // Phones are formatted again on load, so the masked edits get the same form whatever was stored.
  c.fldWork->SetText(FormattedPhone(text("Phone1")));
  c.fldHome->SetText(FormattedPhone(text("Phone2")));
  c.fldCell->SetText(FormattedPhone(text("Phone3")));
  c.fldFax->SetText(FormattedPhone(text("Phone4")));
  c.fldeMail->SetText(text("email"));
  c.fldExt->SetText(text("PhoneExt"));
  c.fldTitle->SetText(text("Title"));
  c.fldDept->SetText(text("Department"));
}

void OpenContactRecordFiles(TScreenRecordFile& ap, TScreenRecordFile& extAp, const char* sourceName) {
  // Both files are opened in this order under the caller's source name.
  ap.Open("ap", sourceName, __LINE__);
  extAp.Open("extap", sourceName, __LINE__);
  host_calls::WriteDebugLog("Sizeof ExtApRec = " + std::to_string(kExtApRecordLength));
}

bool ContactNumberValue(std::string_view number, int64_t& value) {
  const std::string t = Trim(number);
  // Empty text or any non-digit after trimming fails: " 12 " gives 12, "1a" and "" give false;
  // TryStrToInt decides digit strings that do not convert.
  if (t.empty() || t.find_first_not_of("0123456789") != std::string::npos) return false;
  return platform::base::TryStrToInt(t, value);
}

std::vector<TContactExtraField> ContactExtraFields(std::string_view contactNum, std::string_view name,
                                                   std::string_view dob) {
  // The client's extra fields of its first five contacts: name and birth date.
  struct TFields {
    const char* name;  // nullptr: none
    const char* birth;
  };
  // Entry n-1 belongs to contact n; contact 1 has a birth-date code but no name code.
  static constexpr TFields kFields[] = {
      {nullptr, "0010353"},   {"0010370", "0010472"}, {"0010490", "0010502"},
      {"0010520", "0010532"}, {"0010550", "0010562"},
  };
  host_calls::WriteDebugLog("looking at saving DOB for " + std::string(contactNum));
  int64_t n = 0;
  if (!ContactNumberValue(contactNum, n)) return {};
  host_calls::WriteDebugLog("# " + std::to_string(n));
  // Only contacts 1 to 5 have extra fields; any other value writes none.
  if (n < 1 || n > 5) return {};
  const TFields& f = kFields[n - 1];
  std::vector<TContactExtraField> fields;
  if (f.name != nullptr) {
    const std::string trimmed = Trim(name);
    // The name is trimmed, then cut to 11 characters: "Jonathan Smithers" becomes "Jonathan Sm".
    fields.push_back({f.name, trimmed.substr(0, std::min<size_t>(11, trimmed.size()))});
  }
  // The birth date goes through UnMapDate before it is stored.
  const std::string date = host_calls::UnMapDate(dob);
  host_calls::WriteDebugLog(std::string("dbkey ") + f.birth + "data " + date);
  fields.push_back({f.birth, date});
  return fields;
}

void StoreContactExtraFieldsIn(TStoreRun& run, std::string_view contactNum, std::string_view name,
                               std::string_view dob, std::string_view client) {
  // Every field ContactExtraFields yields is written through run, with the "A" argument each time.
  for (const TContactExtraField& field : ContactExtraFields(contactNum, name, dob)) {
    (void)PutExtraFieldIn(run, field.code, "A", field.value, client);
  }
}

void MailThroughClient(TMapiControl& mapi, std::string_view address) {
  // Reset clears any earlier message first, so the new message has empty subject and body and a
  // single recipient.
  mapi.Reset();
  mapi.SetSubject("");
  mapi.SetBody("");
  mapi.Recipients().push_back(std::string(address));
  mapi.SetShowDialog(true);
  mapi.Sendmail();
}

std::string FmtCurrencyText(double amount) {
  // Formats the absolute value; the sign is added separately in front of the dollar sign.
  const std::string digits = platform::base::FormatFloat("#,##0.00", std::fabs(amount));
  // A minus is shown only when the digits are not all zero: -5 gives "-$5.00", but -0.001 formats
  // as "0.00" and gives "$0.00".
  const bool negative = amount < 0 && digits.find_first_not_of("0.,") != std::string::npos;
  return (negative ? "-$" : "$") + digits;
}

std::string StripCurrencyText(std::string_view text) {
  std::string out;
  for (char c : text) {
    // Only dollar signs and commas are removed: "-$1,234.50" becomes "-1234.50".
    if (c != '$' && c != ',') out += c;
  }
  return out;
}

std::string BoolToTrueFalseText(bool value) { return value ? "True" : "False"; }

}  // namespace profiles
