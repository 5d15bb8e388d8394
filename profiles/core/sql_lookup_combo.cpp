/*
 * Implements the SQL lookup combo. SetQueryProfileType takes the table, fields, search code and
 * number length from a fixed per-kind table, and LoadComboList builds a parameterised SELECT from
 * these parts: the agency clause, the screen's own filter, any typed text, the inactive-account
 * rules and a linked main combo's value. The query component is shared, so LoadComboList and
 * GetAcutalName save its previous SQL and put it back afterwards. Items, Values and Names run
 * parallel: Values holds raw numbers, Names and Items the shown texts. Until a load, SetIndexTo
 * shows one item named by GetAcutalName; entering, dropping down, navigation keys or a search load
 * the full list, and with DoPartialLoad each typed character narrows it.
 */
#include "profiles/core/sql_lookup_combo.h"

#include <array>

#include "platform/base/errors.h"
#include "platform/base/text.h"
#include "platform/pvdb/errors.h"
#include "platform/ui/menus.h"
#include "profiles/core/host_calls.h"
#include "profiles/core/zip_state.h"

namespace profiles {

using platform::base::AnsiLowerCase;
using platform::base::AnsiUpperCase;
using platform::base::IntToStr;
using platform::base::Trim;
using platform::ui::TComponent;
using platform::ui::TOperation;

namespace {

// One row per tpqComboTypes value, indexed by the enum's number, so the rows must stay in the
// enum's order; mainField is the column compared with a main combo's value.
struct KindInfo {
  const char* table;
  const char* numberField;
  const char* nameField;
  const char* mainField;
  const char* searchCode;
  int length;
  const char* name;
  const char* plural;
};

// The kinds' tables, fields, search codes, default number lengths and names.
constexpr std::array<KindInfo, 15> kKinds = {{
    {"", "", "", "", "000", 6, "", ""},
    {"Customer", "Number", "Name", "", "001", 6, "Client", "Clients"},
    {"Producer", "Number", "Name", "", "002", 3, "Producer", "Producers"},
    {"Company", "Number", "Name", "", "003C", 3, "Company", "Companies"},
    {"Trans", "Number", "Name", "", "007", 3, "Transaction", "Transactions"},
    {"ClassTypes", "Number", "Name", "", "006", 3, "Class", "Classes"},
    {"Bank", "Number", "Name", "", "009", 3, "Bank", "Banks"},
    {"Vendor", "Number", "Name", "", "003V", 3, "Vendor", "Vendors"},
    {"GLCodes", "Number", "Name", "", "008", 4, "General Ledger", "General Ledgers"},
    {"Department", "Number", "Name", "", "005", 2, "Department", "Departments"},
    {"", "", "", "", "000", 0, "", ""},
    {"Insured", "Number", "Name", "CltNum", "000", 6, "Insured", "Insureds"},
    {"Contact", "Number", "Name", "CltNum", "000", 6, "Contact", "Contacts"},
    {"Agency", "AgyCode", "AgencyName", "", "004", 2, "Agency", "Agencies"},
    {"Contact", "Number", "Name", "CltNum", "000", 6, "Contact", "Contacts"},
}};

// at() throws std::out_of_range for a kind past the fifteen rows; tpqBank (6), for example, gives
// table "Bank" with length 3.
const KindInfo& InfoOf(tpqComboTypes kind) { return kKinds.at(kind); }

// Only table and field names pass through here, as quoted identifiers; values go into statements
// as bound parameters.
std::string Quoted(std::string_view identifier) { return "\"" + std::string(identifier) + "\""; }

// Joined: the conditions that are not empty, joined by AND.
std::string Joined(const std::vector<std::string>& parts) {
  std::string out;
  for (const auto& p : parts) {
    if (p.empty()) continue;
    if (!out.empty()) out += " AND ";
    out += p;
  }
  return out;
}

// Case-insensitive, because both sides are upper-cased; an empty part matches any text.
bool Contains(std::string_view text, std::string_view part) {
  return AnsiUpperCase(text).find(AnsiUpperCase(part)) != std::string::npos;
}

// The kinds that get "InactiveAcct" = 0 when FilterInactive is set; tpqClient is handled on its
// own with ActiveStatus.
bool FiltersInactiveAccounts(tpqComboTypes kind) {
  switch (kind) {
    case tpqCustom:
    case tpqProducer:
    case tpqCompany:
    case tpqBank:
    case tpqVendor:
    case tpqCltContact:
    case tpqCltContactPorA: return true;
    default: return false;
  }
}

// Only ASCII letters, digits and space extend the typed search; any other key leaves the list as
// it is.
bool IsTypeAheadKey(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ';
}

using Params = std::vector<std::pair<std::string, std::string>>;

}  // namespace

// A FieldLen of 0 or above 12 is replaced by the default length of the starting kind, tpqCustom.
TKivPVSQLCombobox::TKivPVSQLCombobox(TComponent* owner) : TFamilyControl(owner) {
  ControlDebugLog("fListLoaded set to false");
  if (FieldLen == 0 || FieldLen > 12) FieldLen = InfoOf(kind_).length;
}

// Drops the main combo's back link to this control, so the main no longer points at a destroyed
// sub-GL combo.
TKivPVSQLCombobox::~TKivPVSQLCombobox() {
  if (mainCombo_ && mainCombo_->subGLCombo_ == this) mainCombo_->subGLCombo_ = nullptr;
}

// The setters' FreeNotification calls make linked combos report their removal here, and the
// matching link is cleared.
void TKivPVSQLCombobox::Notification(TComponent* component, TOperation operation) {
  TFamilyControl::Notification(component, operation);
  if (operation != TOperation::opRemove) return;
  if (component == mainCombo_) mainCombo_ = nullptr;
  if (component == subGLCombo_) subGLCombo_ = nullptr;
}

// A combo cannot be its own main; passing itself or nullptr unlinks.
void TKivPVSQLCombobox::SetTblMainComboBox(TKivPVSQLCombobox* main) {
  mainCombo_ = main == this ? nullptr : main;
  if (mainCombo_) FreeNotification(mainCombo_);
}

// A combo that is already this one's main is refused and the previous sub link stays; passing
// itself unlinks.
void TKivPVSQLCombobox::SetTblSubGLComboBox(TKivPVSQLCombobox* sub) {
  if (sub && sub == mainCombo_) return;
  subGLCombo_ = sub == this ? nullptr : sub;
  if (subGLCombo_) FreeNotification(subGLCombo_);
}

// The list is cleared first so items from the old table don't survive. tpqCustom keeps the table
// and field names the screen set, but still takes search code "000", length 6 and empty names from
// its row.
void TKivPVSQLCombobox::SetQueryProfileType(tpqComboTypes kind) {
  kind_ = kind;
  ClearListLoaded();
  const KindInfo& info = InfoOf(kind);
  searchCode_ = info.searchCode;
  FieldLen = info.length;
  kindName_ = info.name;
  kindNamePlural_ = info.plural;
  if (kind != tpqCustom) {
    TblTableName = info.table;
    TblNumberField = info.numberField;
    TblNameField = info.nameField;
    TblMainGLField = info.mainField;
  }
  if (kind == tpqNone) SetEnabled(false);
  UpdateTextHint();
}

void TKivPVSQLCombobox::SetIfBlank(TIfBlank ifBlank) {
  ifBlank_ = ifBlank;
  UpdateTextHint();
}

// ValidData starts false only when blank is invalid for a real kind; any other blank meaning makes
// an empty value valid.
void TKivPVSQLCombobox::UpdateTextHint() {
  if (kind_ == tpqNone) {
    textHint_.clear();
  } else {
    BlankMeaning(ifBlank_, kindName_, kindNamePlural_, textHint_);
  }
  validData_ = !(ifBlank_ == ibBlankIsInvalid && kind_ != tpqNone);
}

// The agency list itself is not limited by agency; every other kind gets "AgyCode" = :agy, bound
// by its callers from ListAgencyOrContext.
std::string TKivPVSQLCombobox::AgencyCondition() const {
  return kind_ == tpqAgency ? std::string() : Quoted("AgyCode") + " = :agy";
}

// Parameters whose :name does not appear in the statement are not bound, so callers can push
// values for conditions that ended up unused.
void TKivPVSQLCombobox::RunStatement(const std::string& sql, const Params& params) {
  query_->SetSQL(sql);
  // The values of the conditions the statement kept.
  for (const auto& [name, value] : params) {
    if (sql.find(":" + name) != std::string::npos) query_->ParamByName(name).SetAsString(value);
  }
  // A query with no database name gets the default name before it opens.
  if (query_->DatabaseName().empty()) query_->SetDatabaseName("RizUzava");
  query_->Open();
}

// Three cases: typed text with the list not dropped by the down arrow matches the name (or the
// number too); search text after the down arrow matches the number only; otherwise only the agency
// or screen filter applies. For example, with DoPartialLoad and search "ab", the first case gives
// LOWER("Name") LIKE :srch with :srch bound to "%ab%".
bool TKivPVSQLCombobox::LoadComboList(std::string_view search) {
  if (!query_) return false;
  const std::string previousSql = query_->SQL();
  const std::string previousFilter = TblFilter;
  ControlDebugLog("Flags: fHitDownArrow = " + BoolToTrueFalse(hitDownArrow_) +
                  " fDoIncremental = " + BoolToTrueFalse(DoPartialLoad));
  ControlDebugLog("Text = " + Text());

  const std::string agency = AgencyCondition();
  // In the search cases the screen's filter replaces the agency clause; in the plain case it is
  // joined with it only when TblAddAgyToCustomFilter is set.
  const std::string own = Trim(TblFilter).empty() ? std::string() : "(" + TblFilter + ")";
  const std::string number = Quoted(TblNumberField);
  const std::string name = Quoted(TblNameField);
  Params params;
  if (!agency.empty()) params.emplace_back("agy", ListAgencyOrContext());
  // Lower-casing both the pattern and the column makes the LIKE match case-insensitive.
  const std::string like = "%" + AnsiLowerCase(search) + "%";

  std::string condition;
  if (DoPartialLoad && !hitDownArrow_ && !search.empty()) {
    const std::string match = DoPartialOnNumFld ? "(LOWER(" + number + ") LIKE :srch OR LOWER(" + name + ") LIKE :srch2)"
                                                : "LOWER(" + name + ") LIKE :srch";
    params.emplace_back("srch", like);
    if (DoPartialOnNumFld) params.emplace_back("srch2", like);
    condition = Joined({own.empty() ? agency : own, match});
  } else if (DoPartialLoad && !Trim(search).empty()) {
    params.emplace_back("srch", like);
    condition = Joined({own.empty() ? agency : own, "LOWER(" + number + ") LIKE :srch"});
  } else {
    condition = own.empty() ? agency : (TblAddAgyToCustomFilter ? Joined({agency, own}) : own);
  }
  ControlDebugLog("TblFilter = [" + condition + "]");

  std::vector<std::string> where;
  if (FilterInactive && (FiltersInactiveAccounts(kind_) || kind_ == tpqClient)) {
    if (condition.empty()) condition = agency;
  }
  where.push_back(condition);
  // Inactive accounts are left out for these kinds, and tpqCltContactPorA also leaves out contacts
  // without an email.
  if (FilterInactive && FiltersInactiveAccounts(kind_)) {
    where.push_back(Quoted("InactiveAcct") + " = 0");
    if (kind_ == tpqCltContactPorA) where.push_back(Quoted("Email") + " <> ''");
  }
  if (FilterInactive && kind_ == tpqClient) where.push_back(Quoted("ActiveStatus") + " = 'Y'");
  ControlDebugLog(std::string("Assigned(TblMainComboBox) = ") + BoolToTrueFalse(mainCombo_ != nullptr));
  // With a linked main combo that has no value, or no link field set, no statement runs: the old
  // items stay, fListLoaded becomes false and false is returned.
  if (mainCombo_) {
    const std::string mainValue = Trim(mainCombo_->GetCurValue());
    ControlDebugLog("TblMainGLField = [" + TblMainGLField + "]");
    ControlDebugLog("TblMainComboBox current value = [" + mainValue + "]");
    if (TblMainGLField.empty() || mainValue.empty()) {
      fListLoaded = false;
      ControlDebugLog("fListLoaded set to false");
      return false;
    }
    where.push_back(Quoted(TblMainGLField) + " = :main");
    params.emplace_back("main", mainCombo_->GetCurValue());
  }

  std::string sql = "Select * from " + Quoted(TblTableName);
  if (const std::string all = Joined(where); !all.empty()) sql += " where " + all;
  std::vector<std::string> order;
  // Rows are ordered by agency first only when no screen filter is set. With no filter,
  // ShowCombined set and fSortByNameOnCombine clear, this gives order by "AgyCode", "Number".
  if (Trim(TblFilter).empty()) order.push_back(Quoted("AgyCode"));
  order.push_back(((ShowCombined && !fSortByNameOnCombine) || DoPartialOnNumFld) ? number : name);
  sql += " order by " + order.front() + (order.size() > 1 ? ", " + order.back() : std::string());
  ControlDebugLog("SQL for " + Name() + "= [" + sql + "]");
  ControlDebugLog("sAltKey = [" + TblAltKey + "]");

  // A refused statement is logged, the query's previous SQL is put back, and the items stay as
  // they were.
  try {
    RunStatement(sql, params);
  } catch (const platform::pvdb::EPvDatabaseError& e) {
    host_calls::LogError(std::string("SQL for ") + Name() + " refused: " + e.what());
    query_->SetSQL(previousSql);
    return false;
  }
  ControlDebugLog(std::string("TblPvQuery active = ") + BoolToTrueFalse(query_->Active()));
  // The items are rebuilt from the new rows: Names is filled by fGetProfileList and then copied
  // into Items.
  Clear();
  Names.clear();
  fGetProfileList();
  Items = Names;
  // The shared query and TblFilter get their previous values back for the other users of the
  // query.
  query_->SetSQL(previousSql);
  TblFilter = previousFilter;
  // fListLoaded becomes true only when rows came back; an empty result leaves it as it was.
  if (!Items.empty()) {
    fListLoaded = true;
    ControlDebugLog("fListLoaded set to true");
  }
  return true;
}

// A contact with Title "Owner" gets " - Owner"; a primary-or-accounting contact gets its role,
// such as " - Primary/Accounting" when both flags are set; every other kind gets nothing.
std::string TKivPVSQLCombobox::SuffixOf(platform::pvdb::TPvDataSet& row) const {
  if (kind_ == tpqCltContact) {
    const std::string title = Trim(row.FieldByName("Title").AsString());
    return title.empty() ? std::string() : " - " + title;
  }
  if (kind_ == tpqCltContactPorA) {
    const bool primary = row.FieldByName("IsPrimary").AsBoolean();
    const bool accounting = row.FieldByName("IsAccounting").AsBoolean();
    if (primary && accounting) return " - Primary/Accounting";
    if (primary) return " - Primary Contact";
    if (accounting) return " - Accounting Contact";
  }
  return {};
}

// Walks the open query from the first row. Values keeps the untrimmed number while the shown text
// uses it trimmed: number "  7" and name "First Bank " with ShowCombined give "7: First Bank".
void TKivPVSQLCombobox::fGetProfileList() {
  ControlDebugLog("Get Filter [" + query_->SQL() + "]");
  try {
    query_->First();
    ControlDebugLog("EOF value after getfirst = " + BoolToTrueFalse(query_->Eof()));
    for (; !query_->Eof(); query_->Next()) {
      const std::string number = query_->FieldByName(TblNumberField).AsString();
      const std::string name = Trim(query_->FieldByName(TblNameField).AsString());
      std::string shown = ShowCombined ? Trim(number) + ": " + name : name;
      shown += SuffixOf(*query_);
      Values.push_back(number);
      Names.push_back(shown);
      ControlDebugLog("[" + query_->Name() + "." + TblNumberField + "] Added [" + number + "]");
      ControlDebugLog("Add List Item: [" + IntToStr(static_cast<int64_t>(Names.size()) - 1) + "] " + shown);
    }
  } catch (const platform::pvdb::EPvDatabaseError&) {
    // A row that cannot be read ends the list.
  } catch (const platform::base::EConvertError&) {
  }
}

// A screen filter, when set, replaces both the agency and the main-combo conditions; the number
// condition is always added.
std::string TKivPVSQLCombobox::GetAcutalName(std::string_view number) {
  std::string name = "Not Found";
  if (!query_) return name;
  const std::string previousSql = query_->SQL();
  Params params;
  std::string condition;
  if (!Trim(TblFilter).empty()) {
    condition = "(" + TblFilter + ")";
  } else {
    condition = AgencyCondition();
    if (!condition.empty()) params.emplace_back("agy", ListAgencyOrContext());
    if (mainCombo_ && !TblMainGLField.empty() && !Trim(mainCombo_->GetCurValue()).empty()) {
      condition = Joined({condition, Quoted(TblMainGLField) + " = :main"});
      params.emplace_back("main", mainCombo_->GetCurValue());
    }
  }
  condition = Joined({condition, Quoted(TblNumberField) + " = :num"});
  // The number is trimmed and left-padded to FieldLen before it is bound, so "7" with FieldLen 3
  // matches a record stored as "  7".
  params.emplace_back("num", host_calls::LeftPad(Trim(number), FieldLen));
  const std::string sql = "Select * from " + Quoted(TblTableName) + " where " + condition;
  ControlDebugLog("Filter for " + Name() + "=" + sql);
  bool found = false;
  try {
    RunStatement(sql, params);
    query_->First();
    if (!query_->Eof()) {
      name = query_->FieldByName(TblNameField).AsString() + SuffixOf(*query_);
      found = true;
    }
  } catch (const platform::pvdb::EPvDatabaseError& e) {
    host_calls::LogError(std::string("SQL for ") + Name() + " refused: " + e.what());
  }
  // The previous SQL is put back even after a refused statement.
  query_->SetSQL(previousSql);
  // Only a record that is on file, with a name, makes the value valid: "Not Found" is what
  // the field shows, not a name.
  validData_ = found && !Trim(name).empty();
  return name;
}

// Nothing stays selected first, so a number that is not in the list leaves the index at -1.
void TKivPVSQLCombobox::SetIndexTo(std::string_view number) {
  const int remembered = ItemIndex();
  SetItemIndex(-1);
  ControlDebugLog("SetIndexTo: Setting " + Name() + " to [" + std::string(number) + "]");
  const std::string wanted = Trim(number);
  if (wanted.empty() && (ifBlank_ == ibBlankIsInvalid || AllowNoSelection)) validData_ = false;
  // PreLoadList makes the first selection load the whole list, so the number is found among the
  // loaded items and not by a single lookup.
  if (!fListLoaded && PreLoadList) {
    ControlDebugLog("Loading combo from SetIndexTo");
    LoadComboList("");
  }
  if (fListLoaded) {
    sCurrentSearch.clear();
    bool matched = false;
    // Trimmed values are compared, so the stored "  7" matches a requested "7".
    for (size_t i = 0; i < Values.size() && !matched; ++i) {
      if (Trim(Values[i]) == wanted) {
        SetItemIndex(static_cast<int>(i));
        matched = true;
      }
    }
    // A number that is not in the list is not valid, as one not on file is not (a blank one
    // keeps what its blank meaning gave).
    if (matched || !wanted.empty()) validData_ = matched;
  } else {
    // A FieldLen of 0 or 11 and above falls back to the kind's default length before padding.
    if (FieldLen == 0 || FieldLen >= 11) FieldLen = InfoOf(kind_).length;
    const std::string code = TrimLookupCode ? wanted : host_calls::LeftPad(wanted, FieldLen);
    // The value shown is this number's, or none: a blank number keeps nothing of the value
    // shown before.
    Clear();
    // Values then holds only the padded code, which GetCurValue answers while nothing is selected;
    // GetAcutalName has already set ValidData.
    if (!Trim(code).empty()) {
      Values = {code};
      const std::string name = Trim(GetAcutalName(code));
      const std::string shown = ShowCombined ? wanted + ": " + name : name;
      SetText(shown);
      Items = {shown};
    }
  }
  ControlDebugLog("SetIndexTo: Setting " + Name() + " to ItemIndex " + IntToStr(ItemIndex()));
  // OnChange fires only when the index moved and the requested number differs from the resulting
  // value.
  if (ItemIndex() != remembered && std::string(number) != GetCurValue()) platform::ui::Fire(OnChange, this);
}

// With nothing selected, the unloaded one-item state still answers its number; once the list is
// loaded, no selection answers "".
std::string TKivPVSQLCombobox::GetCurValue() {
  std::string value;
  const int index = ItemIndex();
  if (index < 0) {
    if (!fListLoaded && !Values.empty()) value = Values.front();
  } else if (index < static_cast<int>(Values.size())) {
    value = Values[static_cast<size_t>(index)];
  }
  ControlDebugLog("Exit GetCurValue " + Name() + "= " + value);
  return value;
}

// Resets the loaded state and the down-arrow flag, so the next entry or drop-down loads the list
// again.
void TKivPVSQLCombobox::ClearListLoaded() {
  Clear();
  if (ifBlank_ == ibBlankIsInvalid) validData_ = false;
  Names.clear();
  SetHasChanged(false);
  fListLoaded = false;
  ControlDebugLog("fListLoaded set to false");
  hitDownArrow_ = false;
}

// The value is read before the load clears the items and then selected again; hitDownArrow_ stays
// set, which keeps DropDown from loading a second time.
void TKivPVSQLCombobox::FullLoadKeepingValue() {
  const std::string shown = Values.empty() ? std::string() : Values.front();
  const std::string current = ItemIndex() >= 0 ? GetCurValue() : shown;
  hitDownArrow_ = true;
  LoadComboList("");
  SetIndexTo(current);
}

// A disabled control, or a kind whose search code is "000", answers "" without a search. Otherwise
// the list is loaded first so SetIndexTo can select the chosen number in it.
std::string TKivPVSQLCombobox::PopupSearch(std::string_view text) {
  ControlDebugLog("PopupSearch(" + std::string(text) + ")");
  if (!Enabled() || searchCode_ == "000") return {};
  if (!fListLoaded) {
    hitDownArrow_ = true;
    LoadComboList("");
  }
  const std::string chosen = host_calls::AlphaSearch(text, searchCode_);
  if (!chosen.empty()) SetIndexTo(chosen);
  return chosen;
}

void TKivPVSQLCombobox::Change() {
  TComboBox::Change();
  MarkChanged();
  const bool empty = Trim(GetCurValue()).empty();
  blank_ = empty;
  if (empty && ifBlank_ == ibBlankIsInvalid) validData_ = false;
  // A GL combo with a linked sub combo hands the link's address to the host's SetSubGlField.
  if (kind_ == tpqGL && subGLCombo_) host_calls::Calls().SetSubGlField(this, &subGLCombo_);
}

// Without partial loading, entering loads the full list and reselects the shown value; with it,
// only SetIndexTo shows the value by lookup. A loaded partial list is reset so that typing starts
// a new search.
void TKivPVSQLCombobox::DoEnter() {
  TComboBox::DoEnter();
  if (!fListLoaded) {
    const std::string shown = Values.empty() ? std::string() : Values.front();
    if (!DoPartialLoad) {
      hitDownArrow_ = true;
      LoadComboList("");
    }
    SetIndexTo(shown);
  } else if (DoPartialLoad) {
    ResetPartial();
  }
}

void TKivPVSQLCombobox::ResetPartial() {
  sCurrentSearch.clear();
  fListLoaded = false;
  SetDroppedDown(false);
}

// A form's ListAgency takes precedence over the host's context agency.
std::string TKivPVSQLCombobox::ListAgencyOrContext() const {
  return ListAgency.empty() ? host_calls::GetChainAgy() : ListAgency;
}

// Nothing happens without a handler or with blank text. A case-insensitive match on either the
// name or the item text chooses that item.
void TKivPVSQLCombobox::CheckTypedText() {
  if (!OnNotInList && !OnMatch) return;
  const std::string typed = Text();
  if (Trim(typed).empty()) return;
  if (!fListLoaded && query_ != nullptr) {
    hitDownArrow_ = true;
    LoadComboList("");
  }
  int found = -1;
  for (size_t i = 0; i < Items.size() && found < 0; ++i) {
    const std::string& name = i < Names.size() ? Names[i] : Items[i];
    if (platform::base::SameText(name, typed) || platform::base::SameText(Items[i], typed)) found = static_cast<int>(i);
  }
  if (found >= 0) {
    SetItemIndex(found);
    platform::ui::Fire(OnMatch, this);
  } else {
    SetText(typed);  // the loaded list leaves the typed text as it was
    platform::ui::Fire(OnNotInList, this);
  }
}

void TKivPVSQLCombobox::DoExit() {
  ControlDebugLog("Inside CMExit : ItemIndex = " + IntToStr(ItemIndex()));
  // With ShowCombined the text before the colon is the number: "7: First Bank" selects "7", and
  // text without a colon selects a blank value.
  if (!ShowCombined) CheckTypedText();
  if (ShowCombined && !Text().empty()) {
    const std::string text = Text();
    const size_t colon = text.find(':');
    SetIndexTo(colon == std::string::npos ? std::string() : text.substr(0, colon));
  }
  sCurrentSearch.clear();
  ControlDebugLog("Exiting CMExit : ItemIndex = " + IntToStr(ItemIndex()));
  TComboBox::DoExit();
}

void TKivPVSQLCombobox::DropDown() {
  ControlDebugLog("DropDown: fListLoaded = " + BoolToTrueFalse(fListLoaded) +
                  " fHitDownArrow = " + BoolToTrueFalse(hitDownArrow_));
  // No load when MatchTyped drops the list to show matches, or when the down arrow has already
  // loaded it.
  if (!showingMatches_ && !hitDownArrow_ && (!fListLoaded || DoPartialLoad)) FullLoadKeepingValue();
  TComboBox::DropDown();
  ControlDebugLog("Exit DropDown: ItemIndex = " + IntToStr(ItemIndex()));
}

void TKivPVSQLCombobox::KeyDown(uint16_t& key, platform::ui::TShiftState shift) {
  using namespace platform::ui;
  ControlDebugLog("Inside Key Down : Key=" + IntToStr(key));
  // Ctrl+L opens the host's name search with empty text and swallows the key.
  if ((shift & ssCtrl) && key == 'L') {
    PopupSearch("");
    key = 0;
    return;
  }
  // Escape, Delete and Backspace clear the search and the selection unless ReadOnly; with partial
  // loading the list is also emptied, so the next character queries again.
  if (key == VK_ESCAPE || key == VK_DELETE || key == VK_BACK) {
    sCurrentSearch.clear();
    if (!ReadOnly) {
      SetItemIndex(-1);
      if (DoPartialLoad) {
        Clear();
        Names.clear();
        fListLoaded = false;
        if (ifBlank_ == ibBlankIsInvalid) validData_ = false;
      }
    }
    key = 0;
    return;
  }
  if (key == VK_RETURN || key == VK_TAB) {
    sCurrentSearch.clear();
    if (key == VK_RETURN) CheckTypedText();
    if (DoPartialLoad) SetDroppedDown(false);
    // Tab with an AdvanceTo target moves focus there and skips the base handling.
    if (key == VK_TAB && AdvanceTo()) {
      AdvanceFrom(*this, AdvanceTo());
      key = 0;
      return;
    }
  }
  const bool navigation = key == VK_PRIOR || key == VK_NEXT || key == VK_END || key == VK_HOME ||
                          key == VK_LEFT || key == VK_UP || key == VK_RIGHT || key == VK_DOWN;
  // Navigation keys need the full list when partial loading has not loaded it.
  if (DoPartialLoad && navigation && !fListLoaded) FullLoadKeepingValue();
  TComboBox::KeyDown(key, shift);
  ControlDebugLog("Exiting Key Down : ItemIndex = " + IntToStr(ItemIndex()));
}

// Non-partial lists and Enter, Tab, Escape and Backspace go to the base handling. The first typed
// character queries the database, and later characters only remove items that don't contain the
// search; the loop runs backwards so that erasing doesn't skip an index.
void TKivPVSQLCombobox::KeyPress(char& key) {
  ControlDebugLog(std::string("Text on keypressed = ") + Text());
  if (!DoPartialLoad || key == '\r' || key == '\t' || key == 27 || key == '\b') {
    TComboBox::KeyPress(key);
    return;
  }
  if (IsTypeAheadKey(key)) {
    chLastIncrementChar = key;
    sCurrentSearch += key;
    MarkChanged();
    if (sCurrentSearch.size() == 1) {
      LoadComboList(sCurrentSearch);
    } else {
      for (size_t i = Items.size(); i-- > 0;) {
        if (Contains(Items[i], sCurrentSearch)) continue;
        Items.erase(Items.begin() + static_cast<std::ptrdiff_t>(i));
        if (i < Values.size()) Values.erase(Values.begin() + static_cast<std::ptrdiff_t>(i));
        if (i < Names.size()) Names.erase(Names.begin() + static_cast<std::ptrdiff_t>(i));
      }
    }
  }
  // Apostrophe and asterisk never start a match; the key is then swallowed so the edit text is not
  // changed by it.
  if (IsPrintableChar(key) && key != '\'' && key != '*') MatchTyped();
  key = 0;
}

// An exact case-insensitive match wins over the first item that contains the search. With no
// match, the last typed character is dropped ("abz" goes back to "ab") and nothing is selected.
void TKivPVSQLCombobox::MatchTyped() {
  for (size_t i = 0; i < Items.size(); ++i) {
    if (platform::base::SameText(Items[i], sCurrentSearch)) {
      SetItemIndex(static_cast<int>(i));
      return;
    }
  }
  for (size_t i = 0; i < Items.size(); ++i) {
    if (Contains(Items[i], sCurrentSearch)) {
      SetItemIndex(static_cast<int>(i));
      // The list drops down to show the typed matches, not to load every row.
      showingMatches_ = true;
      SetDroppedDown(true);
      showingMatches_ = false;
      return;
    }
  }
  if (!sCurrentSearch.empty()) sCurrentSearch.pop_back();
  SetItemIndex(-1);
}

// The empty menu is owned by the parent, or by this control when there is none; it is shown only
// once it has items.
void TKivPVSQLCombobox::ContextPopup() {
  // An empty menu of its own keeps the system's edit menu away.
  if (!PopupMenu()) {
    TComponent* owner = Parent() ? static_cast<TComponent*>(Parent()) : this;
    SetPopupMenu(new platform::ui::TPopupMenu(owner));
  }
  if (PopupMenu()->Count() > 0) TComboBox::ContextPopup();
}

}  // namespace profiles
