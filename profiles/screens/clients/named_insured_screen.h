// File: profiles/screens/clients/named_insured_screen.h
// TfrmNIPro: the screen "Insureds" on which the operator browses, creates, edits and deletes
// the named insureds of one client and reaches each insured's risk locations. A named insured
// is kept twice: its row in the table Insured (what the screen reads) and three "extap"
// records of kind "003", sequences "00", "01" and "02" (a short copy for the main program's
// record-file readers). Every save and delete leaves an audit record (kind 140); a save also
// leaves an extended-log entry.
//
// A save and a delete are the frame's one save and delete (RunRecordSave, RunRecordDelete):
// the Insured table's and the "extap" file's write locks first, then the refusals (the row or
// the records changed or deleted by another workstation since they were shown), then every
// write with its undo, and the audit record and log entry only after the commit; a failure
// anywhere keeps nothing, is shown, and the screen keeps the edits. A new insured takes the
// next number that neither a row nor a "00" record of the client holds. A delete also removes
// the insured's risk locations, so an insured that later takes the freed number starts
// without them; on an insured whose row is gone (another delete killed between its commits)
// it removes the records left. The keyword-index bracket of the main program is closed on every path.
//
//   auto screen = std::make_unique<TfrmNIPro>(nullptr);   // opens Insured, RiskLoc, "ap", "extap"
//   screen->SetCurrent("17", "1");                          // or "*AUTO*" for a new insured
//   screen->LoadScreen();
//   screen->ShowModal();
//   std::string saved = screen->InsuredNum;                 // "     1", or "*AUTO*"
//
// ShowNIProfile is its export. Callers: the export and the agent profile, on the
// user-interface thread with the host calls bound.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/pvdb/table.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/forms.h"
#include "platform/ui/list_controls.h"
#include "platform/ui/mask_edit.h"
#include "platform/ui/page_control.h"
#include "platform/ui/std_controls.h"
#include "profiles/core/auto_advance.h"
#include "profiles/core/data_files.h"
#include "profiles/core/profile_records.h"
#include "profiles/core/zip_state.h"
#include "profiles/screens/frame/screen_record_file.h"
#include "profiles/screens/frame/shown_record.h"
#include "profiles/screens/frame/store_run.h"
#include "profiles/screens/frame/table_step.h"

namespace profiles {

inline constexpr std::string_view kNIProCaption = "Insureds";
inline constexpr std::string_view kNISaveQuestion = "You have changed this Insured. Do you want to save before exiting?";
inline constexpr std::string_view kNIDeleteQuestion = "Are you sure? Delete this insured?";
inline constexpr std::string_view kNIWikiArticle = "/wiki/KB67049074";
inline constexpr std::string_view kNewInsured = "*AUTO*";
// What the change list shows for a federal ID or social security number.
inline constexpr std::string_view kMaskedSSN = "***-**-****";

// TExtApImage: one "extap" record as the save lays it out: 138 bytes, blank at first; each
// text is laid at its offset and followed by a zero byte when room is left, which a field laid
// after it may overwrite. Nothing is ever written past the record's end.
class TExtApImage {
public:
  TExtApImage() { bytes_.fill(' '); }
  // Lay: text at offset, then a zero byte (both cut at the record's end).
  void Lay(size_t offset, std::string_view text);
  // LayFixed: text cut or blank-padded to width at offset (no zero byte).
  void LayFixed(size_t offset, size_t width, std::string_view text);
  void Put(size_t offset, char c) {
    if (offset < bytes_.size()) bytes_[offset] = c;
  }
  const char* Data() const { return bytes_.data(); }
  std::string Bytes() const { return std::string(bytes_.data(), bytes_.size()); }

private:
  std::array<char, kExtApRecordLength> bytes_{};
};

// CopyMax: text trimmed, then cut to len characters or blank-padded to len (logged).
std::string CopyMax(std::string_view text, int len);

class TfrmRiskLocations;

class TfrmNIPro final : public platform::ui::TForm {
public:
  explicit TfrmNIPro(platform::ui::TComponent* owner);
  ~TfrmNIPro() override;
  std::string ClassName() const override { return "TfrmNIPro"; }

  // State.
  std::string AgentNum;        // client, right-justified to 6
  std::string OldAgentNum;     // client the default state and the filter were last set for
  std::string InsuredNum;      // insured, right-justified to 6, or "*AUTO*"
  int OldInsType = 0;          // the type choice as last loaded, cleared or saved
  std::string strDefaultState;
  int32_t ApFilePtr = 0;
  int32_t ExtApFilePtr = 0;
  int32_t ApDataLen = kApRecordLength;
  int32_t ExtApDataLen = kExtApRecordLength;

