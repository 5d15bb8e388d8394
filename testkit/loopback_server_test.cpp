// File: testkit/loopback_server_test.cpp
#include "testkit/loopback_server.h"

#ifndef CPPHTTPLIB_OPENSSL_SUPPORT
#define CPPHTTPLIB_OPENSSL_SUPPORT  // the HTTPS mode
#endif
#include <gtest/gtest.h>
#include <httplib.h>

#include <unistd.h>

#include <filesystem>

#include "testkit/test_certificates.h"

namespace testkit {
namespace {

// Files answer by path, other paths 404, POSTs to an accepted path are logged with their body.
TEST(LoopbackServerTest, ServesFilesAndLogsRequests) {
  LoopbackServer server;
  server.AddFile("/kit/setup.lst", "*files*\r\n");
  server.AcceptPost("/report", "thanks");
  ASSERT_TRUE(server.Start());
  ASSERT_GT(server.Port(), 0);
  EXPECT_EQ(server.Url("/a"), "http://127.0.0.1:" + std::to_string(server.Port()) + "/a");

  httplib::Client client("127.0.0.1", server.Port());
  auto got = client.Get("/kit/setup.lst");
  ASSERT_TRUE(got);
  EXPECT_EQ(got->status, 200);
  EXPECT_EQ(got->body, "*files*\r\n");
  auto missing = client.Get("/kit/other");
  ASSERT_TRUE(missing);
  EXPECT_EQ(missing->status, 404);
  auto posted = client.Post("/report", "<VeskLink/>", "text/xml");
  ASSERT_TRUE(posted);
  EXPECT_EQ(posted->body, "thanks");

  server.Stop();
  const std::vector<LoopbackRequest> log = server.Requests();
  ASSERT_EQ(log.size(), 3u);
  EXPECT_EQ(log[0].path, "/kit/setup.lst");
  EXPECT_EQ(log[1].status, 404);
  EXPECT_EQ(log[2].method, "POST");
  EXPECT_EQ(log[2].body, "<VeskLink/>");
  EXPECT_EQ(log[2].headers.find("Content-Type")->second, "text/xml");
}

// The server stops by itself once its request count is spent: the request past the limit
// answers 503, and later connections find nobody.
TEST(LoopbackServerTest, StopsAfterItsRequestCount) {
  LoopbackServer server(LoopbackLimits{.maxRequests = 1});
  server.AddFile("/f", "x");
  ASSERT_TRUE(server.Start());
  httplib::Client client("127.0.0.1", server.Port());
  client.set_connection_timeout(2, 0);
  auto first = client.Get("/f");
  ASSERT_TRUE(first);
  EXPECT_EQ(first->status, 200);
  auto second = client.Get("/f");
  if (second) {
    EXPECT_EQ(second->status, 503);
  }
  server.Stop();
  httplib::Client late("127.0.0.1", server.Port());
  late.set_connection_timeout(1, 0);
  EXPECT_FALSE(late.Get("/f"));
}

// A short lifetime ends the server without any request.
TEST(LoopbackServerTest, StopsAfterItsLifetime) {
  LoopbackServer server(LoopbackLimits{.lifetime = std::chrono::milliseconds(50)});
  ASSERT_TRUE(server.Start());
  httplib::Client client("127.0.0.1", server.Port());
  client.set_connection_timeout(1, 0);
  // The watchdog's thread may run late on a loaded machine: give it up to ten seconds.
  bool answered = true;
  for (int i = 0; i < 100 && answered; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    answered = static_cast<bool>(client.Get("/"));
  }
  EXPECT_FALSE(answered);
}

// Faults by path: a status, failing the first requests, a body cut short.
TEST(LoopbackServerTest, PathFaults) {
  LoopbackServer server;
  server.AddFile("/a", "0123456789abcdef0123456789abcdef");
  server.AddFile("/b", "bee");
  server.AddFile("/c", "sea");
  server.SetFault("/a", {.truncateAt = 20});
  server.SetFault("/b", {.failFirst = 2});
  server.SetFault("/c", {.status = 404});
  ASSERT_TRUE(server.Start());
  httplib::Client client("127.0.0.1", server.Port());
  auto cut = client.Get("/a");
  EXPECT_TRUE(!cut || cut->body.size() < 32);  // the announced length is never delivered
  for (int expected : {500, 500, 200}) {
    auto b = client.Get("/b");
    ASSERT_TRUE(b);
    EXPECT_EQ(b->status, expected);
  }
  auto c = client.Get("/c");
  ASSERT_TRUE(c);
  EXPECT_EQ(c->status, 404);
}

// Asked as a proxy, the server answers by the address's path and logs the request line.
TEST(LoopbackServerTest, RecordsProxyRequestLines) {
  LoopbackServer proxy;
  proxy.AddFile("/kit/SETUP.LST", "script");
  ASSERT_TRUE(proxy.Start());
  httplib::Client client("127.0.0.1", proxy.Port());
  auto got = client.Get("http://127.0.0.1:9/kit/SETUP.LST");
  ASSERT_TRUE(got);
  EXPECT_EQ(got->body, "script");
  proxy.Stop();
  ASSERT_EQ(proxy.Requests().size(), 1u);
  EXPECT_EQ(proxy.Requests()[0].line, "GET http://127.0.0.1:9/kit/SETUP.LST HTTP/1.1");
}

// HTTPS with a certificate made for the test: trusted through its authority, refused through
// another one.
TEST(LoopbackServerTest, ServesHttpsWithATestCertificate) {
  const std::string folder = std::filesystem::temp_directory_path() / ("corvane-tls-" + std::to_string(::getpid()));
  const TestCertificates certs = MakeTestCertificates(folder);
  ASSERT_FALSE(certs.caFile.empty());
  LoopbackServer server({}, {certs.certFile, certs.keyFile});
  server.AddFile("/f", "secret");
  ASSERT_TRUE(server.Start());
  EXPECT_EQ(server.Url("/f").rfind("https://127.0.0.1:", 0), 0u);
  httplib::SSLClient trusting("127.0.0.1", server.Port());
  trusting.set_ca_cert_path(certs.caFile.c_str());
  trusting.enable_server_certificate_verification(true);
  auto got = trusting.Get("/f");
  ASSERT_TRUE(got);
  EXPECT_EQ(got->body, "secret");
  httplib::SSLClient other("127.0.0.1", server.Port());
  other.set_ca_cert_path(certs.otherCaFile.c_str());
  other.enable_server_certificate_verification(true);
  EXPECT_FALSE(other.Get("/f"));
  server.Stop();
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace testkit
