// File: platform/host/mail_outbox.cpp
#include "platform/host/mail_outbox.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/base/clock.h"
#include "platform/base/text.h"
#include "platform/host/host_files.h"
#include "platform/winenv/files.h"
#include "platform/winenv/paths.h"
#include "platform/winenv/shell_open.h"
#include "platform/winenv/win_error.h"

namespace platform::host {

namespace {

using platform::base::SameText;

constexpr const char* kCrlf = "\r\n";
// The highest message number WriteOutboxMessage tries before it gives up with kErrorFileExists.
constexpr int kMostMessages = 100000;

// True for any byte at or above 0x80 and for any control byte, tab and line ends included. Mailbox
// and HeaderText use it to choose between plain text and an encoded word.
bool NeedsEncoding(std::string_view text) {
  return std::any_of(text.begin(), text.end(), [](char c) {
    const auto b = static_cast<unsigned char>(c);
    return b >= 0x80 || b < 0x20;
  });
}

// HeaderText: a header's text as is when plain ASCII, else one RFC 2047 encoded word.
std::string HeaderText(std::string_view text) {
  if (!NeedsEncoding(text)) return std::string(text);
  static const char* hex = "0123456789ABCDEF";
  std::string out = "=?windows-1252?Q?";
  for (char c : text) {
    const auto b = static_cast<unsigned char>(c);
    // Only what an encoded word may hold anywhere in a header stays as it is.
    const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '!' ||
                       c == '*' || c == '+' || c == '-' || c == '/';
    // A blank becomes '_', as the Q encoding allows, so "Café renewal" gives
    // "=?windows-1252?Q?Caf=E9_renewal?=".
    if (b == ' ') {
      out += '_';
    } else if (!plain) {
      // Every other byte becomes "=" and two uppercase hex digits, including '"', '=', '?' and
      // '_'. A double quote, for example, turns into "=22".
      out += '=';
      out += hex[b >> 4];
      out += hex[b & 15];
    } else {
      out += c;
    }
  }
  return out + "?=";
}

// Mailbox: "name <address>" (the name quoted when it needs it), or the bare address.
std::string Mailbox(const OutboxAddress& a) {
  const std::string address = "<" + a.address + ">";
  // A name that is empty or equal to the address gives just "<address>".
  if (a.name.empty() || a.name == a.address) return address;
  if (NeedsEncoding(a.name)) return HeaderText(a.name) + " " + address;
  std::string quoted = "\"";
  for (char c : a.name) {
    if (c == '"' || c == '\\') quoted += '\\';
    quoted += c;
  }
  return quoted + "\" " + address;
}

std::string MailboxList(const std::vector<OutboxAddress>& list) {
  std::string out;
  // Mailboxes are joined by ", ". An empty list gives an empty string, which ComposeMessage's
  // header lambda then leaves out.
  for (const auto& a : list) out += (out.empty() ? "" : ", ") + Mailbox(a);
  return out;
}

// QuotedPrintable: the text with CRLF line ends, encoded (RFC 2045), soft breaks at 76.
std::string QuotedPrintable(std::string_view text) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  size_t column = 0;
  auto put = [&](const std::string& piece) {
    // Each piece is kept whole on one line. When it would pass column 75, the line is first ended
    // with a soft break ("=" then CRLF), so 100 'x's give 75, a soft break, then 25.
    if (column + piece.size() > 75) {
      out += "=";
      out += kCrlf;
      column = 0;
    }
    out += piece;
    column += piece.size();
  };
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    // A CR followed by LF is skipped, so CRLF, a lone LF and a lone CR each become one CRLF.
    if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    if (c == '\n' || c == '\r') {
      // A blank before a line end is encoded, so no mail program strips it.
      if (!out.empty() && (out.back() == ' ' || out.back() == '\t') && column > 0) {
        const char last = out.back();
        out.pop_back();
        --column;
        // The blank is taken back and put again as "=20" (a tab as "=09"), so "Line one \n" gives
        // "Line one=20". Being three characters, it may itself cause a soft break.
        put(std::string("=") + hex[static_cast<unsigned char>(last) >> 4] + hex[last & 15]);
      }
      // The line end bypasses put and resets the column.
      out += kCrlf;
      column = 0;
      continue;
    }
    const auto b = static_cast<unsigned char>(c);
    // Printable ASCII other than '=', plus blank and tab, goes as it is. '=' and every other byte
    // become "=XX", so "second=line" gives "second=3Dline".
    if ((b >= 33 && b <= 126 && c != '=') || c == ' ' || c == '\t') {
      put(std::string(1, c));
    } else {
      put(std::string("=") + hex[b >> 4] + hex[b & 15]);
    }
  }
  return out;
}

