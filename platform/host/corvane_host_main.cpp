// File: platform/host/corvane_host_main.cpp
// corvane-host: the stand-in host's control command, for tests, scripts and the demo. It
// works on the machine CORVANE_MACHINE names and the product root CORVANE_HOST_ROOT.
//
//   corvane-host seed [--reset]              the two sample agencies (platform/host/agency), index and settings
//                                            files; refused where data is held already, unless --reset
//   corvane-host show                        the context and the index file
//   corvane-host set <key> <value>           a context value (Agency, ChainAgy, ChainOpr, ...)
//   corvane-host rights <agency> <item> <r>  rights as "DEAV" letters, "-" for refused
//   corvane-host rights default <r>          rights of items without a row of their own
//   corvane-host answer <kind> ok|cancel [t] queues an answer for the next dialog of a kind
//   corvane-host index <key> <path>          an index-file entry
//   corvane-host audit|extlog|debug|errors|journal|fields   what the host was told
//   corvane-host printed                     the printed reports (PDFs in <root>\print)
//   corvane-host clear-logs                  empties the logs
//   corvane-host open <export> [arg...]      a profile screen, as the main program opens it
//   corvane-host print-checks <bank> <number> the check run's Print Checks dialog
//   corvane-host --help                      the syntax, explained
//
// Arguments are UTF-8; one the system's 8-bit code page cannot hold, or one holding a control
// character or line break, is refused before anything is done, as is an unknown context key.
// Exit codes: 0 done, 1 the command failed, 2 a usage error or a refused argument.
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/text.h"
#include "platform/host/host.h"
#include "platform/host/open_export.h"
#include "platform/winenv/machine.h"
#include "platform/host/agency/sample_agency.h"

