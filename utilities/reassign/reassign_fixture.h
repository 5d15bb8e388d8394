// File: utilities/reassign/reassign_fixture.h
// Tests and benchmarks only: the data of one reassignment run on the stand-in host. A fresh
// product root per fixture (CORVANE_HOST_ROOT) on the program's shared temporary machine,
// its index file naming the record files "ap", "pol" and "diandx" and the SQL database, the
// current folder at the programs folder (where reassign.txt goes), and builders for the
// records and rows of two agencies. A failed step raises std::runtime_error.
//
//   ReassignData data;
//   data.SeedAgencies();                          // agencies "01" and "02" with their codes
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
#include "platform/winenv/registry.h"

namespace reassign::testing {

// Record lengths and key specs of the fixture's record files.
inline constexpr int32_t kApLength = 160;
inline constexpr int32_t kPolLength = 200;
inline constexpr int32_t kSuspLength = 120;
inline constexpr const char* kApKeys = "0+16";
inline constexpr const char* kPolKeys = "0+25";
// diandx: key 0 agency and item, key 3 agency, flag and assigned-to (duplicates allowed).
inline constexpr const char* kSuspKeys = "0+11;2+9 dup;16+6 dup;0+2,15+1,16+6 dup";

// Place: text written into a blank record at an offset.
inline void Place(std::string& record, size_t offset, std::string_view text) {
  record.replace(offset, text.size(), text);
}

// ApClientRecord: a client's "ap" record: sequence "00" with its name, "01" with its codes.
inline std::string ApClientRecord(const std::string& agency, const std::string& number, const std::string& seq,
                                  const std::string& producer = "   ", const std::string& subProducer = "   ",
                                  const std::string& csr = "   ", const std::string& name = "") {
  std::string r(kApLength, ' ');
  Place(r, 0, "001000" + agency + platform::base::PadLeft(number, 6) + seq + "001");
  if (seq == "00") Place(r, 25, platform::base::PadRight(name, 25).substr(0, 25));
  if (seq == "01") {
    Place(r, 62, producer);
    Place(r, 69, subProducer);
    Place(r, 72, csr);
  }
  return r;
}

struct Policy {
  std::string agency, number, seq = "00", client, dpt = " 1", cmp = "  1", cls = "  1", trn = "  1", prd = "  1";
};

inline std::string PolRecord(const Policy& p) {
  std::string r(kPolLength, ' ');
  Place(r, 0, p.agency);
  Place(r, 2, platform::base::PadRight(p.number, 20));
  Place(r, 22, p.seq);
  Place(r, 39, p.dpt);
  Place(r, 41, p.cmp);
  Place(r, 44, p.cls);
  Place(r, 47, p.trn);
  Place(r, 59, p.prd);
  return r;
}

inline std::string SuspRecord(const std::string& agency, const std::string& item, const std::string& assigned) {
  std::string r(kSuspLength, ' ');
  Place(r, 0, agency);
  Place(r, 2, platform::base::PadRight(item, 9));
  Place(r, 15, "P");
  Place(r, 16, platform::base::PadLeft(assigned, 6));
  return r;
}

class ReassignData {
public:
  ReassignData() : root_(platform::host::testing::TestRootName()) {
    namespace winenv = platform::winenv;
    const std::string r = root_.Root();
    for (const std::string& folder : {r + "\\programs", r + "\\DATA", r + "\\SQL"}) {
      if (winenv::ForceFolders(folder) != 0) throw std::runtime_error("cannot make " + folder);
    }
    if (winenv::SetCurrentFolder(r + "\\programs") != 0) throw std::runtime_error("cannot enter the programs folder");
    CreateFile(ApPath(), kApLength, kApKeys);
    CreateFile(PolPath(), kPolLength, kPolKeys);
    CreateFile(SuspPath(), kSuspLength, kSuspKeys);
    for (const auto& [key, value] : {std::pair{"ap", ApPath()}, std::pair{"pol", PolPath()},
                                     std::pair{"diandx", SuspPath()}, std::pair{"sqlname", SqlName()},
                                     std::pair{"riskdb", SqlName()}}) {
      if (platform::host::SetIndexEntry(key, value) != 0) throw std::runtime_error("cannot write the index file");
    }
    // Holding each file open keeps its database connection for the fixture's life, so the
    // many short opens and closes of a run do not each end in a checkpoint and a sync.
    for (const std::string& path : {ApPath(), PolPath(), SuspPath(), platform::host::IndexFilePath()}) {
      int32_t h = KettrelOapi();
      if (btrOpen(h, "", path.c_str(), 1, 1, 0) != 0) throw std::runtime_error("cannot open " + path);
      holders_.push_back(h);
    }
    database_ = platform::pvdb::ConnectDatabase(SqlName());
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
  std::string SqlName() const { return Root() + "\\SQL"; }
  std::string LogPath() const { return Root() + "\\programs\\reassign.txt"; }

  // The agency database: two agencies with producers, transactions, classes, departments and
  // companies; diary statuses "D" and submission statuses under agency "99".
  void SeedAgencies() {
    Sql("Insert into Agency (AgyCode, AgencyName) values (:a, :n)", {"01", "Main Street Agency"});
    Sql("Insert into Agency (AgyCode, AgencyName) values (:a, :n)", {"02", "Harbor Agency"});
    for (const auto& [agency, number, name] : std::vector<std::tuple<std::string, std::string, std::string>>{
             {"01", "  1", "Alice Archer"}, {"01", "  2", "Bob Baker"}, {"01", "  3", "Carol Cole"},
             {"01", " 12", "Dora Dale"}, {"02", "  1", "Zed Zimmer"}, {"02", "  2", "Yan Young"}}) {
      Sql("Insert into Producer (AgyCode, Number, Name) values (:a, :n, :m)", {agency, number, name});
    }
    for (const char* table : {"Trans", "ClassTypes", "Company"}) {
      for (const char* number : {"  1", "  2"}) {
        Sql(std::string("Insert into ") + table + " (AgyCode, Number, Name) values (:a, :n, :m)",
            {"01", number, std::string(table) + number});
      }
    }
    for (const char* number : {" 1", " 2"}) {
      Sql("Insert into Department (AgyCode, Number, Name) values (:a, :n, :m)",
          {"01", number, std::string("Department") + number});
    }
  }

  // Statuses: StatusType rows of kind "D", SubStat rows under agency "99".
  void AddDiaryStatus(const std::string& number, bool closed) {
    Sql("Insert into StatusType (StatType, Number, Desc, IsClosed) values (:t, :n, :d, :c)",
        {"D", number, "Diary " + number, closed});
  }
  void AddSubmissionStatus(const std::string& number, bool closed) {
    Sql("Insert into SubStat (AgyCode, Number, Title, IsClosed) values (:a, :n, :t, :c)",
        {"99", number, "Submission " + number, closed});
  }

  // A client in both stores: "ap" sequences "00" and "01", and its Customer row.
  void AddClient(const std::string& agency, const std::string& number, const std::string& producer,
                 const std::string& subProducer, const std::string& csr, const std::string& name = "Client") {
    Put(ApPath(), ApClientRecord(agency, number, "00", "", "", "", name), 16);
    Put(ApPath(), ApClientRecord(agency, number, "01", producer, subProducer, csr), 16);
    Sql("Insert into Customer (AgyCode, Number, Name, Underwriter, SubPrdCode, CSR) values (:a, :n, :m, :u, :s, :c)",
        {agency, platform::base::PadLeft(number, 6), name, producer, subProducer, csr});
  }

  // A policy in both stores; cltNum is stored in Policy as given.
  void AddPolicy(const Policy& p) {
    Put(PolPath(), PolRecord(p), 25);
    Sql("Insert into Policy (AgyCode, PolNum, PolSeq, CltNum, DptCode, CmpCode, ClsCode, TrnCode, \"Prd Code\") "
        "values (:a, :n, :s, :c, :d, :m, :l, :t, :p)",
        {p.agency, p.number, p.seq, p.client, p.dpt, p.cmp, p.cls, p.trn, p.prd});
  }

  // A diary or submission: its diandx record (when inFile) and its SuspItem row (when type
  // is not empty).
  void AddItem(const std::string& agency, const std::string& item, const std::string& type, const std::string& status,
               const std::string& assigned, platform::base::TDateTime date, bool inFile = true) {
    if (inFile) Put(SuspPath(), SuspRecord(agency, item, assigned), 11);
    if (type.empty()) return;
    Sql("Insert into SuspItem (AgyCode, ItemNum, ItemType, Status, AssignedTo, SuspenseDate) "
        "values (:a, :i, :t, :s, :w, :d)",
        {agency, item, type, status, assigned, platform::base::FormatDateTime("yyyy-mm-dd", date)});
  }

  // Records: every record of a record file in key-0 order.
  std::vector<std::string> Records(const std::string& path) const {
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
  std::vector<std::string> Rows(const std::string& select, const std::vector<std::string>& columns) const {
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
  void Sql(const std::string& text, const std::vector<platform::pvdb::Value>& values) const {
    platform::pvdb::TPvQuery q;
    q.SetDatabaseName(SqlName());
    q.SetSQL(text);
    for (size_t i = 0; i < values.size(); ++i) q.Params(static_cast<int>(i)).SetValue(values[i]);
    q.ExecSQL();
  }

  // SetRegistryAgency: the login key's "AgencyCode" for a program path key.
  static void SetRegistryAgency(const std::string& pathKey, const std::string& agency) {
    platform::winenv::RegKey key;
    if (key.Create(platform::winenv::RegRoot::kCurrentUser, "Software\\Halvern\\Login\\" + pathKey) != 0 ||
        key.SetValue("AgencyCode", platform::winenv::RegValue::String(agency)) != 0) {
      throw std::runtime_error("cannot write the registry");
    }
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
  static void CreateFile(const std::string& path, int32_t length, const char* keys) {
    if (btrCreateFile(path.c_str(), length, keys) != 0) throw std::runtime_error("cannot create " + path);
  }
  static void Put(const std::string& path, const std::string& record, int32_t keyLength) {
    if (platform::host::PutRecord(path, record, keyLength) != 0) throw std::runtime_error("cannot store in " + path);
  }

  platform::host::testing::ScopedHostRoot root_;
  std::vector<int32_t> holders_;
  std::shared_ptr<platform::pvdb::PvConnection> database_;
};

}  // namespace reassign::testing
