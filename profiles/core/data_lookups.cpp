// File: profiles/core/data_lookups.cpp
#include "profiles/core/data_lookups.h"

#include <exception>
#include <random>

#include "common/string_functions.h"
#include "platform/base/number_text.h"
#include "platform/base/stored_code.h"
#include "platform/base/text.h"
#include "platform/kettrel/kettrel_api.h"
#include "platform/pvdb/value.h"
#include "profiles/core/data_files.h"
#include "profiles/core/data_paths.h"
#include "profiles/core/host_calls.h"
#include "profiles/core/kettrel_loader.h"
#include "profiles/core/profile_records.h"

namespace profiles {

using platform::base::IntToStr;
using platform::base::kDepartmentCodeWidth;
using platform::base::kGLCodeWidth;
using platform::base::kItemCodeWidth;
using platform::base::kProfileCodeWidth;
using platform::base::StrToIntDef;
using platform::base::Trim;
using platform::base::TrimRight;
using platform::pvdb::TPvTable;
using platform::pvdb::Value;

namespace {

// Module: the shared data module; the lookups run only while it exists.
TDataFiles& Module() {
  // Module never acquires the shared module itself: callers of the lookups that use it must
  // already hold it from InitDataFiles. The assert checks this before the pointer is dereferenced.
  platform::base::Assert(DataFiles != nullptr, "The data module does not exist");
  return *DataFiles;
}

// Value is built here from a std::string, so each string_view key part is copied into one first.
Value Text(std::string_view s) { return Value(std::string(s)); }

// LocateProfile: the plain profile locate on "AgyCode;Number".
bool LocateProfile(TPvTable& table, std::string_view agency, std::string_view number, size_t width) {
  // Stored codes carry leading spaces (the tests store numbers such as '  2'). The number is
  // padded to the key width of the table before the two-part locate, so "2" can match that row.
  OpenModuleTable(table);
  return table.Locate("AgyCode;Number", {Text(agency), Text(host_calls::LeftPad(number, static_cast<int32_t>(width)))});
}

// OpenWithFilteringOff: the lookups' own open of a closed table.
void OpenWithFilteringOff(TPvTable& table) {
  // A table that is already open is left exactly as it is, including its filter and database. Only
  // a closed table is pointed at the risk database and opened with filtering off.
  if (table.Active()) return;
  table.SetDatabaseName(riskdb);
  table.SetFiltered(false);
  table.Open();
}

// AgencyFilter: "AgyCode=" + the current agency as a quoted literal.
std::string AgencyFilter() { return "AgyCode=" + host_calls::MakeString(host_calls::GetCurrentAgency()); }

}  // namespace

// The seven Locate wrappers differ only in the module table and the width used to pad the number.
// On success, the table is left on the found row for the caller to read.
bool LocateDepartment(std::string_view agency, std::string_view number) {
  return LocateProfile(Module().pvtDepartment, agency, number, kDepartmentCodeWidth);
}
bool LocateGLCode(std::string_view agency, std::string_view number) {
  return LocateProfile(Module().pvtGLTable, agency, number, kGLCodeWidth);
}
bool LocateTransaction(std::string_view agency, std::string_view number) {
  return LocateProfile(Module().pvtTransaction, agency, number, kProfileCodeWidth);
}
bool LocateClass(std::string_view agency, std::string_view number) {
  return LocateProfile(Module().pvtClass, agency, number, kProfileCodeWidth);
}
bool LocateVendor(std::string_view agency, std::string_view number) {
  return LocateProfile(Module().pvtVendor, agency, number, kProfileCodeWidth);
}
bool LocateBank(std::string_view agency, std::string_view number) {
  return LocateProfile(Module().pvtBank, agency, number, kProfileCodeWidth);
}
bool LocateProducer(std::string_view agency, std::string_view number) {
  return LocateProfile(Module().pvtPrd, agency, number, kProfileCodeWidth);
}

// The code is trimmed first. A code of digits only goes through StoredCode(t, 0) before
// StoredAgencyCode; any other code goes to StoredAgencyCode unchanged.
std::string AgencyCode(std::string_view code) {
  const std::string t = Trim(code);
  return platform::base::StoredAgencyCode(platform::base::IsDigitCode(t) ? platform::base::StoredCode(t, 0) : t);
}

bool LocateAgency(std::string_view code) {
  TPvTable& t = Module().pvtAgency;
  OpenModuleTable(t);
  return t.Locate("AgyCode", {Text(AgencyCode(code))});
}

// This check uses a table of its own on the host's "riskdb" path instead of a module table. It
// therefore needs no module and leaves the module's Agency cursor where it was.
bool AgencyOnFile(std::string_view code) {
  const std::string agency = AgencyCode(code);
  TPvTable t("AgencyOnFile");
  t.SetDatabaseName(host_calls::GetOrlfilePath("riskdb"));
  t.SetTableName("Agency");
  t.Open();
  if (t.Locate("AgyCode", {Text(agency)})) return true;
  // An agency whose "ap" record is on file without its row counts: its screen shows it as new.
  const auto handle = static_cast<int16_t>(KettrelOapi());
  const std::string ap = host_calls::GetOrlfilePath("ap");
  bool found = false;
  // If the record file fails to open, found stays false. CloseRecordFile runs on the handle in
  // both cases.
  if (btrOpen(handle, "", ap.c_str(), 1, 0, 0) == 0) {
    rApRec rec;
    // The agency is passed twice to build the key. Only the first kApKeyLength bytes of the record
    // key are sent to the equal-match read.
    FillApKey(rec, kApAgency, agency, agency);
    found = GetApEqual(handle, true, std::string(rec.Key(), kApKeyLength), &rec) == 0;
  }
  CloseRecordFile(handle);
  return found;
}

bool LocateContact(std::string_view agency, std::string_view cltNum, std::string_view number) {
  TPvTable& t = Module().tblContactPoint;
  OpenModuleTable(t);
  // Both the client number and the contact number are padded to kItemCodeWidth, so they match
  // stored values such as '    17'.
  return t.Locate("AgyCode;CltNum;Number",
                  {Text(agency), Text(host_calls::LeftPad(cltNum, kItemCodeWidth)), Text(host_calls::LeftPad(number, kItemCodeWidth))});
}

bool LocateDriver(std::string_view agency, std::string_view client, std::string_view namedInsured, int schedSeq) {
  TPvTable& t = Module().tblDriverPoint;
  OpenModuleTable(t);
  return t.Locate("AgyCode;Client;NamedInsured;SchedSeq",
                  {Text(agency), Text(host_calls::LeftPad(client, kItemCodeWidth)), Text(host_calls::LeftPad(namedInsured, kItemCodeWidth)), Value(schedSeq)});
}

bool LocateUserCode(std::string_view agency, char userType, std::string_view userCode) {
  TPvTable& t = Module().tblUserCode;
  OpenModuleTable(t);
  // The user type becomes a one-character string. The user code is only trimmed, not padded as the
  // profile numbers are.
  return t.Locate("AgyCode;UserType;UserCode", {Text(agency), Value(std::string(1, userType)), Value(Trim(userCode))});
}

bool LocateAttachTag(std::string_view agency, std::string_view number) {
  TPvTable& t = Module().pvtAttachTags;
  OpenModuleTable(t);
  // The tag type is matched as a single space, so only tags stored with that type are found.
  return t.Locate("AgyCode;TagType;Number", {Text(agency), Value(" "), Value(Trim(number))});
}

bool LocateCounty(std::string_view fips) {
  TPvTable& t = Module().pvtCounty;
  // PVTableOpen reports its own failures. Active is read again because a failed open leaves the
  // table closed, and Locate must not run on it.
  if (!t.Active()) PVTableOpen(t, "County Table");
  if (!t.Active()) return false;  // the open failed and was reported
  return t.Locate("CountyFIPS", {Text(fips)});
}

bool LocateZipExt(std::string_view zip, std::string_view ext) {
  TPvTable& t = Module().pvtZipCodes;
  if (!t.Active()) PVTableOpen(t, "ZipCode Ext Table");
  if (!t.Active()) return false;
  // An exact ZIP and extension match wins outright. Otherwise the nearest row is found using only
  // the first five characters of the ZIP.
  if (t.Locate("ZipCode;ZipExt", {Text(zip), Text(ext)})) return true;

  const std::string wantedZip = TrimRight(zip);
  t.FindNearest({Value(platform::base::Copy(zip, 1, 5)), Text(ext)});
  // Past the last row there is no current row, so no ZIP to compare.
  if (!t.Eof() && TrimRight(t.FieldByName("ZipCode").AsString()) == wantedZip && Trim(ext).empty()) return true;

  // The row before the nearest one carries the highest extension below the wanted one. It matches
  // when its ZIP is the same and the wanted extension lies in its range. Example: ZipExt 1200 and
  // ZipRange 99 cover 1250, since 1200 ≤ 1250 ≤ 1299. GetZipInfoExt relies on this row being left
  // current.
  t.Prior();
  if (t.Bof() || t.IsEmpty()) return false;
  const std::string rowZip = TrimRight(t.FieldByName("ZipCode").AsString());
  const int64_t rowExt = StrToIntDef(Trim(t.FieldByName("ZipExt").AsString()), 0);
  const int64_t rowRange = StrToIntDef(Trim(t.FieldByName("ZipRange").AsString()), 0);
  const int64_t wanted = StrToIntDef(Trim(ext), 0);
  return rowZip == wantedZip && rowExt <= wanted && wanted <= rowExt + rowRange;
}

// isBroker is written only when the agent is found, with Custtype 0 meaning broker. Otherwise it
// keeps the caller's value, and that value is what the final log line reports. The table is closed
// afterwards only if it was closed on entry. A table the caller had open stays open, on the
// located row, with its index set to Index1.
bool LocateAgent(std::string_view agency, std::string_view agentNum, bool& isBroker) {
  host_calls::WriteDebugLog("LocateAgent with agynum [" + std::string(agency) + "] agentnum [" + std::string(agentNum) + "]");
  TPvTable& t = Module().AgentTable;
  bool found = false;
  bool openedHere = false;
  try {
    openedHere = !t.Active();
    OpenWithFilteringOff(t);
    t.SetIndexName("Index1");
    found = t.Locate("AgyCode;Number", {Text(agency), Text(host_calls::RightJust(agentNum, kItemCodeWidth))});
    if (found) isBroker = t.FieldByName("Custtype").AsInteger() == 0;
    if (openedHere) t.Close();
  } catch (const std::exception& e) {
    // Any exception turns into a logged line with code 76 and a false answer; it does not
    // propagate to the caller.
    host_calls::LogError("LocateAgent.Database Error: " + std::string(e.what()), 76);
    found = false;
    if (openedHere) t.Close();
  }
  host_calls::WriteDebugLog(found ? "Located Agent [" + std::string(agentNum) + "] successfully"
                            : "Unable to Locate Agent [" + std::string(agentNum) + "]");
  host_calls::WriteDebugLog(isBroker ? "Broker!" : "Not a Broker!");
  return found;
}

void GetRelatedClient(std::string_view cltNum, std::string& related) {
  // A blank client number comes back unchanged and unpadded. Otherwise the answer is always
  // padded. If the client is missing or its RelatedClt is blank, the answer is the client's own
  // number.
  if (Trim(cltNum).empty()) {
    related = std::string(cltNum);
    return;
  }
  TPvTable& t = Module().AgentTableLookup;
  OpenWithFilteringOff(t);
  t.SetIndexName("Index1");
  if (t.Locate("AgyCode;Number", {Value(host_calls::GetCurrentAgency()), Text(host_calls::RightJust(cltNum, kItemCodeWidth))})) {
    related = t.FieldByName("RelatedClt").AsString();
    if (Trim(related).empty()) related = std::string(cltNum);
    related = host_calls::LeftPad(related, kItemCodeWidth);
  } else {
    related = host_calls::LeftPad(cltNum, kItemCodeWidth);
  }
}

bool HasRelatedClients(std::string_view cltNum) {
  platform::pvdb::TPvQuery& q = Module().theQuery;
  // The query is closed before its SQL and parameters are replaced, so that Open runs the new
  // statement.
  if (q.Active()) q.Close();
  q.SetSQL("Select * from Customer where AgyCode = :AgyCode and RelatedClt = :RelatedClt");
  q.ParamByName("AgyCode").SetAsString(host_calls::GetCurrentAgency());
  const std::string self = host_calls::LeftPad(cltNum, kItemCodeWidth);
  q.ParamByName("RelatedClt").SetAsString(self);
  q.SetDatabaseName(sqlname);
  q.Open();
  int count = 0;
  for (q.First(); !q.Eof(); q.Next()) {
    // Both sides are padded before they are compared. This way, a client whose RelatedClt names
    // itself does not count as having related clients.
    if (host_calls::LeftPad(q.FieldByName("Number").AsString(), kItemCodeWidth) != self) ++count;
  }
  q.Close();
  return count > 0;
}

// Returns the row's OnlyCSR value, 0 when no producer matches, and 1 when an exception occurs. A
// table opened here is closed again on the normal path.
int GetOprCSRType(std::string_view code) {
  TPvTable& t = Module().pvtPrd;
  try {
    const bool openedHere = !t.Active();
    OpenModuleTable(t);
    t.SetIndexName("Index_1");
    int result = 0;
    if (t.Locate("AgyCode;Number", {Value(host_calls::GetCurrentAgency()), Text(host_calls::LeftPad(code, kProfileCodeWidth))})) {
      result = t.FieldByName("OnlyCSR").AsInteger();
    }
    if (openedHere) t.Close();
    return result;
  } catch (const std::exception& e) {
    host_calls::WriteDebugLog("Error on GetOprCSRType: " + std::string(e.what()));
    return 1;
  }
}

int NextContactNumberBelow(std::string_view cltNum, int limit) {
  TPvTable& t = Module().ContactTable;
  // Filtering is switched off so that Locate sees every contact of the client. It is switched back
  // on before either return.
  const bool wasFiltered = t.Filtered();
  if (wasFiltered) t.SetFiltered(false);
  OpenModuleTable(t);
  const Value agency(host_calls::GetCurrentAgency());
  const Value client(host_calls::LeftPad(cltNum, kItemCodeWidth));
  auto taken = [&](int n) { return t.Locate("AgyCode;CltNum;Number", {agency, client, Text(host_calls::LeftPad(IntToStr(n), kItemCodeWidth))}); };
  int n = 1;
  while (n < limit && taken(n)) ++n;
  if (wasFiltered) t.SetFiltered(true);
  if (n >= limit) {
    host_calls::WriteDebugLog("GetNextContactNumber: no free contact number for client [" + std::string(cltNum) + "]");
    return kNoFreeContactNumber;
  }
  return n;
}

// The agency argument is ignored; numbers are searched under the current agency.
int GetNextContactNumber(std::string_view /*agency*/, std::string_view cltNum) {
  return NextContactNumberBelow(cltNum, 1000000);
}

void NewAttachTagNumber(std::string_view agency, std::string& number) {
  // The generator is seeded once for the process. Each try draws 8 letters from A to Z and draws
  // again while that tag already exists for the agency.
  static std::mt19937 generator{std::random_device{}()};
  std::uniform_int_distribution<int> letter('A', 'Z');
  do {
    number.clear();
    for (int i = 0; i < 8; ++i) number.push_back(static_cast<char>(letter(generator)));
  } while (LocateAttachTag(agency, number));
}

void NewAttachTagNumber(std::string_view agency, std::string_view /*tagType*/, std::string& number) {
  NewAttachTagNumber(agency, number);
}

namespace {
TAttachTagNumberSource* attachTagSource = nullptr;
}  // namespace

// The pointer is only stored, not owned. Passing nullptr brings back the random drawing in
// DrawAttachTagNumber.
void SetAttachTagNumberSource(TAttachTagNumberSource* source) { attachTagSource = source; }

std::string DrawAttachTagNumber(std::string_view agency) {
  if (attachTagSource != nullptr) return attachTagSource->Next(agency);
  std::string number;
  NewAttachTagNumber(agency, number);
  return number;
}

namespace {

// DeleteClientRows: deletes every row of the client (padded to 6) of the current agency.
void DeleteClientRows(TPvTable& t, std::string_view cltNum) {
  const std::vector<Value> key = {Value(host_calls::GetCurrentAgency()), Text(host_calls::LeftPad(cltNum, kItemCodeWidth))};
  while (t.Locate("AgyCode;CltNum", key)) t.Delete();
}

}  // namespace

void DeleteClientContacts(std::string_view /*agency*/, std::string_view cltNum) {
  DeleteClientRows(Module().ContactTable, cltNum);
}

void DeleteClientInsureds(std::string_view /*agency*/, std::string_view cltNum) {
  DeleteClientRows(Module().InsuredTable, cltNum);
}

// Rows are deleted from the first filtered row until none remain. The table is not opened here,
// and the agency and company filter is left in place afterwards. The answer is always true.
bool DeleteCompanyRates(std::string_view cmpCode) {
  TPvTable& t = Module().pvtRateTbl;
  t.SetFilter(AgencyFilter() + " and CmpCode=" + host_calls::MakeString(cmpCode));
  t.SetFiltered(true);
  t.First();
  while (!t.Eof()) {
    t.Delete();
    t.First();
  }
  return true;
}

void FormatPhoneNumber(std::string_view text, std::string& result) {
  // Non-digits are dropped and short input is padded with spaces to 10 characters. Example:
  // "5551234" becomes "(555)123-4   ", as in the tests. Digits past the tenth stay after the dash,
  // and empty input gives an empty result.
  std::string digits = common::DigitsOnly(text);
  if (digits.empty()) {
    result.clear();
    return;
  }
  if (digits.size() < 10) digits.append(10 - digits.size(), ' ');
  result = "(" + digits.substr(0, 3) + ")" + digits.substr(3, 3) + "-" + digits.substr(6);
}

// The county name is trimmed. " PARISH" (for state LA) or " COUNTY" is added only when asked for
// and when the name is not blank. Any failed lookup leaves the county empty.
void GetZipInfoExt(std::string_view zip, std::string_view ext, bool addSuffix, std::string& county) {
  host_calls::WriteDebugLog("GetZipInfoExt(" + std::string(zip) + "-" + std::string(ext) + ")");
  county.clear();
  if (LocateZipExt(zip, ext)) {
    TPvTable& zips = Module().pvtZipCodes;
    const std::string fips = zips.FieldByName("CountyFIPS").AsString();
    const std::string state = zips.FieldByName("StateAbbr").AsString();
    if (LocateCounty(fips)) {
      county = Module().pvtCounty.FieldByName("CountyName").AsString();
      if (addSuffix && !Trim(county).empty()) county += Trim(state) == "LA" ? " PARISH" : " COUNTY";
    }
  }
  county = Trim(county);
}

double GetAPR(std::string_view cmpCode, double amount, int payments, double& factor) {
  factor = 0;
  double result = 0;
  // GetAPR takes its own hold on the module, so it works without a caller holding one. If that
  // hold fails, it answers 0 with factor 0, and nothing is released.
  if (!InitDataFiles(nullptr)) return 0;
  TPvTable& t = DataFiles->pvtRateTbl;
  PVTableOpen(t, "Rate Table");
  try {
    const std::string agencyFilter = AgencyFilter();
    t.SetFilter(agencyFilter + " and CmpCode=" + host_calls::MakeString(cmpCode));
    t.SetFiltered(true);
    bool found = false;
    double rate = 0;
    if (DataFiles->fLocateUpperPFRec(cmpCode, amount)) {
      rate = t.FieldByName("dAPR").AsFloat();
      found = true;
    } else {
      // Filtering is switched off before the filter text is replaced, then switched back on for
      // the default company's rows.
      t.SetFiltered(false);
      t.SetFilter(agencyFilter + " and CmpCode=" + host_calls::MakeString(kDefaultRateCompany));
      t.SetFiltered(true);
      if (DataFiles->fLocateUpperPFRec(kDefaultRateCompany, amount)) {
        host_calls::WriteDebugLog("Try using the default company");
        rate = t.FieldByName("dAPR").AsFloat();
        found = true;
      }
    }
    if (found) {
      // Example: rate 12 with 10 payments gives 12 / 12 * 9 / 100 = 0.09. Formatting with %12.6f
      // and parsing back rounds the factor to six decimals.
      const double raw = rate / 12 * (payments - 1) / 100;
      factor = platform::base::StrToFloat(Trim(platform::base::FormatC("%12.6f", raw)));
      result = rate;
    }
  } catch (const std::exception& e) {
    host_calls::LogError("dGetAPR: " + std::string(e.what()), 76);
    factor = 0;
    result = 0;
  }
  // The close and the release also run after a caught exception, so every successful InitDataFiles
  // here is matched by exactly one FreeDataFiles.
  PVTableClose(t, "Rate Table");
  FreeDataFiles();
  return result;
}

namespace {

// FlaggedContact: the first active contact of the client on ContactTable whose flag field is
// set (flagged true), else the first active contact (flagged false), else "". The table's
// filter and filtering are put back as they were.
std::string FlaggedContact(std::string_view cltNum, const char* flagField, bool& flagged) {
  flagged = false;
  TPvTable& t = Module().ContactTable;
  if (!t.Active()) PVTableOpen(t, "Contact Table");
  if (!t.Active()) return {};
  const std::string savedFilter = t.Filter();
  const bool savedFiltered = t.Filtered();
  std::string first;
  std::string chosen;
  try {
    // Filtering is switched off before the filter text changes. The saved filter is restored in a
    // separate try, so it comes back even when the search failed. After a failure the answer is
    // "", because both first and flagged are cleared.
    t.SetFiltered(false);
    t.SetFilter("AgyCode = " + host_calls::MakeString(host_calls::GetCurrentAgency()) + " and CltNum = " +
                host_calls::MakeString(cltNum) + " and (InactiveAcct <> 1)");
    t.SetFiltered(true);
    bool haveFirst = false;
    for (t.First(); !t.Eof(); t.Next()) {
      const std::string number = t.FieldByName("Number").AsString();
      if (!haveFirst) {
        first = number;
        haveFirst = true;
      }
      if (t.FieldByName(flagField).AsBoolean()) {
        chosen = number;
        flagged = true;
        break;
      }
    }
  } catch (const std::exception& e) {
    host_calls::LogError(std::string(flagField) + " contact: " + e.what(), 76);
    first.clear();
    flagged = false;
  }
  try {
    t.SetFiltered(false);
    t.SetFilter(savedFilter);
    t.SetFiltered(savedFiltered);
  } catch (const std::exception& e) {
    host_calls::LogError("Contact Table filter: " + std::string(e.what()), 76);
  }
  return flagged ? chosen : first;
}

}  // namespace

std::string PrimaryContact(std::string_view cltNum) {
  // PrimaryContact holds the module for its own call, so it can be used without one. A failed
  // acquisition answers "" without a release.
  if (!InitDataFiles(nullptr)) return {};
  bool flagged = false;
  const std::string answer = FlaggedContact(cltNum, "IsPrimary", flagged);
  FreeDataFiles();
  return answer;
}

std::string AccountingContact(std::string_view cltNum) {
  if (!InitDataFiles(nullptr)) return {};
  bool flagged = false;
  std::string answer = FlaggedContact(cltNum, "IsAccounting", flagged);
  // The fallback calls PrimaryContact, which takes and releases one more hold while this one is
  // still held, so the module stays alive.
  if (!flagged) answer = PrimaryContact(cltNum);
  FreeDataFiles();
  return answer;
}

}  // namespace profiles
