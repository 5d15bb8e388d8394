// File: platform/host/corvane_host_main.cpp
// corvane-host: the stand-in host's control command, for tests, scripts and the demo. It
// works on the machine CORVANE_MACHINE names and the product root CORVANE_HOST_ROOT.
//
//   corvane-host seed                        the two sample agencies (testkit/agency), index and settings files
//   corvane-host show                        the context and the index file
//   corvane-host set <key> <value>           a context value (Agency, ChainAgy, ChainOpr, ...)
//   corvane-host rights <agency> <item> <r>  rights as "DEAV" letters, "-" for refused
//   corvane-host rights default <r>          rights of items without a row of their own
//   corvane-host answer <kind> ok|cancel [t] queues an answer for the next dialog of a kind
//   corvane-host index <key> <path>          an index-file entry
//   corvane-host audit|extlog|debug|errors|journal|fields   what the host was told
//   corvane-host clear-logs                  empties the logs
#include <cstdio>
#include <string>
#include <vector>

#include "platform/base/text.h"
#include "platform/host/host.h"
#include "testkit/agency/sample_agency.h"

namespace {

namespace host = platform::host;
using platform::base::AnsiToUtf8;

void Print(const std::string& ansi) { std::printf("%s\n", AnsiToUtf8(ansi).c_str()); }

void PrintRecords(const std::vector<host::Fields>& records) {
  for (const host::Fields& record : records) Print(host::JoinFields(record));
}

int Usage() {
  std::fprintf(stderr,
               "usage: corvane-host seed | show | set <key> <value> | rights <agency> <item> <DEAV> |\n"
               "       rights default <DEAV> | answer <kind> ok|cancel [text] | index <key> <path> |\n"
               "       audit | extlog | debug | errors | journal | fields | clear-logs\n");
  return 2;
}

int Run(const std::vector<std::string>& args) {
  if (args.empty()) return Usage();
  const std::string& command = args[0];
  if (command == "seed" && args.size() == 1) {
    if (std::string error = testkit::SeedSampleData(); !error.empty()) {
      std::fprintf(stderr, "corvane-host: %s\n", AnsiToUtf8(error).c_str());
      return 1;
    }
    return 0;
  }
  if (command == "show" && args.size() == 1) {
    for (std::string_view key : {host::kCurrentAgency, host::kChainAgy, host::kChainAgyType, host::kChainClt,
                                 host::kChainCmp, host::kChainOpr, host::kChainPrd, host::kPrinterDevice}) {
      Print(std::string(key) + "=" + host::ContextValue(key));
    }
    Print("IndexFile=" + host::IndexFilePath());
    for (const auto& [key, path] : host::IndexEntries()) Print("  " + key + "=" + path);
    return 0;
  }
  if (command == "set" && args.size() == 3) {
    host::SetContext(args[1], args[2]);
    return 0;
  }
  if (command == "rights" && (args.size() == 3 || args.size() == 4)) {
    auto rights = host::ParseRights(args.back());
    if (!rights) {
      std::fprintf(stderr, "corvane-host: rights are four letters D, E, A, V or '-' (\"-EAV\")\n");
      return 2;
    }
    if (args.size() == 3 && args[1] == "default") {
      host::SetDefaultRights(*rights);
    } else if (args.size() == 4) {
      host::SetRights(args[1], args[2], *rights);
    } else {
      return Usage();
    }
    return 0;
  }
  if (command == "answer" && (args.size() == 3 || args.size() == 4)) {
    bool ok = platform::base::SameText(args[2], "ok");
    if (!ok && !platform::base::SameText(args[2], "cancel")) return Usage();
    host::QueueAnswer(args[1], ok, args.size() == 4 ? args[3] : "");
    return 0;
  }
  if (command == "index" && args.size() == 3) {
    if (int16_t status = host::SetIndexEntry(args[1], args[2])) {
      std::fprintf(stderr, "corvane-host: %s\n", host::StatusText(status).c_str());
      return 1;
    }
    return 0;
  }
  if (command == "audit" && args.size() == 1) {
    for (const host::AuditRecord& r : host::ReadAuditTrail()) {
      Print(host::JoinFields({r.time, std::to_string(r.action), std::to_string(r.kind), std::to_string(r.third), r.key,
                              r.key2, r.text}));
    }
    return 0;
  }
  if (command == "extlog" && args.size() == 1) {
    PrintRecords(host::ReadExtendedLog());
    return 0;
  }
  if (command == "journal" && args.size() == 1) {
    PrintRecords(host::ReadJournal());
    return 0;
  }
  if ((command == "debug" || command == "errors") && args.size() == 1) {
    for (const std::string& line : command == "debug" ? host::ReadDebugLog() : host::ReadErrorLog()) Print(line);
    return 0;
  }
  if (command == "fields" && args.size() == 1) {
    for (const host::ExtraField& f : host::ExtraFields()) {
      Print(host::JoinFields({f.fieldCode, f.agency, f.key, f.type, host::ShownValue(f.fieldCode, f.value)}));
    }
    return 0;
  }
  if (command == "clear-logs" && args.size() == 1) {
    host::ClearLogs();
    return 0;
  }
  return Usage();
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.push_back(platform::base::Utf8ToAnsi(argv[i]));
  try {
    return Run(args);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "corvane-host: %s\n", e.what());
    return 1;
  }
}
