// File: setup/kit/setupkit_main.cpp
// setupkit: builds the distribution's files. The first argument names the command; each
// command family lives in its own source file.
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "setup/kit/pff_commands.h"

namespace {

using Command = int (*)(const std::vector<std::string>&, std::ostream&, std::ostream&);

struct CommandEntry {
  std::string_view name;
  Command run;
};

constexpr CommandEntry kCommands[] = {
    {"pack", setup::kit::PackCommand},
    {"list", setup::kit::ListCommand},
    {"extract", setup::kit::ExtractCommand},
};

int Usage() {
  std::cerr << "usage: setupkit COMMAND ARGS...\ncommands:";
  for (const CommandEntry& c : kCommands) std::cerr << " " << c.name;
  std::cerr << "\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Usage();
  const std::string_view name = argv[1];
  for (const CommandEntry& c : kCommands) {
    if (c.name == name) return c.run(std::vector<std::string>(argv + 2, argv + argc), std::cout, std::cerr);
  }
  return Usage();
}
