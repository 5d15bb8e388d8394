// File: testkit/agency/sample_agency.cpp
#include "testkit/agency/sample_agency.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "platform/base/text.h"
#include "platform/host/check_store.h"
#include "platform/host/host_context.h"
#include "platform/host/host_files.h"
#include "platform/host/host_records.h"
#include "platform/pvdb/databases.h"
#include "platform/winenv/files.h"
#include "platform/winenv/paths.h"

namespace testkit {
namespace {

// The blank masked texts the screens store for an empty ZIP, phone and fax.
constexpr const char* kNoPhone = "(   )   -";
// The Phone and Fax columns take kNoPhone, while this other masked blank goes into the two extra
// fields that the Department helper writes beside them.
constexpr const char* kNoPhoneExtra = "     -   ";

// Department, class, transaction and G/L account as their screens write them: the masked
// texts, and the extra fields each screen reads back (alpha code, kinds, settings).
Entry& Department(AgencyData& d, const char* agency, const char* number, const char* name, const char* alpha) {
  // Each helper returns the Entry from d.Profile, so a caller can chain an address or more columns
  // onto it. The alpha code goes both through Alpha and into an extra field, so the two copies
  // agree.
  return d.Profile(kDepartment, agency, number, name)
      .Alpha(alpha)
      .Column("Phone", kNoPhone)
      .Column("Fax", kNoPhone)
      .Extra("0050070", kNoPhoneExtra)
      .Extra("0050071", kNoPhoneExtra)
      .Extra("0050510", alpha);
}
Entry& Class(AgencyData& d, const char* agency, const char* number, const char* name, const char* alpha,
             const char* riskType) {
  // Alpha gets the code as given, but its extra field is padded on the right to six characters.
  // The class type is always "P", in the column and in its extra field.
  return d.Profile(kClass, agency, number, name)
      .Alpha(alpha)
      .Column("ClassType", "P")
      .Column("RiskType", riskType)
      .Extra("0060602", platform::base::PadRight(alpha, 6))
      .Extra("0060610", "P")
      .Extra("0060044", riskType);
}
Entry& Transaction(AgencyData& d, const char* agency, const char* number, const char* name, const char* alpha,
                   int64_t type) {
  // The type goes to the column as an integer and to its extra field as decimal text: type 2 gives
  // the column 2 and the extra "2".
  return d.Profile(kTransaction, agency, number, name)
      .Alpha(alpha)
      .Column("TrnType", type)
      .Extra("0070706", std::to_string(type))
      .Extra("0070702", alpha);
}
Entry& GLAccount(AgencyData& d, const char* agency, const char* number, const char* name, const char* alpha,
                 const char* type, const char* subType, const char* subAccount) {
  // The sub-account is stored bare in SubAcctType and with a leading "Y" in its extra field, so
  // "009" becomes "Y009". The inquiry option "A" and RepSubtotal "N" are fixed and are mirrored in
  // two extra fields.
  return d.Profile(kGLAccount, agency, number, name)
      .Alpha(alpha)
      .Column("GLType", type)
      .Column("GLSubType", subType)
      .Column("SubAcctType", subAccount)
      .Column("GLInquiryOption", "A")
      .Column("RepSubtotal", "N")
      .Extra("0080625", alpha)
      .Extra("0080156", type)
      .Extra("0080157", subType)
      .Extra("0080013", std::string("Y") + subAccount)
      .Extra("0080162", "N")
      .Extra("0080164", "A");
}

// This is the fuller agency, code "01". Its department, class, transaction and G/L records go
// through the helpers above; its clients and their items follow, then plain table rows keyed by
// AgyCode "01".
void AddAgency01(AgencyData& d) {
  // NextClient 19 is above both client numbers added below, 17 and 18.
  d.Profile(kAgency, "01", "01", "Main Street Agency")
      .Address("100 Main Street", "Suite 2", "Springfield", "IL", "62701-1234")
      .Column("Phone1", "(217)555-0100")
      .Column("Contact", "Ann Owner")
      .Column("AgyType", "R")
      .Column("NextClient", int64_t{19});
  d.Profile(kProducer, "01", "ADM", "Administrator").Address("100 Main Street", "", "Springfield", "IL", "62701")
      .Column("Email", "admin@mainstreet.example");
  d.Profile(kProducer, "01", "JD", "Jane Doe").Address("12 Oak Lane", "", "Springfield", "IL", "62702")
      .Column("Email", "jane.doe@mainstreet.example")
      .Column("DefDpt", " 1");
  d.Profile(kProducer, "01", "CSR", "Carl Service").Column("OnlyCSR", int64_t{1});
  // Banks as their screen writes them: the masked ZIP and phone texts, the active flag.
  d.Profile(kBank, "01", "1", "First National Bank").Address("1 Bank Plaza", "", "Springfield", "IL", "62701-")
      .Column("Phone", "(   )   -").Column("InactiveAcct", false)
      .Column("NextCheck", int64_t{1004});
  // Both banks store the masked blank phone and a ZIP ending in a dash. Their NextCheck values
  // differ (1004 and 501).
  d.Profile(kBank, "01", "2", "Prairie Savings").Address("2 Savings Row", "", "Peoria", "IL", "61602-")
      .Column("Phone", "(   )   -").Column("InactiveAcct", false)
      .Column("NextCheck", int64_t{501});
  // Department 1 gets an address and a contact chained after the helper's fields; department 2
  // gets only a contact.
  Department(d, "01", "1", "Personal Lines", "PERSON")
      .Address("100 Main Street", "", "Springfield", "IL", "62701-")
      .Column("Contact", "Pat Personal");
  Department(d, "01", "2", "Commercial Lines", "COMMER").Column("Contact", "Chris Commercial");
  // The risk type is passed unchanged to both the RiskType column and its extra field.
  Class(d, "01", "1", "Auto", "AUTO", "4300");
  Class(d, "01", "2", "Homeowners", "HOMEOW", "4350");
  // Sub-classes are items keyed under owner "001", while the classes above are numbered "1" and
  // "2".
  d.Item(kSubClass, "01", "001", "1", "Private Passenger");
  d.Item(kSubClass, "01", "001", "2", "Motorcycle");
  Transaction(d, "01", "1", "New Business", "NEWBUS", 1);
  Transaction(d, "01", "2", "Renewal", "RENEWA", 2);
  // Each account passes its type, subtype and sub-account, which the helper turns into both
  // columns and extra fields; "009" here becomes "Y009".
  GLAccount(d, "01", "1000", "Cash in Bank", "CASHIN", "A", "C", "009");
  GLAccount(d, "01", "1130", "Premiums Receivable", "PREMIU", "A", "C", "001");
  GLAccount(d, "01", "2110", "Company Payable", "COMPAN", "L", "C", "003");
  d.Profile(kVendor, "01", "006", "Office Supply Co").Address("6 Paper Road", "", "Peoria", "IL", "61602")
      .Column("Email", "orders@officesupply.example")
      .Column("Website", "www.officesupply.example");
  d.Profile(kCompany, "01", "005", "Acme Insurance Company")
      .Address("500 Insurance Way", "", "Chicago", "IL", "60601")
      .Column("WebSite", "www.acme-insurance.example");
  d.Profile(kCompany, "01", "007", "Beacon Mutual").Address("7 Harbor Street", "", "Milwaukee", "WI", "53202");
  d.Item(kCompanyContact, "01", "005", "1", "Pat Underwriter").Column("email", "pat@acme-insurance.example");
  d.Item(kCompanyContact, "01", "005", "2", "Lee Claims").Column("email", "claims@acme-insurance.example");
  // The client is made with kind byte 'P' and a phone of bare digits. The 160-byte detail record
  // that follows reuses the first 14 characters of this client's key, then sequence "01", as its
  // 16-byte key.
  d.Profile(kClient, "01", "17", "Smith, John")
      .KindByte('P')
      .Address("17 Elm Street", "", "Springfield", "IL", "62704")
      .Column("Phone1", "2175550117")
      .Column("CSR", "CSR")
      .Column("Underwriter", " JD");
  // The client's detail record (sequence "01"): phone, producer, sub-producer and CSR codes.
  d.ApRecord(FixedRecord(160, '\0')
                 .Text(0, 16, AgencyData::ApKeyOf(kClient, "01", "17").substr(0, 14) + "01")
                 .Text(16, 3, "001")
                 .Text(27, 10, "2175550117")
                 .Number(62, 3, "JD")
                 .Number(69, 3, "")
                 .Number(72, 3, "CSR"));
  // This client's kind byte is 'C' where client 17 has 'P', and it gets no detail record.
  d.Profile(kClient, "01", "18", "Brown Hardware Inc").KindByte('C')
      .Address("18 Market Square", "", "Springfield", "IL", "62701");
  // Contacts are items under client "17": the first is flagged primary and the second accounting.
  d.Item(kContact, "01", "17", "1", "Mary Smith").Address("17 Elm Street", "", "Springfield", "IL", "62704")
      .Column("email", "mary.smith@example.com")
      .Column("IsPrimary", true);
  d.Item(kContact, "01", "17", "2", "Accounts Payable").Column("IsAccounting", true);
  // Named insured 1 is the one the RiskLoc and Driver2 rows point to, through their InsNum and
  // NamedInsured codes of "     1".
  d.Item(kNamedInsured, "01", "17", "1", "John and Mary Smith")
      .Address("17 Elm Street", "", "Springfield", "IL", "62704");
  d.Item(kNamedInsured, "01", "17", "2", "Smith Rentals LLC").Address("5 Rental Row", "", "Springfield", "IL", "62703");
  // Row codes are right-aligned text, the client in six characters ("    17"), while Number is an
  // integer.
  d.Row("RiskLoc", {{"AgyCode", "01"}, {"CltNum", "    17"}, {"InsNum", "     1"}, {"Number", int64_t{1}},
                    {"Name", "Home"}, {"Address1", "17 Elm Street"}, {"City", "Springfield"}, {"State", "IL"},
                    {"Zip", "62704"}});
  d.Row("Driver2", {{"AgyCode", "01"}, {"Client", "    17"}, {"NamedInsured", "     1"}, {"SchedSeq", int64_t{1}},
                    {"FirstName", "John"}, {"LastName", "Smith"}, {"State", "IL"}});
  // Each UserType, "1" and "2", gets one code for this agency.
  d.Row("UserCodes", {{"AgyCode", "01"}, {"UserType", "1"}, {"UserCode", "AA"}, {"UserDesc", "Preferred"}});
  d.Row("UserCodes", {{"AgyCode", "01"}, {"UserType", "2"}, {"UserCode", "BB"}, {"UserDesc", "Referral"}});
  // Tag numbers are eight characters long, with a blank tag type.
  d.Row("AttachTags", {{"AgyCode", "01"}, {"TagType", " "}, {"Number", "ABCDEFGH"}, {"TagDesc", "Signed application"}});
  d.Row("AttachTags", {{"AgyCode", "01"}, {"TagType", " "}, {"Number", "HGFEDCBA"}, {"TagDesc", "Loss runs"}});
  // Sub-status numbers are right-aligned in three characters: "  1" is open and "  2" is closed.
  d.Row("SubStat", {{"AgyCode", "01"}, {"Number", "  1"}, {"Title", "Quoted"}, {"IsClosed", false}});
  d.Row("SubStat", {{"AgyCode", "01"}, {"Number", "  2"}, {"Title", "Bound"}, {"IsClosed", true}});
  // There are two rate rows for one company code, told apart by their upper limits of 1000 and
  // 5000.
  d.Row("RateTbl", {{"AgyCode", "01"}, {"CmpCode", "  5"}, {"dUpLimit", 1000.0}, {"dAPR", 18.5}});
  d.Row("RateTbl", {{"AgyCode", "01"}, {"CmpCode", "  5"}, {"dUpLimit", 5000.0}, {"dAPR", 14.0}});
  d.Row("CmpPrdView", {{"AgyCode", "01"}, {"CmpCode", "  5"}, {"OprCode", "ADM"}, {"UserID", "mainstreet"}});
  // The policy refers by padded codes to records made above: client "    17", department " 1",
  // company "  5", class and transaction "  1", and producer " JD".
  d.Row("Policy", {{"AgyCode", "01"}, {"PolNum", "AUTO-17-1"}, {"PolSeq", "00"}, {"CltNum", "    17"},
                   {"DptCode", " 1"}, {"CmpCode", "  5"}, {"ClsCode", "  1"}, {"TrnCode", "  1"},
                   {"Prd Code", " JD"}});
  // Its status "  1" with ItemType "D" matches the StatType "D" row numbered "  1" that AddShared
  // adds, whose IsClosed is false.
  d.Row("SuspItem", {{"AgyCode", "01"}, {"ItemNum", "1"}, {"ItemType", "D"}, {"Status", "  1"},
                     {"AssignedTo", " JD"}});
}

// This smaller agency, code "02", mostly calls d.Profile directly rather than the helpers. Its
// department, class, transaction and G/L records therefore carry none of the helpers' alpha codes
// or extra fields.
void AddAgency02(AgencyData& d) {
  d.Profile(kAgency, "02", "02", "Lakeside Agency").Address("2 Lake Shore Drive", "", "Chicago", "IL", "60611")
      .Column("AgyType", "M");
  d.Profile(kProducer, "02", "ADM", "Lakeside Administrator");
  d.Profile(kBank, "02", "1", "Lakeshore Bank").Address("9 Wacker Drive", "", "Chicago", "IL", "60601-")
      .Column("Phone", "(   )   -").Column("InactiveAcct", false)
      .Column("NextCheck", int64_t{2001});
  d.Profile(kDepartment, "02", "01", "All Lines");
  d.Profile(kClass, "02", "001", "Boats").Column("ClassType", "P");
  d.Item(kSubClass, "02", "001", "1", "Sailboat");
  d.Profile(kTransaction, "02", "001", "New Business").Column("TrnType", int64_t{1});
  d.Profile(kGLAccount, "02", "1000", "Operating Cash").Column("GLType", "A").Column("SubAcctType", "009");
  d.Profile(kVendor, "02", "003", "Lake Printing").Address("3 Dock Street", "", "Chicago", "IL", "60607");
  d.Profile(kCompany, "02", "004", "Great Lakes Marine Insurance")
      .Address("4 Harbor Point", "", "Chicago", "IL", "60601");
  // Client 21 gets no detail record, unlike client 17.
  d.Profile(kClient, "02", "21", "Jones, Robert").KindByte('P')
      .Address("21 Beach Road", "", "Evanston", "IL", "60201")
      .Column("Phone1", "8475550121");
  d.Item(kContact, "02", "21", "1", "Robert Jones").Column("IsPrimary", true);
  d.Item(kNamedInsured, "02", "21", "1", "Robert Jones").Address("21 Beach Road", "", "Evanston", "IL", "60201");
  d.Item(kCompanyContact, "02", "004", "1", "Dana Marine").Column("email", "dana@greatlakes.example");
  // These rows have the same shapes as agency 01's, with this agency's padded client and
  // named-insured codes.
  d.Row("RiskLoc", {{"AgyCode", "02"}, {"CltNum", "    21"}, {"InsNum", "     1"}, {"Number", int64_t{1}},
                    {"Name", "Boat Slip"}, {"City", "Evanston"}, {"State", "IL"}});
  d.Row("Driver2", {{"AgyCode", "02"}, {"Client", "    21"}, {"NamedInsured", "     1"}, {"SchedSeq", int64_t{1}},
                    {"FirstName", "Robert"}, {"LastName", "Jones"}, {"State", "IL"}});
  d.Row("UserCodes", {{"AgyCode", "02"}, {"UserType", "1"}, {"UserCode", "LK"}, {"UserDesc", "Lake Club"}});
  d.Row("AttachTags", {{"AgyCode", "02"}, {"TagType", " "}, {"Number", "QWERTYUI"}, {"TagDesc", "Survey"}});
  d.Row("SubStat", {{"AgyCode", "02"}, {"Number", "  1"}, {"Title", "Quoted"}, {"IsClosed", false}});
  // The rows RateTbl, CmpPrdView and Policy all use the company code "  4".
  d.Row("RateTbl", {{"AgyCode", "02"}, {"CmpCode", "  4"}, {"dUpLimit", 5000.0}, {"dAPR", 12.0}});
  d.Row("CmpPrdView", {{"AgyCode", "02"}, {"CmpCode", "  4"}, {"OprCode", "ADM"}, {"UserID", "lakeside"}});
  d.Row("Policy", {{"AgyCode", "02"}, {"PolNum", "BOAT-21-1"}, {"PolSeq", "00"}, {"CltNum", "    21"},
                   {"DptCode", " 1"}, {"CmpCode", "  4"}, {"ClsCode", "  1"}, {"TrnCode", "  1"},
                   {"Prd Code", "ADM"}});
  // The item is assigned to ADM, the only producer profile of this agency.
  d.Row("SuspItem", {{"AgyCode", "02"}, {"ItemNum", "1"}, {"ItemType", "D"}, {"Status", "  1"},
                     {"AssignedTo", "ADM"}});
}

// These rows carry no agency code: statuses for StatType "D", and two ZIP rows, each tied by
// CountyFIPS to a County row.
void AddShared(AgencyData& d) {
  d.Row("StatusType", {{"StatType", "D"}, {"Number", "  1"}, {"Desc", "Open"}, {"IsClosed", false}});
  d.Row("StatusType", {{"StatType", "D"}, {"Number", "  2"}, {"Desc", "Done"}, {"IsClosed", true}});
  d.Row("ZipCodesExt", {{"ZipCode", "62701"}, {"ZipExt", "0001"}, {"ZipRange", "9999"}, {"CityName", "Springfield"},
                        {"StateAbbr", "IL"}, {"CountyFIPS", "17167"}});
  d.Row("ZipCodesExt", {{"ZipCode", "60601"}, {"ZipExt", "0001"}, {"ZipRange", "9999"}, {"CityName", "Chicago"},
                        {"StateAbbr", "IL"}, {"CountyFIPS", "17031"}});
  // The County rows use the same CountyFIPS values as the ZIP rows, so each ZIP row has a county
  // name to join to.
  d.Row("County", {{"CountyFIPS", "17167"}, {"CountyName", "Sangamon"}});
  d.Row("County", {{"CountyFIPS", "17031"}, {"CountyName", "Cook"}});
}

}  // namespace

// This collects both agencies and the shared rows into one AgencyData, in that order. Writing it
// out is left to the caller, as SeedSampleData does through Build.
AgencyData TwoAgencies() {
  AgencyData d;
  AddAgency01(d);
  AddAgency02(d);
  AddShared(d);
  return d;
}

// It returns an empty string on success, else the first error text. A folder that cannot be made
// stops it before any data is built.
std::string SeedSampleData() {
  namespace host = platform::host;
  namespace winenv = platform::winenv;
  const std::string root = host::HostRoot();
  // Each of the four folders under the host root is made with its parents; a non-zero ForceFolders
  // result is reported as the error code.
  for (const std::string& folder : {root + "\\programs", root + "\\data\\host", root + "\\reports", root + "\\temp"}) {
    if (uint32_t err = winenv::ForceFolders(folder)) {
      return "Cannot make " + folder + " (error " + std::to_string(err) + ")";
    }
  }
  AgencyData data = TwoAgencies();
  // The eight flags are set to "0" only while the global ini file is missing. With an existing
  // file, no Setting calls are made.
  if (!winenv::FileExists(host::GlobalIniPath())) {
    for (const char* key : {"G_fUsePolicyView", "G_fUseInternalEmail", "G_fEnableCertAgent", "G_fEnableVesk",
                            "G_fHVSupport", "G_fUsePKMSupportFlag", "G_fDownLoadSystem", "G_fSnapUpperOthers"}) {
      data.Setting("Settings", key, "0");
    }
  }
  // A non-empty result from Build is the error, and the checks are written only after Build
  // succeeds.
  if (std::string error = data.Build(); !error.empty()) return error;
  // Sample checks go only into an empty check store, so seeding the same root twice adds no
  // duplicate checks.
  if (host::Checks().empty()) {
    host::PutCheck({"  1", "1001", "12/01/2026", "Office Supply Co", 125.5, "N", "N", "Paper and toner", "ADM",
                    "11/30/2026", "6 Paper Road", "", "Peoria", "IL", "61602", "INV-4471",
                    {"Copy paper, 10 cases          100.00", "Toner cartridges               25.50"}});
    host::PutCheck({"  1", "1002", "12/02/2026", "Acme Insurance Company", 1200, "N", "N", "Premium", "ADM",
                    "12/01/2026", "500 Insurance Way", "Suite 12", "Chicago", "IL", "60601", "ST-2026-11",
                    {"Net premium, November statement   1,200.00"}});
    host::PutCheck({"  1", "1003", "12/03/2026", "Jane Doe", 310.25, "Y", "Y", "Commission", "JD", "12/03/2026",
                    "12 Oak Lane", "", "Springfield", "IL", "62702", "", {"Commission, November   310.25"}});
  }
  return {};
}

namespace {

// This fixed root is seeded once per process, or taken from the cache. CopySampleData then copies
// it into each test's own host root.
constexpr const char* kSampleRoot = "C:\\HTSAMPLE";

// SeedSampleRoot: SeedSampleData under kSampleRoot (CORVANE_HOST_ROOT set for the call only).
std::string SeedSampleRoot() {
  // The earlier value is copied before setenv can replace it. A null pointer marks the variable as
  // unset, so it is unset again afterwards rather than set to empty.
  const char* old = std::getenv("CORVANE_HOST_ROOT");
  const std::string previous = old != nullptr ? old : "";
  // Overwrite flag 1 replaces any value already there, so the seeding below goes under
  // kSampleRoot.
  setenv("CORVANE_HOST_ROOT", kSampleRoot, 1);
  std::string error = SeedSampleData();
  if (old != nullptr) {
    setenv("CORVANE_HOST_ROOT", previous.c_str(), 1);
  } else {
    unsetenv("CORVANE_HOST_ROOT");
  }
  return error;
}

// CopyTree: the files of folder from to folder to (made), leaving out the record manager's
// shared-memory files (rebuilt from the write-ahead log, which is copied, on first open).
std::string CopyTree(const std::filesystem::path& from, const std::filesystem::path& to) {
  namespace fs = std::filesystem;
  // One error_code is passed to every filesystem call, so none of them throws. The loop condition
  // tests ec after each increment.
  std::error_code ec;
  fs::create_directories(to, ec);
  for (fs::recursive_directory_iterator it(from, ec), end; !ec && it != end; it.increment(ec)) {
    // The target keeps each entry's path relative to from, so from/a/b.dat lands at to/a/b.dat.
    const fs::path target = to / fs::relative(it->path(), from, ec);
    if (it->is_directory(ec)) {
      fs::create_directories(target, ec);
    } else if (!it->path().native().ends_with("-shm")) {
      fs::copy_file(it->path(), target, fs::copy_options::overwrite_existing, ec);
    }
  }
  // The result is empty when ec ends clear, else a message naming both folders.
  return ec ? "cannot copy " + from.string() + " to " + to.string() + ": " + ec.message() : "";
}

// Stamp: size and modification time of a file, "" when it is not there.
std::string Stamp(const std::filesystem::path& file) {
  std::error_code ec;
  // file_size fails for a missing path, and that gives the empty stamp. A 4096-byte file gives
  // "4096-" followed by its time count.
  const auto size = std::filesystem::file_size(file, ec);
  if (ec) return "";
  // The time is the raw tick count of the file clock. It is only ever compared as part of the text
  // key, so its unit does not matter.
  const auto time = std::filesystem::last_write_time(file, ec).time_since_epoch().count();
  return std::to_string(size) + "-" + std::to_string(time);
}

// CacheFolder: where a test program run through ctest keeps its seeded sample root between
// its processes (ctest gives each test one): beside the build's programs, named after the test
// program and the builds of it and of the host's and record manager's libraries that wrote
// it; empty outside ctest.
std::filesystem::path CacheFolder() {
  namespace fs = std::filesystem;
  // Without CORVANE_BUILD_BIN, or when /proc/self/exe cannot be read, there is no cache and each
  // process seeds for itself.
  const char* bin = std::getenv("CORVANE_BUILD_BIN");
  std::error_code ec;
  const fs::path self = fs::read_symlink("/proc/self/exe", ec);
  if (bin == nullptr || ec) return {};
  // Rebuilding the test program or either library changes a size or a time in the key, so the key
  // names a fresh folder. A missing library adds an empty stamp, which is still usable in the
  // name.
  const std::string key = self.filename().string() + "-" + Stamp(self) + "-" +
                          Stamp(fs::path(bin) / "libcorvanehost.so") + "-" + Stamp(fs::path(bin) / "libKettrel.so");
  // The cache lives in test-samples under the parent of the bin folder.
  return fs::path(bin).parent_path() / "test-samples" / key;
}

// SampleFolder: the host folder of a seeded sample root: the cache folder when an earlier
// process of this test program filled it, else kSampleRoot seeded now (and offered to the
// cache: copied beside it, then renamed into place, so a reader never sees half of it).
std::string SampleFolder(std::string& error) {
  namespace fs = std::filesystem;
  const fs::path cache = CacheFolder();
  std::error_code ec;
  // An existing cache folder is taken as it is; it only appears through the rename of a complete
  // copy below.
  if (!cache.empty() && fs::is_directory(cache, ec)) return cache.string();
  // A seeding error leaves error set and returns empty, which CopySampleData reports.
  if (error = SeedSampleRoot(); !error.empty()) return {};
  std::string seeded;
  // ResolvePath maps the Windows-style root to the folder where the files actually are; a non-zero
  // result is its error code.
  if (uint32_t err = platform::winenv::ResolvePath(kSampleRoot, seeded)) {
    error = "cannot find the sample root (error " + std::to_string(err) + ")";
    return {};
  }
  if (!cache.empty()) {
    // The process id in the name means two processes seeding at the same time copy into different
    // folders.
    const fs::path part = cache.string() + ".part" + std::to_string(::getpid());
    fs::create_directories(cache.parent_path(), ec);
    // The rename fails once another process has put its cache in place. That failure stays in ec
    // unreported, and this process still returns its own seeded root.
    if (CopyTree(seeded, part).empty()) fs::rename(part, cache, ec);  // a process first to it keeps its copy
    // This removes the part folder whether the copy failed or the rename was lost; after a
    // successful rename there is nothing left to remove.
    fs::remove_all(part, ec);
  }
  // This process copies from the root it just seeded, not from the cache.
  return seeded;
}

}  // namespace

// It puts a fresh copy of the sample data under the current host root and points the index entries
// there, returning an empty string on success.
std::string CopySampleData() {
  namespace host = platform::host;
  // Both statics are set on the first call only, so seeding runs once per process and later calls
  // reuse from, or repeat the same error. seedError comes first so that it exists before
  // SampleFolder writes into it.
  static std::string seedError;
  static const std::string from = SampleFolder(seedError);
  if (from.empty()) return "cannot seed the sample root: " + seedError;
  const std::string root = host::HostRoot();
  std::string to;
  if (uint32_t err = platform::winenv::ResolvePath(root, to)) {
    return "cannot map " + root + " (error " + std::to_string(err) + ")";
  }
  if (std::string error = CopyTree(from, to); !error.empty()) return error;
  // The trailing backslash means only paths inside the sample root match, not a sibling folder
  // whose name merely starts the same way.
  const std::string prefix = std::string(kSampleRoot) + "\\";
  for (const auto& [key, path] : host::IndexEntries()) {
    // Shorter paths are skipped before substr is called, and the prefix is compared ignoring case.
    if (path.size() < prefix.size() || !platform::base::SameText(path.substr(0, prefix.size()), prefix)) continue;
    // Cutting at prefix.size() - 1 keeps the backslash, so C:\HTSAMPLE\data\host becomes the host
    // root followed by \data\host.
    if (int16_t status = host::SetIndexEntry(key, root + path.substr(prefix.size() - 1))) {
      // The first entry that cannot be written ends the call, and any later entries still point at
      // the sample root.
      return "cannot write index entry " + key + ": " + host::StatusText(status);
    }
  }
  const std::string sqlName = host::IndexEntry("sqlname");
  // The name is registered only when it is set and IsDatabasePath rejects it, using the riskdb
  // entry as its target.
  if (!sqlName.empty() && !platform::pvdb::IsDatabasePath(sqlName)) {
    try {
      // Registration reports failure by throwing, and its message is returned like the other
      // errors.
      platform::pvdb::RegisterDatabaseName(sqlName, host::IndexEntry("riskdb"));
    } catch (const std::exception& e) {
      return std::string("cannot register the SQL name: ") + e.what();
    }
  }
  return {};
}

}  // namespace testkit
