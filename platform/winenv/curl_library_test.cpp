#include "platform/winenv/curl_library.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace platform::winenv {
namespace {

// The first calls, made at once from many threads, load libcurl once: every caller gets the
// same table, and its functions are libcurl's own (a URL parses as a transfer would read it).
TEST(CurlLibraryTest, LoadsOnceForAllThreadsAndParsesThroughTheLibrary) {
  std::vector<const CurlLibrary*> seen(8, nullptr);
  std::vector<std::thread> threads;
  for (auto& slot : seen) threads.emplace_back([&slot] { slot = Curl(); });
  for (auto& t : threads) t.join();
  std::string why;
  const CurlLibrary* curl = Curl(&why);
  ASSERT_NE(curl, nullptr) << why;
  for (const CurlLibrary* each : seen) EXPECT_EQ(each, curl);

  CURLU* parsed = curl->url();
  ASSERT_NE(parsed, nullptr);
  ASSERT_EQ(curl->url_set(parsed, CURLUPART_URL, "https://127.0.0.1@example.com:8443/a%20b", 0), CURLUE_OK);
  char* host = nullptr;
  ASSERT_EQ(curl->url_get(parsed, CURLUPART_HOST, &host, 0), CURLUE_OK);
  EXPECT_STREQ(host, "example.com");
  curl->free(host);
  curl->url_cleanup(parsed);

  CURL* easy = curl->easy_init();
  ASSERT_NE(easy, nullptr);
  EXPECT_EQ(curl->easy_setopt(easy, CURLOPT_URL, "https://example.invalid/"), CURLE_OK);
  curl->easy_cleanup(easy);
}

}  // namespace
}  // namespace platform::winenv
