// File: setup/database/fix_ddf.cpp
#include "setup/database/fix_ddf.h"

#include <exception>
#include <vector>

#include "common/exec.h"
#include "common/module_strings.h"
#include "platform/base/clock.h"
#include "platform/base/datetime.h"
#include "platform/base/text.h"
#include "platform/winenv/files.h"
#include "platform/winenv/machine_facts.h"
#include "setup/core/install_log.h"
#include "setup/core/run_state.h"
#include "setup/core/setup_paths.h"
#include "setup/database/pff_file.h"

namespace setup {

namespace winenv = platform::winenv;
using platform::base::ExcludeTrailingBackslash;

namespace {

// The tool gets one hour (3,600,000 ms) before ExecAndWaitEnding ends it and Steps reports "Fixer
// timed out".
constexpr uint32_t kFixerTimeoutMs = 3600000;
// Fixer.pff must hold exactly this many entries: the tool plus the ten fresh dictionary files. Any
// other count is refused before anything is extracted.
constexpr int kFixerEntries = 11;
// Suffix of the staged copies placed beside the installation's files. They are renamed over the
// originals only after all ten copies succeed.
constexpr std::string_view kTempSuffix = ".fixnew";

std::string Quoted(std::string_view s) { return "\"" + std::string(s) + "\""; }

// Gives the summary's start and end lines. The time comes from GetClock, so tests see one fixed
// moment.
std::string NowText() {
  return platform::base::FormatDateTime("yyyy/mm/dd hh:nn:ss", platform::base::GetClock().Now());
}

// A file whose attributes cannot be read, such as a missing one, counts as read-only. So a missing
// file.ddf fails the read-only check and never reaches the write check.
bool ReadOnlyOrUnknown(const std::string& path) {
  uint32_t attributes = 0;
  if (winenv::GetAttributes(path, attributes) != 0) return true;
  return (attributes & winenv::kFileAttributeReadOnly) != 0;
}

// The repair's working state and its steps; Run answers success and leaves reason set.
class DDFFixer {
public:
  // Holds references only, so options and paths must outlive the fixer; FixDDF keeps it on its own
  // stack for the call.
  DDFFixer(const RunOptions& options, const RunPaths& paths) : options_(options), paths_(paths) {}
  bool Run(std::string& reason);

private:
  // Sets reason and answers false, so each failing step can end in a single return.
  bool Fail(std::string& reason, const std::string& why) {
    reason = why;
    return false;
  }
  bool Steps(std::string& reason);
  bool PutRepairedInPlace(std::string& reason);

