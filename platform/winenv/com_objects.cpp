// File: platform/winenv/com_objects.cpp
#include "platform/winenv/com_objects.h"

#include <map>
#include <mutex>
#include <string>

#include "platform/base/text.h"
#include "platform/winenv/library.h"
#include "platform/winenv/registry.h"

namespace platform::winenv {

namespace {

// The server libraries loaded so far, by upper-cased Windows name; never unloaded, since
// objects they made may still be alive.
std::mutex& ServersLock() {
  static std::mutex lock;
  return lock;
}
std::map<std::string, Library>& Servers() {
  static auto* servers = new std::map<std::string, Library>();
  return *servers;
}

}  // namespace

uint32_t CreateObjectByProgId(std::string_view progId, void*& object) {
  object = nullptr;
  RegKey key;
  if (progId.empty() || key.Open(RegRoot::kClassesRoot, std::string(progId) + "\\InprocServer32") != 0) {
    return kClassNotRegistered;
  }
  RegValue value;
  if (key.QueryValue("", value) != 0 || platform::base::Trim(value.text).empty()) return kClassNotRegistered;
  const std::string libraryName = platform::base::Trim(value.text);

  CreateObjectFn create = nullptr;
  {
    std::lock_guard<std::mutex> hold(ServersLock());
    Library& server = Servers()[platform::base::UpperCase(libraryName)];
    if (!server.IsLoaded() && server.Load(libraryName) != 0) return kServerNotFound;
    create = reinterpret_cast<CreateObjectFn>(server.Entry<void*(const char*)>(kCreateObjectEntry));
  }
  if (create == nullptr) return kServerBroken;
  const std::string id(progId);
  object = create(id.c_str());
  return object == nullptr ? kServerBroken : kObjectCreated;
}

}  // namespace platform::winenv
