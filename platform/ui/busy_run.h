// File: platform/ui/busy_run.h
// TBusyRun: a long run of a form (a copy, a delete) that a person can stop between its rows.
// Row() lets messages run (ProcessMessages) at the first row and then once every
// kRowsPerTurn rows, so what the person does meanwhile is read while the run goes and a row
// costs no turn of its own; it answers whether a stop was asked. A stop is asked by the
// form's Cancel during the run (AskStop), or by the form asking to close meanwhile (its modal
// result set: the window's close box, the terminal's cancel): the run takes that as a stop,
// and the form stays up to say what the run did.
//
//   TBusyRun busy(form);          // a member of the form
//   busy.Start();
//   for (...) { CopyRow(); if (busy.Row()) break; }
//   void Button2Click(...) { if (running) busy.AskStop(); else Close(); }
//
// Who may call it: the user-interface thread.
#pragma once

#include <cstdint>

namespace platform::ui {

class TForm;

class TBusyRun {
public:
  static constexpr uint32_t kRowsPerTurn = 64;
  explicit TBusyRun(TForm& form) : form_(form) {}

  // Start: a new run: no stop asked, the next row lets messages run.
  void Start();
  // AskStop: the person asked the run to stop.
  void AskStop() { stopAsked_ = true; }
  // Row: one row done; lets messages run when their turn has come. True when a stop is asked.
  bool Row();
  // StopAsked: a stop was asked (the form asking to close counts, and stays open).
  bool StopAsked();

private:
  TForm& form_;
  uint64_t rows_ = 0;
  bool stopAsked_ = false;
};

}  // namespace platform::ui
