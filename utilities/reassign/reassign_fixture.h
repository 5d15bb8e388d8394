// File: utilities/reassign/reassign_fixture.h
// Tests and benchmarks only: the data of reassignment runs on the stand-in host, written
// through testkit's agency-data builder. A fresh product root per fixture (CORVANE_HOST_ROOT)
// on the program's shared temporary machine; its index file names the record files "ap",
// "pol" and "diandx" under <root>\DATA and the SQL database "RIZUZAVA" there; the current
// folder is the programs folder (where reassign.txt goes). Two agencies, "01" and "02", with
// producers, transactions, classes, departments and companies; clients, policies, diaries
// and submissions are added by each test. What is added is written before the next read
// (Records, Rows, Sql) and before a form starts (Build). A failed step raises
// std::runtime_error.
//
//   ReassignData data;
//   data.SeedAgencies();
//   data.AddClient("01", "17", "  1", "  2", "  3", "Smith, John");
//   data.Records(data.ApPath());                  // every "ap" record, in key order
//   data.Rows("Select * from Customer", {"Number", "CSR"});
#pragma once

#include <cstring>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/base/datetime.h"
#include "platform/base/text.h"
#include "platform/host/host.h"
#include "platform/host/host_test_machine.h"
#include "platform/kettrel/kettrel_api.h"
#include "platform/pvdb/databases.h"
#include "platform/pvdb/query.h"
#include "platform/winenv/files.h"
#include "platform/winenv/paths.h"
#include "platform/host/agency/agency_data.h"
#include "platform/host/agency/diary_items.h"

namespace reassign::testing {

// Record length and key spec of the fixture's "pol" file ("ap" is the builder's own, 160
// bytes on key "0+16"; "diandx" the diary index of diary_items.h).
inline constexpr int32_t kPolLength = 200;
inline constexpr const char* kPolKeys = "0+25";

// ApClientKey: the key of a client's "ap" record of a sequence.
inline std::string ApClientKey(const std::string& agency, const std::string& number, const std::string& seq) {
  return platform::host::agency::AgencyData::ApKeyOf(platform::host::agency::kClient, agency, number).substr(0, 14) + seq;
}

// ApClientDetail: a client's sequence "01" record with its producer, sub-producer and CSR.
inline platform::host::agency::FixedRecord ApClientDetail(const std::string& agency, const std::string& number,
                                           const std::string& producer, const std::string& subProducer,
                                           const std::string& csr) {
  platform::host::agency::FixedRecord r(160);
  r.Text(0, 16, ApClientKey(agency, number, "01")).Text(16, 3, "001");
  r.Text(62, 3, producer).Text(69, 3, subProducer).Text(72, 3, csr);
  return r;
}

// ExpectedAp: "ap" records as they were, with the 3 bytes at offset set to "to" in the "01"
// records of the clients named in changed ("01/17": agency and number).
inline std::vector<std::string> ExpectedAp(std::vector<std::string> records, const std::vector<std::string>& changed,
                                           size_t offset, const std::string& to) {
  for (std::string& r : records) {
    for (const std::string& k : changed) {
      if (r.substr(0, 16) == ApClientKey(k.substr(0, 2), k.substr(3), "01")) r.replace(offset, 3, to);
    }
  }
  return records;
}

struct Policy {
  std::string agency, number, seq = "00", client, dpt = " 1", cmp = "  1", cls = "  1", trn = "  1", prd = "  1";
};

inline std::string PolRecord(const Policy& p) {
  platform::host::agency::FixedRecord r(kPolLength);
  r.Text(0, 2, p.agency).Text(2, 20, p.number).Text(22, 2, p.seq);
  r.Text(39, 2, p.dpt).Text(41, 3, p.cmp).Text(44, 3, p.cls).Text(47, 3, p.trn).Text(59, 3, p.prd);
  return r.Bytes();
}

class ReassignData {
public:
  ReassignData() : root_(platform::host::testing::TestRootName()) {
    namespace winenv = platform::winenv;
    const std::string programs = Root() + "\\programs";
    if (winenv::ForceFolders(programs) != 0 || winenv::SetCurrentFolder(programs) != 0) {
      throw std::runtime_error("cannot enter the programs folder");
    }
    Build();
    // Holding each file open keeps its database connection for the fixture's life, so the
    // many short opens and closes of a run do not each end in a checkpoint and a sync.
    for (const std::string& path : {ApPath(), PolPath(), SuspPath(), platform::host::IndexFilePath()}) {
      int32_t h = KettrelOapi();
      if (btrOpen(h, "", path.c_str(), 1, 1, 0) != 0) throw std::runtime_error("cannot open " + path);
      holders_.push_back(h);
    }
    database_ = platform::pvdb::ConnectDatabase(platform::host::IndexEntry("riskdb"));
  }
  ~ReassignData() {
    for (int32_t h : holders_) {
      btrClose(h);
      btrDestroy(h);
    }
  }
  ReassignData(const ReassignData&) = delete;
  ReassignData& operator=(const ReassignData&) = delete;

