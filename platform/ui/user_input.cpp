/*
 * Drives a form the way a person would, turning clicks, keys, typed text and list choices into
 * calls on the model's controls. Most entry points first require the control to be showing and
 * enabled (RequireUsable). A windowed control then takes the focus through UserFocus or the form's
 * FocusControl, and a refused focus change ends the action without an error. Typing goes one
 * character at a time: CharKey and KeyChar map between characters and virtual keys, and each key
 * goes to the form's KeyFromUser, so whichever control is focused at that moment receives it. The
 * overloads that take a name resolve the control with FindControl and throw EInvalidOperation when
 * it is missing or of the wrong kind.
 */
#include "platform/ui/user_input.h"

#include "platform/base/text.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/edits.h"
#include "platform/ui/list_controls.h"
#include "platform/ui/list_view.h"
#include "platform/ui/mask_edit.h"
#include "platform/ui/page_control.h"
#include "platform/ui/std_controls.h"
#include "platform/ui/string_grid.h"

namespace platform::ui {

namespace {

// Names a control in error messages: its Name, or its class name when the Name is empty.
std::string Describe(const TControl& c) {
  return c.Name().empty() ? c.ClassName() : c.Name();
}

// The showing check runs first, so a control that is both hidden and disabled is reported as not
// showing.
void RequireUsable(const TControl& c) {
  if (!c.Showing()) throw EInvalidOperation("The control " + Describe(c) + " is not showing");
  if (!c.EnabledInChain()) throw EInvalidOperation("The control " + Describe(c) + " is disabled");
}

TForm& FormOf(const TControl& c) {
  TForm* form = c.ParentForm();
  if (!form) throw EInvalidOperation("The control " + Describe(c) + " is not on a form");
  return *form;
}

// GridRow: the data row (from 0) that item numbers (from 1) in a grid of rows data rows.
int GridRow(const TControl& grid, std::string_view item, int rows) {
  // The range check runs on the 64-bit value before it is narrowed: with 5 rows, "3" gives 2,
  // while "0", "6" and "x" all throw.
  int64_t n = 0;
  if (!platform::base::TryStrToInt(std::string(item), n) || n < 1 || n > rows) {
    throw EInvalidOperation("The grid " + Describe(grid) + " has no row " + std::string(item));
  }
  return static_cast<int>(n - 1);
}

}  // namespace

// An '&' with a character after it is dropped and that character is kept as it stands, so "a&&b"
// gives "a&b". A lone '&' at the end is kept.
std::string WithoutAccelerator(std::string_view caption) {
  std::string out;
  for (size_t i = 0; i < caption.size(); ++i) {
    if (caption[i] == '&' && i + 1 < caption.size()) ++i;
    out += caption[i];
  }
  return out;
}

TControl& FindControl(const TForm& form, std::string_view name) {
  if (auto* c = form.Find<TControl>(name)) return *c;
  throw EInvalidOperation("No control named " + std::string(name) + " on form \"" + form.Caption() + "\"");
}

bool UserFocus(TWinControl& control) {
  RequireUsable(control);
  TForm& form = FormOf(control);
  // The form itself counts as focused without asking FocusControl.
  if (&form == &control) return true;
  // A click into an edit leaves the caret where it lands, not a selection.
  if (auto* edit = dynamic_cast<TCustomEdit*>(&control)) {
    // AutoSelect is turned off only for the FocusControl call, then put back as the form had it.
    const bool autoSelect = edit->AutoSelect;
    edit->AutoSelect = false;
    const bool ok = form.FocusControl(&control);
    edit->AutoSelect = autoSelect;
    auto* masked = dynamic_cast<TCustomMaskEdit*>(edit);
    if (ok && masked && masked->IsMasked()) {
      // A masked edit is clicked at its start, ready to overwrite its first position.
      edit->SetSelStart(0);
      edit->SetSelLength(1);
    } else if (ok) {
      // Otherwise the caret goes to the end of the edit text, e.g. position 3 for "abc", with
      // nothing selected.
      edit->SetSelStart(static_cast<int>(edit->EditTextLength()));
    }
    return ok;
  }
  return form.FocusControl(&control);
}

void UserClick(TControl& control) {
  RequireUsable(control);
  if (auto* win = dynamic_cast<TWinControl*>(&control)) {
    // A form is clicked without a focus change; any other windowed control whose focus is refused
    // gets no click.
    if (!dynamic_cast<TForm*>(win) && !UserFocus(*win)) return;
  } else if (const auto* speed = dynamic_cast<const TSpeedButton*>(&control);
             (speed == nullptr || speed->CommitsFocused) && !FormOf(control).CommitFocused()) {
    // A button that takes no focus (a toolbar's) acts on what the focused control holds: a
    // control that refuses to be left (a masked edit half filled, a date that is none) refuses
    // the click too; otherwise the control takes what was typed first.
    return;
  }
  // Reached only once the focus moved or the focused control accepted its text.
  control.ClickFromUser();
}

void UserClick(const TForm& form, std::string_view name) { UserClick(FindControl(form, name)); }

void UserRightClick(TControl& control) {
  RequireUsable(control);
  // A right click moves no focus; only the usable checks come first.
  control.ContextPopup();
}

char KeyChar(uint16_t key, TShiftState shift) {
  // With Ctrl or Alt held, a key types no character.
  if (shift & (ssCtrl | ssAlt)) return 0;
  switch (key) {
    case VK_RETURN: return '\r';
    case VK_TAB: return '\t';
    case VK_ESCAPE: return 27;
    case VK_BACK: return '\b';
    case VK_SPACE: return ' ';
    default: break;
  }
  // Letter key codes equal the upper-case ASCII letters, so without Shift adding 32 gives lower
  // case: 'A' (65) becomes 'a' (97). A numpad key gives its digit: VK_NUMPAD0 + 3 gives '3'.
  if (key >= 'A' && key <= 'Z') return static_cast<char>((shift & ssShift) ? key : key + 32);
  if (key >= '0' && key <= '9') return static_cast<char>(key);
  if (key >= VK_NUMPAD0 && key <= VK_NUMPAD9) return static_cast<char>('0' + key - VK_NUMPAD0);
  return 0;
}

uint16_t CharKey(char c) {
  // Lower case maps to its upper-case key code: 'q' gives 'Q', the inverse of KeyChar.
  if (c >= 'a' && c <= 'z') return static_cast<uint16_t>(c - 32);
  if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return static_cast<uint16_t>(c);
  switch (c) {
    case '\r': return VK_RETURN;
    case '\t': return VK_TAB;
    case '\b': return VK_BACK;
    case 27: return VK_ESCAPE;
    case ' ': return VK_SPACE;
    default: return 0;
  }
}

void UserKey(TForm& form, uint16_t key, TShiftState shift) {
  // Neither moves the focus nor checks usability: the key goes wherever the form's focus is.
  form.KeyFromUser(key, shift, KeyChar(key, shift));
}

void UserKeys(TForm& form, std::string_view text) {
  for (char c : text) {
    const uint16_t key = CharKey(c);
    // Only upper-case letters carry Shift, so KeyChar turns the key back into that same letter.
    const TShiftState shift = (c >= 'A' && c <= 'Z') ? ssShift : 0;
    // A character without a key of its own still arrives as a character (key 0xFF stands in).
    form.KeyFromUser(key ? key : 0xFF, shift, c);
  }
}

void UserType(TWinControl& control, std::string_view text) {
  // The form is looked up before the usable checks, so a control with no form reports that first.
  TForm& form = FormOf(control);
  RequireUsable(control);
  if (!form.FocusControl(&control)) return;
  // Selecting all lets the first typed character replace what the edit held.
  if (auto* edit = dynamic_cast<TCustomEdit*>(&control)) edit->SelectAll();
  UserKeys(form, text);
}

void UserType(const TForm& form, std::string_view name, std::string_view text) {
  auto* win = dynamic_cast<TWinControl*>(&FindControl(form, name));
  if (!win) throw EInvalidOperation("The control " + std::string(name) + " takes no typing");
  UserType(*win, text);
}

void UserSelect(TWinControl& control, std::string_view item) {
  RequireUsable(control);
  if (!UserFocus(control)) return;
  // Matches case-insensitively, the first match wins, and no match throws.
  auto indexIn = [&](const std::vector<std::string>& items) {
    for (size_t i = 0; i < items.size(); ++i) {
      if (platform::base::SameText(items[i], item)) return static_cast<int>(i);
    }
    throw EInvalidOperation("The control " + Describe(control) + " has no item \"" + std::string(item) + "\"");
  };
  if (auto* cb = dynamic_cast<TComboBox*>(&control)) {
    cb->SelectFromUser(indexIn(cb->Items));
  } else if (auto* lb = dynamic_cast<TListBox*>(&control)) {
    lb->SelectFromUser(indexIn(lb->Items));
  } else if (auto* rg = dynamic_cast<TRadioGroup*>(&control)) {
    rg->SetItemIndex(indexIn(rg->Items));
  } else if (auto* pages = dynamic_cast<TPageControl*>(&control)) {
    std::vector<std::string> tabs;
    for (int i = 0; i < pages->PageCount(); ++i) {
      // A hidden tab keeps its place as an empty text, so the indexes match Pages(i). Captions are
      // compared without the accelerator mark, so "General" finds "&General".
      tabs.push_back(pages->Pages(i)->TabShown() ? WithoutAccelerator(pages->Pages(i)->Caption()) : "");
    }
    pages->SelectPageFromUser(pages->Pages(indexIn(tabs)));
  } else if (auto* sg = dynamic_cast<TStringGrid*>(&control)) {
    // Numbers count data rows only: with RowCount 6 and FixedRows 1, "1" to "5" are valid, and "1"
    // selects grid row 1.
    sg->SelectRowFromUser(GridRow(control, item, sg->RowCount() - sg->FixedRows) + sg->FixedRows);
  } else if (auto* dg = dynamic_cast<TDBGrid*>(&control)) {
    // A DB grid's rows have no fixed rows to skip: "1" is row 0.
    dg->SelectRowFromUser(GridRow(control, item, dg->RowCount()));
  } else {
    throw EInvalidOperation("The control " + Describe(control) + " has no items");
  }
}

void UserSelect(const TForm& form, std::string_view name, std::string_view item) {
  auto* win = dynamic_cast<TWinControl*>(&FindControl(form, name));
  if (!win) throw EInvalidOperation("The control " + std::string(name) + " has no items");
  UserSelect(*win, item);
}

void UserDblClick(TWinControl& control, std::string_view row) {
  RequireUsable(control);
  if (!UserFocus(control)) return;
  if (auto* sg = dynamic_cast<TStringGrid*>(&control)) {
    sg->DblClickFromUser(GridRow(control, row, sg->RowCount() - sg->FixedRows) + sg->FixedRows);
  } else if (auto* dg = dynamic_cast<TDBGrid*>(&control)) {
    // A DB grid and a list box select the row first and then fire the double click as a separate
    // call.
    dg->SelectRowFromUser(GridRow(control, row, dg->RowCount()));
    dg->DblClick();
  } else if (auto* lv = dynamic_cast<TListView*>(&control)) {
    lv->DblClickFromUser(GridRow(control, row, lv->Items.Count()));
  } else if (auto* lb = dynamic_cast<TListBox*>(&control)) {
    lb->SelectFromUser(GridRow(control, row, static_cast<int>(lb->Items.size())));
    lb->DblClick();
  } else {
    throw EInvalidOperation("The control " + Describe(control) + " has no rows");
  }
}

void UserDblClick(const TForm& form, std::string_view name, std::string_view row) {
  auto* win = dynamic_cast<TWinControl*>(&FindControl(form, name));
  if (!win) throw EInvalidOperation("The control " + std::string(name) + " has no rows");
  UserDblClick(*win, row);
}

std::string ShownCaption(const TControl& control) {
  // A control's own caption wins; only a speed button without one falls back to its hint.
  if (!control.Caption().empty() || dynamic_cast<const TSpeedButton*>(&control) == nullptr) return control.Caption();
  const std::string hint = platform::base::Trim(control.Hint);
  // Takes the trimmed hint up to its first space: " Save record " gives "Save". A hint with no
  // space is returned whole.
  return hint.substr(0, hint.find(' '));
}

void UserCheck(TWinControl& control, bool checked) {
  auto* box = dynamic_cast<TCheckBox*>(&control);
  if (!box) throw EInvalidOperation("The control " + Describe(control) + " is not a check box");
  // When the state already matches, nothing runs, not even the showing and enabled checks.
  if (box->Checked() != checked) UserClick(control);
}

}  // namespace platform::ui
