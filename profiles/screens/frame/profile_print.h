// File: profiles/screens/frame/profile_print.h
// TfrmProPrint: the profile print dialog "Profile Reports" behind every maintenance screen's
// Print List button. It asks for the report kind, the sort order and the range of numbers;
// the calling screen reads the answers and prints through the host's vPrintProfileReport.
//
//   TfrmProPrint dlg(this);                     // owned by the screen
//   dlg.apStart->KludgeSetApType("atBank");
//   dlg.apEnd->KludgeSetApType("atBank");
//   if (dlg.ShowModal() == platform::ui::mrOk) {
//     char kind = dlg.rdTypes->ItemIndex() == 1 ? 'L' : 'S';
//     ...
//   }
//
// Leaving either range control puts the two numbers in order. Callers: the maintenance
// screens and the company screen, on the user-interface thread with the host calls bound.
#pragma once

#include <string>
#include <string_view>

#include "platform/ui/forms.h"
#include "platform/ui/std_controls.h"
#include "profiles/core/ap_number.h"

namespace profiles {

class TfrmProPrint : public platform::ui::TForm {
public:
  explicit TfrmProPrint(platform::ui::TComponent* owner);
  std::string ClassName() const override { return "TfrmProPrint"; }

  platform::ui::TRadioGroup* rdTypes;  // " Report Types ": 0 Summary, 1 Labels
  platform::ui::TRadioGroup* rdSort;   // " Sort By ": 0 Alpha, 1 Number, 2 Zip Code
  platform::ui::TGroupBox* GroupBox1;  // " Range "
  platform::ui::TLabel* Label1;        // "Start Item"
  TApNumber* apStart;
  TApPanel* ApPanel1;
  platform::ui::TLabel* Label2;  // "End Item"
  TApNumber* apEnd;
  TApPanel* ApPanel2;
  platform::ui::TButton* Button1;  // "&Ok"
  platform::ui::TButton* Button2;  // "&Cancel"
  platform::ui::TButton* Button3;  // "&Printer": no action
  platform::ui::TStatusBar* StatusBar1;

  // RangeExit: when both range numbers are filled and the first comes after the second, the
  // two texts are exchanged. The numbers are compared trimmed and right-justified to the
  // controls' width, so that 9 comes before 10.
  void RangeExit(platform::ui::TComponent* sender);
};

// PrintProfileList: the Print List of a screen: the dialog owned by owner, its range of the
// kind kindName ("atBank"); on OK the main program's report of profile code over the range,
// each end left-padded to 6, the report kind by rdTypes (0 'S', 1 'L', 2 'D', else 'S') and the
// sort by rdSort (0 'A', 1 'N', 2 'Z', else 'A'). Nothing is printed on Cancel.
void PrintProfileList(platform::ui::TForm* owner, std::string_view kindName, std::string_view code);

}  // namespace profiles
