// The copy-contacts dialog, opened as its openers open it (TfrmCopyContact::Run in the test
// program's own copy of the library, the host calls bound to the stand-in host): the lists of
// contacts and drivers, the same-client check, client numbers in every form, the add right,
// and what a copy leaves (or, when its record cannot be written, does not leave) in the
// Contact table, the "extap" file, the extended log, the keyword journal and the client's
// extra fields.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/text.h"
#include "platform/ui/list_view.h"
#include "platform/ui/std_controls.h"
#include "platform/ui/user_input.h"
#include "profiles/core/data_files.h"
#include "profiles/core/data_paths.h"
#include "profiles/core/host_calls.h"
#include "profiles/screens/contacts/copy_contact_screen.h"
#include "profiles/screens/frame/screen_test_fixture.h"
#include "platform/host/agency/agency_data.h"

namespace profiles {
namespace {

namespace ui = platform::ui;
namespace host = platform::host;
using ui::TForm;

constexpr const char* kDialog = "Copy Contacts From";

ui::TListView& List(const TForm& f) { return static_cast<ui::TListView&>(ui::FindControl(f, "lstList")); }
std::vector<std::string> Rows(const TForm& f) {
  std::vector<std::string> rows;
  const ui::TListView& list = List(f);
  for (int i = 0; i < list.Items.Count(); ++i) {
    std::string row = platform::base::Trim(list.Items[i].Caption);
    for (const auto& s : list.Items[i].SubItems) row += "|" + platform::base::Trim(s);
    rows.push_back(row);
  }
  return rows;
}
// Leave: a person types a client number and moves on to the list.
void EnterClient(TForm& f, const char* client) {
  ui::UserType(f, "ApNumber1", client);
  ui::UserFocus(List(f));
}

class CopyContactTest : public testing::ScreenTest {
protected:
  void SetUp() override {
    ScreenTest::SetUp();
    if (HasFatalFailure()) return;
    // Client 18 has contacts 1 and 3 (2 is free) and two drivers; client 17 has the sample's
    // contacts 1 (Mary Smith) and 2.
    platform::host::agency::AgencyData more;
    more.Item(platform::host::agency::kContact, "01", "18", "1", "Pat Brown");
    more.Item(platform::host::agency::kContact, "01", "18", "3", "Lee Brown");
    more.Row("Contact", {{"AgyCode", "01"}, {"CltNum", "    17"}, {"Number", "     1"}, {"Name", "Mary Smith"},
                         {"Address1", "17 Elm Street"}, {"City", "Springfield"}, {"City_big", "Springfield"},
                         {"State", "IL"}, {"ZipCode", "62704-1234"}, {"Phone1", "(217)555-0117"},
                         {"Title", "Owner"}, {"Department", "Home"}, {"DOB", "04/05/1970"}, {"Gender", int64_t{1}},
                         {"MarStat", int64_t{1}}, {"IsPrimary", true}, {"IsAccounting", false},
                         {"InactiveAcct", false}, {"ContactType", "FAM"}});
    more.Row("Driver2", {{"AgyCode", "01"}, {"Client", "    18"}, {"NamedInsured", "     1"}, {"SchedSeq", int64_t{1}},
                         {"FirstName", "Ann"}, {"LastName", "Brown"}, {"Addr1", "1 Elm"}, {"City", "Peoria"},
                         {"State", "IL"}, {"PostalCode", "61602"}, {"SocialSecurityNumber", "123456789"},
                         {"Gender", "F"}, {"MaritalStatus", "M"}, {"Active", int64_t{0}}});
    more.Row("Driver2", {{"AgyCode", "01"}, {"Client", "    18"}, {"NamedInsured", "     2"}, {"SchedSeq", int64_t{2}},
                         {"FirstName", "Bo"}, {"LastName", "Brown"}, {"WorkPhone", "(309)555-0002"},
                         {"SocialSecurityNumber", "987-65-4321"}, {"Gender", "U"}, {"Active", int64_t{1}}});
    Build(more);
    ASSERT_TRUE(profiles::host_calls::BindHostCalls()) << profiles::host_calls::BindError();
    riskdb = RiskDb();
    sqlname = host::IndexEntry("sqlname");
    dserver = host::IndexEntry("dserver");
    ASSERT_TRUE(InitDataFiles(nullptr));  // the opener's hold on the data module
  }
  void TearDown() override {
    FreeDataFiles();
    ScreenTest::TearDown();
  }
  static std::vector<std::string> Contact(const std::string& client, const std::string& number,
                                          const std::vector<std::string>& columns) {
    return TableRowWhere("Contact", {{"AgyCode", "01"}, {"CltNum", client}, {"Number", number}}, columns);
  }
  static int ContactCount(const std::string& client) {
    int n = 0;
    for (const auto& row : TableRows("Contact", "01", {"CltNum"})) n += platform::base::Trim(row[0]) == client;
    return n;
  }
  // CopyMarySmithTo18: a person lists client 17, ticks its first contact and copies it to
  // client 18; the number of the contact made.
  std::string CopyMarySmithTo18() {
    script_.ExpectForm(kDialog, [](TForm& f) {
      EnterClient(f, "17");
      List(f).CheckFromUser(0, true);
      ui::UserClick(f, "btnCopy");
    });
    std::string last;
    EXPECT_EQ(TfrmCopyContact::Run(nullptr, "    18", "", "", 'C', &last), ui::mrOk);
    return last;
  }
  // ExpectCancelledWithNothingCopied: the dialog for client 18, scripted by the caller, ends
  // cancelled, and nothing of a copy to it stays: no contact 2 (row, record), no log entry, no
  // extra field of it.
  void ExpectCancelledWithNothingCopied() {
    std::string last;
    EXPECT_EQ(TfrmCopyContact::Run(nullptr, "    18", "", "", 'C', &last), ui::mrCancel);
    EXPECT_EQ(last, "");
    EXPECT_EQ(ContactCount("18"), 2);
    EXPECT_TRUE(Contact("18", "2", {"Name"}).empty());
    EXPECT_EQ(ExtApRecord("00801    18     200"), "");
    EXPECT_TRUE(host::ReadExtendedLog().empty());
    Machine().ClearFaults();
    EXPECT_EQ(Field("0010370", "18"), std::nullopt);
    EXPECT_EQ(Field("0010472", "18"), std::nullopt);
  }
  static std::optional<std::string> Field(const char* code, const char* client) {
    return host::GetExtraField(code, client);
  }
  // DeleteCopy: contact n of client 18 (a copy made by a test), its row and its record.
  static void DeleteCopy(const std::string& n) {
    platform::pvdb::TPvTable t("clean");
    t.SetDatabaseName(RiskDb());
    t.SetTableName("Contact");
    t.Open();
    if (t.Locate("AgyCode;CltNum;Number", {"01", "    18", platform::base::StoredCode(n, 6)})) t.Delete();
    t.Close();
    const int32_t h = KettrelOapi();
    ASSERT_EQ(btrOpen(h, "", host::IndexEntry("extap").c_str(), 1, 1, 0), 0);
    std::string key = platform::host::agency::AgencyData::ExtApKeyOf(platform::host::agency::kContact, "01", "18", n);
    std::string buffer(138, '\0');
    int32_t len = 138;
    if (btrGetEqual(h, buffer.data(), &len, key.data(), 0, 0) == 0) {
      EXPECT_EQ(btrDelete(h), 0);
    }
    btrClose(h);
    btrDestroy(h);
  }
};

// Contacts: another client's contacts are listed; the destination itself is refused with the
// agency's word for a client; Cancel copies nothing.
TEST_F(CopyContactTest, ContactsOfAnotherClientAreListedTheSameClientIsRefused) {
  script_.ExpectForm(kDialog, [](TForm& f) {
    EnterClient(f, "17");
    EXPECT_EQ(Rows(f), (std::vector<std::string>{"1|Mary Smith|17 Elm Street|(217)555-0117|Home",
                                                 "2|Accounts Payable|||"}));
    EnterClient(f, "18");
    EXPECT_TRUE(Rows(f).empty());  // the refused number lists nothing
    ui::UserClick(f, "btnCancel");
  });
  script_.ExpectBox("You must select a different client", ui::mrOk);
  EXPECT_EQ(TfrmCopyContact::Run(nullptr, "    18", "", "", 'C'), ui::mrCancel);
  EXPECT_EQ(ContactCount("18"), 2);

  host::SetContext(host::kChainAgyType, "M");
  script_.ExpectForm(kDialog, [](TForm& f) {
    EnterClient(f, "18");
    ui::UserClick(f, "btnCancel");
  });
  script_.ExpectBox("You must select a different agent", ui::mrOk);
  TfrmCopyContact::Run(nullptr, "    18", "", "", 'C');
}

// Copy: only ticked rows; the copy takes the destination's first free number (2), its row is
// posted, then the extended log, the "008" record and the extra fields of contact 2; the
// keyword bracket is closed.
TEST_F(CopyContactTest, TickedContactsAreCopiedUnderTheFirstFreeNumber) {
  host::SetContext(host::kContactKeywords, "1");
  const std::string last = CopyMarySmithTo18();
  EXPECT_EQ(last, "     2");
  EXPECT_EQ(ContactCount("18"), 3);
  EXPECT_EQ(Contact("18", "2", {"Name", "Alpha", "Address1", "ZipCode", "Phone1", "Title", "Department", "DOB",
                                "Gender", "MarStat", "IsPrimary", "ContactType"}),
            (std::vector<std::string>{"Mary Smith", "SMITH", "17 Elm Street", "62704-1234", "(217)555-0117", "Owner",
                                      "Home", "04/05/1970", "1", "1", "False", "FAM"}));
  const std::string record = ExtApRecord("00801    18     200");
  ASSERT_EQ(record.size(), 138u);
  EXPECT_EQ(record.substr(19, 18), "00801SMITH      2 ");
  EXPECT_EQ(record.substr(37, 25), "Mary Smith               ");
  EXPECT_EQ(record.substr(128, 10), "627041234 ");
  auto log = host::ReadExtendedLog();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0][7], "Added Contact      2 from 17");
  EXPECT_EQ(log[0][9], "    18");
  EXPECT_EQ(Field("0010370", "18"), std::optional<std::string>("Mary Smith"));
  EXPECT_EQ(Field("0010472", "18"), std::optional<std::string>("19700405"));
  EXPECT_EQ(JournalOf("StartKeyWordSaving"), (std::vector<std::vector<std::string>>{{"    18"}}));
  EXPECT_EQ(JournalOf("PostKeyWordChanges").size(), 1u);
}

