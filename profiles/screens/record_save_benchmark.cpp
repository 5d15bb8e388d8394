// One uncontended save as a person makes it (the screen shown, a field edited, Save, Exit),
// against the stand-in host: bank 1 (its row, "ap" record and next-check field) and client 17
// (its row, "ap" record and its contacts' address), with the run's journal written, flushed
// and removed (journal 1) and with the journal kept in memory only (journal 0), so that the
// two times show what the journal costs a save.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/base/clock.h"
#include "platform/host/agency/sample_agency.h"
#include "platform/host/host.h"
#include "platform/host/host_test_machine.h"
#include "platform/ui/scripted_driver.h"
#include "platform/ui/user_input.h"
#include "profiles/screens/frame/tellary_test_library.h"

namespace profiles {
namespace {

namespace host = platform::host;

void SetBuildBin() {
  if (std::getenv("CORVANE_BUILD_BIN") != nullptr) return;
  std::string self(4096, '\0');
  const ssize_t got = readlink("/proc/self/exe", self.data(), self.size());
  if (got <= 0) return;
  self.resize(static_cast<size_t>(got));
  setenv("CORVANE_BUILD_BIN", self.substr(0, self.find_last_of('/')).c_str(), 1);
}

// Session: a product root holding the sample agencies and libTellary.so loaded, its forms
// answered by one script.
class Session {
public:
  explicit Session(bool journal) {
    SetBuildBin();
    error_ = platform::host::agency::SeedSampleData();
    host::SetContext(host::kCurrentAgency, "01");
    host::SetContext(host::kChainAgy, "01");
    host::SetDialogDriver(&script_);
    script_.OnProblem = [this](const std::string& problem) { error_ = problem; };
    if (testing::Tellary().module == nullptr) error_ = testing::Tellary().error;
    useDriver_ = std::make_unique<testing::ScopedTellaryUiDriver>(script_);
    useClock_ = std::make_unique<testing::ScopedTellaryClock>(clock_);
    setJournal_ = testing::TellaryEntry<void (*)(int)>("TellaryTestSetJournalFiles");
    if (setJournal_ == nullptr && error_.empty()) error_ = "no TellaryTestSetJournalFiles";
    if (setJournal_ != nullptr) setJournal_(journal ? 1 : 0);
  }
  ~Session() {
    if (setJournal_ != nullptr) setJournal_(1);
    host::SetDialogDriver(nullptr);
  }

  // Save: the screen of exportName on number (caption), field set to text, saved and left;
  // false when anything went otherwise.
  bool Save(const char* exportName, const char* caption, const char* number, const char* field,
            const std::string& text) {
    auto show = testing::TellaryEntry<int32_t (*)(char*)>(exportName);
    if (show == nullptr) return false;
    script_.ExpectForm(caption, [field, text](platform::ui::TForm& f) {
      platform::ui::UserType(f, field, text);
      platform::ui::UserClick(f, "btnSave");
      platform::ui::UserClick(f, "btnExit");
    });
    char buffer[8] = {};
    std::string(number).copy(buffer, 7);
    show(buffer);
    return error_.empty() && script_.Problems().empty();
  }
  const std::string& Error() const { return error_; }

private:
  host::testing::ScopedHostRoot root_{"HB2"};
  std::string error_;
  platform::ui::ScriptedDriver script_;
  platform::base::SimulatedClock clock_;
  std::unique_ptr<testing::ScopedTellaryUiDriver> useDriver_;
  std::unique_ptr<testing::ScopedTellaryClock> useClock_;
  void (*setJournal_)(int) = nullptr;
};

void RunSaves(benchmark::State& state, const char* exportName, const char* caption, const char* number,
              const char* field) {
  Session session(state.range(0) != 0);
  if (!session.Error().empty()) {
    state.SkipWithError(session.Error().c_str());
    return;
  }
  bool ok = true;
  int64_t n = 0;
  for (auto _ : state) ok = session.Save(exportName, caption, number, field, (n++ % 2) != 0 ? "Alpha" : "Beta") && ok;
  if (!ok) state.SkipWithError(("a save failed: " + session.Error()).c_str());
}

void BM_SaveBank(benchmark::State& state) {
  RunSaves(state, "ShowBankProfile", "Bank Maintenance", "  1", "edtBankName");
}
BENCHMARK(BM_SaveBank)->ArgName("journal")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_SaveClient(benchmark::State& state) {
  RunSaves(state, "ShowAgentProfile", "Client: Smith, John", "    17", "fldAgentCity");
}
BENCHMARK(BM_SaveClient)->ArgName("journal")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace profiles
