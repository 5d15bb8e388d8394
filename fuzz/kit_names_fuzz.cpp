// Kit names: a name setupkit accepts (KitNameProblem) goes into a setup script's *files* line,
// and the script parser reads back exactly that name, as the packed and the installed name,
// and the install step's path rules keep it as it is in the product folder.
#include <string>
#include <string_view>

#include "fuzz/fuzz_target.h"
#include "platform/ui/automatic_driver.h"
#include "platform/ui/message_loop.h"
#include "platform/winenv/paths.h"
#include "setup/core/run_log.h"
#include "setup/core/run_state.h"
#include "setup/kit/kit.h"
#include "setup/script/setup_script.h"
#include "setup/ui/run_in_force.h"
#include "setup/ui/windows.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string name(fuzz::AsText(data, size));
  if (!setup::kit::KitNameProblem(name).empty()) return 0;

  platform::ui::AutomaticDriver automatic([](const std::string&) {});
  platform::ui::ScopedUiDriver useDriver(automatic);
  setup::RunInForce<> runInForce;
  setup::RunState& run = runInForce.run;
  runInForce.log.log.computerUser = "FUZZ:fuzz";  // no machine facts are asked for
  setup::kit::KitFileLine line;
  line.compressedName = name;
  line.expandedName = name;
  line.path = 1;
  line.size = 1;
  line.date = 46000.5;
  run.kit.scriptLines = {"*pathlist*", "\\programs", "*endpathlist*", "*files*", setup::kit::FormatFileLine(line),
                         "*endfiles*"};
  setup::ParseSetupScript({run.options, run.paths, run.kit, run.kind}, run.wizard, setup::RunWindows());
  platform::ui::Application().ResetTerminated();
  fuzz::Check(run.kit.script.files.size() == 1, "the script holds the file");
  fuzz::Check(run.kit.script.files.size() != 1 ||
                  (run.kit.script.files[0].CompressedName == name && run.kit.script.files[0].ExpandedName == name),
              "the script parser reads the name back as it was");

  const std::string installed = "C:\\Orl\\programs\\" + name;
  std::string normalized;
  fuzz::Check(platform::winenv::NormalizeWinPath(installed, normalized) == 0 && normalized == installed,
              "the install step writes the file under that name");
  return 0;
}
