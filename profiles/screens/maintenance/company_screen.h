// File: profiles/screens/maintenance/company_screen.h
// TfrmCmpPro: the company profile "Company Profile", where an operator browses, creates,
// edits and deletes the insurance companies of the current agency. A company lives in three
// stores: its row of the table Company (the whole record), its "ap" record of type "003" with
// the kind byte 'C' (a short copy for the main program's readers; a vendor shares the type
// with the kind byte 'V', and a vendor's number is refused), and sixteen extra fields of the
// main program, written for the company made the context company.
//
// It is a maintenance screen (maint_screen.h); its overrides of the frame's departure hooks
// say where it keeps its older design: a company is found by its row alone (its "ap" record is read only
// to refuse a vendor's number); only what the person typed or chose raises the save question,
// and Save, Delete and Create New stay on with the "ap" file whatever the rights (each is
// checked as it is pressed); a number not on file gives way to the company shown; a save also
// writes the extended log and keeps the alpha code unpadded. The change list is its own (CR LF
// after each line, then the commission's, which has no changed flag).
//
// Pages: "&Company Info", "A&ddresses" (accounting and underwriting), "Con&tacts" (the
// company's contacts), "&Web" (the policy viewer's settings: website type from the list file
// "CmpPolList.pcf" beside the main program, the agency's login, refers-to master and the
// per-operator logins of TfrmAddLogin), "S&ubsidiaries" (shown for a parent company).
//
//   auto screen = std::make_unique<TfrmCmpPro>(nullptr);   // opens Company, CmpCont and "ap"
//   screen->strCmpNum = "  5";
//   screen->LoadScreen();
//   screen->ShowModal();
//
// ShowCmpProfile is its export. Callers: the export, on the user-interface thread.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/ui/db_grid.h"
#include "platform/ui/forms.h"
#include "platform/ui/list_controls.h"
#include "platform/ui/list_view.h"
#include "platform/ui/mask_edit.h"
#include "platform/ui/page_control.h"
#include "platform/ui/std_controls.h"
#include "profiles/core/ap_number.h"
#include "profiles/core/auto_advance.h"
#include "profiles/core/profile_records.h"
#include "profiles/core/zip_state.h"
#include "profiles/screens/frame/maint_screen.h"

namespace profiles {

extern const TMaintScreenConstants kCompanyScreen;

// Texts of the screen.
inline constexpr std::string_view kCmpIsVendor = " is already defined as a vendor";
inline constexpr std::string_view kCmpPolListFile = "CmpPolList.pcf";
// The form's two heights: the list of referring companies hidden and shown.
inline constexpr int kCmpHeightNormal = 323;
inline constexpr int kCmpHeightListed = 450;

class TfrmCmpPro final : public TMaintScreen {
public:
  explicit TfrmCmpPro(platform::ui::TComponent* owner);
  ~TfrmCmpPro() override;
  std::string ClassName() const override { return "TfrmCmpPro"; }

  // The frame's current number under the screen's name.
  std::string& strCmpNum = strCurrent;
  // NumberOnFile: the number of the company the screen last loaded or saved; empty after a
  // ClearField and while nothing on file is shown. The export copies back only this.
  const std::string& NumberOnFile() const { return numberOnFile_; }
  bool fWindowLoaded = false;
  bool fLoadFromIni = false;
  std::string sIniName;
  bool fIsMaster = true;
  bool fHasParent = false;
  std::string strCommissionPrevText;

  platform::ui::TPageControl* pgCompany;
  platform::ui::TTabSheet* tabInfo;
  platform::ui::TTabSheet* tabAddresses;
  platform::ui::TTabSheet* tabContacts;
  platform::ui::TTabSheet* tabWeb;
  platform::ui::TTabSheet* tabSubsidiaries;
  platform::ui::TStatusBar* StatusBar1;