// The list belongs to the number it was made for: client 17's list with Mary Smith ticked,
// then the destination's own number typed and refused, then Copy: nothing is copied (never
// the destination's own contact under the ticked row's number). Typing another number
// clears the list and its ticks as well.
TEST_F(CopyContactTest, CopyTakesTheListedClientNeverTheNumberTypedSince) {
  script_.ExpectForm(kDialog, [](TForm& f) {
    EnterClient(f, "17");
    List(f).CheckFromUser(0, true);
    EnterClient(f, "18");
    ui::UserClick(f, "btnCopy");
  });
  script_.ExpectBox("You must select a different client", ui::mrOk);
  std::string last;
  EXPECT_EQ(TfrmCopyContact::Run(nullptr, "    18", "", "", 'C', &last), ui::mrOk);
  EXPECT_EQ(last, "");
  EXPECT_EQ(ContactCount("18"), 2);
  EXPECT_TRUE(host::ReadExtendedLog().empty());

  script_.ExpectForm(kDialog, [](TForm& f) {
    EnterClient(f, "17");
    List(f).CheckFromUser(1, true);
    ui::UserType(f, "ApNumber1", "1");
    EXPECT_TRUE(Rows(f).empty());
    EnterClient(f, "17");
    EXPECT_FALSE(List(f).Items[1].Checked());
    List(f).CheckFromUser(0, true);
    ui::UserClick(f, "btnCopy");
  });
  EXPECT_EQ(TfrmCopyContact::Run(nullptr, "    18", "", "", 'C', &last), ui::mrOk);
  EXPECT_EQ(last, "     2");
  EXPECT_EQ(Contact("18", "2", {"Name"}), (std::vector<std::string>{"Mary Smith"}));
  EXPECT_EQ(ContactCount("18"), 3);
}