  const RunOptions& options_;
  const RunPaths& paths_;
  // Lines joined with CRLF into FixSummary.txt in the backup folder at the end of Run.
  std::vector<std::string> summary_;
  std::string ddfPath_;
  std::string backupPath_;
  // Set just before the archive is opened. From then on the extracted tool may exist in fixed, so
  // Run deletes it whatever the outcome.
  bool reachedArchive_ = false;
};

bool DDFFixer::Run(std::string& reason) {
  // Placeholder kept only if Steps fails without naming a reason; success clears it.
  reason = "[Unknown]";
  // The first parameter, or empty when there are none; only used to read the build strings for the
  // summary header.
  const std::string program = options_.paramStr.empty() ? "" : options_.paramStr[0];
  summary_ = {"DDF Fixer, build " + GetProgramBuild(program), "Running in Setup"};
  const std::string product = paths_.orlenne;
  // A configured data folder that exists wins; otherwise the dictionary is taken to be in
  // <product>\data\sqltable.
  if (!paths_.data.empty() && winenv::DirectoryExists(paths_.data))
    ddfPath_ = ExcludeTrailingBackslash(paths_.data) + "\\sqltable";
  else
    ddfPath_ = ExcludeTrailingBackslash(product) + "\\data\\sqltable";
  // The folder goes under the backup root when one is given, else under the product root. The
  // tests show a letter suffix when the plain name already exists.
  backupPath_ = BackupFolderName(paths_.backupRoot.empty() ? product : paths_.backupRoot);
  summary_.insert(summary_.end(), {"", "Start time: " + NowText(), ""});
  for (size_t i = 0; i < options_.paramStr.size(); ++i)
    summary_.push_back("Parameter[" + std::to_string(i) + "]: " + options_.paramStr[i]);
  summary_.push_back("Computer: " + winenv::ComputerName());
  summary_.push_back("User: " + winenv::UserName());
  summary_.push_back("");
  WriteLog("FixDDF: OrlennePath=\"" + product + "\" DDFPath=\"" + ddfPath_ + "\" BackupPath=\"" +
           backupPath_ + "\"");

  const bool success = Steps(reason);
  if (success) reason.clear();
  // Catches a tool left in fixed when Steps returned between extraction and its own delete after
  // the run, e.g. on an extraction error.
  if (reachedArchive_) (void)winenv::DeleteFileAt(backupPath_ + "\\fixed\\Taverly.exe");
  WriteLogAndReport(success ? "FixDDF succeeded." : "FixDDF failed: " + reason);
  // The summary is written only when the backup folder exists. The early checks run before
  // ForceFolders, so their failures leave neither folder nor summary.
  if (winenv::DirectoryExists(backupPath_)) {
    if (success) {
      summary_.insert(summary_.end(),
                      {"", "FixDDF succeeded.", "",
                       "Directory " + backupPath_ + " contains copies of the old DDF files.",
                       "These are flagged read-only to prevent them being deleted accidentally.",
                       "If they need to be restored, clear the read-only flag.", ""});
    } else {
      summary_.insert(summary_.end(), {"", "FixDDF Failed: " + reason, ""});
    }
    summary_.push_back("End time: " + NowText());
    std::string text;
    for (const std::string& line : summary_) text += line + "\r\n";
    // A failed summary write is only logged and does not change the answer.
    if (winenv::WriteWholeFile(backupPath_ + "\\FixSummary.txt", text) != 0)
      WriteLog("FixDDF: Unable to write " + backupPath_ + "\\FixSummary.txt");
  }
  return success;
}

// Order matters: the checks that create nothing come first (folder, read-only, writable, archive
// present), then backup, archive, tool and installation.
bool DDFFixer::Steps(std::string& reason) {
  const std::string product = ExcludeTrailingBackslash(paths_.orlenne);
  if (!winenv::DirectoryExists(ddfPath_))
    return Fail(reason, "DDF Path, \"" + ddfPath_ + "\", does not exist");
  // Only these three of the ten files are checked for read-only and for write access.
  const std::vector<std::string> checked = {"file.ddf", "field.ddf", "index.ddf"};
  for (const std::string& name : checked)
    if (ReadOnlyOrUnknown(ddfPath_ + "\\" + name))
      return Fail(reason, "The DDF files are flagged read-only");
  // Each is opened for writing with no sharing, so a file another process holds open fails here.
  for (const std::string& name : checked)
    if (!IsFileWriteable(ddfPath_ + "\\" + name))
      return Fail(reason, "Cannot write to DDF files: Pervasive is probably still running");
  const std::string archive = product + "\\static\\Fixer.pff";
  if (!winenv::FileExists(archive)) return Fail(reason, "Cannot locate fixer files");

  // The embedded CRLFs put the three values on separate lines once each summary entry gets its own
  // CRLF.
  summary_.push_back("OrlennePath=" + Quoted(paths_.orlenne) + "\r\nDDFPath=" +
                     Quoted(ddfPath_) + "\r\nBackupPath=" + Quoted(backupPath_));
  summary_.push_back("Orlfiles.ndx=" +
                     Quoted(paths_.indexFile.empty() ? "Orlfiles.ndx" : paths_.indexFile));

  (void)winenv::ForceFolders(backupPath_);
  // Each of the ten is copied into the backup folder. The first copy error ends the repair, with
  // the system code logged.
  for (std::string_view name : kDDFFiles) {
    const uint32_t rc = winenv::CopyFileTo(ddfPath_ + "\\" + std::string(name),
                                           backupPath_ + "\\" + std::string(name), true);
    if (rc != 0) {
      WriteLog("FixDDF: CopyFile failed, GLE=" + std::to_string(rc));
      return Fail(reason, "Unable to back up DDF files: Copy failed");
    }
  }
  // Size is the only check of the backup: any copy whose size differs from its original is
  // refused.
  for (std::string_view name : kDDFFiles) {
    if (!SameFileSize(ddfPath_, backupPath_, name)) {
      WriteLog("FixDDF: Backup file wrong size");
      return Fail(reason, "Unable to back up DDF files: Backup failed");
    }
  }
  const std::string fixed = backupPath_ + "\\fixed";
  (void)winenv::ForceFolders(fixed + "\\source");
  // fixed\source gets a second copy of the originals, taken from the backup. PutRepairedInPlace
  // restores from here when a rename fails.
  for (std::string_view name : kDDFFiles) {
    const uint32_t rc = winenv::CopyFileTo(backupPath_ + "\\" + std::string(name),
                                           fixed + "\\source\\" + std::string(name), true);
    if (rc != 0) {
      WriteLog("FixDDF error: CopyFile [2] failed, GLE=" + std::to_string(rc));
      return Fail(reason, "Unable to back up DDF files: Copy failed");
    }
  }
  // Backup copies are marked read-only, keeping their other attributes; a file whose attributes
  // cannot be read is left as is. They stay read-only even when a later step fails.
  for (std::string_view name : kDDFFiles) {
    const std::string path = backupPath_ + "\\" + std::string(name);
    uint32_t attributes = 0;
    if (winenv::GetAttributes(path, attributes) == 0)
      (void)winenv::SetAttributes(path, attributes | winenv::kFileAttributeReadOnly);
  }

  reachedArchive_ = true;
  {
    // Every entry, the tool included, is saved into fixed. The fresh dictionary files therefore
    // sit beside the tool, whose working folder is fixed.
    TPFFFileList list;
    try {
      list.Load(archive);
    } catch (const std::exception& e) {
      WriteLog(std::string("FixDDF error opening Fixer.pff: ") + e.what());
      return Fail(reason, "Cannot open fixer files");
    }
    // Example: nine fresh files make ten entries, and one extra file makes twelve. Both fail here
    // with "Cannot open fixer files".
    if (list.Count() != kFixerEntries) {
      WriteLog("FixDDF error: Fixer.pff file count is " + std::to_string(list.Count()));
      return Fail(reason, "Cannot open fixer files");
    }
    try {
      for (int i = 0; i < list.Count(); ++i) {
        const TPFFFile& entry = *list.PackedFile(i);
        if (options_.superLog)
          WriteLog("PFL[" + std::to_string(i) + "].FileName=" + entry.FileName() +
                   " Size=" + std::to_string(entry.Size()) +
                   " Offset=" + std::to_string(entry.Offset()));
        // An exception from any entry stops extraction; entries saved before it stay in fixed.
        entry.SaveFile(fixed);
      }
    } catch (const std::exception& e) {
      WriteLog(std::string("FixDDF error: extracting fixers: ") + e.what());
      return Fail(reason, "Cannot open fixer files");
    }
  }

  // Size of the fresh field.ddf before the run; it stays -1 if it cannot be read. Growth of this
  // file is the only sign the tool did its work.
  int64_t before = -1;
  (void)winenv::GetFileSize64(fixed + "\\field.ddf", before);
  const std::string command = Quoted(fixed + "\\Taverly.exe") + " *";
  WriteLog("FixDDF: Running " + command);
  // A tool still at work after the hour is ended: what it wrote so far is never used.
  bool timedOut = false;
  (void)common::ExecAndWaitEnding(command, common::kShowNormal, fixed, kFixerTimeoutMs, timedOut);
  (void)winenv::DeleteFileAt(fixed + "\\Taverly.exe");
  // A timed-out tool may have written part of field.ddf, which would pass the size test below. It
  // is refused first, so a partial file is never installed.
  if (timedOut) {
    WriteLog("FixDDF error: Taverly did not finish within the time limit and was ended");
    return Fail(reason, "Fixer timed out");
  }
  int64_t after = -1;
  (void)winenv::GetFileSize64(fixed + "\\field.ddf", after);
  // Equal sizes mean the tool added nothing to field.ddf, e.g. one that exits at once. The
  // installation is still untouched at this point.
  if (after == before) {
    WriteLog("FixDDF error: Field.ddf size did not change, Taverly evidently failed");
    return Fail(reason, "Fixer failed");
  }
  return PutRepairedInPlace(reason);
}

// Copies the ten repaired files beside the installation's under temporary names, then renames
// them over; a failed rename puts back the files already replaced from fixed\source.
bool DDFFixer::PutRepairedInPlace(std::string& reason) {
  const std::string fixed = backupPath_ + "\\fixed";
  auto target = [this](std::string_view name) { return ddfPath_ + "\\" + std::string(name); };
  auto removeTemps = [&] {
    for (std::string_view name : kDDFFiles)
      (void)winenv::DeleteFileAt(target(name) + std::string(kTempSuffix));
  };
  // Staged copies left from an earlier run are removed before new ones are made.
  removeTemps();
  // A copy error here leaves the originals untouched: only staged files exist, and removeTemps
  // deletes them.
  for (std::string_view name : kDDFFiles) {
    const uint32_t rc = winenv::CopyFileTo(fixed + "\\" + std::string(name),
                                           target(name) + std::string(kTempSuffix), false);
    if (rc != 0) {
      WriteLog("FixDDF: CopyFile [3] failed, GLE=" + std::to_string(rc));
      removeTemps();
      WriteLog("FixDDF: the installation's DDF files were left unchanged");
      return Fail(reason, "Unable to copy fixed DDF files: Copy failed");
    }
  }
  // Renames go in kDDFFiles order. If file i fails, files 0..i-1 are already replaced and are
  // copied back from fixed\source, while file i and later still hold their originals. Example:
  // proc.ddf is sixth, so its failure restores the five before it.
  for (size_t i = 0; i < kDDFFiles.size(); ++i) {
    const uint32_t rc = winenv::MoveFileTo(target(kDDFFiles[i]) + std::string(kTempSuffix),
                                           target(kDDFFiles[i]), winenv::kMoveReplaceExisting);
    if (rc == 0) continue;
    WriteLog("FixDDF: CopyFile [3] failed, GLE=" + std::to_string(rc));
    // Whether every put-back copy worked. It picks the summary line: files as before, or restore
    // them from the backup.
    bool restored = true;
    for (size_t j = 0; j < i; ++j) {
      const std::string name(kDDFFiles[j]);
      if (winenv::CopyFileTo(fixed + "\\source\\" + name, target(name), false) != 0) {
        WriteLog("FixDDF: Unable to put back " + target(name) + " from " + fixed + "\\source");
        restored = false;
      }
    }
    removeTemps();
    WriteLog(restored ? "FixDDF: the installation's DDF files were put back as before"
                      : "FixDDF: not all DDF files could be put back; restore them from " + backupPath_);
    summary_.push_back(restored ? "The DDF files were put back as before."
                                : "Not all DDF files could be put back; restore them from the backup copies.");
    return Fail(reason, "Unable to copy fixed DDF files: Copy failed");
  }
  return true;
}

}  // namespace

// The fixer lives only for this call; Run fills reason.
bool FixDDF(const RunOptions& options, const RunPaths& paths, std::string& reason) {
  DDFFixer fixer(options, paths);
  return fixer.Run(reason);
}

// A missing file fails the open-existing disposition and so counts as not writable. The handle is
// closed at once.
bool IsFileWriteable(std::string_view fileName) {
  winenv::WinFile file;
  if (file.Open(fileName, winenv::kGenericWrite, 0, winenv::Disposition::kOpenExisting) != 0)
    return false;
  file.Close();
  return true;
}

std::string GetProgramBuild(std::string_view fileName) {
  const std::string build = common::LoadModuleString(fileName, 742);
  if (build.empty()) return "";
  const std::string revision = common::LoadModuleString(fileName, 743);
  // Example: builds "5" and "2" give "5.2"; a revision of "1" or empty gives "5".
  return revision.empty() || revision == "1" ? build : build + "." + revision;
}

// Either size failing to read counts as a mismatch, so a missing copy on either side gives false.
bool SameFileSize(std::string_view ddfPath, std::string_view backupPath, std::string_view name) {
  int64_t a = -1;
  int64_t b = -1;
  const std::string file(name);
  if (winenv::GetFileSize64(std::string(ddfPath) + "\\" + file, a) != 0) return false;
  if (winenv::GetFileSize64(std::string(backupPath) + "\\" + file, b) != 0) return false;
  return a == b;
}

}  // namespace setup
