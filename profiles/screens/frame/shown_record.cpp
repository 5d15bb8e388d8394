// File: profiles/screens/frame/shown_record.cpp
#include "profiles/screens/frame/shown_record.h"

#include <exception>

#include "platform/pvdb/errors.h"
#include "platform/ui/dialogs.h"
#include "profiles/core/export_guard.h"
#include "profiles/core/host_calls.h"

namespace profiles {

namespace ui = platform::ui;
using platform::pvdb::TPvTable;
using platform::pvdb::Value;

namespace {

// Field values are taken in field order, so two rows of the same table compare column by column
// with operator!=.
std::vector<Value> RowOf(TPvTable& table) {
  std::vector<Value> row;
  row.reserve(static_cast<size_t>(table.FieldCount()));
  for (int i = 0; i < table.FieldCount(); ++i) row.push_back(table.Fields(i).AsValue());
  return row;
}

}  // namespace

// The snapshot is what Conflict later compares against; new_ is cleared because the row is now on
// file.
void TShownRow::Keep(TPvTable& table, std::string key) {
  row_ = RowOf(table);
  key_ = std::move(key);
  new_ = false;
}

void TShownRow::Forget() {
  row_.clear();
  key_.clear();
  new_ = false;
}

void TShownRow::KeepNew(std::string key) {
  // An empty row keeps Holds false, so only the new_ branch of Conflict applies to this key.
  row_.clear();
  key_ = std::move(key);
  new_ = true;
}

std::string TShownRow::Conflict(TPvTable& table, std::string_view key, bool located) const {
  // A new record has no row to compare, so only whether its key is now on file matters: found
  // means another user added it, not found lets the write go on.
  if (new_ && key == key_) return located ? "Record was added by another user" : "";
  if (!Holds(key)) return {};
  if (!located) return "Record was deleted by another user";
  // Any column that differs, whatever the column, refuses the write.
  if (RowOf(table) != row_) return std::string(kRecordChangedElsewhere);
  return {};
}

void TShownImage::Keep(std::string key, std::string bytes) {
  key_ = std::move(key);
  bytes_ = std::move(bytes);
}

void TShownImage::Forget() {
  key_.clear();
  bytes_.clear();
}

std::string TShownImage::Conflict(std::string_view key, const std::string* stored) const {
  if (!Holds(key)) return {};
  // nullptr stands for a record no longer on file; otherwise the whole stored bytes must equal
  // those kept.
  if (stored == nullptr) return "Record was deleted by another user";
  if (*stored != bytes_) return std::string(kRecordChangedElsewhere);
  return {};
}

void RefuseWrite(const std::string& message) {
  // The error is logged before the box, which waits for its OK.
  host_calls::LogError(message, kExportErrorCode);
  ui::MessageDlg(message, ui::mtError, ui::mbOK, ui::mrOk);
}

std::string RefusalText(std::string_view what, std::string_view verb, std::string_view why) {
  // RefusalText("Bank", "saved", "A required field is empty") gives "Bank was not saved: A
  // required field is empty".
  return std::string(what) + " was not " + std::string(verb) + ": " + std::string(why);
}

std::string PlainReason(const std::exception& e) {
  // Only database errors with one of these codes get fixed wording; any other code falls through
  // to the message text.
  if (const auto* db = dynamic_cast<const platform::pvdb::EPvDatabaseError*>(&e)) {
    switch (db->Code()) {
      case platform::pvdb::kPvRecordChanged: return std::string(kRecordChangedElsewhere);
      case platform::pvdb::kPvNoCurrentRecord: return "Record was deleted by another user";
      case platform::pvdb::kPvDuplicateKey: return "A record of that number is on file already";
      case platform::pvdb::kPvBusy: return "The database is in use by another workstation";
      case platform::pvdb::kPvRequiredField: return "A required field is empty";
      default: break;
    }
  }
  // The table components name themselves first ("pvtBank: ..."): a name the person never saw.
  std::string text = e.what();
  const size_t colon = text.find(": ");
  // The prefix goes only when the text before the first ": " has no blank: "pvtBank: Key
  // violation" becomes "Key violation", while "Field X: bad" is kept whole.
  if (colon != std::string::npos && colon > 0 && text.find(' ') > colon) text.erase(0, colon + 2);
  return text;
}

bool AskSaveQuestion(const TSaveQuestion& asked) {
  if (!asked.unsaved) return true;
  const int answer = ui::MessageDlg(asked.question, ui::mtConfirmation, ui::mbYesNoCancel, ui::mrNo);
  if (answer == ui::mrYes) {
    host_calls::WriteDebugLog("In Yes return");
    return asked.save();
  }
  if (answer == ui::mrNo) {
    host_calls::WriteDebugLog("In No return");
    if (asked.dropped) asked.dropped();
    return true;
  }
  // Any answer other than Yes or No is taken as Cancel.
  host_calls::WriteDebugLog("In cancel return");
  return false;
}

bool ExitQuery(ui::TForm& form, const TSaveQuestion& asked) {
  bool dropped = false;
  TSaveQuestion exit = asked;
  // The wrapper notes that No was chosen, still running the caller's own handler, so the form
  // closes with Cancel rather than OK.
  exit.dropped = [&] {
    dropped = true;
    if (asked.dropped) asked.dropped();
  };
  if (!AskSaveQuestion(exit)) return false;
  form.SetModalResult(dropped ? ui::mrCancel : ui::mrOk);
  return true;
}

TSaveEnd TakeTypedCode(const TTypedCode& typed) {
  if (!typed.namesAnother) return TSaveEnd::kSaved;
  if (typed.unsaved) {
    // With Yes already given the save runs without asking again; otherwise the question carries no
    // dropped handler, so No just goes on.
    const bool goOn = typed.answeredYes ? typed.saveShown() : AskSaveQuestion({.unsaved = true, .question = typed.question, .save = typed.saveShown});
    if (!goOn) return TSaveEnd::kNotSaved;
  }
  // Also reached when nothing was unsaved, so the typed record is shown in either case.
  return typed.showTyped() ? TSaveEnd::kTypedShown : TSaveEnd::kNotSaved;
}

TPostUndo::TPostUndo(TPvTable& table, bool existing) : table_(table), existing_(existing) {
  // Only an existing row is kept; an insert is undone by deleting the row.
  if (existing_) before_ = RowOf(table_);
}

bool TPostUndo::Undo() {
  try {
    if (table_.State() == platform::pvdb::DataSetState::kEdit ||
        table_.State() == platform::pvdb::DataSetState::kInsert) {
      // A pending edit or insert is cancelled first, so Delete or Edit starts from browse state.
      table_.Cancel();
    }
    if (!existing_) {
      table_.Delete();
      return true;
    }
    table_.Edit();
    for (int i = 0; i < table_.FieldCount(); ++i) {
      platform::pvdb::TPvField& field = table_.Fields(i);
      // Auto-increment fields are skipped as they take no assigned value; field i matches
      // before_[i] because RowOf read them in the same order.
      if (field.DataType() == platform::pvdb::FieldType::kAutoInc) continue;
      field.SetValue(before_[static_cast<size_t>(i)]);
    }
    table_.Post();
    return true;
  } catch (const std::exception& e) {
    // On failure an open edit is cancelled so the table is not left in edit mode, and false tells
    // the caller the posted row still stands.
    if (table_.State() != platform::pvdb::DataSetState::kBrowse) table_.Cancel();
    host_calls::LogError(std::string("The row of a save that failed could not be put back: ") + e.what(),
                         kExportErrorCode);
    return false;
  }
}

}  // namespace profiles
