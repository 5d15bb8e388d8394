// File: profiles/screens/clients/named_insured_screen.cpp
#include "profiles/screens/clients/named_insured_screen.h"

#include <algorithm>
#include <initializer_list>
#include <memory>
#include <set>

#include "platform/base/stored_code.h"
#include "platform/base/text.h"
#include "platform/kettrel/kettrel_api.h"
#include "platform/pvdb/errors.h"
#include "platform/ui/dialogs.h"
#include "profiles/core/audit_records.h"
#include "profiles/core/data_paths.h"
#include "profiles/core/export_guard.h"
#include "profiles/core/ext_ap_items.h"
#include "profiles/core/help_map.h"
#include "profiles/core/host_calls.h"
#include "profiles/core/kettrel_loader.h"
#include "profiles/screens/clients/named_insured_find.h"
#include "profiles/screens/clients/risk_location_screen.h"
#include "profiles/screens/frame/control_table.h"
#include "profiles/screens/frame/export_frame.h"
#include "profiles/screens/frame/screen_parts.h"
#include "profiles/screens/frame/screen_record_file.h"
#include "profiles/screens/frame/screen_text.h"

namespace profiles {

namespace ui = platform::ui;
namespace pvdb = platform::pvdb;
using platform::base::kAgencyCodeWidth;
using platform::base::Trim;

namespace {

// The int form of the item-code width, for RightJust, RightJustify and LeftPad.
constexpr int kNumberWidth = static_cast<int>(platform::base::kItemCodeWidth);
// Passed to each file Open, together with the calling line number, as the opener's name.
constexpr std::string_view kSourceName = "Tellary.NIPro";
constexpr std::string_view kInsuredTableName = "Insured Table";
constexpr std::string_view kRiskLocTableName = "Remote Locations Table";
// The state shown when neither the insured's row nor the client's record gives one.
constexpr std::string_view kDefaultState = "TX";
// The client's "ap" record: its name and state.
constexpr size_t kClientNameOffset = 25;
constexpr size_t kClientNameWidth = 25;
// The state is read as two bytes at this offset; ReadClientRecord's buffer is kApRecordLength
// bytes, filled with zeros before the read.
constexpr size_t kClientStateOffset = 115;
// Where record "00" keeps the insured's texts.
constexpr size_t kAlphaOffset = 24;
constexpr size_t kNum2Offset = 30;
constexpr size_t kTypeOffset = 36;
constexpr size_t kNameOffset = 37;
constexpr size_t kAdd1Offset = 62;
constexpr size_t kAdd2Offset = 87;
constexpr size_t kCityOffset = 112;
constexpr size_t kStateOffset = 126;
constexpr size_t kZipOffset = 128;
constexpr size_t kFillerOffset = 137;
// Records "01" and "02".
constexpr size_t kCountyOffset = 43;
// County is fit to 14 bytes at 43 in record "01"; the phone goes at 127 in "01", and the fax at 37
// in "02".
constexpr size_t kCountyWidth = 14;
constexpr size_t kPhoneOffset = 127;
constexpr size_t kFaxOffset = 37;
constexpr const char* kPhoneMask = "!\\(999\\)999-9999;1;_";

// The classes the change list walks, and those whose line has a blank after the tab.
const std::set<std::string> kListedClasses = {"TAutoAdvanceEdit", "TApNumber", "TAutoAdvanceMaskEdit",
                                              "TPKM_EDIT",        "TPKM_DATE", "TPKMZipCode",
                                              "TPKMStateComboBox", "TPKMComboBox"};
// BuildChangeList puts a blank after the tab for these classes when it prints a changed-from line.
const std::set<std::string> kSpacedClasses = {"TPKM_DATE", "TPKMZipCode", "TPKMStateComboBox", "TPKMComboBox"};

// Fit: text cut or blank-padded to width (not trimmed).
std::string Fit(std::string_view text, size_t width) {
  // For example, Fit("Acme", 6) gives "Acme  " and Fit("Smith Rentals", 6) gives "Smith ".
  std::string s(text.substr(0, std::min(text.size(), width)));
  s.resize(width, ' ');
  return s;
}

bool HasDigit(std::string_view text) {
  return std::any_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// PhoneDigits: the digits of a masked phone as the record keeps them; an empty phone (its
// mask alone) gives an empty text rather than the mask's leftovers.
std::string PhoneDigits(std::string_view masked) {
  // Text with no digit, such as the mask's blanks and punctuation alone, gives an empty result
  // instead of those leftovers.
  const std::string digits = StripPhoneMask(masked);
  return HasDigit(digits) ? Trim(digits) : std::string();
}

// NextNumberText: the number after an all-digit insured number, right-justified to 6; empty
// when there is none (not digits, or past 999999).
std::string NextNumberText(std::string_view number) {
  // "    17" gives "    18"; "999999" gives 1000000, which is past the limit, so the result is
  // empty; "A1" is empty as well. The length check keeps stol from reading more than six digits.
  const std::string t = Trim(number);
  if (t.empty() || !std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; }) ||
      t.size() > kNumberWidth) {
    return {};
  }
  const long next = std::stol(t) + 1;
  if (next > 999999) return {};
  return RightJustify(std::to_string(next), kNumberWidth);
}

// TKeywordBracket: the main program's keyword-index update of one insured, closed on every
// path (at the latest when the bracket goes out of scope).
class TKeywordBracket {
public:
  // Runs Close on an early return or an exception, so a started keyword update is always posted; a
  // destructor must not throw, so everything is swallowed.
  ~TKeywordBracket() {
    try {
      Close();
    } catch (...) {
      // Closing never throws past a save; the host logs its own failures.
    }
  }
  // Posts any bracket still open first, so each StartNIKeyWordSaving is paired with exactly one
  // PostNIKeyWordChanges.
  void Open(const std::string& client, const std::string& insured) {
    if (open_) Close();
    host_calls::Calls().StartNIKeyWordSaving(client.c_str(), insured.c_str());
    open_ = true;
  }
  void Close() {
    if (!open_) return;
    // The flag is cleared before the post, so a post that throws is not tried again from the
    // destructor.
    open_ = false;
    host_calls::Calls().PostNIKeyWordChanges();
  }

private:
  bool open_ = false;
};

}  // namespace

