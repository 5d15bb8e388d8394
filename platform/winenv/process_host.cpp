/*
 * Finds the host file of the running program by reading the /proc/self/exe link, and finds a file
 * in a host folder whose name matches regardless of case. RunningProgramFolder builds on
 * RunningProgramFile, and FindHostFileAnyCase uses the local regular-file test.
 */
#include "platform/winenv/process_host.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

#include "platform/base/text.h"

namespace platform::winenv {

namespace {

bool IsRegularFile(const std::string& hostPath) {
  struct stat st{};
  return ::stat(hostPath.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

std::string RunningProgramFile() {
  char buffer[4096];
  // readlink writes no terminating zero, so the returned length n bounds the string.
  const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (n <= 0) return {};
  return std::string(buffer, static_cast<size_t>(n));
}

std::string RunningProgramFolder() {
  const std::string path = RunningProgramFile();
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

bool HasExtension(std::string_view name) {
  // The dot must come after the last separator: "C:\a.b\prog" has none, "a.exe" has one.
  const size_t slash = name.find_last_of("\\/:");
  const size_t dot = name.rfind('.');
  return dot != std::string_view::npos && (slash == std::string_view::npos || dot > slash);
}

bool FindHostFileAnyCase(const std::string& folder, const std::string& name, std::string& found) {
  if (folder.empty() || name.empty()) return false;
  // The exact name is tried first, so the folder is scanned only when the case differs.
  if (IsRegularFile(folder + "/" + name)) {
    found = folder + "/" + name;
    return true;
  }
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return false;
  std::vector<std::string> matches;
  while (const dirent* entry = ::readdir(dir)) {
    if (platform::base::SameText(entry->d_name, name)) matches.emplace_back(entry->d_name);
  }
  ::closedir(dir);
  // Sorting fixes the choice among case variants ("App", "app") regardless of readdir order; the
  // first regular file in byte order wins.
  std::sort(matches.begin(), matches.end());
  for (const std::string& match : matches) {
    if (IsRegularFile(folder + "/" + match)) {
      found = folder + "/" + match;
      return true;
    }
  }
  return false;
}

}  // namespace platform::winenv
