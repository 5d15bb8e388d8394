// File: testkit/test_certificates.h
// MakeTestCertificates: a certificate authority made for one test and a server certificate it
// signed for 127.0.0.1 and localhost, written as PEM files into a host folder with the openssl
// command. A second, unrelated authority lets a test show that a certificate it did not sign
// is refused. Tests only.
//
//   testkit::TestCertificates certs = testkit::MakeTestCertificates(machine.Folder() + "/tls");
//   testkit::LoopbackServer server({}, {certs.certFile, certs.keyFile});
//   ... trust certs.caFile (machine.ini [Download] CAFile) ...
#pragma once

#include <string>

namespace testkit {

struct TestCertificates {
  std::string caFile;       // the authority that signed certFile
  std::string certFile;     // the server's certificate (127.0.0.1, localhost)
  std::string keyFile;      // its private key
  std::string otherCaFile;  // an authority that signed nothing here
};

// MakeTestCertificates: makes the folder and the files; fails the test (and answers empty
// names) when openssl cannot make them.
TestCertificates MakeTestCertificates(const std::string& folder);

}  // namespace testkit
