// The host's outbox: the message text a mail program reads back, and files that never
// replace one another.
#include "platform/host/mail_outbox.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>

#include "platform/base/datetime.h"
#include "platform/host/host_test_machine.h"
#include "platform/winenv/files.h"

namespace platform::host {
namespace {

using testing::ScopedHostRoot;
using testing::TestRootName;

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Headers carry 8-bit text as encoded words; the body is quoted-printable with CRLF lines,
// a blank before a line end kept, long lines softly broken.
TEST(MailOutbox, MessageText) {
  OutboxMessage m;
  m.from = {"Desk", "desk@agency.example"};
  m.to = {{"Ren\xE9 \"Q\" Smith", "rene@example.com"}, {"", "pat@example.com"}};
  m.subject = "Caf\xE9 renewal";
  m.body = "Line one \nsecond=line\n" + std::string(100, 'x');
  const std::string text = ComposeMessage(m, platform::base::EncodeDate(2026, 12, 14) +
                                                 platform::base::EncodeTime(9, 5, 7, 0));
  EXPECT_TRUE(Has(text, "From: \"Desk\" <desk@agency.example>\r\n")) << text;
  EXPECT_TRUE(Has(text, "To: =?windows-1252?Q?Ren=E9_=22Q=22_Smith?= <rene@example.com>, <pat@example.com>\r\n"))
      << text;
  EXPECT_TRUE(Has(text, "Subject: =?windows-1252?Q?Caf=E9_renewal?=\r\n")) << text;
  EXPECT_TRUE(Has(text, "Content-Type: text/plain; charset=windows-1252\r\n"));
  EXPECT_TRUE(Has(text, "\r\n\r\nLine one=20\r\nsecond=3Dline\r\n" + std::string(75, 'x') + "=\r\n" +
                            std::string(25, 'x')))
      << text;
  EXPECT_FALSE(Has(text, "Cc:"));
}

// The Date header is the message's local time with the local offset from UTC at that time
// (never local time labelled "+0000").
TEST(MailOutbox, DateCarriesTheLocalOffset) {
  const char* saved = std::getenv("TZ");
  const std::optional<std::string> old = saved == nullptr ? std::nullopt : std::optional<std::string>(saved);
  struct Case {
    const char* tz;
    const char* offset;
  };
  for (const Case& c : {Case{"UTC0", "+0000"}, Case{"XYZ-2", "+0200"}, Case{"ABC+3:30", "-0330"},
                        Case{"EST5EDT,M3.2.0,M11.1.0", "-0500"}}) {
    SCOPED_TRACE(c.tz);
    setenv("TZ", c.tz, 1);
    tzset();
    const std::string text = ComposeMessage(OutboxMessage{}, platform::base::EncodeDate(2026, 12, 14) +
                                                                 platform::base::EncodeTime(9, 5, 7, 0));
    EXPECT_TRUE(Has(text, std::string("Date: Mon, 14 Dec 2026 09:05:07 ") + c.offset + "\r\n")) << text;
  }
  setenv("TZ", "EST5EDT,M3.2.0,M11.1.0", 1);
  tzset();
  EXPECT_TRUE(Has(ComposeMessage(OutboxMessage{}, platform::base::EncodeDate(2026, 7, 1)), " -0400\r\n"));
  if (old) {
    setenv("TZ", old->c_str(), 1);
  } else {
    unsetenv("TZ");
  }
  tzset();
}

// Each message takes the next free file name; one already there is never replaced.
TEST(MailOutbox, FilesAreNeverReplaced) {
  ScopedHostRoot root(TestRootName());
  ASSERT_EQ(platform::winenv::ForceFolders(OutboxFolder()), 0u);
  ASSERT_EQ(platform::winenv::WriteWholeFile(OutboxFolder() + "\\message-1.eml", "kept"), 0u);
  OutboxMessage m;
  m.to = {{"", "pat@example.com"}};
  std::string first, second;
  ASSERT_EQ(WriteOutboxMessage(m, first), 0u);
  ASSERT_EQ(WriteOutboxMessage(m, second), 0u);
  EXPECT_EQ(first, OutboxFolder() + "\\message-2.eml");
  EXPECT_EQ(second, OutboxFolder() + "\\message-3.eml");
  std::string kept;
  ASSERT_EQ(platform::winenv::ReadWholeFile(OutboxFolder() + "\\message-1.eml", kept), 0u);
  EXPECT_EQ(kept, "kept");
  EXPECT_EQ(OutboxFiles().size(), 3u);

  // An attachment that cannot be read: nothing is written, its path comes back.
  m.attachments = {{"C:\\nowhere\\gone.txt", "", ""}};
  std::string path;
  EXPECT_NE(WriteOutboxMessage(m, path), 0u);
  EXPECT_EQ(path, "C:\\nowhere\\gone.txt");
  EXPECT_EQ(OutboxFiles().size(), 3u);
}

}  // namespace
}  // namespace platform::host
