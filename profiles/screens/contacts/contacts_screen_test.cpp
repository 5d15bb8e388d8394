// The client-contact screen end to end: ShowContactProfile of libTellary.so called as the
// main program calls it, a person's actions scripted; then what reached the Contact table,
// the "extap" file, the host's audit trail, extended log, extra fields and journal.
#include "profiles/screens/contacts/contacts_screen.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/text.h"
#include "platform/ui/list_view.h"
#include "platform/ui/user_input.h"
#include "platform/winenv/files.h"
#include "profiles/core/data_files.h"
#include "profiles/core/data_paths.h"
#include "profiles/core/host_calls.h"
#include "profiles/screens/frame/screen_test_fixture.h"
#include "platform/host/agency/agency_data.h"
#include "platform/host/host_files.h"

namespace profiles {
namespace {

namespace ui = platform::ui;
namespace host = platform::host;
using ui::TForm;

constexpr const char* kScreen = "Contacts";
constexpr const char* kExitQuestion = "You have changed this Contact. Do you want to save before exiting?";
constexpr const char* kNotSent = "The e-mail was not sent: ";

std::string Text(const TForm& f, const char* name) { return ui::FindControl(f, name).Text(); }

class ContactsScreenTest : public testing::ScreenTest {
protected:
  void SetUp() override {
    ScreenTest::SetUp();
    if (HasFatalFailure()) return;
    // Client 17 (personal) holds contacts 1 Mary Smith (primary) and 2 Accounts Payable
    // (accounting); client 18 (commercial) has none.
    Rights("DEAV");
  }
  void Rights(const char* rights) { host::SetRights("01", "511", *host::ParseRights(rights)); }
  // ShowContacts: the export with a buffer of seven bytes holding contact; the buffer after.
  int32_t ShowContacts(const std::string& client, std::string& contact) {
    return ShowItem("ShowContactProfile", client, contact);
  }
  static std::vector<std::string> ContactRow(const std::string& client, const std::string& number,
                                             const std::vector<std::string>& columns) {
    return TableRowWhere("Contact", {{"AgyCode", "01"}, {"CltNum", client}, {"Number", number}}, columns);
  }
  static std::string ContactRecord(const std::string& client, const std::string& number) {
    return ExtApRecord(platform::host::agency::AgencyData::ExtApKeyOf(platform::host::agency::kContact, "01", client, number));
  }
};

// An existing contact loads from its row; leaving without changes answers OK and copies its
// number back.
TEST_F(ContactsScreenTest, LoadsAContactAndCopiesItsNumberBack) {
  script_.ExpectForm(kScreen, [](TForm& f) {
    EXPECT_EQ(Text(f, "fldNum"), "     1");
    EXPECT_EQ(Text(f, "fldName"), "Mary Smith");
    EXPECT_EQ(Text(f, "fldeMail"), "mary.smith@example.com");
    EXPECT_TRUE(ui::FindControl(f, "btnEMail").Enabled());
    EXPECT_TRUE(ui::FindControl(f, "btnSendToOutlook").Enabled());
    EXPECT_EQ(Text(f, "cbActiveStatue"), "Active");
    UserClick(f, "bntExit");
  });
  std::string contact = "1";
  EXPECT_EQ(ShowContacts("17", contact), ui::mrOk);
  EXPECT_EQ(contact, "     1");
}

// A new contact of a personal client: the client's second phone as work phone and its first
// as home phone; saved as the client's third contact: the row, the "008" record in its exact
// bytes (name cut to 25, ZIP+4 without its hyphen), the extended log and the extra fields of
// contact 3 (name cut to 11).
TEST_F(ContactsScreenTest, SavesANewContact) {
  script_.ExpectForm(kScreen, [](TForm& f) {
    EXPECT_EQ(Text(f, "fldNum"), "*AUTO*");
    EXPECT_FALSE(ui::FindControl(f, "btnSendToOutlook").Enabled());
    UserType(f, "fldName", "Alexandra Konstantinopoulos-Smith");
    UserSelect(f, "rdAddress", "Override");
    UserType(f, "fldAdd1", "9 Oak Lane");
    UserType(f, "fldCity", "Springfield");
    UserSelect(f, "fldState", "IL");
    UserType(f, "fldZip", "627041234");
    UserType(f, "fldDOB", "04/05/1980");
    UserClick(f, "btnSave");
    EXPECT_EQ(Text(f, "fldNum"), "     3");
    UserClick(f, "bntExit");
  });
  std::string contact = "first";
  EXPECT_EQ(ShowContacts("17", contact), ui::mrOk);
  EXPECT_EQ(contact, "     3");

  EXPECT_EQ(ContactRow("17", "3", {"Name", "Address1", "ZipCode", "DefaultAddFrom", "DOB"}),
            (std::vector<std::string>{"Alexandra Konstantinopoulos-Smith", "9 Oak Lane", "62704-1234", "2",
                                      "04/05/1980"}));
  const std::string record = ContactRecord("17", "3");
  ASSERT_EQ(record.size(), 138u);
  EXPECT_EQ(record.substr(0, 19), "00801    17     300");
  EXPECT_EQ(record.substr(19, 3), "008");
  EXPECT_EQ(record.substr(30, 7), "     3 ");
  EXPECT_EQ(record.substr(37, 25), "Alexandra Konstantinopoul");
  EXPECT_EQ(record.substr(62, 25), std::string("9 Oak Lane").append(15, ' '));
  EXPECT_EQ(record.substr(126, 12), "IL627041234 ");

  const auto log = host::ReadExtendedLog();
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.back()[7], "Added Contact Alexandra Konstantinopoulos-Smith");
  EXPECT_EQ(platform::base::Trim(log.back()[9]), "17");
  EXPECT_EQ(host::GetExtraField("0010490", "17").value_or("?"), "Alexandra K");
  EXPECT_EQ(host::GetExtraField("0010502", "17").value_or("?"), "19800405");
}

// Editing an existing contact: the change text lists the changed controls by hint, the
// phones, never a social security number; the record is updated in place.
TEST_F(ContactsScreenTest, EditWritesTheChangeText) {
  script_.ExpectForm(kScreen, [](TForm& f) {
    UserType(f, "fldTitle", "Owner");
    UserType(f, "fldSSN", "123456789");
    UserType(f, "fldWork", "2175550199");
    UserClick(f, "btnSave");
    UserClick(f, "bntExit");
  });
  std::string contact = "1";
  EXPECT_EQ(ShowContacts("17", contact), ui::mrOk);
  const auto log = host::ReadExtendedLog();
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.back()[7],
            "     Edited Contact [     1] Mary Smith\r\n"
            "     Title changed from [] to [Owner]\r\n"
            "      changed from [***-**-****] to [***-**-****]\r\n"
            "      Work Phone changed from [(   )   -    ] to [(217)555-0199]\r\n");
  EXPECT_EQ(ContactRow("17", "1", {"Title", "SSN", "Phone1"}),
            (std::vector<std::string>{"Owner", "123-45-6789", "(217)555-0199"}));
  for (const auto& line : host::ReadDebugLog()) EXPECT_EQ(line.find("123-45-6789"), std::string::npos) << line;
}

