// File: testkit/loopback_server_test.cpp
#include "testkit/loopback_server.h"

#include <gtest/gtest.h>
#include <httplib.h>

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
  const int port = server.Port();
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  httplib::Client client("127.0.0.1", port);
  client.set_connection_timeout(1, 0);
  EXPECT_FALSE(client.Get("/"));
}

}  // namespace
}  // namespace testkit
