// File: profiles/screens/frame/shown_record.h
// What every record screen keeps of the record it shows, so that a save or delete acts only
// on the record as the person saw it, and the questions every record screen asks before the
// record shown is left or the screen closes.
//
//   TShownRow shown_;                                  // a member of the screen
//   shown_.Keep(table, key);                           // after a load or a save of key
//   TRecordSave save{.screen = this, .read = ..., .locate = ...,
//                    .conflict = [&] { return shown_.Conflict(table, key, located); },
//                    .write = ..., .audit = ..., .done = ...};
//   RunRecordSave(save);                               // the frame's run (store_run.h): a
//                                                      // conflict refused, the rest whole or none
//   if (!AskSaveQuestion({.unsaved = NeedToSave(), .question = kQuestion,
//                         .save = [this] { return Save(); }})) return;   // before leaving
//   canClose = ExitQuery(*this, {...});                // the screen's Exit
//
// TShownRow: the row as read when shown, under the screen's key for it. A save or delete of
// that key finds the row another workstation changed (any column) or deleted since and is
// refused: shown, logged with 76, nothing written, the screen keeping its edits. A new record
// shown under a number (KeepNew) is refused the same way when another workstation has added
// a row under that number meanwhile.
//
// Callers: the record screens, on the user-interface thread.
#pragma once

#include <exception>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/pvdb/table.h"
#include "platform/ui/forms.h"

namespace profiles {

// kRecordChangedElsewhere: why a write or delete over a record another user changed since it
// was shown is refused, and what the person can do about it.
inline constexpr std::string_view kRecordChangedElsewhere =
    "Record changed by another user. Close the record and open it again to see the other change.";

class TShownRow {
public:
  // Keep: the table's current row is the one shown under key.
  void Keep(platform::pvdb::TPvTable& table, std::string key);
  // Forget: no stored row is shown (an empty screen, a delete, a new record not kept by key).
  void Forget();
  // KeepNew: a new record, not on file, is shown under key.
  void KeepNew(std::string key);
  // Holds: a stored row is shown under key.
  bool Holds(std::string_view key) const { return !row_.empty() && key == key_; }
  // Conflict: why a write or delete of key, whose row the table's cursor is on when located,
  // may not go on: kRecordChangedElsewhere when the row shown under key differs from the
  // table's current row, "Record was deleted by another user" when it is no longer
  // on file, "Record was added by another user" when a new record's key is now on file; ""
  // when it may (also when key is not the one shown).
  std::string Conflict(platform::pvdb::TPvTable& table, std::string_view key, bool located) const;

private:
  std::string key_;
  std::vector<platform::pvdb::Value> row_;
  bool new_ = false;
};

// TShownImage: the same for a record of a record file: its bytes as read when shown.
class TShownImage {
public:
  void Keep(std::string key, std::string bytes);
  void Forget();
  bool Holds(std::string_view key) const { return !bytes_.empty() && key == key_; }
  // Conflict: as TShownRow's, with stored the record of key as now stored (nullptr: not on file).
  std::string Conflict(std::string_view key, const std::string* stored) const;

private:
  std::string key_;
  std::string bytes_;
};

// RefuseWrite: message shown as an error box and logged with 76.
void RefuseWrite(const std::string& message);
// RefusalText: a refusal as every record screen words it: "<what> was not <verb>: <why>"
// (verb "saved" or "deleted").
std::string RefusalText(std::string_view what, std::string_view verb, std::string_view why);
// PlainReason: why a table operation failed, in the words a refusal gives it: another user's
// change, delete or add of the row, the database held by another workstation, an empty
// required field; any other failure's own text without the component's name before it.
std::string PlainReason(const std::exception& e);
// TSaveEnd: how a save ended: stored; not stored because the code field held the stored code
// of another record, which the screen now shows (the record left was saved first when the
// answer already given was Yes, or had nothing unsaved); not stored.
enum class TSaveEnd { kSaved, kTypedShown, kNotSaved };

// TSaveQuestion: the save question of a record screen and what its answers do.
struct TSaveQuestion {
  bool unsaved = false;                // the record shown has unsaved work (else nothing is asked)
  std::string_view question = {};      // the question's text
  std::function<bool()> save = {};     // Yes: the record saved; false when it was not (refused, shown)
  std::function<void()> dropped = {};  // No: what the screen does when its edits are dropped
};
// AskSaveQuestion: the save question (confirmation, Yes/No/Cancel) before an action that
// leaves the record shown; true when the action may go on: nothing unsaved (nothing asked),
// Yes and the save went through ("In Yes return" traced), or No ("In No return", dropped).
// Cancel ("In cancel return"), or a save that did not go through, keeps the screen with its
// edits.
bool AskSaveQuestion(const TSaveQuestion& asked);
// ExitQuery: a record screen's Exit: without unsaved work form closes with OK; otherwise the
// save question: Yes saves and closes with OK (a save refused keeps the screen and its
// edits), No closes with Cancel, the edits dropped, Cancel keeps the screen. A field holding
// a text it refuses is unsaved work like any other: Exit asks, and No leaves. True when the
// form may close (its modal result set).
bool ExitQuery(platform::ui::TForm& form, const TSaveQuestion& asked);

// TTypedCode: a code typed into a screen's code field and not yet left, met by Save, Delete or
// the field's exit.
struct TTypedCode {
  bool namesAnother = false;              // it names a stored record other than the one shown
  bool unsaved = false;                   // the record shown has unsaved edits
  bool answeredYes = false;               // the save question's Yes is given already
  std::string_view question = {};         // the save question
  std::function<bool()> saveShown = {};   // the record shown saved under its own code
  std::function<bool()> showTyped = {};   // the typed record shown; false when it is gone
};
// TakeTypedCode: kSaved when the typed code names no other stored record (the caller goes
// on). Otherwise that record is shown instead, never written over or deleted: unsaved edits
// of the record shown are asked about first (Yes saves them under its own code, No drops
// them) and kTypedShown answered; kNotSaved when the screen stays on the edits (Cancel, a
// save that failed) or the typed record could not be shown.
TSaveEnd TakeTypedCode(const TTypedCode& typed);

// TPostUndo: a save's row as it was before the save, so that a save whose further records
// cannot be written leaves nothing: Undo writes the row back as it was (an edit) or deletes
// it (an insert). Taken before the row is put in edit or insert mode; existing: the table's
// cursor is on the row the save edits. The frame's save run (store_run.h) takes it.
class TPostUndo {
public:
  TPostUndo(platform::pvdb::TPvTable& table, bool existing);
  // Undo: the posted row put back; false (logged with 76) when that too fails.
  bool Undo();

private:
  platform::pvdb::TPvTable& table_;
  bool existing_;
  std::vector<platform::pvdb::Value> before_;
};

}  // namespace profiles
