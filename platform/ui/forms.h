// File: platform/ui/forms.h
// Forms: the windows of the system. A form is shown modelessly (Show) or modally
// (ShowModal); a modal form stays up until its ModalResult is set (a button with a modal
// result, Close, or the code) and its close query agrees. Who acts on a modal form while it
// is up is the UI driver in force (ui_driver.h): a test's script, the automatic answers of an
// unattended run, or a person at the terminal.
//
//   class TfrmYesNo : public TForm { ... btnYes->ModalResult = mrYes; ... };
//   TfrmYesNo dlg(nullptr);
//   if (dlg.ShowModal() == mrYes) ...
//
// Unattended runs: the automatic driver calls OnUnattended when the form sets it, else
// closes the form with UnattendedResult (mrCancel unless the form's creator says otherwise).
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <string_view>
#include <vector>

#include "platform/ui/controls.h"

namespace platform::ui {

enum class TCloseAction { caNone, caHide, caFree, caMinimize };
enum class TFormBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };
enum class TFormStyle { fsNormal, fsStayOnTop };
enum class TPosition { poDesigned, poDefault, poScreenCenter, poDesktopCenter, poMainFormCenter, poOwnerFormCenter };
enum class TWindowState { wsNormal, wsMinimized, wsMaximized };

using TCloseQueryEvent = std::function<void(TComponent* sender, bool& canClose)>;
using TCloseEvent = std::function<void(TComponent* sender, TCloseAction& action)>;

class TForm : public TWinControl {
public:
  explicit TForm(TComponent* owner);
  ~TForm() override;
  std::string ClassName() const override { return "TForm"; }

  // Showing and closing.
  bool Showing() const override { return Visible(); }
  void SetVisible(bool visible) override;  // showing fires OnShow, hiding OnHide
  void Show() { SetVisible(true); }
  void Hide() { SetVisible(false); }
  // ShowModal: shows the form, lets the UI driver act until it closes, hides it and answers
  // the modal result. Raises EInvalidOperation "Cannot make a visible window modal" when
  // the form is already shown.
  int ShowModal();
  bool Modal() const { return modal_; }
  int ModalResult() const { return modalResult_; }
  void SetModalResult(int result) { modalResult_ = result; }
  // LastButtonClicked: the caption (accelerator mark kept) of the button of this form clicked
  // last, by a person or the code; "" when none was.
  const std::string& LastButtonClicked() const { return lastButton_; }
  void NoteButtonClicked(std::string caption) { lastButton_ = std::move(caption); }
  // Close: a modal form gets mrCancel as its result; a modeless form asks its close query
  // and, when it agrees, runs OnClose and hides (or frees, on caFree).
  void Close();
  // CloseQuery: OnCloseQuery's answer (true when it is not assigned).
  virtual bool CloseQuery();
  // CloseModal: the modal loop's close step: close query, then OnClose; true when the form
  // may close. A refusal sets the modal result back to 0. Drivers do not call it.
  bool CloseModal();

  // Focus.
  TWinControl* ActiveControl() const { return activeControl_; }
  // SetActiveControl: focuses the control when the form is shown, else remembers it as the
  // control that takes focus when the form is shown.
  void SetActiveControl(TWinControl* control);
  // FocusControl: moves the focus: the old control may refuse (CanExit), then its OnExit,
  // then the new control's OnEnter. True when the focus is on control afterwards.
  bool FocusControl(TWinControl* control);
  // CommitFocused: the focused control takes what was typed in it (CommitText) when it may be
  // left (CanExit); false, with the focus kept there, when it refuses. A button that takes no
  // focus (a toolbar's) asks this before it acts.
  bool CommitFocused();
  // PressFromKey: a key that presses a button (its Alt accelerator, Enter on the default
  // button, Escape on the cancel button) acts as a person's click on it: the button takes the
  // focus first, so the control being typed in is left through its exit rules, as with Tab;
  // a control that refuses to be left keeps the focus and the button is not pressed.
  void PressFromKey(TWinControl& button);
  // ControlGone: a control of this form is being freed; the focus forgets it without events.
  void ControlGone(TControl* control);

  // Person input to the focused control (or to the form when nothing has the focus); see
  // controls.h for the order. ch is the character the key types (0 for none).
  void KeyFromUser(uint16_t key, TShiftState shift, char ch);
  // DialogKey: Tab and Shift+Tab move the focus; Enter and Escape go to the buttons; Alt with
  // a letter clicks the shown and enabled speed or tool button whose caption marks that letter
  // with "&" (the focus left as it is), else presses the enabled button so marked (PressFromKey).
  bool DialogKey(uint16_t key, TShiftState shift) override;

  bool KeyPreview = false;
  TFormBorderStyle BorderStyle = TFormBorderStyle::bsSizeable;
  TFormStyle FormStyle = TFormStyle::fsNormal;
  TPosition Position = TPosition::poDesigned;
  TWindowState WindowState = TWindowState::wsNormal;

  // The unattended answer: the automatic driver runs OnUnattended when it is set, else sets
  // UnattendedResult as the modal result.
  int UnattendedResult = mrCancel;
  // UnattendedAnswer: the modal result an unattended close gives (UnattendedResult, mrCancel
  // when that is mrNone).
  int UnattendedAnswer() const { return UnattendedResult == mrNone ? mrCancel : UnattendedResult; }
  std::function<void(TForm& form)> OnUnattended;

  TNotifyEvent OnShow;
  TNotifyEvent OnHide;
  TNotifyEvent OnActivate;
  TCloseQueryEvent OnCloseQuery;
  TCloseEvent OnClose;

protected:
  virtual void DoShow();   // fires OnShow
  virtual void DoHide();   // fires OnHide
  virtual void DoClose(TCloseAction& action);  // fires OnClose

private:
  void FocusFirst();

  int modalResult_ = mrNone;
  std::string lastButton_;
  bool modal_ = false;
  TWinControl* activeControl_ = nullptr;
  unsigned focusSerial_ = 0;
};

// AcceleratorOf: the upper-cased character after the first single "&" of a caption ("&&" is a
// literal ampersand); 0 when there is none.
char AcceleratorOf(std::string_view caption);
// AcceleratedGraphicButton: the first shown and enabled speed or tool button within parent
// whose caption marks letter (upper-cased) with "&"; nullptr when there is none.
TControl* AcceleratedGraphicButton(const TWinControl& parent, char letter);

// ShowingForms: the forms shown now (modal or not), in creation order.
std::vector<TForm*> ShowingForms();

}  // namespace platform::ui
