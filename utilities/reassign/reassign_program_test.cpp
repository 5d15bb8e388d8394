// The program itself, as support staff run it: at a terminal with commands on standard
// input, and unattended.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <ctime>
#include <string>
#include <vector>

#include "platform/base/text.h"
#include "platform/host/host_context.h"
#include "platform/host/agency/sample_agency.h"
#include "platform/pvdb/query.h"
#include "utilities/reassign/reassign_fixture.h"

namespace reassign::testing {
namespace {

using platform::host::testing::SharedMachine;

// RunProgram: bin/reassign with arguments, standard input from a file holding input, output
// into a file; the exit code (-1 when it did not end normally).
int RunProgram(const std::vector<std::string>& arguments, const std::string& input, std::string& output) {
  const std::string bin = std::getenv("CORVANE_BUILD_BIN");
  const std::string inPath = SharedMachine().Folder() + "/reassign-input.txt";
  const std::string outPath = SharedMachine().Folder() + "/reassign-output.txt";
  FILE* in = std::fopen(inPath.c_str(), "wb");
  if (in == nullptr) return -1;
  std::fwrite(input.data(), 1, input.size(), in);
  std::fclose(in);
  std::vector<std::string> argv{bin + "/reassign"};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  const pid_t pid = fork();
  if (pid == 0) {
    int inFd = open(inPath.c_str(), O_RDONLY);
    int outFd = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (inFd < 0 || outFd < 0) _exit(126);
    dup2(inFd, 0);
    dup2(outFd, 1);
    dup2(outFd, 2);
    std::vector<char*> args;
    for (std::string& a : argv) args.push_back(a.data());
    args.push_back(nullptr);
    execv(args[0], args.data());
    _exit(127);
  }
  int status = 0;
  if (pid < 0 || waitpid(pid, &status, 0) != pid) return -1;
  FILE* out = std::fopen(outPath.c_str(), "rb");
  output.clear();
  if (out != nullptr) {
    char buffer[4096];
    size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, out)) > 0) output.append(buffer, n);
    std::fclose(out);
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// BuiltOn: "Built on " and the local date of a host file's last write ("Built on 2/1/2026").
std::string BuiltOn(const std::string& hostFile) {
  struct stat st {};
  if (stat(hostFile.c_str(), &st) != 0) return "(no " + hostFile + ")";
  std::tm local{};
  localtime_r(&st.st_mtime, &local);
  return "Built on " + std::to_string(local.tm_mon + 1) + "/" + std::to_string(local.tm_mday) + "/" +
         std::to_string(local.tm_year + 1900);
}

class ReassignProgram : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_NE(std::getenv("CORVANE_BUILD_BIN"), nullptr) << "run the tests through ctest";
    data_.SeedAgencies();
    data_.AddClient("01", "17", "  1", "  2", "  3");
    data_.AddClient("01", "18", "  2", "  1", "  3");
    data_.AddClient("02", "17", "  1", "  1", "  3");
    data_.Build();
  }
  void TearDown() override { SharedMachine().DeleteSetting("Machine", "UIMode"); }
  ReassignData data_;
};

TEST_F(ReassignProgram, PersonAtTheTerminalRunsAClientChangeThenQuits) {
  // Commands typed at the terminal fill the fields, run the change and quit.
  const auto before = data_.Records(data_.ApPath());
  SharedMachine().SetSetting("Machine", "UIMode", "terminal");
  std::string output;
  const int code = RunProgram({"/a01"},
                              "type edtCltFrom 3\ntype edtCltTo 1\nclick btnCltRun\nshow\nclick btnCltQuit\n", output);
  EXPECT_EQ(code, 0) << output;
  EXPECT_NE(output.find("== Reassignment Utility  =="), std::string::npos) << output;
  // The program lies outside every drive: the date is its own file's.
  EXPECT_NE(output.find(BuiltOn(std::string(std::getenv("CORVANE_BUILD_BIN")) + "/reassign")), std::string::npos)
      << output;
  EXPECT_NE(output.find("Complete, 2 items affected"), std::string::npos) << output;
  EXPECT_EQ(data_.Rows("Select * from Customer order by AgyCode, Number", {"CSR"}),
            (std::vector<std::string>{"  1", "  1", "  3"}));
  EXPECT_EQ(data_.Records(data_.ApPath()), ExpectedAp(before, {"01/17", "01/18"}, 72, "  1"));
  const auto log = data_.LogLines();
  ASSERT_EQ(log.size(), 4u);
  EXPECT_NE(log[2].find("changing CltCSR (agy [01] from [  3] to [  1])"), std::string::npos);
}

