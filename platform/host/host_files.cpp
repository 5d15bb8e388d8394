// File: platform/host/host_files.cpp
#include "platform/host/host_files.h"

#include <cstdio>
#include <cstdlib>

#include "platform/base/clock.h"
#include "platform/base/datetime.h"
#include "platform/winenv/files.h"

namespace platform::host {

namespace winenv = platform::winenv;

std::string HostRoot() {
  const char* env = std::getenv("CORVANE_HOST_ROOT");
  std::string root = (env != nullptr && *env != '\0') ? env : "C:\\ORLENNE";
  while (root.size() > 3 && (root.back() == '\\' || root.back() == '/')) root.pop_back();
  return root;
}

std::string ProgramsPath(std::string_view name) { return HostRoot() + "\\programs\\" + std::string(name); }
std::string StatePath(std::string_view name) { return HostRoot() + "\\data\\host\\" + std::string(name); }

std::string EscapeField(std::string_view field) {
  std::string out;
  out.reserve(field.size());
  for (char c : field) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '\t': out += "\\t"; break;
      case '\r': out += "\\r"; break;
      case '\n': out += "\\n"; break;
      default: out += c;
    }
  }
  return out;
}

std::string UnescapeField(std::string_view field) {
  std::string out;
  out.reserve(field.size());
  for (size_t i = 0; i < field.size(); ++i) {
    char c = field[i];
    if (c != '\\' || i + 1 == field.size()) {
      out += c;
      continue;
    }
    char next = field[++i];
    switch (next) {
      case 't': out += '\t'; break;
      case 'r': out += '\r'; break;
      case 'n': out += '\n'; break;
      default: out += next;
    }
  }
  return out;
}

std::string JoinFields(const Fields& fields) {
  std::string line;
  for (size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) line += '\t';
    line += EscapeField(fields[i]);
  }
  return line;
}

Fields SplitFields(std::string_view line) {
  Fields fields;
  size_t start = 0;
  for (;;) {
    size_t tab = line.find('\t', start);
    fields.push_back(UnescapeField(line.substr(start, tab == std::string_view::npos ? line.npos : tab - start)));
    if (tab == std::string_view::npos) break;
    start = tab + 1;
  }
  return fields;
}

namespace {

std::string FolderOf(std::string_view winPath) {
  size_t slash = winPath.find_last_of('\\');
  return slash == std::string_view::npos ? std::string() : std::string(winPath.substr(0, slash));
}

}  // namespace

uint32_t AppendRecord(std::string_view winPath, const Fields& fields) {
  std::string folder = FolderOf(winPath);
  if (!folder.empty()) {
    if (uint32_t err = winenv::ForceFolders(folder)) return err;
  }
  std::string line = JoinFields(fields) + "\n";
  uint32_t err = 0;
  for (int attempt = 0; attempt < 50; ++attempt) {
    winenv::WinFile file;
    // Exclusive while appending, so two writers never interleave their lines.
    err = file.Open(winPath, winenv::kGenericWrite, 0, winenv::Disposition::kOpenAlways);
    if (err == 32) {
      platform::base::GetClock().Sleep(20);
      continue;
    }
    if (err != 0) return err;
    int64_t size = 0;
    if ((err = file.Size(size)) != 0) return err;
    if ((err = file.Seek(size)) != 0) return err;
    return file.Write(line.data(), line.size());
  }
  return err;
}

std::vector<Fields> ReadRecords(std::string_view winPath) {
  std::vector<Fields> records;
  std::string bytes;
  if (winenv::ReadWholeFile(winPath, bytes) != 0) return records;
  size_t start = 0;
  while (start < bytes.size()) {
    size_t end = bytes.find('\n', start);
    if (end == std::string::npos) end = bytes.size();
    std::string_view line(bytes.data() + start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (!line.empty()) records.push_back(SplitFields(line));
    start = end + 1;
  }
  return records;
}

uint32_t SaveRecords(std::string_view winPath, const std::vector<Fields>& records) {
  std::string folder = FolderOf(winPath);
  if (!folder.empty()) {
    if (uint32_t err = winenv::ForceFolders(folder)) return err;
  }
  std::string bytes;
  for (const Fields& record : records) bytes += JoinFields(record) + "\n";
  return winenv::WriteWholeFile(winPath, bytes);
}

void SaveStateTable(std::string_view name, const std::vector<Fields>& records) {
  if (uint32_t err = SaveRecords(StatePath(name), records)) {
    std::fprintf(stderr, "corvane host: cannot save %s (error %u)\n", std::string(name).c_str(), err);
  }
}

std::string Timestamp() {
  return platform::base::FormatDateTime("yyyy-mm-dd hh:nn:ss", platform::base::GetClock().Now());
}

}  // namespace platform::host
