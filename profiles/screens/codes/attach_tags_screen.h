// File: profiles/screens/codes/attach_tags_screen.h
// TfrmAttchTags: the attachment tag screen "Tag Profile". Each tag description of the agency is
// one row of the table AttachTags, named by a random eight-letter number. A person picks or
// types a description in cbDesc and adds it ("Save"), renames it ("Replace", then "Update") or
// deletes it (two confirmations). No "ap" record, no audit, no change tracking.
//
// One agency for add, list and look-up: the current agency (utility GetCurrentAgency). A new
// row is inserted only under a number no row holds: a number taken between drawing and posting
// (another workstation) draws again, a bounded number of times. The tag chosen is kept as it
// was listed: a Replace or Delete over another workstation's change or delete of it since is
// refused (shown, logged), nothing written.
//
//   auto screen = std::make_unique<TfrmAttchTags>(nullptr);
//   screen->ShowModal();
//
// ShowAttachTags is its export. Callers: the export, on the user-interface thread.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/ui/edits.h"
#include "platform/ui/forms.h"
#include "platform/ui/std_controls.h"
#include "profiles/core/sql_lookup_combo.h"
#include "profiles/screens/frame/shown_record.h"

namespace profiles {

// The texts of the screen.
inline constexpr std::string_view kTagsCaption = "Tag Profile";
inline constexpr std::string_view kTagsDeleteQuestion = "Are you sure you want to delete this tag?";
inline constexpr std::string_view kTagsDeleteAgain = "Are you sure you REALLY sure?";
inline constexpr std::string_view kTagsNoDescription = "Must enter a Tag Description before saving";
inline constexpr std::string_view kTagsHelpArticle = "/wiki/KB53059779";
// How many numbers an add draws before it reports that it could not store the tag (numbers
// found on file and numbers taken meanwhile alike).
inline constexpr int kTagsAddAttempts = 10;
inline constexpr std::string_view kTagsNoFreeNumber = "No free tag number was found; the tag was not added.";

class TfrmAttchTags final : public platform::ui::TForm {
public:
  explicit TfrmAttchTags(platform::ui::TComponent* owner);
  ~TfrmAttchTags() override;
  std::string ClassName() const override { return "TfrmAttchTags"; }

  platform::ui::TToolBar* ToolBar1;
  platform::ui::TToolButton* btnDelete;
  platform::ui::TToolButton* RzToolButton8;  // Wiki
  platform::ui::TToolButton* btnSave;        // never shown: additions go through btnUpdate
  platform::ui::TToolButton* RzToolButton4;  // Exit
  platform::ui::TLabel* lbDesc;
  TKivPVSQLCombobox* cbDesc;
  platform::ui::TLabel* lbReplace;
  platform::ui::TEdit* edtReplace;
  platform::ui::TButton* btnUpdate;
  platform::ui::TButton* btnReplace;

  void cbDescChange();
  void cbDescNotInList();
  void btnUpdateClick();
  void btnSaveClick();
  void btnReplaceClick();
  void btnDeleteClick();
  void RzToolButton8Click();

private:
  void FormCreate();
  void FormClose();
  // ResetScreen: back to idle after an add, a replace or a delete.
  void ResetScreen();
  // Agency: the current agency, for the list, the look-ups and the rows added.
  std::string Agency() const;
  // ShownConflict: why the tag of number, located or not, may not be written or deleted: changed
  // or deleted by another workstation since it was chosen ("" when it may).
  std::string ShownConflict(const std::string& number, bool located);
  bool dataAcquired_ = false;
  // The tag chosen, its description as listed.
  TShownImage shown_;
};

}  // namespace profiles

extern "C" {
// ShowAttachTags: the tag screen, for a user with the delete right of item "310" of the current
// agency; without it "Access Denied." and 2 before anything opens. The text is not used.
__attribute__((visibility("default"))) int32_t ShowAttachTags(char* text);
}
