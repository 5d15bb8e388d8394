// File: profiles/screens/clients/client_screen.h
// TfrmAgentProfile: the agent (client) profile, where the agency keeps one client: name and
// addresses, billing and receivables settings, codes, licence, 1099 data, contacts, named
// insureds and the support desk's internal fields. A client lives in one row of the
// "Customer" table and in the seven "ap" records of type "001" (sequences "00", "01", "02",
// "03", "04", "08", "09"); a save writes all of them inside the main program's keyword
// bracket and leaves an audit record and an extended-log entry.
//
//   auto screen = std::make_unique<TfrmAgentProfile>(nullptr);
//   screen->CanView = screen->CanAdd = screen->CanEdit = screen->CanDelete = true;
//   screen->SetCurrent("17");
//   screen->LoadScreen();
//   screen->ShowModal();
//
// Unsaved work: the screen keeps one ordered list of its tracked controls (tracked_), built
// as the controls are made; the change list of the audit record walks the listed ones in the
// order the list gives, the reset clears all of them, and controls outside the family (check
// boxes, numeric and spin edits, date edits, the plain list) mark the need to save through
// their change events.
//
// ShowAgentProfile and ShowAgentProfileInsured are its exports. Callers: the exports, on the
// user-interface thread with the host calls bound.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/date_edit.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/forms.h"
#include "platform/ui/list_controls.h"
#include "platform/ui/mask_edit.h"
#include "platform/ui/numeric_edit.h"
#include "platform/ui/page_control.h"
#include "platform/ui/spin_edit.h"
#include "platform/ui/std_controls.h"
#include "profiles/core/ap_number.h"
#include "profiles/core/auto_advance.h"
#include "profiles/core/ext_ap_number.h"
#include "profiles/core/profile_records.h"
#include "profiles/core/sql_lookup_combo.h"
#include "profiles/core/zip_state.h"
#include "profiles/screens/frame/screen_record_file.h"
#include "profiles/screens/frame/shown_record.h"
#include "profiles/screens/frame/store_run.h"
#include "profiles/screens/frame/table_step.h"

namespace profiles {

inline constexpr std::string_view kAutoNumber = "*AUTO*";
// The source name the screen's record files are opened with.
inline constexpr const char* kAgentSource = "Tellary.AgentPro";
// The help article of the screen and the internal wiki's page of a client.
inline constexpr std::string_view kAgentHelpArticle = "/wiki/KB42400635";
inline constexpr std::string_view kAgentWikiPage = "index.php/Client:_";
// The default expiry of a licence.
inline constexpr std::string_view kDefaultExpiry = "12/31/2020";
// The client's "ap" sequences, in the order a save writes them.
inline constexpr std::string_view kClientSequences[] = {"00", "01", "02", "03", "04", "08", "09"};

// ProducerCode: a producer, sub-producer or CSR code in its stored form, right-justified with
// blanks to 3 ("JD" and " JD" are one producer); three blanks for none.
std::string ProducerCode(std::string_view text);
// StripTaxIdMask: the masked social security text without its dashes ("123-45-6789" ->
// "123456789").
std::string StripTaxIdMask(std::string_view text);
// MaskedTaxValue: a change-list value of a tax number: the mask's shape with every digit
// hidden ("***-**-****", "**-*******"); a value without digits is shown as it is.
std::string MaskedTaxValue(std::string_view value, std::string_view hidden);
// FormatAmount1099: the 1099 amount as shown: "$0.00" for an empty text, else the text read
// as a typed amount (ReadPlainNumber: no exponent) and shown as currency to the cent in ten
// characters ("  $1,234.50"); false when it is no number.
bool FormatAmount1099(std::string_view text, std::string& shown);
// The width of the 1099 amount in the client's "ap" 09 record, and the refusal of an amount no
// form of which fits it.
inline constexpr size_t kAmount1099Width = 10;
inline constexpr std::string_view kAmount1099TooLarge =
    "The 1099 Override Amount must be from -999,999.99 to 9,999,999.99: the client's record holds no more.";
// Amount1099Record: the 1099 amount shown (FormatAmount1099) as the record's field holds it,
// right-justified to its width: the text as shown when it fits ("$99,999.99"), else the same
// number without the dollar sign ("999,999.99") or also without the commas ("9999999.99",
// "-999999.99"), each read back as that number; nullopt when none fits.
std::optional<std::string> Amount1099Record(std::string_view shown);
// Amount1099Refusal: the 1099 amount field's rule: "" when typed is an amount the record holds
// (shown then holds it as the field shows it), else why not.
std::string Amount1099Refusal(const std::string& typed, std::string& shown);

// TKeywordBracket: the main program's keyword update of a client (StartKeyWordSaving), closed
// (PostKeyWordChanges) however the scope is left.
class TKeywordBracket {
public:
  explicit TKeywordBracket(const std::string& client);
  ~TKeywordBracket();
  TKeywordBracket(const TKeywordBracket&) = delete;
  TKeywordBracket& operator=(const TKeywordBracket&) = delete;
};

class TfrmAgentProfile final : public platform::ui::TForm {
public:
  explicit TfrmAgentProfile(platform::ui::TComponent* owner);
  ~TfrmAgentProfile() override;
  std::string ClassName() const override { return "TfrmAgentProfile"; }

