// File: profiles/screens/frame/screen_test_fixture.h
// Tests only: the profile screens as the main program uses them. libTellary.so is loaded
// with dlopen against the stand-in host; each test gets a fresh host root holding the two
// sample agencies (platform/host/agency: agency 01 current), a virtual clock, and one scripted
// driver that is in force in the test's own slot, the library's slot and the host dialogs'
// slot, so every box and form of the library and of the host goes through the one script.
//
//   class BankScreenTest : public ScreenTest {};
//   TEST_F(BankScreenTest, ...) {
//     platform::host::agency::AgencyData more;
//     more.Profile(platform::host::agency::kBank, "01", "004", "Fourth Bank");
//     ASSERT_EQ(more.Build(), "");
//     script_.ExpectForm("Bank Maintenance", [](TForm& f) { UserClick(f, "btnExit"); });
//     EXPECT_EQ(Show("ShowBankProfile", "004"), 2);
//   }
//
// The helpers read back what the screens left: "ap" records through libKettrel, table rows,
// the host's debug log and journal.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/base/clock.h"
#include "platform/base/stored_code.h"
#include "platform/base/text.h"
#include "platform/host/extra_fields.h"
#include "platform/host/host.h"
#include "platform/kettrel/kettrel_api.h"
#include "platform/pvdb/errors.h"
#include "platform/pvdb/schema.h"
#include "platform/pvdb/table.h"
#include "platform/ui/page_control.h"
#include "platform/ui/scripted_driver.h"
#include "platform/ui/ui_driver.h"
#include "platform/ui/user_input.h"
#include "platform/winenv/registry.h"
#include "platform/winenv/shell_open.h"
#include "profiles/screens/frame/tellary_test_library.h"
#include "testkit/two_agency_test.h"

namespace profiles::testing {

// SelectPage: a person clicks the tab of that caption on the form's page control.
inline void SelectPage(const platform::ui::TForm& form, const char* pageControl, const char* caption) {
  auto& pages = static_cast<platform::ui::TPageControl&>(platform::ui::FindControl(form, pageControl));
  for (int i = 0; i < pages.PageCount(); ++i) {
    if (pages.Pages(i)->Caption() == caption) {
      if (pages.ActivePage() == pages.Pages(i)) return;
      ASSERT_TRUE(pages.SelectPageFromUser(pages.Pages(i)));
      return;
    }
  }
  ADD_FAILURE() << "no page " << caption;
}
// ControlText: a control's text on a form shown to the script.
inline std::string ControlText(const platform::ui::TForm& f, const char* name) {
  return platform::ui::FindControl(f, name).Text();
}
// UserEnter: a person types text into the named control, or, for a list, chooses its item
// of that text.
inline void UserEnter(const platform::ui::TForm& f, const char* name, const char* text, bool list) {
  if (list) {
    platform::ui::UserSelect(f, name, text);
  } else {
    platform::ui::UserType(f, name, text);
  }
}
// ToolbarButtons: which of History, Delete, Create New and Save are enabled ("HDCS", "-" off).
inline std::string ToolbarButtons(const platform::ui::TForm& f) {
  std::string s;
  for (const auto& [name, letter] : {std::pair{"btnHistory", 'H'}, std::pair{"btnDelete", 'D'},
                                     std::pair{"btnAdd", 'C'}, std::pair{"btnSave", 'S'}}) {
    s += platform::ui::FindControl(f, name).Enabled() ? letter : '-';
  }
  return s;
}

class ScreenTest : public testkit::TwoAgencyTest {
protected:
  void SetUp() override {
    ASSERT_NE(std::getenv("CORVANE_BUILD_BIN"), nullptr) << "run the tests through ctest";
    testkit::TwoAgencyTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_NE(Tellary().module, nullptr) << Tellary().error;
    ASSERT_TRUE(useLibrary_.Installed());
    ASSERT_TRUE(useLibraryClock_.Installed());
    platform::host::SetDialogDriver(&script_);
    script_.OnProblem = [](const std::string& problem) { ADD_FAILURE() << problem; };
    platform::host::ClearLogs();
    // The machine is the test program's own: what earlier tests asked of the shell, and a mail
    // system one registered, are theirs.
    platform::winenv::ClearRecordedShellRequests();
    const uint32_t mail = platform::winenv::RegDeleteKeyTree(platform::winenv::RegRoot::kLocalMachine,
                                                             "SOFTWARE\\Microsoft\\Windows Messaging Subsystem");
    ASSERT_TRUE(mail == 0 || mail == 2) << mail;
  }
  void TearDown() override {
    platform::host::SetDialogDriver(nullptr);
    Machine().ClearFaults();
    EXPECT_EQ(script_.Problems(), "");
  }

