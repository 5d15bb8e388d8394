// File: platform/host/check_run_record.cpp
#include "platform/host/check_run_record.h"

#include "platform/host/host_files.h"
#include "platform/host/host_logs.h"

namespace platform::host {
namespace {

namespace winenv = platform::winenv;

constexpr int kMostRecords = 10000;  // run-1.txt to run-10000.txt

std::string RecordFolder() { return StatePath("checkruns"); }

std::string RecordText(const std::vector<CheckRunEntry>& entries) {
  std::string text;
  for (const CheckRunEntry& e : entries) {
    text += JoinFields({e.bank, e.number, e.printedBefore, e.issuedBefore, e.markedLine}) + "\n";
  }
  return text;
}

std::vector<CheckRunEntry> Entries(const std::string& text) {
  std::vector<CheckRunEntry> entries;
  for (size_t start = 0; start < text.size();) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) break;  // a line not written whole belongs to no marked check
    Fields f = SplitFields(std::string_view(text).substr(start, end - start));
    start = end + 1;
    if (f.size() < 5) continue;
    entries.push_back({f[0], f[1], f[2], f[3], f[4]});
  }
  return entries;
}

// Remove: the held record emptied, closed and removed.
void Remove(winenv::WinFile& file, const std::string& path) {
  if (!file.IsOpen()) return;
  if (file.Seek(0) != 0 || file.Truncate() != 0 || file.Flush() != 0) {
    WriteDebugLine("check run record " + path + " could not be emptied");
  }
  (void)file.Close();
  if (const uint32_t err = winenv::DeleteFileAt(path); err != 0 && err != 2) {
    // An empty record left behind settles nothing: the next start removes it.
    WriteDebugLine("check run record " + path + " could not be removed (error " + std::to_string(err) + ")");
  }
}

}  // namespace

CheckRunRecord::~CheckRunRecord() { Settle(); }

uint32_t CheckRunRecord::Begin(const std::vector<CheckRunEntry>& entries) {
  Settle();
  if (const uint32_t err = winenv::ForceFolders(RecordFolder())) return err;
  for (int n = 1; n <= kMostRecords; ++n) {
    const std::string path = RecordFolder() + "\\run-" + std::to_string(n) + ".txt";
    const uint32_t err = file_.Open(path, winenv::kGenericRead | winenv::kGenericWrite, 0,
                                    winenv::Disposition::kCreateNew);
    if (err == 80 || err == 32) continue;  // another run's, or one being settled
    if (err != 0) return err;
    path_ = path;
    const std::string text = RecordText(entries);
    uint32_t written = file_.Write(text.data(), text.size());
    if (written == 0) written = file_.Flush();
    if (written != 0) Remove(file_, path_);
    return written;
  }
  return 80;
}

void CheckRunRecord::Settle() { Remove(file_, path_); }

void CheckRunRecord::Keep() { (void)file_.Close(); }

void UnsettledRun::Done() { Remove(file, path); }

std::vector<UnsettledRun> TakeUnsettledRuns() {
  std::vector<UnsettledRun> runs;
  std::vector<winenv::FileInfo> found;
  if (winenv::ListFolder(RecordFolder(), "run-*.txt", found) != 0) return runs;
  for (const winenv::FileInfo& info : found) {
    if (info.IsDirectory()) continue;
    UnsettledRun run;
    run.path = RecordFolder() + "\\" + info.name;
    // A record its run still holds answers 32: that run is going on.
    if (run.file.Open(run.path, winenv::kGenericRead | winenv::kGenericWrite, 0, winenv::Disposition::kOpenExisting) !=
        0) {
      continue;
    }
    std::string text;
    int64_t size = 0;
    if (run.file.Size(size) == 0 && size > 0) {
      text.resize(static_cast<size_t>(size));
      size_t done = 0;
      if (run.file.Read(text.data(), text.size(), done) != 0) continue;
      text.resize(done);
    }
    run.entries = Entries(text);
    if (run.entries.empty()) {
      run.Done();
      continue;
    }
    runs.push_back(std::move(run));
  }
  return runs;
}

}  // namespace platform::host