// A copied contact's "008" record is insert-only: a stray record of the destination under the
// first free number (no row) is kept as it was, and the copy takes the next number whose row
// and record are both free (2 is held by the record, 3 by Lee Brown's row: 4).
TEST_F(CopyContactTest, ACopyNeverOverwritesAStrayRecord) {
  const std::string key = platform::host::agency::AgencyData::ExtApKeyOf(platform::host::agency::kContact, "01", "18", "2");
  platform::host::agency::AgencyData more;
  more.ExtApRecord(platform::host::agency::FixedRecord(138).Text(0, 19, key).Text(37, 25, "Stray Record"));
  Build(more);
  const std::string stray = ExtApRecord(key);
  ASSERT_EQ(stray.substr(37, 12), "Stray Record");
  const std::string last = CopyMarySmithTo18();
  EXPECT_EQ(last, "     4");
  EXPECT_EQ(ExtApRecord(key), stray);
  EXPECT_TRUE(Contact("18", "2", {"Name"}).empty());
  EXPECT_EQ(Contact("18", "4", {"Name"}), (std::vector<std::string>{"Mary Smith"}));
  EXPECT_EQ(ExtApRecord(platform::host::agency::AgencyData::ExtApKeyOf(platform::host::agency::kContact, "01", "18", "4")).substr(37, 10),
            "Mary Smith");
  auto log = host::ReadExtendedLog();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0][7], "Added Contact      4 from 17");
}