TEST_F(ReassignProgram, HelpExplainsTheOptions) {
  std::string output;
  EXPECT_EQ(RunProgram({"--help"}, "", output), 0);
  EXPECT_NE(output.find("usage: reassign [/cINDEXFILE] [/aAGENCY]"), std::string::npos) << output;
  EXPECT_TRUE(data_.LogLines().empty());
}

TEST_F(ReassignProgram, UnattendedItQuitsChangingNothing) {
  // Without a person the form closes at once: exit 0, no log, both stores as they were.
  const auto records = data_.Records(data_.ApPath());
  std::string output;
  EXPECT_EQ(RunProgram({}, "", output), 0) << output;
  EXPECT_EQ(data_.Records(data_.ApPath()), records);
  EXPECT_EQ(data_.Rows("Select * from Customer order by AgyCode, Number", {"CSR"}),
            (std::vector<std::string>{"  3", "  3", "  3"}));
  EXPECT_TRUE(data_.LogLines().empty());
}

// On a machine made by the sample seed a change moves its code in both stores together, as
// the README's session shows: client 17's producer JD to ADM (its "ap" record and Customer
// row), and agency 01's diary item of JD to ADM (its "diandx" record and SuspItem row).
TEST(ReassignOnSeededData, MovesACodeInBothStores) {
  ASSERT_NE(std::getenv("CORVANE_BUILD_BIN"), nullptr) << "run the tests through ctest";
  auto sqlValue = [](const std::string& select, const std::string& column) {
    platform::pvdb::TPvQuery q;
    q.SetDatabaseName(platform::host::IndexEntry("sqlname"));
    q.SetSQL(select);
    q.Open();
    const std::string value = q.Eof() ? "(none)" : platform::base::TrimRight(q.FieldByName(column).AsString());
    q.Close();
    return value;
  };
  struct Case {
    const char* name;
    std::string commands;
    std::string status;
    std::function<void()> check;
  };
  const Case cases[] = {
      {"client producer",
       "select rgCltChange Client Producer\ntype edtCltFrom JD\ntype edtCltTo ADM\nclick btnCltRun\nshow\n"
       "click btnCltQuit\n",
       "Complete, 1 items affected",
       [] {
         std::string record;
         ASSERT_EQ(platform::host::ReadRecord("ap", platform::host::ApKey("001", "01", "17", "01"), record), 0);
         EXPECT_EQ(record.substr(62, 3), "ADM");
         EXPECT_EQ(platform::host::ClientField("01", "17", "Underwriter"), "ADM");
       }},
      {"diary assigned to",
       "select pgcMain Diary/Submission\ntype edtDiaFrom JD\ntype edtDiaTo ADM\nclick btnDiaRun\nshow\n"
       "click btnDiaQuit\n",
       "Complete, 1 items changed",
       [&] {
         std::string record;
         ASSERT_EQ(platform::host::ReadRecord("diandx", "01        1", record), 0);
         EXPECT_EQ(record.substr(16, 6), "   ADM");
         EXPECT_EQ(sqlValue("Select * from SuspItem where AgyCode = '01'", "AssignedTo"), "ADM");
         EXPECT_EQ(sqlValue("Select * from SuspItem where AgyCode = '02'", "AssignedTo"), "ADM");
         ASSERT_EQ(platform::host::ReadRecord("diandx", "02        1", record), 0);
         EXPECT_EQ(record.substr(16, 6), "   ADM") << "agency 02's own item, untouched";
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    platform::host::testing::ScopedHostRoot root(platform::host::testing::TestRootName());
    ASSERT_EQ(platform::host::agency::SeedSampleData(), "");
    SharedMachine().SetSetting("Machine", "UIMode", "terminal");
    std::string output;
    const int code =
        RunProgram({"/a01", "/c" + platform::host::IndexFilePath()}, c.commands, output);
    SharedMachine().DeleteSetting("Machine", "UIMode");
    EXPECT_EQ(code, 0) << output;
    EXPECT_NE(output.find(c.status), std::string::npos) << output;
    c.check();
  }
}

}  // namespace
}  // namespace reassign::testing
