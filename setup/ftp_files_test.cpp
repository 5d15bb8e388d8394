// File: setup/ftp_files_test.cpp
#include "setup/ftp_files.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "platform/ui/user_input.h"
#include "platform/winenv/files.h"
#include "setup/begin_file_copy.h"
#include "setup/fatal.h"
#include "setup/file_list.h"
#include "setup/setup_script.h"
#include "setup/setup_test_fixture.h"
#include "setup/start_up.h"
#include "setup/view_script_form.h"
#include "setup/windows.h"
#include "testkit/loopback_server.h"
#include "testkit/test_certificates.h"

namespace setup {
namespace {

namespace winenv = platform::winenv;

class FtpFilesTest : public SetupTest {
protected:
  FtpFilesTest() {
    run_.strTempPath = "C:\\TEMP\\";
    machine_.WriteFile("C:\\TEMP\\keep", "");
  }
};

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
  run_.G_fFTP = true;
  run_.G_fNoFatal = true;
  ExpectFatal("FTP Not Supported");
  TFTPFiles files;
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
  TFTPFiles files;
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
  run_.G_fNoFatal = true;
  TFTPFiles files;
  run_.InstallVersion = 6;
  ExpectFatal("Bad InstallVersion");
  EXPECT_THROW(files.GetFile("a.txt", "C:\\TEMP", 0, false), EDownloadError);
  EXPECT_TRUE(Logged("Exception during get: \"Bad InstallVersion\""));

