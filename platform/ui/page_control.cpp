/*
 * Tab sheets are the TTabSheet children of a page control, found by walking its Controls in order.
 * A page's index is its place among those sheets alone, and other children are skipped. The
 * control keeps one active page. SetActivePage changes it without events and moves the form's
 * focus off the page being hidden. SelectPageFromUser and the arrow and Ctrl+Tab keys go through
 * OnChanging and OnChange.
 */
#include "platform/ui/page_control.h"

#include "platform/ui/forms.h"

namespace platform::ui {

TPageControl* TTabSheet::PageControl() const { return dynamic_cast<TPageControl*>(Parent()); }

void TTabSheet::SetPageControl(TPageControl* pages) {
  SetParent(pages);
  // The first sheet given to a control with no active page becomes its active page.
  if (pages && !pages->ActivePage()) pages->SetActivePage(this);
}

bool TTabSheet::TabShown() const {
  const TPageControl* pages = PageControl();
  return TabVisible && pages != nullptr && pages->ShowTabs();
}

bool TTabSheet::Showing() const {
  TPageControl* pages = PageControl();
  if (!pages) return TWinControl::Showing();
  // A sheet on a page control shows only while it is visible, its tab is visible, it is the active
  // page and the control itself is showing.
  return Visible() && TabVisible && pages->ActivePage() == this && pages->Showing();
}

int TTabSheet::PageIndex() const {
  TPageControl* pages = PageControl();
  if (!pages) return -1;
  for (int i = 0; i < pages->PageCount(); ++i) {
    if (pages->Pages(i) == this) return i;
  }
  return -1;
}

TPageControl::TPageControl(TComponent* owner) : TWinControl(owner) { SetTabStop(true); }

void TPageControl::SetShowTabs(bool show) {
  showTabs_ = show;
  SetTabStop(show);
}

int TPageControl::PageCount() const {
  int n = 0;
  for (int i = 0; i < ControlCount(); ++i) n += dynamic_cast<TTabSheet*>(Controls(i)) ? 1 : 0;
  return n;
}

TTabSheet* TPageControl::Pages(int index) const {
  int n = 0;
  for (int i = 0; i < ControlCount(); ++i) {
    if (auto* t = dynamic_cast<TTabSheet*>(Controls(i))) {
      if (n++ == index) return t;
    }
  }
  return nullptr;
}

void TPageControl::SetActivePage(TTabSheet* page) {
  // A page that belongs to another control is ignored. nullptr is accepted and leaves no page
  // active.
  if (page && page->PageControl() != this) return;
  if (page == activePage_) return;
  TTabSheet* old = activePage_;
  activePage_ = page;
  // The focus does not stay on a control of a page that is no longer shown.
  if (old) {
    if (TForm* form = ParentForm()) form->ControlGone(old);
  }
}

int TPageControl::ActivePageIndex() const { return activePage_ ? activePage_->PageIndex() : -1; }

void TPageControl::SetActivePageIndex(int index) { SetActivePage(Pages(index)); }

bool TPageControl::SelectPageFromUser(TTabSheet* page) {
  if (!page || page == activePage_ || !page->TabShown()) return false;
  bool allow = true;
  if (OnChanging) OnChanging(this, allow);
  if (!allow) return false;
  SetActivePage(page);
  Fire(OnChange, this);
  return true;
}

void TPageControl::DefaultKeyDown(uint16_t key, TShiftState shift) {
  const int n = PageCount();
  if (n == 0 || !showTabs_) return;
  const int cur = ActivePageIndex();
  if ((key == VK_TAB && (shift & ssCtrl)) || key == VK_RIGHT) {
    // This wraps around. With 3 pages and the last active (cur 2), (2+1)%3 selects page 0. With no
    // page active, cur is -1 and page 0 is chosen.
    SelectPageFromUser(Pages((cur + 1) % n));
  } else if (key == VK_LEFT) {
    // Adding n before subtracting keeps the operand non-negative: from page 0 of 3, (0+3-1)%3
    // gives 2, the last page.
    SelectPageFromUser(Pages((cur + n - 1) % n));
  }
}

}  // namespace platform::ui
