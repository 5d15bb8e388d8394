// File: profiles/screens/mail/mapi_control.cpp
#include "profiles/screens/mail/mapi_control.h"

#include "platform/host/exports/mapi32.h"
#include "platform/winenv/library.h"
#include "platform/winenv/registry.h"

namespace profiles {

namespace ui = platform::ui;
namespace mapi = platform::host::api;

namespace {

// The key under HKEY_LOCAL_MACHINE where MailSystemEnabled reads the "MAPI" value.
constexpr std::string_view kMessagingKey = "SOFTWARE\\Microsoft\\Windows Messaging Subsystem";
// These flags are passed only when FShowDialog is set: the mail client may ask for a logon, and it
// shows the message for the user to finish before sending.
constexpr uint32_t kShowDialogFlags = mapi::kMapiLogonUi | mapi::kMapiDialog;  // 9

using SendMailFn = uint32_t(uintptr_t, uintptr_t, mapi::MapiMessage*, uint32_t, uint32_t);

// MailSystemEnabled: the registry value that says a mail system is installed.
bool MailSystemEnabled() {
  // Failing to open the key or read the value counts as no mail system; only a string or
  // expandable string that is exactly "1" counts as enabled, so "0" or a numeric 1 answers false.
  platform::winenv::RegKey key;
  if (key.Open(platform::winenv::RegRoot::kLocalMachine, kMessagingKey) != 0) return false;
  platform::winenv::RegValue value;
  if (key.QueryValue("MAPI", value) != 0) return false;
  return (value.type == platform::winenv::RegType::kString || value.type == platform::winenv::RegType::kExpandString) &&
         value.text == "1";
}

// Mutable: the address of a text for the C structures (which the call does not change).
char* Mutable(std::string& text) { return text.data(); }

// Keeps the text after the last backslash, slash or colon: "C:\docs\a\quote.txt" gives
// "quote.txt", and a path with none of these comes back whole.
std::string FileNamePart(const std::string& path) {
  const size_t slash = path.find_last_of("\\/:");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

TMapiControl::TMapiControl(ui::TComponent* owner) : ui::TComponent(owner) {}

// The texts and lists are emptied, but ShowDialog, UseAppHandle, ApplicationHandle and the events
// stay as they are for the next send.
void TMapiControl::Reset() {
  FSubject.clear();
  FMailtext.clear();
  FFromName.clear();
  FFromAdress.clear();
  FTOAdr.clear();
  FCCAdr.clear();
  FBCCAdr.clear();
  FAttachedFileName.clear();
  FDisplayFileName.clear();
}

int TMapiControl::Sendmail() {
  const uintptr_t uiParam = FUseAppHandle ? ApplicationHandle : 0;

  // Copies the structures point into; they live until the call returns.
  std::string subject = FSubject, body = FMailtext, fromName = FFromName, fromAddress = FFromAdress;
  // All three vectors are filled before any pointer is taken, because push_back can reallocate and
  // move the strings that the descriptors point into.
  std::vector<std::string> names, addresses;
  std::vector<uint32_t> classes;
  // Main recipients go first, then copies, then blind copies: two main recipients and one copy
  // give classes To, To, Cc.
  for (const auto& [list, recipClass] : {std::pair{&FTOAdr, mapi::kMapiTo}, std::pair{&FCCAdr, mapi::kMapiCc},
                                         std::pair{&FBCCAdr, mapi::kMapiBcc}}) {
    for (const std::string& line : *list) {
      names.push_back(line);
      addresses.push_back("SMTP:" + line);
      classes.push_back(recipClass);
    }
  }
  std::vector<mapi::MapiRecipDesc> recips(names.size());
  for (size_t i = 0; i < recips.size(); ++i) {
    recips[i] = {0, classes[i], Mutable(names[i]), Mutable(addresses[i]), 0, nullptr};
  }
  mapi::MapiRecipDesc originator{0, mapi::kMapiOrig, Mutable(fromName), Mutable(fromAddress), 0, nullptr};

  std::vector<std::string> paths = FAttachedFileName;
  // With no attachments, FDisplayFileName is left as it was and is not used for this send.
  if (!paths.empty()) {
    FDisplayFileName.clear();
    for (const std::string& path : paths) FDisplayFileName.push_back(FileNamePart(path));
  }
  // shown lines up index by index with paths, so each descriptor gets the full path and its bare
  // file name.
  std::vector<std::string> shown = paths.empty() ? std::vector<std::string>() : FDisplayFileName;
  std::vector<mapi::MapiFileDesc> files(paths.size());
  for (size_t i = 0; i < files.size(); ++i) {
    // A position of 0xFFFFFFFF is Simple MAPI's -1, which means the attachment has no place in the
    // body text.
    files[i] = {0, 0, 0xFFFFFFFFu, Mutable(paths[i]), Mutable(shown[i]), nullptr};
  }

  // Value-initialised, so every field not set below is zero or null.
  mapi::MapiMessage message{};
  message.lpszSubject = Mutable(subject);
  message.lpszNoteText = Mutable(body);
  message.lpOriginator = &originator;
  message.nRecipCount = static_cast<uint32_t>(recips.size());
  message.lpRecips = recips.empty() ? nullptr : recips.data();
  message.nFileCount = static_cast<uint32_t>(files.size());
  message.lpFiles = files.empty() ? nullptr : files.data();

  // The result starts at 2 and the found flag starts false. A disabled registry value, a library
  // that fails to load or a missing entry point therefore answers 2 through OnMapiError.
  int result = kMapiNoMailSystem;
  FMailSystemFound = false;
  platform::winenv::Library library;
  if (MailSystemEnabled() && library.Load("MAPI32.DLL") == 0) {
    if (auto* send = library.Entry<SendMailFn>("MAPISendMail")) {
      FMailSystemFound = true;
      // Session 0 and reserved 0; the result code is passed back to the caller unchanged.
      result = static_cast<int>(send(0, uiParam, &message, FShowDialog ? kShowDialogFlags : 0, 0));
    }
  }

  // 0 fires OnSuccess, 1 fires OnUserAbort, and any other code, including 2, fires OnMapiError; an
  // event that is not set is skipped.
  if (result == 0) {
    if (OnSuccess) OnSuccess(this);
  } else if (result == 1) {
    if (OnUserAbort) OnUserAbort(this);
  } else if (OnMapiError) {
    OnMapiError(this, result);
  }
  return result;
}

// FMailSystemFound is checked first, so after a failed lookup any errCode gives the no-mail-system
// text. For the four recipient codes, every To, Cc and Bcc line is joined with ", ": for example,
// To {a}, Cc {b} and code 25 give "The e-mail was not sent: the mail system refused the address a,
// b."
std::string TMapiControl::NotSentText(int errCode) const {
  std::string why;
  if (!FMailSystemFound) {
    why = "no mail system is registered on this computer";
  } else if (errCode == kMapiUnknownRecipient || errCode == kMapiBadRecipientType ||
             errCode == kMapiAmbiguousRecipient || errCode == kMapiInvalidRecipients) {
    std::string addresses;
    for (const auto* list : {&FTOAdr, &FCCAdr, &FBCCAdr}) {
      for (const std::string& line : *list) addresses += (addresses.empty() ? "" : ", ") + line;
    }
    why = "the mail system refused the address " + addresses;
  } else {
    why = "the mail program failed (error " + std::to_string(errCode) + ")";
  }
  return "The e-mail was not sent: " + why + ".";
}

}  // namespace profiles
