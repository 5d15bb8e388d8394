// File: platform/host/sample_data.h
// Sample data of one small agency for tests and the demo: the index file, the global
// settings file, "ap" and "extap" record files with an agency, producers, a bank, a company,
// a vendor, a department, a class, a transaction, a G/L account, a client with a contact and
// a named insured, and the client's stored fields. Existing files are kept; records already
// on file are left as they are.
#pragma once

#include <cstdint>
#include <string>

namespace platform::host {

// SeedSampleData: true, or false with the first failure as text in error.
[[nodiscard]] bool SeedSampleData(std::string& error);

// PutRecord: stores a record in a record file by its key (length bytes from offset 0):
// updated when a record with that key is on file, inserted when not, never deleted first.
// 0 or the record manager's status.
[[nodiscard]] int16_t PutRecord(const std::string& path, const std::string& record, int32_t keyLength);

}  // namespace platform::host
