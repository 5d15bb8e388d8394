// File: platform/host/agency/agency_data.cpp
#include "platform/host/agency/agency_data.h"

#include <map>
#include <stdexcept>

#include "platform/base/stored_code.h"
#include "platform/base/text.h"
#include "platform/host/extra_fields.h"
#include "platform/host/host_context.h"
#include "platform/host/host_files.h"
#include "platform/host/host_numbers.h"
#include "platform/host/host_records.h"
#include "platform/kettrel/kettrel_api.h"
#include "platform/kettrel/key_spec.h"
#include "platform/pvdb/databases.h"
#include "platform/pvdb/errors.h"
#include "platform/pvdb/schema.h"
#include "platform/pvdb/table.h"
#include "platform/winenv/files.h"
#include "platform/winenv/registry.h"

namespace platform::host::agency {
namespace {

namespace host = platform::host;
namespace pvdb = platform::pvdb;
namespace winenv = platform::winenv;
using platform::base::PadLeft;
using platform::base::StoredCode;
using platform::base::kAgencyCodeWidth;
using platform::base::kItemCodeWidth;
using platform::base::kKeyNumberWidth;
using platform::base::PadRight;
using platform::base::Trim;

// Record lengths used both when EnsureFile creates each file and when RecordImage builds its fixed
// image.
constexpr int32_t kApLength = 160;
constexpr int32_t kExtApLength = 138;
constexpr const char* kApKeySpec = "0+16";
constexpr const char* kExtApKeySpec = "0+19";

// Where a kind keeps its number, name and address in its table.
struct TableShape {
  // Written into the image after the key (offset 16 for a profile, 19 for an item) and passed to
  // ApKey or ExtApKey.
  const char* fileNum;
  // Profile copies this into the entry, where KindByte can override it; Item leaves the entry's
  // own value. It lands at image offset 50, profiles only.
  char kindByte;  // preset byte after the name (zero where the screen leaves it)
  const char* table;
  // Empty for profiles; RowOf adds a parent column only when this is set.
  const char* parentColumn;  // items only
  const char* numberColumn;
  const char* nameColumn;
  // Tested through its first byte: an empty name means RowOf adds no alpha column.
  const char* alphaColumn;  // "" when the table has none
  // Empty names are skipped column by column in RowOf. An empty first name also makes RecordImage
  // zero the ZIP extension bytes.
  const char* address[5];   // address 1, address 2, city, state, ZIP columns ("" none)
};

// Indexed by ProfileKind, so the order of the rows must follow that enumeration's values. Company
// and Vendor share file number "003" and differ only in their kind byte 'C' or 'V'.
constexpr TableShape kProfileShapes[] = {
    {"001", ' ', "Customer", "", "Number", "Name", "", {"Address1", "Address2", "City", "State", "Zip"}},
    {"002", '\0', "Producer", "", "Number", "Name", "AlphaCode", {"Address1", "Address2", "City", "State", "Zip"}},
    {"003", 'C', "Company", "", "Number", "Name", "AlphaCode", {"AccAdd1", "AccAdd2", "AccCity", "AccState", "AccZip"}},
    {"003", 'V', "Vendor", "", "Number", "Name", "AlphaCode", {"Address1", "Address2", "City", "State", "ZipCode"}},
    {"004", '\0', "Agency", "", "AgyCode", "AgencyName", "AlphaCode", {"Address1", "Address2", "City", "State", "Zip"}},
    {"005", ' ', "Department", "", "Number", "Name", "", {"Address1", "Address2", "City", "State", "Zip"}},
    {"006", ' ', "ClassTypes", "", "Number", "Name", "", {"", "", "", "", ""}},
    {"007", ' ', "Trans", "", "Number", "Name", "", {"", "", "", "", ""}},
    {"008", ' ', "GLCodes", "", "Number", "Name", "AlphaCode", {"", "", "", "", ""}},
    {"009", ' ', "Bank", "", "Number", "Name", "AlphaCode", {"Address1", "Address2", "City", "State", "ZipCode"}},
};
// Indexed by ItemKind; the order must follow that enumeration's values.
constexpr TableShape kItemShapes[] = {
    {"008", ' ', "Contact", "CltNum", "Number", "Name", "Alpha", {"Address1", "Address2", "City", "State", "ZipCode"}},
    {"003", ' ', "Insured", "CltNum", "Number", "Name", "", {"Address1", "Address2", "City", "State", "Zip"}},
    {"080", ' ', "CmpCont", "CmpNum", "Number", "Name", "Alpha", {"Address1", "Address2", "City", "State", "ZipCode"}},
    {"009", ' ', "SubClass", "ClsNum", "Number", "Name", "", {"", "", "", "", ""}},
};

// ZipParts: "62701-1234" -> "62701", "1234"; "62701" -> "62701", "".
std::pair<std::string, std::string> ZipParts(const std::string& zip) {
  // Every character but '-' is kept, so "627011234" also splits into "62701" and "1234".
  // Characters past the ninth are dropped.
  std::string digits;
  for (char c : zip) {
    if (c != '-') digits += c;
  }
  return {digits.substr(0, 5), digits.size() > 5 ? digits.substr(5, 4) : std::string()};
}

int ColumnWidth(const pvdb::TableDef& def, std::string_view column) {
  const pvdb::ColumnDef* c = def.FindColumn(column);
  // 0 for a column the schema lacks; StoredCode at width 0 then only trims and strips zeros,
  // without padding.
  return c == nullptr ? 0 : c->width;
}

// SetCell: one column of the current row, by the value's own type.
void SetCell(pvdb::TPvTable& table, const std::string& column, const CellValue& value) {
  // Picks the field setter by which alternative the value holds; a value that is not string,
  // integer or double is read as bool.
  pvdb::TPvField& field = table.FieldByName(column);
  if (const auto* s = std::get_if<std::string>(&value)) field.SetAsString(*s);
  else if (const auto* i = std::get_if<int64_t>(&value)) field.SetAsInteger(*i);
  else if (const auto* d = std::get_if<double>(&value)) field.SetAsFloat(*d);
  else field.SetAsBoolean(std::get<bool>(value));
}

std::string CellText(const CellValue& value) {
  if (const auto* s = std::get_if<std::string>(&value)) return *s;
  if (const auto* i = std::get_if<int64_t>(&value)) return std::to_string(*i);
  // std::to_string gives six decimals, so 1.5 becomes "1.500000", which a locate on that text must
  // match.
  if (const auto* d = std::get_if<double>(&value)) return std::to_string(*d);
  return std::get<bool>(value) ? "1" : "0";
}

// Writer: the state of one Build: the open database and the record files by index key.
class Writer {
public:
  // Taken once, when the writer is constructed at the start of Build.
  std::string root = host::HostRoot();
  std::string riskdb;
  // Keys are stored lower-case, and PutRecord lower-cases its lookup, so "AP" and "ap" name one
  // file.
  std::map<std::string, std::pair<std::string, std::string>> files;  // lower-case key -> path, key spec

