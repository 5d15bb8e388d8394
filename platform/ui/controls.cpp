/*
 * Builds the parent tree of controls over the owner tree: the parent decides where a control
 * shows, the owner when it is freed. The form, showing and enabled state are all found by walking
 * parent_ up to the root. When a control is hidden, disabled, reparented or destroyed, its form,
 * unless it is that form, is told through ControlGone. Each windowed parent keeps all children in
 * controls_ and windowed ones in tabList_, whose depth-first flattening drives FindNextControl.
 */
#include "platform/ui/controls.h"

#include <algorithm>

#include "platform/ui/forms.h"
#include "platform/ui/menus.h"

namespace platform::ui {

// ---- TControl ----

TControl::TControl(TComponent* owner) : TComponent(owner) {}

TControl::~TControl() {
  // Owned components are freed first, while this control still sits in its parent and form, so
  // their destructors can still walk up through it.
  DestroyComponents();
  if (TForm* form = ParentForm(); form && form != this) form->ControlGone(this);
  if (parent_) parent_->RemoveChild(this);
}

void TControl::SetParent(TWinControl* parent) {
  if (parent == parent_) return;
  if (parent == this) throw EInvalidOperation("A control cannot have itself as its parent");
  TForm* oldForm = ParentForm();
  // The old form is told before parent_ changes, since ParentForm walks parent_.
  if (oldForm && oldForm != this) oldForm->ControlGone(this);
  if (parent_) parent_->RemoveChild(this);
  parent_ = parent;
  if (parent_) parent_->AddChild(this);
}

TForm* TControl::ParentForm() const {
  const TControl* c = this;
  while (c->parent_) c = c->parent_;
  // The root of the parent chain, which may be this control itself; nullptr when that root is not
  // a TForm.
  return dynamic_cast<TForm*>(const_cast<TControl*>(c));
}

void TControl::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  if (!enabled) {
    if (TForm* form = ParentForm(); form && form != this) form->ControlGone(this);
  }
}

void TControl::SetVisible(bool visible) {
  if (visible_ == visible) return;
  visible_ = visible;
  if (!visible) {
    if (TForm* form = ParentForm(); form && form != this) form->ControlGone(this);
  }
}

bool TControl::Showing() const {
  if (!visible_) return false;
  // A control without a parent never shows; otherwise it shows only when every parent up the chain
  // does.
  return parent_ ? parent_->Showing() : false;
}

bool TControl::EnabledInChain() const {
  for (const TControl* c = this; c; c = c->parent_) {
    if (!c->enabled_) return false;
  }
  return true;
}

void TControl::SetPopupMenu(TPopupMenu* menu) {
  // The old menu's link is dropped before the new one is made, so freeing the old menu no longer
  // calls Notification on this.
  if (popupMenu_) RemoveFreeNotification(popupMenu_);
  popupMenu_ = menu;
  if (menu) FreeNotification(menu);
}

void TControl::Notification(TComponent* component, TOperation operation) {
  // Cleared when the menu is freed first, so ContextPopup never reaches a freed menu.
  if (operation == TOperation::opRemove && component == popupMenu_) popupMenu_ = nullptr;
}

void TControl::Click() { Fire(OnClick, this); }
void TControl::DblClick() { Fire(OnDblClick, this); }

void TControl::ContextPopup() {
  bool handled = false;
  // The popup menu shows only when handled is still false after the handler, and learns first
  // which control popped it.
  if (OnContextPopup) OnContextPopup(this, handled);
  if (!handled && popupMenu_) {
    popupMenu_->SetPopupComponent(this);
    popupMenu_->Popup();
  }
}

void TControl::SetTextValue(std::string text) {
  // An equal text does not call TextChanged.
  if (text == text_) return;
  text_ = std::move(text);
  TextChanged();
}

// ---- TWinControl ----

TWinControl::TWinControl(TComponent* owner) : TControl(owner) {}

TWinControl::~TWinControl() {
  DestroyComponents();
  // Children owned elsewhere lose their parent.
  for (TControl* child : std::vector<TControl*>(controls_)) child->SetParent(nullptr);
}

