// File: platform/host/extra_fields.cpp
#include "platform/host/extra_fields.h"

#include <algorithm>
#include <span>

#include "platform/base/text.h"
#include "platform/host/host_context.h"
#include "platform/host/host_files.h"

namespace platform::host {
namespace {

using platform::base::Trim;

constexpr std::string_view kFieldsFile = "dbdefn2.txt";

// Upsert: replaces the value (last field) of the row whose leading key fields match, else
// adds the row; false when the table could not be saved (it keeps what it held).
bool Upsert(std::string_view name, const Fields& keyFields, const Fields& rest) {
  std::vector<Fields> rows = ReadRecords(StatePath(name));
  Fields row = keyFields;
  row.insert(row.end(), rest.begin(), rest.end());
  const auto same = std::find_if(rows.begin(), rows.end(), [&](const Fields& existing) {
    return existing.size() == row.size() && std::equal(keyFields.begin(), keyFields.end(), existing.begin());
  });
  if (same != rows.end()) {
    *same = row;
  } else {
    rows.push_back(row);
  }
  return SaveStateTable(name, rows);
}

std::optional<Fields> Find(std::string_view name, const Fields& keyFields) {
  for (const Fields& row : ReadRecords(StatePath(name))) {
    if (row.size() > keyFields.size() && std::equal(keyFields.begin(), keyFields.end(), row.begin())) return row;
  }
  return std::nullopt;
}

bool IsFieldCode(std::string_view code) {
  if (code.size() != 7) return false;
  for (char c : code) {
    if (!platform::base::IsAsciiDigit(c)) return false;
  }
  return true;
}

}  // namespace

std::string ContextKeyFor(std::string_view fieldCode) {
  std::string_view type = fieldCode.substr(0, 3);
  if (type == "001") return Trim(ContextValue(kChainClt));
  if (type == "002") return Trim(ContextValue(kChainPrd));
  if (type == "003") return Trim(ContextValue(kChainCmp));
  if (type == "004") return Trim(ContextValue(kChainAgy));
  return "";
}

bool PutExtraField(std::string_view fieldCode, std::string_view type, std::string_view value, std::string_view key) {
  std::string k = Trim(key);
  if (k.empty()) k = ContextKeyFor(Trim(fieldCode));
  return PutAgencyExtraField(ContextValue(kChainAgy), fieldCode, type, value, k);
}

std::optional<std::string> GetExtraField(std::string_view fieldCode, std::string_view key) {
  std::string k = Trim(key);
  if (k.empty()) k = ContextKeyFor(Trim(fieldCode));
  return AgencyExtraField(ContextValue(kChainAgy), fieldCode, k);
}

bool PutAgencyExtraField(std::string_view agency, std::string_view fieldCode, std::string_view type,
                         std::string_view value, std::string_view key) {
  std::string code = Trim(fieldCode);
  std::string k = Trim(key);
  if (!IsFieldCode(code) || k.empty()) return false;
  return Upsert(kFieldsFile, {code, Trim(agency), k}, {std::string(type), std::string(value)});
}

std::optional<std::string> AgencyExtraField(std::string_view agency, std::string_view fieldCode,
                                            std::string_view key) {
  auto row = Find(kFieldsFile, {Trim(fieldCode), Trim(agency), Trim(key)});
  if (!row || row->size() < 5) return std::nullopt;
  return (*row)[4];
}

std::vector<ExtraField> ExtraFields() {
  std::vector<ExtraField> fields;
  for (const Fields& row : ReadRecords(StatePath(kFieldsFile))) {
    if (row.size() >= 5) fields.push_back({row[0], row[1], row[2], row[3], row[4]});
  }
  return fields;
}

namespace {

// The fields whose values are secrets: passwords, and the social security and Federal ID
// numbers (or parts of them).
constexpr std::string_view kPasswordFields[] = {
    "0020202",  // producer (operator) password
};
constexpr std::string_view kTaxNumberFields[] = {
    "0030211",  // vendor Federal ID, characters 1 and 2
    "0030212",  // vendor Federal ID, characters 4 to 10
    "0030240",  // vendor 1099 SSN
    "0040130",  // agency Federal ID
};

bool Listed(std::string_view fieldCode, std::span<const std::string_view> codes) {
  const std::string code = Trim(fieldCode);
  return std::find(codes.begin(), codes.end(), code) != codes.end();
}

}  // namespace

bool IsSecretField(std::string_view fieldCode) {
  return Listed(fieldCode, kPasswordFields) || Listed(fieldCode, kTaxNumberFields);
}

std::string ShownValue(std::string_view fieldCode, std::string_view value) {
  if (value.empty() || !IsSecretField(fieldCode)) return std::string(value);
  // A tax number may show its last four characters, and only when more than those are hidden.
  const bool showTail = Listed(fieldCode, kTaxNumberFields) && value.size() > 4;
  return "*****" + std::string(showTail ? value.substr(value.size() - 4) : std::string_view());
}

}  // namespace platform::host
