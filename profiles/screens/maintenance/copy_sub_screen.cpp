// File: profiles/screens/maintenance/copy_sub_screen.cpp
#include "profiles/screens/maintenance/copy_sub_screen.h"

#include <exception>
#include <string>
#include <vector>

#include "platform/base/stored_code.h"
#include "platform/base/text.h"
#include "platform/kettrel/kettrel_api.h"
#include "platform/pvdb/errors.h"
#include "platform/ui/dialogs.h"
#include "profiles/core/data_files.h"
#include "profiles/core/export_guard.h"
#include "profiles/core/host_calls.h"
#include "profiles/core/kettrel_loader.h"
#include "profiles/screens/frame/screen_parts.h"
#include "profiles/screens/frame/shown_record.h"
#include "profiles/screens/maintenance/sub_class_record.h"

namespace profiles {

namespace ui = platform::ui;
using platform::base::kAgencyCodeWidth;
using platform::base::kItemCodeWidth;
using platform::base::kProfileCodeWidth;
using platform::base::Trim;
using platform::pvdb::TPvTable;

namespace {

// Passed with the calling line to each file open in the constructor.
constexpr const char* kCopySource = "Tellary.frmCpySCLS";
// Name under which CopySubClasses opens and closes both the source and the destination table
// handle.
constexpr const char* kSubClassTable = "Subclass Table";

}  // namespace

// Builds the dialog's controls and wires their events. It then acquires the data files and opens
// "ap" and "extap" only if that succeeded.
TfrmCopySub::TfrmCopySub(ui::TComponent* owner) : ui::TForm(owner) {
  SetName("frmCopySub");
  SetCaption("Copy Sub Classes");
  BorderStyle = ui::TFormBorderStyle::bsDialog;
  Position = ui::TPosition::poMainFormCenter;
  UnattendedResult = ui::mrCancel;

  GroupBox1 = new ui::TGroupBox(this);
  GroupBox1->SetName("GroupBox1");
  GroupBox1->SetParent(this);
  GroupBox1->SetCaption(" Copy From ");
  Label1 = new ui::TLabel(this);
  Label1->SetName("Label1");
  Label1->SetParent(GroupBox1);
  Label1->SetCaption("Class");
  ApNumber1 = new TApNumber(this);
  ApNumber1->SetName("ApNumber1");
  ApNumber1->SetParent(GroupBox1);
  ApPanel1 = new TApPanel(this);
  ApPanel1->SetName("ApPanel1");
  ApPanel1->SetParent(GroupBox1);
  // The class field takes a code of profile width, refuses a blank and is bound to ApPanel1.
  ApNumber1->SetApType(atClass);
  ApNumber1->SetMaxLength(platform::base::FieldLength(platform::base::kProfileCodeWidth));
  ApNumber1->SetIfBlank(ibBlankIsInvalid);
  ApNumber1->SetApPanel(ApPanel1);
  Label2 = new ui::TLabel(this);
  Label2->SetName("Label2");
  Label2->SetParent(GroupBox1);
  Label2->SetCaption("Sub Cls");
  ExtApNum1 = new TExtApNum(this);
  ExtApNum1->SetName("ExtApNum1");
  ExtApNum1->SetParent(GroupBox1);
  ExtApPanel1 = new TExtApPanel(this);
  ExtApPanel1->SetName("ExtApPanel1");
  ExtApPanel1->SetParent(GroupBox1);
  // The subclass field may stay blank; CopySubClasses then adds no Number term to its filter and
  // copies every subclass of the class.
  ExtApNum1->SetApType(atSubClass);
  ExtApNum1->SetMaxLength(platform::base::FieldLength(platform::base::kItemCodeWidth));
  ExtApNum1->InstantUpdate = true;
  ExtApNum1->AllowLookup = true;
  ExtApNum1->AutoAdvance = true;
  ExtApNum1->SetExtApPanel(ExtApPanel1);
  btnOk = new ui::TButton(this);
  btnOk->SetName("btnOk");
  btnOk->SetParent(this);
  btnOk->SetCaption("&OK");
  btnOk->ModalResult = ui::mrOk;
  Button2 = new ui::TButton(this);
  Button2->SetName("Button2");
  Button2->SetParent(this);
  Button2->SetCaption("&Cancel");
  Button2->ModalResult = ui::mrCancel;

  // Leaving the class field hands its code, padded to the stored profile width, to the subclass
  // field as its client number, so subclass lookups run under the class just typed.
  ApNumber1->OnExit = [this](ui::TComponent*) {
    RunGuarded("ApNumber1Exit", [&] { ExtApNum1->SetClientNum(platform::base::StoredCode(ApNumber1->Text(), platform::base::kProfileCodeWidth)); });
  };
  // An exception from OkClick is caught inside RunGuarded, so the modal result below is still set.
  btnOk->OnClick = [this](ui::TComponent*) {
    RunGuarded("btnOkClick", [&] { OkClick(); });
    SetModalResult(ui::mrOk);  // the dialog closes with OK in every case
  };
  // Closing releases the files; the destructor's second FormClose then finds closed_ set and does
  // nothing.
  OnClose = [this](ui::TComponent*, ui::TCloseAction&) { RunGuarded("FormClose", [&] { FormClose(); }); };

  // dataAcquired_ records whether InitDataFiles succeeded, so FormClose frees the data files only
  // when they were taken. When it fails, the file opens are skipped.
  RunGuarded(TGuard::Creation("FormCreate", ": "), [&] {
    dataAcquired_ = InitDataFiles(this);
    if (!dataAcquired_) return;
    apFile_.Open("ap", kCopySource, __LINE__);
    extApFile_.Open("extap", kCopySource, __LINE__);
  });
}

// FormClose runs here too for a dialog destroyed without being closed. The files are closed before
// DestroyComponents removes the controls.
TfrmCopySub::~TfrmCopySub() {
  RunGuarded("FormDestroy", [&] { FormClose(); });
  DestroyComponents();
}

// The closed_ guard makes the call idempotent, because both OnClose and the destructor reach it.
void TfrmCopySub::FormClose() {
  if (closed_) return;
  closed_ = true;
  apFile_.Close();
  extApFile_.Close();
  if (dataAcquired_) {
    dataAcquired_ = false;
    FreeDataFiles();
  }
}

// The checks run in order: a blank class, a class not on file, then the overwrite question. Only a
// Yes copies into strCurCls, the destination the caller set.
void TfrmCopySub::OkClick() {
  if (Trim(ApNumber1->Text()).empty()) {
    ui::MessageDlg(kSupplyClassCode, ui::mtError, ui::mbOK, ui::mrOk);
    return;
  }
  // A class not on file has no subclasses to copy: refused before anything is asked.
  if (!ApNumber1->ValidateNow()) {
    ui::MessageDlg("Class " + Trim(ApNumber1->Text()) + " is not on file", ui::mtError, ui::mbOK, ui::mrOk);
    return;
  }
  // The default answer is No, and any answer other than Yes leaves without copying.
  if (ui::MessageDlg(kCopyOverwriteQuestion, ui::mtConfirmation, ui::mbYesNo, ui::mrNo) != ui::mrYes) return;
  // The source class is padded to the stored width here; the subclass is passed as typed and
  // padded inside the filter.
  CopySubClasses(platform::base::StoredCode(ApNumber1->Text(), platform::base::kProfileCodeWidth), ExtApNum1->Text(), strCurCls);
}

void TfrmCopySub::CopySubClasses(const std::string& sourceClass, const std::string& sourceSubClass,
                                 const std::string& destClass) {
  // Every row would meet itself: nothing to copy, and nothing may change.
  if (Trim(sourceClass) == Trim(destClass)) return;
  // The agency is read once, so the filter and every destination key use the same agency.
  const std::string agency = host_calls::GetCurrentAgency();
  TPvTable& source = DataFiles->pvtSourceTable;
  TPvTable& dest = DataFiles->pvtDestTable;
  // Both open first: the open clears a filter, so the source's is set afterwards.
  if (!PVTableOpen(source, kSubClassTable) || !PVTableOpen(dest, kSubClassTable)) return;
  // The rows to copy are read first: the copy writes into the table it reads.
  std::vector<TSubClassCopy> rows;
  try {
    // Rows are limited to the current agency and the source class. A non-blank subclass narrows
    // them to its number, padded to item-code width.
    std::string filter = "AgyCode=" + host_calls::MakeString(agency) + " and ClsNum=" + host_calls::MakeString(sourceClass);
    if (!Trim(sourceSubClass).empty()) {
      filter += " and Number=" + host_calls::MakeString(platform::base::StoredCode(sourceSubClass, platform::base::kItemCodeWidth));
    }
    source.SetFilter(filter);
    source.SetFiltered(true);
    // The destination is unfiltered, so Locate can find any existing row of the destination class.
    dest.SetFiltered(false);
    for (source.First(); !source.Eof(); source.Next()) {
      rows.push_back({source.FieldByName("Number").AsString(), source.FieldByName("Name").AsString(),
                      source.FieldByName("SubClsType").AsString()});
    }
  } catch (const std::exception& e) {
    // The source's rows could not be read: nothing is copied.
    RefuseWrite("Subclasses were not copied: " + PlainReason(e));
    // A read that failed partway leaves no rows, so nothing is written.
    rows.clear();
  }
  // Each subclass is one save of the frame; one that fails is named and the next goes on. A
  // class gone meanwhile ends the copy.
  for (const TSubClassCopy& row : rows) {
    // kNotCopied moves on to the next row; only kClassGone stops the loop.
    if (CopySubClass(row, agency, destClass) == TCopyEnd::kClassGone) break;
  }
  (void)PVTableClose(source, kSubClassTable);
  (void)PVTableClose(dest, kSubClassTable);
}

// Runs one TRecordSave through RunRecordSave: locate finds an existing destination row, conflict
// checks the destination class is still on file, and write posts the row and then its record.
TfrmCopySub::TCopyEnd TfrmCopySub::CopySubClass(const TSubClassCopy& row, const std::string& agency,
                                               const std::string& destClass) {
  TPvTable& dest = DataFiles->pvtDestTable;
  const std::string what = "Subclass " + Trim(row.number);
  const std::string cls = host_calls::LeftPad(destClass, kProfileCodeWidth);
  std::vector<int16_t> recordFiles;
  // Only the record files that are open are listed, with their handles narrowed to int16_t.
  for (const TScreenRecordFile* file : {&apFile_, &extApFile_}) {
    if (file->IsOpen()) recordFiles.push_back(static_cast<int16_t>(file->Handle()));
  }
  // Set by the conflict check, and read after a failed save to tell kClassGone from kNotCopied.
  bool classGone = false;
  TRecordSave save{
      .what = what,
      .locate =
          [&] {
            return dest.Locate("AgyCode;ClsNum;Number",
                               {host_calls::LeftPad(agency, kAgencyCodeWidth), cls, row.number});
          },
      .conflict =
          [&](bool) {
            rApRec rec;
            // A nonzero status from the class lookup means the class's "ap" record is gone. The
            // reason text is returned, and an empty string means no conflict.
            classGone = GetApEqual(apFile_.Handle(), apFile_.IsOpen(), ApKey(kApClass, agency, cls), &rec) != 0;
            return classGone ? std::string(kCopyClassGone) : std::string();
          },
      .database = dest.DatabaseName(),
      .recordFiles = recordFiles,
      .write =
          [&](TStoreRun& run, bool onFile) {
            // A number the destination holds already takes the source's values.
            const bool posted = PostRowIn(
                run, dest, onFile,
                [&](TPvTable& t) {
                  t.FieldByName("AgyCode").SetAsString(host_calls::LeftPad(agency, kAgencyCodeWidth));
                  t.FieldByName("ClsNum").SetAsString(cls);
                  t.FieldByName("Number").SetAsString(row.number);
                  t.FieldByName("Name").SetAsString(row.name);
                  t.FieldByName("SubClsType").SetAsString(row.type);
                },
                RefusalText(what, "saved", ""));
            // The record is written only after the row posted; if the post failed,
            // SaveSubClassRecord is not called.
            return posted && SaveSubClassRecord(run, destClass, row.number, row.name, what);
          },
  };
  if (RunRecordSave(save)) return TCopyEnd::kCopied;
  return classGone ? TCopyEnd::kClassGone : TCopyEnd::kNotCopied;
}

// Writes the subclass record under cls through run, and shows and returns false on any nonzero
// status.
bool TfrmCopySub::SaveSubClassRecord(TStoreRun& run, const std::string& cls, const std::string& number,
                                     const std::string& name, const std::string& what) {
  host_calls::WriteDebugLog("TfrmSubClass.SaveCurrent");
  const std::string num = host_calls::RightJust(number, kItemCodeWidth);
  const std::string alpha = host_calls::vDoAlphaKey(name, 'C');
  // With "extap" closed, kStatusFileNotOpen is taken without attempting the write, so the refusal
  // names that status.
  const int16_t status = extApFile_.IsOpen() ? WriteSubClassRecordIn(run, static_cast<int16_t>(extApFile_.Handle()),
                                                                     host_calls::GetCurrentAgency(), cls, num, alpha, name)
                                             : kStatusFileNotOpen;
  if (status == 0) return true;
  // The refusal carries both the numeric status and the host's reading of it.
  RefuseWrite(RefusalText(what, "saved", "Error " + std::to_string(status) + " inserting sub class record (" +
                                             host_calls::InterpretStatus(status) + ")"));
  return false;
}

}  // namespace profiles
