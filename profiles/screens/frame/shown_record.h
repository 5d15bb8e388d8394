// File: profiles/screens/frame/shown_record.h
// What every record screen keeps of the record it shows, so that a save or delete acts only
// on the record as the person saw it, and a save is stored whole or not at all.
//
//   TShownRow shown_;                                  // a member of the screen
//   shown_.Keep(table, key);                           // after a load or a save of key
//   if (RefuseChangedElsewhere(shown_, table, key, located, "Client")) return false;
//   TPostUndo undo(table, located);                    // before Edit/Insert and Post
//   ... post, write the "ap" records ...
//   if (!apWritten) { undo.Undo(); return false; }     // nothing of the save stays
//
// TShownRow: the row as read when shown, under the screen's key for it. A save or delete of
// that key finds the row another workstation changed (any column) or deleted since and is
// refused: shown, logged with 76, nothing written, the screen keeping its edits. A new record
// shown under a number (KeepNew) is refused the same way when another workstation has added
// a row under that number meanwhile.
//
// Callers: the record screens, on the user-interface thread.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/pvdb/table.h"

namespace profiles {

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
  // may not go on: "Record changed by another user" when the row shown under key differs
  // from the table's current row, "Record was deleted by another user" when it is no longer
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
// RefuseChangedElsewhere: a Conflict of key refused as "<what> was not saved: <conflict>"
// (RefuseWrite); true when refused.
bool RefuseChangedElsewhere(const TShownRow& shown, platform::pvdb::TPvTable& table, std::string_view key,
                            bool located, std::string_view what, std::string_view verb = "saved");
// RefuseChangedElsewhere: the same for a record of a record file, stored its record of key as
// now stored (nullptr: not on file).
bool RefuseChangedElsewhere(const TShownImage& shown, std::string_view key, const std::string* stored,
                            std::string_view what, std::string_view verb = "saved");

// TSaveEnd: how a save ended: stored; not stored because the code field held the stored code
// of another record, which the screen now shows (the record left was saved first when the
// answer already given was Yes, or had nothing unsaved); not stored.
enum class TSaveEnd { kSaved, kTypedShown, kNotSaved };

// AskSaveQuestion: the save question (confirmation, Yes/No/Cancel) before an action that
// leaves the record shown; true when the action may go on: nothing unsaved (needToSave
// false, nothing asked), Yes and save went through, or No ("In No return" traced). Cancel,
// or a save that did not go through (refused, shown), keeps the screen with its edits.
bool AskSaveQuestion(bool needToSave, std::string_view question, const std::function<bool()>& save);

// TPostUndo: a save's row as it was before the save, so that a save whose further records
// cannot be written leaves nothing: Undo writes the row back as it was (an edit) or deletes
// it (an insert). Taken before the row is put in edit or insert mode; existing: the table's
// cursor is on the row the save edits.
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