// Text is clipped at the end of the image, then Put is given a zero byte just past it.
void TExtApImage::Lay(size_t offset, std::string_view text) {
  for (size_t i = 0; i < text.size() && offset + i < bytes_.size(); ++i) bytes_[offset + i] = text[i];
  Put(offset + text.size(), '\0');
}

// Writes exactly width bytes, cut or blank-padded, with no terminator.
void TExtApImage::LayFixed(size_t offset, size_t width, std::string_view text) {
  const std::string fitted = Fit(text, width);
  for (size_t i = 0; i < fitted.size() && offset + i < bytes_.size(); ++i) bytes_[offset + i] = fitted[i];
}

std::string CopyMax(std::string_view text, int len) {
  host_calls::WriteDebugLog("CopyMax(" + std::string(text) + "," + std::to_string(len) + ")");
  // The text is trimmed and then fit, so CopyMax("  Acme  ", 6) gives "Acme  "; a negative len
  // gives an empty text.
  const std::string result = Fit(Trim(text), static_cast<size_t>(std::max(len, 0)));
  host_calls::WriteDebugLog("    returns [" + result + "]");
  return result;
}

// Builds the toolbar, both pages, the fields, the location grid and the status bar, then wires the
// handlers. Only then does it acquire the data module and open the tables and the "ap" and "extap"
// files, inside a guarded creation step.
TfrmNIPro::TfrmNIPro(ui::TComponent* owner) : ui::TForm(owner) {
  SetName("frmNIPro");
  SetCaption(kNIProCaption);
  BorderStyle = ui::TFormBorderStyle::bsDialog;
  Position = ui::TPosition::poScreenCenter;
  UnattendedResult = ui::mrCancel;

  ToolBar1 = MakeControl<ui::TToolBar>(this, this, "ToolBar1");
  using F = TfrmNIPro;
  static const TControlTable<F> kToolbar = {
      Control<&F::btnFind>("btnFind", "F&ind", {.hint = "Find - Find a insured."}, &F::Find),
      Control<&F::btnFirst>("btnFirst", "First", {.hint = "First - Skip to the first insured."}),
      Control<&F::btnPrev>("btnPrev", "Previous", {.hint = "Previous - Skip to the previous insured."}),
      Control<&F::btnNext>("btnNext", "Next", {.hint = "Next - Skip to the next insured."}),
      Control<&F::btnLast>("btnLast", "Last", {.hint = "Last - Skip to the last insured."}),
      Control<&F::btnNew>("btnNew", "Create New", {.hint = "Create New - Create a new insured profile."}, &F::CreateNew),
      Control<&F::btnDelete>("btnDelete", "De&lete", {.hint = "Delete - Delete insured profile."}, &F::Delete),
      Control<&F::btnWiki>("btnWiki", "Wiki", {.hint = "Wiki Help Documentation"},
                           {{ceClick, [](F&) { ShowWikiArticle(kNIWikiArticle); }}}),
      Control<&F::btnSave>("btnSave", "&Save", {.hint = "Save - Save this profile item. (Alt + S)"}, {{ceClick, &F::Save}}),
      Control<&F::btnExit>("btnExit", "E&xit", {.hint = "Exit - Exit the profile window. (Alt + X)", .exit = true}, &F::Exit),
  };
  BuildControls(*this, ToolBar1, kToolbar);

  static const TControlTable<F> kPages = {
      Control<&F::PageControl1>("PageControl1"),
      In<&F::PageControl1>(Control<&F::tsBasic>("tsBasic", "Basic Info")),
      In<&F::PageControl1>(Control<&F::tsRiskLocations>("tsRiskLocations", "Risk Locations")),
  };
  BuildControls(*this, this, kPages);
  PageControl1->SetActivePage(tsBasic);

  // "Basic Info", in the order the change list prints the fields.
  static const TControlTable<F> kBasic = {
      Names<&F::fldInsName>(Label<F>("lblInsured", "Insured")),
      Control<&F::fldInsNum>("fldInsNum", "", {.maxLength = platform::base::FieldLength(platform::base::kItemCodeWidth), .disabled = true}),
      Control<&F::fldInsName>("fldInsName", "Insured Name", {.maxLength = 50}),
      Names<&F::fldAdd1>(Label<F>("lblAddress", "Address")),
      Control<&F::fldAdd1>("fldAdd1", "Address 1", {.maxLength = 50}),
      Control<&F::fldAdd2>("fldAdd2", "Address 2", {.maxLength = 50}),
      Names<&F::fldCity>(Label<F>("lblCityStZip", "City, St, Zip")),
      Control<&F::fldCity>("fldCity", "City", {.maxLength = 50, .noTabStop = true}),
      Control<&F::fldState>("fldState", "State"),
      Zip<&F::fldZip, &F::fldCity, &F::fldState>("fldZip", "Zipcode", {.mask = kUsZipMask, .lastFormat = kUsZipMask}),
      Names<&F::fldCounty>(Label<F>("lblCounty", "County")),
      Control<&F::fldCounty>("fldCounty", "County", {.maxLength = 50}),
      Names<&F::fldPhone>(Label<F>("lblPhone", "Phone")),
      Control<&F::fldPhone>("fldPhone", "Phone", {.mask = kPhoneMask}),
      Names<&F::fldFax>(Label<F>("lblFax", "Fax")),
      Control<&F::fldFax>("fldFax", "Fax", {.mask = kPhoneMask}),
      Names<&F::fldDBA>(Label<F>("lblDBA", "Doing Business As")),
      // The width of the row's DBA column: no more can be kept.
      Control<&F::fldDBA>("fldDBA", "DBA", {.maxLength = 50}),
      Names<&F::fldemail>(Label<F>("lblEmail", "Email")),
      Control<&F::fldemail>("fldemail", "Email", {.maxLength = 99}),
      Names<&F::cbInsType>(Label<F>("lblType", "Organization Type")),
      Control<&F::cbInsType>("cbInsType", "",
                             {.dropDownList = true, .items = {"Corporation", "Individual", "Partnership"}, .itemIndex = 0}),
      Names<&F::fldSSN>(Label<F>("lblSSN", "Fed ID/SSN")),
      Control<&F::fldSSN>("fldSSN", "FedID/SSN", {.maxLength = 20}),
  };
  // "Risk Locations".
  static const TControlTable<F> kLocations = {
      Control<&F::RLToolBar>("RLToolBar"),
      In<&F::RLToolBar>(Control<&F::btnRefresh>("btnRefresh", "&Refresh", {.hint = "Refresh the risk locations."},
                                                &F::RefreshLocations)),
      In<&F::RLToolBar>(Control<&F::btnNewLocation>("btnNewLocation", "Create New Location",
                                                    {.hint = "Create a new risk location."},
                                                    {{ceClick, [](F& f) { f.OpenLocation(kNewRiskLocation); }}})),
      Control<&F::RLGrid>("RLGrid", "",
                          {.gridColumns = {{"Number", "Number", 50}, {"Name", "Name", 150}, {"Address1", "Address", 150},
                                           {"Address2", "Address2", 100}, {"City", "City", 100}, {"State", "State", 40},
                                           {"Zip", "Zip", 70}}},
                          {{ceDblClick, [](F& f) {
                              // Only a saved insured's own locations: on a new insured the list is
                              // detached and a location would be stored under "*AUTO*".
                              if (f.InsuredNum == kNewInsured || !f.dsRL->Enabled || f.RLTable.IsEmpty()) return;
                              // Only reached for a saved insured with a row under the cursor; that
                              // row's Number picks the location to open.
                              f.OpenLocation(f.RLTable.FieldByName("Number").AsInteger());
                            }}}),
  };
  BuildControls(*this, tsBasic, kBasic);
  BuildControls(*this, tsRiskLocations, kLocations);
  RLTable.SetTableName("RiskLoc");
  // Created disabled; only AttachLocations enables it, and the grid's double-click refuses while
  // it is disabled.
  dsRL = new TDataSource(this, "dsRL", &RLTable, /*enabled=*/false, /*autoEdit=*/false);
  RLGrid->DataSource = dsRL;

  StatusBar1 = MakeControl<ui::TStatusBar>(this, this, "StatusBar1");
  StatusBar1->SimplePanel = true;

  // Each step asks to save first; a save that is refused or cancelled keeps the current insured on
  // screen.
  WireStepButtons({btnFirst, btnPrev, btnNext, btnLast}, [this](TStep step) {
    RunGuarded(StepHandlerName(step), [&] {
      if (AskToSave()) StepList(step);
    });
  });
  fldState->OnChange = [](ui::TComponent*) { host_calls::WriteDebugLog("TfrmNIPro.fldStateChange()"); };
  fldState->OnChanging = [](ui::TComponent*) { host_calls::WriteDebugLog("TfrmNIPro.fldStateChanging()"); };
  OnShow = [this](ui::TComponent*) {
    RunGuarded("FormShow", [&] {
      // The zip-code table is opened again on show if it is not active.
      if (DataFiles != nullptr && !DataFiles->pvtZipCodes.Active()) {
        DataFiles->pvtZipCodes.SetDatabaseName(riskdb);
        PVTableOpen(DataFiles->pvtZipCodes, "Zip Codes");
      }
      FocusControl(fldInsName);
    });
  };
  OnClose = [this](ui::TComponent*, ui::TCloseAction&) { RunGuarded("FormClose", [&] { ReleaseResources(); }); };

  RunGuarded(TGuard::Creation("TfrmNIPro.FormCreate", ": "), [&] {
    host_calls::WriteDebugLog("TfrmNIPro.FormCreate");
    dataAcquired_ = InitDataFiles(this);
    // Without a data module nothing is opened; ReleaseResources then only closes the files.
    if (!dataAcquired_) return;
    NITable.SetTableName("Insured");
    PVTableOpen(NITable, kInsuredTableName);
    PVTableOpen(RLTable, kRiskLocTableName);
    if (!DataFiles->pvtZipCodes.Active()) {
      DataFiles->pvtZipCodes.SetDatabaseName(riskdb);
      PVTableOpen(DataFiles->pvtZipCodes, "Zip Codes");
    }
    // The zip field looks codes up in the data module's table; ReleaseResources clears this before
    // the module is freed.
    fldZip->TblPVTable = &DataFiles->pvtZipCodes;

    apFile_.Open("ap", std::string(kSourceName).c_str(), __LINE__);
    // The raw handles are mirrored into ApFilePtr and ExtApFilePtr, which the btrGetEqual and
    // record-file calls take.
    ApFilePtr = apFile_.Handle();
    extApFile_.Open("extap", std::string(kSourceName).c_str(), __LINE__);
    ExtApFilePtr = extApFile_.Handle();
    ApDataLen = kApRecordLength;
    ExtApDataLen = kExtApRecordLength;
  });
}

