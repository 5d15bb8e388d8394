// File: testkit/sample/sample_copy.h
// CopySampleData: the sample of platform/host/agency/sample_agency.h for a test's own root,
// seeded once per test program and copied.
#pragma once

#include <string>

namespace testkit {

// CopySampleData: what SeedSampleData writes, into the host's root (which must not exist yet),
// copied from one sample root seeded once per process ("C:\HTSAMPLE"): the root's folders and
// files copied, every index entry under the sample root pointed at the same place under this
// one, and the SQL name registered on this root's database. "" or the first failure.
std::string CopySampleData();

}  // namespace testkit
