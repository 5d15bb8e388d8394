// File: platform/winenv/zip_library.cpp
#include "platform/winenv/zip_library.h"

#include "platform/winenv/host_library.h"

namespace platform::winenv {

bool LoadZipLibrary(const char* file, ZipLibrary& out, std::string& why) {
  void* handle = OpenHostLibrary(file, why);
  if (handle == nullptr) return false;
  ZipLibrary lib;
// Each listed name expands to "&& ResolveHostFunction(...)". The condition reads "true && ...",
// stops at the first function that cannot be resolved, and leaves `why` as that call set it.
#define CORVANE_ZIP_ENTRY(name) &&ResolveHostFunction(handle, "zip_" #name, lib.name, why)
  if (!(true CORVANE_ZIP_FUNCTIONS(CORVANE_ZIP_ENTRY))) {
    CloseHostLibrary(handle);
    return false;
  }
#undef CORVANE_ZIP_ENTRY
  // `out` is written only after every function resolved, so a failed load leaves it unchanged.
  out = lib;
  return true;
}

const ZipLibrary* Zip(std::string* why) {
  static const LoadedHostTable<ZipLibrary> loaded(LoadZipLibrary, kZipLibraryFile);
  return loaded.Get(why);
}

}  // namespace platform::winenv
