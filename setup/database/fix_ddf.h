// File: setup/database/fix_ddf.h
// The data-dictionary repair: when the product's file utility reports a broken dictionary,
// FixDDF backs the ten DDF files up into a dated backup folder, extracts the maker's tool
// Taverly.exe and fresh dictionary files from "static\Fixer.pff", lets the tool move the
// installation's definitions into the fresh files and puts the result in place of the
// installation's files, writing FixSummary.txt into the backup folder. Setup thread only.
//
//   std::string reason;
//   if (!FixDDF(reason)) WriteLog("Fix DDF failed: " + reason);
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "setup/core/run_state.h"

namespace setup {

// The ten dictionary files, in the order they are always handled.
inline constexpr std::array<std::string_view, 10> kDDFFiles = {
    "attrib.ddf", "field.ddf",   "file.ddf",    "index.ddf",   "occurs.ddf",
    "proc.ddf",   "relate.ddf",  "trigger.ddf", "variant.ddf", "view.ddf"};

// FixDDF: true when the repaired files replaced the installation's; reason is empty then, else
// why not. The repaired files are first copied beside the installation's under temporary names
// and renamed over them only when all ten copies are there; a failed rename puts the files
// already replaced back from the backup, so the dictionary is never left half repaired.
bool FixDDF(const RunOptions& options, const RunPaths& paths, std::string& reason);

// IsFileWriteable: the file opens for writing, as an existing file, with no sharing.
bool IsFileWriteable(std::string_view fileName);

// GetProgramBuild: string 742 of a program file, with "." and string 743 when that is neither
// empty nor "1"; empty when 742 is.
std::string GetProgramBuild(std::string_view fileName);

// SameFileSize: the DDF folder's and the backup folder's copies of name have one size.
bool SameFileSize(std::string_view ddfPath, std::string_view backupPath, std::string_view name);

}  // namespace setup
