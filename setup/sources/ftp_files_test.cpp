// File: setup/sources/ftp_files_test.cpp
#include "setup/sources/ftp_files.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "platform/ui/user_input.h"
#include "platform/winenv/files.h"
#include "setup/core/fatal.h"
#include "setup/core/setup_test_fixture.h"
#include "setup/sources/downloads_test_fixture.h"
#include "setup/sources/szdd.h"
#include "testkit/loopback_server.h"
#include "testkit/test_certificates.h"

namespace setup {
namespace {

namespace winenv = platform::winenv;

// The stored base paths read back through ShiftText; shifting up undoes shifting down.
TEST_F(FtpFilesTest, ShiftTextAndTheCompiledInBasePaths) {
  EXPECT_EQ(ShiftText(ShiftText("download.example/x y/", kShiftUp), kShiftDown), "download.example/x y/");
  EXPECT_EQ(ShiftText("abc", kShiftUp), "def");
  EXPECT_EQ(ShiftText(std::string("\xFE\x01", 2), kShiftUp), std::string("\x01\x04", 2));
  const char* folders[] = {"release/", "daily/", "patch/", "beta1/", "beta2/", "beta3/"};
  for (int v = 0; v < kInstallVersionCount; ++v) {
    EXPECT_EQ(BasePath(v), std::string("download.corvane.invalid/") + folders[v]);
  }
  EXPECT_EQ(BasePath(6), "");
  EXPECT_EQ(BasePath(-1), "");
}

// machine.ini [Download] overrides each base path by its key.
TEST_F(FtpFilesTest, MachineIniOverridesTheBasePaths) {
  const char* keys[] = {"Release", "Daily", "Patch", "Beta1", "Beta2", "Beta3"};
  for (int v = 0; v < kInstallVersionCount; ++v) {
    machine_.SetSetting("Download", keys[v], std::string("mirror.example/") + keys[v] + "/");
  }
  for (int v = 0; v < kInstallVersionCount; ++v) {
    EXPECT_EQ(BasePath(v), std::string("mirror.example/") + keys[v] + "/");
  }
}

// Addresses are https unless the base path says http, which is kept only for a loopback host;
// names are percent-encoded.
TEST_F(FtpFilesTest, DownloadAddresses) {
  EXPECT_EQ(DownloadAddress("mirror.example/rel/", "norlmain.ex_"), "https://mirror.example/rel/norlmain.ex_");
  EXPECT_EQ(DownloadAddress("mirror.example/rel/", "read me #1?.txt"),
            "https://mirror.example/rel/read%20me%20%231%3F.txt");
  EXPECT_EQ(DownloadAddress("mirror.example/rel/", "caf\xE9"), "https://mirror.example/rel/caf%E9");
  EXPECT_EQ(DownloadAddress("HTTPS://mirror.example/rel/", "a"), "HTTPS://mirror.example/rel/a");
  for (const char* loopback : {"http://127.0.0.1:8080/kit/", "http://localhost/kit/", "http://[::1]:81/kit/",
                               "http://127.1.2.3/"}) {
    EXPECT_EQ(DownloadAddress(loopback, "a"), std::string(loopback) + "a");
  }
  EXPECT_THROW(DownloadAddress(BasePath(0), "a"), EDownloadError);  // the placeholder is never asked for
  for (const char* other : {"http://mirror.example/kit/", "http://127.0.0.1.evil.example/", "http://10.0.0.1/",
                            "http://localhost.example/", "http://user@127.0.0.1.example/", "ftp://127.0.0.1/kit/",
                            "http://127.attacker.example/kit/", "http://127.0.0.1x/"}) {
    EXPECT_THROW(DownloadAddress(other, "a"), EDownloadError) << other;
  }
}

// The host is read as libcurl connects to it: a loopback name in the user part, or a name that
// only starts with "127.", is not the host; numeric forms libcurl reads as 127.0.0.0/8 are.
TEST_F(FtpFilesTest, PlainHttpHostIsTheOneConnectedTo) {
  for (const char* other : {"http://localhost:1@192.0.2.2:8080/kit/", "http://[::1]@192.0.2.2:8080/kit/",
                            "http://127.0.0.1@192.0.2.2/kit/", "http://127.attacker.invalid/kit/"}) {
    EXPECT_THROW(DownloadAddress(other, "a"), EDownloadError) << other;
  }
  for (const char* loopback : {"http://127.1/kit/", "http://LOCALHOST:81/kit/", "http://[0:0:0:0:0:0:0:1]/kit/",
                               "http://user@127.0.0.1:81/kit/"}) {
    EXPECT_NO_THROW(DownloadAddress(loopback, "a")) << loopback;
  }
}

// -ftp: the object, Ping and GetFile each refuse with their fatal check; nothing is fetched.
TEST_F(FtpFilesTest, FtpIsRefused) {
  run_.options.ftp = true;
  run_.options.noFatal = true;
  ExpectFatal("FTP Not Supported");
  TFTPFiles files(run_.options, run_.kind);
  ExpectFatal("FTP not supported");
  EXPECT_FALSE(files.Ping("setup.lst"));
  ExpectFatal("FTP Not Supported");
  files.GetFile("a.txt", "C:\\TEMP", 0, false);
  EXPECT_FALSE(winenv::FileExists("C:\\TEMP\\a.txt"));
  EXPECT_EQ(files.Gotten.size(), 0u);
  EXPECT_EQ(script_.Problems(), "");
}

// Over HTTP every file is taken to be on the server, and there is no listing.
TEST_F(FtpFilesTest, PingAndCountOverHttp) {
  TFTPFiles files(run_.options, run_.kind);
  EXPECT_TRUE(files.Ping("anything.dat"));
  EXPECT_EQ(files.GetCount(), -1);
  EXPECT_FALSE(files.Loaded());
  EXPECT_EQ(files.GetDownloadMB(), "0.000");
  EXPECT_TRUE(Logged("TFTPFiles.Create"));
}

// An InstallVersion outside 0 .. 5 is the fatal check "Bad InstallVersion"; a plain-http base
// path on another host is the fatal error naming it, before any connection; a name that is not
// one plain file name is refused. Each fetch fails and leaves no file.
TEST_F(FtpFilesTest, RefusedFetches) {
  run_.options.noFatal = true;
  TFTPFiles files(run_.options, run_.kind);
  run_.kind.version = static_cast<InstallVersion>(6);
  ExpectFatal("Bad InstallVersion");
  EXPECT_THROW(files.GetFile("a.txt", "C:\\TEMP", 0, false), EDownloadError);
  EXPECT_TRUE(Logged("Exception during get: \"Bad InstallVersion\""));

  run_.kind.version = InstallVersion::release;
  machine_.SetSetting("Download", "Release", "http://mirror.example/kit/");
  ExpectFatal("Plain http download refused: http://mirror.example/kit/");
  EXPECT_THROW(files.GetFile("a.txt", "C:\\TEMP", 0, false), EDownloadError);
  EXPECT_FALSE(Logged("Status - Connecting"));

  for (const char* name : {"..\\a.txt", "sub\\a.txt", "a/b", "c:a"}) {
    EXPECT_THROW(files.GetFile(name, "C:\\TEMP", 0, false), EDownloadError) << name;
  }
  EXPECT_FALSE(winenv::FileExists("C:\\TEMP\\a.txt"));
  EXPECT_EQ(script_.Problems(), "");
}

// "setup.exe" is not fetched again only when the download folder holds it with its Size.
TEST_F(FtpFilesTest, SetupExeIsSkippedOnlyWithItsSize) {
  for (const char* name : {"setup.exe", "other.exe"}) {
    InstallFile f;
    f.ExpandedName = f.CompressedName = name;
    f.fDontCompress = true;
    f.Size = 100;
    run_.kit.script.files.push_back(f);
  }
  EXPECT_FALSE(SkipDownload(run_.paths, run_.kit, 0)) << "not in the download folder";
  machine_.WriteFile("C:\\TEMP\\setup.exe", std::string(99, 's'));
  EXPECT_FALSE(SkipDownload(run_.paths, run_.kit, 0)) << "another size";
  machine_.WriteFile("C:\\TEMP\\setup.exe", std::string(100, 's'));
  machine_.WriteFile("C:\\TEMP\\other.exe", std::string(100, 'o'));
  EXPECT_TRUE(SkipDownload(run_.paths, run_.kit, 0));
  EXPECT_FALSE(SkipDownload(run_.paths, run_.kit, 1)) << "only setup.exe";
  run_.kit.script.files[0].CompressedName = "SETUP.EXE";
  EXPECT_FALSE(SkipDownload(run_.paths, run_.kit, 0)) << "the name exactly";
}

// The names asked of the server: SETUP.LST whatever its case, a compressed name in lower case,
// an uncompressed one unchanged, a blank percent-encoded; each file lands in the folder under
// the name it was asked by, and is listed in Gotten.
TEST_F(DownloadTest, NamesAskedOfTheServer) {
  server_.AddFile("/kit/SETUP.LST", "script");
  server_.AddFile("/kit/norlmain.ex_", "program");
  server_.AddFile("/kit/ReadMe.TXT", "notes");
  server_.AddFile("/kit/read me.txt", "blank");
  Serve(server_);
  TFTPFiles files(run_.options, run_.kind);
  files.GetFile("setup.lst", "C:\\TEMP", 0, false);
  files.GetFile("NORLMAIN.EX_", "C:\\TEMP\\", 0, true);
  files.GetFile("ReadMe.TXT", "C:\\TEMP", 0, false);
  files.GetFile("read me.txt", "C:\\TEMP", 0, true);
  server_.Stop();  // the log is complete once the server has stopped
  EXPECT_EQ(Paths(server_), (std::vector<std::string>{"/kit/SETUP.LST", "/kit/norlmain.ex_", "/kit/ReadMe.TXT",
                                                      "/kit/read me.txt"}));
  EXPECT_EQ(server_.Requests()[3].line, "GET /kit/read%20me.txt HTTP/1.1");
  EXPECT_EQ(machine_.ReadFile("C:\\TEMP\\setup.lst"), "script");
  EXPECT_EQ(machine_.ReadFile("C:\\TEMP\\NORLMAIN.EX_"), "program");
  EXPECT_EQ(files.Gotten, (std::vector<std::string>{"C:\\TEMP\\setup.lst", "C:\\TEMP\\NORLMAIN.EX_",
                                                    "C:\\TEMP\\ReadMe.TXT", "C:\\TEMP\\read me.txt"}));
  EXPECT_TRUE(Logged("Downloading \"setup.lst\" to C:\\TEMP"));
  EXPECT_TRUE(Logged("WorkBegin - Reading 6"));
  EXPECT_TRUE(Logged("WorkEnd - Reading"));
}

// Each InstallVersion takes its own base path.
TEST_F(DownloadTest, BasePathOfEachInstallVersion) {
  const char* keys[] = {"Release", "Daily", "Patch", "Beta1", "Beta2", "Beta3"};
  for (const char* key : keys) server_.AddFile(std::string("/") + key + "/a.txt", key);
  ASSERT_TRUE(server_.Start());
  for (const char* key : keys) machine_.SetSetting("Download", key, server_.Url(std::string("/") + key + "/"));
  TFTPFiles files(run_.options, run_.kind);
  for (int v = 0; v < kInstallVersionCount; ++v) {
    run_.kind.version = static_cast<InstallVersion>(v);
    files.GetFile("a.txt", "C:\\TEMP", 0, false);
    EXPECT_EQ(machine_.ReadFile("C:\\TEMP\\a.txt"), keys[v]);
  }
}

// A read-only target is replaced; the date, when given, becomes the file's time; 1 MiB and
// half a MiB make "1.500" MB.
TEST_F(DownloadTest, TargetsTimesAndTotals) {
  server_.AddFile("/kit/big.dat", std::string(1048576, 'b'));
  server_.AddFile("/kit/half.dat", std::string(524288, 'h'));
  Serve(server_);
  machine_.WriteFile("C:\\TEMP\\big.dat", "old");
  ASSERT_EQ(winenv::SetAttributes("C:\\TEMP\\big.dat", winenv::kFileAttributeReadOnly), 0u);
  const TDateTime date = platform::base::EncodeDate(2025, 12, 9) + platform::base::EncodeTime(12, 0, 0, 0);
  TFTPFiles files(run_.options, run_.kind);
  files.GetFile("big.dat", "C:\\TEMP", date, false);
  files.GetFile("half.dat", "C:\\TEMP", 0, false);
  EXPECT_EQ(machine_.ReadFile("C:\\TEMP\\big.dat").size(), 1048576u);
  TDateTime stamped = 0;
  ASSERT_EQ(winenv::GetLastWriteTimeUtc("C:\\TEMP\\big.dat", stamped), 0u);
  EXPECT_NEAR(stamped, date, 0.5 / 86400);
  ASSERT_EQ(winenv::GetLastWriteTimeUtc("C:\\TEMP\\half.dat", stamped), 0u);
  EXPECT_GT(stamped, date + 300);  // the time the file system gave it (now)
  EXPECT_EQ(files.GetDownloadMB(), "1.500");
  EXPECT_EQ(files.FBytes, 1572864);
}

// Failed fetches raise, log the exception and leave no file: an error status (never saved as
// the file), a body cut short, a stall (within the one-second limit), a server that is gone.
TEST_F(DownloadTest, FailedFetchesLeaveNoFile) {
  for (const char* name : {"404.dat", "500.dat", "cut.dat", "stall.dat"}) {
    server_.AddFile(std::string("/kit/") + name, std::string(100000, 'x'));
  }
  server_.SetFault("/kit/404.dat", {.status = 404});
  server_.SetFault("/kit/500.dat", {.status = 500});
  server_.SetFault("/kit/cut.dat", {.truncateAt = 5000});
  server_.SetFault("/kit/stall.dat", {.stall = std::chrono::milliseconds(20000)});
  Serve(server_);
  TFTPFiles files(run_.options, run_.kind);
  for (const char* name : {"404.dat", "500.dat", "cut.dat", "stall.dat", "missing.dat"}) {
    SCOPED_TRACE(name);
    machine_.WriteFile(std::string("C:\\TEMP\\") + name, "earlier copy");
    const auto start = std::chrono::steady_clock::now();
    EXPECT_THROW(files.GetFile(name, "C:\\TEMP", 46000.5, false), EDownloadError);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    EXPECT_FALSE(winenv::FileExists(std::string("C:\\TEMP\\") + name));
  }
  EXPECT_TRUE(files.Gotten.empty());
  const std::vector<std::string> texts = MemoTexts();
  EXPECT_EQ(std::count_if(texts.begin(), texts.end(),
                          [](const std::string& t) { return t.rfind("Exception during get: \"", 0) == 0; }),
            5);
  server_.Stop();
  EXPECT_THROW(files.GetFile("404.dat", "C:\\TEMP", 0, false), EDownloadError);
}

// Only a whole 200 answer is the file: a redirect (never followed) with its page, an empty
// body, a body cut short with no length announced, or one shorter than the caller expects
// fails like an error status and leaves no file.
TEST_F(DownloadTest, OnlyAWholeAnswerIsTheFile) {
  server_.AddFile("/kit/ostwick.dl_", "SZDD packed");
  server_.AddFile("/kit/SETUP.LST", "*files*");
  server_.AddFile("/kit/empty.id", "");
  server_.AddFile("/kit/readme.txt", std::string(500, 'r'));
  server_.AddFile("/kit/short.txt", std::string(250, 's'));
  server_.AddFile("/kit/zero.txt", "");
  server_.SetFault("/kit/ostwick.dl_", {.status = 302});
  server_.SetFault("/kit/SETUP.LST", {.status = 302});
  server_.SetFault("/kit/readme.txt", {.truncateAt = 250, .noLength = true});
  Serve(server_);
  TFTPFiles files(run_.options, run_.kind);
  const struct {
    const char* name;
    int64_t expected;
    const char* why;
  } cases[] = {
      {"ostwick.dl_", -1, "The server answered 302 (redirect refused)"},
      {"setup.lst", -1, "The server answered 302 (redirect refused)"},
      {"empty.id", -1, "The server sent an empty file"},
      {"empty.id", 500, "The server sent an empty file"},
      {"readme.txt", 500, "The server sent 250 of 500 bytes"},
      {"short.txt", 500, "The server sent 250 of 500 bytes"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_THROW(files.GetFile(c.name, "C:\\TEMP", 0, true, c.expected), EDownloadError);
    EXPECT_FALSE(winenv::FileExists(std::string("C:\\TEMP\\") + c.name));
    EXPECT_TRUE(Logged(std::string("Exception during get: \"") + c.why + "\""));
  }
  EXPECT_TRUE(files.Gotten.empty());
  // What the script says is what counts: an empty file the script calls empty is a file.
  files.GetFile("zero.txt", "C:\\TEMP", 0, false, 0);
  EXPECT_TRUE(winenv::FileExists("C:\\TEMP\\zero.txt"));
  server_.SetFault("/kit/readme.txt", {.noLength = true});
  files.GetFile("readme.txt", "C:\\TEMP", 0, false, 500);
  EXPECT_EQ(machine_.ReadFile("C:\\TEMP\\readme.txt"), std::string(500, 'r'));
}

// A transfer is bounded by what the script says: a stored file's Size, a packed one's header
// (its signature, the length it announces and the most that length can take). An answer past
// its bound, with no length announced, stops there: it never fills the disk, and the attempt
// fails leaving no file.
TEST_F(DownloadTest, TransfersStopAtTheirBound) {
  const std::string packed = SzddCompress(std::string(500, 'p'), 'l');
  const std::string otherLength = SzddCompress(std::string(400, 'p'), 'l');
  const std::string flood(4 << 20, 'x');
  server_.AddFile("/kit/readme.txt", flood);
  server_.AddFile("/kit/page.dl_", "<html>Sign in</html>" + flood);
  server_.AddFile("/kit/other.dl_", otherLength);
  server_.AddFile("/kit/long.dl_", packed + flood);
  server_.AddFile("/kit/good.dl_", packed);
  server_.AddFile("/kit/exact.txt", std::string(500, 'e'));
  for (const char* path : {"/kit/readme.txt", "/kit/page.dl_", "/kit/long.dl_"}) server_.SetFault(path, {.noLength = true});
  Serve(server_);
  TFTPFiles files(run_.options, run_.kind);
  const struct {
    const char* name;
    bool packed;
    const char* why;
  } cases[] = {
      {"readme.txt", false, "The server sent more than the 500 bytes expected"},
      {"page.dl_", true, "The server sent a file that is not compressed (no SZDD signature)"},
      {"other.dl_", true, "The server sent a file that expands to 400 bytes, the script says 500"},
      {"long.dl_", true, "The server sent more than the 577 bytes expected"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const int64_t before = files.FBytes;
    EXPECT_THROW(files.GetFile(c.name, "C:\\TEMP", 0, false, 500, c.packed), EDownloadError);
    EXPECT_LE(files.FBytes - before, 577);  // stopped at the bound, not at the end of the flood
    EXPECT_FALSE(winenv::FileExists(std::string("C:\\TEMP\\") + c.name));
    EXPECT_TRUE(Logged(std::string("Exception during get: \"") + c.why + "\"")) << c.why;
  }
  // An answer that announces more than the bound is refused before any of it is written.
  server_.SetFault("/kit/readme.txt", {});
  EXPECT_THROW(files.GetFile("readme.txt", "C:\\TEMP", 0, false, 500), EDownloadError);
  EXPECT_TRUE(Logged("Exception during get: \"The server announced " + std::to_string(flood.size()) +
                     " bytes, more than the 500 expected\""));
  files.GetFile("good.dl_", "C:\\TEMP", 0, false, 500, true);
  EXPECT_EQ(machine_.ReadFile("C:\\TEMP\\good.dl_"), packed);
  files.GetFile("exact.txt", "C:\\TEMP", 0, false, 500);
  EXPECT_EQ(machine_.ReadFile("C:\\TEMP\\exact.txt"), std::string(500, 'e'));
}

// A status line parses only in HTTP's own form; any other line has no status, whatever a
// lenient reader would make of it.
TEST(HttpStatusTest, StatusLines) {
  const struct {
    const char* line;
    int status;
  } cases[] = {
      {"HTTP/1.1 200 OK\r\n", 200},     {"HTTP/1.0 404 Not Found\r\n", 404}, {"HTTP/1.1 200\r\n", 200},
      {"HTTP/2 200 \r\n", 200},         {"HTTP/1.1 100 Continue\n", 100},    {"HTTP/1.1 200 Fine\tand \xE9\r\n", 200},
      {"HTTP/1.x 302\r\n", -1},         {"HTTP/1.1 200OK\r\n", -1},          {"HTTP/1.1  200 OK\r\n", -1},
      {"HTTP/1.1 20 OK\r\n", -1},       {"HTTP/1.1 2000 OK\r\n", -1},        {"HTTP/9.1 200 OK\r\n", -1},
      {"HTTP 200 OK\r\n", -1},          {"http/1.1 200 OK\r\n", -1},         {"HTTP/1.1 200 O\x01K\r\n", -1},
      {"moved\r\n", -1},                {"", -1},
  };
  for (const auto& c : cases) EXPECT_EQ(HttpStatusOf(c.line), c.status) << c.line;
}

// Through a proxy the server is asked for the whole address; the proxy's request line shows it.
TEST_F(DownloadTest, ThroughAProxy) {
  testkit::LoopbackServer proxy;
  proxy.AddFile("/kit/SETUP.LST", "via proxy");
  ASSERT_TRUE(proxy.Start());
  machine_.SetSetting("Download", "Release", "http://127.0.0.1:9/kit/");  // nothing listens there
  TFTPFiles files(run_.options, run_.kind);
  files.SetProxy("127.0.0.1");
  files.SetProxyPort(proxy.Port());
  EXPECT_EQ(files.GetProxy(), "127.0.0.1");
  EXPECT_EQ(files.GetProxyPort(), proxy.Port());
  files.GetFile("setup.lst", "C:\\TEMP", 0, false);
  EXPECT_EQ(machine_.ReadFile("C:\\TEMP\\setup.lst"), "via proxy");
  proxy.Stop();
  ASSERT_EQ(proxy.Requests().size(), 1u);
  EXPECT_EQ(proxy.Requests()[0].line, "GET http://127.0.0.1:9/kit/SETUP.LST HTTP/1.1");
}

// HTTPS: a server certificate the machine does not trust is refused; trusted through
// machine.ini [Download] CAFile, the file comes.
TEST_F(DownloadTest, HttpsChecksTheCertificate) {
  const testkit::TestCertificates certs = testkit::MakeTestCertificates(machine_.Folder() + "/tls");
  ASSERT_FALSE(certs.caFile.empty());
  testkit::LoopbackServer tls({}, {certs.certFile, certs.keyFile});
  tls.AddFile("/kit/a.txt", "secure");
  ASSERT_TRUE(tls.Start());
  machine_.SetSetting("Download", "Release", tls.Url("/kit/"));
  machine_.SetSetting("Download", "CAFile", certs.otherCaFile);
  {
    TFTPFiles files(run_.options, run_.kind);
    EXPECT_THROW(files.GetFile("a.txt", "C:\\TEMP", 0, false), EDownloadError);
    EXPECT_FALSE(winenv::FileExists("C:\\TEMP\\a.txt"));
  }
  machine_.SetSetting("Download", "CAFile", certs.caFile);
  TFTPFiles files(run_.options, run_.kind);
  files.GetFile("a.txt", "C:\\TEMP", 0, false);
  EXPECT_EQ(machine_.ReadFile("C:\\TEMP\\a.txt"), "secure");
}

}  // namespace
}  // namespace setup
