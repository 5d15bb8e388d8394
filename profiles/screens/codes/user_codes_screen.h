// File: profiles/screens/codes/user_codes_screen.h
// TfrmUserCodes: "Edit User Codes", the agency's lists of valid client classification codes,
// one kind at a time (three free user codes, the territory and the source of business), in
// the data module's UserCodes table; and TpCodePrint, the printed list of every kind of the
// agency, previewed and printed as a PDF into the print folder.
//
//   auto screen = std::make_unique<TfrmUserCodes>(nullptr);
//   screen->ShowModal();
//
// ShowUserCode is its export. Callers: the export and the agent screen, on the
// user-interface thread with the host calls bound.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/pvdb/table.h"
#include "platform/report/band_report.h"
#include "platform/ui/forms.h"
#include "platform/ui/std_controls.h"
#include "profiles/core/auto_advance.h"
#include "profiles/screens/frame/kept_filter.h"
#include "profiles/screens/frame/shown_record.h"
#include "profiles/screens/frame/table_step.h"

namespace profiles {

// TUserCodeKind: one kind of the radio group, in its order.
struct TUserCodeKind {
  std::string_view caption;      // "Territory"
  char userType;                 // 'T'
  int codeLength;                // 2
  std::string_view defaultDesc;  // " Territory", after the code, for an edited row left blank
};
extern const std::vector<TUserCodeKind> kUserCodeKinds;
// KindIndexOf: the radio group's index of a UserType character (-1 for none).
int KindIndexOf(char userType);
// UserCodeFilter: "AgyCode='01'" and, with a kind, " and UserType='T'".
std::string UserCodeFilter(std::string_view agency, char userType = 0);

class TfrmUserCodes final : public platform::ui::TForm {
public:
  explicit TfrmUserCodes(platform::ui::TComponent* owner);
  ~TfrmUserCodes() override;
  std::string ClassName() const override { return "TfrmUserCodes"; }

  bool fNewItem = false;
  char cType = '1';
  bool ViewSec = false, EntrySec = false, EditSec = false, DelSec = false;

  platform::ui::TRadioGroup* radType;
  platform::ui::TToolBar* ToolBar1;
  platform::ui::TToolButton* btnFirst;
  platform::ui::TToolButton* btnPrev;
  platform::ui::TToolButton* btnNext;
  platform::ui::TToolButton* btnLast;
  platform::ui::TToolButton* btnNew;
  platform::ui::TToolButton* btnSearch;  // Print List
  platform::ui::TToolButton* btnDelete;
  platform::ui::TToolButton* RzToolButton1;  // Wiki
  platform::ui::TToolButton* btnSave;
  platform::ui::TToolButton* btnExit;
  platform::ui::TLabel* Label1;
  TAutoAdvanceEdit* fldCode;
  platform::ui::TLabel* Label2;
  TAutoAdvanceEdit* fldName;
  platform::ui::TStatusBar* RzStatusBar1;

  const TUserCodeKind& Kind() const;
  // Unsaved: a description typed, or a new code entered, since the code was last loaded or
  // saved.
  bool Unsaved() const;
  // Save: the code in the field saved: the code shown, or a new one; a code that names
  // another stored code of the kind shows that one instead (after the save question for the
  // one shown) and is never written over. False (shown, logged) when refused or failed,
  // nothing written: also over another workstation's change or delete of the code shown.
  bool Save();
  void Delete();
  void PrintList();
  // PrintedPath: the PDF the last Print List printed ("" when none).
  const std::string& PrintedPath() const { return printedPath_; }

private:
  // Codes: the data module's UserCodes table (EInvalidOperation without the module).
  platform::pvdb::TPvTable& Codes() const;
  void FormShow();
  void KindClick();
  void Step(TStep step);
  void CodeExit();
  // CheckForSave: before an action discards unsaved work (a step, Create New, another kind,
  // Exit), the save question: Yes saves (going on only when the save succeeded, or showed
  // the stored code typed after saving the one shown), No discards, Cancel stays.
  bool CheckForSave();
  // SaveQuestion: the save question of the kind shown.
  std::string SaveQuestion() const;
  // SaveCode: Save, answeredYes when it runs as the Yes of the save question (a typed stored
  // code then asks nothing more before the code shown is saved).
  TSaveEnd SaveCode(bool answeredYes);
  void CreateNew();
  void ReleaseData();
  // LocateCode: the table on the row of the kind that typed names, in any form ("7", "07",
  // " 7"); stored gets its code as stored. False when there is none.
  bool LocateCode(const std::string& typed, std::string& stored);
  // ShowRow: the controls from the table's current row, kept as the row shown.
  void ShowRow();
  // ClearFields: both edits emptied, no code shown, nothing changed.
  void ClearFields();
  // TakeTypedCode: when typed names a stored code other than the one shown, that one is
  // shown after the save question for the one shown (asked unless answeredYes; Cancel, or a
  // failed save, stays): kTypedShown, or kNotSaved when the screen stayed. kSaved when typed
  // names no other stored code (the caller goes on), the table then on the row of stored, the
  // stored form of typed ("" when none is on file).
  TSaveEnd TakeTypedCode(const std::string& typed, bool answeredYes, std::string& stored);
  // WriteCode: the row of the code shown edited, or a new row of typed inserted, and posted;
  // stored and the table's row as TakeTypedCode left them.
  bool WriteCode(const std::string& typed, const std::string& stored);
  // ShownKey: the key the row of a stored code of the kind is kept under.
  std::string ShownKey(const std::string& stored) const;

  int kindIndex_ = 0;
  // The code shown as stored ("" when none), and its row as shown: a save or delete over
  // another workstation's change or delete of it is refused.
  std::string shownCode_;
  TShownRow shown_;
  bool dataAcquired_ = false;
  TKeptFilter keptFilter_;  // the shared table's filter, put back on close
  std::string printedPath_;
};

// TpCodePrint: the printed list "User Code Profiles": one line per row of the table as it is
// filtered, the columns UserType, UserCode and UserDesc (wrapping) in 10-point type.
class TpCodePrint {
public:
  explicit TpCodePrint(platform::pvdb::TPvTable& table) : table_(table) {}
  platform::report::BandReport qpCodes;
  // Prepare: the report laid out over the table's rows (the table is left on its first row).
  platform::report::Document Prepare();

private:
  platform::pvdb::TPvTable& table_;
};

}  // namespace profiles

extern "C" {
// ShowUserCode: the user-codes screen; the two texts are not used. Answers the modal result,
// 2 on any failure.
__attribute__((visibility("default"))) int32_t ShowUserCode(char* text1, char* text2);
}
