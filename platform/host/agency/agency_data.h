// File: platform/host/agency/agency_data.h
// AgencyData: builds one agency data tree in code, in both stores at once, the way the
// screens leave it: Pervasive table rows (pvdb), "ap" and "extap" records (through
// libKettrel), the index-file entries of the stand-in host, the SQL name (registered in
// pvdb's name table on the same database as "riskdb"), and any other record file, registry
// value or global setting a test needs. `corvane-host seed` and the end-to-end tests use it.
//
// Usage (a machine and CORVANE_HOST_ROOT set up first; paths default under the host root):
//
//   platform::host::agency::AgencyData data = platform::host::agency::TwoAgencies();      // ready sample (sample_agency.h)
//   data.Profile(platform::host::agency::kBank, "01", "004", "Fourth Bank") // a Bank row + its "ap" record
//       .Address("4 Main St", "", "Springfield", "IL", "62701")
//       .Column("NextCheck", 4001);
//   data.Item(platform::host::agency::kSubClass, "01", "001", "7", "Vans"); // SubClass row + "extap" "009"
//   data.Row("Policy", {{"AgyCode", "01"}, {"PolNum", "P-1"}, {"CltNum", "    17"}});
//   data.Profile(platform::host::agency::kVendor, "01", "009", "Ap Only").ApOnly();  // no table row
//   data.RecordFile("pol", "C:\\ORLENNE\\DATA\\POL", 200, "0+22;22+6 dup")
//       .Record("pol", platform::host::agency::FixedRecord(200).Text(0, 2, "01").Number(2, 20, "P-1"));
//   data.RegistryValue("HKCU\\Software\\Corvane", "Agency", "01");
//   std::string error = data.Build();                       // "" when everything was written
//
// Numbers may be given in any form ("1", "001" or "  1" for bank 1; "17" for client 17): the
// builder writes every code as the screens store it, in its one stored form (StoredCode):
// right-justified with blanks to the number column's width in the table, to 6 in the "ap"
// and "extap" keys and the extra-field keys; an agency keeps its two-character code. A bank
// gets its next check number twice, as its screen writes it: the NextCheck column (1 when
// not given) and the extra field "0090525" (the number less one, zero-padded to 5). Build
// writes in the order added and may run again on the same tree: a row of the same unique key
// and a record of the same key 0 are replaced.
//
// Who may call it: tests, benchmarks, the corvane-host command. It writes through the real
// stores, so the machine's fault table applies to it too.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace platform::host::agency {

// FixedRecord: a fixed-width record image built field by field at byte offsets (from 0).
// Text is left-aligned and blank-padded or cut; Number right-justified with blanks; Zeros
// right-justified with zeros; Byte one character. Writing past the end is a programming
// error and throws std::out_of_range.
class FixedRecord {
public:
  explicit FixedRecord(size_t length, char fill = ' ') : bytes_(length, fill) {}
  FixedRecord& Text(size_t offset, size_t width, std::string_view text);
  FixedRecord& Number(size_t offset, size_t width, std::string_view number);
  FixedRecord& Zeros(size_t offset, size_t width, std::string_view digits);
  FixedRecord& Byte(size_t offset, char c);
  const std::string& Bytes() const { return bytes_; }

private:
  void Place(size_t offset, size_t width, const std::string& field);
  std::string bytes_;
};

// The profile kinds the builder keeps in a table and in "ap".
enum ProfileKind {
  kClient,       // "001", Customer (Number 6)
  kProducer,     // "002", Producer
  kCompany,      // "003" kind 'C', Company
  kVendor,       // "003" kind 'V', Vendor
  kAgency,       // "004", Agency (AgyCode is the number)
  kDepartment,   // "005", Department (Number 2)
  kClass,        // "006", ClassTypes
  kTransaction,  // "007", Trans
  kGLAccount,    // "008", GLCodes (Number 4)
  kBank,         // "009", Bank
};
// The item kinds the builder keeps in a table and in "extap", under a parent profile.
enum ItemKind {
  kContact,         // "008" under a client, Contact (CltNum, Number)
  kNamedInsured,    // "003" under a client, Insured (CltNum, Number)
  kCompanyContact,  // "080" under a company, CmpCont (CmpNum, Number)
  kSubClass,        // "009" under a class, SubClass (ClsNum, Number)
};

// CellValue: a column value; text is converted to the column's type when it is stored.
using CellValue = std::variant<std::string, int64_t, double, bool>;
using Columns = std::vector<std::pair<std::string, CellValue>>;

