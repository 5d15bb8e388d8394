// File: setup/engine/temp_dirs.cpp
#include "setup/engine/temp_dirs.h"

#include <string>
#include <vector>

#include "platform/base/clock.h"
#include "platform/base/datetime.h"
#include "platform/ui/message_loop.h"
#include "platform/winenv/files.h"
#include "setup/core/run_state.h"
#include "setup/script/kiv_ini.h"

namespace setup {

namespace base = platform::base;
namespace winenv = platform::winenv;

// FileTimeToParts: the 5-bit seconds field holds half the seconds (29 gives 58), and the 7-bit
// year counts from 1980 (up to 2107); nothing is validated, so 0xFFFFFFFF yields month 15 and 62
// seconds.
DosTimeParts FileTimeToParts(uint32_t dos) {
  DosTimeParts parts;
  parts.seconds = static_cast<int>(dos & 0x1F) * 2;
  parts.minutes = static_cast<int>((dos >> 5) & 0x3F);
  parts.hours = static_cast<int>((dos >> 11) & 0x1F);
  parts.day = static_cast<int>((dos >> 16) & 0x1F);
  parts.month = static_cast<int>((dos >> 21) & 0x0F);
  parts.year = static_cast<int>((dos >> 25) & 0x7F) + 1980;
  return parts;
}

// Invalid times and years outside 1980–2107 give 0, which decodes to month 0 and day 0 and is
// later rejected; seconds halve, so 59 comes back as 58.
uint32_t DateTimeToDosTime(double dateTime) {
  if (!base::IsValidDateTime(dateTime)) return 0;
  const base::DateParts p = base::DecodeDateTime(dateTime);
  if (p.year < 1980 || p.year > 2107) return 0;
  return (static_cast<uint32_t>(p.year - 1980) << 25) | (static_cast<uint32_t>(p.month) << 21) |
         (static_cast<uint32_t>(p.day) << 16) | (static_cast<uint32_t>(p.hour) << 11) |
         (static_cast<uint32_t>(p.minute) << 5) | static_cast<uint32_t>(p.second / 2);
}

namespace {

// PartsToDateTime: false when the parts form no valid date or time.
bool PartsToDateTime(const DosTimeParts& p, base::TDateTime& out) {
  if (!base::IsValidDate(p.year, p.month, p.day)) return false;
  // Decoded parts can reach 31 hours, 63 minutes and 62 seconds, so these bounds are needed.
  if (p.hours > 23 || p.minutes > 59 || p.seconds > 59) return false;
  out = base::EncodeDate(p.year, p.month, p.day) + base::EncodeTime(p.hours, p.minutes, p.seconds, 0);
  return true;
}

}  // namespace

void DeleteOldFiles(std::string_view folder, std::string_view mask, int64_t maxAgeSeconds) {
  // Taken once before listing, so every entry is aged against the same moment.
  const base::TDateTime started = base::GetClock().Now();
  std::vector<winenv::FileInfo> entries;
  // An empty mask means "*.*"; a listing that fails, such as for a missing folder, deletes
  // nothing.
  if (winenv::ListFolder(folder, mask.empty() ? std::string_view("*.*") : mask, entries) != 0) return;
  const std::string prefix = std::string(folder) + "\\";
  for (const winenv::FileInfo& entry : entries) {
    // A folder entry cannot be deleted this way; it stays, and it is not entered.
    if (entry.IsDirectory()) continue;
    base::TDateTime written = 0;
    // The round trip through DOS form skips times before 1980, because they become 0 and form no
    // date.
    if (!PartsToDateTime(FileTimeToParts(DateTimeToDosTime(entry.lastWrite)), written)) continue;
    // Days times 86400 gives seconds: with 604800, eight days (691200) go, while six days (518400)
    // and exactly seven stay.
    if ((started - written) * 86400.0 <= static_cast<double>(maxAgeSeconds)) continue;
    (void)winenv::DeleteFileAt(prefix + entry.name);
    // Pending messages are handled after each deletion.
    platform::ui::ProcessMessages();
  }
}

void CleanTempDirs(const RunPaths& paths, std::string_view root) {
  // Any nonzero value skips both folders.
  if (ReadKivIniInt(paths, "Settings", "G_fNoCleanTempDirs") != 0) return;
  for (const char* sub : {"orltmp", "temp"}) {
    // root is joined without a separator, so it must end in a backslash.
    const std::string folder = std::string(root) + sub;
    if (winenv::DirectoryExists(folder)) DeleteOldFiles(folder, "", kTempFileMaxAgeSeconds);
  }
}

}  // namespace setup