  // Screen state.
  std::string AgentNum = std::string(kAutoNumber);
  std::string strTitleBase = "Client";
  int iOffSet = 0;
  bool fIsABroker = false;
  bool fAllowChangeLine = false;
  bool fOprIsOnlyCSR = false;
  bool AmClearing = false;
  bool HitPhoneKey = false;
  bool HitFaxKey = false;
  bool showInsuredTab = false;
  std::string namedInsuredNum;
  bool CanView = false, CanAdd = false, CanEdit = false, CanDelete = false;
  bool ViewSec = false, EntrySec = false, EditSec = false, DelSec = false;
  int32_t ApFilePtr = 0;
  int32_t ApDataLen = kApRecordLength;
  int32_t status = 0;
  rApRec ApRec;
  // The settings read at creation.
  bool fHVSupport = false;
  bool fDownLoadSystem = false;
  int iDefaultCltType = 0;
  std::string strDefaultState = "TX";

  // Toolbar and frame.
  platform::ui::TToolBar* ToolBar1;
  platform::ui::TToolButton *btnSearch, *btnFirst, *btnPrev, *btnNext, *btnLast, *btnNew, *RzToolButton1, *btnDelete,
      *RzToolButton2, *btnSave, *btnExit;
  platform::ui::TStatusBar* RzStatusBar1;
  platform::ui::TPageControl* RzPageControl1;
  platform::ui::TTabSheet *tabBasic, *tabDetails, *tab1099, *tabContacts, *tabInsured, *InternalTab;

  // Basic Information.
  platform::ui::TLabel *lblAgent, *lblPhone, *lblFax, *lblUnderwriter1, *lblUnderwriter2;
  TAutoAdvanceEdit *fldAgentNum, *fldAgentName, *fldAgentAdd1, *fldAgentAdd2, *fldAgentCity;
  TKivZipCodeEdit* fldAgentZip;
  TPKMStateComboBox* fldAgentState;
  platform::ui::TMaskEdit *fldAgentPhone, *fldAgentFax;
  TApNumber *fldUnderwriter, *fldCSR, *fldUnderwriter2;
  TApPanel *ApPanel1, *ApPanel2, *ApPanel3;
  TAutoAdvanceEdit *fldPhyAdd1, *fldPhyAdd2, *fldPhyCity, *fldDBA;
  TKivZipCodeEdit* fldPhyZip;
  TPKMStateComboBox* fldPhyState;
  TPKMComboBox* cbBillType;
  platform::ui::TLabel* lblCounty;
  platform::ui::TCheckBox* CheckBox2;
  TPKMComboBox *ComboBox1, *ComboBox2, *ComboBox3;
  TAutoAdvanceEdit *Edit1, *Edit2;
  platform::ui::TLabel *lblBuildNumber, *lblUsers, *lblPVVersion, *lblPVPlatform, *lblRemoteAccess;
  platform::ui::TButton *btnMapMail, *btnMapPhysical, *btnStampsDotCom, *btnChangeLine;

