// File: profiles/screens/maintenance/copy_sub_screen.cpp
#include "profiles/screens/maintenance/copy_sub_screen.h"

#include <exception>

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

constexpr const char* kCopySource = "Tellary.frmCpySCLS";
constexpr const char* kSubClassTable = "Subclass Table";

// SetRow: the five values of a copied row.
void SetRow(TPvTable& dest, const std::string& agency, const std::string& destClass, TPvTable& source) {
  dest.FieldByName("AgyCode").SetAsString(host_calls::LeftPad(agency, kAgencyCodeWidth));
  dest.FieldByName("ClsNum").SetAsString(host_calls::LeftPad(destClass, kProfileCodeWidth));
  dest.FieldByName("Number").SetAsString(source.FieldByName("Number").AsString());
  dest.FieldByName("Name").SetAsString(source.FieldByName("Name").AsString());
  dest.FieldByName("SubClsType").SetAsString(source.FieldByName("SubClsType").AsString());
}

void CancelEdits(TPvTable& table) {
  if (table.Active() && table.State() != platform::pvdb::DataSetState::kBrowse) table.Cancel();
}

}  // namespace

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

  ApNumber1->OnExit = [this](ui::TComponent*) {
    RunGuarded("ApNumber1Exit", [&] { ExtApNum1->SetClientNum(platform::base::StoredCode(ApNumber1->Text(), platform::base::kProfileCodeWidth)); });
  };
  btnOk->OnClick = [this](ui::TComponent*) {
    RunGuarded("btnOkClick", [&] { OkClick(); });
    SetModalResult(ui::mrOk);  // the dialog closes with OK in every case
  };
  OnClose = [this](ui::TComponent*, ui::TCloseAction&) { RunGuarded("FormClose", [&] { FormClose(); }); };

  RunGuarded(TGuard::Creation("FormCreate", ": "), [&] {
    dataAcquired_ = InitDataFiles(this);
    if (!dataAcquired_) return;
    extApFile_.Open("extap", kCopySource, __LINE__);
  });
}

TfrmCopySub::~TfrmCopySub() {
  RunGuarded("FormDestroy", [&] { FormClose(); });
  DestroyComponents();
}

void TfrmCopySub::FormClose() {
  if (closed_) return;
  closed_ = true;
  extApFile_.Close();
  if (dataAcquired_) {
    dataAcquired_ = false;
    FreeDataFiles();
  }
}

void TfrmCopySub::OkClick() {
  if (Trim(ApNumber1->Text()).empty()) {
    ui::MessageDlg(kSupplyClassCode, ui::mtError, ui::mbOK, ui::mrOk);
    return;
  }
  if (ui::MessageDlg(kCopyOverwriteQuestion, ui::mtConfirmation, ui::mbYesNo, ui::mrNo) != ui::mrYes) return;
  CopySubClasses(platform::base::StoredCode(ApNumber1->Text(), platform::base::kProfileCodeWidth), ExtApNum1->Text(), strCurCls);
}

void TfrmCopySub::CopySubClasses(const std::string& sourceClass, const std::string& sourceSubClass,
                                 const std::string& destClass) {
  // Every row would meet itself: nothing to copy, and nothing may change.
  if (Trim(sourceClass) == Trim(destClass)) return;
  const std::string agency = host_calls::GetCurrentAgency();
  TPvTable& source = DataFiles->pvtSourceTable;
  TPvTable& dest = DataFiles->pvtDestTable;
  // Both open first: the open clears a filter, so the source's is set afterwards.
  if (!PVTableOpen(source, kSubClassTable) || !PVTableOpen(dest, kSubClassTable)) return;
  try {
    std::string filter = "AgyCode=" + host_calls::MakeString(agency) + " and ClsNum=" + host_calls::MakeString(sourceClass);
    if (!Trim(sourceSubClass).empty()) {
      filter += " and Number=" + host_calls::MakeString(platform::base::StoredCode(sourceSubClass, platform::base::kItemCodeWidth));
    }
    source.SetFilter(filter);
    source.SetFiltered(true);
    dest.SetFiltered(false);
    for (source.First(); !source.Eof(); source.Next()) {
      const std::string number = source.FieldByName("Number").AsString();
      const std::string name = source.FieldByName("Name").AsString();
      try {
        dest.Append();
        SetRow(dest, agency, destClass, source);
        dest.Post();
      } catch (const platform::pvdb::EPvDatabaseError& e) {
        CancelEdits(dest);
        if (e.Code() != platform::pvdb::kPvDuplicateKey) throw;
        // The destination holds the number already: its row takes the source's values.
        if (!dest.Locate("AgyCode;ClsNum;Number", {host_calls::LeftPad(agency, kAgencyCodeWidth), host_calls::LeftPad(destClass, kProfileCodeWidth), number})) {
          throw;
        }
        dest.Edit();
        SetRow(dest, agency, destClass, source);
        dest.Post();
      }
      (void)SaveSubClassRecord(destClass, number, name);  // a failure is said and the copy goes on
    }
  } catch (const std::exception& e) {
    CancelEdits(dest);
    const std::string message = std::string("Error copying sub classes: ") + e.what();
    RefuseWrite(message);
  }
  (void)PVTableClose(source, kSubClassTable);
  (void)PVTableClose(dest, kSubClassTable);
}

bool TfrmCopySub::SaveSubClassRecord(const std::string& cls, const std::string& number, const std::string& name) {
  host_calls::WriteDebugLog("TfrmSubClass.SaveCurrent");
  const std::string num = host_calls::RightJust(number, kItemCodeWidth);
  const std::string alpha = host_calls::vDoAlphaKey(name, 'C');
  const int16_t status = WriteSubClassRecord(static_cast<int16_t>(extApFile_.Handle()), host_calls::GetCurrentAgency(), cls, num,
                                             alpha, name);
  if (status == 0) return true;
  ui::MessageDlg("Error " + std::to_string(status) + " inserting sub class record", ui::mtError, ui::mbOK, ui::mrOk);
  return false;
}

}  // namespace profiles
