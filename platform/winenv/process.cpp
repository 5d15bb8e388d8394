#include "platform/winenv/process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <map>
#include <mutex>
#include <optional>

#include "platform/base/clock.h"
#include "platform/base/text.h"
#include "platform/winenv/command_line.h"
#include "platform/winenv/files.h"
#include "platform/winenv/machine.h"
#include "platform/winenv/machine_facts.h"
#include "platform/winenv/paths.h"
#include "platform/winenv/process_host.h"
#include "platform/winenv/win_error.h"

extern char** environ;

namespace platform::winenv {

using platform::base::AnsiToUtf8;
using platform::base::SameText;

namespace {

// How long a wait on a simulated clock keeps in step with real time before its time-out runs
// on faster.
constexpr std::chrono::seconds kRealTimeGrace{5};

// ---- The children this process started ----

// ChildTable: every started program not yet reaped; owned is false once its Process object
// is gone, and such a child is reaped by ReapEndedChildren.
struct ChildTable {
  std::mutex mutex;
  std::map<pid_t, bool> children;  // host id -> owned by a Process object
};

ChildTable& Children() {
  static ChildTable table;
  return table;
}

void ForgetChild(pid_t pid) {
  std::lock_guard<std::mutex> lock(Children().mutex);
  Children().children.erase(pid);
}

uint32_t ExitCodeOf(int status) {
  if (WIFEXITED(status)) return static_cast<uint32_t>(WEXITSTATUS(status));
  if (WIFSIGNALED(status)) return 128u + static_cast<uint32_t>(WTERMSIG(status));
  return 1;
}

int OpenPidFd(pid_t pid) {
#ifdef SYS_pidfd_open
  const long fd = ::syscall(SYS_pidfd_open, pid, 0);
  if (fd >= 0) return static_cast<int>(fd);
#endif
  (void)pid;
  return -1;
}

// ---- Finding the program ----

bool IsRegularFile(const std::string& hostPath) {
  struct stat st{};
  return ::stat(hostPath.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool IsFolder(const std::string& hostPath) {
  struct stat st{};
  return ::stat(hostPath.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// ResolveInWinFolder: the host file of folder\name when it exists.
bool ResolveInWinFolder(const std::string& folder, const std::string& name, std::string& found) {
  std::string host;
  if (ResolvePath(folder + "\\" + name, host) != kErrorSuccess || !IsRegularFile(host)) {
    return false;
  }
  found = host;
  return true;
}

// ---- Starting ----

// Interpreter: the interpreter line of a script ("#!/bin/sh -e" -> "/bin/sh", "-e"); false
// when the file does not start with "#!".
bool ReadInterpreter(const std::string& hostPath, std::string& interpreter,
                     std::optional<std::string>& argument, bool& isElf) {
  isElf = false;
  const int fd = ::open(hostPath.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  char buffer[512];
  ssize_t n;
  do {
    n = ::read(fd, buffer, sizeof buffer);
  } while (n < 0 && errno == EINTR);
  ::close(fd);
  if (n < 2) return false;
  std::string_view head(buffer, static_cast<size_t>(n));
  isElf = head.starts_with("\x7f" "ELF");
  if (!head.starts_with("#!")) return false;
  head.remove_prefix(2);
  head = head.substr(0, head.find('\n'));
  if (head.ends_with('\r')) head.remove_suffix(1);
  const std::string line = platform::base::Trim(head);
  const size_t blank = line.find_first_of(" \t");
  interpreter = line.substr(0, blank);
  if (blank != std::string::npos) {
    const std::string rest = platform::base::Trim(line.substr(blank));
    if (!rest.empty()) argument = rest;
  }
  return true;
}

// ChildEnvironment: ours, with CORVANE_MACHINE naming this machine, the child's current
// Windows folder its working folder (when that lies on a drive; else ours, inherited) and
// the Windows path of the program file it runs (none when that lies outside every drive).
std::vector<std::string> ChildEnvironment(const std::string& hostDir, const std::string& programWin) {
  const std::string machineVariable = "CORVANE_MACHINE=";
  const std::string folderVariable = std::string(kCurrentFolderVariable) + "=";
  const std::string programVariable = std::string(kProgramPathVariable) + "=";
  std::string childFolder;
  const bool ownFolder = !hostDir.empty() && HostToWinPath(hostDir, childFolder);
  std::vector<std::string> env;
  for (char** e = environ; e != nullptr && *e != nullptr; ++e) {
    const std::string_view entry(*e);
    if (entry.starts_with(machineVariable) || entry.starts_with(programVariable) ||
        (ownFolder && entry.starts_with(folderVariable))) {
      continue;
    }
    env.emplace_back(entry);
  }
  env.push_back(machineVariable + MachineFolder());
  if (ownFolder) env.push_back(folderVariable + AnsiToUtf8(childFolder));
  if (!programWin.empty()) env.push_back(programVariable + AnsiToUtf8(programWin));
  return env;
}

// SameHostFile: true when both host paths name one existing file (links followed).
bool SameHostFile(const std::string& a, const std::string& b) {
  struct stat sa{}, sb{};
  return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
         sa.st_ino == sb.st_ino;
}

std::vector<char*> PointersOf(std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  for (std::string& t : texts) pointers.push_back(t.data());
  pointers.push_back(nullptr);
  return pointers;
}

// Spawn: runs the host program with its argument vector in hostDir (empty: ours).
uint32_t Spawn(const std::string& execPath, std::vector<std::string> argv,
               const std::string& hostDir, const std::string& programWin, pid_t& pid) {
  std::vector<std::string> env = ChildEnvironment(hostDir, programWin);
  std::vector<char*> argvPointers = PointersOf(argv);
  std::vector<char*> envPointers = PointersOf(env);

  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attr;
  posix_spawn_file_actions_init(&actions);
  posix_spawnattr_init(&attr);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  if (!hostDir.empty()) posix_spawn_file_actions_addchdir_np(&actions, hostDir.c_str());
  sigset_t all, none;
  sigfillset(&all);
  sigemptyset(&none);
  posix_spawnattr_setsigdefault(&attr, &all);
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setpgroup(&attr, 0);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK |
                                      POSIX_SPAWN_SETPGROUP);
  const int err = ::posix_spawn(&pid, execPath.c_str(), &actions, &attr, argvPointers.data(),
                                envPointers.data());
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  if (err == 0) return kErrorSuccess;
  if (err == ENOEXEC) return kErrorBadExeFormat;
  return LogOsError(err, "posix_spawn", execPath);
}

// SplitProgram: the program and the arguments of a command line. An unquoted program with
// blanks after it is tried at each blank, as Windows does, and the first prefix naming a
// program wins; resolved then holds its host file (else the code of the plain first word).
uint32_t SplitProgram(std::string_view line, std::vector<std::string>& arguments,
                      std::string& resolved) {
  arguments = SplitCommandLine(line);
  if (arguments.empty()) return kErrorInvalidParameter;
  const uint32_t plain = ResolveProgram(arguments[0], resolved);
  const size_t start = line.find_first_not_of(" \t");
  if (plain == kErrorSuccess || line[start] == '"') return plain;
  size_t end = line.find_first_of(" \t", start);
  while (end != std::string_view::npos) {
    const size_t next = line.find_first_not_of(" \t", end);
    if (next == std::string_view::npos) break;
    end = line.find_first_of(" \t", next);
    const std::string_view candidate = line.substr(start, end == std::string_view::npos
                                                              ? std::string_view::npos
                                                              : end - start);
    if (candidate.find('"') != std::string_view::npos) break;
    std::string host;
    if (ResolveProgram(candidate, host) == kErrorSuccess) {
      std::vector<std::string> rest =
          SplitCommandLine("x" + std::string(end == std::string_view::npos ? "" : line.substr(end)));
      rest[0] = std::string(candidate);
      arguments = std::move(rest);
      resolved = host;
      return kErrorSuccess;
    }
  }
  return plain;
}

}  // namespace

uint32_t ResolveProgram(std::string_view program, std::string& hostPath) {
  hostPath.clear();
  if (program.empty()) return kErrorFileNotFound;
  const std::string name = HasExtension(program) ? std::string(program)
                                                 : std::string(program) + ".exe";
  if (name.find_first_of("\\/:") != std::string::npos) {
    std::string host;
    const uint32_t rc = ResolvePath(name, host);
    if (rc != kErrorSuccess) return rc;
    if (!IsRegularFile(host)) return kErrorFileNotFound;
    hostPath = host;
    return kErrorSuccess;
  }
  if (ResolveInWinFolder(CurrentFolder(), name, hostPath)) return kErrorSuccess;
  const std::string programFolder = RunningProgramFolder();
  const std::string hostName = AnsiToUtf8(name);
  if (FindHostFileAnyCase(programFolder, hostName, hostPath)) return kErrorSuccess;
  if (hostName.size() > 4 && SameText(hostName.substr(hostName.size() - 4), ".exe") &&
      FindHostFileAnyCase(programFolder, hostName.substr(0, hostName.size() - 4), hostPath)) {
    return kErrorSuccess;
  }
  if (ResolveInWinFolder(SystemFolder(), name, hostPath)) return kErrorSuccess;
  if (ResolveInWinFolder(WindowsFolder(), name, hostPath)) return kErrorSuccess;
  return kErrorFileNotFound;
}

namespace {

// InvokedHostPath: the host path argv[0] names, links not resolved: a path with a slash from
// the host's current folder, a bare name through PATH (the first entry holding the file self
// runs); "" when it names another file or none.
std::string InvokedHostPath(std::string_view invokedAs, const std::string& self) {
  if (invokedAs.empty() || self.empty()) return {};
  const std::string name(invokedAs);
  std::vector<std::string> candidates;
  if (name.find('/') != std::string::npos) {
    char cwd[4096];
    if (name[0] == '/') candidates.push_back(name);
    else if (::getcwd(cwd, sizeof cwd) != nullptr) candidates.push_back(std::string(cwd) + "/" + name);
  } else if (const char* path = std::getenv("PATH"); path != nullptr) {
    for (const std::string& folder : platform::base::Split(path, ':')) {
      if (!folder.empty() && folder[0] == '/') candidates.push_back(folder + "/" + name);
    }
  }
  for (const std::string& candidate : candidates) {
    if (SameHostFile(candidate, self)) return candidate;
  }
  return {};
}

}  // namespace

std::string MappedProgramPath(std::string_view invokedAs) {
  const std::string self = RunningProgramFile();
  std::string path;
  const char* given = std::getenv(kProgramPathVariable);
  std::string givenPath, host;
  const std::string invoked = InvokedHostPath(invokedAs, self);
  if (given != nullptr && *given != '\0' &&
      NormalizeWinPath(platform::base::Utf8ToAnsi(given), givenPath) == kErrorSuccess &&
      ResolvePath(givenPath, host) == kErrorSuccess && SameHostFile(host, self)) {
    path = givenPath;
  } else if (!invoked.empty() && HostToWinPath(invoked, path)) {
    // started through a link (or by its own path) on a drive
  } else if (self.empty() || !HostToWinPath(self, path)) {
    return {};
  }
  if (!HasExtension(path)) path += ".exe";
  return path;
}

bool StandardInputReady() {
  struct pollfd in {};
  in.fd = 0;
  in.events = POLLIN;
  return ::poll(&in, 1, 0) == 1 && (in.revents & (POLLIN | POLLHUP)) != 0;
}

uint32_t ReadRunningProgramCompanion(std::string_view extension, std::string& bytes) {
  std::string path = RunningProgramFile();
  if (path.empty()) return kErrorFileNotFound;
  const size_t slash = path.rfind('/');
  if (const size_t dot = path.rfind('.'); dot != std::string::npos && (slash == std::string::npos || dot > slash)) {
    path.resize(dot);
  }
  return HostReadFile(path + std::string(extension), bytes);
}

std::string RunningProgramPath() {
  if (std::string path = MappedProgramPath(); !path.empty()) return path;
  const std::string self = RunningProgramFile();
  const size_t slash = self.rfind('/');
  const std::string name = platform::base::Utf8ToAnsi(
      slash == std::string::npos ? std::string_view(self) : std::string_view(self).substr(slash + 1));
  std::string folder = CurrentFolder();
  if (!folder.ends_with('\\')) folder += '\\';
  std::string path = folder + (name.empty() ? std::string("program") : name);
  if (!HasExtension(path)) path += ".exe";
  return path;
}

uint32_t StartProcess(std::string_view commandLine, std::string_view currentDir,
                      Process& process) {
  ReapEndedChildren();
  std::vector<std::string> arguments;
  std::string programHost;
  if (const uint32_t rc = SplitProgram(commandLine, arguments, programHost); rc != kErrorSuccess) {
    return rc;
  }
  std::string hostDir;
  if (!currentDir.empty()) {
    if (ResolvePath(currentDir, hostDir) != kErrorSuccess || !IsFolder(hostDir)) {
      return kErrorDirectory;
    }
  }

  std::string interpreter;
  std::optional<std::string> interpreterArgument;
  bool isElf = false;
  std::vector<std::string> argv;
  std::string execPath;
  if (ReadInterpreter(programHost, interpreter, interpreterArgument, isElf)) {
    if (interpreter.empty() || interpreter[0] != '/') return kErrorBadExeFormat;
    execPath = interpreter;
    argv.push_back(interpreter);
    if (interpreterArgument) argv.push_back(*interpreterArgument);
    argv.push_back(programHost);
  } else {
    if (::access(programHost.c_str(), X_OK) != 0) {
      return isElf ? kErrorAccessDenied : kErrorBadExeFormat;
    }
    execPath = programHost;
    argv.push_back(AnsiToUtf8(arguments[0]));
  }
  for (size_t i = 1; i < arguments.size(); ++i) argv.push_back(AnsiToUtf8(arguments[i]));

  std::string programWin;
  if (!HostToWinPath(programHost, programWin)) programWin.clear();
  return StartHostProgram(execPath, argv, hostDir, process, programWin);
}

uint32_t StartHostProgram(const std::string& program, const std::vector<std::string>& argv,
                          const std::string& hostDir, Process& process,
                          const std::string& programWin) {
  pid_t pid = -1;
  {
    // The table lock is held over the start so that no reaping sees the id half-recorded.
    std::lock_guard<std::mutex> lock(Children().mutex);
    if (const uint32_t rc = Spawn(program, argv, hostDir, programWin, pid); rc != kErrorSuccess) return rc;
    Children().children[pid] = true;
  }
  process = Process();
  process.pid_ = pid;
  process.pidfd_ = OpenPidFd(pid);
  return kErrorSuccess;
}

// ---- Process ----

Process::~Process() { Release(); }

Process::Process(Process&& other) noexcept
    : pid_(other.pid_), pidfd_(other.pidfd_), ended_(other.ended_), exitCode_(other.exitCode_) {
  other.pid_ = -1;
  other.pidfd_ = -1;
}

Process& Process::operator=(Process&& other) noexcept {
  if (this != &other) {
    Release();
    pid_ = other.pid_;
    pidfd_ = other.pidfd_;
    ended_ = other.ended_;
    exitCode_ = other.exitCode_;
    other.pid_ = -1;
    other.pidfd_ = -1;
  }
  return *this;
}

void Process::Release() {
  if (pidfd_ >= 0) ::close(pidfd_);
  pidfd_ = -1;
  if (pid_ > 0 && !ended_ && !TryReap(false)) {
    std::lock_guard<std::mutex> lock(Children().mutex);
    auto it = Children().children.find(pid_);
    if (it != Children().children.end()) it->second = false;  // ReapEndedChildren takes it over
  }
  pid_ = -1;
  ended_ = false;
  exitCode_ = 0;
}

bool Process::TryReap(bool block) {
  if (ended_) return true;
  if (pid_ <= 0) return false;
  int status = 0;
  pid_t r;
  do {
    r = ::waitpid(pid_, &status, block ? 0 : WNOHANG);
  } while (r < 0 && errno == EINTR);
  if (r == 0) return false;
  ended_ = true;
  // A child reaped elsewhere (ECHILD) counts as ended with an unknown code.
  exitCode_ = r == pid_ ? ExitCodeOf(status) : 1;
  ForgetChild(pid_);
  return true;
}

uint32_t Process::Wait(uint32_t timeoutMs) {
  if (pid_ <= 0) return kErrorInvalidHandle;
  if (TryReap(false)) return kErrorSuccess;
  if (timeoutMs == kInfinite) {
    TryReap(true);
    return kErrorSuccess;
  }
  platform::base::Clock& clock = platform::base::GetClock();
  const uint64_t start = clock.TickCount();
  const auto realStart = std::chrono::steady_clock::now();
  uint64_t virtualSlice = 50;
  for (;;) {
    if (TryReap(false)) return kErrorSuccess;
    const uint64_t elapsed = clock.TickCount() - start;
    if (elapsed >= timeoutMs) return kWaitTimeout;
    const uint64_t remaining = timeoutMs - elapsed;
    const uint64_t before = clock.TickCount();
    if (pidfd_ >= 0) {
      // Wait on the child itself, so that its end is seen at once.
      pollfd pfd{pidfd_, POLLIN, 0};
      (void)::poll(&pfd, 1, static_cast<int>(std::min<uint64_t>(remaining, 50)));
    }
    if (clock.TickCount() == before && !TryReap(false)) {
      // The clock did not move with the wait (a simulated clock, or no child event to wait
      // on): move it on by 50 ms a turn for the first seconds of real time, so a program that
      // is slow to start on a loaded machine is not taken for one past its time-out; then by
      // a growing slice, so that long time-outs cost little real time.
      const bool graceOver = std::chrono::steady_clock::now() - realStart >= kRealTimeGrace;
      clock.Sleep(static_cast<uint32_t>(std::min(remaining, virtualSlice)));
      if (pidfd_ >= 0 && graceOver) virtualSlice = std::min<uint64_t>(virtualSlice * 2, 3600000);
    }
  }
}

uint32_t Process::GetExitCode(uint32_t& code) {
  code = 0;
  if (pid_ <= 0) return kErrorInvalidHandle;
  code = TryReap(false) ? exitCode_ : kStillActive;
  return kErrorSuccess;
}

uint32_t Process::Terminate(uint32_t exitCode) {
  if (pid_ <= 0) return kErrorInvalidHandle;
  if (TryReap(false)) return kErrorSuccess;
  ::kill(-pid_, SIGKILL);
  TryReap(true);
  exitCode_ = exitCode;
  return kErrorSuccess;
}

// ---- The child table ----

void ReapEndedChildren() {
  std::lock_guard<std::mutex> lock(Children().mutex);
  auto& children = Children().children;
  for (auto it = children.begin(); it != children.end();) {
    int status = 0;
    if (!it->second && ::waitpid(it->first, &status, WNOHANG) != 0) {
      it = children.erase(it);
    } else {
      ++it;
    }
  }
}

std::vector<pid_t> LiveChildIds() {
  ReapEndedChildren();
  std::vector<pid_t> ids;
  std::lock_guard<std::mutex> lock(Children().mutex);
  for (const auto& [pid, owned] : Children().children) ids.push_back(pid);
  return ids;
}

uint32_t TerminateChild(pid_t hostId) {
  bool owned = false;
  {
    std::lock_guard<std::mutex> lock(Children().mutex);
    auto it = Children().children.find(hostId);
    if (it == Children().children.end()) return kErrorInvalidParameter;
    owned = it->second;
    ::kill(-hostId, SIGKILL);
    if (!owned) {
      int status = 0;
      while (::waitpid(hostId, &status, 0) < 0 && errno == EINTR) {
      }
      Children().children.erase(it);
    }
  }
  return kErrorSuccess;
}

}  // namespace platform::winenv
