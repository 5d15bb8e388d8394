// File: profiles/core/help_map.cpp
#include "profiles/core/help_map.h"

#include <array>

#include "common/string_functions.h"
#include "platform/base/text.h"
#include "platform/winenv/ini_file.h"
#include "platform/winenv/process.h"
#include "platform/winenv/shell_open.h"
#include "profiles/core/host_calls.h"

namespace profiles {
namespace {

using platform::base::Trim;

// The help site's article of each topic, by topic number.
constexpr std::array<std::string_view, kHelpTopicCount> kHelpArticles = {
    "KB24276361", "KB84329098", "KB68295310", "KB60504225", "KB91545223", "KB80103324", "KB12412852",
    "KB79119047", "KB99137204", "KB99137205", "KB80713639", "KB50581571", "KB68020994", "KB57967841",
    "KB41751373", "KB82919573", "KB03881762", "KB47147123", "KB91388072", "KB64808448", "KB87572783",
    "KB18250907", "KB54432215", "KB95934324", "KB24357643", "KB19165787", "KB58995688", "KB86041555",
    "KB37564087", "KB74037800", "KB80948272", "KB52206425", "KB43300056", "KB87932812", "KB13078898",
    "KB92656649", "KB58635865", "KB24976873", "KB38663993", "KB56122868", "KB11830536", "KB39462910",
    "KB57132950", "KB84151781",
};

// The twelve codes IsCanadianProvince compares an upper-cased state against; a state that matches
// keeps its postal code as typed in a map address.
constexpr std::array<std::string_view, 12> kCanadianProvinces = {"AB", "BC", "MB", "NB", "NF", "NS",
                                                                 "NT", "ON", "PE", "QC", "SK", "YT"};

// Setting: a value of section "Settings" of the global settings file; the fallback when the
// host is not bound, or the value is missing or blank.
std::string Setting(std::string_view key, std::string_view fallback) {
  // Unbound, the settings file name cannot be asked for, so the fallback answers; a file name of
  // only blanks, a missing key (read as "") or a value of only blanks does the same.
  if (!host_calls::IsBound()) return std::string(fallback);
  const std::string file = host_calls::GetGlobalININame();
  if (Trim(file).empty()) return std::string(fallback);
  const std::string value = Trim(platform::winenv::IniFile(file).ReadString("Settings", key, ""));
  return value.empty() ? std::string(fallback) : value;
}

// PercentEncoded: text as percent-encoded UTF-8; the unreserved characters stay, a blank
// becomes blank (the map's "+" or a path's "%20").
std::string PercentEncoded(std::string_view text, std::string_view blank) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string result;
  // Each byte of the UTF-8 text is judged on its own, so one non-ASCII character gives several
  // escapes: an ANSI "é" becomes the bytes C3 A9, written "%C3%A9".
  for (unsigned char c : platform::base::AnsiToUtf8(text)) {
    const bool unreserved = platform::base::IsAsciiAlpha(static_cast<char>(c)) ||
                            platform::base::IsAsciiDigit(static_cast<char>(c)) || c == '-' || c == '.' ||
                            c == '_' || c == '~';
    if (c == ' ') {
      result += blank;
    } else if (unreserved) {
      result.push_back(static_cast<char>(c));
    } else {
      result.push_back('%');
      // The byte is unsigned, so c >> 4 is its high half from 0 to 15 and indexes kHex: for 0xC3
      // it gives 'C', and c & 0x0F gives '3'.
      result.push_back(kHex[c >> 4]);
      result.push_back(kHex[c & 0x0F]);
    }
  }
  return result;
}

// MapPart: one part of a map address, its blanks as "+".
std::string MapPart(std::string_view text) { return PercentEncoded(text, "+"); }

// ShellOpenUrl: the shell's "open" verb on an address; its answer is not checked.
void ShellOpenUrl(const std::string& url) {
  // The process record ShellOpen fills is dropped along with the call's answer.
  platform::winenv::Process process;
  (void)platform::winenv::ShellOpen(url, "", "", process);
}

}  // namespace