// ReleaseResources also runs from OnClose, so it must tolerate a second call; the flag guards the
// data half.
TfrmNIPro::~TfrmNIPro() { ReleaseResources(); }

void TfrmNIPro::ReleaseResources() {
  extApFile_.Close();
  apFile_.Close();
  ExtApFilePtr = 0;
  ApFilePtr = 0;
  if (!dataAcquired_) return;
  dataAcquired_ = false;
  // The zip table and the location source are detached before the tables close and the data module
  // is freed.
  fldZip->TblPVTable = nullptr;
  dsRL->Enabled = false;
  if (NITable.Active()) PVTableClose(NITable, kInsuredTableName);
  if (RLTable.Active()) PVTableClose(RLTable, kRiskLocTableName);
  FreeDataFiles();
}

// Builds the client's "ap" key into key, for the caller's error text; the record is returned in
// record, and status 0 means it was found.
int16_t TfrmNIPro::ReadClientRecord(std::string& record, std::string& key) {
  key = ApKey(kApClient, host_calls::GetCurrentAgency(), AgentNum);
  record.assign(static_cast<size_t>(kApRecordLength), '\0');
  return GetApEqual(ApFilePtr, apFile_.IsOpen(), key, record.data());
}

// Normalizes both numbers, rereads the client only when the client changes, then positions NITable
// on the insured, if it has a row.
void TfrmNIPro::SetCurrent(std::string_view agent, std::string_view insNum) {
  // Client and insured in their stored form, however they were typed or passed ("017" is
  // client "    17").
  AgentNum = host_calls::RightJust(platform::base::StoredCode(agent, platform::base::kItemCodeWidth), kNumberWidth);
  InsuredNum = host_calls::RightJust(platform::base::StoredCode(insNum, platform::base::kItemCodeWidth), kNumberWidth);
  // A blank insured becomes kNewInsured, so LoadScreen treats it as a new one.
  if (Trim(InsuredNum).empty()) InsuredNum = std::string(kNewInsured);
  host_calls::WriteDebugLog("TfrmNIPro.SetCurrent([" + AgentNum + "][" + InsuredNum + "])");
  // OldAgentNum caches the last client, so the client's record is read and the filter rebuilt only
  // on a change, such as the first call.
  if (AgentNum != OldAgentNum) {
    std::string record, key = ApKey(kApClient, host_calls::GetCurrentAgency(), AgentNum);
    host_calls::WriteDebugLog("Agy Key [" + key + "]");
    const int16_t status = ReadClientRecord(record, key);
    host_calls::WriteDebugLog("Status " + std::to_string(status) + " reading agy rec");
    strDefaultState = std::string(kDefaultState);
    if (status == 0) {
      const std::string state = record.substr(kClientStateOffset, 2);
      host_calls::WriteDebugLog("raw state [" + state + "]");
      // A blank state, or one holding a zero byte (a field that was never set), keeps
      // kDefaultState.
      if (!Trim(state).empty() && state.find('\0') == std::string::npos) strDefaultState = state;
    }
    OldAgentNum = AgentNum;
    const std::string filter = "AgyCode = " + host_calls::MakeString(host_calls::GetCurrentAgency()) +
                               " and CltNum = " + host_calls::MakeString(AgentNum);
    host_calls::WriteDebugLog("Setting Filter to [" + filter + "]");
    NITable.SetFilter(filter);
    NITable.SetFiltered(true);
  }
  LocateCurrent();
}