  // The screen's operations.
  void SetCurrent(std::string_view agent, std::string_view insNum);
  void LoadScreen();
  bool LocateCurrent();
  // ShownKey: the client and insured the screen shows.
  std::string ShownKey() const { return AgentNum + "/" + InsuredNum; }
  void ClearData();
  bool NeedToSave() const;
  // StepList: the first, previous, next or last insured of the client (asks nothing).
  void StepList(TStep step);
  // Save: true when the insured is stored whole (its row and its three records).
  bool Save();
  void Delete();
  // BuildChangeList: the change list of the hinted edits and the state combo.
  void BuildChangeList(std::string& changes);

  platform::pvdb::TPvTable NITable{"NITable"};
  platform::pvdb::TPvTable RLTable{"RLTable"};
  TDataSource* dsRL = nullptr;

  // Toolbar.
  platform::ui::TToolBar* ToolBar1;
  platform::ui::TToolButton* btnFind;
  platform::ui::TToolButton* btnFirst;
  platform::ui::TToolButton* btnPrev;
  platform::ui::TToolButton* btnNext;
  platform::ui::TToolButton* btnLast;
  platform::ui::TToolButton* btnNew;
  platform::ui::TToolButton* btnDelete;
  platform::ui::TToolButton* btnWiki;
  platform::ui::TToolButton* btnSave;
  platform::ui::TToolButton* btnExit;
  // Pages.
  platform::ui::TPageControl* PageControl1;
  platform::ui::TTabSheet* tsBasic;
  platform::ui::TTabSheet* tsRiskLocations;
  // "Basic Info".
  TAutoAdvanceEdit* fldInsNum;
  TAutoAdvanceEdit* fldInsName;
  TAutoAdvanceEdit* fldAdd1;
  TAutoAdvanceEdit* fldAdd2;
  TAutoAdvanceEdit* fldCity;
  TPKMStateComboBox* fldState;
  TKivZipCodeEdit* fldZip;
  TAutoAdvanceEdit* fldCounty;
  platform::ui::TMaskEdit* fldPhone;
  platform::ui::TMaskEdit* fldFax;
  TAutoAdvanceEdit* fldDBA;
  TAutoAdvanceEdit* fldemail;
  platform::ui::TComboBox* cbInsType;
  TAutoAdvanceEdit* fldSSN;
  // "Risk Locations".
  platform::ui::TToolBar* RLToolBar;
  platform::ui::TToolButton* btnRefresh;
  platform::ui::TToolButton* btnNewLocation;
  platform::ui::TDBGrid* RLGrid;
  platform::ui::TStatusBar* StatusBar1;

private:
  // NewInsuredNumber: the next item number of the client that neither a row nor a "00"
  // record holds (an insured stored half, by an older program, keeps its number); empty when
  // none is left.
  std::string NewInsuredNumber();
  // StoredRecords: the insured's records "00" to "02" as now stored (each marked stored or not).
  std::string StoredRecords();
  // ShownConflict: why the insured shown may not be written or deleted (its row or records
  // changed or deleted elsewhere since); "" when it may. Leaves the table on its row.
  std::string ShownConflict();
  std::vector<int16_t> RecordFiles() const;
  // AskToSave: the save question when there is unsaved work; false means stop the action.
  bool AskToSave();
  void Find();
  void Exit();
  void CreateNew();
  void RefreshLocations();
  // OpenLocation: the risk-location screen on a location of this insured.
  void OpenLocation(int location);
  void DetachLocations();
  void AttachLocations();
  // ReadClientRecord: the client's "ap" record into record; the status.
  int16_t ReadClientRecord(std::string& record, std::string& key);
  // FillRow: the row's columns from the controls (the row is in edit or insert mode).
  void FillRow(const std::string& number);
  // WriteRecords: records "00", "01" and "02" through run; false when one was not written
  // (told with FatalError).
  bool WriteRecords(TStoreRun& run, const std::string& number, const std::string& alpha);
  std::string RecordOf(std::string_view seq, const std::string& number, const std::string& alpha) const;
  void ClearFlags();
  void ReleaseResources();

  TScreenRecordFile apFile_;
  TScreenRecordFile extApFile_;
  // The insured's row as loaded: a save or delete over another workstation's change or delete
  // is refused.
  TShownRow shown_;
  TShownImage shownRecords_;
  bool dataAcquired_ = false;
};

}  // namespace profiles

extern "C" {
// ShowNIProfile: the named-insured screen on an insured of client ("first": the client's
// first insured); the insured's number (at most six characters) is copied back into insured
// unless the screen ends on an unsaved insured. Answers 1.
__attribute__((visibility("default"))) int32_t ShowNIProfile(const char* client, char* insured);
}
