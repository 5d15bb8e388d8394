// File: setup/wizard/internet_install_test.cpp
// An installation over the Internet: the script and the files fetched from a mirror, loaded and
// installed by the engine, and the re-start with a newer setup program.
#include "setup/sources/ftp_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "platform/ui/automatic_driver.h"
#include "platform/ui/message_loop.h"
#include "platform/ui/ui_driver.h"
#include "platform/ui/user_input.h"
#include "platform/winenv/files.h"
#include "setup/core/fatal.h"
#include "setup/core/setup_test_fixture.h"
#include "setup/ui/windows_test_fixture.h"
#include "setup/engine/begin_file_copy.h"
#include "setup/script/file_list.h"
#include "setup/script/setup_script.h"
#include "setup/sources/downloads_test_fixture.h"
#include "setup/ui/windows.h"
#include "setup/wizard/start_up.h"
#include "testkit/loopback_server.h"
#include "testkit/run_program.h"
#include "testkit/test_certificates.h"

namespace setup {
namespace {

namespace winenv = platform::winenv;

// The script over the Internet: fetched into the run's private download folder and loaded; an
// HTML page in its place stops the parse at "<!DOCTYPE"; a failed fetch is the fatal error.
TEST_F(DownloadTest, ScriptOverTheInternet) {
  server_.AddFile("/kit/SETUP.LST", "*pathlist*\r\n\\programs\r\n*endpathlist*\r\n");
  Serve(server_);
  run_.options.internet = true;
  LoadSetupScript(run_.options, run_.paths, run_.kit, run_.outcome, RunScriptSources(sources_, run_.options, run_.paths, run_.kind), RunWindows());
  ASSERT_FALSE(IsTerminating());
  EXPECT_EQ(run_.paths.download.rfind("C:\\TEMP\\setup-dl-", 0), 0u);
  EXPECT_EQ(run_.paths.scriptFile, run_.paths.download + "\\setup.lst");
  ParseSetupScript({run_.options, run_.paths, run_.kit, run_.kind}, run_.wizard, RunWindows());
  EXPECT_EQ(run_.kit.script.paths, std::vector<std::string>{"\\programs"});

  testkit::LoopbackServer html;
  html.AddFile("/kit/SETUP.LST", "<!DOCTYPE html>\r\n<html><body>Sign in to the network</body></html>\r\n",
               "text/html");
  Serve(html);
  RunInForce<RunSources> pageInForce;
  RunState& page = pageInForce.run;
  RunSources& pageSources = pageInForce.held;
  page.paths.temp = "C:\\TEMP\\";
  page.options.internet = true;
  LoadSetupScript(page.options, page.paths, page.kit, page.outcome, RunScriptSources(pageSources, page.options, page.paths, page.kind), RunWindows());
  ExpectFatal("Error downloading setup script: Setup cannot continue. Retry the update later, or contact technical "
              "support for more information.");
  ParseSetupScript({page.options, page.paths, page.kit, page.kind}, page.wizard, RunWindows());
  EXPECT_TRUE(IsTerminating());
  platform::ui::Application().ResetTerminated();

  html.SetFault("/kit/SETUP.LST", {.status = 404});
  RunInForce<RunSources> failedInForce;
  RunState& failed = failedInForce.run;
  RunSources& failedSources = failedInForce.held;
  failed.paths.temp = "C:\\TEMP\\";
  failed.options.internet = true;
  ExpectFatal("Unable to download setup.lst: Setup cannot continue. Retry the update later, or contact technical "
              "support for more information.");
  LoadSetupScript(failed.options, failed.paths, failed.kit, failed.outcome,
                  RunScriptSources(failedSources, failed.options, failed.paths, failed.kind), RunWindows());
  EXPECT_TRUE(failed.kit.scriptLines.empty() || failed.paths.scriptFile.find("setup-dl-") == std::string::npos);
  EXPECT_EQ(script_.Problems(), "");
}

// The copy engine's downloads: files fetched into the download folder and installed from it;
// a file that fails three times comes on the fourth attempt, each retry logged and the client
// re-made; DeleteLoaded removes the folder with its files.
class EngineDownloadTest : public DownloadTest {
protected:
  EngineDownloadTest() {
    UpdateOfOrl();
    run_.options.internet = true;
    run_.kit.script.paths = {"", "\\programs"};
    run_.kit.script.diskCount = 1;
  }
  CopyEngineHooks Hooks() { return RunEngineHooks(sources_, run_.options, run_.paths, run_.kit, run_.kind); }
  void Entry(const std::string& name, const std::string& bytes) {
    InstallFile f;
    f.CompressedName = name;
    f.ExpandedName = name;
    f.fDontCompress = true;
    f.Disk = 1;
    f.Path = 1;
    f.Size = static_cast<int32_t>(bytes.size());
    f.Date = 46000.5;
    run_.kit.script.files.push_back(f);
    server_.AddFile("/kit/" + name, bytes);
  }
};

TEST_F(EngineDownloadTest, RetriesThenInstalls) {
  Entry("ReadMe.txt", "notes");
  Entry("ap.dat", std::string(3000, 'a'));
  server_.SetFault("/kit/ap.dat", {.failFirst = 3});
  Serve(server_);
  PrepareFileList(run_.options, run_.paths, run_.kit, run_.kind, RunWindows());
  EXPECT_TRUE(BeginFileCopy(run_.options, run_.paths, run_.kit, run_.kind, run_.outcome, run_.pconfig, Hooks(), RunWindows()));
  EXPECT_FALSE(IsTerminating());
  EXPECT_EQ(machine_.ReadFile("C:\\Orl\\programs\\ReadMe.txt"), "notes");
  EXPECT_EQ(machine_.ReadFile("C:\\Orl\\programs\\ap.dat"), std::string(3000, 'a'));
  const std::vector<std::string> texts = MemoTexts();
  EXPECT_EQ(std::count(texts.begin(), texts.end(), "Another tedious round of retrying the good 'ole FTP..."), 3);
  EXPECT_EQ(std::count(texts.begin(), texts.end(), "TFTPFiles.Create"), 4);
  EXPECT_TRUE(Logged("Installing " + run_.paths.download + "\\ap.dat to C:\\Orl\\programs\\ap.dat"));
  EXPECT_TRUE(Logged("Downloads finished, total transfer 0.003 MB"));

  const std::string folder = run_.paths.download;
  ASSERT_TRUE(sources_.downloads);
  sources_.downloads->DeleteLoaded(run_.paths);
  EXPECT_FALSE(winenv::DirectoryExists(folder));
  EXPECT_TRUE(run_.paths.download.empty());
  EXPECT_TRUE(Logged("TFTPFiles.DeleteLoaded"));
}

// Eleven failures end the downloads with the fatal error, and BeginFileCopy answers false.
TEST_F(EngineDownloadTest, ElevenFailuresAreFatal) {
  Entry("ap.dat", "data");
  server_.SetFault("/kit/ap.dat", {.status = 500});
  Serve(server_);
  PrepareFileList(run_.options, run_.paths, run_.kit, run_.kind, RunWindows());
  ExpectFatal("Exception during download. Setup cannot continue.");
  EXPECT_FALSE(BeginFileCopy(run_.options, run_.paths, run_.kit, run_.kind, run_.outcome, run_.pconfig, Hooks(), RunWindows()));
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
    RunInForce<RunSources> runInForce;
    RunState& run = runInForce.run;
    RunSources& sources = runInForce.held;
    run.paths.temp = "C:\\TEMP\\";
    run.paths.orlenne = "C:\\Orl";
    run.paths.orlenneSet = run.options.noSpaceCheck = run.options.internet = true;
    run.kind.install = itUpdate;
    run.kit.script.paths = {"", "\\programs"};
    run.kit.script.diskCount = 1;
    InstallFile f;
    f.CompressedName = f.ExpandedName = c.name;
    f.fDontCompress = true;
    f.Disk = 1;
    f.Path = 1;
    f.Size = c.bytes.empty() ? 100 : static_cast<int32_t>(c.bytes.size());
    run.kit.script.files.push_back(f);
    testkit::LoopbackServer server;
    server.AddFile(std::string("/kit/") + c.name, c.bytes);
    server.SetFault(std::string("/kit/") + c.name, c.fault);
    Serve(server);
    PrepareFileList(run.options, run.paths, run.kit, run.kind, RunWindows());
    ExpectFatal("Exception during download. Setup cannot continue.");
    EXPECT_FALSE(BeginFileCopy(run.options, run.paths, run.kit, run.kind, run.outcome, run.pconfig,
                               RunEngineHooks(sources, run.options, run.paths, run.kit, run.kind), RunWindows()));
    server.Stop();
    EXPECT_EQ(server.Requests().size(), 11u);
    EXPECT_FALSE(winenv::FileExists(std::string("C:\\Orl\\programs\\") + c.name));
    EXPECT_EQ(script_.Problems(), "");
    platform::ui::Application().ResetTerminated();
  }
}

// Unattended, a download that failed for good says on standard error which file failed and
// why (the status, a body cut short, a refused redirect, a stall), with the window's text;
// nothing reaches the product folder.
TEST_F(EngineDownloadTest, UnattendedDownloadFaultsTellWhatFailed) {
  const struct {
    const char* name;
    testkit::LoopbackFault fault;
    std::string said;  // what the fatal line on standard error says of the fault
  } cases[] = {
      {"forms.dat", {.status = 404}, "404"},
      {"ostwick.dll", {.status = 302}, "The server answered 302 (redirect refused)"},
      {"readme.txt", {.truncateAt = 250, .noLength = true}, "The server sent 250 of 500 bytes"},
      {"notes.txt", {.truncateAt = 250}, "250"},
      {"norlmain.exe", {.stall = std::chrono::milliseconds(2500)}, "slow"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RunInForce<RunSources> runInForce;
    RunState& run = runInForce.run;
    RunSources& sources = runInForce.held;
    run.paths.temp = "C:\\TEMP\\";
    run.paths.orlenne = "C:\\Orl";
    run.paths.orlenneSet = run.options.noSpaceCheck = run.options.internet = true;
    run.kind.install = itUpdate;
    run.kit.script.paths = {"", "\\programs"};
    run.kit.script.diskCount = 1;
    InstallFile f;
    f.CompressedName = f.ExpandedName = c.name;
    f.fDontCompress = true;
    f.Disk = 1;
    f.Path = 1;
    f.Size = 500;
    run.kit.script.files.push_back(f);
    testkit::LoopbackServer server;
    server.AddFile(std::string("/kit/") + c.name, std::string(500, 'b'));
    server.SetFault(std::string("/kit/") + c.name, c.fault);
    Serve(server);
    std::vector<std::string> said;
    platform::ui::AutomaticDriver automatic([&said](const std::string& line) { said.push_back(line); });
    platform::ui::ScopedUiDriver use(automatic);
    PrepareFileList(run.options, run.paths, run.kit, run.kind, RunWindows());
    EXPECT_FALSE(BeginFileCopy(run.options, run.paths, run.kit, run.kind, run.outcome, run.pconfig,
                               RunEngineHooks(sources, run.options, run.paths, run.kit, run.kind), RunWindows()));
    server.Stop();
    EXPECT_TRUE(Logged("Fatal Error:"));
    EXPECT_TRUE(Logged("Exception during download. Setup cannot continue."));
    const std::string start = std::string("Fatal Error: Exception during download of ") + c.name + ": ";
    const std::string end = ". Setup cannot continue.";
    EXPECT_EQ(std::count_if(said.begin(), said.end(),
                            [&](const std::string& line) {
                              return line.rfind(start, 0) == 0 && line.find(c.said, start.size()) != std::string::npos &&
                                     line.ends_with(end);
                            }),
              1)
        << ::testing::PrintToString(said);
    EXPECT_FALSE(winenv::FileExists(std::string("C:\\Orl\\programs\\") + c.name));
    platform::ui::Application().ResetTerminated();
  }
}

// The re-start: a newer setup program fetched and started with this run's parameters, each
// passed whole, "-internet" as "-internet2"; this run ends.
TEST_F(DownloadTest, RespawnStartsTheNewSetup) {
  const std::string record = machine_.Folder() + "/respawn-args.txt";
  server_.AddFile("/kit/setup.exe", testkit::ArgsRecorderScript(record));
  Serve(server_);
  run_.options.paramStr = {"C:\\Kit\\setup.exe", "-Internet", "-source=C:\\My Kit", "-nostop"};
  run_.options.internet = run_.options.internetRespawn = true;
  RespawnFromInternet(sources_.downloads);
  EXPECT_TRUE(IsTerminating());
  EXPECT_EQ(testkit::AwaitRecordedArgs(record), "-internet2\n-source=C:\\My Kit\n-nostop\n");
  const std::vector<std::string> texts = MemoTexts();
  const auto line = std::find_if(texts.begin(), texts.end(),
                                 [](const std::string& t) { return t.rfind("Respawning setup \"C:\\TEMP\\setup-dl-", 0) == 0; });
  ASSERT_NE(line, texts.end());
  EXPECT_TRUE(line->ends_with("\\setup.exe -internet2 \"-source=C:\\My Kit\" -nostop\"")) << *line;
  EXPECT_TRUE(run_.paths.download.empty());  // handed over to the new instance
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
      RunInForce<RunSources> runInForce;
      RunState& run = runInForce.run;
      RunSources& sources = runInForce.held;
      run.paths.temp = "C:\\TEMP\\";
      run.options.paramStr = {folder + "\\setup.exe", "-internet2"};
      run.options.internet = true;
      AdoptRespawnFolder(SetupRun().options, SetupRun().paths);
      EXPECT_EQ(run.paths.download, folder);
      EXPECT_TRUE(Logged("Download folder " + folder + " taken over from the instance that started this one"));
      if (atFinish) {
        RunFTPFiles(sources.downloads, run.options, run.kind).DeleteLoaded(run.paths);
        EXPECT_FALSE(winenv::PathExists(folder));
      }
    }
    EXPECT_FALSE(winenv::PathExists(folder));
  }
  for (const std::string& program : {std::string("D:\\Kit\\setup.exe"), std::string("C:\\TEMP\\setup-dl-xyz\\setup.exe"),
                                    std::string("C:\\Other\\setup-dl-0123456789abcdef\\setup.exe")}) {
    machine_.WriteFile(program, "program");
    RunInForce<> runInForce;
    RunState& run = runInForce.run;
    run.paths.temp = "C:\\TEMP\\";
    run.options.paramStr = {program, "-internet2"};
    run.options.internet = true;
    AdoptRespawnFolder(SetupRun().options, SetupRun().paths);
    EXPECT_TRUE(run.paths.download.empty()) << program;
  }
  EXPECT_TRUE(winenv::FileExists("D:\\Kit\\setup.exe"));
}

