// libw3dbav78.so: the engine library's six calls over pvdb's name table and data sources
// (engine_api.h). Every call catches everything and answers a status.
#include <cstring>
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "platform/base/text.h"
#include "platform/pvdb/data_sources.h"
#include "platform/pvdb/databases.h"
#include "platform/pvdb/engine_api.h"
#include "platform/pvdb/errors.h"
#include "platform/winenv/files.h"
#include "platform/winenv/machine.h"
#include "platform/winenv/machine_facts.h"

// Gives each export C linkage and default visibility, so the engine library's calls are reachable
// by their plain C names.
#define PV_EXPORT extern "C" __attribute__((visibility("default")))

namespace platform::pvdb {
namespace {

// One function-local mutex, taken by Guarded around every exported call, so the connection map and
// the name table are never worked on by two calls at once.
std::mutex& ApiLock() {
  static std::mutex m;
  return m;
}

// Open server connections: handle -> engine computer.
std::map<int32_t, std::string>& Connections() {
  // Holds only handles given out by PvConnectServer; ComputerOf answers kPvLocalEngine without an
  // entry here.
  static std::map<int32_t, std::string> connections;
  return connections;
}

// A null C string becomes an empty string, so the empty checks treat null and "" alike.
std::string Text(const char* s) { return s != nullptr ? std::string(s) : std::string(); }

// ComputerOf: the engine computer of a connection, or nullopt for an unknown handle.
std::optional<std::string> ComputerOf(int32_t connection) {
  // The local engine maps to this machine's computer name, so faults keyed by computer apply to it
  // too.
  if (connection == kPvLocalEngine) return platform::winenv::ComputerName();
  auto it = Connections().find(connection);
  if (it == Connections().end()) return std::nullopt;
  return it->second;
}

// InjectedStatus: the status a pvfail fault gives this call on this computer, if any.
std::optional<int16_t> InjectedStatus(const char* call, const std::string& computer) {
  // A fault keyed "call@computer" wins; only when none is set does the bare call name apply, to
  // every computer.
  std::optional<std::string> argument = platform::winenv::MachineFault(kFaultPvFail, std::string(call) + "@" + computer);
  if (!argument) argument = platform::winenv::MachineFault(kFaultPvFail, call);
  if (!argument) return std::nullopt;
  const std::string text = platform::base::Trim(*argument);
  // An empty or non-numeric argument still fails the call generically; a numeric one becomes the
  // status, cut to 16 bits by the cast, so 70000 answers 4464.
  if (text.empty()) return kPvStatusFailed;
  try {
    return static_cast<int16_t>(std::stoi(text));
  } catch (...) {
    return kPvStatusFailed;
  }
}

// Guarded: runs a call under the lock, answering kPvStatusFailed for anything it raises.
template <typename F>
int16_t Guarded(F&& body) {
  // The lock is taken inside the try, so even a failure taking it is answered as a status instead
  // of raising through a C caller.
  try {
    std::lock_guard<std::mutex> guard(ApiLock());
    platform::winenv::MachineSnapshot snapshot;
    return body();
  } catch (...) {
    return kPvStatusFailed;
  }
}

}  // namespace
}  // namespace platform::pvdb

using namespace platform::pvdb;

PV_EXPORT int16_t PvStart(int32_t /*reserved*/) {
  return Guarded([]() -> int16_t {
    // PvStart only consults the fault for the local computer; the reserved argument is ignored.
    if (auto injected = InjectedStatus("PvStart", platform::winenv::ComputerName())) return *injected;
    return kPvStatusOk;
  });
}

PV_EXPORT int16_t PvConnectServer(const char* server, const char* /*user*/, const char* /*password*/,
                                  int32_t* connection) {
  return Guarded([&]() -> int16_t {
    const std::string name = platform::base::Trim(Text(server));
    // Checked before the fault lookup, so a fault is never looked up under an empty server name.
    if (connection == nullptr || name.empty()) return kPvStatusInvalidArgument;
    if (auto injected = InjectedStatus("PvConnectServer", name)) return *injected;
    if (!IsEngineComputer(name)) return kPvStatusServerNotFound;
    // The lowest unused handle from 1 up is taken, so a handle freed by PvDisconnect is reused:
    // with 1 and 3 open, the next connection gets 2.
    int32_t handle = 1;
    while (Connections().count(handle) != 0) ++handle;
    Connections()[handle] = name;
    *connection = handle;
    return kPvStatusOk;
  });
}

