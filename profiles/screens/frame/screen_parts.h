// File: profiles/screens/frame/screen_parts.h
// Small parts every profile screen builds the same way: a control with its name and hint, a
// page of a page control, a tool button on the screen's tool bar, and the one guard of an event
// handler or creation step, which logs (and, for a handler, shows) what it raised instead of
// letting it leave.
//
//   btnSave = MakeToolButton(this, ToolBar1, "btnSave", "&Save", "Save - Save this item.");
//   btnSave->OnClick = [this](TComponent*) { RunGuarded("btnSaveClick", [&] { Save(); }); };
//   RunGuarded(TGuard::Creation("Error creating bank profile:"), [&] { ... });
//
// Callers: the profile screens, on the user-interface thread with the host calls bound.
#pragma once

#include <exception>
#include <initializer_list>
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

// MakeFieldLabel: a label of form beside field (its FocusControl), on the field's parent.
inline platform::ui::TLabel* MakeFieldLabel(platform::ui::TForm* form, const char* name, const char* caption,
                                            platform::ui::TWinControl* field) {
  auto* label = MakeControl<platform::ui::TLabel>(form, field->Parent(), name);
  label->SetCaption(caption);
  label->FocusControl = field;
  return label;
}

// MakeFieldLabels: a label beside each field, as MakeFieldLabel makes it.
struct TFieldLabel {
  platform::ui::TWinControl* field;
  const char* name;
  const char* caption;
};
inline void MakeFieldLabels(platform::ui::TForm* form, std::initializer_list<TFieldLabel> labels) {
  for (const TFieldLabel& l : labels) MakeFieldLabel(form, l.name, l.caption, l.field);
}

// MakeTabSheet: a page of form's page control pages, with its name and caption.
inline platform::ui::TTabSheet* MakeTabSheet(platform::ui::TForm* form, platform::ui::TPageControl* pages,
                                             const char* name, const char* caption) {
  auto* t = MakeControl<platform::ui::TTabSheet>(form, pages, name);
  t->SetPageControl(pages);
  t->SetCaption(caption);
  return t;
}

// TGuard: how RunGuarded tells what a piece of a screen's work raised. An event handler's
// guard, made from the handler's name, writes "<handler>: <message>" with LogError and 76 and
// shows the message in an error box. A creation step's guard (Creation) writes
// "<prefix><separator><message>" and shows nothing: the screen is still created and handed
// to its caller, who goes on without troubling the person.
struct TGuard {
  TGuard(const char* handler) : prefix(handler) {}  // NOLINT(google-explicit-constructor): the usual guard
  static TGuard Creation(std::string_view prefix, std::string_view separator = "") {
    TGuard guard(prefix);
    guard.separator = separator;
    guard.shown = false;
    return guard;
  }
  std::string_view prefix;
  std::string_view separator = ": ";
  bool shown = true;

private:
  explicit TGuard(std::string_view text) : prefix(text) {}
};

// RunGuarded: runs body; anything it raises is told as guard says and goes no further. True
// when body ran through.
template <typename F>
bool RunGuarded(const TGuard& guard, F&& body) {
  std::string failure;
  try {
    body();
    return true;
  } catch (const std::exception& e) {
    failure = e.what();
  } catch (...) {
    failure = "unknown exception";
  }
  host_calls::LogError(std::string(guard.prefix) + std::string(guard.separator) + failure, kExportErrorCode);
  if (guard.shown) platform::ui::MessageDlg(failure, platform::ui::mtError, platform::ui::mbOK, platform::ui::mrOk);
  return false;
}

}  // namespace profiles
