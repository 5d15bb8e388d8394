/*
 * Tables and small pure functions drive the delete-agency run. RecordFiles gives each record
 * file's layout, and FileSpec looks one up by enumerator value; StartKey, InScope, Deletes and
 * RecordName read a layout to start a scan, stop it, choose what goes and name a failed record.
 * RoutineFiles maps each routine to its files, and DeleteChoices ties each check box to a routine,
 * a kind and SQL tables in run order, which is not the form order of CheckBoxes.
 */
#include "utilities/scarrow/delete_plan.h"

#include <algorithm>

namespace scarrow {

// Rows must stay in RecordFile enumerator order because FileSpec indexes by the enumerator's
// value. For example, "ap" has a 160-byte buffer, key 0, a 3-byte kind, filler "000", its agency
// at 6 and a 16-byte name.
const std::vector<RecordFileSpec>& RecordFiles() {
  static const std::vector<RecordFileSpec> files = {
      {RecordFile::kAp, "ap", "AP", 160, 0, 3, "000", 6, false, 16},
      {RecordFile::kExtAp, "extap", "ExtAP", 138, 0, 3, "", 3, false, 19},
      {RecordFile::kPol, "pol", "Policy", 120, 0, 0, "", 0, false, 25},
      {RecordFile::kMemoNdx, "memondx", "MemoNdx", 93, 0, 0, "", 0, false, 8},
      {RecordFile::kMemoData, "memodata", "MemoData", 64026, 1, 0, "", 4, false, 12},
      {RecordFile::kDiaNdx, "diandx", "Diandx", 176, 0, 0, "", 0, false, 11},
      {RecordFile::kDiaData, "diadata", "DiaData", 4016, 1, 0, "", 4, false, 15},
      {RecordFile::kJcki, "jcki", "Jcki", 99, 0, 0, "", 0, true, 8},
      {RecordFile::kDesc, "desc", "Desc", 64, 0, 0, "", 0, false, 8},
  };
  return files;
}

// at() throws std::out_of_range for a value past the nine rows instead of reading beyond them.
const RecordFileSpec& FileSpec(RecordFile file) { return RecordFiles().at(static_cast<size_t>(file)); }

// Kind and filler go in only for files with a kind: "ap" with kind "001" and agency "01" gives
// "00100001", while "pol" gives just "01".
std::string StartKey(const RecordFileSpec& spec, std::string_view kind, std::string_view agency) {
  std::string key;
  if (spec.kindLength > 0) {
    key.append(kind);
    key.append(spec.filler);
  }
  key.append(agency);
  return key;
}

// A record too short for the agency field ends the scan instead of being read past its end; for
// "ap" that is any record under 8 bytes.
bool InScope(const RecordFileSpec& spec, std::string_view record, std::string_view kind, std::string_view agency) {
  if (agency.size() != 2 || record.size() < spec.agencyOffset + 2) return false;
  if (spec.kindLength > 0 && record.substr(0, spec.kindLength) != kind) return false;
  return record.substr(spec.agencyOffset, 2) == agency;
}

// For "jcki", min clamps the start, so a record of 30 bytes or fewer gives an empty text, which
// sorts before any non-empty start date and is deleted.
bool Deletes(const RecordFileSpec& spec, std::string_view record, std::string_view startDate) {
  if (!spec.keepsFromStartDate) return true;
  return record.substr(std::min(record.size(), kJckiDateOffset), kJckiDateLength) < startDate;
}

// substr clamps, so a shorter record gives all of it. Zero bytes become blanks first, so zero
// padding is trimmed with the blanks.
std::string RecordName(const RecordFileSpec& spec, std::string_view record) {
  std::string name(record.substr(0, spec.nameLength));
  std::replace(name.begin(), name.end(), '\0', ' ');
  while (!name.empty() && name.back() == ' ') name.pop_back();
  return name;
}

// kNone scans nothing; the Claims and States choices use it and touch only SQL tables. The return
// after the switch covers a value outside the enumerators.
std::vector<RecordFile> RoutineFiles(Routine routine) {
  switch (routine) {
    case Routine::kNone: return {};
    case Routine::kAp: return {RecordFile::kAp};
    case Routine::kExtAp: return {RecordFile::kExtAp};
    case Routine::kPol: return {RecordFile::kPol};
    case Routine::kMemo: return {RecordFile::kMemoNdx, RecordFile::kMemoData};
    case Routine::kDiary: return {RecordFile::kDiaNdx, RecordFile::kDiaData};
    case Routine::kJcki: return {RecordFile::kJcki};
    case Routine::kDesc: return {RecordFile::kDesc};
  }
  return {};
}

// This is run order: Producers runs second though its box is eighth on the form. Kind "003" serves
// Companies under kAp and Insureds under kExtAp. Only Companies shows a status between its tables.
const std::vector<DeleteChoice>& DeleteChoices() {
  static const std::vector<DeleteChoice> choices = {
      {"chkAgents", "Remove Agents", Routine::kAp, "001", {{"Customer", ""}}, "Done with Agents"},
      {"chkProducer", "Remove Producers", Routine::kAp, "002", {{"Producer", ""}}, "Done with Producers "},
      {"chkCompanies", "Remove Companies", Routine::kAp, "003",
       {{"Company", ""}, {"CmpCont", "Remove Company Contacts"}}, "Done with Companies "},
      {"chkAgency", "Remove Agency", Routine::kAp, "004", {{"Agency", ""}}, "Done with Agency "},
      {"chkGLAccounts", "Remove GLs", Routine::kAp, "008", {}, "Done with GLs "},
      {"chkClasses", "Remove Classes", Routine::kAp, "006", {{"ClassTypes", ""}}, "Done with Classes "},
      {"chkTransactions", "Remove Transactions", Routine::kAp, "007", {{"Trans", ""}}, "Done with Transactions "},
      {"chkDepartments", "Remove Departments", Routine::kAp, "005", {{"Department", ""}}, "Done with Departments "},
      {"chkInsureds", "Remove Insureds", Routine::kExtAp, "003", {{"Insured", ""}}, "Done with Insureds "},
      {"chkContacts", "Remove Contacts", Routine::kExtAp, "008", {{"Contact", ""}}, "Done with Contacts "},
      {"chkPolicies", "Remove Policies", Routine::kPol, "", {{"Policy", ""}}, "Done with Policies "},
      {"chkMemos", "Remove Memos", Routine::kMemo, "", {}, "Done with Memos "},
      {"chkSuspense", "Remove Diaries", Routine::kDiary, "", {{"SuspItem", ""}, {"SuspText", ""}}, "Done with Diaries"},
      {"chkClaims", "Remove Claims", Routine::kNone, "",
       {{"ClaimMain", ""}, {"ClaimDesc", ""}, {"Claimant", ""}, {"ClaimRes", ""}, {"ClaimSplit", ""}},
       "Done with Claims "},
      {"chkStates", "Remove States", Routine::kNone, "", {{"State", ""}}, "Done with States "},
      {"chkJcki", "Remove Jcki", Routine::kJcki, "", {}, "Done with Jcki"},
      {"chkDescription", "Remove Desc", Routine::kDesc, "", {}, "Done with Desc"},
  };
  return choices;
}

// Each DeleteChoice box appears here, plus two without a choice: chkARForms and kSqlTablesBox.
const std::vector<CheckBoxSpec>& CheckBoxes() {
  // "AR Forms" is offered and read by nothing.
  static const std::vector<CheckBoxSpec> boxes = {
      {"chkAgents", "Agents/Customers"}, {"chkCompanies", "Companies"},   {"chkDepartments", "Departments"},
      {"chkClasses", "Classes"},         {"chkInsureds", "Insureds"},     {"chkTransactions", "Transactions"},
      {"chkAgency", "Agency"},           {"chkProducer", "Producer"},     {"chkGLAccounts", "GL Accounts"},
      {"chkPolicies", "Polices"},        {"chkMemos", "Memos"},           {"chkSuspense", "Suspense"},
      {"chkClaims", "Claims"},           {"chkARForms", "AR Forms"},      {"chkStates", "States"},
      {kSqlTablesBox, "SQL Tables"},     {"chkContacts", "Contacts"},     {"chkJcki", "Jcki"},
      {"chkDescription", "Description"},
  };
  return boxes;
}

}  // namespace scarrow
