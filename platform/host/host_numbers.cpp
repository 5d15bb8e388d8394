// File: platform/host/host_numbers.cpp
#include "platform/host/host_numbers.h"

#include <algorithm>
#include <optional>

#include "platform/base/stored_code.h"
#include "platform/base/text.h"
#include "platform/host/agency_tables.h"
#include "platform/host/extra_fields.h"
#include "platform/host/host_context.h"
#include "platform/host/host_files.h"
#include "platform/host/host_logs.h"
#include "platform/host/host_records.h"

namespace platform::host {
namespace {

using platform::base::PadLeft;
using platform::base::Trim;

constexpr std::string_view kNumbersFile = "numbers.txt";
constexpr std::string_view kClientCode = "CLT";
// The agency's next client number, an extra field of the agency kept as six digits (the agency
// screen's "Client Next Number").
constexpr std::string_view kClientCounter = "0040444";
constexpr int64_t kClientLimit = 1000000;

void StoreClientCounter(const std::string& agency, int64_t next) {
  if (!PutAgencyExtraField(agency, kClientCounter, " ", PadLeft(std::to_string(next), 6, '0'), agency)) {
    WriteErrorLine("76", "GetNextCltNum: the next client number of agency " + agency + " cannot be stored");
  }
}

int StoredNext(const std::vector<Fields>& rows, std::string_view code) {
  for (const Fields& row : rows) {
    if (row.size() >= 2 && row[0] == code) return static_cast<int>(platform::base::StrToIntDef(row[1], 1));
  }
  return 1;
}

void StoreNext(std::vector<Fields>& rows, std::string_view code, int next) {
  for (Fields& row : rows) {
    if (row.size() >= 2 && row[0] == code) {
      row[1] = std::to_string(next);
      return;
    }
  }
  rows.push_back({std::string(code), std::to_string(next)});
}

// Taken: true when the "ap" file or the kind's table holds a profile of the kind under the
// number in its stored form ("  2"), or zero-padded as data written before that form was kept
// may hold it ("002"). A row without its record counts: a save would otherwise edit that row.
bool Taken(std::string_view fileNum, int n, int width) {
  const std::string agency = ContextValue(kCurrentAgency);
  const std::string zeroPadded = PadLeft(std::to_string(n), static_cast<size_t>(width), '0');
  const std::string stored =
      fileNum == "004" ? zeroPadded : platform::base::StoredCode(zeroPadded, static_cast<size_t>(width));
  for (const std::string& number : {stored, zeroPadded}) {
    // An agency's record carries its own code as the agency part of its key.
    std::string key = fileNum == "004" ? ApKey(fileNum, number, number) : ApKey(fileNum, agency, number);
    std::string record;
    if (ReadRecord("ap", key, record) == 0 || ProfileRowExists(fileNum, agency, number)) return true;
  }
  return false;
}

// Reserve: the first number from the stored next one that no profile of the kind holds and
// that fits the kind's width; nullopt when the width is used up (the numbers never wrap
// to a shorter text that names another profile).
std::optional<int> Reserve(std::string_view counter, std::string_view fileNum, int width) {
  std::vector<Fields> rows = ReadRecords(StatePath(kNumbersFile));
  int n = std::max(StoredNext(rows, counter), 1);
  int limit = 1;
  for (int i = 0; i < width; ++i) limit *= 10;
  while (n < limit && Taken(fileNum, n, width)) ++n;
  if (n >= limit) {
    WriteErrorLine("76", "GetNextProfileNum: every number of profile type " + std::string(fileNum) + " up to " +
                             std::to_string(limit - 1) + " is taken");
    return std::nullopt;
  }
  StoreNext(rows, counter, n + 1);
  SaveStateTable(kNumbersFile, rows);
  return n;
}

}  // namespace

std::string NextProfileNumber(std::string_view code) {
  const std::string fileNum = Trim(code).substr(0, 3);
  const int width = KindOfFileNum(fileNum).length;
  if (width <= 0) return {};
  std::optional<int> n = Reserve(fileNum, fileNum, width);
  if (!n) return {};
  // Agencies take the whole text, their two-character code. Every other kind keeps the last
  // `width` of six characters: the number in its stored form ("009  3" gives bank "  3").
  if (fileNum == "004") return PadLeft(std::to_string(*n), 2, '0');
  const std::string number = platform::base::StoredCode(std::to_string(*n), static_cast<size_t>(width));
  return (fileNum + "000").substr(0, 6 - number.size()) + number;
}

std::string NextClientNumber() {
  const std::string agency = Trim(ContextValue(kCurrentAgency));
  // The agency's counter, never below a client number on file: a counter that lags behind
  // (clients added by other means) moves up past the highest.
  int64_t n = std::max<int64_t>(platform::base::StrToIntDef(AgencyExtraField(agency, kClientCounter, agency).value_or(""), 1), 1);
  for (const ApProfile& client : ProfileRecords("001", 0, agency)) {
    n = std::max(n, platform::base::StrToIntDef(client.number, 0) + 1);
  }
  while (n < kClientLimit && Taken("001", static_cast<int>(n), 6)) ++n;
  if (n >= kClientLimit) {
    WriteErrorLine("76", "GetNextCltNum: every client number of agency " + agency + " up to " +
                             std::to_string(kClientLimit - 1) + " is taken");
    return {};
  }
  StoreClientCounter(agency, n + 1);
  return std::to_string(n);
}

void SetNextNumber(std::string_view code, int next) {
  if (Trim(code) == kClientCode) {
    StoreClientCounter(Trim(ContextValue(kCurrentAgency)), next);
    return;
  }
  std::vector<Fields> rows = ReadRecords(StatePath(kNumbersFile));
  StoreNext(rows, Trim(code), next);
  SaveStateTable(kNumbersFile, rows);
}

std::string AlphaKey(std::string_view name, char kind) {
  std::string n = Trim(name);
  if (kind == 'P') {
    size_t comma = n.find(',');
    if (comma != std::string::npos) {
      n = Trim(n.substr(0, comma));
    } else {
      size_t space = n.find_last_of(' ');
      if (space != std::string::npos) n = n.substr(space + 1);
    }
  } else if (n.size() > 4 && platform::base::SameText(n.substr(0, 4), "The ")) {
    n = Trim(n.substr(4));
  }
  std::string alpha;
  for (char c : n) {
    if (alpha.size() == 6) break;
    if (platform::base::IsAsciiAlpha(c) || platform::base::IsAsciiDigit(c)) alpha += platform::base::AnsiUpperChar(c);
  }
  return alpha;
}

std::string IncrementAlpha(std::string_view text, int width) {
  std::string s(text);
  bool carry = true;
  for (size_t i = s.size(); i-- > 0 && carry;) {
    char& c = s[i];
    if (c >= '0' && c <= '8') {
      ++c;
      carry = false;
    } else if (c == '9') {
      c = '0';
    } else if ((c >= 'A' && c <= 'Y') || (c >= 'a' && c <= 'y')) {
      ++c;
      carry = false;
    } else if (c == 'Z') {
      c = 'A';
    } else if (c == 'z') {
      c = 'a';
    }
  }
  if (carry) {
    size_t first = s.find_first_not_of(' ');
    char lead = (first != std::string::npos && platform::base::IsAsciiDigit(s[first])) ? '1' : 'A';
    if (first == std::string::npos) {
      s.assign(1, '1');
    } else if (first > 0) {
      s[first - 1] = lead;
    } else {
      s.insert(s.begin(), lead);
    }
  }
  if (width > 0 && s.size() > static_cast<size_t>(width)) s = s.substr(s.size() - static_cast<size_t>(width));
  return s;
}

}  // namespace platform::host
