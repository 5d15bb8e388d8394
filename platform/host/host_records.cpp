// File: platform/host/host_records.cpp
#include "platform/host/host_records.h"

#include <sys/stat.h>

#include <cstring>
#include <memory>
#include <mutex>

#include "platform/base/stored_code.h"
#include "platform/base/text.h"
#include "platform/host/host_context.h"
#include "platform/kettrel/kettrel_api.h"
#include "platform/kettrel/record_version.h"
#include "platform/kettrel/status.h"
#include "platform/winenv/files.h"
#include "platform/winenv/machine.h"
#include "platform/winenv/paths.h"

namespace platform::host {
namespace {

using platform::base::kAgencyCodeWidth;
using platform::base::kItemCodeWidth;
using platform::base::kKeyNumberWidth;
using platform::base::PadLeft;
using platform::base::PadRight;
using platform::base::StoredCode;
using platform::base::Trim;

// OpenFile: a handle on a record file; closes and destroys it when done.
class OpenFile {
public:
  // A zero handle from KettrelOapi means nothing was opened: status 2 is kept so callers that
  // check Status() before Handle() stop there, and the destructor does nothing.
  OpenFile(std::string_view path, bool writable) : handle_(KettrelOapi()) {
    if (handle_ == 0) {
      status_ = 2;
      return;
    }
    BFSetKettrelSourceFile(handle_, "corvanehost.Records", __LINE__);
    // The open's status is kept because the destructor closes the file only when this open
    // returned 0.
    status_ = btrOpen(handle_, "", std::string(path).c_str(), 1, writable ? 1 : 0, 0);
  }
  // A file is closed only if its open succeeded; the handle is destroyed in either case, after the
  // close.
  ~OpenFile() {
    if (handle_ == 0) return;
    if (status_ == 0) btrClose(handle_);
    btrDestroy(handle_);
  }
  // Copies are refused because two owners would destroy the same handle twice.
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;
  int16_t Status() const { return status_; }
  int32_t Handle() const { return handle_; }

private:
  int32_t handle_;
  int16_t status_ = 0;
};

// Indexed by TApType, so the order is the enumeration's: KindOf reads kKinds[apType] directly, and
// atInvalid must stay at index 34 (kAtInvalid). Several rows share "003"; KindOfFileNum takes only
// rows whose kind byte is 0, so "003" gives atCompanyVendor, while the 'C' and 'V' rows are
// reached through KindOfCode.
constexpr ProfileKind kKinds[kApTypeCount] = {
    {"atClient", "001", "Client", "Clients", 6, 0},
    {"atProducer", "002", "Producer", "Producers", 3, 0},
    {"atCompanyVendor", "003", "Company/Vendor", "Companies/Vendors", 3, 0},
    {"atCompany", "003", "Company", "Companies", 3, 'C'},
    {"atVendor", "003", "Vendor", "Vendors", 3, 'V'},
    {"atAgency", "004", "Agency", "Agencies", 2, 0},
    {"atDepartment", "005", "Department", "Departments", 2, 0},
    {"atClass", "006", "Class", "Classes", 3, 0},
    {"atTransaction", "007", "Transaction", "Transactions", 3, 0},
    {"atGL_Account", "008", "G/L Account", "G/L Accounts", 4, 0},
    {"atBank", "009", "Bank", "Banks", 3, 0},
    {"atGL_Period", "010", "G/L Period", "G/L Periods", 3, 0},
    {"atLienholder", "011", "Lienholder", "Lienholders", 3, 0},
    {"atGL_Report", "012", "G/L Report", "G/L Reports", 3, 0},
    {"atScreen", "013", "Screen", "Screens", 3, 0},
    {"atState", "014", "State", "States", 2, 0},
    {"atCounty", "015", "County", "Counties", 3, 0},
    {"atCity", "016", "City", "Cities", 3, 0},
    {"atMemoType", "017", "Memo Type", "Memo Types", 3, 0},
    {"atLaserForm", "018", "Laser Form", "Laser Forms", 3, 0},
    {"atVendor2", "003", "Vendor", "Vendors", 3, 'V'},
    {"atPointOfSale", "020", "Point of Sale", "Points of Sale", 3, 0},
    {"atDiaryCategory", "021", "Diary Category", "Diary Categories", 3, 0},
    {"atDiarySubCategory", "022", "Diary Subcategory", "Diary Subcategories", 3, 0},
    {"atRemoteLocation", "023", "Remote Location", "Remote Locations", 3, 0},
    {"atDiaryType", "024", "Diary Type", "Diary Types", 3, 0},
    {"atSubmissionStat", "025", "Submission Status", "Submission Statuses", 3, 0},
    {"atSecurityCode", "026", "Security Code", "Security Codes", 3, 0},
    {"atPrinter", "027", "Printer", "Printers", 3, 0},
    {"atNAICCode", "028", "NAIC Code", "NAIC Codes", 6, 0},
    {"atAcordClassCode", "029", "Acord Class Code", "Acord Class Codes", 6, 0},
    {"atContract", "030", "Contract", "Contracts", 3, 0},
    {"atTaxFee", "031", "Tax/Fee", "Taxes/Fees", 3, 0},
    {"atAdditionalInt", "032", "Additional Interest", "Additional Interests", 3, 0},
    {"atInvalid", "000", "", "", 0, 0},
};

// Indexed by TExtApType; eatInvalid sits at index 4 (kExtInvalid), and atCmpContacts follows it at
// index 5.
constexpr ProfileKind kExtKinds[] = {
    {"atNamedInsured", "003", "Named Insured", "Named Insureds", 6, 0},
    {"atCertificateHolders", "004", "Certificate Holder", "Certificate Holders", 6, 0},
    {"atContacts", "008", "Contact", "Contacts", 6, 0},
    {"atSubClass", "009", "Subclass", "Subclasses", 6, 0},
    {"eatInvalid", "000", "", "", 0, 0},
    {"atCmpContacts", "080", "Company Contact", "Company Contacts", 6, 0},
};
constexpr uint8_t kExtInvalid = 4;

// Empty when offset is past the record's end; substr clips width at the end, so a short record
// gives a short field.
std::string Field(const std::string& record, size_t offset, size_t width) {
  if (offset >= record.size()) return {};
  return record.substr(offset, width);
}

// FieldText: a fixed field, up to its first zero byte, without trailing blanks.
std::string FieldText(const std::string& record, size_t offset, size_t width) {
  std::string text = Field(record, offset, width);
  size_t zero = text.find('\0');
  if (zero != std::string::npos) text.resize(zero);
  return platform::base::TrimRight(text);
}

}  // namespace

namespace {

// ReadIndex: every pair of the index file at path (see IndexEntries).
std::map<std::string, std::string> ReadIndex(const std::string& path) {
  // Empty map when the file cannot be opened, so a missing index reads as no pairs.
  std::map<std::string, std::string> entries;
  OpenFile file(path, false);
  if (file.Status() != 0) return entries;
  char record[kIndexRecordLength];
  int32_t len = sizeof record;
  // Walks every record in key order; len is set back to the buffer size before each read because
  // each call overwrites it with the length read.
  int16_t status = btrGetFirst(file.Handle(), record, &len, 0, 0);
  while (status == 0) {
    std::string rec(record, static_cast<size_t>(len));
    std::string key = platform::base::LowerCase(Trim(Field(rec, 4, 8)));
    // Keys are trimmed and lower-cased; when two records give the same key, the first in key order
    // wins and later ones are skipped.
    if (!key.empty() && entries.find(key) == entries.end()) entries[key] = FieldText(rec, 12, 63);
    len = sizeof record;
    status = btrGetNext(file.Handle(), record, &len, 0);
  }
  return entries;
}

// KeptIndex: the index file's pairs as last read, kept while the file is unchanged.
struct KeptIndex {
  // Guards every field; WithIndex holds it for the whole check, read and use.
  std::mutex lock;
  std::string winPath;  // empty: nothing kept
  // The index file's state when it was last read; Unchanged compares it with the file now.
  platform::kettrel::RecordFileVersion version;
  std::map<std::string, std::string> entries;
};

KeptIndex& Kept() {
  static KeptIndex* kept = new KeptIndex();  // lives until the process ends
  return *kept;
}

// WithIndex: runs use on the index file's pairs, read again when the file changed.
template <typename Use>
auto WithIndex(Use use) {
  platform::winenv::MachineSnapshot snapshot;  // one look at machine.ini for the whole look-up
  const std::string winPath = IndexFilePath();
  std::string hostPath;
  const bool resolved = platform::winenv::ResolvePath(winPath, hostPath) == 0;
  KeptIndex& kept = Kept();
  std::lock_guard<std::mutex> guard(kept.lock);
  // The map is read again when the path does not resolve, names a different file from the one
  // kept, or the file has changed. An unresolved path leaves winPath empty, so every later look
  // reads again.
  if (!resolved || kept.winPath != winPath || !kept.version.Unchanged(hostPath)) {
    // The version is taken before the read: a write meanwhile shows at the next look.
    kept.winPath.clear();
    if (resolved) kept.version.Remember(hostPath);
    kept.entries = ReadIndex(winPath);
    if (resolved) kept.winPath = winPath;
  }
  // use runs while the lock is held, so it sees one consistent map; anything it returns must be a
  // copy, not a reference into entries.
  return use(kept.entries);
}

// Clearing winPath is enough to force the next WithIndex to read the file again.
void ForgetIndex() {
  KeptIndex& kept = Kept();
  std::lock_guard<std::mutex> guard(kept.lock);
  kept.winPath.clear();
}

}  // namespace

std::map<std::string, std::string> IndexEntries() {
  // Returns a copy, so the caller keeps the pairs after the lock is released.
  return WithIndex([](const std::map<std::string, std::string>& entries) { return entries; });
}

std::string IndexEntry(std::string_view key) {
  // The wanted key is trimmed and lower-cased the same way ReadIndex stores keys, which is what
  // makes the look-up case-insensitive.
  const std::string wanted = platform::base::LowerCase(Trim(key));
  return WithIndex([&](const std::map<std::string, std::string>& entries) {
    const auto it = entries.find(wanted);
    return it == entries.end() ? std::string() : it->second;
  });
}

int16_t SetIndexEntry(std::string_view key, std::string_view path) {
  std::string k = Trim(key);
  // An empty key is refused with 28 as well, so no record with a blank key is written.
  if (k.empty() || k.size() > 8 || path.size() > 63) return 28;
  std::string indexPath = IndexFilePath();
  OpenFile probe(indexPath, true);
  // Status 12 from the writable probe is taken as a missing file: the folders up to the last
  // backslash are created, then the file with the index record length.
  if (probe.Status() == 12) {
    size_t slash = indexPath.find_last_of('\\');
    if (slash != std::string::npos && platform::winenv::ForceFolders(indexPath.substr(0, slash)) != 0) return 12;
    if (int16_t status = btrCreateFile(indexPath.c_str(), kIndexRecordLength, "4+8")) return status;
  }
  OpenFile file(indexPath, true);
  if (file.Status() != 0) return file.Status();
  // The record is four blanks, the key lower-cased and padded to 8, then the path padded to 63: 75
  // bytes, matching kIndexRecordLength.
  std::string record = "    " + PadRight(platform::base::LowerCase(k), 8) + PadRight(path, 63);
  char found[kIndexRecordLength];
  int32_t len = sizeof found;
  std::string keyBuffer = record.substr(4, 8);
  // An existing key (status 0) is updated in place and a missing one (4) is inserted; any other
  // status from the look-up is returned without a write.
  int16_t status = btrGetEqual(file.Handle(), found, &len, keyBuffer.data(), 0, 0);
  // GetEqual overwrote len with the length it found, so it is set back to the full record length
  // before the write.
  len = kIndexRecordLength;
  if (status == 0) {
    status = btrUpdate(file.Handle(), record.data(), &len);
  } else if (status == 4) {
    status = btrInsert(file.Handle(), record.data(), &len, 0);
  }
  ForgetIndex();  // also when the file's version cannot tell the write from the read before it
  return status;
}

std::string StatusText(int32_t status) { return platform::kettrel::StatusText(status); }

// Any value from kApTypeCount upward gives the atInvalid row rather than reading past the table.
const ProfileKind& KindOf(uint8_t apType) { return kKinds[apType < kApTypeCount ? apType : kAtInvalid]; }

const ProfileKind& KindOfFileNum(std::string_view fileNum) {
  std::string f = Trim(fileNum);
  for (const ProfileKind& kind : kKinds) {
    // Only rows whose kind byte is 0 match, so "003" answers atCompanyVendor, never atCompany or
    // atVendor.
    if (f == kind.fileNum && kind.apType == 0) return kind;
  }
  return kKinds[kAtInvalid];
}

const ProfileKind& KindOfCode(std::string_view code) {
  const std::string c = Trim(code);
  // The fourth character is compared with the kind byte: "003C" gives atCompany, and "003V" gives
  // atVendor because it comes before atVendor2. Any other fourth character falls back to the file
  // number, so "003X" gives atCompanyVendor.
  if (c.size() > 3) {
    for (const ProfileKind& kind : kKinds) {
      if (c.compare(0, 3, kind.fileNum) == 0 && kind.apType == c[3]) return kind;
    }
  }
  return KindOfFileNum(c.substr(0, 3));
}

const ProfileKind& ExtKindOf(uint8_t extApType) {
  return kExtKinds[extApType < std::size(kExtKinds) ? extApType : kExtInvalid];
}

// The first row with that file number; an unknown number gives eatInvalid.
const ProfileKind& ExtKindOfFileNum(std::string_view fileNum) {
  std::string f = Trim(fileNum);
  for (const ProfileKind& kind : kExtKinds) {
    if (f == kind.fileNum) return kind;
  }
  return kExtKinds[kExtInvalid];
}

std::string ApKey(std::string_view fileNum, std::string_view agency, std::string_view number, std::string_view seq) {
  // The number in its stored form; an agency's record holds its own code.
  const std::string n =
      Trim(fileNum) == "004" ? PadLeft(Trim(number), kKeyNumberWidth) : PadLeft(StoredCode(number, kKeyNumberWidth), kKeyNumberWidth);
  // Example: ApKey("009", "01", "3") is "009" + "000" + "01" + "     3" + "00", 16 bytes. For
  // "004" the number is only trimmed and right-justified, so agency "02" gives "    02".
  return PadRight(fileNum, 3) + "000" + PadLeft(Trim(agency), kAgencyCodeWidth) + n + PadRight(seq, 2);
}

std::string ExtApKey(std::string_view fileNum, std::string_view agency, std::string_view parent,
                     std::string_view item, std::string_view seq) {
  // 19 bytes: kind (3), agency (2), parent (6), item (6), sequence (2).
  return PadRight(fileNum, 3) + PadLeft(Trim(agency), kAgencyCodeWidth) +
         PadLeft(StoredCode(parent, kItemCodeWidth), kItemCodeWidth) + PadLeft(StoredCode(item, kItemCodeWidth), kItemCodeWidth) +
         PadRight(seq, 2);
}

namespace {

// KeptReaders: the record files the host looks records up in ("ap", "extap"), each kept open
// read-only on one handle between look-ups while its path names the file opened, so that a
// look-up is one read rather than an open. A look-up leaves no read under way on the handle.
class KeptReaders {
public:
  // GetEqual: the record of key (key 0) in the file at winPath: 0, 4, or the open's status.
  int16_t GetEqual(const std::string& winPath, std::string_view key, std::string& record) {
    platform::winenv::MachineSnapshot snapshot;  // one look at machine.ini for the whole look-up
    std::lock_guard<std::mutex> guard(lock_);
    std::string hostPath;
    const bool resolved = platform::winenv::ResolvePath(winPath, hostPath) == 0;
    auto found = files_.find(winPath);
    // A kept handle is dropped, which closes it, when the path no longer resolves, resolves to
    // another host path, or now names a different file by device and inode.
    if (found != files_.end() && (!resolved || found->second.hostPath != hostPath || !SameFile(found->second, hostPath))) {
      files_.erase(found);
      found = files_.end();
    }
    // Owns a handle opened for this look-up alone; it is closed when GetEqual returns.
    std::unique_ptr<OpenFile> once;
    int32_t handle = 0;
    if (found != files_.end()) {
      handle = found->second.file->Handle();
    } else {
      // Kept only when the file opened is the one the path named before and after the open.
      struct stat before {};
      // stat is taken before the open and again after it; the handle is kept only when both agree,
      // so a file replaced during the open is never cached.
      const bool known = resolved && ::stat(hostPath.c_str(), &before) == 0;
      auto file = std::make_unique<OpenFile>(winPath, false);
      if (file->Status() != 0) return file->Status();
      handle = file->Handle();
      struct stat after {};
      if (known && ::stat(hostPath.c_str(), &after) == 0 && after.st_dev == before.st_dev &&
          after.st_ino == before.st_ino) {
        // When eight files are already kept, all of them are dropped and closed before the new one
        // is added.
        if (files_.size() >= kMaxKept) files_.clear();
        files_[winPath] = Kept{hostPath, before.st_dev, before.st_ino, std::move(file)};
      } else {
        once = std::move(file);
      }
    }
    char buffer[512] = {};
    int32_t len = sizeof buffer;
    std::string keyBuffer(key);
    // The key is padded with blanks to 64 bytes so the record manager always reads a full key
    // buffer, whatever length the caller passed.
    keyBuffer.resize(64, ' ');
    const int16_t status = btrGetEqual(handle, buffer, &len, keyBuffer.data(), 0, 0);
    // record is changed only on success; on any other status it keeps what the caller passed.
    if (status == 0) record.assign(buffer, static_cast<size_t>(len));
    return status;
  }

private:
  static constexpr size_t kMaxKept = 8;
  struct Kept {
    std::string hostPath;
    dev_t dev = 0;
    ino_t ino = 0;
    std::unique_ptr<OpenFile> file;
  };
  // True only when stat succeeds and the device and inode still match those recorded when the file
  // was kept.
  static bool SameFile(const Kept& kept, const std::string& hostPath) {
    struct stat now {};
    return ::stat(hostPath.c_str(), &now) == 0 && now.st_dev == kept.dev && now.st_ino == kept.ino;
  }

