// File: platform/winenv/host_library.h
// A host library loaded at its first use instead of linked (curl_library.h, zip_library.h):
// its file opened and its functions looked up, with the host loader's own words for what
// failed.
#pragma once

#include <string>

namespace platform::winenv {

// OpenHostLibrary: the library file loaded (its symbols kept to itself), or nullptr with why
// set.
void* OpenHostLibrary(const char* file, std::string& why);

// HostFunction: the address of the function name in a loaded library, or nullptr with why set.
void* HostFunction(void* library, const char* name, std::string& why);

// ResolveHostFunction: HostFunction into a pointer of the function's own type.
template <typename F>
bool ResolveHostFunction(void* library, const char* name, F& entry, std::string& why) {
  entry = reinterpret_cast<F>(HostFunction(library, name, why));
  return entry != nullptr;
}

// CloseHostLibrary: a library opened by OpenHostLibrary given back (one whose set-up failed).
void CloseHostLibrary(void* library);

// LoadedHostTable: a library's table of functions as its load filled it, made once (a
// function-level static, so the first call from any thread loads it) and kept for the life
// of the process:
//   static const LoadedHostTable<CurlLibrary> loaded(LoadCurlLibrary, kCurlLibraryFile);
//   return loaded.Get(why);
template <typename Table>
class LoadedHostTable {
public:
  using Load = bool (*)(const char* file, Table& out, std::string& why);
  LoadedHostTable(Load load, const char* file) : ok_(load(file, table_, why_)) {}

  // Get: the table, or nullptr with *why (when given) saying why the load failed.
  const Table* Get(std::string* why) const {
    if (!ok_ && why != nullptr) *why = why_;
    return ok_ ? &table_ : nullptr;
  }

private:
  Table table_;
  std::string why_;
  bool ok_;
};

}  // namespace platform::winenv
