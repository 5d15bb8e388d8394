// Windows paths: any text normalises or is refused with a Windows code; normalising is
// idempotent, and a resolved host path never leaves its drive's folder.
#include "fuzz/fuzz_target.h"
#include "platform/winenv/paths.h"

#include <filesystem>
#include <fstream>

namespace {

// One machine for the run: drive C on a folder of a temporary machine.
const std::string& DriveFolder() {
  static const std::string folder = [] {
    std::string pattern = (std::filesystem::temp_directory_path() / "corvane-fuzz-XXXXXX").string();
    const char* made = mkdtemp(pattern.data());
    fuzz::Check(made != nullptr, "a temporary machine can be made");
    const std::filesystem::path machine(pattern);
    std::filesystem::create_directories(machine / "c" / "Data");
    std::ofstream(machine / "machine.ini") << "[Drives]\nC = " << (machine / "c").string() << "\n";
    setenv("CORVANE_MACHINE", pattern.c_str(), 1);
    return (machine / "c").string();
  }();
  return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string& drive = DriveFolder();
  const std::string_view path = fuzz::AsText(data, size);
  std::string normalized;
  if (platform::winenv::NormalizeWinPath(path, normalized) == 0) {
    std::string again;
    fuzz::Check(platform::winenv::NormalizeWinPath(normalized, again) == 0 && again == normalized,
                "a normalised path normalises to itself");
  }
  std::string host;
  if (platform::winenv::ResolvePath(path, host) == 0 && (normalized.rfind("C:", 0) == 0)) {
    fuzz::Check(host.compare(0, drive.size(), drive) == 0, "a path on C stays inside C's folder");
  }
  return 0;
}
