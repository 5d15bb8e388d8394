// Opening the client screen (ShowAgentProfile on a sample client, then Exit) as the main
// program opens it, against the stand-in host: the time and CPU of one open, and per open the
// system calls of the process ("syscalls", where the kernel lets it count them) and the opens
// of the host's index file, debug log and context file.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/clock.h"
#include "platform/host/host.h"
#include "platform/host/host_test_machine.h"
#include "platform/ui/scripted_driver.h"
#include "platform/ui/user_input.h"
#include "profiles/screens/frame/tellary_test_library.h"
#include "platform/host/agency/sample_agency.h"
#include "testkit/file_opens.h"

namespace profiles {
namespace {

namespace host = platform::host;

// BuildBin: CORVANE_BUILD_BIN, else the folder of this program (the build's program folder).
void SetBuildBin() {
  if (std::getenv("CORVANE_BUILD_BIN") != nullptr) return;
  std::string self(4096, '\0');
  const ssize_t got = readlink("/proc/self/exe", self.data(), self.size());
  if (got <= 0) return;
  self.resize(static_cast<size_t>(got));
  setenv("CORVANE_BUILD_BIN", self.substr(0, self.find_last_of('/')).c_str(), 1);
}

// Session: a product root holding the two sample agencies (agency 01 current) and
// libTellary.so loaded, its forms and the host's dialogs answered by one script.
class Session {
public:
  Session() {
    SetBuildBin();
    error_ = platform::host::agency::SeedSampleData();
    host::SetContext(host::kCurrentAgency, "01");
    host::SetContext(host::kChainAgy, "01");
    host::SetDialogDriver(&script_);
    script_.OnProblem = [this](const std::string& problem) { error_ = problem; };
    if (testing::Tellary().module == nullptr) error_ = testing::Tellary().error;
    useDriver_ = std::make_unique<testing::ScopedTellaryUiDriver>(script_);
    useClock_ = std::make_unique<testing::ScopedTellaryClock>(clock_);
    show_ = testing::TellaryEntry<int32_t (*)(char*)>("ShowAgentProfile");
    if (show_ == nullptr && error_.empty()) error_ = "no ShowAgentProfile";
  }
  ~Session() { host::SetDialogDriver(nullptr); }

  // Open: the client screen on client 17, left by Exit; false when it did not answer 1.
  bool Open() {
    script_.ExpectForm("Client: Smith, John", [](platform::ui::TForm& f) { platform::ui::UserClick(f, "btnExit"); });
    char number[8] = "    17";
    return show_(number) == 1 && error_.empty();
  }
  const std::string& Error() const { return error_; }
  // HostPath: the host path of a Windows path of the machine.
  static std::string HostPath(const std::string& winPath) { return host::testing::SharedMachine().HostPath(winPath); }

private:
  host::testing::ScopedHostRoot root_{"HB1"};
  std::string error_;
  platform::ui::ScriptedDriver script_;
  platform::base::SimulatedClock clock_;
  std::unique_ptr<testing::ScopedTellaryUiDriver> useDriver_;
  std::unique_ptr<testing::ScopedTellaryClock> useClock_;
  int32_t (*show_)(char*) = nullptr;
};

void BM_OpenClientScreen(benchmark::State& state) {
  Session session;
  if (!session.Error().empty() || !session.Open()) {
    state.SkipWithError(("the screen did not open: " + session.Error()).c_str());
    return;
  }
  testkit::FileOpens opens({Session::HostPath(host::IndexFilePath()), Session::HostPath(host::StatePath("debug.log")),
                            Session::HostPath(host::StatePath("context.ini"))});
  testkit::SyscallCounter syscalls;
  bool ok = true;
  for (auto _ : state) ok = session.Open() && ok;
  if (!ok) state.SkipWithError(("an open failed: " + session.Error()).c_str());
  const double n = static_cast<double>(state.iterations());
  if (syscalls.Available()) state.counters["syscalls"] = static_cast<double>(syscalls.Take()) / n;
  const std::vector<int> counts = opens.Take();
  state.counters["index_opens"] = counts[0] / n;
  state.counters["debuglog_opens"] = counts[1] / n;
  state.counters["context_opens"] = counts[2] / n;
}
BENCHMARK(BM_OpenClientScreen)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace profiles
