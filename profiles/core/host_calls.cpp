// File: profiles/core/host_calls.cpp
#include "profiles/core/host_calls.h"

#include <map>

#include "platform/base/short_string.h"
#include "platform/base/stored_code.h"
#include "platform/base/text.h"
#include "platform/ui/dialogs.h"
#include "platform/winenv/library.h"

namespace profiles::host_calls {
namespace {

using platform::base::FromShortString;
using platform::base::ShortString;
using platform::base::TryToShortString;

// One table of bound host calls and the host libraries loaded for it, shared by every wrapper in
// this file.
struct BindingState {
  CallTableBinding<HostCalls> table;
  // Loaded host libraries by Windows name; kept for the life of the process.
  std::map<std::string, platform::winenv::Library, std::less<>> libraries;
};

BindingState& State() {
  // A function-local static is built on its first use, whatever order the static objects of other
  // files are made in.
  static BindingState state;
  return state;
}

}  // namespace

void* ResolveHostCall(std::string_view library, std::string_view name, std::string& error) {
  auto& libraries = State().libraries;
  // The transparent comparator std::less<> lets a string_view key be found without building a
  // std::string.
  auto it = libraries.find(library);
  // A library is loaded once and cached by name; a failed load is not cached, so a later call
  // tries again, while a library whose entry is missing stays loaded.
  if (it == libraries.end()) {
    platform::winenv::Library lib;
    // An answer other than 0 from Load or FindEntry is taken as a failure.
    if (lib.Load(library) != 0) {
      error = "Unable to load " + std::string(library);
      return nullptr;
    }
    it = libraries.emplace(std::string(library), std::move(lib)).first;
  }
  void* address = nullptr;
  if (it->second.FindEntry(name, address) != 0 || address == nullptr) {
    error = "Entry point " + std::string(name) + " not found in " + std::string(library);
    return nullptr;
  }
  return address;
}

namespace {

// Short-string marshalling: a text too long for a short string is refused, never cut.
bool ToShort(std::string_view s, ShortString& out) {
  // A text that does not fit is refused whole; the notice goes to the host's LogError directly,
  // not through this file's LogError wrapper, and only when that call is bound.
  if (TryToShortString(s, out.data())) return true;
  if (IsBound() && Calls().LogError != nullptr) {
    ShortString msg{};
    TryToShortString("Text of " + std::to_string(s.size()) + " characters refused by a utility call", msg.data());
    Calls().LogError(msg.data(), 76);
  }
  return false;
}

// A null answer from the host reads as "".
std::string Copied(const char* p) { return p == nullptr ? std::string() : std::string(p); }

// ShortCall1 / ShortCallWidth: calls f(result, text[, width]) with the text marshalled; empty
// when it does not fit.
template <typename F>
std::string ShortCall1(F f, std::string_view a) {
  ShortString in{}, out{};
  // A refused text gives "", which callers cannot tell from an empty answer of the host.
  if (!ToShort(a, in)) return {};
  f(out.data(), in.data());
  return FromShortString(out.data());
}

template <typename F>
std::string ShortCallWidth(F f, std::string_view a, int32_t width) {
  ShortString in{}, out{};
  if (!ToShort(a, in)) return {};
  f(out.data(), in.data(), width);
  return FromShortString(out.data());
}

}  // namespace

bool BindHostCalls() {
  // The bound flag and error this leaves are what IsBound and BindError read.
  return State().table.Bind([](HostCalls& calls, std::string& error) { PROFILES_HOST_CALLS(PROFILES_BIND_HOST_CALL) });
}

bool IsBound() { return State().table.bound; }
const std::string& BindError() { return State().table.error; }
const HostCalls& Calls() { return State().table.calls; }

void SetHostCalls(const HostCalls& calls) {
  State().table.Set(calls);
}

void ResetHostCalls() {
  // Only the table is reset: the loaded libraries stay in State().libraries, so ResolveHostCall
  // still finds them cached.
  State().table = CallTableBinding<HostCalls>{};
}

// utility.
std::string GetOrlfilePath(std::string_view key) { return ShortCall1(Calls().GetOrlfilePath, key); }

std::string GetCurrentAgency() {
  ShortString out{};
  Calls().GetCurrentAgency(out.data());
  return FromShortString(out.data());
}

std::string pcGetCurrentAgency() { return Copied(Calls().pcGetCurrentAgency()); }
std::string GetGlobalININame() { return Copied(Calls().GetGlobalININame()); }

bool GetIniBoolean(std::string_view key, bool fallback, std::string_view section) {
  ShortString k{}, s{};
  // Either text being too long leaves fallback; value also starts as fallback, so it holds unless
  // the host writes over it. The host takes key before section.
  if (!ToShort(key, k) || !ToShort(section, s)) return fallback;
  uint8_t value = fallback ? 1 : 0;
  Calls().GetIniBoolean(k.data(), s.data(), &value);
  return value != 0;
}

void FatalError(std::string_view message) {
  // A message too long for a short string shows nothing; the lambda takes its own copy of m, since
  // ShowWhenFree may run it after this function has returned.
  ShortString m{};
  if (!ToShort(message, m)) return;
  // The main program shows it in a box: never while a save holds its write locks.
  platform::ui::ShowWhenFree([m] { Calls().FatalError(m.data()); });
}

void LogError(std::string_view message, int32_t code) {
  ShortString m{};
  // A message that is too long is dropped after ToShort's notice of it.
  if (ToShort(message, m)) Calls().LogError(m.data(), code);
}

void WriteDebugLog(std::string_view line) {
  ShortString m{};
  if (ToShort(line, m)) Calls().WriteDebugLog(m.data());
}

void SetOrlfilesName2(const std::string& fileName) { Calls().SetOrlfilesName2(fileName.c_str()); }

std::string InterpretStatus(int32_t status) {
  ShortString out{};
  Calls().InterpretStatus(out.data(), status);
  std::string text = FromShortString(out.data());
  // A status the host has no text for is told as its number: status 3 gives "3".
  return text.empty() ? std::to_string(status) : text;
}

std::string MakeString(std::string_view value) { return ShortCall1(Calls().MakeString, value); }
std::string LeftPad(std::string_view value, int32_t width) { return ShortCallWidth(Calls().LeftPad, value, width); }
std::string LeftPadZero(std::string_view value, int32_t width) {
  return ShortCallWidth(Calls().LeftPadZero, value, width);
}
std::string RightJust(std::string_view value, int32_t width) {
  return ShortCallWidth(Calls().RightJust, value, width);
}
std::string Pad(std::string_view value, int32_t width) { return ShortCallWidth(Calls().Pad, value, width); }
std::string LeftStr(std::string_view value, int32_t count) { return ShortCallWidth(Calls().LeftStr, value, count); }
std::string RightStr(std::string_view value, int32_t count) {
  return ShortCallWidth(Calls().RightStr, value, count);
}

double StringToAmount(std::string_view text, bool& valid) {
  // valid is cleared first, so a refused text answers 0 with valid false; otherwise valid is the
  // host's flag.
  valid = false;
  ShortString in{};
  if (!ToShort(text, in)) return 0;
  uint8_t ok = 0;
  const double amount = Calls().StringToAmount(in.data(), &ok);
  valid = ok != 0;
  return amount;
}

std::string OrlCatStr(const void* address, int32_t length) {
  ShortString out{};
  // address and length go to the host as given; the result is the host's short string.
  Calls().OrlCatStr(out.data(), address, length);
  return FromShortString(out.data());
}

std::string CompressDate(std::string_view date, int32_t width) {
  return ShortCallWidth(Calls().CompressDate, date, width);
}

std::string ApTypeToFileNum(uint8_t apType) {
  ShortString out{};
  Calls().ApTypeToFileNum(out.data(), apType);
  return FromShortString(out.data());
}

std::string NameOfProfile(std::string_view fileNum, bool plural) {
  ShortString in{}, out{};
  if (!ToShort(fileNum, in)) return {};
  Calls().NameOfProfile(out.data(), in.data(), plural ? 1 : 0);
  return FromShortString(out.data());
}

int32_t LengthOfProfile(std::string_view fileNum) {
  ShortString in{};
  if (!ToShort(fileNum, in)) return 0;
  return Calls().LengthOfProfile(in.data());
}

// norlmain.
std::array<bool, 4> GetSecuritySettings(std::string_view agency, std::string_view item) {
  // A string_view need not end in a NUL, so each text is copied to a std::string to give the host
  // a C string; the same holds for the other pointer calls below.
  std::string a(agency), i(item);
  uint8_t unused = 0;
  int32_t rights[4] = {0, 0, 0, 0};
  // The third value the host writes is not read; each of the four rights is true when its number
  // is not 0.
  Calls().GetSecuritySettings(a.c_str(), i.c_str(), &unused, rights);
  return {rights[0] != 0, rights[1] != 0, rights[2] != 0, rights[3] != 0};
}

bool vWriteTransRec(uint8_t action, uint8_t kind, uint8_t third, std::string_view key, std::string_view key2,
                    std::string_view text) {
  std::string k(key), k2(key2), t(text);
  // True only when the host answers 0.
  return Calls().vWriteTransRec(action, kind, third, k.c_str(), k2.c_str(), t.c_str()) == 0;
}

std::string vDoAlphaKey(std::string_view name, char kind) {
  std::string n(name);
  char out[8] = {};
  Calls().vDoAlphaKey(n.c_str(), out, kind);
  // The last byte is forced to NUL so std::string stops within the eight-byte buffer, and the code
  // is then cut to kAlphaCodeWidth characters.
  out[7] = '\0';
  return std::string(out).substr(0, platform::base::kAlphaCodeWidth);
}

// The temporary std::string lives to the end of the full expression, so its c_str() stays valid
// through the call and Copied's copy.
std::string GetNextProfileNum(std::string_view code) { return Copied(Calls().GetNextProfileNum(std::string(code).c_str())); }
std::string GetNextCltNum() { return Copied(Calls().GetNextCltNum()); }
bool GetSnapToUpper(std::string_view fileNum) { return Calls().GetSnapToUpper(std::string(fileNum).c_str()) != 0; }

// pkm_cb.
std::string GetChainAgy() { return Copied(Calls().GetChainAgy()); }
std::string GetChainClt() { return Copied(Calls().GetChainClt()); }
std::string GetChainCmpNum() { return Copied(Calls().GetChainCmpNum()); }
std::string GetChainOpr() { return Copied(Calls().GetChainOpr()); }
// The agency type is one character from the host, passed on as it is.
char GetChainAgyType() { return Calls().GetChainAgyType(); }

std::string GetDBDEFN2Data(std::string_view fieldCode, std::string_view type, std::string_view key,
                           std::string_view extra) {
  std::string f(fieldCode), t(type), k(key), e(extra);
  return Copied(Calls().GetDBDEFN2Data(f.c_str(), t.c_str(), k.c_str(), e.c_str()));
}

int32_t PutDBDEFN2Data(std::string_view fieldCode, std::string_view type, std::string_view value,
                       std::string_view key, std::string_view extra) {
  std::string f(fieldCode), t(type), v(value), k(key), e(extra);
  // The host's status is returned as it is, not turned into a bool.
  return Calls().PutDBDEFN2Data(f.c_str(), t.c_str(), v.c_str(), k.c_str(), e.c_str());
}

int32_t PutDBDataExportWrapper(std::string_view fieldCode, std::string_view value, std::string_view key,
                               std::string_view extra) {
  std::string f(fieldCode), v(value), k(key), e(extra);
  return Calls().PutDBDataExportWrapper(f.c_str(), v.c_str(), k.c_str(), e.c_str());
}

std::string UnMapDate(std::string_view shown) { return Copied(Calls().UnMapDate(std::string(shown).c_str())); }
std::string ExtApTypeToFileNum(uint8_t extApType) { return Copied(Calls().ExtApTypeToFileNum(extApType)); }

std::string NameOfExtApProfile(std::string_view fileNum, bool plural) {
  // This host call takes UTF-16 text, so the file number is widened first.
  std::u16string wide = platform::base::AnsiToWide(fileNum);
  return Copied(Calls().NameOfExtApProfile(wide.c_str(), plural ? 1 : 0));
}

int32_t LengthOfExtApProfile(std::string_view fileNum) {
  std::u16string wide = platform::base::AnsiToWide(fileNum);
  return Calls().LengthOfExtApProfile(wide.c_str());
}

// Sorvex.
std::string AlphaSearch(std::string_view start, std::string_view code) {
  std::string s(start), c(code);
  return Copied(Calls().AlphaSearch(s.c_str(), c.c_str()));
}

std::string ExtAlphaSearch(std::string_view start, std::string_view fileNum, std::string_view parent) {
  std::string s(start), f(fileNum), p(parent);
  return Copied(Calls().ExtAlphaSearch(s.c_str(), f.c_str(), p.c_str()));
}

// Ostwick.
std::string GetMainDirectory() {
  // The host writes into a 257-byte buffer; the last byte is forced to NUL so the string ends
  // inside it even if the host fills all 256 others.
  char buffer[257] = {};
  Calls().GetMainDirectory(buffer);
  buffer[256] = '\0';
  return buffer;
}

}  // namespace profiles::host_calls
