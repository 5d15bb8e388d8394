// One stored form for every code, across the screens with a number field: a code of digits
// typed in any form reaches the record on file, a new code is stored right-justified with
// blanks, Save acts on the number shown, and a seeded record saved unchanged changes nothing
// stored but the audit trail.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "platform/base/stored_code.h"
#include "platform/host/extra_fields.h"
#include "platform/pvdb/errors.h"
#include "platform/pvdb/schema.h"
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

// The requested number of an export names the record however it is passed.
TEST_F(CodeFormsTest, ExportsTakeTheNumberInAnyForm) {
  for (const char* requested : {"2", "02", "002", "  2", " 2 "}) {
    SCOPED_TRACE(requested);
    std::string shown;
    script_.ExpectForm("Bank Maintenance", [&](TForm& f) {
      shown = testing::ControlText(f, "edtBankName");
      UserClick(f, "btnExit");
    });
    Show("ShowBankProfile", requested);
    EXPECT_EQ(shown, "Prairie Savings");
  }
}

// Typing another bank's number over the one shown and pressing Save at once loads that bank
// and writes nothing over it, nor over the one shown before.
TEST_F(CodeFormsTest, SaveRightAfterTypingAnotherNumberLoadsIt) {
  std::string shown;
  script_.ExpectForm("Bank Maintenance", [&](TForm& f) {
    UserType(f, "edtBankName", "Changed Name");
    UserType(f, "apBnk", "2");  // not full: the focus stays in the field
    UserClick(f, "btnSave");
    shown = testing::ControlText(f, "edtBankName");
    UserClick(f, "btnExit");
  });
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

// Stores: every row of every agency table, every "ap" and "extap" record and every extra
// field, as text.
std::map<std::string, std::string> Stores() {
  std::map<std::string, std::string> stores;
  for (const platform::pvdb::TableDef& def : platform::pvdb::AgencySchema()) {
    try {
      platform::pvdb::TPvTable t("snapshot");
      t.SetDatabaseName(host::IndexEntry("riskdb"));
      t.SetTableName(def.name);
      t.Open();
      int n = 0;
      for (t.First(); !t.Eof(); t.Next()) {
        std::string row;
        for (int i = 0; i < t.FieldCount(); ++i) row += t.Fields(i).FieldName() + "=" + t.Fields(i).AsString() + "|";
        stores[def.name + "#" + std::to_string(n++)] = row;
      }
      t.Close();
    } catch (const platform::pvdb::EPvDatabaseError&) {
      // a table the sample does not hold
    }
  }
  for (const char* file : {"ap", "extap"}) {
    const int32_t h = KettrelOapi();
    if (btrOpen(h, "", host::IndexEntry(file).c_str(), 1, 1, 0) == 0) {
      std::string buffer(512, '\0');
      int32_t len = static_cast<int32_t>(buffer.size());
      for (int16_t st = btrGetFirst(h, buffer.data(), &len, 0, 0); st == 0;
           st = btrGetNext(h, buffer.data(), &len, 0)) {
        stores[std::string(file) + "#" + buffer.substr(0, 19)] = buffer.substr(0, static_cast<size_t>(len));
        len = static_cast<int32_t>(buffer.size());
      }
      btrClose(h);
    }
    btrDestroy(h);
  }
  for (const host::ExtraField& e : host::ExtraFields()) {
    stores["extra#" + e.fieldCode + "/" + e.agency + "/" + e.key] = e.type + "|" + e.value;
  }
  return stores;
}

// A screen with a number field opened on a seeded record. A seeded machine holds all that their
// opening looks for (the company screen's website types too): no box shows.
struct SeededOpen {
  const char* exportName;
  const char* number;  // as the main program passes it ("" opens the first record)
  const char* caption;
};
const SeededOpen kSeededOpens[] = {
    {"ShowBankProfile", "", "Bank Maintenance"},
    {"ShowDptProfile", "", "Department Maintenance"},
    {"ShowClsProfile", "", "Class Maintenance"},
    {"ShowTrnProfile", "", "Transaction Maintenance"},
    {"ShowGLProfile", "", "General Ledger (G/L) Maintenance"},
    {"ShowVendorProfile", "", "Vendor Maintenance"},
    {"ShowPrdProfile", "", "Producer Maintenance"},
    {"ShowAgyProfile", "", "Agency Maintenance"},
    {"ShowCmpProfile", "", "Company Profile"},
    {"ShowAgentProfile", "17", "Client: Smith, John"},
    // Further seeded records of the same screens: a producer with a default department, one
    // kept to CSR work, the other agency, another company, a company-billed client.
    {"ShowPrdProfile", "JD", "Producer Maintenance"},
    {"ShowPrdProfile", "CSR", "Producer Maintenance"},
    {"ShowAgyProfile", "02", "Agency Maintenance"},
    {"ShowCmpProfile", "7", "Company Profile"},
    {"ShowAgentProfile", "18", "Client: Brown Hardware Inc"},
};

// Opening the first seeded record of a screen and saving it unchanged changes no byte of any
// store; only the audit trail learns of the save.
TEST_F(CodeFormsTest, ASeededRecordSavedUnchangedChangesNothing) {
  for (const SeededOpen& s : kSeededOpens) {
    SCOPED_TRACE(s.exportName);
    host::ClearLogs();
    const auto before = Stores();
    script_.ExpectForm(s.caption, [&](TForm& f) {
      UserClick(f, "btnSave");
      UserClick(f, "btnExit");
    });
    Show(s.exportName, s.number);
    const auto after = Stores();
    for (const auto& [place, bytes] : after) {
      auto it = before.find(place);
      if (it == before.end()) {
        ADD_FAILURE() << "added: " << place << " " << bytes;
      } else if (it->second != bytes) {
        ADD_FAILURE() << "changed: " << place << "\n before " << it->second << "\n after  " << bytes;
      }
    }
    for (const auto& [place, bytes] : before) EXPECT_TRUE(after.count(place)) << "removed: " << place;
    EXPECT_EQ(host::ReadAuditTrail().size(), 1u);
  }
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
