// File: utilities/scarrow/scarrow_main.cpp
// Scarrow: the delete-agency program for support staff. Shows the "Delete Agency" form until
// Cancel closes it; a person at the terminal drives it, an unattended run closes it with
// Cancel and changes nothing (the machine's UIMode decides). Exit code 0, or 1 when the
// program fails.
#include <cstdio>
#include <exception>

#include "platform/ui/message_loop.h"
#include "utilities/scarrow/scarrow_form.h"

int main() {
  try {
    platform::ui::Application().Title = "Scarrow";
    scarrow::TForm1 form(nullptr);
    platform::ui::Application().Run(form);
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "Scarrow: %s\n", e.what());
    return 1;
  }
}
