// File: platform/winenv/com_objects.cpp
#include "platform/winenv/com_objects.h"

#include <map>
#include <mutex>
#include <string>

#include "platform/base/text.h"
#include "platform/winenv/files.h"
#include "platform/winenv/library.h"
#include "platform/winenv/machine.h"
#include "platform/winenv/machine_facts.h"
#include "platform/winenv/win_error.h"
#include "platform/winenv/registry.h"

namespace platform::winenv {

namespace {

// The server libraries loaded so far, by upper-cased Windows name; never unloaded, since
// objects they made may still be alive.
std::mutex& ServersLock() {
  // The lock covers both the lookup in Servers() and the load, so two threads asking for the same
  // library at once load it only once.
  static std::mutex lock;
  return lock;
}
std::map<std::string, Library>& Servers() {
  // The map is allocated and never destroyed, so it outlives the static destructors that run at
  // process exit.
  static auto* servers = new std::map<std::string, Library>();
  return *servers;
}

}  // namespace

uint32_t CreateObjectByProgId(std::string_view progId, void*& object) {
  // The pointer is cleared first, so every failing return below leaves it null.
  object = nullptr;
  RegKey key;
  // An empty identifier is refused before the key path is built, because it would otherwise open a
  // top-level "\InprocServer32" key.
  if (progId.empty() || key.Open(RegRoot::kClassesRoot, std::string(progId) + "\\InprocServer32") != 0) {
    return kClassNotRegistered;
  }
  RegValue value;
  // The key's default value is read by the empty name. A name of blanks only, such as "  ", counts
  // as not registered.
  if (key.QueryValue("", value) != 0 || platform::base::Trim(value.text).empty()) return kClassNotRegistered;
  const std::string libraryName = platform::base::Trim(value.text);

  CreateObjectFn create = nullptr;
  {
    std::lock_guard<std::mutex> hold(ServersLock());
    // The key is upper-cased, so "Foo.dll" and "FOO.DLL" share one entry. operator[] inserts an
    // empty Library on first use; if the load fails the entry stays unloaded, and a later call
    // tries again.
    Library& server = Servers()[platform::base::UpperCase(libraryName)];
    if (!server.IsLoaded() && server.Load(libraryName) != 0) return kServerNotFound;
    create = reinterpret_cast<CreateObjectFn>(server.Entry<void*(const char*)>(kCreateObjectEntry));
  }
  // The factory is called after the lock is released, so a factory that itself calls
  // CreateObjectByProgId does not block on this non-recursive mutex.
  if (create == nullptr) return kServerBroken;
  // The view is copied into a string so the factory gets a NUL-terminated text.
  const std::string id(progId);
  object = create(id.c_str());
  return object == nullptr ? kServerBroken : kObjectCreated;
}

uint32_t RegisterServer(std::string_view libraryName, int32_t& result) {
  result = 0;
  const std::string name(libraryName);
  std::string found;
  // Only a bare name is searched for. A name with a separator or a drive colon leaves found empty
  // and gets kErrorModNotFound.
  if (name.find_first_of("\\/:") == std::string::npos) {
    for (const std::string& folder : {SystemFolder(), WindowsFolder()}) {
      if (FileExists(folder + "\\" + name)) {
        found = folder + "\\" + name;
        break;
      }
    }
  }
  const std::optional<std::string> fault = MachineFault("comregister", name);
  if (found.empty() || (fault && platform::base::SameText(platform::base::Trim(*fault), "noload"))) {
    return kErrorModNotFound;
  }
  if (fault && platform::base::SameText(platform::base::Trim(*fault), "noentry")) return kErrorProcNotFound;
  if (fault && !platform::base::Trim(*fault).empty()) {
    // A number that fails to parse becomes -1 through the default. A negative value such as -1
    // answers success with that result and records nothing; 0 or more falls through and is
    // recorded.
    result = static_cast<int32_t>(platform::base::StrToIntDef(platform::base::Trim(*fault), -1));
    if (result < 0) return kErrorSuccess;
  }
  RegKey key;
  if (key.Create(RegRoot::kLocalMachine, std::string(kRegisteredServersKey)) != 0 ||
      key.SetValue(name, RegValue::String(found)) != 0) {
    // A failed record is reported in result, while the call itself still answers kErrorSuccess.
    result = static_cast<int32_t>(0x80070005);  // E_ACCESSDENIED
  }
  return kErrorSuccess;
}

}  // namespace platform::winenv