// False for a new or blank insured or a closed table; otherwise it moves NITable's cursor, and
// callers that read fields next rely on that.
bool TfrmNIPro::LocateCurrent() {
  if (InsuredNum == kNewInsured || Trim(InsuredNum).empty() || !NITable.Active()) return false;
  return NITable.Locate("AgyCode;CltNum;Number",
                        {pvdb::Value(host_calls::GetCurrentAgency()), pvdb::Value(AgentNum), pvdb::Value(InsuredNum)});
}

// Clears the location filter and disables the source, so the grid is no longer fed from RLTable.
void TfrmNIPro::DetachLocations() {
  host_calls::WriteDebugLog("TfrmNIPro.LoadScreen: set RLTable filter to []");
  if (RLTable.Active()) {
    RLTable.SetFilter("");
    RLTable.SetFiltered(false);
  }
  dsRL->Enabled = false;
}

// The filter is switched off before the new text and back on after it, so it is reapplied even
// when the text is unchanged.
void TfrmNIPro::AttachLocations() {
  const std::string filter = "AgyCode = " + host_calls::MakeString(host_calls::GetCurrentAgency()) + " and CltNum = " +
                             host_calls::MakeString(AgentNum) + " and InsNum = " + host_calls::MakeString(InsuredNum);
  RLTable.SetFiltered(false);
  RLTable.SetFilter(filter);
  host_calls::WriteDebugLog("TfrmNIPro.LoadScreen: set RLTable filter to [" + filter + "]");
  RLTable.SetFiltered(true);
  dsRL->Enabled = true;
}

// An unreadable client is a fatal error, but loading goes on. For a saved insured, the extap
// record "00" fills the fields first; a located row then overwrites them, and without a row the
// screen opens as a new insured.
void TfrmNIPro::LoadScreen() {
  std::string record, key;
  const int16_t clientStatus = ReadClientRecord(record, key);
  if (clientStatus != 0) {
    host_calls::FatalError("Unable to find agent (" + key + "), status is " + host_calls::InterpretStatus(clientStatus));
  } else {
    // The 25-byte name is shown untrimmed, as the record holds it.
    StatusBar1->SimpleText = "Insureds for [" + record.substr(kClientNameOffset, kClientNameWidth) + "]";
  }

  if (InsuredNum == kNewInsured) {
    ClearData();
  } else {
    if (extApFile_.IsOpen()) {
      std::string insKey = ExtApKey(kExtNamedInsured, host_calls::GetCurrentAgency(), AgentNum, InsuredNum, "00");
      rExtApRec rec;
      int32_t len = ExtApDataLen;
      // A missing record "00" (key not found) is tolerated, leaving the fields as they were; any
      // other status is fatal.
      const int16_t status = btrGetEqual(ExtApFilePtr, &rec, &len, insKey.data(), 0, 0);
      if (status == 0) {
        fldInsNum->SetText(profiles::Text(rec.Num2));
        fldInsName->SetText(profiles::Text(rec.Name));
        fldAdd1->SetText(profiles::Text(rec.Add1));
        fldAdd2->SetText(profiles::Text(rec.Add2));
        fldCity->SetText(profiles::Text(rec.City));
        fldState->SetIndexTo(profiles::Text(rec.State));
        fldZip->SetText(profiles::Text(rec.Zip) + "-" + profiles::Text(rec.ZipExt));
        // Record "00" holds no county, DBA, email, SSN, phone or fax, so these are blanked.
        for (TAutoAdvanceEdit* e : {fldCounty, fldDBA, fldemail, fldSSN}) e->SetText("");
        fldPhone->SetText("");
        fldFax->SetText("");
      } else if (status != kStatusKeyNotFound) {
        host_calls::FatalError("Error reading insured (" + insKey + "), status is " + host_calls::InterpretStatus(status));
      }
    }
    // The snapshots of the row and of the stored records are taken at load; ShownConflict compares
    // against them at save and delete, so the old ones must be dropped first.
    shown_.Forget();
    shownRecords_.Forget();
    if (LocateCurrent()) {
      shown_.Keep(NITable, ShownKey());
      shownRecords_.Keep(ShownKey(), StoredRecords());
      btnNewLocation->SetEnabled(true);
      btnRefresh->SetEnabled(true);
      AttachLocations();
      fldInsNum->SetText(InsuredNum);
      fldInsName->SetText(Trim(NITable.FieldByName("Name").AsString()));
      fldAdd1->SetText(Trim(NITable.FieldByName("Address1").AsString()));
      fldAdd2->SetText(Trim(NITable.FieldByName("Address2").AsString()));
      fldCity->SetText(Trim(NITable.FieldByName("City").AsString()));
      std::string state = Trim(NITable.FieldByName("State").AsString());
      // A blank state on the row falls back to the client's default.
      if (state.empty()) state = strDefaultState;
      fldState->SetIndexTo(state);
      // SetZips follows SetIndexTo, so it works from the state just set.
      fldState->SetZips();
      fldZip->SetText(NITable.FieldByName("Zip").AsString());
      fldCounty->SetText(Trim(NITable.FieldByName("County").AsString()));
      fldPhone->SetText(NITable.FieldByName("Phone1").AsString());
      fldFax->SetText(NITable.FieldByName("Phone2").AsString());
      fldDBA->SetText(Trim(NITable.FieldByName("DBA").AsString()));
      fldemail->SetText(Trim(NITable.FieldByName("email").AsString()));
      fldSSN->SetText(Trim(NITable.FieldByName("SSN").AsString()));
      cbInsType->SetItemIndex(NITable.FieldByName("CustType").AsInteger());
      // The baseline NeedToSave compares the type box against.
      OldInsType = cbInsType->ItemIndex();
    } else {
      // An insured without its row (whatever its records hold) opens as a new one.
      ClearData();
      // Marks the insured as new, so a save adds it under a fresh number.
      InsuredNum = std::string(kNewInsured);
    }
  }
  // The loaded values count as unchanged, so leaving right away asks nothing.
  ClearFlags();
}

