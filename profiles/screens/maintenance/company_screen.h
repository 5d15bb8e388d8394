// File: profiles/screens/maintenance/company_screen.h
// TfrmCmpPro: the company profile "Company Profile", where an operator browses, creates,
// edits and deletes the insurance companies of the current agency. A company lives in three
// stores: its row of the table Company (the whole record), its "ap" record of type "003" with
// the kind byte 'C' (a short copy for the main program's readers; a vendor shares the type
// with the kind byte 'V', and a vendor's number is refused), and sixteen extra fields of the
// main program, written for the company made the context company.
//
// Pages: "&Company Info", "A&ddresses" (accounting and underwriting), "Con&tacts" (the
// company's contacts), "&Web" (the policy viewer's settings: website type from the list file
// "CmpPolList.pcf" beside the main program, the agency's login, refers-to master and the
// per-operator logins of TfrmAddLogin), "S&ubsidiaries" (shown for a parent company).
//
//   auto screen = std::make_unique<TfrmCmpPro>(nullptr);   // opens Company, CmpCont and "ap"
//   screen->strCmpNum = "005";
//   screen->LoadScreen();
//   screen->ShowModal();
//
// The screen's rules: every action that leaves the company asks to save first and stops on
// Cancel; Yes goes on only when the save succeeded; Save and Delete take the number in the
// number field (a number typed and not yet left is taken first); the row is posted before
// the audit record, the extended log, the "ap" record and the extra fields are written, and
// a refused post writes nothing more; no exception leaves a handler (LogError with 76).
//
// ShowCmpProfile is its export. Callers: the export, on the user-interface thread.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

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
#include "profiles/screens/frame/screen_record_file.h"
#include "profiles/screens/frame/table_step.h"

namespace profiles {

// Texts of the screen.
inline constexpr std::string_view kCmpSaveQuestion = "You have changed this Company. Do you want to save changes?";
inline constexpr std::string_view kCmpIsVendor = " is already defined as a vendor";
inline constexpr std::string_view kCmpPolListFile = "CmpPolList.pcf";
inline constexpr std::string_view kCmpNewItemName = "** New Item **";
// The form's two heights: the list of referring companies hidden and shown.
inline constexpr int kCmpHeightNormal = 323;
inline constexpr int kCmpHeightListed = 450;

class TfrmCmpPro final : public platform::ui::TForm {
public:
  explicit TfrmCmpPro(platform::ui::TComponent* owner);
  ~TfrmCmpPro() override;
  std::string ClassName() const override { return "TfrmCmpPro"; }

  // Rights (security item "513").
  bool CmpViewSec = false;
  bool CmpEntrySec = false;
  bool CmpEditSec = false;
  bool CmpDelSec = false;
  // State.
  std::string strCmpNum;
  std::string strLastNum;
  // NumberOnFile: the number of the company the screen last loaded or saved; empty after a
  // ClearField and while nothing on file is shown. The export copies back only this.
  const std::string& NumberOnFile() const { return numberOnFile_; }
  int32_t ApFilePtr = 0;
  int32_t ApDataLen = kApRecordLength;
  int32_t status = 0;
  rApRec ApRec;
  bool fNeedToSave = false;
  // Whether there was unsaved work before a number was typed, so that a number not on file,
  // put back by the number exit, leaves no unsaved work of its own.
  bool numberTyped_ = false;
  bool needToSaveBeforeNumber_ = false;
  bool fWindowLoaded = false;
  bool fNewItem = false;
  bool fLoadFromIni = false;
  std::string sIniName;
  bool fIsMaster = true;
  bool fHasParent = false;
  std::string strCommissionPrevText;

  // Toolbar.
  platform::ui::TToolBar* ToolBar1;
  platform::ui::TToolButton* btnSearch;
  platform::ui::TToolButton* btnFirst;
  platform::ui::TToolButton* btnPrev;
  platform::ui::TToolButton* btnNext;
  platform::ui::TToolButton* btnLast;
  platform::ui::TToolButton* btnAdd;
  platform::ui::TToolButton* btnPrint;
  platform::ui::TToolButton* btnHistory;
  platform::ui::TToolButton* btnDelete;
  platform::ui::TToolButton* btnWikiHelp;
  platform::ui::TToolButton* btnSave;
  platform::ui::TToolButton* RzToolButton11;  // Exit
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
  void vSetMemoSecValues();
  bool LocateCurrent();
  void LoadFirst();
  void LoadScreen();
  void ClearField();
  void SetFilters();
  void ClearModifiedFlag();
  // CheckForSave: false means the caller must not go on.
  bool CheckForSave(platform::ui::TComponent* sender);
  void StepList(TStep step);
  std::string ChangedLog() const;
  // The web tab.
  void LoadIniComboList();
  bool fUseAgentID(std::string_view webType) const;
  bool fUseIndPaswords(std::string_view webType) const;

  // Events (each logs what it raised with 76).
  void FormShow();
  bool FormCloseQuery();
  void FormClose();
  void apCmpExit();
  void edtAgyComExit();
  void edtAlphaCodeEnter();
  void btnSearchClick();
  void btnNewClick();
  void btnDeleteClick();
  void Button1Click();
  void btnHistoryClick();
  void btnWikiHelpClick();
  void btnSaveClick();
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
  std::string numberOnFile_;
  template <class T>
  T* Make(platform::ui::TWinControl* parent, const char* name, const char* hint = "");
  void FormCreate();
  void ReleaseResources();
  // Save: the save; true when the row was posted.
  bool Save();
  void WriteApRecord(const std::string& key, const std::string& alpha);
  void StoreExtraFields();
  // NumberText: the number field right-justified to 3.
  std::string NumberText() const;
  // ReadIniFlag: the yes/no of key in the website type's section of the list file.
  bool ReadIniFlag(std::string_view webType, std::string_view key, const char* name) const;
  void ShowWebTypeFields(const std::string& webType);
  void SetParentEnabled(bool enabled);
  void EnableCompanyButtons(bool loaded);
  void LoadSubsidiaries();
  void RefreshContacts();
  void MarkNeedToSave() { fNeedToSave = true; }

  // The tracked controls in the order the change list prints them.
  std::vector<TChangeTracked*> tracked_;
  TScreenRecordFile apFile_;
  bool dataAcquired_ = false;
  bool locateRefused_ = false;  // the last LocateCurrent met a vendor's number
  bool companyOpenedHere_ = false;
  bool contactsOpenedHere_ = false;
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
