// File: platform/host/exports/tamsin.cpp
// libTamsin.so: the forms-signature profile of a producer.
#include "platform/host/exports/siblings.h"

#include "platform/host/exports/export_support.h"
#include "platform/host/host_dialogs.h"
#include "platform/host/host_logs.h"

namespace platform::host::api {

using platform::host::exports::Text;

int32_t fDoSignatureProfile(const char* agency, int32_t n2, const char* code, const char* name, const char* riskdb) {
  return platform::host::exports::Guarded("fDoSignatureProfile", 0, [&] {
    WriteJournal("fDoSignatureProfile", {Text(agency), std::to_string(n2), Text(code), Text(name), Text(riskdb)});
    // Answers 1 when the signature dialog is accepted, and 0 when it is cancelled or the call
    // fails. n2 and the risk database path are only journalled.
    return ShowHostDialog("signature", "Signature Profile", Text(code) + " " + Text(name), false).ok ? 1 : 0;
  });
}

}  // namespace platform::host::api