std::string Base64Lines(std::string_view bytes) {
  static const char* table = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  size_t column = 0;
  // Each three bytes give four characters. A last group of one or two bytes is zero-filled and
  // gets one "=" for each missing byte.
  for (size_t i = 0; i < bytes.size(); i += 3) {
    const uint32_t b0 = static_cast<unsigned char>(bytes[i]);
    const uint32_t b1 = i + 1 < bytes.size() ? static_cast<unsigned char>(bytes[i + 1]) : 0;
    const uint32_t b2 = i + 2 < bytes.size() ? static_cast<unsigned char>(bytes[i + 2]) : 0;
    const uint32_t n = (b0 << 16) | (b1 << 8) | b2;
    out += table[(n >> 18) & 63];
    out += table[(n >> 12) & 63];
    out += i + 1 < bytes.size() ? table[(n >> 6) & 63] : '=';
    out += i + 2 < bytes.size() ? table[n & 63] : '=';
    column += 4;
    if (column >= 76) {
      out += kCrlf;
      column = 0;
    }
  }
  if (column > 0) out += kCrlf;
  return out;
}

std::string FileNameOf(std::string_view path) {
  // Takes the text after the last '\', '/' or ':', so "C:\docs\a.pdf" and "C:a.pdf" both give
  // "a.pdf". A path ending in a separator gives an empty name.
  const size_t slash = path.find_last_of("\\/:");
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

// UtcOffsetMinutes: how far local time is ahead of UTC (negative: behind) at the local date
// and time given, by the host's time-zone rules.
int UtcOffsetMinutes(platform::base::TDateTime local) {
  using platform::base::UnixToDateTime;
  const int64_t unixSeconds = platform::base::DateTimeToUnix(local, true);
  // One instant is read back both ways the flag allows. The difference in days times 1440 gives
  // minutes, rounded, so a difference of 0.0833 day gives 120.
  return static_cast<int>(
      std::lround((UnixToDateTime(unixSeconds, true) - UnixToDateTime(unixSeconds, false)) * 1440.0));
}

std::string DateHeader(platform::base::TDateTime date) {
  static const char* days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static const char* months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                 "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  const auto p = platform::base::DecodeDateTime(date);
  char text[64];
  // The local time with its offset from UTC at that moment (RFC 5322 "+hhmm" / "-hhmm").
  const int offset = UtcOffsetMinutes(date);
  const int magnitude = offset < 0 ? -offset : offset;
  // The weekday table starts at Sunday, indexed by DayOfWeek minus 1. The sign is printed on its
  // own and the magnitude is split into hours and minutes, so -210 gives "-0330" and 120 gives
  // "+0200".
  std::snprintf(text, sizeof text, "%s, %02d %s %04d %02d:%02d:%02d %c%02d%02d",
                days[platform::base::DayOfWeek(date) - 1], p.day, months[p.month - 1], p.year, p.hour, p.minute,
                p.second, offset < 0 ? '-' : '+', magnitude / 60, magnitude % 60);
  return text;
}

}  // namespace

