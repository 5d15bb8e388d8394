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
  const bool resolved = Resolve(handle, "curl_global_init", lib.global_init, why) &&
                        Resolve(handle, "curl_easy_init", lib.easy_init, why) &&
                        Resolve(handle, "curl_easy_setopt", lib.easy_setopt, why) &&
                        Resolve(handle, "curl_easy_perform", lib.easy_perform, why) &&
                        Resolve(handle, "curl_easy_getinfo", lib.easy_getinfo, why) &&
                        Resolve(handle, "curl_easy_cleanup", lib.easy_cleanup, why) &&
                        Resolve(handle, "curl_easy_strerror", lib.easy_strerror, why) &&
                        Resolve(handle, "curl_slist_append", lib.slist_append, why) &&
                        Resolve(handle, "curl_slist_free_all", lib.slist_free_all, why) &&
                        Resolve(handle, "curl_url", lib.url, why) &&
                        Resolve(handle, "curl_url_set", lib.url_set, why) &&
                        Resolve(handle, "curl_url_get", lib.url_get, why) &&
                        Resolve(handle, "curl_url_cleanup", lib.url_cleanup, why) &&
                        Resolve(handle, "curl_free", lib.free, why);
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
