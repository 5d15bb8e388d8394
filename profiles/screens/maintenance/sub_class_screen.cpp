// File: profiles/screens/maintenance/sub_class_screen.cpp
#include "profiles/screens/maintenance/sub_class_screen.h"

#include <array>
#include <cstring>
#include <exception>
#include <memory>

#include "platform/base/stored_code.h"
#include "platform/base/text.h"
#include "platform/kettrel/kettrel_api.h"
#include "platform/ui/dialogs.h"
#include "profiles/core/data_files.h"
#include "profiles/core/export_guard.h"
#include "profiles/core/ext_ap_items.h"
#include "profiles/core/host_calls.h"
#include "profiles/core/kettrel_loader.h"
#include "profiles/core/rights.h"
#include "profiles/core/show_dispatch.h"
#include "profiles/screens/maintenance/copy_sub_screen.h"
#include "profiles/screens/frame/control_table.h"
#include "profiles/screens/frame/export_frame.h"
#include "profiles/screens/frame/screen_parts.h"
#include "profiles/screens/frame/screen_text.h"
#include "profiles/screens/frame/store_run.h"
#include "profiles/screens/maintenance/sub_class_record.h"

namespace profiles {

namespace ui = platform::ui;
using platform::base::Trim;

namespace {

// Both widths are passed through StoredCode and RightJust, so each class and subclass number is
// compared in a single stored form: the class at kClassWidth and the subclass at kItemWidth.
constexpr size_t kClassWidth = platform::base::kProfileCodeWidth;
constexpr size_t kItemWidth = platform::base::kItemCodeWidth;
constexpr int kAlphaLength = platform::base::FieldLength(platform::base::kAlphaCodeWidth);
// The %s is replaced by the class number in SetCurrent before the box is shown, so this text never
// goes through a printf-style formatter.
constexpr const char* kClassNotFound = "Class code [%s] was not found. You can not enter subclasses for it";

std::string Status(int16_t status) { return std::to_string(status); }

// Only an exact "*AUTO*" counts as automatic, while a blank test ignores surrounding spaces. For
// example, "  " and "*AUTO*" are true, but " *AUTO* " is false unless the caller trims it first,
// as TakeTypedSubClass does.
bool IsBlankOrAuto(const std::string& text) { return Trim(text).empty() || text == kAutoSubClass; }

}  // namespace

// Everything the later steps touch must exist first. The control tables are built before the label
// links, the form state and the handler wiring, and the data files are opened last under the
// creation guard.
TfrmSubClass::TfrmSubClass(ui::TComponent* owner) : ui::TForm(owner) {
  SetName("frmSubClass");
  SetCaption("Sub Class Codes for");
  Position = ui::TPosition::poScreenCenter;
  UnattendedResult = ui::mrOk;

  using F = TfrmSubClass;
  // Texts the screen loads fill the fields: they must not move the focus.
  static const TControlTable<F> kControls = {
      Control<&F::Label1>("Label1", "Sub Class"),
      Control<&F::Label2>("Label2", "Alpha Code"),
      Names<&F::fldName>(Label<F>("lblName", "Name")),
      Control<&F::StatusBar1>("StatusBar1"),
      Control<&F::fldNumber>("fldNumber", "", {.maxLength = platform::base::FieldLength(platform::base::kItemCodeWidth), .advanceOnEnter = true, .noAutoAdvance = true},
                             {{ceChange, &F::NumberChange}, {ceExit, &F::NumberExit}}),
      Control<&F::fldName>("fldName", "", {.maxLength = 25, .advanceOnEnter = true, .noAutoAdvance = true}),
      Control<&F::fldAlphaCode>("fldAlphaCode", "", {.maxLength = kAlphaLength, .advanceOnEnter = true, .noAutoAdvance = true},
                                {{ceEnter, &F::AlphaCodeEnter}, {ceExit, &F::AlphaCodeEnter, "fldAlphaCodeEnter"}}),
      Control<&F::ToolBar1>("ToolBar1"),
  };
  // These buttons are built into ToolBar1, which only exists after the first table has been built.
  // That is why the two BuildControls calls must stay in this order.
  static const TControlTable<F> kToolbar = {
      Control<&F::btnSearch>("btnSearch", "Find", {.hint = "Find - Find subclass profile."}, &F::Find),
      Control<&F::btnFirst>("btnFirst", "First", {.hint = "First - Skip to the first item."}),
      Control<&F::btnPrev>("btnPrev", "Previous", {.hint = "Previous - Skip to the previous item."}),
      Control<&F::btnNext>("btnNext", "Next", {.hint = "Next - Skip to the next item."}),
      Control<&F::btnLast>("btnLast", "Last", {.hint = "Last - Skip to the last item."}),
      Control<&F::btnAdd>("btnAdd", "Create New", {.hint = "Create New - Create a new subclass profile."},
                          {{ceClick, &F::CreateNew, "btnNewClick"}}),
      Control<&F::btnCopy>("btnCopy", "Copy", {.hint = "Copy - Copy subclass code to new code."}, &F::CopyClick),
      Control<&F::btnDelete>("btnDelete", "Delete", {.hint = "Delete - Delete subclass profile."}, &F::DeleteCurrent),
      Control<&F::btnSave>("btnSave", "&Save", {.hint = "Save - Save this profile item. (Alt + S)"},
                           {{ceClick, [](F& f) {
                               host_calls::WriteDebugLog("TfrmSubClass.btnSaveClick");
                               // After a save succeeds, the screen reloads the record as stored.
                               // For example, a new subclass then shows the number the writer gave
                               // it instead of "*AUTO*".
                               if (f.SaveCurrent()) f.LoadScreen();
                             }}}),
      Control<&F::btnExit>("btnExit", "E&xit", {.hint = "Exit - Exit the profile window. (Alt + X)", .exit = true}),
  };
  BuildControls(*this, this, kControls);
  BuildControls(*this, ToolBar1, kToolbar);
  // Each label hands the focus to the field it names.
  Label1->FocusControl = fldNumber;
  Label2->FocusControl = fldAlphaCode;

  // The window position is kept under the "Corvane" path in section "SubClsMaint". FormShow
  // restores it, and OnClose saves it.
  RzRegIniFile1 = new ui::TRegIniFile(this);
  RzRegIniFile1->SetName("RzRegIniFile1");
  RzRegIniFile1->Path = "Corvane";
  RzFormState1 = new ui::TFormState(this);
  RzFormState1->SetName("RzFormState1");
  RzFormState1->RegIniFile = RzRegIniFile1;
  RzFormState1->Section = "SubClsMaint";

  // One handler serves all four step buttons. The step decides the handler name that is logged and
  // passed to the guard, so a failure is reported against the button that was pressed.
  WireStepButtons({btnFirst, btnPrev, btnNext, btnLast}, [this](TStep step) {
    const char* name = StepHandlerName(step);
    RunGuarded(name, [&] {
      host_calls::WriteDebugLog(std::string("TfrmSubClass.") + name);
      StepList(step);
    });
  });
  btnExit->OnClick = [this](ui::TComponent*) {
    host_calls::WriteDebugLog("TfrmSubClass.btnExitClick");
    // Setting a modal result ends ShowModal. The export then reads SubClassNum after this point.
    SetModalResult(ui::mrOk);
  };
  OnShow = [this](ui::TComponent*) { RunGuarded("FormShow", [&] { FormShow(); }); };
  OnClose = [this](ui::TComponent*, ui::TCloseAction&) {
    RunGuarded("FormClose", [&] {
      // A window position that cannot be kept is no reason to trouble the user.
      if (!RzFormState1->SaveState(*this)) host_calls::WriteDebugLog("Form position not saved: SubClsMaint");
      FormClose();
    });
  };

  // If the data files cannot be acquired, the rights are never read and stay false. A save is then
  // refused by allowed, and DeleteCurrent returns at once.
  RunGuarded(TGuard::Creation("FormCreate", ": "), [&] {
    status = apFile_.Open("ap", std::string(kSubClassSource).c_str(), __LINE__);
    status = extApFile_.Open("extap", std::string(kSubClassSource).c_str(), __LINE__);
    dataAcquired_ = InitDataFiles(this);
    // dataAcquired_ tells FormClose whether FreeDataFiles is owed. A failed acquire must not be
    // freed.
    if (!dataAcquired_) return;
    GetSecurityFlags(host_calls::GetCurrentAgency(), kSecurityClass, ViewSec, EntrySec, EditSec, DelSec);
  });
}

TfrmSubClass::~TfrmSubClass() {
  // FormClose may already have run from OnClose. closed_ makes this second call do nothing, and
  // the files are closed before the components are destroyed.
  RunGuarded("FormDestroy", [&] { FormClose(); });
  DestroyComponents();
}

void TfrmSubClass::FormShow() { RzFormState1->RestoreState(*this); }

void TfrmSubClass::FormClose() {
  // The close runs once at most, whether the form is closed, destroyed, or both.
  if (closed_) return;
  closed_ = true;
  apFile_.Close();
  extApFile_.Close();
  if (dataAcquired_) {
    dataAcquired_ = false;
    FreeDataFiles();
  }
}

std::string TfrmSubClass::Agency() const { return host_calls::GetCurrentAgency(); }

// This is the key that LoadScreen, SaveCurrent and DeleteCurrent all read by. It is built from the
// current agency, the current class and the current subclass number.
std::string TfrmSubClass::SubClassKey() const { return ExtApKey(kExtSubclass, Agency(), ClassNum, SubClassNum); }

// Both numbers are normalised before any comparison. The "ap" class record is looked up only when
// the normalised class differs from the previous one, so repeated calls with the current class
// skip the lookup and return true.
bool TfrmSubClass::SetCurrent(std::string_view cls, std::string_view subClass) {
  host_calls::WriteDebugLog("TfrmSubClass.SetCurrent([" + std::string(cls) + "],[" + std::string(subClass) + "])");
  const std::string old = ClassNum;
  ClassNum = std::string(cls);
  host_calls::WriteDebugLog("1 Class Num is [" + ClassNum + "] was [" + old + "]");
  ClassNum = host_calls::RightJust(platform::base::StoredCode(ClassNum, kClassWidth), static_cast<int32_t>(kClassWidth));
  host_calls::WriteDebugLog("2 Class Num is [" + ClassNum + "] was [" + old + "]");
  SubClassNum = host_calls::RightJust(platform::base::StoredCode(subClass, kItemWidth), static_cast<int32_t>(kItemWidth));
  host_calls::WriteDebugLog("SubClassNum is [" + SubClassNum + "]");
  // Here the caption and ApRec are left as they were for an unchanged class.
  if (ClassNum == old) return true;
  host_calls::WriteDebugLog("Class changed, verifying it");
  const std::string key = ApKey(kApClass, Agency(), ClassNum);
  status = GetApEqual(apFile_.Handle(), apFile_.IsOpen(), key, &ApRec);
  host_calls::WriteDebugLog("Status " + Status(status) + " reading equal to [" + key + "]");
  if (status == 0) {
    SetCaption("Sub Class Codes for [" + Trim(host_calls::OrlCatStr(ApRec.Main.Name, sizeof ApRec.Main.Name)) + "]");
    return true;
  }
  // On this path ClassNum has already been changed to the missing class. A caller that goes on
  // after false works under that class.
  std::string message = kClassNotFound;
  message.replace(message.find("%s"), 2, ClassNum);
  ui::MessageDlg(message, ui::mtError, ui::mbOK, ui::mrOk);
  return false;
}

bool TfrmSubClass::GetCurrent() {
  host_calls::WriteDebugLog("TfrmSubClass.GetCurrent");
  // The class stays the same, so only the subclass number is taken from the number field, as
  // typed.
  return SetCurrent(ClassNum, fldNumber->Text());
}

// The shown state is reset before the result is known. On a miss, the number field keeps whatever
// was typed, the name and alpha code are blanked, and no record image is kept.
void TfrmSubClass::LoadScreen() {
  host_calls::WriteDebugLog("TfrmSubClass.LoadScreen");
  std::string key = SubClassKey();
  rExtApRec rec;
  int32_t len = kExtApRecordLength;
  status = btrGetEqual(extApFile_.Handle(), &rec, &len, key.data(), 0, 0);
  host_calls::WriteDebugLog("status (" + Status(status) + " reading equal to [" + key + "]");
  shown_.Forget();
  // shownNum_ follows SubClassNum even on a miss, so ShownNumberText and TakeTypedSubClass compare
  // against the number the person asked for.
  shownNum_ = SubClassNum;
  shownName_.clear();
  shownAlpha_.clear();
  if (status == 0) {
    ExtApRec = rec;
    // The full record bytes are kept under the key, so a later save or delete can tell whether
    // another workstation changed or deleted the record since it was shown.
    shown_.Keep(SubClassKey(), std::string(reinterpret_cast<const char*>(&rec), kExtApRecordLength));
    fldNumber->SetText(host_calls::OrlCatStr(ExtApRec.ExtNum, sizeof ExtApRec.ExtNum));
    fldAlphaCode->SetText(host_calls::OrlCatStr(ExtApRec.AlphaCode, sizeof ExtApRec.AlphaCode));
    fldName->SetText(host_calls::OrlCatStr(ExtApRec.Name, sizeof ExtApRec.Name));
    // The shown values are read back from the fields after SetText, so Unsaved compares field text
    // with field text and never with raw record bytes.
    shownName_ = fldName->Text();
    shownAlpha_ = fldAlphaCode->Text();
  } else {
    fldName->SetText("");
    fldAlphaCode->SetText("");
  }
}

std::string TfrmSubClass::ShownNumberText() const {
  // A blank shown number is displayed as "*AUTO*". An empty shownNum_ therefore shows as a new
  // subclass.
  return Trim(shownNum_).empty() ? std::string(kAutoSubClass) : Trim(shownNum_);
}

bool TfrmSubClass::Unsaved() const {
  // The comparison trims first, so an edit that only adds or removes spaces around the name or
  // alpha code is not counted as unsaved. The number field is never part of this test.
  return Trim(fldName->Text()) != Trim(shownName_) || Trim(fldAlphaCode->Text()) != Trim(shownAlpha_);
}

// The typed number is looked up only when it differs from the shown number and is neither blank
// nor automatic. The answer, whether another stored subclass is named and whether edits would be
// lost, is handed to TakeTypedCode, which decides.
TSaveEnd TfrmSubClass::TakeTypedSubClass() {
  const std::string typedText = fldNumber->Text();
  const std::string typed =
      host_calls::RightJust(platform::base::StoredCode(typedText, kItemWidth), static_cast<int32_t>(kItemWidth));
  bool another = false;
  if (typed != shownNum_ && typed != kAutoSubClass && !IsBlankOrAuto(Trim(typedText))) {
    std::string key = ExtApKey(kExtSubclass, Agency(), ClassNum, typed);
    rExtApRec scratch;
    int32_t len = kExtApRecordLength;
    another = btrGetEqual(extApFile_.Handle(), &scratch, &len, key.data(), 0, 0) == 0;
  }
  // Unsaved edits matter only when moving to another stored subclass. A number not on file leaves
  // them for the caller to handle.
  const bool unsaved = another && Unsaved();
  // The question is about the subclass shown: the number field shows its number while asked,
  // and still does when the person keeps the edits.
  if (unsaved) fldNumber->SetText(ShownNumberText());
  // SaveCurrent reads the number from the field, which was just put back to the shown number, so
  // the edits are stored under the subclass they were made on.
  return TakeTypedCode({.namesAnother = another,
                        .unsaved = unsaved,
                        .question = kSubClassSaveQuestion,
                        .saveShown =
                            [&] {
                              // The subclass shown is saved under its own number.
                              return SaveCurrent();
                            },
                        .showTyped =
                            [&] {
                              // showTyped makes the typed number current and loads its record. The
                              // class is unchanged, so SetCurrent does not look it up again.
                              SetCurrent(ClassNum, typed);
                              LoadScreen();
                              return true;
                            }});
}

// The phases share these locals by reference, and RunRecordSave must call them in order. read sets
// isNew and agency, locate fills stored and oldName, and conflict and write then rely on both.
bool TfrmSubClass::SaveCurrent() {
  bool isNew = false;
  std::string agency;
  std::string stored;
  std::string oldName;
  // The "ap" file too: the class's record the save rests on is read under its lock.
  std::vector<int16_t> recordFiles = {static_cast<int16_t>(extApFile_.Handle())};
  // The "ap" file is locked only when it is open. A closed one is left out of the list.
  if (apFile_.IsOpen()) recordFiles.push_back(static_cast<int16_t>(apFile_.Handle()));
  TRecordSave save{
      .screen = this,
      .read =
          [&] {
            host_calls::WriteDebugLog("TfrmSubClass.SaveCurrent");
            // A typed number that names another stored subclass switches to that subclass, or is
            // turned down, before anything is saved. The save then ends without writing.
            if (TakeTypedSubClass() != TSaveEnd::kSaved) return false;
            SubClassNum = host_calls::RightJust(platform::base::StoredCode(fldNumber->Text(), kItemWidth),
                                                static_cast<int32_t>(kItemWidth));
            // isNew decides the rest of the run. A new subclass is never located, needs the add
            // right, has no shown image to check against, and is numbered by the writer.
            isNew = SubClassNum == kAutoSubClass;
            agency = Agency();
            return true;
          },
      .what = "Subclass",
      .locate =
          [&] {
            // A new subclass is never on file. allowed therefore asks for EntrySec, and write
            // inserts the record.
            if (isNew) return false;
            std::string key = SubClassKey();
            rExtApRec scratch;
            int32_t len = kExtApRecordLength;
            const bool onFile = btrGetEqual(extApFile_.Handle(), &scratch, &len, key.data(), 0, 0) == 0;
            if (onFile) {
              // The image is kept for the conflict test, and the old name is kept for the table's
              // undo, which puts the previous row back.
              stored.assign(reinterpret_cast<const char*>(&scratch), kExtApRecordLength);
              oldName = host_calls::OrlCatStr(scratch.Name, sizeof scratch.Name);
            }
            return onFile;
          },
      // The rights the screen reads: editing a subclass on file needs the edit right, a new
      // one the add right.
      .allowed =
          [&](bool onFile) {
            if (onFile ? EditSec : EntrySec) return true;
            ShowNotAuthorized();
            return false;
          },
      // Only under a class still on file, and only the subclass as shown: one another
      // workstation changed or deleted since is refused, and the screen keeps the edits.
      .conflict =
          [&](bool onFile) {
            const std::string classGone = ParentConflict(apFile_, kApClass, agency, ClassNum, "class");
            // The class is checked for both new and existing subclasses. The shown-image test
            // applies only to one already numbered.
            if (!classGone.empty() || isNew) return classGone;
            return shown_.Conflict(SubClassKey(), onFile ? &stored : nullptr);
          },
      .recordFiles = recordFiles,
      .write = [&](TStoreRun& run, bool onFile) { return WriteSubClass(run, onFile, isNew, agency, oldName); },
  };
  if (RunRecordSave(save)) return true;
  // The writer may already have set SubClassNum to the new number before the run was taken back.
  // Putting "*AUTO*" back keeps the next save a new insert.
  if (isNew) SubClassNum = std::string(kAutoSubClass);  // nothing stored: the subclass stays new
  return false;
}

bool TfrmSubClass::WriteSubClass(TStoreRun& run, bool onFile, bool isNew, const std::string& agency,
                                 const std::string& oldName) {
  // A blank alpha code is filled from the name with 'C', as happens when the field is entered, so
  // no subclass is stored without one.
  if (Trim(fldAlphaCode->Text()).empty()) fldAlphaCode->SetText(host_calls::vDoAlphaKey(fldName->Text(), 'C'));
  const std::string alpha = fldAlphaCode->Text();
  const std::string name = fldName->Text();
  const int16_t handle = static_cast<int16_t>(extApFile_.Handle());
  if (isNew) {
    std::string number;
    // InsertNewExtApItem chooses the number and calls the lambda to lay out the record. The item
    // is copied out of rec before ZeroRecord, because zeroing would wipe the number it carries.
    status = InsertNewExtApItem(
        handle, kExtSubclass, ClassNum,
        [&](rExtApRec& rec) {
          const std::string item(rec.ExtNum, sizeof rec.ExtNum);
          ZeroRecord(rec);  // a new record starts from zero bytes
          LaySubClassFields(rec, agency, ClassNum, item, alpha, name);
        },
        number);
    host_calls::WriteDebugLog("status (" + Status(status) + " inserting [" + ExtApKey(kExtSubclass, agency, ClassNum, number) +
                        "]");
    if (status == 0) {
      // Only a successful insert adopts the number and records the insertion in run, so the run
      // can take the record back if a later step fails.
      SubClassNum = number;
      InsertedRecordIn(run, handle, SubClassKey(), kExtApRecordLength);
    }
  } else {
    status = WriteSubClassRecordIn(run, handle, agency, ClassNum, SubClassNum, alpha, name);
  }
  // Running out of numbers is checked before the general error, so the person sees the specific
  // reason.
  if (status == kNoItemNumber) {
    host_calls::LogError("Subclass not saved for class [" + ClassNum + "]: no free subclass number", kExportErrorCode);
    ui::MessageDlg(kNoSubClassNumber, ui::mtError, ui::mbOK, ui::mrOk);
    return false;
  }
  if (status != 0) {
    ui::MessageDlg("Error " + Status(status) + " inserting sub class record", ui::mtError, ui::mbOK, ui::mrOk);
    return false;
  }
  // The risk definitions' subclass table follows the record; one that does not take it
  // undoes the save.
  // The main program writes it in a database no lock of the save covers: it is written once
  // the record is committed, and one that fails takes the save back.
  const TSubClassRow row = SubClassRow(agency, ClassNum, SubClassNum, name);
  // The lambdas run after this method returns, so they capture copies. The members ClassNum and
  // SubClassNum may change before the table is written.
  const std::string cls = ClassNum, number = SubClassNum;
  // The refusal drops this prefix from kSubClassTableRefused. That leaves "the subclass table did
  // not take it", and the run's own framing is expected to supply the rest.
  constexpr std::string_view kRefusal = "Subclass was not saved: ";
  return run.Later(
      std::string(kSubClassTableRefused.substr(kRefusal.size())),
      [row] { return host_calls::Calls().iUpdateSubClsTable(row.data()) == 0; },
      [agency, cls, number, onFile, oldName] {
        if (!onFile) return host_calls::Calls().iDeleteSubClassRec(agency.c_str(), cls.c_str(), number.c_str()) == 0;
        const TSubClassRow before = SubClassRow(agency, cls, number, oldName);
        return host_calls::Calls().iUpdateSubClsTable(before.data()) == 0;
      },
      [agency, cls, number, onFile, oldName] {
        // SubClassRowPutBack receives the old name for a subclass that was on file, and null for a
        // new one.
        return SubClassRowPutBack(agency, cls, number, onFile ? &oldName : nullptr);
      });
}

// A key is built around the current subclass and searched greater or less. The result is accepted
// only if it still belongs to the same kind, agency and class; otherwise the screen stays as it
// was.
void TfrmSubClass::StepList(TStep step) {
  host_calls::WriteDebugLog("TfrmSubClass.StepList(" + std::to_string(StepNumber(step)) + ")");
  const std::string agency = Agency();
  std::string prefix = std::string(kExtSubclass) + agency + RightJustify(ClassNum, kItemWidth) + SubClassNum;
  // The prefix is padded with spaces to 17 characters, so Last can overwrite position 11 and copy
  // a fixed length.
  prefix.resize(17, ' ');
  // The buffer is zero-filled and one byte longer than a key, so every copy below leaves it
  // zero-terminated.
  std::array<char, kExtApKeyLength + 1> key{};
  bool greater = true;
  switch (step) {
    case TStep::First:
      std::memcpy(key.data(), prefix.data(), 11);  // the number's first character is a zero byte
      break;
    case TStep::Prior:
      // Prior and Next start from the current subclass's key with two characters appended. A less
      // search then steps back from it, and a greater search steps forward.
      std::memcpy(key.data(), (prefix + "00").data(), kExtApKeyLength);
      greater = false;
      break;
    case TStep::Next:
      std::memcpy(key.data(), (prefix + "99").data(), kExtApKeyLength);
      break;
    case TStep::Last:
      // A byte above every printable character at this position makes a less search land on the
      // last record of the class.
      prefix[11] = '\x7F';
      std::memcpy(key.data(), prefix.data(), prefix.size());
      greater = false;
      break;
  }
  // The log shows the key only up to its first zero byte. For First, that is just the copied
  // prefix.
  const std::string shown(key.data(), std::strlen(key.data()));
  rExtApRec rec;
  int32_t len = kExtApRecordLength;
  status = greater ? btrGetGreater(extApFile_.Handle(), &rec, &len, key.data(), 0, 0)
                   : btrGetLess(extApFile_.Handle(), &rec, &len, key.data(), 0, 0);
  host_calls::WriteDebugLog("status (" + Status(status) + (greater ? " getting greater [" : " getting less [") + shown + "]");
  // Running past either end leaves the fields and the current subclass untouched.
  if (status != 0) {
    host_calls::WriteDebugLog("Non zero status ! " + Status(status));
    return;
  }
  host_calls::WriteDebugLog("Record returned [" + std::string(rec.Key(), kExtApKeyLength) + "]");
  const std::string fileNum(rec.FileNum1, sizeof rec.FileNum1);
  const std::string agy(rec.AgyNum1, sizeof rec.AgyNum1);
  const std::string cls(rec.Num1, sizeof rec.Num1);
  // A record of another kind, agency or class means the search has left this class's subclasses.
  // This is treated the same as finding nothing.
  if (fileNum != kExtSubclass) {
    host_calls::WriteDebugLog("Wrong FileCode [" + fileNum + "]");
    return;
  }
  if (agy != agency) {
    host_calls::WriteDebugLog("Wrong Agy [" + agy + "]");
    return;
  }
  if (cls != platform::base::StoredCode(ClassNum, kItemWidth)) {
    host_calls::WriteDebugLog("Wrong Cls [" + cls + "]");
    return;
  }
  ExtApRec = rec;
  // The class is unchanged, so SetCurrent only normalises the number found, and LoadScreen then
  // reads that record again by key.
  SetCurrent(ClassNum, std::string(rec.ExtNum, sizeof rec.ExtNum));
  LoadScreen();
}

void TfrmSubClass::CreateNew() {
  host_calls::WriteDebugLog("TfrmSubClass.btnNewClick");
  // The same class is passed, so no class lookup or message happens. Only SubClassNum becomes
  // "*AUTO*".
  SetCurrent(ClassNum, kAutoSubClass);
  shownNum_ = std::string(kAutoSubClass);
  shownName_.clear();
  shownAlpha_.clear();
  // With nothing shown on file, the next save has no image to check against, and Unsaved compares
  // with blanks.
  shown_.Forget();
  // The fields are cleared before the focus moves: leaving the number field with the old
  // number still in it would load that subclass again.
  fldNumber->SetText(std::string(kAutoSubClass));
  fldName->SetText("");
  fldAlphaCode->SetText("");
  FocusControl(fldName);
}

void TfrmSubClass::DeleteCurrent() {
  // Without the delete right, nothing happens: no question is asked and the screen does not
  // change.
  if (!DelSec) return;
  bool answeredYes = false;
  bool answeredNo = false;
  {
    std::string key;
    const int16_t handle = static_cast<int16_t>(extApFile_.Handle());
    std::string stored;
    bool located = false;
    TRecordDelete del{
        .screen = this,
        .read =
            [&] {
              // A number typed but not yet left that names another stored subclass shows it:
              // the person deletes what they see.
              if (TakeTypedSubClass() != TSaveEnd::kSaved) return false;
              // answeredNo and answeredYes tell the ending whether the person declined, or said
              // Yes and the delete was attempted.
              if (ui::MessageDlg(kDeleteSubClassQuestion, ui::mtConfirmation, ui::mbYesNo, ui::mrNo) != ui::mrYes) {
                answeredNo = true;
                return false;
              }
              answeredYes = true;
              host_calls::WriteDebugLog("TfrmSubClass.btnDeleteClick");
              // This picks up the number field, so the subclass deleted is the one whose number is
              // shown.
              GetCurrent();
              key = SubClassKey();
              return true;
            },
        .what = "Subclass",
        .locate =
            [&] {
              std::string k = key;
              int32_t len = kExtApRecordLength;
              // The record is read into ExtApRec, so the name captured for the table's undo comes
              // from the record being deleted.
              status = btrGetEqual(handle, &ExtApRec, &len, k.data(), 0, 0);
              located = status == 0;
              if (located) stored.assign(reinterpret_cast<const char*>(&ExtApRec), kExtApRecordLength);
              return located;
            },
        .conflict = [&] { return shown_.Conflict(key, &stored); },
        .recordFiles = {handle},
        .write =
            [&](TStoreRun& run) {
              status = btrDelete(handle);
              if (status != 0) {
                // The record stays: so does the screen, and the subclass table is not told.
                const std::string message = "Error " + Status(status) + " deleting sub class record";
                host_calls::LogError(message + " [" + key + "], status is " + host_calls::InterpretStatus(status),
                                     kExportErrorCode);
                ui::MessageDlg(message, ui::mtError, ui::mbOK, ui::mrOk);
                return false;
              }
              // The deleted bytes are journalled, and undo inserts the saved image again, so a
              // failed table step can restore the record.
              JournalRecordIn(run, handle, key, static_cast<int32_t>(kExtApKeyLength), stored, true);
              run.OnUndo("The deleted subclass [" + key + "]", [handle, stored] {
                std::string record = stored;
                int32_t len = kExtApRecordLength;
                return btrInsert(handle, record.data(), &len, 0) == 0;
              }, {}, handle);
              // The risk definitions' subclass table follows, once the record's delete is
              // committed (no lock of the delete covers it): a subclass it has no row of is
              // deleted all the same (1), a table that failed (2) takes the delete back.
              const std::string agency = Agency(), cls = ClassNum, number = SubClassNum;
              const std::string name = host_calls::OrlCatStr(ExtApRec.Name, sizeof ExtApRec.Name);
              constexpr std::string_view kRefusal = "Subclass was not deleted: ";
              // told is shared between the table step and its undo. For example, an answer of 1
              // (no row) skips the row rewrite on undo, and only an answer of 0 rewrites the row.
              // Any answer not above kSubClassRowMissing counts as done.
              auto told = std::make_shared<int32_t>(0);
              return run.Later(
                  std::string(kSubClassTableRefusedDelete.substr(kRefusal.size())),
                  [agency, cls, number, told] {
                    *told = host_calls::Calls().iDeleteSubClassRec(agency.c_str(), cls.c_str(), number.c_str());
                    return *told <= kSubClassRowMissing;
                  },
                  [agency, cls, number, name, told] {
                    if (*told != 0) return true;
                    const TSubClassRow row = SubClassRow(agency, cls, number, name);
                    return host_calls::Calls().iUpdateSubClsTable(row.data()) == 0;
                  },
                  [agency, cls, number, name] { return SubClassRowPutBack(agency, cls, number, &name); });
            },
    };
    // Refused or failed: the screen stays; a subclass not on file, or No, leaves a new one.
    if (!RunRecordDelete(del) && !answeredNo && (!answeredYes || located)) return;
  }
  CreateNew();
}

void TfrmSubClass::Find() {
  host_calls::WriteDebugLog("Calling extalphasearch for class [" + ClassNum + "]");
  // ExtAlphaSearch gets an empty search text and this class's subclasses. It returns the chosen
  // number, or blank for a cancel.
  const std::string number = host_calls::ExtAlphaSearch("", kExtSubclass, ClassNum);
  if (Trim(number).empty()) return;
  host_calls::WriteDebugLog("new code is [" + number + "]");
  SetCurrent(ClassNum, number);
  LoadScreen();
}

void TfrmSubClass::NumberChange() {
  const std::string text = fldNumber->Text();
  const size_t star = text.find('*');
  // A search starts only for a number containing '*'. For example, typing "AB*" searches with
  // "AB", while "*AUTO*" and blank text never start one.
  if (star == std::string::npos || text == kAutoSubClass || Trim(text).empty()) return;
  const std::string number = host_calls::ExtAlphaSearch(text.substr(0, star), kExtSubclass, ClassNum);
  // A search answering nothing is a cancel: the screen stays as it was.
  if (Trim(number).empty()) return;
  host_calls::WriteDebugLog("new code is [" + number + "]");
  SetCurrent(ClassNum, number);
  LoadScreen();
}

void TfrmSubClass::NumberExit() {
  host_calls::WriteDebugLog("TfrmSubClass.fldNumberExit");
  const std::string text = fldNumber->Text();
  // A blank number becomes "*AUTO*" on leaving the field, so a later save inserts a new subclass.
  if (IsBlankOrAuto(text)) {
    fldNumber->SetText(std::string(kAutoSubClass));
    return;
  }
  if (platform::base::StoredCode(text, kItemWidth) != SubClassNum) {
    // Another stored subclass is shown after the save question; a number not on file keeps
    // the typed number with a blank name and alpha code, unsaved edits asked about first.
    if (TakeTypedSubClass() != TSaveEnd::kSaved) return;
    // This case is reached when the typed number is not on file. The question is asked with the
    // shown number in the field, and the typed number is put back only if the person did not
    // cancel.
    if (Unsaved()) {
      fldNumber->SetText(ShownNumberText());
      if (!AskSaveQuestion({.unsaved = true, .question = kSubClassSaveQuestion, .save = [this] { return SaveCurrent(); }})) return;
      fldNumber->SetText(text);
    }
    // The typed number becomes current and is loaded. A number not on file keeps the typed text
    // with a blank name and alpha code.
    GetCurrent();
    LoadScreen();
  }
}

void TfrmSubClass::AlphaCodeEnter() {
  host_calls::WriteDebugLog("TfrmSubClass.fldAlphaCodeEnter");
  if (Trim(fldAlphaCode->Text()).empty()) fldAlphaCode->SetText(host_calls::vDoAlphaKey(fldName->Text(), 'C'));
}

void TfrmSubClass::CopyClick() {
  // The unique_ptr owns the copy dialog, so it is freed once ShowModal returns.
  auto dialog = std::make_unique<TfrmCopySub>(nullptr);
  dialog->strCurCls = host_calls::RightJust(ClassNum, static_cast<int32_t>(kClassWidth));
  dialog->ShowModal();
}

}  // namespace profiles

