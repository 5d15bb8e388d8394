/*
 * Runs a built program from CORVANE_BUILD_BIN with an argument vector. Its standard input is a
 * temporary file holding the given text, and its standard output and error share one pipe that is
 * read to the end before the child is reaped. Setup failures leave exitCode at -1 with a message
 * in output.
 */
#include "testkit/program_run.h"

#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

extern char** environ;

namespace testkit {

ProgramRun RunBuiltProgram(const std::string& program, const std::vector<std::string>& args,
                           const std::string& input) {
  ProgramRun run;
  const char* bin = std::getenv("CORVANE_BUILD_BIN");
  if (bin == nullptr) {
    run.output = "CORVANE_BUILD_BIN is not set (run the tests through ctest)";
    return run;
  }
  std::string path = std::string(bin) + "/" + program;
  // args is copied so that argv can hold writable char pointers into strings that stay alive until
  // posix_spawn returns.
  std::vector<std::string> copies = args;
  std::vector<char*> argv{path.data()};
  for (std::string& a : copies) argv.push_back(a.data());
  argv.push_back(nullptr);

  // The input goes through a file, so a program that writes much before it reads never
  // waits on this process.
  const char* tmp = std::getenv("TMPDIR");
  // mkstemp fills in the six X's in place, so inputFile then names the created file for opening
  // and unlinking.
  std::string inputFile = std::string(tmp && *tmp ? tmp : "/tmp") + "/corvane-input-XXXXXX";
  const int inputFd = ::mkstemp(inputFile.data());
  if (inputFd < 0) {
    run.output = "cannot make the input file";
    return run;
  }
  const bool written = ::write(inputFd, input.data(), input.size()) == static_cast<ssize_t>(input.size());
  ::close(inputFd);
  int fds[2];
  if (!written || ::pipe(fds) != 0) {
    ::unlink(inputFile.c_str());
    run.output = "cannot prepare the program's input and output";
    return run;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, inputFile.c_str(), O_RDONLY, 0);
  // Descriptors 1 and 2 both point at one pipe end, so output and error keep the order in which
  // the program wrote them.
  posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
  posix_spawn_file_actions_adddup2(&actions, fds[1], 2);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, path.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(fds[1]);
  char buffer[4096];
  ssize_t n = 0;
  while ((n = ::read(fds[0], buffer, sizeof buffer)) > 0) run.output.append(buffer, static_cast<size_t>(n));
  ::close(fds[0]);
  ::unlink(inputFile.c_str());
  // A failed spawn is reported after the drained output, with exitCode left at -1 and no child to
  // wait for.
  if (spawned != 0) {
    run.output += "cannot start " + path;
    return run;
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

}  // namespace testkit