  run_.InstallVersion = 0;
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

// A loopback mirror of the download server: the release base path is its folder /kit/, and a
// stall fails after one second.
class DownloadTest : public FtpFilesTest {
protected:
  DownloadTest() { machine_.SetSetting("Download", "StallSeconds", "1"); }
  void Serve(testkit::LoopbackServer& server) {
    ASSERT_TRUE(server.Start());
    machine_.SetSetting("Download", "Release", server.Url("/kit/"));
  }
  std::vector<std::string> Paths(const testkit::LoopbackServer& server) const {
    std::vector<std::string> paths;
    for (const testkit::LoopbackRequest& r : server.Requests()) paths.push_back(r.path);
    return paths;
  }
  testkit::LoopbackServer server_;
};

// The names asked of the server: SETUP.LST whatever its case, a compressed name in lower case,
// an uncompressed one unchanged, a blank percent-encoded; each file lands in the folder under
// the name it was asked by, and is listed in Gotten.
TEST_F(DownloadTest, NamesAskedOfTheServer) {
  server_.AddFile("/kit/SETUP.LST", "script");
  server_.AddFile("/kit/norlmain.ex_", "program");
  server_.AddFile("/kit/ReadMe.TXT", "notes");
  server_.AddFile("/kit/read me.txt", "blank");
  Serve(server_);
  TFTPFiles files;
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
  TFTPFiles files;
  for (int v = 0; v < kInstallVersionCount; ++v) {
    run_.InstallVersion = v;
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
  TFTPFiles files;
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
  TFTPFiles files;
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
  TFTPFiles files;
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

// Through a proxy the server is asked for the whole address; the proxy's request line shows it.
TEST_F(DownloadTest, ThroughAProxy) {
  testkit::LoopbackServer proxy;
  proxy.AddFile("/kit/SETUP.LST", "via proxy");
  ASSERT_TRUE(proxy.Start());
  machine_.SetSetting("Download", "Release", "http://127.0.0.1:9/kit/");  // nothing listens there
  TFTPFiles files;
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
    TFTPFiles files;
    EXPECT_THROW(files.GetFile("a.txt", "C:\\TEMP", 0, false), EDownloadError);
    EXPECT_FALSE(winenv::FileExists("C:\\TEMP\\a.txt"));
  }
  machine_.SetSetting("Download", "CAFile", certs.caFile);
  TFTPFiles files;
  files.GetFile("a.txt", "C:\\TEMP", 0, false);
  EXPECT_EQ(machine_.ReadFile("C:\\TEMP\\a.txt"), "secure");
}

// The script over the Internet: fetched into the run's private download folder and loaded; an
// HTML page in its place stops the parse at "<!DOCTYPE"; a failed fetch is the fatal error.
TEST_F(DownloadTest, ScriptOverTheInternet) {
  server_.AddFile("/kit/SETUP.LST", "*pathlist*\r\n\\programs\r\n*endpathlist*\r\n");
  Serve(server_);
  run_.G_fInternet = true;
  LoadSetupScript();
  ASSERT_FALSE(IsTerminating());
  EXPECT_EQ(run_.strDownloadPath.rfind("C:\\TEMP\\setup-dl-", 0), 0u);
  EXPECT_EQ(run_.strScriptFile, run_.strDownloadPath + "\\setup.lst");
  ParseSetupScript();
  EXPECT_EQ(run_.script.paths, std::vector<std::string>{"\\programs"});

  testkit::LoopbackServer html;
  html.AddFile("/kit/SETUP.LST", "<!DOCTYPE html>\r\n<html><body>Sign in to the network</body></html>\r\n",
               "text/html");
  Serve(html);
  RunState page;
  ScopedSetupRun usePage(page);
  page.strTempPath = "C:\\TEMP\\";
  page.G_fInternet = true;
  LoadSetupScript();
  ExpectFatal("Error downloading setup script: Setup cannot continue. Retry the update later, or contact technical "
              "support for more information.");
  ParseSetupScript();
  EXPECT_TRUE(IsTerminating());
  platform::ui::Application().ResetTerminated();

  html.SetFault("/kit/SETUP.LST", {.status = 404});
  RunState failed;
  ScopedSetupRun useFailed(failed);
  failed.strTempPath = "C:\\TEMP\\";
  failed.G_fInternet = true;
  ExpectFatal("Unable to download setup.lst: Setup cannot continue. Retry the update later, or contact technical "
              "support for more information.");
  LoadSetupScript();
  EXPECT_TRUE(ViewScriptWindow().Script.empty() || failed.strScriptFile.find("setup-dl-") == std::string::npos);
  EXPECT_EQ(script_.Problems(), "");
}

// The copy engine's downloads: files fetched into the download folder and installed from it;
// a file that fails three times comes on the fourth attempt, each retry logged and the client
// re-made; DeleteLoaded removes the folder with its files.
class EngineDownloadTest : public DownloadTest {
protected:
  EngineDownloadTest() {
    run_.strOrlennePath = "C:\\Orl";
    run_.G_fOrlennePathSet = true;
    run_.G_fNoSpaceCheck = true;
    run_.G_fInternet = true;
    run_.InstallType = itUpdate;
    run_.script.paths = {"", "\\programs"};
    run_.script.diskCount = 1;
    machine_.WriteFile("C:\\Orl\\keep", "");
  }
  void Entry(const std::string& name, const std::string& bytes) {
    InstallFile f;
    f.CompressedName = name;
    f.ExpandedName = name;
    f.fDontCompress = true;
    f.Disk = 1;
    f.Path = 1;
    f.Size = static_cast<int32_t>(bytes.size());
    f.Date = 46000.5;
    run_.script.files.push_back(f);
    server_.AddFile("/kit/" + name, bytes);
  }
};

TEST_F(EngineDownloadTest, RetriesThenInstalls) {
  Entry("ReadMe.txt", "notes");
  Entry("ap.dat", std::string(3000, 'a'));
  server_.SetFault("/kit/ap.dat", {.failFirst = 3});
  Serve(server_);
  PrepareFileList();
  EXPECT_TRUE(BeginFileCopy());
  EXPECT_FALSE(IsTerminating());
  EXPECT_EQ(machine_.ReadFile("C:\\Orl\\programs\\ReadMe.txt"), "notes");
  EXPECT_EQ(machine_.ReadFile("C:\\Orl\\programs\\ap.dat"), std::string(3000, 'a'));
  const std::vector<std::string> texts = MemoTexts();
  EXPECT_EQ(std::count(texts.begin(), texts.end(), "Another tedious round of retrying the good 'ole FTP..."), 3);
  EXPECT_EQ(std::count(texts.begin(), texts.end(), "TFTPFiles.Create"), 4);
  EXPECT_TRUE(Logged("Installing " + run_.strDownloadPath + "\\ap.dat to C:\\Orl\\programs\\ap.dat"));
  EXPECT_TRUE(Logged("Downloads finished, total transfer 0.003 MB"));

  const std::string folder = run_.strDownloadPath;
  ASSERT_TRUE(run_.FTPFiles);
  run_.FTPFiles->DeleteLoaded();
  EXPECT_FALSE(winenv::DirectoryExists(folder));
  EXPECT_TRUE(run_.strDownloadPath.empty());
  EXPECT_TRUE(Logged("TFTPFiles.DeleteLoaded"));
}

// Eleven failures end the downloads with the fatal error, and BeginFileCopy answers false.
TEST_F(EngineDownloadTest, ElevenFailuresAreFatal) {
  Entry("ap.dat", "data");
  server_.SetFault("/kit/ap.dat", {.status = 500});
  Serve(server_);
  PrepareFileList();
  ExpectFatal("Exception during download. Setup cannot continue.");
  EXPECT_FALSE(BeginFileCopy());
  server_.Stop();
  EXPECT_EQ(server_.Requests().size(), 11u);
  EXPECT_FALSE(winenv::FileExists("C:\\Orl\\programs\\ap.dat"));
  EXPECT_EQ(script_.Problems(), "");
}

// The engine's downloads of the seen faults: a mirror answering 302 with its page, a body cut
// short without a length, an empty body. Each is a failed download, retried to the end, and
// nothing reaches the product folder.
TEST_F(EngineDownloadTest, WrongAnswersAreFailedDownloads) {
  const struct {
    const char* name;
    testkit::LoopbackFault fault;
    std::string bytes;
  } cases[] = {
      {"ostwick.dll", {.status = 302}, "dll"},
      {"readme.txt", {.truncateAt = 250, .noLength = true}, std::string(500, 'r')},
      {"cobwright.identity", {}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RunState run;
    ScopedSetupRun use(run);
    run.strTempPath = "C:\\TEMP\\";
    run.strOrlennePath = "C:\\Orl";
    run.G_fOrlennePathSet = run.G_fNoSpaceCheck = run.G_fInternet = true;
    run.InstallType = itUpdate;
    run.script.paths = {"", "\\programs"};
    run.script.diskCount = 1;
    InstallFile f;
    f.CompressedName = f.ExpandedName = c.name;
    f.fDontCompress = true;
    f.Disk = 1;
    f.Path = 1;
    f.Size = c.bytes.empty() ? 100 : static_cast<int32_t>(c.bytes.size());
    run.script.files.push_back(f);
    testkit::LoopbackServer server;
    server.AddFile(std::string("/kit/") + c.name, c.bytes);
    server.SetFault(std::string("/kit/") + c.name, c.fault);
    Serve(server);
    PrepareFileList();
    ExpectFatal("Exception during download. Setup cannot continue.");
    EXPECT_FALSE(BeginFileCopy());
    server.Stop();
    EXPECT_EQ(server.Requests().size(), 11u);
    EXPECT_FALSE(winenv::FileExists(std::string("C:\\Orl\\programs\\") + c.name));
    EXPECT_EQ(script_.Problems(), "");
    platform::ui::Application().ResetTerminated();
  }
}

// The re-start: a newer setup program fetched and started with this run's parameters, each
// passed whole, "-internet" as "-internet2"; this run ends.
TEST_F(DownloadTest, RespawnStartsTheNewSetup) {
  const std::string record = machine_.Folder() + "/respawn-args.txt";
  server_.AddFile("/kit/setup.exe", "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + record + "'\n");
  Serve(server_);
  run_.ParamStr = {"C:\\Kit\\setup.exe", "-Internet", "-source=C:\\My Kit", "-nostop"};
  run_.G_fInternet = run_.G_fInternetRespawn = true;
  RespawnFromInternet();
  EXPECT_TRUE(IsTerminating());
  for (int i = 0; i < 500 && !std::filesystem::exists(record); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  std::string args;
  if (FILE* f = std::fopen(record.c_str(), "rb")) {
    char buffer[512];
    args.assign(buffer, std::fread(buffer, 1, sizeof buffer, f));
    std::fclose(f);
  }
  EXPECT_EQ(args, "-internet2\n-source=C:\\My Kit\n-nostop\n");
  const std::vector<std::string> texts = MemoTexts();
  const auto line = std::find_if(texts.begin(), texts.end(),
                                 [](const std::string& t) { return t.rfind("Respawning setup \"C:\\TEMP\\setup-dl-", 0) == 0; });
  ASSERT_NE(line, texts.end());
  EXPECT_TRUE(line->ends_with("\\setup.exe -internet2 \"-source=C:\\My Kit\" -nostop\"")) << *line;
  EXPECT_TRUE(run_.strDownloadPath.empty());  // handed over to the new instance
  platform::ui::Application().ResetTerminated();
}

// The instance a re-start began runs from the first instance's download folder: it takes that
// folder over, and Finish (DeleteLoaded) or the end of the run removes it with setup.exe and
// SETUP.LST. A program in any other folder takes nothing over.
TEST_F(DownloadTest, RestartedInstanceRemovesTheFirstOnesFolder) {
  const std::string folder = "C:\\TEMP\\setup-dl-0123456789abcdef";
  for (bool atFinish : {true, false}) {
    SCOPED_TRACE(atFinish ? "Finish" : "end of the run");
    machine_.WriteFile(folder + "\\setup.exe", "program");
    machine_.WriteFile(folder + "\\SETUP.LST", "script");
    {
      RunState run;
      ScopedSetupRun use(run);
      run.strTempPath = "C:\\TEMP\\";
      run.ParamStr = {folder + "\\setup.exe", "-internet2"};
      run.G_fInternet = true;
      AdoptRespawnFolder();
      EXPECT_EQ(run.strDownloadPath, folder);
      EXPECT_TRUE(Logged("Download folder " + folder + " taken over from the instance that started this one"));
      if (atFinish) {
        RunFTPFiles().DeleteLoaded();
        EXPECT_FALSE(winenv::PathExists(folder));
      }
    }
    EXPECT_FALSE(winenv::PathExists(folder));
  }
  for (const std::string& program : {std::string("D:\\Kit\\setup.exe"), std::string("C:\\TEMP\\setup-dl-xyz\\setup.exe"),
                                    std::string("C:\\Other\\setup-dl-0123456789abcdef\\setup.exe")}) {
    machine_.WriteFile(program, "program");
    RunState run;
    ScopedSetupRun use(run);
    run.strTempPath = "C:\\TEMP\\";
    run.ParamStr = {program, "-internet2"};
    run.G_fInternet = true;
    AdoptRespawnFolder();
    EXPECT_TRUE(run.strDownloadPath.empty()) << program;
  }
  EXPECT_TRUE(winenv::FileExists("D:\\Kit\\setup.exe"));
}

// A beta: the warning declined ends the run with its note; nothing is fetched.
TEST_F(DownloadTest, RespawnBetaDeclined) {
  server_.AddFile("/beta/setup.exe", "#!/bin/sh\n");
  ASSERT_TRUE(server_.Start());
  machine_.SetSetting("Download", "Beta2", server_.Url("/beta/"));
  run_.InstallVersion = 4;
  script_.ExpectForm("Beta Software Warning", [](platform::ui::TForm& form) { platform::ui::UserClick(form, "btnCancel"); });
  RespawnFromInternet();
  EXPECT_TRUE(IsTerminating());
  EXPECT_TRUE(Logged("Warning user about installing beta version"));
  EXPECT_TRUE(Logged("User declined to install beta version, exiting"));
  EXPECT_TRUE(server_.Requests().empty());
  EXPECT_EQ(script_.Problems(), "");
  platform::ui::Application().ResetTerminated();
}

// A failed download of the new setup program is the fatal error.
TEST_F(DownloadTest, RespawnDownloadFails) {
  Serve(server_);
  ExpectFatal("Unable to download setup.exe: Setup cannot continue. Retry the update later, or contact technical "
              "support for more information.");
  RespawnFromInternet();
  EXPECT_TRUE(IsTerminating());
  EXPECT_FALSE(Logged("Respawning setup"));
  EXPECT_EQ(script_.Problems(), "");
  platform::ui::Application().ResetTerminated();
}

}  // namespace
}  // namespace setup
