// File: testkit/turn_recorder.h
// TurnRecorder: a scripted driver that also notes something at every turn the message loop
// gives it while the program works (what a person watching would have seen at that moment:
// a status line's text), keeping each change once and leaving out empty values. Tests only;
// header only, for tests that link the form layer.
//
//   testkit::TurnRecorder script([&] { return form.StatusText(); });
//   script.ExpectForm("Form1", ...);
//   ...
//   EXPECT_EQ(script.Seen(), (std::vector<std::string>{"Processing #1", "Done"}));
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/ui/forms.h"
#include "platform/ui/scripted_driver.h"
#include "platform/ui/user_input.h"

namespace testkit {

// RunStop: one way a person stops a form's long run at one of its turns.
struct RunStop {
  const char* name;
  platform::ui::ScriptedDriver::FormActions act;
};
// RunStops: Cancel (the button of that name) clicked, and the window closed.
inline std::vector<RunStop> RunStops(std::string cancelButton) {
  return {
      {"Cancel", [cancelButton](platform::ui::TForm& shown) { platform::ui::UserClick(shown, cancelButton); }},
      {"window closed", [](platform::ui::TForm& shown) { shown.Close(); }},
  };
}

class TurnRecorder : public platform::ui::ScriptedDriver {
public:
  explicit TurnRecorder(std::function<std::string()> read = {}) : read_(std::move(read)) {}

  // SetReader: what is noted at each turn (nothing while none is set).
  void SetReader(std::function<std::string()> read) { read_ = std::move(read); }
  // Seen: the noted values in order; an empty value, or one equal to the value before it, is
  // left out.
  const std::vector<std::string>& Seen() const { return seen_; }
  void ClearSeen() { seen_.clear(); }

  void Turn(const std::vector<platform::ui::TForm*>& showing) override {
    if (read_) {
      std::string now = read_();
      if (!now.empty() && (seen_.empty() || seen_.back() != now)) seen_.push_back(std::move(now));
    }
    ScriptedDriver::Turn(showing);
  }

private:
  std::function<std::string()> read_;
  std::vector<std::string> seen_;
};

}  // namespace testkit
