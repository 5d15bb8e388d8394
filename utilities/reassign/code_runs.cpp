// File: utilities/reassign/code_runs.cpp
// The client and policy runs of the main form: one code replaced by another in the
// agency's client records of "ap" and policy records of "pol", then in Customer and Policy
// with one update; and every client given the producer of its policies.
#include <cstring>
#include <string>
#include <vector>

#include "platform/base/stored_code.h"
#include "platform/base/text.h"
#include "platform/kettrel/kettrel_api.h"
#include "profiles/core/kettrel_loader.h"
#include "profiles/core/profile_records.h"
#include "utilities/reassign/main_form.h"
#include "utilities/reassign/sql_text.h"

namespace reassign {

using platform::base::IntToStr;
using platform::base::kItemCodeWidth;
using platform::base::Trim;
using platform::base::TrimRight;

namespace {

// Record layouts (8-bit text at fixed offsets).
constexpr size_t kApScanBuffer = 300;
// The exact-key read of one client record in ChangeCltPrdForClient uses this buffer size, while
// the agency scan in ChangeCltCodes uses kApScanBuffer.
constexpr size_t kApClientBuffer = 256;
constexpr size_t kPolScanBuffer = 240;
// These two lengths are the number of leading record bytes that RewriteScanned receives as the
// record's key, for "ap" and "pol" records respectively.
constexpr size_t kApKeyLength = 16;
constexpr size_t kPolKeyLength = 25;
constexpr size_t kKeyBuffer = 256;  // a key buffer: the record manager writes the found key back

// A fixed-width text field, given by its byte offset and width within a record buffer.
struct Field {
  size_t offset;
  size_t width;
};
// The two-character sequence at this offset separates an "ap" record read as "00", which only
// supplies the number and name for progress, from one read as "01", which holds the producer,
// sub-producer and CSR codes.
constexpr Field kApSeq{14, 2};
constexpr Field kApNumber{8, 6};
constexpr Field kApName{25, 25};
constexpr Field kCltProducer{62, 3};
constexpr Field kCltSubProducer{69, 3};
constexpr Field kCltCSR{72, 3};
constexpr Field kPolAgency{0, 2};
constexpr Field kPolNumber{2, 20};
constexpr Field kPolSeq{22, 2};

// Returns the raw bytes with their padding untouched, so a comparison matches only when the value
// has the same padding and width.
std::string Get(const std::vector<char>& record, Field f) { return std::string(record.data() + f.offset, f.width); }

// Writes the value left-aligned, cut to the width and blank-filled: "AB" into a width of 3 becomes
// "AB ", and an empty value blanks the whole field.
void Put(std::vector<char>& record, Field f, const std::string& value) {
  for (size_t i = 0; i < f.width; ++i) record[f.offset + i] = i < value.size() ? value[i] : ' ';
}

// Copies the key into a 256-byte buffer that is filled with blanks first, so the bytes after the
// key are spaces, and cuts a longer key at 256.
std::vector<char> KeyBuffer(const std::string& key) {
  std::vector<char> buffer(kKeyBuffer, ' ');
  std::memcpy(buffer.data(), key.data(), key.size() < kKeyBuffer ? key.size() : kKeyBuffer);
  return buffer;
}

// Ties one policy change to three things: its name in the log header, its field in the "pol"
// record, and its column in the Policy table.
struct PolicyChange {
  const char* name;  // in the log header
  Field field;
  const char* column;
};

PolicyChange PolicyChangeOf(tChange change) {
  switch (change) {
    case tChange::chgPolDpt: return {"PolDpt", {39, 2}, "DptCode"};
    case tChange::chgPolCmp: return {"PolCmp", {41, 3}, "CmpCode"};
    case tChange::chgPolCls: return {"PolCls", {44, 3}, "ClsCode"};
    case tChange::chgPolTrn: return {"PolTrn", {47, 3}, "TrnCode"};
    // Every tChange not listed above maps to the producer. The column name is quoted because it
    // contains a space.
    default: return {"PolPrd", {59, 3}, "\"Prd Code\""};
  }
}

}  // namespace

// The header is logged before any open or writability check, so an abandoned run still records
// what was asked. The scan rewrites matching records in the file, and one SQL UPDATE then applies
// the same condition to Customer.
RunEnd TForm2::ChangeCltCodes(const std::string& agency, const std::string& to, tChange change,
                            const std::string& producer, const std::string& from) {
  return RunGuarded({"AP", "Customer"}, [&] {
    const char* title = change == tChange::chgCSR             ? "changing CltCSR (agy ["
                        : change == tChange::chgSPrd          ? "changing CltSPrd (agy ["
                        : change == tChange::chgCltPrd        ? "changing CltCltPrd (agy ["
                        : change == tChange::chgCltPolPrd     ? "changing CltPolPrd (agy ["
                                                              : "changing CSR based on Prd (agy [";
    std::string header = title + agency + "] from [" + from + "] to [" + to;
    header += change == tChange::chgCSRBasedOnPrd ? "] only for Prd [" + producer + "])" : "])";
    WriteLog(header);
    // "Client and Policy Producer" goes on with the policies: their file and table must be
    // reachable too before any client changes.
    const bool withPolicies = change == tChange::chgCltPolPrd;
    if (!OpenAp() || (withPolicies && !OpenPol())) return Abandon();
    if (!FileWritable("ap", "Ap") || (withPolicies && !FileWritable("pol", "Pol"))) return Abandon();
    if (withPolicies ? !TablesWritable({"Customer", "Policy"}) : !TablesWritable({"Customer"})) return Abandon();

    // The scan starts at the first key greater than this prefix and stops once the leading
    // prefix.size() bytes of a record differ, so it reads only this agency's client records.
    const std::string prefix = std::string(profiles::kApClient) + "000" + agency;
    std::vector<char> record(kApScanBuffer);
    std::vector<char> key = KeyBuffer(prefix);
    // The record manager overwrites len with the length it read, so len is reset to the full
    // buffer size before every read.
    int32_t len = static_cast<int32_t>(record.size());
    int16_t status = btrGetGreater(ap_.read, record.data(), &len, key.data(), 0, 0);
    while (status == 0 && std::string(record.data(), prefix.size()) == prefix) {
      const std::string seq = Get(record, kApSeq);
      if (seq == "00") {
        Progress("(" + Trim(Get(record, kApNumber)) + ") " + TrimRight(Get(record, kApName)));
      } else if (seq == "01") {
        const bool csr = change == tChange::chgCSR || change == tChange::chgCSRBasedOnPrd;
        // chgCSR and chgCSRBasedOnPrd change the CSR field, chgSPrd changes the sub-producer
        // field, and every other change, including chgCltPolPrd, changes the producer field.
        const Field field = csr ? kCltCSR : change == tChange::chgSPrd ? kCltSubProducer : kCltProducer;
        // For chgCSRBasedOnPrd the client's producer must also match. With from "  3", to "  2"
        // and producer "  2", only the client whose producer is "  2" and CSR is "  3" changes.
        if (Get(record, field) == from &&
            (change != tChange::chgCSRBasedOnPrd || Get(record, kCltProducer) == producer)) {
          Put(record, field, to);
          // The record goes back through the write handle, keyed by its first 16 bytes, and the
          // scan then continues from the read handle's position.
          RewriteScanned(ap_.write, record, len, kApKeyLength, "ap");
        }
      }
      len = static_cast<int32_t>(record.size());
      status = btrGetNext(ap_.read, record.data(), &len, 0);
    }

    SetStatus("Running Query");
    SetQueryDatabase(pvChgCltQuery);
    // The default case covers chgCltPrd and chgCltPolPrd, which both update the Underwriter
    // column, matching the record field chosen above.
    switch (change) {
      case tChange::chgCSR:
        pvChgCltQuery.SetSQL("Update CUSTOMER set CSR = :ToCode where AgyCode = :Agy and CSR = :FromCode");
        break;
      case tChange::chgSPrd:
        pvChgCltQuery.SetSQL(
            "Update CUSTOMER set SubPrdCode = :ToCode where AgyCode = :Agy and SubPrdCode = :FromCode");
        break;
      case tChange::chgCSRBasedOnPrd:
        pvChgCltQuery.SetSQL(
            "Update CUSTOMER set CSR = :ToCode where AgyCode = :Agy and CSR = :FromCode and Underwriter = :Prd");
        pvChgCltQuery.ParamByName("Prd").SetAsString(producer);
        break;
      default:
        pvChgCltQuery.SetSQL(
            "Update CUSTOMER set Underwriter = :ToCode where AgyCode = :Agy and Underwriter = :FromCode");
        break;
    }
    pvChgCltQuery.ParamByName("ToCode").SetAsString(to);
    pvChgCltQuery.ParamByName("Agy").SetAsString(agency);
    pvChgCltQuery.ParamByName("FromCode").SetAsString(from);
    pvChgCltQuery.ExecSQL();
    // The status message reports the SQL row count, not the number of records rewritten in "ap".
    counts_.rows = pvChgCltQuery.RowsAffected();
    return EndRun("Complete, " + IntToStr(counts_.rows) + " items affected");
  });
}

RunEnd TForm2::ChangePolCodes(const std::string& agency, const std::string& from, tChange change,
                            const std::string& to) {
  return RunGuarded({"POL", "Policy"}, [&] {
    const PolicyChange what = PolicyChangeOf(change);
    WriteLog(std::string("changing ") + what.name + " (agy [" + agency + "] from [" + from + "] to [" + to + "])");
    if (!OpenAp() || !OpenPol() || !FileWritable("pol", "Pol") || !TablesWritable({"Policy"})) return Abandon();

    std::vector<char> record(kPolScanBuffer);
    // The policy scan is keyed by the agency code alone, and the loop ends at the first record
    // whose first two bytes name another agency.
    std::vector<char> key = KeyBuffer(agency);
    int32_t len = static_cast<int32_t>(record.size());
    int16_t status = btrGetGreater(pol_.read, record.data(), &len, key.data(), 0, 0);
    // Only the first width characters of from are compared against the record field, but the SQL
    // below receives the full from value.
    const std::string fromValue = from.substr(0, what.field.width);
    while (status == 0 && Get(record, kPolAgency) == agency) {
      Progress(Trim(Get(record, kPolNumber)) + ":" + Get(record, kPolSeq));
      if (Get(record, what.field) == fromValue) {
        Put(record, what.field, to);
        RewriteScanned(pol_.write, record, len, kPolKeyLength, "pol");
      }
      len = static_cast<int32_t>(record.size());
      status = btrGetNext(pol_.read, record.data(), &len, 0);
    }

    SetStatus("Running Query");
    SetQueryDatabase(PvQuery1);
    // The column name comes from the fixed table in PolicyChangeOf, and the codes are passed as
    // bound parameters.
    PvQuery1.SetSQL(std::string("Update Policy set ") + what.column + " = :ToCode where AgyCode = :Agy and " +
                    what.column + " = :FromCode");
    PvQuery1.ParamByName("ToCode").SetAsString(to);
    PvQuery1.ParamByName("Agy").SetAsString(agency);
    PvQuery1.ParamByName("FromCode").SetAsString(from);
    PvQuery1.ExecSQL();
    counts_.rows = PvQuery1.RowsAffected();
    return EndRun("Complete, " + IntToStr(counts_.rows) + " items affected");
  });
}

// Each Policy row with this producer sends its client to ChangeCltPrdForClient. A client with
// several such policies is therefore changed once per policy, and a client number missing from
// "ap" is only logged.
RunEnd TForm2::ChangeCltPrdToPolPrd(const std::string& agency, const std::string& from) {
  return RunGuarded({"AP", "Customer"}, [&] {
    WriteLog("Beginning run to set Clt Prd = to Pol Prd for Agy [" + agency + "] prd [" + from + "]");
    if (!OpenAp() || !FileWritable("ap", "Ap") || !TablesWritable({"Policy", "Customer"})) return Abandon();
    SetQueryDatabase(PvQuery1);
    PvQuery1.SetSQL("Select * from Policy where AgyCode = :Agy and \"Prd Code\" = :Prd");
    PvQuery1.ParamByName("Agy").SetAsString(agency);
    PvQuery1.ParamByName("Prd").SetAsString(from);
    WriteLog(StatementText(PvQuery1));
    WriteLog("Opening query with ODBC as [" + SqlName() + "]");
    SetStatus("Running Query");
    PvQuery1.Open();
    // This count is used only in the "[i/count]" progress text.
    const int64_t count = PvQuery1.RecordCount();
    int64_t i = 0;
    for (PvQuery1.First(); !PvQuery1.Eof(); PvQuery1.Next()) {
      ++i;
      Progress("[" + IntToStr(i) + "/" + IntToStr(count) + "]" + PvQuery1.FieldByName("PolNum").AsString() + ":" +
               PvQuery1.FieldByName("PolSeq").AsString());
      // The client key holds the number right-justified to its width, however the row stores it.
      ChangeCltPrdForClient(agency, profiles::RightJustify(PvQuery1.FieldByName("CltNum").AsString(), kItemCodeWidth), from);
    }
    PvQuery1.Close();
    return EndRun("Done!");
  });
}

void TForm2::ChangeCltPrdForClient(const std::string& agency, const std::string& client,
                                   const std::string& producer) {
  WriteLog("Changing Agy [" + agency + "] Clt [" + client + "] to Prd [" + producer + "]");
  // The key is the client-record prefix, "000", the agency, the client number and "01", which
  // together address the client's code record exactly.
  const std::string recordKey = std::string(profiles::kApClient) + "000" + agency + client + "01";
  std::vector<char> record(kApClientBuffer);
  std::vector<char> key = KeyBuffer(recordKey);
  int32_t len = static_cast<int32_t>(record.size());
  int16_t status = btrGetEqual(ap_.read, record.data(), &len, key.data(), 0, 0);
  // When the lookup fails, only the status is logged, and the Customer update below still runs for
  // this client.
  if (status != 0) {
    WriteLog("error (" + IntToStr(status) + ") finding client [" + recordKey + "]");
  } else {
    // The old value is captured before Put so the log can show the transition, which is logged
    // even when the old and new producer are equal.
    const std::string old = Get(record, kCltProducer);
    Put(record, kCltProducer, producer);
    if (RewriteScanned(ap_.read, record, len, kApKeyLength, "ap")) {
      WriteLog("     ->changed clt [" + client + "] from [" + old + "] to [" + producer + "]");
    }
  }
  SetQueryDatabase(pvChgCltQuery);
  pvChgCltQuery.SetSQL("Update Customer set Underwriter = :Prd where AgyCode = :Agy and Number = :Clt");
  pvChgCltQuery.ParamByName("Prd").SetAsString(producer);
  pvChgCltQuery.ParamByName("Agy").SetAsString(agency);
  pvChgCltQuery.ParamByName("Clt").SetAsString(client);
  pvChgCltQuery.ExecSQL();
  // The count is added to rather than assigned, so rows from the successive per-client updates
  // accumulate.
  counts_.rows += pvChgCltQuery.RowsAffected();
}

}  // namespace reassign
