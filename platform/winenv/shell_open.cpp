/*
 * Opens a Windows-style target the way the shell's "open" verb does, sorting it into an address, a
 * program or a document. Programs start through StartProcess with a quoted command line. Addresses
 * and documents go to OpenWithOpener, which asks FindOpener for a host program and starts it with
 * a two-element argument vector. When no opener is found or it fails to start, the request is
 * appended as one escaped, tab-separated line to a file in the machine folder;
 * RecordedShellRequests reads those lines back in order, and ClearRecordedShellRequests deletes
 * the file. StartDesktopProgram shares the opener setting and the desktop-session check, and
 * ShellCodeOf turns start errors into shell codes.
 */
#include "platform/winenv/shell_open.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/base/text.h"
#include "platform/winenv/command_line.h"
#include "platform/winenv/files.h"
#include "platform/winenv/machine.h"
#include "platform/winenv/paths.h"
#include "platform/winenv/process_host.h"
#include "platform/winenv/win_error.h"

namespace platform::winenv {

using platform::base::SameText;

namespace {

// Record, RecordedShellRequests and ClearRecordedShellRequests all build the path here, so they
// always agree on the file.
std::string RequestsFile() { return MachineFolder() + "/shell_requests.txt"; }

// IsAddress: "scheme:..." with a scheme of two or more characters ("C:\x" is a path).
bool IsAddress(std::string_view target) {
  const size_t colon = target.find(':');
  // Requiring the colon at index 2 or later keeps drive paths out: "C:\x" has its colon at 1,
  // while "mailto:x" has it at 6 and goes on to the character check.
  if (colon == std::string_view::npos || colon < 2 || !platform::base::IsAsciiAlpha(target[0])) {
    return false;
  }
  for (size_t i = 1; i < colon; ++i) {
    const char c = target[i];
    if (!platform::base::IsAsciiAlpha(c) && !platform::base::IsAsciiDigit(c) && c != '+' &&
        c != '-' && c != '.') {
      return false;
    }
  }
  return true;
}

bool IsProgram(std::string_view path) {
  const size_t slash = path.find_last_of("\\/");
  const size_t dot = path.rfind('.');
  // A dot before the last separator belongs to a folder, so "C:\a.b\tool" (dot 4, slash 6) has no
  // extension and is not a program.
  if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) return false;
  const std::string_view extension = path.substr(dot);
  return SameText(extension, ".exe") || SameText(extension, ".com");
}

bool IsRelative(std::string_view path) {
  // A drive prefix such as "C:x", or a leading backslash or slash, counts as not relative.
  return !(path.size() >= 2 && path[1] == ':') && !path.starts_with('\\') && !path.starts_with('/');
}

// Escape / Unescape: a field of the requests file (backslash, tab and line breaks escaped).
std::string Escape(std::string_view text) {
  std::string out;
  for (const char c : text) {
    switch (c) {
      // Backslash is escaped as well, so Unescape can tell an escaped tab, which would otherwise
      // split fields, from a literal backslash followed by 't'.
      case '\\': out += "\\\\"; break;
      case '\t': out += "\\t"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      default: out += c;
    }
  }
  return out;
}

std::string Unescape(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    // A lone trailing backslash is kept as is; an unknown escape yields the character itself, so
    // "\\\\" becomes a single backslash.
    if (text[i] != '\\' || i + 1 == text.size()) {
      out += text[i];
      continue;
    }
    const char e = text[++i];
    out += e == 't' ? '\t' : e == 'n' ? '\n' : e == 'r' ? '\r' : e;
  }
  return out;
}

uint32_t Record(std::string_view target, std::string_view parameters, std::string_view startDir) {
  const std::string line =
      Escape(target) + "\t" + Escape(parameters) + "\t" + Escape(startDir) + "\n";
  const std::string path = RequestsFile();
  // O_APPEND puts each request after the earlier ones, which gives RecordedShellRequests its
  // oldest-first order.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (fd < 0) return LogOsError(errno, "open", path);
  const bool written = ::write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size());
  // errno is captured before close, which could change it.
  const int err = errno;
  ::close(fd);
  if (!written) return LogOsError(err, "write", path);
  return kErrorSuccess;
}

// DesktopSession: a desktop session is there (DISPLAY or WAYLAND_DISPLAY set).
bool DesktopSession() {
  const char* display = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return (display != nullptr && *display != '\0') || (wayland != nullptr && *wayland != '\0');
}

// FindSystemProgram: a bare program name in the system's program folders.
bool FindSystemProgram(std::string_view name, std::string& path) {
  for (const char* folder : {"/usr/local/bin", "/usr/bin", "/bin"}) {
    path = std::string(folder) + "/" + std::string(name);
    if (::access(path.c_str(), X_OK) == 0) return true;
  }
  return false;
}

// FindOpener: the host path of the opener, or false when there is none to use. An opener the
// machine names is used as it is; the desktop's own only in a desktop session, since without
// one it could fall back to a console browser.
bool FindOpener(std::string& opener) {
  const std::string configured = platform::base::Trim(MachineSetting("Shell", "Opener", ""));
  const std::string setting = configured.empty() ? std::string("xdg-open") : configured;
  if (SameText(setting, "none")) return false;
  // Only the default xdg-open needs a desktop session; a configured opener is used without one.
  if (configured.empty() && !DesktopSession()) return false;
  if (setting[0] == '/') {
    opener = setting;
    return ::access(opener.c_str(), X_OK) == 0;
  }
  return FindSystemProgram(setting, opener);
}

