#include "utilities/scarrow/utility_calls.h"

#include "platform/base/short_string.h"
#include "platform/host/exports/utility.h"

namespace scarrow {

using platform::base::FromShortString;
using platform::base::ShortString;
using platform::base::TryToShortString;

void FatalError(std::string_view message) {
  ShortString text{};
  // A message longer than a short string still reaches the person, cut to what fits.
  if (!TryToShortString(message, text.data())) (void)TryToShortString(message.substr(0, 255), text.data());
  platform::host::api::FatalError(text.data());
}

std::string InterpretStatus(int32_t status) {
  ShortString result{};
  platform::host::api::InterpretStatus(result.data(), status);
  std::string text = FromShortString(result.data());
  return text.empty() ? std::to_string(status) : text;
}

}  // namespace scarrow
