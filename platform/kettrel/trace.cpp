// File: platform/kettrel/trace.cpp
#include "platform/kettrel/trace.h"

#include <cstdlib>
#include <fstream>
#include <string>

#include "platform/base/clock.h"
#include "platform/base/datetime.h"

namespace platform::kettrel {

// Reads the variable on every call, so setting or clearing it takes effect at once; with it unset
// or empty nothing is opened, and a file that cannot be opened just takes no output.
void TraceLine(std::string_view text) {
  const char* file = std::getenv(kTraceVariable);
  if (file == nullptr || *file == '\0') return;
  std::ofstream out(file, std::ios::app | std::ios::binary);
  const std::string stamp = base::FormatDateTime("yyyy-mm-dd hh:nn:ss.zzz", base::GetClock().Now());
  out << stamp << " Kettrel: " << text << '\n';
}

}  // namespace platform::kettrel
