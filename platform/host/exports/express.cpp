// File: platform/host/exports/express.cpp
// libexpress.so: the history list of one profile: the audit records of its kind and key.
#include "platform/host/exports/siblings.h"

#include "platform/base/text.h"
#include "platform/host/exports/export_support.h"
#include "platform/host/host_dialogs.h"
#include "platform/host/host_logs.h"

namespace platform::host::api {

using platform::host::exports::Text;

// Lists the audit records whose kind equals kind and whose trimmed key equals the trimmed number.
// Each record becomes one line of time, action code and text, in the order ReadAuditTrail yields
// them.
void vShowHistoryList(uint8_t kind, const char* title, const char* number) {
  platform::host::exports::GuardedVoid("vShowHistoryList", [&] {
    // Both sides are trimmed, so a number passed as "  12" still matches a stored key "12 ".
    std::string key = platform::base::Trim(Text(number));
    WriteJournal("vShowHistoryList", {std::to_string(kind), Text(title), Text(number)});
    std::vector<std::string> lines;
    for (const AuditRecord& r : ReadAuditTrail()) {
      if (r.kind == kind && platform::base::Trim(r.key) == key) {
        lines.push_back(r.time + " " + std::to_string(r.action) + " " + r.text);
      }
    }
    // The dialog opens even when no record matched; it then gets an empty list.
    ShowHostDialog("history", Text(title) + " History", Text(title) + " " + key, false, "", lines);
  });
}

}  // namespace platform::host::api
