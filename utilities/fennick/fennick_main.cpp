// File: utilities/fennick/fennick_main.cpp
// Fennick: the insured copy program for support staff. Shows "Form1" until
// Cancel closes it; a person at the terminal drives it, an unattended run closes it with
// Cancel and changes nothing (the machine's UIMode decides). Exit code 0, or 1 when the
// program fails.
#include <cstdio>
#include <exception>

#include "platform/ui/message_loop.h"
#include "utilities/fennick/fennick_form.h"

int main() {
  try {
    platform::ui::Application().Title = "Fennick";
    fennick::TForm1 form(nullptr);
    platform::ui::Application().Run(form);
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "Fennick: %s\n", e.what());
    return 1;
  }
}
