// File: platform/pvdb/session.h
// TPvSession: the session component of the table and query components. It carries the
// session name the components refer to and the server name, kept for display: every
// database is reached through the name table of the machine (databases.h), whatever the
// server name says. The SQL session of the original is the same class.
//
//   TPvSession s;
//   s.SetSessionName("theProSession");
//   s.SetServerName(dserver);
//   s.SetActive(true);
#pragma once

#include <string>
#include <string_view>

namespace platform::pvdb {

class TPvSession {
public:
  const std::string& SessionName() const { return sessionName_; }
  void SetSessionName(std::string_view name) { sessionName_ = name; }
  const std::string& ServerName() const { return serverName_; }
  void SetServerName(std::string_view name) { serverName_ = name; }
  bool Active() const { return active_; }
  void SetActive(bool active) { active_ = active; }
  void Open() { active_ = true; }
  void Close() { active_ = false; }

private:
  std::string sessionName_;
  std::string serverName_;
  bool active_ = false;
};

using TPvSqlSession = TPvSession;

}  // namespace platform::pvdb
