// File: utilities/scarrow/scarrow_main.cpp
// Scarrow: the delete-agency program for support staff. Shows the "Delete Agency" form until
// Cancel closes it; a person at the terminal drives it, an unattended run closes it with
// Cancel and changes nothing (the machine's UIMode decides). It takes no arguments but
// --help. Exit code 0, 2 for an argument it does not take, 1 when the machine cannot be used
// (one line names why), a delete run failed (refused, a store not reached, a record or table
// not deleted, stopped by Cancel) or the program fails.
#include <cstdio>
#include <cstring>
#include <exception>

#include "platform/ui/message_loop.h"
#include "platform/winenv/machine.h"
#include "utilities/scarrow/scarrow_form.h"

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
    std::puts("usage: Scarrow\n"
              "Deletes one agency's records of the ticked kinds from the record files of a data\n"
              "directory and, with \"SQL Tables\" ticked, its rows from a named SQL database.\n"
              "At the terminal (machine.ini [Machine] UIMode=terminal) a person fills the form;\n"
              "otherwise it closes unattended with Cancel and changes nothing.\n"
              "Exit codes: 0 done, 1 the machine cannot be used or a delete run failed or was\n"
              "stopped, 2 an argument.");
    return 0;
  }
  if (argc > 1) {
    std::fprintf(stderr, "Scarrow: takes no arguments (Scarrow --help explains it)\n");
    return 2;
  }
  if (platform::winenv::RefuseUnusableMachine("Scarrow")) return 1;
  try {
    platform::ui::Application().Title = "Scarrow";
    scarrow::TForm1 form(nullptr);
    platform::ui::Application().Run(form);
    return form.Failed() ? 1 : 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "Scarrow: %s\n", e.what());
    return 1;
  }
}
