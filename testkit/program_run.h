// File: testkit/program_run.h
// Runs one of the build's programs as a black box, as a person or a script would: an
// argument vector (no shell), standard input given as text (a person's typed lines), and
// its standard output and error gathered together. The program sees this process's
// environment, so it works on the test's machine (CORVANE_MACHINE). Tests only.
//
//   testkit::ProgramRun run = testkit::RunBuiltProgram("Scarrow", {}, "click Button2\n");
//   EXPECT_EQ(run.exitCode, 0) << run.output;
#pragma once

#include <string>
#include <vector>

namespace testkit {

struct ProgramRun {
  int exitCode = -1;   // -1 when it could not start or did not end normally
  std::string output;  // standard output and standard error, interleaved as written
};

// RunBuiltProgram: $CORVANE_BUILD_BIN/<program> with args, input as its standard input;
// waits for it to end.
ProgramRun RunBuiltProgram(const std::string& program, const std::vector<std::string>& args,
                           const std::string& input);

}  // namespace testkit
