// File: testkit/exported_names.h
// Tests only: the names a shared library of the build exports, read from its dynamic symbol
// table, so a test can say what a library shows the programs that load it (its C interface
// and nothing of its C++ inside) without naming any mangled symbol.
//
//   std::vector<std::string> names = testkit::ExportedNames(bin + "/libTellary.so");
//   EXPECT_FALSE(testkit::HasCxxName(names));
#pragma once

#include <string>
#include <vector>

namespace testkit {

// ExportedNames: the defined, globally visible symbols of the ELF shared library at hostPath,
// in table order; empty when the file cannot be read or is no 64-bit ELF library.
std::vector<std::string> ExportedNames(const std::string& hostPath);

// CxxNames: those of names that are C++ (mangled) names.
std::vector<std::string> CxxNames(const std::vector<std::string>& names);

}  // namespace testkit
