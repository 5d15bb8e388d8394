// File: setup/ui/progress_form.h
// TfrmProgress: the progress window of the copy run ("Installing disk 1", set per use),
// shown without blocking while files are handled: lblCaption says what is done,
// lblProgFileName the file, ProgressBar (0..65000) how far. ChangeCaption sets the caption
// label, lets waiting messages run and moves the file name 4 pixels right of its end.
//
//   TfrmProgress& p = windows.Progress();
//   p.SetCaption("Installing disk 2"); p.Show();
//   p.ChangeCaption("Copying:"); p.lblProgFileName->SetCaption("norlmain.exe");
#pragma once

#include <string>
#include <string_view>

#include "platform/ui/forms.h"
#include "platform/ui/std_controls.h"

namespace setup {

// LabelTextWidth: the width in pixels an auto-sized label takes for text (the dialog font's
// average character width, 6 pixels).
int LabelTextWidth(std::string_view text);

class TfrmProgress : public platform::ui::TForm {
public:
  explicit TfrmProgress(platform::ui::TComponent* owner);
  std::string ClassName() const override { return "TfrmProgress"; }
  void ChangeCaption(std::string_view text);

  platform::ui::TLabel* lblCaption;
  platform::ui::TLabel* lblProgFileName;
  platform::ui::TProgressBar* ProgressBar;
};

}  // namespace setup
