// File: platform/host/exports/brevik1.cpp
// libBrevik1.so: the schedule lists of a client (drivers, vehicles, properties, equipment).
#include "platform/host/exports/siblings.h"

#include "platform/host/exports/export_support.h"
#include "platform/host/host_dialogs.h"
#include "platform/host/host_logs.h"

namespace platform::host::api {

using platform::host::exports::Text;

// n3 takes no part in the dialog; it only reaches the journal, with all four arguments as text,
// before the dialog opens.
void ShowScheduleList(const char* agency, const char* client, int32_t n3, int32_t kind) {
  platform::host::exports::GuardedVoid("ShowScheduleList", [&] {
    WriteJournal("ShowScheduleList", {Text(agency), Text(client), std::to_string(n3), std::to_string(kind)});
    // Kinds 0, 1, 5 and 6 name the list. Any other kind, 2 for example, gets the generic title
    // "Schedule".
    const char* name = kind == 0 ? "Drivers" : kind == 1 ? "Vehicles" : kind == 5 ? "Properties"
                     : kind == 6 ? "Equipment" : "Schedule";
    ShowHostDialog("schedule", name, "Client " + Text(client), false);
  });
}

}  // namespace platform::host::api
