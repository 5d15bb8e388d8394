// File: platform/host/exports/mapi32.cpp
// libMAPI32.so: the mail system's stand-in. See mapi32.h.
#include "platform/host/exports/mapi32.h"

#include "platform/base/text.h"
#include "platform/host/exports/export_support.h"
#include "platform/host/host_dialogs.h"
#include "platform/host/host_logs.h"
#include "platform/host/mail_outbox.h"

namespace platform::host::api {

using platform::host::exports::Guarded;
using platform::host::exports::Text;

namespace {

// Builds a sender or recipient as the outbox keeps it. The address goes through
// SplitAddressPrefix, and an empty result falls back to the name, so a recipient given only by
// name uses the name as its address.
OutboxAddress AddressOf(const MapiRecipDesc& r) {
  OutboxAddress a;
  a.name = Text(r.lpszName);
  a.address = SplitAddressPrefix(Text(r.lpszAddress));
  if (a.address.empty()) a.address = a.name;
  return a;
}

// Acceptable: a name or address that cannot end its header line, open or close an address,
// or split a list (no control character, "<", ">" or ","); an address also never starts with
// "-", which the desktop composer would read as an option.
bool Acceptable(const OutboxAddress& a) {
  const auto plain = [](std::string_view text) {
    for (const char c : text) {
      // The cast keeps bytes of 0x80 and above, which a signed char holds as negative, from being
      // taken for control characters below 0x20.
      const auto b = static_cast<unsigned char>(c);
      if (b < 0x20 || b == 0x7F || c == '<' || c == '>' || c == ',') return false;
    }
    return true;
  };
  // Both name and address are checked for forbidden characters; only the address is also refused
  // for a leading "-".
  return plain(a.name) && plain(a.address) && !a.address.starts_with('-');
}

std::string Addresses(const std::vector<OutboxAddress>& list) {
  std::string out;
  // Joins the addresses with "; " and puts no separator before the first; an empty list gives an
  // empty text.
  for (const auto& a : list) out += (out.empty() ? "" : "; ") + a.address;
  return out;
}

}  // namespace

uint32_t MAPISendMail(uintptr_t /*session*/, uintptr_t /*uiParam*/, MapiMessage* message, uint32_t flags,
                      uint32_t /*reserved*/) {
  return Guarded("MAPISendMail", kMapiFailure, [&]() -> uint32_t {
    if (message == nullptr) return kMapiFailure;
    OutboxMessage m;
    // Without an originator the sender stays an empty name and address, which Acceptable lets
    // through.
    if (message->lpOriginator != nullptr) m.from = AddressOf(*message->lpOriginator);
    if (!Acceptable(m.from)) return kMapiInvalidRecips;
    // A null recipient array ends the loop at once, whatever nRecipCount says.
    for (uint32_t i = 0; i < message->nRecipCount && message->lpRecips != nullptr; ++i) {
      const MapiRecipDesc& r = message->lpRecips[i];
      const OutboxAddress a = AddressOf(r);
      // The class is checked before the address. A class outside 1 to 3, including kMapiOrig (0),
      // answers kMapiBadRecipType even when the address is also unacceptable. Either refusal
      // returns before the outbox, so nothing is kept.
      switch (r.ulRecipClass) {
        case kMapiTo: m.to.push_back(a); break;
        case kMapiCc: m.cc.push_back(a); break;
        case kMapiBcc: m.bcc.push_back(a); break;
        default: return kMapiBadRecipType;
      }
      if (!Acceptable(a)) return kMapiInvalidRecips;
    }
    m.subject = Text(message->lpszSubject);
    m.body = Text(message->lpszNoteText);
    // As with recipients, a null file array skips attachments whatever nFileCount says. Each
    // attachment starts with its path, its file name and an empty third member.
    for (uint32_t i = 0; i < message->nFileCount && message->lpFiles != nullptr; ++i) {
      m.attachments.push_back({Text(message->lpFiles[i].lpszPathName), Text(message->lpFiles[i].lpszFileName), {}});
    }
    std::string names;
    // The journal names each attachment by its file name, or by its path when the name is empty.
    for (const auto& a : m.attachments) names += (names.empty() ? "" : "; ") + (a.name.empty() ? a.path : a.name);
    WriteJournal("MAPISendMail", {Addresses(m.to), Addresses(m.cc), Addresses(m.bcc), m.subject,
                                  std::to_string(flags), names});
    // The dialog is shown only with kMapiDialog. Cancel returns before the outbox is written.
    if ((flags & kMapiDialog) != 0) {
      const std::string prompt = "To: " + Addresses(m.to) + "\nSubject: " + m.subject;
      if (!ShowHostDialog("mail", "New Message", prompt, false).ok) {
        WriteJournal("MAPISendMail cancelled", {Addresses(m.to), m.subject});
        return kMapiUserAbort;
      }
    }
    std::string path;
    // A non-zero result means the outbox was not written. When the path it reports equals one
    // attachment's path, the failure is answered as that attachment not being found; any other
    // path gives kMapiFailure.
    const uint32_t written = WriteOutboxMessage(m, path);
    if (written != 0) {
      WriteJournal("MAPISendMail failed", {path, std::to_string(written)});
      for (const auto& a : m.attachments) {
        if (a.path == path) return kMapiAttachmentNotFound;
      }
      return kMapiFailure;
    }
    WriteJournal("MAPISendMail outbox", {path});
    uint32_t code = 0;
    // Only kFailed counts as failure. Any other hand-off result answers success once the outbox
    // holds the message.
    if (HandToDesktopMail(m, code) == ComposerHandOff::kFailed) {
      // The message stays in the outbox; the caller learns the composer did not take it.
      WriteJournal("MAPISendMail composer failed", {path, std::to_string(code)});
      return kMapiFailure;
    }
    return kMapiSuccess;
  });
}

}  // namespace platform::host::api