  const std::string& Root() const { return root_.Root(); }
  std::string ApPath() const { return Root() + "\\DATA\\AP"; }
  std::string PolPath() const { return Root() + "\\DATA\\POL"; }
  std::string SuspPath() const { return Root() + "\\DATA\\DIANDX"; }
  std::string SqlName() const { return "RIZUZAVA"; }
  std::string LogPath() const { return Root() + "\\programs\\reassign.txt"; }

  // The two agencies and their codes (rows and, for producers, "ap" records).
  void SeedAgencies() {
    dirty_ = true;
    pending_.Profile(platform::host::agency::kAgency, "01", "01", "Main Street Agency");
    pending_.Profile(platform::host::agency::kAgency, "02", "02", "Harbor Agency");
    for (const auto& [agency, number, name] : std::vector<std::tuple<std::string, std::string, std::string>>{
             {"01", "1", "Alice Archer"}, {"01", "2", "Bob Baker"}, {"01", "3", "Carol Cole"},
             {"01", "12", "Dora Dale"}, {"02", "1", "Zed Zimmer"}, {"02", "2", "Yan Young"}}) {
      pending_.Profile(platform::host::agency::kProducer, agency, number, name);
    }
    for (const auto& [kind, table] : {std::pair{platform::host::agency::kTransaction, "Trans"}, std::pair{platform::host::agency::kClass, "ClassTypes"},
                                      std::pair{platform::host::agency::kCompany, "Company"}, std::pair{platform::host::agency::kDepartment, "Department"}}) {
      const bool department = kind == platform::host::agency::kDepartment;
      for (const char* number : {"1", "2"}) {
        pending_.Profile(kind, "01", number, std::string(table) + (department ? " " : "  ") + number).TableOnly();
      }
    }
  }

  // Statuses: StatusType rows of kind "D", SubStat rows under agency "99".
  void AddDiaryStatus(const std::string& number, bool closed) {
    dirty_ = true;
    pending_.Row("StatusType", {{"StatType", std::string("D")}, {"Number", number}, {"Desc", "Diary " + number},
                                {"IsClosed", closed}});
  }
  void AddSubmissionStatus(const std::string& number, bool closed) {
    dirty_ = true;
    pending_.Row("SubStat", {{"AgyCode", std::string("99")}, {"Number", number}, {"Title", "Submission " + number},
                             {"IsClosed", closed}});
  }

  // A client in both stores: "ap" sequences "00" (the builder's) and "01" with its codes,
  // and its Customer row with the same codes.
  void AddClient(const std::string& agency, const std::string& number, const std::string& producer,
                 const std::string& subProducer, const std::string& csr, const std::string& name = "Client") {
    dirty_ = true;
    pending_.Profile(platform::host::agency::kClient, agency, number, name)
        .Column("Underwriter", producer)
        .Column("SubPrdCode", subProducer)
        .Column("CSR", csr);
    pending_.ApRecord(ApClientDetail(agency, number, producer, subProducer, csr));
  }

  // A policy in both stores; cltNum is stored in Policy as given.
  void AddPolicy(const Policy& p) {
    dirty_ = true;
    pending_.Record(PolPath(), PolRecord(p));
    pending_.Row("Policy", {{"AgyCode", p.agency}, {"PolNum", p.number}, {"PolSeq", p.seq}, {"CltNum", p.client},
                            {"DptCode", p.dpt}, {"CmpCode", p.cmp}, {"ClsCode", p.cls}, {"TrnCode", p.trn},
                            {"Prd Code", p.prd}});
  }

