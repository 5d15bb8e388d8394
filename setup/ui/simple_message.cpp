// File: setup/ui/simple_message.cpp
#include "setup/ui/simple_message.h"

#include "setup/core/fatal.h"
#include "setup/core/install_log.h"

namespace setup {

namespace ui = platform::ui;

namespace {
constexpr int kLonePosition = 280;  // OK stands where Cancel would
// OK sits beside Cancel when both show.
constexpr int kOkPosition = 200;
constexpr const char* kKindNames[] = {"smOkWarn",       "smOkNote",       "smOkError",
                                      "smOkCancelWarn", "smOkCancelNote", "smOkCancelError"};
}  // namespace

std::string SMessageKindName(TSMessageKind kind) {
  const int k = static_cast<int>(kind);
  // Kinds outside 0..5 are named by number, for example "kind 7", so the table is never indexed
  // past its end.
  return k >= 0 && k <= 5 ? kKindNames[k] : "kind " + std::to_string(k);
}

TfrmSimpleMessage::TfrmSimpleMessage(ui::TComponent* owner) : TDebugKeyDialog(owner) {
  SetName("frmSimpleMessage");
  SetCaption("Note");
  BorderStyle = ui::TFormBorderStyle::bsDialog;
  Position = ui::TPosition::poScreenCenter;
  lblMessage = AddControl<ui::TLabel>(this, this, "lblMessage");
  lblMessage->WordWrap = true;
  btnOk = AddButton(this, "btnOk", "OK", ui::mrOk, /*isDefault=*/true);
  btnOk->Left = kOkPosition;
  btnCancel = AddButton(this, "btnCancel", "Cancel", ui::mrCancel, false, /*isCancel=*/true);
  // When Cancel is hidden, SMessage moves OK to this spot.
  btnCancel->Left = kLonePosition;
  btnOk->OnClick = [](ui::TComponent*) { WriteLog("User pressed Ok."); };
  btnCancel->OnClick = [](ui::TComponent*) { WriteLog("User pressed Cancel."); };
  // One count for both buttons: Cancel always counts; OK only while Cancel is hidden.
  keys_.Watch(*btnCancel, /*resetAfterOpening=*/true);
  // Releases on OK do not restart the count after the log opens; releases on Cancel do.
  keys_.Watch(*btnOk, /*resetAfterOpening=*/false, [this] { return !btnCancel->Visible(); });
  // The default only; SMessage sets UnattendedResult on every call.
  UnattendedResult = ui::mrOk;
}

int SMessage(TfrmSimpleMessage& box, std::string_view text, TSMessageKind kind, int unattended) {
  const int k = static_cast<int>(kind);
  // The kind is checked before the box is touched, so a bad kind never shows the box.
  if (k < 0 || k > 5) {
    CheckOrFatal(false, "Bad SMessage kind");
    // If CheckOrFatal returns, the caller gets Cancel.
    return ui::mrCancel;
  }
  box.lblMessage->SetCaption(text);
  // Kinds 3..5 carry Cancel.
  const bool withCancel = k >= smOkCancelWarn;
  box.btnCancel->SetVisible(withCancel);
  // The box is reused, so every property is set on each call; the previous call's layout would
  // otherwise remain.
  box.btnOk->Left = withCancel ? kOkPosition : kLonePosition;
  static constexpr const char* kCaptions[] = {"Warning", "Note", "Error"};
  // k % 3 maps 0 to Warning, 1 to Note and 2 to Error. For example, smOkCancelError (5) gives 5 %
  // 3 = 2, which is Error.
  box.SetCaption(kCaptions[k % 3]);
  // The unattended argument applies only when Cancel shows; an OK-only box always answers OK.
  box.UnattendedResult = withCancel ? unattended : ui::mrOk;
  // Logged before the box shows; the button's click then adds the "User pressed" line.
  WriteLog("SMessage(\"" + std::string(text) + "\", " + SMessageKindName(kind) + ")");
  return box.ShowModal();
}

}  // namespace setup