void TWinControl::AddChild(TControl* child) {
  controls_.push_back(child);
  // Only windowed children take part in tab order, in the order added until SetTabOrder moves
  // them.
  if (auto* win = dynamic_cast<TWinControl*>(child)) tabList_.push_back(win);
}

void TWinControl::RemoveChild(TControl* child) {
  controls_.erase(std::remove(controls_.begin(), controls_.end(), child), controls_.end());
  tabList_.erase(std::remove(tabList_.begin(), tabList_.end(), child), tabList_.end());
}

int TWinControl::TabOrder() const {
  TWinControl* p = Parent();
  if (!p) return -1;
  auto it = std::find(p->tabList_.begin(), p->tabList_.end(), this);
  return it == p->tabList_.end() ? -1 : static_cast<int>(it - p->tabList_.begin());
}

void TWinControl::SetTabOrder(int order) {
  TWinControl* p = Parent();
  if (!p) return;
  auto& list = p->tabList_;
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
  // An order out of range puts the control last: with three siblings left after its removal, an
  // order of 7 or -1 inserts it at index 3.
  if (order < 0 || order > static_cast<int>(list.size())) order = static_cast<int>(list.size());
  list.insert(list.begin() + order, this);
}

bool TWinControl::CanFocus() const {
  if (!ParentForm()) return false;
  return Showing() && EnabledInChain();
}

bool TWinControl::Focused() const {
  TForm* form = ParentForm();
  return form && form->ActiveControl() == this;
}

void TWinControl::SetFocus() {
  TForm* form = ParentForm();
  if (!form || !CanFocus()) throw EInvalidOperation("Cannot focus a disabled or invisible window");
  if (form == this) return;
  form->FocusControl(this);
}

// Depth-first: each child comes before its own children.
void TWinControl::GetTabOrderList(std::vector<TWinControl*>& list) const {
  for (TWinControl* c : tabList_) {
    list.push_back(c);
    c->GetTabOrderList(list);
  }
}

TWinControl* TWinControl::FindNextControl(TWinControl* current, bool goForward,
                                          bool checkTabStop) const {
  std::vector<TWinControl*> list;
  GetTabOrderList(list);
  if (list.empty()) return nullptr;
  const int n = static_cast<int>(list.size());
  int start = -1;
  for (int i = 0; i < n; ++i) {
    if (list[static_cast<size_t>(i)] == current) start = i;
  }
  // When current is not in the list, a forward search starts at index 0 and a backward one at n-1.
  if (start < 0) start = goForward ? n - 1 : 0;
  for (int step = 1; step <= n; ++step) {
    // Backward example: n=4, start=1, step=2 gives (1-2+4)%4 = 3.
    const int i = goForward ? (start + step) % n : (start - step % n + n) % n;
    TWinControl* c = list[static_cast<size_t>(i)];
    // current is never returned, so when it is the only focusable control the result is nullptr.
    if (c == current) continue;
    if ((!checkTabStop || c->TabStop()) && c->CanFocus()) return c;
  }
  return nullptr;
}

void TWinControl::SelectNext(TWinControl* current, bool goForward, bool checkTabStop) {
  if (TWinControl* next = FindNextControl(current, goForward, checkTabStop)) next->SetFocus();
}

void TWinControl::DoEnter() { Fire(OnEnter, this); }
void TWinControl::DoExit() { Fire(OnExit, this); }

void TWinControl::KeyDown(uint16_t& key, TShiftState shift) {
  if (OnKeyDown) OnKeyDown(this, key, shift);
}

void TWinControl::KeyPress(char& key) {
  if (OnKeyPress) OnKeyPress(this, key);
}

void TWinControl::KeyUp(uint16_t& key, TShiftState shift) {
  if (OnKeyUp) OnKeyUp(this, key, shift);
}

// The base control takes no default key action, wants no key and takes no dialog key.
void TWinControl::DefaultKeyDown(uint16_t, TShiftState) {}
void TWinControl::DefaultKeyPress(char) {}
bool TWinControl::WantsKey(uint16_t) const { return false; }
bool TWinControl::DialogKey(uint16_t, TShiftState) { return false; }

}  // namespace platform::ui
