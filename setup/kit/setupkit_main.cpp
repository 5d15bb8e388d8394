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

#include "platform/base/text.h"
#include "platform/winenv/files.h"
#include "platform/winenv/machine.h"
#include "platform/winenv/paths.h"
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

constexpr const char* kHelp =
    "\n"
    "  compress  INPUT in SZDD form to OUTPUT; prints its setup.lst *files* line\n"
    "  split     INPUT cut into parts of BYTES bytes (STEM.001, STEM.002 ...) in FOLDER; one\n"
    "            *files* line per part, the first part on disk N, K parts a disk\n"
    "  append    OUTPUT: a copy of PROGRAM with the files appended (a one-file distribution)\n"
    "  pack, list, extract   a packed archive of files (Windows paths of the machine)\n"
    "  sample    on the current machine: build 8100 installed in C:\\orlenne (not with --new)\n"
    "            and a test-mode kit of build 8200 on D: (disk1, disk2)\n"
    "Exit codes: 0 done, 1 failed (the reason on standard error), 2 a wrong command line.\n";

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

// RefusedName: the first of the host files whose name a kit cannot carry (KitNameProblem, the
// check of every command), said on standard error; true when there is one.
bool RefusedName(const std::vector<std::string>& hostFiles) {
  for (const std::string& file : hostFiles) {
    const std::string why = KitNameProblem(file.substr(file.find_last_of('/') + 1));
    if (!why.empty()) {
      std::fprintf(stderr, "setupkit: %s\n", why.c_str());
      return true;
    }
  }
  return false;
}

int Fail(const std::string& what, uint32_t err) {
  std::fprintf(stderr, "setupkit: %s: %s\n", what.c_str(), platform::winenv::Win32ErrorText(err).c_str());
  return 1;
}

// SampleMachineProblem: why the sample cannot be made on this machine, before anything is
// written: a machine folder that is not there, C: (for the installed tree) or D: not mapped,
// a product tree or agency data already in the tree's folder, a kit already on D:, D: a cdrom
// drive (its disc takes no writes: the kit is made on a writable drive, then pressed).
std::string SampleMachineProblem(const SampleTreeOptions& tree, const SampleKitOptions& kit) {
  namespace winenv = platform::winenv;
  if (std::string why = winenv::MachineProblem(); !why.empty()) return why;
  std::vector<std::string> roots = {kit.source + "\\"};
  if (!kit.newInstall) roots.push_back(tree.root);
  for (const std::string& path : roots) {
    if (std::string unmapped = winenv::UnmappedDriveText(path); !unmapped.empty()) return unmapped;
  }
  if (winenv::GetDriveTypeOf(kit.source.substr(0, 2)) == winenv::kDriveCdrom) {
    return kit.source.substr(0, 2) +
           " is a cdrom drive, which takes no writes: make the sample kit with the drive declared fixed, then "
           "declare it cdrom";
  }
  if (!kit.newInstall && winenv::PathExists(tree.root)) {
    return tree.root + " already exists (a product tree or agency data): the sample needs a machine of its own";
  }
  for (const char* disk : {"\\disk1", "\\disk2"}) {
    if (winenv::PathExists(kit.source + disk)) {
      return kit.source + disk + " already exists: the sample kit needs an empty kit drive";
    }
  }
  return {};
}

// SampleCommand: the sample installation and kit on the current machine. A failed run
// removes what it made, so that it can be run again.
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
  if (std::string why = SampleMachineProblem(tree, kit); !why.empty()) {
    std::fprintf(stderr, "setupkit: %s\n", platform::base::AnsiToUtf8(why).c_str());
    return 1;
  }
  KitExpansion expansion;
  std::string why = kit.newInstall ? std::string() : MakeInstalledTree(tree);
  if (why.empty()) why = MakeDiskKit(kit, expansion);
  if (!why.empty()) {
    for (const std::string& made : {tree.root, kit.source + "\\disk1", kit.source + "\\disk2",
                                    kit.source + "\\scratch"}) {
      if ((made != tree.root || !kit.newInstall) && platform::winenv::PathExists(made)) {
        (void)platform::winenv::RemoveTree(made);
      }
    }
    std::fprintf(stderr, "setupkit: %s\n", platform::base::AnsiToUtf8(why).c_str());
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
    std::fputs(kUsage, stdout);
    std::fputs(kHelp, stdout);
    return 0;
  }
  for (const ArchiveCommand& c : kArchiveCommands) {
    if (!args.empty() && args[0] == c.name) return c.run({args.begin() + 1, args.end()}, std::cout, std::cerr);
  }
  if (!args.empty() && args[0] == "sample") return SampleCommand(args);
  Options options;
  if (args.size() >= 3 && args[0] == "compress" && ParseOptions(args, 3, options)) {
    if (RefusedName({args[1], args[2]})) return 2;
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
    if (RefusedName({args[1]})) return 2;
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
    if (RefusedName({args.begin() + 3, args.end()})) return 2;
    if (uint32_t err = AppendKitFiles(args[1], args[2], {args.begin() + 3, args.end()})) return Fail(args[2], err);
    return 0;
  }
  std::fputs(kUsage, stderr);
  return 2;
}
