// The rules every record screen shares, checked on each screen from one table: the screen's
// export called as the main program calls it, on a sample record, a person's actions scripted,
// then what reached every store (rows, "ap" and "extap" records, extra fields), the audit
// trail and the logs. A rule that does not fit a screen is left out by its case. Each screen's
// own test file keeps what only that screen does.
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <deque>
#include <functional>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/base/cleanup.h"
#include "platform/base/stored_code.h"
#include "platform/base/text.h"
#include "platform/host/agency/agency_data.h"
#include "platform/host/extra_fields.h"
#include "platform/host/host_files.h"
#include "platform/pvdb/databases.h"
#include "platform/pvdb/table.h"
#include "platform/ui/list_view.h"
#include "platform/ui/user_input.h"
#include "platform/winenv/files.h"
#include "platform/winenv/paths.h"
#include "profiles/core/rights.h"
#include "profiles/screens/codes/attach_tags_screen.h"
#include "profiles/screens/frame/maint_screen.h"
#include "profiles/screens/frame/record_file_holder.h"
#include "profiles/screens/frame/screen_test_fixture.h"
#include "profiles/screens/frame/store_run.h"
#include "profiles/screens/maintenance/agency_screen.h"
#include "profiles/screens/maintenance/bank_screen.h"
#include "profiles/screens/maintenance/class_screen.h"
#include "profiles/screens/maintenance/company_screen.h"
#include "profiles/screens/maintenance/department_screen.h"
#include "profiles/screens/maintenance/gl_screen.h"
#include "profiles/screens/maintenance/producer_screen.h"
#include "profiles/screens/maintenance/sub_class_screen.h"
#include "profiles/screens/maintenance/transaction_screen.h"
#include "profiles/screens/maintenance/vendor_screen.h"
#include "testkit/brief_reader.h"
#include "testkit/stock_sqlite.h"

