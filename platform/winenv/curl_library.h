// File: platform/winenv/curl_library.h
// The host's libcurl, loaded when a program first needs it (a download, a report post, a URL
// parsed), never linked: a program that does none of these does not pay for mapping libcurl
// and the many libraries it depends on at each start. Any code may call through here; nothing
// else loads libcurl.
//
//   std::string why;
//   const CurlLibrary* curl = Curl(&why);
//   if (curl == nullptr) return Fail("libcurl is not available: " + why);
//   CURL* handle = curl->easy_init();
//   curl->easy_setopt(handle, CURLOPT_URL, address.c_str());
//
// Each member is the library's function of its name with "curl_" before it, and of its type.
// curl_easy_setopt and curl_easy_getinfo are type-checking macros in <curl/curl.h>; through
// easy_setopt and easy_getinfo the arguments are passed unchecked, as the plain functions take
// them.
#pragma once

#include <curl/curl.h>

#include <string>

namespace platform::winenv {

// The file the host's loader finds libcurl's runtime library by.
inline constexpr const char* kCurlLibraryFile = "libcurl.so.4";

struct CurlLibrary {
  decltype(&::curl_global_init) global_init = nullptr;
  decltype(&::curl_easy_init) easy_init = nullptr;
  decltype(&::curl_easy_setopt) easy_setopt = nullptr;
  decltype(&::curl_easy_perform) easy_perform = nullptr;
  decltype(&::curl_easy_getinfo) easy_getinfo = nullptr;
  decltype(&::curl_easy_cleanup) easy_cleanup = nullptr;
  decltype(&::curl_easy_strerror) easy_strerror = nullptr;
  decltype(&::curl_slist_append) slist_append = nullptr;
  decltype(&::curl_slist_free_all) slist_free_all = nullptr;
  decltype(&::curl_url) url = nullptr;
  decltype(&::curl_url_set) url_set = nullptr;
  decltype(&::curl_url_get) url_get = nullptr;
  decltype(&::curl_url_cleanup) url_cleanup = nullptr;
  decltype(&::curl_free) free = nullptr;
};

// Curl: libcurl, loaded and set up (curl_global_init) by the first call of the process, from
// any thread; the same answer ever after. nullptr when the library, one of its functions or
// its set-up is missing; then *why (when given) says what failed, as the host's loader put it.
const CurlLibrary* Curl(std::string* why = nullptr);

// LoadCurlLibrary: what Curl does once, with the library file a parameter: loads `file`,
// resolves every member and sets the library up. True with `out` filled (the library stays
// loaded for the life of the process); false with `why` set and nothing kept loaded.
[[nodiscard]] bool LoadCurlLibrary(const char* file, CurlLibrary& out, std::string& why);

}  // namespace platform::winenv
