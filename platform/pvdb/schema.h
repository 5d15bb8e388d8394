// File: platform/pvdb/schema.h
// The agency database schema: every table the system uses, its columns (type, width,
// required, automatic number) and its indexes by the names the system uses. A database is
// created with all of them on first use (databases.h). Columns whose type or width is
// chosen here rather than fixed by the system carry the flag kChosen; so do the index names marked "chosen" in
// schema.cpp.
//
//   const TableDef* t = FindSchemaTable("customer");   // case-insensitive
//   TableDef chk = CheckPrintTableDef("_ABCCHKPRT2");  // the operator's temporary check table
#pragma once

#include <string_view>
#include <vector>

#include "platform/pvdb/catalog.h"

namespace platform::pvdb {

// kAgencySchemaVersion: stamped in a database once its tables are in place; raise it when a
// table or index is added here, so existing databases receive it.
inline constexpr int kAgencySchemaVersion = 1;

// AgencySchema: the permanent tables, in creation order.
const std::vector<TableDef>& AgencySchema();

// FindSchemaTable: a permanent table by name (case-insensitive), or null.
const TableDef* FindSchemaTable(std::string_view name);

// CheckPrintTableDef: the layout of an operator's temporary check table ("_" + operator +
// "CHKPRT2"), which the check printing creates through SQL: 69 columns and the unique index
// "Index1" on AutoKey.
TableDef CheckPrintTableDef(std::string_view tableName);

}  // namespace platform::pvdb
