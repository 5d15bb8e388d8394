// File: profiles/core/data_files.h
// TDataFiles: the shared data module of the profile library. It holds the session of the
// profile tables ("theProSession") and the session of the SQL queries ("theQSession"), one
// table component per profile table, the queries of the lookups and copy screens and the data
// sources the screens' grids bind to. One module serves every screen: the first user creates
// it and the last frees it, through the open count.
//
//   profiles::InitDataFiles(this);                         // a screen's creation
//   if (profiles::PVTableOpen(profiles::DataFiles->pvtBank, "Bank Table")) { ... }
//   profiles::FreeDataFiles();                              // the screen closes
//
// Who may call it: the profile library's screens, lookups and exports, on the host's calling
// thread (nothing here is locked).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/pvdb/query.h"
#include "platform/pvdb/session.h"
#include "platform/pvdb/table.h"
#include "platform/ui/component.h"
#include "platform/ui/db_grid.h"

namespace profiles {

// TDataSource: what a screen's grid or data-aware control is bound to: a data set, the
// enabled switch and the automatic-edit switch. A grid takes it as its cursor
// (grid->DataSource = DataFiles->dsTypes): it shows the rows of the data set while the data
// set is open and the source enabled, reading them by moving the data set and back (in browse
// state; while a row is edited or inserted only the current row is shown): the current row
// stays the current one, also when another workstation deleted it meanwhile; moving in the
// grid moves the data set.
class TDataSource : public platform::ui::TComponent, public platform::ui::GridCursor {
public:
  TDataSource(platform::ui::TComponent* owner, std::string name, platform::pvdb::TPvDataSet* dataSet,
              bool enabled = true, bool autoEdit = true);
  std::string ClassName() const override { return "TDataSource"; }

  platform::pvdb::TPvDataSet* DataSet = nullptr;
  bool Enabled = true;
  bool AutoEdit = true;

  // GridCursor.
  int FieldCount() const override;
  std::string FieldName(int field) const override;
  int RecordCount() const override;
  int RecNo() const override;
  void MoveTo(int row) override;
  std::string FieldText(int row, int field) const override;

private:
  // Readable: open and enabled. Browsable: also in browse state, so rows can be read by moving.
  bool Readable() const;
  bool Browsable() const;
  // GoToRow: makes the row counted from the first current; false when there is none. It
  // steps from the row read last while the data set's stamp (stamp, as now) says the rows are
  // unchanged, so a grid reading row after row costs a step per row.
  bool GoToRow(int row, int64_t stamp) const;

  // The row count, and the row read last and its place, while the data set's stamp stays
  // (a grid asks for the count at every cell).
  mutable const platform::pvdb::TPvDataSet* countFor_ = nullptr;  // null: no count kept
  mutable int64_t countStamp_ = 0;
  mutable int count_ = 0;
  mutable const platform::pvdb::TPvDataSet* lastFor_ = nullptr;  // null: no row kept
  mutable int64_t lastStamp_ = 0;
  mutable int lastRow_ = 0;
  mutable platform::pvdb::TPvBookmark lastMark_;
  // The current row's place, which a read goes back to, while the data set stands on it and
  // its stamp stays.
  mutable const platform::pvdb::TPvDataSet* backFor_ = nullptr;  // null: no place kept
  mutable int64_t backStamp_ = 0;
  mutable platform::pvdb::TPvPlace back_;
};

// Design-time database names of the tables and of the queries.
inline constexpr std::string_view kTableDesignDatabase = "RIZUZAVA";
inline constexpr std::string_view kQueryDesignDatabase = "RizUzava";
inline constexpr std::string_view kProfileSessionName = "theProSession";
inline constexpr std::string_view kSqlSessionName = "theQSession";

class TDataFiles : public platform::ui::TComponent {
public:
  // The constructor runs the module's creation handler (DataModuleCreate).
  explicit TDataFiles(platform::ui::TComponent* owner);
  ~TDataFiles() override;
  std::string ClassName() const override { return "TDataFiles"; }

  // fOpenDatabase: makes the SQL session active, then the profile session; answers False.
  bool fOpenDatabase();
  // fLocateUpperPFRec: on pvtRateTbl (index "index_1"), the nearest row at or after (current
  // agency, cmpCode, amount); True unless that leaves the table at its end.
  bool fLocateUpperPFRec(std::string_view cmpCode, double amount);

  // Every table and query of the module, in declaration order.
  const std::vector<platform::pvdb::TPvTable*>& Tables() const { return tables_; }
  const std::vector<platform::pvdb::TPvQuery*>& Queries() const { return queries_; }
  const std::vector<TDataSource*>& DataSources() const { return dataSources_; }

