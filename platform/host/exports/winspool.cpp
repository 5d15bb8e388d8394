// File: platform/host/exports/winspool.cpp
// libWinspool.so ("Winspool.drv"): the print spooler's answer to which printer is the
// machine's default: the host's printer setting (context value PrinterDevice, "Generic
// Printer" unless set), so the one printer choice of the stand-in machine serves both.
#include <cstdint>
#include <cstring>
#include <string>

#include "platform/host/exports/api.h"
#include "platform/host/exports/export_support.h"
#include "platform/host/host_context.h"

namespace platform::host::api {
extern "C" {

// GetDefaultPrinterA: the default printer's name into buffer, whose size in characters
// *size gives; answers 1 and sets *size to the characters written with the terminator.
// Answers 0 when no printer is set or size is null, and with *size set to the room needed
// (buffer untouched) when the name does not fit.
CORVANE_HOST_API int32_t GetDefaultPrinterA(char* buffer, uint32_t* size);

int32_t GetDefaultPrinterA(char* buffer, uint32_t* size) {
  return platform::host::exports::Guarded("GetDefaultPrinterA", int32_t{0}, [&]() -> int32_t {
    if (size == nullptr) return 0;
    const std::string name = ContextValue(kPrinterDevice);
    if (name.empty()) return 0;
    const uint32_t needed = static_cast<uint32_t>(name.size() + 1);
    if (buffer == nullptr || *size < needed) {
      *size = needed;
      return 0;
    }
    std::memcpy(buffer, name.c_str(), needed);
    *size = needed;
    return 1;
  });
}

}  // extern "C"
}  // namespace platform::host::api