namespace profiles {
namespace {

namespace ui = platform::ui;
namespace host = platform::host;
namespace agency = platform::host::agency;
using platform::base::StoredCode;
using platform::base::Trim;
using testing::ControlText;
using ui::TForm;
using Key = std::vector<std::pair<std::string, std::string>>;

// How a screen's export is called: one code (ShowBankProfile), a parent's code and an item
// number (ShowContactProfile), or a kind letter and a code (ShowStatusTypeProfile).
enum class Shape { kOne, kItem, kKind };

// What only the maintenance screens have: their constants, the other agency's profile, the
// tool hints.
struct TMaintCase {
  const TMaintScreenConstants* constants;
  agency::ProfileKind kind;
  const char* otherCode;  // agency 02's profile that must stay as it is
  const char* otherName;
  const char* findHint;
  const char* addHint;
  const char* historyHint;
  // An extra field the save writes (the profile's code its key, within its agency), which the
  // screen does not show from that field where it shows one it writes.
  const char* savedField;
};

// A record screen of the table on one record of the sample's agency 01.
struct TRecordCase {
  const char* name;
  Shape shape = Shape::kOne;
  const char* exportName;
  const char* parent = "";  // kItem: the parent's code; kKind: the kind letter
  const char* code;         // the record's code as the sample stores it, without blanks
  size_t width;             // the widest form of the code the export's caller passes
  const char* caption;      // the screen's caption on the record
  const char* field;        // a text field a person edits
  const char* shown;        // what it shows of the record
  const char* exitButton = "btnExit";
  const char* addButton = "btnAdd";
  bool closeBox = true;      // the window has a close box (whose query asks as Exit does)
  const char* exitQuestion;  // asked on leaving with an edit; nullptr: never asked
  const char* saveRefused;   // a refused save's message up to its reason
  const char* deleteRefused;
  const char* deleteQuestion;
  bool deleteNeedsPassword = false;
  // Where the record lives: its row (table, key columns, the field's column) and how many
  // audit records a save writes.
  const char* table;
  Key key;
  const char* column;
  size_t audits = 0;
  // The record file written with the row ("ap", "extap"), and what a refused write shows: a
  // fatal error holding the text, or a box of it; nullptr: no record file.
  const char* recordFile = nullptr;
  const char* recordRefused = nullptr;
  bool recordRefusedFatal = true;
  // The beginning of what a post the table refuses shows; nullptr: the record has no row.
  const char* postRefused = nullptr;
  // The rights item that opens the screen, rights without the view right, and what the
  // export says then; nullptr: the screen's rights are its own test's.
  const char* rightsItem = nullptr;
  const char* refusingRights = "DEA-";
  const char* denied = "Access Denied.";
  // The code field ("": the maintenance screen's number control), and the question a typed
  // stored code over a new record's edits asks (nullptr: it loads at once, as on the status
  // screens, where a new status has no code of its own to be saved under); no code field:
  // the typed-code rules are left out.
  const char* codeField = nullptr;
  const char* typedCodeQuestion = nullptr;
  // Why a rule is left out of the case, as the screen's own description rules it out: no
  // code field a person types, no audit record, no record file.
  const char* whyNoCodeField = "no code field";
  const char* whyNoAudit = "no audit trail";
  const char* whyNoRecordFile = "no record file";
  const char* whyNoRights = "rights tested by the screen's own tests";
  // The save writes extra fields of the record or its parent (the maintenance screens' always).
  bool extraFields = false;
  // A table a save writes after the record's own stores (the contacts that take a client's
  // new address), and the beginning of what a post it refuses shows; nullptr: the save has no
  // such write.
  const char* followOnTable = nullptr;
  const char* followOnRefused = nullptr;
  const TMaintCase* maint = nullptr;
  // via: scripts the screens a person goes through to reach this one (their Exit after it).
  void (*via)(ui::ScriptedDriver& script) = nullptr;
  // prepare: what the screen needs of the machine (at the product root) beyond the sample.
  void (*prepare)(testkit::TempMachine& machine, const std::string& root) = nullptr;
  // A record kept in a record file rather than a row: another workstation's change and
  // delete of it, and its field as stored.
  void (*changeElsewhere)(const std::string& text) = nullptr;
  void (*deleteElsewhere)() = nullptr;
  std::string (*stored)() = nullptr;
  // Another stored record of the same parent and what the field shows of it: a code typed
  // over the record shown names it (every case with a code field has one).
  const char* secondCode = nullptr;
  const char* secondShown = nullptr;
  // The record file's own bytes changed by another workstation, the row left as it is
  // (nullptr: the record file is the record itself, or there is none).
  void (*recordChangeElsewhere)(const TRecordCase& c) = nullptr;
  // The row is the main program's, written after the record file: it logs its own refusal,
  // and its journal shows the attempt.
  bool rowByMainProgram = false;
  // show: what a person does on the screen as it opens to bring the record up (nullptr: it
  // opens on it): the user-codes screen opens on no code, the tag screen on no tag, the login
  // dialog on no operator.
  void (*show)(TForm& f) = nullptr;
  // The buttons that save and delete; a second delete question, answered Yes too (nullptr:
  // none); the box every stored save shows (nullptr: none).
  const char* saveButton = "btnSave";
  const char* deleteButton = "btnDelete";
  const char* deleteAgain = nullptr;
  const char* savedBox = nullptr;
  // typedCode: the record's code as a person types it in the code field (nullptr: code, where
  // the export's code is the record's own).
  const char* typedCode = nullptr;
  // What a person puts into the field (an edit; another workstation's value): numbers where
  // the field takes numbers. edit / read: how text is put into the field and what it shows
  // (nullptr: typed into it / its text).
  const char* mine = "Mine";
  const char* theirs = "Theirs";
  void (*edit)(const TForm& f, const std::string& text) = nullptr;
  std::string (*read)(const TForm& f) = nullptr;
  // notOnFileQuestion: the question a typed code not on file over edits asks, where a typed
  // stored code over a new record's edits asks none (typedCodeQuestion nullptr).
  const char* notOnFileQuestion = nullptr;
  // Why more rules are left out, as the screen's own description rules them out (nullptr: they
  // are not): the export takes no code of the record, the screen has no delete, no Create New;
  // leaving never asks; a typed code asks nothing.
  const char* whyOneCodeForm = nullptr;
  const char* whyNoDelete = nullptr;
  const char* whyNoCreateNew = nullptr;
  const char* whyNoSaveQuestion = "leaving never asks";
  const char* whyNoTypedCodeQuestion = "a typed code loads at once";
  // A record kept under a parent (a client's contact or insured, a company's contact, an
  // insured's risk location): the parent's "ap" record, or deleteParent, another
  // workstation's delete of a parent kept otherwise; and what a save under it once it is gone
  // says (nullptr: no parent whose deletion a save must find).
  agency::ProfileKind parentKind = agency::kClient;
  void (*deleteParent)() = nullptr;
  const char* parentGone = nullptr;
  const char* whyNoParent = "a profile of its own: no parent record holds it";
};

void PrintTo(const TRecordCase& c, std::ostream* os) { *os << c.name; }

// The subclass is its "extap" record, its name at 37 for 25. SubClassRecord: the record as
// stored (empty when there is none); put, when given, then does another workstation's change
// of it (put answers true: the record is updated) or delete (false).
std::string SubClassRecord(bool (*put)(std::string& record) = nullptr) {
  const int32_t h = KettrelOapi();
  std::string record;
  if (btrOpen(h, "", host::IndexEntry("extap").c_str(), 1, 1, 0) == 0) {
    std::string buffer(138, '\0');
    std::string key = agency::AgencyData::ExtApKeyOf(agency::kSubClass, "01", "001", "1");
    key.resize(19, ' ');
    int32_t len = 138;
    if (btrGetEqual(h, buffer.data(), &len, key.data(), 0, 0) == 0) {
      record = buffer.substr(0, static_cast<size_t>(len));
      if (put != nullptr) {
        if (put(buffer)) {
          EXPECT_EQ(btrUpdate(h, buffer.data(), &len), 0);
        } else {
          EXPECT_EQ(btrDelete(h), 0);
        }
      }
    }
    btrClose(h);
  }
  btrDestroy(h);
  return record;
}
// StoredSubClassName: the name as the screen reads it: up to its zero byte (a shorter name
// is written zero-terminated over the one before).
std::string StoredSubClassName() {
  const std::string record = SubClassRecord();
  if (record.size() < 62) return std::string();
  const std::string name = record.substr(37, 25);
  return Trim(name.substr(0, name.find('\0')));
}

// ChangeRecordElsewhere: another workstation writes text at offset into the record of key in
// the record file ("ap", "extap") of length bytes.
void ChangeRecordElsewhere(const char* file, std::string key, size_t length, size_t offset, const std::string& text) {
  const int32_t h = KettrelOapi();
  ASSERT_EQ(btrOpen(h, "", host::IndexEntry(file).c_str(), 1, 1, 0), 0);
  std::string buffer(length, '\0');
  key.resize(19, ' ');
  auto len = static_cast<int32_t>(length);
  EXPECT_EQ(btrGetEqual(h, buffer.data(), &len, key.data(), 0, 0), 0);
  buffer.replace(offset, text.size(), text);
  EXPECT_EQ(btrUpdate(h, buffer.data(), &len), 0);
  btrClose(h);
  btrDestroy(h);
}

// DeleteRecordElsewhere: another workstation deletes the record of key from the record file
// ("ap", "extap").
void DeleteRecordElsewhere(const char* file, std::string key) {
  const int32_t h = KettrelOapi();
  ASSERT_EQ(btrOpen(h, "", host::IndexEntry(file).c_str(), 1, 1, 0), 0);
  key.resize(19, ' ');
  std::string buffer(160, '\0');
  auto len = static_cast<int32_t>(buffer.size());
  EXPECT_EQ(btrGetEqual(h, buffer.data(), &len, key.data(), 0, 0), 0);
  EXPECT_EQ(btrDelete(h), 0);
  btrClose(h);
  btrDestroy(h);
}

// ChangeApAlphaElsewhere: another workstation sets the alpha code of a maintenance case's
// (or the client's) "ap" record to "BBB", its row left as it is.
void ChangeApAlphaElsewhere(const TRecordCase& c) {
  const agency::ProfileKind kind = c.maint != nullptr ? c.maint->kind : agency::kClient;
  ChangeRecordElsewhere("ap", agency::AgencyData::ApKeyOf(kind, "01", c.code), 160, 19, "BBB   ");
}

// ChangeExtApNameElsewhere: another workstation changes the name in the "extap" record of an
// item case (a contact or an insured under its parent), its row left as it is.
void ChangeExtApNameElsewhere(const TRecordCase& c) {
  const std::string_view table = c.table;
  const agency::ItemKind kind = table == "CmpCont"   ? agency::kCompanyContact
                                : table == "Insured" ? agency::kNamedInsured
                                                     : agency::kContact;
  ChangeRecordElsewhere("extap", agency::AgencyData::ExtApKeyOf(kind, "01", c.parent, c.code), 138, 37, "Theirs");
}

// Maint: a maintenance screen's case on agency 01's profile code (the sample's numbers).
TRecordCase Maint(const char* name, const TMaintCase& m, const char* exportName, const char* code, size_t width,
                  const char* caption, const char* field, const char* shown, const char* table,
                  const char* secondCode, const char* secondShown, bool deleteNeedsPassword = false) {
  const TMaintScreenConstants& k = *m.constants;
  const std::string kind(k.historyTitle);
  static std::deque<std::string> texts;  // the cases' composed texts, kept for the program
  const auto keep = [](std::string s) { return texts.emplace_back(std::move(s)).c_str(); };
  TRecordCase c{.name = name,
                .exportName = exportName,
                .code = code,
                .width = width,
                .caption = caption,
                .field = field,
                .shown = shown,
                .exitQuestion = k.saveQuestion.data(),
                .saveRefused = keep(kind + " was not saved: "),
                .deleteRefused = keep(kind + " was not deleted: "),
                .deleteQuestion = k.deleteQuestion.data(),
                .deleteNeedsPassword = deleteNeedsPassword,
                .table = table,
                .key = m.kind == agency::kAgency ? Key{{"AgyCode", code}} : Key{{"AgyCode", "01"}, {"Number", code}},
                .column = m.kind == agency::kAgency ? "AgencyName" : "Name",
                .audits = 1,
                .recordFile = "ap",
                .recordRefused = "(00) Unable to udpate ap file ",
                .postRefused = keep(kind + " was not saved: "),
                .rightsItem = k.rightsItem.data(),
                .codeField = "",  // the screen's own number control
                .typedCodeQuestion = k.saveQuestion.data(),
                .maint = &m,
                .secondCode = secondCode,
                .secondShown = secondShown};
  return c;
}

const TMaintCase kProducer{&kProducerScreen, agency::kProducer, "ADM", "Lakeside Administrator",
                           "Find - Find a producer.", "Create New - Create a new producer profile.",
                           "History - View producer profile history.", "0020230"};
const TMaintCase kBank{&kBankScreen, agency::kBank, "001", "Lakeshore Bank", "Find - Find a bank.",
                       "Create New - Create a new bank profile.", "History - View bank profile history.", "0090525"};
const TMaintCase kDepartment{&kDepartmentScreen, agency::kDepartment, "01", "All Lines", "Find - Find a department.",
                             "Create New - Create a new department profile.",
                             "History - View department profile history.", "0050070"};
const TMaintCase kTransaction{&kTransactionScreen, agency::kTransaction, "001", "New Business",
                              "Find - Find a transaction.", "Create New - Create a new transaction profile.",
                              "History - View transaction history.", "0070706"};
const TMaintCase kClass{&kClassScreen, agency::kClass, "001", "Boats", "Find - Find a class.",
                        "Create New - Create a new class profile.", "History - View class profile history.", "0060610"};
const TMaintCase kGL{&kGLScreen, agency::kGLAccount, "1000", "Operating Cash", "Find - Find a general ledger.",
                     "Create New - Create a new general ledger profile.", "History - View general ledger history.", "0080156"};
const TMaintCase kAgency{&kAgencyScreen, agency::kAgency, "02", "Lakeside Agency", "Find - Find an agency.",
                         "Create New - Create a new agency.", "History - View agency profile history.", "0040408"};
const TMaintCase kVendor{&kVendorScreen, agency::kVendor, "003", "Lake Printing", "Find - Find a vendor.",
                         "Create New - Create a new vendor profile.", "History - View vendor profile history.", "0030242"};
const TMaintCase kCompany{&kCompanyScreen, agency::kCompany, "004", "Great Lakes Marine Insurance",
                          "Find - Find a company.", "Create New - Create a new company profile.",
                          "History - View company profile history.", "0030231"};

constexpr const char* kContactExit = "You have changed this Contact. Do you want to save before exiting?";
constexpr const char* kStatusExit = "You have changed this item. Do you want to save before exiting?";
constexpr const char* kUserCodeQuestion = "You have changed this User Code 1. Do you want to save changes?";

// DeleteRowsElsewhere: another workstation deletes every row of table whose key columns hold
// the values given (trimmed); answers how many.
int DeleteRowsElsewhere(const std::string& table, const Key& key) {
  platform::pvdb::TPvTable t("otherWorkstation");
  t.SetDatabaseName(host::IndexEntry("riskdb"));
  t.SetTableName(table);
  t.Open();
  int deleted = 0;
  t.First();
  while (!t.Eof()) {
    bool match = true;
    for (const auto& [column, value] : key) match = match && Trim(t.FieldByName(column).AsString()) == value;
    if (match) {
      t.Delete();
      ++deleted;
    } else {
      t.Next();
    }
  }
  t.Close();
  return deleted;
}

// DeleteRatesElsewhere: another workstation deletes every tier of agency 01's company 5.
void DeleteRatesElsewhere() { EXPECT_GT(DeleteRowsElsewhere("RateTbl", {{"AgyCode", "01"}, {"CmpCode", "5"}}), 0); }

// DeleteCompanyElsewhere: another workstation deletes agency 01's company 5: its row and its
// "ap" record.
void DeleteCompanyElsewhere() {
  EXPECT_EQ(DeleteRowsElsewhere("Company", {{"AgyCode", "01"}, {"Number", "5"}}), 1);
  DeleteRecordElsewhere("ap", agency::AgencyData::ApKeyOf(agency::kCompany, "01", "5"));
}

// ListedRate: the premium-finance list's first rate as a number ("18.500%" -> "18.5").
std::string ListedRate(const TForm& f) {
  const auto& list = static_cast<const ui::TListView&>(ui::FindControl(f, "lstPremList"));
  if (list.Items.Count() == 0) return "";
  std::string rate = list.Items[0].ColumnText(2);
  if (!rate.empty() && rate.back() == '%') rate.pop_back();
  if (rate.find('.') != std::string::npos) {
    while (!rate.empty() && rate.back() == '0') rate.pop_back();
    if (!rate.empty() && rate.back() == '.') rate.pop_back();
  }
  return rate;
}

std::vector<TRecordCase> Cases() {
  std::vector<TRecordCase> cases = {
      Maint("Producer", kProducer, "ShowPrdProfile", "ADM", 3, "Producer Maintenance", "edtPrdName", "Administrator",
            "Producer", "JD", "Jane Doe"),
      Maint("Bank", kBank, "ShowBankProfile", "1", 3, "Bank Maintenance", "edtBankName", "First National Bank",
            "Bank", "2", "Prairie Savings"),
      Maint("Department", kDepartment, "ShowDptProfile", "1", 2, "Department Maintenance", "edtDptName",
            "Personal Lines", "Department", "2", "Commercial Lines"),
      Maint("Transaction", kTransaction, "ShowTrnProfile", "2", 3, "Transaction Maintenance", "edtTrnName", "Renewal",
            "Trans", "1", "New Business"),
      Maint("Class", kClass, "ShowClsProfile", "1", 3, "Class Maintenance", "edtClsName", "Auto", "ClassTypes", "2",
            "Homeowners"),
      Maint("GLAccount", kGL, "ShowGLProfile", "1000", 4, "General Ledger (G/L) Maintenance", "edtGLName",
            "Cash in Bank", "GLCodes", "1130", "Premiums Receivable", true),
      Maint("Agency", kAgency, "ShowAgyProfile", "01", 2, "Agency Maintenance", "edtAgyName", "Main Street Agency",
            "Agency", "02", "Lakeside Agency", true),
      Maint("Vendor", kVendor, "ShowVendorProfile", "6", 3, "Vendor Maintenance", "edtVendorName", "Office Supply Co",
            "Vendor", "9", "Second Vendor"),
      Maint("Company", kCompany, "ShowCmpProfile", "7", 3, "Company Profile", "edtCmpName", "Beacon Mutual", "Company",
            "5", "Acme Insurance Company"),
  };
  // The "ap" record alone changed elsewhere: its alpha code, which on the transaction, class
  // and department screens lives only there and in an extra field.
  for (TRecordCase& c : cases) c.recordChangeElsewhere = ChangeApAlphaElsewhere;
  cases[7].prepare = [](testkit::TempMachine&, const std::string&) {
    agency::AgencyData d;  // a second vendor of agency 01
    d.Profile(agency::kVendor, "01", "009", "Second Vendor");
    EXPECT_EQ(d.Build(), "");
  };
  cases[7].refusingRights = "---V";  // the vendor screen opens only with the edit right
  cases[8].exitButton = "RzToolButton11";
  cases[8].prepare = [](testkit::TempMachine& machine, const std::string& root) {
    machine.WriteFile(root + "\\CmpPolList.pcf", "[Portal]\r\nUseAgentID=No\r\n");  // the policy-view list
  };
  cases.push_back({.name = "Client",
                   .exportName = "ShowAgentProfile",
                   .code = "17",
                   .width = 6,
                   .caption = "Client: Smith, John",
                   .field = "fldAgentCity",
                   .shown = "Springfield",
                   .addButton = "btnNew",
                   .closeBox = false,
                   .exitQuestion = "You have changed this Client. Do you want to save before exiting?",
                   .saveRefused = "Client was not saved: ",
                   .deleteRefused = "Client was not deleted: ",
                   .deleteQuestion = "Are you sure? Delete this Client?",
                   .table = "Customer",
                   .key = {{"AgyCode", "01"}, {"Number", "17"}},
                   .column = "City",
                   .audits = 1,
                   .recordFile = "ap",
                   .recordRefused = "(00) Unable to update ap file ",
                   .postRefused = "Client was not saved: ",
                   .rightsItem = "511",
                   .codeField = "fldAgentNum",
                   .typedCodeQuestion = "You have changed this Client. Do you want to save before changing?",
                   .followOnTable = "Contact",  // Mary Smith takes the client's mailing address
                   .followOnRefused = "Client was not saved: its contacts could not take the new address: ",
                   .secondCode = "18",
                   .secondShown = "Springfield",
                   .recordChangeElsewhere = ChangeApAlphaElsewhere});
  cases.push_back({.name = "Contact",
                   .shape = Shape::kItem,
                   .exportName = "ShowContactProfile",
                   .parent = "17",
                   .code = "1",
                   .width = 6,
                   .caption = "Contacts",
                   .field = "fldName",
                   .shown = "Mary Smith",
                   .exitButton = "bntExit",
                   .exitQuestion = kContactExit,
                   .saveRefused = "Contact was not saved: ",
                   .deleteRefused = "Contact was not deleted: ",
                   .deleteQuestion = "Are you sure? Delete this contact?",
                   .table = "Contact",
                   .key = {{"AgyCode", "01"}, {"CltNum", "17"}, {"Number", "1"}},
                   .column = "Name",
                   .recordFile = "extap",
                   .recordRefused = "Unable to udpate extap file ",
                   .postRefused = "Contact was not saved: ",
                   .rightsItem = "511",
                   .denied = "You are not authorized for this function.",
                   .whyNoCodeField = "the contact number is shown, never typed: a new contact takes its number when it is saved",
                   .whyNoAudit = "a contact's save writes the extended log, no audit record",
                   .extraFields = true,  // contact 1's birth date in the client's extra fields
                   .recordChangeElsewhere = ChangeExtApNameElsewhere,
                   .parentKind = agency::kClient,
                   .parentGone = "its client 17 was deleted by another user"});
  cases.push_back({.name = "CompanyContact",
                   .shape = Shape::kItem,
                   .exportName = "ShowCmpContactProfile",
                   .parent = "5",
                   .code = "1",
                   .width = 6,
                   .caption = "Contacts",
                   .field = "fldName",
                   .shown = "Pat Underwriter",
                   .exitQuestion = kContactExit,
                   .saveRefused = "Contact was not saved: ",
                   .deleteRefused = "Contact was not deleted: ",
                   .deleteQuestion = "Are you sure? Delete this contact?",
                   .table = "CmpCont",
                   .key = {{"AgyCode", "01"}, {"CmpNum", "5"}, {"Number", "1"}},
                   .column = "Name",
                   .recordFile = "extap",
                   .recordRefused = "Unable to udpate extap file ",
                   .postRefused = "Contact was not saved: ",
                   .rightsItem = "513",
                   .denied = "You are not authorized for this function.",
                   .whyNoCodeField = "the contact number is shown, never typed: a new contact takes its number when it is saved",
                   .whyNoAudit = "a company contact's save writes no audit record",
                   .recordChangeElsewhere = ChangeExtApNameElsewhere,
                   .parentKind = agency::kCompany,
                   .parentGone = "its company 5 was deleted by another user"});
  cases.push_back({.name = "NamedInsured",
                   .shape = Shape::kItem,
                   .exportName = "ShowNIProfile",
                   .parent = "17",
                   .code = "1",
                   .width = 6,
                   .caption = "Insureds",
                   .field = "fldInsName",
                   .shown = "John and Mary Smith",
                   .addButton = "btnNew",
                   .closeBox = false,
                   .exitQuestion = "You have changed this Insured. Do you want to save before exiting?",
                   .saveRefused = "Insured was not saved: ",
                   .deleteRefused = "Insured was not deleted: ",
                   .deleteQuestion = "Are you sure? Delete this insured?",
                   .table = "Insured",
                   .key = {{"AgyCode", "01"}, {"CltNum", "17"}, {"Number", "1"}},
                   .column = "Name",
                   .audits = 1,
                   .recordFile = "extap",
                   .recordRefused = "Unable to udpate extap file ",
                   .postRefused = "Insured was not saved: ",
                   .whyNoCodeField = "the insured number is shown, never typed: a new insured takes its number when saved",
                   .whyNoRights = "ShowNIProfile asks no rights: whoever may open the client may keep its insureds",
                   .recordChangeElsewhere = ChangeExtApNameElsewhere,
                   .parentKind = agency::kClient,
                   .parentGone = "its client 17 was deleted by another user"});
  cases.push_back({.name = "RiskLocation",
                   .shape = Shape::kItem,
                   .exportName = "ShowNIProfile",
                   .parent = "17",
                   .code = "1",  // the insured: its location 1 is opened from its list
                   .width = 6,
                   .caption = "Risk Locations",
                   .field = "fldName",
                   .shown = "Home",
                   .addButton = "btnNew",
                   .closeBox = false,
                   .exitQuestion = "You have changed this risk location. Do you want to save before exiting?",
                   .saveRefused = "Risk location was not saved: ",
                   .deleteRefused = "Risk location was not deleted: ",
                   .deleteQuestion = "Are you sure? Delete this location?",
                   .table = "RiskLoc",
                   .key = {{"AgyCode", "01"}, {"CltNum", "17"}, {"InsNum", "1"}, {"Number", "1"}},
                   .column = "Name",
                   .postRefused = "Risk location was not saved: ",
                   .whyNoCodeField = "the location number is shown, never typed: a new location takes its number when saved",
                   .whyNoAudit = "a risk location writes no audit record",
                   .whyNoRecordFile = "a risk location lives only in its table",
                   .whyNoRights = "the risk locations are opened from the insureds screen, which asks no rights",
                   .via = [](ui::ScriptedDriver& script) {
                     script.ExpectForm("Insureds", [](TForm& f) {
                       testing::SelectPage(f, "PageControl1", "Risk Locations");
                       ui::UserDblClick(f, "RLGrid", "1");
                       UserClick(f, "btnExit");
                     });
                   },
                   // The insured deleted whole: its row, its records, its locations.
                   .deleteParent =
                       [] {
                         EXPECT_GT(DeleteRowsElsewhere("RiskLoc", {{"AgyCode", "01"}, {"CltNum", "17"}, {"InsNum", "1"}}), 0);
                         EXPECT_EQ(DeleteRowsElsewhere("Insured", {{"AgyCode", "01"}, {"CltNum", "17"}, {"Number", "1"}}), 1);
                         DeleteRecordElsewhere("extap", agency::AgencyData::ExtApKeyOf(agency::kNamedInsured, "01", "17", "1"));
                       },
                   .parentGone = "its insured 1 was deleted by another user"});
  cases.push_back({.name = "SubClass",
                   .shape = Shape::kItem,
                   .exportName = "ShowSubClassProfile",
                   .parent = "1",
                   .code = "1",
                   .width = 6,
                   .caption = "Sub Class Codes for [Auto]",
                   .field = "fldName",
                   .shown = "Private Passenger",
                   .exitQuestion = nullptr,
                   .saveRefused = "Subclass was not saved: ",
                   .deleteRefused = "Subclass was not deleted: ",
                   .deleteQuestion = "Are you sure? Delete this Subclass?",
                   .table = "SubClass",
                   .key = {{"AgyCode", "01"}, {"ClsNum", "1"}, {"Number", "1"}},
                   .column = "Name",
                   .recordFile = "extap",
                   .recordRefused = "Error 2 inserting sub class record",
                   .recordRefusedFatal = false,
                   // The subclass table of the risk definitions follows the record.
                   .postRefused = "Subclass was not saved: the subclass table did not take it",
                   .codeField = "fldNumber",
                   .typedCodeQuestion = kSubClassSaveQuestion.data(),
                   .changeElsewhere =
                       [](const std::string& text) {
                         static std::string name;
                         name = text;
                         name.resize(25, ' ');
                         EXPECT_FALSE(SubClassRecord([](std::string& r) { return !r.replace(37, 25, name).empty(); })
                                          .empty());
                       },
                   .deleteElsewhere = [] { EXPECT_FALSE(SubClassRecord([](std::string&) { return false; }).empty()); },
                   .stored = StoredSubClassName,
                   .secondCode = "2",
                   .secondShown = "Motorcycle",
                   .rowByMainProgram = true,
                   .parentKind = agency::kClass,
                   .parentGone = "its class 1 was deleted by another user"});
  cases.push_back({.name = "StatusType",
                   .shape = Shape::kKind,
                   .exportName = "ShowStatusTypeProfile",
                   .parent = "D",
                   .code = "1",
                   .width = 3,
                   .caption = "Maintain Types",
                   .field = "fldName",
                   .shown = "Open",
                   .exitQuestion = kStatusExit,
                   .saveRefused = "Status was not saved: ",
                   .deleteRefused = "Status was not deleted: ",
                   .deleteQuestion = "Delete current profile item?",
                   .table = "StatusType",
                   .key = {{"StatType", "D"}, {"Number", "1"}},
                   .column = "Desc",
                   .postRefused = "Status was not saved: ",
                   .codeField = "fldCode",
                   .secondCode = "2",
                   .secondShown = "Done",
                   .whyNoParent = "a status type's kind is a letter of the screen, no record another workstation deletes"});
  cases.push_back({.name = "SubmissionStatus",
                   .exportName = "ShowSubStatProfile",
                   .code = "1",
                   .width = 3,
                   .caption = "Submission Status",
                   .field = "fldName",
                   .shown = "Quoted",
                   .exitQuestion = kStatusExit,
                   .saveRefused = "Status was not saved: ",
                   .deleteRefused = "Status was not deleted: ",
                   .deleteQuestion = "Delete current profile item?",
                   .table = "SubStat",
                   .key = {{"AgyCode", "99"}, {"Number", "1"}},
                   .column = "Title",
                   .postRefused = "Status was not saved: ",
                   .codeField = "fldCode",
                   .secondCode = "2",
                   .secondShown = "Bound"});
  cases.push_back({.name = "UserCode",
                   .exportName = "ShowUserCode",
                   .code = "AA",
                   .width = 2,
                   .caption = "Edit User Codes",
                   .field = "fldName",
                   .shown = "Preferred",
                   .addButton = "btnNew",
                   .exitQuestion = kUserCodeQuestion,
                   .saveRefused = "User Code 1 was not saved: ",
                   .deleteRefused = "User Code 1 was not deleted: ",
                   .deleteQuestion = "Delete current User Code 1 item?",
                   .table = "UserCodes",
                   .key = {{"AgyCode", "01"}, {"UserType", "1"}, {"UserCode", "AA"}},
                   .column = "UserDesc",
                   .postRefused = "User Code 1 was not saved: ",
                   .codeField = "fldCode",
                   // A new code has no code of its own to be saved under: a typed stored one loads.
                   .typedCodeQuestion = nullptr,
                   .whyNoAudit = "a user code's save writes no audit record",
                   .whyNoRecordFile = "a user code lives only in its table",
                   .whyNoRights = "ShowUserCode asks no rights: the screen turns Save and Delete off without them",
                   .prepare =
                       [](testkit::TempMachine&, const std::string&) {
                         agency::AgencyData d;  // a second code of the kind
                         d.Row("UserCodes",
                               {{"AgyCode", "01"}, {"UserType", "1"}, {"UserCode", "CC"}, {"UserDesc", "Gold"}});
                         EXPECT_EQ(d.Build(), "");
                       },
                   .secondCode = "CC",
                   .secondShown = "Gold",
                   .show =
                       [](TForm& f) {
                         UserType(f, "fldCode", "AA");
                         UserFocus(static_cast<ui::TWinControl&>(ui::FindControl(f, "fldName")));
                       },
                   .savedBox = "User Code 1 saved",
                   .notOnFileQuestion = kUserCodeQuestion,
                   .whyOneCodeForm = "ShowUserCode takes no code: the screen opens on none and a code is typed",
                   .whyNoParent = "a user code's list is a number of the screen, no record another workstation deletes"});
  cases.push_back({.name = "AttachTag",
                   .exportName = "ShowAttachTags",
                   .code = "ABCDEFGH",
                   .width = 8,
                   .caption = "Tag Profile",
                   .field = "edtReplace",
                   .shown = "Signed application",
                   .exitButton = "RzToolButton4",
                   .exitQuestion = nullptr,
                   .saveRefused = "Tag was not saved: ",
                   .deleteRefused = "Tag was not deleted: ",
                   .deleteQuestion = kTagsDeleteQuestion.data(),
                   .table = "AttachTags",
                   .key = {{"AgyCode", "01"}, {"TagType", " "}, {"Number", "ABCDEFGH"}},
                   .column = "TagDesc",
                   .postRefused = "Tag was not saved: ",
                   .rightsItem = "310",
                   .refusingRights = "-EAV",  // the screen opens only with the delete right
                   .whyNoCodeField = "a tag's number is drawn at random, never typed: a tag is chosen by its description",
                   .whyNoAudit = "the tag screen writes no audit record",
                   .whyNoRecordFile = "the tag screen has no \"ap\" record",
                   // The tag chosen, Replace, and its description as the replacement: the
                   // field edited then holds the tag as stored.
                   .show =
                       [](TForm& f) {
                         UserSelect(f, "cbDesc", "Signed application");
                         UserClick(f, "btnUpdate");
                         UserType(f, "edtReplace", "Signed application");
                       },
                   .saveButton = "btnReplace",
                   .deleteAgain = kTagsDeleteAgain.data(),
                   .whyOneCodeForm = "ShowAttachTags takes no code: a tag is chosen by its description",
                   .whyNoSaveQuestion = "the tag screen tracks no change: Exit closes it without a question"});
  cases.push_back({.name = "PremiumFinance",
                   .exportName = "ShowFinanceScreen",
                   .code = "5",
                   .width = 3,
                   .caption = "Premium Finance Setup",
                   .field = "lstPremList",
                   .shown = "18.5",  // the first tier's rate
                   .exitButton = "Button2",
                   .exitQuestion = nullptr,
                   .saveRefused = "Premium Finance was not saved: ",
                   .deleteRefused = nullptr,
                   .deleteQuestion = nullptr,
                   .table = "RateTbl",
                   .key = {{"AgyCode", "01"}, {"CmpCode", "5"}, {"dUpLimit", "1000"}},
                   .column = "dAPR",
                   .postRefused = "Premium Finance was not saved: ",
                   .whyNoCodeField = "the company is its caller's: its tiers have no code a person types",
                   .whyNoAudit = "premium finance writes no audit record",
                   .whyNoRecordFile = "the tiers live only in their table",
                   .whyNoRights = "ShowFinanceScreen asks no rights: the company screen that opens it does",
                   .deleteElsewhere = DeleteRatesElsewhere,
                   .saveButton = "btnOkay",
                   .mine = "7.25",
                   .theirs = "9.75",
                   // The first tier's rate changed: double-click, the rate typed, Update.
                   .edit =
                       [](const TForm& f, const std::string& text) {
                         ui::UserDblClick(f, "lstPremList", "1");
                         UserType(f, "edtApr", text);
                         UserClick(f, "btnAdd");
                       },
                   .read = [](const TForm& f) { return ListedRate(f); },
                   .whyNoDelete = "premium finance has no delete: Remove takes a tier off the list, Save stores the list",
                   .whyNoCreateNew = "premium finance has no Create New: a tier added joins the list, which Save stores whole",
                   .whyNoSaveQuestion = "premium finance asks nothing on leaving: Cancel closes without writing",
                   .deleteParent = DeleteCompanyElsewhere,
                   .parentGone = "its company 5 was deleted by another user"});
  cases.push_back({.name = "CompanyLogin",
                   .exportName = "ShowCmpProfile",
                   .code = "5",  // the company whose logins the dialog keeps
                   .width = 3,
                   .caption = "Policy Viewer Login Setup",
                   .field = "edtUserID",
                   .shown = "mainstreet",
                   .exitButton = "RzBitBtn2",
                   .exitQuestion = nullptr,
                   .saveRefused = "Login was not saved: ",
                   .deleteRefused = "Login was not deleted: ",
                   .deleteQuestion = "Delete this item?",
                   .table = "CmpPrdView",
                   .key = {{"AgyCode", "01"}, {"CmpCode", "5"}, {"OprCode", "ADM"}},
                   .column = "UserID",
                   .postRefused = "Login was not saved: ",
                   .codeField = "apPrd",
                   .whyNoAudit = "the login dialog writes no audit record",
                   .whyNoRecordFile = "a login lives only in its table",
                   .whyNoRights = "the login dialog is opened from the company screen, which asks the rights",
                   .via = [](ui::ScriptedDriver& script) {
                     script.ExpectForm("Company Profile", [](TForm& f) {
                       testing::SelectPage(f, "pgCompany", "&Web");
                       UserClick(f, "btnAddLogin");
                       UserClick(f, "RzToolButton11");
                     });
                   },
                   .prepare =
                       [](testkit::TempMachine& machine, const std::string& root) {
                         agency::AgencyData d;  // a second login of the company
                         d.Row("CmpPrdView", {{"AgyCode", "01"}, {"CmpCode", "  5"}, {"OprCode", " JD"},
                                              {"UserID", "jdoe"}, {"Password", "s3cret"}});
                         EXPECT_EQ(d.Build(), "");
                         machine.WriteFile(root + "\\CmpPolList.pcf", "[Portal]\r\nUseOwnLogin=y\r\n");
                         host::SetGlobalSetting("Settings", "G_fUsePolicyView", "1");
                       },
                   .secondCode = "JD",
                   .secondShown = "jdoe",
                   .show =
                       [](TForm& f) {
                         UserType(f, "apPrd", "ADM");
                         UserFocus(static_cast<ui::TWinControl&>(ui::FindControl(f, "edtUserID")));
                       },
                   .saveButton = "RzBitBtn1",
                   .typedCode = "ADM",
                   .whyNoCreateNew = "the login dialog has no Create New: a login is new while its operator has none",
                   .whyNoSaveQuestion = "the login dialog asks nothing on leaving: each OK and Delete is stored at once",
                   .whyNoTypedCodeQuestion =
                       "an operator without a login keeps the fields as typed: nothing is lost, nothing asked",
                   .deleteParent = DeleteCompanyElsewhere,
                   .parentGone = "its company 5 was deleted by another user"});
  return cases;
}

// Forms: the ways the main program may pass a code: as stored without blanks, with a leading
// zero, with a leading blank, and zero-filled to the widest the caller passes ("17", "017",
// " 17", "000017"); a code of letters as it is and with a leading blank.
std::vector<std::string> Forms(const std::string& code, size_t width) {
  if (!platform::base::IsDigitCode(code)) return {code, " " + code};
  const std::string bare = StoredCode(code, 0);
  std::vector<std::string> forms = {bare};
  for (const std::string& f : {"0" + bare, " " + bare, std::string(width > bare.size() ? width - bare.size() : 0, '0') + bare}) {
    if (f.size() <= width && std::find(forms.begin(), forms.end(), f) == forms.end()) forms.push_back(f);
  }
  return forms;
}

class RecordRulesTest : public testing::ScreenTest, public ::testing::WithParamInterface<TRecordCase> {
protected:
  void SetUp() override {
    ScreenTest::SetUp();
    if (HasFatalFailure()) return;
    if (C().prepare != nullptr) C().prepare(Machine(), Root());
  }
  static const TRecordCase& C() { return GetParam(); }

