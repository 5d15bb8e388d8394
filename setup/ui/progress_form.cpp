// File: setup/ui/progress_form.cpp
#include "setup/ui/progress_form.h"

#include "platform/ui/message_loop.h"
#include "setup/ui/form_parts.h"

namespace setup {

namespace ui = platform::ui;

namespace {
// A fixed estimate, not measured from the font.
constexpr int kAverageCharWidth = 6;
constexpr int kFileNameGap = 4;
}  // namespace

// For example, "Installing:" has 11 characters, so its width is 66 pixels.
int LabelTextWidth(std::string_view text) { return static_cast<int>(text.size()) * kAverageCharWidth; }

TfrmProgress::TfrmProgress(ui::TComponent* owner) : ui::TForm(owner) {
  SetName("frmProgress");
  SetCaption("Installing disk 1");
  BorderStyle = ui::TFormBorderStyle::bsToolWindow;
  FormStyle = ui::TFormStyle::fsStayOnTop;
  Position = ui::TPosition::poScreenCenter;
  lblCaption = AddControl<ui::TLabel>(this, this, "lblCaption", "Installing:");
  lblCaption->Left = 8;
  lblCaption->Width = LabelTextWidth(lblCaption->Caption());
  lblProgFileName = AddControl<ui::TLabel>(this, this, "lblProgFileName");
  // With the first caption, the file name starts at 8 + 66 + 4 = 78.
  lblProgFileName->Left = lblCaption->Left + lblCaption->Width + kFileNameGap;
  ProgressBar = AddControl<ui::TProgressBar>(this, this, "ProgressBar");
  // Callers scale their position into 0..65000.
  ProgressBar->Max = 65000;
  UnattendedResult = ui::mrCancel;
}

void TfrmProgress::ChangeCaption(std::string_view text) {
  lblCaption->SetCaption(text);
  lblCaption->Width = LabelTextWidth(text);
  // Pending messages are handled here because the form is shown without blocking while the caller
  // keeps the thread busy copying.
  ui::ProcessMessages();
  // For example, "Copying:" (8 characters, width 48) puts the file name at 8 + 48 + 4 = 60.
  lblProgFileName->Left = lblCaption->Left + lblCaption->Width + kFileNameGap;
}

}  // namespace setup