// Phone, fax and the type box are reset separately, since NeedToSave checks each of them on its
// own.
void TfrmNIPro::ClearFlags() {
  ClearChangedFlags(*this);
  fldPhone->SetModified(false);
  fldFax->SetModified(false);
  OldInsType = cbInsType->ItemIndex();
}

// Leaves a blank new insured with the location buttons off and the location list detached;
// ClearFlags keeps the blank screen from counting as unsaved.
void TfrmNIPro::ClearData() {
  btnNewLocation->SetEnabled(false);
  btnRefresh->SetEnabled(false);
  fldInsNum->SetText(kNewInsured);
  for (TAutoAdvanceEdit* e : {fldInsName, fldAdd1, fldAdd2, fldCity}) e->SetText("");
  fldState->SetIndexTo(strDefaultState);
  fldState->SetZips();
  fldZip->SetText("");
  for (TAutoAdvanceEdit* e : {fldDBA, fldemail, fldSSN, fldCounty}) e->SetText("");
  fldPhone->SetText("");
  fldFax->SetText("");
  ClearFlags();
  DetachLocations();
}

bool TfrmNIPro::NeedToSave() const {
  // Phone and fax count as unsaved work as well: they are saved, so leaving them unasked
  // would lose them.
  return AnyChanged(*this) || cbInsType->ItemIndex() != OldInsType || fldPhone->Modified() || fldFax->Modified();
}

// After a successful step the row's client and number become current. LoadScreen runs either way,
// so a failed step reloads the insured already shown.
void TfrmNIPro::StepList(TStep step) {
  if (NITable.Active() && StepTable(NITable, step)) {
    host_calls::WriteDebugLog("Calling tFrmNIPro.SetCurrent() from TFrmNIPRo.StepList()");
    SetCurrent(NITable.FieldByName("CltNum").AsString(), NITable.FieldByName("Number").AsString());
  } else {
    host_calls::WriteDebugLog("Cursor reposition failed");
  }
  LoadScreen();
}

// True when the screen may go on; Save runs when the person chooses to save.
bool TfrmNIPro::AskToSave() {
  return AskSaveQuestion({.unsaved = NeedToSave(), .question = kNISaveQuestion, .save = [this] { return Save(); }});
}

// Keeps the client; kNewInsured makes SetCurrent's locate fail, leaving no row current.
void TfrmNIPro::CreateNew() {
  if (!AskToSave()) return;
  SetCurrent(AgentNum, kNewInsured);
  ClearData();
  PageControl1->SetActivePage(tsBasic);
  FocusControl(fldInsName);
}

void TfrmNIPro::Exit() {
  (void)ExitQuery(*this, {.unsaved = NeedToSave(), .question = kNISaveQuestion, .save = [this] { return Save(); }});
}

// Prepares the finder's table as ShowNISearch does, without setting an index; the table is closed
// here, before the finder is destroyed.
void TfrmNIPro::Find() {
  if (!AskToSave()) return;
  auto finder = std::make_unique<TfrmNIFind>(nullptr);
  finder->SetCaption("NIs for [ ... ]");
  if (PVTableOpen(finder->NIFindTable, kInsuredTableName)) {
    finder->NIFindTable.SetFilter("AgyCode = " + host_calls::MakeString(host_calls::GetCurrentAgency()) +
                                  " and CltNum = " + host_calls::MakeString(AgentNum));
    finder->NIFindTable.SetFiltered(true);
  }
  finder->CltNum = AgentNum;
  if (finder->ShowModal() == ui::mrOk) {
    // SetCurrent normalizes the picked number before LoadScreen shows it.
    SetCurrent(AgentNum, finder->NewNumber);
    LoadScreen();
  }
  if (finder->NIFindTable.Active()) PVTableClose(finder->NIFindTable, kInsuredTableName);
}

// Writes the fields' texts untrimmed into NITable's current record buffer; it is run inside
// PostRowIn's callback, which does the posting.
void TfrmNIPro::FillRow(const std::string& number) {
  NITable.FieldByName("AgyCode").SetAsString(host_calls::GetCurrentAgency());
  NITable.FieldByName("CltNum").SetAsString(AgentNum);
  NITable.FieldByName("Number").SetAsString(number);
  NITable.FieldByName("Name").SetAsString(fldInsName->Text());
  host_calls::WriteDebugLog("Name returned as [" + fldInsName->Text() + "]");
  NITable.FieldByName("Address1").SetAsString(fldAdd1->Text());
  NITable.FieldByName("Address2").SetAsString(fldAdd2->Text());
  NITable.FieldByName("City").SetAsString(fldCity->Text());
  NITable.FieldByName("State").SetAsString(fldState->Text());
  NITable.FieldByName("Zip").SetAsString(fldZip->Text());
  NITable.FieldByName("County").SetAsString(fldCounty->Text());
  NITable.FieldByName("Phone1").SetAsString(fldPhone->Text());
  NITable.FieldByName("Phone2").SetAsString(fldFax->Text());
  NITable.FieldByName("DBA").SetAsString(fldDBA->Text());
  NITable.FieldByName("SSN").SetAsString(fldSSN->Text());
  host_calls::WriteDebugLog("saving new dba as [" + fldDBA->Text() + "]");
  NITable.FieldByName("email").SetAsString(fldemail->Text());
  host_calls::WriteDebugLog("saviing new email as [" + fldemail->Text() + "]");
  NITable.FieldByName("CustType").SetAsInteger(cbInsType->ItemIndex());
  host_calls::WriteDebugLog("Starting to post");
}

