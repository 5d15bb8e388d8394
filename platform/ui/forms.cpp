#include "platform/ui/forms.h"

#include <cctype>
#include <string_view>
#include <vector>

#include "platform/ui/message_loop.h"
#include "platform/ui/std_controls.h"
#include "platform/ui/ui_driver.h"

namespace platform::ui {

namespace {
// How often a driver may act on a modal form whose close query keeps refusing before the
// loop gives up: a run that loops is worse than one that stops with an error.
constexpr int kMaxModalSteps = 10000;

// Every live form, in creation order (the driver's turns list the shown ones).
std::vector<TForm*>& LiveForms() {
  static std::vector<TForm*> forms;
  return forms;
}
}  // namespace

std::vector<TForm*> ShowingForms() {
  std::vector<TForm*> showing;
  for (TForm* f : LiveForms()) {
    if (f->Visible()) showing.push_back(f);
  }
  return showing;
}

TForm::TForm(TComponent* owner) : TWinControl(owner) {
  LiveForms().push_back(this);
  SetVisible(false);
}

TForm::~TForm() {
  std::erase(LiveForms(), this);
  CancelPostedMessages(this);
  activeControl_ = nullptr;
  DestroyComponents();
  activeControl_ = nullptr;
}

void TForm::SetVisible(bool visible) {
  if (visible == Visible()) return;
  TWinControl::SetVisible(visible);
  if (visible) {
    DoShow();
    if (Visible()) {
      FocusFirst();
      Fire(OnActivate, this);
      if (!modal_) GetUiDriver().FormShown(*this);
    }
  } else {
    DoHide();
  }
}

void TForm::DoShow() { Fire(OnShow, this); }
void TForm::DoHide() { Fire(OnHide, this); }
void TForm::DoClose(TCloseAction& action) {
  if (OnClose) OnClose(this, action);
}

void TForm::FocusFirst() {
  if (activeControl_ && activeControl_->CanFocus()) {
    TWinControl* target = activeControl_;
    activeControl_ = nullptr;
    FocusControl(target);
    return;
  }
  activeControl_ = nullptr;
  if (TWinControl* first = FindNextControl(nullptr, true, true)) FocusControl(first);
}

int TForm::ShowModal() {
  if (Visible() || modal_) throw EInvalidOperation("Cannot make a visible window modal");
  modal_ = true;
  modalResult_ = mrNone;
  UiDriver& driver = GetUiDriver();
  try {
    Show();
    driver.ModalShown(*this);
    int steps = 0;
    for (;;) {
      ProcessMessages();
      if (Application().Terminated() && modalResult_ == mrNone) modalResult_ = mrCancel;
      if (modalResult_ != mrNone) {
        if (CloseModal()) break;
        continue;
      }
      if (++steps > kMaxModalSteps && !driver.StepsUnbounded()) {
        throw EUiDriverError("The form \"" + Caption() + "\" did not close");
      }
      driver.ModalStep(*this);
    }
  } catch (...) {
    modal_ = false;
    Hide();
    throw;
  }
  Hide();
  modal_ = false;
  driver.ModalEnded(*this);
  return modalResult_;
}

bool TForm::CloseQuery() {
  bool canClose = true;
  if (OnCloseQuery) OnCloseQuery(this, canClose);
  return canClose;
}

bool TForm::CloseModal() {
  TCloseAction action = TCloseAction::caNone;
  if (CloseQuery()) {
    action = TCloseAction::caHide;
    DoClose(action);
  }
  if (action == TCloseAction::caNone) {
    modalResult_ = mrNone;
    return false;
  }
  return true;
}

void TForm::Close() {
  if (modal_) {
    modalResult_ = mrCancel;
    return;
  }
  if (!CloseQuery()) return;
  TCloseAction action = TCloseAction::caHide;
  DoClose(action);
  if (action == TCloseAction::caNone) return;
  Hide();
  if (action == TCloseAction::caFree) {
    // Freed after the handlers that asked for it have returned, as Release does.
    PostMessage(this, [this] { delete this; });
  }
}

void TForm::SetActiveControl(TWinControl* control) {
  if (control && control->ParentForm() != this) {
    throw EInvalidOperation("The control is not on this form");
  }
  if (Visible() && control) {
    control->SetFocus();
  } else {
    activeControl_ = control;
  }
}

bool TForm::FocusControl(TWinControl* control) {
  if (control == activeControl_) {
    // Inside its own exit handler a control that takes the focus back keeps it: the move
    // in progress sees the focus moved.
    ++focusSerial_;
    return true;
  }
  if (control && !control->CanFocus()) return false;
  const unsigned serial = ++focusSerial_;
  if (TWinControl* old = activeControl_) {
    if (!old->CanExit()) return false;
    if (serial != focusSerial_) return activeControl_ == control;
    old->DoExit();
    // An exit handler that moved the focus itself wins.
    if (serial != focusSerial_) return activeControl_ == control;
  }
  activeControl_ = control;
  if (control) control->DoEnter();
  return activeControl_ == control;
}

void TForm::ControlGone(TControl* control) {
  for (TControl* c = activeControl_; c; c = c->Parent()) {
    if (c == control) {
      activeControl_ = nullptr;
      ++focusSerial_;
      return;
    }
  }
}

bool TForm::CommitFocused() {
  TWinControl* focused = activeControl_;
  if (focused == nullptr) return true;
  if (!focused->CanExit()) return false;
  focused->CommitText();
  return true;
}

void TForm::PressFromKey(TWinControl& button) {
  if (button.CanFocus() && !FocusControl(&button)) return;
  // An exit handler may have taken the button away meanwhile.
  if (button.Showing() && button.EnabledInChain()) button.Click();
}

char AcceleratorOf(std::string_view caption) {
  for (size_t i = 0; i + 1 < caption.size(); ++i) {
    if (caption[i] != '&') continue;
    if (caption[i + 1] != '&') return static_cast<char>(std::toupper(static_cast<unsigned char>(caption[i + 1])));
    ++i;  // "&&" is a literal ampersand
  }
  return 0;
}

TControl* AcceleratedGraphicButton(const TWinControl& parent, char letter) {
  for (int i = 0; i < parent.ControlCount(); ++i) {
    TControl* c = parent.Controls(i);
    if (auto* button = dynamic_cast<TSpeedButton*>(c)) {
      if (button->Showing() && button->EnabledInChain() && AcceleratorOf(button->Caption()) == letter) return button;
    } else if (auto* inner = dynamic_cast<TWinControl*>(c)) {
      if (TControl* found = AcceleratedGraphicButton(*inner, letter)) return found;
    }
  }
  return nullptr;
}

bool TForm::DialogKey(uint16_t key, TShiftState shift) {
  if ((shift & ssAlt) != 0 && (shift & ssCtrl) == 0 && key < 128 && std::isalnum(key) != 0) {
    // A tool or speed button marked with the letter first: clicked where it stands, the focus
    // left in the control that has it.
    if (TControl* button = AcceleratedGraphicButton(*this, static_cast<char>(std::toupper(key)))) {
      button->Click();
      return true;
    }
    // Alt with a button's accelerator letter presses the button.
    std::vector<TWinControl*> all;
    GetTabOrderList(all);
    for (TWinControl* c : all) {
      if (c->IsButtonControl() && c->Showing() && c->EnabledInChain() &&
          AcceleratorOf(c->Caption()) == static_cast<char>(std::toupper(key))) {
        PressFromKey(*c);
        return true;
      }
    }
    return false;
  }
  if (key == VK_TAB && (shift & (ssCtrl | ssAlt)) == 0) {
    SelectNext(activeControl_, (shift & ssShift) == 0, true);
    return true;
  }
  if (key != VK_RETURN && key != VK_ESCAPE) return false;
  // Offer the key to every control, in creation order, as the platform broadcasts it.
  std::vector<TWinControl*> all;
  GetTabOrderList(all);
  for (TWinControl* c : all) {
    if (c->Showing() && c->EnabledInChain() && c->DialogKey(key, shift)) return true;
  }
  return false;
}

void TForm::KeyFromUser(uint16_t key, TShiftState shift, char ch) {
  TWinControl* target = activeControl_ ? activeControl_ : this;
  // Key down.
  uint16_t k = key;
  if (KeyPreview && target != this) TWinControl::KeyDown(k, shift);
  if (k != 0) target->KeyDown(k, shift);
  bool charConsumed = false;
  if (k != 0) {
    const bool dialogKey = k == VK_TAB || k == VK_RETURN || k == VK_ESCAPE;
    const bool altLetter = (shift & ssAlt) != 0 && (shift & ssCtrl) == 0 && k < 128 && std::isalnum(k) != 0;
    if (altLetter && DialogKey(k, shift)) {
      charConsumed = true;  // a button's accelerator
    } else if (dialogKey && !target->WantsKey(k) && DialogKey(k, shift)) {
      charConsumed = true;
    } else {
      target->DefaultKeyDown(k, shift);
    }
  }
  // The character goes to the control that got the key down, unless the key was taken
  // (a handler set it to 0, or it was a dialog key).
  if (ch != 0 && !charConsumed && k != 0) {
    char c = ch;
    if (KeyPreview && target != this) TWinControl::KeyPress(c);
    if (c != 0) target->KeyPress(c);
    if (c != 0) target->DefaultKeyPress(c);
  }
  // Key up, to whoever has the focus now.
  TWinControl* upTarget = activeControl_ ? activeControl_ : this;
  uint16_t u = key;
  if (KeyPreview && upTarget != this) TWinControl::KeyUp(u, shift);
  if (u != 0) upTarget->KeyUp(u, shift);
}

}  // namespace platform::ui
