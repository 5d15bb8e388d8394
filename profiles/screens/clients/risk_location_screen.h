// File: profiles/screens/clients/risk_location_screen.h
// TfrmRiskLocations: the screen "Risk Locations" on which the operator adds, changes, deletes
// and steps through the risk locations (addresses) of one named insured of one client. A
// location lives only in the table RiskLoc (no record file, audit record or extended log) and
// the screen checks no rights.
//
// A save and a delete are the frame's one save and delete (RunRecordSave, RunRecordDelete),
// under the RiskLoc table's write lock. A new location takes the highest Number of the
// insured's locations plus one, read under that lock, so no other workstation takes it
// meanwhile. Stepping on an insured without locations stays on a new location of the same
// insured. The screen keeps the row it shows: a save or delete over another workstation's
// change or delete since is refused (shown, logged), and a location that is no longer on file
// is never stored again under its number. A save under an insured another workstation deleted
// is refused naming it ("Risk location was not saved: its insured 1 was deleted by another
// user"), nothing stored.
//
//   auto screen = std::make_unique<TfrmRiskLocations>(nullptr);   // opens RiskLoc
//   screen->SetCurrent("17", "1", -1);                             // a new location
//   screen->LoadScreen();
//   screen->ShowModal();
//
// Callers: the named-insured screen's "Risk Locations" page, on the user-interface thread.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/pvdb/table.h"
#include "platform/ui/edits.h"
#include "platform/ui/forms.h"
#include "platform/ui/std_controls.h"
#include "profiles/core/auto_advance.h"
#include "profiles/core/zip_state.h"
#include "profiles/screens/frame/shown_record.h"
#include "profiles/screens/frame/table_step.h"

namespace profiles {

inline constexpr std::string_view kRiskLocationsCaption = "Risk Locations";
inline constexpr std::string_view kRiskLocationQuestion =
    "You have changed this risk location. Do you want to save before exiting?";
inline constexpr std::string_view kRiskLocationDeleteQuestion = "Are you sure? Delete this location?";
// The number of a location not yet saved.
inline constexpr int kNewRiskLocation = -1;

class TfrmRiskLocations final : public platform::ui::TForm {
public:
  explicit TfrmRiskLocations(platform::ui::TComponent* owner);
  ~TfrmRiskLocations() override;
  std::string ClassName() const override { return "TfrmRiskLocations"; }

  // SetCurrent: the client, the insured (each in its stored form, so "17", "017" and
  // "000017" are one client; a new pair filters the table on them) and the location
  // (kNewRiskLocation for a new one).
  void SetCurrent(std::string_view strClt, std::string_view strInsured, int iRL);
  // LoadScreen: the location shown, or an empty new location when it is not on file.
  void LoadScreen();
  bool LocateCurrent();
  // ShownKey: the client, insured and location the screen shows.
  std::string ShownKey() const { return curClt_ + "/" + curIns_ + "/" + std::to_string(curRL_); }
  void ClearData();
  bool NeedToSave() const;
  // StepList: the first, previous, next or last location of the insured (no question).
  void StepList(TStep step);
  // Save: the location from the controls; false when it was refused (another workstation
  // changed or deleted it since it was shown) or the table refused it: shown and logged, the
  // edits kept.
  bool Save();

  const std::string& CurClt() const { return curClt_; }
  const std::string& CurIns() const { return curIns_; }
  int CurRL() const { return curRL_; }

  platform::pvdb::TPvTable RiskLocTable{"RiskLocTable"};

  platform::ui::TToolBar* ToolBar1;
  platform::ui::TButton* btnFirst;
  platform::ui::TButton* btnPrev;
  platform::ui::TButton* btnNext;
  platform::ui::TButton* btnLast;
  platform::ui::TButton* btnNew;
  platform::ui::TButton* btnDelete;
  platform::ui::TButton* btnSave;
  platform::ui::TButton* btnExit;
  platform::ui::TEdit* fldNumber;
  TAutoAdvanceEdit* fldName;
  TAutoAdvanceEdit* fldAddress1;
  TAutoAdvanceEdit* fldAddress2;
  TAutoAdvanceEdit* fldCity;
  TPKMStateComboBox* fldState;
  TKivZipCodeEdit* fldZipCode;
  platform::ui::TStatusBar* StatusBar1;

private:
  // AskToSave: the save question when there is unsaved work; false means stop the action.
  bool AskToSave();
  void Delete();
  // NextNumber: the highest Number of the insured's locations plus one (1 when none).
  int NextNumber();
  void WriteColumns(int number);
  void ReleaseTable();

  std::string curClt_;
  std::string curIns_;
  int curRL_ = kNewRiskLocation;
  // The location's row as loaded or saved.
  TShownRow shown_;
  bool dataAcquired_ = false;
};

}  // namespace profiles
