// File: platform/host/exports/mapi32.h
// The Simple MAPI call of the mail system's stand-in (libMAPI32.so, "MAPI32.DLL" to the
// system): MAPISendMail over the Simple MAPI message, recipient and file descriptors, in
// their Windows field order. No mail leaves the machine: the stand-in shows the message
// through the UI driver when asked, keeps it as an RFC 5322 file in the host's outbox
// (<root>\outbox\, never overwriting), records it in the host's journal and hands it to the
// desktop's mail composer: the program machine.ini names as [Shell] Mailer, else xdg-email
// in a desktop session (an argument vector; its exit status counts).
// Conventions: exports/api.h.
#pragma once

#include <cstdint>

#include "platform/host/exports/api.h"

namespace platform::host::api {
extern "C" {

// Recipient classes.
inline constexpr uint32_t kMapiOrig = 0;
inline constexpr uint32_t kMapiTo = 1;
inline constexpr uint32_t kMapiCc = 2;
inline constexpr uint32_t kMapiBcc = 3;
// Flags of MAPISendMail.
inline constexpr uint32_t kMapiLogonUi = 0x1;
inline constexpr uint32_t kMapiDialog = 0x8;
// Results.
inline constexpr uint32_t kMapiSuccess = 0;                 // SUCCESS_SUCCESS
inline constexpr uint32_t kMapiUserAbort = 1;               // MAPI_USER_ABORT
inline constexpr uint32_t kMapiFailure = 2;                 // MAPI_E_FAILURE
inline constexpr uint32_t kMapiAttachmentNotFound = 11;     // MAPI_E_ATTACHMENT_NOT_FOUND
inline constexpr uint32_t kMapiBadRecipType = 15;           // MAPI_E_BAD_RECIPTYPE
inline constexpr uint32_t kMapiInvalidRecips = 25;          // MAPI_E_INVALID_RECIPS

struct MapiRecipDesc {
  uint32_t ulReserved;
  uint32_t ulRecipClass;
  char* lpszName;
  char* lpszAddress;
  uint32_t ulEIDSize;
  void* lpEntryID;
};

struct MapiFileDesc {
  uint32_t ulReserved;
  uint32_t flFlags;
  uint32_t nPosition;  // 0xFFFFFFFF: the mail client places it
  char* lpszPathName;
  char* lpszFileName;
  void* lpFileType;
};

struct MapiMessage {
  uint32_t ulReserved;
  char* lpszSubject;
  char* lpszNoteText;
  char* lpszMessageType;
  char* lpszDateReceived;
  char* lpszConversationID;
  uint32_t flFlags;
  MapiRecipDesc* lpOriginator;
  uint32_t nRecipCount;
  MapiRecipDesc* lpRecips;
  uint32_t nFileCount;
  MapiFileDesc* lpFiles;
};

// MAPISendMail: hands one message to the mail system. kMapiBadRecipType for a recipient class
// other than 1 to 3; kMapiInvalidRecips for a recipient's (or the sender's) name or address
// holding a control character, "<", ">" or ",", or an address starting with "-"; nothing is
// kept then. With kMapiDialog the message is shown first and Cancel answers kMapiUserAbort
// (nothing is kept). Otherwise 0 once the message is in the outbox and the desktop's
// composer, when there is one, took it; kMapiAttachmentNotFound for an attachment that
// cannot be read, kMapiFailure when the outbox cannot be written, the message is null or the
// composer failed (the message then stays in the outbox).
CORVANE_HOST_API uint32_t MAPISendMail(uintptr_t session, uintptr_t uiParam, MapiMessage* message, uint32_t flags,
                                       uint32_t reserved);

}  // extern "C"
}  // namespace platform::host::api
