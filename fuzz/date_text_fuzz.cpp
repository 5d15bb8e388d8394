// Date text and stored date numbers: text either reads as a supported date or is refused; a
// number outside the supported dates is refused before any formatting.
#include "fuzz/fuzz_target.h"
#include "platform/base/datetime.h"
#include "platform/base/errors.h"

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace platform::base;
  const std::string_view text = fuzz::AsText(data, size);
  TDateTime date = 0;
  if (TryStrToDate(text, date)) {
    fuzz::Check(IsValidDateTime(date), "an accepted date is in the supported range");
    TDateTime again = 0;
    fuzz::Check(TryStrToDate(DateToStr(date), again) && again == date, "DateToStr text reads back");
  }
  if (size >= sizeof(double)) {
    double raw = 0;
    std::memcpy(&raw, data, sizeof raw);
    try {
      const std::string shown = FormatDateTime("c dddd mmmm yyyy hh:nn:ss.zzz am/pm", raw);
      fuzz::Check(IsValidDateTime(raw), "only supported dates are formatted");
    } catch (const EConvertError&) {
      fuzz::Check(!IsValidDateTime(raw), "a supported date is never refused");
    }
  }
  return 0;
}
