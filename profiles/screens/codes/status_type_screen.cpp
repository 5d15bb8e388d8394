// File: profiles/screens/codes/status_type_screen.cpp
#include "profiles/screens/codes/status_type_screen.h"

#include <exception>
#include <memory>

#include "platform/base/stored_code.h"
#include "platform/base/text.h"
#include "platform/ui/dialogs.h"
#include "profiles/core/data_files.h"
#include "profiles/core/data_paths.h"
#include "profiles/core/export_guard.h"
#include "profiles/core/host_calls.h"
#include "profiles/screens/frame/export_frame.h"

namespace profiles {

namespace ui = platform::ui;
using platform::base::Trim;

namespace {

// The texts that set this screen apart from the submission-status one: no Wiki button, and the
// description is kept in the Desc column.
constexpr TStatusCodeTexts kTypesTexts{"frmTypes", "Maintain Types", "Code", "status", false, "Desc"};

}  // namespace

TfrmTypes::TfrmTypes(ui::TComponent* owner) : TStatusCodeForm(owner, kTypesTexts) {
  OnShow = [this](ui::TComponent*) { RunGuarded("FormShow", [&] { FormShow(); }); };
  OnClose = [this](ui::TComponent*, ui::TCloseAction&) { RunGuarded("FormClose", [&] { FormClose(); }); };
  // Leaving the code field reloads on the typed text only when the shared check finds a code not
  // on file, so a typed "7" shows as "  7" and becomes strNum while the description and box keep
  // what was typed.
  fldCode->OnExit = [this](ui::TComponent*) {
    RunGuarded("fldCodeExit", [&] {
      if (!CodeLeftHandled()) LoadItem(cType, fldCode->Text());
    });
  };
  RunGuarded(TGuard::Creation("FormCreate", ": "), [&] {
    host_calls::WriteDebugLog("TfrmTypes.FormCreate()");
    // When the data files cannot be had, dataAcquired_ stays false, so FormClose does nothing and
    // the export sees no data module.
    dataAcquired_ = InitDataFiles(this);
    if (!dataAcquired_) return;
    // The shared table's filter is kept before LoadItem replaces it with the kind's filter, so
    // FormClose can put it back.
    keptFilter_.Keep(DataFiles->pvtTypes);
    DataFiles->pvtTypes.SetDatabaseName(riskdb);
    PVTableOpen(DataFiles->pvtTypes, "Types");
    ClearFields();
  });
}

TfrmTypes::~TfrmTypes() {
  // FormClose runs here as well as on close; clearing dataAcquired_ on its first run makes the
  // second call do nothing, so the data files are freed once.
  RunGuarded("FormDestroy", [&] { FormClose(); });
}

platform::pvdb::TPvTable* TfrmTypes::Table() { return DataFiles == nullptr ? nullptr : &DataFiles->pvtTypes; }

void TfrmTypes::FormShow() {
  // Read on each show; when on, the code field upper-cases typed letters and Save upper-cases the
  // code.
  snapUpper_ = host_calls::GetIniBoolean(kSnapUpperOthers, false);
  if (snapUpper_) fldCode->SetCharCase(ui::TEditCharCase::ecUpperCase);
  host_calls::WriteDebugLog(std::string("TfrmTypes.FormShow(), type (") + cType + ") code [" + fldCode->Text() +
                      "] name [" + fldName->Text() + "]");
  FocusControl(fldCode);
}

void TfrmTypes::FormClose() {
  if (!dataAcquired_) return;
  dataAcquired_ = false;
  host_calls::WriteDebugLog("TfrmTypes.FormClose()");
  keptFilter_.Restore();
  FreeDataFiles();
  host_calls::WriteDebugLog("TfrmTypes.FormClose() done");
}

void TfrmTypes::LoadItem(char kind, std::string_view code) {
  cType = kind;
  std::string typed = Trim(code);
  if (snapUpper_) typed = platform::base::UpperCase(typed);
  // Trimmed, upper-cased when the switch is on, cut to the status width and right-justified: "2"
  // becomes "  2".
  strNum = host_calls::RightJust(platform::base::StoredCode(typed, platform::base::kStatusCodeWidth), static_cast<int32_t>(platform::base::kStatusCodeWidth));
  strSave = strNum;
  host_calls::WriteDebugLog(std::string("TfrmTypes.LoadItem(") + cType + "," + strNum + ")");
  platform::pvdb::TPvTable* table = Table();
  // Without an open table only the codes are set.
  if (table == nullptr || !table->Active()) return;
  // The kind's filter keeps First, Prev, Next and Last inside the kind.
  table->SetFilter("StatType = " + host_calls::MakeString(std::string(1, cType)));
  table->SetFiltered(true);
  if (!typed.empty()) {
    fldCode->SetText(strNum);
    // A code not found leaves the description and box as they were, with the justified code in the
    // code field.
    if (LocateCode(strNum)) ShowRow();
    return;
  }
  table->First();
  // A kind with no statuses shows empty fields.
  if (table->IsEmpty()) {
    ClearFields();
  } else {
    ShowRow();
  }
}

bool TfrmTypes::LocateCode(const std::string& code) {
  bool found = false;
  try {
    platform::pvdb::TPvTable* table = Table();
    // Both key columns are needed because a number such as "  1" repeats across kinds; a search
    // error is shown and counts as not found.
    found = table != nullptr && table->Locate("StatType;Number", {std::string(1, cType), code});
  } catch (const std::exception& e) {
    ui::MessageDlg(std::string(kSearchStatusError) + e.what(), ui::mtError, ui::mbOK, ui::mrOk);
    found = false;
  }
  host_calls::WriteDebugLog(found ? std::string("Found it")
                            : std::string("Did not find it [") + cType + "][" + code + "]");
  return found;
}

void TfrmTypes::NewRowColumns(platform::pvdb::TPvTable& table, const std::string& code) {
  table.FieldByName("StatType").SetAsString(std::string(1, cType));
  table.FieldByName("Number").SetAsString(code);
}

}  // namespace profiles

extern "C" {

// Only the low byte is the kind: 0x7F53 gives 'S', whatever the caller's high bytes hold.
int32_t ShowStatusTypeProfile(int32_t kind, char* number) {
  return profiles::GuardedExport("ShowStatusTypeProfile", int32_t{platform::ui::mrCancel}, [&]() -> int32_t {
    // The table opens on riskdb, so both paths are filled (the kind's list is not the
    // agency's, but its database is).
    const char type = static_cast<char>(static_cast<uint32_t>(kind) & 0xFFu);
    const std::string given = number == nullptr ? std::string() : std::string(number);
    profiles::host_calls::WriteDebugLog(std::string("ShowStatusTypeProfile(") + type + "," + given + ")");
    profiles::FillDataPaths(false);
    auto screen = std::make_unique<profiles::TfrmTypes>(nullptr);
    if (profiles::DataFiles == nullptr) return platform::ui::mrCancel;  // no data module: the person was told
    screen->cType = type;
    screen->LoadItem(type, given);
    const int32_t result = screen->ShowModal();
    if (result == platform::ui::mrOk) {
      // Only on OK is the code copied back, into at most 4 bytes: three characters and the
      // terminator.
      profiles::CopyBack(number, 4, screen->strNum);
      profiles::host_calls::WriteDebugLog("modal result ok [" + screen->strNum + "]");
    } else {
      profiles::host_calls::WriteDebugLog("modal result is not ok");
    }
    // The screen is destroyed before the last trace, so its close lines come before "exits".
    screen.reset();
    profiles::host_calls::WriteDebugLog("ShowStatusTypeProfile exits");
    return result;
  });
}

}  // extern "C"
