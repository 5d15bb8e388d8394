// File: platform/winenv/curl_library.cpp
#include "platform/winenv/curl_library.h"

#include <dlfcn.h>

namespace platform::winenv {

namespace {

template <typename F>
bool Resolve(void* handle, const char* name, F& entry, std::string& why) {
  dlerror();
  entry = reinterpret_cast<F>(dlsym(handle, name));
  if (entry != nullptr) return true;
  const char* error = dlerror();
  why = error != nullptr ? error : std::string(name) + " is missing";
  return false;
}

}  // namespace

bool LoadCurlLibrary(const char* file, CurlLibrary& out, std::string& why) {
  void* handle = dlopen(file, RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    const char* error = dlerror();
    why = error != nullptr ? error : std::string(file) + " cannot be loaded";
    return false;
  }
  CurlLibrary lib;
  // Each member is the library's function of the same name after "curl_".
#define CURL_ENTRY(member) Resolve(handle, "curl_" #member, lib.member, why)
  const bool resolved = CURL_ENTRY(global_init) && CURL_ENTRY(easy_init) && CURL_ENTRY(easy_setopt) &&
                        CURL_ENTRY(easy_perform) && CURL_ENTRY(easy_getinfo) && CURL_ENTRY(easy_cleanup) &&
                        CURL_ENTRY(easy_strerror) && CURL_ENTRY(slist_append) && CURL_ENTRY(slist_free_all) &&
                        CURL_ENTRY(url) && CURL_ENTRY(url_set) && CURL_ENTRY(url_get) && CURL_ENTRY(url_cleanup) &&
                        CURL_ENTRY(free);
#undef CURL_ENTRY
  if (!resolved) {
    dlclose(handle);
    return false;
  }
  // The process-wide set-up, once per load; libcurl counts the calls itself.
  if (const CURLcode rc = lib.global_init(CURL_GLOBAL_DEFAULT); rc != CURLE_OK) {
    why = std::string("curl_global_init failed: ") + lib.easy_strerror(rc);
    dlclose(handle);
    return false;
  }
  out = lib;
  return true;
}

const CurlLibrary* Curl(std::string* why) {
  struct Loaded {
    CurlLibrary lib;
    bool ok = false;
    std::string why;
  };
  static const Loaded loaded = [] {
    Loaded l;
    l.ok = LoadCurlLibrary(kCurlLibraryFile, l.lib, l.why);
    return l;
  }();
  if (!loaded.ok && why != nullptr) *why = loaded.why;
  return loaded.ok ? &loaded.lib : nullptr;
}

}  // namespace platform::winenv
