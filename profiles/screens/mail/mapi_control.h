// File: profiles/screens/mail/mapi_control.h
// TMapiControl: a non-visual component that hands one e-mail message to the system's mail
// client through Simple MAPI (MAPISendMail of "MAPI32.DLL"). A form drops it on itself, fills
// subject, body, sender, recipients and attachments, and calls Sendmail; with ShowDialog the
// mail client shows the message for the user to complete. The outcome arrives through three
// events: OnSuccess (0), OnUserAbort (1, the user cancelled) and OnMapiError (any other code;
// 2 when the machine has no mail system: the registry value
// HKLM\SOFTWARE\Microsoft\Windows Messaging Subsystem "MAPI" is not "1", or the library or
// its entry point is missing).
//
//   TMapiControl mail(form);
//   mail.Reset();
//   mail.Recipients().push_back("pat@acme.example");
//   mail.SetShowDialog(true);
//   mail.OnMapiError = [](TComponent*, int code) { ... };
//   mail.Sendmail();
//
// Callers: the contact screens, on the user-interface thread.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/ui/component.h"

namespace profiles {

// The Simple MAPI code a missing mail system answers with.
inline constexpr int kMapiNoMailSystem = 2;
// The Simple MAPI codes of a recipient the mail system does not take.
inline constexpr int kMapiUnknownRecipient = 14;
inline constexpr int kMapiBadRecipientType = 15;
inline constexpr int kMapiAmbiguousRecipient = 21;
inline constexpr int kMapiInvalidRecipients = 25;

using TMapiErrEvent = std::function<void(platform::ui::TComponent* sender, int errCode)>;

class TMapiControl : public platform::ui::TComponent {
public:
  explicit TMapiControl(platform::ui::TComponent* owner);
  std::string ClassName() const override { return "TMapiControl"; }

  const std::string& Subject() const { return FSubject; }
  void SetSubject(std::string value) { FSubject = std::move(value); }
  const std::string& Body() const { return FMailtext; }
  void SetBody(std::string value) { FMailtext = std::move(value); }
  const std::string& FromName() const { return FFromName; }
  void SetFromName(std::string value) { FFromName = std::move(value); }
  const std::string& FromAdress() const { return FFromAdress; }
  void SetFromAdress(std::string value) { FFromAdress = std::move(value); }
  // The lists, one address or path per line; the setters copy the given lines.
  std::vector<std::string>& Recipients() { return FTOAdr; }
  void SetRecipients(const std::vector<std::string>& lines) { FTOAdr = lines; }
  std::vector<std::string>& CopyTo() { return FCCAdr; }
  void SetCopyTo(const std::vector<std::string>& lines) { FCCAdr = lines; }
  std::vector<std::string>& BlindCopyTo() { return FBCCAdr; }
  void SetBlindCopyTo(const std::vector<std::string>& lines) { FBCCAdr = lines; }
  std::vector<std::string>& AttachedFiles() { return FAttachedFileName; }
  void SetAttachedFiles(const std::vector<std::string>& lines) { FAttachedFileName = lines; }
  // DisplayFileName: the attachments' file names, filled by Sendmail.
  const std::vector<std::string>& DisplayFileName() const { return FDisplayFileName; }
  bool ShowDialog() const { return FShowDialog; }
  void SetShowDialog(bool value) { FShowDialog = value; }
  bool UseAppHandle() const { return FUseAppHandle; }
  void SetUseAppHandle(bool value) { FUseAppHandle = value; }

  platform::ui::TNotifyEvent OnUserAbort;
  TMapiErrEvent OnMapiError;
  platform::ui::TNotifyEvent OnSuccess;

  // ApplicationHandle: the application's window at creation (this platform has none: 0).
  uintptr_t ApplicationHandle = 0;

  // Reset: empties the four texts and the five lists.
  void Reset();
  // Sendmail: builds the Simple MAPI message (sender class 0; main, copy and blind-copy
  // recipients as classes 1, 2, 3, each named by its line and addressed "SMTP:" + line;
  // one file descriptor per attachment at position -1 with its file name), calls
  // MAPISendMail (flags 9 with ShowDialog, else 0) and fires the event of the result.
  // Answers the result.
  int Sendmail();
  // MailSystemFound: the last Sendmail found a mail system (registered, its library and entry
  // point there).
  bool MailSystemFound() const { return FMailSystemFound; }
  // NotSentText: why the last Sendmail, answered errCode, did not hand the message over, in
  // plain words: "The e-mail was not sent: " + no mail system, the address refused, or the
  // mail program's failure.
  std::string NotSentText(int errCode) const;

private:
  std::string FSubject;
  std::string FMailtext;
  std::string FFromName;
  std::string FFromAdress;
  std::vector<std::string> FTOAdr;
  std::vector<std::string> FCCAdr;
  std::vector<std::string> FBCCAdr;
  std::vector<std::string> FAttachedFileName;
  std::vector<std::string> FDisplayFileName;
  bool FShowDialog = false;
  bool FUseAppHandle = false;
  bool FMailSystemFound = false;
};

}  // namespace profiles
