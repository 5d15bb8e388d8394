// File: profiles/screens/maintenance/sub_class_screen.h
// TfrmSubClass: "Sub Class Codes for [class]", the subclasses of one class of the current
// agency. Each subclass is an "extap" record of kind "009" under the class
// (sub_class_record.h) and a row of the agency's SubClass table, which the risk-definitions
// library keeps in step when told of every save and delete. The screen shows one subclass at
// a time, steps through the class's subclasses in key order, finds one by name, creates,
// saves and deletes, and opens the copy dialog (copy_sub_screen.h).
//
//   auto screen = std::make_unique<TfrmSubClass>(nullptr);
//   if (screen->SetCurrent("001", "")) { screen->LoadScreen(); screen->ShowModal(); }
//
// A new subclass ("*AUTO*") is numbered through the shared new-item writer (a clash takes the
// next number); a numbered one is written in place. Save asks the edit right for a subclass on
// file and the add right for a new one. No exception leaves a handler (logged with 76).
//
// ShowSubClassProfile is its export, reached also through the library's dispatch (the class
// screen's Sub Class button, the subclass-number controls). Callers: on the user-interface
// thread with the host calls bound.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/ui/form_state.h"
#include "platform/ui/forms.h"
#include "platform/ui/std_controls.h"
#include "profiles/core/auto_advance.h"
#include "profiles/core/profile_records.h"
#include "profiles/screens/frame/screen_record_file.h"
#include "profiles/screens/frame/shown_record.h"
#include "profiles/screens/frame/store_run.h"
#include "profiles/screens/frame/table_step.h"

namespace profiles {

inline constexpr std::string_view kAutoSubClass = "*AUTO*";
inline constexpr std::string_view kDeleteSubClassQuestion = "Are you sure? Delete this Subclass?";
// The save's refusal when every subclass number of the class is taken.
inline constexpr std::string_view kNoSubClassNumber = "No subclass number is free; the subclass was not saved.";
inline constexpr std::string_view kSubClassSource = "Tellary.SubClsPro";
// The save question before a typed number of another stored subclass leaves unsaved edits.
inline constexpr std::string_view kSubClassSaveQuestion =
    "You have changed this Subclass. Do you want to save changes?";
// The save's refusal when the risk definitions' subclass table does not take the subclass.
inline constexpr std::string_view kSubClassTableRefused =
    "Subclass was not saved: the subclass table did not take it";

// The delete's refusal when the subclass table cannot take its row away; iDeleteSubClassRec
// answers kSubClassRowMissing for a subclass it has no row of, which is no failure.
inline constexpr std::string_view kSubClassTableRefusedDelete =
    "Subclass was not deleted: the subclass table could not delete its row";
inline constexpr int32_t kSubClassRowMissing = 1;

class TfrmSubClass final : public platform::ui::TForm {
public:
  explicit TfrmSubClass(platform::ui::TComponent* owner);
  ~TfrmSubClass() override;
  std::string ClassName() const override { return "TfrmSubClass"; }

  std::string ClassNum;     // right-justified to 3
  std::string SubClassNum;  // right-justified to 6, or "*AUTO*"
  bool ViewSec = false, EntrySec = false, EditSec = false, DelSec = false;
  int16_t status = 0;
  rApRec ApRec;
  rExtApRec ExtApRec;

  platform::ui::TLabel* Label1;
  platform::ui::TLabel* Label2;
  platform::ui::TStatusBar* StatusBar1;
  TAutoAdvanceEdit* fldNumber;
  TAutoAdvanceEdit* fldName;
  TAutoAdvanceEdit* fldAlphaCode;
  platform::ui::TToolBar* ToolBar1;
  platform::ui::TToolButton* btnSearch;
  platform::ui::TToolButton* btnFirst;
  platform::ui::TToolButton* btnPrev;
  platform::ui::TToolButton* btnNext;
  platform::ui::TToolButton* btnLast;
  platform::ui::TToolButton* btnAdd;
  platform::ui::TToolButton* btnCopy;
  platform::ui::TToolButton* btnDelete;
  platform::ui::TToolButton* btnSave;
  platform::ui::TToolButton* btnExit;
  platform::ui::TRegIniFile* RzRegIniFile1;
  platform::ui::TFormState* RzFormState1;

  // SetCurrent: the class and subclass become current; false only when the class changed and
  // has no "ap" record (said in a box).
  bool SetCurrent(std::string_view cls, std::string_view subClass);
  bool GetCurrent();
  // LoadScreen: the current subclass's record into the fields (a number not on file keeps the
  // typed number with a blank name and alpha code).
  void LoadScreen();
  // SaveCurrent: the subclass from the fields; false when refused (another workstation's
  // change or delete of it, or of its class) or failed (said in a box).
  bool SaveCurrent();
  // StepList: the first, previous, next or last subclass of the class; past either end the
  // screen stays as it was.
  void StepList(TStep step);
  void CreateNew();
  void DeleteCurrent();
  void Find();
  void CopyClick();

private:
  void FormShow();
  void FormClose();
  void NumberChange();
  void NumberExit();
  void AlphaCodeEnter();
  std::string Agency() const;
  std::string SubClassKey() const;
  // TakeTypedSubClass: the number field's typed number through the frame's TakeTypedCode:
  // another stored subclass is shown (never written over), after the save question when the
  // one shown has unsaved edits; kSaved when it names no other stored subclass.
  TSaveEnd TakeTypedSubClass();
  // Unsaved: the name or alpha code differs from the subclass as shown.
  bool Unsaved() const;
  // ShownNumberText: the number of the subclass shown as the number field shows it.
  std::string ShownNumberText() const;
  // WriteSubClass: the save's writes through run: the "extap" record, then the subclass table.
  bool WriteSubClass(TStoreRun& run, bool onFile, bool isNew, const std::string& agency, const std::string& oldName);

  TScreenRecordFile apFile_;
  TScreenRecordFile extApFile_;
  // The subclass's record as shown: a save or delete over another workstation's change or
  // delete is refused.
  TShownImage shown_;
  std::string shownNum_;  // the number of the subclass shown ("*AUTO*": a new one)
  std::string shownName_, shownAlpha_;  // its name and alpha code as shown
  bool dataAcquired_ = false;
  bool closed_ = false;
};

}  // namespace profiles

extern "C" {
// ShowSubClassProfile: the subclasses of cls, on subClass ("first": the class's first one;
// empty: none). The screen is shown only when the class exists; afterwards its subclass
// number is copied back (at most six characters and the terminator) unless it is "*AUTO*".
// Always answers 1.
__attribute__((visibility("default"))) int32_t ShowSubClassProfile(const char* cls, char* subClass);
}
