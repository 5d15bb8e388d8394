// File: testkit/xinput/x_input.h
// Tests only: a person's hands on the X server the program shows its windows on (the XTEST
// extension): a click at a point of the screen, keys pressed and released. The events travel
// as a person's do: the window system decides which window they reach (the one under the
// pointer, the one holding the keyboard), so a test sees what a person would, windows not yet
// active included. Each call sends its events and returns; the program receives them when its
// event loop next runs.
//
//   testkit::XClick(global.x(), global.y());
//   testkit::XType("QQ");
//   testkit::XKey("s", testkit::kXAlt);
#pragma once

#include <string_view>

namespace testkit {

constexpr unsigned kXShift = 1;
constexpr unsigned kXAlt = 2;
constexpr unsigned kXControl = 4;

// XInputReady: whether the display (DISPLAY) takes such events; false without one.
bool XInputReady();
// XClick: the pointer moves to (x, y) of the screen and the left button is pressed and released.
void XClick(int x, int y);
// XKey: one key by its X name ("Escape", "Return", "Tab", "s", "F4"), with modifiers held.
void XKey(std::string_view name, unsigned modifiers = 0);
// XType: the characters of a text (letters, digits, blanks, "/", ".", "-"), one key each,
// Shift held for capitals.
void XType(std::string_view text);

}  // namespace testkit
