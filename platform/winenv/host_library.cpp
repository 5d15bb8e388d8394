// File: platform/winenv/host_library.cpp
#include "platform/winenv/host_library.h"

#include <dlfcn.h>

namespace platform::winenv {

void* OpenHostLibrary(const char* file, std::string& why) {
  // RTLD_NOW resolves every symbol here, so an unresolvable dependency fails at load instead of at
  // a later call.
  void* library = dlopen(file, RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) {
    const char* error = dlerror();
    why = error != nullptr ? error : std::string(file) + " cannot be loaded";
  }
  return library;
}

void* HostFunction(void* library, const char* name, std::string& why) {
  // Clears any earlier loader error, so the dlerror read after dlsym reports only this lookup.
  dlerror();
  void* entry = dlsym(library, name);
  if (entry == nullptr) {
    const char* error = dlerror();
    // Without a loader message, the reason names the function instead.
    why = error != nullptr ? error : std::string(name) + " is missing";
  }
  return entry;
}

void CloseHostLibrary(void* library) {
  if (library != nullptr) dlclose(library);
}

}  // namespace platform::winenv
