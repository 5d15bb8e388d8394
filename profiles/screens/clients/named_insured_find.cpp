// File: profiles/screens/clients/named_insured_find.cpp
#include "profiles/screens/clients/named_insured_find.h"

#include <algorithm>
#include <memory>

#include "platform/base/stored_code.h"
#include "platform/base/text.h"
#include "platform/ui/dialogs.h"
#include "profiles/core/export_guard.h"
#include "profiles/core/host_calls.h"
#include "profiles/core/profile_records.h"
#include "profiles/screens/frame/export_frame.h"
#include "profiles/screens/frame/finder_pick.h"
#include "profiles/screens/frame/control_table.h"
#include "profiles/screens/frame/screen_parts.h"

namespace profiles {

namespace ui = platform::ui;
using platform::base::Trim;

namespace {

// The display name passed to PVTableOpen and PVTableClose for the finder's table in ShowNISearch.
constexpr std::string_view kTableDisplayName = "Insured Table";
// The stored width of client and insured numbers: ShowNISearch right-justifies the client to it,
// cuts the pick to it and copies back into a buffer one byte longer, for the terminator.
constexpr size_t kNumberWidth = platform::base::kItemCodeWidth;

}  // namespace

// Builds the grid and buttons, binds the grid to NIFindTable through dsNIFind, and acquires the
// data module; the table is left closed, for the caller to open, filter and order.
TfrmNIFind::TfrmNIFind(ui::TComponent* owner) : ui::TForm(owner) {
  SetName("frmNIFind");
  SetCaption(kNIFindCaption);
  BorderStyle = ui::TFormBorderStyle::bsDialog;
  Position = ui::TPosition::poScreenCenter;
  UnattendedResult = ui::mrCancel;

  using F = TfrmNIFind;
  // Static, so it is built once and shared by every finder; the grid's double-click and btnSelect
  // both run Select, and btnSearch runs Search.
  static const TControlTable<F> kControls = {
      Control<&F::NIGrid>("NIGrid", "", {.gridColumns = {{"Number", "Number", 60}, {"Name", "Name", 250}}},
                          {{ceDblClick, &F::Select}}),
      Control<&F::btnSelect>("btnSelect", "Select", {.isDefault = true}, &F::Select),
      Control<&F::btnCancel>("btnCancel", "Cancel", {.cancel = true}),
      Control<&F::btnSearch>("btnSearch", "Search", {}, &F::Search),
  };
  // Fills NIGrid and the button members from kControls; the lines below dereference them, so this
  // must come first.
  BuildControls(*this, this, kControls);

  NIFindTable.SetTableName("Insured");
  dsNIFind = new TDataSource(this, "dsNIFind", &NIFindTable, /*enabled=*/true, /*autoEdit=*/false);
  NIGrid->DataSource = dsNIFind;

  // The six-blank NewNumber is set before the cancel result; ShowNISearch copies back only on
  // mrOk, so the caller's buffer stays as it was.
  btnCancel->OnClick = [this](ui::TComponent*) {
    NewNumber = std::string(kNoInsuredPicked);
    SetModalResult(ui::mrCancel);
  };
  NIGrid->OnTitleClick = [this](ui::TComponent*, int column) {
    RunGuarded("NIGridTitleClick", [&] { TitleClick(column); });
  };

  // The table is the caller's to open and close; the data module it opens on is held here,
  // so the finder works alone as well as on a screen that holds it already.
  dataAcquired_ = InitDataFiles(this);
}

// The grid is detached before the table can close. Only a finder that acquired the data module
// closes its table and frees the module, and the flag is cleared first so that happens once. A
// failing close is logged, not thrown, so FreeDataFiles still runs.
TfrmNIFind::~TfrmNIFind() {
  NIGrid->DataSource = nullptr;
  if (!dataAcquired_) return;
  dataAcquired_ = false;
  try {
    if (NIFindTable.Active()) NIFindTable.Close();
  } catch (const std::exception& e) {
    host_calls::LogError(std::string("TfrmNIFind: ") + e.what(), kExportErrorCode);
  }
  FreeDataFiles();
}

void TfrmNIFind::Select() {
  std::string number;
  // Any outcome other than kPicked, such as no row chosen, leaves the finder open and NewNumber
  // unchanged.
  if (PickChosenRow(NIFindTable, "Number", "Insured", number) != TPickEnd::kPicked) return;
  NewNumber = number;
  SetModalResult(ui::mrOk);
}

void TfrmNIFind::Search() {
  // The client's number bounds the search; the test journals this call as "", "003", "    17" with
  // the answer "3".
  const std::string found = host_calls::ExtAlphaSearch("", kExtNamedInsured, CltNum);
  host_calls::WriteDebugLog("Got number back [" + found + "]");
  if (Trim(found).empty()) {
    // A search that found nothing picks nothing, as Cancel does.
    NewNumber = std::string(kNoInsuredPicked);
    SetModalResult(ui::mrCancel);
    return;
  }
  // In the table's own form, as Select gives it.
  const std::string number = host_calls::RightJust(found, static_cast<int32_t>(kNumberWidth));
  // The pick is checked against the list only while the table is open; a number with no row is
  // reported, the list is refreshed to show what is on file, and the finder stays open.
  if (NIFindTable.Active() && !NIFindTable.Locate("Number", {platform::pvdb::Value(number)})) {
    ui::ShowMessage(GoneFromListText("Insured", number));
    NIFindTable.Refresh();
    return;
  }
  NewNumber = number;
  SetModalResult(ui::mrOk);
}

// Column 1 (Name) orders by NameKey and every other column by MainKey; the filter is switched off
// around the index change and back on after it.
void TfrmNIFind::TitleClick(int column) {
  if (!NIFindTable.Active()) return;
  NIFindTable.SetFiltered(false);
  NIFindTable.SetIndexName(column == 1 ? "NameKey" : "MainKey");
  NIFindTable.SetFiltered(true);
}

}  // namespace profiles

