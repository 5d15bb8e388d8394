// Number pictures: any picture with any value is either formatted or refused with
// EConvertError; nothing is read outside the picture or the digits.
#include "fuzz/fuzz_target.h"
#include "platform/base/errors.h"
#include "platform/base/number_text.h"

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto [picture, valueText] = fuzz::Split(fuzz::AsText(data, size));
  double value = 0;
  if (!platform::base::TryStrToFloat(valueText, value) && valueText.size() >= sizeof(double)) {
    std::memcpy(&value, valueText.data(), sizeof value);
  }
  try {
    (void)platform::base::FormatFloat(picture, value);
    (void)platform::base::FormatFloat(picture, -value);
  } catch (const platform::base::EConvertError&) {
  }
  return 0;
}