  // A diary or submission: its diandx record (when inFile) and its SuspItem row (when type
  // is not empty).
  void AddItem(const std::string& agency, const std::string& item, const std::string& type, const std::string& status,
               const std::string& assigned, platform::base::TDateTime date, bool inFile = true) {
    dirty_ = true;
    if (inFile) pending_.Record(SuspPath(), platform::host::agency::DiaryIndexRecord(agency, item, assigned));
    if (type.empty()) return;
    pending_.Row("SuspItem", {{"AgyCode", agency}, {"ItemNum", item}, {"ItemType", type}, {"Status", status},
                              {"AssignedTo", assigned},
                              {"SuspenseDate", platform::base::FormatDateTime("yyyy-mm-dd", date)}});
  }

  // SetRegistryAgency: the login key's "AgencyCode" for a program path key.
  void SetRegistryAgency(const std::string& pathKey, const std::string& agency) {
    pending_.RegistryValue("HKCU\\Software\\Halvern\\Login\\" + pathKey, "AgencyCode", agency);
    dirty_ = true;
    Build();
  }

  // Build: writes what was added since the last build (nothing when nothing was added, so
  // an index entry a test changed afterwards stays as the test left it).
  void Build() {
    if (!dirty_) return;
    if (std::string error = pending_.Build(); !error.empty()) throw std::runtime_error(error);
    pending_ = Fresh();
    dirty_ = false;
  }

  // Records: every record of a record file in key-0 order.
  std::vector<std::string> Records(const std::string& path) {
    Build();
    std::vector<std::string> records;
    int32_t h = KettrelOapi();
    if (btrOpen(h, "", path.c_str(), 1, 1, 0) == 0) {
      std::vector<char> buffer(400);
      int32_t len = static_cast<int32_t>(buffer.size());
      int16_t status = btrGetFirst(h, buffer.data(), &len, 0, 0);
      while (status == 0) {
        records.emplace_back(buffer.data(), static_cast<size_t>(len));
        len = static_cast<int32_t>(buffer.size());
        status = btrGetNext(h, buffer.data(), &len, 0);
      }
      btrClose(h);
    }
    btrDestroy(h);
    return records;
  }

  // Rows: the rows of a select, each as its columns joined by "|" (text right-trimmed).
  std::vector<std::string> Rows(const std::string& select, const std::vector<std::string>& columns) {
    Build();
    platform::pvdb::TPvQuery q;
    q.SetDatabaseName(SqlName());
    q.SetSQL(select);
    q.Open();
    std::vector<std::string> rows;
    for (q.First(); !q.Eof(); q.Next()) {
      std::string row;
      for (size_t i = 0; i < columns.size(); ++i) {
        row += (i == 0 ? "" : "|") + platform::base::TrimRight(q.FieldByName(columns[i]).AsString());
      }
      rows.push_back(row);
    }
    q.Close();
    return rows;
  }

  // InTransaction: fn's statements in one write transaction of the agency database (bulk
  // fixtures).
  void InTransaction(const std::function<void()>& fn) const { database_->RunInTransaction(fn); }

  // Sql: one statement with its ":name" parameters bound in order.
  void Sql(const std::string& text, const std::vector<platform::pvdb::Value>& values) {
    Build();
    platform::pvdb::TPvQuery q;
    q.SetDatabaseName(SqlName());
    q.SetSQL(text);
    for (size_t i = 0; i < values.size(); ++i) q.Params(static_cast<int>(i)).SetValue(values[i]);
    q.ExecSQL();
  }

  // LogLines: reassign.txt, one entry per line (without the line ends).
  std::vector<std::string> LogLines() const {
    std::string bytes;
    std::vector<std::string> lines;
    if (platform::winenv::ReadWholeFile(LogPath(), bytes) != 0) return lines;
    size_t start = 0;
    while (start < bytes.size()) {
      size_t end = bytes.find("\r\n", start);
      if (end == std::string::npos) end = bytes.size();
      lines.push_back(bytes.substr(start, end - start));
      start = end + 2;
    }
    return lines;
  }

private:
  // Fresh: a builder that knows the fixture's record files.
  platform::host::agency::AgencyData Fresh() const {
    platform::host::agency::AgencyData data;
    data.RecordFile("pol", PolPath(), kPolLength, kPolKeys);
    data.RecordFile("diandx", SuspPath(), platform::host::agency::kDiaryIndexLength,
                    platform::host::agency::kDiaryIndexKeys);
    return data;
  }

  platform::host::testing::ScopedHostRoot root_;
  platform::host::agency::AgencyData pending_ = Fresh();
  bool dirty_ = true;
  std::vector<int32_t> holders_;
  std::shared_ptr<platform::pvdb::PvConnection> database_;
};

}  // namespace reassign::testing
