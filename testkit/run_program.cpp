// File: testkit/run_program.cpp
#include "testkit/run_program.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sched.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <thread>

#include "platform/winenv/files.h"

extern char** environ;

namespace testkit {

// An unset or empty CORVANE_BUILD_BIN gives an empty path, which RunProgram reports in err instead
// of spawning anything.
std::string BuiltProgram(const std::string& name) {
  const char* bin = std::getenv("CORVANE_BUILD_BIN");
  return bin != nullptr && *bin != '\0' ? std::string(bin) + "/" + name : std::string();
}

ProgramRun RunProgram(const std::string& name, const std::vector<std::string>& args,
                      const ProgramOptions& options) {
  const std::string program = BuiltProgram(name);
  if (program.empty()) {
    ProgramRun run;
    run.err = "CORVANE_BUILD_BIN is not set (run the tests through ctest)";
    return run;
  }
  // The prefix runs first, and the built program becomes its argument; for example, prefix
  // {"/usr/bin/time","-v"} with args {"x"} gives {"/usr/bin/time","-v","<bin>/name","x"}.
  std::vector<std::string> argv = options.prefix;
  argv.push_back(program);
  argv.insert(argv.end(), args.begin(), args.end());
  return RunHostProgram(argv, options);
}

std::string PdfText(const std::string& hostPath, PdfOrder order) {
  const ProgramRun run =
      RunHostProgram({"/usr/bin/pdftotext", order == PdfOrder::kLayout ? "-layout" : "-raw", hostPath, "-"});
  return run.exitCode == 0 ? run.out : std::string();
}

// argv is taken by value so that argp can point into its own writable strings.
ProgramRun RunHostProgram(std::vector<std::string> argv, const ProgramOptions& options) {
  ProgramRun run;
  if (argv.empty()) return run;
  std::vector<char*> argp;
  for (std::string& a : argv) argp.push_back(a.data());
  argp.push_back(nullptr);

  // Each inherited variable named in options.environment is dropped, and only those with a value
  // are added back. A nullopt therefore removes a variable, and a value replaces it without
  // leaving a duplicate.
  std::vector<std::string> env;
  for (char** e = environ; e != nullptr && *e != nullptr; ++e) {
    const std::string entry(*e);
    const std::string variable = entry.substr(0, entry.find('='));
    if (options.environment.count(variable) == 0) env.push_back(entry);
  }
  for (const auto& [variable, value] : options.environment) {
    if (value) env.push_back(variable + "=" + *value);
  }
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);

