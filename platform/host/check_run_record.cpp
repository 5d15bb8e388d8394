// File: platform/host/check_run_record.cpp
#include "platform/host/check_run_record.h"

#include <charconv>

#include "platform/host/host_files.h"
#include "platform/host/host_logs.h"

namespace platform::host {
namespace {

namespace winenv = platform::winenv;

constexpr int kMostRecords = 10000;  // run-1.txt to run-10000.txt
constexpr size_t kEntryFields = 6;

std::string RecordFolder() { return StatePath("checkruns"); }

std::string RecordText(const std::vector<CheckRunEntry>& entries) {
  std::string text;
  for (const CheckRunEntry& e : entries) {
    text += JoinFields({e.bank, e.number, e.printedBefore, e.issuedBefore, std::to_string(e.offset), e.markedLine});
    text += '\n';
  }
  return text;
}

// ReadEntries: the record's lines as entries; a whole line that is none makes it unreadable;
// a last line not written whole is its cut line.
void ReadEntries(const std::string& text, FoundRun& run) {
  size_t lineNumber = 0;
  for (size_t start = 0; start < text.size();) {
    const size_t end = text.find('\n', start);
    ++lineNumber;
    if (end == std::string::npos) {
      run.cutLine = SplitFields(std::string_view(text).substr(start));
      break;
    }
    const Fields f = SplitFields(std::string_view(text).substr(start, end - start));
    start = end + 1;
    CheckRunEntry e;
    bool good = f.size() == kEntryFields && f[2].size() == 1 && f[3].size() == 1 && !f[4].empty();
    if (good) {
      e = {f[0], f[1], f[2], f[3], 0, f[5]};
      const auto [at, ec] = std::from_chars(f[4].data(), f[4].data() + f[4].size(), e.offset);
      good = ec == std::errc() && at == f[4].data() + f[4].size() && e.offset >= 0;
    }
    if (!good) {
      run.unreadable = "its line " + std::to_string(lineNumber) + " names no check the run marked";
      run.entries.clear();
      run.cutLine.clear();
      return;
    }
    run.entries.push_back(std::move(e));
  }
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

uint32_t ReadAll(winenv::WinFile& file, std::string& text) {
  text.clear();
  int64_t size = 0;
  if (uint32_t err = file.Size(size)) return err;
  if (size == 0) return 0;
  text.resize(static_cast<size_t>(size));
  size_t done = 0;
  if (uint32_t err = file.Read(text.data(), text.size(), done)) return err;
  text.resize(done);
  return 0;
}

}  // namespace

CheckRunRecord::~CheckRunRecord() { Settle(); }

uint32_t CheckRunRecord::Begin(const std::vector<CheckRunEntry>& entries) {
  Settle();
  if (const uint32_t err = winenv::ForceFolders(RecordFolder())) return err;
  for (int n = 1; n <= kMostRecords; ++n) {
    const std::string path = RecordFolder() + "\\run-" + std::to_string(n) + ".txt";
    // Held shared: another run reads it to leave its checks alone; a settling start, which
    // needs it alone, finds it held (32) while this process lives.
    const uint32_t err = file_.Open(path, winenv::kGenericRead | winenv::kGenericWrite,
                                    winenv::kShareRead | winenv::kShareWrite, winenv::Disposition::kCreateNew);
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

uint32_t CheckRunRecord::Narrow(const std::vector<CheckRunEntry>& entries) {
  if (!file_.IsOpen()) return 6;
  const std::string text = RecordText(entries);
  if (uint32_t err = file_.Seek(0)) return err;
  if (uint32_t err = file_.Truncate()) return err;
  if (uint32_t err = file_.Write(text.data(), text.size())) return err;
  return file_.Flush();
}

void CheckRunRecord::Keep() { (void)file_.Close(); }

void FoundRun::Done() { Remove(file, path); }

std::vector<FoundRun> FindCheckRuns() {
  std::vector<FoundRun> runs;
  std::vector<winenv::FileInfo> found;
  if (winenv::ListFolder(RecordFolder(), "run-*.txt", found) != 0) return runs;
  for (const winenv::FileInfo& info : found) {
    if (info.IsDirectory()) continue;
    FoundRun run;
    run.path = RecordFolder() + "\\" + info.name;
    // A record its run holds cannot be had alone (32): that run is going on, and its record
    // is read beside it.
    uint32_t err = run.file.Open(run.path, winenv::kGenericRead | winenv::kGenericWrite, 0,
                                 winenv::Disposition::kOpenExisting);
    if (err == 32) {
      run.live = true;
      err = run.file.Open(run.path, winenv::kGenericRead, winenv::kShareRead | winenv::kShareWrite,
                          winenv::Disposition::kOpenExisting);
    }
    if (err != 0) continue;  // gone meanwhile, or not to be read: nothing to leave alone or settle
    std::string text;
    if (ReadAll(run.file, text) != 0) continue;
    if (run.live) (void)run.file.Close();
    ReadEntries(text, run);
    if (!run.live && run.entries.empty() && run.cutLine.empty() && run.unreadable.empty()) {
      run.Done();
      continue;
    }
    runs.push_back(std::move(run));
  }
  return runs;
}

}  // namespace platform::host
