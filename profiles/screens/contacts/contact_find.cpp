// File: profiles/screens/contacts/contact_find.cpp
#include "profiles/screens/contacts/contact_find.h"

#include <memory>

#include "platform/base/stored_code.h"
#include "platform/base/text.h"
#include "profiles/core/data_paths.h"
#include "profiles/core/export_guard.h"
#include "profiles/core/host_calls.h"
#include "profiles/core/show_dispatch.h"
#include "profiles/core/zip_state.h"
#include "profiles/screens/frame/control_table.h"
#include "profiles/screens/frame/export_frame.h"
#include "profiles/screens/frame/finder_pick.h"
#include "profiles/screens/frame/screen_parts.h"

namespace profiles {

namespace ui = platform::ui;
using platform::base::kItemCodeWidth;
using platform::base::kProfileCodeWidth;
using platform::pvdb::TPvTable;

namespace {

// Appended to a parent's base filter to leave out inactive contacts; the leading space lets it
// follow the base text directly.
constexpr const char* kInactiveClause = " and (InactiveAcct <> 1)";

// Adapts FormatPhone to the grid's per-column formatter, so the three phone columns show stored
// numbers in display form.
std::string ShownPhone(const std::string& stored) { return FormatPhone(stored); }

}  // namespace

TfrmContactFind::TfrmContactFind(ui::TComponent* owner) : ui::TForm(owner) {
  SetName("frmContactFind");
  SetCaption("Contacts for ");
  Position = ui::TPosition::poScreenCenter;
  UnattendedResult = ui::mrCancel;

  ContactFindTable.SetTableName("Contact");
  ContactFindTable.SetSessionName("tempsession");
  CmpContactFindTable.SetTableName("CmpCont");
  CmpContactFindTable.SetSessionName("tempsession");
  // The source starts on the client table; PickContact switches it to CmpContactFindTable for
  // company mode, and ModeTable follows that choice.
  ContactSource = new TDataSource(this, "ContactSource", &ContactFindTable, false);

  using F = TfrmContactFind;
  static const TControlTable<F> kControls = {
      Control<&F::ContactGrid>("ContactGrid", "",
                               {.disabled = true,
                                .gridColumns = {{"Number", "Number", 42},
                                                {"Name", "Name", 119},
                                                {"Phone1", "Phone", 78, ShownPhone},
                                                {"PhoneExt", "Ext", 31},
                                                {"Phone2", "Fax", 84, ShownPhone},
                                                {"Phone3", "Cell", 83, ShownPhone},
                                                {"email", "Email", 130},
                                                {"IsPrimary", "Primary", 86},
                                                {"IsAccounting", "Accounting", 64}}}),
      Control<&F::Panel1>("Panel1"),
      In<&F::Panel1>(Control<&F::Button1>("Button1", "Select")),
      In<&F::Panel1>(Control<&F::Button2>("Button2", "Cancel", {.modalResult = ui::mrCancel})),
      In<&F::Panel1>(Control<&F::cbInactives>("cbInactives", "Show Inactive", {}, &F::cbInactivesClick)),
  };
  BuildControls(*this, this, kControls);
  ContactGrid->DataSource = ContactSource;
  // Inactive rows are only listed once "Show Inactive" drops the inactive clause, so red rows
  // appear only then.
  ContactGrid->OnRowColor = [this](int row) {
    return ContactGrid->FieldText(row, "InactiveAcct") == "True" ? ui::TTextColor::tcRed : ui::TTextColor::tcNormal;
  };
  // A no-op handler, so clicking a column title does nothing.
  ContactGrid->OnTitleClick = [](ui::TComponent*, int) {};
  ContactGrid->OnDblClick = [this](ui::TComponent*) { Pick(); };
  Button1->OnClick = [this](ui::TComponent*) { Pick(); };

  // The grid is built disabled in the control table; enabling source and grid on show makes the
  // list usable in both modes.
  OnShow = [this](ui::TComponent*) {
    ContactSource->Enabled = true;
    ContactGrid->SetEnabled(true);
  };
}

TfrmContactFind::~TfrmContactFind() { DestroyComponents(); }

TPvTable& TfrmContactFind::ModeTable() {
  // The mode is read from which table ContactSource currently shows, so a caller must switch the
  // DataSet before asking for the mode's table.
  return ContactSource->DataSet == &CmpContactFindTable ? CmpContactFindTable : ContactFindTable;
}

void TfrmContactFind::Pick() {
  // The form closes with OK only when PickChosenRow reports a real pick; an empty list or a row
  // deleted elsewhere leaves the finder open.
  if (PickChosenRow(ModeTable(), "Number", "Contact", picked_) == TPickEnd::kPicked) SetModalResult(ui::mrOk);
}

void TfrmContactFind::cbInactivesClick() {
  // Filtering on the client table is dropped before the mode's table gets its new filter.
  ContactFindTable.SetFiltered(false);
  TPvTable& t = ModeTable();
  // Checked shows every contact of the parent (the base filter alone); unchecked restores the base
  // plus the inactive clause, as PickContact first set it.
  t.SetFilter(cbInactives->Checked() ? strOrgQuery : strOrgQuery + kInactiveClause);
  t.SetFiltered(true);
  ContactSource->Enabled = true;
}

int PickContact(TContactFindMode mode, std::string_view parent, std::string& number, bool exportForm) {
  number.clear();
  // The finder's table opens on the data module: held here for as long as the finder lives,
  // so a finder opened alone (the exports) releases the module it made.
  struct TModuleHold {
    // acquired records whether InitDataFiles succeeded, so the destructor frees the data module
    // only when this hold obtained it.
    TModuleHold() : acquired(InitDataFiles(nullptr)) {}
    ~TModuleHold() {
      if (acquired) FreeDataFiles();
    }
    TModuleHold(const TModuleHold&) = delete;
    TModuleHold& operator=(const TModuleHold&) = delete;
    const bool acquired;
  } hold;
  // Without the data module nothing opens; number stays empty and the call answers Cancel.
  if (!hold.acquired) return ui::mrCancel;
  // Declared after hold, so the finder is destroyed before hold releases the data module.
  auto finder = std::make_unique<TfrmContactFind>(nullptr);
  const bool company = mode == TContactFindMode::cfCompany;
  // Must come before ModeTable below, which picks its table from ContactSource's DataSet.
  if (company) finder->ContactSource->DataSet = &finder->CmpContactFindTable;
  finder->strAgentNum = std::string(parent);
  finder->SetCaption("Contacts for [ ... ]");
  TPvTable& table = finder->ModeTable();
  table.SetTableName(company ? "CmpCont" : "Contact");
  // The table was never opened here, so returning skips the close; the hold and the finder still
  // clean up.
  if (!PVTableOpen(table, "Contact Search Table")) return ui::mrCancel;
  const std::string agency = host_calls::MakeString(host_calls::GetCurrentAgency());
  // The parent's code in its stored form, however the caller passed it ("005" is company "  5").
  const std::string code = platform::base::StoredCode(parent, company ? kProfileCodeWidth : kItemCodeWidth);
  // The stored code is right-justified again to the mode's width before it goes into the filter,
  // CmpNum for a company and CltNum for a client.
  const std::string base = company ? "AgyCode = " + agency + " and CmpNum = " + host_calls::MakeString(host_calls::RightJust(code, kProfileCodeWidth))
                                   : "AgyCode = " + agency + " and CltNum = " + host_calls::MakeString(host_calls::RightJust(code, kItemCodeWidth));
  const std::string filter = base + kInactiveClause + (exportForm && !company ? " " : "");
  table.SetFilter(filter);
  // Kept without the inactive clause so cbInactivesClick can rebuild either filter.
  finder->strOrgQuery = base;
  if (company) {
    if (exportForm) host_calls::WriteDebugLog("Search filter is [" + filter + "]");
    finder->fFromCmpPro = true;
  }
  table.SetFiltered(true);
  if (!company) finder->ContactGrid->SetEnabled(true);
  int result = finder->ShowModal();
  // Picked is only read on OK; on any other result number keeps the empty value set at the start.
  if (result == ui::mrOk) number = finder->Picked();
  // The table is closed whatever the modal result was.
  PVTableClose(table, "Contact Search Table");
  return result;
}

namespace {

int32_t SearchExport(const char* name, TContactFindMode mode, const char* parent, char* contact) {
  return GuardedExport(name, int32_t{ui::mrCancel}, [&]() -> int32_t {
    FillDataPaths(false);
    std::string number;
    // A null parent is searched as an empty parent number.
    const int result = PickContact(mode, parent == nullptr ? "" : parent, number, true);
    // Any result other than OK copies back kNoContactPicked, so the caller always receives a
    // filled number text.
    if (result != ui::mrOk) number = std::string(kNoContactPicked);
    // The buffer size given is the exchange number length plus one for the terminator.
    CopyBack(contact, kExchangeNumberLength + 1, number);
    host_calls::WriteDebugLog("Contact number returned as " + number);
    return result;
  });
}

}  // namespace

}  // namespace profiles

extern "C" {

// Client-mode export: client is the parent number searched.
int32_t ShowContactSearch(const char* client, char* contact) {
  return profiles::SearchExport("ShowContactSearch", profiles::TContactFindMode::cfClient, client, contact);
}

// Company-mode export: company is the parent number searched.
int32_t ShowCmpContactSearch(const char* company, char* contact) {
  return profiles::SearchExport("ShowCmpContactSearch", profiles::TContactFindMode::cfCompany, company, contact);
}

}  // extern "C"
