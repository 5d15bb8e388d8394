// File: platform/host/mail_outbox.h
// The host's outbox: where the mail system's stand-in (libMAPI32.so) keeps every message it
// is handed, as an RFC 5322 file a person can open in any mail program: headers, a
// quoted-printable text body and, with attachments, a multipart/mixed message with each
// file as a base64 part. Nothing is sent. Files go into <root>\outbox\ as
// "message-<n>.eml" under the first free number, created exclusively (never overwriting).
//
//   OutboxMessage m;
//   m.to.push_back({"pat@acme.example", "pat@acme.example"});
//   m.subject = "Renewal";
//   std::string path;
//   uint32_t code = WriteOutboxMessage(m, path);   // 0, path "C:\HT7\outbox\message-1.eml"
//
// Callers: the MAPI32 stand-in, tests and the corvane-host command.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/datetime.h"

namespace platform::host {

struct OutboxAddress {
  std::string name;     // display name (may be empty)
  std::string address;  // the address without any "SMTP:" prefix
};

struct OutboxAttachment {
  std::string path;   // Windows path of the file
  std::string name;   // the name the message shows ("" takes the path's file name)
  std::string bytes;  // the file's contents (filled by WriteOutboxMessage)
};

struct OutboxMessage {
  OutboxAddress from;
  std::vector<OutboxAddress> to, cc, bcc;
  std::string subject;
  std::string body;
  std::vector<OutboxAttachment> attachments;
};

// OutboxFolder: <root>\outbox.
std::string OutboxFolder();
// OutboxFiles: the Windows paths of the messages in the outbox, oldest number first.
std::vector<std::string> OutboxFiles();

// ComposeMessage: the message's RFC 5322 text (CRLF lines), dated date (local time).
std::string ComposeMessage(const OutboxMessage& message, platform::base::TDateTime date);

// WriteOutboxMessage: reads the attachments (2 or 3 for one that cannot be read, its path in
// failedPath), composes the message at the host clock's time and creates the next free
// message file; 0 with path set, else a Windows error code (nothing is left behind).
[[nodiscard]] uint32_t WriteOutboxMessage(OutboxMessage& message, std::string& path);

// How the hand-off to the desktop's mail composer went.
enum class ComposerHandOff {
  kNone,    // no composer to use (no desktop session, or the machine says "none")
  kOpened,  // the composer ran and ended with exit status 0
  kFailed,  // it could not be started, or it ended with another status (code tells which)
};

// HandToDesktopMail: the message to the desktop's mail composer: the program machine.ini
// names as [Shell] Mailer, else "xdg-email" in a desktop session (winenv's
// StartDesktopProgram), with the argument vector xdg-email takes: --cc, --bcc, --subject,
// --body and --attach (host paths) each with its value, then the main recipients. Waits for
// the composer to end; code receives its exit status (or the start's failure code).
ComposerHandOff HandToDesktopMail(const OutboxMessage& message, uint32_t& code);
// ComposerArguments: that argument vector (the texts as UTF-8).
std::vector<std::string> ComposerArguments(const OutboxMessage& message);

// SplitAddressPrefix: an address without its leading "SMTP:" (any case).
std::string SplitAddressPrefix(std::string_view address);

}  // namespace platform::host
