/*
 * Builds the Delete Agency dialog in code and runs its delete. OK checks the agency, then checks
 * that every record file of the ticked choices opens and, when tables are involved, that the
 * database is found. It then walks the ticked DeleteChoices in order. Each choice runs its record
 * routine, which goes through ScanFiles into DeleteFromFile on one handle. With the SQL Tables box
 * ticked, the choice then runs one bound DELETE per table through theQuery. Failures pile up in
 * failures_ and the run goes on. UpdateStatus and busy_.Row() let messages run mid-run, so
 * running_ guards against a second OK and Cancel asks busy_ to stop.
 */
#include "utilities/scarrow/scarrow_form.h"

#include <algorithm>
#include <array>
#include <exception>
#include <set>

#include "platform/base/cleanup.h"
#include "platform/base/number_text.h"
#include "platform/base/stored_code.h"
#include "platform/kettrel/kettrel_api.h"
#include "platform/pvdb/databases.h"
#include "platform/pvdb/errors.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/message_loop.h"
#include "utilities/scarrow/utility_calls.h"

namespace scarrow {

namespace ui = platform::ui;
using platform::base::FormatCount;

namespace {

// The record manager's statuses the loop tells apart.
constexpr int16_t kEndOfFile = 9;
// The key buffer holds the longest key a record file may have.
constexpr size_t kKeyBufferLength = 255;

// The new control gets the form as owner and the given parent for layout, and only its position
// and width are set. Its height stays whatever T's constructor gives it.
template <class T>
T* Place(ui::TForm& form, ui::TWinControl* parent, const char* name, int left, int top, int width) {
  auto* control = new T(&form);
  control->SetName(name);
  control->SetParent(parent);
  control->Left = left;
  control->Top = top;
  control->Width = width;
  return control;
}

// Labels sit at x=16 and 4 pixels below the top of the control they name. FocusControl ties each
// label to its field.
void AddLabel(ui::TForm& form, const char* name, const char* caption, ui::TWinControl* focus, int top) {
  auto* label = new ui::TLabel(&form);
  label->SetName(name);
  label->SetParent(&form);
  label->SetCaption(caption);
  label->Left = 16;
  label->Top = top + 4;
  label->FocusControl = focus;
}

// Each line is preceded by CRLF, so the result starts with a line break: {"a","b"} gives
// "\r\na\r\nb", which puts the first failure on its own line after the message's colon. An empty
// list gives an empty string.
std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += "\r\n" + line;
  return text;
}

}  // namespace

