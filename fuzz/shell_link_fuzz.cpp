// Shell links: any bytes read as a link or are refused; a link that reads is written so that it
// reads back the same; a target written reads back as it was written.
#include "common/shell_link.h"
#include "fuzz/fuzz_target.h"
#include "platform/base/errors.h"

namespace {

bool SameLink(const common::TShellLink& a, const common::TShellLink& b) {
  return a.Target == b.Target && a.Description == b.Description && a.RelativePath == b.RelativePath &&
         a.WorkingDirectory == b.WorkingDirectory && a.Arguments == b.Arguments &&
         a.IconLocation == b.IconLocation && a.IconIndex == b.IconIndex && a.ShowCommand == b.ShowCommand;
}

void RoundTrip(const common::TShellLink& link) {
  std::string bytes;
  try {
    bytes = common::BuildShellLink(link);
  } catch (const platform::base::Exception&) {
    return;  // a target too long for the link format is refused
  }
  common::TShellLink back;
  fuzz::Check(common::ReadShellLink(bytes, back), "a written link reads");
  fuzz::Check(SameLink(link, back), "a written link reads back the same");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input = fuzz::AsText(data, size);
  common::TShellLink link;
  if (common::ReadShellLink(input, link)) RoundTrip(link);
  // The input as a target: local, UNC and web addresses alike.
  const auto [target, arguments] = fuzz::Split(input);
  if (target.find('\0') == std::string_view::npos && !target.empty()) {
    common::TShellLink made;
    made.Target = std::string(target);
    made.Arguments = std::string(arguments.substr(0, arguments.find('\0')));
    RoundTrip(made);
  }
  return 0;
}
