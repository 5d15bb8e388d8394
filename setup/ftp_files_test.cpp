// File: setup/ftp_files_test.cpp
#include "setup/ftp_files.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/winenv/files.h"
#include "setup/fatal.h"
#include "setup/setup_test_fixture.h"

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
  for (const char* other : {"http://mirror.example/kit/", "http://127.0.0.1.evil.example/", "http://10.0.0.1/",
                            "http://localhost.example/", "http://user@127.0.0.1.example/"}) {
    EXPECT_THROW(DownloadAddress(other, "a"), EDownloadError) << other;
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

}  // namespace
}  // namespace setup