TForm1::TForm1(ui::TComponent* owner) : TForm(owner) {
  LinkUtilityCalls();
  SetName("Form1");
  SetCaption("Delete Agency");
  BorderStyle = ui::TFormBorderStyle::bsDialog;
  Position = ui::TPosition::poScreenCenter;
  Width = 420;
  Height = 430;

  // Fields step down 28 pixels from y=16, and each label is given the same top as its field.
  edtAgy = Place<ui::TEdit>(*this, this, "edtAgy", 120, 16, 40);
  edtAgy->SetText("00");
  // The agency field accepts no more characters than an agency code's width.
  edtAgy->SetMaxLength(platform::base::FieldLength(platform::base::kAgencyCodeWidth));
  AddLabel(*this, "lblAgy", "Agency Code", edtAgy, 16);
  edtDatabase = Place<ui::TEdit>(*this, this, "edtDatabase", 120, 44, 160);
  edtDatabase->SetText("Rizuzava");
  AddLabel(*this, "lblDatabase", "Database Name", edtDatabase, 44);
  edtPath = Place<ui::TEdit>(*this, this, "edtPath", 120, 72, 260);
  edtPath->SetText("\\orlenne\\data\\");
  AddLabel(*this, "lblPath", "Datapath", edtPath, 72);
  Edit1 = Place<ui::TEdit>(*this, this, "Edit1", 120, 100, 60);
  Edit1->SetText(":40730");
  Edit1->SetMaxLength(6);
  AddLabel(*this, "lblJcki", "Jcki Start Date", Edit1, 100);

  grpOptions = Place<ui::TGroupBox>(*this, this, "grpOptions", 16, 132, 380);
  grpOptions->SetCaption(" Delete Options ");
  grpOptions->Height = 200;
  int index = 0;
  // Check boxes fill a three-column grid in CheckBoxes() order: index 4 lands in column 1, row 1,
  // at x=8+124=132, y=20+24=44.
  for (const CheckBoxSpec& spec : CheckBoxes()) {
    const int column = index % 3;
    const int row = index / 3;
    // The name is turned into a NUL-terminated string whose temporary lasts until SetName returns.
    auto* box = Place<ui::TCheckBox>(*this, grpOptions, std::string(spec.name).c_str(), 8 + column * 124, 20 + row * 24, 120);
    box->SetCaption(spec.caption);
    ++index;
  }

  Button1 = Place<ui::TButton>(*this, this, "Button1", 120, 344, 75);
  Button1->SetCaption("&OK");
  Button1->OnClick = [this](ui::TComponent* sender) { Button1Click(sender); };
  Button2 = Place<ui::TButton>(*this, this, "Button2", 220, 344, 75);
  Button2->SetCaption("&Cancel");
  Button2->Cancel = true;
  Button2->OnClick = [this](ui::TComponent* sender) { Button2Click(sender); };

  theStatus = Place<ui::TStatusBar>(*this, this, "theStatus", 0, 380, 420);
  // One empty panel from the start gives StatusText and UpdateStatus a front panel to read and
  // write.
  theStatus->Panels = {""};

  SetActiveControl(edtAgy);
}

TForm1::~TForm1() {
  theQuery.Close();
  DestroyComponents();
}

ui::TCheckBox* TForm1::CheckBox(std::string_view name) const { return Find<ui::TCheckBox>(name); }

std::string TForm1::StatusText() const { return theStatus->Panels.empty() ? "" : theStatus->Panels.front(); }

void TForm1::Button1Click(ui::TComponent*) {
  // The status line lets messages run, so OK can come again before the run ends.
  if (running_) return;
  // The Cleanup clears running_ on every way out of this method, including an exception, so one
  // failed run does not lock OK.
  running_ = true;
  platform::base::Cleanup done([this] { running_ = false; });
  // The path and the Jcki date are read once here, so text typed while messages run mid-run cannot
  // change them for this run.
  dataPath_ = edtPath->Text();
  sJckiDate = Edit1->Text();
  // An agency of digits names the same agency however it is typed: "1" and " 1" are "01".
  RemoveFromBTRVFiles(platform::base::StoredAgencyCode(edtAgy->Text()));
}

void TForm1::Button2Click(ui::TComponent*) {
  // During a run Cancel stops it at the next record; otherwise it closes the form.
  if (running_) {
    // The stop takes effect only where the run next checks StopAsked or Row.
    busy_.AskStop();
    return;
  }
  Close();
}

void TForm1::UpdateStatus(std::string_view text) {
  // A panel is added if the list was emptied, so front() is never taken on an empty list.
  if (theStatus->Panels.empty()) theStatus->Panels.emplace_back();
  theStatus->Panels.front() = std::string(text);
  // Pending messages run here, clicks on OK and Cancel among them.
  ui::ProcessMessages();
}

std::string TForm1::FilePath(const RecordFileSpec& spec) const { return dataPath_ + std::string(spec.fileName); }

