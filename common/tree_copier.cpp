#include "common/tree_copier.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <numeric>
#include <optional>
#include <set>
#include <vector>

#include "platform/base/errors.h"
#include "platform/base/text.h"
#include "platform/winenv/files.h"
#include "platform/winenv/machine.h"
#include "platform/winenv/paths.h"
#include "platform/winenv/win_error.h"

namespace common {
namespace {

namespace winenv = platform::winenv;
using platform::base::Assert;
using platform::base::ExcludeTrailingBackslash;

// FolderPath: a folder of the run as a path to hand to the file functions. The run keeps its
// folders without a trailing backslash, which leaves a drive root as "D:", and that names the
// current folder of drive D: instead: the root gets its backslash back.
std::string FolderPath(const std::string& folder) {
  const bool bareDrive = folder.size() == 2 && folder[1] == ':' &&
                         std::isalpha(static_cast<unsigned char>(folder[0]));
  return bareDrive ? folder + "\\" : folder;
}

// FolderIdentity: the identity of a folder, so that one folder reached by two names (a link,
// a second source inside the first) is known as the same.
std::optional<winenv::FileId> FolderIdentity(const std::string& winPath) {
  winenv::FileId id;
  if (winenv::FileIdentity(FolderPath(winPath), id) != winenv::kErrorSuccess) return std::nullopt;
  return id;
}

// One run of the copier: its lists and running counts.
class CopyRun {
public:
  CopyRun(uint32_t options, const TCopyFilter& filter, const TCopyCallback& callback)
      : options_(options), filter_(filter), callback_(callback) {}

  int Run(std::string_view src1, std::string_view src2, std::string_view src3, std::string_view dest);

private:
  bool Recurse() const { return (options_ & kCopyRecurse) != 0; }
  void Report(int32_t kind, int32_t index, int32_t count, int64_t amount, int64_t total,
              const std::string& text) const {
    if (callback_) callback_(kind, index, count, amount, total, text);
  }
  // AddFolder: appends a folder not met before; false when it was met already.
  bool AddFolder(const std::string& path, char mark);
  // AddSource: lists a source folder; false when it was met already (and is left out).
  bool AddSource(const std::string& source, char mark);
  void ListFolder(size_t index);
  const std::string& SourceOf(size_t index) const;
  void CreateDestFolders(const std::string& dest);
  void CopyFiles(int64_t total);
  uint32_t CopyOne(const std::string& source, const std::string& target, const TFileToCopy& file,
                   int32_t handled, int32_t count, int64_t copied, int64_t total);