PV_EXPORT int16_t PvDisconnect(int32_t connection) {
  return Guarded([&]() -> int16_t {
    std::optional<std::string> computer = ComputerOf(connection);
    // The local engine has no connection to close, so it answers an invalid handle although
    // ComputerOf knows it.
    if (!computer || connection == kPvLocalEngine) return kPvStatusInvalidHandle;
    if (auto injected = InjectedStatus("PvDisconnect", *computer)) return *injected;
    Connections().erase(connection);
    return kPvStatusOk;
  });
}

PV_EXPORT int16_t PvListDSNs(int32_t connection, uint32_t* listSize, char* list, uint16_t /*filter*/) {
  return Guarded([&]() -> int16_t {
    std::optional<std::string> computer = ComputerOf(connection);
    if (!computer) return kPvStatusInvalidHandle;
    if (listSize == nullptr) return kPvStatusInvalidArgument;
    if (auto injected = InjectedStatus("PvListDSNs", *computer)) return *injected;
    std::string names;
    // The local engine's data sources are listed under the empty computer name, a server's under
    // its own name.
    for (const std::string& name : DataSourceNames(connection == kPvLocalEngine ? "" : *computer)) {
      if (!names.empty()) names += ';';
      names += name;
    }
    // The size counts the terminating NUL: the names "A;BC" need 5 bytes.
    const auto needed = static_cast<uint32_t>(names.size() + 1);
    // A short or absent buffer gets nothing copied; the needed size is written back so the caller
    // can allocate and call again.
    if (*listSize < needed || list == nullptr) {
      *listSize = needed;
      return kPvStatusBufferTooSmall;
    }
    std::memcpy(list, names.c_str(), needed);
    return kPvStatusOk;
  });
}

PV_EXPORT int16_t PvCreateDatabase(int32_t connection, const char* database, const char* dictionaryPath,
                                   const char* dataPath, uint32_t /*flags*/) {
  return Guarded([&]() -> int16_t {
    std::optional<std::string> computer = ComputerOf(connection);
    if (!computer) return kPvStatusInvalidHandle;
    if (auto injected = InjectedStatus("PvCreateDatabase", *computer)) return *injected;
    // Only the local engine creates databases; a server connection gets NotSupported after its
    // fault check.
    if (connection != kPvLocalEngine) return kPvStatusNotSupported;
    const std::string name = platform::base::Trim(Text(database));
    // An empty data path falls back to the dictionary path, so either one alone is enough.
    const std::string data = Text(dataPath).empty() ? Text(dictionaryPath) : Text(dataPath);
    if (name.empty() || data.empty()) return kPvStatusInvalidArgument;
    // The folders are made before the name is registered, so a failed folder leaves no name
    // pointing at it.
    if (platform::winenv::ForceFolders(data) != 0) return kPvStatusFailed;
    RegisterDatabaseName(name, data);
    (void)ConnectDatabase(name);  // the database file with the agency schema
    return kPvStatusOk;
  });
}

PV_EXPORT int16_t PvCreateDSN(int32_t connection, const char* dsn, const char* /*description*/,
                              const char* database, int32_t /*openMode*/) {
  return Guarded([&]() -> int16_t {
    std::optional<std::string> computer = ComputerOf(connection);
    if (!computer) return kPvStatusInvalidHandle;
    if (auto injected = InjectedStatus("PvCreateDSN", *computer)) return *injected;
    if (platform::base::Trim(Text(dsn)).empty() || platform::base::Trim(Text(database)).empty())
      return kPvStatusInvalidArgument;
    // A false from AddDataSource is answered as AlreadyExists; the names go on untrimmed, trimming
    // served only the empty checks.
    return AddDataSource(connection == kPvLocalEngine ? "" : *computer, Text(dsn), Text(database)) ? kPvStatusOk
                                                                                                    : kPvStatusAlreadyExists;
  });
}