  // Show: an export of the one-number shape called as the main program calls it, with a
  // buffer of seven bytes holding number.
  int32_t Show(const char* exportName, const std::string& number) {
    auto fn = TellaryEntry<int32_t (*)(char*)>(exportName);
    EXPECT_NE(fn, nullptr) << exportName;
    if (fn == nullptr) return -1;
    std::string buffer = number;
    buffer.resize(7, '\0');
    return fn(buffer.data());
  }

  // ShowItem: an export of the (parent, number in and out) shape called as the main program
  // calls it, with a buffer of seven bytes holding number; number holds the buffer after.
  int32_t ShowItem(const char* exportName, const std::string& parent, std::string& number) {
    auto fn = TellaryEntry<int32_t (*)(const char*, char*)>(exportName);
    EXPECT_NE(fn, nullptr) << exportName;
    if (fn == nullptr) return -1;
    std::string buffer = number;
    buffer.resize(7, '\0');
    const int32_t result = fn(parent.c_str(), buffer.data());
    number = buffer.c_str();
    return result;
  }

  // RiskDb / ApPath: where the host's index puts the agency database and the "ap" file.
  static std::string RiskDb() { return platform::host::IndexEntry("riskdb"); }
  static std::string ApPath() { return platform::host::IndexEntry("ap"); }

  // Build: writes what data holds; the test stops when that fails.
  static void Build(const platform::host::agency::AgencyData& data) { ASSERT_EQ(data.Build(), ""); }
  // ApRecord / ExtApRecord: the "ap" (160 bytes) / "extap" (138 bytes) record of a key as
  // stored, empty when there is none; read through libKettrel.
  static std::string ApRecord(const std::string& key) { return StoredRecord(ApPath(), key, 160); }
  static std::string ExtApRecord(const std::string& key) {
    return StoredRecord(platform::host::IndexEntry("extap"), key, 138);
  }
  static std::string StoredRecord(const std::string& path, const std::string& key, int32_t length) {
    const int32_t h = KettrelOapi();
    std::string record;
    if (btrOpen(h, "", path.c_str(), 1, 1, 0) == 0) {
      std::string buffer(static_cast<size_t>(length), '\0');
      std::string k = key;
      k.resize(19, ' ');
      int32_t len = length;
      if (btrGetEqual(h, buffer.data(), &len, k.data(), 0, 0) == 0) record = buffer.substr(0, static_cast<size_t>(len));
      btrClose(h);
    }
    btrDestroy(h);
    return record;
  }

  // TableRows: the rows of an agency in a table of the agency database, the columns asked
  // for, in key order.
  static std::vector<std::vector<std::string>> TableRows(const std::string& table, const std::string& agency,
                                                         const std::vector<std::string>& columns) {
    platform::pvdb::TPvTable t("check");
    t.SetDatabaseName(RiskDb());
    t.SetTableName(table);
    t.Open();
    std::vector<std::vector<std::string>> rows;
    for (t.First(); !t.Eof(); t.Next()) {
      if (platform::base::Trim(t.FieldByName("AgyCode").AsString()) != agency) continue;
      std::vector<std::string> row;
      for (const auto& c : columns) row.push_back(t.FieldByName(c).AsString());
      rows.push_back(row);
    }
    t.Close();
    return rows;
  }