// Builds one extap record image: the key at 0, the kind at 19..21 and the agency at 22..23, then
// the layout of seq. The agency is right-justified to its stored width and the number put in its
// stored form.
std::string TfrmNIPro::RecordOf(std::string_view seq, const std::string& number, const std::string& alpha) const {
  const std::string agency = RightJustify(host_calls::GetCurrentAgency(), kAgencyCodeWidth);
  const std::string item = platform::base::StoredCode(number, platform::base::kItemCodeWidth);
  TExtApImage image;
  image.LayFixed(0, kExtApKeyLength, ExtApKey(kExtNamedInsured, agency, AgentNum, item, seq));
  image.LayFixed(19, 3, kExtNamedInsured);
  image.LayFixed(22, 2, agency);
  const std::string alpha6 = Fit(alpha, 6);
  // Record "00" holds the texts, in the layout above.
  if (seq == "00") {
    image.LayFixed(kAlphaOffset, 6, alpha6);
    image.LayFixed(kNum2Offset, 6, item);
    image.Put(kTypeOffset, ' ');
    image.Lay(kNameOffset, CopyMax(fldInsName->Text(), 25));
    image.Lay(kAdd1Offset, CopyMax(fldAdd1->Text(), 25));
    image.Lay(kAdd2Offset, CopyMax(fldAdd2->Text(), 25));
    image.Lay(kCityOffset, CopyMax(fldCity->Text(), 14));
    image.Lay(kStateOffset, CopyMax(fldState->Text(), 2));
    std::string zip = fldZip->Text();
    // "12345-6789" becomes "123456789", which fits the nine bytes at 128.
    if (const size_t dash = zip.find('-'); dash != std::string::npos) zip.erase(dash, 1);
    image.Lay(kZipOffset, Fit(zip, 9));
    // Overwrites the zero byte the zip's Lay left at 137.
    image.Put(kFillerOffset, ' ');
    return image.Bytes();
  }
  // Records "01" and "02": the alpha code at 30, then the number at 24 over its first
  // character, each followed by its zero byte.
  image.Lay(kNum2Offset, alpha6);
  image.Lay(kAlphaOffset, item);
  if (seq == "01") {
    // Lay adds a zero byte after the 14 bytes, at 57.
    image.Lay(kCountyOffset, Fit(fldCounty->Text(), kCountyWidth));
    image.Lay(kPhoneOffset, PhoneDigits(fldPhone->Text()));
  } else {
    image.Lay(kFaxOffset, PhoneDigits(fldFax->Text()));
  }
  return image.Bytes();
}

// Writes "00", "01" and "02" in that order; the first failure is reported as fatal and stops the
// loop with false. A closed file counts as kStatusFileNotOpen.
bool TfrmNIPro::WriteRecords(TStoreRun& run, const std::string& number, const std::string& alpha) {
  for (const char* seq : {"00", "01", "02"}) {
    const std::string image = RecordOf(seq, number, alpha);
    const int16_t status = extApFile_.IsOpen() ? PutRecordIn(run, static_cast<int16_t>(ExtApFilePtr), image.data(),
                                                             kExtApRecordLength, kExtApKeyLength)
                                               : kStatusFileNotOpen;
    if (status != 0) {
      host_calls::FatalError("Unable to udpate extap file " + extApFile_.Path() + ", status is " + host_calls::InterpretStatus(status));
      return false;
    }
    if (std::string_view(seq) == "00") host_calls::WriteDebugLog("SIZE EXTAP 01 GOOD");
    if (std::string_view(seq) == "01") host_calls::WriteDebugLog("SIZE EXTAP 02 GOOD");
  }
  return true;
}

// AutoNumberExtAp proposes a number; while a row or a record "00" already holds it, the next
// number is tried (say "     5" taken gives "     6"). An empty result means no number is left.
// Each Locate moves NITable's cursor.
std::string TfrmNIPro::NewInsuredNumber() {
  const std::string agency = host_calls::GetCurrentAgency();
  const auto taken = [&](const std::string& n) {
    if (NITable.Locate("AgyCode;CltNum;Number", {pvdb::Value(agency), pvdb::Value(AgentNum), pvdb::Value(n)})) {
      return true;
    }
    std::string key = ExtApKey(kExtNamedInsured, agency, AgentNum, n, "00");
    key.resize(key.size() + 256, ' ');
    rExtApRec scratch;
    int32_t len = kExtApRecordLength;
    return btrGetEqual(ExtApFilePtr, &scratch, &len, key.data(), 0, 0) == 0;
  };
  std::string n = AutoNumberExtAp(kExtNamedInsured, AgentNum, static_cast<int16_t>(ExtApFilePtr));
  while (!n.empty() && taken(n)) n = NextNumberText(n);
  host_calls::WriteDebugLog("AutoNumber returned [" + n + "]");
  return n;
}

// A fingerprint of the insured's three records: "+" and the record's bytes for one on file, "-"
// for one missing, so only "00" stored gives "+<bytes>--". Comparing two fingerprints shows a
// record added, removed or changed.
std::string TfrmNIPro::StoredRecords() {
  std::string records;
  for (const char* seq : {"00", "01", "02"}) {
    std::string key = ExtApKey(kExtNamedInsured, host_calls::GetCurrentAgency(), AgentNum, InsuredNum, seq);
    key.resize(key.size() + 256, ' ');
    rExtApRec rec;
    int32_t len = kExtApRecordLength;
    const bool stored = extApFile_.IsOpen() && btrGetEqual(ExtApFilePtr, &rec, &len, key.data(), 0, 0) == 0;
    records += stored ? "+" + std::string(reinterpret_cast<const char*>(&rec), kExtApRecordLength) : std::string("-");
  }
  return records;
}