// Delete removes the row and the record, writes the audit record (client, contact) and the
// extended log, and leaves the screen on a new contact.
TEST_F(ContactsScreenTest, DeleteRemovesRowAndRecord) {
  script_.ExpectForm(kScreen, [](TForm& f) {
    UserClick(f, "btnDelete");
    EXPECT_EQ(Text(f, "fldNum"), "*AUTO*");
    UserClick(f, "bntExit");
  });
  script_.ExpectBox("Are you sure? Delete this contact?", ui::mrYes);
  std::string contact = "2";
  EXPECT_EQ(ShowContacts("17", contact), ui::mrOk);
  EXPECT_TRUE(ContactRow("17", "2", {"Name"}).empty());
  EXPECT_EQ(ContactRecord("17", "2"), "");
  EXPECT_FALSE(ContactRow("17", "1", {"Name"}).empty());
  const auto trail = host::ReadAuditTrail();
  ASSERT_FALSE(trail.empty());
  EXPECT_EQ(trail.back().action, 1);
  EXPECT_EQ(trail.back().kind, 13);
  EXPECT_EQ(trail.back().third, 4);
  EXPECT_EQ(trail.back().key, "    17");
  EXPECT_EQ(trail.back().key2, "     2");
  EXPECT_EQ(trail.back().text, "Deleted Contact      2: Accounts Payable");
  const auto log = host::ReadExtendedLog();
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.back()[7], "Deleted Contact      2: Accounts Payable");
  EXPECT_EQ(platform::base::Trim(log.back()[9]), "17");
  // The records go through the one item delete: the call, each key, each record found.
  std::vector<std::string> trace = {"DeleteExtApProfile([008][    17][     2],ptr)"};
  for (const char* seq : {"00", "01", "02", "03", "04", "05", "06", "07", "08", "09"}) {
    trace.push_back(std::string("Start key [00801    17     2") + seq + "]");
    if (seq == std::string("00")) trace.emplace_back("Found item, deleting");
  }
  EXPECT_EQ(DebugLines({"DeleteExtApProfile(", "Start key [", "Found item, deleting"}), trace);
}

// Saving an existing contact rewrites its "008" record in place under the same key; a ZIP
// typed as five digits gives those digits and four blanks in the record.
TEST_F(ContactsScreenTest, EditRewritesTheRecordInPlace) {
  const std::string other = ContactRecord("17", "2");
  script_.ExpectForm(kScreen, [](TForm& f) {
    UserSelect(f, "rdAddress", "Override");
    UserType(f, "fldName", "Mary Jones");
    UserType(f, "fldAdd1", "5 Pine Road");
    UserType(f, "fldZip", "62701");
    UserClick(f, "btnSave");
    EXPECT_EQ(Text(f, "fldNum"), "     1");
    UserClick(f, "bntExit");
  });
  std::string contact = "1";
  EXPECT_EQ(ShowContacts("17", contact), ui::mrOk);
  EXPECT_EQ(ContactRow("17", "1", {"Name", "Address1", "DefaultAddFrom"}),
            (std::vector<std::string>{"Mary Jones", "5 Pine Road", "2"}));
  const std::string record = ContactRecord("17", "1");
  ASSERT_EQ(record.size(), 138u);
  EXPECT_EQ(record.substr(0, 22), "00801    17     100008");
  EXPECT_EQ(record.substr(30, 7), "     1 ");
  EXPECT_EQ(record.substr(37, 25), std::string("Mary Jones").append(15, ' '));
  EXPECT_EQ(record.substr(62, 25), std::string("5 Pine Road").append(14, ' '));
  EXPECT_EQ(record.substr(128, 10), "62701     ");
  EXPECT_EQ(ContactRecord("17", "2"), other);
}