  std::string PutRow(const std::string& table, const Columns& columns);
  std::string PutRecord(const std::string& fileKeyOrPath, const std::string& bytes);
  std::string EnsureFile(const std::string& path, int32_t length, const std::string& keySpec);
};

// Upserts one row: it locates by the first unique index, edits the match or inserts a new row,
// then sets every given column. A key column the caller did not give is searched as empty text.
// When several given names match a column, the last one wins.
std::string Writer::PutRow(const std::string& table, const Columns& columns) {
  const pvdb::TableDef* def = pvdb::FindSchemaTable(table);
  if (def == nullptr) return "table " + table + " is not in the agency schema";
  try {
    pvdb::TPvTable t("AgencyData." + table);
    t.SetDatabaseName(riskdb);
    t.SetTableName(def->name);
    t.Open();
    bool found = false;
    // Only the first unique index is used. A table with none never locates a row, so every call
    // inserts.
    for (const pvdb::IndexDef& index : def->indexes) {
      if (!index.unique) continue;
      std::string names;
      std::vector<pvdb::Value> values;
      for (const std::string& column : index.columns) {
        std::string text;
        for (const auto& [name, value] : columns) {
          if (platform::base::SameText(name, column)) text = CellText(value);
        }
        names += (names.empty() ? "" : ";") + column;
        values.emplace_back(text);
      }
      found = t.Locate(names, values);
      break;
    }
    if (found) {
      t.Edit();
    } else {
      t.Insert();
      // Required flags and counts a test did not name start as false / 0.
      for (const pvdb::ColumnDef& c : def->columns) {
        if (!c.required()) continue;
        if (c.type == pvdb::FieldType::kBoolean) t.FieldByName(c.name).SetAsBoolean(false);
        if (c.type == pvdb::FieldType::kInteger) t.FieldByName(c.name).SetAsInteger(0);
      }
    }
    for (const auto& [name, value] : columns) SetCell(t, name, value);
    t.Post();
    t.Close();
  } catch (const pvdb::EPvDatabaseError& e) {
    // Only database errors become text; any other exception leaves Build.
    return "table " + table + ": " + e.what();
  }
  return {};
}

// An existing file is left as it is, even if its length or key spec differ.
std::string Writer::EnsureFile(const std::string& path, int32_t length, const std::string& keySpec) {
  if (winenv::FileExists(path)) return {};
  const size_t slash = path.find_last_of('\\');
  // slash > 2 skips the folder step for a file at a drive root: in "C:\\AP" the slash is at 2. For
  // "C:\\DATA\\AP" the slash is at 7, and "C:\\DATA" is made.
  if (slash != std::string::npos && slash > 2) {
    if (uint32_t err = winenv::ForceFolders(path.substr(0, slash))) {
      return "cannot make the folder of " + path + " (error " + std::to_string(err) + ")";
    }
  }
  if (int16_t status = btrCreateFile(path.c_str(), length, keySpec.c_str())) {
    return "cannot create " + path + ": " + host::StatusText(status);
  }
  return {};
}

// Resolves a file key to its path and key spec, or takes the text as a path. The record's key
// comes from the first key definition of the spec. The record is then updated if that key is found
// and inserted otherwise.
std::string Writer::PutRecord(const std::string& fileKeyOrPath, const std::string& bytes) {
  auto it = files.find(platform::base::LowerCase(fileKeyOrPath));
  std::string path = it != files.end() ? it->second.first : fileKeyOrPath;
  std::string spec = it != files.end() ? it->second.second : "";
  // A plain path gets its key spec from any registered file with the same path, compared
  // case-insensitively; an unregistered path is refused below.
  for (const auto& [key, file] : files) {
    if (platform::base::SameText(file.first, path)) spec = file.second;
  }
  if (spec.empty()) return "record file " + fileKeyOrPath + " has no key spec: declare it with RecordFile";
  std::vector<platform::kettrel::KeyDef> keys;
  std::string error;
  if (!platform::kettrel::ParseKeySpec(spec, keys, error)) return "key spec " + spec + ": " + error;
  std::string key = platform::kettrel::KeyOf(keys[0], bytes);

  int32_t h = KettrelOapi();
  if (h == 0) return "no record-manager handle left";
  BFSetKettrelSourceFile(h, "testkit.AgencyData", __LINE__);
  int16_t status = btrOpen(h, "", path.c_str(), 1, 1, 0);
  if (status == 0) {
    std::string found(bytes.size() + 64, '\0');
    // The lookup gets the read buffer's size in len. Before the write, len is set to the new
    // image's size.
    int32_t len = static_cast<int32_t>(found.size());
    std::string keyBuffer = key + std::string(64, ' ');
    status = btrGetEqual(h, found.data(), &len, keyBuffer.data(), 0, 0);
    len = static_cast<int32_t>(bytes.size());
    if (status == 0) {
      status = btrUpdate(h, bytes.data(), &len);
    } else if (status == 4 || status == 9) {
      status = btrInsert(h, bytes.data(), &len, 0);
    }
    // Close runs only after a successful open, while btrDestroy below releases the handle on every
    // path.
    btrClose(h);
  }
  btrDestroy(h);
  if (status != 0) return "cannot write a record to " + path + ": " + host::StatusText(status);
  return {};
}

}  // namespace

// ---- FixedRecord ----

void FixedRecord::Place(size_t offset, size_t width, const std::string& field) {
  // Written as width > size - offset after offset <= size, so no addition can wrap. On a 160-byte
  // image, Place(150, 25) throws because 25 > 10. Callers pass a field exactly width long, so the
  // image never changes size.
  if (offset > bytes_.size() || width > bytes_.size() - offset) {
    throw std::out_of_range("FixedRecord: field " + std::to_string(offset) + "+" + std::to_string(width) +
                            " lies beyond " + std::to_string(bytes_.size()) + " bytes");
  }
  bytes_.replace(offset, width, field);
}

FixedRecord& FixedRecord::Text(size_t offset, size_t width, std::string_view text) {
  // Left-justified with blanks, cut to width when longer.
  Place(offset, width, PadRight(text, width));
  return *this;
}

FixedRecord& FixedRecord::Number(size_t offset, size_t width, std::string_view number) {
  // Right-justified with blanks. A longer number keeps its first width characters, so "1234567" at
  // 6 is "123456".
  Place(offset, width, PadLeft(Trim(number), width));
  return *this;
}

FixedRecord& FixedRecord::Zeros(size_t offset, size_t width, std::string_view digits) {
  // Right-justified with zeros: "17" at 5 is "00017".
  Place(offset, width, PadLeft(Trim(digits), width, '0'));
  return *this;
}

FixedRecord& FixedRecord::Byte(size_t offset, char c) {
  Place(offset, 1, std::string(1, c));
  return *this;
}

// ---- Entry ----

Entry& Entry::Alpha(std::string text) {
  alpha = std::move(text);
  return *this;
}

Entry& Entry::Address(std::string a1, std::string a2, std::string c, std::string s, std::string z) {
  address1 = std::move(a1);
  address2 = std::move(a2);
  city = std::move(c);
  state = std::move(s);
  zip = std::move(z);
  return *this;
}

Entry& Entry::Column(std::string column, CellValue value) {
  columns.emplace_back(std::move(column), std::move(value));
  return *this;
}

Entry& Entry::ApText(size_t offset, size_t width, std::string text) {
  apTexts.push_back({{offset, width}, std::move(text)});
  return *this;
}

Entry& Entry::Extra(std::string fieldCode, std::string value, std::string type) {
  extras.push_back({std::move(fieldCode), std::move(value), std::move(type)});
  return *this;
}

Entry& Entry::KindByte(char c) {
  kindByte = c;
  return *this;
}

// The entry writes only its record image; its table row and nothing else is skipped.
Entry& Entry::ApOnly() {
  writeRow = false;
  writeRecord = true;
  return *this;
}

// The entry writes only its table row; its record image is skipped.
Entry& Entry::TableOnly() {
  writeRow = true;
  writeRecord = false;
  return *this;
}

// ---- AgencyData ----

AgencyData& AgencyData::SqlName(std::string name) {
  sqlName_ = std::move(name);
  return *this;
}

AgencyData& AgencyData::Index(std::string key, std::string path) {
  index_.emplace_back(std::move(key), std::move(path));
  return *this;
}

// The step keeps the entry's index, not a reference, so entries added later do not disturb it and
// Build visits entries in call order among the other steps.
Entry& AgencyData::Profile(ProfileKind kind, std::string agency, std::string number, std::string name) {
  Entry& e = entries_.emplace_back();
  e.item = false;
  e.kind = kind;
  e.agency = std::move(agency);
  e.number = std::move(number);
  e.name = std::move(name);
  e.kindByte = kProfileShapes[kind].kindByte;
  steps_.push_back(EntryStep{entries_.size() - 1});
  return e;
}

// Unlike Profile, the kind byte is not taken from the shape table.
Entry& AgencyData::Item(ItemKind kind, std::string agency, std::string parent, std::string number,
                        std::string name) {
  Entry& e = entries_.emplace_back();
  e.item = true;
  e.kind = kind;
  e.agency = std::move(agency);
  e.parent = std::move(parent);
  e.number = std::move(number);
  e.name = std::move(name);
  steps_.push_back(EntryStep{entries_.size() - 1});
  return e;
}

AgencyData& AgencyData::Row(std::string table, Columns columns) {
  steps_.push_back(RowStep{std::move(table), std::move(columns)});
  return *this;
}

// The file key "ap" resolves in PutRecord to the path and spec Build registers before it runs any
// step.
AgencyData& AgencyData::ApRecord(std::string bytes) {
  steps_.push_back(RecordStep{"ap", std::move(bytes)});
  return *this;
}

AgencyData& AgencyData::ExtApRecord(std::string bytes) {
  steps_.push_back(RecordStep{"extap", std::move(bytes)});
  return *this;
}

// Steps run in call order, so this must come before any Record that names its key; otherwise
// PutRecord finds no key spec.
AgencyData& AgencyData::RecordFile(std::string key, std::string path, int32_t length, std::string keySpec) {
  steps_.push_back(FileStep{std::move(key), std::move(path), length, std::move(keySpec)});
  return *this;
}

AgencyData& AgencyData::Record(std::string fileKeyOrPath, std::string bytes) {
  steps_.push_back(RecordStep{std::move(fileKeyOrPath), std::move(bytes)});
  return *this;
}

AgencyData& AgencyData::RegistryValue(std::string keyPath, std::string name, std::string value) {
  steps_.push_back(RegistryStep{std::move(keyPath), std::move(name), std::move(value)});
  return *this;
}

// The uint32_t overload stores a DWORD value; the string overload stores a string.
AgencyData& AgencyData::RegistryValue(std::string keyPath, std::string name, uint32_t value) {
  steps_.push_back(RegistryStep{std::move(keyPath), std::move(name), value});
  return *this;
}

AgencyData& AgencyData::Setting(std::string section, std::string key, std::string value) {
  steps_.push_back(SettingStep{std::move(section), std::move(key), std::move(value)});
  return *this;
}

std::string AgencyData::ApKeyOf(ProfileKind kind, std::string_view agency, std::string_view number) {
  const std::string_view fileNum = kProfileShapes[kind].fileNum;
  // An agency keys on its own code in both key positions, as given. Every other kind uses the
  // entry's agency and its number at width 6, so "2" becomes "     2".
  if (kind == kAgency) return host::ApKey(fileNum, number, number);
  return host::ApKey(fileNum, agency, StoredCode(number, kKeyNumberWidth));
}

std::string AgencyData::ExtApKeyOf(ItemKind kind, std::string_view agency, std::string_view parent,
                                   std::string_view number) {
  // Parent and number are both in stored form at width 6: parent "17" is "    17".
  return host::ExtApKey(kItemShapes[kind].fileNum, agency, StoredCode(parent, kItemCodeWidth), StoredCode(number, kKeyNumberWidth));
}

// EntryWriter: an entry's record image, table row and extra fields.
struct EntryWriter {
  // NextCheckOf: a bank's next check number, its NextCheck column (1 when not given).
  static int64_t NextCheckOf(const Entry& e);
  // Extras: the entry's extra fields, a bank's next check number among them.
  static std::vector<Entry::ExtraValue> Extras(const Entry& e);
  static FixedRecord RecordImage(const Entry& e, const TableShape& shape, bool item, const std::string& alpha);
  static FixedRecord& PutAddress(FixedRecord& r, size_t at, const Entry& e);
  static Columns RowOf(const Entry& e, const TableShape& shape, const pvdb::TableDef& def, const std::string& alpha);
};

// The last NextCheck column wins. An integer is taken as it is; any other value is read from its
// text, and text that does not parse gives 1.
int64_t EntryWriter::NextCheckOf(const Entry& e) {
  int64_t next = 1;
  for (const auto& [name, value] : e.columns) {
    if (!platform::base::SameText(name, "NextCheck")) continue;
    if (const auto* i = std::get_if<int64_t>(&value)) next = *i;
    else next = platform::base::StrToIntDef(CellText(value), 1);
  }
  return next;
}

std::vector<Entry::ExtraValue> EntryWriter::Extras(const Entry& e) {
  std::vector<Entry::ExtraValue> extras;
  // The bank screen keeps the last check number used, zero-padded to 5, beside the column.
  if (!e.item && e.kind == kBank) {
    // NextCheck 101 is stored as "00100": the next number less one, zero-padded to 5.
    extras.push_back({"0090525", PadLeft(std::to_string(NextCheckOf(e) - 1), 5, '0'), " "});
  }
  // The entry's own extra fields follow the bank one, in the order they were added.
  for (const auto& extra : e.extras) extras.push_back(extra);
  return extras;
}

// PutAddress: the address block both records share from its first line on: two lines of 25,
// city 14, state 2, ZIP 5 and its extension 4.
FixedRecord& EntryWriter::PutAddress(FixedRecord& r, size_t at, const Entry& e) {
  // The block takes 75 bytes. From offset 51 the ZIP extension lands at 122..125; from 62 the
  // block ends at 136, leaving byte 137 of the 138 blank.
  auto [zip, zipExt] = ZipParts(e.zip);
  return r.Text(at, 25, e.address1)
      .Text(at + 25, 25, e.address2)
      .Text(at + 50, 14, e.city)
      .Text(at + 64, 2, e.state)
      .Text(at + 66, 5, zip)
      .Text(at + 71, 4, zipExt);
}

FixedRecord EntryWriter::RecordImage(const Entry& e, const TableShape& shape, bool item, const std::string& alpha) {
  if (!item) {
    // The profile image starts zeroed, so bytes 126..159 stay zero unless an ApText fills them.
    FixedRecord r(kApLength, '\0');
    r.Text(0, 16, AgencyData::ApKeyOf(static_cast<ProfileKind>(e.kind), e.agency, e.number))
        .Text(16, 3, shape.fileNum)
        .Text(19, 6, alpha)
        .Text(25, 25, e.name)
        .Byte(50, e.kindByte);
    PutAddress(r, 51, e);
    // The agency screen keeps its city to 13 characters and leaves the byte after it zero.
    if (e.kind == kAgency) r.Text(101, 13, e.city).Byte(114, '\0');
    // A screen without address data writes its ZIP extension as one blank and zero bytes.
    if (*shape.address[0] == '\0') r.Byte(123, '\0').Byte(124, '\0').Byte(125, '\0');
    return r;
  }
  // Item images start blank-filled, unlike profile images.
  FixedRecord r(kExtApLength, ' ');
  r.Text(0, 19, AgencyData::ExtApKeyOf(static_cast<ItemKind>(e.kind), e.agency, e.parent, e.number))
      .Text(19, 3, shape.fileNum)
      .Text(22, 2, PadLeft(Trim(e.agency), kAgencyCodeWidth))
      .Text(24, 6, alpha)
      .Number(30, 6, StoredCode(e.number, kKeyNumberWidth))
      .Byte(36, ' ')
      .Text(37, 25, e.name);
  return PutAddress(r, 62, e);
}

Columns EntryWriter::RowOf(const Entry& e, const TableShape& shape, const pvdb::TableDef& def,
                           const std::string& alpha) {
  Columns row;
  // AgyCode always comes first. For the agency kind the number column is AgyCode itself, so the
  // row takes its code from the entry's agency, not its number.
  row.emplace_back("AgyCode", PadLeft(Trim(e.agency), kAgencyCodeWidth));
  if (*shape.parentColumn != '\0') {
    // Widths come from the schema columns; a column the schema lacks gives width 0, so the value
    // is only trimmed and zero-stripped.
    row.emplace_back(shape.parentColumn, StoredCode(e.parent, static_cast<size_t>(ColumnWidth(def, shape.parentColumn))));
  }
  if (std::string_view(shape.numberColumn) != "AgyCode") {
    row.emplace_back(shape.numberColumn, StoredCode(e.number, static_cast<size_t>(ColumnWidth(def, shape.numberColumn))));
  }
  row.emplace_back(shape.nameColumn, e.name);
  if (*shape.alphaColumn != '\0') row.emplace_back(shape.alphaColumn, alpha);
  const std::string* address[5] = {&e.address1, &e.address2, &e.city, &e.state, &e.zip};
  for (size_t i = 0; i < 5; ++i) {
    if (*shape.address[i] != '\0') row.emplace_back(shape.address[i], *address[i]);
  }
  // A bank row always carries one NextCheck, 1 by default. Its own NextCheck columns are skipped
  // below so the column is not set twice.
  if (e.kind == kBank && !e.item) row.emplace_back("NextCheck", int64_t{EntryWriter::NextCheckOf(e)});
  for (const auto& column : e.columns) {
    if (!(e.kind == kBank && !e.item && platform::base::SameText(column.first, "NextCheck"))) row.push_back(column);
  }
  return row;
}

// Builds the agency's files and rows in a fixed order. It writes default index entries, then the
// caller's, opens the database, and makes the two record files. It then runs every step in call
// order, stopping at the first error. It answers that error's text, or an empty string when all
// steps succeed.
std::string AgencyData::Build() const {
  Writer w;
  const std::string data = w.root + "\\DATA";
  w.riskdb = data;
  const std::pair<std::string, std::string> defaults[] = {
      {"riskdb", data},
      {"sqlname", sqlName_},
      {"dserver", "localhost"},
      {"ap", data + "\\AP"},
      {"extap", data + "\\EXTAP"},
      {"pol", data + "\\POL"},
      {"diandx", data + "\\DIANDX"},
      {"rptdir", w.root + "\\REPORTS"},
      {"attchdir", w.root + "\\ATTACH"},
      {"tempdir", w.root + "\\TEMP"},
  };
  for (const auto& [key, path] : defaults) {
    // Entries already present are kept, so a default never replaces an earlier or caller-set path.
    if (!host::IndexEntry(key).empty()) continue;
    if (int16_t status = host::SetIndexEntry(key, path)) {
      return "cannot write index entry " + key + ": " + host::StatusText(status);
    }
  }
  // Entries set with Index are written after the defaults and replace them.
  for (const auto& [key, path] : index_) {
    if (int16_t status = host::SetIndexEntry(key, path)) {
      return "cannot write index entry " + key + ": " + host::StatusText(status);
    }
  }
  // Read back because an Index entry may have moved the database from the default folder.
  w.riskdb = host::IndexEntry("riskdb");
  const std::string sqlName = host::IndexEntry("sqlname");
  if (uint32_t err = winenv::ForceFolders(w.riskdb)) {
    return "cannot make the database folder " + w.riskdb + " (error " + std::to_string(err) + ")";
  }
  // Held until Build returns, so every PutRow in the steps reuses this connection.
  std::shared_ptr<pvdb::PvConnection> keepOpen;  // one connection for every row of this build
  try {
    keepOpen = pvdb::ConnectDatabase(w.riskdb);
    // The SQL name and the risk database are one store, so a query and a table see the same rows.
    if (!sqlName.empty() && !pvdb::IsDatabasePath(sqlName)) pvdb::RegisterDatabaseName(sqlName, w.riskdb);
  } catch (const pvdb::EPvDatabaseError& e) {
    return std::string("cannot register the SQL name: ") + e.what();
  }
  // ap and extap are registered with fixed key specs before any step, so ApRecord, ExtApRecord and
  // entries need no RecordFile.
  w.files["ap"] = {host::IndexEntry("ap"), kApKeySpec};
  w.files["extap"] = {host::IndexEntry("extap"), kExtApKeySpec};
  // Both files are created before the first step if missing; a failure stops Build before any step
  // runs.
  if (std::string error = w.EnsureFile(w.files["ap"].first, kApLength, kApKeySpec); !error.empty()) return error;
  if (std::string error = w.EnsureFile(w.files["extap"].first, kExtApLength, kExtApKeySpec); !error.empty()) {
    return error;
  }

  for (const Step& step : steps_) {
    std::string error;
    if (const auto* row = std::get_if<RowStep>(&step)) {
      error = w.PutRow(row->table, row->columns);
    } else if (const auto* record = std::get_if<RecordStep>(&step)) {
      error = w.PutRecord(record->file, record->bytes);
    } else if (const auto* file = std::get_if<FileStep>(&step)) {
      // No path: the file stays where the index file names it.
      const std::string path = file->path.empty() ? host::IndexEntry(file->key) : file->path;
      if (path.empty()) return "record file " + file->key + " has no path: the index file names none";
      // A given path is written into the index file so later lookups of the key find it.
      if (!file->path.empty()) {
        if (int16_t status = host::SetIndexEntry(file->key, file->path)) {
          return "cannot write index entry " + file->key + ": " + host::StatusText(status);
        }
      }
      // A later RecordFile with the same key, in any letter case, replaces this registration for
      // the steps after it.
      w.files[platform::base::LowerCase(file->key)] = {path, file->keySpec};
      error = w.EnsureFile(path, file->length, file->keySpec);
    } else if (const auto* reg = std::get_if<RegistryStep>(&step)) {
      winenv::RegRoot root;
      std::string subKey;
      if (!winenv::ParseRegistryPath(reg->keyPath, root, subKey)) return "not a registry key: " + reg->keyPath;
      winenv::RegKey key;
      uint32_t err = key.Create(root, subKey);
      if (err == 0) {
        const auto* text = std::get_if<std::string>(&reg->value);
        err = key.SetValue(reg->name, text ? winenv::RegValue::String(*text)
                                           : winenv::RegValue::DWord(std::get<uint32_t>(reg->value)));
      }
      if (err != 0) error = "cannot write registry value " + reg->keyPath + "\\" + reg->name + " (error " +
                            std::to_string(err) + ")";
    } else if (const auto* setting = std::get_if<SettingStep>(&step)) {
      host::SetGlobalSetting(setting->section, setting->key, setting->value);
    } else {
      const Entry& e = entries_[std::get<EntryStep>(step).entry];
      const TableShape& shape = e.item ? kItemShapes[e.kind] : kProfileShapes[e.kind];
      // An entry without an explicit alpha code gets one made from its name.
      const std::string alpha = e.alpha.empty() ? host::AlphaKey(e.name, 'C') : e.alpha;
      if (e.writeRow) {
        const pvdb::TableDef* def = pvdb::FindSchemaTable(shape.table);
        error = w.PutRow(shape.table, EntryWriter::RowOf(e, shape, *def, alpha));
      }
      // The record is written only when the row succeeded or was skipped.
      if (error.empty() && e.writeRecord) {
        FixedRecord image = EntryWriter::RecordImage(e, shape, e.item, alpha);
        // ApText fields are applied after the image is built, so they overwrite its bytes. A field
        // past the image's end throws out_of_range out of Build.
        for (const auto& [place, text] : e.apTexts) image.Text(place.first, place.second, text);
        error = w.PutRecord(e.item ? "extap" : "ap", image.Bytes());
      }
      if (error.empty()) {
        // Extra fields belong to a profile within the context agency: the entry's, for the
        // writes, and the one before afterwards.
        const std::string agencyBefore = host::ContextValue(host::kChainAgy);
        const bool agency = !e.item && e.kind == kAgency;
        if (!host::SetContext(host::kChainAgy, agency ? Trim(e.number) : Trim(e.agency))) {
          error = "cannot make agency " + e.agency + " the context agency";
        }
        // An agency's key keeps its zeros ("01" is "    01"), while other kinds use the stored
        // form ("01" is "     1").
        const std::string key = agency ? PadLeft(Trim(e.number), kKeyNumberWidth) : StoredCode(e.number, kKeyNumberWidth);
        for (const auto& [code, value, type] : EntryWriter::Extras(e)) {
          if (!error.empty()) break;
          if (!host::PutExtraField(code, type, value, key)) error = "cannot store extra field " + code + " of " + e.name;
        }
        (void)host::SetContext(host::kChainAgy, agencyBefore);
      }
    }
    // The first error ends the build; rows and records written by earlier steps stay.
    if (!error.empty()) return error;
  }
  return {};
}

}  // namespace platform::host::agency
