// File: platform/host/exports/ostwick.cpp
// libOstwick.so: main directory, operator options, mail, messaging windows, Outlook export,
// certificate agent enrolment and the e-mail signature editor.
#include "platform/host/exports/siblings.h"

#include "platform/host/exports/export_support.h"
#include "platform/host/host_context.h"
#include "platform/host/host_dialogs.h"
#include "platform/host/host_files.h"
#include "platform/host/host_logs.h"

namespace platform::host::api {

using platform::host::exports::CopyOut;
using platform::host::exports::Guarded;
using platform::host::exports::GuardedVoid;
using platform::host::exports::Text;

namespace {

std::string Num(int32_t n) { return std::to_string(n); }

}  // namespace

void GetMainDirectory(char* buffer256) {
  // HostRoot goes into the caller's 256-byte buffer cut to 255 characters and a terminator.
  GuardedVoid("GetMainDirectory", [&] { CopyOut(buffer256, 256, HostRoot()); });
}

int32_t GetUserOptionInt(const char* key, const char* oper, int32_t* value) {
  return Guarded("GetUserOptionInt", 0, [&] {
    std::optional<int32_t> option = UserOption(Text(key), Text(oper));
    // *value is written only when the option exists and value is non-null, so a caller's preset
    // default survives a missing option. The answer says whether the option exists.
    if (option && value != nullptr) *value = *option;
    return option ? 1 : 0;
  });
}

int32_t fCreateAndSendMail(const char* address, const char* t2, const char* t3, const char* t4, const char* t5,
                           const char* t6, const char* t7, const char* t8, const char* t9, int32_t n10, int32_t n11,
                           int32_t n12, int32_t n13, int32_t n14, int32_t n15, int32_t n16) {
  // No mail is built or sent here. All sixteen arguments go to the journal, and the answer is 1
  // only when the operator confirms the dialog; Cancel or an exception gives 0.
  return Guarded("fCreateAndSendMail", 0, [&] {
    WriteJournal("fCreateAndSendMail", {Text(address), Text(t2), Text(t3), Text(t4), Text(t5), Text(t6), Text(t7),
                                        Text(t8), Text(t9), Num(n10), Num(n11), Num(n12), Num(n13), Num(n14),
                                        Num(n15), Num(n16)});
    return ShowHostDialog("mail", "New Message", "To: " + Text(address), false).ok ? 1 : 0;
  });
}

int32_t fSaveContactToOutlook(const char* client, const char* contact, int32_t n3) {
  return Guarded("fSaveContactToOutlook", 0, [&] {
    // Only journals the call; it answers 1 unless the journal throws.
    WriteJournal("fSaveContactToOutlook", {Text(client), Text(contact), Num(n3)});
    return 1;
  });
}

int32_t fShowVeskMessageWin(const char* client, const char* contact, const char* t3, const char* t4,
                            const char* title, const char* t6, int32_t n7, int32_t kind) {
  return Guarded("fShowVeskMessageWin", 0, [&] {
    WriteJournal("fShowVeskMessageWin",
                 {Text(client), Text(contact), Text(t3), Text(t4), Text(title), Text(t6), Num(n7), Num(kind)});
    // Of the texts, only title, client and contact reach the dialog. The other texts, n7 and kind
    // only reach the journal.
    return ShowHostDialog("message", Text(title), "Client " + Text(client) + ", contact " + Text(contact), false).ok
               ? 1
               : 0;
  });
}

int32_t fShowVeskTextMsgWin(const char* client, const char* contact, const char* phone, const char* t4, int32_t n5) {
  return Guarded("fShowVeskTextMsgWin", 0, [&] {
    WriteJournal("fShowVeskTextMsgWin", {Text(client), Text(contact), Text(phone), Text(t4), Num(n5)});
    // Only the phone reaches the dialog; the answer is 1 when the operator confirms it.
    return ShowHostDialog("message", "Text Message", "To: " + Text(phone), false).ok ? 1 : 0;
  });
}

uint8_t fEnrollGenericCertAgent(const char* client, const char* email, char* buffer551) {
  return Guarded("fEnrollGenericCertAgent", uint8_t{0}, [&]() -> uint8_t {
    WriteJournal("fEnrollGenericCertAgent", {Text(client), Text(email)});
    bool ok = ShowHostDialog("enroll", "Certificate Agent", "Enroll " + Text(email), false).ok;
    // buffer551 gets a status text of at most 550 characters and a terminator. An exception before
    // this line leaves the buffer as it was and answers 0.
    CopyOut(buffer551, 551, ok ? "Enrolled " + Text(email) : "Enrollment cancelled");
    return ok ? 1 : 0;
  });
}

void vShowSignatureForm(const char* code) {
  GuardedVoid("vShowSignatureForm", [&] {
    WriteJournal("vShowSignatureForm", {Text(code)});
    // The producer code only labels the dialog; nothing is read or saved for it.
    ShowHostDialog("signature", "E-mail Signature", "Producer " + Text(code), false);
  });
}

}  // namespace platform::host::api
