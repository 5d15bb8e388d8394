// Tag-list text (kept in the registry and in files): any text loads or is refused with the
// system's exception; what loads is written so that it loads again to the same text.
#include "common/tagged_values.h"
#include "fuzz/fuzz_target.h"
#include "platform/base/errors.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  common::TTagGenericList list;
  try {
    list.LoadFromString(fuzz::AsText(data, size));
  } catch (const platform::base::Exception&) {
    return 0;
  }
  const std::string written = list.SaveToString();
  common::TTagGenericList back;
  try {
    back.LoadFromString(written);
  } catch (const platform::base::Exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    fuzz::Check(false, "a written tag list loads again");
  }
  fuzz::Check(back.SaveToString() == written, "a written tag list reads back the same");
  return 0;
}
