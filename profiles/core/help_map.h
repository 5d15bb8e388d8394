// File: profiles/core/help_map.h
// The help button and the map buttons of the profile screens: help articles of the product's
// help site by topic, and place searches of a web map service for an address, both opened
// through the shell's "open" verb. The two hosts are settings of the global settings file,
// section "Settings": "HelpHost" (default kDefaultHelpHost) and "MapHost" (default
// kDefaultMapHost); so is the support desk's internal wiki, "InternalWikiBase" (default
// kDefaultInternalWikiBase), whose pages the client screen opens by client number.
//
//   std::string url;
//   profiles::GetWikiHelpURL(profiles::kHelpTopicBank, url);  // "http://<help host>/wiki/KB91545223"
//   profiles::ShowMapPlace("12 Main St", "", "Springfield", "IL", "627011234");
//
// Who may call it: the profile library's screens (the hosts are read through the bound host
// calls; unbound, the defaults apply).
#pragma once

#include <string>
#include <string_view>

namespace profiles {

// Help topics of this library's screens (the table has topics 0 to 43).
inline constexpr int kHelpTopicCount = 44;
inline constexpr int kHelpTopicAgency = 1;
inline constexpr int kHelpTopicBank = 4;
inline constexpr int kHelpTopicClass = 12;
inline constexpr int kHelpTopicCompany = 18;
inline constexpr int kHelpTopicDepartment = 20;
inline constexpr int kHelpTopicGLAccount = 27;
inline constexpr int kHelpTopicProducer = 34;
inline constexpr int kHelpTopicTransaction = 37;
inline constexpr int kHelpTopicUserCodes = 39;
inline constexpr int kHelpTopicVendor = 41;

inline constexpr std::string_view kDefaultHelpHost = "help.example.com";
inline constexpr std::string_view kDefaultMapHost = "maps.example.com";
inline constexpr std::string_view kDefaultInternalWikiBase = "http://wiki.example.com/";

// HelpHost / MapHost: the settings, else their defaults.
std::string HelpHost();
std::string MapHost();
// InternalWikiBase: the internal wiki's base address, always ending in "/".
std::string InternalWikiBase();

// GetWikiHelpURL: "http://" + help host + "/wiki/" + the topic's article; a topic outside 0 to
// 43 gives the site's home page "http://" + help host.
void GetWikiHelpURL(int topic, std::string& url);
// ShowWikiHelp: opens the topic's article with the shell; the shell's answer is not checked.
void ShowWikiHelp(int topic);
// ShowWikiArticle: opens an article path of a screen's own ("/wiki/KB53059779") on the help
// host with the shell, as ShowWikiHelp does.
void ShowWikiArticle(std::string_view articlePath);

// BuildInternalWikiURL: the internal wiki's base address + page + the title percent-encoded
// as one path part (a blank as "%20", "/" and "?" encoded too).
void BuildInternalWikiURL(std::string_view page, std::string_view title, std::string& url);
// ShowInternalWikiPage: opens BuildInternalWikiURL's address with the shell.
void ShowInternalWikiPage(std::string_view page, std::string_view title);

// FillTemplate: value's characters fill the '_' places of the template from the left, other
// template characters are copied; the result ends after the place of value's last character
// (or at the template's end). Blank value: "".
void FillTemplate(std::string_view templ, std::string_view value, std::string& result);
// FormatZipPlus4: "_____-____" filled with the ZIP; a "0000" extension is dropped; blank: "".
void FormatZipPlus4(std::string_view zip, std::string& result);
// IsCanadianProvince: one of the twelve province codes (case-insensitive).
bool IsCanadianProvince(std::string_view code);
// BlanksToPlus: every blank becomes "+".
void BlanksToPlus(std::string_view text, std::string& result);
// BuildMapURL: "https://" + map host + "/maps/place/" + the address parts joined by "+", each
// part percent-encoded with its blanks as "+" (an empty second line is left out); the ZIP is
// formatted as ZIP+4 unless the state is a Canadian province or "UK".
void BuildMapURL(std::string_view address1, std::string_view address2, std::string_view city,
                 std::string_view state, std::string_view zip, std::string& url);
// ShowMapPlace: opens BuildMapURL's address with the shell; the answer is not checked.
void ShowMapPlace(std::string_view address1, std::string_view address2, std::string_view city,
                  std::string_view state, std::string_view zip);

}  // namespace profiles
