// File: platform/host/telvo/telvo2.h
// libTelvo2.so ("Telvo2.dll"): hands a setup report request to the support service.
// TelvoXML reads the request file, tells its progress through the callback, and then, by the
// machine's machine.ini section [Telvo]:
//   Outbox = C:\Telvo\Outbox      copies the request into that Windows folder (made when
//                                 missing), under its own name, never over another file;
//   Url = https://support/...     POSTs it (text/xml). https checks the server's certificate
//                                 and name; plain http is refused unless the host is a
//                                 loopback address (127.0.0.0/8, localhost, ::1).
// Outbox wins when both are set. Answers 0 or one of the failure codes below.
//
//   TelvoXML("C:\\orlenne\\orltmp\\T2026..\\S2026....x", 2, Progress);
#pragma once

#include <cstdint>

extern "C" {

typedef void (*TelvoCallbackProc)(const char* text);

// Failure codes of TelvoXML.
enum {
  kTelvoOk = 0,
  kTelvoNoRequest = 1,     // the request file cannot be read
  kTelvoNoDestination = 2, // machine.ini names neither Outbox nor Url
  kTelvoRefusedUrl = 3,    // not https, and not plain http to a loopback address
  kTelvoTransferFailed = 4,
  kTelvoServerRefused = 5, // the server answered with a status other than 2xx
  kTelvoOutboxFailed = 6,
};

// TelvoXML: flags bit 1 (value 1) asks for a detailed progress account; callback may be null.
__attribute__((visibility("default"))) int32_t TelvoXML(const char* fileName, int32_t flags,
                                                         TelvoCallbackProc callback);
}