// Two workstations: the other adds contact 2 of the destination (row and record) while the
// dialog is open. The copy never writes over it: it takes the next number free in both (3 is
// Lee Brown's: 4).
TEST_F(CopyContactTest, AnotherWorkstationsNewContactIsNeverWrittenOver) {
  const std::string key = platform::host::agency::AgencyData::ExtApKeyOf(platform::host::agency::kContact, "01", "18", "2");
  std::string theirs;
  script_.ExpectForm(kDialog, [&](TForm& f) {
    EnterClient(f, "17");
    List(f).CheckFromUser(0, true);
    platform::host::agency::AgencyData other;
    other.Item(platform::host::agency::kContact, "01", "18", "2", "Other Desk");
    Build(other);
    theirs = ExtApRecord(key);
    ui::UserClick(f, "btnCopy");
  });
  std::string last;
  EXPECT_EQ(TfrmCopyContact::Run(nullptr, "    18", "", "", 'C', &last), ui::mrOk);
  EXPECT_EQ(last, "     4");
  EXPECT_EQ(Contact("18", "2", {"Name"}), (std::vector<std::string>{"Other Desk"}));
  ASSERT_EQ(theirs.substr(37, 10), "Other Desk");
  EXPECT_EQ(ExtApRecord(key), theirs);
  EXPECT_EQ(Contact("18", "4", {"Name"}), (std::vector<std::string>{"Mary Smith"}));
}

// A driver's birth date reaches the contact's DOB in the form the contact screen stores
// (MM/dd/yyyy, never the regional short form) and, through UnMapDate, the client's
// birth-date field of its number.
TEST_F(CopyContactTest, ADriversBirthDateIsCopied) {
  platform::host::agency::AgencyData more;
  more.Row("Driver2", {{"AgyCode", "01"}, {"Client", "    18"}, {"NamedInsured", "     1"}, {"SchedSeq", int64_t{3}},
                       {"FirstName", "Cy"}, {"LastName", "Brown"}, {"DateOfBirth", "07/08/1990"},
                       {"Active", int64_t{1}}});
  Build(more);
  script_.ExpectForm(kDialog, [](TForm& f) {
    static_cast<ui::TRadioGroup&>(ui::FindControl(f, "rgFrom")).SetItemIndex(1);
    const std::vector<std::string> rows = Rows(f);
    const auto cy = std::find(rows.begin(), rows.end(), "3|Cy Brown|||1");
    ASSERT_NE(cy, rows.end());
    List(f).CheckFromUser(static_cast<int>(cy - rows.begin()), true);
    ui::UserClick(f, "btnCopy");
  });
  std::string last;
  TfrmCopyContact::Run(nullptr, "    18", "", "", 'P', &last);
  EXPECT_EQ(last, "     2");
  EXPECT_EQ(Contact("18", "2", {"Name", "DOB"}), (std::vector<std::string>{"Cy Brown", "07/08/1990"}));
  EXPECT_EQ(Field("0010370", "18"), std::optional<std::string>("Cy Brown"));
  EXPECT_EQ(Field("0010472", "18"), std::optional<std::string>("19900708"));
}

