// File: platform/ui/user_input.h
// A person's actions on a form, for drivers and tests: clicking, typing, pressing keys,
// choosing from lists, right-clicking. Each acts as a person would: a control that is not
// showing or not enabled cannot be used (EInvalidOperation names it), a click on a windowed
// control moves the focus there first (its exit and enter events fire; a control that
// refuses to lose the focus stops the click, also a click on a button that takes no focus),
// and typing goes to whichever control has the
// focus as the keys arrive, so a field that advances when full passes the rest on.
//
//   UserType(*form.Find<TEdit>("edtName"), "Acme Bank");
//   UserClick(form, "btnSave");
//   UserKey(form, VK_TAB);
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/ui/controls.h"
#include "platform/ui/forms.h"

namespace platform::ui {

// FindControl: the control of that name among the form's components (case-insensitive), or
// EInvalidOperation "No control named <name> on form \"<caption>\"".
TControl& FindControl(const TForm& form, std::string_view name);

// UserFocus: a click into a windowed control (no click event); true when it has the focus.
bool UserFocus(TWinControl& control);
// UserClick: a left click: focus first for windowed controls that take it, then the click.
void UserClick(TControl& control);
void UserClick(const TForm& form, std::string_view name);
// UserRightClick: the right click (the control's context popup).
void UserRightClick(TControl& control);
// UserType: focuses the control, selects what it holds (edits) and types text, one key
// per character.
void UserType(TWinControl& control, std::string_view text);
void UserType(const TForm& form, std::string_view name, std::string_view text);
// UserKeys: types text into whatever has the focus, without moving it.
void UserKeys(TForm& form, std::string_view text);
// UserKey: one key (down, its character when it has one, up) to the focused control.
void UserKey(TForm& form, uint16_t key, TShiftState shift = 0);
// UserSelect: chooses a combo-box, list-box or radio-group item by its text, a page by its
// tab's caption, a grid row by its number (from 1).
void UserSelect(TWinControl& control, std::string_view item);
void UserSelect(const TForm& form, std::string_view name, std::string_view item);
// UserDblClick: a person double-clicks a grid's, list view's or list box's row by its number
// (from 1): the row becomes the current one, then the double click (OnDblClick).
void UserDblClick(TWinControl& control, std::string_view row);
void UserDblClick(const TForm& form, std::string_view name, std::string_view row);
// UserCheck: sets a check box as a person would (clicking when it differs).
void UserCheck(TWinControl& control, bool checked);

// ShownCaption: the caption a control shows, its accelerator mark kept: its own, or for a
// picture button (a toolbar's speed or tool button) without one, its hint's first word.
std::string ShownCaption(const TControl& control);

// WithoutAccelerator: a caption as shown, its accelerator mark dropped ("&Save" -> "Save",
// "&&" -> "&").
std::string WithoutAccelerator(std::string_view caption);

// KeyChar: the character a key types (Enter 13, Tab 9, Escape 27, Backspace 8, Space,
// letters and digits), 0 for none.
char KeyChar(uint16_t key, TShiftState shift);
// CharKey: the virtual key that types a character (letters upper-cased, digits), 0 when
// the character has no key of its own.
uint16_t CharKey(char c);

}  // namespace platform::ui
