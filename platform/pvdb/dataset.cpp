/*
 * Gives typed reads and writes of the current row's values and manages a dataset's field objects.
 * Each TPvField reads its slot of the owner's buffer_ by index and converts according to the
 * stored Value kind and the column type. Writes go SetValue, then StoreValue (conversion to the
 * column's form), then the owner's StoreField, which checks the state and sets modified_. Date and
 * timestamp columns store text in fixed forms written by DateToStoredText and parsed by
 * StoredTextToDate, with other text falling back to StrToDate. DropFields and BuildFields reuse
 * field objects across a close and reopen, and hooks kept by name in hooks_ reach fields built
 * later.
 */
#include "platform/pvdb/dataset.h"

#include <cmath>
#include <cstdio>

#include "platform/base/errors.h"
#include "platform/base/number_text.h"
#include "platform/base/text.h"
#include "platform/pvdb/errors.h"

namespace platform::pvdb {

using platform::base::TDateTime;

std::string DateToStoredText(TDateTime value, bool withTime) {
  const platform::base::DateParts p = platform::base::DecodeDateTime(value);
  char buf[40];
  if (withTime) {
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d.%03d", p.year, p.month, p.day, p.hour, p.minute,
                  p.second, p.msec);
  } else {
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", p.year, p.month, p.day);
  }
  return buf;
}

bool StoredTextToDate(std::string_view text, TDateTime& value) {
  // Reads exactly len digits starting at offset at, failing on short text or a non-digit.
  auto number = [&](size_t at, size_t len, int& out) {
    if (at + len > text.size()) return false;
    out = 0;
    for (size_t i = at; i < at + len; ++i) {
      if (!platform::base::IsAsciiDigit(text[i])) return false;
      out = out * 10 + (text[i] - '0');
    }
    return true;
  };
  int y = 0, m = 0, d = 0;
  // Needs four year digits, dashes at offsets 4 and 7, and at least 10 characters.
  if (!number(0, 4, y) || text.size() < 10 || text[4] != '-' || !number(5, 2, m) || text[7] != '-' ||
      !number(8, 2, d)) {
    return false;
  }
  TDateTime date = 0;
  // TryEncodeDate refuses impossible dates such as month 13.
  if (!platform::base::TryEncodeDate(y, m, d, date)) return false;
  int hh = 0, nn = 0, ss = 0, ms = 0;
  // The time part is read only with at least 19 characters and a space or 'T' at offset 10;
  // otherwise the value is midnight. The characters at offsets 13 and 16 are not checked.
  if (text.size() >= 19 && (text[10] == ' ' || text[10] == 'T')) {
    if (!number(11, 2, hh) || !number(14, 2, nn) || !number(17, 2, ss) || hh > 23 || nn > 59 || ss > 59) return false;
    if (text.size() >= 23 && text[19] == '.') number(20, 3, ms);
  }
  // The result is a fraction of a day: 12:00:00.000 gives 43200000 / 86400000 = 0.5.
  const double time = (hh * 3600000.0 + nn * 60000.0 + ss * 1000.0 + ms) / 86400000.0;
  // For a negative day number the time is subtracted: day -1 with time 0.25 gives -1.25.
  value = date >= 0 ? date + time : date - time;
  return true;
}

// The field's index selects the slot; ClearBuffer sizes the buffer from the field count.
const Value& TPvField::Current() const { return owner_.buffer_.At(static_cast<size_t>(index_)); }

bool TPvField::IsNull() const { return Current().IsNull(); }

Value TPvField::AsValue() const { return Current(); }

std::string TPvField::AsString() const {
  const Value& v = Current();
  switch (v.kind()) {
    case Value::Kind::kNull: return {};
    case Value::Kind::kInteger:
      // Integers in Boolean columns read as "True"/"False", and in other columns as decimal text.
      if (column_.type == FieldType::kBoolean) return v.integer() != 0 ? "True" : "False";
      return platform::base::IntToStr(v.integer());
    case Value::Kind::kFloat: return platform::base::FloatToStr(v.real());
    case Value::Kind::kText:
      // Date text in stored form is reformatted for display; any other text is returned unchanged.
      if (column_.type == FieldType::kDate || column_.type == FieldType::kTimestamp) {
        TDateTime d = 0;
        if (StoredTextToDate(v.text(), d)) {
          return column_.type == FieldType::kDate ? platform::base::DateToStr(d) : platform::base::DateTimeToStr(d);
        }
      }
      return v.text();
  }
  return {};
}

int64_t TPvField::AsLargeInt() const {
  const Value& v = Current();
  switch (v.kind()) {
    case Value::Kind::kNull: return 0;
    case Value::Kind::kInteger: return v.integer();
    // llround rounds halves away from zero: 2.5 gives 3 and -2.5 gives -3.
    case Value::Kind::kFloat: return static_cast<int64_t>(std::llround(v.real()));
    case Value::Kind::kText: return platform::base::StrToInt(v.text());
  }
  return 0;
}

