// File: profiles/core/sql_lookup_combo.h
// TKivPVSQLCombobox: a drop-down list of the records of one table of the agency's SQL
// database. Each item shows a record's name (or "number: name" with ShowCombined); the
// control's value is the selected record's number (GetCurValue). The list comes from a
// query component (the screens pass the data module's theQuery), restricted to the host's
// current agency (pkm_cb GetChainAgy, or the agency a form names in ListAgency); every value that enters the statement (agency, main
// combo value, number, typed text) is a bound parameter, never SQL text.
//
// Until the list is loaded the control shows one item, the current value, named by
// GetAcutalName; entering it, dropping it down or a search loads the whole list; with
// DoPartialLoad, typing filters the list by name as the operator types.
//
//   auto* cbBank = new TKivPVSQLCombobox(form);  cbBank->SetParent(form);
//   cbBank->SetTblPVQuery(&dataFiles.theQuery);
//   cbBank->SetQueryProfileType(tpqBank);
//   cbBank->SetIndexTo("7");                 // shows "First Bank" without loading the list
//   std::string bank = cbBank->GetCurValue(); // "  7"
//
// Callers: the agent profile, vendor and attachment-tag screens, on the user-interface
// thread, with the host calls bound (host_calls.h).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/pvdb/query.h"
#include "profiles/core/ap_number.h"
#include "profiles/core/auto_advance.h"

namespace profiles {

// tpqComboTypes: the kinds of list (one byte).
enum tpqComboTypes : uint8_t {
  tpqCustom,
  tpqClient,
  tpqProducer,
  tpqCompany,
  tpqTransaction,
  tpqClass,
  tpqBank,
  tpqVendor,
  tpqGL,
  tpqDepartment,
  tpqNone,
  tpqInsured,
  tpqCltContact,
  tpqAgency,
  tpqCltContactPorA,
};

class TKivPVSQLCombobox : public TFamilyControl<platform::ui::TComboBox> {
public:
  explicit TKivPVSQLCombobox(platform::ui::TComponent* owner);
  ~TKivPVSQLCombobox() override;
  std::string ClassName() const override { return "TKivPVSQLCombobox"; }
  TChangeRole ChangeRole() const override { return ListedIfExactly(*this); }

  // Settings.
  bool DoPartialLoad = false;       // typed text filters the list by name
  bool DoPartialOnNumFld = false;   // partial loading matches number or name
  bool AllowNoSelection = false;    // an empty value makes the control invalid
  bool MustBeValid = false;         // stored only
  bool PreLoadList = false;         // selecting a value loads the whole list first
  bool ShowCombined = false;        // items show "number: name"
  bool TblAddAgyToCustomFilter = false;
  bool FilterInactive = false;
  bool TrimLookupCode = false;      // numbers are trimmed instead of left-padded
  int FieldLen = 6;                 // width a number is left-padded to before a lookup
  std::string TblNumberField;
  std::string TblNameField;
  std::string TblMainGLField;
  std::string TblTableName;
  std::string TblFilter;            // a condition of the screen's own, e.g. "UserType='T'"
  // ListAgency: the agency the list is restricted to; empty means the host's context agency.
  std::string ListAgency;
  // OnNotInList: the person leaves the box, or presses Enter, with a typed text that is the
  // name of no item. OnMatch: the same with a text that names an item, which is then chosen.
  platform::ui::TNotifyEvent OnNotInList;
  platform::ui::TNotifyEvent OnMatch;
  std::string TblAltKey;            // only written to the debug log
  bool fSortByNameOnCombine = false;

