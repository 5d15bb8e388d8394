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

OutboxAddress AddressOf(const MapiRecipDesc& r) {
  OutboxAddress a;
  a.name = Text(r.lpszName);
  a.address = SplitAddressPrefix(Text(r.lpszAddress));
  if (a.address.empty()) a.address = a.name;
  return a;
}

std::string Addresses(const std::vector<OutboxAddress>& list) {
  std::string out;
  for (const auto& a : list) out += (out.empty() ? "" : "; ") + a.address;
  return out;
}

}  // namespace

uint32_t MAPISendMail(uintptr_t /*session*/, uintptr_t /*uiParam*/, MapiMessage* message, uint32_t flags,
                      uint32_t /*reserved*/) {
  return Guarded("MAPISendMail", kMapiFailure, [&]() -> uint32_t {
    if (message == nullptr) return kMapiFailure;
    OutboxMessage m;
    if (message->lpOriginator != nullptr) m.from = AddressOf(*message->lpOriginator);
    for (uint32_t i = 0; i < message->nRecipCount && message->lpRecips != nullptr; ++i) {
      const MapiRecipDesc& r = message->lpRecips[i];
      switch (r.ulRecipClass) {
        case kMapiTo: m.to.push_back(AddressOf(r)); break;
        case kMapiCc: m.cc.push_back(AddressOf(r)); break;
        case kMapiBcc: m.bcc.push_back(AddressOf(r)); break;
        default: return kMapiBadRecipType;
      }
    }
    m.subject = Text(message->lpszSubject);
    m.body = Text(message->lpszNoteText);
    for (uint32_t i = 0; i < message->nFileCount && message->lpFiles != nullptr; ++i) {
      m.attachments.push_back({Text(message->lpFiles[i].lpszPathName), Text(message->lpFiles[i].lpszFileName), {}});
    }
    std::string names;
    for (const auto& a : m.attachments) names += (names.empty() ? "" : "; ") + (a.name.empty() ? a.path : a.name);
    WriteJournal("MAPISendMail", {Addresses(m.to), Addresses(m.cc), Addresses(m.bcc), m.subject,
                                  std::to_string(flags), names});
    if ((flags & kMapiDialog) != 0) {
      const std::string prompt = "To: " + Addresses(m.to) + "\nSubject: " + m.subject;
      if (!ShowHostDialog("mail", "New Message", prompt, false).ok) {
        WriteJournal("MAPISendMail cancelled", {Addresses(m.to), m.subject});
        return kMapiUserAbort;
      }
    }
    std::string path;
    const uint32_t written = WriteOutboxMessage(m, path);
    if (written != 0) {
      WriteJournal("MAPISendMail failed", {path, std::to_string(written)});
      for (const auto& a : m.attachments) {
        if (a.path == path) return kMapiAttachmentNotFound;
      }
      return kMapiFailure;
    }
    WriteJournal("MAPISendMail outbox", {path});
    HandToDesktopMail(m);
    return kMapiSuccess;
  });
}

}  // namespace platform::host::api
