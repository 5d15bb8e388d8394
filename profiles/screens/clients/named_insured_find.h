// File: profiles/screens/clients/named_insured_find.h
// TfrmNIFind: the pick list "Find Named Insured" of the named insureds of one client. The
// caller prepares its table (open, filter, order) before showing it, reads NewNumber after a
// modal result of 1, and closes the table afterwards. Select (or a double-click) picks the
// row chosen, and does nothing when there is none (finder_pick.h); Search asks the main program's name search over the client's insureds; an
// insured another workstation deleted meanwhile is said so and not picked, the list staying
// open. Cancel, and a search that finds nothing, pick nothing (modal result 2, NewNumber six
// blanks).
// Clicking the Name title orders the list by name, any other title by number.
//
//   auto finder = std::make_unique<TfrmNIFind>(nullptr);
//   PVTableOpen(finder->NIFindTable, "Insured Table");
//   finder->NIFindTable.SetFilter("AgyCode = '01' and CltNum = '    17'");
//   finder->NIFindTable.SetFiltered(true);
//   finder->CltNum = "    17";
//   if (finder->ShowModal() == mrOk) number = finder->NewNumber;
//
// ShowNISearch is its export. Callers: the export and the named-insured screen, on the
// user-interface thread.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/pvdb/table.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/forms.h"
#include "platform/ui/std_controls.h"
#include "profiles/core/data_files.h"

namespace profiles {

inline constexpr std::string_view kNIFindCaption = "Find Named Insured";
// What a finder that picked nothing answers.
inline constexpr std::string_view kNoInsuredPicked = "      ";

class TfrmNIFind final : public platform::ui::TForm {
public:
  explicit TfrmNIFind(platform::ui::TComponent* owner);
  ~TfrmNIFind() override;
  std::string ClassName() const override { return "TfrmNIFind"; }

  std::string NewNumber;  // the insured picked
  std::string CltNum;     // the client whose insureds are listed

  platform::pvdb::TPvTable NIFindTable{"NIFindTable"};
  TDataSource* dsNIFind = nullptr;
  platform::ui::TDBGrid* NIGrid;
  platform::ui::TButton* btnSelect;
  platform::ui::TButton* btnCancel;
  platform::ui::TButton* btnSearch;

private:
  void Select();
  void Search();
  void TitleClick(int column);
  bool dataAcquired_ = false;
};

}  // namespace profiles

extern "C" {
// ShowNISearch: the finder on the insureds of client; the number picked (at most six
// characters) into insured, which is left as it was when nothing is picked. Answers 1.
__attribute__((visibility("default"))) int32_t ShowNISearch(const char* client, char* insured);
}