// Empty when nothing conflicts; the records are compared only when the row check passes and the
// row was located.
std::string TfrmNIPro::ShownConflict() {
  const bool located = LocateCurrent();
  std::string why = shown_.Conflict(NITable, ShownKey(), located);
  if (why.empty() && located) {
    const std::string stored = StoredRecords();
    why = shownRecords_.Conflict(ShownKey(), &stored);
  }
  return why;
}

// Empty when "extap" is closed; "ap" is added only after "extap".
std::vector<int16_t> TfrmNIPro::RecordFiles() const {
  // The "ap" file too: the client's record a save rests on is read under its lock.
  std::vector<int16_t> files;
  if (extApFile_.IsOpen()) files.push_back(static_cast<int16_t>(ExtApFilePtr));
  if (!files.empty() && apFile_.IsOpen()) files.push_back(static_cast<int16_t>(apFile_.Handle()));
  return files;
}

// For a new insured, number stays empty until the write step allocates it; header is set in the
// write and used by the audit. The keyword bracket closes in the audit, or at the latest when Save
// returns.
bool TfrmNIPro::Save() {
  TKeywordBracket keywords;
  std::string alpha;
  const bool isNew = fldInsNum->Text() == kNewInsured;
  std::string number = isNew ? std::string() : InsuredNum;
  std::string header;
  TRecordSave save{
      .screen = this,
      .read =
          [&] {
            // The alpha code is made from the name before any write; it fills records "00", "01"
            // and "02".
            alpha = host_calls::vDoAlphaKey(fldInsName->Text(), 'C');
            return true;
          },
      .what = "Insured",
      .locate = [&] { return !isNew && LocateCurrent(); },
      // Only the insured as shown is written: one whose row or records another workstation
      // changed or deleted since is refused, and the screen keeps the edits.
      .conflict =
          [&](bool) {
            // The client's existence is checked for new and old insureds alike; only an old one is
            // then checked against its shown snapshots.
            const std::string clientGone =
                ParentConflict(apFile_, kApClient, host_calls::GetCurrentAgency(), AgentNum, "client");
            if (!clientGone.empty() || isNew) return clientGone;
            return ShownConflict();
          },
      .database = NITable.DatabaseName(),
      .recordFiles = RecordFiles(),
      .write =
          [&](TStoreRun& run, bool) {
            if (isNew) {
              // The number is allocated inside the write run, after every check has passed.
              number = NewInsuredNumber();
              if (number.empty()) {
                RefuseWrite("Insured was not saved: no free insured number");
                return false;
              }
            }
            keywords.Open(AgentNum, number);
            // A number shown whose row is not on file (never stored) is added under it.
            const bool onRow = !isNew && LocateCurrent();
            header = (onRow ? "Edited Insured " : "Added Insured ") + number;
            const bool posted = PostRowIn(
                run, NITable, onRow,
                [&](pvdb::TPvTable& t) {
                  // A row added here gets AutoID 0.
                  if (!onRow) t.FieldByName("AutoID").SetAsInteger(0);
                  FillRow(number);
                },
                "Insured was not saved: ");
            if (!posted) return false;
            host_calls::WriteDebugLog("post completed");
            // The row is flushed before the extap records are written.
            NITable.FlushBuffers();
            host_calls::WriteDebugLog("buffers flushed");
            return WriteRecords(run, number, alpha);
          },
      .audit =
          [&](bool) {
            std::string changes;
            // Built here, while the fields still hold their edited state; done calls ClearFlags,
            // which resets it.
            BuildChangeList(changes);
            keywords.Close();
            // Client and insured are left-padded to the number width for the audit keys.
            const std::string client = host_calls::LeftPad(AgentNum, kNumberWidth);
            const std::string insured = host_calls::LeftPad(number, kNumberWidth);
            const std::string text = header + "\r\n" + changes;
            WriteAuditRecord2(kActionEdit, kKindNamedInsured, kThirdClientSide, client, client + insured, text);
            WriteExtendedLog(text, "", client, insured);
          },
      .done =
          [&](bool) {
            // The saved number becomes current, and both snapshots are retaken, so the next save
            // compares against what was just written.
            InsuredNum = number;
            fldInsNum->SetText(number);
            btnNewLocation->SetEnabled(true);
            btnRefresh->SetEnabled(true);
            if (LocateCurrent()) shown_.Keep(NITable, ShownKey());
            shownRecords_.Keep(ShownKey(), StoredRecords());
            ClearFlags();
          },
  };
  return RunRecordSave(save);
}

// Only listed classes that are change-tracked controls, edited and with a nonblank hint, make a
// line. A field of a spaced class prints as "\r\n\t " plus its hint and "changed from old to new";
// any other as "\r\n\t" plus the same text.
void TfrmNIPro::BuildChangeList(std::string& changes) {
  changes.clear();
  for (int i = 0; i < ComponentCount(); ++i) {
    ui::TComponent* component = Components(i);
    const std::string cls = component->ClassName();
    host_calls::WriteDebugLog("Field:" + component->Name() + " Class: " + cls);
    if (kListedClasses.count(cls) == 0) continue;
    auto* tracked = dynamic_cast<TChangeTracked*>(component);
    auto* control = dynamic_cast<ui::TControl*>(component);
    if (tracked == nullptr || control == nullptr) continue;
    // The HasChanged line is logged for every listed class but the mask edit.
    if (cls != "TAutoAdvanceMaskEdit") {
      host_calls::WriteDebugLog("Field:" + component->Name() + " HasChanged: " + (tracked->HasChanged() ? "True" : "False"));
    }
    if (!tracked->Edited() || Trim(control->Hint).empty()) continue;
    std::string oldText = Trim(tracked->strPrevText);
    std::string newText = Trim(tracked->TrackedText());
    if (control == fldSSN) {
      // A federal ID or social security number never reaches the audit trail.
      if (!oldText.empty()) oldText = std::string(kMaskedSSN);
      if (!newText.empty()) newText = std::string(kMaskedSSN);
    }
    // With no old text, the line always says "changed to", with a blank after the tab.
    if (!oldText.empty()) {
      changes += "\r\n\t" + std::string(kSpacedClasses.count(cls) ? " " : "") + control->Hint + " changed from " +
                 oldText + " to " + newText;
    } else {
      changes += "\r\n\t " + control->Hint + " changed to " + newText;
    }
  }
  // A trailing line break is added only when at least one line was made.
  if (!Trim(changes).empty()) changes += "\r\n";
}

