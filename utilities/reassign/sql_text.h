// File: utilities/reassign/sql_text.h
// SQL texts of the reassignment program: every value is a bound parameter of the query;
// the log shows a statement as its text followed by its values, each written as a quoted
// literal.
//
//   q.SetSQL("Update Customer set CSR = :ToCode where AgyCode = :Agy");
//   q.ParamByName("ToCode").SetAsString("  7");
//   q.ParamByName("Agy").SetAsString("01");
//   StatementText(q);   // "Update ... :Agy with ToCode = '  7', Agy = '01'"
//
// Callers: the main form and its runs.
#pragma once

#include <string>
#include <string_view>

#include "platform/pvdb/query.h"

namespace reassign {

// SQLQuote: the value as an SQL string literal: in single quotes, a quote inside doubled.
std::string SQLQuote(std::string_view value);

// StatementText: the query's text, then " with " and each parameter as name = SQLQuote(value)
// (numbers and flags as their digits, none as ''), in the order of the text.
std::string StatementText(platform::pvdb::TPvQuery& query);

}  // namespace reassign
