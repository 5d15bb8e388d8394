// File: platform/host/host_numbers.cpp
#include "platform/host/host_numbers.h"

#include <algorithm>
#include <optional>

#include "platform/base/text.h"
#include "platform/host/agency_tables.h"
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
// number in either form a screen may have stored it: the kept characters zero-padded to the
// kind's width ("002", as Create New offers them) or as typed without padding ("2"). A row
// without its record counts: a save would otherwise edit that row.
bool Taken(std::string_view fileNum, int n, int width) {
  const std::string agency = ContextValue(kCurrentAgency);
  for (const std::string& number : {PadLeft(std::to_string(n), static_cast<size_t>(width), '0'), std::to_string(n)}) {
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
  // Six digits, of which the screens keep the last `width` (agencies take the whole text).
  return PadLeft(std::to_string(*n), fileNum == "004" ? 2 : 6, '0');
}

std::string NextClientNumber() {
  std::optional<int> n = Reserve(kClientCode, "001", 6);
  return n ? std::to_string(*n) : std::string();
}

void SetNextNumber(std::string_view code, int next) {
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
