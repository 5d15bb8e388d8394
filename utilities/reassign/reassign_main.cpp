// File: utilities/reassign/reassign_main.cpp
// The reassignment program: reads its options, shows the main form until Quit. At a
// terminal a person drives it; unattended, the form closes at once.
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "platform/base/text.h"
#include "platform/kettrel/kettrel_api.h"
#include "platform/ui/message_loop.h"
#include "platform/winenv/files.h"
#include "platform/winenv/machine.h"
#include "platform/winenv/process.h"
#include "utilities/reassign/main_form.h"
#include "utilities/reassign/reassign_options.h"
#include "utilities/reassign/utility_calls.h"

namespace {

constexpr const char* kUsage =
    "usage: reassign [/cINDEXFILE] [/aAGENCY]\n"
    "  /c  the index file of the data paths (default orlfiles.ndx, in the current folder)\n"
    "  /a  the agency to start with (default: the registry's AgencyCode, else 01)\n"
    "Shows the reassignment form: at a terminal (machine.ini [Machine] UIMode = terminal) a\n"
    "person fills it in and clicks Run; unattended it closes at once. Runs are logged in\n"
    "reassign.txt in the current folder.\n"
    "Exit codes: 0 done, 1 it cannot start (the machine cannot be used, the index file is not\n"
    "there, or is no index file),\n"
    "2 an unknown switch.\n";

// IndexFileProblem: why a file is no index file the program can start on: it is no record
// file (its status), or it names no SQL database; empty when it is one. Read only.
std::string IndexFileProblem(const std::string& index) {
  reassign::LinkUtilityCalls();
  const int32_t handle = KettrelOapi();
  const int16_t status = btrOpen(handle, "", index.c_str(), 1, 0, 0);  // option 2 = 0: read-only
  if (status == 0) btrClose(handle);
  btrDestroy(handle);
  if (status != 0) return reassign::host_calls::InterpretStatus(status);
  reassign::host_calls::SetOrlfilesName2(index);
  if (platform::base::Trim(reassign::host_calls::GetOrlfilePath("sqlname")).empty()) {
    return "it names no SQL database (\"sqlname\")";
  }
  return {};
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h")) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  try {
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i) arguments.push_back(platform::base::Utf8ToAnsi(argv[i]));
    // A start that cannot work says why once, before any form: switches it does not know, an
    // index file that is not there.
    if (const std::vector<std::string> unknown = reassign::UnknownSwitches(arguments); !unknown.empty()) {
      std::string list;
      for (const std::string& u : unknown) list += (list.empty() ? "\"" : ", \"") + u + "\"";
      std::fprintf(stderr, "reassign: unknown switch%s %s (reassign --help lists them)\n",
                   unknown.size() > 1 ? "es" : "", platform::base::AnsiToUtf8(list).c_str());
      return 2;
    }
    if (platform::winenv::RefuseUnusableMachine("reassign")) return 1;
    reassign::StartOptions options =
        reassign::ReadStartOptions(arguments, platform::winenv::RunningProgramPath());
    const std::string index = reassign::IndexFilePath(options);
    if (!platform::winenv::FileExists(index)) {
      std::fprintf(stderr, "reassign: the index file %s does not exist (name it with /c)\n",
                   platform::base::AnsiToUtf8(index).c_str());
      return 1;
    }
    if (const std::string problem = IndexFileProblem(index); !problem.empty()) {
      std::fprintf(stderr, "reassign: %s is not an index file: %s\n", platform::base::AnsiToUtf8(index).c_str(),
                   platform::base::AnsiToUtf8(problem).c_str());
      return 1;
    }
    platform::ui::Application().Title = "Corvane Reassignment Utility";
    reassign::TForm2 form(nullptr, options);
    platform::ui::Application().Run(form);
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "reassign: %s\n", e.what());
    return 1;
  }
}