// A plain narrowing cast, so a value outside the 32-bit range does not raise.
int32_t TPvField::AsInteger() const { return static_cast<int32_t>(AsLargeInt()); }

double TPvField::AsFloat() const {
  const Value& v = Current();
  switch (v.kind()) {
    case Value::Kind::kNull: return 0;
    case Value::Kind::kInteger: return static_cast<double>(v.integer());
    case Value::Kind::kFloat: return v.real();
    case Value::Kind::kText:
      // Date text reads as its TDateTime number, through AsDateTime.
      if (column_.type == FieldType::kDate || column_.type == FieldType::kTimestamp) return AsDateTime();
      return platform::base::StrToFloat(platform::base::Trim(v.text()));
  }
  return 0;
}

bool TPvField::AsBoolean() const {
  const Value& v = Current();
  switch (v.kind()) {
    case Value::Kind::kNull: return false;
    case Value::Kind::kInteger: return v.integer() != 0;
    case Value::Kind::kFloat: return v.real() != 0;
    case Value::Kind::kText: {
      const std::string t = platform::base::Trim(v.text());
      // Trimmed text is matched case-insensitively; anything outside both lists, such as "yes",
      // raises.
      if (platform::base::SameText(t, "True") || platform::base::SameText(t, "T") ||
          platform::base::SameText(t, "Y") || t == "1") {
        return true;
      }
      if (platform::base::SameText(t, "False") || platform::base::SameText(t, "F") ||
          platform::base::SameText(t, "N") || t == "0" || t.empty()) {
        return false;
      }
      throw platform::base::EConvertError("'" + v.text() + "' is not a valid boolean value");
    }
  }
  return false;
}

TDateTime TPvField::AsDateTime() const {
  const Value& v = Current();
  // A stored number outside the supported dates is refused here, before any date routine.
  auto checked = [&](double d) {
    if (!platform::base::IsValidDateTime(d)) {
      throw EPvDatabaseError(kPvConvertError, "'" + platform::base::FloatToStr(d) +
                                                  "' is not a valid date for field '" + column_.name + "'");
    }
    return d;
  };
  switch (v.kind()) {
    case Value::Kind::kNull: return 0;
    case Value::Kind::kInteger: return checked(static_cast<double>(v.integer()));
    case Value::Kind::kFloat: return checked(v.real());
    case Value::Kind::kText: {
      TDateTime d = 0;
      // The stored form is tried first, then StrToDate on the trimmed text.
      if (StoredTextToDate(v.text(), d)) return d;
      return platform::base::StrToDate(platform::base::Trim(v.text()));
    }
  }
  return 0;
}

// StoreValue runs before StoreField, so a conversion error is raised ahead of a kPvNotEditing
// check.
void TPvField::SetValue(const Value& value) { owner_.StoreField(index_, StoreValue(column_, value)); }

void TPvField::SetAsString(std::string_view text) {
  // Blank text makes a date field null. Other text may be in stored form or in a form StrToDate
  // accepts.
  if ((column_.type == FieldType::kDate || column_.type == FieldType::kTimestamp)) {
    const std::string t = platform::base::Trim(text);
    if (t.empty()) {
      SetValue(Value());
      return;
    }
    TDateTime d = 0;
    if (!StoredTextToDate(t, d) && !platform::base::TryStrToDate(t, d)) {
      throw EPvDatabaseError(kPvConvertError, "'" + t + "' is not a valid date for field '" + column_.name + "'");
    }
    // Going through SetAsDateTime stores the canonical form whatever form the input had.
    SetAsDateTime(d);
    return;
  }
  SetValue(Value(text));
}

void TPvField::SetAsInteger(int64_t value) { SetValue(Value(value)); }

void TPvField::SetAsFloat(double value) { SetValue(Value(value)); }

void TPvField::SetAsBoolean(bool value) {
  // Text columns get the words "True"/"False"; other columns get a Boolean Value.
  if (IsTextType(column_.type)) {
    SetValue(Value(value ? "True" : "False"));
  } else {
    SetValue(Value(value));
  }
}

void TPvField::SetAsDateTime(TDateTime value) {
  switch (column_.type) {
    case FieldType::kDate: SetValue(Value(DateToStoredText(value, false))); break;
    case FieldType::kTimestamp: SetValue(Value(DateToStoredText(value, true))); break;
    case FieldType::kFloat: SetValue(Value(value)); break;
    // Other column types receive the display form from DateTimeToStr.
    default: SetValue(Value(platform::base::DateTimeToStr(value))); break;
  }
}

void TPvField::Clear() { SetValue(Value()); }

std::string TPvField::Text() const {
  // Without a hook, Text and DisplayText both equal AsString.
  if (!OnGetText) return AsString();
  std::string text;
  OnGetText(*this, text, false);
  return text;
}

