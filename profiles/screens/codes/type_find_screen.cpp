// File: profiles/screens/codes/type_find_screen.cpp
#include "profiles/screens/codes/type_find_screen.h"

#include <memory>

#include "platform/base/stored_code.h"
#include "platform/ui/dialogs.h"
#include "profiles/core/data_files.h"
#include "profiles/core/data_paths.h"
#include "profiles/core/export_guard.h"
#include "profiles/core/host_calls.h"
#include "profiles/screens/frame/export_frame.h"
#include "profiles/screens/frame/finder_pick.h"

namespace profiles {

namespace ui = platform::ui;

namespace {
// The longest status-type number copied back.
constexpr size_t kStatusNumberLength = platform::base::kStatusCodeWidth;
}  // namespace

TfrmTypeFind::TfrmTypeFind(ui::TComponent* owner) : ui::TForm(owner) {
  SetName("frmTypeFind");
  SetCaption(kTypeFindCaption);
  BorderStyle = ui::TFormBorderStyle::bsDialog;
  Position = ui::TPosition::poScreenCenter;
  UnattendedResult = ui::mrCancel;

  SSGrid = new ui::TDBGrid(this);
  SSGrid->SetName("SSGrid");
  SSGrid->SetParent(this);
  SSGrid->Columns = {{"Number", "Number", 59}, {"Desc", "Description", 290}};
  btnSelect = new ui::TButton(this);
  btnSelect->SetName("btnSelect");
  btnSelect->SetParent(this);
  btnSelect->SetCaption("&Okay");
  btnCancel = new ui::TButton(this);
  btnCancel->SetName("btnCancel");
  btnCancel->SetParent(this);
  btnCancel->SetCaption("&Cancel");
  btnCancel->Cancel = true;
  btnCancel->ModalResult = ui::mrCancel;

  btnSelect->OnClick = [this](ui::TComponent*) { Pick(); };
  SSGrid->OnDblClick = [this](ui::TComponent*) { Pick(); };
  OnShow = [this](ui::TComponent*) { FormShow(); };
  OnClose = [this](ui::TComponent*, ui::TCloseAction&) { FormClose(); };

  // Creation: the data module, and the status types on the risk database. The table is shared:
  // its filter and filtering are kept first (opening clears them) and put back on close.
  dataAcquired_ = InitDataFiles(this);
  if (!dataAcquired_) return;
  platform::pvdb::TPvTable& types = DataFiles->pvtTypes;
  keptFilter_.Keep(types);
  if (!types.Active()) types.SetDatabaseName(riskdb);
  PVTableOpen(types, "Types");
  SSGrid->DataSource = DataFiles->dsTypes;
}

TfrmTypeFind::~TfrmTypeFind() { FormClose(); }

void TfrmTypeFind::FormShow() {
  platform::pvdb::TPvTable& types = DataFiles->pvtTypes;
  // The kind is a quoted literal, which pvdb reads into a bound value.
  types.SetFilter("StatType = " + host_calls::MakeString(std::string(1, chType)));
  types.SetFiltered(true);
}

void TfrmTypeFind::Pick() {
  if (!dataAcquired_) return;
  if (PickChosenRow(DataFiles->pvtTypes, "Number", "Status", strNum) == TPickEnd::kPicked) SetModalResult(ui::mrOk);
}

void TfrmTypeFind::FormClose() {
  if (!dataAcquired_) return;
  keptFilter_.Restore();
  SSGrid->DataSource = nullptr;
  dataAcquired_ = false;
  FreeDataFiles();
}

}  // namespace profiles

extern "C" int32_t ShowSTypeSearch(int32_t typeChar, char* number) {
  using namespace profiles;
  // Whatever fails before a pick, the caller finds no number.
  if (number != nullptr) number[0] = '\0';
  return GuardedExport("ShowSTypeSearch", int32_t{1}, [&]() -> int32_t {
    FillDataPaths(false);
    auto list = std::make_unique<TfrmTypeFind>(nullptr);
    if (DataFiles == nullptr) return 1;  // no data module: the person was told
    list->chType = static_cast<char>(typeChar & 0xFF);
    std::string picked;
    if (list->ShowModal() == ui::mrOk) {
      picked = list->strNum;
    } else {
      host_calls::WriteDebugLog("Picked Cancel");
    }
    list.reset();
    CopyBack(number, kStatusNumberLength + 1, picked.substr(0, kStatusNumberLength));
    return 1;
  });
}
