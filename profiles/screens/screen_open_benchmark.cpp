// Opening the client screen (ShowAgentProfile on a sample client, then Exit) as the main
// program opens it, against the stand-in host: the time and CPU of one open, and per open the
// system calls of the process ("syscalls", where the kernel lets it count them) and the opens
// of the host's index file, debug log and context file.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/host/host.h"
#include "platform/host/host_test_machine.h"
#include "platform/ui/user_input.h"
#include "profiles/screens/frame/tellary_test_library.h"
#include "profiles/screens/screen_benchmark_session.h"
#include "testkit/file_opens.h"

namespace profiles {
namespace {

namespace host = platform::host;

// Session: the client screen's opens on a session of the screens' benchmarks.
class Session {
public:
  Session() {
    show_ = testing::TellaryEntry<int32_t (*)(char*)>("ShowAgentProfile");
    if (show_ == nullptr) session_.Fail("no ShowAgentProfile");
  }

  // Open: the client screen on client 17, left by Exit; false when it did not answer 1.
  bool Open() {
    session_.Script().ExpectForm("Client: Smith, John",
                                 [](platform::ui::TForm& f) { platform::ui::UserClick(f, "btnExit"); });
    char number[8] = "    17";
    return show_(number) == 1 && session_.Error().empty();
  }
  const std::string& Error() const { return session_.Error(); }
  // HostPath: the host path of a Windows path of the machine.
  static std::string HostPath(const std::string& winPath) { return host::testing::SharedMachine().HostPath(winPath); }

private:
  benchmarks::ScreenSession session_{"HB1"};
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
