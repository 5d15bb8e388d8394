// File: testkit/stock_sqlite.cpp
#include "testkit/stock_sqlite.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

namespace testkit {

int RunStockSqlite(const std::string& hostFile, const std::string& sql, std::string& output) {
  output.clear();
  int pipeFds[2];
  // O_CLOEXEC keeps the pipe out of any other program started meanwhile; dup2 in the child makes
  // copies without that flag, so sqlite3 keeps its output and error ends.
  if (pipe2(pipeFds, O_CLOEXEC) != 0) return -1;
  const pid_t child = fork();
  if (child < 0) {
    close(pipeFds[0]);
    close(pipeFds[1]);
    return -1;
  }
  if (child == 0) {
    const int nullFd = open("/dev/null", O_RDONLY);
    if (nullFd >= 0) dup2(nullFd, STDIN_FILENO);
    dup2(pipeFds[1], STDOUT_FILENO);
    dup2(pipeFds[1], STDERR_FILENO);
    const char* argv[] = {"sqlite3", "-batch", "-bail", "-cmd", ".timeout 10000", hostFile.c_str(), sql.c_str(), nullptr};
    execvp(argv[0], const_cast<char* const*>(argv));
    // Reached only when execvp fails; 127 reaches the caller as an ordinary exit code, not as -1.
    _exit(127);
  }
  // The parent must drop its write end, or the read loop would never see end of file.
  close(pipeFds[1]);
  char buffer[4096];
  for (ssize_t n; (n = read(pipeFds[0], buffer, sizeof buffer)) != 0;) {
    if (n < 0) {
      if (errno == EINTR) continue;
      break;
    }
    output.append(buffer, static_cast<size_t>(n));
  }
  close(pipeFds[0]);
  int status = 0;
  while (waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace testkit