  // Sessions.
  platform::pvdb::TPvSession profile_session;
  platform::pvdb::TPvSqlSession PvSqlSession1;

  // Tables.
  platform::pvdb::TPvTable pvtCompany{"pvtCompany"};
  platform::pvdb::TPvTable InsuredTable{"InsuredTable"};
  platform::pvdb::TPvTable AgentTable{"AgentTable"};
  platform::pvdb::TPvTable AgentTableLookup{"AgentTableLookup"};
  platform::pvdb::TPvTable ContactTable{"ContactTable"};
  platform::pvdb::TPvTable tblContactPoint{"tblContactPoint"};
  platform::pvdb::TPvTable pvtTypes{"pvtTypes"};
  platform::pvdb::TPvTable tblCmpContact{"tblCmpContact"};
  platform::pvdb::TPvTable pvtRateTbl{"pvtRateTbl"};
  platform::pvdb::TPvTable pvtCmpPrd{"pvtCmpPrd"};
  platform::pvdb::TPvTable pvtZipCodes{"pvtZipCodes"};
  platform::pvdb::TPvTable pvtZipCodes2{"pvtZipCodes2"};
  platform::pvdb::TPvTable pvtSourceTable{"pvtSourceTable"};
  platform::pvdb::TPvTable pvtDestTable{"pvtDestTable"};
  platform::pvdb::TPvTable pvtPrd{"pvtPrd"};
  platform::pvdb::TPvTable pvtCounty{"pvtCounty"};
  platform::pvdb::TPvTable tblUserCode{"tblUserCode"};
  platform::pvdb::TPvTable pvtAttachTags{"pvtAttachTags"};
  platform::pvdb::TPvTable pvtBank{"pvtBank"};
  platform::pvdb::TPvTable pvtDepartment{"pvtDepartment"};
  platform::pvdb::TPvTable pvtTransaction{"pvtTransaction"};
  platform::pvdb::TPvTable pvtClass{"pvtClass"};
  platform::pvdb::TPvTable pvtGLTable{"pvtGLTable"};
  platform::pvdb::TPvTable pvtAgency{"pvtAgency"};
  platform::pvdb::TPvTable pvtVendor{"pvtVendor"};
  platform::pvdb::TPvTable tblDriverPoint{"tblDriverPoint"};

  // Queries (session "theQSession"; their users set the database to sqlname before use).
  platform::pvdb::TPvQuery theQuery{"theQuery"};
  platform::pvdb::TPvQuery pqPoint{"pqPoint"};
  platform::pvdb::TPvQuery pvSubCmp{"pvSubCmp"};

  // Data sources (owned by the module).
  TDataSource* dsInsured;
  TDataSource* dsAgent;
  TDataSource* dsContact;
  TDataSource* dsTypes;
  TDataSource* dsCmpContact;
  TDataSource* dsCmpPrd;
  TDataSource* dsSubCmpList;

private:
  void DataModuleCreate();

  std::vector<platform::pvdb::TPvTable*> tables_;
  std::vector<platform::pvdb::TPvQuery*> queries_;
  std::vector<TDataSource*> dataSources_;
};

// The one module (null when none exists) and its open count.
extern TDataFiles* DataFiles;
extern int OpenCount;

// InitDataFiles: acquires the module for one user (creating it with the given owner when none
// exists). False when no module could be made (the risk database is unknown, say): the person
// was told "Unable to create data module", the cause is in the error log, nothing is acquired
// and the caller must not go on (nor call FreeDataFiles for it).
[[nodiscard]] bool InitDataFiles(platform::ui::TComponent* owner);
// FreeDataFiles: releases one acquisition; below 1 the module's tables and queries are
// closed, its data sources disabled, the profile session made inactive and the module freed.
// Always True.
bool FreeDataFiles();

// PVTableOpen: opens a table of the module (or a screen's own table) on the risk database
// with the module's session, creating the module first when none exists (then with a count of
// 2). An open table only has its filter cleared and filtering switched off. An exception while
// opening is shown and logged naming `name`, and gives False.
bool PVTableOpen(platform::pvdb::TPvTable& table, std::string_view name);
// PVTableClose: closes the table; an exception is shown and logged as above and gives False.
bool PVTableClose(platform::pvdb::TPvTable& table, std::string_view name);

// OpenModuleTable: opens a table of the module on the risk database unless it is open
// (the lookups' plain open, without PVTableOpen's filter reset).
void OpenModuleTable(platform::pvdb::TPvTable& table);

}  // namespace profiles
