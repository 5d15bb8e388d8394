// File: profiles/screens/maintenance/prem_fin_screen.h
// TfrmPremFin: "Premium Finance Setup", the premium-finance rate tiers of one company of the
// current agency (an upper limit of the financed amount and an annual percentage rate per
// tier) in the data module's RateTbl, which can also become the agency's default tiers
// (company "!@$"). The host reads the tiers back through dGetAPR.
//
//   auto screen = std::make_unique<TfrmPremFin>(nullptr);
//   screen->strCmp = "  7";
//   int result = screen->ShowModal();        // 1 saved, 2 cancelled
//
// Every list row keeps its numbers (TRateTier in the row's Data), so a save writes what was
// read or typed (a typed value rounded to the decimals the list shows), never a re-read of the
// display texts. A save replaces the company's tiers (and the defaults when ticked) through
// the frame's one save, under the rate table's write lock: a failure leaves the stored tiers
// as they were, is shown and logged, and the dialog stays open. The tiers as shown are kept: a
// save over another workstation's change or delete of them since is refused the same way, and
// so is one for a company another workstation deleted ("its company 5 was deleted by another
// user").
//
// ShowFinanceScreen is its export; the company screen opens it too. Callers: on the
// user-interface thread with the host calls bound.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/forms.h"
#include "platform/ui/list_view.h"
#include "platform/ui/std_controls.h"
#include "profiles/core/auto_advance.h"
#include "profiles/screens/frame/shown_record.h"
#include "profiles/screens/frame/store_run.h"

namespace profiles {

// The company code of the agency's default tiers.
inline constexpr std::string_view kDefaultRatesCompany = "!@$";
inline constexpr std::string_view kInvalidNumber = "Invalid Number Entered";
// The refusals of an upper limit below 0 and of an APR outside 0 to 100.
inline constexpr std::string_view kUpperLimitRefused = "The Upper Limit cannot be below 0.";
inline constexpr std::string_view kAprRefused = "The APR must be from 0 to 100.";

// TRateTier: the numbers behind one list row.
struct TRateTier {
  double upLimit = 0;
  double apr = 0;
};

// DollarText: "$" and the amount with thousands separators and two decimals, "." as the
// decimal point whatever the regional settings: 5000 -> "$5,000.00", -1.5 -> "-$1.50".
std::string DollarText(double amount);

class TfrmPremFin final : public platform::ui::TForm {
public:
  explicit TfrmPremFin(platform::ui::TComponent* owner);
  ~TfrmPremFin() override;
  std::string ClassName() const override { return "TfrmPremFin"; }

  std::string strCmp;    // the company, left-padded to 3
  int iCurItem = -1;     // the row being edited, -1 for none
  bool fEditMode = false;
  std::string strCap;    // the caption of the row being edited

  platform::ui::TGroupBox* GroupBox1;
  platform::ui::TListView* lstPremList;
  platform::ui::TGroupBox* GroupBox2;
  platform::ui::TLabel* Label1;
  TAutoAdvanceEdit* edtUpper;
  platform::ui::TLabel* Label2;
  TAutoAdvanceEdit* edtApr;
  platform::ui::TButton* btnAdd;
  platform::ui::TButton* btnRemove;
  platform::ui::TCheckBox* chkDefaults;
  platform::ui::TButton* btnOkay;
  platform::ui::TButton* Button2;
  platform::ui::TStatusBar* StatusBar1;

  // LoadList: the list from the stored tiers of the agency and strCmp, numbered 1, 2, ...
  void LoadList();
  // AddClick: a new row, or the edited row updated, from the two edits; nothing when either
  // is blank; "Invalid Number Entered" when either is no number.
  void AddClick();
  // EditRow: the selected row into the edits (double-click).
  void EditRow();
  void RemoveClick();
  // SaveRates: the list as the company's tiers (and the defaults when ticked), in one
  // transaction; false (shown and logged, nothing changed) on failure.
  bool SaveRates();
  // Tiers: the numbers of the list's rows, in list order.
  std::vector<TRateTier> Tiers() const;

private:
  void FormShow();
  void FormClose();
  void EndEdit();
  void SetRow(platform::ui::TListItem& row, const std::string& caption, const TRateTier& tier);
  // StoredTiers: the stored tiers of the agency and strCmp, in the table's order (the table
  // is left filtered on them).
  std::vector<TRateTier> StoredTiers();
  // ReplaceTiers: the stored tiers of the agency and company deleted and tiers inserted in
  // their place, through run; false (shown, logged) when a post failed.
  bool ReplaceTiers(TStoreRun& run, const std::string& company, const std::vector<TRateTier>& tiers);
  // KeepShown: tiers kept as the tiers shown.
  void KeepShown(const std::vector<TRateTier>& tiers);

  bool dataAcquired_ = false;
  bool tableOpen_ = false;
  // The company's tiers as shown, and whether it had any.
  TShownImage shown_;
  bool shownAny_ = false;
  // CompanyGone: why no tier may be saved for the company: its row is not on file now. A
  // save refuses that only for a company on file when the list was shown (companyShown_):
  // tiers are kept for any company code the caller gives.
  std::string CompanyGone() const;
  bool companyShown_ = false;
};

}  // namespace profiles

extern "C" {
// ShowFinanceScreen: the rate tiers of company cmpCode (left-padded to 3); answers 1 saved,
// 2 cancelled, 3 when the screen cannot be shown or anything fails.
__attribute__((visibility("default"))) int32_t ShowFinanceScreen(const char* cmpCode);
}