// A new setup program the machine cannot run (a portal's page served in its place): the fatal
// error names the downloaded file in the system's text ("... is not a valid Win32 application.").
TEST_F(DownloadTest, RespawnOfAFileThatIsNoProgram) {
  server_.AddFile("/kit/setup.exe", "<html><body>Sign in to the network</body></html>\n");
  Serve(server_);
  run_.options.paramStr = {"C:\\Kit\\setup.exe", "-internet"};
  run_.options.internet = true;
  std::string message;
  script_.ExpectForm("Fatal Error", [&message](platform::ui::TForm& form) {
    message = platform::ui::FindControl(form, "lblMessage").Caption();
    platform::ui::UserClick(form, "BitBtn1");
  });
  RespawnFromInternet(sources_.downloads);
  EXPECT_TRUE(IsTerminating());
  EXPECT_EQ(message, "Unable to start setup.exe: " + run_.paths.download + "\\setup.exe is not a valid Win32 application.");
  EXPECT_EQ(script_.Problems(), "");
  platform::ui::Application().ResetTerminated();
}

// A beta: the warning declined ends the run with its note; nothing is fetched.
TEST_F(DownloadTest, RespawnBetaDeclined) {
  server_.AddFile("/beta/setup.exe", "#!/bin/sh\n");
  ASSERT_TRUE(server_.Start());
  machine_.SetSetting("Download", "Beta2", server_.Url("/beta/"));
  run_.kind.version = InstallVersion::beta2;
  script_.ExpectForm("Beta Software Warning", [](platform::ui::TForm& form) { platform::ui::UserClick(form, "btnCancel"); });
  RespawnFromInternet(sources_.downloads);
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
  RespawnFromInternet(sources_.downloads);
  EXPECT_TRUE(IsTerminating());
  EXPECT_FALSE(Logged("Respawning setup"));
  EXPECT_EQ(script_.Problems(), "");
  platform::ui::Application().ResetTerminated();
}

}  // namespace
}  // namespace setup
