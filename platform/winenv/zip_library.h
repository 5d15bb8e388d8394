// File: platform/winenv/zip_library.h
// The host's libzip, loaded when a program first writes or reads a ZIP archive (the setup
// backup), never linked: a program start does not pay for mapping libzip and the libraries it
// depends on (libcrypto among them). Nothing else loads libzip.
//
//   std::string why;
//   const ZipLibrary* zip = Zip(&why);
//   if (zip == nullptr) return "libzip cannot be loaded: " + why;
//   zip_t* za = zip->open_from_source(source, ZIP_CREATE | ZIP_EXCL, &error);
//
// Each member is the library's function of its name with "zip_" before it, and of its type.
#pragma once

#include <zip.h>

#include <string>

namespace platform::winenv {

// The file the host's loader finds libzip's runtime library by.
inline constexpr const char* kZipLibraryFile = "libzip.so.4";

// The functions the table holds, each named without its "zip_".
#define CORVANE_ZIP_FUNCTIONS(X)                                                                              \
  X(close) X(dir_add) X(discard) X(error_code_zip) X(error_fini) X(error_init) X(error_set) X(error_strerror)  \
  X(error_to_data) X(fclose) X(file_add) X(file_set_dostime) X(file_set_external_attributes) X(fopen_index)  \
  X(fread) X(get_num_entries) X(open_from_source) X(set_file_compression) X(source_buffer) X(source_file)     \
  X(source_free) X(source_function_create) X(source_make_command_bitmap) X(source_seek_compute_offset)       \
  X(stat) X(stat_init) X(strerror)

struct ZipLibrary {
#define CORVANE_ZIP_MEMBER(name) decltype(&::zip_##name) name = nullptr;
  CORVANE_ZIP_FUNCTIONS(CORVANE_ZIP_MEMBER)
#undef CORVANE_ZIP_MEMBER
};

// Zip: libzip, loaded by the first call of the process, from any thread; the same answer ever
// after. nullptr when the library or one of its functions is missing; then *why (when given)
// says what failed, as the host's loader put it.
const ZipLibrary* Zip(std::string* why = nullptr);

// LoadZipLibrary: what Zip does once, with the library file a parameter: loads `file` and
// resolves every member. True with `out` filled (the library stays loaded for the life of the
// process); false with `why` set and nothing kept loaded.
[[nodiscard]] bool LoadZipLibrary(const char* file, ZipLibrary& out, std::string& why);

}  // namespace platform::winenv