// A new contact never overwrites another's record: a "008" record left for number 3 (its row
// missing) makes the save take number 4, and the stray record stays as it was.
TEST_F(ContactsScreenTest, NewContactSkipsATakenRecordNumber) {
  platform::host::agency::AgencyData more;
  more.Item(platform::host::agency::kContact, "01", "17", "3", "Stray Record").ApOnly();
  Build(more);
  const std::string stray = ContactRecord("17", "3");
  ASSERT_FALSE(stray.empty());
  script_.ExpectForm(kScreen, [](TForm& f) {
    UserType(f, "fldName", "Fresh Contact");
    UserClick(f, "btnSave");
    EXPECT_EQ(Text(f, "fldNum"), "     4");
    UserClick(f, "bntExit");
  });
  std::string contact = "first";
  EXPECT_EQ(ShowContacts("17", contact), ui::mrOk);
  EXPECT_EQ(ContactRecord("17", "3"), stray);
  EXPECT_TRUE(ContactRow("17", "3", {"Name"}).empty());
  EXPECT_EQ(ContactRow("17", "4", {"Name"}), (std::vector<std::string>{"Fresh Contact"}));
  EXPECT_EQ(ContactRecord("17", "4").substr(37, 13), "Fresh Contact");
}

// A new contact whose record the record manager refuses keeps nothing of the save: no row,
// no record, no log entry, no extra field; the screen stays on the new contact with its
// entries, and the number it tried is the one a later save takes.
TEST_F(ContactsScreenTest, ANewContactWhoseRecordFailsKeepsNothing) {
  Machine().AddFault("recordfail", host::IndexEntry("extap"), "insert:2");
  script_.ExpectForm(kScreen, [this](TForm& f) {
    UserType(f, "fldName", "Fresh Contact");
    UserClick(f, "btnSave");
    EXPECT_EQ(Text(f, "fldNum"), "*AUTO*");
    EXPECT_EQ(Text(f, "fldName"), "Fresh Contact");
    EXPECT_TRUE(ContactRow("17", "3", {"Name"}).empty());
    EXPECT_EQ(ContactRecord("17", "3"), "");
    EXPECT_TRUE(host::ReadExtendedLog().empty());
    EXPECT_FALSE(host::GetExtraField("0010502", "17").has_value());
    Machine().ClearFaults();
    UserClick(f, "btnSave");
    EXPECT_EQ(Text(f, "fldNum"), "     3");
    UserClick(f, "bntExit");
  });
  ExpectFatalError("Unable to udpate extap file ");
  std::string contact = "first";
  EXPECT_EQ(ShowContacts("17", contact), ui::mrOk);
  EXPECT_EQ(ContactRow("17", "3", {"Name"}), (std::vector<std::string>{"Fresh Contact"}));
  EXPECT_EQ(ContactRecord("17", "3").substr(37, 13), "Fresh Contact");
  EXPECT_EQ(host::ReadExtendedLog().size(), 1u);
}

// Leaving with unsaved changes asks; without the add right (Save off) it never asks.
TEST_F(ContactsScreenTest, ExitQuestionFollowsTheSaveButton) {
  script_.ExpectForm(kScreen, [](TForm& f) {
    UserType(f, "fldTitle", "Changed");
    UserClick(f, "bntExit");
  });
  script_.ExpectBox(kExitQuestion, ui::mrNo);
  std::string contact = "1";
  EXPECT_EQ(ShowContacts("17", contact), ui::mrCancel);
  EXPECT_EQ(ContactRow("17", "1", {"Title"}), (std::vector<std::string>{""}));

  Rights("D--V");
  script_.ExpectForm(kScreen, [](TForm& f) {
    EXPECT_FALSE(ui::FindControl(f, "btnSave").Enabled());
    UserType(f, "fldTitle", "Changed");
    UserClick(f, "bntExit");
  });
  EXPECT_EQ(ShowContacts("17", contact), ui::mrOk);
}

