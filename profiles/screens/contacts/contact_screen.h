// File: profiles/screens/contacts/contact_screen.h
// TContactScreen: the one implementation of the two contact screens, a client's contacts
// (TfrmContacts) and a company's (TfrmCmpCont). A person steps through the parent's contacts,
// finds one (the contact finder), creates, saves and deletes them and writes them an e-mail.
// A contact is a row of the screen's table under its parent and an "extap" record of the
// screen's kind; its number is "*AUTO*" until its first save numbers it.
//
// What the screens share lives here: binding to a parent and a contact, the filter, locate,
// steps, Find, Create New, the exit and step questions, the e-mail button, and the save and
// delete, each the frame's one save or delete (RunRecordSave, RunRecordDelete): the contact as
// shown (its row and its record) or refused, then every write through the run: the row (a new
// contact claiming its number insert-only with its record), the record, the screen's
// follow-on writes; the log only once all of it is stored. A write that fails keeps nothing
// of the save or delete. A screen supplies what its parent makes its own through
// TContactScreenKind and the hooks below: its columns, its numbering, its change text, its
// follow-on writes and its texts.
//
//   class TfrmCmpCont final : public TContactScreen {
//     explicit TfrmCmpCont(TComponent* owner) : TContactScreen(owner, kCompanyContacts) { ... }
//     ...
//   };
//
// Callers: the two screens' exports, the agent profile and the company profile, on the
// user-interface thread with the host calls bound.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/pvdb/table.h"
#include "platform/ui/forms.h"
#include "platform/ui/std_controls.h"
#include "profiles/core/ext_ap_items.h"
#include "profiles/core/zip_state.h"
#include "profiles/screens/contacts/contact_find.h"
#include "profiles/screens/contacts/contact_parts.h"
#include "profiles/screens/frame/screen_record_file.h"
#include "profiles/screens/frame/shown_record.h"
#include "profiles/screens/frame/store_run.h"
#include "profiles/screens/frame/table_step.h"
#include "profiles/screens/mail/mapi_control.h"

namespace profiles {

// TContactScreenKind: what makes one contact screen's parent its own.
struct TContactScreenKind {
  const char* formName;            // "frmContacts"
  const char* traceName;           // "TFrmContacts", traced as "<name>.SetCurrent([...][...])"
  const char* sourceName;          // the source name of the record-file opens
  const char* tableComponent;      // "ContactTable", the screen's cursor
  const char* tableName;           // "Contact"
  std::string_view extKind;        // the contact's "extap" kind, "008"
  const char* parentColumn;        // "CltNum"
  size_t parentWidth;              // the parent number's width (6 a client, 3 a company)
  const char* parentWord;          // "client", in the refusal when no number is free
  std::string_view parentApType;   // the parent's "ap" type, "001" (a save under a parent gone is refused)
  TContactFindMode findMode;       // the finder's mode
  std::string_view stepQuestion;   // the question of a step and of Find
  bool trimmedName;                // the row and the alpha code take the name trimmed
  bool keywords;                   // saves and deletes refresh the parent's keyword index
  size_t mailParentArgument;       // where fCreateAndSendMail takes the parent number (0-based)
  std::string_view wikiArticle;    // the help article
  int emailLength;                 // the e-mail field's length
};

// The contact controls (TContactControls: fldNum to btnEMail) are the screen's own fields.
class TContactScreen : public platform::ui::TForm, public TContactControls {
public:
  ~TContactScreen() override;

  std::string ParentNum;   // the parent, right-justified to its width
  std::string ContactNum;  // the contact, right-justified to 6, or "*AUTO*"
  std::string strDefaultState = "TX";
  int32_t ApFilePtr = 0;
  int32_t ExtApFilePtr = 0;
  int32_t ExtApDataLen = kExtApRecordLength;

  // The tool buttons both screens have (the screen makes them in its own order).
  platform::ui::TToolBar* ToolBar1 = nullptr;
  platform::ui::TToolButton* btnFind = nullptr;
  platform::ui::TToolButton* btnFirst = nullptr;
  platform::ui::TToolButton* btnPrev = nullptr;
  platform::ui::TToolButton* btnNext = nullptr;
  platform::ui::TToolButton* btnLast = nullptr;
  platform::ui::TToolButton* btnAdd = nullptr;
  platform::ui::TToolButton* btnDelete = nullptr;
  platform::ui::TToolButton* btnSave = nullptr;
  TPKMComboBox* cbActiveStatue = nullptr;
  TMapiControl* MapiControl1 = nullptr;

  const TContactScreenKind& Kind() const { return kind_; }
  // Table: the screen's own cursor on the parent's contacts (active and inactive).
  platform::pvdb::TPvTable& Table() { return table_; }

  void SetCurrent(std::string_view parent, std::string_view contact);
  void SetFilter();
  virtual bool LocateCurrent();
  // ShownKey: the parent and contact the screen shows.
  std::string ShownKey() const { return ParentNum + "/" + ContactNum; }
  virtual void LoadScreen() = 0;
  virtual bool NeedToSave() const = 0;
  void StepList(TStep step);
  // Save: true when the contact was stored whole (row, record and follow-on writes).
  bool Save();

