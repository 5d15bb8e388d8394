// kiv.ini edits: any edit line of the form section;key;value applies without a crash when its
// section and key are not blank (else it is refused), keeps the rest of the file (a sentinel
// section the edit does not name stays readable), and a plain value reads back as the file's
// rules give it: the section and key are names without their blanks around them, and a value
// is read trimmed with one pair of enclosing quotes removed, as the profile functions do.
#include <string>
#include <string_view>

#include "fuzz/fuzz_machine.h"
#include "fuzz/fuzz_target.h"
#include "platform/base/text.h"
#include "setup/core/run_log.h"
#include "setup/core/run_state.h"
#include "setup/script/kiv_ini.h"
#include "setup/ui/windows.h"

namespace {

// Plain: text an INI line keeps as it is (no line breaks, no NUL, no blanks at its ends).
bool Plain(std::string_view text, std::string_view refused) {
  return !text.empty() && text.find_first_of(std::string("\r\n\0", 3) + std::string(refused)) == std::string_view::npos &&
         platform::base::Trim(text) == text;
}

// ReadBack: the value a written one reads as: trimmed, one pair of enclosing quotes removed,
// trimmed again (a read trims what it finds).
std::string ReadBack(std::string_view value) {
  std::string v = platform::base::Trim(value);
  if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) v = v.substr(1, v.size() - 2);
  return platform::base::Trim(v);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::UseFuzzMachine();
  setup::RunState& run = fuzz::FuzzRun();
  setup::TheRunLog().log.memo.clear();
  const std::string_view line = fuzz::AsText(data, size).substr(0, 2 * setup::kKivIniEditLimit);
  // Lines without their two separators are the script parser's to refuse, with a fatal error.
  const size_t semi1 = line.find(';');
  if (semi1 == std::string_view::npos || semi1 == 0) return 0;
  const size_t semi2 = line.find(';', semi1 + 1);
  if (semi2 == std::string_view::npos || semi2 == semi1 + 1) return 0;
  fuzz::WriteMachineFile("C:\\Orl\\programs\\kiv.ini", "[Sentinel]\r\nKept=yes\r\n");
  const std::string_view section = line.substr(0, semi1);
  const std::string_view key = line.substr(semi1 + 1, semi2 - semi1 - 1);
  // A section or key of blanks alone names nothing: the edit is refused (a fatal error).
  const bool named = !platform::base::Trim(section).empty() && !platform::base::Trim(key).empty();
  const setup::KivIniRun edit{run.options, run.paths, run.kind.install, run.outcome, setup::RunWindows()};
  fuzz::Check(setup::SetKivIni(line, edit) == named, named ? "an edit of three parts applies" : "a blank name is refused");
  const std::string_view value = line.substr(semi2 + 1);
  // The edit names the section it trims to ("Sentinel ;Kept;no" edits the sentinel).
  const bool sentinel = platform::base::SameText(platform::base::Trim(section), "Sentinel");
  if (!sentinel)
    fuzz::Check(setup::ReadKivIniString(run.paths, "Sentinel", "Kept", "") == "yes", "the rest of the file is kept");
  if (Plain(section, "[]") && Plain(key, "=;[") && Plain(value, "") && line.size() <= setup::kKivIniEditLimit &&
      value != "*delete*" && value.find(':') == std::string_view::npos && !sentinel)
    fuzz::Check(setup::ReadKivIniString(run.paths, section, key, "") == ReadBack(value),
                "a plain value reads back as the file's rules give it");
  return 0;
}
