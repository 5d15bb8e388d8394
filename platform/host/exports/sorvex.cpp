// File: platform/host/exports/sorvex.cpp
// libSorvex.so: the name search (host_search.h). A search answers the chosen number, or an
// empty text when the operator cancels (never a null pointer).
#include "platform/host/exports/siblings.h"

#include "platform/host/exports/export_support.h"
#include "platform/host/host_context.h"
#include "platform/host/host_logs.h"
#include "platform/host/host_records.h"
#include "platform/host/host_search.h"

namespace platform::host::api {

using platform::host::exports::Guarded;
using platform::host::exports::Keep;
using platform::host::exports::Text;

namespace {

// Search: the name search over every record of a kind (RunNameSearch), journalled with the
// call's arguments and the number chosen ("" when cancelled).
std::string Search(const char* call, const Fields& arguments, std::string_view caption, std::string_view start,
                   const std::vector<SearchHit>& records) {
  const std::string chosen = RunNameSearch(caption, start, records);
  Fields journal = arguments;
  journal.push_back(chosen);
  WriteJournal(call, journal);
  return chosen;
}

}  // namespace

const char* AlphaSearch(const char* start, const char* code) {
  static std::string slot;
  return Guarded("AlphaSearch", Keep(slot, ""), [&] {
    const std::string c = Text(code);
    const ProfileKind& kind = KindOfCode(c);
    const std::string name = kind.singular;
    const char kindByte = kind.apType;
    const std::string agency = ContextValue(kCurrentAgency);
    return Keep(slot, Search("AlphaSearch", {Text(start), c}, name + " Search", Text(start),
                             FindProfilesByName(c.substr(0, 3), kindByte, agency, "")));
  });
}

const char* ExtAlphaSearch(const char* start, const char* fileNum, const char* parent) {
  static std::string slot;
  return Guarded("ExtAlphaSearch", Keep(slot, ""), [&] {
    std::string name = ExtKindOfFileNum(Text(fileNum)).singular;
    const std::string agency = ContextValue(kCurrentAgency);
    return Keep(slot, Search("ExtAlphaSearch", {Text(start), Text(fileNum), Text(parent)}, name + " Search",
                             Text(start), FindItemsByName(Text(fileNum), agency, Text(parent), "")));
  });
}

}  // namespace platform::host::api
