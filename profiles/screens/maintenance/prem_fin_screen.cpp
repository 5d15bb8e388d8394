// File: profiles/screens/maintenance/prem_fin_screen.cpp
#include "profiles/screens/maintenance/prem_fin_screen.h"

#include <any>
#include <array>
#include <charconv>
#include <cmath>
#include <exception>
#include <limits>
#include <memory>

#include "platform/base/stored_code.h"
#include "platform/base/text.h"
#include "platform/ui/dialogs.h"
#include "profiles/core/data_files.h"
#include "profiles/core/data_lookups.h"
#include "profiles/core/data_paths.h"
#include "profiles/core/export_guard.h"
#include "profiles/core/field_rules.h"
#include "profiles/core/host_calls.h"
#include "profiles/screens/frame/export_frame.h"
#include "profiles/screens/frame/screen_parts.h"
#include "profiles/screens/frame/screen_text.h"
#include "profiles/screens/frame/store_run.h"

namespace profiles {

namespace ui = platform::ui;
using platform::base::kProfileCodeWidth;
using platform::base::Trim;

namespace {

// The export's answer when the screen cannot be shown or something fails; GuardedExport returns it
// in place of the modal result.
constexpr int32_t kShowFailed = 3;
// The refusals' name of what is saved ("Premium Finance was not saved: ...").
constexpr std::string_view kPremFinWhat = "Premium Finance";

// RateCheck: the rule of the upper limit and APR fields: the shared reading of a typed number
// (no exponent), never below 0 nor above most; a blank text is left alone (Add needs both).
TFieldCheck RateCheck(std::string_view refusal, double most) {
  // The refusal is copied into the closure, so the returned check keeps its own text for as long
  // as it lives; the second parameter is not used.
  return [refusal = std::string(refusal), most](const std::string& typed, std::string&) -> std::string {
    // A blank text is accepted here, because AddClick has already returned without a message when
    // either edit is blank.
    if (Trim(typed).empty()) return "";
    double value = 0;
    if (!ReadPlainNumber(typed, value)) return std::string(kInvalidNumber);
    // Both bounds are inclusive: with most 100, an APR of 0 or 100 is taken and 101 or -5 gets the
    // refusal.
    return value < 0 || value > most ? refusal : "";
  };
}

// Amount: a text the rate rules took, as a number.
double Amount(const std::string& text) {
  // Called only on texts the rate checks accepted, so the read's own result is not checked.
  double value = 0;
  (void)ReadPlainNumber(text, value);
  return value;
}

std::string AprText(double apr) { return FormatThousands(apr) + "%"; }

// AsShown: the value rounded to the decimals the list shows it with (2 for an upper limit,
// 3 for a rate), so that what is stored is what the person saw.
double AsShown(double value, int decimals) {
  // 400 characters hold the fixed form of any finite double (up to 309 integer digits plus the
  // decimals), so the conversion below does not run out of room.
  std::array<char, 400> buffer{};
  const auto [end, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed, decimals);
  // If formatting fails, the value is stored unrounded.
  if (ec != std::errc()) return value;
  double shown = value;
  (void)std::from_chars(buffer.data(), end, shown);
  return shown;
}

// TiersText: the tiers' numbers exactly, in order, as one text to compare.
std::string TiersText(const std::vector<TRateTier>& tiers) {
  // Each value is written in to_chars' shortest round-trip form and ends with ';', so equal texts
  // mean equal doubles; tiers {5000,12},{20000,9.5} give "tiers:5000;12;20000;9.5;" and an empty
  // list gives "tiers:".
  std::string text = "tiers:";
  std::array<char, 64> buffer{};
  for (const TRateTier& tier : tiers) {
    for (const double value : {tier.upLimit, tier.apr}) {
      const auto [end, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
      if (ec == std::errc()) text.append(buffer.data(), end);
      text += ';';
    }
  }
  return text;
}

}  // namespace

std::string DollarText(double amount) {
  std::array<char, 400> buffer{};
  const auto [end, ec] =
      std::to_chars(buffer.data(), buffer.data() + buffer.size(), std::fabs(amount), std::chars_format::fixed, 2);
  if (ec != std::errc()) return {};
  std::string text(buffer.data(), end);
  const size_t point = text.find('.');
  // Commas are inserted walking left from the point, and each insertion lies left of the next
  // position: "1234567.89" (point 7) gets one at 4, then one at 1, giving "1,234,567.89".
  for (size_t at = point; at > 3; at -= 3) text.insert(at - 3, 1, ',');
  // The minus is shown only when the rounded text has a non-zero digit, so -0.001 gives "$0.00",
  // not "-$0.00".
  const bool negative = amount < 0 && text.find_first_not_of("0.,") != std::string::npos;
  return (negative ? "-$" : "$") + text;
}

TfrmPremFin::TfrmPremFin(ui::TComponent* owner) : ui::TForm(owner) {
  SetName("frmPremFin");
  SetCaption("Premium Finance Setup");
  BorderStyle = ui::TFormBorderStyle::bsDialog;
  Position = ui::TPosition::poScreenCenter;
  UnattendedResult = ui::mrCancel;

  GroupBox1 = new ui::TGroupBox(this);
  GroupBox1->SetName("GroupBox1");
  GroupBox1->SetParent(this);
  GroupBox1->SetCaption(" Rates ");
  lstPremList = new ui::TListView(this);
  lstPremList->SetName("lstPremList");
  lstPremList->SetParent(GroupBox1);
  lstPremList->AddColumn("Order");
  lstPremList->AddColumn("Upper Limit", 150, ui::TAlignment::taRightJustify);
  lstPremList->AddColumn("APR", 100, ui::TAlignment::taRightJustify);
  lstPremList->ReadOnly = true;
  lstPremList->RowSelect = true;

  GroupBox2 = new ui::TGroupBox(this);
  GroupBox2->SetName("GroupBox2");
  GroupBox2->SetParent(this);
  GroupBox2->SetCaption(" Details ");
  Label1 = new ui::TLabel(this);
  Label1->SetName("Label1");
  Label1->SetParent(GroupBox2);
  Label1->SetCaption("Upper Limit");
  edtUpper = new TAutoAdvanceEdit(this);
  edtUpper->SetName("edtUpper");
  edtUpper->SetParent(GroupBox2);
  Label1->FocusControl = edtUpper;
  Label2 = new ui::TLabel(this);
  Label2->SetName("Label2");
  Label2->SetParent(GroupBox2);
  Label2->SetCaption("APR");
  edtApr = new TAutoAdvanceEdit(this);
  edtApr->SetName("edtApr");
  edtApr->SetParent(GroupBox2);
  Label2->FocusControl = edtApr;
  btnAdd = new ui::TButton(this);
  btnAdd->SetName("btnAdd");
  btnAdd->SetParent(GroupBox2);
  btnAdd->SetCaption("&Add");
  btnRemove = new ui::TButton(this);
  btnRemove->SetName("btnRemove");
  btnRemove->SetParent(GroupBox2);
  btnRemove->SetCaption("&Remove");
  // Remove stays disabled until EditRow picks a row; EndEdit disables it again.
  btnRemove->SetEnabled(false);

  chkDefaults = new ui::TCheckBox(this);
  chkDefaults->SetName("chkDefaults");
  chkDefaults->SetParent(this);
  chkDefaults->SetCaption("Use this setup as the defaults");
  btnOkay = new ui::TButton(this);
  btnOkay->SetName("btnOkay");
  btnOkay->SetParent(this);
  btnOkay->SetCaption("&Save");
  // Save closes with mrOk unless its click handler resets the result to mrNone after a failed
  // save.
  btnOkay->ModalResult = ui::mrOk;
  Button2 = new ui::TButton(this);
  Button2->SetName("Button2");
  Button2->SetParent(this);
  Button2->SetCaption("&Cancel");
  Button2->ModalResult = ui::mrCancel;
  StatusBar1 = new ui::TStatusBar(this);
  StatusBar1->SetName("StatusBar1");
  StatusBar1->SetParent(this);

  // Each handler runs through RunGuarded under its handler name, so an exception from it is not
  // left to escape into the form's event dispatch.
  OnShow = [this](ui::TComponent*) { RunGuarded("FormShow", [&] { FormShow(); }); };
  OnClose = [this](ui::TComponent*, ui::TCloseAction&) { RunGuarded("FormClose", [&] { FormClose(); }); };
  btnAdd->OnClick = [this](ui::TComponent*) { RunGuarded("btnAddClick", [&] { AddClick(); }); };
  btnRemove->OnClick = [this](ui::TComponent*) { RunGuarded("btnRemoveClick", [&] { RemoveClick(); }); };
  lstPremList->OnDblClick = [this](ui::TComponent*) { RunGuarded("lstPremListDblClick", [&] { EditRow(); }); };
  btnOkay->OnClick = [this](ui::TComponent*) {
    bool saved = false;
    // saved stays false when SaveRates is ended by an exception inside RunGuarded.
    RunGuarded("btnOkayClick", [&] { saved = SaveRates(); });
    // A failed save keeps the dialog open with the list as it was, so nothing typed is lost.
    if (!saved) SetModalResult(ui::mrNone);
  };
}

TfrmPremFin::~TfrmPremFin() {
  // FormClose clears its flags as it releases, so running it again after OnClose releases nothing
  // twice.
  RunGuarded("FormDestroy", [&] { FormClose(); });
  DestroyComponents();
}

void TfrmPremFin::FormShow() {
  // If the data files cannot be acquired, tableOpen_ stays false, the list stays empty and a later
  // save is refused.
  dataAcquired_ = InitDataFiles(nullptr);
  if (!dataAcquired_) return;
  tableOpen_ = PVTableOpen(DataFiles->pvtRateTbl, "Rate Table");
  LoadList();
  iCurItem = -1;
  fEditMode = false;
}

void TfrmPremFin::FormClose() {
  // Each flag is cleared before its resource is released, so a repeated call closes and frees
  // once.
  if (tableOpen_) {
    tableOpen_ = false;
    (void)PVTableClose(DataFiles->pvtRateTbl, "Rate Table");
  }
  if (dataAcquired_) {
    dataAcquired_ = false;
    FreeDataFiles();
  }
}

void TfrmPremFin::SetRow(ui::TListItem& row, const std::string& caption, const TRateTier& tier) {
  row.Caption = caption;
  row.SubItems = {DollarText(tier.upLimit), AprText(tier.apr)};
  // Data always holds a TRateTier; Tiers and EditRow read it back with any_cast, which throws on
  // any other type.
  row.Data = tier;
}

std::vector<TRateTier> TfrmPremFin::StoredTiers() {
  platform::pvdb::TPvTable& t = DataFiles->pvtRateTbl;
  // strCmp is already in stored, padded form; the filter stays set after the read, so later table
  // moves see only these rows.
  t.SetFilter("AgyCode=" + host_calls::MakeString(host_calls::GetCurrentAgency()) + " and CmpCode=" + host_calls::MakeString(strCmp));
  t.SetFiltered(true);
  std::vector<TRateTier> tiers;
  for (t.First(); !t.Eof(); t.Next()) tiers.push_back({t.FieldByName("dUpLimit").AsFloat(), t.FieldByName("dApr").AsFloat()});
  return tiers;
}

void TfrmPremFin::KeepShown(const std::vector<TRateTier>& tiers) {
  shown_.Keep(strCmp, TiersText(tiers));
  // shownAny_ lets the save's conflict check tell tiers that were shown and are now gone from a
  // company shown with none.
  shownAny_ = !tiers.empty();
}

void TfrmPremFin::LoadList() {
  lstPremList->Items.Clear();
  if (!tableOpen_) return;
  const std::vector<TRateTier> tiers = StoredTiers();
  int number = 0;
  // Stored rows are numbered 1, 2, ...; rows added later get "N/A" until the list is loaded again.
  for (const TRateTier& tier : tiers) SetRow(lstPremList->Items.Add(), std::to_string(++number), tier);
  KeepShown(tiers);
  // The company is checked for deletion on save only if its row existed when the list was loaded.
  companyShown_ = CompanyGone().empty();
}

std::string TfrmPremFin::CompanyGone() const {
  // The code is padded to the profile code width to match the Company table's key.
  const std::string cmp = host_calls::LeftPad(strCmp, kProfileCodeWidth);
  return ParentRowConflict(DataFiles->pvtRateTbl.DatabaseName(), "Company", "AgyCode;Number",
                           {platform::pvdb::Value(host_calls::GetCurrentAgency()), platform::pvdb::Value(cmp)}, cmp,
                           "company");
}

std::vector<TRateTier> TfrmPremFin::Tiers() const {
  std::vector<TRateTier> tiers;
  for (int i = 0; i < lstPremList->Items.Count(); ++i) {
    tiers.push_back(std::any_cast<TRateTier>(lstPremList->Items[i].Data));
  }
  return tiers;
}

void TfrmPremFin::EndEdit() {
  btnAdd->SetCaption("Add");
  edtUpper->SetText("");
  edtApr->SetText("");
  strCap.clear();
  fEditMode = false;
  iCurItem = -1;
  btnRemove->SetEnabled(false);
}

void TfrmPremFin::AddClick() {
  const std::string upper = Trim(edtUpper->Text());
  const std::string apr = Trim(edtApr->Text());
  // A blank edit adds nothing and shows nothing; both texts stay as typed.
  if (upper.empty() || apr.empty()) return;
  // Each value by the rule of its field when Add reads it (typed or a tier being edited); the
  // fields themselves may be left with anything, Cancel included, since only Add takes them.
  if (!TakeTextBy(*edtUpper, RateCheck(kUpperLimitRefused, std::numeric_limits<double>::max())) ||
      !TakeTextBy(*edtApr, RateCheck(kAprRefused, 100))) {
    return;
  }
  const TRateTier tier{AsShown(Amount(upper), 2), AsShown(Amount(apr), 3)};
  // The index is range-checked, so a stale edit state adds a new row instead of writing past the
  // list.
  if (fEditMode && iCurItem >= 0 && iCurItem < lstPremList->Items.Count()) {
    SetRow(lstPremList->Items[iCurItem], strCap, tier);
  } else {
    SetRow(lstPremList->Items.Add(), "N/A", tier);
  }
  EndEdit();
}

void TfrmPremFin::EditRow() {
  ui::TListItem* row = lstPremList->Selected();
  if (row == nullptr) return;
  const auto& tier = std::any_cast<const TRateTier&>(row->Data);
  strCap = row->Caption;
  iCurItem = row->Index();
  // The stored numbers come back as plain decimals, e.g. 5000 and 12, not the list's "$5,000.00"
  // and "12.000%".
  edtUpper->SetText(DecimalText(tier.upLimit));
  edtApr->SetText(DecimalText(tier.apr));
  fEditMode = true;
  btnAdd->SetCaption("Update");
  btnRemove->SetEnabled(true);
}

void TfrmPremFin::RemoveClick() {
  // Outside edit mode iCurItem is -1, so Remove must do nothing there.
  if (!fEditMode) return;
  lstPremList->Items.Delete(iCurItem);
  EndEdit();
}

bool TfrmPremFin::ReplaceTiers(TStoreRun& run, const std::string& company, const std::vector<TRateTier>& tiers) {
  platform::pvdb::TPvTable& t = DataFiles->pvtRateTbl;
  const std::string agency = host_calls::GetCurrentAgency();
  t.SetFilter("AgyCode=" + host_calls::MakeString(agency) + " and CmpCode=" + host_calls::MakeString(company));
  t.SetFiltered(true);
  // Each pass goes back to First because a delete moves the cursor; the loop ends when the
  // filtered set is empty.
  for (t.First(); !t.Eof(); t.First()) {
    // The first failed delete stops the replace and fails the whole save.
    if (!DeleteRowIn(run, t, kPremFinWhat)) return false;
  }
  for (const TRateTier& tier : tiers) {
    const bool posted = PostRowIn(
        run, t, false,
        [&](platform::pvdb::TPvTable& row) {
          row.FieldByName("AgyCode").SetAsString(agency);
          row.FieldByName("CmpCode").SetAsString(company);
          row.FieldByName("dUpLimit").SetAsFloat(tier.upLimit);
          row.FieldByName("dApr").SetAsFloat(tier.apr);
        },
        RefusalText(kPremFinWhat, "saved", ""));
    if (!posted) return false;
  }
  return true;
}

bool TfrmPremFin::SaveRates() {
  // DataFiles is null when FormShow could not acquire the data files.
  platform::pvdb::TPvTable* t = DataFiles == nullptr ? nullptr : &DataFiles->pvtRateTbl;
  std::vector<TRateTier> tiers;
  bool asDefaults = false;
  try {
    // Thrown so that the catch below shows the same "was not saved" refusal as any other failure.
    if (t == nullptr || !tableOpen_ || !t->Active()) throw std::runtime_error("the rate table is not open");
    // The old tiers are deleted only together with the new ones' posting, under the table's
    // lock, and only when they are still the tiers shown.
    TRecordSave save{
        .screen = this,
        .read =
            [&] {
              tiers = Tiers();
              // The list and the checkbox are read when the save runs, not when the dialog opened.
              asDefaults = chkDefaults->Checked();
              return true;
            },
        .what = kPremFinWhat,
        .locate = [&] { return !StoredTiers().empty(); },
        .conflict =
            [&](bool) {
              // A company missing when the list was shown is not refused, so tiers may be kept for
              // any code the caller gives.
              if (companyShown_) {
                const std::string gone = CompanyGone();
                if (!gone.empty()) return gone;
              }
              const std::vector<TRateTier> stored = StoredTiers();
              const std::string storedText = TiersText(stored);
              // When the company had tiers shown but none are stored now, Conflict gets no stored
              // text; otherwise it gets the stored text, so a company shown empty and still empty
              // matches "tiers:".
              return shown_.Conflict(strCmp, stored.empty() && shownAny_ ? nullptr : &storedText);
            },
        .database = t->DatabaseName(),
        .write =
            [&](TStoreRun& run, bool) {
              // The company's tiers are written first; because of &&, a failed write skips the
              // defaults, and the defaults are written only when the box was ticked.
              return ReplaceTiers(run, host_calls::LeftPad(strCmp, kProfileCodeWidth), tiers) &&
                     (!asDefaults || ReplaceTiers(run, std::string(kDefaultRatesCompany), tiers));
            },
        .done = [&](bool) { KeepShown(tiers); },
    };
    return RunRecordSave(save);
  } catch (const std::exception& e) {
    // An edit or insert left pending by the failure is cancelled, so the table is back in browse
    // state.
    if (t != nullptr && t->Active() && t->State() != platform::pvdb::DataSetState::kBrowse) t->Cancel();
    RefuseWrite(RefusalText(kPremFinWhat, "saved", PlainReason(e)));
    return false;
  }
}

}  // namespace profiles

extern "C" {

int32_t ShowFinanceScreen(const char* cmpCode) {
  return profiles::GuardedExport("ShowFinanceScreen", profiles::kShowFailed, [&]() -> int32_t {
    profiles::FillDataPaths(false);
    // The form has no owner; the unique_ptr destroys it on every path, and its destructor releases
    // the rate table and data files.
    auto screen = std::make_unique<profiles::TfrmPremFin>(nullptr);
    // The company in its stored form, however it was passed ("005" is company "  5").
    screen->strCmp = profiles::host_calls::LeftPad(
        platform::base::StoredCode(cmpCode == nullptr ? std::string_view() : std::string_view(cmpCode),
                                   platform::base::kProfileCodeWidth),
        3);
    // The modal result is returned as the export's answer.
    return screen->ShowModal();
  });
}

}  // extern "C"