extern "C" {

int32_t ShowSubClassProfile(const char* cls, char* subClass) {
  // A null pointer is read as an empty string. Every path returns 1, including the one where the
  // data module could not be had.
  return profiles::GuardedExport("ShowSubClassProfile", int32_t{1}, [&]() -> int32_t {
    const std::string classNum = cls == nullptr ? std::string() : std::string(cls);
    const std::string requested = subClass == nullptr ? std::string() : std::string(subClass);
    profiles::FillDataPaths(false);
    auto screen = std::make_unique<profiles::TfrmSubClass>(nullptr);
    if (profiles::DataFiles == nullptr) return 1;  // no data module: the person was told
    bool found = false;
    if (requested == "first") {
      // For "first", the class is verified with an automatic number, then stepped to its first
      // subclass. A class with none keeps "*AUTO*", so nothing is copied back.
      found = screen->SetCurrent(classNum, profiles::kAutoSubClass);
      screen->StepList(profiles::TStep::First);
    } else {
      found = screen->SetCurrent(classNum, requested);
      screen->LoadScreen();
    }
    if (found) {
      screen->ShowModal();
      // Only a numbered subclass is written back into the caller's buffer, at most
      // kExchangeNumberLength characters plus the terminator.
      if (screen->SubClassNum != profiles::kAutoSubClass) {
        profiles::CopyBack(subClass, profiles::kExchangeNumberLength + 1, screen->SubClassNum);
        profiles::host_calls::WriteDebugLog("Returning Subclass as [" + screen->SubClassNum + "]");
      }
    }
    return 1;
  });
}

}  // extern "C"
