// File: setup/kit/kit_test.cpp
#include "setup/kit/kit.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "platform/base/datetime.h"
#include "platform/winenv/files.h"
#include "platform/winenv/win_error.h"
#include "setup/core/fatal.h"
#include "setup/core/setup_test_fixture.h"
#include "setup/ui/windows_test_fixture.h"
#include "setup/engine/begin_file_copy.h"
#include "setup/engine/copy_steps.h"
#include "setup/script/file_list.h"
#include "setup/script/setup_script.h"
#include "setup/sources/packed_exe.h"
#include "setup/sources/szdd.h"
#include "testkit/run_program.h"

namespace setup::kit {
namespace {

namespace winenv = platform::winenv;

std::string RandomBytes(size_t size, unsigned seed) {
  std::mt19937 gen(seed);
  std::string bytes(size, '\0');
  for (char& c : bytes) c = static_cast<char>(gen() & 0xFF);
  return bytes;
}

class SetupKitTest : public SetupWindowsTest {
protected:
  std::string Host(const std::string& winPath) const { return machine_.HostPath(winPath); }
  RunSources sources_;  // the payload and downloads of the fixture's run
};

TEST_F(SetupKitTest, CompressWritesSzddAndItsFilesLine) {
  const std::string text = [] {
    std::string t;
    while (t.size() < 30000) t += "Renewal notice for policy " + std::to_string(t.size() % 97) + "\r\n";
    return t;
  }();
  for (const std::string& bytes : {text, RandomBytes(5000, 7), std::string()}) {
    machine_.WriteFile("C:\\src\\ap.exe", bytes);
    machine_.WriteFile("C:\\kit\\keep", "");
    const testkit::ProgramRun run = testkit::RunProgram(
        "setupkit", {"compress", Host("C:\\src\\ap.exe"), Host("C:\\kit\\ap.ex_"), "--disk=2", "--path=1", "--flags=r"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::string packed = machine_.ReadFile("C:\\kit\\ap.ex_");
    std::string back;
    ASSERT_EQ(SzddExpand(packed, back), SzddStatus::kOk);
    EXPECT_EQ(back, bytes);
    EXPECT_EQ(packed[9], 'e');
    const std::string prefix = "ap.ex_,2,1," + std::to_string(bytes.size()) + ",";
    EXPECT_EQ(run.out.substr(0, prefix.size()), prefix);
    EXPECT_EQ(run.out.substr(prefix.size() + 14), ",r,ap.exe\n");
    if (bytes == text) {
      EXPECT_LT(packed.size(), text.size() / 2);  // real matches
    }
  }
}

// A kit file's date is the source file's moment as the machine's local time (not the host's):
// in Chicago six hours behind UTC in winter, five in summer.
TEST_F(SetupKitTest, KitDatesAreTheMachinesLocalTime) {
  using platform::base::EncodeDate;
  machine_.SetSetting("Machine", "TimeZone", "America/Chicago");
  machine_.WriteFile("C:\\kit\\keep", "");
  const struct {
    platform::base::TDateTime utc, local;
  } cases[] = {{EncodeDate(2026, 1, 15) + 0.75, EncodeDate(2026, 1, 15) + 0.5},
               {EncodeDate(2026, 7, 1) + 17.0 / 24, EncodeDate(2026, 7, 1) + 0.5}};
  for (const auto& c : cases) {
    machine_.WriteFile("C:\\src\\ap.exe", "program");
    ASSERT_EQ(winenv::SetFileTimesUtc("C:\\src\\ap.exe", c.utc), 0u);
    KitFileLine line;
    ASSERT_EQ(CompressKitFile(Host("C:\\src\\ap.exe"), Host("C:\\kit\\ap.ex_"), line), 0u);
    EXPECT_NEAR(line.date, c.local, 0.5 / 86400) << platform::base::DateTimeToStr(c.utc);
  }
}

TEST_F(SetupKitTest, SplitCutsPartsAndPrintsTheirLines) {
  const std::string bytes = RandomBytes(25000, 3);
  machine_.WriteFile("C:\\src\\big.dat", bytes);
  machine_.WriteFile("C:\\kit\\keep", "");
  const testkit::ProgramRun run = testkit::RunProgram(
      "setupkit", {"split", Host("C:\\src\\big.dat"), "10000", Host("C:\\kit"), "--per-disk=2", "--flags=r"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(machine_.ReadFile("C:\\kit\\big.001") + machine_.ReadFile("C:\\kit\\big.002") +
                machine_.ReadFile("C:\\kit\\big.003"),
            bytes);
  std::vector<std::string> lines;
  for (size_t start = 0, end; (end = run.out.find('\n', start)) != std::string::npos; start = end + 1)
    lines.push_back(run.out.substr(start, end - start));
  ASSERT_EQ(lines.size(), 3u);
  auto withoutDate = [](const std::string& line) {
    const size_t fourth = line.find(',', line.find(',', line.find(',', line.find(',') + 1) + 1) + 1);
    return line.substr(0, fourth) + line.substr(fourth + 15);
  };
  EXPECT_EQ(withoutDate(lines[0]), "big.001:1,1,0,10000,ru,big.dat");
  EXPECT_EQ(withoutDate(lines[1]), "big.002:2,1,0,10000,ru,big.002");
  EXPECT_EQ(withoutDate(lines[2]), "big.003:3,2,0,5000,ru,big.003");
}

TEST_F(SetupKitTest, BadCommandLinesAndMissingInput) {
  const std::vector<std::vector<std::string>> bad = {
      {}, {"compress", "a"}, {"split", "a", "0", "b"}, {"split", "a", "x", "b"}, {"compress", "a", "b", "--disk=0"},
      {"compress", "a", "b", "--colour=red"}};
  for (const auto& args : bad) EXPECT_EQ(testkit::RunProgram("setupkit", args).exitCode, 2);
  const std::string folder = machine_.Folder();
  const testkit::ProgramRun missing = testkit::RunProgram("setupkit", {"compress", folder + "/none.exe", folder + "/none.ex_"});
  EXPECT_EQ(missing.exitCode, 1);
  EXPECT_NE(missing.err.find("none.exe"), std::string::npos);
}

// setupkit append writes a copy of the program with the files appended, the program its first
// entry, and the installer's reader finds each of them; names that are not plain are refused.
TEST_F(SetupKitTest, AppendWritesAOneFileDistribution) {
  machine_.WriteFile("C:\\Src\\prog", "\x7F" "ELF the program");
  machine_.WriteFile("C:\\Src\\setup.lst", "*files*\r\n*endfiles*\r\n");
  machine_.WriteFile("C:\\Src\\ap.ex_", RandomBytes(9000, 3));
  const std::string out = Host("C:\\Out") + "/setup.exe";
  machine_.WriteFile("C:\\Out\\keep", "");
  const testkit::ProgramRun run = testkit::RunProgram(
      "setupkit", {"append", Host("C:\\Src\\prog"), out, Host("C:\\Src\\setup.lst"), Host("C:\\Src\\ap.ex_")});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  TPackedFileList list;
  ASSERT_EQ(list.LoadFile(out), "");
  ASSERT_EQ(list.GetCount(), 3);
  EXPECT_EQ(list.GetPackedFile(0).FileName(), "setup.exe");
  EXPECT_EQ(list.GetPackedFile(0).Length(), 16);
  machine_.WriteFile("C:\\Back\\keep", "");
  list.Find("AP.EX_")->Restore("C:\\Back");
  EXPECT_EQ(machine_.ReadFile("C:\\Back\\ap.ex_"), RandomBytes(9000, 3));
  EXPECT_EQ(machine_.ReadFile("C:\\Out\\setup.exe").substr(0, 16), "\x7F" "ELF the program");

  const std::string colon = Host("C:\\Src") + "/a:b";  // a host name Windows would refuse
  ASSERT_EQ(platform::winenv::HostWriteFileAtomic(colon, "x"), 0u);
  // A name a kit cannot carry is a refused argument (2); two files of one name fail (1).
  EXPECT_EQ(testkit::RunProgram("setupkit", {"append", Host("C:\\Src\\prog"), out, colon}).exitCode, 2);
  EXPECT_EQ(testkit::RunProgram("setupkit", {"append", Host("C:\\Src\\prog"), out, Host("C:\\Src\\ap.ex_"),
                                             Host("C:\\Src\\AP.EX_")})
                .exitCode,
            1);
  EXPECT_EQ(list.LoadFile(out), "");  // the refused runs left the earlier output alone
  EXPECT_EQ(list.GetCount(), 3);
}

// A kit made by SplitKitFile and installed part by part joins back into the original file.
TEST_F(SetupKitTest, SplitPartsJoinBack) {
  const std::string bytes = RandomBytes(40000, 11);
  machine_.WriteFile("C:\\src\\big.dat", bytes);
  machine_.WriteFile("C:\\Orl\\programs\\keep", "");
  SplitOptions options;
  options.partSize = 16384;
  options.path = 1;
  std::vector<KitFileLine> lines;
  ASSERT_EQ(SplitKitFile(Host("C:\\src\\big.dat"), Host("C:\\Orl\\programs"), options, lines), 0u);
  ASSERT_EQ(lines.size(), 3u);
  run_.paths.orlenne = "C:\\Orl";
  run_.kit.script.paths = {"", "\\programs"};
  for (const KitFileLine& line : lines) {
    InstallFile f;
    f.ExpandedName = line.expandedName;
    f.ChunkNumber = line.chunkNumber;
    f.Path = line.path;
    f.Size = static_cast<int32_t>(line.size);
    f.Date = line.date;
    run_.kit.script.files.push_back(f);
  }
  ASSERT_EQ(winenv::MoveFileTo("C:\\Orl\\programs\\big.001", "C:\\Orl\\programs\\big.@@@"), 0u);
  DechunkFile(run_.options, run_.paths, run_.kit, 0);
  EXPECT_EQ(machine_.ReadFile("C:\\Orl\\programs\\big.dat"), bytes);
  EXPECT_FALSE(winenv::FileExists("C:\\Orl\\programs\\big.002"));
}

// A split whose part names would collide with the joined file's (splitting "a.002": part 2
// would be named as the file itself) is refused before any part is written.
TEST_F(SetupKitTest, SplitRefusesAPartNamedAsTheJoinedFile) {
  machine_.WriteFile("C:\\src\\a.002", RandomBytes(3000, 2));
  SplitOptions options;
  options.partSize = 1000;
  std::vector<KitFileLine> lines;
  EXPECT_EQ(SplitKitFile(Host("C:\\src\\a.002"), Host("C:\\src"), options, lines), winenv::kErrorInvalidParameter);
  EXPECT_EQ(machine_.ReadFile("C:\\src\\a.002"), RandomBytes(3000, 2));
  EXPECT_FALSE(winenv::FileExists("C:\\src\\a.001"));
  EXPECT_EQ(testkit::RunProgram("setupkit", {"split", Host("C:\\src\\a.002"), "1000", Host("C:\\src")}).exitCode, 1);
  EXPECT_EQ(machine_.ReadFile("C:\\src\\a.002"), RandomBytes(3000, 2));
}

// A kit built with setupkit (compressed files, a split file over two disks, its setup.lst
// from the printed lines) installs whole; a second run with the same kit installs nothing.
TEST_F(SetupKitTest, KitInstallsAndASecondRunInstallsNothing) {
  const std::string program = RandomBytes(3000, 5) + std::string(20000, 'z');
  const std::string big = RandomBytes(30000, 9);
  machine_.WriteFile("C:\\src\\ap.exe", program);
  machine_.WriteFile("C:\\src\\big.dat", big);
  machine_.WriteFile("D:\\kit\\disk1\\keep", "");
  machine_.WriteFile("D:\\kit\\disk2\\keep", "");
  std::string lines;
  testkit::ProgramRun made = testkit::RunProgram(
      "setupkit", {"compress", Host("C:\\src\\ap.exe"), Host("D:\\kit\\disk1\\ap.ex_"), "--path=1", "--flags=r"});
  ASSERT_EQ(made.exitCode, 0) << made.err;
  lines += made.out;
  made = testkit::RunProgram("setupkit", {"split", Host("C:\\src\\big.dat"), "20000", Host("D:\\kit\\disk1"),
                                          "--per-disk=1", "--path=1"});
  ASSERT_EQ(made.exitCode, 0) << made.err;
  lines += made.out;
  ASSERT_EQ(winenv::MoveFileTo("D:\\kit\\disk1\\big.002", "D:\\kit\\disk2\\big.002"), 0u);
  machine_.WriteFile("D:\\kit\\disk1\\setup.lst", "*pathlist*\n\\\n\\programs\n*endpathlist*\n*files*\n" + lines +
                                                      "*endfiles*\n");

  UpdateOfOrl();
  run_.paths.source = "D:\\kit";
  run_.paths.temp = "C:\\TEMP\\";
  run_.options.testMode = true;
  LoadSetupScript(run_.options, run_.paths, run_.kit, run_.outcome, RunScriptSources(sources_, run_.options, run_.paths, run_.kind), RunWindows());
  ParseSetupScript({run_.options, run_.paths, run_.kit, run_.kind}, run_.wizard, RunWindows());
  ASSERT_EQ(run_.kit.script.files.size(), 3u);
  PrepareFileList(run_.options, run_.paths, run_.kit, run_.kind, RunWindows());
  EXPECT_TRUE(BeginFileCopy(run_.options, run_.paths, run_.kit, run_.kind, run_.outcome, run_.pconfig,
                            RunEngineHooks(sources_, run_.options, run_.paths, run_.kit, run_.kind), RunWindows()));
  EXPECT_FALSE(IsTerminating());
  EXPECT_EQ(machine_.ReadFile("C:\\Orl\\programs\\ap.exe"), program);
  EXPECT_EQ(machine_.ReadFile("C:\\Orl\\programs\\big.dat"), big);
  EXPECT_NE(winenv::GetFileAttributesOf("C:\\Orl\\programs\\ap.exe") & winenv::kFileAttributeReadOnly, 0u);

  // The joined file is dated to its script date without the install step's six hours; it is
  // still taken for this kit's own, so nothing comes again.
  PrepareFileList(run_.options, run_.paths, run_.kit, run_.kind, RunWindows());
  EXPECT_EQ(GetInstallFileCount(run_.kit), 0);
  EXPECT_FALSE(run_.kit.script.files[0].fInstallThis);
}

}  // namespace
}  // namespace setup::kit
