// File: platform/host/agency_tables.cpp
#include "platform/host/agency_tables.h"

#include <algorithm>
#include <utility>

#include "platform/base/stored_code.h"
#include "platform/base/text.h"
#include "platform/host/host_context.h"
#include "platform/host/host_records.h"
#include "platform/pvdb/errors.h"
#include "platform/pvdb/table.h"

namespace platform::host {
namespace {

using platform::base::PadLeft;
using platform::base::Trim;
using platform::base::TrimRight;

// OpenAgencyTable: a cursor on a table of the database the index file names as "riskdb".
void OpenAgencyTable(platform::pvdb::TPvTable& table, std::string_view name) {
  // The database is whatever folder the index file's "riskdb" entry names; the cursor is opened
  // here, so callers can Locate on it at once.
  table.SetDatabaseName(IndexEntry("riskdb"));
  table.SetTableName(name);
  table.Open();
}

// The agency trimmed, then padded on the left to kAgencyCodeWidth, so " 1", "1" and "1 " find the
// same AgyCode.
std::string Agency2(std::string_view agency) { return PadLeft(Trim(agency), platform::base::kAgencyCodeWidth); }

// ApClientField: a field of the client's "ap" records (sequence "00" address, "01" phone).
std::optional<std::string> ApClientField(std::string_view agency, std::string_view client, std::string_view field) {
  struct Place {
    const char* field;
    const char* seq;
    size_t offset, width;
  };
  // Each field's "ap" record sequence, byte offset and width; Zip also reads a 4-byte extension at
  // offset 122.
  static constexpr Place kPlaces[] = {
      {"Name", "00", 25, 25},  {"Address1", "00", 51, 25}, {"Address2", "00", 76, 25}, {"City", "00", 101, 14},
      {"State", "00", 115, 2}, {"Zip", "00", 117, 5},      {"Phone1", "01", 27, 10},
  };
  for (const Place& place : kPlaces) {
    if (!platform::base::SameText(place.field, field)) continue;
    std::string record;
    // Each field reads its own record, keyed with file number "001"; any nonzero read result
    // counts as no such client.
    if (ReadRecord("ap", ApKey("001", agency, client, place.seq), record) != 0) return std::nullopt;
    // A record too short for the field gives nullopt instead of an out-of-range substr.
    if (record.size() < place.offset + place.width) return std::nullopt;
    auto text = [&](size_t offset, size_t width) {
      std::string s = record.substr(offset, width);
      // Text ends at the first NUL; when there is none, find gives npos and min keeps the whole
      // slice.
      s.resize(std::min(s.size(), s.find('\0')));
      return TrimRight(s);
    };
    std::string value = text(place.offset, place.width);
    // A non-blank extension is joined with a hyphen: "62704" and "1234" give "62704-1234".
    if (std::string_view(place.field) == "Zip" && !text(122, 4).empty()) value += "-" + text(122, 4);
    return value;
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> ClientField(std::string_view agency, std::string_view client, std::string_view field) {
  platform::pvdb::TPvTable customers("hostCustomer");
  OpenAgencyTable(customers, "Customer");
  // The client number is matched in its stored form at kItemCodeWidth, so "17" and "    17" find
  // the same row.
  if (customers.Locate("AgyCode;Number", {Agency2(agency), platform::base::StoredCode(client, platform::base::kItemCodeWidth)})) {
    platform::pvdb::TPvField* column = customers.FindField(Trim(field));
    // A Customer row without that column gives nullopt; the "ap" records are read only when there
    // is no row.
    if (column == nullptr) return std::nullopt;
    return TrimRight(column->AsString());
  }
  return ApClientField(agency, client, Trim(field));
}

void PutSubclass(std::string_view agency, std::string_view cls, std::string_view subclass, std::string_view name) {
  platform::pvdb::TPvTable rows("hostSubClass");
  OpenAgencyTable(rows, "SubClass");
  const std::string number = platform::base::StoredCode(subclass, platform::base::kItemCodeWidth);
  const std::string parent = platform::base::StoredCode(cls, platform::base::kProfileCodeWidth);
  // The row is found on all three key columns: an existing row is edited, otherwise a new one gets
  // its key columns, and either way Name is set and posted.
  if (rows.Locate("AgyCode;ClsNum;Number", {Agency2(agency), parent, number})) {
    rows.Edit();
  } else {
    rows.Insert();
    rows.FieldByName("AgyCode").SetAsString(Agency2(agency));
    rows.FieldByName("ClsNum").SetAsString(parent);
    rows.FieldByName("Number").SetAsString(number);
  }
  rows.FieldByName("Name").SetAsString(name);
  rows.Post();
}

bool DeleteSubclass(std::string_view agency, std::string_view cls, std::string_view subclass) {
  platform::pvdb::TPvTable rows("hostSubClass");
  OpenAgencyTable(rows, "SubClass");
  if (!rows.Locate("AgyCode;ClsNum;Number", {Agency2(agency), platform::base::StoredCode(cls, platform::base::kProfileCodeWidth), platform::base::StoredCode(subclass, platform::base::kItemCodeWidth)})) {
    return false;
  }
  rows.Delete();
  return true;
}

// ProfileRowName: the name of a profile's row ("AgencyName" of an agency, "Name" of the
// others, trailing blanks dropped); nullopt when no table of the type holds the row. Raises
// pvdb's EPvDatabaseError when the database cannot be read.
std::optional<std::string> ProfileRowName(std::string_view fileNum, std::string_view agency, std::string_view number) {
  struct ProfileTable {
    std::string_view fileNum, table;
  };
  // "003" appears twice: when Company has no such row, the loop goes on to Vendor.
  static constexpr ProfileTable kTables[] = {
      {"001", "Customer"},   {"002", "Producer"}, {"003", "Company"}, {"003", "Vendor"}, {"004", "Agency"},
      {"005", "Department"}, {"006", "ClassTypes"}, {"007", "Trans"}, {"008", "GLCodes"}, {"009", "Bank"},
  };
  for (const ProfileTable& t : kTables) {
    if (t.fileNum != Trim(fileNum)) continue;
    platform::pvdb::TPvTable rows("hostProfiles");
    OpenAgencyTable(rows, t.table);
    // Agency rows are keyed by AgyCode alone, and number is the agency's own code; no other "004"
    // entry follows, so a miss ends in nullopt.
    if (t.fileNum == "004") {
      if (rows.Locate("AgyCode", {Agency2(number)})) return TrimRight(rows.FieldByName("AgencyName").AsString());
      continue;
    }
    // The number is padded to the width of that table's own Number column, so each table is
    // matched in its stored form.
    const int width = rows.Definition().FindColumn("Number")->width;
    if (rows.Locate("AgyCode;Number",
                    {Agency2(agency), platform::base::StoredCode(number, static_cast<size_t>(width))})) {
      return TrimRight(rows.FieldByName("Name").AsString());
    }
  }
  return std::nullopt;
}

bool ProfileRowExists(std::string_view fileNum, std::string_view agency, std::string_view number) {
  try {
    return ProfileRowName(fileNum, agency, number).has_value();
  } catch (const platform::pvdb::EPvDatabaseError&) {
    // Only pvdb's database error is turned into false; any other exception still reaches the
    // caller.
    return false;  // no database: the "ap" file alone tells what is taken
  }
}

uint8_t SubGLApType(std::string_view glCode) {
  platform::pvdb::TPvTable accounts("hostGLCodes");
  OpenAgencyTable(accounts, "GLCodes");
  // The account is looked up under the agency the host context holds as current, not one the
  // caller passes.
  if (!accounts.Locate("AgyCode;Number", {Agency2(ContextValue(kCurrentAgency)), platform::base::StoredCode(glCode, platform::base::kGLCodeWidth)})) {
    return kAtInvalid;
  }
  const std::string type = Trim(accounts.FieldByName("SubAcctType").AsString());
  // SubAcctType codes mapped to TApType numbers; "000" and any code not listed fall through to
  // kAtInvalid.
  static constexpr std::pair<std::string_view, uint8_t> kTypes[] = {
      {"001", 0}, {"002", 1}, {"003", 3}, {"006", 7}, {"007", 8}, {"009", 10},  // atClient .. atBank
  };
  for (const auto& [code, apType] : kTypes) {
    if (type == code) return apType;
  }
  return kAtInvalid;
}

}  // namespace platform::host
