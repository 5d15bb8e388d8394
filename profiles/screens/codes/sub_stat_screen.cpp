// File: profiles/screens/codes/sub_stat_screen.cpp
#include "profiles/screens/codes/sub_stat_screen.h"

#include <memory>

#include "platform/base/stored_code.h"
#include "platform/base/text.h"
#include "platform/ui/message_loop.h"
#include "profiles/core/brand.h"
#include "profiles/core/data_paths.h"
#include "profiles/core/export_guard.h"
#include "profiles/core/help_map.h"
#include "profiles/core/host_calls.h"
#include "profiles/screens/frame/export_frame.h"
#include "profiles/screens/frame/finder_pick.h"

namespace profiles {

namespace ui = platform::ui;
using platform::base::Trim;

namespace {

constexpr TStatusCodeTexts kSubStatTexts{"frmSubStat", "Submission Status", "Status Code", "code", true, "Title"};

// The filter of the installation's list.
std::string SubStatFilter() { return "AgyCode = " + host_calls::MakeString(kSubStatAgency); }

}  // namespace

// Handlers are wired before the guarded creation step, so a failed InitDataFiles still leaves a
// working form; dataAcquired_ then stays false, the table is never opened, and the export sees
// DataFiles as null.
TfrmSubStat::TfrmSubStat(ui::TComponent* owner) : TStatusCodeForm(owner, kSubStatTexts) {
  // Upper-casing here matches LoadItem, which upper-cases codes passed in by the export, so typed
  // and passed codes reach LocateCode in one form.
  fldCode->SetCharCase(ui::TEditCharCase::ecUpperCase);
  SSTable.SetTableName("SubStat");
  OnShow = [this](ui::TComponent*) { StatusBar1->SimpleText = BrandCopyright; };
  // OnClose and the destructor both call ReleaseTable; its dataAcquired_ flag lets only the first
  // call close the table and free the data files.
  OnClose = [this](ui::TComponent*, ui::TCloseAction&) { RunGuarded("FormClose", [&] { ReleaseTable(); }); };
  fldCode->OnExit = [this](ui::TComponent*) { RunGuarded("fldCodeExit", [&] { CodeExit(); }); };
  RunGuarded(TGuard::Creation("FormCreate", ": "), [&] {
    dataAcquired_ = InitDataFiles(this);
    if (!dataAcquired_) return;
    // The filter is set only when the table opened; otherwise LocateCode finds nothing because the
    // table is inactive.
    if (PVTableOpen(SSTable, kSubStatTableName)) {
      // The steps stay in the installation's list, as the finder does.
      SSTable.SetFilter(SubStatFilter());
      SSTable.SetFiltered(true);
    }
  });
}

// Covers a form destroyed without being closed; after OnClose this call returns at once.
TfrmSubStat::~TfrmSubStat() { ReleaseTable(); }

void TfrmSubStat::ReleaseTable() {
  if (!dataAcquired_) return;
  dataAcquired_ = false;
  if (SSTable.Active()) PVTableClose(SSTable, kSubStatTableName);
  FreeDataFiles();
}

// strNum takes the trimmed, upper-cased code in StoredCode form even when it is not on file, so
// the export copies back what was asked for; per the header's example, "1" is shown as "  1".
void TfrmSubStat::LoadItem(std::string_view code) {
  std::string typed = Trim(code);
  strNum = platform::base::StoredCode(platform::base::UpperCase(typed), platform::base::kStatusCodeWidth);
  if (LocateCode(strNum)) {
    ShowRow();
  } else {
    fldName->SetText("");
    chIsClosed->SetChecked(false);
  }
}

// CurrentCode is set before the search whether or not it succeeds; the search matches agency and
// number together and runs only while the table is open.
bool TfrmSubStat::LocateCode(const std::string& code) {
  CurrentCode = code;
  const bool found = SSTable.Active() && SSTable.Locate("AgyCode;Number", {std::string(kSubStatAgency), code});
  host_calls::WriteDebugLog(found ? "Found it" : "Did not find it");
  return found;
}

// When the base's CodeLeftHandled answers false, the field's code becomes strNum and goes through
// LoadItem, which trims and normalises it again.
void TfrmSubStat::CodeExit() {
  CurrentCode = CodeFromField();
  if (!CodeLeftHandled()) {
    strNum = CurrentCode;
    LoadItem(strNum);
  }
  host_calls::WriteDebugLog(">exit<Setting CurrentCode to [" + CurrentCode + "]");
}

// New rows get agency 99 so they fall inside the constructor's filter and LocateCode can find
// them.
void TfrmSubStat::NewRowColumns(platform::pvdb::TPvTable& table, const std::string& code) {
  table.FieldByName("AgyCode").SetAsString(std::string(kSubStatAgency));
  table.FieldByName("Number").SetAsString(code);
}

void TfrmSubStat::AfterDelete() {
  ui::ProcessMessages();
  CreateNew();
}

void TfrmSubStat::Wiki() { ShowWikiArticle(kSubStatWikiArticle); }

// The finder opens its table only when the data module was acquired and sets no agency filter
// itself; ShowSSSearch applies it after construction.
TfrmSubStatFind::TfrmSubStatFind(ui::TComponent* owner) : ui::TForm(owner) {
  SetName("frmSubStatFind");
  SetCaption("Find Status Code");
  Position = ui::TPosition::poScreenCenter;
  UnattendedResult = ui::mrCancel;
  dsSubStat = new TDataSource(this, "dsSubStat", &tblSubStat);
  SSGrid = new ui::TDBGrid(this);
  SSGrid->SetName("SSGrid");
  SSGrid->SetParent(this);
  SSGrid->DataSource = dsSubStat;
  SSGrid->Columns = {{"Number", "Number"}, {"Title", "Title", 290}};
  SSGrid->OnDblClick = [this](ui::TComponent*) { Pick(); };
  btnSelect = new ui::TButton(this);
  btnSelect->SetName("btnSelect");
  btnSelect->SetParent(this);
  btnSelect->SetCaption("Select");
  btnSelect->OnClick = [this](ui::TComponent*) { Pick(); };
  btnCancel = new ui::TButton(this);
  btnCancel->SetName("btnCancel");
  btnCancel->SetParent(this);
  btnCancel->SetCaption("Cancel");
  btnCancel->ModalResult = ui::mrCancel;
  btnCancel->Cancel = true;

  dataAcquired_ = InitDataFiles(this);
  if (!dataAcquired_) return;
  tblSubStat.SetTableName("SubStat");
  tblSubStat.SetDatabaseName(riskdb);
  PVTableOpen(tblSubStat, kSubStatTableName);
}

// The table is closed whenever it is active, but the data files are freed only when this form
// acquired them.
TfrmSubStatFind::~TfrmSubStatFind() {
  if (tblSubStat.Active()) PVTableClose(tblSubStat, kSubStatTableName);
  if (dataAcquired_) FreeDataFiles();
  DestroyComponents();
}

// Only a kPicked end sets mrOk; picked_ then holds the row's Number for SelectedCode.
void TfrmSubStatFind::Pick() {
  if (PickChosenRow(tblSubStat, "Number", "Status", picked_) == TPickEnd::kPicked) SetModalResult(ui::mrOk);
}

}  // namespace profiles

