// File: utilities/reassign/sql_text.cpp
#include "utilities/reassign/sql_text.h"

#include "platform/base/number_text.h"
#include "platform/base/text.h"

namespace reassign {

using platform::pvdb::Value;

// AnsiQuotedStr with a single quote does the work: "" gives '' and O'Neil's gives 'O''Neil''s'.
std::string SQLQuote(std::string_view value) { return platform::base::AnsiQuotedStr(value, '\''); }

namespace {

// Integers and floats go through the platform's number text. A null value, or a kind outside the
// switch, falls to "", which StatementText then shows as ''.
std::string ValueText(const Value& value) {
  switch (value.kind()) {
    case Value::Kind::kText: return value.text();
    case Value::Kind::kInteger: return platform::base::IntToStr(value.integer());
    case Value::Kind::kFloat: return platform::base::FloatToStr(value.real());
    case Value::Kind::kNull: break;
  }
  return "";
}

}  // namespace

// Parameters go in index order, with " with " before the first and ", " before each later one, so
// a query without parameters gives back its SQL unchanged.
std::string StatementText(platform::pvdb::TPvQuery& query) {
  std::string text = query.SQL();
  for (int i = 0; i < query.ParamCount(); ++i) {
    platform::pvdb::TPvParam& param = query.Params(i);
    text += (i == 0 ? " with " : ", ") + param.Name() + " = " + SQLQuote(ValueText(param.AsValue()));
  }
  return text;
}

}  // namespace reassign
