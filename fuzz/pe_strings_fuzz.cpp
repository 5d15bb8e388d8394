// String tables: any bytes as a program image or a sidecar table either answer a string or
// nothing; nothing is read outside the bytes.
#include "common/module_strings.h"
#include "fuzz/fuzz_target.h"

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  uint32_t id = 742;
  if (size >= 2) id = static_cast<uint32_t>(data[0]) | (static_cast<uint32_t>(data[1]) << 8);
  const std::string_view bytes = fuzz::AsText(data, size);
  (void)common::IsPeImage(bytes);
  (void)common::PeStringResource(bytes, id);
  (void)common::PeStringResource(bytes, 742);
  (void)common::SidecarString(bytes, id);
  return 0;
}
