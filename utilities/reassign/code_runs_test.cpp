// The client and policy runs through the form: what reached the "ap" and "pol" files
// (byte for byte), the Customer and Policy rows, the status bar and reassign.txt; and the
// failures: a refused write, a record file that does not open, an SQL error, a second click.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/text.h"
#include "platform/pvdb/databases.h"
#include "platform/winenv/files.h"
#include "utilities/reassign/reassign_form_fixture.h"

namespace reassign::testing {
namespace {

using platform::host::testing::SharedMachine;
using platform::ui::mrOk;
using platform::ui::TForm;

constexpr const char* kOpening = "Reassign Run on 3/15/2026 at 10:00:00 AM";
constexpr const char* kEnd = "End run ------------------------------";

// ClientSet: the clients of both agencies, and a client record of agency "00" that sorts
// before the scan's start.
struct Client {
  const char* agency;
  const char* number;
  const char* producer;
  const char* subProducer;
  const char* csr;
};
const Client kClients[] = {
    {"00", "5", "  1", "  1", "  3"},  {"01", "17", "  1", "  2", "  3"}, {"01", "18", "  2", "  1", "  3"},
    {"01", "19", "  1", "  1", "  1"}, {"02", "17", "  1", "  1", "  3"}, {"02", "18", "  2", "  2", "  3"},
};

void AddClients(ReassignData& data) {
  for (const Client& c : kClients) data.AddClient(c.agency, c.number, c.producer, c.subProducer, c.csr, "Client " + std::string(c.number));
}

using ClientRuns = ReassignForm;

TEST_F(ClientRuns, EachChangeTouchesOnlyMatchingClientsOfTheAgency) {
  // Each client change rewrites the matching "01" records of agency "01" only, makes the same
  // change in Customer, counts the SQL rows in the status bar and logs its header line.
  struct Case {
    const char* choice;
    const char* from;
    const char* to;
    const char* producer;
    size_t offset;
    std::vector<std::string> changed;
    const char* header;
  };
  const Case cases[] = {
      {"CSR", "3", "1", "", 72, {"01/17", "01/18"}, "changing CltCSR (agy [01] from [  3] to [  1])"},
      {"Sub Producer", "1", "3", "", 69, {"01/18", "01/19"}, "changing CltSPrd (agy [01] from [  1] to [  3])"},
      {"Client Producer", "1", "2", "", 62, {"01/17", "01/19"}, "changing CltCltPrd (agy [01] from [  1] to [  2])"},
      {"CSR for a Specific Producer", "3", "2", "2", 72, {"01/18"},
       "changing CSR based on Prd (agy [01] from [  3] to [  2] only for Prd [  2])"},
      {"CSR", "3", "", "", 72, {"01/17", "01/18"}, "changing CltCSR (agy [01] from [  3] to [   ])"},  // blanks both
  };
  const char* columns[] = {"Underwriter", "SubPrdCode", "CSR"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.header);
    ReassignData data;
    data.SeedAgencies();
    AddClients(data);
    const auto before = data.Records(data.ApPath());
    Show();
    Choose("rgCltChange", c.choice);
    Type("edtCltFrom", c.from);
    Type("edtCltTo", c.to);
    if (*c.producer) Type("edtCltPrd", c.producer);
    Click("btnCltRun");
    const std::string to = platform::base::PadLeft(c.to, 3);
    EXPECT_EQ(data.Records(data.ApPath()), ExpectedAp(before, c.changed, c.offset, to));
    std::vector<std::string> rows;
    for (const Client& k : kClients) {
      std::string codes[] = {k.producer, k.subProducer, k.csr};
      for (const std::string& changed : c.changed) {
        if (changed == std::string(k.agency) + "/" + k.number) codes[c.offset == 62 ? 0 : c.offset == 69 ? 1 : 2] = to;
      }
      rows.push_back(std::string(k.agency) + "|" + platform::base::PadLeft(k.number, 6) + "|" +
                     platform::base::TrimRight(codes[0]) + "|" + platform::base::TrimRight(codes[1]) + "|" +
                     platform::base::TrimRight(codes[2]));
    }
    EXPECT_EQ(data.Rows("Select * from Customer order by AgyCode, Number",
                        {"AgyCode", "Number", columns[0], columns[1], columns[2]}),
              rows);
    EXPECT_EQ(form_->StatusText(), "Complete, " + std::to_string(c.changed.size()) + " items affected");
    EXPECT_EQ(data.LogLines(), (std::vector<std::string>{"", kOpening, kStamp + std::string(c.header), kEnd}));
  }
}

// Policies of both agencies; "A1" and "A1"/"01" hold every code 1, "B2" every code 2.
const Policy kPolicies[] = {
    {"01", "A1", "00", "    17"}, {"01", "A1", "01", "    17"},
    {"01", "B2", "00", "    18", " 2", "  2", "  2", "  2", "  2"}, {"02", "A1", "00", "    17"},
};

// SeedClientsAndPolicies: a fresh fixture's agencies, clients and policies.
void SeedClientsAndPolicies(ReassignData& data) {
  data.SeedAgencies();
  AddClients(data);
  for (const Policy& p : kPolicies) data.AddPolicy(p);
}

TEST_F(ClientRuns, PolicyRunChangesEachFieldOfTheAgencysPolicies) {
  // The chosen field changes where it holds the current value, in agency "01" only; the
  // department compares and writes its two characters, leaving the company beside it.
  struct Case {
    const char* choice;
    size_t offset;
    size_t width;
    const char* column;
    const char* header;
  };
  const Case cases[] = {
      {"Transaction Code", 47, 3, "TrnCode", "changing PolTrn (agy [01] from [  1] to [  2])"},
      {"Class Code", 44, 3, "ClsCode", "changing PolCls (agy [01] from [  1] to [  2])"},
      {"Department", 39, 2, "DptCode", "changing PolDpt (agy [01] from [ 1] to [ 2])"},
      {"Company", 41, 3, "CmpCode", "changing PolCmp (agy [01] from [  1] to [  2])"},
      {"Producer", 59, 3, "Prd Code", "changing PolPrd (agy [01] from [  1] to [  2])"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.header);
    ReassignData data;
    data.SeedAgencies();
    for (const Policy& p : kPolicies) data.AddPolicy(p);
    data.Build();
    Show();
    Page(form_->tsPolicy);
    Choose("rgPolChange", c.choice);
    Type("edtPolFrom", "1");
    Type("edtPolTo", "2");
    Click("btnPolRun");
    std::vector<std::string> expected;
    std::vector<std::string> rows;
    for (const Policy& p : kPolicies) {
      std::string record = PolRecord(p);
      std::string value = record.substr(c.offset, c.width);
      if (p.agency == "01" && platform::base::Trim(value) == "1") value.replace(c.width - 1, 1, "2");
      record.replace(c.offset, c.width, value);
      expected.push_back(record);
      rows.push_back(p.agency + "|" + p.number + "|" + p.seq + "|" + value);
    }
    EXPECT_EQ(data.Records(data.PolPath()), expected);
    EXPECT_EQ(data.Rows("Select * from Policy order by AgyCode, PolNum, PolSeq", {"AgyCode", "PolNum", "PolSeq", c.column}),
              rows);
    EXPECT_EQ(form_->StatusText(), "Complete, 2 items affected");
    EXPECT_EQ(Entries(data), std::vector<std::string>{c.header});
  }
}

TEST_F(ClientRuns, ClientAndPolicyProducerRunsBothWithTheirOwnLogs) {
  // "Client and Policy Producer" changes the clients' producer, then the policies'.
  AddClients(data_);
  for (const Policy& p : kPolicies) data_.AddPolicy(p);
  const auto before = data_.Records(data_.ApPath());
  Show();
  Choose("rgCltChange", "Client and Policy Producer");
  Type("edtCltFrom", "1");
  Type("edtCltTo", "2");
  Click("btnCltRun");
  EXPECT_EQ(data_.Records(data_.ApPath()), ExpectedAp(before, {"01/17", "01/19"}, 62, "  2"));
  EXPECT_EQ(data_.Rows("Select * from Policy where AgyCode = '01' order by PolNum, PolSeq", {"Prd Code"}),
            (std::vector<std::string>{"  2", "  2", "  2"}));
  EXPECT_EQ(data_.LogLines(), (std::vector<std::string>{
                                  "", kOpening, kStamp + std::string("changing CltPolPrd (agy [01] from [  1] to [  2])"),
                                  kEnd, "", kOpening, kStamp + std::string("changing PolPrd (agy [01] from [  1] to [  2])"),
                                  kEnd}));
  EXPECT_EQ(form_->StatusText(),
            "Clients: complete, 2 records changed in AP, 2 rows changed in the Customer table. "
            "Policies: complete, 2 records changed in POL, 2 rows changed in the Policy table.");
}

TEST_F(ClientRuns, ClientAndPolicyProducerSaysWhatEachPartDid) {
  // The two parts of "Client and Policy Producer" each say what they did, store by store: a
  // client part left incomplete, a policy file made read-only while the clients change (the
  // policy part then does not start), a Policy update that fails midway, a client file that
  // cannot be written (neither part starts). What one part did is never replaced by what the
  // other did not do.
  struct Case {
    const char* name;
    std::function<void(ReassignData&)> before;   // faults set before the run
    std::function<void(ReassignData&)> during;   // at the first client shown
    std::vector<std::string> boxes;              // fragments of the boxes, in order
    bool apChanged, customerChanged, polChanged, policyChanged;  // each store
    std::string status;
  };
  const std::string clientsDone = "Clients: complete, 2 records changed in AP, 2 rows changed in the Customer table. ";
  const Case cases[] = {
      {"a client part left incomplete",
       [](ReassignData& d) { SharedMachine().AddFault("recordfail", d.ApPath(), "update:2"); },
       nullptr,
       {"Not complete: 0 records changed and 2 failed in AP, 2 rows changed in the Customer table"},
       false, true, true, true,
       "Clients: not complete, 0 records changed and 2 failed in AP, 2 rows changed in the Customer table. "
       "Policies: complete, 2 records changed in POL, 2 rows changed in the Policy table."},
      {"the policy file made read-only during the client part",
       nullptr,
       [](ReassignData& d) { SharedMachine().AddFault("denywrite", d.PolPath()); },
       {"Unable to write Pol file "},
       true, true, false, false,
       clientsDone + "Policies: not started, nothing changed in POL or the Policy table."},
      {"the Policy update failing",
       [](ReassignData& d) { SharedMachine().AddFault("tablefail", d.SqlName() + "\\Policy", "statement"); },
       nullptr,
       {"Not complete: 2 records changed in POL, the Policy table unchanged\n"},
       true, true, true, false,
       clientsDone + "Policies: ended by an error, 2 records changed in POL, the Policy table unchanged."},
      {"a client file that cannot be written",
       [](ReassignData& d) { SharedMachine().AddFault("denywrite", d.ApPath()); },
       nullptr,
       {"Unable to write Ap file "},
       false, false, false, false,
       "Clients: not started, nothing changed in AP or the Customer table. "
       "Policies: not started, nothing changed in POL or the Policy table."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ReassignData data;
    SeedClientsAndPolicies(data);
    const auto clients = data.Records(data.ApPath());
    if (c.before) c.before(data);
    if (c.during) script_.ActOnFormAtTurn("Reassignment Utility ", 1, [&](TForm&) { c.during(data); });
    Show();
    Choose("rgCltChange", "Client and Policy Producer");
    Type("edtCltFrom", "1");
    Type("edtCltTo", "2");
    for (const std::string& box : c.boxes) script_.ExpectBoxContaining(box, mrOk);
    Click("btnCltRun");
    SharedMachine().ClearFaults();
    EXPECT_EQ(form_->StatusText(), c.status);
    auto code = [](bool changed) { return std::string(changed ? "  2" : "  1"); };
    EXPECT_EQ(data.Records(data.ApPath()), c.apChanged ? ExpectedAp(clients, {"01/17", "01/19"}, 62, "  2") : clients);
    EXPECT_EQ(data.Rows("Select * from Customer where AgyCode = '01' order by Number", {"Underwriter"}),
              (std::vector<std::string>{code(c.customerChanged), "  2", code(c.customerChanged)}));
    std::vector<std::string> prd;
    for (const std::string& r : data.Records(data.PolPath())) prd.push_back(r.substr(59, 3));
    EXPECT_EQ(prd, (std::vector<std::string>{code(c.polChanged), code(c.polChanged), "  2", "  1"}));
    EXPECT_EQ(data.Rows("Select * from Policy where AgyCode = '01' order by PolNum, PolSeq", {"Prd Code"}),
              (std::vector<std::string>{code(c.policyChanged), code(c.policyChanged), "  2"}));
  }
}

TEST_F(ClientRuns, ClientProducerFromPolicies) {
  // Every client with a policy of the producer gets that producer, once per policy; a
  // client number stored without its leading blanks still finds its client; a policy of a
  // client not on file is logged and its Customer row (none) left alone.
  AddClients(data_);
  data_.AddPolicy({"01", "P1", "00", "    17", " 1", "  1", "  1", "  1", "  3"});
  data_.AddPolicy({"01", "P2", "00", "    17", " 1", "  1", "  1", "  1", "  3"});
  data_.AddPolicy({"01", "P3", "00", "18", " 1", "  1", "  1", "  1", "  3"});
  data_.AddPolicy({"01", "P4", "00", "    99", " 1", "  1", "  1", "  1", "  3"});
  data_.AddPolicy({"01", "P5", "00", "    19", " 1", "  1", "  1", "  1", "  1"});
  data_.AddPolicy({"02", "P1", "00", "    17", " 1", "  1", "  1", "  1", "  3"});
  const auto before = data_.Records(data_.ApPath());
  Show();
  Page(form_->tsPolicy);
  Choose("rgPolChange", "Client Prd to Pol Prd");
  Type("edtPolFrom", "3");
  Click("btnPolRun");
  EXPECT_EQ(data_.Records(data_.ApPath()), ExpectedAp(before, {"01/17", "01/18"}, 62, "  3"));
  EXPECT_EQ(data_.Rows("Select * from Customer order by AgyCode, Number", {"AgyCode", "Number", "Underwriter"}),
            (std::vector<std::string>{"00|     5|  1", "01|    17|  3", "01|    18|  3", "01|    19|  1",
                                      "02|    17|  1", "02|    18|  2"}));
  EXPECT_EQ(form_->StatusText(), "Done!");
  const std::string k17 = "00100001    1701";
  EXPECT_EQ(Entries(data_),
            (std::vector<std::string>{
                "Beginning run to set Clt Prd = to Pol Prd for Agy [01] prd [  3]",
                "Select * from Policy where AgyCode = :Agy and \"Prd Code\" = :Prd with Agy = '01', Prd = '  3'",
                "Opening query with ODBC as [" + data_.SqlName() + "]",
                "Changing Agy [01] Clt [    17] to Prd [  3]",
                "     ->changed clt [    17] from [  1] to [  3]",
                "Changing Agy [01] Clt [    17] to Prd [  3]",
                "     ->changed clt [    17] from [  3] to [  3]",
                "Changing Agy [01] Clt [    18] to Prd [  3]",
                "     ->changed clt [    18] from [  2] to [  3]",
                "Changing Agy [01] Clt [    99] to Prd [  3]",
                "error (4) finding client [00100001    9901]",
            }));
}

TEST_F(ClientRuns, RefusedWritesAreCountedAndTheRunSaysSo) {
  // A write the record manager refuses is logged with its status; the record keeps its
  // bytes, and the scan goes on to the next matching record. The run then ends with one
  // message naming the records changed and failed and the SQL rows changed, never
  // "Complete": in the client file, in the policy file. The same change run again once the
  // file can be written finishes the job: the file catches up with the table, and the run
  // says "Complete" with what each store moved, with no box.
  struct Case {
    const char* name;
    bool policies;
    std::vector<std::string> errors;
    const char* message;
    const char* finished;
  };
  const Case cases[] = {
      {"ap",
       false,
       {"changing CltCSR (agy [01] from [  3] to [  1])", "Error (2) on update of ap [00100001    1701]",
        "Error (2) on update of ap [00100001    1801]"},
       "Not complete: 0 records changed and 2 failed in AP, 2 rows changed in the Customer table",
       "Complete, 0 items affected (2 records changed in AP, the Customer table unchanged)"},
      {"pol",
       true,
       {"changing PolTrn (agy [01] from [  1] to [  2])",
        "Error (5) on update of pol [" + PolRecord(kPolicies[0]).substr(0, 25) + "]",
        "Error (5) on update of pol [" + PolRecord(kPolicies[1]).substr(0, 25) + "]"},
       "Not complete: 0 records changed and 2 failed in POL, 2 rows changed in the Policy table",
       "Complete, 0 items affected (2 records changed in POL, the Policy table unchanged)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ReassignData data;
    SeedClientsAndPolicies(data);
    const std::string path = c.policies ? data.PolPath() : data.ApPath();
    const auto before = data.Records(path);
    SharedMachine().AddFault("recordfail", path, c.policies ? "update:5" : "update:2");
    Show();
    if (c.policies) {
      RunTab("Pol", "1", "2", c.message);
    } else {
      RunTab("Clt", "3", "1", c.message);
    }
    SharedMachine().ClearFaults();
    EXPECT_EQ(data.Records(path), before);
    std::vector<std::string> entries = c.errors;
    entries.push_back(c.message);
    EXPECT_EQ(Entries(data), entries);
    EXPECT_EQ(form_->StatusText(), c.message);

    Click(c.policies ? "btnPolRun" : "btnCltRun");
    EXPECT_EQ(form_->StatusText(), c.finished);
    if (c.policies) {
      std::vector<std::string> trn;
      for (const std::string& r : data.Records(path)) trn.push_back(r.substr(47, 3));
      EXPECT_EQ(trn, (std::vector<std::string>{"  2", "  2", "  2", "  1"}));
      EXPECT_EQ(data.Rows("Select * from Policy where AgyCode = '01' order by PolNum, PolSeq", {"TrnCode"}),
                (std::vector<std::string>{"  2", "  2", "  2"}));
    } else {
      EXPECT_EQ(data.Records(path), ExpectedAp(before, {"01/17", "01/18"}, 72, "  1"));
      EXPECT_EQ(data.Rows("Select * from Customer where AgyCode = '01' order by Number", {"CSR"}),
                (std::vector<std::string>{"  1", "  1", "  1"}));
    }
  }
}

TEST_F(ClientRuns, ARecordDeletedDuringTheScanIsNotWrittenAgain) {
  // The rewrite reads the record back and updates it: a policy deleted by another
  // workstation after the scan read it is logged as a failed read-back and stays deleted.
  for (const Policy& p : kPolicies) data_.AddPolicy(p);
  const std::string key = PolRecord(kPolicies[1]).substr(0, 25);
  // Turns of the form: one per policy shown; the second is A1/01, read and not yet written.
  script_.ActOnFormAtTurn("Reassignment Utility ", 2, [&](TForm&) {
    int32_t h = KettrelOapi();
    ASSERT_EQ(btrOpen(h, "", data_.PolPath().c_str(), 1, 1, 0), 0);
    std::vector<char> buffer(kPolLength);
    std::string k = key;
    k.resize(64, ' ');
    int32_t len = kPolLength;
    ASSERT_EQ(btrGetEqual(h, buffer.data(), &len, k.data(), 0, 0), 0);
    ASSERT_EQ(btrDelete(h), 0);
    btrClose(h);
    btrDestroy(h);
  });
  Show();
  // The Policy row of the deleted record is still there and changes with the others.
  const std::string message = "Not complete: 1 records changed and 1 failed in POL, 2 rows changed in the Policy table";
  RunTab("Pol", "1", "2", message);
  std::vector<std::string> keys;
  for (const std::string& r : data_.Records(data_.PolPath())) keys.push_back(r.substr(0, 25) + "|" + r.substr(47, 3));
  EXPECT_EQ(keys, (std::vector<std::string>{PolRecord(kPolicies[0]).substr(0, 25) + "|  2",
                                            PolRecord(kPolicies[2]).substr(0, 25) + "|  2",
                                            PolRecord(kPolicies[3]).substr(0, 25) + "|  1"}));
  EXPECT_EQ(Entries(data_), (std::vector<std::string>{"changing PolTrn (agy [01] from [  1] to [  2])",
                                                      "Error (4) on readback of pol [" + key + "]", message}));
}

TEST_F(ClientRuns, UnopenableRecordFileAbandonsTheRunBeforeAnyChange) {
  // "Client and Policy Producer" opens both record files before the client part changes
  // anything: one that does not open ("ap" or "pol") is reported through FatalError and in
  // the log; nothing changes in any store, and the policy part does not run.
  struct Case {
    const char* key;
    const char* file;
    const char* handle;
  };
  for (const Case& c : {Case{"ap", "NOAP", "ApRead"}, Case{"pol", "NOPOL", "PolRead"}}) {
    SCOPED_TRACE(c.key);
    ReassignData data;
    SeedClientsAndPolicies(data);
    const auto clients = data.Records(data.ApPath());
    const auto polRecords = data.Records(data.PolPath());
    const auto customers = data.Rows("Select * from Customer", {"Number", "Underwriter"});
    const auto policies = data.Rows("Select * from Policy", {"PolNum", "Prd Code"});
    const std::string missing = data.Root() + "\\DATA\\" + c.file;
    ASSERT_EQ(platform::host::SetIndexEntry(c.key, missing), 0);
    Show();
    Choose("rgCltChange", "Client and Policy Producer");
    Type("edtCltFrom", "1");
    Type("edtCltTo", "2");
    ExpectFatal();
    Click("btnCltRun");
    EXPECT_EQ(data.Records(data.ApPath()), clients);
    EXPECT_EQ(data.Records(data.PolPath()), polRecords);
    EXPECT_EQ(data.Rows("Select * from Customer", {"Number", "Underwriter"}), customers);
    EXPECT_EQ(data.Rows("Select * from Policy", {"PolNum", "Prd Code"}), policies);
    EXPECT_EQ(form_->StatusText(),
              "Clients: not started, nothing changed in AP or the Customer table. "
              "Policies: not started, nothing changed in POL or the Policy table.");
    const std::string fatal = "Unable to open " + std::string(c.handle) + " file " + missing + ", status is " +
                              platform::host::StatusText(12);
    EXPECT_EQ(data.LogLines(), (std::vector<std::string>{
                                   "", kOpening, kStamp + std::string("changing CltPolPrd (agy [01] from [  1] to [  2])"),
                                   kStamp + fatal, kEnd}));
    const auto errors = platform::host::ReadErrorLog();
    ASSERT_FALSE(errors.empty());
    EXPECT_NE(errors.back().find(fatal), std::string::npos);
  }
}

TEST_F(ClientRuns, StoresThatCannotBeWrittenStopTheRunBeforeAnyChange) {
  // Before it changes anything the run makes sure it can write every store it touches: the
  // tables' database (its write lock free: another workstation holding it; not read-only)
  // and the record file. One it cannot write is logged and shown; the run changes nothing and
  // says so. Once the store can be written, the same change runs complete.
  struct Case {
    const char* name;
    std::function<std::function<void()>(ReassignData&)> hold;  // holds the store; answers its release
    std::string message;
  };
  const Case cases[] = {
      {"a database another workstation holds",
       [](ReassignData&) -> std::function<void()> {
         sqlite3* db = nullptr;
         EXPECT_EQ(sqlite3_open(platform::pvdb::DatabaseHostFile("RIZUZAVA").c_str(), &db), SQLITE_OK);
         EXPECT_EQ(sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
         return [db] {
           sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
           sqlite3_close(db);
         };
       },
       "Unable to write the database [RIZUZAVA]: The database ["},
      {"a read-only database",
       [](ReassignData&) -> std::function<void()> {
         const std::string file = *platform::pvdb::LookupDatabaseName("RIZUZAVA") + "\\pvdb.sqlite";
         SharedMachine().AddFault("denywrite", file);
         return [] { SharedMachine().ClearFaults(); };
       },
       "Unable to write the database [RIZUZAVA]: The data is read-only: database ["},
      {"a read-only policy file",
       [](ReassignData& data) -> std::function<void()> {
         SharedMachine().AddFault("denywrite", data.PolPath());
         return [] { SharedMachine().ClearFaults(); };
       },
       "Unable to write Pol file "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ReassignData data;
    data.SeedAgencies();
    for (const Policy& p : kPolicies) data.AddPolicy(p);
    const auto records = data.Records(data.PolPath());
    const auto rows = data.Rows("Select * from Policy order by AgyCode, PolNum, PolSeq", {"PolNum", "TrnCode"});
    std::function<void()> release = c.hold(data);
    Show();
    Page(form_->tsPolicy);
    Type("edtPolFrom", "1");
    Type("edtPolTo", "2");
    script_.ExpectBoxContaining(c.message, mrOk);
    Click("btnPolRun");
    release();
    EXPECT_EQ(data.Records(data.PolPath()), records);
    EXPECT_EQ(data.Rows("Select * from Policy order by AgyCode, PolNum, PolSeq", {"PolNum", "TrnCode"}), rows);
    EXPECT_EQ(form_->StatusText(), "Run abandoned, nothing changed");
    const auto entries = Entries(data);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0], "changing PolTrn (agy [01] from [  1] to [  2])");
    EXPECT_EQ(entries[1].rfind(c.message, 0), 0u) << entries[1];
    if (c.message.find("The database [") != std::string::npos) {
      EXPECT_NE(entries[1].find("is in use by another process"), std::string::npos) << entries[1];
    }
    Click("btnPolRun");
    EXPECT_EQ(form_->StatusText(), "Complete, 2 items affected");
    EXPECT_EQ(data.Rows("Select * from Policy where AgyCode = '01' order by PolNum, PolSeq", {"TrnCode"}),
              (std::vector<std::string>{"  2", "  2", "  2"}));
  }
}

TEST_F(ClientRuns, AStoreFailingMidwayIsNamedAndTheSameChangeFinishesIt) {
  // The policy file is changed, then the Policy update fails: the status, the box and the log
  // name what changed in which store; the log gets its end line. Running the same change
  // again changes the table alone and completes the change.
  for (const Policy& p : kPolicies) data_.AddPolicy(p);
  SharedMachine().AddFault("tablefail", data_.SqlName() + "\\Policy", "statement");
  Show();
  Page(form_->tsPolicy);
  Type("edtPolFrom", "1");
  Type("edtPolTo", "2");
  const std::string ended = "Not complete: 2 records changed in POL, the Policy table unchanged";
  script_.ExpectBoxContaining(ended + "\n", mrOk);
  Click("btnPolRun");
  SharedMachine().ClearFaults();
  EXPECT_EQ(form_->StatusText(), ended);
  EXPECT_FALSE(form_->Running());
  const auto lines = data_.LogLines();
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[3].rfind(std::string(kStamp) + "Error: ", 0), 0u) << lines[3];
  EXPECT_NE(lines[3].find("refused the statement"), std::string::npos) << lines[3];
  EXPECT_EQ(lines[4], kStamp + ended);
  EXPECT_EQ(lines[5], kEnd);
  std::vector<std::string> trn;
  for (const std::string& r : data_.Records(data_.PolPath())) trn.push_back(r.substr(47, 3));
  EXPECT_EQ(trn, (std::vector<std::string>{"  2", "  2", "  2", "  1"}));
  EXPECT_EQ(data_.Rows("Select * from Policy where AgyCode = '01' order by PolNum, PolSeq", {"TrnCode"}),
            (std::vector<std::string>{"  1", "  1", "  2"}));
  // The same change again: nothing left in the file, the table made whole.
  Click("btnPolRun");
  EXPECT_EQ(form_->StatusText(), "Complete, 2 items affected (POL unchanged, 2 rows changed in the Policy table)");
  EXPECT_EQ(data_.Rows("Select * from Policy where AgyCode = '01' order by PolNum, PolSeq", {"TrnCode"}),
            (std::vector<std::string>{"  2", "  2", "  2"}));
}

TEST_F(ClientRuns, AnErrorBeforeAnyChangeSaysNothingChanged) {
  // An SQL failure when no record matched: the run ended by an error and changed nothing.
  SharedMachine().AddFault("tablefail", data_.SqlName() + "\\CUSTOMER", "statement");
  Show();
  Type("edtCltFrom", "3");
  Type("edtCltTo", "1");
  script_.ExpectBoxContaining("Run ended by an error, nothing changed\n", mrOk);
  Click("btnCltRun");
  SharedMachine().ClearFaults();
  EXPECT_EQ(form_->StatusText(), "Run ended by an error, nothing changed");
}

TEST_F(ClientRuns, ClicksDuringARunAreIgnored) {
  // While a run lets pending messages run, a second click on Run, on Quit or on the
  // window's close button does nothing: one run, one log header, and the form stays up.
  AddClients(data_);
  script_.ActOnFormAtTurn("Reassignment Utility ", 1, [](TForm& f) {
    platform::ui::UserClick(f, "btnCltRun");
    platform::ui::UserClick(f, "btnCltQuit");
    f.Close();  // the window's own close button
  });
  Show();
  Type("edtCltFrom", "3");
  Type("edtCltTo", "1");
  Click("btnCltRun");
  EXPECT_EQ(Entries(data_), std::vector<std::string>{"changing CltCSR (agy [01] from [  3] to [  1])"});
  EXPECT_TRUE(form_->Visible());
  EXPECT_EQ(form_->StatusText(), "Complete, 2 items affected");
}

TEST_F(ClientRuns, LogIsAppendedOverRuns) {
  // Each run adds its opening, entries and end line after what the log held.
  ASSERT_EQ(platform::winenv::WriteWholeFile(data_.LogPath(), "earlier run\r\n"), 0u);
  Show();
  Type("edtCltFrom", "3");
  Type("edtCltTo", "1");
  Click("btnCltRun");
  Click("btnCltRun");
  const std::string header = kStamp + std::string("changing CltCSR (agy [01] from [  3] to [  1])");
  EXPECT_EQ(data_.LogLines(),
            (std::vector<std::string>{"earlier run", "", kOpening, header, kEnd, "", kOpening, header, kEnd}));
}

}  // namespace
}  // namespace reassign::testing
