// File: profiles/screens/frame/screen_parts.h
// Small parts every profile screen builds the same way: a control with its name and hint, a
// page of a page control, a tool button on the screen's tool bar, and an event handler that logs
// (and, for the maintenance screens, shows) what it raised instead of letting it leave.
//
//   btnFirst = MakeToolButton(this, ToolBar1, "btnFirst", "First", "First - Skip to the first item.");
//   btnFirst->OnClick = [this](TComponent*) { RunLogged("btnFirstClick", [&] { Step(0); }); };
//
// Callers: the profile screens, on the user-interface thread with the host calls bound.
#pragma once

#include <exception>
#include <string>
#include <string_view>
#include <utility>

#include "platform/ui/dialogs.h"
#include "platform/ui/forms.h"
#include "platform/ui/page_control.h"
#include "platform/ui/std_controls.h"
#include "profiles/core/export_guard.h"
#include "profiles/core/host_calls.h"

namespace profiles {

// MakeToolButton: a tool button of form on bar, its caption and hint shown.
inline platform::ui::TToolButton* MakeToolButton(platform::ui::TForm* form, platform::ui::TToolBar* bar,
                                                 const char* name, std::string_view caption, std::string hint) {
  auto* b = new platform::ui::TToolButton(form);
  b->SetName(name);
  b->SetParent(bar);
  b->SetCaption(caption);
  b->Hint = std::move(hint);
  b->ShowHint = true;
  return b;
}

// MakeControl: a control of form on parent, with its name and hint.
template <class T>
T* MakeControl(platform::ui::TForm* form, platform::ui::TWinControl* parent, const char* name, const char* hint = "") {
  auto* c = new T(form);
  c->SetName(name);
  c->SetParent(parent);
  c->Hint = hint;
  return c;
}

// MakeTabSheet: a page of form's page control pages, with its name and caption.
inline platform::ui::TTabSheet* MakeTabSheet(platform::ui::TForm* form, platform::ui::TPageControl* pages,
                                             const char* name, const char* caption) {
  auto* t = MakeControl<platform::ui::TTabSheet>(form, pages, name);
  t->SetPageControl(pages);
  t->SetCaption(caption);
  return t;
}

// RunLogged: runs a handler; anything raised is logged with LogError(handler: message, 76).
// RunShown: the same, and the message is also shown to the person in an error box; false when
// something was raised.
template <typename F>
bool RunCaught(const char* handler, bool show, F&& body) {
  std::string failure;
  try {
    body();
    return true;
  } catch (const std::exception& e) {
    failure = e.what();
  } catch (...) {
    failure = "unknown exception";
  }
  host_calls::LogError(std::string(handler) + ": " + failure, kExportErrorCode);
  if (show) platform::ui::MessageDlg(failure, platform::ui::mtError, platform::ui::mbOK, platform::ui::mrOk);
  return false;
}
template <typename F>
void RunLogged(const char* handler, F&& body) {
  RunCaught(handler, false, std::forward<F>(body));
}
template <typename F>
bool RunShown(const char* handler, F&& body) {
  return RunCaught(handler, true, std::forward<F>(body));
}

}  // namespace profiles