  // Open: the screen's export called as the main program calls it, on the record's code (and
  // parent) in the forms given; copied gets the code field after.
  int32_t Open(const std::string& code, const std::string& parent, std::string* copied = nullptr) {
    const TRecordCase& c = C();
    std::string buffer = code;
    int32_t result = -1;
    switch (c.shape) {
      case Shape::kOne:
        result = Show(c.exportName, code);
        break;
      case Shape::kItem:
        result = ShowItem(c.exportName, parent, buffer);
        break;
      case Shape::kKind: {
        auto fn = testing::TellaryEntry<int32_t (*)(int32_t, char*)>(c.exportName);
        EXPECT_NE(fn, nullptr);
        if (fn == nullptr) return -1;
        char bytes[4] = {};
        std::copy_n(code.data(), std::min<size_t>(code.size(), 3), bytes);
        result = fn(c.parent[0], bytes);
        buffer = bytes;
        break;
      }
    }
    if (copied != nullptr) *copied = buffer;
    return result;
  }
  int32_t Open() { return Open(C().code, C().parent); }

  // Stored: the edited field's value as stored ("(none)": no such record).
  static std::string Stored() {
    const TRecordCase& c = C();
    if (c.stored != nullptr) return c.stored();
    const auto row = TableRowWhere(c.table, c.key, {c.column});
    return row.empty() ? std::string("(none)") : Trim(row[0]);
  }
  // ChangeElsewhere / DeleteElsewhere: another workstation's change of the edited field /
  // delete of the record.
  static void ChangeElsewhere(const std::string& text) {
    const TRecordCase& c = C();
    if (c.changeElsewhere != nullptr) return c.changeElsewhere(text);
    EXPECT_TRUE(WriteElsewhere(c.table, c.key, c.column, text));
  }
  static void DeleteElsewhere() {
    const TRecordCase& c = C();
    if (c.deleteElsewhere != nullptr) return c.deleteElsewhere();
    EXPECT_TRUE(WriteElsewhere(c.table, c.key));
  }
  // Edit / Read: a person puts text into the field; what the field shows.
  static void Edit(const TForm& f, const std::string& text) {
    if (C().edit != nullptr) return C().edit(f, text);
    UserType(f, C().field, text);
  }
  static std::string Read(const TForm& f) { return C().read != nullptr ? C().read(f) : ControlText(f, C().field); }
  // TypedCode: the record's code as a person types it.
  static std::string TypedCode() { return C().typedCode != nullptr ? C().typedCode : C().code; }
  // ExpectSavedBox: the box a stored save shows, where the screen shows one.
  void ExpectSavedBox() {
    if (C().savedBox != nullptr) script_.ExpectBox(C().savedBox, ui::mrOk);
  }
  // CodeField: the name of the screen's code field.
  static std::string CodeField(const TForm& f) {
    const char* name = C().codeField;
    if (name != nullptr && *name != '\0') return name;
    return dynamic_cast<const TMaintScreen&>(f).NumberControl()->Name();
  }
  // ExtraFieldWrites: the extra-field writes that reached the main program.
  static size_t ExtraFieldWrites() {
    return JournalOf("PutDBDEFN2Data").size() + JournalOf("PutDBDataExportWrapper").size();
  }
  // ExpectNothingStoredSince: every store as in before, no audit record, extended-log entry,
  // extra-field write or subclass told to the risk definitions.
  void ExpectNothingStoredSince(const StoreImage& before) {
    ExpectUnchanged(before, Stores());
    EXPECT_TRUE(host::ReadAuditTrail().empty());
    EXPECT_TRUE(host::ReadExtendedLog().empty());
    EXPECT_EQ(ExtraFieldWrites(), 0u);
    EXPECT_TRUE(JournalOf("iUpdateSubClsTable").empty());
  }
  // ExpectNothingWrittenSince: nothing stored since before, and the one error logged (with 76,
  // or as fatal) begins with logged.
  void ExpectNothingWrittenSince(const StoreImage& before, const std::string& logged) {
    ExpectNothingStoredSince(before);
    const auto errors = host::ReadErrorLog();
    ASSERT_EQ(errors.size(), 1u) << ::testing::PrintToString(errors);
    EXPECT_EQ(errors[0].rfind(logged, 0), 0u) << errors[0];
  }
  // ExpectEditKeptAfter: the record shown and edited; elsewhere (another workstation's doing)
  // runs, the stores are taken into before, then button is clicked, which the screen refuses
  // keeping the edit; then Exit.
  void ExpectEditKeptAfter(const char* button, StoreImage& before, const std::function<void()>& elsewhere) {
    ExpectScreen([this, button, &before, elsewhere](TForm& f) {
      Edit(f, C().mine);
      elsewhere();
      before = Stores();
      UserClick(f, button);
      EXPECT_EQ(Read(f), C().mine);
      UserClick(f, C().exitButton);
    });
  }
  // ExpectScreen: the screen shown on the record (through the screens before it), actions
  // run on it.
  void ExpectScreen(std::function<void(TForm&)> actions) {
    if (C().via != nullptr) C().via(script_);
    script_.ExpectForm(C().caption, [actions = std::move(actions)](TForm& f) {
      if (C().show != nullptr) C().show(f);
      actions(f);
    });
  }
  // LeaveKept: a person leaves the screen by its close box, or Exit where it has none, and the
  // screen stays.
  static void LeaveKept(TForm& f) {
    if (C().closeBox) {
      EXPECT_FALSE(f.CloseQuery());
    } else {
      UserClick(f, C().exitButton);
      EXPECT_EQ(f.ModalResult(), ui::mrNone);
    }
  }
  // ExpectExitQuestion: leaving with the edit asks (where the screen asks); answered.
  void ExpectExitQuestion(int answer) {
    if (C().exitQuestion != nullptr) script_.ExpectBox(C().exitQuestion, answer);
  }
  // ExpectDeleteQuestion: the delete question answered Yes, with the password where asked.
  void ExpectDeleteQuestion() {
    script_.ExpectBox(C().deleteQuestion, ui::mrYes);
    if (C().deleteAgain != nullptr) script_.ExpectBox(C().deleteAgain, ui::mrYes);
    if (C().deleteNeedsPassword) {
      script_.ExpectForm("Password", [](TForm& f) {
        UserType(f, "edtAnswer", "secret");
        UserClick(f, "btnOK");
      });
    }
  }
  // ExpectSaveRefusedOver: Save over elsewhere's doing is refused ("<kind> was not saved: " +
  // conflict), shown and logged, the screen keeping the edit; nothing is written and the
  // field's stored value is then after.
  void ExpectSaveRefusedOver(const std::function<void()>& elsewhere, const std::string& conflict,
                             const std::string& after) {
    const std::string refusal = std::string(C().saveRefused) + conflict;
    StoreImage before;
    ExpectEditKeptAfter(C().saveButton, before, elsewhere);
    script_.ExpectBox(refusal, ui::mrOk);
    ExpectExitQuestion(ui::mrNo);
    Open();
    EXPECT_EQ(Stored(), after);
    ExpectNothingWrittenSince(before, "76: " + refusal);
  }
  // SaveEdit: the screen shown on the record, text put into the field and saved, the screen
  // left; the box a stored save shows answered.
  void SaveEdit(const std::string& text) {
    ExpectScreen([text](TForm& f) {
      Edit(f, text);
      UserClick(f, C().saveButton);
      UserClick(f, C().exitButton);
    });
    ExpectSavedBox();
    Open();
  }
  // ExpectOpenedUnchanged: the export on the code and parent given shows the record; Save
  // with nothing changed, then Exit, changes no store, and writes the audit records a save
  // writes and no error.
  void ExpectSavedUnchanged(const std::string& code, const std::string& parent) {
    const StoreImage before = Stores();
    std::string shown;
    ExpectScreen([&](TForm& f) {
      shown = Trim(Read(f));
      UserClick(f, C().saveButton);
      UserClick(f, C().exitButton);
    });
    ExpectSavedBox();
    std::string copied;
    Open(code, parent, &copied);
    EXPECT_EQ(shown, C().shown);
    if (C().shape == Shape::kItem) {
      EXPECT_EQ(copied, StoredCode(C().code, 6));  // copied back as stored
    }
    ExpectUnchanged(before, Stores());
    EXPECT_EQ(host::ReadAuditTrail().size(), C().audits);
    EXPECT_TRUE(host::ReadErrorLog().empty()) << ::testing::PrintToString(host::ReadErrorLog());
  }
  // ExpectRefusedUnderAGoneParent: a new record (add) or the record shown edited, its parent
  // deleted by another workstation, then Save: refused naming the parent, the edit kept,
  // nothing written.
  void ExpectRefusedUnderAGoneParent(bool add) {
    const TRecordCase& c = C();
    if (c.parentGone == nullptr) GTEST_SKIP() << c.whyNoParent;
    if (add && c.whyNoCreateNew != nullptr) GTEST_SKIP() << c.whyNoCreateNew;
    const std::string refusal = std::string(c.saveRefused) + c.parentGone;
    StoreImage before;
    ExpectScreen([add, &before](TForm& f) {
      if (add) UserClick(f, C().addButton);
      Edit(f, C().mine);
      if (C().deleteParent != nullptr) {
        C().deleteParent();
      } else {
        DeleteRecordElsewhere("ap", agency::AgencyData::ApKeyOf(C().parentKind, "01", C().parent));
      }
      before = Stores();
      UserClick(f, C().saveButton);
      EXPECT_EQ(Read(f), C().mine);
      UserClick(f, C().exitButton);
    });
    script_.ExpectBox(refusal, ui::mrOk);
    ExpectExitQuestion(ui::mrNo);
    Open();
    ExpectNothingWrittenSince(before, "76: " + refusal);
  }
};

// --- Two workstations --------------------------------------------------------------------------

// The other workstation changes the record this screen shows with an edit: the save is refused
// ("... was not saved: Record changed by another user. Close the record and open it again to see the other change."), shown and logged; the other's change
// stays, nothing is written and the screen keeps its edit.
TEST_P(RecordRulesTest, SaveOverAnotherWorkstationsChangeIsRefused) {
  ExpectSaveRefusedOver([] { ChangeElsewhere(C().theirs); }, "Record changed by another user. Close the record and open it again to see the other change.", C().theirs);
}

// The other workstation deletes the record this screen shows with an edit: the save is
// refused ("... was not saved: Record was deleted by another user"); the record is not made
// again and nothing is written.
TEST_P(RecordRulesTest, SaveOfARecordDeletedElsewhereDoesNotMakeItAgain) {
  ExpectSaveRefusedOver([] { DeleteElsewhere(); }, "Record was deleted by another user",
                        C().stored != nullptr ? "" : "(none)");
}

// The other workstation changes the record this screen shows; this screen's delete is refused
// ("... was not deleted: Record changed by another user. Close the record and open it again to see the other change."), shown and logged, and the other's
// change stays.
TEST_P(RecordRulesTest, DeleteOverAnotherWorkstationsChangeIsRefused) {
  if (C().whyNoDelete != nullptr) GTEST_SKIP() << C().whyNoDelete;
  const std::string refusal = std::string(C().deleteRefused) + "Record changed by another user. Close the record and open it again to see the other change.";
  StoreImage before;
  ExpectScreen([this, &before](TForm& f) {
    ChangeElsewhere(C().theirs);
    before = Stores();
    UserClick(f, C().deleteButton);
    EXPECT_EQ(Trim(Read(f)), C().shown);
    UserClick(f, C().exitButton);
  });
  ExpectDeleteQuestion();
  script_.ExpectBox(refusal, ui::mrOk);
  Open();
  EXPECT_EQ(Stored(), C().theirs);
  ExpectNothingWrittenSince(before, "76: " + refusal);
}

// --- Decided on what the locks hold ----------------------------------------------------------

// TRunAt: for the scope, what happens once at a moment of the next save or delete (the
// library's run hook): another workstation's doing while it waits for its locks, a kill once
// it has written.
class TRunAt {
public:
  TRunAt(TRunMoment moment, std::function<void()> action) {
    Moment() = static_cast<int>(moment);
    Pending() = std::move(action);
    Set()(&Run);
  }
  ~TRunAt() {
    Set()(nullptr);
    Pending() = nullptr;
  }
  TRunAt(const TRunAt&) = delete;
  TRunAt& operator=(const TRunAt&) = delete;

private:
  static int& Moment() {
    static int moment = 0;
    return moment;
  }
  static std::function<void()>& Pending() {
    static std::function<void()> pending;
    return pending;
  }
  static void Run(int moment) {
    if (moment != Moment()) return;
    std::function<void()> action = std::move(Pending());
    Pending() = nullptr;
    if (action) action();
  }
  static void (*Set())(void (*)(int)) {
    auto set = testing::TellaryEntry<void (*)(void (*)(int))>("TellaryTestSetRunHook");
    EXPECT_NE(set, nullptr);
    return set != nullptr ? set : +[](void (*)(int)) {};
  }
};

// TProbingDriver: the script's driver, which before every box and form asks another process
// for the write locks of the table database and of the record file (each a plain commit, as
// another workstation's save would make): free counts those it had, asked those it asked for.
class TProbingDriver final : public ui::UiDriver {
public:
  TProbingDriver(ui::ScriptedDriver& script, std::vector<std::string> files) : script_(script), files_(std::move(files)) {}
  int AnswerMessageBox(const ui::MessageBoxRequest& request) override {
    Probe();
    return script_.AnswerMessageBox(request);
  }
  void ModalShown(TForm& form) override {
    Probe();
    script_.ModalShown(form);
  }
  void ModalStep(TForm& form) override { script_.ModalStep(form); }
  void ModalEnded(TForm& form) override { script_.ModalEnded(form); }
  void FormShown(TForm& form) override { script_.FormShown(form); }
  int ChoosePopupItem(ui::TPopupMenu& menu) override { return script_.ChoosePopupItem(menu); }
  void Turn(const std::vector<TForm*>& showing) override { script_.Turn(showing); }
  int asked = 0;
  int free = 0;

private:
  void Probe() {
    for (const std::string& file : files_) {
      std::string out;
      ++asked;
      free += testkit::RunStockSqlite(file, "BEGIN IMMEDIATE; COMMIT;", out) == 0;
    }
  }
  ui::ScriptedDriver& script_;
  std::vector<std::string> files_;
};

// Another workstation commits a change of the record in the instant this save has located it
// and waits for its locks: the save judges on what it reads once it holds them, and is
// refused ("... was not saved: Record changed by another user. Close the record and open it again to see the other change."); the other's change stays,
// nothing is written and the screen keeps its edit.
TEST_P(RecordRulesTest, AChangeCommittedWhileASaveWaitsForItsLocksRefusesTheSave) {
  StoreImage before;
  TRunAt wait(TRunMoment::kWaitingForLocks, [&before] {
    ChangeElsewhere(C().theirs);
    before = Stores();
  });
  ExpectScreen([](TForm& f) {
    Edit(f, C().mine);
    UserClick(f, C().saveButton);
    EXPECT_EQ(Read(f), C().mine);
    UserClick(f, C().exitButton);
  });
  const std::string refusal = std::string(C().saveRefused) + "Record changed by another user. Close the record and open it again to see the other change.";
  script_.ExpectBox(refusal, ui::mrOk);
  ExpectExitQuestion(ui::mrNo);
  Open();
  EXPECT_EQ(Stored(), C().theirs);
  ExpectNothingWrittenSince(before, "76: " + refusal);
}

// Another workstation deletes the record in the instant this save waits for its locks: the
// save is refused ("... was not saved: Record was deleted by another user") and never makes
// the record again (its row, its records).
TEST_P(RecordRulesTest, ADeleteCommittedWhileASaveWaitsForItsLocksRefusesTheSave) {
  StoreImage before;
  TRunAt wait(TRunMoment::kWaitingForLocks, [&before] {
    DeleteElsewhere();
    before = Stores();
  });
  ExpectScreen([](TForm& f) {
    Edit(f, C().mine);
    UserClick(f, C().saveButton);
    EXPECT_EQ(Read(f), C().mine);
    UserClick(f, C().exitButton);
  });
  const std::string refusal = std::string(C().saveRefused) + "Record was deleted by another user";
  script_.ExpectBox(refusal, ui::mrOk);
  ExpectExitQuestion(ui::mrNo);
  Open();
  EXPECT_EQ(Stored(), C().stored != nullptr ? "" : "(none)");
  ExpectNothingWrittenSince(before, "76: " + refusal);
}

// A record saved under a parent (client, company, insured) another workstation deleted while
// the screen was open is refused, naming the parent; nothing is stored under it. Both a new
// record (Create New) and the record shown.
TEST_P(RecordRulesTest, ARecordAddedUnderAParentDeletedElsewhereIsRefused) { ExpectRefusedUnderAGoneParent(true); }
TEST_P(RecordRulesTest, ARecordShownUnderAParentDeletedElsewhereIsRefused) { ExpectRefusedUnderAGoneParent(false); }

// A save killed once it has made every write, before its commit, leaves nothing of it: no row,
// no record, no extra field, no audit record; the same save made afterwards is stored once.
TEST_P(RecordRulesTest, ASaveKilledBeforeItsCommitLeavesNothing) {
  const StoreImage before = Stores();  // extra fields included
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    TRunAt kill(TRunMoment::kWritten, [] { ::kill(getpid(), SIGKILL); });
    ExpectScreen([](TForm& f) {
      Edit(f, C().mine);
      UserClick(f, C().saveButton);
    });
    Open();
    _exit(3);  // not killed: the save never reached its commit
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status)) << "exit " << WEXITSTATUS(status);
  ExpectUnchanged(before, Stores());
  EXPECT_TRUE(host::ReadAuditTrail().empty());
  SaveEdit(C().mine);
  EXPECT_EQ(Stored(), C().mine);
  EXPECT_EQ(host::ReadAuditTrail().size(), C().audits);
}

