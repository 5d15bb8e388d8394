// File: platform/winenv/dde.h
// The Program Manager's DDE conversation (service and topic "PROGMAN"), the way programs
// made and removed their program groups. Every macro executed is recorded in the machine
// ("dde_macros.txt", one line each); "[DeleteGroup(\"name\")]" removes the group folder of that
// name, with everything in it, from the user's and the common Programs menus. Other macros
// (CreateGroup, AddItem, ShowGroup) are recorded only: programs make their links as files.
//
//   DdeConversation progman;
//   if (progman.Open("PROGMAN", "PROGMAN") == 0) (void)progman.ExecuteMacro("[DeleteGroup(\"The Halvern\")]");
//
// Faults (machine.ini [Faults]): "ddefail = PROGMAN" refuses the link (Open answers
// kDdeNoConversation); "ddefail = PROGMAN | execute" lets the link open and fails each macro
// (kDdeExecuteFailed), recording nothing.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform::winenv {

constexpr uint32_t kDdeNoConversation = 0x400A;  // DMLERR_NO_CONV_ESTABLISHED
constexpr uint32_t kDdeExecuteFailed = 0x4005;   // DMLERR_EXECACKTIMEOUT
constexpr uint32_t kDdeNotOpen = 0x4009;          // DMLERR_INVALIDPARAMETER

class DdeConversation {
public:
  // Open: a conversation with service and topic; only "PROGMAN"/"PROGMAN" answers. 0 or a code.
  [[nodiscard]] uint32_t Open(std::string_view service, std::string_view topic);
  bool IsOpen() const { return open_; }
  // ExecuteMacro: runs one macro text on the open conversation and waits for it. 0 or a code.
  [[nodiscard]] uint32_t ExecuteMacro(std::string_view macro);
  void Close() { open_ = false; }

private:
  bool open_ = false;
  std::string service_;
};

// RecordedDdeMacros: the macros executed on this machine, oldest first.
std::vector<std::string> RecordedDdeMacros();

}  // namespace platform::winenv
