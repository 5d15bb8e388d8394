// File: platform/host/exports/wizards.cpp
// libwizards.so: the G/L combo's dependent sub-G/L field. The stand-in records the call; the
// dependent combo is left as it is.
#include "platform/host/exports/siblings.h"

#include "platform/host/exports/export_support.h"
#include "platform/host/host_logs.h"

namespace platform::host::api {

void SetSubGlField(void* combo, void* subCombo) {
  platform::host::exports::GuardedVoid("SetSubGlField", [&] {
    WriteJournal("SetSubGlField", {combo == nullptr ? "nil" : "combo", subCombo == nullptr ? "nil" : "field"});
  });
}

}  // namespace platform::host::api
