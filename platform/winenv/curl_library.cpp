// File: platform/winenv/curl_library.cpp
#include "platform/winenv/curl_library.h"

#include "platform/winenv/host_library.h"

namespace platform::winenv {

bool LoadCurlLibrary(const char* file, CurlLibrary& out, std::string& why) {
  // On failure OpenHostLibrary leaves why for the caller, and nothing is loaded.
  void* handle = OpenHostLibrary(file, why);
  if (handle == nullptr) return false;
  CurlLibrary lib;
  // Each member is the library's function of the same name after "curl_".
#define CURL_ENTRY(member) ResolveHostFunction(handle, "curl_" #member, lib.member, why)
  // The && chain stops at the first function that does not resolve, so later names are not looked
  // up.
  const bool resolved = CURL_ENTRY(global_init) && CURL_ENTRY(easy_init) && CURL_ENTRY(easy_setopt) &&
                        CURL_ENTRY(easy_perform) && CURL_ENTRY(easy_getinfo) && CURL_ENTRY(easy_cleanup) &&
                        CURL_ENTRY(easy_strerror) && CURL_ENTRY(slist_append) && CURL_ENTRY(slist_free_all) &&
                        CURL_ENTRY(url) && CURL_ENTRY(url_set) && CURL_ENTRY(url_get) && CURL_ENTRY(url_cleanup) &&
                        CURL_ENTRY(free);
#undef CURL_ENTRY
  if (!resolved) {
    // A partly resolved table is dropped and the library closed, so a failed load keeps nothing
    // mapped.
    CloseHostLibrary(handle);
    return false;
  }
  // The process-wide set-up, once per load; libcurl counts the calls itself.
  if (const CURLcode rc = lib.global_init(CURL_GLOBAL_DEFAULT); rc != CURLE_OK) {
    why = std::string("curl_global_init failed: ") + lib.easy_strerror(rc);
    CloseHostLibrary(handle);
    return false;
  }
  // out is written only on full success; a failed call leaves the caller's table as it was.
  out = lib;
  return true;
}

const CurlLibrary* Curl(std::string* why) {
  // The function-local static is built once even when many threads make their first call together,
  // so concurrent callers all get the same table.
  static const LoadedHostTable<CurlLibrary> loaded(LoadCurlLibrary, kCurlLibraryFile);
  return loaded.Get(why);
}

}  // namespace platform::winenv
