// winenv: lets outside programs and scripts use the same Windows machine as the system
// (the machine named by CORVANE_MACHINE).
//
//   winenv path WINPATH                         the host path of a Windows path
//   winenv reg get HIVE\KEY [NAME]              a value's data; without NAME every value
//                                               as NAME<tab>TYPE<tab>DATA ("" is the default value)
//   winenv reg set HIVE\KEY NAME TYPE DATA      TYPE: REG_SZ, REG_EXPAND_SZ, REG_DWORD (decimal
//                                               or 0x hex), REG_BINARY (hex digits, pairs may
//                                               be separated by commas)
//   winenv reg delete HIVE\KEY [NAME]           a value, or without NAME the key and its subtree
//   winenv --help                               the syntax, explained
//
// HIVE is HKLM, HKCU, HKCR or HKU (or the long names). Texts on the command line and on
// output are UTF-8; the registry keeps them in the system's 8-bit code page, and a text it
// cannot hold is refused. The exit code is 0, or the Windows code of the failure (255 for a
// code above 255) with its text on stderr.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/base/text.h"
#include "platform/winenv/machine.h"
#include "platform/winenv/paths.h"
#include "platform/winenv/registry.h"
#include "platform/winenv/win_error.h"

namespace {

using namespace platform::winenv;
using platform::base::AnsiToUtf8;
using platform::base::SameText;
using platform::base::UnheldCharacterText;
using platform::base::Utf8ToAnsi;
using platform::base::Utf8ToAnsiExact;

// Printed to stderr on misuse, and to stdout ahead of kHelp for --help.
constexpr const char* kUsage =
    "usage: winenv path WINPATH\n"
    "       winenv reg get HIVE\\KEY [NAME]\n"
    "       winenv reg set HIVE\\KEY NAME REG_SZ|REG_EXPAND_SZ|REG_DWORD|REG_BINARY DATA\n"
    "       winenv reg delete HIVE\\KEY [NAME]\n"
    "       winenv --help\n";

constexpr const char* kHelp =
    "\n"
    "The Windows machine in a folder that the system uses: the folder CORVANE_MACHINE names\n"
    "(default $XDG_DATA_HOME/corvane/machine, else ~/.local/share/corvane/machine), with its\n"
    "machine.ini (drives, faults, facts) and its registry.\n"
    "\n"
    "  path WINPATH        prints the host path behind a Windows path (C:\\Corvane\\DATA, or\n"
    "                      \\\\server\\share\\kit): each name matched regardless of case, through\n"
    "                      the drive table of machine.ini; the last name may be missing\n"
    "  reg get KEY [NAME]  prints a value's data; without NAME every value of the key as\n"
    "                      NAME<tab>TYPE<tab>DATA (an empty NAME is the key's default value)\n"
    "  reg set KEY NAME TYPE DATA\n"
    "                      creates the key when missing and sets the value; TYPE is REG_SZ or\n"
    "                      REG_EXPAND_SZ (DATA is the text), REG_DWORD (decimal, or hex after\n"
    "                      0x, up to 4294967295) or REG_BINARY (hex digit pairs, which commas\n"
    "                      or blanks may separate: 00,ff,10)\n"
    "  reg delete KEY [NAME]\n"
    "                      deletes a value, or without NAME the key with all its subkeys\n"
    "\n"
    "  KEY is HIVE\\path: HKLM, HKCU, HKCR or HKU (or HKEY_LOCAL_MACHINE, ...), then the key's\n"
    "  path, matched regardless of case: HKLM\\SOFTWARE\\Corvane\n"
    "\n"
    "Arguments and output are UTF-8; the machine keeps text in its 8-bit code page\n"
    "(Windows-1252), and an argument it cannot hold is refused.\n"
    "Exit codes: 0 done; otherwise the Windows error code of the failure (2 no such value or\n"
    "key, 3 path not found or drive not mapped, 5 access denied, 13 machine.ini is not text,\n"
    "87 a bad argument or usage; 255 for a code above 255), its text on standard error.\n";

// Prints what failed, the code's system text and the number, then returns the exit code. A POSIX
// exit status keeps only 8 bits, so codes above 255 become 255. Without this, 1223 would reach the
// caller as 199, which reads as an unrelated code.
int Fail(uint32_t code, const std::string& what) {
  std::fprintf(stderr, "winenv: %s: %s (%u)\n", what.c_str(), Win32ErrorText(code).c_str(), code);
  return code > 255 ? 255 : static_cast<int>(code);
}

// Every usage error exits with 87 (kErrorInvalidParameter), the code the help text lists for a bad
// argument.
int Usage() {
  std::fputs(kUsage, stderr);
  std::fputs("(winenv --help explains them)\n", stderr);
  return static_cast<int>(kErrorInvalidParameter);
}

// The return after the switch covers a RegType value outside the four named cases.
const char* TypeName(RegType type) {
  switch (type) {
    case RegType::kString: return "REG_SZ";
    case RegType::kExpandString: return "REG_EXPAND_SZ";
    case RegType::kBinary: return "REG_BINARY";
    case RegType::kDWord: return "REG_DWORD";
  }
  return "REG_SZ";
}

// Renders data the way `reg set` accepts it back. Strings are converted from the code page to
// UTF-8 and a DWORD is printed in decimal. Binary data becomes two lowercase hex digits per byte
// with no separators, so bytes 00 ff 10 print as "00ff10".
std::string DataText(const RegValue& value) {
  static const char kHex[] = "0123456789abcdef";
  switch (value.type) {
    case RegType::kString:
    case RegType::kExpandString:
      return AnsiToUtf8(value.text);
    case RegType::kDWord:
      return std::to_string(value.dword);
    case RegType::kBinary: {
      std::string hex;
      for (const char c : value.bytes) {
        const auto b = static_cast<unsigned char>(c);
        // High nibble first: byte 0x10 gives '1' then '0'.
        hex += kHex[b >> 4];
        hex += kHex[b & 15];
      }
      return hex;
    }
  }
  return {};
}

// Returns -1 for anything but a hex digit; both parsers treat a negative result as bad data.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// ParseData: the value a TYPE and DATA of the command line give; false when they are bad.
bool ParseData(const std::string& type, const std::string& data, RegValue& value) {
  // The type name is matched regardless of case. main has already checked that every argument
  // converts exactly, so this conversion loses nothing.
  if (SameText(type, "REG_SZ")) {
    value = RegValue::String(Utf8ToAnsi(data));
    return true;
  }
  if (SameText(type, "REG_EXPAND_SZ")) {
    value = RegValue::ExpandString(Utf8ToAnsi(data));
    return true;
  }
  if (SameText(type, "REG_DWORD")) {
    // Exactly "0x" is not taken as hex; its 'x' then fails the decimal digit test, so it is
    // rejected.
    const bool hex = data.size() > 2 && data[0] == '0' && (data[1] == 'x' || data[1] == 'X');
    const std::string digits = hex ? data.substr(2) : data;
    // The digit caps (8 hex, 10 decimal) keep the running number far below 2^64, so the loop
    // cannot overflow. "4294967296" has 10 digits and passes the cap, then fails the range check
    // below.
    if (digits.empty() || digits.size() > (hex ? 8u : 10u)) return false;
    uint64_t number = 0;
    for (const char c : digits) {
      const int d = hex ? HexValue(c) : (c >= '0' && c <= '9' ? c - '0' : -1);
      if (d < 0) return false;
      number = number * (hex ? 16 : 10) + static_cast<uint64_t>(d);
    }
    if (number > 0xFFFFFFFFull) return false;
    value = RegValue::DWord(static_cast<uint32_t>(number));
    return true;
  }
  if (SameText(type, "REG_BINARY")) {
    std::string digits;
    // Commas and blanks are dropped wherever they stand before pairing. "00,ff,10", "00 ff 10" and
    // "00ff10" all give the same three bytes, and an empty DATA gives zero bytes.
    for (const char c : data) {
      if (c != ',' && c != ' ') digits += c;
    }
    // An odd count would leave a lone digit, as in "0f1", so it is refused.
    if (digits.size() % 2 != 0) return false;
    std::string bytes;
    for (size_t i = 0; i < digits.size(); i += 2) {
      const int hi = HexValue(digits[i]);
      const int lo = HexValue(digits[i + 1]);
      if (hi < 0 || lo < 0) return false;
      bytes += static_cast<char>(hi * 16 + lo);
    }
    value = RegValue::Binary(bytes);
    return true;
  }
  // An unknown TYPE also lands here; the caller then reports bad data and exits with 87.
  return false;
}

// Needs exactly "winenv path WINPATH". The Windows path is converted to the code page before
// resolving. On failure, the path-specific error text goes back to UTF-8 on stderr and the
// resolver's code becomes the exit code.
int PathCommand(const std::vector<std::string>& args) {
  if (args.size() != 3) return Usage();
  std::string host;
  if (const uint32_t rc = ResolvePath(Utf8ToAnsi(args[2]), host); rc != kErrorSuccess) {
    std::fprintf(stderr, "winenv: %s: %s (%u)\n", args[2].c_str(),
                 AnsiToUtf8(PathErrorText(Utf8ToAnsi(args[2]), rc)).c_str(), rc);
    return static_cast<int>(rc);
  }
  std::printf("%s\n", host.c_str());
  return 0;
}

int RegCommand(const std::vector<std::string>& args) {
  // args holds the program, "reg", the verb and the key, so fewer than four cannot name a key.
  if (args.size() < 4) return Usage();
  const std::string& verb = args[2];
  RegRoot root;
  std::string subKey;
  // The key is parsed before the verb is looked at, so a bad hive exits with 87 whatever the verb.
  if (!ParseRegistryPath(Utf8ToAnsi(args[3]), root, subKey)) {
    std::fprintf(stderr, "winenv: %s: not a registry key (HKLM, HKCU, HKCR or HKU)\n",
                 args[3].c_str());
    return static_cast<int>(kErrorInvalidParameter);
  }
  RegKey key;
  // With NAME, only that value's data is printed. Without NAME, every name EnumValues lists is
  // printed with its type and data.
  if (verb == "get" && (args.size() == 4 || args.size() == 5)) {
    if (const uint32_t rc = key.Open(root, subKey); rc != kErrorSuccess) return Fail(rc, args[3]);
    std::vector<std::string> names;
    if (args.size() == 5) {
      names.push_back(Utf8ToAnsi(args[4]));
    } else if (const uint32_t rc = key.EnumValues(names); rc != kErrorSuccess) {
      return Fail(rc, args[3]);
    }
    for (const std::string& name : names) {
      RegValue value;
      // The first value that cannot be queried stops the listing; lines already printed stay on
      // stdout.
      if (const uint32_t rc = key.QueryValue(name, value); rc != kErrorSuccess) {
        return Fail(rc, args[3] + " " + AnsiToUtf8(name));
      }
      if (args.size() == 5) {
        std::printf("%s\n", DataText(value).c_str());
      } else {
        std::printf("%s\t%s\t%s\n", AnsiToUtf8(name).c_str(), TypeName(value.type),
                    DataText(value).c_str());
      }
    }
    return 0;
  }
  if (verb == "set" && args.size() == 7) {
    RegValue value;
    // DATA is parsed before the key is created, so bad data leaves the registry untouched. For
    // example, REG_DWORD 12abc exits with 87 and creates no key.
    if (!ParseData(args[5], args[6], value)) {
      std::fprintf(stderr, "winenv: bad %s data: %s\n", args[5].c_str(), args[6].c_str());
      return static_cast<int>(kErrorInvalidParameter);
    }
    if (const uint32_t rc = key.Create(root, subKey); rc != kErrorSuccess) return Fail(rc, args[3]);
    if (const uint32_t rc = key.SetValue(Utf8ToAnsi(args[4]), value); rc != kErrorSuccess) {
      return Fail(rc, args[3] + " " + args[4]);
    }
    return 0;
  }
  if (verb == "delete" && args.size() == 4) {
    // Without NAME, the key and its subtree are deleted by root and path; no RegKey is opened.
    if (const uint32_t rc = RegDeleteKeyTree(root, subKey); rc != kErrorSuccess) {
      return Fail(rc, args[3]);
    }
    return 0;
  }
  if (verb == "delete" && args.size() == 5) {
    // With NAME, the key must already exist: a missing key exits with Open's code before any
    // delete is tried.
    if (const uint32_t rc = key.Open(root, subKey); rc != kErrorSuccess) return Fail(rc, args[3]);
    if (const uint32_t rc = key.DeleteValue(Utf8ToAnsi(args[4])); rc != kErrorSuccess) {
      return Fail(rc, args[3] + " " + args[4]);
    }
    return 0;
  }
  // Any other verb, or a wrong argument count for a known verb, gets the usage text.
  return Usage();
}

}  // namespace

