// Edit masks in the original notation with any text: parsed, applied and checked without
// reading outside the mask or the text; an edit text always has the mask's length.
#include "fuzz/fuzz_target.h"
#include "platform/ui/edit_mask.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace platform::ui;
  const auto [mask, text] = fuzz::Split(fuzz::AsText(data, size));
  const EditMaskSpec spec = ParseEditMask(mask);
  const std::string empty = EmptyEditText(spec);
  const std::string edit = EditTextFromText(spec, text);
  if (!spec.Empty()) fuzz::Check(edit.size() == empty.size(), "an edit text has the mask's length");
  (void)TextFromEditText(spec, edit);
  (void)FirstInvalidPosition(spec, edit);
  (void)FirstInvalidPosition(spec, text);
  (void)FormatMaskText(mask, text);
  return 0;
}
