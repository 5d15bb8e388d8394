// File: setup/database/pervasive_setup.cpp
#include "setup/database/pervasive_setup.h"

#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

#include "common/exec.h"
#include "common/file_names.h"
#include "platform/base/clock.h"
#include "platform/base/text.h"
#include "platform/pvdb/engine_api.h"
#include "platform/winenv/command_line.h"
#include "platform/winenv/files.h"
#include "platform/winenv/ini_file.h"
#include "platform/winenv/library.h"
#include "platform/winenv/machine_facts.h"
#include "platform/winenv/paths.h"
#include "platform/winenv/process.h"
#include "platform/winenv/win_error.h"
#include "setup/core/fatal.h"
#include "setup/core/install_log.h"
#include "setup/core/run_state.h"
#include "setup/core/setup_paths.h"
#include "setup/database/fix_ddf.h"

namespace setup {

namespace winenv = platform::winenv;

namespace {

// The section of pconfig.ini that every key in this file is read from and written to.
constexpr std::string_view kSettings = "Settings";
// The keys a first set-up writes: a file lacking one was not written whole.
constexpr std::string_view kFirstSetUpKeys[] = {"DBPath", "DBHostName", "DBHostIP", "DBEngine", "RunCobwright"};
// Limit for the dictionary check that RunCobwright runs: 3600000 ms is one hour. The user set-up
// waits without a limit.
constexpr uint32_t kCheckTimeoutMs = 3600000;
// An exit code of cobwright.exe /checkcreatetable that makes RunCobwright start FixDDF; any other
// code skips the repair.
constexpr int kCreateTableProblem = 1;

// The product folder without its trailing backslash, so appended parts such as "\\programs" get
// exactly one separator: "C:\\Orl\\" becomes "C:\\Orl".
std::string ProductFolder(const RunPaths& paths) { return StripTrailingBackslash(paths.orlenne); }

// Maps each UTF-16 unit to one byte. Units 0 to 255 keep their value and any higher one becomes
// '?', so the result has as many characters as the input.
std::string Narrow(const std::u16string& wide) {
  std::string out;
  for (char16_t c : wide) out += static_cast<char>(c < 256 ? c : '?');
  return out;
}

// A missing or empty data-source key reads as kDefaultDSN, so after reading an existing file the
// DSN fields are never empty.
std::string ReadDSN(const RunPaths& paths, std::string_view key) {
  const std::string value = GetPConfigIniEntry(paths, kSettings, key);
  return value.empty() ? std::string(kDefaultDSN) : value;
}

// Quote: a command-line argument in double quotes, so blanks in paths stay one argument.
std::string Quote(std::string_view s) { return "\"" + std::string(s) + "\""; }

// Changes only the read-only bit and keeps the other attributes. Failures are logged with point as
// a prefix and never stop the caller.
void SetReadOnly(const std::string& path, bool readOnly, const std::string& point) {
  uint32_t attributes = 0;
  uint32_t rc = winenv::GetAttributes(path, attributes);
  if (rc != 0) {
    WriteLog("Error: " + point + "Unable to get attributes of \"" + path + "\", GetLastError=" +
             std::to_string(rc));
    return;
  }
  attributes = readOnly ? attributes | winenv::kFileAttributeReadOnly
                        : attributes & ~winenv::kFileAttributeReadOnly;
  rc = winenv::SetAttributes(path, attributes);
  if (rc != 0)
    WriteLog("Error: " + point + "Unable to set attributes of \"" + path + "\", GetLastError=" +
             std::to_string(rc));
}

}  // namespace

std::string PConfigIniPath(const RunPaths& paths) { return ProductFolder(paths) + "\\programs\\pconfig.ini"; }

// A value longer than kPConfigValueMax is cut to that length, so 1500 characters become 1024. An
// empty result (missing key, empty value or missing file) is logged with the success code when the
// file exists and file-not-found when it does not.
std::string GetPConfigIniEntry(const RunPaths& paths, std::string_view group, std::string_view setting) {
  const winenv::IniFile ini(PConfigIniPath(paths));
  std::string value = ini.ReadString(group, setting, "");
  if (value.size() > kPConfigValueMax) value.resize(kPConfigValueMax);
  if (value.empty()) {
    const uint32_t code = winenv::FileExists(ini.FileName()) ? winenv::kErrorSuccess : winenv::kErrorFileNotFound;
    WriteLog("Unable to get " + ini.FileName() + ": [" + std::string(group) + "] " +
             std::string(setting) + ", GetLastError()=" + std::to_string(code));
  }
  return value;
}

namespace {

// SetEntry: one key set in the file's text, with SetPConfigIniEntry's log lines.
void SetEntry(winenv::IniText& text, std::string_view group, std::string_view setting, std::string_view value) {
  WriteLog("SetPConfigIniEntry(Group=\"" + std::string(group) + "\", Setting=\"" + std::string(setting) +
           "\", Value=\"" + std::string(value) + "\")");
  text.WriteString(group, setting, value);
}

void LogUnableToSet(const winenv::IniFile& ini, std::string_view setting, std::string_view value, uint32_t rc) {
  WriteLog("Unable to set " + ini.FileName() + ": " + std::string(setting) + "=" + std::string(value) +
           ", GetLastError()=" + std::to_string(rc));
}

}  // namespace

// Loads the whole file's text, changes one key and saves everything. When the load fails, the save
// is skipped and the load's code is logged and yields false.
bool SetPConfigIniEntry(const RunPaths& paths, std::string_view group, std::string_view setting,
                        std::string_view value) {
  const winenv::IniFile ini(PConfigIniPath(paths));
  winenv::IniText text;
  uint32_t rc = ini.Load(text);
  SetEntry(text, group, setting, value);
  if (rc == 0) rc = ini.Save(text);
  if (rc != 0) LogUnableToSet(ini, setting, value, rc);
  WriteLog("Exit SetPConfigIniEntry()");
  return rc == 0;
}

// These names are the ones NameToDatabaseEngine reads back, so a stored engine survives a read and
// a write. deInvalid gives "Invalid".
std::string DatabaseEngineToName(TDatabaseEngine engine) {
  switch (engine) {
    case TDatabaseEngine::deWorkgroup: return "Workgroup";
    case TDatabaseEngine::deNTServer: return "NTServer";
    case TDatabaseEngine::deNetWareServer: return "NetWareServer";
    case TDatabaseEngine::deInvalid: break;
  }
  return "Invalid";
}

// The comparison ignores case: "NTSERVER" and "ntserver" both give deNTServer, which is written
// back as "NTServer". An empty or unknown name gives deInvalid.
TDatabaseEngine NameToDatabaseEngine(std::string_view name) {
  const std::string lower = platform::base::LowerCase(name);
  if (lower == "workgroup") return TDatabaseEngine::deWorkgroup;
  if (lower == "ntserver") return TDatabaseEngine::deNTServer;
  if (lower == "netwareserver") return TDatabaseEngine::deNetWareServer;
  return TDatabaseEngine::deInvalid;
}

std::string GetThisComputerName() {
  const std::string name = winenv::ComputerName();
  if (name.empty()) {
    WriteLog("GetComputerName() Failed, GetLastError=" + std::to_string(winenv::kErrorFileNotFound));
    return "";
  }
  WriteLog("ComputerName is \"" + name + "\"");
  return name;
}

void ReadPConfig(const RunPaths& paths, TPConfigIni& p) {
  WriteLog("ReadPConfig()");
  // The Read flag means the file is read at most once per record. Later calls keep the values
  // already held, including ones changed since in memory.
  if (!p.Read) {
    WriteLog("ReadPConfig() Point 1");
    p.Read = true;
    if (winenv::FileExists(PConfigIniPath(paths))) {
      WriteLog("ReadPConfig() Point 2");
      p.Found = true;
      p.DBPath = GetPConfigIniEntry(paths, kSettings, "DBPath");
      p.DBHostName = GetPConfigIniEntry(paths, kSettings, "DBHostName");
      p.DBHostIP = GetPConfigIniEntry(paths, kSettings, "DBHostIP");
      p.DBEngine = NameToDatabaseEngine(GetPConfigIniEntry(paths, kSettings, "DBEngine"));
      p.DBHostDSN = ReadDSN(paths, "DBHostDSN");
      p.DBLocalDSN = ReadDSN(paths, "DBLocalDSN");
      p.RunCobwright = GetPConfigIniEntry(paths, kSettings, "RunCobwright") == "1";
      // A file without every key a first set-up writes was never written whole (a run stopped
      // while an earlier version wrote it key by key): it is set up again as a first one.
      std::string lacking;
      // Presence is checked on the file itself, not on the values read. A key that exists with an
      // empty value (DBHostName=) counts as written, although GetPConfigIniEntry returns "" both
      // for it and for a missing key.
      const winenv::IniFile ini(PConfigIniPath(paths));
      for (std::string_view key : kFirstSetUpKeys) {
        if (!ini.ValueExists(kSettings, key)) lacking += (lacking.empty() ? "" : ", ") + std::string(key);
      }
      // Found false makes SetupPConfig fill in the first set-up's values. The DSN fields read
      // above stay, so a DBHostDSN held by the partial file survives.
      if (!lacking.empty()) {
        p.Found = false;
        WriteLog("PConfig.ini lacks " + lacking + "; the values of a first set-up are used");
      }
    } else {
      p.Found = false;
      WriteLog("ReadPConfig() Point 3");
      WriteLog("PConfig.ini not found");
    }
  }
  WriteLog("Exit ReadPConfig()");
}

void WritePConfig(const RunPaths& paths, const TPConfigIni& p, RunOutcome& outcome) {
  WriteLog("WritePConfig()");
  // Every key is set in the file's text, which then replaces the file in one save: a run
  // stopped or refused on the way leaves the file as it was, never a part of the keys.
  const winenv::IniFile ini(PConfigIniPath(paths));
  winenv::IniText text;
  // A failed load leaves rc set, so the save is skipped and the failure takes the same path as a
  // failed save below.
  uint32_t rc = ini.Load(text);
  std::vector<std::pair<std::string_view, std::string>> keys = {
      {"DBPath", p.DBPath}, {"DBHostName", p.DBHostName}, {"DBHostIP", p.DBHostIP},
      {"DBEngine", DatabaseEngineToName(p.DBEngine)}};
  // Data-source names equal to the default are not added. A file without them reads back
  // kDefaultDSN through ReadDSN, and a key already present in the loaded text stays as it was.
  if (p.DBHostDSN != kDefaultDSN) keys.emplace_back("DBHostDSN", p.DBHostDSN);
  if (p.DBLocalDSN != kDefaultDSN) keys.emplace_back("DBLocalDSN", p.DBLocalDSN);
  // WritePConfig writes RunCobwright as 1 whatever the record holds. In this file only
  // RunCobwright resets the key to 0, after the user set-up.
  keys.emplace_back("RunCobwright", "1");
  for (const auto& [setting, value] : keys) {
    // Each key logs the same entry and exit lines a single SetPConfigIniEntry call would write.
    SetEntry(text, kSettings, setting, value);
    WriteLog("Exit SetPConfigIniEntry()");
  }
  if (rc == 0) rc = ini.Save(text);
  if (rc != 0) {
    // Before the copy of a new installation the programs folder does not exist yet: that first
    // write is made again after the copy, so it is no failure. A write into an existing folder
    // that fails is one: the run goes on without the engine settings, but not as a success.
    const std::string programs = ProductFolder(paths) + "\\programs";
    // The folder is checked only after a failure. A failed save with both DSNs at the default logs
    // five key lines and raises errorCount by exactly one.
    if (winenv::DirectoryExists(programs)) {
      for (const auto& [setting, value] : keys) LogUnableToSet(ini, setting, value, rc);
      CountError(outcome, "Unable to write " + ini.FileName() + ": " + winenv::Win32ErrorText(rc));
    } else {
      WriteLog("pconfig.ini is written after the copy: " + programs + " does not exist yet");
    }
  }
  WriteLog("Writing pconfig.ini/RunCobwright=1");
  WriteLog("Exit WritePConfig()");
  WriteLog("PConfig: Path=" + p.DBPath + " HostName=" + p.DBHostName + " HostIP=" + p.DBHostIP +
           " Engine=" + DatabaseEngineToName(p.DBEngine) + " HostDSN=" + p.DBHostDSN +
           " LocalDSN=" + p.DBLocalDSN);
}

// ReadPConfig must come first because it sets Found, which decides whether the first set-up's
// values replace the record.
void SetupPConfig(const RunPaths& paths, TPConfigIni& p, RunOutcome& outcome) {
  WriteLog("SetupPConfig()");
  ReadPConfig(paths, p);
  if (!p.Found) {
    // First set-up values: this computer as the engine host with its local address, the fixed data
    // path and the Workgroup engine.
    p.DBPath = "\\orlenne\\data\\sqltable";
    p.DBHostName = GetThisComputerName();
    std::u16string ip;
    common::GetLocalIPAddress(ip);
    p.DBHostIP = Narrow(ip);
    p.DBEngine = TDatabaseEngine::deWorkgroup;
    // Data-source names a file without every key still named stay.
    if (p.DBHostDSN.empty()) p.DBHostDSN = std::string(kDefaultDSN);
    if (p.DBLocalDSN.empty()) p.DBLocalDSN = std::string(kDefaultDSN);
  }
  // Set on both paths, so WritePConfig stores RunCobwright=1 and a later RunCobwright call runs
  // the file utility.
  p.RunCobwright = true;
  WritePConfig(paths, p, outcome);
  WriteLog("Exit SetupPConfig()");
}

namespace {

namespace pvdb = platform::pvdb;

// Size of the first buffer ListDSNs offers the engine's list call. A larger need reported by the
// engine is requested again.
constexpr uint32_t kDsnListSize = 8193;
constexpr uint16_t kListThisComputer = 1;
constexpr uint32_t kCreateDictionaryFiles = 2;
constexpr uint16_t kOdbcAddSystemDsn = 4;
constexpr std::string_view kOdbcDriver = "Pervasive ODBC Client Interface";

using SQLConfigDataSourceFn = int32_t(void* parent, uint16_t request, const char* driver, const char* attributes);
using SQLInstallerErrorFn = int16_t(uint16_t record, uint32_t* errorCode, char* message, uint16_t messageMax,
                                    uint16_t* messageLength);

// The engine library's calls InstallRizuzavaDSN uses.
struct EngineCalls {
  // Filled by Find from the loaded engine library; each entry is null until then.
  pvdb::PvConnectServerFn* connectServer = nullptr;
  pvdb::PvDisconnectFn* disconnect = nullptr;
  pvdb::PvCreateDSNFn* createDsn = nullptr;
  pvdb::PvCreateDatabaseFn* createDatabase = nullptr;
  pvdb::PvListDSNsFn* listDsns = nullptr;
  pvdb::PvStartFn* start = nullptr;

