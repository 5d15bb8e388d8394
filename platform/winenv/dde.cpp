// File: platform/winenv/dde.cpp
#include "platform/winenv/dde.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/base/text.h"
#include "platform/winenv/files.h"
#include "platform/winenv/machine.h"
#include "platform/winenv/machine_facts.h"
#include "platform/winenv/win_error.h"

namespace platform::winenv {

namespace {

// A fault with an empty value refuses conversations in Open; any value at all makes ExecuteMacro
// fail.
constexpr std::string_view kFaultDdeFail = "ddefail";
constexpr std::string_view kProgramManager = "PROGMAN";
constexpr std::string_view kDeleteGroupStart = "[DeleteGroup(\"";
constexpr std::string_view kDeleteGroupEnd = "\")]";

std::string MacrosFile() { return MachineFolder() + "/dde_macros.txt"; }

uint32_t RecordMacro(std::string_view macro) {
  std::string line;
  // Newlines and carriage returns are written as the two characters "\n" and "\r", so each macro
  // fills one line. RecordedDdeMacros returns them still in that escaped form.
  for (const char c : macro) line += c == '\n' ? std::string("\\n") : c == '\r' ? std::string("\\r") : std::string(1, c);
  line += '\n';
  const std::string path = MacrosFile();
  // O_APPEND puts each record at the end of the file, and the file is created with the first
  // macro.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (fd < 0) return LogOsError(errno, "open", path);
  const bool written = ::write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size());
  // errno is saved before close, which may overwrite it.
  const int err = errno;
  ::close(fd);
  return written ? kErrorSuccess : LogOsError(err, "write", path);
}

// DeleteGroup: the group's folder under both Programs menus. A name that is not one folder
// name (a separator, "..") removes nothing.
void DeleteGroup(std::string_view name) {
  if (name.empty() || name == "." || name == ".." || name.find_first_of("\\/:") != std::string_view::npos) return;
  for (const int csidl : {kCsidlPrograms, kCsidlCommonPrograms}) {
    const std::string menu = SpecialFolderPath(csidl);
    // A menu folder with no path is skipped, so no group is looked for at "\name".
    if (menu.empty()) continue;
    const std::string group = menu + "\\" + std::string(name);
    if (DirectoryExists(group)) (void)RemoveTree(group);
  }
}

}  // namespace

uint32_t DdeConversation::Open(std::string_view service, std::string_view topic) {
  open_ = false;
  // Only the PROGMAN service on the PROGMAN topic is accepted, compared without regard to case.
  if (!platform::base::SameText(service, kProgramManager) || !platform::base::SameText(topic, kProgramManager)) {
    return kDdeNoConversation;
  }
  // An empty fault value refuses the conversation. A non-empty value lets it open, and its macros
  // then fail.
  if (std::optional<std::string> fault = MachineFault(kFaultDdeFail, service); fault && fault->empty()) {
    return kDdeNoConversation;
  }
  // The service is kept so that ExecuteMacro can look the fault up again for each macro.
  service_ = std::string(service);
  open_ = true;
  return kErrorSuccess;
}

uint32_t DdeConversation::ExecuteMacro(std::string_view macro) {
  if (!open_) return kDdeNotOpen;
  if (MachineFault(kFaultDdeFail, service_)) return kDdeExecuteFailed;
  // The macro is recorded before it is acted on; if the record fails, no group is deleted.
  if (const uint32_t code = RecordMacro(macro); code != kErrorSuccess) return kDdeExecuteFailed;
  // The strict size test keeps the group name from being empty. The start is compared without
  // regard to case and the end exactly; for example, [deletegroup("Tools")] yields "Tools".
  if (macro.size() > kDeleteGroupStart.size() + kDeleteGroupEnd.size() &&
      platform::base::SameText(macro.substr(0, kDeleteGroupStart.size()), kDeleteGroupStart) &&
      macro.substr(macro.size() - kDeleteGroupEnd.size()) == kDeleteGroupEnd) {
    DeleteGroup(macro.substr(kDeleteGroupStart.size(), macro.size() - kDeleteGroupStart.size() - kDeleteGroupEnd.size()));
  }
  return kErrorSuccess;
}

std::vector<std::string> RecordedDdeMacros() {
  std::vector<std::string> macros;
  std::string text;
  // When the file is missing or unreadable, the answer is an empty list.
  if (HostReadFile(MacrosFile(), text) != kErrorSuccess) return macros;
  for (const std::string& line : platform::base::Split(text, '\n')) {
    // The newline after the last record leaves one empty piece, which is skipped here.
    if (!line.empty()) macros.push_back(line);
  }
  return macros;
}

}  // namespace platform::winenv
