// File: setup/ui/debug_log_form.h
// TfrmDebugLog: the debug log window ("Debug Log"): every log line of the run in its file
// form, in one read-only memo. Shown (not modally) by -debug and by two Ctrl+D releases on a
// dialog button (ShowDebugLog); the install log appends each new line while it exists.
#pragma once

#include <string>
#include <vector>

#include "platform/ui/edits.h"
#include "platform/ui/forms.h"

namespace setup {

class TfrmDebugLog : public platform::ui::TForm {
public:
  explicit TfrmDebugLog(platform::ui::TComponent* owner);
  std::string ClassName() const override { return "TfrmDebugLog"; }
  void AddLine(const std::string& line) { mmoDebugLog->AddLine(line); }
  void SetLines(const std::vector<std::string>& lines) { mmoDebugLog->SetLines(lines); }

  platform::ui::TMemo* mmoDebugLog;
};

}  // namespace setup