uint32_t OpenWithOpener(std::string_view target, const std::string& hostArgument,
                        std::string_view parameters, std::string_view startDir, Process& process) {
  std::string opener;
  // A failed start is treated like a missing opener: the request is recorded and answered "no
  // association".
  if (!FindOpener(opener) || StartHostProgram(opener, {opener, hostArgument}, "", process) != 0) {
    (void)Record(target, parameters, startDir);
    return kShellNoAssociation;
  }
  return kErrorSuccess;
}

uint32_t ShellCodeOf(uint32_t startCode) {
  switch (startCode) {
    case kErrorSuccess: return kErrorSuccess;
    case kErrorFileNotFound: return kShellFileNotFound;
    case kErrorAccessDenied: return kShellAccessDenied;
    case kErrorBadExeFormat: return kShellBadFormat;
    default: return kShellPathNotFound;  // a missing folder, drive or working folder
  }
}

}  // namespace

uint32_t ShellOpen(std::string_view target, std::string_view parameters,
                   std::string_view startDir, Process& process) {
  if (target.empty()) return kShellFileNotFound;
  if (IsAddress(target)) {
    // The opener gets the text converted by AnsiToUtf8, while the recorded request keeps the
    // target as given.
    return OpenWithOpener(target, platform::base::AnsiToUtf8(target), parameters, startDir, process);
  }
  // A relative name is looked for in startDir first; a bare program name not found there is
  // left to the program search.
  const bool bare = target.find_first_of("\\/:") == std::string_view::npos;
  std::string path(target);
  if (IsRelative(target) && !startDir.empty()) {
    const std::string inStartDir = std::string(startDir) + "\\" + path;
    // For example, "tool.exe" with startDir "C:\Work" stays "tool.exe" for the program search
    // unless C:\Work\tool.exe exists; "readme.txt" always gets the startDir prefix.
    if (!bare || !IsProgram(target) || PathExists(inStartDir)) path = inStartDir;
  }
  std::string programHost;
  // A name with ".exe" or ".com" is started even if it does not exist, so StartProcess's error
  // decides the answer (for example, a missing .exe gives kShellFileNotFound).
  if (IsProgram(path) || (!HasExtension(path) && ResolveProgram(path, programHost) == kErrorSuccess)) {
    std::string commandLine = QuoteArgument(path);
    // Parameters are appended unquoted, exactly as the caller wrote them.
    if (!parameters.empty()) commandLine += " " + std::string(parameters);
    return ShellCodeOf(StartProcess(commandLine, startDir, process));
  }
  std::string host;
  // A path that cannot be resolved answers "path not found" before existence is checked, so a
  // missing folder gives code 3 and a missing file code 2.
  if (ResolvePath(path, host) != kErrorSuccess) return kShellPathNotFound;
  if (!PathExists(path)) return kShellFileNotFound;
  // The original target, not the startDir-prefixed path, is what gets recorded.
  return OpenWithOpener(target, host, parameters, startDir, process);
}

uint32_t StartDesktopProgram(std::string_view name, const std::vector<std::string>& arguments, Process& process,
                             std::string_view setting) {
  const std::string named = setting.empty() ? std::string() : platform::base::Trim(MachineSetting("Shell", setting, ""));
  std::string program;
  if (!named.empty()) {
    // The program the machine names is used as it is.
    if (SameText(named, "none")) return kShellNoAssociation;
    if (named[0] == '/') {
      program = named;
      if (::access(program.c_str(), X_OK) != 0) return kShellFileNotFound;
    } else if (named.find('/') != std::string::npos || !FindSystemProgram(named, program)) {
      return kShellFileNotFound;
    }
  } else {
    const std::string opener = platform::base::Trim(MachineSetting("Shell", "Opener", ""));
    // Without a named program, the same rule as the default opener applies: "none" or no desktop
    // session gives no program.
    if (SameText(opener, "none") || !DesktopSession()) return kShellNoAssociation;
    if (name.empty() || name.find('/') != std::string_view::npos) return kShellNoAssociation;
    if (!FindSystemProgram(name, program)) return kShellNoAssociation;
  }
  // argv[0] is the resolved host path, followed by the caller's arguments.
  std::vector<std::string> argv{program};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  return ShellCodeOf(StartHostProgram(program, argv, "", process));
}

// A missing file is fine here; the unlink result is ignored.
void ClearRecordedShellRequests() { (void)::unlink(RequestsFile().c_str()); }

std::vector<ShellRequest> RecordedShellRequests() {
  std::vector<ShellRequest> requests;
  std::string text;
  // A requests file that cannot be read, including one that is missing, gives an empty list.
  if (HostReadFile(RequestsFile(), text) != kErrorSuccess) return requests;
  for (const std::string& line : platform::base::Split(text, '\n')) {
    // Empty lines, such as one left by the final newline, are skipped.
    if (line.empty()) continue;
    const std::vector<std::string> fields = platform::base::Split(line, '\t');
    ShellRequest r;
    // Fields missing from a short line stay empty.
    if (!fields.empty()) r.target = Unescape(fields[0]);
    if (fields.size() > 1) r.parameters = Unescape(fields[1]);
    if (fields.size() > 2) r.startDir = Unescape(fields[2]);
    requests.push_back(std::move(r));
  }
  return requests;
}

}  // namespace platform::winenv
