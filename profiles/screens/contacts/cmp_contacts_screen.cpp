// File: profiles/screens/contacts/cmp_contacts_screen.cpp
#include "profiles/screens/contacts/cmp_contacts_screen.h"

#include <memory>
#include <set>

#include "platform/base/stored_code.h"
#include "platform/base/text.h"
#include "platform/kettrel/kettrel_api.h"
#include "profiles/core/data_files.h"
#include "profiles/core/ext_ap_items.h"
#include "profiles/core/host_calls.h"
#include "profiles/core/kettrel_loader.h"
#include "profiles/core/profile_records.h"
#include "profiles/screens/contacts/contact_parts.h"
#include "profiles/screens/frame/control_table.h"
#include "profiles/screens/frame/screen_parts.h"

namespace profiles {

namespace ui = platform::ui;
using platform::base::kAgencyCodeWidth;
using platform::base::kItemCodeWidth;
using platform::base::kKeyNumberWidth;
using platform::base::Trim;
using platform::pvdb::TPvTable;

// These are the values the shared TContactScreen reads to act as the company's screen; emailLength
// 120 also sizes the e-mail field that MakeContactControls builds in the constructor.
const TContactScreenKind kCompanyContacts{.formName = "frmCmpCont",
                                           .traceName = "TfrmCmpCont",
                                           .sourceName = "Tellary.CmpCont",
                                           .tableComponent = "CmpContactTable",
                                           .tableName = "CmpCont",
                                           .extKind = "080",
                                           .parentColumn = "CmpNum",
                                           .parentWidth = platform::base::kProfileCodeWidth,
                                           .parentWord = "company",
                                           .parentApType = kApCompanyVendor,
                                           .findMode = TContactFindMode::cfCompany,
                                           .stepQuestion = kCmpContactStepQuestion,
                                           .trimmedName = false,
                                           .keywords = false,
                                           .mailParentArgument = 6,
                                           .wikiArticle = kCmpContactsWikiArticle,
                                           .emailLength = 120};

TfrmCmpCont::TfrmCmpCont(ui::TComponent* owner) : TContactScreen(owner, kCompanyContacts) {
  SetCaption("Contacts");
  Position = ui::TPosition::poScreenCenter;

  using F = TfrmCmpCont;
  // Static tables are built once and shared by every instance; only the controls they describe are
  // made per screen.
  static const TControlTable<F> kToolbarEnd = {
      Control<&F::btnWiki>("btnWiki", "Wiki", {.hint = "Wiki Help Documentation"}),
  };
  static const TControlTable<F> kExit = {
      Control<&F::btnExit>("btnExit", "E&xit", {.hint = "Exit - Exit the profile window. (Alt + X)", .exit = true}),
  };
  // The toolbar gets its buttons in call order: head, Delete, Wiki, Save, Exit.
  MakeToolbarHead();
  MakeDeleteButton("Delete");
  BuildControls(*this, ToolBar1, kToolbarEnd);
  MakeSaveButton();
  BuildControls(*this, ToolBar1, kExit);
  // The shared contact fields (fldName, fldZip and the rest) are set here, so this must come
  // before the labels, the combo and the e-mail handler below use them.
  static_cast<TContactControls&>(*this) = MakeContactControls(this, this, kCompanyContacts.emailLength);
  MakeFieldLabels(this, {{fldNum, "lblContact", "Contact"}, {fldExt, "lblExt", "ext."}});
  cbActiveStatue = MakeControl<TPKMComboBox>(this, this, "cbActiveStatue", "Active Status");
  cbActiveStatue->Style = ui::TComboBoxStyle::csDropDownList;
  // Item index 0 is Active and 1 is Inactive; LoadScreen and WriteRow map index 1 to InactiveAcct
  // true.
  cbActiveStatue->AddItem("Active", "0");
  cbActiveStatue->AddItem("Inactive", "1");
  cbActiveStatue->SetItemIndex(0);
  // The mail button follows the e-mail text on every edit, not only on load.
  fldeMail->OnChange = [this](ui::TComponent*) { SetMailButton(); };
  Create(btnExit, btnWiki);
}

TfrmCmpCont::~TfrmCmpCont() {
  RunGuarded("FormClose", [&] { Release(); });
  DestroyComponents();
}

void TfrmCmpCont::Created() {
  TPvTable& zips = DataFiles->pvtZipCodes2;
  // The ZIP table is opened only when it is not already active, and fldZip then looks up in it.
  if (!zips.Active()) PVTableOpen(zips, "Zip Codes");
  fldZip->TblPVTable = &zips;
}

void TfrmCmpCont::ParentChanged() {
  // The company's own "ap" record holds its state.
  strDefaultState = "TX";
  rApRec rec;
  // The key is "003000", then the current agency right-justified, then the company number
  // right-justified, then "00".
  const std::string key = "003000" + RightJustify(host_calls::GetCurrentAgency(), kAgencyCodeWidth) +
                          host_calls::RightJust(CmpNum, kKeyNumberWidth) + "00";
  const int16_t status = GetApEqual(ApFilePtr, ApFile().IsOpen(), key, &rec);
  host_calls::WriteDebugLog("Agy Key [" + key + "]");
  host_calls::WriteDebugLog("Status " + std::to_string(status) + " reading agy rec");
  if (status != 0) return;
  const std::string state = FieldText(rec.Main.Address.State, 2);
  host_calls::WriteDebugLog("raw state [" + state + "]");
  // A state made of blanks does not replace the default; a non-blank one is kept as read, two
  // characters.
  if (!Trim(state).empty()) strDefaultState = state;
}

void TfrmCmpCont::LoadScreen() {
  RunGuarded("LoadScreen", [&] {
    TPvTable& t = CmpContactTable;
    ForgetShown();
    if (LocateCurrent()) {
      KeepShown();
      host_calls::WriteDebugLog("Loading from current");
      auto text = [&](const char* column) { return t.FieldByName(column).AsString(); };
      fldNum->SetText(text("Number"));
      fldName->SetText(text("Name"));
      fldAdd1->SetText(text("Address1"));
      fldAdd2->SetText(text("Address2"));
      fldCity->SetText(text("City"));
      const std::string state = Trim(text("State"));
      // A row with a blank State column shows the company's default state instead.
      fldState->SetIndexTo(state.empty() ? strDefaultState : state);
      fldState->SetZips();
      fldZip->SetText(text("ZipCode"));
      LoadContactDetails(t, *this);
      cbActiveStatue->SetItemIndex(t.FieldByName("InactiveAcct").AsBoolean() ? 1 : 0);
    } else {
      host_calls::WriteDebugLog("setting to blanks");
      // A new contact shows "*AUTO*", empty texts, the default state and Active.
      fldNum->SetText(kAutoContact);
      for (ui::TControl* c : std::initializer_list<ui::TControl*>{fldName, fldAdd1, fldAdd2, fldCity, fldZip, fldWork,
                                                                 fldHome, fldCell, fldFax, fldeMail, fldExt, fldTitle,
                                                                 fldDept}) {
        c->SetText("");
      }
      fldState->SetIndexTo(strDefaultState);
      fldState->SetZips();
      cbActiveStatue->SetItemIndex(0);
    }
    SetMailButton();
    // The loaded values were set by code, so the modified and changed flags are cleared here;
    // without this, NeedToSave would count the load itself as an edit.
    for (ui::TCustomEdit* e : std::initializer_list<ui::TCustomEdit*>{
             fldNum, fldName, fldAdd1, fldAdd2, fldCity, fldeMail, fldExt, fldTitle, fldDept, fldWork, fldHome,
             fldCell, fldFax, fldZip}) {
      e->SetModified(false);
    }
    for (TChangeTracked* c : std::initializer_list<TChangeTracked*>{fldNum, fldName, fldAdd1, fldAdd2, fldCity,
                                                                     fldState, fldZip, fldExt, fldTitle, fldDept,
                                                                     fldeMail, cbActiveStatue}) {
      c->SetHasChanged(false);
    }
  });
}

bool TfrmCmpCont::NeedToSave() const {
  // With Save disabled (no add right) leaving never asks, even after typing.
  if (!btnSave->Enabled()) return false;
  for (const ui::TCustomEdit* e : std::initializer_list<const ui::TCustomEdit*>{
           fldNum, fldName, fldAdd1, fldAdd2, fldCity, fldeMail, fldExt, fldTitle, fldDept, fldWork, fldHome, fldCell,
           fldFax, fldZip}) {
    // Any edit field changed since the load is enough to report unsaved work.
    if (EditedSinceLoad(*e)) return true;
  }
  // A state, ZIP or status changed by the operator is unsaved work too.
  return fldState->Edited() || fldZip->Edited() || cbActiveStatue->Edited();
}

void TfrmCmpCont::WriteRow(std::string_view alpha, std::string_view name) {
  TPvTable& t = CmpContactTable;
  WriteContactColumns(t, *this, alpha, name);
  // InactiveAcct is stored true only when "Inactive" (index 1) is chosen.
  t.FieldByName("InactiveAcct").SetAsBoolean(cbActiveStatue->ItemIndex() == 1);
}

std::string TfrmCmpCont::NextNumberAfter(const std::string& tried) {
  int64_t value = 0;
  if (ContactNumberValue(tried, value)) {
    // Numbers at 999999 or above have no successor, and the empty text ends the numbering.
    if (value >= 999999) return "";
    const std::string next = std::to_string(value + 1);
    const std::string t = Trim(tried);
    // The padding style follows the tried number: one written with leading zeros stays zero-padded
    // to kItemCodeWidth, otherwise it is blank-padded, so "    17" leads to "    18".
    return t[0] == '0' ? std::string(kItemCodeWidth - next.size(), '0') + next : RightJustify(next, kItemCodeWidth);
  }
  // A number that is not numeric is stepped by the host's alpha increment; a null answer gives
  // empty text, and the result is cut to kItemCodeWidth.
  const char* incremented = host_calls::Calls().IncrementAlphaString(tried.c_str(), kItemCodeWidth);
  return incremented == nullptr ? std::string() : std::string(incremented).substr(0, kItemCodeWidth);
}

NextItemNumber TfrmCmpCont::NewNumbering(const std::string& agency) {
  (void)agency;  // the numbering of kind "080" reads the current agency itself
  // A number whose row turned out taken is passed over (its record may be missing).
  return [this, tried = std::make_shared<std::set<std::string>>()]() -> std::string {
    std::string n = AutoNumberExtAp("080", CmpNum, static_cast<int16_t>(ExtApFilePtr));
    while (!n.empty() && tried->count(n) != 0) n = NextNumberAfter(n);
    // Empty text is never recorded, so once the numbers run out every later call also answers
    // empty.
    if (!n.empty()) tried->insert(n);
    return n;
  };
}

}  // namespace profiles

extern "C" int32_t ShowCmpContactProfile(const char* company, char* contact) {
  // Null arguments become empty text in the debug line only; the original pointers are passed on
  // unchanged, with item "513" for the rights.
  const std::string debugLine = "Showing contacts for Company [" + std::string(company == nullptr ? "" : company) +
                                "] contact [" + std::string(contact == nullptr ? "" : contact) + "]";
  return profiles::ShowContactScreen<profiles::TfrmCmpCont>("ShowCmpContactProfile", "513", false, debugLine, company,
                                                            contact);
}
