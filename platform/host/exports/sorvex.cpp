// File: platform/host/exports/sorvex.cpp
// libSorvex.so: the name search. A search answers the chosen number, or an empty text when
// the operator cancels (never a null pointer).
#include "platform/host/exports/siblings.h"

#include "platform/base/text.h"
#include "platform/host/exports/export_support.h"
#include "platform/host/host_context.h"
#include "platform/host/host_dialogs.h"
#include "platform/host/host_logs.h"
#include "platform/host/host_records.h"

namespace platform::host::api {

using platform::host::exports::Guarded;
using platform::host::exports::Keep;
using platform::host::exports::Text;

namespace {

// SameNumber: two numbers alike however they are typed ("7", "007", " 7").
bool SameNumber(std::string_view a, std::string_view b) {
  const std::string x = platform::base::Trim(a);
  const std::string y = platform::base::Trim(b);
  int64_t m = 0;
  int64_t n = 0;
  auto digits = [](const std::string& t) {
    return !t.empty() && t.find_first_not_of("0123456789") == std::string::npos;
  };
  if (digits(x) && digits(y) && platform::base::TryStrToInt(x, m) && platform::base::TryStrToInt(y, n)) return m == n;
  return platform::base::SameText(x, y);
}

// Search: the name search: the records whose name or alpha code starts with the start text
// are listed and the first one's number offered. The answer is the number typed when it
// names a record of the kind (listed or not), else the line chosen; empty when it names
// none, or the person cancels. find(start) lists the records of a start text.
template <typename Find>
std::string Search(const char* call, const Fields& arguments, std::string_view caption, std::string_view start,
                   Find find) {
  const std::vector<SearchHit> hits = find(start);
  std::vector<std::string> lines;
  for (const SearchHit& hit : hits) lines.push_back(platform::base::PadLeft(hit.number, 6) + "  " + hit.name);
  const std::string prompt = hits.empty() ? "Nothing matches \"" + std::string(start) + "\""
                                          : "Search for: " + std::string(start);
  DialogAnswer answer =
      ShowHostDialog("search", caption, prompt, true, hits.empty() ? std::string() : hits.front().number, lines);
  std::string chosen;
  if (answer.ok && answer.itemIndex >= 0 && static_cast<size_t>(answer.itemIndex) < hits.size()) {
    chosen = hits[static_cast<size_t>(answer.itemIndex)].number;
  } else if (answer.ok && !platform::base::Trim(answer.text).empty()) {
    for (const SearchHit& hit : find("")) {
      if (SameNumber(hit.number, answer.text)) chosen = hit.number;
    }
  }
  Fields journal = arguments;
  journal.push_back(chosen);
  WriteJournal(call, journal);
  return chosen;
}

}  // namespace

const char* AlphaSearch(const char* start, const char* code) {
  static std::string slot;
  return Guarded("AlphaSearch", Keep(slot, ""), [&] {
    std::string c = Text(code);
    std::string name = KindOfFileNum(c.substr(0, 3)).singular;
    if (c == "003C") name = "Company";
    if (c == "003V") name = "Vendor";
    const char kindByte = c.size() > 3 ? c[3] : 0;
    const std::string agency = ContextValue(kCurrentAgency);
    return Keep(slot, Search("AlphaSearch", {Text(start), c}, name + " Search", Text(start), [&](std::string_view s) {
                  return FindProfilesByName(c.substr(0, 3), kindByte, agency, s);
                }));
  });
}

const char* ExtAlphaSearch(const char* start, const char* fileNum, const char* parent) {
  static std::string slot;
  return Guarded("ExtAlphaSearch", Keep(slot, ""), [&] {
    std::string name = ExtKindOfFileNum(Text(fileNum)).singular;
    const std::string agency = ContextValue(kCurrentAgency);
    return Keep(slot, Search("ExtAlphaSearch", {Text(start), Text(fileNum), Text(parent)}, name + " Search",
                             Text(start), [&](std::string_view s) {
                               return FindItemsByName(Text(fileNum), agency, Text(parent), s);
                             }));
  });
}

}  // namespace platform::host::api
