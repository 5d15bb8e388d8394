// File: testkit/run_program.h
// RunProgram: runs one of the built programs (from CORVANE_BUILD_BIN, which ctest sets) as an
// outside user would: an argument vector (no shell), the test's environment with some
// variables set or removed, standard input from a host file (or /dev/null), and its exit code,
// standard output and standard error collected. Tests only.
//
//   testkit::ProgramRun run = testkit::RunProgram("kettrel", {"list", "C:\\ap"});
//   EXPECT_EQ(run.exitCode, 1);
//   EXPECT_NE(run.err.find("status 12"), std::string::npos);
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace testkit {

struct ProgramRun {
  int exitCode = -1;  // -1: it could not be run, or a signal ended it
  std::string out;
  std::string err;
};

struct ProgramOptions {
  // Variables to set (a value) or remove (nullopt) for the program.
  std::map<std::string, std::optional<std::string>> environment;
  std::string stdinFile;               // host file for standard input; empty: /dev/null
  std::vector<std::string> prefix;     // a host program and its arguments to run it through
};

// BuiltProgram: the host path of a built program ("" when CORVANE_BUILD_BIN is not set).
std::string BuiltProgram(const std::string& name);

ProgramRun RunProgram(const std::string& name, const std::vector<std::string>& args,
                      const ProgramOptions& options = {});
// RunHostProgram: the same for a program of the host by its whole argument vector (argv[0]
// its path, a tool the tests use such as /usr/bin/pdftotext; options.prefix is not used).
ProgramRun RunHostProgram(std::vector<std::string> argv, const ProgramOptions& options = {});

// RunToolIn: runs a host program (argv[0], found on PATH) by argument vector in a host folder,
// its output left alone, and waits; true when it exits with 0 (benchmarks set the plain tools,
// cp, zip, rm, beside ours).
bool RunToolIn(const std::string& hostFolder, const std::vector<std::string>& argv);
// RunOnThisCpu: keeps this process, and every program it starts from then on, on the CPU it
// runs on now, so that the CPU times of two programs compared side by side are not blurred by
// moves between CPUs, which cost a longer run of several processes more. False when the
// system refuses.
bool RunOnThisCpu();
// PdfText: the text of a PDF (a host path) read by pdftotext (Debian's poppler-utils): laid out
// as on the page, or in the order it was drawn; empty when it cannot be read.
enum class PdfOrder { kLayout, kDrawn };
std::string PdfText(const std::string& hostPath, PdfOrder order = PdfOrder::kLayout);

// RunAtTerminal: runs a built program on a new pseudo-terminal (its standard input, output
// and error) with the test's environment, typing typed up front as a person would (the line
// discipline holds it); out is the terminal's whole output, echo included. A program quiet
// for ten seconds is killed (exitCode -1).
ProgramRun RunAtTerminal(const std::string& name, const std::vector<std::string>& args, const std::string& typed);
// TypedLater: text a person types once ready() answers true (asked every 10 ms while the
// program runs), after what was typed before it: a cancel typed while a copy goes.
struct TypedLater {
  std::function<bool()> ready;
  std::string text;
};
ProgramRun RunAtTerminal(const std::string& name, const std::vector<std::string>& args, const std::string& typed,
                         std::vector<TypedLater> later);

// TerminalSession: a built program on a new pseudo-terminal that a test talks to turn by turn,
// as RunAtTerminal runs it: wait for a text to appear, type, and kill the program where it
// stands (SIGKILL, as a crash would end it). A program still running at the end is killed.
//
//   testkit::TerminalSession s("corvane-host", {"print-checks", "1", "1001"});
//   ASSERT_TRUE(s.WaitFor("Checks Print ok?"));
//   s.Kill();
class TerminalSession {
public:
  TerminalSession(const std::string& name, const std::vector<std::string>& args);
  ~TerminalSession();
  TerminalSession(const TerminalSession&) = delete;
  TerminalSession& operator=(const TerminalSession&) = delete;

  // WaitFor: true once the output after the previous WaitFor's match holds text; false when
  // the program ends or stays quiet for seconds first.
  bool WaitFor(const std::string& text, int seconds = 10);
  void Type(const std::string& text);
  // Kill: SIGKILL, and the program waited for.
  void Kill();
  // Finish: the output until the program ends (killed when quiet for ten seconds) and its
  // exit code (-1 when a signal ended it).
  ProgramRun Finish();
  const std::string& Out() const { return out_; }

private:
  bool ReadSome(int milliseconds);
  int pid_ = -1;
  int master_ = -1;
  std::string out_;
  size_t seen_ = 0;
  int exitCode_ = -1;
};

// ArgsRecorderScript: a shell script that records its arguments, one a line, in a host file;
// it writes them beside the file and renames, so the file appears whole. AwaitRecordedArgs:
// that file's text once it appears (up to ten seconds; "" when it does not).
std::string ArgsRecorderScript(const std::string& hostFile);
std::string AwaitRecordedArgs(const std::string& hostFile);

}  // namespace testkit