// The person confirms in read, and locate records whether the row exists. The write then removes
// the insured's locations, its row if it was located, and its extap item, inside one run. A row
// already gone with records left still has those records removed.
void TfrmNIPro::Delete() {
  TKeywordBracket keywords;
  const std::string number = InsuredNum;
  std::string name;
  bool located = false;
  const std::string mainKey = ExtApKey(kExtNamedInsured, host_calls::GetCurrentAgency(), AgentNum, number, "00");
  // The name of an insured whose row is gone, as its record "00" holds it.
  const auto leftName = [&] {
    std::string key = mainKey;
    key.resize(key.size() + 256, ' ');
    rExtApRec rec;
    int32_t len = kExtApRecordLength;
    return btrGetEqual(ExtApFilePtr, &rec, &len, key.data(), 0, 0) == 0 ? Trim(profiles::Text(rec.Name)) : std::string();
  };
  TRecordDelete del{
      .screen = this,
      .read = [&] { return ui::MessageDlg(kNIDeleteQuestion, ui::mtConfirmation, ui::mbYesNo, ui::mrNo) == ui::mrYes; },
      .what = "Insured",
      .locate = [&] { return located = LocateCurrent(); },
      // An insured whose row is gone but whose records are left: its records go.
      .left = [&] { return number != kNewInsured && RecordOnFile(extApFile_, mainKey, kExtApRecordLength); },
      // Only the insured as shown is deleted.
      .conflict = [&] { return ShownConflict(); },
      .database = NITable.DatabaseName(),
      .recordFiles = RecordFiles(),
      .write =
          [&](TStoreRun& run) {
            keywords.Open(AgentNum, number);
            // Without a row, the name for the audit comes from record "00"; an empty name when
            // that is missing too.
            name = located ? Trim(NITable.FieldByName("Name").AsString()) : leftName();
            try {
              // The insured's risk locations go with it: the next insured numbered into the
              // freed number would otherwise inherit them.
              AttachLocations();
              // Bounded by the count at the start, so the loop ends even when a delete leaves the
              // list no shorter; each pass deletes the first row left.
              for (int64_t left = RLTable.RecordCount(); left > 0 && !RLTable.IsEmpty(); --left) {
                RLTable.First();
                if (!DeleteRowIn(run, RLTable, "Insured")) return false;
              }
              if (located) {
                // The row may have gone while the locations were deleted; that case is raised as a
                // pvdb error, so the catch below turns it into a refusal.
                if (!LocateCurrent()) {
                  throw pvdb::EPvDatabaseError(pvdb::kPvNoCurrentRecord, "Record was deleted by another user");
                }
                if (!DeleteRowIn(run, NITable, "Insured")) return false;
              }
            } catch (const std::exception& e) {
              RefuseWrite(RefusalText("Insured", "deleted", PlainReason(e)));
              return false;
            }
            // Runs whether or not the row was located, so records left without a row are removed
            // as well.
            return DeleteExtApItemOf(run, extApFile_, kExtNamedInsured, AgentNum, number);
          },
      .audit =
          [&] {
            const std::string client = host_calls::LeftPad(AgentNum, kNumberWidth);
            WriteAuditRecord2(kActionDelete, kKindNamedInsured, kThirdClientSide, client,
                              client + host_calls::LeftPad(number, kNumberWidth), "Deleted Insured " + number + ": " + name);
          },
      .done =
          [&] {
            shown_.Forget();
            shownRecords_.Forget();
            // After a delete, the screen becomes a new insured of the same client.
            SetCurrent(AgentNum, kNewInsured);
            ClearData();
            PageControl1->SetActivePage(tsBasic);
            FocusControl(fldInsName);
            keywords.Close();
          },
  };
  if (!RunRecordDelete(del) && located) {
    // Nothing is deleted: the screen stays on the insured with its locations.
    (void)LocateCurrent();
    AttachLocations();
  }
}

void TfrmNIPro::RefreshLocations() {
  // A new insured has no locations; its list stays detached.
  if (InsuredNum == kNewInsured) return;
  AttachLocations();
}

// kNewRiskLocation opens a new location; any other value opens that location's number.
void TfrmNIPro::OpenLocation(int location) {
  // Locations belong to a saved insured only.
  if (InsuredNum == kNewInsured) return;
  {
    auto screen = std::make_unique<TfrmRiskLocations>(nullptr);
    screen->SetCurrent(AgentNum, InsuredNum, location);
    screen->LoadScreen();
    // The location screen is destroyed at the end of this block, before the list is refiltered.
    screen->ShowModal();
  }
  // Switching the filter off and on reloads the list, showing what the location screen changed.
  RLTable.SetFiltered(false);
  RLTable.SetFiltered(true);
}

}  // namespace profiles

// Answers 1 on every path of its body. "first" opens the client's first insured; any other value
// opens that insured, or a new one when it is blank or has no row.
extern "C" int32_t ShowNIProfile(const char* client, char* insured) {
  using namespace profiles;
  return GuardedExport("ShowNIProfile", int32_t{1}, [&]() -> int32_t {
    // Null arguments are taken as empty texts.
    const std::string clt = client == nullptr ? std::string() : std::string(client);
    const std::string ins = insured == nullptr ? std::string() : std::string(insured);
    host_calls::WriteDebugLog("ShowNIProfile([" + clt + "],[" + ins + "])");
    FillDataPaths(false);
    auto screen = std::make_unique<TfrmNIPro>(nullptr);
    if (DataFiles == nullptr) return 1;  // no data module: the person was told
    if (ins == "first") {
      screen->SetCurrent(clt, kNewInsured);
      // SetCurrent with kNewInsured sets the client's filter; the step then moves to its first row
      // and loads it.
      screen->StepList(TStep::First);
    } else {
      screen->SetCurrent(clt, ins);
      screen->LoadScreen();
    }
    screen->ShowModal();
    const std::string result = screen->InsuredNum;
    // The screen is destroyed, releasing its tables and files, before anything is written back.
    screen.reset();
    // The insured buffer gets at most kNumberWidth characters and a terminator; it is left as it
    // was when the screen ends on a new insured.
    if (result != kNewInsured) CopyBack(insured, kNumberWidth + 1, result.substr(0, kNumberWidth));
    return 1;
  });
}
