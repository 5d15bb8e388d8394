// File: profiles/screens/codes/type_find_screen.h
// TfrmTypeFind: the pick list "Select Status" of the status types of one kind (the table
// StatusType through the data module's pvtTypes and dsTypes). The caller sets chType before
// showing it and reads strNum after an OK result; Okay or a double-click picks the selected
// row (finder_pick.h: with no row chosen they do nothing, a row another workstation deleted
// is said so and not picked), Cancel (Esc) or the close box picks nothing.
//
// The kind filter goes through pvdb's grammar with the kind as a bound value; the shared
// table's filter and filtering are put back as they were when the list closes.
//
//   auto list = std::make_unique<TfrmTypeFind>(nullptr);
//   list->chType = 'D';
//   if (list->ShowModal() == mrOk) number = list->strNum;
//
// ShowSTypeSearch is its export. Callers: the export, on the user-interface thread.
#pragma once

#include <cstdint>
#include <string>

#include "platform/ui/db_grid.h"
#include "platform/ui/forms.h"
#include "platform/ui/std_controls.h"
#include "profiles/screens/frame/kept_filter.h"

namespace profiles {

inline constexpr std::string_view kTypeFindCaption = "Select Status";

class TfrmTypeFind final : public platform::ui::TForm {
public:
  explicit TfrmTypeFind(platform::ui::TComponent* owner);
  ~TfrmTypeFind() override;
  std::string ClassName() const override { return "TfrmTypeFind"; }

  std::string strNum;  // the number picked; empty until a pick
  char chType = ' ';   // the kind listed

  platform::ui::TDBGrid* SSGrid;
  platform::ui::TButton* btnSelect;
  platform::ui::TButton* btnCancel;

private:
  void FormShow();
  void FormClose();
  // Pick: Okay or a double-click: OK with the chosen row still on file.
  void Pick();
  bool dataAcquired_ = false;
  TKeptFilter keptFilter_;
};

}  // namespace profiles

extern "C" {
// ShowSTypeSearch: the pick list of the status types of the kind in the low byte of typeChar;
// the picked number (at most three characters and the terminator) into number, an empty
// text after Cancel ("Picked Cancel" in the debug log). Answers 1.
__attribute__((visibility("default"))) int32_t ShowSTypeSearch(int32_t typeChar, char* number);
}