extern "C" {

// code is both input and output: it names the code to load, and on mrOk the normalised strNum is
// written back into its four bytes.
int32_t ShowSubStatProfile(char* code) {
  return profiles::GuardedExport("ShowSubStatProfile", int32_t{platform::ui::mrCancel}, [&]() -> int32_t {
    profiles::FillDataPaths(false);
    auto screen = std::make_unique<profiles::TfrmSubStat>(nullptr);
    if (profiles::DataFiles == nullptr) return platform::ui::mrCancel;  // no data module: the person was told
    screen->LoadItem(code == nullptr ? std::string() : std::string(code));
    const int32_t result = screen->ShowModal();
    if (result == platform::ui::mrOk) {
      profiles::CopyBack(code, 4, screen->strNum);
      profiles::host_calls::WriteDebugLog("modal result ok [" + screen->strNum + "]");
    } else {
      profiles::host_calls::WriteDebugLog("modal result is not ok");
    }
    return result;
  });
}

// The buffer is emptied first, so a failure or Cancel leaves the caller an empty text; every path,
// the guarded fallback included, answers 1.
int32_t ShowSSSearch(char* number) {
  return profiles::GuardedExport("ShowSSSearch", int32_t{1}, [&]() -> int32_t {
    profiles::CopyBack(number, 4, "");
    profiles::FillDataPaths(false);
    auto finder = std::make_unique<profiles::TfrmSubStatFind>(nullptr);
    if (profiles::DataFiles == nullptr) return 1;  // no data module: the person was told
    finder->tblSubStat.SetFilter("AgyCode = " + profiles::host_calls::MakeString(profiles::kSubStatAgency));
    finder->tblSubStat.SetFiltered(true);
    if (finder->ShowModal() == platform::ui::mrOk) {
      profiles::host_calls::WriteDebugLog("Picked OK");
      profiles::CopyBack(number, 4, finder->SelectedCode());
    } else {
      profiles::host_calls::WriteDebugLog("Picked Cancel");
    }
    return 1;
  });
}

}  // extern "C"