  // TableRow: the columns asked for of one profile (its number in any form: "1", "001");
  // empty when the agency has no such row.
  static std::vector<std::string> TableRow(const std::string& table, const std::string& agency,
                                           const std::string& number, const std::vector<std::string>& columns) {
    std::vector<std::string> with = columns;
    with.insert(with.begin(), "Number");
    for (auto& row : TableRows(table, agency, with)) {
      if (platform::base::StoredCode(row[0], 6) == platform::base::StoredCode(number, 6)) {
        return {row.begin() + 1, row.end()};
      }
    }
    return {};
  }

  // WriteElsewhere: another workstation's write of the first row of table whose key columns
  // hold the values given (trimmed): a column set (value given) or, with no column, the row
  // deleted. True when the row was found.
  static bool WriteElsewhere(const std::string& table, const std::vector<std::pair<std::string, std::string>>& key,
                             const std::string& column = "", const std::string& value = "") {
    platform::pvdb::TPvTable t("otherWorkstation");
    t.SetDatabaseName(RiskDb());
    t.SetTableName(table);
    t.Open();
    bool found = false;
    for (t.First(); !t.Eof() && !found; t.Next()) {
      bool match = true;
      for (const auto& [c, v] : key) {
        match = match && platform::base::Trim(t.FieldByName(c).AsString()) == platform::base::Trim(v);
      }
      if (!match) continue;
      found = true;
      if (column.empty()) {
        t.Delete();
        break;
      }
      t.Edit();
      t.FieldByName(column).SetAsString(value);
      t.Post();
    }
    t.Close();
    return found;
  }

  // DeleteApRecordElsewhere: another workstation's delete of the "ap" record of key (through
  // libKettrel); the test stops when there is none.
  static void DeleteApRecordElsewhere(const std::string& key) {
    const int32_t h = KettrelOapi();
    ASSERT_EQ(btrOpen(h, "", ApPath().c_str(), 1, 1, 0), 0);
    std::string buffer(160, '\0');
    std::string k = key;
    int32_t len = 160;
    const int16_t found = btrGetEqual(h, buffer.data(), &len, k.data(), 0, 0);
    if (found == 0) {
      EXPECT_EQ(btrDelete(h), 0);
    }
    btrClose(h);
    btrDestroy(h);
    ASSERT_EQ(found, 0) << key;
  }

  // TableRowWhere: the columns asked for of the first row of table whose key columns hold the
  // values given (both trimmed); empty when there is none.
  static std::vector<std::string> TableRowWhere(const std::string& table,
                                                const std::vector<std::pair<std::string, std::string>>& key,
                                                const std::vector<std::string>& columns) {
    platform::pvdb::TPvTable t("check");
    t.SetDatabaseName(RiskDb());
    t.SetTableName(table);
    t.Open();
    std::vector<std::string> row;
    for (t.First(); !t.Eof() && row.empty(); t.Next()) {
      bool match = true;
      for (const auto& [column, value] : key) {
        match = match && platform::base::Trim(t.FieldByName(column).AsString()) == platform::base::Trim(value);
      }
      if (!match) continue;
      for (const auto& c : columns) row.push_back(t.FieldByName(c).AsString());
    }
    t.Close();
    return row;
  }

  // BankRows / BankRow: TableRows / TableRow of the table Bank.
  static std::vector<std::vector<std::string>> BankRows(const std::string& agency,
                                                        const std::vector<std::string>& columns) {
    return TableRows("Bank", agency, columns);
  }
  static std::vector<std::string> BankRow(const std::string& agency, const std::string& number,
                                          const std::vector<std::string>& columns) {
    return TableRow("Bank", agency, number, columns);
  }

  // ExpectOpenedFromPrintRange: scripts a screen of caption whose Print List dialog gets
  // number in its first range control and a right click there, which opens a second screen
  // of that caption through the library's dispatch; check runs on the second screen, then
  // both are left.
  void ExpectOpenedFromPrintRange(const char* caption, const char* number,
                                  std::function<void(platform::ui::TForm&)> check) {
    script_.ExpectForm(caption, [](platform::ui::TForm& f) {
      UserClick(f, "btnPrint");
      UserClick(f, "btnExit");
    });
    script_.ExpectForm("Profile Reports", [number = std::string(number)](platform::ui::TForm& f) {
      UserType(f, "apStart", number);
      UserRightClick(platform::ui::FindControl(f, "apStart"));
      UserClick(f, "Button2");
    });
    script_.ExpectForm(caption, [check = std::move(check)](platform::ui::TForm& f) {
      check(f);
      UserClick(f, "btnExit");
    });
  }