// Entry: one profile or item being built; its setters chain. Address fields go to the
// table's address columns (when it has them) and to the record's address fields.
class Entry {
public:
  Entry& Alpha(std::string alpha);  // default: the letters and digits of the name, upper case, at most 6
  Entry& Address(std::string address1, std::string address2, std::string city, std::string state,
                 std::string zip);
  Entry& Column(std::string column, CellValue value);  // one more table column (or a replacement)
  Entry& ApText(size_t offset, size_t width, std::string text);  // one more field of the record
  // KindByte: the byte after the name (a client's bill type); preset 'C' / 'V' for a company /
  // vendor, zero for a producer and an agency (their screens leave it so), else a blank.
  Entry& KindByte(char kind);
  // Extra: an extra field of the profile (field code, value), stored under the profile's
  // number within its agency, with its type text (" " for text, "$" for an amount).
  Entry& Extra(std::string fieldCode, std::string value, std::string type = " ");
  Entry& ApOnly();     // the record without a table row (a profile the table lost)
  Entry& TableOnly();  // the table row without a record

private:
  friend class AgencyData;
  friend struct EntryWriter;
  bool item = false;
  int kind = 0;
  std::string agency, parent, number, name, alpha;
  std::string address1, address2, city, state, zip;
  char kindByte = ' ';
  Columns columns;
  std::vector<std::pair<std::pair<size_t, size_t>, std::string>> apTexts;
  struct ExtraValue {
    std::string fieldCode, value, type;
  };
  std::vector<ExtraValue> extras;
  bool writeRow = true, writeRecord = true;
};

class AgencyData {
public:
  // AgencyData: paths under the host's root (CORVANE_HOST_ROOT, as the stand-in host reads
  // it when Build runs): "riskdb" <root>\DATA, "ap" <root>\DATA\AP, "extap" <root>\DATA\EXTAP,
  // "pol", "diandx", "rptdir", "attchdir", "tempdir"; "sqlname" "RIZUZAVA", "dserver"
  // "localhost". An index entry already on file is kept unless Index names it.
  AgencyData() = default;

  AgencyData& SqlName(std::string name);                 // the "sqlname" entry and database name
  AgencyData& Index(std::string key, std::string path);  // an index entry, written as given

  // Profile / Item: a table row and its agreeing "ap" / "extap" record (sequence "00").
  Entry& Profile(ProfileKind kind, std::string agency, std::string number, std::string name);
  Entry& Item(ItemKind kind, std::string agency, std::string parent, std::string number, std::string name);

  // Row: any table row of the agency schema, replaced by its first unique index when on file.
  AgencyData& Row(std::string table, Columns columns);
  // ApRecord / ExtApRecord: a raw 160- / 138-byte record (also further client sequences).
  AgencyData& ApRecord(std::string bytes);
  AgencyData& ExtApRecord(std::string bytes);
  AgencyData& ApRecord(const FixedRecord& record) { return ApRecord(record.Bytes()); }
  AgencyData& ExtApRecord(const FixedRecord& record) { return ExtApRecord(record.Bytes()); }
  // RecordFile: a record file by index key, created with that length and key spec when
  // missing ("0+16", "0+11;4+2,16+6 dup"); the index entry is set to path (an empty path
  // keeps the file where the index file names it, "diandx" under DATA by default). Record stores one
  // record in it (by index key or Windows path), replacing the record of the same key 0.
  AgencyData& RecordFile(std::string key, std::string path, int32_t length, std::string keySpec);
  AgencyData& Record(std::string fileKeyOrPath, std::string bytes);
  AgencyData& Record(std::string fileKeyOrPath, const FixedRecord& record) {
    return Record(std::move(fileKeyOrPath), record.Bytes());
  }
  // RegistryValue: a string or DWORD value ("HKCU\Software\Corvane", name, value).
  AgencyData& RegistryValue(std::string keyPath, std::string name, std::string value);
  AgencyData& RegistryValue(std::string keyPath, std::string name, uint32_t value);
  // Setting: a value of the global settings file (kiv.ini), e.g. ("Settings", "G_fUsePolicyView", "1").
  AgencyData& Setting(std::string section, std::string key, std::string value);

  // Build: writes everything; "" or the first failure as text (nothing after it is written).
  [[nodiscard]] std::string Build() const;

  // ApKeyOf / ExtApKeyOf: the key 0 of an entry's record (for tests reading it back).
  static std::string ApKeyOf(ProfileKind kind, std::string_view agency, std::string_view number);
  static std::string ExtApKeyOf(ItemKind kind, std::string_view agency, std::string_view parent,
                                std::string_view number);

private:
  struct RowStep { std::string table; Columns columns; };
  struct RecordStep { std::string file; std::string bytes; };
  struct FileStep { std::string key, path; int32_t length; std::string keySpec; };
  struct RegistryStep { std::string keyPath, name; std::variant<std::string, uint32_t> value; };
  struct SettingStep { std::string section, key, value; };
  struct EntryStep { size_t entry; };  // an index into entries_, so copies stay whole
  using Step = std::variant<RowStep, RecordStep, FileStep, RegistryStep, SettingStep, EntryStep>;

  std::string sqlName_ = "RIZUZAVA";
  std::vector<std::pair<std::string, std::string>> index_;
  std::deque<Entry> entries_;
  std::vector<Step> steps_;
};

}  // namespace platform::host::agency
