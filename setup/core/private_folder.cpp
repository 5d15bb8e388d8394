// File: setup/core/private_folder.cpp
#include "setup/core/private_folder.h"

#include <cstdio>
#include <filesystem>
#include <random>
#include <system_error>
#include <vector>

#include "platform/base/text.h"
#include "platform/winenv/files.h"
#include "platform/winenv/paths.h"
#include "platform/winenv/win_error.h"
#include "setup/core/install_log.h"
#include "setup/core/run_state.h"

namespace setup {

namespace winenv = platform::winenv;

namespace {

constexpr int kNameAttempts = 8;

std::string RandomHex() {
  std::random_device device;
  char text[17];
  std::snprintf(text, sizeof text, "%08x%08x", device(), device());
  return text;
}

}  // namespace

std::string MakePrivateRunFolder(std::string_view kind) {
  const std::string temp = platform::base::ExcludeTrailingBackslash(SetupRun().strTempPath);
  uint32_t err = 0;
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    const std::string folder = temp + "\\setup-" + std::string(kind) + "-" + RandomHex();
    err = winenv::CreateFolder(folder);
    if (err == winenv::kErrorAlreadyExists) continue;
    if (err != 0) break;
    std::string host;
    std::error_code ec;
    if (winenv::ResolvePath(folder, host) == 0) {
      std::filesystem::permissions(host, std::filesystem::perms::owner_all, std::filesystem::perm_options::replace, ec);
    }
    if (!ec) return folder;
    WriteLog("Unable to make folder " + folder + " private: " + ec.message(), false);
    (void)winenv::RemoveFolder(folder);
    return {};
  }
  WriteLog("Unable to make a private folder in " + temp + ": " + winenv::Win32ErrorText(err), false);
  return {};
}

bool IsPrivateRunFolder(std::string_view folder, std::string_view kind) {
  const std::string temp = platform::base::ExcludeTrailingBackslash(SetupRun().strTempPath);
  const std::string prefix = temp + "\\setup-" + std::string(kind) + "-";
  if (temp.empty() || folder.size() != prefix.size() + 16 ||
      !platform::base::SameText(folder.substr(0, prefix.size()), prefix)) {
    return false;
  }
  for (char c : folder.substr(prefix.size())) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return winenv::DirectoryExists(folder);
}

uint32_t RemovePrivateRunFolder(std::string_view folder, std::string_view keep) {
  if (folder.empty()) return 0;
  std::vector<winenv::FileInfo> entries;
  uint32_t first = winenv::ListFolder(folder, "*", entries);
  if (first == winenv::kErrorPathNotFound) return 0;  // gone already
  for (const winenv::FileInfo& entry : entries) {
    if (entry.IsDirectory()) continue;
    const std::string path = std::string(folder) + "\\" + entry.name;
    if (!keep.empty() && platform::base::SameText(path, keep)) continue;
    (void)winenv::SetAttributes(path, winenv::kFileAttributeNormal);
    if (const uint32_t err = winenv::DeleteFileAt(path); err != 0 && first == 0) first = err;
  }
  if (const uint32_t err = winenv::RemoveFolder(folder); err != 0 && first == 0) first = err;
  return first;
}

}  // namespace setup
