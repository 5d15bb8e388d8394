#include "platform/host/open_export.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <initializer_list>
#include <string_view>

#include "platform/base/text.h"
#include "platform/host/host.h"
#include "platform/winenv/library.h"

namespace platform::host {

namespace {

// How the export uses one argument.
enum class Use {
  In,       // a text the caller gives; not copied back
  InOut,    // a text the caller gives, which the export may replace
  Out,      // an empty buffer the export fills
  Ignored,  // a text the export does not read (passed empty)
  Kind,     // one character the caller gives, passed in a 32-bit slot
};

struct Argument {
  std::string_view name;
  Use use;
};

struct ExportForm {
  std::string_view name;
  std::array<Argument, 2> arguments;
  size_t count;
};

constexpr ExportForm Form(std::string_view name, Argument a) { return {name, {a, Argument{}}, 1}; }
constexpr ExportForm Form(std::string_view name, Argument a, Argument b) { return {name, {a, b}, 2}; }

// The exports of the profile screens and their arguments; a new export is one line.
constexpr ExportForm kExports[] = {
    Form("ShowAgyProfile", {"agency", Use::In}),
    Form("ShowBankProfile", {"number", Use::In}),
    Form("ShowPrdProfile", {"number", Use::In}),
    Form("ShowDptProfile", {"number", Use::In}),
    Form("ShowTrnProfile", {"number", Use::In}),
    Form("ShowClsProfile", {"number", Use::In}),
    Form("ShowGLProfile", {"number", Use::In}),
    Form("ShowVendorProfile", {"number", Use::In}),
    Form("ShowAttachTags", {"text", Use::Ignored}),
    Form("ShowCmpProfile", {"company", Use::InOut}),
    Form("ShowFinanceScreen", {"company", Use::In}),
    Form("ShowAgentProfile", {"client", Use::InOut}),
    Form("ShowAgentProfileInsured", {"client", Use::InOut}, {"insured", Use::In}),
    Form("ShowSubStatProfile", {"code", Use::InOut}),
    Form("ShowSubClassProfile", {"class", Use::In}, {"subclass", Use::InOut}),
    Form("ShowNIProfile", {"client", Use::In}, {"insured", Use::InOut}),
    Form("ShowNISearch", {"client", Use::In}, {"insured", Use::Out}),
    Form("ShowSSSearch", {"code", Use::Out}),
    Form("ShowCmpContactProfile", {"company", Use::In}, {"contact", Use::InOut}),
    Form("ShowContactProfile", {"client", Use::In}, {"contact", Use::InOut}),
    Form("ShowCmpContactSearch", {"company", Use::In}, {"contact", Use::Out}),
    Form("ShowContactSearch", {"client", Use::In}, {"contact", Use::Out}),
    Form("ShowUserCode", {"text", Use::Ignored}, {"text2", Use::Ignored}),
    Form("ShowStatusTypeProfile", {"type", Use::Kind}, {"number", Use::InOut}),
    Form("ShowSTypeSearch", {"type", Use::Kind}, {"number", Use::Out}),
};

// A caller's buffer: a number of six characters and its terminator.
constexpr size_t kBufferSize = 7;

bool Given(Use use) { return use == Use::In || use == Use::InOut || use == Use::Kind; }
bool CopiedBack(Use use) { return use == Use::InOut || use == Use::Out; }

std::vector<Argument> ArgumentsOf(const ExportForm& form) {
  return {form.arguments.begin(), form.arguments.begin() + static_cast<std::ptrdiff_t>(form.count)};
}

// Synopsis: "ShowNISearch CLIENT (copies back insured)".
std::string Synopsis(const ExportForm& form) {
  std::string text(form.name);
  std::string back;
  for (const Argument& a : ArgumentsOf(form)) {
    if (Given(a.use)) {
      std::string upper(a.name);
      std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return std::toupper(c); });
      text += " " + upper;
    }
    if (CopiedBack(a.use)) back += (back.empty() ? "" : ", ") + std::string(a.name);
  }
  if (!back.empty()) text += "  (copies back " + back + ")";
  return text;
}

OpenOutcome Fail(int exitCode, std::string error) {
  OpenOutcome o;
  o.exitCode = exitCode;
  o.error = std::move(error);
  return o;
}

}  // namespace

std::string OpenExportsHelp() {
  std::string text;
  for (const ExportForm& form : kExports) text += "    " + Synopsis(form) + "\n";
  return text;
}