std::string TPvField::DisplayText() const {
  if (!OnGetText) return AsString();
  std::string text;
  OnGetText(*this, text, true);
  return text;
}

void TPvDataSet::RequireActive() const {
  if (state_ == DataSetState::kInactive) {
    throw EPvDatabaseError(kPvNotOpen, name_ + ": Cannot perform this operation on a closed dataset");
  }
}

TPvField& TPvDataSet::Fields(int index) {
  RequireActive();
  if (index < 0 || index >= FieldCount()) {
    throw EPvDatabaseError(kPvFieldNotFound, name_ + ": Field index " + std::to_string(index) + " out of range");
  }
  return *fields_[static_cast<size_t>(index)];
}

// No active check here: after DropFields fields_ is empty, so a closed dataset answers null. Any
// byte at or below ' ' counts as blank.
TPvField* TPvDataSet::FindField(std::string_view name) {
  // Trimmed in place: a field is looked up on every read of a row.
  std::string_view wanted = name;
  while (!wanted.empty() && static_cast<unsigned char>(wanted.front()) <= ' ') wanted.remove_prefix(1);
  while (!wanted.empty() && static_cast<unsigned char>(wanted.back()) <= ' ') wanted.remove_suffix(1);
  for (auto& f : fields_) {
    if (platform::base::SameText(f->FieldName(), wanted)) return f.get();
  }
  return nullptr;
}

TPvField& TPvDataSet::FieldByName(std::string_view name) {
  RequireActive();
  TPvField* f = FindField(name);
  // The message shows the name as given, untrimmed.
  if (!f) throw EPvDatabaseError(kPvFieldNotFound, name_ + ": Field '" + std::string(name) + "' not found");
  return *f;
}

void TPvDataSet::SetOnGetText(std::string_view fieldName, TPvField::GetTextHook hook) {
  bool replaced = false;
  // Every entry matching case-insensitively takes the new hook, and an entry is added only when
  // none matched.
  for (auto& [n, h] : hooks_) {
    if (platform::base::SameText(n, fieldName)) {
      h = hook;
      replaced = true;
    }
  }
  if (!replaced) hooks_.emplace_back(std::string(fieldName), hook);
  // Spare fields get the hook too, so a hook set while closed is in place on the fields taken back
  // at the next open.
  for (auto* list : {&fields_, &spareFields_}) {
    for (auto& f : *list) {
      if (platform::base::SameText(f->FieldName(), fieldName)) f->OnGetText = hook;
    }
  }
}

void TPvDataSet::BuildFields(const std::vector<ColumnDef>& columns) {
  // A dataset opened again on the same columns (a query run once a record) takes back the
  // fields of its last close, hooks and all, instead of making them anew.
  const auto same = [&] {
    // Reuse needs the same column count and, position by position, the same name (exact case),
    // type, width and flags.
    if (spareFields_.size() != columns.size()) return false;
    for (size_t i = 0; i < columns.size(); ++i) {
      const ColumnDef& c = spareFields_[i]->Column();
      if (c.name != columns[i].name || c.type != columns[i].type || c.width != columns[i].width ||
          c.flags != columns[i].flags) {
        return false;
      }
    }
    return true;
  };
  // Reuse happens only when no live fields exist, so BuildFields without a DropFields between
  // always rebuilds. Reused fields keep their hooks and any references handed out before the
  // close.
  if (fields_.empty() && same()) {
    fields_ = std::move(spareFields_);
    spareFields_.clear();
    ClearBuffer();
    return;
  }
  // A rebuild discards the spare fields and re-applies hooks from hooks_.
  fields_.clear();
  spareFields_.clear();
  for (size_t i = 0; i < columns.size(); ++i) {
    auto f = std::make_unique<TPvField>(*this, static_cast<int>(i), columns[i]);
    for (const auto& [n, h] : hooks_) {
      if (platform::base::SameText(n, columns[i].name)) f->OnGetText = h;
    }
    fields_.push_back(std::move(f));
  }
  ClearBuffer();
}

void TPvDataSet::DropFields() {
  // The fields are kept for BuildFields to take back, while the buffer is emptied.
  spareFields_ = std::move(fields_);
  fields_.clear();
  buffer_.Clear(0);
}

void TPvDataSet::ClearBuffer() { buffer_.Clear(fields_.size()); }

void TPvDataSet::StoreField(int index, Value value) {
  if (state_ != DataSetState::kEdit && state_ != DataSetState::kInsert) {
    throw EPvDatabaseError(kPvNotEditing, name_ + ": Dataset not in edit or insert mode");
  }
  // at() throws std::out_of_range for a bad index. modified_ is set even when the value is
  // unchanged.
  buffer_.Values().at(static_cast<size_t>(index)) = std::move(value);
  modified_ = true;
}

}  // namespace platform::pvdb