  std::mutex lock_;
  std::map<std::string, Kept> files_;  // by Windows path
};

KeptReaders& Readers() {
  static KeptReaders* readers = new KeptReaders();  // lives until the process ends
  return *readers;
}

}  // namespace

int16_t ReadRecord(std::string_view fileKey, std::string_view key, std::string& record) {
  std::string path = IndexEntry(fileKey);
  // 12 when the index has no path for fileKey, the same status an open gives for a missing file.
  if (path.empty()) return 12;
  return Readers().GetEqual(path, key, record);
}

int16_t LookupApName(uint8_t apType, std::string_view agency, std::string_view number, std::string& name) {
  const ProfileKind& kind = KindOf(apType);
  // KindOf has already mapped an out-of-range apType to atInvalid; both that row and atInvalid
  // itself answer 4 without a read.
  if (apType >= kAtInvalid) return 4;
  std::string record;
  // An agency's record carries its own code as the agency part of the key; any other number
  // is looked up in its stored form, however it was typed (ApKey).
  const bool agencyKind = std::string_view(kind.fileNum) == "004";
  // For agencies the number also serves as the agency part, so ApKey builds "004000" + code +
  // code.
  const std::string agencyPart(agencyKind ? number : agency);
  int16_t status = ReadRecord("ap", ApKey(kind.fileNum, agencyPart, number), record);
  if (status != 0) return status;
  // Company and vendor share "003", so the kind byte at offset 50 separates them; a mismatch
  // counts as not on file.
  if (kind.apType != 0 && Field(record, 50, 1) != std::string(1, kind.apType)) return 4;
  name = FieldText(record, 25, 25);
  return 0;
}

}  // namespace platform::host

