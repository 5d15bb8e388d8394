// File: common/tree_copier.h
// The tree copier: copies (or moves) up to three source folder trees into one destination
// folder in one pass. It lists every folder and file first, checks that the destination
// volume has room for all of it plus 1 GiB, recreates the folders and then copies the files
// in an order that mixes small and large ones, telling one callback about progress and every
// failure. With one source the tree lands in Dest itself; with more, each source goes into
// Dest\A, Dest\B or Dest\C. The setup wizard's backup copies the product's data trees this way.
// Paths are Windows paths. One run blocks its caller; the callback is called on its thread.
//
//   int result = CopyTree("C:\\Corvane", "C:\\Data", "", "D:\\Backup\\20240101", 1, nullptr,
//                         [](int32_t kind, int32_t index, int32_t count, int64_t amount,
//                            int64_t total, const std::string& text) { ... });
//
// Safety beyond the original: a folder met twice (a link back to an ancestor, a second source
// that is the first under another name or inside it) is listed once, by its device and inode;
// no target file is ever overwritten; Dest is removed after a failed run only when the run
// created it and it is still empty; a file is copied no further than the size it was listed
// with (one that grew meanwhile is copied as listed), and only a regular file is copied (the
// filter is shown a device, pipe or socket with winenv's kFileAttributeDevice).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/winenv/files.h"

namespace common {

// TFileToCopy: one file found while listing.
struct TFileToCopy {
  int32_t DirIndex = 0;    // position of its folder in the folder list
  std::string FileName;    // its name within that folder
  int64_t Size = 0;        // bytes
};

// TSearchRec: the directory entry the filter is shown ("." and ".." included).
using TSearchRec = platform::winenv::FileInfo;

// TCopyFilter: (Dir, Root, SearchRec) -> false leaves the entry out: a left-out file is not
// copied, a left-out folder is neither listed nor entered. Dir is the folder being listed,
// Root the source it belongs to, both without trailing backslash.
using TCopyFilter =
    std::function<bool(const std::string& dir, const std::string& root, const TSearchRec& entry)>;

// TCopyCallback: (Kind, FileIndex, FileCount, Amount, Total, Text), by kind:
//   1 a folder is about to be listed   0, 0, 1 for a source else its 1-based position, 0, folder
//   2 a file is about to be copied, or a large one made progress
//                                      files handled before it, file count, bytes so far, bytes of all files, file name
//   3 the run is complete              file count, file count, bytes of all files, bytes of all files, ""
//   4 one file cannot be copied        0, 0, Windows error code, 0, source " to " target
//   5 not enough free space            0, 0, bytes of all files, free bytes, ""
//   6 the free space cannot be read    0, 0, Windows error code, 0, ""
//   7 a destination folder cannot be created   0, 0, Windows error code, 0, folder
//   8 the destination cannot be created         0, 0, Windows error code, 0, Dest
//   9 the destination folder exists already    0, 0, 0, 0, Dest
using TCopyCallback = std::function<void(int32_t kind, int32_t fileIndex, int32_t fileCount,
                                         int64_t amount, int64_t total, const std::string& text)>;

// Callback kinds.
inline constexpr int32_t kCopyListing = 1;
inline constexpr int32_t kCopyProgress = 2;
inline constexpr int32_t kCopyComplete = 3;
inline constexpr int32_t kCopyFileFailed = 4;
inline constexpr int32_t kCopyNoSpace = 5;
inline constexpr int32_t kCopyNoFreeSpace = 6;
inline constexpr int32_t kCopyFolderFailed = 7;
inline constexpr int32_t kCopyDestFailed = 8;
inline constexpr int32_t kCopyDestExists = 9;

// Options, a bit set.
inline constexpr uint32_t kCopyRecurse = 1;        // list and copy subfolders
inline constexpr uint32_t kCopyMove = 2;           // move each file instead of copying it
inline constexpr uint32_t kCopyNoExistReport = 4;  // leave out the kind-9 report
// kCopyInPlace: each file is created under its own name (winenv's Placement::kInPlace), for a
// destination made fresh for the copy that the caller removes whole if the run is killed.
inline constexpr uint32_t kCopyInPlace = 8;
// kCopyTransient: the copy is a step on the way (an archive is made of it, then it is deleted):
// its files are neither written out nor flushed (winenv's Flush::kNoWriteback), so their bytes
// need never reach the disk; the caller flushes what it keeps.
inline constexpr uint32_t kCopyTransient = 16;

// Results: 3 the run went through (single files may still have failed: kind 4); 5 not enough
// space; 6 the free space cannot be read; 8 the destination cannot be created.
inline constexpr int kCopyResultDone = 3;
inline constexpr int kCopyResultNoSpace = 5;
inline constexpr int kCopyResultNoFreeSpace = 6;
inline constexpr int kCopyResultDestFailed = 8;

// Files of this size or more are copied with progress notices when a callback is given.
inline constexpr int64_t kProgressCopyThreshold = 262144;
// The free-space margin beyond the bytes to copy.
inline constexpr uint64_t kFreeSpaceMargin = 1073741824;

// CopyTreeEx: runs the copy and answers the result. Src2 and Src3 may be empty; filter and
// callback may be empty functions. An empty Src1 raises platform::base::EAssertionFailed.
int CopyTreeEx(std::string_view src1, std::string_view src2, std::string_view src3,
               std::string_view dest, uint32_t options, const TCopyFilter& filter,
               const TCopyCallback& callback);

// CopyTree: CopyTreeEx with options 1 (recurse, copy, report an existing destination); spare
// is not used (the setup wizard passes 1).
int CopyTree(std::string_view src1, std::string_view src2, std::string_view src3,
             std::string_view dest, int spare, const TCopyFilter& filter,
             const TCopyCallback& callback);

// CopyStride: the step through the size-sorted file list: 1 for 30 files or fewer, else the
// candidate nearest the rounded square root of n (s, s+1, s-1, s+2, ... up to s +- s/2) that
// has no common divisor with n; 1 when none has.
int64_t CopyStride(int64_t fileCount);

}  // namespace common
