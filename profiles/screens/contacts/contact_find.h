// File: profiles/screens/contacts/contact_find.h
// TfrmContactFind: the modal pick list of one parent's contacts: a client's (the Contact
// table, client mode) or a company's (the CmpCont table, company mode). Active contacts are
// listed; "Show Inactive" adds the inactive ones, drawn in red. "Select" or a double click
// picks the current row; with no row chosen (an empty list) either does nothing; a row another
// workstation deleted while the list was open is said so and not picked, the list staying
// open (finder_pick.h). The
// finder holds the list only: PickContact (its opener) prepares the table, the filters and
// the mode.
//
//   std::string number;
//   if (PickContact(TContactFindMode::cfCompany, "5", number) == mrOk) ...;   // "     2"
//
// ShowContactSearch and ShowCmpContactSearch are its exports. Callers: the exports and the
// two contact screens, on the user-interface thread with the host calls bound.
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

enum class TContactFindMode { cfClient, cfCompany };

inline constexpr std::string_view kNoContactPicked = "      ";  // what a cancelled search copies back

class TfrmContactFind final : public platform::ui::TForm {
public:
  explicit TfrmContactFind(platform::ui::TComponent* owner);
  ~TfrmContactFind() override;
  std::string ClassName() const override { return "TfrmContactFind"; }

  platform::ui::TDBGrid* ContactGrid;
  platform::ui::TPanel* Panel1;
  platform::ui::TButton* Button1;  // Select
  platform::ui::TButton* Button2;  // Cancel
  platform::ui::TCheckBox* cbInactives;
  platform::pvdb::TPvTable ContactFindTable{"ContactFindTable"};
  platform::pvdb::TPvTable CmpContactFindTable{"CmpContactFindTable"};
  TDataSource* ContactSource;

  std::string strAgentNum;   // the parent number (set by the screens; not read here)
  std::string strOrgQuery;   // the base filter, without the inactive clause
  bool fFromCmpPro = false;  // company mode

  // ModeTable: the table of the mode (the one ContactSource shows).
  platform::pvdb::TPvTable& ModeTable();
  void cbInactivesClick();
  // Picked: the Number of the row picked ("" until a pick).
  const std::string& Picked() const { return picked_; }

private:
  // Pick: Select or a double click: OK with the chosen row still on file.
  void Pick();
  std::string picked_;
};

// PickContact: the finder for the active contacts of a parent (a client, right-justified to
// 6 in the filter; a company, right-justified to 3) in the current agency. Answers the modal
// result; on OK number holds the chosen row's Number. exportForm: the client search of the export keeps its trailing blank after the
// inactive clause and the company search logs its filter.
int PickContact(TContactFindMode mode, std::string_view parent, std::string& number, bool exportForm = false);

}  // namespace profiles

extern "C" {
// ShowContactSearch / ShowCmpContactSearch: the finder on a client's / company's active
// contacts; the chosen number is copied into contact (six blanks when cancelled, at most six
// characters and the terminator). Answers the modal result.
__attribute__((visibility("default"))) int32_t ShowContactSearch(const char* client, char* contact);
__attribute__((visibility("default"))) int32_t ShowCmpContactSearch(const char* company, char* contact);
}