  // Details.
  TPKMComboBox *cbARType, *cbARForms, *cbStatementDelivery;
  TKivPVSQLCombobox *fldTerritory, *fldSourceOfBusiness, *fldUser1, *fldUser2, *fldUser3;
  platform::ui::TLabel *lblLicense, *lblExpireDate, *lblBrokerType, *lblActiveStatus;
  TAutoAdvanceEdit* fldLicense;
  platform::ui::TDateTimeEdit* fldExpireDate;
  TPKMComboBox* cbOrganizationType;
  TAutoAdvanceEdit* fldBrokerType;
  TPKMComboBox *cbActiveStatus, *cbLateCharges;
  TAutoAdvanceEdit *fldWebAddress, *fldAlphaCode;
  TPKMComboBox* cbClientProspect;
  TApNumber* apRelated;
  TApPanel* ApPanel5;
  platform::ui::TButton *btnEditDrivers, *btnEditVehicles, *btnEditProperties, *btnEditEquipment;

  // 1099 Information.
  TAutoAdvanceEdit *fld1099Name, *fld1099Address, *fld1099City;
  TPKMStateComboBox* fld1099State;
  TKivZipCodeEdit* fld1099Zip;
  TAutoAdvanceMaskEdit *fld1099FedID, *fld1099SSN;
  TAutoAdvanceEdit* fld1099Amt;
  TPKMComboBox* cbTen99Form;

  // Contacts and Insureds.
  platform::ui::TDBGrid* grdContact;
  platform::ui::TButton *btnAddContact, *btnRefreshContacts, *btnCopyContacts;
  platform::ui::TDBGrid* grdInsured;
  platform::ui::TButton *btnAddInsured, *btnRefreshInsured;

  // Internal.
  TApNumber* apnSales;
  TApPanel* ApPanel4;
  platform::ui::TDateTimeEdit* dtStart;
  platform::ui::TCheckBox *chkReferral, *chkCert, *chkPL, *chkCL, *chkCM, *chkInvoice, *chkPolView;
  TExtApNum *apnPrincipal, *apnContact, *apnTech;
  TExtApPanel *ExtApPanel1, *ExtApPanel2, *ExtApPanel3;
  TPKMComboBox* cbRetailWhole;
  platform::ui::TSpinEdit *LocCount, *PVLicCount;
  TApNumber *apnTop1, *apnTop2, *apnTop3, *apnTop4, *apnTop5;
  platform::ui::TNumericEdit *perComm, *perPers, *perLH;
  TApNumber* apnPrevSys;
  TApPanel* ApPanel13;
  platform::ui::TComboBox* cbCurSys;

  // Operations of the exports and the actions.
  void SetCurrent(std::string_view agent);
  void LoadScreen();
  bool LocateCurrent();
  void SetFilters();
  void SetCurrentInsured();
  void ClearData();
  void ClearMods();
  bool fNeedsToSave() const;
  void SetBillType(int index);
  void SetChgLinesField(bool all);
  void SetPhoneLabels();
  void SetBrokerRegStuff();
  void SetRetailWholesaleStuff();
  bool fIsAssignedToOperator(std::string_view number);
  std::string fAssembleChangedComments() const;
  // UpdateContactAddresses: the client's contacts that take its mailing (or physical)
  // address get it, each write through run; false when one could not (told, logged with 76).
  bool UpdateContactAddresses(TStoreRun& run);
  // ApOpen: the "ap" file opened at creation; without it nothing is written.
  bool ApOpen() const { return apFile_.IsOpen(); }

  // Handlers (each logs what it raised with 76 instead of letting it leave).
  void btnSaveClick();
  // StepClick: the First, Previous, Next and Last buttons' handler; with no client shown yet,
  // Previous goes to the first client and Next to the last.
  void StepClick(TStep step);
  void btnSearchClick();
  void btnNewClick();
  void btnDeleteClick();
  void btnExitClick();
  void RzToolButton1Click();
  void RzToolButton2Click();
  void actLoadInternalWikiExecute();
  void fldAgentNumKeyPress(char& key);
  void fldAgentNumExit();
  // TypedAgentNum: the number field's text in the stored form ("*AUTO*" when empty).
  std::string TypedAgentNum() const;
  void RzPageControl1Change();
  void btnChangeLineClick();
  void cbBillTypeChange();
  void btnMapMailClick();
  void btnMapPhysicalClick();
  void btnStampsDotComClick();
  void btnEditScheduleClick(int kind);
  void btnAddContactClick();
  void btnRefreshContactsClick();
  void btnCopyContactsClick();
  void grdContactDblClick();
  void btnAddInsuredClick();
  void btnRefreshInsuredClick();
  void grdInsuredDblClick();
  void fldAgentPhoneKeyUp(uint16_t key);
  void fldAgentFaxKeyUp(uint16_t key);
  void fldExpireDateExit();
  void fldPhyZipExit();
  void fldWebAddressDblClick();

private:
  // TListedChange: a control of the change list and its line format (a blank before the
  // hint always, or only when the old value is blank).
  struct TListedChange {
    TChangeTracked* control;
    bool blankAlways;
  };