// The order matters. Help is answered first, so it works even when the machine is unusable. A bad
// command word exits with usage before the machine is consulted. Every argument must convert
// exactly before anything runs, and the machine is checked last, just before dispatch.
int main(int argc, char** argv) {
  const std::vector<std::string> args(argv, argv + argc);
  if (args.size() == 2 && (args[1] == "--help" || args[1] == "-h" || args[1] == "help")) {
    std::fputs(kUsage, stdout);
    std::fputs(kHelp, stdout);
    return 0;
  }
  if (args.size() < 2 || (args[1] != "path" && args[1] != "reg")) return Usage();
  // Every argument, argv[0] included, must be held exactly in the code page. The check runs before
  // any command, which is why the message can say nothing was changed.
  for (const std::string& arg : args) {
    std::string ansi, unheld;
    if (!Utf8ToAnsiExact(arg, ansi, &unheld)) {
      std::fprintf(stderr, "winenv: %s; nothing was changed\n", UnheldCharacterText(unheld).c_str());
      return static_cast<int>(kErrorInvalidParameter);
    }
  }
  uint32_t problemCode = kErrorSuccess;
  // A non-empty text means the machine cannot be used; problemCode then carries the exit code.
  if (const std::string problem = MachineProblem(&problemCode); !problem.empty()) {
    std::fprintf(stderr, "winenv: %s\n", problem.c_str());
    return static_cast<int>(problemCode);
  }
  if (args[1] == "path") return PathCommand(args);
  return RegCommand(args);
}