// --- Whole across a kill ----------------------------------------------------------------------

// The steps of a run from its journal on (the journal, each extra field, each commit, the audit
// record with the journal done), counted by the library's run hook; the one KillAtStep names
// kills the process.
int killStep = 0;
int stepsSeen = 0;
int killMoment = -1;  // or, when set, the first step at that moment
void KillAtStep(int moment) {
  if (killMoment >= 0) {
    if (moment == killMoment) ::kill(getpid(), SIGKILL);
    return;
  }
  if (moment < static_cast<int>(TRunMoment::kJournaled)) return;
  if (++stepsSeen == killStep) ::kill(getpid(), SIGKILL);
}

// KillWalked: the cases the kill points are walked on: a bank (its row, "ap" record and extra
// fields), a client (its contacts take its address; a delete takes its contacts and insureds),
// a named insured, a subclass (the main program's subclass row follows its record).
bool KillWalked(const TRecordCase& c) {
  const std::string name = c.name;
  return name == "Bank" || name == "Client" || name == "NamedInsured" || name == "SubClass";
}

class KillPointTest : public RecordRulesTest {
protected:
  // KilledAt: run, in a process of its own, with that process killed at step; true when it
  // was killed, false when the run ended before that step.
  static bool KilledAt(int step, const std::function<void()>& run, int moment = -1) {
    const pid_t child = fork();
    if (child == 0) {
      killMoment = moment;
      killStep = step;
      stepsSeen = 0;
      auto set = testing::TellaryEntry<void (*)(void (*)(int))>("TellaryTestSetRunHook");
      if (set != nullptr) set(&KillAtStep);
      run();
      _exit(3);
    }
    int status = 0;
    EXPECT_EQ(waitpid(child, &status, 0), child);
    return WIFSIGNALED(status);
  }
  // OpenAnother: a screen opened and left (the bank screen on bank 2), which settles what a
  // run that did not end left before it reads.
  void OpenAnother() {
    script_.ExpectForm("Bank Maintenance", [](TForm& f) { UserClick(f, "btnExit"); });
    Show("ShowBankProfile", "2");
  }
  // Unordered: the image with each table's rows told by what they hold, not where they stand
  // (a row made again stands last).
  static StoreImage Unordered(const StoreImage& image) {
    StoreImage out;
    for (const auto& [place, bytes] : image) {
      const size_t hash = place.find('#');
      const bool row = place.compare(0, 3, "ap#") != 0 && place.compare(0, 6, "extap#") != 0 &&
                       place.compare(0, 6, "extra#") != 0;
      out[row ? place.substr(0, hash) + "#" + bytes : place] = bytes;
    }
    return out;
  }
  static std::string ErrorLines() { return ::testing::PrintToString(host::ReadErrorLog()); }
  static size_t PutBackLines() {
    size_t n = 0;
    for (const std::string& line : host::ReadErrorLog()) {
      n += line.find("a save or delete that did not end was put back") != std::string::npos;
    }
    return n;
  }
};

