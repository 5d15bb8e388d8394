// File: profiles/screens/maintenance/copy_sub_screen.h
// TfrmCopySub: "Copy Sub Classes", fills the class the subclass screen shows (strCurCls)
// with the subclasses of another class of the current agency: all of them, or the one chosen.
// Each copied subclass becomes a row of the SubClass table under the destination class and
// its "009" record (sub_class_record.h), keeping its number; the alpha code is rebuilt from
// the name.
//
//   auto dialog = std::make_unique<TfrmCopySub>(nullptr);
//   dialog->strCurCls = "  5";
//   dialog->ShowModal();                     // OK copies after a Yes; always closes with 1
//
// A number the destination class holds already is overwritten: its row gets the source's
// values and its record is rewritten, so row and record agree. Copying a class onto itself
// changes nothing. Each subclass is stored whole or not at all; failures are said in a box
// and logged. Callers: the subclass screen, on
// the user-interface thread with the host calls bound.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/ui/forms.h"
#include "platform/ui/std_controls.h"
#include "profiles/core/ap_number.h"
#include "profiles/core/ext_ap_number.h"
#include "profiles/screens/frame/screen_record_file.h"
#include "profiles/screens/frame/store_run.h"

namespace profiles {

inline constexpr std::string_view kSupplyClassCode = "You must supply a class code";
inline constexpr std::string_view kCopyOverwriteQuestion = "This will overwrite the subclass for this class. Are you sure?";
// Why a copy into a class another workstation deleted meanwhile is refused.
inline constexpr std::string_view kCopyClassGone = "its class was deleted by another user";

class TfrmCopySub final : public platform::ui::TForm {
public:
  explicit TfrmCopySub(platform::ui::TComponent* owner);
  ~TfrmCopySub() override;
  std::string ClassName() const override { return "TfrmCopySub"; }

  std::string strCurCls;  // the destination class, right-justified to 3

  platform::ui::TGroupBox* GroupBox1;
  platform::ui::TLabel* Label1;
  TApNumber* ApNumber1;
  TApPanel* ApPanel1;
  platform::ui::TLabel* Label2;
  TExtApNum* ExtApNum1;
  TExtApPanel* ExtApPanel1;
  platform::ui::TButton* btnOk;
  platform::ui::TButton* Button2;

  // CopySubClasses: the subclasses of sourceClass (only sourceSubClass when it is not blank)
  // copied under destClass, each one a save of the frame's (store_run.h): its row and its
  // record stored whole or not at all, a failure named ("Subclass 3 was not saved: ..."), a
  // destination class gone meanwhile refused and the copy ended.
  void CopySubClasses(const std::string& sourceClass, const std::string& sourceSubClass, const std::string& destClass);

private:
  struct TSubClassCopy {
    std::string number, name, type;
  };
  enum class TCopyEnd { kCopied, kNotCopied, kClassGone };
  // CopySubClass: one subclass's save under destClass.
  TCopyEnd CopySubClass(const TSubClassCopy& row, const std::string& agency, const std::string& destClass);
  // SaveSubClassRecord: the "009" record of number under cls through run, its alpha code from
  // the name; false (the refusal of what said in a box) when the write failed.
  bool SaveSubClassRecord(TStoreRun& run, const std::string& cls, const std::string& number, const std::string& name,
                          const std::string& what);
  void OkClick();
  void FormClose();

  TScreenRecordFile apFile_;
  TScreenRecordFile extApFile_;
  bool dataAcquired_ = false;
  bool closed_ = false;
};

}  // namespace profiles