std::string HelpHost() { return Setting("HelpHost", kDefaultHelpHost); }
std::string MapHost() { return Setting("MapHost", kDefaultMapHost); }
std::string InternalWikiBase() {
  std::string base = Setting("InternalWikiBase", kDefaultInternalWikiBase);
  // Setting never returns "" here, since a blank value falls back to the non-empty default, so
  // back() has a character to read; "…/wiki" becomes "…/wiki/".
  if (base.back() != '/') base += '/';
  return base;
}

void BuildInternalWikiURL(std::string_view page, std::string_view title, std::string& url) {
  // Only the title is encoded; page is appended as given, so a title with "/" or "?" stays inside
  // one path part.
  url = InternalWikiBase() + std::string(page) + PercentEncoded(title, "%20");
}

void ShowInternalWikiPage(std::string_view page, std::string_view title) {
  std::string url;
  BuildInternalWikiURL(page, title, url);
  ShellOpenUrl(url);
}

void GetWikiHelpURL(int topic, std::string& url) {
  url = "http://" + HelpHost();
  // A topic from 0 to kHelpTopicCount - 1 names its article; 44 or -1 leaves only the host's home
  // page, with no trailing "/".
  if (topic >= 0 && topic < kHelpTopicCount) url += "/wiki/" + std::string(kHelpArticles[static_cast<size_t>(topic)]);
}

void ShowWikiHelp(int topic) {
  std::string url;
  GetWikiHelpURL(topic, url);
  ShellOpenUrl(url);
}

// articlePath is appended as it is, with no encoding, so it carries its own leading "/".
void ShowWikiArticle(std::string_view articlePath) { ShellOpenUrl("http://" + HelpHost() + std::string(articlePath)); }

void FillTemplate(std::string_view templ, std::string_view value, std::string& result) {
  result.clear();
  if (Trim(value).empty()) return;
  size_t next = 0;
  for (char c : templ) {
    // Filling stops once value runs out, so template characters after the last filled place are
    // dropped: "(___) ___" with "12" gives "(12", and "_____-____" with "12345" gives "12345"
    // without the dash.
    if (next >= value.size()) break;
    if (c == '_') {
      result.push_back(value[next++]);
    } else {
      result.push_back(c);
    }
  }
}

void FormatZipPlus4(std::string_view zip, std::string& result) {
  result.clear();
  if (Trim(zip).empty()) return;
  std::string_view used = zip;
  // Copy counts from 1: positions 6 to 9 of "123450000" are "0000", so only "12345" is filled; a
  // ZIP of five or fewer characters is filled as it is.
  if (zip.size() > 5 && platform::base::Copy(zip, 6, 4) == "0000") used = zip.substr(0, 5);
  FillTemplate("_____-____", used, result);
}

bool IsCanadianProvince(std::string_view code) {
  const std::string upper = platform::base::AnsiUpperCase(code);
  for (std::string_view province : kCanadianProvinces) {
    if (upper == province) return true;
  }
  return false;
}

void BlanksToPlus(std::string_view text, std::string& result) {
  // Only blanks change; unlike MapPart nothing is percent-encoded, so "&" stays as it is.
  result.assign(text);
  for (char& c : result) {
    if (c == ' ') c = '+';
  }
}

void BuildMapURL(std::string_view address1, std::string_view address2, std::string_view city,
                 std::string_view state, std::string_view zip, std::string& url) {
  std::string zipText = Trim(zip);
  // A US ZIP keeps only its digits before formatting: "62701-1234" becomes "627011234" and then
  // "62701-1234" again, and " 70112 " becomes "70112"; a Canadian or "UK" code keeps its trimmed
  // text.
  if (!IsCanadianProvince(state) && state != "UK") FormatZipPlus4(common::DigitsOnly(zipText), zipText);
  url = "https://" + MapHost() + "/maps/place/" + MapPart(address1);
  // The blank test is on the trimmed line, so "  " is left out; city, state and ZIP are always
  // joined, so an empty ZIP leaves a trailing "+".
  if (!Trim(address2).empty()) url += "+" + MapPart(address2);
  url += "+" + MapPart(city) + "+" + MapPart(state) + "+" + MapPart(zipText);
}

void ShowMapPlace(std::string_view address1, std::string_view address2, std::string_view city,
                  std::string_view state, std::string_view zip) {
  std::string url;
  BuildMapURL(address1, address2, city, state, zip, url);
  ShellOpenUrl(url);
}

}  // namespace profiles
