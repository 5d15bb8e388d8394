// File: testkit/sample/sample_copy.cpp
#include "testkit/sample/sample_copy.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "platform/base/text.h"
#include "platform/host/agency/sample_agency.h"
#include "platform/host/host_context.h"
#include "platform/host/host_files.h"
#include "platform/host/host_records.h"
#include "platform/pvdb/databases.h"
#include "platform/winenv/paths.h"

namespace testkit {

namespace {

constexpr const char* kSampleRoot = "C:\\HTSAMPLE";

// SeedSampleRoot: SeedSampleData under kSampleRoot (CORVANE_HOST_ROOT set for the call only).
std::string SeedSampleRoot() {
  const char* old = std::getenv("CORVANE_HOST_ROOT");
  const std::string previous = old != nullptr ? old : "";
  setenv("CORVANE_HOST_ROOT", kSampleRoot, 1);
  std::string error = platform::host::agency::SeedSampleData();
  if (old != nullptr) {
    setenv("CORVANE_HOST_ROOT", previous.c_str(), 1);
  } else {
    unsetenv("CORVANE_HOST_ROOT");
  }
  return error;
}

}  // namespace

std::string CopyTree(const std::filesystem::path& from, const std::filesystem::path& to) {
  namespace fs = std::filesystem;
  // Each call's error is checked before the next call can overwrite it: the first failure stands.
  const auto failure = [&](const fs::path& path, const std::error_code& ec) {
    return "cannot copy " + from.string() + " to " + to.string() + ": " + path.string() + ": " + ec.message();
  };
  std::error_code ec;
  if (fs::create_directories(to, ec); ec) return failure(to, ec);
  fs::recursive_directory_iterator it(from, ec);
  if (ec) return failure(from, ec);
  while (it != fs::end(it)) {
    const fs::path source = it->path();
    const fs::path target = to / source.lexically_relative(from);
    const bool folder = it->is_directory(ec);
    if (ec) return failure(source, ec);
    if (folder) {
      fs::create_directories(target, ec);
    } else if (!source.native().ends_with("-shm")) {
      fs::copy_file(source, target, fs::copy_options::overwrite_existing, ec);
    }
    if (ec) return failure(target, ec);
    it.increment(ec);
    if (ec) return failure(source, ec);
  }
  return {};
}

namespace {

// Stamp: size and modification time of a file, "" when it is not there.
std::string Stamp(const std::filesystem::path& file) {
  std::error_code ec;
  const auto size = std::filesystem::file_size(file, ec);
  if (ec) return "";
  const auto time = std::filesystem::last_write_time(file, ec).time_since_epoch().count();
  return std::to_string(size) + "-" + std::to_string(time);
}

// CacheFolder: where a test program run through ctest keeps its seeded sample root between
// its processes (ctest gives each test one): beside the build's programs, named after the test
// program and the builds of it and of the host's and record manager's libraries that wrote
// it; empty outside ctest.
std::filesystem::path CacheFolder() {
  namespace fs = std::filesystem;
  const char* bin = std::getenv("CORVANE_BUILD_BIN");
  std::error_code ec;
  const fs::path self = fs::read_symlink("/proc/self/exe", ec);
  if (bin == nullptr || ec) return {};
  const std::string key = self.filename().string() + "-" + Stamp(self) + "-" +
                          Stamp(fs::path(bin) / "libcorvanehost.so") + "-" + Stamp(fs::path(bin) / "libKettrel.so");
  return fs::path(bin).parent_path() / "test-samples" / key;
}

// SampleFolder: the host folder of a seeded sample root: the cache folder when an earlier
// process of this test program filled it, else kSampleRoot seeded now (and offered to the
// cache: copied beside it, then renamed into place, so a reader never sees half of it).
std::string SampleFolder(std::string& error) {
  namespace fs = std::filesystem;
  const fs::path cache = CacheFolder();
  std::error_code ec;
  if (!cache.empty() && fs::is_directory(cache, ec)) return cache.string();
  if (error = SeedSampleRoot(); !error.empty()) return {};
  std::string seeded;
  if (uint32_t err = platform::winenv::ResolvePath(kSampleRoot, seeded)) {
    error = "cannot find the sample root (error " + std::to_string(err) + ")";
    return {};
  }
  if (!cache.empty()) {
    const fs::path part = cache.string() + ".part" + std::to_string(::getpid());
    fs::create_directories(cache.parent_path(), ec);
    if (CopyTree(seeded, part).empty()) fs::rename(part, cache, ec);  // a process first to it keeps its copy
    fs::remove_all(part, ec);
  }
  return seeded;
}

}  // namespace

std::string CopySampleData() {
  namespace host = platform::host;
  static std::string seedError;
  static const std::string from = SampleFolder(seedError);
  if (from.empty()) return "cannot seed the sample root: " + seedError;
  const std::string root = host::HostRoot();
  std::string to;
  if (uint32_t err = platform::winenv::ResolvePath(root, to)) {
    return "cannot map " + root + " (error " + std::to_string(err) + ")";
  }
  if (std::string error = CopyTree(from, to); !error.empty()) return error;
  const std::string prefix = std::string(kSampleRoot) + "\\";
  for (const auto& [key, path] : host::IndexEntries()) {
    if (path.size() < prefix.size() || !platform::base::SameText(path.substr(0, prefix.size()), prefix)) continue;
    if (int16_t status = host::SetIndexEntry(key, root + path.substr(prefix.size() - 1))) {
      return "cannot write index entry " + key + ": " + host::StatusText(status);
    }
  }
  const std::string sqlName = host::IndexEntry("sqlname");
  if (!sqlName.empty() && !platform::pvdb::IsDatabasePath(sqlName)) {
    try {
      platform::pvdb::RegisterDatabaseName(sqlName, host::IndexEntry("riskdb"));
    } catch (const std::exception& e) {
      return std::string("cannot register the SQL name: ") + e.what();
    }
  }
  return {};
}

}  // namespace testkit
