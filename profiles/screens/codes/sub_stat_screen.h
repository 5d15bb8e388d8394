// File: profiles/screens/codes/sub_stat_screen.h
// The installation's submission statuses (the status codes a submission, a quote asked of a
// company, carries): one list for the whole installation, kept in the SubStat table under the
// agency code "99". TfrmSubStat, "Submission Status", maintains the codes; TfrmSubStatFind,
// "Find Status Code", lets the user pick one (finder_pick.h: Select with no row chosen does
// nothing; a row another workstation deleted is said so and not picked).
//
//   auto screen = std::make_unique<TfrmSubStat>(nullptr);
//   screen->LoadItem("1");        // shows "  1" when it is on file
//   screen->ShowModal();
//
// ShowSubStatProfile and ShowSSSearch are their exports. Callers: the exports, on the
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
#include "profiles/screens/codes/status_code_form.h"

namespace profiles {

// The agency code the installation's statuses are kept under, and the screen's help article.
inline constexpr std::string_view kSubStatAgency = "99";
inline constexpr std::string_view kSubStatWikiArticle = "/wiki/KB18918009";
inline constexpr std::string_view kSubStatTableName = "Submission Status Table";

class TfrmSubStat final : public TStatusCodeForm {
public:
  explicit TfrmSubStat(platform::ui::TComponent* owner);
  ~TfrmSubStat() override;
  std::string ClassName() const override { return "TfrmSubStat"; }

  platform::pvdb::TPvTable SSTable{"SSTable"};
  std::string CurrentCode;

  // LoadItem: shows the status code (right-justified to 3); not on file: the description
  // emptied and the box unchecked, the code field left as it was.
  void LoadItem(std::string_view code);

private:
  platform::pvdb::TPvTable* Table() override { return &SSTable; }
  bool LocateCode(const std::string& code) override;
  void NewRowColumns(platform::pvdb::TPvTable& table, const std::string& code) override;
  void AfterDelete() override;
  bool UpperCaseCodes() const override { return true; }
  void Wiki() override;
  void CodeExit();
  void ReleaseTable();

  bool dataAcquired_ = false;
};

class TfrmSubStatFind final : public platform::ui::TForm {
public:
  explicit TfrmSubStatFind(platform::ui::TComponent* owner);
  ~TfrmSubStatFind() override;
  std::string ClassName() const override { return "TfrmSubStatFind"; }

  platform::pvdb::TPvTable tblSubStat{"tblSubStat"};
  TDataSource* dsSubStat;
  platform::ui::TDBGrid* SSGrid;
  platform::ui::TButton* btnSelect;
  platform::ui::TButton* btnCancel;

  // SelectedCode: the code picked ("" when there is none).
  const std::string& SelectedCode() const { return picked_; }

private:
  // Pick: Select or a double-click: OK with the chosen row still on file (finder_pick.h).
  void Pick();
  std::string picked_;
  bool dataAcquired_ = false;
};

}  // namespace profiles

extern "C" {
// ShowSubStatProfile: the submission-status screen on code; on a modal result of 1 the code
// shown is copied back (at most 3 characters and a terminator). Answers the modal result, 2
// on any failure.
__attribute__((visibility("default"))) int32_t ShowSubStatProfile(char* code);
// ShowSSSearch: the finder over the installation's statuses; the chosen code on OK, an empty
// text otherwise, into number (at most 3 characters and a terminator). Answers 1.
__attribute__((visibility("default"))) int32_t ShowSSSearch(char* number);
}
