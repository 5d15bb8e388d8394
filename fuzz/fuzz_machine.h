// File: fuzz/fuzz_machine.h
// The machine the targets that read or write files work on: a temporary machine folder with
// drive C:, made on first use for the whole process and removed when it ends, and a run state
// of the installer in force (product folder C:\Orl, unattended).
#pragma once

#include <string>
#include <string_view>

namespace setup {
struct RunState;
}

namespace fuzz {

// UseFuzzMachine: makes the machine on the first call; later calls do nothing.
void UseFuzzMachine();

// FuzzRun: the machine's run state (made with the machine), which the targets hand to the
// steps they drive.
setup::RunState& FuzzRun();

// AddMachineSettings: appends ini text (a section and its lines) to machine.ini and reads it
// again; for settings a target needs beyond those the machine starts with.
void AddMachineSettings(std::string_view iniText);

// WriteMachineFile / ReadMachineFile: a file of the machine by Windows path ("" when missing).
void WriteMachineFile(std::string_view winPath, std::string_view bytes);
std::string ReadMachineFile(std::string_view winPath);

}  // namespace fuzz