  int out[2], err[2];
  // O_CLOEXEC keeps the pipe ends out of the child; only the dup2 copies on 1 and 2 survive the
  // exec, because dup2 clears the flag on the copy.
  if (::pipe2(out, O_CLOEXEC) != 0) return run;
  if (::pipe2(err, O_CLOEXEC) != 0) {
    ::close(out[0]);
    ::close(out[1]);
    return run;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  const std::string input = options.stdinFile.empty() ? "/dev/null" : options.stdinFile;
  posix_spawn_file_actions_addopen(&actions, 0, input.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_adddup2(&actions, err[1], 2);
  pid_t pid = 0;
  // posix_spawn does not search PATH, so argp[0] must be a path.
  const int spawned = ::posix_spawn(&pid, argp[0], &actions, nullptr, argp.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  ::close(out[1]);
  ::close(err[1]);
  // Both pipes are drained together, so a program filling one never blocks on it.
  pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
  std::string* sinks[2] = {&run.out, &run.err};
  // open counts the pipes still read. A pipe is closed at end of file or on a read error, and its
  // fd is set to -1 so that poll ignores it.
  int open = 2;
  while (open > 0) {
    // With a timeout of -1, poll waits without limit. An interrupted poll is retried, and any
    // other poll error stops reading.
    if (::poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      char buffer[4096];
      const ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
      if (n > 0) {
        sinks[i]->append(buffer, static_cast<size_t>(n));
      } else if (n == 0 || errno != EINTR) {
        ::close(fds[i].fd);
        fds[i].fd = -1;
        --open;
      }
    }
  }
  // A failed spawn is reported only after both pipes are drained and closed; no child exists, so
  // nothing is waited for.
  if (spawned != 0) {
    run.err = std::string("cannot run ") + argp[0] + ": " + std::strerror(spawned);
    return run;
  }
  int status = 0;
  // waitpid is retried when a signal interrupts it.
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

ProgramRun RunAtTerminal(const std::string& name, const std::vector<std::string>& args, const std::string& typed) {
  return RunAtTerminal(name, args, typed, {});
}

ProgramRun RunAtTerminal(const std::string& name, const std::vector<std::string>& args, const std::string& typed,
                         std::vector<TypedLater> later) {
  const std::string program = BuiltProgram(name);
  std::vector<char*> argv{const_cast<char*>(program.c_str())};
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  ProgramRun run;
  int master = -1;
  // forkpty gives the child the new terminal's slave side as its standard input, output and error.
  // master is the parent's end, used both to type and to read.
  const pid_t pid = forkpty(&master, nullptr, nullptr, nullptr);
  if (pid < 0) return run;
  if (pid == 0) {
    execv(program.c_str(), argv.data());
    // _exit keeps the child from running this process's exit handlers and stdio flushing when
    // execv fails; the parent then sees exit code 127.
    _exit(127);
  }
  // typeAll is true only when the whole text goes in one write.
  auto typeAll = [master](const std::string& text) {
    return write(master, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  };
  if (typeAll(typed)) {
    char buf[4096];
    size_t next = 0;  // the next of later to type
    auto quietSince = std::chrono::steady_clock::now();
    for (;;) {
      // Entries are typed in order, at most one per pass, so a ready entry still waits for the
      // entries before it.
      if (next < later.size() && later[next].ready()) {
        if (!typeAll(later[next].text)) break;
        ++next;
      }
      pollfd p{master, POLLIN, 0};
      // While entries remain, a 10 ms poll makes ready() asked about every 10 ms; otherwise a
      // single poll waits up to ten seconds.
      const int ready = poll(&p, 1, next < later.size() ? 10 : 10000);
      // quietSince resets on every output. With entries pending, about a thousand empty 10 ms
      // polls pass ten seconds and end in SIGKILL.
      if (ready < 0 || (ready == 0 && std::chrono::steady_clock::now() - quietSince > std::chrono::seconds(10))) {
        kill(pid, SIGKILL);
        break;
      }
      if (ready == 0) continue;
      quietSince = std::chrono::steady_clock::now();
      const ssize_t n = read(master, buf, sizeof buf);
      if (n <= 0) break;  // EIO once the program and its terminal are gone
      run.out.append(buf, static_cast<size_t>(n));
    }
  } else {
    // If the typed text cannot be written, the program is killed, and out stays empty.
    kill(pid, SIGKILL);
  }
  int status = 0;
  // The child is reaped here after it ends or after SIGKILL; a signal leaves exitCode at -1.
  waitpid(pid, &status, 0);
  close(master);
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

TerminalSession::TerminalSession(const std::string& name, const std::vector<std::string>& args) {
  const std::string program = BuiltProgram(name);
  std::vector<char*> argv{const_cast<char*>(program.c_str())};
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  const pid_t pid = forkpty(&master_, nullptr, nullptr, nullptr);
  // If forkpty fails, pid_ stays -1, so Kill does nothing and Finish returns no output with
  // exitCode -1.
  if (pid < 0) return;
  if (pid == 0) {
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  pid_ = pid;
}

TerminalSession::~TerminalSession() {
  if (pid_ > 0) Kill();
  if (master_ >= 0) close(master_);
}

bool TerminalSession::ReadSome(int milliseconds) {
  if (master_ < 0) return false;
  pollfd p{master_, POLLIN, 0};
  // A timeout and a poll error both give false.
  if (poll(&p, 1, milliseconds) <= 0) return false;
  char buf[4096];
  const ssize_t n = read(master_, buf, sizeof buf);
  if (n <= 0) return false;  // EIO once the program and its terminal are gone
  out_.append(buf, static_cast<size_t>(n));
  return true;
}

bool TerminalSession::WaitFor(const std::string& text, int seconds) {
  for (;;) {
    // Searching from seen_ keeps a match from counting twice. For example, with out_ "ok? ok?",
    // WaitFor("ok?") succeeds twice, and a third call needs new output.
    const size_t at = out_.find(text, seen_);
    if (at != std::string::npos) {
      seen_ = at + text.size();
      return true;
    }
    // Each read gets the full timeout again, so trickling output can stretch the total wait past
    // seconds.
    if (!ReadSome(seconds * 1000)) return false;
  }
}

void TerminalSession::Type(const std::string& text) {
  // The write's result is discarded.
  if (master_ >= 0) (void)!write(master_, text.data(), text.size());
}

void TerminalSession::Kill() {
  if (pid_ <= 0) return;
  kill(pid_, SIGKILL);
  int status = 0;
  waitpid(pid_, &status, 0);
  pid_ = -1;
  // exitCode_ is set to -1, so a later Finish returns the output so far with -1.
  exitCode_ = -1;
}

ProgramRun TerminalSession::Finish() {
  // Reading continues until ten quiet seconds pass or a read fails once the terminal is gone.
  while (pid_ > 0 && ReadSome(10000)) {
  }
  if (pid_ > 0) {
    kill(pid_, SIGTERM);  // nothing if it has ended; a quiet one is ended
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  ProgramRun run;
  run.out = out_;
  run.exitCode = exitCode_;
  return run;
}

std::string ArgsRecorderScript(const std::string& hostFile) {
  const std::string part = hostFile + ".part";
  // printf '%s\n' "$@" writes one argument per line. For example, arguments a and "b c" give "a\nb
  // c\n". The mv within one folder makes the file appear whole.
  return "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + part + "' && mv '" + part + "' '" + hostFile + "'\n";
}

std::string AwaitRecordedArgs(const std::string& hostFile) {
  // 500 checks 20 ms apart allow about ten seconds.
  for (int i = 0; i < 500 && !std::filesystem::exists(hostFile); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  std::string text;
  (void)platform::winenv::HostReadFile(hostFile, text);
  return text;
}

bool RunOnThisCpu() {
  const int cpu = ::sched_getcpu();
  if (cpu < 0) return false;
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(cpu, &one);
  // The pid 0 means the calling thread. Processes it starts afterwards inherit this one-CPU mask.
  return ::sched_setaffinity(0, sizeof one, &one) == 0;
}

bool RunToolIn(const std::string& hostFolder, const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The folder change happens only in the child, so the test's own working folder stays put.
  posix_spawn_file_actions_addchdir_np(&actions, hostFolder.c_str());
  pid_t pid = 0;
  const int rc = ::posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return false;
  int status = 0;
  // Success needs this pid reaped, a normal exit, and status 0.
  return ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace testkit
