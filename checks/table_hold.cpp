// File: checks/table_hold.cpp
#include "checks/table_hold.h"

#include "platform/base/text.h"

namespace checks {

uint32_t TableHold::Take(std::string_view folder, std::string_view tableName) {
  Release();
  std::string path(folder);
  if (path.empty() || path.back() != '\\') path += '\\';
  // The table's name as a file name: a character a file name may not hold (an operator code
  // may hold '"', say) is written as "%" and its code in hex.
  for (const char c : tableName) {
    if (platform::base::IsAsciiAlpha(c) || platform::base::IsAsciiDigit(c) || c == '_' || c == '-') {
      path += c;
    } else {
      static constexpr char kHex[] = "0123456789ABCDEF";
      const auto code = static_cast<unsigned char>(c);
      path += {'%', kHex[code >> 4], kHex[code & 15]};
    }
  }
  path += ".lck";
  // No sharing: a second open, from this program or another, answers 32 while this one lasts.
  return file_.Open(path, platform::winenv::kGenericWrite, 0, platform::winenv::Disposition::kOpenAlways);
}

void TableHold::Release() {
  if (file_.IsOpen()) (void)file_.Close();  // nothing was written: the close cannot lose anything
}

std::string TableHeldMessage(std::string_view tableName, std::string_view oper) {
  const std::string who = platform::base::Trim(oper);
  return "The check table " + std::string(tableName) + " of operator " + (who.empty() ? "(none)" : who) +
         " is in use by another print session; no checks were printed. Print again when that session has finished.";
}

}  // namespace checks
