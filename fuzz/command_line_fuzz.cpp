// Windows command lines: any line splits; arguments quoted by QuoteArgument read back unchanged.
#include "fuzz/fuzz_target.h"
#include "platform/winenv/command_line.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<std::string> args = platform::winenv::SplitCommandLine(fuzz::AsText(data, size));
  std::string line = "program.exe";
  // Argument 0 is replaced by a fixed program name; each later argument is quoted and joined with
  // one blank.
  for (size_t i = 1; i < args.size(); ++i) line += " " + platform::winenv::QuoteArgument(args[i]);
  const std::vector<std::string> back = platform::winenv::SplitCommandLine(line);
  // A line that splits into nothing still reads back as one argument, the program name, hence the
  // maximum with 1.
  fuzz::Check(back.size() == std::max<size_t>(args.size(), 1), "quoted arguments keep their count");
  for (size_t i = 1; i < args.size(); ++i) fuzz::Check(back[i] == args[i], "a quoted argument reads back");
  return 0;
}
