// File: testkit/test_certificates.cpp
#include "testkit/test_certificates.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <vector>

// environ is handed to posix_spawnp so openssl runs with this process's environment.
extern char** environ;

namespace testkit {

namespace {

// Openssl: runs the openssl command with an argument vector (no shell); true when it ended with 0.
bool Openssl(std::vector<std::string> args) {
  // args is taken by value so its strings give the writable char* that argv needs; argv points
  // into args, which outlives the spawn and the wait.
  args.insert(args.begin(), "openssl");
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Output and messages go to /dev/null; only the exit status is used.
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int rc = posix_spawnp(&pid, "openssl", &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // Any failure to start, or an end other than exit code 0, answers false.
  if (rc != 0) return false;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return false;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool SelfSignedAuthority(const std::string& key, const std::string& cert, const std::string& name) {
  // A P-256 key with no passphrase (-nodes) and a self-signed certificate, valid for two days,
  // whose common name is name.
  return Openssl({"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-keyout",
                  key, "-out", cert, "-days", "2", "-subj", "/CN=" + name});
}

}  // namespace

TestCertificates MakeTestCertificates(const std::string& folder) {
  std::filesystem::create_directories(folder);
  TestCertificates certs{folder + "/ca.pem", folder + "/server.pem", folder + "/server.key", folder + "/other-ca.pem"};
  const std::string caKey = folder + "/ca.key", csr = folder + "/server.csr", ext = folder + "/server.ext";
  std::ofstream(ext) << "subjectAltName=IP:127.0.0.1,DNS:localhost\nbasicConstraints=CA:FALSE\n";
  // && stops at the first failing step. The server key and request are made, then signed by the
  // first authority; -CAcreateserial writes that authority's serial file beside it.
  const bool made =
      SelfSignedAuthority(caKey, certs.caFile, "Corvane Test Authority") &&
      SelfSignedAuthority(folder + "/other-ca.key", certs.otherCaFile, "Corvane Other Authority") &&
      Openssl({"req", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-keyout", certs.keyFile,
               "-out", csr, "-subj", "/CN=127.0.0.1"}) &&
      Openssl({"x509", "-req", "-in", csr, "-CA", certs.caFile, "-CAkey", caKey, "-CAcreateserial", "-out",
               certs.certFile, "-days", "2", "-extfile", ext});
  EXPECT_TRUE(made) << "openssl could not make the test certificates in " << folder;
  // On failure every name is empty, so a test that goes on is never handed half-made files.
  return made ? certs : TestCertificates{};
}

}  // namespace testkit
