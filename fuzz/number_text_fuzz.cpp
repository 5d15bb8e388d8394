// Number text as read from tag lists, database text and the host: any text either reads as a
// finite number or is refused; what FloatToStr writes reads back to the same text.
#include "fuzz/fuzz_target.h"
#include "platform/base/errors.h"
#include "platform/base/number_text.h"
#include "platform/base/text.h"

#include <cmath>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text = fuzz::AsText(data, size);
  double value = 0;
  if (platform::base::TryStrToFloat(text, value)) {
    fuzz::Check(std::isfinite(value), "an accepted number is finite");
    const std::string written = platform::base::FloatToStr(value);
    double again = 0;
    fuzz::Check(platform::base::TryStrToFloat(written, again), "FloatToStr text reads back");
    fuzz::Check(platform::base::FloatToStr(again) == written, "FloatToStr text is stable");
  }
  int64_t integer = 0;
  if (platform::base::TryStrToInt(text, integer)) {
    fuzz::Check(platform::base::StrToInt(std::to_string(integer)) == integer, "an integer reads back");
  }
  return 0;
}