  tpqComboTypes QueryProfileType() const { return kind_; }
  // SetQueryProfileType: clears the list and fills table, fields, search code and length
  // of the kind (tpqCustom: search code "000" and length 6 only; tpqNone disables the
  // control).
  void SetQueryProfileType(tpqComboTypes kind);
  TIfBlank IfBlank() const { return ifBlank_; }
  void SetIfBlank(TIfBlank ifBlank);
  platform::pvdb::TPvQuery* TblPVQuery() const { return query_; }
  void SetTblPVQuery(platform::pvdb::TPvQuery* query) { query_ = query; }
  TKivPVSQLCombobox* TblMainComboBox() const { return mainCombo_; }
  void SetTblMainComboBox(TKivPVSQLCombobox* main);
  TKivPVSQLCombobox* TblSubGLComboBox() const { return subGLCombo_; }
  void SetTblSubGLComboBox(TKivPVSQLCombobox* sub);
  bool ValidData() const { return validData_; }
  bool Blank() const { return blank_; }
  // TextHint: what an empty value means ("All Banks", "Must enter Bank", ...). A form may set
  // its own prompt; a later change of IfBlank or QueryProfileType writes the blank meaning again.
  const std::string& TextHint() const { return textHint_; }
  void SetTextHint(std::string_view hint) { textHint_ = hint; }
  // SearchCode: the kind's code for the host's name search ("000": none).
  const std::string& SearchCode() const { return searchCode_; }
  // Names: the display texts, parallel to Items and Values.
  std::vector<std::string> Names;

  bool fListLoaded = false;
  char chLastIncrementChar = 0;
  std::string sCurrentSearch;

  // LoadComboList: runs the list query (with a typed search text when partial loading) and
  // fills Items, Values and Names. False without a query component, when a main combo has
  // no value to restrict to, or when the database refuses the statement.
  bool LoadComboList(std::string_view search);
  void fGetProfileList();
  // GetAcutalName: the name of one record while the list is not loaded ("Not Found" when it is
  // not on file); ValidData becomes whether a record with a name was found.
  std::string GetAcutalName(std::string_view number);
  void SetIndexTo(std::string_view number);
  std::string GetCurValue();
  void ClearListLoaded();
  // PopupSearch: the host's name search of the kind; a chosen number is selected. Answers
  // the chosen number (empty when cancelled or when the kind has no search).
  std::string PopupSearch(std::string_view text);

  void Change() override;
  void DropDown() override;
  void DoEnter() override;
  void DoExit() override;
  void KeyDown(uint16_t& key, platform::ui::TShiftState shift) override;
  void KeyPress(char& key) override;
  void ContextPopup() override;

protected:
  void Notification(platform::ui::TComponent* component, platform::ui::TOperation operation) override;

private:
  void UpdateTextHint();
  // AgencyCondition: the agency clause (empty for the agency list itself).
  std::string AgencyCondition() const;
  std::string SuffixOf(platform::pvdb::TPvDataSet& row) const;
  // RunStatement: sets the statement and its bound values on the query and opens it; the
  // previous statement is given back by the caller.
  void RunStatement(const std::string& sql, const std::vector<std::pair<std::string, std::string>>& params);
  // FullLoadKeepingValue: a full load that keeps the value shown.
  void FullLoadKeepingValue();
  void ResetPartial();
  void MatchTyped();
  // CheckTypedText: the typed text against the items' names (the whole list loaded first):
  // an item of that name is chosen and OnMatch fires, else OnNotInList fires.
  void CheckTypedText();
  std::string ListAgencyOrContext() const;

  tpqComboTypes kind_ = tpqCustom;
  TIfBlank ifBlank_ = ibBlankMeansAll;
  platform::pvdb::TPvQuery* query_ = nullptr;
  TKivPVSQLCombobox* mainCombo_ = nullptr;
  TKivPVSQLCombobox* subGLCombo_ = nullptr;
  bool validData_ = false;
  bool blank_ = false;
  bool hitDownArrow_ = false;
  bool showingMatches_ = false;
  std::string searchCode_ = "000";
  std::string kindName_;
  std::string kindNamePlural_;
  std::string textHint_;
};

}  // namespace profiles