// A save killed at every step from its journal to its audit record: after the next open every
// store holds all of it, audited, or none of it, and a put-back is logged naming the record.
TEST_P(KillPointTest, ASaveKilledAtAnyStepIsStoredWholeOrNotAtAll) {
  int wholes = 0, nones = 0;
  for (int step = 1;; ++step) {
    ASSERT_LT(step, 30) << "the save never ended";
    SCOPED_TRACE("killed at step " + std::to_string(step));
    const StoreImage before = Unordered(Stores());
    const size_t audits = host::ReadAuditTrail().size();
    const size_t putBacks = PutBackLines();
    const std::string text = std::string("Kill") + static_cast<char>('A' + step);
    const bool killed = KilledAt(step, [&] {
      ExpectScreen([text](TForm& f) {
        Edit(f, text);
        UserClick(f, C().saveButton);
      });
      Open();
    });
    OpenAnother();
    const StoreImage after = Unordered(Stores());
    if (Stored() == text) {
      EXPECT_EQ(host::ReadAuditTrail().size(), audits + C().audits);
      EXPECT_EQ(PutBackLines(), putBacks) << ErrorLines();
      SaveEdit(text);  // the same save again changes no store: the killed one stood whole
      ExpectUnchanged(after, Unordered(Stores()));
      ++wholes;
    } else {
      ExpectUnchanged(before, after);
      EXPECT_EQ(host::ReadAuditTrail().size(), audits);
      EXPECT_EQ(PutBackLines(), putBacks + 1) << ErrorLines();
      ++nones;
    }
    if (!killed || HasFailure()) break;
  }
  EXPECT_GE(nones, 3) << "the journal, a commit and another step were walked";
  EXPECT_GE(wholes, 1);
}

// A delete killed at every step: after the next open the record is there whole (every store
// as before, no audit record) or gone whole (only removals, its row gone, audited).
TEST_P(KillPointTest, ADeleteKilledAtAnyStepIsDoneWholeOrNotAtAll) {
  int nones = 0;
  for (int step = 1;; ++step) {
    ASSERT_LT(step, 60) << "the delete never ended";
    SCOPED_TRACE("killed at step " + std::to_string(step));
    const StoreImage before = Unordered(Stores());
    const size_t audits = host::ReadAuditTrail().size();
    const bool killed = KilledAt(step, [&] {
      ExpectScreen([](TForm& f) { UserClick(f, C().deleteButton); });
      ExpectDeleteQuestion();
      Open();
    });
    OpenAnother();
    const StoreImage after = Unordered(Stores());
    if (after == before) {
      EXPECT_EQ(host::ReadAuditTrail().size(), audits);
      ++nones;
      EXPECT_TRUE(!killed || step == 0 || PutBackLines() > 0) << ErrorLines();
      if (killed) continue;
      ADD_FAILURE() << "a delete that ended left the record";
      break;
    }
    for (const auto& [place, bytes] : after) {
      const auto it = before.find(place);
      EXPECT_TRUE(it != before.end() && it->second == bytes) << "added or changed: " << place << " " << bytes;
    }
    EXPECT_NE(Stored(), C().shown);
    if (C().audits > 0) {
      EXPECT_GT(host::ReadAuditTrail().size(), audits);
    }
    break;
  }
  EXPECT_GE(nones, 3) << "the journal, a commit and another step were walked";
}

// TReleasingClock: the library's time, the test's virtual clock; the first pause the library
// takes runs onPause (another process lets go of what it held).
class TReleasingClock final : public platform::base::Clock {
public:
  TReleasingClock(platform::base::Clock& time, std::function<void()> onPause)
      : time_(time), onPause_(std::move(onPause)) {}
  platform::base::TDateTime Now() override { return time_.Now(); }
  uint64_t TickCount() override { return time_.TickCount(); }
  platform::base::CursorPoint CursorPos() override { return time_.CursorPos(); }
  void Sleep(uint32_t ms) override {
    if (pauses++ == 0 && onPause_) onPause_();
    time_.Sleep(ms);
  }
  int pauses = 0;

private:
  platform::base::Clock& time_;
  std::function<void()> onPause_;
};

// A save killed once it has committed its row is put back by the next open while another
// workstation holds the record file: the put-back waits for it, as a save waits, and once it
// is given back every store is as before.
TEST_P(KillPointTest, APutBackThatMeetsABusyStoreWaitsAndPutsEverythingBack) {
  if (C().rowByMainProgram) GTEST_SKIP() << "its row is the main program's: the save commits no table of its own";
  const StoreImage before = Unordered(Stores());
  ASSERT_TRUE(KilledAt(0, [this] {
    ExpectScreen([](TForm& f) {
      Edit(f, "Busy");
      UserClick(f, C().saveButton);
    });
    Open();
  }, static_cast<int>(TRunMoment::kTableCommitted))) << "the save committed no table";
  ASSERT_NE(Unordered(Stores()), before) << "the killed save left nothing to put back";
  testing::TRecordFileHolder other(C().recordFile, [] { return std::string(); });
  ASSERT_TRUE(other.Held());
  TReleasingClock clock(clock_, [&other] { (void)other.Release(); });
  {
    testing::ScopedTellaryClock useClock(clock);
    OpenAnother();
  }
  EXPECT_GT(clock.pauses, 0) << "the put-back never waited";
  ExpectUnchanged(before, Unordered(Stores()));
  EXPECT_TRUE(host::ReadAuditTrail().empty());
  EXPECT_EQ(PutBackLines(), 1u) << ErrorLines();
}

// A save's refusal box is shown with every lock given back: while it stands unanswered,
// another workstation's save (a commit of the table database and of the record file) goes
// through.
TEST_P(RecordRulesTest, ARefusalBoxIsShownWithNoLockHeld) {
  const TRecordCase& c = C();
  std::vector<std::string> files = {platform::pvdb::DatabaseHostFile(RiskDb())};
  if (c.recordFile != nullptr) {
    std::string file;
    ASSERT_EQ(platform::winenv::ResolvePath(host::IndexEntry(c.recordFile), file), 0u);
    files.push_back(file);
  }
  TProbingDriver probe(script_, files);
  testing::ScopedTellaryUiDriver useProbe(probe);
  host::SetDialogDriver(&probe);
  ExpectScreen([](TForm& f) {
    Edit(f, C().mine);
    ChangeElsewhere(C().theirs);
    UserClick(f, C().saveButton);
    UserClick(f, C().exitButton);
  });
  script_.ExpectBox(std::string(c.saveRefused) + "Record changed by another user. Close the record and open it again to see the other change.", ui::mrOk);
  ExpectExitQuestion(ui::mrNo);
  Open();
  host::SetDialogDriver(&script_);
  EXPECT_GT(probe.asked, 0);
  EXPECT_EQ(probe.free, probe.asked) << "a box was shown while a lock was held";
  EXPECT_EQ(Stored(), c.theirs);
}

// --- Whole or nothing ------------------------------------------------------------------------

// A record write the record manager refuses is shown (the fatal error naming the file, "udpate"
// as the main program's users know it) and the save keeps nothing: every store as it was, no
// audit record, no extra field; the screen stays on the edit, so leaving asks again.
TEST_P(RecordRulesTest, RefusedRecordWriteStoresNothing) {
  const TRecordCase& c = C();
  if (c.recordFile == nullptr) GTEST_SKIP() << c.whyNoRecordFile;
  const StoreImage before = Stores();
  Machine().AddFault("recordfail", host::IndexEntry(c.recordFile), "update:2, insert:2");
  ExpectScreen([this](TForm& f) {
    Edit(f, C().mine);
    UserClick(f, C().saveButton);
    EXPECT_EQ(Read(f), C().mine);
    UserClick(f, C().exitButton);
  });
  if (c.recordRefusedFatal) {
    ExpectFatalError(c.recordRefused);
  } else {
    script_.ExpectBox(c.recordRefused, ui::mrOk);
  }
  ExpectExitQuestion(ui::mrNo);
  Open();
  Machine().ClearFaults();
  EXPECT_EQ(Stored(), c.shown);
  ExpectNothingStoredSince(before);
}

// A save whose follow-on write is refused (the contacts that take a client's new address)
// keeps nothing: every store as it was and no audit record while the screen is still up; it
// is shown and logged, the screen keeps the edit, and Yes to the exit question once the write
// goes through stores the save once.
TEST_P(RecordRulesTest, RefusedFollowOnWriteStoresNothing) {
  const TRecordCase& c = C();
  if (c.followOnTable == nullptr) GTEST_SKIP() << "the save writes nothing after the record's own stores";
  const StoreImage before = Stores();
  Machine().AddFault("tablefail", RiskDb() + "\\" + c.followOnTable, "post");
  ExpectScreen([this, &before](TForm& f) {
    Edit(f, C().mine);
    UserClick(f, C().saveButton);
    EXPECT_EQ(Read(f), C().mine);
    ExpectUnchanged(before, Stores());
    EXPECT_TRUE(host::ReadAuditTrail().empty());
    Machine().ClearFaults();
    UserClick(f, C().exitButton);
  });
  script_.ExpectBoxContaining(c.followOnRefused, ui::mrOk);
  script_.ExpectBox(c.exitQuestion, ui::mrYes);
  Open();
  EXPECT_EQ(Stored(), C().mine);
  EXPECT_EQ(host::ReadAuditTrail().size(), c.audits);
  const auto errors = host::ReadErrorLog();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].rfind(std::string("76: ") + c.followOnRefused, 0), 0u) << errors[0];
}

// A post the table refuses is shown and logged with 76; the screen keeps the edit and nothing
// else is written: no audit record, no record, no extra field.
TEST_P(RecordRulesTest, RefusedPostWritesNothingAfterIt) {
  const TRecordCase& c = C();
  if (c.postRefused == nullptr) GTEST_SKIP() << "no row";
  StoreImage before;
  Machine().AddFault("tablefail", RiskDb() + "\\" + c.table, "post");
  ExpectEditKeptAfter(C().saveButton, before, [] {});
  script_.ExpectBoxContaining(c.postRefused, ui::mrOk);
  ExpectExitQuestion(ui::mrNo);
  Open();
  Machine().ClearFaults();
  EXPECT_EQ(Stored(), c.shown);
  if (!c.rowByMainProgram) return ExpectNothingWrittenSince(before, std::string("76: ") + c.postRefused);
  ExpectUnchanged(before, Stores());
  EXPECT_TRUE(host::ReadAuditTrail().empty());
  const auto errors = host::ReadErrorLog();
  ASSERT_FALSE(errors.empty());
  EXPECT_EQ(errors.back().rfind(std::string("76: ") + c.postRefused, 0), 0u) << errors.back();
}