// Answers 1 on every path of its body; insured is written only when the finder ends with mrOk.
extern "C" int32_t ShowNISearch(const char* client, char* insured) {
  using namespace profiles;
  return GuardedExport("ShowNISearch", int32_t{1}, [&]() -> int32_t {
    // The client in the table's own form, however the caller padded it.
    const std::string clt = host_calls::RightJust(
        platform::base::StoredCode(client == nullptr ? std::string_view() : std::string_view(client), platform::base::kItemCodeWidth),
        kNumberWidth);
    // Runs before the finder is built, because the finder's constructor acquires the data module.
    FillDataPaths(false);
    auto finder = std::make_unique<TfrmNIFind>(nullptr);
    if (DataFiles == nullptr) return 1;  // no data module: the person was told
    finder->SetCaption("NIs for [ ... ]");
    // The filter and order are set only when the table opened; otherwise the finder shows with its
    // table closed.
    if (PVTableOpen(finder->NIFindTable, kTableDisplayName)) {
      // Both values are quoted literals, which pvdb reads into bound values.
      finder->NIFindTable.SetFilter("AgyCode = " + host_calls::MakeString(host_calls::GetCurrentAgency()) +
                                    " and CltNum = " + host_calls::MakeString(clt));
      finder->NIFindTable.SetIndexName("MainKey");
      finder->NIFindTable.SetFiltered(true);
    }
    // Search reads CltNum to bound the main program's name search.
    finder->CltNum = clt;
    if (finder->ShowModal() == ui::mrOk) {
      const std::string number = finder->NewNumber.substr(0, std::min(finder->NewNumber.size(), kNumberWidth));
      CopyBack(insured, kNumberWidth + 1, number);
      host_calls::WriteDebugLog("sending InsNum [" + number + "]");
    }
    // The table this call opened is closed here, before the finder is destroyed at the end of the
    // lambda.
    if (finder->NIFindTable.Active()) PVTableClose(finder->NIFindTable, kTableDisplayName);
    return 1;
  });
}
