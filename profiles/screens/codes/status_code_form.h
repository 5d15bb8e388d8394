// File: profiles/screens/codes/status_code_form.h
// TStatusCodeForm: what the two small status-code screens share (the submission statuses,
// sub_stat_screen.h, and the host's status types, status_type_screen.h): a code of at most
// three characters stored right-justified, a description, a "closed type" box, a toolbar
// that steps, creates, deletes, saves and exits, and the question on leaving unsaved work.
//
//   class TfrmTypes final : public TStatusCodeForm {
//     TfrmTypes(TComponent* owner) : TStatusCodeForm(owner, kTypesTexts) { ... }
//     bool LocateCode(const std::string& code) override;   // the screen's own key
//     void WriteRow(bool inserting, const std::string& code) override;
//   };
//
// The shared rules: Save and Delete take the code from the code field (upper-cased when the
// screen upper-cases, right-justified to 3) and locate on it; a blank code is refused; a
// failed save is shown and logged and the screen keeps its text; Yes to the exit question
// closes only after a successful save (of the row shown, when the code field names another
// stored row, which is then shown). No exception leaves a handler (LogError with 76).
//
// Callers: the status screens, on the user-interface thread, with the host calls bound.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/pvdb/table.h"
#include "platform/ui/forms.h"
#include "platform/ui/std_controls.h"
#include "profiles/core/auto_advance.h"
#include "profiles/screens/frame/shown_record.h"
#include "profiles/screens/frame/table_step.h"

namespace profiles {

// The refusal of a save or delete without a code.
inline constexpr std::string_view kBlankCodeRefused = "Please enter a code.";
inline constexpr std::string_view kDeleteItemQuestion = "Delete current profile item?";
inline constexpr std::string_view kExitSaveQuestion =
    "You have changed this item. Do you want to save before exiting?";

// TStatusCodeTexts: what tells the two screens apart.
struct TStatusCodeTexts {
  std::string_view formName;     // "frmTypes"
  std::string_view caption;      // "Maintain Types"
  std::string_view codeLabel;    // "Code"
  std::string_view hintNoun;     // "status", in the tool buttons' hints
  bool wikiButton = false;       // the Wiki button between Delete and Save
  std::string_view descColumn;   // "Desc" / "Title"
};

class TStatusCodeForm : public platform::ui::TForm {
public:
  ~TStatusCodeForm() override;

  std::string strNum;  // the code shown, right-justified to 3

  platform::ui::TLabel* Label1;
  TAutoAdvanceEdit* fldCode;
  TAutoAdvanceEdit* fldName;
  platform::ui::TCheckBox* chIsClosed;
  platform::ui::TStatusBar* StatusBar1;
  platform::ui::TToolBar* ToolBar1;
  platform::ui::TToolButton* btnFirst;
  platform::ui::TToolButton* btnPrev;
  platform::ui::TToolButton* btnNext;
  platform::ui::TToolButton* btnLast;
  platform::ui::TToolButton* btnAdd;
  platform::ui::TToolButton* btnDelete;
  platform::ui::TToolButton* btnWikiHelp = nullptr;
  platform::ui::TToolButton* btnSave;
  platform::ui::TToolButton* btnExit;

  // CodeFromField: the code field's text, upper-cased when the screen upper-cases, trimmed
  // and right-justified to 3 ("" when blank).
  std::string CodeFromField() const;
  // Save: the row of the field's code edited or inserted and posted; false (shown, logged)
  // when refused or failed.
  bool Save();
  void CreateNew();
  void DeleteCurrent();
  bool FormCloseQuery();

protected:
  TStatusCodeForm(platform::ui::TComponent* owner, const TStatusCodeTexts& texts);

  // The screen's parts.
  virtual platform::pvdb::TPvTable* Table() = 0;
  // LocateCode: the table on the row of code (right-justified); false when not found.
  virtual bool LocateCode(const std::string& code) = 0;
  // NewRowColumns: the key columns of a new row (the description and box are set here).
  virtual void NewRowColumns(platform::pvdb::TPvTable& table, const std::string& code) = 0;
  // AfterDelete: what follows a delete (Create New, or nothing).
  virtual void AfterDelete() {}
  // UpperCaseCodes: the code is upper-cased.
  virtual bool UpperCaseCodes() const = 0;
  virtual void Wiki() {}

  // ShowRow: the controls from the table's current row.
  void ShowRow();
  // ClearFields: both edits emptied, the box unchecked, the modified flags cleared.
  void ClearFields();
  void ClearModified();
  // Step: the first, previous, next or last row, shown.
  void Step(TStep step);
  // CodeLeftHandled: leaving the code field needs nothing more when it holds no code or the
  // code shown, or when it names another stored row, which is then shown (after the save
  // question for the row shown; never written over); false: a code not on file.
  bool CodeLeftHandled();

private:
  // Changed: the description or box edited, or a code typed other than the one shown.
  bool Changed() const;
  // TakeTypedCode: when the code field names another stored row than the one shown, that row
  // is shown after the save question for the shown one (asked unless answeredYes; Cancel
  // keeps the screen): kTypedShown, or kNotSaved when the screen stayed; kSaved when it names
  // none (the caller goes on).
  TSaveEnd TakeTypedCode(const std::string& code, bool answeredYes);
  // SaveCode: Save, answeredYes when it runs as the Yes of the exit question (a typed stored
  // code then asks nothing more before the row shown is saved).
  TSaveEnd SaveCode(bool answeredYes);
  // WriteShown: the row of code edited (located) or inserted and posted.
  bool WriteShown(const std::string& code);

  const TStatusCodeTexts& texts_;
  // The row as shown: a save or delete over another workstation's change or delete is refused.
  TShownRow shown_;
  std::string shownName_;  // the description as shown
};

}  // namespace profiles
