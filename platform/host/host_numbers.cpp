// File: platform/host/host_numbers.cpp
#include "platform/host/host_numbers.h"

#include "platform/base/text.h"
#include "platform/host/host_context.h"
#include "platform/host/host_files.h"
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

// Reserve: the first number from the stored next one on whose "ap" record is absent.
int Reserve(std::string_view counter, std::string_view fileNum, int width) {
  std::vector<Fields> rows = ReadRecords(StatePath(kNumbersFile));
  int n = StoredNext(rows, counter);
  std::string agency = ContextValue(kCurrentAgency);
  int limit = 1;
  for (int i = 0; i < width; ++i) limit *= 10;
  for (; n < limit; ++n) {
    // Agency codes are two digits with a leading zero ("01"), and their own agency part.
    std::string number = fileNum == "004" ? PadLeft(std::to_string(n), 2, '0') : std::to_string(n);
    std::string key = fileNum == "004" ? ApKey(fileNum, number, number) : ApKey(fileNum, agency, number);
    std::string record;
    if (ReadRecord("ap", key, record) != 0) break;
  }
  StoreNext(rows, counter, n + 1);
  SaveStateTable(kNumbersFile, rows);
  return n;
}

}  // namespace

std::string NextProfileNumber(std::string_view code) {
  std::string fileNum = Trim(code).substr(0, 3);
  if (fileNum == "004") return PadLeft(std::to_string(Reserve(fileNum, fileNum, 2)), 2, '0');
  return PadLeft(std::to_string(Reserve(fileNum, fileNum, 6)), 6, '0');
}

std::string NextClientNumber() { return std::to_string(Reserve(kClientCode, "001", 6)); }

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
