// setupkit: builds the files of a distribution kit on the build machine (host paths).
//
//   setupkit compress INPUT OUTPUT [--disk=N] [--path=N] [--flags=F]
//       writes INPUT in SZDD form to OUTPUT and prints its setup.lst *files* line
//   setupkit split INPUT BYTES FOLDER [--disk=N] [--per-disk=K] [--path=N] [--flags=F]
//       cuts INPUT into parts of BYTES bytes (STEM.001, STEM.002 ...) in FOLDER and prints
//       one *files* line per part; the first part is on disk N, K parts per disk
//
//   setupkit append PROGRAM OUTPUT FILE...
//       writes OUTPUT: a copy of PROGRAM with the files appended, a one-file distribution
//
//   setupkit pack ARCHIVE FILE...          a packed archive of the files (Windows paths)
//   setupkit list ARCHIVE                  its entries
//   setupkit extract ARCHIVE FOLDER [NAME...]  its entries (or the named ones) into FOLDER
//
//   setupkit sample [--new] [--winenv=PATH]
//       on the current machine: an installed product of build 8100 in C:\orlenne (not with
//       --new) and a test-mode kit of build 8200 on D: (disk1, disk2); PATH is the winenv
//       command the kit's cobwright.exe stub answers the agency query with
//
// The exit code is 0, 2 for a wrong command line, or 1 after a failure (its text on stderr).
#include <charconv>
#include <cstdio>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/winenv/win_error.h"
#include "setup/kit/kit.h"
#include "setup/kit/pff_commands.h"
#include "setup/kit/sample_machine.h"

namespace {

using namespace setup::kit;

constexpr const char* kUsage =
    "usage: setupkit compress INPUT OUTPUT [--disk=N] [--path=N] [--flags=F]\n"
    "       setupkit split INPUT BYTES FOLDER [--disk=N] [--per-disk=K] [--path=N] [--flags=F]\n"
    "       setupkit append PROGRAM OUTPUT FILE...\n"
    "       setupkit pack ARCHIVE FILE... | list ARCHIVE | extract ARCHIVE FOLDER [NAME...]\n"
    "       setupkit sample [--new] [--winenv=PATH]\n";

// The packed-archive commands (Windows paths of the current machine).
struct ArchiveCommand {
  std::string_view name;
  int (*run)(const std::vector<std::string>&, std::ostream&, std::ostream&);
};
constexpr ArchiveCommand kArchiveCommands[] = {
    {"pack", PackCommand},
    {"list", ListCommand},
    {"extract", ExtractCommand},
};

bool ParseNumber(std::string_view text, int64_t& value) {
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc() && end == text.data() + text.size();
}

// The --name=value options after the positional arguments; false for an unknown or bad one.
struct Options {
  int64_t disk = 1, perDisk = 0, path = 0;
  std::string flags;
};
bool ParseOptions(const std::vector<std::string>& args, size_t from, Options& options) {
  for (size_t i = from; i < args.size(); ++i) {
    const std::string& a = args[i];
    const size_t eq = a.find('=');
    if (a.rfind("--", 0) != 0 || eq == std::string::npos) return false;
    const std::string name = a.substr(2, eq - 2);
    const std::string value = a.substr(eq + 1);
    if (name == "flags") {
      options.flags = value;
      continue;
    }
    int64_t* target = name == "disk" ? &options.disk : name == "per-disk" ? &options.perDisk
                                                     : name == "path"     ? &options.path
                                                                          : nullptr;
    if (target == nullptr || !ParseNumber(value, *target) || *target < 0 || *target > 100000) return false;
  }
  return options.disk >= 1;
}

int Fail(const std::string& what, uint32_t err) {
  std::fprintf(stderr, "setupkit: %s: %s\n", what.c_str(), platform::winenv::Win32ErrorText(err).c_str());
  return 1;
}

// SampleCommand: the sample installation and kit on the current machine.
int SampleCommand(const std::vector<std::string>& args) {
  SampleTreeOptions tree;
  SampleKitOptions kit;
  for (size_t i = 1; i < args.size(); ++i) {
    if (args[i] == "--new") {
      kit.newInstall = true;
    } else if (args[i].rfind("--winenv=", 0) == 0) {
      tree.winenvProgram = kit.winenvProgram = args[i].substr(9);
    } else {
      std::fputs(kUsage, stderr);
      return 2;
    }
  }
  KitExpansion expansion;
  std::string why = kit.newInstall ? std::string() : MakeInstalledTree(tree);
  if (why.empty()) why = MakeDiskKit(kit, expansion);
  if (!why.empty()) {
    std::fprintf(stderr, "setupkit: %s\n", why.c_str());
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  for (const ArchiveCommand& c : kArchiveCommands) {
    if (!args.empty() && args[0] == c.name) return c.run({args.begin() + 1, args.end()}, std::cout, std::cerr);
  }
  if (!args.empty() && args[0] == "sample") return SampleCommand(args);
  Options options;
  if (args.size() >= 3 && args[0] == "compress" && ParseOptions(args, 3, options)) {
    KitFileLine line;
    line.disk = static_cast<int>(options.disk);
    line.path = static_cast<int>(options.path);
    line.flags = options.flags;
    if (uint32_t err = CompressKitFile(args[1], args[2], line)) return Fail(args[1], err);
    std::printf("%s\n", FormatFileLine(line).c_str());
    return 0;
  }
  int64_t partSize = 0;
  if (args.size() >= 4 && args[0] == "split" && ParseNumber(args[2], partSize) && partSize > 0 &&
      ParseOptions(args, 4, options)) {
    SplitOptions split;
    split.partSize = partSize;
    split.firstDisk = static_cast<int>(options.disk);
    split.perDisk = static_cast<int>(options.perDisk);
    split.path = static_cast<int>(options.path);
    split.flags = options.flags;
    std::vector<KitFileLine> lines;
    if (uint32_t err = SplitKitFile(args[1], args[3], split, lines)) return Fail(args[1], err);
    for (const KitFileLine& line : lines) std::printf("%s\n", FormatFileLine(line).c_str());
    return 0;
  }
  if (args.size() >= 3 && args[0] == "append") {
    if (uint32_t err = AppendKitFiles(args[1], args[2], {args.begin() + 3, args.end()})) return Fail(args[2], err);
    return 0;
  }
  std::fputs(kUsage, stderr);
  return 2;
}
