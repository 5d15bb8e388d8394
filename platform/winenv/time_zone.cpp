#include "platform/winenv/time_zone.h"

#include <sys/stat.h>

#include <algorithm>
#include <array>

#include "platform/base/civil_date.h"
#include "platform/winenv/files.h"

namespace platform::winenv {

using platform::base::CivilFromDays;
using platform::base::DaysFromCivil;

namespace {

constexpr int64_t kDay = 86400;
// A zone file larger than this is not a zone file (the largest of the database is a few KB).
constexpr int64_t kMaxZoneFileBytes = 1 << 20;

// FloorDiv: a / b rounded down (b > 0).
int64_t FloorDiv(int64_t a, int64_t b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

bool IsLeap(int64_t y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// YearOf: the calendar year of local seconds.
int YearOf(int64_t localSeconds) {
  int y = 0, m = 0, d = 0;
  CivilFromDays(FloorDiv(localSeconds, kDay), y, m, d);
  return y;
}

// ---- POSIX TZ rules ----

// RuleReader: reads a POSIX TZ rule left to right; fails at the first thing that is not one.
class RuleReader {
public:
  explicit RuleReader(std::string_view text) : text_(text) {}

  bool AtEnd() const { return pos_ == text_.size(); }
  bool Take(char c) {
    if (pos_ < text_.size() && text_[pos_] == c) {
      ++pos_;
      return true;
    }
    return false;
  }
  bool PeekIsOffsetStart() const {
    return pos_ < text_.size() && (text_[pos_] == '+' || text_[pos_] == '-' || IsDigit(text_[pos_]));
  }

  // Name: an abbreviation: three or more letters, or <...> of letters, digits, '+' and '-'.
  bool Name() {
    size_t n = 0;
    if (Take('<')) {
      while (pos_ + n < text_.size() && text_[pos_ + n] != '>') {
        const char c = text_[pos_ + n];
        if (!IsAlpha(c) && !IsDigit(c) && c != '+' && c != '-') return false;
        ++n;
      }
      if (pos_ + n == text_.size() || n < 3) return false;
      pos_ += n + 1;
      return true;
    }
    while (pos_ + n < text_.size() && IsAlpha(text_[pos_ + n])) ++n;
    pos_ += n;
    return n >= 3;
  }

  // Time: [+|-]hh[:mm[:ss]] in seconds, hours up to maxHours.
  bool Time(int maxHours, int32_t& seconds) {
    int sign = 1;
    if (Take('-')) sign = -1;
    else Take('+');
    int hours = 0, minutes = 0, secs = 0;
    if (!Number(hours, maxHours)) return false;
    if (Take(':')) {
      if (!Number(minutes, 59)) return false;
      if (Take(':') && !Number(secs, 59)) return false;
    }
    seconds = sign * (hours * 3600 + minutes * 60 + secs);
    return true;
  }

  // Date: Jn, n or Mm.w.d, then an optional /time (hours -167 to 167, as TZif version 3 allows).
  bool Date(TimeZone::Rule::Date& date) {
    if (Take('J')) {
      date.kind = 'J';
      if (!Number(date.day, 365) || date.day < 1) return false;
    } else if (Take('M')) {
      date.kind = 'M';
      if (!Number(date.month, 12) || date.month < 1 || !Take('.') || !Number(date.week, 5) || date.week < 1 ||
          !Take('.') || !Number(date.day, 6)) {
        return false;
      }
    } else {
      date.kind = 'D';
      if (!Number(date.day, 365)) return false;
    }
    date.time = 7200;
    return !Take('/') || Time(167, date.time);
  }

private:
  static bool IsDigit(char c) { return c >= '0' && c <= '9'; }
  static bool IsAlpha(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

  bool Number(int& value, int max) {
    size_t n = 0;
    value = 0;
    while (pos_ + n < text_.size() && IsDigit(text_[pos_ + n]) && n < 4) {
      value = value * 10 + (text_[pos_ + n] - '0');
      ++n;
    }
    pos_ += n;
    return n > 0 && value <= max;
  }

  std::string_view text_;
  size_t pos_ = 0;
};

// DayOfRule: the day (days since 1970-01-01) a rule's date falls on in a year.
int64_t DayOfRule(const TimeZone::Rule::Date& date, int year) {
  const int64_t jan1 = DaysFromCivil(year, 1, 1);
  if (date.kind == 'J') return jan1 + date.day - 1 + (IsLeap(year) && date.day >= 60 ? 1 : 0);
  if (date.kind == 'D') return jan1 + date.day;
  const int64_t first = DaysFromCivil(year, date.month, 1);
  const int firstWeekday = static_cast<int>(((first + 4) % 7 + 7) % 7);  // 1970-01-01 was a Thursday
  int64_t day = first + (date.day - firstWeekday + 7) % 7 + 7 * (date.week - 1);
  const int64_t nextMonth = date.month == 12 ? DaysFromCivil(year + 1, 1, 1) : DaysFromCivil(year, date.month + 1, 1);
  while (day >= nextMonth) day -= 7;  // week 5: the last such weekday of the month
  return day;
}

// ---- TZif files ----

// TzifReader: big-endian fields of a TZif file, refusing to read past its end.
class TzifReader {
public:
  explicit TzifReader(std::string_view bytes) : bytes_(bytes) {}
  size_t Position() const { return pos_; }
  bool Has(uint64_t n) const { return n <= bytes_.size() - pos_; }
  std::string_view Rest() const { return bytes_.substr(pos_); }
  void Skip(size_t n) { pos_ += n; }
  int64_t Signed(int width) {
    uint64_t v = 0;
    for (int i = 0; i < width; ++i) v = (v << 8) | static_cast<unsigned char>(bytes_[pos_++]);
    if (width == 4) return static_cast<int32_t>(static_cast<uint32_t>(v));
    return static_cast<int64_t>(v);
  }
  uint8_t Byte() { return static_cast<uint8_t>(bytes_[pos_++]); }

private:
  std::string_view bytes_;
  size_t pos_ = 0;
};

struct TzifHeader {
  char version = 0;
  std::array<uint32_t, 6> counts{};  // isutcnt, isstdcnt, leapcnt, timecnt, typecnt, charcnt
  uint32_t isutcnt() const { return counts[0]; }
  uint32_t isstdcnt() const { return counts[1]; }
  uint32_t leapcnt() const { return counts[2]; }
  uint32_t timecnt() const { return counts[3]; }
  uint32_t typecnt() const { return counts[4]; }
  uint32_t charcnt() const { return counts[5]; }
  // DataBytes: the size of the data block that follows, with times of timeWidth bytes.
  uint64_t DataBytes(int timeWidth) const {
    return uint64_t{timecnt()} * (timeWidth + 1) + uint64_t{typecnt()} * 6 + charcnt() +
           uint64_t{leapcnt()} * (timeWidth + 4) + isstdcnt() + isutcnt();
  }
};

std::string ReadHeader(TzifReader& in, TzifHeader& header) {
  const std::string_view rest = in.Rest();
  if (rest.empty()) return "it is empty";
  if (rest.substr(0, 4) != std::string_view("TZif").substr(0, std::min<size_t>(rest.size(), 4))) {
    return "it is not a TZif file";
  }
  if (!in.Has(44)) return "it ends inside its header";
  in.Skip(4);
  header.version = static_cast<char>(in.Byte());
  if (header.version != '\0' && (header.version < '2' || header.version > '4')) return "its TZif version is unknown";
  in.Skip(15);
  for (uint32_t& c : header.counts) c = static_cast<uint32_t>(in.Signed(4));
  if (header.typecnt() == 0 || header.charcnt() == 0) return "it has no local time types";
  if (header.typecnt() > 256) return "it has more than 256 local time types";
  if ((header.isutcnt() != 0 && header.isutcnt() != header.typecnt()) ||
      (header.isstdcnt() != 0 && header.isstdcnt() != header.typecnt())) {
    return "its header counts disagree";
  }
  return {};
}

}  // namespace

// ---- TimeZone ----

TimeZone TimeZone::Fixed(int32_t offsetSeconds) {
  TimeZone zone;
  zone.types_.push_back({offsetSeconds});
  return zone;
}

std::optional<TimeZone> TimeZone::FromPosixRule(std::string_view text, std::string& problem) {
  RuleReader in(text);
  Rule rule;
  int32_t west = 0;
  // Offsets are hours west of UTC ("CST6" is UTC-6); TZif version 3 allows hours up to 167.
  if (!in.Name() || !in.Time(167, west)) {
    problem = "the rule \"" + std::string(text) + "\" does not begin with a zone name and its offset";
    return std::nullopt;
  }
  rule.stdOffset = -west;
  if (!in.AtEnd()) {
    if (!in.Name()) {
      problem = "the rule \"" + std::string(text) + "\" has no daylight-saving name after its offset";
      return std::nullopt;
    }
    int32_t dstWest = west - 3600;  // an hour ahead of standard time unless given
    if (in.PeekIsOffsetStart() && !in.Time(167, dstWest)) {
      problem = "the rule \"" + std::string(text) + "\" has a daylight-saving offset that cannot be read";
      return std::nullopt;
    }
    rule.dstOffset = -dstWest;
    if (in.AtEnd()) {
      // Daylight saving without dates: the C library's default, the United States' rule.
      rule.start = {'M', 0, 2, 3, 7200};
      rule.end = {'M', 0, 1, 11, 7200};
    } else if (!in.Take(',') || !in.Date(rule.start) || !in.Take(',') || !in.Date(rule.end) || !in.AtEnd()) {
      problem = "the rule \"" + std::string(text) + "\" has daylight-saving dates that cannot be read";
      return std::nullopt;
    }
  }
  TimeZone zone;
  zone.types_.push_back({rule.stdOffset});
  zone.rule_ = rule;
  return zone;
}

std::optional<TimeZone> TimeZone::FromTzif(std::string_view bytes, std::string& problem) {
  TzifReader in(bytes);
  TzifHeader header;
  if ((problem = ReadHeader(in, header)) != "") return std::nullopt;
  int width = 4;
  if (header.version != '\0') {
    // Version 2 and later: skip the 32-bit block for the second header and its 64-bit data.
    const uint64_t v1 = header.DataBytes(4);
    if (!in.Has(v1)) {
      problem = "it ends inside its data";
      return std::nullopt;
    }
    in.Skip(v1);
    const char version = header.version;
    if ((problem = ReadHeader(in, header)) != "") return std::nullopt;
    if (header.version != version) {
      problem = "its two headers disagree";
      return std::nullopt;
    }
    width = 8;
  }
  if (!in.Has(header.DataBytes(width))) {
    problem = "it ends inside its data";
    return std::nullopt;
  }
  if (header.leapcnt() != 0) {
    problem = "it counts leap seconds, which file times do not";
    return std::nullopt;
  }
  TimeZone zone;
  zone.transitions_.resize(header.timecnt());
  zone.typeIndex_.resize(header.timecnt());
  for (int64_t& t : zone.transitions_) t = in.Signed(width);
  for (uint8_t& i : zone.typeIndex_) i = in.Byte();
  for (uint32_t i = 0; i < header.typecnt(); ++i) {
    const int64_t offset = in.Signed(4);
    const uint8_t isDst = in.Byte();
    const uint8_t nameIndex = in.Byte();
    // RFC 8536: offsets lie within a day either side of UTC (-89999 to 93599 seconds).
    if (offset < -89999 || offset > 93599 || isDst > 1 || nameIndex >= header.charcnt()) {
      problem = "its local time type " + std::to_string(i) + " is out of range";
      return std::nullopt;
    }
    zone.types_.push_back({static_cast<int32_t>(offset)});
  }
  in.Skip(header.charcnt() + header.isstdcnt() + header.isutcnt());
  if (!std::is_sorted(zone.transitions_.begin(), zone.transitions_.end()) ||
      std::adjacent_find(zone.transitions_.begin(), zone.transitions_.end()) != zone.transitions_.end()) {
    problem = "its transition times are not in ascending order";
    return std::nullopt;
  }
  if (std::any_of(zone.typeIndex_.begin(), zone.typeIndex_.end(), [&](uint8_t i) { return i >= header.typecnt(); })) {
    problem = "a transition names a local time type it does not have";
    return std::nullopt;
  }
  if (width == 8) {
    // The footer: a POSIX rule between two newlines for moments after the last transition.
    const std::string_view rest = in.Rest();
    const size_t end = rest.size() > 1 ? rest.find('\n', 1) : std::string_view::npos;
    if (rest.empty() || rest[0] != '\n' || end == std::string_view::npos) {
      problem = "its footer is missing or unterminated";
      return std::nullopt;
    }
    const std::string_view footer = rest.substr(1, end - 1);
    if (!footer.empty()) {
      std::string why;
      std::optional<TimeZone> ruled = FromPosixRule(footer, why);
      if (!ruled) {
        problem = "its footer: " + why;
        return std::nullopt;
      }
      zone.rule_ = ruled->rule_;
    }
  }
  return zone;
}

int32_t TimeZone::RuleOffsetAt(int64_t unixSeconds) const {
  const Rule& rule = *rule_;
  if (!rule.dstOffset) return rule.stdOffset;
  // The rule's dates are in the year of the moment's standard time; a year's start and end
  // are moments: start in standard time, end in daylight time.
  const int year = YearOf(unixSeconds + rule.stdOffset);
  const int64_t start = DayOfRule(rule.start, year) * kDay + rule.start.time - rule.stdOffset;
  const int64_t end = DayOfRule(rule.end, year) * kDay + rule.end.time - *rule.dstOffset;
  // Northern rules begin and end within the year; southern ones end early and begin late.
  const bool dst = start < end ? unixSeconds >= start && unixSeconds < end : unixSeconds < end || unixSeconds >= start;
  return dst ? *rule.dstOffset : rule.stdOffset;
}

int32_t TimeZone::OffsetAt(int64_t unixSeconds) const {
  if (transitions_.empty()) return rule_ ? RuleOffsetAt(unixSeconds) : types_[0].offset;
  if (unixSeconds < transitions_.front()) return types_[0].offset;
  if (unixSeconds >= transitions_.back() && rule_) return RuleOffsetAt(unixSeconds);
  const auto next = std::upper_bound(transitions_.begin(), transitions_.end(), unixSeconds);
  return types_[typeIndex_[static_cast<size_t>(next - transitions_.begin()) - 1]].offset;
}

int64_t TimeZone::LocalToUnix(int64_t localSeconds) const {
  // The offsets in force a day either side of the wall time are the candidates (no zone
  // changes its offset twice within two days); each one whose moment shows that wall time is
  // a reading of it. None: the wall time was skipped, and the earlier offset applies.
  const int32_t before = OffsetAt(localSeconds - kDay);
  const int32_t after = OffsetAt(localSeconds + kDay);
  std::optional<int64_t> first;
  for (const int32_t offset : {before, after}) {
    const int64_t moment = localSeconds - offset;
    if (OffsetAt(moment) == offset && (!first || moment < *first)) first = moment;
  }
  return first ? *first : localSeconds - before;
}

// ---- Loading ----

std::string ZoneNameProblem(std::string_view name) {
  if (name.empty()) return "no zone name";
  if (name.front() == '/') return "a zone name is not an absolute path";
  size_t start = 0;
  while (start <= name.size()) {
    const size_t slash = std::min(name.find('/', start), name.size());
    const std::string_view part = name.substr(start, slash - start);
    if (part.empty() || part == "." || part == "..") return "a zone name has no empty, \".\" or \"..\" part";
    start = slash + 1;
  }
  for (const char c : name) {
    const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '/' ||
                    c == '_' || c == '+' || c == '-' || c == '.';
    if (!ok) return "a zone name holds only letters, digits and \"/_+-.\"";
  }
  return {};
}

namespace {

// LoadTzifFile: the zone of a TZif file on the host; problem names the file.
std::optional<TimeZone> LoadTzifFile(const std::string& path, std::string& problem) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    problem = path + " does not exist";
    return std::nullopt;
  }
  if (!S_ISREG(st.st_mode) || st.st_size > kMaxZoneFileBytes) {
    problem = path + " is not a zone file";
    return std::nullopt;
  }
  std::string bytes;
  if (HostReadFile(path, bytes) != 0) {
    problem = path + " cannot be read";
    return std::nullopt;
  }
  std::string why;
  std::optional<TimeZone> zone = TimeZone::FromTzif(bytes, why);
  if (!zone) problem = path + " is not a usable zone file: " + why;
  return zone;
}

}  // namespace

std::optional<TimeZone> LoadNamedTimeZone(std::string_view name, std::string_view zoneFolder, std::string& problem) {
  if (std::string why = ZoneNameProblem(name); !why.empty()) {
    problem = why;
    return std::nullopt;
  }
  const std::string path = std::string(zoneFolder) + "/" + std::string(name);
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    problem = "no such time zone in " + std::string(zoneFolder);
    return std::nullopt;
  }
  return LoadTzifFile(path, problem);
}

std::optional<TimeZone> LoadHostTimeZone(const char* tz, std::string_view zoneFolder, std::string_view localTime,
                                         std::string& problem) {
  if (tz == nullptr) {
    struct stat st {};
    const std::string path(localTime);
    if (::stat(path.c_str(), &st) != 0) return TimeZone::Fixed(0);  // no zone set up: UTC
    return LoadTzifFile(path, problem);
  }
  std::string_view value(tz);
  if (value.empty()) return TimeZone::Fixed(0);
  const bool colon = value.front() == ':';
  if (colon) value.remove_prefix(1);
  // As the C library reads TZ: an absolute path is a TZif file; else a zone of the database,
  // and failing that (without the ':') a POSIX rule.
  std::string why;
  std::optional<TimeZone> zone;
  if (!value.empty() && value.front() == '/') zone = LoadTzifFile(std::string(value), why);
  else if (ZoneNameProblem(value).empty()) zone = LoadNamedTimeZone(value, zoneFolder, why);
  if (!zone && !colon && (value.empty() || value.front() != '/')) {
    std::string ruleWhy;
    zone = TimeZone::FromPosixRule(value, ruleWhy);
    if (!zone && why.empty()) why = ruleWhy;
  }
  if (!zone) problem = "TZ = \"" + std::string(tz) + "\": " + (why.empty() ? "not a time zone" : why);
  return zone;
}

}  // namespace platform::winenv