std::string SplitAddressPrefix(std::string_view address) {
  // Only one leading "SMTP:", in any case, is removed: "smtp:pat@x" gives "pat@x". Other text
  // comes back whole.
  if (address.size() >= 5 && SameText(address.substr(0, 5), "SMTP:")) return std::string(address.substr(5));
  return std::string(address);
}

std::string OutboxFolder() { return HostRoot() + "\\outbox"; }

std::vector<std::string> OutboxFiles() {
  std::vector<std::pair<int, std::string>> numbered;
  std::vector<platform::winenv::FileInfo> entries;
  // A folder that cannot be listed gives an empty list rather than an error.
  if (platform::winenv::ListFolder(OutboxFolder(), "message-*.eml", entries) == 0) {
    for (const auto& e : entries) {
      // The digits sit between "message-" (8 characters) and ".eml" (4 characters), hence the 12,
      // so "message-12.eml" gives "12". Directories and names whose middle is not a number are
      // skipped.
      const std::string digits = e.name.size() > 12 ? e.name.substr(8, e.name.size() - 12) : std::string();
      int64_t n = 0;
      if (!e.IsDirectory() && e.name.size() > 12 && platform::base::TryStrToInt(digits, n)) {
        numbered.emplace_back(static_cast<int>(n), OutboxFolder() + "\\" + e.name);
      }
    }
  }
  // The pairs sort by number first, so message-10 follows message-9, which a sort by name would
  // not do.
  std::sort(numbered.begin(), numbered.end());
  std::vector<std::string> files;
  for (auto& [n, path] : numbered) files.push_back(path);
  return files;
}

std::string ComposeMessage(const OutboxMessage& m, platform::base::TDateTime date) {
  std::string text;
  auto header = [&](const char* name, const std::string& value) {
    // Date, From, To, Cc and Bcc are left out when empty. Subject, X-Unsent and MIME-Version are
    // always written, Subject even when empty.
    if (!value.empty()) text += std::string(name) + ": " + value + kCrlf;
  };
  header("Date", DateHeader(date));
  header("From", m.from.address.empty() ? std::string() : Mailbox(m.from));
  header("To", MailboxList(m.to));
  header("Cc", MailboxList(m.cc));
  header("Bcc", MailboxList(m.bcc));
  text += "Subject: " + HeaderText(m.subject) + kCrlf;
  text += std::string("X-Unsent: 1") + kCrlf;
  text += std::string("MIME-Version: 1.0") + kCrlf;
  const std::string textPart = std::string("Content-Type: text/plain; charset=windows-1252") + kCrlf +
                               "Content-Transfer-Encoding: quoted-printable" + kCrlf + kCrlf +
                               QuotedPrintable(m.body) + kCrlf;
  // Without attachments, the text part's headers and body follow the message headers directly.
  if (m.attachments.empty()) return text + textPart;
  // Quoted-printable output never has "=" followed by "_", and base64 has no "_", so this boundary
  // cannot occur inside a part.
  const std::string boundary = "=_corvane_outbox_part";
  text += "Content-Type: multipart/mixed; boundary=\"" + boundary + "\"" + kCrlf + kCrlf;
  text += "--" + boundary + kCrlf + textPart;
  for (const auto& a : m.attachments) {
    const std::string name = a.name.empty() ? FileNameOf(a.path) : a.name;
    std::string quoted;
    // '"' and '\' become '_' so the quoted parameter stays well formed. HeaderText then encodes
    // the name if it holds 8-bit bytes.
    for (char c : name) quoted += (c == '"' || c == '\\') ? '_' : c;
    text += "--" + boundary + kCrlf;
    text += "Content-Type: application/octet-stream; name=\"" + HeaderText(quoted) + "\"" + kCrlf;
    text += std::string("Content-Transfer-Encoding: base64") + kCrlf;
    text += "Content-Disposition: attachment; filename=\"" + HeaderText(quoted) + "\"" + kCrlf + kCrlf;
    text += Base64Lines(a.bytes);
  }
  return text + "--" + boundary + "--" + kCrlf;
}