// The e-mail goes to the host's mail library by default; with internal mail off it goes
// through Simple MAPI into the outbox.
TEST_F(ContactsScreenTest, EmailThroughTheHostOrTheMailSystem) {
  platform::host::agency::AgencyData internal;
  internal.Setting("Settings", "G_fUseInternalEmail", "1");
  Build(internal);
  script_.ExpectForm(kScreen, [](TForm& f) {
    UserClick(f, "btnEMail");
    UserClick(f, "bntExit");
  });
  script_.ExpectForm("New Message", [](TForm& f) { UserClick(f, "btnOK"); });
  std::string contact = "1";
  EXPECT_EQ(ShowContacts("17", contact), ui::mrOk);
  const auto mails = JournalOf("fCreateAndSendMail");
  ASSERT_EQ(mails.size(), 1u);
  EXPECT_EQ(mails[0], (std::vector<std::string>{"mary.smith@example.com", "", "", "", "", "    17", "", "", "", "1",
                                                "0", "1", "1", "0", "0", "0"}));

  // Without the mail system's registry value nothing is handed over, and the person is told.
  platform::host::agency::AgencyData settings;
  settings.Setting("Settings", "G_fUseInternalEmail", "0");
  Build(settings);
  script_.ExpectForm(kScreen, [](TForm& f) {
    UserClick(f, "btnEMail");
    UserClick(f, "bntExit");
  });
  script_.ExpectBox(std::string(kNotSent) + "no mail system is registered on this computer.", ui::mrOk);
  EXPECT_EQ(ShowContacts("17", contact), ui::mrOk);
  EXPECT_TRUE(host::OutboxFiles().empty());

  settings.RegistryValue("HKLM\\SOFTWARE\\Microsoft\\Windows Messaging Subsystem", "MAPI", "1");
  Build(settings);
  script_.ExpectForm(kScreen, [](TForm& f) {
    UserClick(f, "btnEMail");
    UserClick(f, "bntExit");
  });
  script_.ExpectForm("New Message", [](TForm& f) { UserClick(f, "btnOK"); });
  EXPECT_EQ(ShowContacts("17", contact), ui::mrOk);
  const auto files = host::OutboxFiles();
  ASSERT_EQ(files.size(), 1u);
  std::string eml;
  ASSERT_EQ(platform::winenv::ReadWholeFile(files[0], eml), 0u);
  EXPECT_NE(eml.find("To: <mary.smith@example.com>\r\n"), std::string::npos) << eml;
  EXPECT_NE(eml.find("MIME-Version: 1.0\r\n"), std::string::npos);
}