  // Stores: every row of every agency table (NULL told from ''), every "ap" and "extap"
  // record and every extra field, as text, each under its place ("Bank#0", "ap#<key>").
  using StoreImage = std::map<std::string, std::string>;
  static StoreImage Stores() {
    StoreImage stores;
    for (const platform::pvdb::TableDef& def : platform::pvdb::AgencySchema()) {
      try {
        platform::pvdb::TPvTable t("snapshot");
        t.SetDatabaseName(RiskDb());
        t.SetTableName(def.name);
        t.Open();
        int n = 0;
        for (t.First(); !t.Eof(); t.Next()) {
          std::string row;
          for (int i = 0; i < t.FieldCount(); ++i) {
            row += t.Fields(i).FieldName() + "=" + (t.Fields(i).IsNull() ? "<null>" : t.Fields(i).AsString()) + "|";
          }
          stores[def.name + "#" + std::to_string(n++)] = row;
        }
        t.Close();
      } catch (const platform::pvdb::EPvDatabaseError&) {
        // a table the sample does not hold
      }
    }
    for (const char* file : {"ap", "extap"}) {
      const int32_t h = KettrelOapi();
      if (btrOpen(h, "", platform::host::IndexEntry(file).c_str(), 1, 1, 0) == 0) {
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
    for (const platform::host::ExtraField& e : platform::host::ExtraFields()) {
      stores["extra#" + e.fieldCode + "/" + e.agency + "/" + e.key] = e.type + "|" + e.value;
    }
    return stores;
  }
  // ExpectUnchanged: every place of before holds the same bytes after, and none was added.
  static void ExpectUnchanged(const StoreImage& before, const StoreImage& after) {
    for (const auto& [place, bytes] : after) {
      auto it = before.find(place);
      if (it == before.end()) {
        ADD_FAILURE() << "added: " << place << " " << bytes;
      } else if (it->second != bytes) {
        ADD_FAILURE() << "changed: " << place << "\n before " << it->second << "\n after  " << bytes;
      }
    }
    for (const auto& [place, bytes] : before) EXPECT_TRUE(after.count(place)) << "removed: " << place;
  }

  // ExpectFatalError: the next form is the host's "Fatal Error" box, its prompt holding
  // fragment; it is answered OK.
  void ExpectFatalError(std::string fragment) {
    script_.ExpectForm("Fatal Error", [fragment = std::move(fragment)](platform::ui::TForm& f) {
      EXPECT_NE(platform::ui::FindControl(f, "lblPrompt").Text().find(fragment), std::string::npos) << fragment;
      platform::ui::UserClick(f, "btnOK");
    });
  }
  // DebugLines: the host's debug-log lines that contain fragment (or any of fragments), in the
  // order written.
  static std::vector<std::string> DebugLines(const std::string& fragment) { return DebugLines({fragment}); }
  static std::vector<std::string> DebugLines(std::initializer_list<std::string> fragments) {
    std::vector<std::string> lines;
    for (const auto& line : platform::host::ReadDebugLog()) {
      for (const std::string& fragment : fragments) {
        if (line.find(fragment) != std::string::npos) {
          lines.push_back(line);
          break;
        }
      }
    }
    return lines;
  }
  // JournalOf: the journal records of one call, each its arguments.
  static std::vector<std::vector<std::string>> JournalOf(const std::string& call) {
    std::vector<std::vector<std::string>> records;
    for (const auto& r : platform::host::ReadJournal()) {
      if (!r.empty() && r[0] == call) records.emplace_back(r.begin() + 1, r.end());
    }
    return records;
  }

  platform::ui::ScriptedDriver script_;
  platform::ui::ScopedUiDriver useTest_{script_};
  ScopedTellaryUiDriver useLibrary_{script_};
  platform::base::SimulatedClock clock_;
  ScopedTellaryClock useLibraryClock_{clock_};
};

}  // namespace profiles::testing
