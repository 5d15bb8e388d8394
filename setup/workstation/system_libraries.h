// File: setup/workstation/system_libraries.h
// The shared runtime libraries and controls the product's programs need in each workstation's
// system folder. The installation leaves them in the product's "dist" folder; the workstation
// set-up installs the five sets in order. A library is copied only when the product's copy is
// more than 12 hours newer than the installed one; one in use is replaced at the next restart
// (MustReboot); COM controls are registered. A library that cannot be found, copied, scheduled
// or registered is an error of the run (outcome.errorCount): the set-up goes on, and the run
// ends saying that errors occurred.
//
// During the workstation set-up the product and Windows paths end in a backslash and the
// system path holds the system folder with one; names are joined to them directly.
//
//   WorkstationRun target{run.paths, run.kind.machine, run.outcome};
//   InstallSystemFile(target, "mfc42.dll", "C:\\orlenne\\dist\\mfc42.dll");
#pragma once

#include <string>
#include <string_view>

#include "setup/core/run_state.h"

namespace setup {

// WorkstationRun: what installing a library reads and writes: the run's paths, the machine's
// kind (how a library in use is replaced at the restart) and the run's outcome (the missing
// library's box once per run, MustReboot).
struct WorkstationRun {
  const RunPaths& paths;
  OSKind machine;
  RunOutcome& outcome;
};

void InstallNetWareLibraries(const WorkstationRun& target);
void CheckBtrieveLibraries();
void InstallControlLibraries(const WorkstationRun& target);
void InstallImagingLibraries(const WorkstationRun& target);
void Install3DLibrary(const WorkstationRun& target);

// SystemLibraryDestination: where a library of this name lives: the system folder, unless
// only the Windows folder holds it.
std::string SystemLibraryDestination(const RunPaths& paths, std::string_view name);
// InstallDistFile: InstallSystemFile from "dist\" when that copy exists, else "programs\".
void InstallDistFile(const WorkstationRun& target, std::string_view name);
// InstallSystemFile: installs one library (destination empty: SystemLibraryDestination).
void InstallSystemFile(const WorkstationRun& target, std::string_view name, std::string_view source,
                       std::string_view destination = {});
// ReplaceSystemFile: copies source over destination, else schedules it for the restart.
void ReplaceSystemFile(const WorkstationRun& target, std::string_view source, std::string_view destination);
// MakeTemporaryCopy: source copied beside destination under a free temporary name ("mfc42.1"
// for mfc42.dll, "x.ocx.new" otherwise); answers the name, or "" on failure.
std::string MakeTemporaryCopy(std::string_view source, std::string_view destination);
// RegisterLibrary: registers a COM library by its bare name.
void RegisterLibrary(const WorkstationRun& target, std::string_view name);

}  // namespace setup
