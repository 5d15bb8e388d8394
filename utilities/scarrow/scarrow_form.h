// File: utilities/scarrow/scarrow_form.h
// TForm1 "Delete Agency": the delete-agency program's form. OK deletes the typed agency's
// records of the ticked kinds from the record files of the data directory and, with "SQL
// Tables" ticked, its rows from the named SQL database; Cancel closes the form. It asks for
// no confirmation.
//
// A run is all or nothing where it can be and honest where it cannot:
//   - an agency that is not two characters, neither of them blank, is refused with a message
//     before anything is opened (an empty agency would match the rows of no agency);
//   - before anything is deleted, every record file of the ticked choices must open (else
//     FatalError names the first that does not, and nothing is deleted anywhere), and with
//     "SQL Tables" the database must be found;
//   - every failure during the run (a delete, a read ending other than at the end of file,
//     an SQL statement) is counted and the run goes on; a choice with a failure shows
//     "Failed: " + its first status text, and one message at the end lists every failure,
//     a record by its key ("...\pol: delete of [01      1001] failed, status is ...");
//   - Cancel during a run (or closing the window) stops it between two records; the status
//     says what it did ("Stopped: 1,200 records deleted; not done: the rest of Polices,
//     Memos") and the form stays up. Messages run between records (TBusyRun).
// A run that was refused, failed anywhere or was stopped marks the form Failed (the
// program then ends with 1).
// The agency reaches SQL as a bound value; a record matches only on its exact 2-byte agency.
//
//   TForm1 form(nullptr);
//   UserType(form, "edtAgy", "01");
//   UserCheck(*form.CheckBox("chkPolicies"), true);
//   UserClick(form, "Button1");
//
// Callers: scarrow_main.cpp and the tests, on the user-interface thread.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/pvdb/query.h"
#include "platform/ui/busy_run.h"
#include "platform/ui/edits.h"
#include "platform/ui/forms.h"
#include "platform/ui/std_controls.h"
#include "utilities/scarrow/delete_plan.h"

namespace scarrow {

inline constexpr const char* kAgencyRefused = "The Agency Code must be two characters, neither of them blank";

class TForm1 : public platform::ui::TForm {
public:
  explicit TForm1(platform::ui::TComponent* owner);
  ~TForm1() override;

  platform::ui::TEdit* edtAgy;
  platform::ui::TEdit* edtDatabase;
  platform::ui::TEdit* edtPath;
  platform::ui::TEdit* Edit1;
  platform::ui::TGroupBox* grpOptions;
  platform::ui::TButton* Button1;
  platform::ui::TButton* Button2;
  platform::ui::TStatusBar* theStatus;
  platform::pvdb::TPvQuery theQuery{"theQuery"};
  std::string sJckiDate;  // the "Jcki Start Date" of the run

  // CheckBox: the option check box of that name (null when none).
  platform::ui::TCheckBox* CheckBox(std::string_view name) const;
  // StatusText: the status bar's text.
  std::string StatusText() const;
  // Failures: the failures of the last run, one line each ("<file or table>: <what>").
  const std::vector<std::string>& Failures() const { return failures_; }
  bool Running() const { return running_; }
  // Failed: a run of this form was refused, failed or was stopped; it stays so for the form's
  // life.
  bool Failed() const { return failed_; }

  // OK: the delete run for the agency and data directory as typed; ignored during a run.
  void Button1Click(platform::ui::TComponent* sender);
  // Cancel: closes the form (and so the program); during a run it stops the run instead.
  void Button2Click(platform::ui::TComponent* sender);

  // RemoveFromBTRVFiles: the whole run over the ticked choices, in the run's order; an agency
  // that is not two non-blank characters is refused (kAgencyRefused shown), nothing runs.
  void RemoveFromBTRVFiles(const std::string& agency);
  // UpdateStatus: the text in the status bar, then pending messages run.
  void UpdateStatus(std::string_view text);
  // RemoveFromTables: deletes the table's rows whose AgyCode equals the agency (bound).
  void RemoveFromTables(const std::string& agency, std::string_view table);

  // The record routines; each scans its files with one handle.
  void RemoveRecsAp(const std::string& agency, std::string_view kind);
  void RemoveRecsExtAp(const std::string& agency, std::string_view kind);
  void RemoveRecsPol(const std::string& agency);
  void RemoveRecsMemo(const std::string& agency);
  void RemoveRecsDiary(const std::string& agency);
  void RemoveRecsJcki(const std::string& agency);
  void RemoveRecsDesc(const std::string& agency);

private:
  void RunRoutine(Routine routine, const std::string& agency, std::string_view kind);
  // DeleteFromFile: the delete loop of one file on an open-and-close of the handle.
  void DeleteFromFile(int32_t handle, const RecordFileSpec& spec, std::string_view kind, const std::string& agency);
  // FilesOpen: true when every record file of the ticked choices opens; else FatalError for
  // the first that does not.
  bool FilesOpen();
  // DatabaseFound: true when the SQL database of the run can be reached; else a message.
  bool DatabaseFound();
  std::string FilePath(const RecordFileSpec& spec) const;
  void Fail(std::string line) { failures_.push_back(std::move(line)); }

  // Stopped: the status of a run stopped before the choice at index next of ticked (or in it,
  // when started).
  void Stopped(const std::vector<const DeleteChoice*>& ticked, size_t next, bool started);

  std::string dataPath_;
  platform::ui::TBusyRun busy_{*this};
  bool running_ = false;
  bool failed_ = false;
  int64_t recordsDeleted_ = 0;
  int64_t rowsDeleted_ = 0;
  std::vector<std::string> failures_;
};

}  // namespace scarrow
