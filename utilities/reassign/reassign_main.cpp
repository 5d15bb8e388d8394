// File: utilities/reassign/reassign_main.cpp
// The reassignment program: reads its options, shows the main form until Quit. At a
// terminal a person drives it; unattended, the form closes at once.
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "platform/base/text.h"
#include "platform/ui/message_loop.h"
#include "platform/winenv/process.h"
#include "utilities/reassign/main_form.h"
#include "utilities/reassign/reassign_options.h"

namespace {

constexpr const char* kUsage =
    "usage: reassign [/cINDEXFILE] [/aAGENCY]\n"
    "  /c  the index file of the data paths (default orlfiles.ndx, in the current folder)\n"
    "  /a  the agency to start with (default: the registry's AgencyCode, else 01)\n"
    "Shows the reassignment form: at a terminal (machine.ini [Machine] UIMode = terminal) a\n"
    "person fills it in and clicks Run; unattended it closes at once. Runs are logged in\n"
    "reassign.txt in the current folder.\n";

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h")) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  try {
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i) arguments.push_back(platform::base::Utf8ToAnsi(argv[i]));
    reassign::StartOptions options =
        reassign::ReadStartOptions(arguments, platform::winenv::RunningProgramPath());
    platform::ui::Application().Title = "Corvane Reassignment Utility";
    reassign::TForm2 form(nullptr, options);
    platform::ui::Application().Run(form);
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "reassign: %s\n", e.what());
    return 1;
  }
}