// Exit, then Yes, with the table refusing the post: the refusal is shown, the screen stays
// with the edit; once the table takes it, the next Exit saves.
TEST_P(RecordRulesTest, ExitKeepsTheScreenUntilTheSaveSucceeded) {
  const TRecordCase& c = C();
  if (c.postRefused == nullptr) GTEST_SKIP() << "no row";
  if (c.exitQuestion == nullptr) GTEST_SKIP() << c.whyNoSaveQuestion;
  Machine().AddFault("tablefail", RiskDb() + "\\" + c.table, "post");
  ExpectScreen([this](TForm& f) {
    Edit(f, C().mine);
    LeaveKept(f);
    EXPECT_EQ(Read(f), C().mine);
    Machine().ClearFaults();
    UserClick(f, C().exitButton);
  });
  script_.ExpectBox(c.exitQuestion, ui::mrYes);
  script_.ExpectBoxContaining(c.postRefused, ui::mrOk);
  script_.ExpectBox(c.exitQuestion, ui::mrYes);
  ExpectSavedBox();
  Open();
  EXPECT_EQ(Stored(), C().mine);
}

// The audit trail cannot be written: the save itself stands, and the operator is told that
// its audit record is missing ("Audit Trail"), which is logged with 76.
TEST_P(RecordRulesTest, FailedAuditWriteIsShownAndLogged) {
  if (C().audits == 0) GTEST_SKIP() << C().whyNoAudit;
  Machine().AddFault("denywrite", host::StatePath("audit.log"));
  ExpectScreen([](TForm& f) {
    Edit(f, C().mine);
    UserClick(f, C().saveButton);
    UserClick(f, C().exitButton);
  });
  script_.ExpectForm("Audit Trail", [](TForm& f) {
    EXPECT_NE(ControlText(f, "lblPrompt").find("could not be written"), std::string::npos);
    UserClick(f, "btnOK");
  });
  Open();
  Machine().ClearFaults();
  EXPECT_EQ(Stored(), C().mine);
  EXPECT_TRUE(host::ReadAuditTrail().empty());
  const auto errors = host::ReadErrorLog();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].rfind("76: vWriteTransRec: The audit record of key ", 0), 0u) << errors[0];
}

// --- Codes -----------------------------------------------------------------------------------

// Opening the record and saving it unchanged changes no byte of any store: no row, no NULL
// turned into '', no record byte, no extra field; only the audit trail learns of it.
TEST_P(RecordRulesTest, AnUnchangedSaveChangesNothing) { ExpectSavedUnchanged(C().code, C().parent); }

// Every form of the record's code (and its parent's) names the one record: the export shows
// it, and saving it stores nothing under a second form.
TEST_P(RecordRulesTest, EveryFormOfTheCodeNamesTheRecord) {
  const TRecordCase& c = C();
  if (c.whyOneCodeForm != nullptr) GTEST_SKIP() << c.whyOneCodeForm;
  const std::vector<std::string> codes = Forms(c.code, c.width);
  const std::vector<std::string> parents = Forms(c.parent, 6);
  if (codes.size() < 2) GTEST_SKIP() << "the code fills its width: it has one form";
  for (size_t i = 1; i < codes.size(); ++i) {
    const std::string& parent = c.shape == Shape::kItem ? parents[std::min(i, parents.size() - 1)] : c.parent;
    SCOPED_TRACE("[" + parent + "][" + codes[i] + "]");
    host::ClearLogs();
    ExpectSavedUnchanged(codes[i], parent);
  }
}

// Typing the code already shown into the code field and leaving it changes nothing: Exit asks
// nothing and nothing is written.
TEST_P(RecordRulesTest, TypingTheShownCodeChangesNothing) {
  const TRecordCase& c = C();
  if (c.codeField == nullptr) GTEST_SKIP() << c.whyNoCodeField;
  const StoreImage before = Stores();
  ExpectScreen([this](TForm& f) {
    UserType(f, CodeField(f), TypedCode());
    UserFocus(static_cast<ui::TWinControl&>(ui::FindControl(f, C().field)));
    EXPECT_EQ(Trim(Read(f)), C().shown);
    UserClick(f, C().exitButton);  // no question
  });
  Open();
  ExpectUnchanged(before, Stores());
  EXPECT_TRUE(host::ReadAuditTrail().empty());
}

// Create New, the field typed, then the code of the stored record typed and Save: the save
// question is asked for the new one where the screen asks it; No shows the stored record as
// it is, never written over by the new one.
TEST_P(RecordRulesTest, ATypedStoredCodeIsShownNotWrittenOver) {
  const TRecordCase& c = C();
  if (c.codeField == nullptr) GTEST_SKIP() << c.whyNoCodeField;
  if (c.whyNoCreateNew != nullptr) GTEST_SKIP() << c.whyNoCreateNew;
  const StoreImage before = Stores();
  ExpectScreen([this](TForm& f) {
    UserClick(f, C().addButton);
    Edit(f, "Brand New");
    UserType(f, CodeField(f), TypedCode());
    UserClick(f, C().saveButton);
    EXPECT_EQ(Trim(Read(f)), C().shown);
    UserClick(f, C().exitButton);
  });
  if (c.typedCodeQuestion != nullptr) script_.ExpectBox(c.typedCodeQuestion, ui::mrNo);
  Open();
  ExpectUnchanged(before, Stores());
  for (const auto& record : host::ReadAuditTrail()) {
    EXPECT_NE(record.action, 8);  // nothing added
    EXPECT_EQ(record.text.find("Brand New"), std::string::npos) << record.text;
  }
}

// --- The frame's one save and delete ----------------------------------------------------------

// Delete with another stored record's code typed in the code field, not yet left: that record
// is shown and nothing is deleted; the person deletes what they see.
TEST_P(RecordRulesTest, DeleteWithATypedCodeShowsThatRecordAndDeletesNothing) {
  const TRecordCase& c = C();
  if (c.codeField == nullptr) GTEST_SKIP() << c.whyNoCodeField;
  if (c.whyNoDelete != nullptr) GTEST_SKIP() << c.whyNoDelete;
  const StoreImage before = Stores();
  ExpectScreen([this](TForm& f) {
    UserType(f, CodeField(f), C().secondCode);
    // A code that fills its field leaves it by itself and is shown at once: nothing is left
    // typed for Delete to take.
    const bool left = Trim(Read(f)) == C().secondShown;
    if (!left) UserClick(f, C().deleteButton);
    EXPECT_EQ(Trim(Read(f)), C().secondShown);
    UserClick(f, C().exitButton);
  });
  Open();
  ExpectUnchanged(before, Stores());
  EXPECT_TRUE(host::ReadAuditTrail().empty());
  EXPECT_TRUE(host::ReadErrorLog().empty()) << ::testing::PrintToString(host::ReadErrorLog());
}

// Another workstation changes only the record file's bytes of the record shown (on the
// transaction, class and department screens the alpha code lives only there and in an extra
// field): the save and the delete are both refused, nothing is written.
TEST_P(RecordRulesTest, AChangeOfTheRecordFileAloneRefusesSaveAndDelete) {
  const TRecordCase& c = C();
  if (c.recordChangeElsewhere == nullptr) GTEST_SKIP() << "the record file is the record itself, or there is none";
  StoreImage before;
  ExpectScreen([this, &before](TForm& f) {
    Edit(f, C().mine);
    C().recordChangeElsewhere(C());
    before = Stores();
    UserClick(f, C().saveButton);
    EXPECT_EQ(Read(f), C().mine);
    UserClick(f, C().deleteButton);
    EXPECT_EQ(Read(f), C().mine);
    UserClick(f, C().exitButton);
  });
  script_.ExpectBox(std::string(c.saveRefused) + "Record changed by another user. Close the record and open it again to see the other change.", ui::mrOk);
  ExpectDeleteQuestion();
  script_.ExpectBox(std::string(c.deleteRefused) + "Record changed by another user. Close the record and open it again to see the other change.", ui::mrOk);
  ExpectExitQuestion(ui::mrNo);
  Open();
  EXPECT_EQ(Stored(), c.shown);
  ExpectNothingStoredSince(before);
  EXPECT_EQ(host::ReadErrorLog().size(), 2u) << ::testing::PrintToString(host::ReadErrorLog());
}

// An edit typed back to the text loaded is no change: leaving asks nothing, and a save's
// audit record lists no "changed from X to X".
TEST_P(RecordRulesTest, AnEditUndoneIsNoChange) {
  const StoreImage before = Stores();
  const auto typeBack = [](TForm& f) {
    const std::string loaded = Read(f);
    Edit(f, C().mine);
    Edit(f, loaded);
  };
  ExpectScreen([typeBack](TForm& f) {
    typeBack(f);
    UserClick(f, C().exitButton);
  });
  // The company screen marks any key press in its fields as a change; the text typed back is
  // still no change.
  Open();
  ExpectUnchanged(before, Stores());
  EXPECT_TRUE(host::ReadAuditTrail().empty());
  ExpectScreen([typeBack](TForm& f) {
    typeBack(f);
    UserClick(f, C().saveButton);
    UserClick(f, C().exitButton);
  });
  ExpectSavedBox();
  Open();
  ExpectUnchanged(before, Stores());
  for (const auto& record : host::ReadAuditTrail()) {
    EXPECT_EQ(record.text.find("changed from"), std::string::npos) << record.text;
  }
}

// A code typed over unsaved edits that names no stored record asks the save question before
// the screen empties for a new record; Cancel keeps the record shown with its edits.
TEST_P(RecordRulesTest, ACodeNotOnFileOverEditsAsksFirst) {
  const TRecordCase& c = C();
  if (c.codeField == nullptr) GTEST_SKIP() << c.whyNoCodeField;
  const char* question = c.notOnFileQuestion != nullptr ? c.notOnFileQuestion : c.typedCodeQuestion;
  if (question == nullptr) GTEST_SKIP() << c.whyNoTypedCodeQuestion;
  const StoreImage before = Stores();
  ExpectScreen([this](TForm& f) {
    Edit(f, C().mine);
    UserType(f, CodeField(f), std::string(std::min<size_t>(C().width, 3), '8'));
    UserFocus(static_cast<ui::TWinControl&>(ui::FindControl(f, C().field)));
    EXPECT_EQ(Read(f), C().mine);
    UserClick(f, C().exitButton);
  });
  script_.ExpectBox(question, ui::mrCancel);
  ExpectExitQuestion(ui::mrNo);
  Open();
  ExpectUnchanged(before, Stores());
  EXPECT_TRUE(host::ReadAuditTrail().empty());
}

// An extra field the main program does not store fails the save: shown, and nothing of it
// kept (row, record, audit); the screen stays on the edit.
TEST_P(RecordRulesTest, AFailedExtraFieldWriteStoresNothing) {
  const TRecordCase& c = C();
  if (c.maint == nullptr && !c.extraFields) GTEST_SKIP() << "no extra fields";
  Machine().AddFault("denywrite", host::StatePath("dbdefn2.txt"));
  StoreImage before = Stores();
  ExpectScreen([](TForm& f) {
    Edit(f, C().mine);
    UserClick(f, C().saveButton);
    EXPECT_EQ(Read(f), C().mine);
    UserClick(f, C().exitButton);
  });
  script_.ExpectBoxContaining(std::string(c.saveRefused) + "the extra field ", ui::mrOk);
  ExpectExitQuestion(ui::mrNo);
  Open();
  Machine().ClearFaults();
  EXPECT_EQ(Stored(), c.shown);
  ExpectUnchanged(before, Stores());
  EXPECT_TRUE(host::ReadAuditTrail().empty());
}

// A record delete the record manager refuses keeps everything: the row is put back, no audit
// record is written, nothing follows it, the failure is logged and the record stays shown.
TEST_P(RecordRulesTest, AFailedRecordDeleteKeepsEverything) {
  const TRecordCase& c = C();
  if (c.recordFile == nullptr) GTEST_SKIP() << c.whyNoRecordFile;
  Machine().AddFault("recordfail", host::IndexEntry(c.recordFile), "delete:2");
  const StoreImage before = Stores();
  ExpectScreen([](TForm& f) {
    UserClick(f, C().deleteButton);
    EXPECT_EQ(Trim(Read(f)), C().shown);
    UserClick(f, C().exitButton);
  });
  ExpectDeleteQuestion();
  if (c.recordRefusedFatal) {
    ExpectFatalError("Unable to delete from " + std::string(c.recordFile) + " file ");
  } else {
    script_.ExpectBox("Error 2 deleting sub class record", ui::mrOk);
  }
  Open();
  Machine().ClearFaults();
  ExpectUnchanged(before, Stores());
  EXPECT_TRUE(host::ReadAuditTrail().empty());
  EXPECT_TRUE(JournalOf("iDeleteSubClassRec").empty());  // the risk definitions not told
  EXPECT_FALSE(host::ReadErrorLog().empty());
}

// Another workstation holds the record file: the save takes every lock before its first
// write, so the other workstation sees nothing of it (row, records, follow-on rows) while the
// save waits; the lock it cannot have fails the save, shown, with nothing stored and the edit
// kept; once the lock is given back the same save stores it once.
TEST_P(RecordRulesTest, ASaveWhileAnotherWorkstationHoldsTheRecordFileWritesNothingTillItHasEveryLock) {
  const TRecordCase& c = C();
  if (c.recordFile == nullptr) GTEST_SKIP() << c.whyNoRecordFile;
  // The record's table (and the follow-on table) and the record file as a process of its own
  // sees them.
  const auto storedElsewhere = [] {
    const TRecordCase& c = C();
    std::string sql = "SELECT * FROM " + std::string(c.table) + ";";
    if (c.followOnTable != nullptr) sql += " SELECT * FROM " + std::string(c.followOnTable) + ";";
    std::string rows, file, records;
    EXPECT_EQ(testkit::RunStockSqlite(platform::pvdb::DatabaseHostFile(RiskDb()), sql, rows), 0) << rows;
    EXPECT_EQ(platform::winenv::ResolvePath(host::IndexEntry(c.recordFile), file), 0u);
    EXPECT_EQ(testkit::RunStockSqlite(file, "SELECT hex(data) FROM records;", records), 0) << records;
    return rows + "|" + records;
  };
  const std::string before = storedElsewhere();
  testing::TRecordFileHolder other(c.recordFile, storedElsewhere);
  ASSERT_TRUE(other.Held());
  ExpectScreen([&](TForm& f) {
    UserType(f, C().field, "Mine");
    UserClick(f, "btnSave");
    EXPECT_EQ(ControlText(f, C().field), "Mine");
    EXPECT_EQ(storedElsewhere(), before);
    EXPECT_TRUE(host::ReadAuditTrail().empty());
    EXPECT_FALSE(other.Release()) << "the other workstation saw a part of the save while it waited";
    UserClick(f, "btnSave");
    UserClick(f, C().exitButton);
  });
  script_.ExpectBox(std::string(c.saveRefused) + "The record file is in use by another workstation", ui::mrOk);
  Open();
  EXPECT_EQ(Stored(), "Mine");
  EXPECT_EQ(host::ReadAuditTrail().size(), c.audits);
}