OpenOutcome OpenExport(const std::string& exportName, const std::vector<std::string>& args) {
  const ExportForm* form = nullptr;
  for (const ExportForm& f : kExports) {
    if (f.name == exportName) form = &f;
  }
  if (form == nullptr) {
    return Fail(2, "\"" + exportName + "\" is not an export that open knows (corvane-host --help lists them)");
  }
  const std::vector<Argument> arguments = ArgumentsOf(*form);
  const auto given = static_cast<size_t>(
      std::count_if(arguments.begin(), arguments.end(), [](const Argument& a) { return Given(a.use); }));
  if (args.size() != given) {
    return Fail(2, exportName + " takes " + std::to_string(given) + " argument" + (given == 1 ? "" : "s") + " (" +
                       Synopsis(*form) + "), not " + std::to_string(args.size()));
  }
  // The buffers in the calling form; the kind travels as a number.
  std::vector<std::string> buffers;
  int32_t kind = 0;
  size_t next = 0;
  for (const Argument& a : arguments) {
    std::string value = Given(a.use) ? args[next++] : "";
    if (a.use == Use::Kind) {
      if (value.size() != 1) return Fail(2, "the " + std::string(a.name) + " of " + exportName + " is one character");
      kind = static_cast<unsigned char>(value[0]);
      continue;
    }
    if (value.size() >= kBufferSize) {
      return Fail(2, "the " + std::string(a.name) + " of " + exportName + " holds at most " +
                         std::to_string(kBufferSize - 1) + " characters");
    }
    value.resize(kBufferSize, '\0');
    buffers.push_back(std::move(value));
  }

  // Loaded once and kept, as the main program keeps its libraries.
  static platform::winenv::Library library;
  if (const uint32_t status = library.IsLoaded() ? 0 : library.Load("Tellary.dll"); status != 0) {
    return Fail(1, "Tellary.dll cannot be loaded (error " + std::to_string(status) + ")");
  }
  void* entry = nullptr;
  if (library.FindEntry(exportName, entry) != 0) return Fail(1, "Tellary.dll does not export " + exportName);

  OpenOutcome outcome;
  if (arguments[0].use == Use::Kind) {
    outcome.result = reinterpret_cast<int32_t (*)(int32_t, char*)>(entry)(kind, buffers[0].data());
  } else if (buffers.size() == 1) {
    outcome.result = reinterpret_cast<int32_t (*)(char*)>(entry)(buffers[0].data());
  } else {
    outcome.result = reinterpret_cast<int32_t (*)(char*, char*)>(entry)(buffers[0].data(), buffers[1].data());
  }
  size_t b = 0;
  for (const Argument& a : arguments) {
    if (a.use == Use::Kind) continue;
    const std::string& buffer = buffers[b++];
    if (CopiedBack(a.use)) {
      outcome.copiedBack.push_back(std::string(a.name) + " = \"" + buffer.substr(0, buffer.find('\0')) + "\"");
    }
  }
  return outcome;
}

OpenOutcome PrintChecks(const std::string& bank, const std::string& checkNumber,
                        const std::function<void(const std::string&)>& say) {
  if (bank.size() > 3) return Fail(2, "a bank code holds at most 3 characters");
  const bool digits =
      std::all_of(checkNumber.begin(), checkNumber.end(), [](unsigned char c) { return std::isdigit(c) != 0; });
  if (checkNumber.size() > 9 || !digits) {
    return Fail(2, "a check number is at most 9 digits");
  }
  static platform::winenv::Library library;
  if (const uint32_t status = library.IsLoaded() ? 0 : library.Load("checks.dll"); status != 0) {
    return Fail(1, "checks.dll cannot be loaded (error " + std::to_string(status) + ")");
  }
  auto* printChecks = library.Entry<int32_t(const char*, const char*, const char*)>("fPrintChecks");
  if (printChecks == nullptr) return Fail(1, "checks.dll does not export fPrintChecks");
  if (const std::string settled = SettleUnfinishedCheckRuns(); !settled.empty() && say) say(settled);
  // What this session printed and what failed in it, never another session's (the print
  // folder and the error log are shared by every session on the machine).
  const size_t printedBefore = ReportsPrintedHere().size();
  const size_t errorsBefore = ErrorsOfThisProcess().size();
  OpenOutcome outcome;
  outcome.result = printChecks(IndexEntry("sqlname").c_str(), bank.c_str(), checkNumber.c_str());
  const std::vector<PrintedHere> printed(ReportsPrintedHere().begin() + static_cast<std::ptrdiff_t>(printedBefore),
                                         ReportsPrintedHere().end());
  for (const PrintedHere& p : printed) outcome.copiedBack.push_back("printed " + p.pdfPath);
  // fPrintChecks answers 0 whatever happened; what failed on the way (a report not saved, a
  // register not written, checks left out) went to the error log, and the run says so. What
  // failed after the last report stood (its table not emptied, flags not given back) is told
  // as that, beside the report.
  const std::vector<std::string>& errors = ErrorsOfThisProcess();
  if (errors.size() > errorsBefore) {
    outcome.exitCode = 1;
    const size_t afterPrint = printed.empty() ? errors.size() : std::max(errorsBefore, printed.back().errorsBefore);
    if (afterPrint > errorsBefore) {
      outcome.error = "the check run failed:";
      for (size_t i = errorsBefore; i < afterPrint; ++i) outcome.error += "\n  " + errors[i];
    }
    if (afterPrint < errors.size()) {
      outcome.error += std::string(outcome.error.empty() ? "" : "\n") + "the checks were printed to " +
                       printed.back().pdfPath + ", and afterwards:";
      for (size_t i = afterPrint; i < errors.size(); ++i) outcome.error += "\n  " + errors[i];
    }
    for (const std::string& line : outcome.copiedBack) outcome.error += "\n" + line;
  }
  return outcome;
}

}  // namespace platform::host
