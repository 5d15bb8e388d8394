// TMapiControl against the mail system's stand-in (libMAPI32.so through the library facade):
// what reaches the host's journal and outbox for each way of filling the component, and
// which event fires.
#include "profiles/screens/mail/mapi_control.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/host/host.h"
#include "platform/winenv/files.h"
#include "profiles/screens/frame/screen_test_fixture.h"
#include "platform/host/agency/agency_data.h"

namespace profiles {
namespace {

namespace ui = platform::ui;
namespace host = platform::host;

constexpr const char* kMessagingKey = "HKLM\\SOFTWARE\\Microsoft\\Windows Messaging Subsystem";

class MapiControlTest : public testing::ScreenTest {
protected:
  void SetUp() override {
    ScreenTest::SetUp();
    if (HasFatalFailure()) return;
    EnableMail("1");
    mail_.OnSuccess = [this](ui::TComponent*) { events_ += "success;"; };
    mail_.OnUserAbort = [this](ui::TComponent*) { events_ += "abort;"; };
    mail_.OnMapiError = [this](ui::TComponent*, int code) { events_ += "error " + std::to_string(code) + ";"; };
  }
  void EnableMail(const char* value) {
    platform::host::agency::AgencyData d;
    d.RegistryValue(kMessagingKey, "MAPI", value);
    Build(d);
  }
  static std::string Outbox(size_t index) {
    const auto files = host::OutboxFiles();
    if (index >= files.size()) return "";
    std::string text;
    EXPECT_EQ(platform::winenv::ReadWholeFile(files[index], text), 0u);
    return text;
  }
  static bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

  TMapiControl mail_{nullptr};
  std::string events_;
};

// Main, copy and blind-copy recipients reach the mail system in that order with their
// classes; the message is kept in the outbox as a readable file with each header.
TEST_F(MapiControlTest, RecipientsInTheirClasses) {
  mail_.SetSubject("Renewal");
  mail_.SetBody("Dear Pat,\nyour policy renews.");
  mail_.SetFromName("Agency Desk");
  mail_.SetFromAdress("desk@agency.example");
  mail_.SetRecipients({"pat@acme.example", "lee@acme.example"});
  mail_.SetCopyTo({"boss@agency.example"});
  mail_.SetBlindCopyTo({"file@agency.example"});
  EXPECT_EQ(mail_.Sendmail(), 0);
  EXPECT_EQ(events_, "success;");
  const auto sent = JournalOf("MAPISendMail");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0], (std::vector<std::string>{"pat@acme.example; lee@acme.example", "boss@agency.example",
                                               "file@agency.example", "Renewal", "0", ""}));
  const std::string eml = Outbox(0);
  EXPECT_TRUE(Has(eml, "From: \"Agency Desk\" <desk@agency.example>\r\n")) << eml;
  EXPECT_TRUE(Has(eml, "To: \"pat@acme.example\" <pat@acme.example>, \"lee@acme.example\" <lee@acme.example>\r\n") ||
              Has(eml, "To: <pat@acme.example>, <lee@acme.example>\r\n"))
      << eml;
  EXPECT_TRUE(Has(eml, "Cc: <boss@agency.example>\r\n")) << eml;
  EXPECT_TRUE(Has(eml, "Bcc: <file@agency.example>\r\n")) << eml;
  EXPECT_TRUE(Has(eml, "Subject: Renewal\r\n"));
  EXPECT_TRUE(Has(eml, "Dear Pat,\r\nyour policy renews.")) << eml;
}

