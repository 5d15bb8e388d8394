// File: platform/ui/page_control.h
// Page controls: tab sheets of which one shows at a time. Controls on a sheet that is not
// active are not showing (they cannot take the focus or be used).
//
//   auto* pages = new TPageControl(form); pages->SetParent(form);
//   auto* tab = new TTabSheet(form); tab->SetPageControl(pages); tab->SetCaption("Web");
//   pages->SetActivePage(tab);
//
// A page control without tabs (SetShowTabs(false)) is a notebook: the program turns its pages
// (a wizard's Next and Back); a person sees no tab and cannot pick a page.
#pragma once

#include <functional>
#include <string>

#include "platform/ui/controls.h"

namespace platform::ui {

class TPageControl;

class TTabSheet : public TWinControl {
public:
  explicit TTabSheet(TComponent* owner) : TWinControl(owner) {}
  std::string ClassName() const override { return "TTabSheet"; }
  TPageControl* PageControl() const;
  void SetPageControl(TPageControl* pages);
  bool TabVisible = true;
  // TabShown: the page's tab is there to see and click (TabVisible, on a control with tabs).
  bool TabShown() const;
  bool Showing() const override;
  int PageIndex() const;
};

class TPageControl : public TWinControl {
public:
  explicit TPageControl(TComponent* owner);
  std::string ClassName() const override { return "TPageControl"; }
  int PageCount() const;
  TTabSheet* Pages(int index) const;
  TTabSheet* ActivePage() const { return activePage_; }
  // SetActivePage: changes the page in code (no events).
  void SetActivePage(TTabSheet* page);
  int ActivePageIndex() const;
  // ShowTabs: true after creation; false makes the control a notebook, which the Tab key
  // also passes by (it has nothing of its own to use).
  bool ShowTabs() const { return showTabs_; }
  void SetShowTabs(bool show);
  void SetActivePageIndex(int index);
  // SelectPageFromUser: a person clicks a tab: OnChanging may refuse, then OnChange. A page
  // without a shown tab is refused.
  bool SelectPageFromUser(TTabSheet* page);
  std::function<void(TComponent* sender, bool& allowChange)> OnChanging;
  TNotifyEvent OnChange;
  void DefaultKeyDown(uint16_t key, TShiftState shift) override;  // Ctrl+Tab moves on

private:
  TTabSheet* activePage_ = nullptr;
  bool showTabs_ = true;
};

}  // namespace platform::ui
