// File: utilities/fennick/fennick_form.h
// TForm1 "Form1": the insured copy program's form. Ok copies every row of the table
// "Insured" of the Source database into the table of the same name in the Destination
// database, each copy with a new automatic number (the override "AutoID" = 0); Cancel
// closes the form. Source and destination that reach the same database file are refused:
// copying a table into itself would never end. So is a destination whose Insured table lacks
// a column of the source's (or needs one the source does not have): one message names them
// before any row is copied. Ok is ignored while a copy runs. A row the destination already
// holds (every field equal but the automatic number) counts as copied by an earlier run and
// is skipped. A row that fails is shown with OK to go on and Cancel to stop the copy, and
// counted. Cancel during a copy (or closing the window) stops it after the row being copied;
// the form stays up and the program ends with 1. Messages run between rows (TBusyRun), so
// Cancel is read while the copy goes. The status ends by saying how many rows were copied,
// failed and skipped ("Done: 3 rows copied; 2 already copied to RizUzava2, skipped", "Done
// with errors: 3 rows copied, 1 failed", "Stopped: 3,400 rows copied, 316,648 not tried").
//
//   TForm1 form(nullptr);
//   UserType(form, "Edit2", "Archive");
//   UserClick(form, "Button1");          // status "Processing #1" ... "Done: 3 rows copied"
//
// CopySelectedRow is the row copy on its own, for any two tables.
//
// Callers: fennick_main.cpp and the tests, on the user-interface thread.
#pragma once

#include <string>
#include <vector>

#include "platform/pvdb/table.h"
#include "platform/pvdb/value.h"
#include "platform/ui/busy_run.h"
#include "platform/ui/edits.h"
#include "platform/ui/forms.h"
#include "platform/ui/std_controls.h"

namespace fennick {

inline constexpr const char* kSameDatabaseText = "Source and destination are the same database.";

// CopySelectedRow: appends to dest a copy of source's current row. Fields go in the source's
// field order; an override applies when its turn comes (the cursor starts at the first) and
// its name, trimmed, equals the field's name, trimmed: the destination's field takes the
// override's value and the cursor moves on. Other fields copy the source's value into the
// destination's field of the same name. On an error the pending row is abandoned (no partial
// row) and the message "CopySelectedRow.Error: " + its text is shown: with OK alone, or, when
// stop is given, with OK to go on and Cancel to stop (*stop then true; unattended: Cancel).
// True when posted.
bool CopySelectedRow(platform::pvdb::TPvTable& source, platform::pvdb::TPvTable& dest,
                     const std::vector<std::string>& names, const std::vector<platform::pvdb::Value>& values,
                     bool* stop = nullptr);

// UnfilledColumns: why dest cannot take source's rows: the source's fields it has no column
// for, and its required columns the source does not fill (the overridden names aside);
// empty when it can ("no column Phone2, CustType").
std::string UnfilledColumns(platform::pvdb::TPvTable& source, platform::pvdb::TPvTable& dest,
                            const std::vector<std::string>& overridden);

class TForm1 : public platform::ui::TForm {
public:
  explicit TForm1(platform::ui::TComponent* owner);
  ~TForm1() override;

  platform::ui::TEdit* Edit1;   // "Source"
  platform::ui::TEdit* Edit2;   // "Destination"
  platform::ui::TButton* Button1;
  platform::ui::TButton* Button2;
  platform::ui::TStatusBar* StatusBar1;
  platform::pvdb::TPvTable pvtSrc{"pvtSrc"};
  platform::pvdb::TPvTable pvtDest{"pvtDest"};

  // StatusText: the status bar's text.
  std::string StatusText() const;
  bool Running() const { return running_; }
  // Failed: a copy run of this form failed (refused, ended by an error, rows failed or
  // stopped); it stays so for the form's life.
  bool Failed() const { return failed_; }

  // Ok: the copy run; ignored during a run.
  void Button1Click(platform::ui::TComponent* sender);
  // Cancel: closes the form (and so the program); during a copy it stops the copy instead.
  void Button2Click(platform::ui::TComponent* sender);

private:
  void CopyRun();
  // ShowStatus: the status text alone; SetStatus: the text, then pending messages run.
  void ShowStatus(const std::string& text);
  void SetStatus(const std::string& text);

  platform::ui::TBusyRun busy_{*this};
  bool running_ = false;
  bool failed_ = false;
};

}  // namespace fennick