  void btnFindClick();
  void btnAddClick();
  void btnSaveClick() { Save(); }
  void btnDeleteClick();
  void btnEMailClick();
  void SetMailButton();
  void WikiClick();

protected:
  TContactScreen(platform::ui::TComponent* owner, const TContactScreenKind& kind);

  // The shared tool buttons, each made where the screen places it: MakeToolbarHead makes the
  // tool bar with Find, the four steps and Create New; MakeDeleteButton (with its caption)
  // and MakeSaveButton the other two.
  void MakeToolbarHead();
  void MakeDeleteButton(const char* caption);
  void MakeSaveButton();
  // Create: the handlers of the shared buttons (Exit and Wiki the screen's own) and the
  // form's events, then the creation steps (the screen's Created last); the screen's
  // constructor calls it once its controls are made.
  void Create(platform::ui::TToolButton* exitButton, platform::ui::TToolButton* wikiButton);
  // Release: closing the table, the record files and the data module, once (the screen's
  // Releasing first).
  void Release();
  // AskToSave: the save question; false when the action is to stop.
  bool AskToSave(std::string_view question);
  // KeepShown: the table's current row and the contact's record as stored now are the contact
  // shown (LoadScreen on a stored contact); ForgetShown: no stored contact is shown.
  void KeepShown();
  void ForgetShown();
  const TScreenRecordFile& ExtApFile() const { return extAp_; }
  const TScreenRecordFile& ApFile() const { return ap_; }

  // The screen's parts.
  // Created: creation beyond the table and the record files (the data module is held).
  virtual void Created() {}
  virtual void Shown() {}
  // Releasing: given back before the table's data module goes.
  virtual void Releasing() {}
  // ParentChanged: the parent's defaults read after SetCurrent bound a new parent;
  // ParentKept: SetCurrent on the same parent.
  virtual void ParentChanged() {}
  virtual void ParentKept() {}
  // NewNumbering: the numbers a new contact tries, in turn.
  virtual NextItemNumber NewNumbering(const std::string& agency) = 0;
  // WriteNewKey: a new row's columns beyond agency, parent and number.
  virtual void WriteNewKey(platform::pvdb::TPvTable& table) { (void)table; }
  // WriteRow: the row's columns from the controls (the name given).
  virtual void WriteRow(std::string_view alpha, std::string_view name) = 0;
  // ChangeText: what a save of the controls as they are now changes ("" when the screen
  // keeps no such text); built before anything is written.
  virtual std::string ChangeText() const { return {}; }
  // WriteFollowOn: the save's writes after the row and the record, each through run; false
  // when one failed (told): the save then keeps nothing.
  virtual bool WriteFollowOn(TStoreRun& run) {
    (void)run;
    return true;
  }
  // Logged: what a stored save tells once all of it is stored (added: a new row; changes: the
  // change text of the save).
  virtual void Logged(bool added, const std::string& changes) {
    (void)added;
    (void)changes;
  }
  // Deleted: what a delete tells once the row and its records are gone.
  virtual void Deleted() {}

private:
  void FormShow();
  bool FormCloseQuery();
  // PostNewRow: the contact's row inserted under number and posted; false on a taken key.
  bool PostNewRow(const std::string& number, std::string_view alpha, std::string_view name);
  // ClaimNewContact: a new contact's row and record under the next free number, through run;
  // false when it was not stored (told).
  bool ClaimNewContact(TStoreRun& run, std::string_view alpha, std::string_view name);
  // WriteContact: the row and the record of a save, through run; false when not stored (told).
  bool WriteContact(TStoreRun& run, bool onFile, bool isNew, std::string_view alpha, std::string_view name);
  TContactAddress Address() const;
  // Record: the contact's record from the controls; RecordKey: its key.
  rExtApRec Record(std::string_view alpha) const;
  std::string RecordKey() const;
  // StoredRecord: the contact's record as stored now; false when it is not on file.
  bool StoredRecord(std::string& bytes) const;
  // RecordFiles: the record files a save or delete writes (the "extap" file, when open).
  std::vector<int16_t> RecordFiles() const;
  // ShownConflict: why the contact shown may not be written or deleted ("" when it may):
  // its row (located: the table is on it) or its record changed or deleted elsewhere.
  std::string ShownConflict(bool located);

  const TContactScreenKind& kind_;
  platform::pvdb::TPvTable table_;
  TScreenRecordFile ap_;
  TScreenRecordFile extAp_;
  // The contact's row and record as loaded: a save or delete over another workstation's change
  // or delete of either is refused.
  TShownRow shown_;
  TShownImage shownRecord_;
  bool dataAcquired_ = false;
  bool released_ = false;
  bool parentChosen_ = false;
  bool useInternalEmail_ = true;
};

}  // namespace profiles
