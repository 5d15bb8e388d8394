// Registry hive text: any text loads or is refused with a line number; what loads is written
// so that it loads again to the same text.
#include "fuzz/fuzz_target.h"
#include "platform/winenv/registry_hive.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  platform::winenv::RegistryHive hive;
  size_t errorLine = 0;
  if (!hive.FromText(fuzz::AsText(data, size), errorLine)) {
    fuzz::Check(errorLine > 0, "a refused hive names its line");
    return 0;
  }
  const std::string written = hive.ToText();
  platform::winenv::RegistryHive back;
  fuzz::Check(back.FromText(written, errorLine), "a written hive loads again");
  fuzz::Check(back.ToText() == written, "a written hive reads back the same");
  return 0;
}