  // Looks up all six entry points and returns false when any is missing, so a true result means no
  // field is null.
  bool Find(const winenv::Library& lib) {
    connectServer = lib.Entry<pvdb::PvConnectServerFn>("PvConnectServer");
    disconnect = lib.Entry<pvdb::PvDisconnectFn>("PvDisconnect");
    createDsn = lib.Entry<pvdb::PvCreateDSNFn>("PvCreateDSN");
    createDatabase = lib.Entry<pvdb::PvCreateDatabaseFn>("PvCreateDatabase");
    listDsns = lib.Entry<pvdb::PvListDSNsFn>("PvListDSNs");
    start = lib.Entry<pvdb::PvStartFn>("PvStart");
    return connectServer && disconnect && createDsn && createDatabase && listDsns && start;
  }

  // ListDSNs: the engine's whole data-source list (a list longer than the first buffer is
  // asked for again with the size the engine says it needs).
  int16_t ListDSNs(int32_t connection, std::string& list) const {
    std::string buffer(kDsnListSize, '\0');
    // Allows up to three enlargements. A too-small status that reports a larger size reallocates
    // to exactly that size and retries. Any other status, or a fourth too-small answer, is
    // returned as it is.
    for (int attempt = 0;; ++attempt) {
      auto size = static_cast<uint32_t>(buffer.size());
      const int16_t status = listDsns(connection, &size, buffer.data(), kListThisComputer);
      if (status == pvdb::kPvStatusBufferTooSmall && attempt < 3 && size > buffer.size()) {
        buffer.assign(size, '\0');
        continue;
      }
      // The list is taken up to its first null, bounded by the buffer, which drops the padding. On
      // a nonzero status, list is left unchanged.
      if (status == 0) list.assign(buffer.c_str(), ::strnlen(buffer.c_str(), buffer.size()));
      return status;
    }
  }
};

// DsnPresent: the name occurs in the ";"-separated list, without regard to case.
bool DsnPresent(std::string_view list, std::string_view name) {
  // Both sides are wrapped in ";" so only whole entries match. In "A;Rizuzava;B" the name
  // "rizuzava" is found as ";rizuzava;", but "riz" is not.
  const std::string haystack = ";" + platform::base::LowerCase(list) + ";";
  return haystack.find(";" + platform::base::LowerCase(name) + ";") != std::string::npos;
}

// EngineDatabasePath: where the engine computer keeps the agency database: the product root's
// data\sqltable, on the current drive when the root names none (a UNC root keeps its folder).
std::string EngineDatabasePath(const RunPaths& paths) {
  // Examples: "C:\\Orl\\" gives "C:\\Orl\\data\\sqltable". "\\Orl" with current folder "D:\\work"
  // gives "D:\\Orl\\data\\sqltable". "\\\\host\\share\\Orl" keeps its UNC prefix.
  std::string root = paths.orlenne;
  const bool hasDrive = root.size() >= 2 && root[1] == ':';
  const bool isUnc = root.starts_with("\\\\");
  if (!hasDrive && !isUnc) root = winenv::CurrentFolder().substr(0, 2) + root;
  return StripTrailingBackslash(root) + "\\data\\sqltable";
}

// AddClientDataSource: step 7's ODBC data source of a workstation.
void AddClientDataSource(const TPConfigIni& p) {
  // Every failure in this function is only logged and returns, so InstallRizuzavaDSN still reaches
  // its end and writes its exit line.
  winenv::Library odbc;
  if (odbc.Load("odbccp32.dll") != 0) {
    WriteLog("Error: Can't load library odbccp32.dll");
    return;
  }
  auto* configure = odbc.Entry<SQLConfigDataSourceFn>("SQLConfigDataSource");
  if (configure == nullptr) {
    WriteLog("Can't find SQLConfigDataSource in odbccp32.dll");
    return;
  }
  // SQLConfigDataSource takes its attributes as key=value strings, each ended by a null, with one
  // more null closing the list. The '\0' after the loop supplies that final null.
  std::string attributes;
  for (const std::string& item :
       {"DSN=" + p.DBLocalDSN, "ServerName=" + p.DBHostName, std::string("TCPPort=1583"), "ServerDSN=" + p.DBHostDSN,
        std::string("ArrayFetchOn=0"), std::string("ArrayBufferSize=0"), std::string("AutoDoubleQuote=0"),
        std::string("Description=Pervasive ODBC Client Interface"), std::string("TranslationDLL="),
        std::string("TranslationOption=")}) {
    attributes += item;
    attributes += '\0';
  }
  attributes += '\0';
  const int32_t result = configure(nullptr, kOdbcAddSystemDsn, std::string(kOdbcDriver).c_str(), attributes.data());
  WriteLog("SQLConfigDataSource returned " + std::to_string(result));
  // The ODBC installer call returns zero on failure. Its first error record then gives the logged
  // code, which stays 0 when SQLInstallerError cannot be found.
  if (result == 0) {
    uint32_t code = 0;
    if (auto* installerError = odbc.Entry<SQLInstallerErrorFn>("SQLInstallerError"))
      (void)installerError(1, &code, nullptr, 0, nullptr);
    WriteLog("GetLastError()=" + std::to_string(code));
  }
}

}  // namespace

void InstallRizuzavaDSN(const RunPaths& paths, TPConfigIni& p) {
  WriteLog("InstallRizuzavaDSN()");
  // The record supplies the host name and both data-source names used below; it is read from the
  // file only when not read yet.
  ReadPConfig(paths, p);
  winenv::Library engine;
  if (engine.Load("w3dbav78.dll") != 0) {
    WriteLog("Error: Can't load library \"w3dbav78.dll\"");
    WriteLog("Exit InstallRizuzavaDSN()");
    return;
  }
  WriteLog("InstallRizuzavaDSN() Point 1");
  WriteLog("InstallRizuzavaDSN() Point 2");
  EngineCalls calls;
  if (!calls.Find(engine)) {
    WriteLog("Error: Can't locate an entry point in w3dbav78.dll");
    return;
  }
  // A failed start is only logged; the steps below still try the engine calls.
  if (const int16_t status = calls.start(0); status != 0)
    WriteLog("PvStart returned error code " + std::to_string(status) + ", attempting to continue anyway");

  // Steps 4 to 7; true when the routine reached its end (the exit line follows the clean-up).
  int32_t connection = pvdb::kPvLocalEngine;
  auto install = [&]() -> bool {
    // The engine computer is the one whose name matches DBHostName under SameText. Every other
    // computer connects to that host as a workstation.
    const bool engineComputer = platform::base::SameText(GetThisComputerName(), p.DBHostName);
    if (engineComputer) {
      WriteLog("InstallRizuzavaDSN() Point 3");
    } else {
      WriteLog("InstallRizuzavaDSN() Point 4");
      int32_t handle = pvdb::kPvLocalEngine;
      const int16_t status = calls.connectServer(p.DBHostName.c_str(), "", "", &handle);
      if (status != 0) {
        WriteLog("InstallRizuzavaDSN() Point 5");
        WriteLog("Error: Can't connect to server \"" + p.DBHostName + "\", Ret=" + std::to_string(status));
        return false;
      }
      connection = handle;
    }
    WriteLog("InstallRizuzavaDSN() Point 6");
    std::string list;
    // This list always comes from the local engine. On a workstation it shows whether DBLocalDSN
    // exists here; on the engine computer, whether DBHostDSN does.
    if (const int16_t status = calls.ListDSNs(pvdb::kPvLocalEngine, list); status != 0) {
      WriteLog("Error: Can't get list of DSNs, Ret=" + std::to_string(status));
      return false;
    }
    WriteLog("InstallRizuzavaDSN() DSNs=\"" + list + "\"");
    // An existing data source ends the routine as reached-end, so a repeated run creates nothing.
    if (DsnPresent(list, engineComputer ? p.DBHostDSN : p.DBLocalDSN)) return true;

    if (engineComputer) {
      WriteLog("InstallRizuzavaDSN() Point 7A");
      const std::string path = EngineDatabasePath(paths);
      WriteLog("Connection #" + std::to_string(connection));
      WriteLog("DBHostDSN = " + p.DBHostDSN);
      WriteLog("Databasepath = " + path);
      // The database is created before its data source, both through connection, which on this
      // branch is the local engine. Failure of either returns false and leaves out the exit line.
      int16_t status =
          calls.createDatabase(connection, p.DBHostDSN.c_str(), path.c_str(), path.c_str(), kCreateDictionaryFiles);
      if (status != 0) {
        WriteLog("Error: Can't add Database, Ret=" + std::to_string(status));
        return false;
      }
      status = calls.createDsn(connection, p.DBHostDSN.c_str(), "Pervasive Database", p.DBHostDSN.c_str(), 0);
      if (status != 0) {
        WriteLog("Error: Can't add DSN, Ret=" + std::to_string(status));
        return false;
      }
      return true;
    }

    WriteLog("InstallRizuzavaDSN() Point 7B");
    std::string serverList;
    // The server's own list is read through the connection made above, to confirm the host's data
    // source exists before a local one is pointed at it.
    if (const int16_t status = calls.ListDSNs(connection, serverList); status != 0) {
      WriteLog("Error: Can't get list of server DSNs, Ret=" + std::to_string(status));
      return false;
    }
    WriteLog("Server DSNs=\"" + serverList + "\"");
    if (!DsnPresent(serverList, p.DBHostDSN)) {
      WriteLog("Error: Can't find DSN " + p.DBHostDSN + " on server " + p.DBHostName);
      // A missing server data source is logged but still returns true: the exit line is written
      // and no client data source is added.
      return true;
    }
    AddClientDataSource(p);
    return true;
  };
  const bool reachedEnd = install();
  // Only a connection opened above is disconnected; the local engine handle never is.
  if (connection != pvdb::kPvLocalEngine) {
    WriteLog("InstallRizuzavaDSN() Point 8");
    (void)calls.disconnect(connection);
  }
  engine.Unload();
  // The exit line appears only when install returned true; every false return above leaves it out
  // of the log.
  if (reachedEnd) WriteLog("Exit InstallRizuzavaDSN()");
}

void WritePVSWLoc(const RunPaths& paths, TPConfigIni& pconfig, std::string_view directory) {
  ReadPConfig(paths, pconfig);
  WriteLog("WritePVSWLoc(Directory=\"" + std::string(directory) + "\")");
  // An empty directory writes nothing; only the entry line above is logged.
  if (directory.empty()) return;
  std::string dir(directory);
  // The name is brought to the form "\\name\\": "programs\\" becomes "\\programs\\" and "DATA"
  // becomes "\\DATA\\".
  if (dir.front() != '\\') dir.insert(dir.begin(), '\\');
  if (dir.back() != '\\') dir += '\\';
  std::string content;
  if (platform::base::LowerCase(dir) == "\\data\\") {
    content = pconfig.DBHostName;
  } else {
    content = "=>";
    // Counting starts after the leading backslash. "\\data\\sqltable\\" has two more backslashes,
    // giving "=>..\\..\\data\\"; "\\programs\\" has one, giving "=>..\\data\\".
    for (size_t i = 1; i < dir.size(); ++i)
      if (dir[i] == '\\') content += "..\\";
    content += "data\\";
  }
  const std::string file = ProductFolder(paths) + dir + "~PVSW~.LOC";
  // An earlier read-only locator file would refuse the write, so its read-only bit is cleared
  // first. The new file is made read-only only after a successful write.
  if (winenv::FileExists(file)) SetReadOnly(file, false, "");
  const uint32_t rc = winenv::WriteWholeFile(file, content + "\r\n");
  if (rc != 0)
    WriteLog("Error: Unable to write \"" + file + "\", GetLastError=" + std::to_string(rc));
  else
    SetReadOnly(file, true, "[Point 2] ");
  WriteLog("Exit WritePVSWLoc(Directory=\"" + std::string(directory) + "\")");
}

// showWindow is accepted but not used.
int WinExecAndWait32(std::string_view fileName, uint16_t /*showWindow*/,
                     std::string_view currentDirectory) {
  WriteLog("WinExecAndWait32(FileName=\"" + std::string(fileName) + "\", ...)");
  platform::base::Clock& clock = platform::base::GetClock();
  const uint64_t start = clock.TickCount();
  int result = -1;
  winenv::Process process;
  if (const uint32_t err = winenv::StartProcess(fileName, currentDirectory, process); err != 0) {
    // A program that never started was not executed: no "Executed command" line.
    WriteLog("Unable to execute command [" + std::string(fileName) + "], error " + std::to_string(err));
    WriteLog("Exit WinExecAndWait32()");
    return result;
  }
  // The result becomes 0 whenever the wait ends normally. The program's exit code is read but does
  // not change the result.
  if (process.Wait(winenv::kInfinite) == 0) {
    uint32_t code = 0;
    (void)process.GetExitCode(code);
    result = 0;
  }
  WriteLog("Exit WinExecAndWait32()");
  // The tick counts are divided by 1000 and rounded to whole seconds, so 2600 ticks are logged as
  // "took 3 sec".
  const double seconds = static_cast<double>(clock.TickCount() - start) / 1000.0;
  WriteLogAndReport("Executed command [" + std::string(fileName) + "], took " + std::to_string(std::lround(seconds)) +
                    " sec");
  return result;
}

void RunCobwright(const RunOptions& options, const RunPaths& paths, TPConfigIni& pconfig,
                  const std::function<void()>& getMainAgency) {
  WriteLog("RunCobwright()");
  ReadPConfig(paths, pconfig);
  std::string extra;
  // extra goes to both the check and the user set-up, so both get the same options. Each part
  // starts with a blank.
  if (options.noCleanTempDirs) extra += " /nocleantempdirs";
  // The index file is one argument "/c<path>", quoted as a whole when the path needs it.
  if (!paths.indexFile.empty()) extra += " " + winenv::QuoteArgument("/c" + paths.indexFile);
  // The flag is 1 after SetupPConfig and 0 once the user set-up has run, so a later call with the
  // same record does nothing.
  if (pconfig.RunCobwright) {
    const std::string programs = ProductFolder(paths) + "\\programs";
    const std::string program = Quote(programs + "\\cobwright.exe");
    if (!options.noFixDDF) {
      uint32_t exitCode = 0;
      // When ExecAndWaitExitCode itself reports a failure, the exit code is taken as 0, so the
      // repair is not started.
      if (common::ExecAndWaitExitCode(program + " /checkcreatetable" + extra, common::kShowNormal,
                                      programs, kCheckTimeoutMs, exitCode) != 0)
        exitCode = 0;
      if (exitCode == kCreateTableProblem) {
        WriteLog("Create Table problem detected in DDF files, attempting to correct");
        std::string reason;
        // A failed repair is only logged; the user set-up still runs.
        if (!FixDDF(options, paths, reason)) WriteLog("Fix DDF failed: " + reason);
      } else {
        WriteLogAndReport("DDF fixer does not need to be run");
      }
    }
    // The main-agency query runs between the check and the user set-up; an empty function skips
    // it.
    if (getMainAgency) getMainAgency();
    // Only a user set-up that started and was waited for resets the flag, in both the record and
    // the file. A set-up that did not start is tried again on the next run.
    if (WinExecAndWait32(program + " /adduser" + extra, common::kShowNormal, programs) == 0) {
      pconfig.RunCobwright = false;
      SetPConfigIniEntry(paths, kSettings, "RunCobwright", "0");
    } else {
      WriteLog("RunCobwright: the user set-up did not run; RunCobwright stays 1");
    }
  }
  WriteLog("Exit RunCobwright()");
}

std::string FindFolderOnDrives(std::string_view folder) {
  // The name becomes "\\name" with no trailing backslash: "PVSW\\" becomes "\\PVSW", which is
  // found as "C:\\PVSW".
  std::string f = StripTrailingBackslash(folder);
  if (f.empty() || f.front() != '\\') f.insert(f.begin(), '\\');
  // Bit i of the mask stands for drive letter 'A'+i, so starting at 2 begins with C:. Drives are
  // tried in letter order and the first match wins.
  const uint32_t drives = winenv::LogicalDrives();
  for (int i = 2; i < 26; ++i) {  // A: and B: are never searched
    if ((drives & (1u << i)) == 0) continue;
    const std::string root = std::string(1, static_cast<char>('A' + i)) + ":";
    // Drives with no root, removable drives, CD-ROMs and RAM disks are skipped; every other drive
    // type is searched.
    const uint32_t type = winenv::GetDriveTypeOf(root + "\\");
    if (type == winenv::kDriveNoRootDir || type == winenv::kDriveRemovable ||
        type == winenv::kDriveCdrom || type == winenv::kDriveRamdisk)
      continue;
    if (winenv::DirectoryExists(root + f)) return root + f;
  }
  return "";
}

std::string FindPVSWFolder() { return FindFolderOnDrives("PVSW"); }

}  // namespace setup