namespace platform::host {
namespace {

bool StartsWithText(std::string_view text, std::string_view start) {
  // Case-insensitive prefix test; false when text is shorter than start.
  return text.size() >= start.size() && platform::base::SameText(text.substr(0, start.size()), start);
}

// WalkPrefix: every record of the file the index names under fileKey whose key 0 starts with
// prefix, in key order.
template <typename Visit>
void WalkPrefix(std::string_view fileKey, const std::string& prefix, size_t keyLength, Visit visit) {
  // Each walk opens its own handle instead of using KeptReaders, and the handle is closed when the
  // walk returns.
  const std::string path = IndexEntry(fileKey);
  if (path.empty()) return;
  OpenFile file(path, false);
  if (file.Status() != 0) return;
  char buffer[512] = {};
  int32_t len = sizeof buffer;
  std::string keyBuffer = prefix;
  // The prefix padded with blanks to the full key length is the lowest key that can start with it;
  // GetGreaterOrEqual starts there.
  keyBuffer.resize(keyLength, ' ');
  keyBuffer.resize(64, ' ');
  int16_t status = btrGetGreaterOrEqual(file.Handle(), buffer, &len, keyBuffer.data(), 0, 0);
  while (status == 0) {
    const std::string record(buffer, static_cast<size_t>(len));
    // Key 0 sits at the record's start, so the walk ends at the first record whose opening bytes
    // differ from the prefix; this comparison is exact, with no case folding.
    if (record.compare(0, prefix.size(), prefix) != 0) break;
    visit(record);
    len = sizeof buffer;
    status = btrGetNext(file.Handle(), buffer, &len, 0);
  }
}

}  // namespace

bool SameNumber(std::string_view a, std::string_view b) {
  const std::string x = Trim(a);
  const std::string y = Trim(b);
  auto digits = [](const std::string& t) { return !t.empty() && t.find_first_not_of("0123456789") == std::string::npos; };
  int64_t m = 0;
  int64_t n = 0;
  // Numeric only when both texts are all digits and both parse, so "007" and "7" match. Signs,
  // inner blanks and numbers too large to parse fall back to a case-insensitive text comparison.
  if (digits(x) && digits(y) && platform::base::TryStrToInt(x, m) && platform::base::TryStrToInt(y, n)) return m == n;
  return platform::base::SameText(x, y);
}

bool SearchMatches(const SearchHit& hit, std::string_view typed) {
  const std::string wanted = Trim(typed);
  return wanted.empty() || SameNumber(hit.number, wanted) || StartsWithText(hit.name, wanted) ||
         StartsWithText(hit.alpha, wanted);
}

std::vector<ApProfile> ProfileRecords(std::string_view fileNum, char kindByte, std::string_view agency) {
  // An agency's record carries its own code as the agency part of the key.
  const bool agencies = Trim(fileNum) == "004";
  // Prefix is file number + "000" + agency (8 bytes), or only "004000" for agencies, so that every
  // agency's record is walked.
  const std::string prefix = PadRight(Trim(fileNum), 3) + "000" + (agencies ? "" : PadLeft(Trim(agency), kAgencyCodeWidth));
  std::vector<ApProfile> profiles;
  WalkPrefix("ap", prefix, 16, [&](const std::string& record) {
    // Only sequence "00" (bytes 14-15) is the main record; other sequences of the same profile are
    // skipped.
    if (Field(record, 14, 2) != "00") return;
    if (kindByte != 0 && Field(record, 50, 1) != std::string(1, kindByte)) return;
    profiles.push_back({Trim(Field(record, 8, 6)), Trim(FieldText(record, 19, 6)), FieldText(record, 25, 25),
                        FieldText(record, 51, 25), FieldText(record, 76, 25), FieldText(record, 101, 14),
                        FieldText(record, 115, 2), FieldText(record, 117, 5), FieldText(record, 122, 4)});
  });
  return profiles;
}

std::vector<SearchHit> FindProfilesByName(std::string_view fileNum, char kindByte, std::string_view agency,
                                          std::string_view start) {
  std::vector<SearchHit> hits;
  // Hits keep ProfileRecords' key order, which is the order of the stored-form numbers.
  for (ApProfile& p : ProfileRecords(fileNum, kindByte, agency)) {
    SearchHit hit{std::move(p.number), std::move(p.name), std::move(p.alpha)};
    if (SearchMatches(hit, start)) hits.push_back(std::move(hit));
  }
  return hits;
}

std::vector<SearchHit> FindItemsByName(std::string_view fileNum, std::string_view agency, std::string_view parent,
                                       std::string_view start) {
  // Prefix is kind (3) + agency (2) + parent right-justified to 6, so only items under that parent
  // are walked.
  const std::string prefix = PadRight(Trim(fileNum), 3) + PadLeft(Trim(agency), kAgencyCodeWidth) + PadLeft(Trim(parent), kItemCodeWidth);
  std::vector<SearchHit> hits;
  WalkPrefix("extap", prefix, 19, [&](const std::string& record) {
    // Only the main record (sequence "00" at bytes 17-18) is listed; the item number is at 11-16,
    // alpha at 24-29 and name at 37-61.
    if (Field(record, 17, 2) != "00") return;
    SearchHit hit{Trim(Field(record, 11, 6)), FieldText(record, 37, 25), Trim(FieldText(record, 24, 6))};
    if (SearchMatches(hit, start)) hits.push_back(std::move(hit));
  });
  return hits;
}

}  // namespace platform::host