// Nothing ticked: Copy only closes.
TEST_F(CopyContactTest, NothingTickedCopiesNothing) {
  script_.ExpectForm(kDialog, [](TForm& f) {
    EnterClient(f, "17");
    ui::UserClick(f, "btnCopy");
  });
  EXPECT_EQ(TfrmCopyContact::Run(nullptr, "    18", "", "", 'C'), ui::mrOk);
  EXPECT_EQ(ContactCount("18"), 2);
  EXPECT_TRUE(host::ReadExtendedLog().empty());
}

// Drivers: choosing Drivers lists the destination's own drivers at once (no same-client
// check); each becomes a contact with the mapped values, per the client's type.
TEST_F(CopyContactTest, DriversBecomeContactsWithMappedValues) {
  struct Case {
    char type;
    std::vector<std::string> ann;  // Phone1, Phone2, Phone4 of the driver without phones
  };
  for (const Case& c : {Case{'P', {"(217)555-0002", "(217)555-0001", ""}},
                        Case{'C', {"(217)555-0001", "", "(217)555-0002"}}}) {
    SCOPED_TRACE(c.type);
    script_.ExpectForm(kDialog, [](TForm& f) {
      static_cast<ui::TRadioGroup&>(ui::FindControl(f, "rgFrom")).SetItemIndex(1);
      EXPECT_EQ(List(f).Columns[4].Caption, "Named Insured");
      EXPECT_EQ(Rows(f), (std::vector<std::string>{"1|Ann Brown|1 Elm||1", "2|Bo Brown|||2"}));
      List(f).CheckFromUser(0, true);
      List(f).CheckFromUser(1, true);
      ui::UserClick(f, "btnCopy");
    });
    std::string last;
    TfrmCopyContact::Run(nullptr, "    18", "(217)555-0001", "(217)555-0002", c.type, &last);
    EXPECT_EQ(last, "     4");
    EXPECT_EQ(Contact("18", "2", {"Name", "Phone1", "Phone2", "Phone4", "SSN", "Gender", "MarStat", "DefaultAddFrom",
                                  "InactiveAcct", "Smokes", "ContactType"}),
              (std::vector<std::string>{"Ann Brown", c.ann[0], c.ann[1], c.ann[2], "123-45-6789", "1", "1", "2",
                                        "True", "-1", ""}));
    EXPECT_EQ(Contact("18", "4", {"Name", "Phone1", "SSN", "Gender", "MarStat", "DefaultAddFrom", "InactiveAcct"}),
              (std::vector<std::string>{"Bo Brown", "(309)555-0002", "987-65-4321", "-1", "-1", "0", "False"}));
    // Contact 4 has only its name and birth date fields; number 6 and above none.
    EXPECT_EQ(Field("0010520", "18"), std::optional<std::string>("Bo Brown"));
    // The next round starts again from the same client: the copies' rows and records go.
    for (const char* n : {"2", "4"}) DeleteCopy(n);
  }
}

// The client-contact screen's Copy button (ShowContactProfile of the library, as the main
// program calls it) opens the dialog for the screen's client and then shows the contact made.
TEST_F(CopyContactTest, TheContactScreensCopyButtonOpensTheDialog) {
  host::SetRights("01", "511", *host::ParseRights("DEAV"));
  script_.ExpectForm("Contacts", [](TForm& f) {
    ui::UserClick(f, "RzToolButton1");
    EXPECT_EQ(ui::FindControl(f, "fldNum").Text(), "     2");
    EXPECT_EQ(ui::FindControl(f, "fldName").Text(), "Mary Smith");
    ui::UserClick(f, "RzToolButton1");  // cancelled: the screen stays where it is
    EXPECT_EQ(ui::FindControl(f, "fldNum").Text(), "     2");
    ui::UserClick(f, "bntExit");
  });
  script_.ExpectForm(kDialog, [](TForm& f) {
    EnterClient(f, "17");
    List(f).CheckFromUser(0, true);
    ui::UserClick(f, "btnCopy");
  });
  script_.ExpectForm(kDialog, [](TForm& f) { ui::UserClick(f, "btnCancel"); });
  std::string contact = "first";
  ShowItem("ShowContactProfile", "    18", contact);
  EXPECT_EQ(contact, "     2");
  EXPECT_EQ(Contact("18", "2", {"Name", "Address1"}), (std::vector<std::string>{"Mary Smith", "17 Elm Street"}));
  auto log = host::ReadExtendedLog();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0][7], "Added Contact      2 from 17");
}