namespace {

namespace host = platform::host;
using platform::base::AnsiToUtf8;

// Converts the 8-bit text the host keeps back to UTF-8, so the output uses the same encoding as
// the arguments. Each call writes exactly one line.
void Print(const std::string& ansi) { std::printf("%s\n", AnsiToUtf8(ansi).c_str()); }

// Prints one line per record, with the record's fields joined by host::JoinFields. An empty list
// prints nothing.
void PrintRecords(const std::vector<host::Fields>& records) {
  for (const host::Fields& record : records) Print(host::JoinFields(record));
}

// The short syntax. It goes to standard error on every usage error, and to standard output ahead
// of kHelp for --help. It must be kept in step with the argument counts that Run accepts.
constexpr const char* kUsage =
    "usage: corvane-host seed [--reset] | show | set <key> <value> | rights <agency> <item> <DEAV> |\n"
    "       rights default <DEAV> | answer <kind> ok|cancel [text] | index <key> <path> |\n"
    "       audit | extlog | debug | errors | journal | fields | printed | clear-logs |\n"
    "       open <export> [arg...] | print-checks <bank> <number> | --help\n";

// The long explanation, printed only when --help, -h or help is the sole argument. main follows it
// with the list of exports from host::OpenExportsHelp.
constexpr const char* kHelp =
    "\n"
    "The main program's stand-in, on the machine that CORVANE_MACHINE names (default\n"
    "$XDG_DATA_HOME/corvane/machine, else ~/.local/share/corvane/machine), with the product\n"
    "root CORVANE_HOST_ROOT (a Windows path; default C:\\ORLENNE): its state lies in\n"
    "<root>\\data\\host, its index and settings files in <root>\\programs.\n"
    "\n"
    "  seed                 writes the two sample agencies (01 and 02: tables, \"ap\" and\n"
    "                       \"extap\" records), the index file and the settings file; refused\n"
    "                       (exit code 1, nothing changed) where the product root holds data\n"
    "  seed --reset         first removes the product root's data (the index and settings\n"
    "                       files, <root>\\DATA with the host's state and logs, the printed\n"
    "                       reports), says what it removed, then seeds\n"
    "  show                 prints the context values and the index file's entries\n"
    "  set <key> <value>    sets a context value; the keys: Agency (the current agency),\n"
    "                       ChainAgy, ChainAgyType, ChainClt, ChainCmp, ChainOpr (the operator),\n"
    "                       ChainPrd, ChainPrdSec, IndexFile, PrinterDevice, PrinterDriver,\n"
    "                       PrinterPort, ContactKeywords, CheckReportDigit, CheckAskFlag\n"
    "  rights <agency> <item> <rights>\n"
    "                       an operator's rights for a security item (\"502\"): four letters in\n"
    "                       the order D (delete), E (edit), A (add), V (view), each \"-\" when\n"
    "                       refused: \"DEAV\" all, \"-EAV\" no delete, \"---V\" view only\n"
    "  rights default <rights>\n"
    "                       the rights of items without a row of their own\n"
    "  answer <kind> ok|cancel [text]\n"
    "                       queues the answer of the next host dialog of a kind: search,\n"
    "                       password, history, schedule, mail, message, signature, profile,\n"
    "                       commission, printer, enroll, fatal; text is what the\n"
    "                       dialog's answer field holds (a password; for a search the\n"
    "                       number, name or alpha code typed before OK)\n"
    "  index <key> <path>   an entry of the index file (ap, extap, riskdb, sqlname, ...)\n"
    "  audit, extlog, debug, errors, journal, fields\n"
    "                       print what the host was told: audit records, extended-log lines,\n"
    "                       debug and error logs, its journal of calls, extra fields\n"
    "                       (passwords, SSNs and Federal IDs masked: \"*****\" and at most\n"
    "                       the last four characters)\n"
    "  printed              lists the printed reports (PDFs in <root>\\print)\n"
    "  clear-logs           empties the logs\n"
    "  open <export> [arg...]\n"
    "                       loads Tellary.dll (libTellary.so) and calls a profile screen's\n"
    "                       export as the main program does: each text in a buffer of seven\n"
    "                       bytes (at most six characters: \"  1\" is bank 1), a type as one\n"
    "                       character; the screen runs as machine.ini [Machine] UIMode says\n"
    "                       (terminal: the person at this terminal; window: in windows on\n"
    "                       the display; else unattended). Prints the export's result and\n"
    "                       what it copied back; the exports are listed below\n"
    "  print-checks <bank> <number>\n"
    "                       loads checks.dll (libchecks.so) and shows its Print Checks dialog\n"
    "                       on the bank and check number, as the main program does, over the\n"
    "                       check register (checks.txt); says where the printed PDF is;\n"
    "                       exits 1, listing them, when its run logged errors (a report\n"
    "                       that could not be saved, checks left out; what failed after\n"
    "                       the report stood is told after it). A check run a crash or a\n"
    "                       kill ended is settled first: its checks get their flags back\n"
    "\n"
    "Arguments are UTF-8 and must fit the system's 8-bit code page (Windows-1252); control\n"
    "characters and line breaks are refused.\n"
    "Exit codes: 0 done; 1 the command failed (or the machine cannot be used); 2 a usage\n"
    "error or a refused argument. Nothing is changed when an argument is refused.\n";

// Every malformed request ends here. It prints the syntax and returns 2, the exit code the test
// expects for "no-such-command".
int Usage() {
  std::fputs(kUsage, stderr);
  std::fputs("(corvane-host --help explains them)\n", stderr);
  return 2;
}

// Used only for arguments rejected before any work is done. The claim that nothing was changed
// holds because every caller returns before a write.
int Refuse(const std::string& why) {
  std::fprintf(stderr, "corvane-host: %s; nothing was changed\n", why.c_str());
  return 2;
}

// Writes: the commands that change the machine (the logs included).
bool Writes(const std::string& command) {
  // main asks host::StateWriteProblem only for the commands listed here. A writing command left
  // out would reach its own writes and fail there, without the one-line message. Read-only
  // commands such as audit keep working on an unwritable machine.
  for (std::string_view writer : {"seed", "set", "rights", "answer", "index", "clear-logs", "open", "print-checks"}) {
    if (command == writer) return true;
  }
  return false;
}

// Dispatches on the first argument together with the argument count. A known command with the
// wrong count matches no branch and falls through to Usage, so "seed --again" exits 2. The
// arguments arrive already converted to the 8-bit code page.
int Run(const std::vector<std::string>& args) {
  if (args.empty()) return Usage();
  const std::string& command = args[0];
  // seed is accepted only on its own or with exactly "--reset"; anything else after seed reaches
  // Usage.
  if (command == "seed" && (args.size() == 1 || (args.size() == 2 && args[1] == "--reset"))) {
    namespace agency = platform::host::agency;
    // With --reset, the data is removed first and the held-data check is skipped. Seeding then
    // goes on below, exactly as on an empty root.
    if (args.size() == 2) {
      std::vector<std::string> removed;
      const std::string error = agency::ResetSampleData(removed);
      std::string said;
      // Joins the removed paths with ", ". For example, the index file then DATA gives
      // "<root>\programs\orlfiles.ndx, <root>\DATA", the shape the reset test matches.
      for (const std::string& path : removed) said += (said.empty() ? "" : ", ") + path;
      // A failed reset still names the paths it removed before it failed, so the partial state is
      // visible. It exits 1 without trying to seed.
      if (!error.empty()) {
        std::fprintf(stderr, "corvane-host: %s%s%s\n", AnsiToUtf8(error).c_str(), said.empty() ? "" : "; removed before: ",
                     AnsiToUtf8(said).c_str());
        return 1;
      }
      // An empty removed list means the root held nothing, and the wording says so instead of
      // printing an empty list.
      Print("reset " + host::HostRoot() + ": removed " + (said.empty() ? std::string("nothing (it held no data)") : said));
    } else if (const std::string held = agency::HeldData(); !held.empty()) {
      std::fprintf(stderr,
                   "corvane-host: %s already holds data (%s); nothing was changed (corvane-host seed --reset "
                   "replaces it with the sample)\n",
                   AnsiToUtf8(host::HostRoot()).c_str(), AnsiToUtf8(held).c_str());
      return 1;
    }
    // Reached both by a plain seed on an empty root and after a successful reset. On failure the
    // "seeded" line is not printed.
    if (std::string error = agency::SeedSampleData(); !error.empty()) {
      std::fprintf(stderr, "corvane-host: %s\n", AnsiToUtf8(error).c_str());
      return 1;
    }
    Print("seeded agencies 01 and 02 in " + host::HostRoot());
    return 0;
  }
  if (command == "show" && args.size() == 1) {
    // show prints only these eight context keys, fewer than set accepts. It then prints the index
    // file's path and each entry, indented two spaces.
    for (std::string_view key : {host::kCurrentAgency, host::kChainAgy, host::kChainAgyType, host::kChainClt,
                                 host::kChainCmp, host::kChainOpr, host::kChainPrd, host::kPrinterDevice}) {
      Print(std::string(key) + "=" + host::ContextValue(key));
    }
    Print("IndexFile=" + host::IndexFilePath());
    for (const auto& [key, path] : host::IndexEntries()) Print("  " + key + "=" + path);
    return 0;
  }
  if (command == "set" && args.size() == 3) {
    // An unknown key is refused with exit 2 before anything is saved. A known key whose save fails
    // exits 1.
    if (host::ContextKey(args[1]).empty()) {
      return Refuse("\"" + AnsiToUtf8(args[1]) + "\" is not a context key (corvane-host --help lists them)");
    }
    return host::SetContext(args[1], args[2]) ? 0 : 1;
  }
  if (command == "rights" && (args.size() == 3 || args.size() == 4)) {
    // The rights text is always the last argument, so it is parsed before the form is known. Bad
    // letters such as "ABCD" exit 2 in either form. For example, "-EAV" parses to Rights{false,
    // true, true, true}: delete refused, the rest granted.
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
    // Anything other than ok or cancel is a usage error. Without a fourth argument, the queued
    // answer carries empty text.
    bool ok = platform::base::SameText(args[2], "ok");
    if (!ok && !platform::base::SameText(args[2], "cancel")) return Usage();
    host::QueueAnswer(args[1], ok, args.size() == 4 ? args[3] : "");
    return 0;
  }
  if (command == "index" && args.size() == 3) {
    // A nonzero status means the entry was not set. Its text goes to standard error and the
    // command exits 1.
    if (int16_t status = host::SetIndexEntry(args[1], args[2])) {
      std::fprintf(stderr, "corvane-host: %s\n", host::StatusText(status).c_str());
      return 1;
    }
    return 0;
  }
  if (command == "audit" && args.size() == 1) {
    // Each record prints as one line: time, action, kind, third, both keys, then the text, joined
    // like other records. The test finds "8\t129\t1\t     2\t     2\tBank added" in this output.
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
    // debug and errors share one branch; the conditional picks which log is read, and each line is
    // printed unchanged.
    for (const std::string& line : command == "debug" ? host::ReadDebugLog() : host::ReadErrorLog()) Print(line);
    return 0;
  }
  if (command == "fields" && args.size() == 1) {
    for (const host::ExtraField& f : host::ExtraFields()) {
      // Each value is passed through ShownValue with its field code, so that values the help says
      // are masked appear masked.
      Print(host::JoinFields({f.fieldCode, f.agency, f.key, f.type, host::ShownValue(f.fieldCode, f.value)}));
    }
    return 0;
  }
  if (command == "printed" && args.size() == 1) {
    for (const std::string& path : host::PrintedReports()) Print(path);
    return 0;
  }
  // open takes an export name and any number of further arguments; print-checks takes exactly a
  // bank and a number. Both produce an OpenOutcome, reported below in the same way.
  if ((command == "open" && args.size() >= 2) || (command == "print-checks" && args.size() == 3)) {
    const bool open = command == "open";
    const host::OpenOutcome opened =
        open ? host::OpenExport(args[1], {args.begin() + 2, args.end()}) : host::PrintChecks(args[1], args[2], [](const std::string& line) { Print(line); });
    // A nonzero exit code from the outcome becomes the command's own exit code, with its error on
    // standard error. The result and copied-back values are not printed in that case.
    if (opened.exitCode != 0) {
      std::fprintf(stderr, "corvane-host: %s\n", AnsiToUtf8(opened.error).c_str());
      return opened.exitCode;
    }
    // The result line names the export for open and fPrintChecks for print-checks. Each value
    // copied back follows, indented two spaces.
    Print((open ? args[1] : std::string("fPrintChecks")) + " returned " + std::to_string(opened.result));
    for (const std::string& copied : opened.copiedBack) Print("  " + copied);
    return 0;
  }
  if (command == "clear-logs" && args.size() == 1) {
    host::ClearLogs();
    return 0;
  }
  // Unknown commands, and known ones with a wrong argument count, end here with exit 2.
  return Usage();
}

}  // namespace

