// Filter and SQL texts: any text parses into the restricted grammar or is refused with the
// grammar's error; no text exhausts the stack.
#include "fuzz/fuzz_target.h"
#include "platform/pvdb/errors.h"
#include "platform/pvdb/sql_grammar.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text = fuzz::AsText(data, size);
  try {
    (void)platform::pvdb::ParseFilter(text);
  } catch (const platform::pvdb::EPvDatabaseError&) {
  }
  try {
    (void)platform::pvdb::ParseSql(text);
  } catch (const platform::pvdb::EPvDatabaseError&) {
  }
  return 0;
}
