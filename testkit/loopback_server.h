// File: testkit/loopback_server.h
// LoopbackServer: a small HTTP server for tests, on 127.0.0.1 and a port the system picks. It
// answers the files it was given by path (every other path answers 404), accepts POSTs to the
// paths it was told to, keeps a log of every request it saw, and stops by itself: after a
// number of requests, after a time limit, or when it is destroyed. Tests only; never listens
// on any address but the loopback one.
//
//   testkit::LoopbackServer server;
//   server.AddFile("/kit/setup.lst", "*files*\r\n...");
//   server.AcceptPost("/report");
//   ASSERT_TRUE(server.Start());
//   Download(server.Url("/kit/setup.lst"));       // "http://127.0.0.1:40123/kit/setup.lst"
//   EXPECT_EQ(server.Requests().at(0).path, "/kit/setup.lst");
#pragma once

#include <chrono>
#include <cstddef>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testkit {

// One request as the server saw it.
struct LoopbackRequest {
  std::string method;
  std::string path;
  std::string body;
  std::multimap<std::string, std::string> headers;  // names as sent
  int status = 0;                                   // what the server answered
};

struct LoopbackLimits {
  size_t maxRequests = 100;                            // the server stops after this many
  std::chrono::milliseconds lifetime{60000};           // ... or after this long
  size_t maxBodyBytes = 16 * 1024 * 1024;              // larger request bodies are refused (413)
};

class LoopbackServer {
public:
  explicit LoopbackServer(LoopbackLimits limits = {});
  ~LoopbackServer();
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  // AddFile: GET path answers 200 with bytes. AcceptPost: POST path answers 200 with reply.
  // Both before Start.
  void AddFile(const std::string& path, std::string bytes, std::string contentType = "application/octet-stream");
  void AcceptPost(const std::string& path, std::string reply = "OK");

  // Start: binds 127.0.0.1 on an ephemeral port and serves on a thread of its own; false when
  // it could not bind.
  [[nodiscard]] bool Start();
  // Stop: stops serving and joins the thread (also done by the destructor and the limits).
  void Stop();

  int Port() const { return port_; }
  // Url: "http://127.0.0.1:<port>" + path.
  std::string Url(const std::string& path) const;
  // Requests: a copy of the request log, in arrival order.
  std::vector<LoopbackRequest> Requests() const;

private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  LoopbackLimits limits_;
  int port_ = 0;
  std::thread thread_;
  std::thread watchdog_;
};

}  // namespace testkit
