// File: setup/sources/downloads_test_fixture.h
// The download tests' fixtures: FtpFilesTest, a run with its temporary folder C:\TEMP, and
// DownloadTest, the same with a loopback mirror of the download server. Tests only.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "setup/core/setup_test_fixture.h"
#include "setup/ui/windows_test_fixture.h"
#include "setup/sources/run_sources.h"
#include "testkit/loopback_server.h"

namespace setup {

class FtpFilesTest : public SetupWindowsTest {
protected:
  FtpFilesTest() {
    run_.paths.temp = "C:\\TEMP\\";
    machine_.WriteFile("C:\\TEMP\\keep", "");
  }
  RunSources sources_;  // the payload and downloads of the fixture's run
};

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

}  // namespace setup
