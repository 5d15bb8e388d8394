// File: platform/winenv/process.h
// Running outside programs on the machine: a Windows command line is split into an
// argument vector (command_line.h) and started directly, never through a shell. Any code
// may call these functions; the common library's program runner and launcher build on them.
//
//   Process p;
//   if (StartProcess("C:\\Orlenne\\programs\\cobwright.exe /adduser", "C:\\Orlenne\\programs", p) == 0) {
//     if (p.Wait(3600000) == kWaitTimeout) ...      // still running after an hour
//     uint32_t code = 0;
//     (void)p.GetExitCode(code);                     // 259 while it runs
//   }
//
// The program: a path (with a drive, a backslash or a share) resolves through the drive map,
// relative to the current Windows folder; a bare name is looked for in the current Windows
// folder, the running program's own host folder, the machine's system folder and its
// Windows folder, in that order, never on the host's PATH. A name without an extension gets
// ".exe". In the running program's folder a name also matches the same name without ".exe"
// (our programs carry none). When the program is not quoted and holds blanks, longer and
// longer prefixes are tried as Windows does ("C:\Program Files\x.exe a" finds
// "C:\Program Files\x.exe").
// A program file that starts with "#!" runs through the interpreter its first line names, so
// stand-in programs can be scripts without a run bit.
// The child gets the arguments as UTF-8, the working folder mapped to its host folder,
// standard input from /dev/null, the environment of this process with CORVANE_MACHINE naming
// this machine, and a process group of its own (Terminate ends the group).
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/datetime.h"

namespace platform::winenv {

constexpr uint32_t kInfinite = 0xFFFFFFFF;    // INFINITE: wait without a time limit
constexpr uint32_t kWaitTimeout = 258;        // WAIT_TIMEOUT: the program still runs
constexpr uint32_t kStillActive = 259;        // STILL_ACTIVE: the exit code of a running program

// Process: one started program. Destroying it does not end the program; a program still
// running then is reaped later (see ReapEndedChildren), so no child is left a zombie.
class Process {
public:
  Process() = default;
  ~Process();
  Process(Process&& other) noexcept;
  Process& operator=(Process&& other) noexcept;
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;

  bool IsStarted() const { return pid_ > 0; }
  // HostId: the host's process id (also the id of its process group); 0 when not started.
  pid_t HostId() const { return pid_ > 0 ? pid_ : 0; }

  // Wait: 0 when the program has ended (it is reaped), kWaitTimeout when timeoutMs passed
  // first (kInfinite: no limit), 6 when nothing was started. Time is measured on the
  // injected clock; a simulated clock moves on while the program is waited for.
  [[nodiscard]] uint32_t Wait(uint32_t timeoutMs);
  // GetExitCode: sets code to kStillActive while the program runs, else its exit code (a
  // program ended by a signal: 128 + the signal number); answers 0, or 6 when not started.
  [[nodiscard]] uint32_t GetExitCode(uint32_t& code);
  // Terminate: ends the program and everything in its process group at once, reaps it and
  // gives it exitCode. Answers 0 (also when it had ended already), or 6 when not started.
  [[nodiscard]] uint32_t Terminate(uint32_t exitCode);

private:
  friend uint32_t StartProcess(std::string_view, std::string_view, Process&);
  friend uint32_t StartHostProgram(const std::string&, const std::vector<std::string>&,
                                   const std::string&, Process&, const std::string&);
  bool TryReap(bool block);
  void Release();

  pid_t pid_ = -1;
  int pidfd_ = -1;
  bool ended_ = false;
  uint32_t exitCode_ = 0;
};

// StartProcess: starts commandLine with currentDir (a Windows folder; empty: this process's
// host working folder) as its working folder and returns at once. Answers 0, 2 (no such
// program), 3 (its folder does not exist), 5 (not runnable: no interpreter line and no run
// bit), 87 (an empty command line), 193 (not a program: neither a host executable nor a
// script), 267 (the working folder does not exist) or a code of the failed start.
[[nodiscard]] uint32_t StartProcess(std::string_view commandLine, std::string_view currentDir,
                                    Process& process);

// ResolveProgram: the host file a program name of a command line runs (rules above).
// Answers 0, 2 or 3.
[[nodiscard]] uint32_t ResolveProgram(std::string_view program, std::string& hostPath);

// RunningProgramPath: the Windows path of the running program (what a Windows program reads
// as its own file name), in this order:
// - a program started by StartProcess: the Windows path of the file it was started from,
//   which StartProcess passes in the environment variable kProgramPathVariable (UTF-8); the
//   variable counts only while that path still resolves to the file this process runs, so a
//   program started another way does not take over its parent's value;
// - else the host program file's own Windows path through the drive table (HostToWinPath);
// - else (the program lies outside every drive, as the built programs do) the program's
//   name in the current Windows folder: build/bin/reassign run with C:\Agency current
//   answers "C:\Agency\reassign.exe".
// A name without an extension gets ".exe" (our programs carry none): a program file at
// C:\apps\reassign answers "C:\apps\reassign.exe".
inline constexpr const char* kProgramPathVariable = "CORVANE_PROGRAM";
std::string RunningProgramPath();
// MappedProgramPath: the same from the first two sources only; "" for a program outside every
// drive (the installer then knows no source folder of its own). With invokedAs (the program's
// argv[0]), a program started through a link on a drive (a kit's setup.exe linked to the built
// program, run from a shell) answers the link's Windows path: argv[0] taken from the host's
// current folder (or PATH for a bare name) when it names the very file this process runs.
std::string MappedProgramPath(std::string_view invokedAs = {});
// ReadRunningProgramCompanion: the bytes of the file beside the running program's own file
// (links resolved, so also for a program outside every drive) named as the program with its
// extension replaced by extension (".strings": build/bin/setup -> build/bin/setup.strings).
// Answers 0 or the Windows code of the failed read (2 when there is none).
[[nodiscard]] uint32_t ReadRunningProgramCompanion(std::string_view extension, std::string& bytes);

// GetRunningProgramWriteTime: the local last-write time of the running program's own host
// file (a program outside every drive has no Windows path to ask by). Answers 0 or 2.
[[nodiscard]] uint32_t GetRunningProgramWriteTime(platform::base::TDateTime& time);

// StandardInputReady: a read of standard input returns at once (a line typed, more of a file,
// or its end), so a driver may take it without waiting for a person.
bool StandardInputReady();

// LiveChildIds: the host ids of the programs this process started that have not been reaped
// (those that ended in the meantime are reaped first), so that a test can end them.
std::vector<pid_t> LiveChildIds();

// TerminateChild: ends a program this process started (and its process group), by host
// id. A program whose Process object still exists is reaped by that object; one whose object
// is gone is reaped here. Answers 0, or 87 when the id is not one of ours.
[[nodiscard]] uint32_t TerminateChild(pid_t hostId);

// ReapEndedChildren: reaps the started programs whose Process object is gone and that have
// ended. StartProcess and LiveChildIds call it; a long-running caller may call it too.
void ReapEndedChildren();

}  // namespace platform::winenv