  // SetUpCodeList: a list of the agency's user codes.
  void SetUpCodeList(TKivPVSQLCombobox* c);
  // MarkNeedToSave: the change event of a control outside the family.
  void MarkNeedToSave();

  void FormCreate();
  void FormShow();
  void FormClose();
  // AskToSave: the save question with an ending; false when the action stops (Cancel, or
  // Yes and the save did not go through). Yes saves through SaveForAction, or, when the
  // number field's own exit asks (leavingNumber), through Save alone.
  bool AskToSave(std::string_view ending, bool leavingNumber = false);
  // SaveForAction: the save of a Yes to an action's save question: the client shown is saved;
  // then a stored client's number typed and not yet left is taken as leaving the field
  // would, so that the action goes on from the client typed. False when the save failed or
  // the typed client is not shown.
  bool SaveForAction();
  void StepList(TStep step);
  void LoadFromRow();
  void LoadFromApRecords();
  void LockBillType();
  void ApplyDefaultBillType(bool viaClear);
  void EnableClientButtons(bool on);
  void ReloadFilter(platform::pvdb::TPvTable& table);
  void LoadInternalFields();
  void WriteInternalColumns();
  // Save: true when the client was stored whole; false when it was refused or failed (told,
  // nothing of it stored, the edits kept).
  bool Save();
  void WriteColumns();
  std::string AlphaForSave() const;
  // WriteApRecords: the seven records, each through run. False when one could not be
  // written (told).
  bool WriteApRecords(TStoreRun& run, const std::string& alpha);
  // DeleteClient: the client shown deleted with its contacts, insureds, their records and
  // risk locations, whole or not at all; false when it was not on file, refused or failed.
  bool DeleteClient();
  // StoredApRecords: the client's "ap" records "00" to "09" as stored now, each after its
  // sequence, a missing one as its sequence alone.
  std::string StoredApRecords() const;
  // ShownConflict: why the client shown may not be written or deleted (its row, or its "ap"
  // records, changed, deleted or added by another workstation since); "" when it may.
  std::string ShownConflict(bool existing);
  // ReadApRecord: the stored record of sequence seq into rec, or blanks with its key when it
  // is not on file (false then).
  bool ReadApRecord(std::string_view seq, rApRec& rec);
  std::string ApKeyOf(std::string_view seq) const;
  void ClearForNewClient(const std::string& number);
  // StartNewClient: the screen of a new client numbered "*AUTO*" (Create New once the
  // question to save is answered).
  void StartNewClient();
  // ShowNumber: the number field's text set by the code, without moving the focus on.
  void ShowNumber(const std::string& number);
  void OpenContact(const std::string& contact);
  void OpenInsured(const std::string& insured);
  std::string AssignedElsewhereText() const;
  void ReleaseResources();

  std::vector<TChangeTracked*> tracked_;
  std::vector<TListedChange> listed_;
  bool needToSave_ = false;
  bool loading_ = false;
  // The expiry text the load put in place of a row without a licence expiry; while the field
  // still shows it, a save leaves the column without a date ("" when the row had one).
  std::string defaultedExpiry_;
  bool dataAcquired_ = false;
  TScreenRecordFile apFile_;
  // The client's row and "ap" records as loaded or last saved: a save or delete over another
  // workstation's change or delete of either is refused.
  TShownRow shown_;
  TShownImage shownAp_;
};

}  // namespace profiles

extern "C" {
// ShowAgentProfile: the client screen on number (in and out; "*AUTO*" for a new client);
// 2 without the view right ("Access Denied."), else the modal result; the saved number is
// copied back (six characters and the terminator) unless it is still "*AUTO*".
__attribute__((visibility("default"))) int32_t ShowAgentProfile(char* number);
// ShowAgentProfileInsured: the client screen on its Insureds tab at insured; the screen's
// own rights stay off (no Save, Delete or Create New). 2 without the view right.
__attribute__((visibility("default"))) int32_t ShowAgentProfileInsured(char* number, const char* insured);
}
