// File: profiles/screens/frame/typed_fields.h
// The step every save and delete of a record screen begins with, whichever key or button
// started it: each field typed into takes its text by its own rule before anything reads it.
// The frame's one save and delete run it first (store_run.h: TRecordSave::screen), before the
// screen's own reading of its fields:
//
//   TRecordSave save{.screen = this, .read = [&] { name = edtName->Text(); return true; }, ...};
//
// Callers: RunRecordSave and RunRecordDelete, on the user-interface thread.
#pragma once

#include "platform/ui/forms.h"

namespace profiles {

// TypedFieldsTaken: every field typed into takes its text as leaving it would, the focused
// one first: its platform rule (a mask half filled, a date that is none, a text its TextRule
// refuses, a list field's text that names no entry: refused with the platform's reason; a
// typed text that names an entry becomes that entry), then its own rule where it has one
// (field_rules.h: a refusal shows the field's message in a box; a taken amount is shown as it
// will be stored). False at the first refusal: that field keeps its text and takes the focus,
// and the save or delete must read and store nothing.
bool TypedFieldsTaken(platform::ui::TForm& screen);

}  // namespace profiles