bool TForm1::FilesOpen() {
  // A file shared by several ticked choices is probed once; a failed insert marks a duplicate.
  std::set<RecordFile> checked;
  for (const DeleteChoice& choice : DeleteChoices()) {
    if (!CheckBox(choice.checkBoxName)->Checked()) continue;
    for (RecordFile file : RoutineFiles(choice.routine)) {
      if (!checked.insert(file).second) continue;
      const RecordFileSpec& spec = FileSpec(file);
      const std::string path = FilePath(spec);
      // Each file is probed on its own handle that is opened, closed and destroyed at once. Only
      // the open status is kept, so nothing stays open into the delete phase.
      const int32_t handle = KettrelOapi();
      const int16_t status = btrOpen(handle, "", path.c_str(), 1, 1, 0);
      btrClose(handle);
      btrDestroy(handle);
      if (status != 0) {
        host_calls::FatalError("Unable to open from " + std::string(spec.openName) + " file " + path + ", status is " +
                   host_calls::InterpretStatus(status));
        // Only the first file that does not open is reported.
        return false;
      }
    }
  }
  return true;
}

bool TForm1::DatabaseFound() {
  try {
    (void)platform::pvdb::DatabaseHostFile(edtDatabase->Text());
    return true;
  } catch (const platform::pvdb::EPvDatabaseError& e) {
    ui::MessageDlg(e.what(), ui::mtError, ui::mbOK, ui::mrOk);
    return false;
  }
}

void TForm1::RemoveFromBTRVFiles(const std::string& agency) {
  // Counters and failures start fresh for each run; failed_ does not.
  failures_.clear();
  recordsDeleted_ = 0;
  rowsDeleted_ = 0;
  busy_.Start();
  bool succeeded = false;
  // succeeded is set only on the method's last line. Every early return and any exception
  // therefore leave failed_ true, and failed_ is only ever OR-ed, so one bad run marks the form.
  platform::base::Cleanup markFailure([&] { failed_ = failed_ || !succeeded; });
  // "" and "A" fail the length test and "0 " fails the blank test. An agency of digits arrives
  // already normalised by Button1Click.
  if (agency.size() != 2 || agency[0] == ' ' || agency[1] == ' ') {
    ui::MessageDlg(kAgencyRefused, ui::mtError, ui::mbOK, ui::mrOk);
    return;
  }
  const bool withTables = CheckBox(kSqlTablesBox)->Checked();
  std::vector<const DeleteChoice*> ticked;
  bool anyTable = false;
  for (const DeleteChoice& choice : DeleteChoices()) {
    if (!CheckBox(choice.checkBoxName)->Checked()) continue;
    ticked.push_back(&choice);
    // Ticking SQL Tables with only choices that have no tables makes anyTable false, so the
    // database is never looked up.
    anyTable |= withTables && !choice.tables.empty();
  }
  // Nothing is deleted unless every store of the run can be reached.
  if (!FilesOpen()) return;
  if (anyTable && !DatabaseFound()) return;

  bool stopped = false;
  for (size_t i = 0; i < ticked.size() && !stopped; ++i) {
    const DeleteChoice& choice = *ticked[i];
    // A stop asked before a choice starts lists it whole as not done.
    if (busy_.StopAsked()) {
      Stopped(ticked, i, false);
      stopped = true;
      break;
    }
    // Comparing the failure count after the choice tells its own failures apart from earlier ones.
    const size_t failuresBefore = failures_.size();
    UpdateStatus(choice.statusBefore);
    RunRoutine(choice.routine, agency, choice.kind);
    if (withTables) {
      for (const TableStep& step : choice.tables) {
        if (busy_.StopAsked()) break;
        if (!step.statusBefore.empty()) UpdateStatus(step.statusBefore);
        RemoveFromTables(agency, step.table);
      }
    }
    if (busy_.StopAsked()) {
      Stopped(ticked, i, true);
      stopped = true;
    } else if (failures_.size() == failuresBefore) {
      UpdateStatus(choice.statusAfter);
    } else {
      // A failed choice shows its first status text behind "Failed: ".
      UpdateStatus("Failed: " + std::string(choice.statusBefore));
    }
  }
  if (!failures_.empty()) {
    ui::MessageDlg("Not every record of agency " + agency + " was removed:" + Joined(failures_), ui::mtError,
                   ui::mbOK, ui::mrOk);
  }
  succeeded = failures_.empty() && !stopped;
}

