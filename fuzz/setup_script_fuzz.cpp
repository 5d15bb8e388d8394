// Setup script (setup.lst): any bytes parse without a crash, and whatever reaches the tables
// stays inside the product folder: no drive, no leading "\\", no ".." in a path, path-list and
// move-list entries with their own leading "\", no folder in a file's own names, disks from 1
// and sizes not negative; the tables never pass their capacities.
#include <string>
#include <string_view>

#include "fuzz/fuzz_target.h"
#include "platform/ui/automatic_driver.h"
#include "platform/ui/message_loop.h"
#include "setup/core/run_log.h"
#include "setup/core/run_state.h"
#include "setup/core/text_file.h"
#include "setup/script/setup_script.h"
#include "setup/ui/run_in_force.h"
#include "setup/ui/windows.h"

namespace {

bool InsideItsFolder(std::string_view path) {
  if (path.find(':') != std::string_view::npos || path.starts_with("\\\\") || path.starts_with("//")) return false;
  size_t start = 0;
  // i runs one past the end so that the last part, which has no separator after it, is checked
  // too.
  for (size_t i = 0; i <= path.size(); ++i) {
    if (i == path.size() || path[i] == '\\' || path[i] == '/') {
      std::string_view part = path.substr(start, i - start);
      while (!part.empty() && static_cast<unsigned char>(part.front()) <= ' ') part.remove_prefix(1);
      while (!part.empty() && static_cast<unsigned char>(part.back()) <= ' ') part.remove_suffix(1);
      // Empty parts pass, so a leading "\" or a doubled separator is no reason to refuse.
      if (part == "..") return false;
      start = i + 1;
    }
  }
  return true;
}

// A plain name is a path of one part: inside its folder and with no separator of either kind.
bool PlainName(std::string_view name) {
  return InsideItsFolder(name) && name.find('\\') == std::string_view::npos && name.find('/') == std::string_view::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  platform::ui::AutomaticDriver automatic([](const std::string&) {});
  platform::ui::ScopedUiDriver useDriver(automatic);
  setup::RunInForce<> runInForce;
  setup::RunState& run = runInForce.run;
  runInForce.log.log.computerUser = "FUZZ:fuzz";  // no machine facts are asked for
  // The raw bytes are decoded as a text file and cut into lines, which is the form the parser
  // reads.
  run.kit.scriptLines = setup::TextFileLines(setup::DecodeTextFile(fuzz::AsText(data, size)));
  setup::ParseSetupScript({run.options, run.paths, run.kit, run.kind}, run.wizard, setup::RunWindows());
  // The fuzzer runs many inputs in one process, so the terminated mark that one script leaves is
  // cleared before the next input.
  platform::ui::Application().ResetTerminated();

  const setup::ScriptTables& t = run.kit.script;
  fuzz::Check(t.paths.size() <= setup::kMaxScriptPaths && t.files.size() <= setup::kMaxScriptFiles &&
                  t.moves.size() <= setup::kMaxScriptMoves && t.dataFiles.size() <= setup::kMaxScriptDataFiles,
              "the tables stay within their capacities");
  for (const std::string& path : t.paths) {
    fuzz::Check(InsideItsFolder(path), "a path stays inside the product folder");
    // Unlike a move's paths, an empty path is allowed here, standing for the product folder
    // itself.
    fuzz::Check(path.empty() || path.front() == '\\', "a path starts with its backslash (or names the root)");
  }
  for (const setup::InstallFile& f : t.files) {
    fuzz::Check(PlainName(f.CompressedName) && PlainName(f.ExpandedName), "a file's names are plain names");
    // A path index is only checked for its sign, not against the size of the path table.
    fuzz::Check(f.Path >= 0, "a path index is not negative");
    fuzz::Check(f.Disk >= 1 && f.Size >= 0, "a disk number is 1 or more and a size not negative");
  }
  for (const setup::MoveFileRec& m : t.moves) {
    fuzz::Check(InsideItsFolder(m.SourceFile) && InsideItsFolder(m.DestFile), "a move stays inside the product folder");
    // starts_with fails on an empty string, so an empty source or destination is refused here.
    fuzz::Check(m.SourceFile.starts_with('\\') && m.DestFile.starts_with('\\'), "a move's paths start with their backslash");
  }
  for (const setup::DataFileRec& d : t.dataFiles) {
    // A data file needs no leading backslash; it only has to stay inside the folder.
    fuzz::Check(InsideItsFolder(d.FileName), "a data file stays inside the product folder");
  }
  return 0;
}
