// File: profiles/screens/contacts/copy_contact_screen.cpp
#include "profiles/screens/contacts/copy_contact_screen.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "platform/base/datetime.h"
#include "platform/base/stored_code.h"
#include "platform/base/text.h"
#include "platform/kettrel/kettrel_api.h"
#include "platform/pvdb/errors.h"
#include "platform/ui/dialogs.h"
#include "profiles/core/audit_records.h"
#include "profiles/core/data_files.h"
#include "profiles/core/data_lookups.h"
#include "profiles/core/data_paths.h"
#include "profiles/core/export_guard.h"
#include "profiles/core/host_calls.h"
#include "profiles/core/kettrel_loader.h"
#include "profiles/core/rights.h"
#include "profiles/screens/contacts/contact_parts.h"
#include "profiles/screens/frame/control_table.h"
#include "profiles/screens/frame/screen_parts.h"
#include "profiles/screens/frame/screen_record_file.h"

namespace profiles {

namespace ui = platform::ui;
namespace pvdb = platform::pvdb;
using platform::base::Trim;

namespace {

using platform::base::StoredCode;
constexpr size_t kClientWidth = platform::base::kItemCodeWidth;
constexpr std::string_view kSourceName = "Tellary.frmCpyCnt";
// The department / named-insured column of the list.
constexpr int kFifthColumn = 4;

// The columns a contact copied from another contact takes over as they are.
constexpr std::array<const char*, 26> kCopiedColumns = {
    "Address1", "Address2",   "City",     "City_big", "State",          "ZipCode",      "Phone1",
    "Phone2",   "Phone3",     "Phone4",   "email",    "PhoneExt",       "Title",        "Department",
    "SSN",      "DL",         "DOB",      "Gender",   "MarStat",        "Smokes",       "Occupation",
    "Employer", "Income",     "NetWorth", "DefaultAddFrom", "InactiveAcct"};

bool AllDigits(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// DriverSSN: nine digits get their dashes (ddd-dd-dddd); any other text is kept as it is, so
// a number already formatted is not broken.
std::string DriverSSN(std::string_view stored) {
  const std::string t = Trim(stored);
  if (t.size() == 9 && AllDigits(t)) return t.substr(0, 3) + "-" + t.substr(3, 2) + "-" + t.substr(5);
  return t;
}

int GenderCode(std::string_view text) {
  const std::string t = Trim(text);
  if (t == "M") return 0;
  if (t == "F") return 1;
  return -1;
}

int MaritalCode(std::string_view text) {
  const std::string t = Trim(text);
  if (t == "S") return 0;
  if (t == "M") return 1;
  if (t == "D") return 2;
  if (t == "W") return 3;
  return -1;
}

}  // namespace

// TNewContact: one contact as the copy writes it.
struct TfrmCopyContact::TNewContact {
  std::string name;
  std::vector<std::pair<std::string, pvdb::Value>> columns;  // every column but the key and name
  // The "extap" record's texts.
  std::string add1, add2, city, state, zip;
  std::string dob;  // the birth date as shown
};

TfrmCopyContact::TfrmCopyContact(ui::TComponent* owner) : ui::TForm(owner) {
  SetName("frmCopyContact");
  SetCaption(kCopyContactCaption);
  BorderStyle = ui::TFormBorderStyle::bsDialog;
  Position = ui::TPosition::poMainFormCenter;
  UnattendedResult = ui::mrCancel;

  using F = TfrmCopyContact;
  static const TControlTable<F> kControls = {
      Control<&F::ApNumber1>(
          "ApNumber1", "",
          {.maxLength = platform::base::FieldLength(kClientWidth), .apType = atClient, .ifBlank = ibBlankIsInvalid, .instantUpdate = true},
          {{ceExit, &F::ClientExit}}),
      NamePanel<&F::ApPanel1, &F::ApNumber1>("ApPanel1"),
      // A failure ends the run at the row that failed; the rows copied before it stay and the
      // dialog stays open.
      Control<&F::btnCopy>("btnCopy", "Copy", {}, &F::CopyClick),
      Control<&F::btnCancel>("btnCancel", "Cancel", {.cancel = true, .modalResult = ui::mrCancel}),
      Control<&F::rgFrom>("rgFrom", "From", {.items = {"Contacts", "Drivers"}, .itemIndex = 0, .columns = 2},
                          {{ceClick, &F::FromClick}}),
      Control<&F::lstList>("lstList", "",
                           {.listColumns = {{"No", 75}, {"Name", 200}, {"Address", 200}, {"Phone", 100},
                                            {"Department", 167}},
                            .checkboxes = true}),
  };
  BuildControls(*this, this, kControls);
  ApNumber1->OnBecameValid = [](ui::TComponent*) {};
  ApNumber1->OnChange = [this](ui::TComponent*) { ClearList(); };
  btnCancel->OnClick = [this](ui::TComponent*) { SetModalResult(ui::mrCancel); };

  RunGuarded(TGuard::Creation("TfrmCopyContact.FormCreate", ": "), [&] {
    // The opener holds the data module already; holding it here as well keeps the dialog
    // whole when it is opened on its own.
    dataAcquired_ = InitDataFiles(this);
    if (!dataAcquired_) return;
    apFile_.Open("ap", std::string(kSourceName).c_str(), __LINE__);
    extApFile_.Open("extap", std::string(kSourceName).c_str(), __LINE__);
    ExtApFilePtr = extApFile_.Handle();
    ExtApDataLen = kExtApRecordLength;
    fDoingDrivers = false;
    // Copy makes new contacts of the destination client: it is offered with the right to add
    // them, as the contact screen's Save is.
    bool view = false, add = false, edit = false, del = false;
    GetSecurityFlags(host_calls::GetCurrentAgency(), kSecurityClient, view, add, edit, del);
    btnCopy->SetEnabled(add);
  });
}

TfrmCopyContact::~TfrmCopyContact() { ReleaseResources(); }

void TfrmCopyContact::ReleaseResources() {
  apFile_.Close();
  extApFile_.Close();
  ExtApFilePtr = 0;
  if (dataAcquired_) {
    dataAcquired_ = false;
    FreeDataFiles();
  }
}

int TfrmCopyContact::Run(ui::TComponent* owner, std::string_view copyToClient, std::string_view defaultPhone1,
                         std::string_view defaultPhone2, char clientType, std::string* lastContact) {
  auto dialog = std::make_unique<TfrmCopyContact>(owner);
  dialog->strCopyToClient = std::string(copyToClient);
  dialog->strDefaultPhone1 = std::string(defaultPhone1);
  dialog->strDefaultPhone2 = std::string(defaultPhone2);
  dialog->cType = clientType == 'P' ? 'P' : 'C';
  const int result = dialog->ShowModal();
  if (lastContact != nullptr) *lastContact = dialog->ContactNum;
  return result;
}

void TfrmCopyContact::FromClick() {
  ui::TListColumn& fifth = lstList->Columns.at(kFifthColumn);
  if (rgFrom->ItemIndex() == 1) {
    fDoingDrivers = true;
    ApNumber1->SetText(strCopyToClient);
    fifth.Caption = "Named Insured";
  } else {
    fDoingDrivers = false;
    ApNumber1->SetText("");
    fifth.Caption = "Department";
  }
  ClientExit();
}

void TfrmCopyContact::ClearList() {
  lstList->Items.Clear();
  listedClient_.clear();
}

void TfrmCopyContact::ClientExit() {
  if (!ApNumber1->ValidData()) return;
  const std::string typed = Trim(ApNumber1->Text());
  if (StoredCode(typed, kClientWidth) != StoredCode(strCopyToClient, kClientWidth) || fDoingDrivers) {
    if (rgFrom->ItemIndex() == 0) ListContacts(typed);
    else if (rgFrom->ItemIndex() == 1) ListDrivers(typed);
    listedClient_ = ApNumber1->Text();
    return;
  }
  ClearList();
  ui::ShowMessage(std::string(kSelectDifferent) + (host_calls::GetChainAgyType() == 'M' ? "agent" : "client"));
}

namespace {

// OpenCandidates: pqPoint on a client's rows of a table (agency and client as bound values),
// open; the caller reads and closes it.
platform::pvdb::TPvQuery& OpenCandidates(const char* sql, std::string_view client) {
  pvdb::TPvQuery& q = DataFiles->pqPoint;
  q.Close();
  q.SetSQL(sql);
  q.ParamByName("agy").SetAsString(host_calls::GetCurrentAgency());
  q.ParamByName("clt").SetAsString(StoredCode(client, kClientWidth));
  if (!q.Active()) q.SetDatabaseName(sqlname);
  q.Open();
  return q;
}

}  // namespace

void TfrmCopyContact::ListContacts(std::string_view client) {
  lstList->Items.Clear();
  pvdb::TPvQuery& q = OpenCandidates("Select * from Contact where AgyCode = :agy and CltNum = :clt", client);
  for (q.First(); !q.Eof(); q.Next()) {
    ui::TListItem& row = lstList->Items.Add();
    row.Caption = q.FieldByName("Number").AsString();
    row.SubItems = {Trim(q.FieldByName("Name").AsString()), Trim(q.FieldByName("Address1").AsString()),
                    Trim(q.FieldByName("Phone1").AsString()), Trim(q.FieldByName("Department").AsString())};
  }
  q.Close();
}

void TfrmCopyContact::ListDrivers(std::string_view client) {
  lstList->Items.Clear();
  pvdb::TPvQuery& q = OpenCandidates("Select * from Driver2 where AgyCode = :agy and Client = :clt", client);
  for (q.First(); !q.Eof(); q.Next()) {
    ui::TListItem& row = lstList->Items.Add();
    row.Caption = q.FieldByName("SchedSeq").AsString();
    row.SubItems = {Trim(q.FieldByName("FirstName").AsString()) + " " + Trim(q.FieldByName("LastName").AsString()),
                    Trim(q.FieldByName("Addr1").AsString()), Trim(q.FieldByName("HomePhone").AsString()),
                    q.FieldByName("NamedInsured").AsString()};
  }
  q.Close();
}

void TfrmCopyContact::CopyClick() {
  const std::string agency = host_calls::GetCurrentAgency();
  // The listed client in its stored form, however its number was typed.
  const std::string client = StoredCode(listedClient_, kClientWidth);
  const bool drivers = rgFrom->ItemIndex() == 1;
  // The ticked rows that could not be copied, each with why; the person is told of them and
  // the dialog stays open.
  std::string missed;
  for (int i = 0; !client.empty() && i < lstList->Items.Count(); ++i) {
    ui::TListItem& row = lstList->Items[i];
    if (!row.Checked()) continue;
    const std::string shown = Trim(row.Caption) + " " + row.ColumnText(1);
    bool copied = false;
    if (!drivers) {
      if (!LocateContact(agency, client, row.Caption)) {
        missed += "\r\n" + shown + ": it was deleted by another user";
        continue;
      }
      copied = CopyContact();
    } else {
      const std::string seq = Trim(row.Caption);
      if (!AllDigits(seq) || seq.size() > 9) {
        host_calls::WriteDebugLog("Driver sequence [" + row.Caption + "] is not a number: skipped");
        missed += "\r\n" + shown + ": its schedule number is not a number";
        continue;
      }
      if (!LocateDriver(agency, client, row.ColumnText(kFifthColumn), std::stoi(seq))) {
        missed += "\r\n" + shown + ": it was deleted by another user";
        continue;
      }
      copied = CopyDriver();
    }
    // A contact that could not be stored whole ends the run; the dialog stays open with the
    // rows not yet copied still ticked.
    if (!copied) return;
    row.SetChecked(false);  // copied: a second Copy does not copy it again
  }
  if (!missed.empty()) {
    ui::ShowMessage(std::string(drivers ? kDriversNotCopied : kContactsNotCopied) + missed);
    return;
  }
  SetModalResult(ui::mrOk);
}

bool TfrmCopyContact::CopyContact() {
  pvdb::TPvTable& s = DataFiles->tblContactPoint;
  TNewContact c;
  c.name = s.FieldByName("Name").AsString();
  for (const char* column : kCopiedColumns) c.columns.emplace_back(column, s.FieldByName(column).AsValue());
  c.columns.emplace_back("IsPrimary", pvdb::Value(false));
  c.columns.emplace_back("IsAccounting", s.FieldByName("IsAccounting").AsValue());
  c.columns.emplace_back("ContactType", s.FieldByName("ContactType").AsValue());
  c.add1 = Trim(s.FieldByName("Address1").AsString());
  c.add2 = Trim(s.FieldByName("Address2").AsString());
  c.city = Trim(s.FieldByName("City").AsString());
  c.state = Trim(s.FieldByName("State").AsString());
  c.zip = Trim(s.FieldByName("ZipCode").AsString());
  c.dob = Trim(s.FieldByName("DOB").AsString());
  return WriteContact(c);
}

bool TfrmCopyContact::CopyDriver() {
  pvdb::TPvTable& d = DataFiles->tblDriverPoint;
  auto text = [&d](const char* column) { return d.FieldByName(column).AsString(); };
  TNewContact c;
  c.name = Trim(text("FirstName")) + " " + Trim(text("LastName"));
  const std::string addr1 = Trim(text("Addr1"));
  const std::string addr2 = Trim(text("Addr2"));
  const bool personal = cType == 'P';
  std::string work = Trim(text("WorkPhone"));
  if (work.empty()) work = personal ? strDefaultPhone2 : strDefaultPhone1;
  std::string home = Trim(text("HomePhone"));
  if (home.empty() && personal) home = strDefaultPhone1;
  // The birth date in the form the contact screen's date edit shows and stores (MM/dd/yyyy).
  const pvdb::TPvField& born = d.FieldByName("DateOfBirth");
  const std::string dob =
      born.IsNull() ? std::string() : platform::base::FormatDateTime("mm/dd/yyyy", born.AsDateTime());
  const pvdb::TPvField& active = d.FieldByName("Active");
  c.columns = {
      {"Address1", pvdb::Value(addr1)},
      {"Address2", pvdb::Value(addr2)},
      {"DefaultAddFrom", pvdb::Value(addr1.empty() && addr2.empty() ? 0 : 2)},
      {"City", pvdb::Value(text("City"))},
      {"City_big", pvdb::Value(text("City"))},
      {"State", pvdb::Value(text("State"))},
      {"ZipCode", pvdb::Value(text("PostalCode"))},
      {"Phone1", pvdb::Value(work)},
      {"Phone2", pvdb::Value(home)},
      {"Phone3", pvdb::Value(std::string())},
      {"Phone4", pvdb::Value(personal ? std::string() : strDefaultPhone2)},
      {"email", pvdb::Value(text("Email"))},
      {"PhoneExt", pvdb::Value(std::string())},
      {"Title", pvdb::Value(std::string())},
      {"Department", pvdb::Value(std::string())},
      {"SSN", pvdb::Value(DriverSSN(text("SocialSecurityNumber")))},
      {"DL", pvdb::Value(text("DriversLicenseNumber"))},
      {"DOB", pvdb::Value(dob)},
      {"Gender", pvdb::Value(GenderCode(text("Gender")))},
      {"MarStat", pvdb::Value(MaritalCode(text("MaritalStatus")))},
      {"Smokes", pvdb::Value(-1)},
      {"Occupation", pvdb::Value(text("Occupation"))},
      {"Employer", pvdb::Value(text("EmployedBy"))},
      {"Income", pvdb::Value(0.0)},
      {"NetWorth", pvdb::Value(0.0)},
      // A driver whose active flag is not known is taken as active.
      {"InactiveAcct", pvdb::Value(!active.IsNull() && active.AsInteger() == 0)},
      {"IsPrimary", pvdb::Value(false)},
      {"IsAccounting", pvdb::Value(false)},
      {"ContactType", pvdb::Value(std::string(" "))},
  };
  c.add1 = text("Addr1");
  c.add2 = text("Addr2");
  c.city = text("City");
  c.state = text("State");
  c.zip = text("PostalCode");
  c.dob = dob;
  return WriteContact(c);
}

bool TfrmCopyContact::ClientOnFile(const std::string& agency, const std::string& client) const {
  if (!apFile_.IsOpen()) return false;
  rApRec rec;
  return GetApEqual(apFile_.Handle(), true, ApKey(kApClient, agency, client), &rec) == 0;
}

bool TfrmCopyContact::WriteContact(const TNewContact& contact) {
  TContactKeywords keywords(strCopyToClient);
  const std::string agency = host_calls::GetCurrentAgency();
  const std::string client = StoredCode(strCopyToClient, kClientWidth);
  const std::string alpha = host_calls::vDoAlphaKey(Trim(contact.name.substr(0, std::min<size_t>(contact.name.size(), 25))), 'P');
  pvdb::TPvTable& table = DataFiles->ContactTable;
  OpenModuleTable(table);
  // Each contact copied is one save of the frame: its row, its "008" record and the client's
  // extra fields are stored whole or not at all, under the locks of the table database and
  // the record files, and only while its client is still on file.
  const std::string what = "Contact " + Trim(contact.name);
  std::vector<int16_t> recordFiles;
  for (const TScreenRecordFile* file : {&apFile_, &extApFile_}) {
    if (file->IsOpen()) recordFiles.push_back(static_cast<int16_t>(file->Handle()));
  }
  std::string number;
  // The opener may hold the table filtered to active contacts: a new row is looked for among
  // all of them while the copy runs, and the opener's filter comes back after.
  const bool filtered = table.Filtered();
  if (filtered) table.SetFiltered(false);
  TRecordSave save{
      .what = what,
      .locate = [] { return false; },
      .conflict = [&](bool) { return ClientOnFile(agency, client) ? std::string() : std::string(kClientGone); },
      .database = table.DatabaseName(),
      .recordFiles = recordFiles,
      .write = [&](TStoreRun& run, bool) { return WriteContactIn(run, contact, agency, client, alpha, number); },
      .audit =
          [&](bool) {
            ContactNum = host_calls::LeftPad(number, static_cast<int32_t>(kClientWidth));
            WriteExtendedLog("Added Contact " + ContactNum + " from " + listedClient_, "", strCopyToClient);
          },
  };
  const bool stored = RunRecordSave(save);
  if (filtered) table.SetFiltered(true);
  return stored;
}

bool TfrmCopyContact::WriteContactIn(TStoreRun& run, const TNewContact& contact, const std::string& agency,
                                     const std::string& client, const std::string& alpha, std::string& number) {
  pvdb::TPvTable& table = DataFiles->ContactTable;
  // The row and the "008" record claim the number together, insert-only: a number another
  // workstation took first, in the table or in the record file, gives way to the next one.
  const auto postRow = [&](const std::string& n) {
    return PostNewContactRow(table, [&] {
      table.FieldByName("AutoID").SetAsInteger(0);
      table.FieldByName("AgyCode").SetAsString(agency);
      table.FieldByName("CltNum").SetAsString(client);
      table.FieldByName("Number").SetAsString(n);
      table.FieldByName("Name").SetAsString(contact.name);
      table.FieldByName("Alpha").SetAsString(alpha);
      for (const auto& [column, value] : contact.columns) table.FieldByName(column).SetValue(value);
    });
  };
  const auto locateRow = [&table, agency, client](const std::string& n) {
    return table.Locate("AgyCode;CltNum;Number", {agency, client, n});
  };
  const auto fill = [&](const std::string& n, rExtApRec& rec) {
    FillContactExtAp(rec, kExtClientContact, agency, client, n, alpha,
                     {contact.name, contact.add1, contact.add2, contact.city, contact.state, contact.zip});
    host_calls::WriteDebugLog("EXTAP Rec: [" + ExtApImage(rec) + "]");
  };
  int16_t status = kStatusFileNotOpen;
  try {
    // A record file that did not open answers its inserts with 3.
    status = ClaimContactIn(run, table, ClientContactNumbering(table, agency, client), postRow, locateRow,
                            static_cast<int16_t>(ExtApFilePtr), fill, number);
  } catch (const std::exception& e) {
    ReportUnsavedContact(table, e);
    return false;
  }
  if (status == kNoItemNumber || status == kStatusDuplicateKey) {
    ReportNoContactNumber("client " + client);
    return false;
  }
  if (status != 0) {
    ReportContactRecordFailure(extApFile_, status);
    return false;
  }
  // The fields belong to the destination client, named outright whatever client the main
  // program holds as its current one.
  StoreContactExtraFieldsIn(run, host_calls::LeftPad(number, static_cast<int32_t>(kClientWidth)), contact.name,
                            contact.dob, Trim(strCopyToClient));
  return true;
}

}  // namespace profiles