  uint32_t options_;
  const TCopyFilter& filter_;
  const TCopyCallback& callback_;
  std::string sources_[3];              // by mark A, B, C
  bool marked_ = false;                 // a second or third source is in play
  std::vector<std::string> folders_;
  std::vector<char> marks_;
  std::vector<std::string> destFolders_;
  std::vector<TFileToCopy> files_;
  std::set<winenv::FileId> visited_;
};

const std::string& CopyRun::SourceOf(size_t index) const {
  return marked_ ? sources_[marks_[index] - 'A'] : sources_[0];
}

bool CopyRun::AddFolder(const std::string& path, char mark) {
  if (auto id = FolderIdentity(path)) {
    if (!visited_.insert(*id).second) return false;
  }
  folders_.push_back(path);
  marks_.push_back(mark);
  return true;
}

bool CopyRun::AddSource(const std::string& source, char mark) {
  if (!AddFolder(source, mark)) return false;
  Report(kCopyListing, 0, 0, 1, 0, source);
  ListFolder(folders_.size() - 1);
  return true;
}

void CopyRun::ListFolder(size_t index) {
  const size_t before = folders_.size();
  const std::string dir = folders_[index];
  std::vector<winenv::FileInfo> entries;
  if (winenv::ListFolder(FolderPath(dir), "*.*", entries) != winenv::kErrorSuccess) return;
  for (const winenv::FileInfo& entry : entries) {
    if (filter_ && !filter_(dir, SourceOf(index), entry)) continue;
    if (entry.IsDirectory()) {
      if (Recurse() && entry.name != "." && entry.name != "..") AddFolder(dir + "\\" + entry.name, marks_[index]);
    } else {
      files_.push_back({static_cast<int32_t>(index), entry.name, entry.size});
    }
  }
  if (!Recurse()) return;
  // Only the folders this listing appended: those appended while listing them are listed
  // by the recursion itself.
  const size_t after = folders_.size();
  for (size_t i = before; i < after; ++i) {
    Report(kCopyListing, 0, 0, static_cast<int64_t>(i + 1), 0, folders_[i]);
    ListFolder(i);
  }
}

void CopyRun::CreateDestFolders(const std::string& dest) {
  for (size_t i = 0; i < folders_.size(); ++i) {
    const std::string& source = SourceOf(i);
    const std::string& folder = folders_[i];
    Assert(folder.size() >= source.size() &&
               platform::base::SameText(std::string_view(folder).substr(0, source.size()), source),
           "Folder " + folder + " lies outside its source " + source);
    std::string below = folder.substr(source.size());
    if (!below.empty()) below.erase(0, 1);  // the backslash after the source
    std::string target = dest + "\\";
    if (marked_) target += std::string(1, marks_[i]) + "\\";
    target += below;
    destFolders_.push_back(target);
    const uint32_t err = winenv::CreateFolder(target);
    if (err != winenv::kErrorSuccess && err != winenv::kErrorAlreadyExists) {
      Report(kCopyFolderFailed, 0, 0, err, 0, target);
    }
  }
}

uint32_t CopyRun::CopyOne(const std::string& source, const std::string& target, const TFileToCopy& file,
                          int32_t handled, int32_t count, int64_t copied, int64_t total) {
  const bool move = (options_ & kCopyMove) != 0;
  const winenv::Placement placement =
      (options_ & kCopyInPlace) != 0 ? winenv::Placement::kInPlace : winenv::Placement::kRenamed;
  const winenv::Flush flush = (options_ & kCopyTransient) != 0 ? winenv::Flush::kNoWriteback : winenv::Flush::kNoFlush;
  if (callback_ && file.Size >= kProgressCopyThreshold) {
    auto progress = [&](int64_t done, int64_t) {
      Report(kCopyProgress, handled, count, copied + done, total, file.FileName);
      return true;
    };
    return move ? winenv::MoveFileWithProgress(source, target, winenv::kMoveCopyAllowed, progress)
                : winenv::CopyFileWithProgress(source, target, true, progress, flush, placement, file.Size);
  }
  // A copy goes no further than the size listed: the space was checked for that much.
  return move ? winenv::MoveFileTo(source, target, winenv::kMoveCopyAllowed)
              : winenv::CopyFileTo(source, target, true, flush, placement, file.Size);
}

void CopyRun::CopyFiles(int64_t total) {
  std::stable_sort(files_.begin(), files_.end(),
                   [](const TFileToCopy& a, const TFileToCopy& b) { return a.Size < b.Size; });
  const int64_t n = static_cast<int64_t>(files_.size());
  const int32_t count = static_cast<int32_t>(n);
  const int64_t stride = CopyStride(n);
  int64_t copied = 0;
  int64_t position = 0;
  for (int64_t visit = 0; visit < n; ++visit) {
    const TFileToCopy& file = files_[static_cast<size_t>(position)];
    const int32_t handled = static_cast<int32_t>(visit);
    Report(kCopyProgress, handled, count, copied, total, file.FileName);
    const std::string source = folders_[file.DirIndex] + "\\" + file.FileName;
    const std::string target = destFolders_[file.DirIndex] + "\\" + file.FileName;
    if (uint32_t err = CopyOne(source, target, file, handled, count, copied, total)) {
      Report(kCopyFileFailed, 0, 0, err, 0, source + " to " + target);
    }
    copied += file.Size;
    position = (position + stride) % n;
  }
  // The copies are put on the disk together, once, before the copy counts as complete (a
  // transient copy is its caller's to flush, if it keeps it).
  if (n > 0 && (options_ & (kCopyMove | kCopyTransient)) == 0) {
    if (uint32_t err = winenv::FlushFileSystem(destFolders_.front())) {
      Report(kCopyFileFailed, 0, 0, err, 0, destFolders_.front());
    }
  }
  Report(kCopyComplete, count, count, copied, total, "");
}

int CopyRun::Run(std::string_view src1, std::string_view src2, std::string_view src3,
                 std::string_view destIn) {
  sources_[0] = ExcludeTrailingBackslash(src1);
  sources_[1] = ExcludeTrailingBackslash(src2);
  sources_[2] = ExcludeTrailingBackslash(src3);
  const std::string dest = ExcludeTrailingBackslash(destIn);
  // Each new target's name is looked up case-insensitively among its folder's names: the index
  // reads each folder once for the whole run; the machine (drives, faults) is read once too.
  winenv::FolderIndex index;
  const winenv::MachineSnapshot machine;
  Assert(!sources_[0].empty(), "CopyTreeEx: the first source is empty");
  marked_ = !sources_[1].empty() || !sources_[2].empty();

  AddSource(sources_[0], 'A');
  for (int k = 1; k < 3; ++k) {
    // A source whose folder was listed already (the first under another name, or inside it)
    // is covered: it is forgotten.
    if (!sources_[k].empty() && !AddSource(sources_[k], static_cast<char>('A' + k))) sources_[k].clear();
  }
  if (sources_[1].empty() && sources_[2].empty()) marked_ = false;

  int64_t total = 0;
  for (const TFileToCopy& f : files_) total += f.Size;

  const std::string destPath = FolderPath(dest);
  const bool existed = winenv::DirectoryExists(destPath);
  if (existed && !(options_ & kCopyNoExistReport)) Report(kCopyDestExists, 0, 0, 0, 0, dest);
  const bool created = !winenv::PathExists(destPath);

  int result = kCopyResultDone;
  uint64_t freeBytes = 0, diskBytes = 0, diskFree = 0;
  if (uint32_t err = winenv::ForceFolders(destPath)) {
    Report(kCopyDestFailed, 0, 0, err, 0, dest);
    result = kCopyResultDestFailed;
  } else if (uint32_t err = winenv::GetDiskFreeSpace(destPath, freeBytes, diskBytes, diskFree)) {
    Report(kCopyNoFreeSpace, 0, 0, err, 0, "");
    result = kCopyResultNoFreeSpace;
  } else if (freeBytes < static_cast<uint64_t>(total) + kFreeSpaceMargin) {
    Report(kCopyNoSpace, 0, 0, total, static_cast<int64_t>(freeBytes), "");
    result = kCopyResultNoSpace;
  } else {
    CreateDestFolders(dest);
    CopyFiles(total);
  }
  // An empty destination that this run made is removed again after a failed run.
  if (result != kCopyResultDone && created) (void)winenv::RemoveFolder(destPath);
  return result;
}

}  // namespace

int64_t CopyStride(int64_t n) {
  if (n <= 30) return 1;
  const int64_t s = std::llround(std::sqrt(static_cast<double>(n)));
  for (int64_t step = 0; step <= s / 2; ++step) {
    for (int64_t candidate : {s + step, s - step}) {
      if (candidate > 0 && std::gcd(candidate, n) == 1) return candidate;
    }
  }
  return 1;
}

int CopyTreeEx(std::string_view src1, std::string_view src2, std::string_view src3,
               std::string_view dest, uint32_t options, const TCopyFilter& filter,
               const TCopyCallback& callback) {
  CopyRun run(options, filter, callback);
  return run.Run(src1, src2, src3, dest);
}

int CopyTree(std::string_view src1, std::string_view src2, std::string_view src3,
             std::string_view dest, int /*spare*/, const TCopyFilter& filter,
             const TCopyCallback& callback) {
  return CopyTreeEx(src1, src2, src3, dest, kCopyRecurse, filter, callback);
}

}  // namespace common