void TForm1::Stopped(const std::vector<const DeleteChoice*>& ticked, size_t next, bool started) {
  std::string notDone;
  // For ticked = [Policies, Jcki], next = 0 and started = true, notDone becomes "the rest of " +
  // Policies' caption + ", " + Jcki's caption.
  for (size_t i = next; i < ticked.size(); ++i) {
    const std::string caption = CheckBox(ticked[i]->checkBoxName)->Caption();
    notDone += (i == next ? "" : ", ") + std::string(i == next && started ? "the rest of " : "") + caption;
  }
  std::string done = FormatCount(recordsDeleted_) + " records";
  // Rows are counted in the message only when the SQL Tables box is ticked.
  if (CheckBox(kSqlTablesBox)->Checked()) done += " and " + FormatCount(rowsDeleted_) + " rows";
  UpdateStatus("Stopped: " + done + " deleted" + (notDone.empty() ? "" : "; not done: " + notDone));
}

void TForm1::RunRoutine(Routine routine, const std::string& agency, std::string_view kind) {
  switch (routine) {
    // kNone is for choices with no record files, which may still have tables.
    case Routine::kNone: return;
    case Routine::kAp: return RemoveRecsAp(agency, kind);
    case Routine::kExtAp: return RemoveRecsExtAp(agency, kind);
    case Routine::kPol: return RemoveRecsPol(agency);
    case Routine::kMemo: return RemoveRecsMemo(agency);
    case Routine::kDiary: return RemoveRecsDiary(agency);
    case Routine::kJcki: return RemoveRecsJcki(agency);
    case Routine::kDesc: return RemoveRecsDesc(agency);
  }
}

namespace {

// ScanFiles: the files of a routine with one handle, each opened and closed in turn.
template <class Delete>
void ScanFiles(Routine routine, Delete&& deleteFrom) {
  // One handle serves every file of the routine; DeleteFromFile opens and closes each file on it
  // in turn.
  const int32_t handle = KettrelOapi();
  for (RecordFile file : RoutineFiles(routine)) deleteFrom(handle, FileSpec(file));
  btrDestroy(handle);
}

}  // namespace

void TForm1::RemoveRecsAp(const std::string& agency, std::string_view kind) {
  ScanFiles(Routine::kAp, [&](int32_t h, const RecordFileSpec& spec) { DeleteFromFile(h, spec, kind, agency); });
}

void TForm1::RemoveRecsExtAp(const std::string& agency, std::string_view kind) {
  ScanFiles(Routine::kExtAp, [&](int32_t h, const RecordFileSpec& spec) { DeleteFromFile(h, spec, kind, agency); });
}

void TForm1::RemoveRecsPol(const std::string& agency) {
  // The routines from here on pass an empty kind; only the two ap routines pass the choice's kind.
  ScanFiles(Routine::kPol, [&](int32_t h, const RecordFileSpec& spec) { DeleteFromFile(h, spec, "", agency); });
}

void TForm1::RemoveRecsMemo(const std::string& agency) {
  ScanFiles(Routine::kMemo, [&](int32_t h, const RecordFileSpec& spec) { DeleteFromFile(h, spec, "", agency); });
}

void TForm1::RemoveRecsDiary(const std::string& agency) {
  ScanFiles(Routine::kDiary, [&](int32_t h, const RecordFileSpec& spec) { DeleteFromFile(h, spec, "", agency); });
}

void TForm1::RemoveRecsJcki(const std::string& agency) {
  ScanFiles(Routine::kJcki, [&](int32_t h, const RecordFileSpec& spec) { DeleteFromFile(h, spec, "", agency); });
}

void TForm1::RemoveRecsDesc(const std::string& agency) {
  ScanFiles(Routine::kDesc, [&](int32_t h, const RecordFileSpec& spec) { DeleteFromFile(h, spec, "", agency); });
}

