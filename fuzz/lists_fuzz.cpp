// Pipe and escaped lists: any line splits; a joined list splits back to the same items.
#include "common/string_functions.h"
#include "fuzz/fuzz_target.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view line = fuzz::AsText(data, size);
  common::StringList items;
  // Splitting any text gives the items that the round-trip checks below work on.
  common::SplitPipeList(line, items);
  common::StringList back;
  // The items come from splitting arbitrary text, so joining them and splitting again must give
  // back the same items.
  common::SplitPipeList(common::JoinPipeList(items), back);
  fuzz::Check(back == items, "a joined pipe list splits back");
  fuzz::Check(common::UnescapePipes(common::EscapePipes(line)) == line, "escaping pipes reads back");
  // Each of the escape styles 1 to 3 must round-trip the same way.
  for (int style = 1; style <= 3; ++style) {
    common::StringList escaped, again;
    common::SplitEscapedList(line, escaped, style);
    common::SplitEscapedList(common::JoinEscapedList(escaped, style), again, style);
    fuzz::Check(again == escaped, "a joined escaped list splits back");
  }
  common::StringList lines;
  // SplitLines has no property to check here and only has to run without a crash.
  common::SplitLines(line, lines);
  return 0;
}
