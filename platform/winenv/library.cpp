/*
 * Maps Windows library names to shared-library files, loads them with dlopen and looks up their
 * entries with dlsym, answering Windows error codes. Library owns at most one dlopen handle. Load
 * and Attach drop any previous handle first, so a failed call leaves the object empty. Moves hand
 * the handle over by nulling it in the source, so only one object calls dlclose on it. The machine
 * fault table is checked before the real loader in Load, Attach and FindEntry.
 */
#include "platform/winenv/library.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>

#include "platform/base/text.h"
#include "platform/winenv/machine.h"
#include "platform/winenv/process_host.h"
#include "platform/winenv/win_error.h"

namespace platform::winenv {

namespace {

// BaseName: the Windows name without its folder part.
std::string_view BaseName(std::string_view windowsName) {
  // Splits at the last backslash, slash or drive colon, so "C:Kettrel.dll" and "C:\x\Kettrel.dll"
  // both give "Kettrel.dll".
  const size_t slash = windowsName.find_last_of("\\/:");
  return slash == std::string_view::npos ? windowsName : windowsName.substr(slash + 1);
}

}  // namespace

std::string SharedLibraryName(std::string_view windowsName) {
  std::string_view base = BaseName(windowsName);
  // Only the last extension is dropped: "a.b.dll" gives "liba.b.so", and a name with no dot is
  // kept whole.
  const size_t dot = base.rfind('.');
  if (dot != std::string_view::npos) base = base.substr(0, dot);
  return "lib" + platform::base::AnsiToUtf8(base) + ".so";
}

Library::Library(Library&& other) noexcept
    : handle_(other.handle_),
      windowsName_(std::move(other.windowsName_)),
      hostPath_(std::move(other.hostPath_)) {
  other.handle_ = nullptr;
}

Library& Library::operator=(Library&& other) noexcept {
  if (this != &other) {
    Unload();
    handle_ = other.handle_;
    windowsName_ = std::move(other.windowsName_);
    hostPath_ = std::move(other.hostPath_);
    other.handle_ = nullptr;
  }
  return *this;
}

uint32_t Library::Load(std::string_view windowsName) {
  Unload();
  const std::string base(BaseName(windowsName));
  if (base.empty()) return kErrorModNotFound;
  if (MachineFault(kFaultMissingLib, base)) return kErrorModNotFound;
  const std::string fileName = SharedLibraryName(windowsName);
  std::string found;
  const char* buildBin = std::getenv("CORVANE_BUILD_BIN");
  // The running program's folder is searched before CORVANE_BUILD_BIN, so a copy beside the
  // program wins. An unset variable just skips the second search.
  if (!FindHostFileAnyCase(RunningProgramFolder(), fileName, found) &&
      !(buildBin != nullptr && FindHostFileAnyCase(buildBin, fileName, found))) {
    return kErrorModNotFound;
  }
  // RTLD_NOW resolves every symbol at load, so a missing dependency fails here rather than at a
  // first call. RTLD_LOCAL keeps the library's symbols from serving libraries loaded later.
  void* handle = ::dlopen(found.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    const char* message = ::dlerror();
    std::fprintf(stderr, "winenv: cannot load %s: %s\n", found.c_str(),
                 message != nullptr ? message : "unknown error");
    return kErrorBadExeFormat;
  }
  handle_ = handle;
  windowsName_ = base;
  hostPath_ = found;
  return kErrorSuccess;
}

uint32_t Library::Attach(std::string_view windowsName) {
  Unload();
  const std::string base(BaseName(windowsName));
  if (base.empty() || MachineFault(kFaultMissingLib, base)) return kErrorModNotFound;
  const std::string fileName = SharedLibraryName(windowsName);
  // RTLD_NOLOAD gives a handle only when that file name is already loaded, and it takes a
  // reference that Unload's dlclose releases. hostPath_ therefore holds the bare file name, not a
  // folder path.
  void* handle = ::dlopen(fileName.c_str(), RTLD_LAZY | RTLD_NOLOAD);
  if (handle == nullptr) return kErrorModNotFound;
  handle_ = handle;
  windowsName_ = base;
  hostPath_ = fileName;
  return kErrorSuccess;
}

void Library::Unload() {
  if (handle_ != nullptr) ::dlclose(handle_);
  handle_ = nullptr;
  windowsName_.clear();
  hostPath_.clear();
}

uint32_t Library::FindEntry(std::string_view name, void*& address) const {
  address = nullptr;
  if (handle_ == nullptr) return kErrorInvalidHandle;
  if (MachineFault(kFaultMissingEntry, windowsName_ + "!" + std::string(name))) {
    return kErrorProcNotFound;
  }
  const std::string symbol(name);
  ::dlerror();
  void* found = ::dlsym(handle_, symbol.c_str());
  if (found == nullptr) return kErrorProcNotFound;
  address = found;
  return kErrorSuccess;
}

}  // namespace platform::winenv
