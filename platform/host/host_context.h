// File: platform/host/host_context.h
// The host's current context and settings, kept in <root>\data\host\context.ini, and the
// operators' rights, kept in rights.txt. The current agency of `utility` and the "chain"
// agency of `pkm_cb` are two values: the profile screens may move one without the other.
//
//   SetContext(kChainAgy, "02");
//   SetRights("01", "502", {true, true, true, false});   // delete, edit, add, view
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace platform::host {

// Context keys (section [Context]).
inline constexpr std::string_view kCurrentAgency = "Agency";    // utility's current agency
inline constexpr std::string_view kChainAgy = "ChainAgy";       // pkm_cb's context agency
inline constexpr std::string_view kChainAgyType = "ChainAgyType";
inline constexpr std::string_view kChainClt = "ChainClt";
inline constexpr std::string_view kChainCmp = "ChainCmp";
inline constexpr std::string_view kChainOpr = "ChainOpr";       // the signed-on operator
inline constexpr std::string_view kChainPrd = "ChainPrd";
inline constexpr std::string_view kChainPrdSec = "ChainPrdSec";  // producer security digit
inline constexpr std::string_view kIndexFile = "IndexFile";     // the machine-wide index file
inline constexpr std::string_view kPrinterDevice = "PrinterDevice";
inline constexpr std::string_view kPrinterDriver = "PrinterDriver";
inline constexpr std::string_view kPrinterPort = "PrinterPort";
inline constexpr std::string_view kContactKeywords = "ContactKeywords";  // "1": keep keywords
inline constexpr std::string_view kCheckReportDigit = "CheckReportDigit";  // fPrintTheChecks' report digit
inline constexpr std::string_view kCheckAskFlag = "CheckAskFlag";          // its ask flag ('0': no question)

// kContextKeys: every context key, as the context file spells them.
inline constexpr std::array<std::string_view, 15> kContextKeys = {
    kCurrentAgency, kChainAgy,      kChainAgyType,  kChainClt,    kChainCmp,        kChainOpr,
    kChainPrd,      kChainPrdSec,   kIndexFile,     kPrinterDevice, kPrinterDriver, kPrinterPort,
    kContactKeywords, kCheckReportDigit, kCheckAskFlag};

// ContextValue: a context value; the defaults are agency "01" (both), agency type "A",
// operator "ADM", producer security digit "1", printer "Generic Printer" on "LPT1:", check
// report digit and ask flag "1", and empty for the others.
std::string ContextValue(std::string_view key);
// SetContext: stores a context value. A key not in kContextKeys (any case), or a value
// holding a control character or line break (which would add other lines to the file), is
// refused: false, and nothing is written. False also when the context cannot be saved (a
// read-only data folder, a full disk; the reason goes to standard error).
bool SetContext(std::string_view key, std::string_view value);
// ContextKey: the context file's spelling of a key given in any case; empty when it is none.
std::string_view ContextKey(std::string_view key);
// HasControlCharacter: true when text holds a byte below 0x20 or DEL.
bool HasControlCharacter(std::string_view text);

// IndexFilePath: the index file GetOrlfilePath reads: the one this process named through
// SetOrlfilesName2, else the context's kIndexFile, else <root>\programs\orlfiles.ndx. A
// relative name is taken from the current folder when it is opened.
std::string IndexFilePath();
// SetProcessIndexFile: the index file of the calling process only (SetOrlfilesName2); other
// programs on the machine keep theirs. Empty forgets it.
void SetProcessIndexFile(std::string_view path);
// GlobalIniPath: the global settings file, <root>\programs\kiv.ini.
std::string GlobalIniPath();
// GlobalSetting / SetGlobalSetting: a value of the global settings file (nullopt when the
// key is missing or the file cannot be read).
std::optional<std::string> GlobalSetting(std::string_view section, std::string_view key);
void SetGlobalSetting(std::string_view section, std::string_view key, std::string_view value);

// Rights per agency and security item, in the order delete, edit, add, view. Without a
// row of its own an item has the default rights (all granted unless SetDefaultRights said
// otherwise).
using Rights = std::array<bool, 4>;
Rights GetRights(std::string_view agency, std::string_view item);
void SetRights(std::string_view agency, std::string_view item, const Rights& rights);
void SetDefaultRights(const Rights& rights);
// RightsText / ParseRights: "DEAV" letters for granted rights, "-" for refused ("-EAV").
std::string RightsText(const Rights& rights);
std::optional<Rights> ParseRights(std::string_view text);

// Per-operator options (Ostwick GetUserOptionInt), per-kind upper-case typing
// (GetSnapToUpper) and clients with accounting records (HasStuff).
std::optional<int32_t> UserOption(std::string_view key, std::string_view oper);
void SetUserOption(std::string_view key, std::string_view oper, int32_t value);
bool SnapToUpper(std::string_view fileNum);
void SetSnapToUpper(std::string_view fileNum, bool upper);
bool ClientHasStuff(std::string_view client);
void SetClientHasStuff(std::string_view client, bool hasStuff);

}  // namespace platform::host
