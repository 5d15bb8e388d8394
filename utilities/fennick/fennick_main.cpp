// File: utilities/fennick/fennick_main.cpp
// Fennick: the insured copy program for support staff. Shows "Form1" until Cancel closes it;
// a person at the terminal drives it, an unattended run closes it with Cancel and copies
// nothing (the machine's UIMode decides). It takes no arguments but --help. Exit code 0, 2
// for an argument it does not take, 1 when the machine cannot be used (one line names why),
// a copy run failed (refused, rows failed or stopped by Cancel) or the program fails.
#include <cstdio>
#include <cstring>
#include <exception>

#include "platform/ui/message_loop.h"
#include "platform/winenv/machine.h"
#include "utilities/fennick/fennick_form.h"

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
    std::puts("usage: Fennick\n"
              "Copies every row of the table Insured of the Source database into the Destination\n"
              "database, each copy with a new AutoID.\n"
              "At the terminal (machine.ini [Machine] UIMode=terminal) a person fills the form;\n"
              "otherwise it closes unattended with Cancel and copies nothing.\n"
              "Exit codes: 0 done, 1 the machine cannot be used or a copy failed or was stopped,\n"
              "2 an argument.");
    return 0;
  }
  if (argc > 1) {
    std::fprintf(stderr, "Fennick: takes no arguments (Fennick --help explains it)\n");
    return 2;
  }
  if (platform::winenv::RefuseUnusableMachine("Fennick")) return 1;
  try {
    platform::ui::Application().Title = "Fennick";
    fennick::TForm1 form(nullptr);
    platform::ui::Application().Run(form);
    return form.Failed() ? 1 : 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "Fennick: %s\n", e.what());
    return 1;
  }
}
