// File: profiles/core/data_files.cpp
#include "profiles/core/data_files.h"

#include <cstdlib>
#include <exception>
#include <vector>

#include "platform/base/text.h"
#include "platform/pvdb/databases.h"
#include "platform/ui/dialogs.h"
#include "profiles/core/brand.h"
#include "profiles/core/data_lookups.h"
#include "profiles/core/data_paths.h"
#include "profiles/core/host_calls.h"

namespace profiles {

using platform::base::IntToStr;
using platform::pvdb::TPvDataSet;
using platform::pvdb::TPvField;
using platform::pvdb::TPvQuery;
using platform::pvdb::TPvTable;

TDataFiles* DataFiles = nullptr;
int OpenCount = 0;

TDataSource::TDataSource(platform::ui::TComponent* owner, std::string name, TPvDataSet* dataSet, bool enabled,
                         bool autoEdit)
    : TComponent(owner), DataSet(dataSet), Enabled(enabled), AutoEdit(autoEdit) {
  SetName(std::move(name));
}

bool TDataSource::Readable() const { return Enabled && DataSet != nullptr && DataSet->Active(); }

bool TDataSource::Browsable() const {
  return Readable() && DataSet->State() == platform::pvdb::DataSetState::kBrowse;
}

int TDataSource::FieldCount() const { return Readable() ? DataSet->FieldCount() : 0; }

std::string TDataSource::FieldName(int field) const {
  return field >= 0 && field < FieldCount() ? DataSet->Fields(field).FieldName() : std::string();
}

int TDataSource::RecordCount() const {
  if (!Readable()) return 0;
  if (!Browsable()) return 1;
  const int64_t stamp = DataSet->DataStamp();
  if (countFor_ != DataSet || countStamp_ != stamp) {
    count_ = static_cast<int>(DataSet->RecordCount());
    countStamp_ = stamp;
    countFor_ = DataSet;
  }
  return count_;
}

int TDataSource::RecNo() const {
  if (!Readable()) return -1;
  if (!Browsable()) return 0;
  return static_cast<int>(DataSet->RecNo());
}

bool TDataSource::GoToRow(int row, int64_t stamp) const {
  TPvDataSet& ds = *DataSet;
  // Stepping costs a seek a row; a jump costs a count through the rows before the target.
  constexpr int kMostSteps = 16;
  bool there = false;
  if (lastFor_ == DataSet && lastStamp_ == stamp && std::abs(row - lastRow_) <= kMostSteps && ds.GotoBookmark(lastMark_)) {
    there = true;
    for (int at = lastRow_; at < row && there; ++at) {
      ds.Next();
      there = !ds.Eof();
    }
    for (int at = lastRow_; at > row && there; --at) {
      ds.Prior();
      there = !ds.Bof();
    }
  } else {
    there = ds.MoveTo(row);
  }
  lastFor_ = there ? DataSet : nullptr;
  if (there) {
    lastStamp_ = stamp;
    lastRow_ = row;
    lastMark_ = ds.GetBookmark();
  }
  return there;
}

void TDataSource::MoveTo(int row) {
  if (!Browsable()) return;
  // Past the last row the last row becomes current, as stepping there would leave it.
  if (row <= 0) {
    DataSet->First();
  } else if (!DataSet->MoveTo(row)) {
    DataSet->Last();
  }
}

std::string TDataSource::FieldText(int row, int field) const {
  if (field < 0 || field >= FieldCount() || row < 0) return {};
  if (!Browsable()) return row == 0 ? DataSet->Fields(field).DisplayText() : std::string();
  // The current row and its flags come back after the read, also one another workstation
  // deleted meanwhile: the row a person chose stays the current one, never the row read last.
  // Its place is taken again only when the data set stands elsewhere or its rows changed.
  const int64_t stamp = DataSet->DataStamp();
  const platform::pvdb::TPvBookmark here = DataSet->GetBookmark();
  const platform::pvdb::TPvBookmark& kept = back_.mark;
  if (backFor_ != DataSet || backStamp_ != stamp || here.row != kept.row || here.bof != kept.bof ||
      here.eof != kept.eof) {
    back_ = DataSet->Place();
    backFor_ = DataSet;
    backStamp_ = stamp;
  }
  std::string text;
  if (GoToRow(row, stamp)) text = DataSet->Fields(field).DisplayText();
  DataSet->BackTo(back_);
  return text;
}

namespace {

// The phone display of the contact tables: the stored digits shown through FormatPhoneNumber.
void PhoneGetText(const TPvField& field, std::string& text, bool /*displayText*/) {
  FormatPhoneNumber(field.AsString(), text);
}

}  // namespace

TDataFiles::TDataFiles(platform::ui::TComponent* owner) : TComponent(owner) {
  SetName("DataFiles");
  profile_session.SetSessionName(kProfileSessionName);
  PvSqlSession1.SetSessionName(kSqlSessionName);

  struct TableSetup {
    TPvTable* table;
    const char* tableName;
    const char* indexName;
  };
  const TableSetup setup[] = {
      {&pvtCompany, "Company", ""},          {&InsuredTable, "Insured", "MainKey"},
      {&AgentTable, "Customer", "Index1"},   {&AgentTableLookup, "Customer", "Index1"},
      {&ContactTable, "Contact", ""},        {&tblContactPoint, "Contact", ""},
      {&pvtTypes, "StatusType", ""},         {&tblCmpContact, "CmpCont", ""},
      {&pvtRateTbl, "RateTbl", ""},          {&pvtCmpPrd, "CmpPrdView", ""},
      {&pvtZipCodes, "ZipCodesExt", ""},     {&pvtZipCodes2, "ZipCodesExt", ""},
      {&pvtSourceTable, "SubClass", ""},     {&pvtDestTable, "SubClass", ""},
      {&pvtPrd, "Producer", ""},             {&pvtCounty, "County", ""},
      {&tblUserCode, "UserCodes", ""},       {&pvtAttachTags, "AttachTags", ""},
      {&pvtBank, "Bank", ""},                {&pvtDepartment, "Department", ""},
      {&pvtTransaction, "Trans", ""},        {&pvtClass, "ClassTypes", ""},
      {&pvtGLTable, "GLCodes", ""},          {&pvtAgency, "Agency", ""},
      {&pvtVendor, "Vendor", ""},            {&tblDriverPoint, "Driver2", ""},
  };
  for (const TableSetup& s : setup) {
    s.table->SetDatabaseName(kTableDesignDatabase);
    s.table->SetSessionName(kProfileSessionName);
    s.table->SetTableName(s.tableName);
    s.table->SetIndexName(s.indexName);
    tables_.push_back(s.table);
  }

  for (TPvQuery* q : {&theQuery, &pqPoint, &pvSubCmp}) {
    q->SetDatabaseName(kQueryDesignDatabase);
    q->SetSessionName(kSqlSessionName);
    queries_.push_back(q);
  }
  // A design-time sample; the company screen replaces it before use.
  pvSubCmp.SetSQL("Select * from Company where AgyCode='95' and  MyParentCmp='AET'");

  dsInsured = new TDataSource(this, "dsInsured", &InsuredTable, /*enabled=*/false);
  dsAgent = new TDataSource(this, "dsAgent", &AgentTable);
  dsContact = new TDataSource(this, "dsContact", &ContactTable, /*enabled=*/false);
  dsTypes = new TDataSource(this, "dsTypes", &pvtTypes, /*enabled=*/true, /*autoEdit=*/false);
  dsCmpContact = new TDataSource(this, "dsCmpContact", &tblCmpContact);
  dsCmpPrd = new TDataSource(this, "dsCmpPrd", &pvtCmpPrd);
  dsSubCmpList = new TDataSource(this, "dsSubCmpList", &pvSubCmp);
  dataSources_ = {dsInsured, dsAgent, dsContact, dsTypes, dsCmpContact, dsCmpPrd, dsSubCmpList};

  for (TPvTable* t : {&ContactTable, &tblCmpContact}) {
    for (const char* phone : {"Phone1", "Phone2", "Phone3", "Phone4"}) t->SetOnGetText(phone, PhoneGetText);
  }

  DataModuleCreate();
}

TDataFiles::~TDataFiles() {
  // A module freed with its owning screen, rather than through FreeDataFiles, leaves no
  // dangling reference behind.
  if (DataFiles == this) {
    DataFiles = nullptr;
    OpenCount = 0;
  }
  DestroyComponents();
}

void TDataFiles::DataModuleCreate() {
  InitRiskPath();
  // A module on a database that cannot be found would only fail at every table: it is not made.
  (void)platform::pvdb::DatabaseHostFile(riskdb);
  profile_session.SetActive(false);
  PvSqlSession1.SetActive(false);
  profile_session.SetServerName(dserver);
  PvSqlSession1.SetServerName(dserver);
}

bool TDataFiles::fOpenDatabase() {
  host_calls::WriteDebugLog("fOpenDatabase");
  PvSqlSession1.SetActive(true);
  profile_session.SetActive(true);
  host_calls::WriteDebugLog("Exit fOpenDatabase");
  return false;
}

bool TDataFiles::fLocateUpperPFRec(std::string_view cmpCode, double amount) {
  pvtRateTbl.SetIndexName("index_1");
  pvtRateTbl.FindNearest({host_calls::GetCurrentAgency(), std::string(cmpCode), amount});
  return !pvtRateTbl.Eof();
}

bool InitDataFiles(platform::ui::TComponent* owner) {
  host_calls::WriteDebugLog("InitDataFiles OpenCount = " + IntToStr(OpenCount));
  if (DataFiles != nullptr) {
    ++OpenCount;
  } else {
    TDataFiles* module = nullptr;
    try {
      module = new TDataFiles(owner);
    } catch (const std::exception& e) {
      host_calls::WriteDebugLog("InitDataFiles: " + std::string(e.what()));
      host_calls::LogError("Unable to create data module: " + std::string(e.what()), 76);
      module = nullptr;
    }
    if (module != nullptr) {
      DataFiles = module;
      OpenCount = 1;
      InitRiskPath();
      // The brand's copyright line and web address are settings: read them with the paths.
      LoadBrandTexts();
      DataFiles->fOpenDatabase();
      DataFiles->profile_session.SetActive(true);
    } else {
      platform::ui::ShowMessage("Unable to create data module");
    }
  }
  host_calls::WriteDebugLog("Exiting InitDataFiles OpenCount = " + IntToStr(OpenCount));
  return DataFiles != nullptr;
}

bool FreeDataFiles() {
  host_calls::WriteDebugLog("OpenCount = " + IntToStr(OpenCount));
  --OpenCount;
  if (OpenCount < 1 && DataFiles != nullptr) {
    TDataFiles* module = DataFiles;
    for (TPvTable* t : module->Tables()) t->Close();
    for (TPvQuery* q : module->Queries()) q->Close();
    for (TDataSource* ds : module->DataSources()) ds->Enabled = false;
    module->profile_session.SetActive(false);
    DataFiles = nullptr;
    delete module;
    OpenCount = 0;
  }
  host_calls::WriteDebugLog("Exiting FreeDataFiles OpenCount = " + IntToStr(OpenCount));
  return true;
}

namespace {

// ReportTableException: the message box and error-log line of a failed open or close.
void ReportTableException(const std::exception& e, const TPvTable& table, std::string_view name) {
  const std::string text = "Exception: " + std::string(e.what()) + " " + std::string(name) + " (table " +
                           table.Name() + ") in [" + riskdb + "]";
  platform::ui::ShowMessage(text);
  host_calls::LogError(text, 76);
}

}  // namespace

bool PVTableOpen(TPvTable& table, std::string_view name) {
  if (DataFiles == nullptr) {
    if (!InitDataFiles(nullptr)) return false;
    ++OpenCount;
  }
  if (riskdb.empty()) riskdb = host_calls::GetOrlfilePath("riskdb");
  try {
    table.SetFilter("");
    table.SetFiltered(false);
    // The database can be named again only while it is unchanged or the table is closed, as
    // with the original components; a different database on an open table is an exception.
    if (table.DatabaseName() != riskdb) table.SetDatabaseName(riskdb);
    table.SetSessionName(kProfileSessionName);
    if (!table.Active()) table.Open();
  } catch (const std::exception& e) {
    ReportTableException(e, table, name);
    return false;
  }
  return true;
}

bool PVTableClose(TPvTable& table, std::string_view name) {
  try {
    table.Close();
  } catch (const std::exception& e) {
    ReportTableException(e, table, name);
    return false;
  }
  return true;
}

void OpenModuleTable(TPvTable& table) {
  if (table.Active()) return;
  table.SetDatabaseName(riskdb);
  table.Open();
}

}  // namespace profiles