// A mail the mail system does not take says why in a box: no mail system registered, an address it refuses, a mail program
// that fails (the message then stays in the outbox); a person's own cancel says nothing.
TEST_F(ContactsScreenTest, MailThatCannotBeSentSaysWhy) {
  const std::string folder = Machine().Folder() + "/mailer";
  std::filesystem::create_directories(folder);
  const std::string failing = folder + "/fails";
  std::ofstream(failing) << "#!/bin/sh\nexit 3\n";
  std::filesystem::permissions(failing, std::filesystem::perms::owner_all);
  struct Case {
    const char* name;
    bool registered;
    const char* mailer;   // [Shell] Mailer
    const char* address;  // typed into the e-mail field ("" keeps the stored one)
    bool cancelled;       // the person closes the mail window
    const char* why;      // "" when nothing is said
    size_t outbox;        // messages in the outbox after
  };
  const std::vector<Case> cases = {
      {"no mail system", false, "none", "", false, "no mail system is registered on this computer.", 0},
      {"address refused", true, "none", "mary<smith@example.com", false,
       "the mail system refused the address mary<smith@example.com.", 0},
      {"mail program failed", true, failing.c_str(), "", false, "the mail program failed (error 2).", 1},
      {"cancelled by the person", true, "none", "", true, "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const std::string& file : host::OutboxFiles()) (void)platform::winenv::DeleteFileAt(file);
    platform::host::agency::AgencyData settings;
    settings.Setting("Settings", "G_fUseInternalEmail", "0");
    if (c.registered) settings.RegistryValue("HKLM\\SOFTWARE\\Microsoft\\Windows Messaging Subsystem", "MAPI", "1");
    Build(settings);
    Machine().SetSetting("Shell", "Mailer", c.mailer);
    script_.ExpectForm(kScreen, [&c](TForm& f) {
      if (*c.address != '\0') UserType(f, "fldeMail", c.address);
      UserClick(f, "btnEMail");
      UserClick(f, "bntExit");
    });
    if (c.registered && *c.address == '\0') {
      script_.ExpectForm("New Message", [&c](TForm& f) { UserClick(f, c.cancelled ? "btnCancel" : "btnOK"); });
    }
    if (*c.why != '\0') script_.ExpectBox(std::string(kNotSent) + c.why, ui::mrOk);
    if (*c.address != '\0') script_.ExpectBox(kExitQuestion, ui::mrNo);
    std::string contact = "1";
    // Leaving an address typed and not saved (No) closes as a cancel.
    EXPECT_EQ(ShowContacts("17", contact), *c.address != '\0' ? ui::mrCancel : ui::mrOk);
    EXPECT_EQ(host::OutboxFiles().size(), c.outbox);
    EXPECT_EQ(DebugLines(kNotSent).size(), *c.why != '\0' ? 1u : 0u);
    platform::host::ClearLogs();
  }
  Machine().DeleteSetting("Shell", "Mailer");
}

// While the screen is open the data module's contact table holds the client's active
// contacts; roles of inactive contacts are cleared on open; Primary moves.
TEST_F(ContactsScreenTest, PrimaryMovesAndInactiveRolesAreCleared) {
  platform::host::agency::AgencyData more;
  more.Item(platform::host::agency::kContact, "01", "17", "5", "Gone Person").Column("InactiveAcct", true).Column("IsAccounting", true);
  Build(more);
  script_.ExpectForm(kScreen, [](TForm& f) {
    UserCheck(dynamic_cast<ui::TWinControl&>(ui::FindControl(f, "ckPrimary")), true);
    UserClick(f, "btnSave");
    UserClick(f, "bntExit");
  });
  std::string contact = "2";
  EXPECT_EQ(ShowContacts("17", contact), ui::mrOk);
  EXPECT_EQ(ContactRow("17", "1", {"IsPrimary"}), (std::vector<std::string>{"False"}));
  EXPECT_EQ(ContactRow("17", "2", {"IsPrimary"}), (std::vector<std::string>{"True"}));
  EXPECT_EQ(ContactRow("17", "5", {"IsAccounting"}), (std::vector<std::string>{"False"}));
}

// The follow-on writes are a part of the save: with the client's extra fields not writable, a
// save that makes contact 2 primary keeps nothing (its row, the primary flag taken from
// contact 1, the log), is shown and keeps the edits; once the fields can be written, Exit's Yes
// stores it once.
TEST_F(ContactsScreenTest, AFollowOnWriteThatFailsKeepsNothingOfTheSave) {
  Machine().AddFault("denywrite", host::StatePath("dbdefn2.txt"));
  const auto roles = [] {
    return std::vector<std::string>{ContactRow("17", "1", {"IsPrimary"}).at(0), ContactRow("17", "2", {"IsPrimary"}).at(0),
                                    ContactRow("17", "2", {"Title"}).at(0)};
  };
  const std::vector<std::string> before = roles();
  script_.ExpectForm(kScreen, [&](TForm& f) {
    UserType(f, "fldTitle", "Clerk");
    UserCheck(dynamic_cast<ui::TWinControl&>(ui::FindControl(f, "ckPrimary")), true);
    UserClick(f, "btnSave");
    EXPECT_EQ(Text(f, "fldTitle"), "Clerk");
    EXPECT_EQ(roles(), before);
    EXPECT_TRUE(host::ReadExtendedLog().empty());
    Machine().ClearFaults();
    UserClick(f, "bntExit");
  });
  script_.ExpectBox("Contact was not saved: the extra field 0010370 could not be written", ui::mrOk);
  script_.ExpectBox(kExitQuestion, ui::mrYes);
  std::string contact = "2";
  EXPECT_EQ(ShowContacts("17", contact), ui::mrOk);
  EXPECT_EQ(roles(), (std::vector<std::string>{"False", "True", "Clerk"}));
  EXPECT_EQ(host::GetExtraField("0010370", "17").value_or("?"), "Accounts Pa");
  EXPECT_EQ(host::ReadExtendedLog().size(), 1u);
  EXPECT_EQ(host::ReadErrorLog(),
            std::vector<std::string>{"76: Contact was not saved: the extra field 0010370 could not be written"});
}


// A new contact's defaults come from its client: a personal client's first phone is the home
// phone and its second the work phone, any other client's (commercial, broker billed) first
// the work phone and its second the fax; the mailing address with "Use Mailing" chosen; a client without an "ap"
// record gives "TX".
TEST_F(ContactsScreenTest, NewContactDefaultsFromTheClient) {
  platform::host::agency::AgencyData more;
  more.Profile(platform::host::agency::kClient, "01", "19", "Corner Shop LLC").KindByte('C')
      .Address("19 Main Street", "", "Peoria", "IL", "61602")
      .Column("Phone1", "3095550119")
      .Column("Phone2", "3095550190");
  more.Profile(platform::host::agency::kClient, "01", "20", "Lee, Ann").KindByte('P')
      .Address("20 Oak Street", "", "Peoria", "IL", "61602")
      .Column("Phone1", "3095550120")
      .Column("Phone2", "3095550121");
  more.Row("Customer", {{"AgyCode", "01"}, {"Number", "    77"}, {"Name", "No Record"}});
  Build(more);
  struct Case {
    const char* client;
    const char* work;
    const char* home;
    const char* fax;
    const char* address;
    const char* state;
  } cases[] = {
      {"20", "(309)555-0121", "(309)555-0120", "(   )   -    ", "20 Oak Street", "IL"},
      {"17", "(217)555-0117", "(   )   -    ", "(   )   -    ", "17 Elm Street", "IL"},
      {"19", "(309)555-0119", "(   )   -    ", "(309)555-0190", "19 Main Street", "IL"},
      {"77", "(   )   -    ", "(   )   -    ", "(   )   -    ", "", "TX"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.client);
    script_.ExpectForm(kScreen, [&](TForm& f) {
      EXPECT_EQ(Text(f, "fldNum"), "*AUTO*");
      EXPECT_EQ(Text(f, "fldWork"), c.work);
      EXPECT_EQ(Text(f, "fldHome"), c.home);
      EXPECT_EQ(Text(f, "fldFax"), c.fax);
      EXPECT_EQ(Text(f, "fldAdd1"), c.address);
      EXPECT_EQ(Text(f, "fldState"), c.state);
      EXPECT_EQ(dynamic_cast<ui::TRadioGroup&>(ui::FindControl(f, "rdAddress")).ItemIndex(), 0);
      EXPECT_FALSE(ui::FindControl(f, "fldAdd1").Enabled());
      EXPECT_EQ(Text(f, "fldIncome"), "$0.00");
      UserClick(f, "bntExit");
    });
    std::string contact = "first";
    EXPECT_EQ(ShowContacts(c.client, contact), ui::mrOk);
    EXPECT_EQ(contact, "first");
  }
}

// Loading maps the row: the long city before the short one, "12/30/1899" as no date,
// amounts in currency form; a contact on the client's physical address shows that address,
// not its own, with the address controls off.
TEST_F(ContactsScreenTest, LoadMapsTheRow) {
  platform::host::agency::AgencyData more;
  more.Row("Customer", {{"AgyCode", "01"}, {"Number", "    17"}, {"Name", "Smith, John"}, {"Address1", "17 Elm Street"},
                        {"City", "Springfield"}, {"State", "IL"}, {"Zip", "62704"}, {"Phone1", "2175550117"},
                        {"PhysicalAddr1", "400 Farm Road"}, {"PhysicalCity", "Chatham"}, {"PhysicalState", "IL"},
                        {"PhysicalZip", "62629"}});
  more.Item(platform::host::agency::kContact, "01", "17", "6", "Own Address")
      .Address("6 Side Street", "", "Sprngfld", "IL", "62704")
      .Column("City_big", "Springfield Heights")
      .Column("DOB", "12/30/1899")
      .Column("Income", 1234567.5)
      .Column("DefaultAddFrom", int64_t{2});
  more.Item(platform::host::agency::kContact, "01", "17", "7", "Farm Hand")
      .Address("7 Stored Street", "", "Elsewhere", "IL", "62704")
      .Column("DOB", "07/04/1990")
      .Column("DefaultAddFrom", int64_t{1});
  Build(more);
  script_.ExpectForm(kScreen, [](TForm& f) {
    EXPECT_EQ(Text(f, "fldCity"), "Springfield Heights");
    EXPECT_EQ(Text(f, "fldDOB"), "");
    EXPECT_EQ(Text(f, "fldIncome"), "$1,234,567.50");
    EXPECT_EQ(dynamic_cast<ui::TRadioGroup&>(ui::FindControl(f, "rdAddress")).ItemIndex(), 2);
    EXPECT_TRUE(ui::FindControl(f, "fldAdd1").Enabled());
    UserClick(f, "btnNext");
    EXPECT_EQ(Text(f, "fldName"), "Farm Hand");
    EXPECT_EQ(Text(f, "fldAdd1"), "400 Farm Road");
    EXPECT_EQ(Text(f, "fldCity"), "Chatham");
    EXPECT_EQ(Text(f, "fldDOB"), "07/04/1990");
    EXPECT_FALSE(ui::FindControl(f, "fldAdd1").Enabled());
    UserClick(f, "bntExit");
  });
  std::string contact = "6";
  EXPECT_EQ(ShowContacts("17", contact), ui::mrOk);
  EXPECT_EQ(contact, "     7");
}

// Amounts typed with a currency sign and separators are taken and shown in currency form; a
// text that is no amount is refused and stays for correction.
TEST_F(ContactsScreenTest, AmountsInCurrencyForm) {
  script_.ExpectForm(kScreen, [](TForm& f) {
    UserType(f, "fldIncome", "$12,500");
    UserFocus(dynamic_cast<ui::TWinControl&>(ui::FindControl(f, "fldNetWorth")));
    EXPECT_EQ(Text(f, "fldIncome"), "$12,500.00");
    UserType(f, "fldNetWorth", "lots");
    UserFocus(dynamic_cast<ui::TWinControl&>(ui::FindControl(f, "fldOccupation")));
    EXPECT_EQ(Text(f, "fldNetWorth"), "lots");
    UserType(f, "fldNetWorth", "1000");
    UserClick(f, "btnSave");
    UserClick(f, "bntExit");
  });
  script_.ExpectBox("You must enter a valid dollar amount", ui::mrOk);
  std::string contact = "1";
  EXPECT_EQ(ShowContacts("17", contact), ui::mrOk);
  EXPECT_EQ(ContactRow("17", "1", {"Income", "NetWorth"}), (std::vector<std::string>{"12500", "1000"}));
}

// A changed gender, marital status or smokes choice alone is unsaved work (leaving asks), and
// a save writes it.
TEST_F(ContactsScreenTest, ChoicesCountAsUnsavedWork) {
  script_.ExpectForm(kScreen, [](TForm& f) {
    UserSelect(f, "cbGender", "Female");
    UserClick(f, "bntExit");
  });
  script_.ExpectBox(kExitQuestion, ui::mrYes);
  std::string contact = "1";
  EXPECT_EQ(ShowContacts("17", contact), ui::mrOk);
  EXPECT_EQ(ContactRow("17", "1", {"Gender"}), (std::vector<std::string>{"1"}));
}

// A save and a delete each open the client's keyword update and close it when the main
// program keeps contact keywords; without them neither is asked.
TEST_F(ContactsScreenTest, KeywordUpdateBracketsSaveAndDelete) {
  const auto saveThenDelete = [&](const std::string& number, const std::string& name) {
    script_.ExpectForm(kScreen, [&](TForm& f) {
      EXPECT_EQ(Text(f, "fldName"), name);
      UserType(f, "fldTitle", "Clerk");
      UserClick(f, "btnSave");
      script_.ExpectBox("Are you sure? Delete this contact?", ui::mrYes);
      UserClick(f, "btnDelete");
      EXPECT_EQ(Text(f, "fldNum"), "*AUTO*");
      UserClick(f, "bntExit");
    });
    std::string contact = number;
    EXPECT_EQ(ShowContacts("17", contact), ui::mrOk);
    EXPECT_TRUE(ContactRow("    17", "     " + number, {"Name"}).empty());
  };
  host::SetContext(host::kContactKeywords, "0");
  saveThenDelete("2", "Accounts Payable");
  EXPECT_TRUE(JournalOf("StartKeyWordSaving").empty());
  EXPECT_TRUE(JournalOf("PostKeyWordChanges").empty());

  host::SetContext(host::kContactKeywords, "1");
  saveThenDelete("1", "Mary Smith");
  EXPECT_EQ(JournalOf("StartKeyWordSaving"), (std::vector<std::vector<std::string>>{{"    17"}, {"    17"}}));
  EXPECT_EQ(JournalOf("PostKeyWordChanges").size(), 2u);
}

// The extra fields a save writes by contact number: 1 only the birth date, 2 to 5 name and
// birth date, 7 none.
TEST_F(ContactsScreenTest, ExtraFieldsByContactNumber) {
  platform::host::agency::AgencyData more;
  more.Item(platform::host::agency::kContact, "01", "17", "7", "Seventh Person");
  Build(more);
  for (const char* number : {"1", "2", "7"}) {
    script_.ExpectForm(kScreen, [](TForm& f) {
      UserType(f, "fldDOB", "01/02/1970");
      UserClick(f, "btnSave");
      UserClick(f, "bntExit");
    });
    std::string contact = number;
    EXPECT_EQ(ShowContacts("17", contact), ui::mrOk);
  }
  std::vector<std::vector<std::string>> puts;
  for (const auto& r : JournalOf("PutDBDEFN2Data")) puts.push_back({r[0], r[2]});
  EXPECT_EQ(puts, (std::vector<std::vector<std::string>>{
                      {"0010353", "19700102"}, {"0010370", "Accounts Pa"}, {"0010472", "19700102"}}));
}

// Which actions a person finds, with the messaging and certificate-agent switches on: a saved
// contact with an e-mail can be sent to Outlook, invited and enrolled; a new one cannot.
TEST_F(ContactsScreenTest, ActionAvailability) {
  platform::host::agency::AgencyData settings;
  settings.Setting("Settings", "G_fEnableVesk", "1").Setting("Settings", "G_fEnableCertAgent", "1");
  Build(settings);
  auto state = [](const TForm& f) {
    std::string s;
    for (const char* name : {"btnSendToOutlook", "btnEnroll", "btnEnrollVesk", "btnVeskMsg", "btnEMail"}) {
      const auto& c = ui::FindControl(f, name);
      s += !c.Visible() ? 'h' : c.Enabled() ? 'E' : '-';
    }
    return s;
  };
  script_.ExpectForm(kScreen, [&](TForm& f) {
    EXPECT_EQ(state(f), "EEE-E");
    UserClick(f, "btnAdd");
    EXPECT_EQ(state(f), "-----");
    UserClick(f, "bntExit");
  });
  std::string contact = "1";
  EXPECT_EQ(ShowContacts("17", contact), ui::mrOk);
}

// Enrolment reports the host's answer; the text-message button does nothing for an empty
// cell phone; Send to Outlook asks to save first and hands the host the client and contact.
TEST_F(ContactsScreenTest, MessagingActions) {
  platform::host::agency::AgencyData settings;
  settings.Setting("Settings", "G_fEnableCertAgent", "1");
  Build(settings);
  script_.ExpectForm(kScreen, [](TForm& f) {
    UserClick(f, "btnEnroll");
    UserClick(f, "btnEnroll");
    UserClick(f, "RzToolButton3");
    UserType(f, "fldTitle", "Changed");
    UserClick(f, "btnSendToOutlook");
    UserClick(f, "bntExit");
  });
  script_.ExpectForm("Certificate Agent", [](TForm& f) { UserClick(f, "btnOK"); });
  script_.ExpectBox("Enrollment completed.", ui::mrOk);
  script_.ExpectForm("Certificate Agent", [](TForm& f) { UserClick(f, "btnCancel"); });
  script_.ExpectBox("Enrollment failed.", ui::mrOk);
  script_.ExpectBox(kExitQuestion, ui::mrNo);
  script_.ExpectBox(kExitQuestion, ui::mrNo);
  std::string contact = "1";
  EXPECT_EQ(ShowContacts("17", contact), ui::mrCancel);
  EXPECT_TRUE(JournalOf("fShowVeskTextMsgWin").empty());
  EXPECT_EQ(JournalOf("fSaveContactToOutlook"), (std::vector<std::vector<std::string>>{{"    17", "     1", "1"}}));
}

// Copy opens the copy-contacts dialog for the screen's client; the screen then shows the last
// contact the dialog created.
TEST_F(ContactsScreenTest, CopyShowsTheLastCopiedContact) {
  script_.ExpectForm(kScreen, [](TForm& f) {
    UserClick(f, "RzToolButton1");
    EXPECT_EQ(Text(f, "fldNum"), "     1");
    EXPECT_EQ(Text(f, "fldName"), "Mary Smith");
    UserClick(f, "bntExit");
  });
  script_.ExpectForm("Copy Contacts From", [](TForm& f) {
    UserType(f, "ApNumber1", "17");
    UserFocus(dynamic_cast<ui::TWinControl&>(ui::FindControl(f, "lstList")));
    dynamic_cast<ui::TListView&>(ui::FindControl(f, "lstList")).CheckFromUser(0, true);
    UserClick(f, "btnCopy");
  });
  std::string contact = "first";
  EXPECT_EQ(ShowContacts("18", contact), ui::mrOk);
  EXPECT_EQ(contact, "     1");
  EXPECT_EQ(TableRowWhere("Contact", {{"AgyCode", "01"}, {"CltNum", "18"}, {"Number", "1"}}, {"Name"}),
            (std::vector<std::string>{"Mary Smith"}));
}

// Opened by another screen that holds the data module (the agent profile), the screen narrows
// the module's contact table to the client's active contacts while it is open and gives the
// table back as it found it.
TEST_F(ContactsScreenTest, DataModuleTableIsGivenBack) {
  platform::host::agency::AgencyData more;
  more.Item(platform::host::agency::kContact, "01", "17", "5", "Gone Person").Column("InactiveAcct", true);
  Build(more);
  ASSERT_TRUE(profiles::host_calls::BindHostCalls()) << profiles::host_calls::BindError();
  riskdb = RiskDb();
  sqlname = host::IndexEntry("sqlname");
  dserver = host::IndexEntry("dserver");
  ASSERT_TRUE(InitDataFiles(nullptr));
  platform::pvdb::TPvTable& module = DataFiles->ContactTable;
  ASSERT_TRUE(PVTableOpen(module, "Contact Table"));
  module.SetFilter("AgyCode = '01'");
  module.SetFiltered(true);
  {
    auto screen = std::make_unique<TfrmContacts>(nullptr);
    screen->SetCurrent("17", "1");
    screen->LoadScreen();
    script_.ExpectForm(kScreen, [&](TForm& f) {
      EXPECT_EQ(module.RecordCount(), 2);  // contacts 1 and 2; 5 is inactive
      UserClick(f, "bntExit");
    });
    EXPECT_EQ(screen->ShowModal(), ui::mrOk);
  }
  EXPECT_TRUE(module.Active());
  EXPECT_TRUE(module.Filtered());
  EXPECT_EQ(module.Filter(), "AgyCode = '01'");
  EXPECT_EQ(module.RecordCount(), 3);
  FreeDataFiles();
}

// The "extap" file cannot be opened: the host's fatal error names it once, the screen still
// opens, and closing only releases the handle: no close is asked of a file that never opened
// (the record manager's trace shows every refused call).
TEST_F(ContactsScreenTest, ExtApFileThatDidNotOpenIsNeverClosed) {
  const std::string extAp = host::IndexEntry("extap") + "GONE";
  ASSERT_EQ(host::SetIndexEntry("extap", extAp), 0);
  const std::string trace = Machine().Folder() + "/contacts-kettrel-trace.txt";
  std::remove(trace.c_str());
  setenv("CORVANE_KETTREL_TRACE", trace.c_str(), 1);
  script_.ExpectForm("Fatal Error", [](TForm& f) { UserClick(f, "btnOK"); });
  script_.ExpectForm(kScreen, [](TForm& f) {
    EXPECT_EQ(Text(f, "fldName"), "Mary Smith");
    UserClick(f, "bntExit");
  });
  std::string contact = "1";
  EXPECT_EQ(ShowContacts("17", contact), ui::mrOk);
  unsetenv("CORVANE_KETTREL_TRACE");
  const auto errors = host::ReadErrorLog();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].rfind("FATAL: Unable to open extap file " + extAp + ", status is ", 0), 0u) << errors[0];
  std::ifstream in(trace);
  const std::string traced((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::remove(trace.c_str());
  EXPECT_NE(traced.find("btrOpen("), std::string::npos) << traced;
  EXPECT_EQ(traced.find("btrClose("), std::string::npos) << traced;
}

}  // namespace
}  // namespace profiles
