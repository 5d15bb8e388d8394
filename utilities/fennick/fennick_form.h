// File: utilities/fennick/fennick_form.h
// TForm1 "Form1": the insured copy program's form. Ok copies every row of the table
// "Insured" of the Source database into the table of the same name in the Destination
// database, each copy with a new automatic number (the override "AutoID" = 0); Cancel
// closes the form. Source and destination that reach the same database file are refused:
// copying a table into itself would never end. Ok is ignored while a copy runs. A row the
// destination already holds (every field equal but the automatic number) counts as copied
// by an earlier run and is skipped; the status says how many were ("Done; 3 already copied
// to RizUzava2, skipped").
//
//   TForm1 form(nullptr);
//   UserType(form, "Edit2", "Archive");
//   UserClick(form, "Button1");          // status "Processing #1" ... "Done"
//
// CopySelectedRow is the row copy on its own, for any two tables.
//
// Callers: fennick_main.cpp and the tests, on the user-interface thread.
#pragma once

#include <string>
#include <vector>

#include "platform/pvdb/table.h"
#include "platform/pvdb/value.h"
#include "platform/ui/edits.h"
#include "platform/ui/forms.h"
#include "platform/ui/std_controls.h"

namespace fennick {

inline constexpr const char* kSameDatabaseText = "Source and destination are the same database.";

// CopySelectedRow: appends to dest a copy of source's current row. Fields go in the source's
// field order; an override applies when its turn comes (the cursor starts at the first) and
// its name, trimmed, equals the field's name, trimmed: the destination's field takes the
// override's value and the cursor moves on. Other fields copy the source's value into the
// destination's field of the same name. On an error the message "CopySelectedRow.Error: " +
// its text is shown and the pending row is abandoned (no partial row). True when posted.
bool CopySelectedRow(platform::pvdb::TPvTable& source, platform::pvdb::TPvTable& dest,
                     const std::vector<std::string>& names, const std::vector<platform::pvdb::Value>& values);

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

  // Ok: the copy run; ignored during a run.
  void Button1Click(platform::ui::TComponent* sender);
  // Cancel: closes the form (and so the program).
  void Button2Click(platform::ui::TComponent* sender);

private:
  void CopyRun();
  void SetStatus(const std::string& text);

  bool running_ = false;
};

}  // namespace fennick