  // "&Company Info".
  TApNumber* apCmp;
  TAutoAdvanceEdit* edtCmpName;
  TAutoAdvanceEdit* edtAgentCode;
  TAutoAdvanceEdit* edtAgentSub;
  TAutoAdvanceEdit* edtContact;
  platform::ui::TMaskEdit* edtAgyCom;
  TAutoAdvanceEdit* edtAlphaCode;
  TAutoAdvanceEdit* edtDOT;
  TPKMComboBox* cbBillingMethod;
  TPKMComboBox* cbBalMethod;
  TAutoAdvanceEdit* edtNAIC;
  TAutoAdvanceEdit* edtNYIDCode;
  platform::ui::TButton* btnNYIDCodeLookup;
  platform::ui::TComboBox* cbActiveStatus;
  platform::ui::TLabel* lblParent;
  TApNumber* apParent;
  TApPanel* ApPanel2;
  platform::ui::TButton* btnCommission;
  platform::ui::TButton* btnAdmitted;
  platform::ui::TButton* btnFinance;
  // "A&ddresses".
  TAutoAdvanceEdit* edtAcctAdd1;
  TAutoAdvanceEdit* edtAcctAdd2;
  TAutoAdvanceEdit* edtAcctCity;
  TPKMStateComboBox* edtAcctState;
  TKivZipCodeEdit* edtAcctZip;
  platform::ui::TMaskEdit* edtAcctPhone;
  platform::ui::TMaskEdit* edtAcctFax;
  TAutoAdvanceEdit* edtUndAdd1;
  TAutoAdvanceEdit* edtUndAdd2;
  TAutoAdvanceEdit* edtUndCity;
  TPKMStateComboBox* edtUndState;
  TKivZipCodeEdit* edtUndZip;
  platform::ui::TMaskEdit* edtUndPhone;
  platform::ui::TMaskEdit* edtUndFax;
  // "Con&tacts".
  platform::ui::TDBGrid* grdContact;
  platform::ui::TToolButton* btnAddContact;
  platform::ui::TToolButton* btnRefreshContacts;
  // "&Web".
  platform::ui::TEdit* edtWebSite;
  platform::ui::TComboBox* cbWebType;
  platform::ui::TEdit* edtUserID;
  platform::ui::TEdit* edtPassword;
  platform::ui::TLabel* lblWebID;
  platform::ui::TEdit* edtWebID;
  TApNumber* apRefersTo;
  TApPanel* ApPanel1;
  platform::ui::TButton* btnListRefers;
  platform::ui::TButton* btnAddLogin;
  platform::ui::TListView* lvTheList;
  // "S&ubsidiaries".
  platform::ui::TDBGrid* RzDBGrid1;

  // Operations.
  // LoadFirst: the agency's first company as strCmpNum (the table stands on it).
  void LoadFirst();
  void ClearField() override;
  void SetFilters();
  void ClearModifiedFlag() override;
  std::string ChangedLog() const override;
  // The web tab.
  void LoadIniComboList();
  bool fUseAgentID(std::string_view webType) const;
  bool fUseIndPaswords(std::string_view webType) const;

  // Events (each logs what it raised with 76).
  void edtAgyComExit();
  void grdContactDblClick();
  void btnAddContactClick();
  void btnRefreshContactsClick();
  void btnCommissionClick();
  void btnAdmittedClick();
  void btnFinanceClick();
  void cbWebTypeChange();
  void apRefersToExit();
  void btnListRefersClick();
  void btnAddLoginClick();

private:
  // The frame's parts.
  void PrepareTables() override;
  bool RefuseLocated() override;
  void LoadFields(platform::pvdb::TPvTable& table) override;
  void WriteColumns(platform::pvdb::TPvTable& table, const std::string& alpha) override;
  void FillApFields(TApImage& image) override;
  void StoreExtraFields() override;
  std::vector<TExtraField> SavedExtraFields(const std::string& number) const override;
  void Shown() override;
  void NewItemStarted() override;
  // The older design's departures from the pattern: a company is found by its row alone;
  // First and Last read the table afresh; the rights leave the toolbar as it is (each button
  // checks its right when pressed); a number not on file gives way to the company shown; the
  // alpha code is kept unpadded; a load's failure is logged as the creation's; locate, load
  // and save leave trace lines; a save also writes the extended log.
  bool ApRecordAloneLocates() const override { return false; }
  bool StepsReadEndsAfresh() const override { return true; }
  void ApplyRights(TRightsFor) override {}
  bool TakeUnknownNumber(const std::string& before) override;
  std::string AlphaForSave() const override;
  TGuard LoadGuard() const override;
  void Trace(const std::string& line) const override;
  void AuditWritten(bool added, const std::string& key) override;
  // Only what the person typed or chose raises the save question (fNeedToSave); the change
  // walk raises none.
  bool fForSaveFlag() const override { return false; }
  // A key typed in the number marks unsaved work; what was unsaved before it is the record's.
  bool UnsavedBesidesNumber() override {
    return numberTyped_ ? needToSaveBeforeNumber_ : TMaintScreen::UnsavedBesidesNumber();
  }
  void Saved() override;

  // AfterCreate: what the creation sets up beyond the frame's (the grids, the web tab).
  void AfterCreate();
  // NumberText: the number field in its stored form (right-justified to 3).
  std::string NumberText() const { return StoredNumber(apCmp->Text()); }
  // ReadIniFlag: the yes/no of key in the website type's section of the list file.
  bool ReadIniFlag(std::string_view webType, std::string_view key, const char* name) const;
  void SetParentEnabled(bool enabled);
  void EnableCompanyButtons(bool loaded);
  void LoadSubsidiaries();
  void RefreshContacts();

  std::string numberOnFile_;
  // Whether there was unsaved work before a number was typed, so that a number not on file,
  // put back by the number exit, leaves no unsaved work of its own.
  bool numberTyped_ = false;
  bool needToSaveBeforeNumber_ = false;
  char agencyType_ = ' ';
  bool usePolicyView_ = false;
};

}  // namespace profiles

extern "C" {
// ShowCmpProfile: the company screen on number (its first company when blank); afterwards
// the screen's number is copied back (six characters at most and the terminator). 2 without
// the view right ("Access Denied.") or on any failure, else the modal result.
__attribute__((visibility("default"))) int32_t ShowCmpProfile(char* number);
}
