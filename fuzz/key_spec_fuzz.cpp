// Key specifications (from callers and from record-file headers): any text parses within the
// record manager's limits or is refused; the canonical text parses back the same.
#include "fuzz/fuzz_target.h"
#include "platform/kettrel/key_spec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace platform::kettrel;
  const auto [spec, record] = fuzz::Split(fuzz::AsText(data, size));
  std::vector<KeyDef> keys;
  std::string error;
  if (!ParseKeySpec(spec, keys, error)) {
    fuzz::Check(!error.empty(), "a refused specification says why");
    return 0;
  }
  size_t segments = 0;
  for (const KeyDef& key : keys) {
    segments += key.segments.size();
    fuzz::Check(key.Length() <= kMaxKeyLength, "a key stays within the key length limit");
    fuzz::Check(KeyOf(key, record).size() == key.Length(), "a key value has the key's length");
  }
  fuzz::Check(segments <= kMaxKeySegments, "segments stay within the limit");
  std::vector<KeyDef> back;
  const std::string text = FormatKeySpec(keys);
  fuzz::Check(ParseKeySpec(text, back, error) && FormatKeySpec(back) == text, "the canonical text parses back");
  return 0;
}
