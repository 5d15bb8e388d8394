// SZDD expansion: any bytes expand without a crash and within the bound the packed size sets
// (never more than nine bytes per packed byte); a stream taken as sound gives exactly the
// header's length; and the input compressed comes back unchanged.
#include <string>
#include <string_view>

#include "fuzz/fuzz_target.h"
#include "setup/szdd.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes = fuzz::AsText(data, size);
  std::string out;
  const setup::SzddStatus status = setup::SzddExpand(bytes, out);
  fuzz::Check(out.size() <= setup::SzddMaxExpandedLength(size), "the output stays within the bound");
  if (status == setup::SzddStatus::kOk)
    fuzz::Check(out.size() == setup::SzddExpandedLength(bytes), "a sound stream gives the header's length");
  if (status == setup::SzddStatus::kNotSzdd) fuzz::Check(!setup::IsSzdd(bytes), "only bytes without the signature");

  std::string back;
  fuzz::Check(setup::SzddExpand(setup::SzddCompress(bytes, 'x'), back) == setup::SzddStatus::kOk && back == bytes,
              "compressed bytes expand to themselves");
  return 0;
}