void TForm1::DeleteFromFile(int32_t handle, const RecordFileSpec& spec, std::string_view kind,
                            const std::string& agency) {
  const std::string path = FilePath(spec);
  const int16_t opened = btrOpen(handle, "", path.c_str(), 1, 1, 0);
  if (opened != 0) {
    // The file is skipped with a counted failure and the run goes on to the next file.
    Fail(path + ": open failed, status is " + host_calls::InterpretStatus(opened));
    return;
  }
  // The key buffer: the start key followed by zero bytes; each get-greater and
  // get-greater-or-equal writes the key of the record it read back into it.
  std::array<char, kKeyBufferLength> key{};
  // The start key is cut to the buffer, and the rest of the buffer stays zero from key{}.
  const std::string start = StartKey(spec, kind, agency).substr(0, kKeyBufferLength);
  std::copy(start.begin(), start.end(), key.begin());
  std::string buffer(static_cast<size_t>(spec.bufferLength), '\0');
  int32_t length = 0;
  // The view uses the length written back by the last read, clamped at zero.
  auto record = [&] { return std::string_view(buffer).substr(0, static_cast<size_t>(std::max(length, 0))); };
  auto read = [&](auto get) {
    // Every read first resets length to the buffer's capacity, because each call overwrites it
    // with the record's length.
    length = spec.bufferLength;
    return get();
  };

  int16_t status = read([&] { return btrGetGreater(handle, buffer.data(), &length, key.data(), spec.keyNumber, 0); });
  // keyHeld: the key buffer holds the current record's key (a get-next does not fill it).
  bool keyHeld = true;
  // The scan ends at the first record that InScope rejects, or when a read returns a nonzero
  // status.
  while (status == 0 && InScope(spec, record(), kind, agency)) {
    // Between records: what the person did meanwhile (Cancel, the window closed) is read here.
    if (busy_.Row()) break;
    if (!Deletes(spec, record(), sJckiDate)) {
      status = read([&] { return btrGetNext(handle, buffer.data(), &length, 0); });
      keyHeld = false;
      continue;
    }
    const int16_t deleted = btrDelete(handle);
    if (deleted != 0) {
      Fail(path + ": delete of [" + RecordName(spec, record()) + "] failed, status is " +
           host_calls::InterpretStatus(deleted));
      // A refused delete reads on with get-next, so the same record is not tried again forever.
      status = read([&] { return btrGetNext(handle, buffer.data(), &length, 0); });
      keyHeld = false;
      continue;
    }
    ++recordsDeleted_;
    if (keyHeld) {
      // From the deleted key itself, so the rest of a group of equal keys is not skipped.
      status = read([&] {
        return btrGetGreaterOrEqual(handle, buffer.data(), &length, key.data(), spec.keyNumber, 0);
      });
    } else {
      // The record was read by get-next: the handle's position (kept over the delete)
      // leads on to the record after it.
      status = read([&] { return btrGetNext(handle, buffer.data(), &length, 0); });
    }
  }
  // A status of 0 means the scan left through scope or a stop, and kEndOfFile is the normal end.
  // Only other statuses are failures.
  if (status != 0 && status != kEndOfFile) Fail(path + ": read failed, status is " + host_calls::InterpretStatus(status));
  btrClose(handle);
}

void TForm1::RemoveFromTables(const std::string& agency, std::string_view table) {
  // Closing first clears whatever statement the query held before.
  theQuery.Close();
  try {
    theQuery.SetDatabaseName(edtDatabase->Text());
    // The table name is quoted into the text, but the agency is bound through :agy rather than
    // pasted in.
    theQuery.SetSQL("Delete from \"" + std::string(table) + "\" where AgyCode = :agy");
    theQuery.ParamByName("agy").SetAsString(agency);
    theQuery.ExecSQL();
    // A negative RowsAffected adds nothing to the count.
    rowsDeleted_ += std::max<int64_t>(theQuery.RowsAffected(), 0);
  } catch (const std::exception& e) {
    // The SQL error is recorded against the table and the run goes on.
    Fail(std::string(table) + ": " + e.what());
  }
  // The query is closed on both the success and failure paths.
  theQuery.Close();
}

}  // namespace scarrow
