// File: testkit/sample/sample_copy.h
// CopySampleData: the sample of platform/host/agency/sample_agency.h for a test's own root,
// seeded once per test program and copied (CopyTree).
#pragma once

#include <filesystem>
#include <string>

namespace testkit {

// CopyTree: the files and folders of host folder from copied into host folder to (made when
// missing), leaving out the record manager's shared-memory files ("-shm": rebuilt from the
// write-ahead log, which is copied, on first open). "" or the first failure, naming its path.
std::string CopyTree(const std::filesystem::path& from, const std::filesystem::path& to);

// CopySampleData: what SeedSampleData writes, into the host's root (which must not exist yet),
// copied from one sample root seeded once per process ("C:\HTSAMPLE"): the root's folders and
// files copied, every index entry under the sample root pointed at the same place under this
// one, and the SQL name registered on this root's database. "" or the first failure.
std::string CopySampleData();

}  // namespace testkit