uint32_t WriteOutboxMessage(OutboxMessage& message, std::string& path) {
  // Every attachment is read before anything is composed or created. The first one that fails
  // returns its error, with path set to that attachment's path, and no message file is made.
  for (auto& a : message.attachments) {
    const uint32_t read = platform::winenv::ReadWholeFile(a.path, a.bytes);
    if (read != 0) {
      path = a.path;
      return read;
    }
  }
  const std::string text = ComposeMessage(message, platform::base::GetClock().Now());
  if (const uint32_t made = platform::winenv::ForceFolders(OutboxFolder()); made != 0) return made;
  for (int n = 1; n <= kMostMessages; ++n) {
    const std::string candidate = OutboxFolder() + "\\message-" + std::to_string(n) + ".eml";
    platform::winenv::WinFile file;
    // kCreateNew fails when the name is taken, so an existing file is never overwritten and the
    // loop tries the next number. With message-1.eml present, the first write gets message-2.eml.
    const uint32_t opened = file.Open(candidate, platform::winenv::kGenericWrite, 0,
                                      platform::winenv::Disposition::kCreateNew);
    if (opened == platform::winenv::kErrorFileExists || opened == platform::winenv::kErrorAlreadyExists) continue;
    if (opened != 0) return opened;
    const uint32_t written = file.Write(text.data(), text.size());
    file.Close();
    // A failed write deletes the partial file, so its number stays free for the next message.
    if (written != 0) {
      (void)platform::winenv::DeleteFileAt(candidate);
      return written;
    }
    path = candidate;
    return 0;
  }
  // Every number from 1 to kMostMessages is already taken.
  return platform::winenv::kErrorFileExists;
}

std::vector<std::string> ComposerArguments(const OutboxMessage& m) {
  using platform::base::AnsiToUtf8;
  std::vector<std::string> args;
  // Texts are converted from Windows-1252 to UTF-8. The sender is not passed, and empty subject
  // and body add no option.
  for (const auto& a : m.cc) args.insert(args.end(), {"--cc", AnsiToUtf8(a.address)});
  for (const auto& a : m.bcc) args.insert(args.end(), {"--bcc", AnsiToUtf8(a.address)});
  if (!m.subject.empty()) args.insert(args.end(), {"--subject", AnsiToUtf8(m.subject)});
  if (!m.body.empty()) args.insert(args.end(), {"--body", AnsiToUtf8(m.body)});
  for (const auto& f : m.attachments) {
    std::string host;
    // Attachment paths are resolved to host paths; an attachment whose path does not resolve is
    // left out.
    if (platform::winenv::ResolvePath(f.path, host) == 0) args.insert(args.end(), {"--attach", host});
  }
  // xdg-email takes no "--": the recipients follow the options (the MAPI stand-in refuses an
  // address that could read as an option).
  for (const auto& a : m.to) args.push_back(AnsiToUtf8(a.address));
  return args;
}

ComposerHandOff HandToDesktopMail(const OutboxMessage& m, uint32_t& code) {
  code = 0;
  platform::winenv::Process process;
  const uint32_t started = platform::winenv::StartDesktopProgram("xdg-email", ComposerArguments(m), process, "Mailer");
  // No association from StartDesktopProgram means no composer: kNone, with code left at 0.
  if (started == platform::winenv::kShellNoAssociation) return ComposerHandOff::kNone;
  if (started != 0) {
    code = started;
    return ComposerHandOff::kFailed;
  }
  // The wait has no time limit. A failed wait or exit-status read sets code to kStillActive and
  // gives kFailed.
  if (process.Wait(platform::winenv::kInfinite) != 0 || process.GetExitCode(code) != 0) {
    code = platform::winenv::kStillActive;
    return ComposerHandOff::kFailed;
  }
  // Only exit status 0 counts as opened; any other status stays in code.
  return code == 0 ? ComposerHandOff::kOpened : ComposerHandOff::kFailed;
}

}  // namespace platform::host
