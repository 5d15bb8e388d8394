// File: testkit/loopback_server.h
// LoopbackServer: a small HTTP server for tests, on 127.0.0.1 and a port the system picks. It
// answers the files it was given by path (every other path answers 404), accepts POSTs to the
// paths it was told to, keeps a log of every request it saw, and stops by itself: after a
// number of requests, after a time limit, or when it is destroyed. Tests only; never listens
// on any address but the loopback one.
//
// Per-path faults make a file fail as a server can: an error status, failing the first N
// requests, a body cut short (its length announced, or not: ended by closing the connection),
// a stall in the middle of the body. With a certificate and key
// (MakeTestCertificates, test_certificates.h) it serves HTTPS. Asked as a proxy (a request
// whose target is a whole address, "GET http://127.0.0.1:4000/kit/a HTTP/1.1"), it answers from
// its files by the address's path and logs the request line as it came: a recording proxy.
//
//   testkit::LoopbackServer server;
//   server.AddFile("/kit/setup.lst", "*files*\r\n...");
//   server.AcceptPost("/report");
//   ASSERT_TRUE(server.Start());
//   Download(server.Url("/kit/setup.lst"));       // "http://127.0.0.1:40123/kit/setup.lst"
//   EXPECT_EQ(server.Requests().at(0).path, "/kit/setup.lst");
//   server.SetFault("/kit/ap.ex_", {.failFirst = 2});            // 500, 500, then the file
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
  std::string line;                                 // the request line: method, target as sent, version
  std::multimap<std::string, std::string> headers;  // names as sent
  int status = 0;                                   // what the server answered
};

// LoopbackFault: how a file's path fails.
struct LoopbackFault {
  int status = 0;                          // answer this status (404, 500 ...) instead of the file
  int failFirst = 0;                       // answer 500 to the first N requests, then the file
  size_t truncateAt = std::string::npos;   // send only this many bytes of the body (its whole
                                           // length announced), then close the connection
  std::chrono::milliseconds stall{0};      // after the first bytes of the body, send nothing for this long
  bool noLength = false;                   // no Content-Length: the body (up to truncateAt) ends
                                           // when the server closes the connection
};

// LoopbackTls: the server's certificate and private key (PEM files); empty: plain HTTP.
struct LoopbackTls {
  std::string certFile;
  std::string keyFile;
};

struct LoopbackLimits {
  size_t maxRequests = 100;                            // the server stops after this many
  std::chrono::milliseconds lifetime{60000};           // ... or after this long
  size_t maxBodyBytes = 16 * 1024 * 1024;              // larger request bodies are refused (413)
};

class LoopbackServer {
public:
  explicit LoopbackServer(LoopbackLimits limits = {}, LoopbackTls tls = {});
  ~LoopbackServer();
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  // AddFile: GET path answers 200 with bytes. AcceptPost: POST path answers 200 with reply.
  // Both before Start.
  void AddFile(const std::string& path, std::string bytes, std::string contentType = "application/octet-stream");
  void AcceptPost(const std::string& path, std::string reply = "OK");
  // SetFault: how GET path fails from now on (replacing an earlier fault of the path).
  void SetFault(const std::string& path, LoopbackFault fault);

  // Start: binds 127.0.0.1 on an ephemeral port and serves on a thread of its own; false when
  // it could not bind.
  [[nodiscard]] bool Start();
  // Stop: stops serving and joins the thread (also done by the destructor and the limits).
  void Stop();

  int Port() const { return port_; }
  // Url: "http://127.0.0.1:<port>" + path ("https://" with a certificate).
  std::string Url(const std::string& path) const;
  // Requests: a copy of the request log, in arrival order; complete once the server has stopped.
  std::vector<LoopbackRequest> Requests() const;

private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  LoopbackLimits limits_;
  bool tls_ = false;
  int port_ = 0;
  std::thread thread_;
  std::thread watchdog_;
};

}  // namespace testkit
