// File: setup/wizard/setup_report.cpp
#include "setup/wizard/setup_report.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <memory>
#include <vector>

#include "common/exec.h"
#include "common/file_utilities.h"
#include "common/machine_info.h"
#include "common/random_numbers.h"
#include "common/string_functions.h"
#include "common/xml_writer.h"
#include "platform/base/clock.h"
#include "platform/base/datetime.h"
#include "platform/base/errors.h"
#include "platform/base/number_text.h"
#include "platform/base/text.h"
#include "platform/host/telvo/telvo2.h"
#include "platform/winenv/command_line.h"
#include "platform/winenv/files.h"
#include "platform/winenv/machine_facts.h"
#include "platform/winenv/registry.h"
#include "platform/winenv/win_error.h"
#include "setup/core/install_log.h"
#include "setup/core/report_messages.h"
#include "setup/core/run_state.h"
#include "setup/core/setup_paths.h"
#include "setup/wizard/start_up.h"

namespace setup {

namespace base = platform::base;
namespace winenv = platform::winenv;
using common::TTagGeneric;
using common::TTagGenericList;

namespace {

// A run's own key is this base followed by a 14-digit Stamp(); the trailing backslash lets the
// stamp be appended directly, and RemoveAbandonedMainAgencyKeys strips it to open the parent.
constexpr const char* kMainAgencyKeyBase = "Software\\Halvern\\Cobwright\\";
// 3600000 ms is one hour, the longest GetMainAgency waits for cobwright.exe to exit.
constexpr uint32_t kCobwrightTimeoutMs = 3600000;

// ReadMainAgency: the identity text cobwright wrote under key (the key is deleted); false when
// the key is missing, or its value "Identity" empty, "Fail" or too long.
bool ReadMainAgency(const std::string& key, std::string& text) {
  winenv::RegKey reg;
  // The key is opened, never made: a missing key means the utility wrote nothing.
  if (reg.Open(winenv::RegRoot::kCurrentUser, key) != 0) return false;
  // The key is closed and its whole tree deleted whether or not the value could be read, so the
  // agency's identity never outlives this call in the registry.
  winenv::RegValue value;
  const bool read = reg.QueryValue("Identity", value) == 0;
  reg.Close();
  (void)winenv::RegDeleteKeyTree(winenv::RegRoot::kCurrentUser, key);
  // A value of kIdentityBufferSize characters or more is refused along with empty and failure
  // values; text is left untouched on every false answer.
  if (!read || value.text.empty() || value.text == kMainAgencyFail || value.text.size() >= kIdentityBufferSize) {
    return false;
  }
  text = value.text;
  return true;
}

// LoadIdentity: the identity text as a tag list; a value the utility left half written is no
// identity (false, list empty).
bool LoadIdentity(const std::string& text, TTagGenericList& list) {
  // Cleared first, so a false answer always leaves the list empty, including when LoadFromString
  // raised part way through.
  list.Clear();
  if (text.empty()) return false;
  try {
    list.LoadFromString(text);
  } catch (const std::exception& e) {
    WriteLog(std::string("FetchMainAgency: the identity cannot be read: ") + e.what());
    list.Clear();
    return false;
  }
  return true;
}

// RemoveAbandonedMainAgencyKeys: the keys of earlier runs under the main-agency key (a run
// killed before it read its own back), which hold an agency's name and address.
void RemoveAbandonedMainAgencyKeys(const std::string& own) {
  // The parent key is the base without its trailing backslash, whose subkeys are the per-run
  // stamped keys.
  const std::string base = std::string(kMainAgencyKeyBase).substr(0, std::string_view(kMainAgencyKeyBase).size() - 1);
  winenv::RegKey reg;
  if (reg.Open(winenv::RegRoot::kCurrentUser, base) != 0) return;
  std::vector<std::string> names;
  const uint32_t listed = reg.EnumSubKeys(names);
  reg.Close();
  // If the subkeys cannot be listed, nothing is removed.
  if (listed != 0) return;
  for (const std::string& name : names) {
    const std::string key = std::string(kMainAgencyKeyBase) + name;
    // Only names of exactly 14 digits, the shape Stamp() produces, are treated as run keys; other
    // subkeys are kept, and so is this run's own key.
    const bool stamp = name.size() == 14 && std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (!stamp || base::SameText(key, own)) continue;
    if (winenv::RegDeleteKeyTree(winenv::RegRoot::kCurrentUser, key) == 0)
      WriteLog("Removed the key HKEY_CURRENT_USER\\" + key + " an earlier run left");
  }
}

// One process-wide list holds every open request writer; BeginVeskLinkRequest adds one and
// EndVeskLinkRequest deletes it, and handles index into this list.
common::TXMLWriterList& Writers() {
  static common::TXMLWriterList writers;
  return writers;
}

// Empty unless SetReportGuidSource installed a source; NewGuid then falls back to
// common::NewGUIDString.
std::function<std::string()>& GuidSource() {
  static std::function<std::string()> source;
  return source;
}

std::string NewGuid() { return GuidSource() ? GuidSource()() : common::NewGUIDString(); }

// Local clock time to the second, so two calls within one second give the same stamp.
std::string Stamp() { return base::FormatDateTime("yyyymmddhhnnss", base::GetClock().Now()); }

// Throws for a handle not in the list, for example one already passed to EndVeskLinkRequest.
common::TXMLWriter& Writer(int32_t handle) {
  common::TXMLWriter* w = Writers().FindXMLWriter(handle);
  if (w == nullptr) throw common::EXMLWriterException("No request writer with handle " + std::to_string(handle));
  return *w;
}

// TagText: a tag's value as text (numbers as the base library writes them).
std::string TagText(const TTagGeneric* tag) {
  // Tag kinds other than the four listed, and a missing tag, give empty text; a double 2.5 prints
  // as "2.5" through %g.
  if (tag == nullptr) return {};
  switch (tag->TGT()) {
    case common::tgtString: return tag->AsString();
    case common::tgtInteger: return std::to_string(tag->AsInteger());
    case common::tgtDouble: return base::FormatC("%g", tag->AsDouble());
    case common::tgtBoolean: return tag->AsBoolean() ? "T" : "F";
    default: return {};
  }
}

// Anything but an integer or double tag, or a missing one, counts as 0.
double TagNumber(const TTagGeneric* tag) {
  if (tag == nullptr) return 0;
  if (tag->TGT() == common::tgtDouble) return tag->AsDouble();
  if (tag->TGT() == common::tgtInteger) return tag->AsInteger();
  return 0;
}

// The kind picks how WriteField renders a tag's value in the request.
enum class FieldKind { kText, kPhone, kBoolean, kInteger, kDate };
struct Field {
  const char* name;
  FieldKind kind;
};

// The table's order is the element order in the request; ZipCode is written through the kPhone
// path, as the phone numbers are.
const std::vector<Field>& CustomerFields() {
  static const std::vector<Field> fields = {
      {"ReferenceTag", FieldKind::kText}, {"Address1", FieldKind::kText},
      {"Address2", FieldKind::kText},     {"AgedReceivableForm", FieldKind::kText},
      {"AgedReceivableType", FieldKind::kText}, {"City", FieldKind::kText},
      {"ClientStatus", FieldKind::kText}, {"ClientType", FieldKind::kText},
      {"CSR", FieldKind::kText},          {"DBA", FieldKind::kText},
      {"HomePhone", FieldKind::kPhone},   {"Keywords", FieldKind::kText},
      {"LateCharges", FieldKind::kBoolean}, {"Name", FieldKind::kText},
      {"Producer1", FieldKind::kText},    {"Producer2", FieldKind::kText},
      {"State", FieldKind::kText},        {"Territory", FieldKind::kText},
      {"UserCode1", FieldKind::kText},    {"UserCode2", FieldKind::kText},
      {"UserCode3", FieldKind::kText},    {"WorkPhone", FieldKind::kPhone},
      {"ZipCode", FieldKind::kPhone}};
  return fields;
}

const std::vector<Field>& DiaryFields() {
  static const std::vector<Field> fields = {
      {"ReferenceTag", FieldKind::kText}, {"Client", FieldKind::kText},     {"DiaryCategory", FieldKind::kText},
      {"DiarySubcategory", FieldKind::kText}, {"DiaryType", FieldKind::kText}, {"Description", FieldKind::kText},
      {"Policy", FieldKind::kText},       {"PolicySeq", FieldKind::kInteger}, {"Producer", FieldKind::kText},
      {"SuspenseDate", FieldKind::kDate}, {"Title", FieldKind::kText}};
  return fields;
}

const std::vector<Field>& FormFields() {
  static const std::vector<Field> fields = {{"ReferenceTag", FieldKind::kText},
                                            {"FileName", FieldKind::kText},
                                            {"HolderNumber", FieldKind::kText},
                                            {"NoHolders", FieldKind::kBoolean}};
  return fields;
}

// Looked up under the prefix "Identity." and written without it, inside an Identity element.
const std::vector<Field>& FormIdentityFields() {
  static const std::vector<Field> fields = {{"Client", FieldKind::kText},
                                            {"FormNumber", FieldKind::kInteger},
                                            {"Policy", FieldKind::kText},
                                            {"PolicySeq", FieldKind::kInteger},
                                            {"RiskSeq", FieldKind::kInteger}};
  return fields;
}

void WriteField(common::TXMLWriter& w, const std::string& element, const TTagGeneric& tag, FieldKind kind) {
  // A null tag still produces its element, holding a Null child, rather than being left out.
  if (tag.IsNull()) {
    w.PushTag(element, "", "");
    w.NullTag("Null");
    w.PopTag();
    return;
  }
  switch (kind) {
    case FieldKind::kPhone:
      w.LeafTag(element, "", common::DigitsOnly(TagText(&tag)));
      return;
    case FieldKind::kBoolean:
      // A tag that is not boolean counts as true only when its text is exactly "T".
      w.LeafTag(element, "", tag.TGT() == common::tgtBoolean ? tag.AsBoolean() : TagText(&tag) == "T");
      return;
    case FieldKind::kInteger:
      // An integer or date field held as another kind falls back to its text.
      if (tag.TGT() == common::tgtInteger) w.LeafTag(element, "", tag.AsInteger());
      else w.LeafTag(element, "", TagText(&tag));
      return;
    case FieldKind::kDate:
      if (tag.TGT() == common::tgtDate) w.LeafTag(element, "", tag.AsDate());
      else w.LeafTag(element, "", TagText(&tag));
      return;
    case FieldKind::kText: {
      const std::string text = TagText(&tag);
      static constexpr std::string_view kOpen = "<Reference>";
      // Text beginning "<Reference>" becomes a nested Reference element:
      // "<Reference>G1</Reference>" has end 13, so 13 minus 11 gives 2 characters, "G1"; without
      // the closing tag the rest of the text is taken.
      if (text.rfind(kOpen, 0) == 0) {
        const size_t end = text.find("</Reference>", kOpen.size());
        w.PushTag(element, "", "");
        w.LeafTag("Reference", "", text.substr(kOpen.size(), end == std::string::npos ? std::string::npos
                                                                                       : end - kOpen.size()));
        w.PopTag();
      } else {
        w.LeafTag(element, "", text);
      }
      return;
    }
  }
}

void WriteFields(common::TXMLWriter& w, const TTagGenericList& list, const std::vector<Field>& fields,
                 const std::string& prefix = {}) {
  // Only fields present in the list are written, in the table's order, not the list's; a list tag
  // absent from the table is ignored.
  for (const Field& field : fields) {
    if (const TTagGeneric* tag = list.Find(prefix + field.name)) WriteField(w, field.name, *tag, field.kind);
  }
}

// AltAgencyLine: "Alt Agency #n code score: name / addr1 / ... / phone2".
std::string AltAgencyLine(int n, const TTagGenericList& alt) {
  // A missing tag leaves its piece empty between the separators, and a missing Score prints as 0.
  std::string line = "Alt Agency #" + std::to_string(n) + " " + TagText(alt.Find("Code")) + " " +
                     base::FormatC("%g", TagNumber(alt.Find("Score"))) + ":";
  const char* names[] = {"Name", "Addr1", "Addr2", "City", "State", "Zip", "Phone1", "Phone2"};
  for (size_t i = 0; i < std::size(names); ++i) line += (i == 0 ? " " : " / ") + TagText(alt.Find(names[i]));
  return line;
}

// The lock a run holds in its report folder while the folder is in use: a folder whose lock
// nobody holds was left by a killed run, with the agency's request in it.
constexpr std::string_view kReportLock = ".~cv-report.lock";

// ReportFolder: a new folder of this run for the request, locked through lock (the temporary
// folder itself when none can be made).
std::string ReportFolder(const RunPaths& paths, winenv::WinFile& lock) {
  const std::string orltmp = StripTrailingBackslash(paths.orlenne) + "\\orltmp";
  const std::string temp = StripTrailingBackslash(paths.temp);
  // The install root's orltmp folder is preferred when it exists; otherwise the run's temporary
  // folder is used.
  const std::string base = !paths.orlenne.empty() && winenv::DirectoryExists(orltmp) ? orltmp : temp;
  // The report folders killed earlier runs left go whole, also one holding only its writer's
  // temporary file.
  std::vector<winenv::FileInfo> entries;
  // Only T-prefixed subfolders that HoldsAbandonedTemp accepts for the report lock name are
  // removed; files and other folders are skipped.
  if (winenv::ListFolder(base, "T*", entries) == 0) {
    for (const winenv::FileInfo& e : entries) {
      const std::string folder = base + "\\" + e.name;
      if (!e.IsDirectory() || e.name == "." || e.name == ".." || !HoldsAbandonedTemp(folder, kReportLock)) continue;
      if (const uint32_t rc = winenv::RemoveTree(folder); rc != 0)
        WriteLog("Unable to remove the report folder " + folder + " left by an earlier run: " + winenv::Win32ErrorText(rc));
      else
        WriteLog("Removed the report folder " + folder + " left by an earlier run");
    }
  }
  RemoveAbandonedTemps(base, "T*");
  // The random terms and the mouse term are reduced modulo 100000000, so the suffix fits eight
  // digits; a negative remainder has its sign dropped.
  const int64_t mix = (static_cast<int64_t>(common::RandomLCG31() ^ common::RandomMix31()) / 20 +
                       common::MousePositionTerm()) % 100000000;
  const std::string folder = base + "\\T" + Stamp() + "_" + base::FormatC("%8.8d", static_cast<double>(mix < 0 ? -mix : mix));
  // A folder of that name made by someone else is not used: only one this run made.
  if (winenv::CreateFolder(folder) != 0 || !winenv::DirectoryExists(folder)) return temp;
  // The request names the agency: only this user reads it.
  (void)winenv::RestrictToOwner(folder);
  (void)lock.Open(folder + "\\" + std::string(kReportLock), winenv::kGenericRead | winenv::kGenericWrite, 0,
                  winenv::Disposition::kCreateNew);
  return folder;
}

// Builds one request holding an optional Customer Find body and a Diary Add body, writes it to a
// file in a fresh report folder, hands it to TelvoXML, then removes what it wrote unless superLog
// is set.
void BuildAndPostReport(const RunOptions& options, const RunPaths& paths, ReportMessages& report) {
  if (report.mainAgencyKey.empty()) GetMainAgency(options, paths);
  if (report.mainAgencyKey.empty()) {
    // The file utility could not be asked (no root or no program): the report goes without
    // the agency, as it does when the utility found none, rather than end in an assertion.
    WriteLog("GetMainAgency() failed");
  }
  TTagGenericList identity;
  // When GetMainAgency already read the identity, the held text is used; otherwise the registry
  // key is read, and an empty key means no identity.
  const bool found = report.mainAgencyRead ? LoadIdentity(report.mainAgencyIdentity, identity)
                                           : !report.mainAgencyKey.empty() && FetchMainAgency(report.mainAgencyKey, identity);
  if (!found) {
    WriteLog("FetchMainAgency() failed");
    identity.Clear();
  }
  const base::TDateTime now = base::GetClock().Now();
  // The clock difference is in days, so it is scaled by 86400 and rounded: 0.001 days gives 86.4,
  // logged as 86 seconds.
  AddCallbackMessageFmt(kReportExtra, "Exit time %s, setup took %d seconds",
                        {base::FormatDateTime("yyyy/mm/dd hh:nn:ss", now),
                         static_cast<int64_t>(std::llround((now - report.startTime) * 86400.0))});
  const int32_t h = BeginVeskLinkRequest(paths, "HV", kVeskLinkCompact);
  std::string reference;
  // The customer body exists only when an identity was found; its ReferenceTag GUID is what the
  // diary's Client element refers back to.
  if (identity.Count() > 0) {
    TTagGenericList customer;
    customer.AddString("Noun", "Customer");
    customer.AddString("Verb", "Find");
    // Each pair maps a request field to the identity tag copied into it; an empty value is left
    // out rather than sent blank.
    const std::pair<const char*, const char*> copies[] = {
        {"Name", "Name"},   {"Address1", "Addr1"}, {"Address2", "Addr2"},     {"City", "City"},
        {"State", "State"}, {"ZipCode", "Zip"},    {"HomePhone", "Phone1"},   {"WorkPhone", "Phone2"},
        {"Keywords", "Producers"}};
    for (const auto& [field, tag] : copies) {
      const std::string value = TagText(identity.Find(tag));
      if (!value.empty()) customer.AddString(field, value);
    }
    reference = NewGuid();
    customer.AddString("ReferenceTag", reference);
    AddVeskLinkBody(h, customer);
    const std::string sqlTimes = TagText(identity.Find("SQLTimes"));
    if (!sqlTimes.empty()) AddVeskLinkComment(h, sqlTimes);
    AddVeskLinkComment(h, "Agency: " + TagText(identity.Find("Code")) +
                              " Score: " + base::FormatC("%g", TagNumber(identity.Find("Score"))));
    // n counts positions, not entries found: with no Second, the Third agency is still numbered 2.
    int n = 1;
    for (const char* alt : {"Second", "Third"}) {
      const TTagGeneric* tag = identity.Find(alt);
      if (tag != nullptr && tag->TGT() == common::tgtTagList && tag->AsTGL() != nullptr) {
        AddVeskLinkComment(h, AltAgencyLine(n, *tag->AsTGL()));
      }
      ++n;
    }
  }
  TTagGenericList diary;
  diary.AddString("Noun", "Diary");
  diary.AddString("Verb", "Add");
  // Written as a Reference element by WriteField's text path, linking the diary to the customer
  // body above.
  if (!reference.empty()) diary.AddString("Client", "<Reference>" + reference + "</Reference>");
  diary.AddDate("SuspenseDate", base::DateOf(now));
  diary.AddString("Title", "Setup Report");
  diary.AddString("DiaryCategory", "SET");
  diary.AddString("DiaryType", "D");
  // The three message groups are joined with CRLF, with one blank line between groups.
  std::vector<std::string> lines = report.first;
  lines.emplace_back();
  lines.insert(lines.end(), report.second.begin(), report.second.end());
  lines.emplace_back();
  lines.insert(lines.end(), report.third.begin(), report.third.end());
  std::string description;
  for (size_t i = 0; i < lines.size(); ++i) description += (i == 0 ? "" : "\r\n") + lines[i];
  diary.AddString("Description", description);
  // The groups are emptied and created reset before posting, so a later SendSetupReport returns at
  // once until created is set again.
  report.first.clear();
  report.second.clear();
  report.third.clear();
  report.created = false;
  AddVeskLinkBody(h, diary);

  winenv::WinFile lock;
  const std::string folder = ReportFolder(paths, lock);
  // The request file gets a name that is unique in the folder and starts with "S" plus the stamp.
  const std::string file = common::MakeUniqueFileName(folder, "", "S" + Stamp(), "x");
  EndVeskLinkRequest(h, file);
  (void)winenv::RestrictToOwner(file);
  // Bit 2 is always passed; bit 1 is added only with superLog.
  const int32_t flags = 2 | (options.superLog ? 1 : 0);
  const int32_t result = TelvoXML(file.c_str(), flags, TelvoCallback);
  WriteLog("TelvoXML returned " + std::to_string(result));
  // The request holds the agency's identity: it does not stay behind unless asked for.
  if (lock.IsOpen()) {
    (void)lock.Close();
    (void)winenv::DeleteFileAt(folder + "\\" + std::string(kReportLock));
  }
  // Without superLog, the request file and the run's own report folder are removed; the
  // temporary-folder fallback is never removed.
  if (!options.superLog) {
    (void)winenv::DeleteFileAt(file);
    if (folder != StripTrailingBackslash(paths.temp)) (void)winenv::RemoveFolder(folder);
  }
}

}  // namespace

// An empty function restores NewGUIDString as the source of GUIDs.
void SetReportGuidSource(std::function<std::string()> source) { GuidSource() = std::move(source); }

// A null text is logged as an empty message.
extern "C" void TelvoCallback(const char* text) { WriteLog(std::string("TVC: ") + (text != nullptr ? text : "")); }

// Leaves VeskLink, HVtoHV and RequestPacket open, so bodies and comments land inside RequestPacket
// and EndVeskLinkRequest's three PopTag calls close them; the returned handle identifies the
// writer.
int32_t BeginVeskLinkRequest(const RunPaths& paths, std::string_view agency, int32_t flags) {
  common::TXMLWriter& w = Writers().NewXMLWriter();
  w.SetCompact((flags & kVeskLinkCompact) != 0);
  w.PushTag("VeskLink", "", "");
  w.LeafTag("FormatVersion", "", "1");
  w.PushTag("HVtoHV", "", "");
  w.LeafTag("Agency", "", agency);
  w.PushTag("SystemInformation", "", "");
  const std::string root = StripTrailingBackslash(paths.orlenne);
  // The build numbers are read from the installed programs under the install root.
  const std::string norlmain = GetBuildNumber(root + "\\programs\\norlmain.exe");
  const std::string ostwick = GetBuildNumber(root + "\\programs\\ostwick.dll");
  const std::string brevik1 = GetBuildNumber(root + "\\programs\\brevik1.dll");
  w.PushTag("Build", "", "");
  w.LeafTag("Setup", "", SetupBuildNumber());
  w.LeafTag("Norlmain", "", norlmain);
  w.LeafTag("Ostwick", "", ostwick);
  w.LeafTag("Brevik1", "", brevik1);
  w.PopTag();
  WriteLogAndReport("Post-install build numbers: Norlmain " + norlmain + ", ostwick " + ostwick + ", brevik1 " +
                    brevik1);
  w.PushTag("Computer", "", "");
  w.LeafTag("Name", "", winenv::ComputerName());
  w.LeafTag("User", "", winenv::UserName());
  w.PopTag();
  w.PopTag();
  w.PushTag("RequestPacket", "", "");
  w.LeafTag("RequestName", "", NewGuid());
  w.LeafTag("RequestProducer", "", "SETUP");
  std::string utc;
  std::string local;
  common::GetRequestTimestamps(utc, local);
  w.LeafTag("RequestGMT", "", utc);
  w.LeafTag("RequestLocalTime", "", local);
  return w.Handle();
}

// Only Customer/Find, Diary/Add and Form/MakePDF are accepted; any other pair throws before
// anything is written. Noun and Verb become the element names, not fields.
void AddVeskLinkBody(int32_t handle, const TTagGenericList& body) {
  common::TXMLWriter& w = Writer(handle);
  const std::string noun = TagText(body.Find("Noun"));
  const std::string verb = TagText(body.Find("Verb"));
  const std::vector<Field>* fields = nullptr;
  if (noun == "Customer" && verb == "Find") fields = &CustomerFields();
  else if (noun == "Diary" && verb == "Add") fields = &DiaryFields();
  else if (noun == "Form" && verb == "MakePDF") fields = &FormFields();
  if (fields == nullptr) throw base::Exception("Unknown request body " + noun + "/" + verb);
  w.PushTag(noun, "", "");
  w.PushTag(verb, "", "");
  WriteFields(w, body, *fields);
  if (noun == "Form") {
    w.PushTag("Identity", "", "");
    WriteFields(w, body, FormIdentityFields(), "Identity.");
    w.PopTag();
  }
  w.PopTag();
  w.PopTag();
}

void AddVeskLinkComment(int32_t handle, std::string_view text) { Writer(handle).Comment(text); }

// The writer is deleted whether saving succeeds or throws, so the handle is invalid afterwards in
// both cases.
void EndVeskLinkRequest(int32_t handle, const std::string& fileName) {
  common::TXMLWriter& w = Writer(handle);
  w.PopTag();
  w.PopTag();
  w.PopTag();
  try {
    w.SaveToFile(fileName);
  } catch (...) {
    Writers().DeleteXMLWriter(handle);
    throw;
  }
  Writers().DeleteXMLWriter(handle);
}

void GetMainAgency(const RunOptions& options, const RunPaths& paths) {
  ReportMessages& report = TheRunLog().report;
  // Runs at most once per run: a key already set, even from a failed attempt, returns at once.
  if (options.noCallback || !report.mainAgencyKey.empty()) return;
  const std::string root = StripTrailingBackslash(paths.orlenne);
  const std::string program = root + "\\programs\\cobwright.exe";
  if (root.empty() || !winenv::FileExists(program)) {
    WriteLog("GetMainAgency: skipped, " + (root.empty() ? std::string("no installation folder") : program + " not found"));
    return;
  }
  // The index file, when named, is passed as one quoted "/c" argument.
  const std::string extra =
      paths.indexFile.empty() ? std::string() : " " + winenv::QuoteArgument("/c" + paths.indexFile);
  // The key is set before cobwright runs, and RemoveAbandonedMainAgencyKeys is handed it so that
  // this run's own key is not removed.
  report.mainAgencyKey = kMainAgencyKeyBase + Stamp();
  RemoveAbandonedMainAgencyKeys(report.mainAgencyKey);
  const std::string command = "\"" + program + "\" \"/fma=" + report.mainAgencyKey + "\"" + extra;
  WriteLog("Calling [" + command + "]");
  uint32_t exitCode = 0;
  // Waits up to kCobwrightTimeoutMs in the programs folder; if the program cannot be run, exitCode
  // keeps its 0 and the key is still read back below.
  if (uint32_t err = common::ExecAndWaitExitCode(command, common::kShowNormal, root + "\\programs",
                                                 kCobwrightTimeoutMs, exitCode);
      err != 0) {
    WriteLog("Unable to run " + program + ", error " + std::to_string(err));
  }
  WriteLog("Returned " + std::to_string(exitCode));
  // Read back at once: the identity is held by the run, never left in the registry.
  report.mainAgencyIdentity.clear();
  (void)ReadMainAgency(report.mainAgencyKey, report.mainAgencyIdentity);
  // Marked read even when nothing was found, so BuildAndPostReport uses the held text, possibly
  // empty, instead of the registry.
  report.mainAgencyRead = true;
}

// Reads and deletes the key, then parses the text; false when either step fails.
bool FetchMainAgency(const std::string& key, TTagGenericList& list) {
  std::string text;
  if (!ReadMainAgency(key, text)) return false;
  // A value the utility left half written is no identity; the report goes on without one.
  return LoadIdentity(text, list);
}

void SendSetupReport(const RunOptions& options, const RunPaths& paths) {
  // The report's own lines (exit time, build numbers) go to the messages in force: the report
  // is made of those.
  ReportMessages& report = TheRunLog().report;
  // Nothing is sent when callbacks are off or no report messages were created since the last send.
  if (options.noCallback || !report.created) return;
  try {
    // Only std::exception is caught and logged; the report failing never ends the run.
    BuildAndPostReport(options, paths, report);
  } catch (const std::exception& e) {
    WriteLog(std::string("SCM Exception: ") + e.what());
  }
}

}  // namespace setup