// Help is handled first, then every argument is converted and checked, then the machine is
// checked, and only then does Run go ahead. Help is matched before any of these checks, so it
// works even on an unusable machine.
int main(int argc, char** argv) {
  if (argc == 2 && (std::string_view(argv[1]) == "--help" || std::string_view(argv[1]) == "-h" ||
                    std::string_view(argv[1]) == "help")) {
    std::fputs(kUsage, stdout);
    std::fputs(kHelp, stdout);
    std::printf("\nThe exports that open calls, with the arguments a caller gives:\n%s",
                host::OpenExportsHelp().c_str());
    return 0;
  }
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) {
    std::string ansi, unheld;
    // Each argument must convert exactly to the 8-bit code page. The first one that holds a
    // character the code page lacks refuses the whole command with exit 2, before the machine is
    // touched.
    if (!platform::base::Utf8ToAnsiExact(argv[i], ansi, &unheld)) {
      return Refuse(platform::base::UnheldCharacterText(unheld));
    }
    // The check runs on the converted text. i counts from 1, so "argument 2" is the second word
    // after the program name.
    if (host::HasControlCharacter(ansi)) {
      return Refuse("argument " + std::to_string(i) + " holds a control character or line break");
    }
    args.push_back(std::move(ansi));
  }
  // A machine that cannot be used at all stops every command, read-only ones included, with exit
  // 1.
  if (const std::string problem = platform::winenv::MachineProblem(); !problem.empty()) {
    std::fprintf(stderr, "corvane-host: %s\n", problem.c_str());
    return 1;
  }
  // Only writing commands are checked. An empty argument list skips this step and reaches Run,
  // which prints the usage.
  if (!args.empty() && Writes(args[0])) {
    // A machine that cannot be written is said once, before the command's writes would each fail.
    if (const std::string problem = host::StateWriteProblem(); !problem.empty()) {
      // One line, starting "cannot save" with the problem text. The test expects
      // "<root>\data\host: Access is denied. The machine " right after it.
      std::fprintf(stderr, "corvane-host: cannot save %s The machine %s cannot be written; nothing was changed.\n",
                   AnsiToUtf8(problem).c_str(), platform::winenv::MachineFolderPath().c_str());
      return 1;
    }
  }
  // A std::exception thrown by a host call becomes one standard-error line and exit 1, instead of
  // an uncaught exception ending the process.
  try {
    return Run(args);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "corvane-host: %s\n", e.what());
    return 1;
  }
}