// --- A second save while the first commits: two processes ----------------------------------

// ReadWithin: one byte read from fd, waiting at most a minute, so that a process that never
// answers fails the test rather than holding it; false when none came (its writer ended).
bool ReadWithin(int fd, char& byte) {
  pollfd p{fd, POLLIN, 0};
  return poll(&p, 1, 60000) == 1 && read(fd, &byte, 1) == 1;
}

// THeldSave: another workstation, a process of its own, whose save is held at moment (once it
// has made every write under its locks, before its commit; or once it has committed, before
// its extra fields) by the library's run hook waiting on a pipe, until Commit lets it go on.
// save runs in that process: the screen shown, the edit saved, the screen left; it answers
// whether everything went as scripted.
class THeldSave {
public:
  explicit THeldSave(const std::function<bool()>& save, TRunMoment moment = TRunMoment::kWritten) {
    int ready[2], release[2], done[2];
    if (pipe(ready) != 0 || pipe(release) != 0 || pipe(done) != 0) return;
    child_ = fork();
    if (child_ == 0) {
      close(ready[0]);
      close(release[1]);
      close(done[0]);
      char ok = 0;
      {
        TRunAt hold(moment, [&] {
          const char held = 1;
          (void)!write(ready[1], &held, 1);
          char go = 0;
          (void)!read(release[0], &go, 1);  // a byte, or the test's end
        });
        try {
          ok = save() ? 1 : 0;
        } catch (...) {
          ok = 0;  // the process ends here all the same: it must not go on with the tests
        }
      }
      close(ready[1]);  // a save that never got to its writes tells the test so
      (void)!write(done[1], &ok, 1);
      _exit(0);
    }
    close(ready[1]);
    close(release[0]);
    close(done[1]);
    ready_ = ready[0];
    release_ = release[1];
    done_ = done[0];
    char held = 0;
    held_ = child_ > 0 && ReadWithin(ready_, held) && held == 1;
  }
  ~THeldSave() {
    (void)Commit();
    for (const int fd : {ready_, done_}) {
      if (fd >= 0) close(fd);
    }
    if (child_ <= 0) return;
    if (!answered_) kill(child_, SIGKILL);  // stuck: the test has failed already
    waitpid(child_, nullptr, 0);
  }
  THeldSave(const THeldSave&) = delete;
  THeldSave& operator=(const THeldSave&) = delete;

  // Held: the other save has made its writes under its locks and waits before its commit.
  bool Held() const { return held_; }
  // Commit: the other save goes on, commits and ends; true when it went as scripted (stored).
  bool Commit() {
    if (release_ >= 0) {
      const char go = 1;
      (void)!write(release_, &go, 1);
      close(release_);
      release_ = -1;
      char ok = 0;
      answered_ = done_ >= 0 && ReadWithin(done_, ok);
      stored_ = answered_ && ok == 1;
    }
    return stored_;
  }

private:
  pid_t child_ = -1;
  int ready_ = -1;
  int release_ = -1;
  int done_ = -1;
  bool held_ = false;
  bool answered_ = false;
  bool stored_ = false;
};

// TLockWaitClock: the library's time, the test's virtual clock, watching a save wait for its
// locks: once the save has located its record and tried for them (waiting set at the run's
// moment), each pause between two tries is one a lock another workstation holds made it take
// (pauses); the first runs onWait.
class TLockWaitClock final : public platform::base::Clock {
public:
  TLockWaitClock(platform::base::Clock& time, std::function<void()> onWait)
      : time_(time), onWait_(std::move(onWait)) {}
  platform::base::TDateTime Now() override { return time_.Now(); }
  uint64_t TickCount() override { return time_.TickCount(); }
  platform::base::CursorPoint CursorPos() override { return time_.CursorPos(); }
  void Sleep(uint32_t ms) override {
    if (waiting && pauses++ == 0 && onWait_) onWait_();
    time_.Sleep(ms);
  }
  bool waiting = false;
  int pauses = 0;

private:
  platform::base::Clock& time_;
  std::function<void()> onWait_;
};

class SecondSaveRulesTest : public RecordRulesTest {
protected:
  // SaveTheirs: the other workstation's save of its edit (theirs) on the screen, run in its
  // own process; true when stored as scripted.
  bool SaveTheirs() {
    SaveEdit(C().theirs);
    return !HasFailure() && script_.Problems().empty();
  }
  // ExpectMineRefused: on the screen opened while the other save is held, a person's edit
  // (mine) and Save, refused with reason and the edit kept; then the screen left.
  void ExpectMineRefused(const std::string& reason) {
    ExpectScreen([](TForm& f) {
      Edit(f, C().mine);
      UserClick(f, C().saveButton);
      EXPECT_EQ(Read(f), C().mine);
      UserClick(f, C().exitButton);
    });
    script_.ExpectBox(std::string(C().saveRefused) + reason, ui::mrOk);
    ExpectExitQuestion(ui::mrNo);
    Open();
  }
  // ExpectTheirsAlone: the stores hold the other save's value, its audit records once, and
  // nothing of this screen's edit (no place holds mine that did not before); the one error
  // logged is the refusal of reason.
  void ExpectTheirsAlone(const StoreImage& before, const std::string& reason) {
    EXPECT_EQ(Stored(), C().theirs);
    EXPECT_EQ(host::ReadAuditTrail().size(), C().audits);
    for (const auto& [place, bytes] : Stores()) {
      const auto was = before.find(place);
      const bool mineBefore = was != before.end() && was->second.find(C().mine) != std::string::npos;
      EXPECT_TRUE(mineBefore || bytes.find(C().mine) == std::string::npos) << place << " " << bytes;
    }
    const auto errors = host::ReadErrorLog();
    ASSERT_EQ(errors.size(), 1u) << ::testing::PrintToString(errors);
    EXPECT_EQ(errors[0], "76: " + std::string(C().saveRefused) + reason);
  }
};

// Another workstation's save of the record is held with its writes made under its locks, not
// committed, while this screen, opened on the record meanwhile, saves its own edit: the save
// waits for the locks, and once the other commits (let go while this one waits), it judges on
// what it then reads and is refused ("... was not saved: Record changed by another user. Close the record and open it again to see the other change.")
// keeping its edit; the stores hold the other save alone, audited once.
TEST_P(SecondSaveRulesTest, ASaveArrivingWhileAnotherCommitsIsRefusedAndLosesNothing) {
  const StoreImage before = Stores();
  THeldSave other([this] { return SaveTheirs(); });
  ASSERT_TRUE(other.Held()) << "the other workstation's save never made its writes";
  bool committed = false;
  TLockWaitClock clock(clock_, [&] { committed = other.Commit(); });
  testing::ScopedTellaryClock useClock(clock);
  TRunAt wait(TRunMoment::kWaitingForLocks, [&clock] { clock.waiting = true; });
  ExpectMineRefused("Record changed by another user. Close the record and open it again to see the other change.");
  EXPECT_GT(clock.pauses, 0) << "the save did not wait for the other workstation's locks";
  EXPECT_TRUE(committed) << "the other workstation's save was not stored";
  ExpectTheirsAlone(before, "Record changed by another user. Close the record and open it again to see the other change.");
}

// Another workstation's save is held before its commit for longer than a save waits for its
// locks: this screen's save is refused once the wait runs out, naming the store the other
// holds, keeping its edit and storing nothing; the other save then commits as it would have.
TEST_P(SecondSaveRulesTest, ASaveWhoseWaitRunsOutNamesTheStoreHeldAndTheFirstStillCommits) {
  const StoreImage before = Stores();
  THeldSave other([this] { return SaveTheirs(); });
  ASSERT_TRUE(other.Held()) << "the other workstation's save never made its writes";
  TLockWaitClock clock(clock_, nullptr);
  testing::ScopedTellaryClock useClock(clock);
  TRunAt wait(TRunMoment::kWaitingForLocks, [&clock] { clock.waiting = true; });
  // The first store the save locks: the agency database, or the record file where the row is
  // the main program's (the save locks no table then).
  const std::string reason =
      std::string(C().rowByMainProgram ? "The record file" : "The agency database") + " is in use by another workstation";
  const uint64_t start = clock_.TickCount();
  ExpectMineRefused(reason);
  EXPECT_GT(clock.pauses, 0);
  EXPECT_GE(clock_.TickCount() - start, 10000u) << "the save gave up before a write's wait";
  ExpectNothingStoredSince(before);
  EXPECT_TRUE(other.Commit()) << "the other workstation's save was not stored";
  ExpectTheirsAlone(before, reason);
}

// The client's save, held before its commit in a process of its own, gives its primary
// contact the client's new address (a follow-on write); the contact, shown here meanwhile as
// it was, is saved with an edit: the save waits for the locks, then finds the contact changed
// and is refused, keeping its edit; the contact holds the client's address.
class FollowOnSecondSaveTest : public testing::ScreenTest {};

TEST_F(FollowOnSecondSaveTest, AContactSavedWhileItsClientsAddressCommitsIsRefused) {
  THeldSave client([this] {
    script_.ExpectForm("Client: Smith, John", [](TForm& f) {
      UserType(f, "fldAgentCity", "Theirs");
      UserClick(f, "btnSave");
      UserClick(f, "btnExit");
    });
    Show("ShowAgentProfile", "17");
    return !HasFailure() && script_.Problems().empty();
  });
  ASSERT_TRUE(client.Held()) << "the client's save never made its writes";
  bool committed = false;
  TLockWaitClock clock(clock_, [&] { committed = client.Commit(); });
  testing::ScopedTellaryClock useClock(clock);
  TRunAt wait(TRunMoment::kWaitingForLocks, [&clock] { clock.waiting = true; });
  script_.ExpectForm("Contacts", [](TForm& f) {
    EXPECT_EQ(ControlText(f, "fldName"), "Mary Smith");
    UserType(f, "fldName", "Mine");
    UserClick(f, "btnSave");
    EXPECT_EQ(ControlText(f, "fldName"), "Mine");
    UserClick(f, "bntExit");
  });
  const std::string refusal = "Contact was not saved: Record changed by another user. Close the record and open it again to see the other change.";
  script_.ExpectBox(refusal, ui::mrOk);
  script_.ExpectBox(kContactExit, ui::mrNo);
  std::string number = "1";
  ShowItem("ShowContactProfile", "17", number);
  EXPECT_GT(clock.pauses, 0) << "the contact's save did not wait for the client's locks";
  EXPECT_TRUE(committed) << "the client's save was not stored";
  EXPECT_EQ(TableRowWhere("Customer", {{"AgyCode", "01"}, {"Number", "17"}}, {"City"}),
            std::vector<std::string>{"Theirs"});
  EXPECT_EQ(TableRowWhere("Contact", {{"AgyCode", "01"}, {"CltNum", "17"}, {"Number", "1"}}, {"Name", "City_big"}),
            (std::vector<std::string>{"Mary Smith", "Theirs"}));
  EXPECT_EQ(host::ReadAuditTrail().size(), 1u);
  EXPECT_EQ(host::ReadErrorLog(), std::vector<std::string>{"76: " + refusal});
}

// The producer's save, in a process of its own, is held once its row and record are committed
// and before its extra fields are written; a save of another password (a value kept only in
// the extra fields) on the producer shown here meanwhile waits for the extra fields' lock,
// and once the other has written them (let go while this one waits) it is refused, keeping its
// edit; the extra fields hold the other save's password, audited once.
class ExtraFieldSecondSaveTest : public testing::ScreenTest {
protected:
  // SavePassword: the producer ADM shown, its password typed and saved, the screen left.
  void SavePassword(const char* password) {
    script_.ExpectForm("Producer Maintenance", [password](TForm& f) {
      UserType(f, "edtPassword", password);
      UserClick(f, "btnSave");
      EXPECT_EQ(ControlText(f, "edtPassword"), password);
      UserClick(f, "btnExit");
    });
  }
  // ExpectMineRefused: this screen's save of "mine" refused with reason, the edit kept; the
  // screen then left without saving.
  void ExpectMineRefused(const std::string& reason) {
    SavePassword("mine");
    script_.ExpectBox("Producer was not saved: " + reason, ui::mrOk);
    script_.ExpectBox("You have changed this Producer. Do you want to save changes?", ui::mrNo);
    Show("ShowPrdProfile", "ADM");
  }
  // HeldTheirs: the other workstation's save of "theirs", held at moment: once it has
  // committed (its extra fields written, its audit record not yet), or once it has written its
  // journal (every lock held, nothing of it standing yet).
  std::unique_ptr<THeldSave> HeldTheirs(TRunMoment moment = TRunMoment::kCommitted) {
    EXPECT_TRUE(host::PutExtraField("0020202", " ", "before", "ADM"));
    return std::make_unique<THeldSave>(
        [this] {
          SavePassword("theirs");
          Show("ShowPrdProfile", "ADM");
          return !HasFailure() && script_.Problems().empty();
        },
        moment);
  }
  // ExpectTheirsAlone: the password is the other save's, audited once; the one error logged is
  // the refusal of reason.
  static void ExpectTheirsAlone(const std::string& reason) {
    EXPECT_EQ(host::GetExtraField("0020202", "ADM"), "theirs");
    EXPECT_EQ(host::ReadAuditTrail().size(), 1u);
    EXPECT_EQ(host::ReadErrorLog(), std::vector<std::string>{"76: Producer was not saved: " + reason});
  }
};