// Client numbers in every form: the listed client and the destination typed as "17", "017",
// " 17" or "000017" name the same client. Another client's contacts and drivers are copied
// under the destination's one stored form; the destination itself is refused in any form.
TEST_F(CopyContactTest, ClientNumbersInEveryFormNameTheSameClient) {
  const std::vector<std::string> forms = {"17", "017", " 17", "000017"};
  const std::vector<std::string> destinations = {"018", "000018", "18", " 18"};
  for (size_t i = 0; i < forms.size(); ++i) {
    SCOPED_TRACE(forms[i] + " to " + destinations[i]);
    script_.ExpectForm(kDialog, [&](TForm& f) {
      EnterClient(f, destinations[(i + 1) % destinations.size()].c_str());
      EXPECT_TRUE(Rows(f).empty());
      EnterClient(f, forms[i].c_str());
      ASSERT_FALSE(Rows(f).empty());
      EXPECT_EQ(Rows(f)[0], "1|Mary Smith|17 Elm Street|(217)555-0117|Home");
      List(f).CheckFromUser(0, true);
      ui::UserClick(f, "btnCopy");
    });
    script_.ExpectBox("You must select a different client", ui::mrOk);
    std::string last;
    EXPECT_EQ(TfrmCopyContact::Run(nullptr, destinations[i], "", "", 'C', &last), ui::mrOk);
    EXPECT_EQ(last, "     2");
    EXPECT_EQ(Contact("18", "2", {"CltNum", "Name"}), (std::vector<std::string>{"    18", "Mary Smith"}));
    EXPECT_EQ(ExtApRecord("00801    18     200").substr(37, 10), "Mary Smith");
    // The next form starts from the same client again.
    DeleteCopy("2");
  }
  EXPECT_EQ(ContactCount("18"), 2);

  // A driver of another client typed in another form.
  platform::host::agency::AgencyData more;
  more.Row("Driver2", {{"AgyCode", "01"}, {"Client", "    17"}, {"NamedInsured", "     1"}, {"SchedSeq", int64_t{1}},
                       {"FirstName", "Dee"}, {"LastName", "Smith"}, {"Active", int64_t{1}}});
  Build(more);
  script_.ExpectForm(kDialog, [](TForm& f) {
    static_cast<ui::TRadioGroup&>(ui::FindControl(f, "rgFrom")).SetItemIndex(1);
    EnterClient(f, "000017");
    EXPECT_EQ(Rows(f), (std::vector<std::string>{"1|Dee Smith|||1"}));
    List(f).CheckFromUser(0, true);
    ui::UserClick(f, "btnCopy");
  });
  std::string last;
  TfrmCopyContact::Run(nullptr, "18", "", "", 'C', &last);
  EXPECT_EQ(last, "     2");
  EXPECT_EQ(Contact("18", "2", {"Name"}), (std::vector<std::string>{"Dee Smith"}));
}

// A copy whose "008" record cannot be written keeps nothing of that contact: the fatal box as
// worded, no row, no extended-log entry, no extra field; the run stops there and the dialog
// stays open with its list (Cancel then leaves it).
TEST_F(CopyContactTest, AFailedRecordWriteKeepsNothingOfTheCopy) {
  Machine().AddFault("recordfail", host::IndexEntry("extap"), "insert:2");
  script_.ExpectForm(kDialog, [this](TForm& f) {
    EnterClient(f, "17");
    List(f).CheckFromUser(0, true);
    List(f).CheckFromUser(1, true);
    ui::UserClick(f, "btnCopy");
    EXPECT_EQ(f.ModalResult(), ui::mrNone);
    EXPECT_EQ(Rows(f).size(), 2u);
    Machine().ClearFaults();
    ui::UserClick(f, "btnCancel");
  });
  script_.ExpectForm("Fatal Error", [](TForm& f) { ui::UserClick(f, "btnOK"); });
  ExpectCancelledWithNothingCopied();
}

