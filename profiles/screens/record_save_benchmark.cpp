// One uncontended save as a person makes it (the screen shown, a field edited, Save, Exit),
// against the stand-in host: bank 1 (its row, "ap" record and next-check field) and client 17
// (its row, "ap" record and its contacts' address), with the run's journal written, flushed
// and removed (journal 1) and with the journal kept in memory only (journal 0), so that the
// two times show what the journal costs a save.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "platform/ui/user_input.h"
#include "profiles/screens/frame/tellary_test_library.h"
#include "profiles/screens/screen_benchmark_session.h"

namespace profiles {
namespace {

// Session: saves on a session of the screens' benchmarks, the run's journal written or kept
// in memory only.
class Session {
public:
  explicit Session(bool journal) {
    setJournal_ = testing::TellaryEntry<void (*)(int)>("TellaryTestSetJournalFiles");
    if (setJournal_ == nullptr) session_.Fail("no TellaryTestSetJournalFiles");
    if (setJournal_ != nullptr) setJournal_(journal ? 1 : 0);
  }
  ~Session() {
    if (setJournal_ != nullptr) setJournal_(1);
  }

  // Save: the screen of exportName on number (caption), field set to text, saved and left;
  // false when anything went otherwise.
  bool Save(const char* exportName, const char* caption, const char* number, const char* field,
            const std::string& text) {
    auto show = testing::TellaryEntry<int32_t (*)(char*)>(exportName);
    if (show == nullptr) return false;
    session_.Script().ExpectForm(caption, [field, text](platform::ui::TForm& f) {
      platform::ui::UserType(f, field, text);
      platform::ui::UserClick(f, "btnSave");
      platform::ui::UserClick(f, "btnExit");
    });
    char buffer[8] = {};
    std::string(number).copy(buffer, 7);
    show(buffer);
    return session_.Error().empty() && session_.Script().Problems().empty();
  }
  const std::string& Error() const { return session_.Error(); }

private:
  benchmarks::ScreenSession session_{"HB2"};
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