TEST_F(ExtraFieldSecondSaveTest, ASaveArrivingBeforeAnotherWritesItsExtraFieldsIsRefused) {
  const auto other = HeldTheirs(TRunMoment::kJournaled);
  ASSERT_TRUE(other->Held()) << "the other workstation's save never committed";
  bool written = false;
  TLockWaitClock clock(clock_, [&] { written = other->Commit(); });
  testing::ScopedTellaryClock useClock(clock);
  TRunAt wait(TRunMoment::kWaitingForLocks, [&clock] { clock.waiting = true; });
  ExpectMineRefused("Record changed by another user. Close the record and open it again to see the other change.");
  EXPECT_GT(clock.pauses, 0) << "the save did not wait for the other workstation's extra fields";
  EXPECT_TRUE(written) << "the other workstation's save was not stored";
  ExpectTheirsAlone("Record changed by another user. Close the record and open it again to see the other change.");
}

// The other save is held once it has written its extra fields and committed, before its audit
// record, for longer than a save waits: this one is refused naming the extra fields, storing
// nothing; the other then ends as it would.
TEST_F(ExtraFieldSecondSaveTest, ASaveWhoseWaitForTheExtraFieldsRunsOutNamesThem) {
  const auto other = HeldTheirs();
  ASSERT_TRUE(other->Held()) << "the other workstation's save never committed";
  TLockWaitClock clock(clock_, nullptr);
  testing::ScopedTellaryClock useClock(clock);
  TRunAt wait(TRunMoment::kWaitingForLocks, [&clock] { clock.waiting = true; });
  const std::string reason = "The extra fields are in use by another workstation";
  const uint64_t start = clock_.TickCount();
  ExpectMineRefused(reason);
  EXPECT_GE(clock_.TickCount() - start, 10000u) << "the save gave up before a write's wait";
  EXPECT_EQ(host::GetExtraField("0020202", "ADM"), "theirs");
  EXPECT_TRUE(other->Commit()) << "the other workstation's save was not stored";
  ExpectTheirsAlone(reason);
}

// Another program reads the extra fields' file (holds dbdefn2.txt) for 2 s while a save
// writes its extra fields: the save waits for the reader and stores, with no box; the password
// is the one saved, audited once, and no error is logged.
TEST_F(ExtraFieldSecondSaveTest, ASaveWaitsForAReaderOfTheExtraFieldsAndStores) {
  ASSERT_TRUE(host::PutExtraField("0020202", " ", "before", "ADM"));
  ASSERT_TRUE(host::ReadAuditTrail().empty());
  testkit::BriefReader reader(clock_, host::StatePath("dbdefn2.txt"), 2000);
  {
    host::SetHostClock(&reader);
    const platform::base::Cleanup systemClock([] { host::SetHostClock(nullptr); });
    SavePassword("mine");
    Show("ShowPrdProfile", "ADM");
  }
  EXPECT_FALSE(reader.Holding());
  EXPECT_GE(reader.Waited(), 2000u) << "the save did not wait for the reader";
  EXPECT_EQ(host::GetExtraField("0020202", "ADM"), "mine");
  EXPECT_EQ(host::ReadAuditTrail().size(), 1u);
  EXPECT_EQ(host::ReadErrorLog(), std::vector<std::string>{});
}

// --- Leaving and rights ----------------------------------------------------------------------

// An edit asks the screen's question on leaving: Cancel keeps the screen with the edit, No
// closes it with nothing written.
TEST_P(RecordRulesTest, SaveQuestionCancelKeepsNoDiscards) {
  const TRecordCase& c = C();
  if (c.exitQuestion == nullptr) GTEST_SKIP() << c.whyNoSaveQuestion;
  const StoreImage before = Stores();
  ExpectScreen([this](TForm& f) {
    Edit(f, C().mine);
    LeaveKept(f);  // Cancel
    EXPECT_EQ(Read(f), C().mine);
    UserClick(f, C().exitButton);  // No
  });
  script_.ExpectBox(c.exitQuestion, ui::mrCancel);
  script_.ExpectBox(c.exitQuestion, ui::mrNo);
  Open();
  ExpectUnchanged(before, Stores());
  EXPECT_TRUE(host::ReadAuditTrail().empty());
  EXPECT_EQ(ExtraFieldWrites(), 0u);
}

// Without the right that opens it, the export refuses and answers 2; no screen is shown and
// nothing is written (a maintenance screen's data module is given back too).
TEST_P(RecordRulesTest, MissingOpeningRightIsDenied) {
  const TRecordCase& c = C();
  if (c.rightsItem == nullptr) GTEST_SKIP() << c.whyNoRights;
  const StoreImage before = Stores();
  host::SetRights("01", c.rightsItem, *host::ParseRights(c.refusingRights));
  script_.ExpectBox(c.denied, ui::mrOk);
  EXPECT_EQ(Open(), ui::mrCancel);
  if (c.maint != nullptr) {
    const auto counts = DebugLines("Exiting FreeDataFiles OpenCount = ");
    ASSERT_FALSE(counts.empty());
    EXPECT_EQ(counts.back(), "Exiting FreeDataFiles OpenCount = 0");
  }
  ExpectUnchanged(before, Stores());
  EXPECT_TRUE(host::ReadAuditTrail().empty());
  EXPECT_EQ(ExtraFieldWrites(), 0u);
}

// --- The maintenance screens' own frame ------------------------------------------------------

class MaintRulesTest : public RecordRulesTest {
protected:
  static const TMaintScreenConstants& K() { return *C().maint->constants; }
  // ApName: the name in agency's "ap" record of its profile code.
  static std::string ApName(const char* agencyCode, const char* code) {
    const std::string record = ApRecord(agency::AgencyData::ApKeyOf(C().maint->kind, agencyCode, code));
    return record.empty() ? std::string("(none)") : Trim(record.substr(25, 25));
  }
  // Name: the stored name of agency's profile code, from its row.
  static std::string Name(const char* agencyCode, const char* code) {
    const TRecordCase& c = C();
    const std::string number = StoredCode(code, 0);
    const auto row = c.maint->kind == agency::kAgency
                         ? TableRowWhere(c.table, {{"AgyCode", code}}, {c.column})
                         : TableRowWhere(c.table, {{"AgyCode", agencyCode}, {"Number", number}}, {c.column});
    return row.empty() ? std::string("(none)") : Trim(row[0]);
  }
};

// The agency database cannot be found (its folder is missing): no data module is made, the
// person is told "Unable to create data module" once, the cause is logged with 76, and the
// export answers 2 without showing the screen; nothing is written.
TEST_P(MaintRulesTest, DatabaseDoesNotOpen) {
  ASSERT_EQ(host::SetIndexEntry("riskdb", Root() + "\\NODATA"), 0);
  script_.ExpectBox("Unable to create data module", ui::mrOk);
  EXPECT_EQ(Open(), ui::mrCancel);
  EXPECT_TRUE(host::ReadAuditTrail().empty());
  EXPECT_TRUE(host::ReadExtendedLog().empty());
  EXPECT_EQ(ExtraFieldWrites(), 0u);
  const auto errors = host::ReadErrorLog();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].rfind("76: Unable to create data module: ", 0), 0u) << errors[0];
}

// The "ap" file cannot be opened: the host's fatal error names it, the screen still opens on
// the profile with its History, and Save, Delete and Create New are off, so nothing is stored
// without its record; a change asks nothing on leaving.
TEST_P(MaintRulesTest, ApFileMissingLeavesNothingToSave) {
  ASSERT_EQ(host::SetIndexEntry("ap", ApPath() + "GONE"), 0);
  script_.ExpectForm("Fatal Error", [](TForm& f) { UserClick(f, "btnOK"); });
  ExpectScreen([](TForm& f) {
    EXPECT_EQ(ControlText(f, C().field), C().shown);
    EXPECT_TRUE(ui::FindControl(f, "btnHistory").Enabled());
    for (const char* button : {"btnSave", "btnDelete", "btnAdd"}) {
      EXPECT_FALSE(ui::FindControl(f, button).Enabled()) << button;
    }
    UserType(f, C().field, "Mine");
    UserClick(f, C().exitButton);  // nothing can be saved: no question
  });
  Open();
  EXPECT_EQ(Stored(), C().shown);
  EXPECT_TRUE(host::ReadAuditTrail().empty());
  EXPECT_EQ(ExtraFieldWrites(), 0u);
  const auto errors = host::ReadErrorLog();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].rfind("FATAL: Unable to open ap file " + ApPath() + ", status is ", 0), 0u) << errors[0];
}

// With the main program's context agency 02 and the current agency 01, the screen shows,
// edits and saves the current agency's profile: an "Edited" record, the row and "ap" record of
// agency 01 renamed, agency 02's profile as it was.
TEST_P(MaintRulesTest, TheCurrentAgencyIsTheScreensAgency) {
  const TRecordCase& c = C();
  host::SetContext(host::kChainAgy, "02");
  ExpectScreen([](TForm& f) {
    EXPECT_EQ(ControlText(f, C().field), C().shown);
    UserType(f, C().field, "Mine");
    UserClick(f, "btnSave");
    UserClick(f, C().exitButton);
  });
  Open();
  const auto trail = host::ReadAuditTrail();
  ASSERT_EQ(trail.size(), 1u);
  EXPECT_EQ(trail[0].action, 2);
  EXPECT_EQ(Name("01", c.code), "Mine");
  EXPECT_EQ(ApName("01", c.code), "Mine");
  EXPECT_EQ(Name("02", c.maint->otherCode), c.maint->otherName);
  EXPECT_EQ(ApName("02", c.maint->otherCode), std::string(c.maint->otherName).substr(0, 25));  // the record keeps 25
  EXPECT_TRUE(host::ReadErrorLog().empty());
}

// A delete the table refuses is shown to the person as the screen's refusal and logged with
// 76; the profile stays.
TEST_P(MaintRulesTest, RefusedDeleteIsShownAndLogged) {
  const TRecordCase& c = C();
  const StoreImage before = Stores();
  Machine().AddFault("tablefail", RiskDb() + "\\" + c.table, "delete");
  ExpectScreen([](TForm& f) {
    UserClick(f, "btnDelete");
    EXPECT_EQ(ControlText(f, C().field), C().shown);
    UserClick(f, C().exitButton);
  });
  ExpectDeleteQuestion();
  script_.ExpectBoxContaining("refused the delete", ui::mrOk);
  Open();
  Machine().ClearFaults();
  ExpectNothingWrittenSince(before, std::string("76: ") + c.deleteRefused);
}

// Another program changes one extra field the save writes, alone (through the main program's
// data dictionary), while the screen shows the profile: the save is refused ("<kind> was not
// saved: Record changed by another user. Close the record and open it again to see the other change."), shown and logged; nothing is written, the other's
// value stays and the screen keeps its edit. Opened again, the profile saves.
TEST_P(MaintRulesTest, AChangeOfAnExtraFieldAloneRefusesTheSave) {
  const TRecordCase& c = C();
  const std::string agencyCode = c.maint->kind == agency::kAgency ? c.code : "01";
  const std::string field = c.maint->savedField;
  const std::string theirs = "4321";  // a number: the bank's field is its next check number
  const std::string refusal = std::string(c.saveRefused) + "Record changed by another user. Close the record and open it again to see the other change.";
  StoreImage before;
  ExpectEditKeptAfter(c.saveButton, before, [&] {
    ASSERT_TRUE(host::PutAgencyExtraField(agencyCode, field, " ", theirs, c.code));
    ASSERT_EQ(host::AgencyExtraField(agencyCode, field, c.code), theirs);
  });
  script_.ExpectBox(refusal, ui::mrOk);
  ExpectExitQuestion(ui::mrNo);
  Open();
  EXPECT_EQ(Stored(), c.shown);
  EXPECT_EQ(host::AgencyExtraField(agencyCode, field, c.code), theirs);
  ExpectNothingWrittenSince(before, "76: " + refusal);

  ExpectScreen([](TForm& f) {
    Edit(f, C().mine);
    UserClick(f, C().saveButton);
    UserClick(f, C().exitButton);
  });
  Open();
  EXPECT_EQ(Stored(), c.mine);
  EXPECT_EQ(host::ReadAuditTrail().size(), c.audits);
  EXPECT_EQ(host::ReadErrorLog().size(), 1u) << ::testing::PrintToString(host::ReadErrorLog());
}

// The tool buttons' hints name the screen's kind as its own description words them.
TEST_P(MaintRulesTest, ToolHints) {
  ExpectScreen([](TForm& f) {
    EXPECT_EQ(ui::FindControl(f, "btnSearch").Hint, C().maint->findHint);
    EXPECT_EQ(ui::FindControl(f, "btnAdd").Hint, C().maint->addHint);
    EXPECT_EQ(ui::FindControl(f, "btnHistory").Hint, C().maint->historyHint);
    UserClick(f, C().exitButton);
  });
  EXPECT_EQ(Open(), ui::mrCancel);
}

// The sample's records other than the cases' own, saved unchanged, change no store: they are
// seeded as their screens write them (department 2 has no address, its ZIP the empty mask).
class SampleSavedUnchangedTest : public testing::ScreenTest {};

TEST_F(SampleSavedUnchangedTest, DepartmentWithoutAnAddress) {
  const StoreImage before = Stores();
  script_.ExpectForm("Department Maintenance", [](TForm& f) {
    EXPECT_EQ(Trim(ControlText(f, "edtDptName")), "Commercial Lines");
    UserClick(f, "btnSave");
    UserClick(f, "btnExit");
  });
  Show("ShowDptProfile", "2");
  ExpectUnchanged(before, Stores());
  EXPECT_EQ(host::ReadAuditTrail().size(), 1u);
  EXPECT_TRUE(host::ReadErrorLog().empty()) << ::testing::PrintToString(host::ReadErrorLog());
}

std::string CaseName(const ::testing::TestParamInfo<TRecordCase>& info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(EveryScreen, RecordRulesTest, ::testing::ValuesIn(Cases()), CaseName);
INSTANTIATE_TEST_SUITE_P(EveryScreen, SecondSaveRulesTest, ::testing::ValuesIn(Cases()), CaseName);
std::vector<TRecordCase> KillCases() {
  std::vector<TRecordCase> cases;
  for (const TRecordCase& c : Cases()) {
    if (KillWalked(c)) cases.push_back(c);
  }
  return cases;
}
INSTANTIATE_TEST_SUITE_P(Walked, KillPointTest, ::testing::ValuesIn(KillCases()), CaseName);
// MaintCases: the maintenance screens' cases.
std::vector<TRecordCase> MaintCases() {
  std::vector<TRecordCase> cases = Cases();
  std::erase_if(cases, [](const TRecordCase& c) { return c.maint == nullptr; });
  return cases;
}
INSTANTIATE_TEST_SUITE_P(EveryScreen, MaintRulesTest, ::testing::ValuesIn(MaintCases()), CaseName);

}  // namespace
}  // namespace profiles