// A copied contact is stored whole with the client's extra fields or not at all: with the
// extra-field file unwritable, or its client deleted by another workstation while the dialog
// was open, the contact is refused and named, nothing of it stays (row, record, log entry,
// field) and the dialog stays open with the contact still ticked.
TEST_F(CopyContactTest, ACopyThatCannotBeStoredWholeIsRefusedAndKeepsNothing) {
  struct Case {
    const char* name;
    std::function<void()> fault;
    const char* why;
  };
  const std::vector<Case> cases = {
      {"extra fields unwritable", [this] { Machine().AddFault("denywrite", host::StatePath("dbdefn2.txt")); },
       "the extra field 0010370 could not be written"},
      {"client deleted elsewhere",
       [] {
         DeleteApRecordElsewhere(platform::host::agency::AgencyData::ApKeyOf(platform::host::agency::kClient, "01", "18"));
       },
       kClientGone.data()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    script_.ExpectForm(kDialog, [&c](TForm& f) {
      EnterClient(f, "17");
      List(f).CheckFromUser(0, true);
      c.fault();
      ui::UserClick(f, "btnCopy");
      EXPECT_EQ(f.ModalResult(), ui::mrNone);
      EXPECT_TRUE(List(f).Items[0].Checked());
      ui::UserClick(f, "btnCancel");
    });
    script_.ExpectBox(std::string("Contact Mary Smith was not saved: ") + c.why, ui::mrOk);
    ExpectCancelledWithNothingCopied();
  }
}

// A ticked contact another workstation deleted after it was listed is named, with why, once
// the run is over; the other ticked contact is copied once and unticked, and the dialog stays
// open, so Copy again copies nothing twice.
TEST_F(CopyContactTest, AContactDeletedElsewhereIsNamedAndTheDialogStays) {
  script_.ExpectForm(kDialog, [this](TForm& f) {
    EnterClient(f, "17");
    List(f).CheckFromUser(0, true);
    List(f).CheckFromUser(1, true);
    EXPECT_TRUE(WriteElsewhere("Contact", {{"AgyCode", "01"}, {"CltNum", "17"}, {"Number", "1"}}));
    ui::UserClick(f, "btnCopy");
    EXPECT_EQ(f.ModalResult(), ui::mrNone);
    EXPECT_TRUE(List(f).Items[0].Checked());
    EXPECT_FALSE(List(f).Items[1].Checked());
    List(f).CheckFromUser(0, false);
    ui::UserClick(f, "btnCopy");
  });
  script_.ExpectBox(std::string(kContactsNotCopied) + "\r\n1 Mary Smith: it was deleted by another user", ui::mrOk);
  std::string last;
  EXPECT_EQ(TfrmCopyContact::Run(nullptr, "    18", "", "", 'C', &last), ui::mrOk);
  EXPECT_EQ(last, "     2");
  EXPECT_EQ(ContactCount("18"), 3);
  EXPECT_EQ(Contact("18", "2", {"Name"}), (std::vector<std::string>{"Accounts Payable"}));
  EXPECT_EQ(host::ReadExtendedLog().size(), 1u);
}

// Copy makes new contacts of the destination: without the add right on clients it is not
// offered (as the contact screen's Save is not); with it the copy goes on as before.
TEST_F(CopyContactTest, CopyNeedsTheAddRight) {
  host::SetRights("01", "511", *host::ParseRights("DE-V"));
  script_.ExpectForm(kDialog, [](TForm& f) {
    EnterClient(f, "17");
    EXPECT_FALSE(ui::FindControl(f, "btnCopy").Enabled());
    ui::UserClick(f, "btnCancel");
  });
  EXPECT_EQ(TfrmCopyContact::Run(nullptr, "    18", "", "", 'C'), ui::mrCancel);
  EXPECT_EQ(ContactCount("18"), 2);
  host::SetRights("01", "511", *host::ParseRights("--AV"));
  EXPECT_EQ(CopyMarySmithTo18(), "     2");
}

}  // namespace
}  // namespace profiles
