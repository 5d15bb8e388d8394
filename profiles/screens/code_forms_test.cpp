// One stored form for every code, across the screens with a number field: a code of digits
// typed in any form reaches the record on file, a new code is stored right-justified with
// blanks, Save acts on the number shown, and a seeded record saved unchanged changes nothing
// stored but the audit trail.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/base/stored_code.h"
#include "platform/host/host_context.h"
#include "platform/host/host_logs.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/user_input.h"
#include "profiles/screens/frame/screen_test_fixture.h"

namespace profiles {
namespace {

namespace ui = platform::ui;
namespace host = platform::host;
using platform::base::StoredCode;
using ui::TForm;

// A maintenance screen with its sample record 2 (6 for the vendor).
struct Screen {
  const char* exportName;
  const char* caption;
  const char* numberControl;
  const char* nameEdit;
  const char* table;
  const char* apType;
  size_t width;
  const char* number;  // the sample record, as stored without blanks
  const char* name;    // its name
};
const Screen kScreens[] = {
    {"ShowBankProfile", "Bank Maintenance", "apBnk", "edtBankName", "Bank", "009", 3, "2", "Prairie Savings"},
    {"ShowDptProfile", "Department Maintenance", "apDpt", "edtDptName", "Department", "005", 2, "2",
     "Commercial Lines"},
    {"ShowClsProfile", "Class Maintenance", "apCls", "edtClsName", "ClassTypes", "006", 3, "2", "Homeowners"},
    {"ShowTrnProfile", "Transaction Maintenance", "apTrn", "edtTrnName", "Trans", "007", 3, "2", "Renewal"},
    {"ShowVendorProfile", "Vendor Maintenance", "apVendor", "edtVendorName", "Vendor", "003", 3, "6",
     "Office Supply Co"},
};

// Typings: the ways a person may type the sample number that fit the field.
std::vector<std::string> Typings(const Screen& s) {
  std::vector<std::string> forms;
  for (const std::string& f : {std::string(s.number), "0" + std::string(s.number), "00" + std::string(s.number),
                               " " + std::string(s.number), std::string(s.number) + " "}) {
    if (f.size() <= s.width) forms.push_back(f);
  }
  return forms;
}

class CodeFormsTest : public testing::ScreenTest {
protected:
  // NumbersOf: the Number column of every row of the agency in a table.
  static std::vector<std::string> NumbersOf(const char* table) {
    std::vector<std::string> numbers;
    for (const auto& row : TableRows(table, "01", {"Number"})) numbers.push_back(row[0]);
    return numbers;
  }
};

// Every typing of an existing number reaches that record; saving it adds no second row, and
// the row, the "ap" key and the audit key keep the stored form.
TEST_F(CodeFormsTest, EveryTypingOfANumberReachesTheRecordOnFile) {
  for (const Screen& s : kScreens) {
    for (const std::string& typed : Typings(s)) {
      SCOPED_TRACE(std::string(s.exportName) + " [" + typed + "]");
      const std::vector<std::string> before = NumbersOf(s.table);
      host::ClearLogs();
      std::string shownName;
      script_.ExpectForm(s.caption, [&](TForm& f) {
        UserType(f, s.numberControl, typed);
        UserType(f, s.nameEdit, s.name);  // leaving the number takes it
        shownName = testing::ControlText(f, s.nameEdit);
        UserClick(f, "btnSave");
        UserClick(f, "btnExit");
      });
      Show(s.exportName, "");
      EXPECT_EQ(shownName, s.name);
      EXPECT_EQ(NumbersOf(s.table), before);
      const auto trail = host::ReadAuditTrail();
      ASSERT_EQ(trail.size(), 1u);
      EXPECT_EQ(trail[0].action, 2);  // an edit of the record on file
      EXPECT_EQ(trail[0].key, StoredCode(s.number, 6));
      EXPECT_EQ(ApRecord(host::ApKey(s.apType, "01", s.number)).substr(25, std::string(s.name).size()), s.name);
    }
  }
}

// A new number, typed with leading zeros, is stored in the conventions' form: the row's
// Number right-justified with blanks to the screen's width, the "ap" key and audit key to 6.
TEST_F(CodeFormsTest, ANewNumberIsStoredRightJustifiedWithBlanks) {
  for (const Screen& s : kScreens) {
    SCOPED_TRACE(s.exportName);
    host::ClearLogs();
    script_.ExpectForm(s.caption, [&](TForm& f) {
      UserType(f, s.numberControl, "09");
      UserType(f, s.nameEdit, "Ninth");
      UserClick(f, "btnSave");
      UserClick(f, "btnExit");
    });
    Show(s.exportName, "");
    const std::vector<std::string> numbers = NumbersOf(s.table);
    EXPECT_EQ(std::count(numbers.begin(), numbers.end(), StoredCode("9", s.width)), 1);
    EXPECT_EQ(std::count(numbers.begin(), numbers.end(), "09"), 0);
    const std::string key = std::string(s.apType) + "00001     900";
    EXPECT_EQ(ApRecord(key).substr(0, 16), key);
    const auto trail = host::ReadAuditTrail();
    ASSERT_EQ(trail.size(), 1u);
    EXPECT_EQ(trail[0].action, 8);
    EXPECT_EQ(trail[0].key, "     9");
  }
}

// Typing another bank's number over the one shown and pressing Save at once asks about the
// changes of the one shown first; No loads the typed bank, and nothing is written over it,
// nor over the one shown before.
TEST_F(CodeFormsTest, SaveRightAfterTypingAnotherNumberLoadsIt) {
  std::string shown;
  script_.ExpectForm("Bank Maintenance", [&](TForm& f) {
    UserType(f, "edtBankName", "Changed Name");
    UserType(f, "apBnk", "2");  // not full: the focus stays in the field
    UserClick(f, "btnSave");
    shown = testing::ControlText(f, "edtBankName");
    UserClick(f, "btnExit");
  });
  script_.ExpectBox("You have changed this Bank. Do you want to save changes?", ui::mrNo);
  Show("ShowBankProfile", "1");
  EXPECT_EQ(shown, "Prairie Savings");
  EXPECT_EQ(BankRow("01", "1", {"Name"}), std::vector<std::string>{"First National Bank"});
  EXPECT_EQ(BankRow("01", "2", {"Name"}), std::vector<std::string>{"Prairie Savings"});
  EXPECT_TRUE(host::ReadAuditTrail().empty());

  script_.ExpectForm("Company Profile", [&](TForm& f) {
    UserType(f, "edtCmpName", "Changed Company");
    UserType(f, "apCmp", "7");
    UserClick(f, "btnSave");
    shown = testing::ControlText(f, "edtCmpName");
    UserClick(f, "btnExit");
  });
  script_.ExpectBox("You have changed this Company. Do you want to save changes?", ui::mrNo);
  Show("ShowCmpProfile", "5");
  EXPECT_EQ(shown, "Beacon Mutual");
  EXPECT_EQ(TableRow("Company", "01", "5", {"Name"}), std::vector<std::string>{"Acme Insurance Company"});
  EXPECT_EQ(TableRow("Company", "01", "7", {"Name"}), std::vector<std::string>{"Beacon Mutual"});
  EXPECT_TRUE(host::ReadAuditTrail().empty());

  // The client screen: the number exit asks about the changes first; No loads client 18.
  script_.ExpectForm("Client: Smith, John", [&](TForm& f) {
    UserType(f, "fldAgentCity", "Changed City");
    UserType(f, "fldAgentNum", "018");
    UserClick(f, "btnSave");
    shown = testing::ControlText(f, "fldAgentName");
    UserClick(f, "btnExit");
  });
  script_.ExpectBox("You have changed this Client. Do you want to save before changing?", ui::mrNo);
  Show("ShowAgentProfile", "17");
  EXPECT_EQ(shown, "Brown Hardware Inc");
  EXPECT_EQ(TableRow("Customer", "01", "17", {"City"}), std::vector<std::string>{"Springfield"});
  EXPECT_EQ(TableRow("Customer", "01", "18", {"City"}), std::vector<std::string>{"Springfield"});
  EXPECT_TRUE(host::ReadAuditTrail().empty());
}

// ExpectScreenRanToItsEnd: no export stopped on a failure (its guard logs "76: <export>: ...").
void ExpectScreenRanToItsEnd() {
  for (const std::string& line : host::ReadErrorLog()) EXPECT_FALSE(line.starts_with("76: Show")) << line;
}

// A seeded record opened on its screen as the main program opens it, and saved unchanged:
// open scripts the screen (Save, then Exit, with whatever its opening shows) and calls the
// export; agency is the current agency while it runs.
struct SeededRecord {
  std::string what;
  const char* agency;
  std::function<void()> open;
  size_t audits = 1;  // the audit records the save writes (none where the screen keeps no trail)
};

// Opening every kind of seeded record on its screen and saving it unchanged changes no byte
// of any store: no row, no NULL turned into '', no "ap" or "extap" byte, no extra field, no
// record added or removed; only the audit trail (where the screen writes one) learns of it.
TEST_F(CodeFormsTest, ASeededRecordSavedUnchangedChangesNothing) {
  const auto saveAndExit = [](const char* save, const char* exit) {
    return [save, exit](TForm& f) {
      UserClick(f, save);
      UserClick(f, exit);
    };
  };
  // One: an export of the one-number shape; Item: of the (parent, number) shape.
  const auto one = [&](const char* exportName, const char* number, const char* caption,
                       const char* exit = "btnExit", const char* agency = "01") {
    return SeededRecord{std::string(exportName) + " [" + number + "] in " + agency, agency, [=, this] {
                          script_.ExpectForm(caption, saveAndExit("btnSave", exit));
                          Show(exportName, number);
                        }};
  };
  const auto item = [&](const char* agency, const char* exportName, const char* parent, const char* number,
                        const char* caption, size_t audits, const char* exit = "btnExit") {
    return SeededRecord{std::string(exportName) + " [" + parent + "][" + number + "] in " + agency, agency,
                        [=, this] {
                          script_.ExpectForm(caption, saveAndExit("btnSave", exit));
                          std::string n = number;
                          ShowItem(exportName, parent, n);
                        },
                        audits};
  };
  // Location: a risk location opened from its insured's "Risk Locations" page.
  const auto location = [&](const char* agency, const char* client, const char* insured) {
    return SeededRecord{std::string("risk location 1 of ") + client + "/" + insured + " in " + agency, agency,
                        [=, this] {
                          script_.ExpectForm("Insureds", [](TForm& f) {
                            testing::SelectPage(f, "PageControl1", "Risk Locations");
                            ui::UserDblClick(f, "RLGrid", "1");
                            UserClick(f, "btnExit");
                          });
                          script_.ExpectForm("Risk Locations", saveAndExit("btnSave", "btnExit"));
                          std::string n = insured;
                          ShowItem("ShowNIProfile", client, n);
                        },
                        0};
  };
  const auto statusType = [&](char kind, const char* number) {
    return SeededRecord{std::string("status type ") + kind + "/" + number, "01", [=, this] {
                          script_.ExpectForm("Maintain Types", saveAndExit("btnSave", "btnExit"));
                          auto fn = testing::TellaryEntry<int32_t (*)(int32_t, char*)>("ShowStatusTypeProfile");
                          ASSERT_NE(fn, nullptr);
                          char buffer[8] = {};
                          std::copy_n(number, std::min<size_t>(std::char_traits<char>::length(number), 3), buffer);
                          fn(kind, buffer);
                        },
                        0};
  };
  const auto subStat = [&](const char* agency, const char* code) {
    return SeededRecord{std::string("submission status ") + code + " in " + agency, agency, [=, this] {
                          script_.ExpectForm("Submission Status", saveAndExit("btnSave", "btnExit"));
                          Show("ShowSubStatProfile", code);
                        },
                        0};
  };
  // UserCodes: the user-codes screen, which opens on no code: its first code of the first kind.
  const auto userCodes = [&](const char* agency) {
    return SeededRecord{std::string("first user code in ") + agency, agency,
                        [=, this] {
                          script_.ExpectForm("Edit User Codes", [](TForm& f) {
                            UserClick(f, "btnFirst");
                            UserClick(f, "btnSave");
                            UserClick(f, "btnExit");
                          });
                          script_.ExpectBox("User Code 1 saved", ui::mrOk);
                          auto fn = testing::TellaryEntry<int32_t (*)(char*, char*)>("ShowUserCode");
                          ASSERT_NE(fn, nullptr);
                          fn(nullptr, nullptr);
                        },
                        0};
  };
  const auto rates = [&](const char* agency, const char* company) {
    return SeededRecord{std::string("premium finance rates of ") + company + " in " + agency, agency,
                        [=, this] {
                          script_.ExpectForm("Premium Finance Setup", [](TForm& f) { UserClick(f, "btnOkay"); });
                          auto fn = testing::TellaryEntry<int32_t (*)(const char*)>("ShowFinanceScreen");
                          ASSERT_NE(fn, nullptr);
                          fn(company);
                        },
                        0};
  };
  // Tag: an attachment tag chosen and replaced by the same description.
  const auto tag = [&](const char* agency, const char* description) {
    return SeededRecord{std::string("attachment tag ") + description + " in " + agency, agency,
                        [=, this] {
                          host::SetRights(agency, "310", *host::ParseRights("DEAV"));
                          script_.ExpectForm("Tag Profile", [description](TForm& f) {
                            ui::UserSelect(f, "cbDesc", description);
                            UserClick(f, "btnUpdate");
                            UserType(f, "edtReplace", description);
                            UserClick(f, "btnReplace");
                            UserClick(f, "RzToolButton4");
                          });
                          auto fn = testing::TellaryEntry<int32_t (*)(char*)>("ShowAttachTags");
                          ASSERT_NE(fn, nullptr);
                          char text[8] = "";
                          fn(text);
                        },
                        0};
  };
  // (The record each screen of the shared-rules table opens there is saved unchanged by that
  // table; these are the further seeded kinds and records.)
  const std::vector<SeededRecord> records = {
      one("ShowBankProfile", "", "Bank Maintenance"),
      one("ShowDptProfile", "", "Department Maintenance"),
      one("ShowClsProfile", "", "Class Maintenance"),
      one("ShowTrnProfile", "", "Transaction Maintenance"),
      one("ShowGLProfile", "", "General Ledger (G/L) Maintenance"),
      one("ShowVendorProfile", "", "Vendor Maintenance"),
      one("ShowPrdProfile", "", "Producer Maintenance"),
      one("ShowAgyProfile", "", "Agency Maintenance"),
      one("ShowCmpProfile", "", "Company Profile", "RzToolButton11"),
      // Further seeded records of the same screens: a producer with a default department, one
      // kept to CSR work, the other agency, another company, a company-billed client.
      one("ShowPrdProfile", "JD", "Producer Maintenance"),
      one("ShowPrdProfile", "CSR", "Producer Maintenance"),
      one("ShowAgyProfile", "02", "Agency Maintenance"),
      one("ShowCmpProfile", "7", "Company Profile", "RzToolButton11"),
      one("ShowAgentProfile", "18", "Client: Brown Hardware Inc"),
      // The other agency's records of the same screens.
      one("ShowBankProfile", "", "Bank Maintenance", "btnExit", "02"),
      one("ShowDptProfile", "", "Department Maintenance", "btnExit", "02"),
      one("ShowClsProfile", "", "Class Maintenance", "btnExit", "02"),
      one("ShowTrnProfile", "", "Transaction Maintenance", "btnExit", "02"),
      one("ShowGLProfile", "", "General Ledger (G/L) Maintenance", "btnExit", "02"),
      one("ShowVendorProfile", "", "Vendor Maintenance", "btnExit", "02"),
      one("ShowPrdProfile", "ADM", "Producer Maintenance", "btnExit", "02"),
      one("ShowCmpProfile", "", "Company Profile", "RzToolButton11", "02"),
      one("ShowAgentProfile", "21", "Client: Jones, Robert", "btnExit", "02"),
      // User codes, premium-finance rates and attachment tags.
      userCodes("01"),
      userCodes("02"),
      rates("01", "5"),
      rates("02", "4"),
      tag("01", "Signed application"),
      tag("01", "Loss runs"),
      tag("02", "Survey"),
      // Contacts: one taking the client's mailing address, one keeping its own; company
      // contacts; named insureds and a risk location; subclasses; both agencies.
      item("01", "ShowContactProfile", "17", "2", "Contacts", 0, "bntExit"),
      item("02", "ShowContactProfile", "21", "1", "Contacts", 0, "bntExit"),
      item("01", "ShowCmpContactProfile", "5", "2", "Contacts", 0),
      item("02", "ShowCmpContactProfile", "4", "1", "Contacts", 0),
      item("01", "ShowNIProfile", "17", "2", "Insureds", 1),
      item("02", "ShowNIProfile", "21", "1", "Insureds", 1),
      location("02", "21", "1"),
      item("01", "ShowSubClassProfile", "1", "2", "Sub Class Codes for [Auto]", 0),
      item("02", "ShowSubClassProfile", "1", "1", "Sub Class Codes for [Boats]", 0),
      statusType('D', "2"),
      subStat("01", "2"),
  };
  for (const SeededRecord& r : records) {
    SCOPED_TRACE(r.what);
    host::SetContext(host::kCurrentAgency, r.agency);
    host::SetContext(host::kChainAgy, r.agency);
    host::ClearLogs();
    const auto before = Stores();
    r.open();
    ExpectUnchanged(before, Stores());
    EXPECT_EQ(host::ReadAuditTrail().size(), r.audits);
    ExpectScreenRanToItsEnd();
  }
  host::SetContext(host::kCurrentAgency, "01");
  host::SetContext(host::kChainAgy, "01");
}

// The insured finder lists client 17's insureds for the client's code in any form.
TEST_F(CodeFormsTest, TheInsuredFinderTakesEveryFormOfTheClient) {
  for (const char* client : {"17", "017", " 17", "000017"}) {
    SCOPED_TRACE(client);
    size_t listed = 0;
    script_.ExpectForm("NIs for [ ... ]", [&](TForm& f) {
      listed = static_cast<size_t>(dynamic_cast<ui::TDBGrid&>(ui::FindControl(f, "NIGrid")).RowCount());
      UserClick(f, "btnCancel");
    });
    std::string insured;
    ShowItem("ShowNISearch", client, insured);
    EXPECT_EQ(listed, 2u);
  }
}

// A producer code typed in lower case names the producer on file: the host has producer
// codes typed in upper case, so "jd" opens producer "JD" and its save adds no producer "jd".
TEST_F(CodeFormsTest, ALowerCaseProducerCodeNamesTheProducerOnFile) {
  std::string shown;
  script_.ExpectForm("Producer Maintenance", [&](TForm& f) {
    UserType(f, "apPrd", "jd");
    UserType(f, "edtPrdName", "Jane Doe");
    shown = testing::ControlText(f, "apPrd");
    UserClick(f, "btnSave");
    UserClick(f, "btnExit");
  });
  Show("ShowPrdProfile", "ADM");
  EXPECT_EQ(shown, "JD");
  std::vector<std::string> numbers;
  for (const auto& row : TableRows("Producer", "01", {"Number"})) numbers.push_back(row[0]);
  EXPECT_EQ(numbers, (std::vector<std::string>{" JD", "ADM", "CSR"}));
}

// Columns: a row of Stores() as column -> value.
std::map<std::string, std::string> Columns(const std::string& row) {
  std::map<std::string, std::string> columns;
  size_t at = 0;
  while (at < row.size()) {
    const size_t eq = row.find('=', at);
    const size_t bar = row.find('|', eq);
    if (eq == std::string::npos || bar == std::string::npos) break;
    columns[row.substr(at, eq - at)] = row.substr(eq + 1, bar - eq - 1);
    at = bar + 1;
  }
  return columns;
}

// Changing only Address 2 of a seeded client changes only Address 2: the client's column and
// its "ap" record's second address line, and the column of the contact that takes the
// client's mailing address. The client stays active, keeps its bill kind and its blank licence
// expiry, and no record is added.
TEST_F(CodeFormsTest, ChangingOneFieldOfASeededClientChangesOnlyIt) {
  const auto before = Stores();
  script_.ExpectForm("Client: Smith, John", [&](TForm& f) {
    UserType(f, "fldAgentAdd2", "Apartment 3");
    UserClick(f, "btnSave");
    UserClick(f, "btnExit");
  });
  Show("ShowAgentProfile", "17");
  const auto after = Stores();
  std::vector<std::string> changed;
  for (const auto& [place, bytes] : after) {
    auto it = before.find(place);
    if (it == before.end()) {
      changed.push_back("added " + place);
    } else if (place.starts_with("ap#") || place.starts_with("extap#")) {
      for (size_t i = 0; i < std::max(bytes.size(), it->second.size()); ++i) {
        const bool differs = i >= bytes.size() || i >= it->second.size() || bytes[i] != it->second[i];
        if (differs && !(place == "ap#00100001    1700001" && i >= 76 && i < 101)) {
          changed.push_back(place + " byte " + std::to_string(i));
          break;
        }
      }
    } else if (it->second != bytes) {
      const auto was = Columns(it->second);
      for (const auto& [column, value] : Columns(bytes)) {
        if (was.at(column) != value) changed.push_back(place + "." + column + "=" + value);
      }
    }
  }
  EXPECT_EQ(changed, (std::vector<std::string>{"Contact#0.Address2=Apartment 3", "Customer#0.Address2=Apartment 3"}));
  EXPECT_EQ(ApRecord("00100001    1700").substr(76, 25), "Apartment 3              ");
  EXPECT_EQ(after.size(), before.size());
  EXPECT_EQ(TableRow("Customer", "01", "17", {"ActiveStatus", "CustType", "License1Expires"}),
            (std::vector<std::string>{"Y", "0", ""}));
  const auto trail = host::ReadAuditTrail();
  ASSERT_EQ(trail.size(), 1u);
}

}  // namespace
}  // namespace profiles
