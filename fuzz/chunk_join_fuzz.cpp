// Chunk joining: the input cut into up to six parts (at its zero bytes) is installed as a
// split file and joined; the joined file is the parts end to end and no part is left.
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_machine.h"
#include "fuzz/fuzz_target.h"
#include "platform/winenv/files.h"
#include "setup/core/run_log.h"
#include "setup/core/run_state.h"
#include "setup/engine/copy_steps.h"

// Each input is cut into parts, installed as one split file, joined, and checked; the run state is
// shared across inputs, so earlier inputs' state is cleared first.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::UseFuzzMachine();
  setup::RunState& run = fuzz::FuzzRun();
  setup::TheRunLog().log.memo.clear();
  std::vector<std::string_view> parts;
  std::string_view rest = fuzz::AsText(data, size);
  // At most five parts are cut at zero bytes, and what remains becomes the sixth; the loop stops
  // early once Split finds no zero (the part is all of the rest). For example "ab\0c\0d" gives
  // "ab", "c", "d".
  while (parts.size() < 5) {
    const auto [part, after] = fuzz::Split(rest);
    if (part.size() == rest.size()) break;
    parts.push_back(part);
    rest = after;
  }
  parts.push_back(rest);
  // An input with no zero byte gives a single part, which is no split file, so it is skipped.
  if (parts.size() < 2) return 0;

  run.kit.script.files.clear();
  std::string joined;
  for (size_t i = 0; i < parts.size(); ++i) {
    setup::InstallFile f;
    // Part 1 is named big.dat but lies on disk as big.@@@ (see the write below); later parts are
    // big.002, big.003 and so on, since index 1 gives "big.002".
    f.ExpandedName = i == 0 ? "big.dat" : "big.00" + std::to_string(i + 1);
    f.ChunkNumber = static_cast<int>(i + 1);
    // Path 1 picks "\programs" from the script paths UseFuzzMachine sets, so every part lies in
    // C:\Orl\programs.
    f.Path = 1;
    f.Size = static_cast<int32_t>(parts[i].size());
    f.Date = 46000.5;
    run.kit.script.files.push_back(f);
    fuzz::WriteMachineFile(i == 0 ? "C:\\Orl\\programs\\big.@@@" : "C:\\Orl\\programs\\" + f.ExpandedName, parts[i]);
    joined += parts[i];
  }
  setup::DechunkFile(run.options, run.paths, run.kit, 0);
  fuzz::Check(run.outcome.fatalCount == 0, "a sound split file joins");
  fuzz::Check(fuzz::ReadMachineFile("C:\\Orl\\programs\\big.dat") == joined, "the joined file is the parts end to end");
  // Chunk 1 is skipped because its expanded name is the joined file itself.
  for (const setup::InstallFile& f : run.kit.script.files)
    fuzz::Check(f.ChunkNumber == 1 || !platform::winenv::FileExists("C:\\Orl\\programs\\" + f.ExpandedName),
                "no part is left");
  fuzz::Check(!platform::winenv::FileExists("C:\\Orl\\programs\\big.@@@"), "part 1 is not left");
  (void)platform::winenv::DeleteFileAt("C:\\Orl\\programs\\big.dat");
  return 0;
}
