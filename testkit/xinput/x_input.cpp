#include "testkit/xinput/x_input.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <cctype>
#include <stdexcept>
#include <string>

namespace testkit {

namespace {

// TheDisplay: a connection of the test's own to the program's X server, made once.
Display* TheDisplay() {
  static Display* display = XOpenDisplay(nullptr);
  return display;
}

Display& Required() {
  Display* d = TheDisplay();
  if (d == nullptr) throw std::runtime_error("no X display to send a person's input to");
  int event = 0;
  int error = 0;
  int major = 0;
  int minor = 0;
  if (!XTestQueryExtension(d, &event, &error, &major, &minor)) throw std::runtime_error("the X server has no XTEST");
  return *d;
}

void Press(Display& d, KeySym sym, bool down) {
  const KeyCode code = XKeysymToKeycode(&d, sym);
  if (code == 0) throw std::runtime_error("the X server's keyboard has no key " + std::to_string(sym));
  XTestFakeKeyEvent(&d, code, down ? True : False, CurrentTime);
}

void Stroke(Display& d, KeySym sym, unsigned modifiers) {
  if (modifiers & kXControl) Press(d, XK_Control_L, true);
  if (modifiers & kXAlt) Press(d, XK_Alt_L, true);
  if (modifiers & kXShift) Press(d, XK_Shift_L, true);
  Press(d, sym, true);
  Press(d, sym, false);
  if (modifiers & kXShift) Press(d, XK_Shift_L, false);
  if (modifiers & kXAlt) Press(d, XK_Alt_L, false);
  if (modifiers & kXControl) Press(d, XK_Control_L, false);
  XFlush(&d);
}

}  // namespace

bool XInputReady() {
  Display* d = TheDisplay();
  int event = 0;
  int error = 0;
  int major = 0;
  int minor = 0;
  return d != nullptr && XTestQueryExtension(d, &event, &error, &major, &minor);
}

void XClick(int x, int y) {
  Display& d = Required();
  XTestFakeMotionEvent(&d, -1, x, y, CurrentTime);
  XTestFakeButtonEvent(&d, 1, True, CurrentTime);
  XTestFakeButtonEvent(&d, 1, False, CurrentTime);
  XFlush(&d);
}

void XKey(std::string_view name, unsigned modifiers) {
  Display& d = Required();
  const KeySym sym = XStringToKeysym(std::string(name).c_str());
  if (sym == NoSymbol) throw std::runtime_error("no X key named " + std::string(name));
  Stroke(d, sym, modifiers);
}

void XType(std::string_view text) {
  Display& d = Required();
  for (char c : text) {
    const auto u = static_cast<unsigned char>(c);
    KeySym sym = NoSymbol;
    unsigned modifiers = 0;
    if (std::isupper(u)) {
      sym = XK_a + (u - 'A');
      modifiers = kXShift;
    } else if (std::islower(u)) {
      sym = XK_a + (u - 'a');
    } else if (std::isdigit(u)) {
      sym = XK_0 + (u - '0');
    } else if (c == ' ') {
      sym = XK_space;
    } else if (c == '/') {
      sym = XK_slash;
    } else if (c == '.') {
      sym = XK_period;
    } else if (c == '-') {
      sym = XK_minus;
    } else {
      throw std::runtime_error(std::string("no key types \"") + c + "\"");
    }
    Stroke(d, sym, modifiers);
  }
}

}  // namespace testkit