// Two attachments in different folders: their file names, in order, as the message shows
// them; each file travels as a base64 part.
TEST_F(MapiControlTest, AttachmentsAndTheirDisplayNames) {
  ASSERT_EQ(platform::winenv::ForceFolders(Root() + "\\docs\\a"), 0u);
  ASSERT_EQ(platform::winenv::ForceFolders(Root() + "\\docs\\b"), 0u);
  ASSERT_EQ(platform::winenv::WriteWholeFile(Root() + "\\docs\\a\\quote.txt", "abc"), 0u);
  ASSERT_EQ(platform::winenv::WriteWholeFile(Root() + "\\docs\\b\\form.pdf", "%PDF"), 0u);
  mail_.SetRecipients({"pat@acme.example"});
  mail_.SetAttachedFiles({Root() + "\\docs\\a\\quote.txt", Root() + "\\docs\\b\\form.pdf"});
  EXPECT_EQ(mail_.Sendmail(), 0);
  EXPECT_EQ(mail_.DisplayFileName(), (std::vector<std::string>{"quote.txt", "form.pdf"}));
  const std::string eml = Outbox(0);
  EXPECT_TRUE(Has(eml, "Content-Type: multipart/mixed;")) << eml;
  EXPECT_TRUE(Has(eml, "filename=\"quote.txt\"\r\n\r\nYWJj\r\n")) << eml;
  EXPECT_TRUE(Has(eml, "filename=\"form.pdf\"\r\n\r\nJVBERg==\r\n")) << eml;

  // A missing attachment: nothing is kept, the error event tells why.
  mail_.SetAttachedFiles({Root() + "\\docs\\a\\gone.txt"});
  events_.clear();
  EXPECT_EQ(mail_.Sendmail(), 11);
  EXPECT_EQ(events_, "error 11;");
  EXPECT_EQ(host::OutboxFiles().size(), 1u);
}

// With ShowDialog the message is shown first (flags 9): Cancel is the user's abort and keeps
// nothing; OK hands it over. Reset between two sends leaves nothing of the first.
TEST_F(MapiControlTest, DialogAndReset) {
  mail_.SetShowDialog(true);
  mail_.SetRecipients({"pat@acme.example"});
  mail_.SetAttachedFiles({});
  script_.ExpectForm("New Message", [](ui::TForm& f) { ui::UserClick(f, "btnCancel"); });
  EXPECT_EQ(mail_.Sendmail(), 1);
  EXPECT_EQ(events_, "abort;");
  EXPECT_TRUE(host::OutboxFiles().empty());

  script_.ExpectForm("New Message", [](ui::TForm& f) { ui::UserClick(f, "btnOK"); });
  EXPECT_EQ(mail_.Sendmail(), 0);
  mail_.Reset();
  mail_.SetShowDialog(false);
  mail_.Recipients().push_back("lee@acme.example");
  EXPECT_EQ(mail_.Sendmail(), 0);
  const auto sent = JournalOf("MAPISendMail");
  ASSERT_EQ(sent.size(), 3u);
  EXPECT_EQ(sent[1][4], "9");
  EXPECT_EQ(sent[2], (std::vector<std::string>{"lee@acme.example", "", "", "", "0", ""}));
  EXPECT_EQ(host::OutboxFiles().size(), 2u);
  EXPECT_FALSE(Has(Outbox(1), "pat@acme.example"));
}

// A stored address holding a line break, "<", ">" or "," (as a contact's e-mail may): the
// mail system refuses it as an invalid recipient (25) and keeps nothing, so the address can
// never write a header line of its own into the message.
TEST_F(MapiControlTest, AnAddressThatWouldWriteAHeaderIsRefused) {
  for (const char* address : {"pat@acme.example\r\nBcc: spy@evil.example", "pat@acme.example, spy@evil.example",
                              "Pat <spy@evil.example>"}) {
    SCOPED_TRACE(address);
    events_.clear();
    mail_.SetRecipients({address});
    EXPECT_EQ(mail_.Sendmail(), 25);
    EXPECT_EQ(events_, "error 25;");
  }
  EXPECT_TRUE(host::OutboxFiles().empty());
  EXPECT_TRUE(JournalOf("MAPISendMail").empty());
}

// No mail system: the registry value missing or not "1", or the library missing, fires the
// error event with code 2 and never the abort event.
TEST_F(MapiControlTest, NoMailSystemIsAnError) {
  mail_.SetRecipients({"pat@acme.example"});
  EnableMail("0");
  EXPECT_EQ(mail_.Sendmail(), kMapiNoMailSystem);
  EnableMail("1");
  Machine().AddFault("missinglib", "MAPI32.DLL");
  EXPECT_EQ(mail_.Sendmail(), kMapiNoMailSystem);
  EXPECT_EQ(events_, "error 2;error 2;");
  EXPECT_TRUE(JournalOf("MAPISendMail").empty());
}

}  // namespace
}  // namespace profiles
