// File: setup/ui/release_notes_form.h
// TfrmReleaseNotes: "Release Notes": the script's release notes in a read-only memo (rnMemo)
// and a Close button that closes the window. Shown by the wizard when the script has notes.
//
// Unattended answer: closed (Cancel).
#pragma once

#include <string>

#include "platform/ui/edits.h"
#include "platform/ui/forms.h"
#include "platform/ui/std_controls.h"

namespace setup {

class TfrmReleaseNotes : public platform::ui::TForm {
public:
  explicit TfrmReleaseNotes(platform::ui::TComponent* owner);
  std::string ClassName() const override { return "TfrmReleaseNotes"; }

  platform::ui::TMemo* rnMemo;
  platform::ui::TPanel* panButtons;
  platform::ui::TButton* btnClose;
};

}  // namespace setup
