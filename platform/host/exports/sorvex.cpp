// File: platform/host/exports/sorvex.cpp
// libSorvex.so: the name search. A search answers the chosen number, or an empty text when
// the operator cancels (never a null pointer).
#include "platform/host/exports/siblings.h"

#include "platform/base/text.h"
#include "platform/host/exports/export_support.h"
#include "platform/host/host_dialogs.h"
#include "platform/host/host_logs.h"
#include "platform/host/host_records.h"

namespace platform::host::api {

using platform::host::exports::Guarded;
using platform::host::exports::Keep;
using platform::host::exports::Text;

namespace {

std::string Search(const char* call, const Fields& arguments, std::string_view caption, std::string_view start) {
  DialogAnswer answer = ShowHostDialog("search", caption, "Search for: " + std::string(start), true, start);
  std::string chosen = answer.ok ? platform::base::Trim(answer.text) : std::string();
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
    return Keep(slot, Search("AlphaSearch", {Text(start), c}, name + " Search", Text(start)));
  });
}

const char* ExtAlphaSearch(const char* start, const char* fileNum, const char* parent) {
  static std::string slot;
  return Guarded("ExtAlphaSearch", Keep(slot, ""), [&] {
    std::string name = ExtKindOfFileNum(Text(fileNum)).singular;
    return Keep(slot, Search("ExtAlphaSearch", {Text(start), Text(fileNum), Text(parent)}, name + " Search",
                             Text(start)));
  });
}

}  // namespace platform::host::api
