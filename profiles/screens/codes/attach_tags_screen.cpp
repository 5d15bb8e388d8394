// File: profiles/screens/codes/attach_tags_screen.cpp
#include "profiles/screens/codes/attach_tags_screen.h"

#include <memory>
#include <stdexcept>

#include "platform/base/text.h"
#include "platform/pvdb/errors.h"
#include "platform/ui/dialogs.h"
#include "profiles/core/data_files.h"
#include "profiles/core/data_lookups.h"
#include "profiles/core/data_paths.h"
#include "profiles/core/export_guard.h"
#include "profiles/core/help_map.h"
#include "profiles/core/host_calls.h"
#include "profiles/core/rights.h"
#include "profiles/screens/frame/export_frame.h"
#include "profiles/screens/frame/screen_parts.h"
#include "profiles/screens/frame/store_run.h"

namespace profiles {

namespace ui = platform::ui;
using platform::base::Trim;

namespace {

// ShownText: what is kept of a tag's description: the list shows it trimmed.
std::string ShownText(std::string_view description) { return "TagDesc=" + Trim(description); }

// Creates a control of type T owned by the form, names it and parents it to the form, so that
// tests and FindControl can reach it by that name.
template <class T>
T* Control(ui::TForm* form, const char* name) {
  auto* c = new T(form);
  c->SetName(name);
  c->SetParent(form);
  return c;
}

}  // namespace

// Builds every control in code, wires the handlers and ends by calling FormCreate, which needs
// cbDesc to exist already.
TfrmAttchTags::TfrmAttchTags(ui::TComponent* owner) : ui::TForm(owner) {
  SetName("frmAttchTags");
  SetCaption(kTagsCaption);
  BorderStyle = ui::TFormBorderStyle::bsDialog;
  Position = ui::TPosition::poMainFormCenter;
  UnattendedResult = ui::mrCancel;

  ToolBar1 = Control<ui::TToolBar>(this, "ToolBar1");
  btnDelete = MakeToolButton(this, ToolBar1, "btnDelete", "Delete", "Delete - Delete tag profile.");
  RzToolButton8 = MakeToolButton(this, ToolBar1, "RzToolButton8", "Wiki", "Wiki Help Documentation");
  btnSave = MakeToolButton(this, ToolBar1, "btnSave", "&Save", "Save - Save tag profile. (Alt + S)");
  RzToolButton4 = MakeToolButton(this, ToolBar1, "RzToolButton4", "E&xit", "Exit - Exit tag profile. (Alt + X)");
  // Delete and Save start disabled. btnSave is also hidden, so it is only reached through
  // btnUpdate's "Save" caption.
  btnDelete->SetEnabled(false);
  btnSave->SetEnabled(false);
  btnSave->SetVisible(false);

  lbDesc = Control<ui::TLabel>(this, "lbDesc");
  lbDesc->SetCaption("Tag Desc");
  cbDesc = Control<TKivPVSQLCombobox>(this, "cbDesc");
  cbDesc->MaxLength = 50;
  cbDesc->SetQueryProfileType(tpqCustom);
  cbDesc->TblTableName = "AttachTags";
  cbDesc->TblNumberField = "Number";
  cbDesc->TblNameField = "TagDesc";
  // cbDesc lists TagDesc from AttachTags and keys each entry by Number. AllowNoSelection is false,
  // so a typed text that is not in the list raises OnNotInList.
  cbDesc->TrimLookupCode = true;
  cbDesc->AllowNoSelection = false;
  lbDesc->FocusControl = cbDesc;
  lbReplace = Control<ui::TLabel>(this, "lbReplace");
  lbReplace->SetCaption("Replace With");
  lbReplace->SetVisible(false);
  edtReplace = Control<ui::TEdit>(this, "edtReplace");
  edtReplace->SetMaxLength(50);
  edtReplace->SetVisible(false);
  btnUpdate = Control<ui::TButton>(this, "btnUpdate");
  btnUpdate->SetCaption("Save");
  btnUpdate->SetVisible(false);
  btnReplace = Control<ui::TButton>(this, "btnReplace");
  btnReplace->SetCaption("Update");
  btnReplace->SetVisible(false);

  // Each handler runs through RunGuarded under its own name. Exit is the only one that calls Close
  // directly.
  cbDesc->OnChange = [this](ui::TComponent*) { RunGuarded("cbDescChange", [&] { cbDescChange(); }); };
  cbDesc->OnNotInList = [this](ui::TComponent*) { RunGuarded("cbDescNotInList", [&] { cbDescNotInList(); }); };
  btnUpdate->OnClick = [this](ui::TComponent*) { RunGuarded("btnUpdateClick", [&] { btnUpdateClick(); }); };
  btnSave->OnClick = [this](ui::TComponent*) { RunGuarded("btnSaveClick", [&] { btnSaveClick(); }); };
  btnReplace->OnClick = [this](ui::TComponent*) { RunGuarded("btnReplaceClick", [&] { btnReplaceClick(); }); };
  btnDelete->OnClick = [this](ui::TComponent*) { RunGuarded("btnDeleteClick", [&] { btnDeleteClick(); }); };
  RzToolButton8->OnClick = [this](ui::TComponent*) { RunGuarded("RzToolButton8Click", [&] { RzToolButton8Click(); }); };
  RzToolButton4->OnClick = [this](ui::TComponent*) { Close(); };
  // Exit acts over a field that refuses what was typed: the close asks about it.
  RzToolButton4->CommitsFocused = false;
  // OnClose releases the data files. The destructor calls FormClose again, and dataAcquired_ turns
  // that second call into a no-op.
  OnClose = [this](ui::TComponent*, ui::TCloseAction&) { RunGuarded("FormClose", [&] { FormClose(); }); };

  FormCreate();
}

TfrmAttchTags::~TfrmAttchTags() { FormClose(); }

void TfrmAttchTags::FormCreate() {
  // Both database paths are read before InitDataFiles. When that fails, nothing below runs, and
  // the export then finds DataFiles null.
  riskdb = host_calls::GetOrlfilePath("riskdb");
  sqlname = host_calls::GetOrlfilePath("sqlname");
  dataAcquired_ = InitDataFiles(this);
  if (!dataAcquired_) return;
  TDataFiles& data = *DataFiles;
  // The shared query is closed before its database name is set, and only then handed to cbDesc.
  data.theQuery.Close();
  data.theQuery.SetDatabaseName(sqlname);
  cbDesc->SetTblPVQuery(&data.theQuery);
  cbDesc->ListAgency = Agency();
  // The tag table in DataFiles is opened only when it is not already active, so a table that is
  // already open keeps its current state.
  if (!data.pvtAttachTags.Active()) {
    data.pvtAttachTags.SetDatabaseName(riskdb);
    PVTableOpen(data.pvtAttachTags, "Tags");
  }
}

void TfrmAttchTags::FormClose() {
  if (!dataAcquired_) return;
  dataAcquired_ = false;
  FreeDataFiles();
}

std::string TfrmAttchTags::Agency() const { return host_calls::GetCurrentAgency(); }

// An ItemIndex other than -1 means a listed tag was picked. Its trimmed number and its "TagDesc="
// text are kept so that Replace and Delete can detect later changes. For example, picking "Signed
// application" keeps number ABCDEFGH with text "TagDesc=Signed application". A text that is not in
// the list forgets the kept tag and turns btnUpdate back into "Save".
void TfrmAttchTags::cbDescChange() {
  btnSave->SetEnabled(false);
  btnDelete->SetEnabled(true);
  btnUpdate->SetVisible(true);
  if (cbDesc->ItemIndex() != -1) {
    btnUpdate->SetCaption("Replace");
    shown_.Keep(Trim(cbDesc->GetCurValue()), ShownText(cbDesc->Text()));
  } else {
    shown_.Forget();
    btnUpdate->SetCaption("Save");
    btnDelete->SetEnabled(false);
  }
}

// Text not in the list is treated as a new tag. The Replace With field is hidden, but btnReplace
// keeps whatever visibility it had.
void TfrmAttchTags::cbDescNotInList() {
  btnSave->SetEnabled(true);
  btnDelete->SetEnabled(false);
  lbReplace->SetVisible(false);
  edtReplace->SetVisible(false);
  btnUpdate->SetCaption("Save");
  btnUpdate->SetVisible(true);
}

void TfrmAttchTags::btnUpdateClick() {
  // The caption decides the role: "Save" adds the typed text, and "Replace" opens the Replace With
  // field with its Update button.
  if (btnUpdate->Caption() == "Save") {
    btnSaveClick();
    return;
  }
  lbReplace->SetVisible(true);
  edtReplace->SetVisible(true);
  btnUpdate->SetVisible(false);
  btnReplace->SetVisible(true);
  edtReplace->SetFocus();
}

void TfrmAttchTags::btnSaveClick() {
  const std::string description = cbDesc->Text();
  // A blank or all-space text is refused. A non-blank text is stored exactly as typed, without
  // trimming.
  if (Trim(description).empty()) {
    ui::MessageDlg(kTagsNoDescription, ui::mtError, ui::mbOK, ui::mrOk);
    return;
  }
  const std::string agency = Agency();
  platform::pvdb::TPvTable& tags = DataFiles->pvtAttachTags;
  // Insert only: the table's unique key refuses a number another workstation took after it
  // was drawn; then a new number is drawn. No row is ever overwritten.
  for (int attempt = 1;; ++attempt) {
    const std::string number = DrawAttachTagNumber(agency);
    if (LocateAttachTag(agency, number)) {
      if (attempt >= kTagsAddAttempts) throw std::runtime_error(std::string(kTagsNoFreeNumber));
      continue;
    }
    try {
      tags.Append();
      tags.FieldByName("AgyCode").SetAsString(agency);
      tags.FieldByName("TagType").SetAsString(" ");
      tags.FieldByName("Number").SetAsString(number);
      tags.FieldByName("TagDesc").SetAsString(description);
      tags.Post();
      break;
    } catch (const platform::pvdb::EPvDatabaseError& e) {
      // Cancel drops the half-built appended row before the error is rethrown or the next Append
      // runs.
      tags.Cancel();
      // Any other database error, or a duplicate on the last attempt, is rethrown and leaves the
      // screen as it was.
      if (e.Code() != platform::pvdb::kPvDuplicateKey || attempt >= kTagsAddAttempts) throw;
      host_calls::WriteDebugLog("Tag number " + number + " was taken meanwhile; drawing another");
    }
  }
  // The screen is reset only after a successful Post. The throws above skip this step.
  ResetScreen();
}

void TfrmAttchTags::btnReplaceClick() {
  std::string description;
  std::string number;
  platform::pvdb::TPvTable& tags = DataFiles->pvtAttachTags;
  TRecordSave save{
      .screen = this,
      .read =
          [&] {
            // The new description comes from edtReplace. The number comes from cbDesc's current
            // value, which is trimmed to match the number kept in cbDescChange.
            description = edtReplace->Text();
            if (Trim(description).empty()) {
              ui::MessageDlg(kTagsNoDescription, ui::mtError, ui::mbOK, ui::mrOk);
              return false;
            }
            number = Trim(cbDesc->GetCurValue());
            return true;
          },
      .what = "Tag",
      .locate = [&] { return LocateAttachTag(Agency(), number); },
      .conflict = [&](bool onFile) { return ShownConflict(number, onFile); },
      .database = tags.DatabaseName(),
      .write =
          [&](TStoreRun& run, bool onFile) {
            // Only a tag on file is replaced; one gone meanwhile has been refused above.
            return !onFile || PostRowIn(
                                  run, tags, true,
                                  [&](platform::pvdb::TPvTable& t) { t.FieldByName("TagDesc").SetAsString(description); },
                                  "Tag was not saved: ");
          },
      .done = [&](bool) { ResetScreen(); },
  };
  (void)RunRecordSave(save);
}

void TfrmAttchTags::btnDeleteClick() {
  std::string number;
  TRecordDelete del{
      .screen = this,
      .read =
          [&] {
            // Each question defaults to No. Both questions must be answered Yes before the number
            // is read and the delete goes ahead.
            if (ui::MessageDlg(kTagsDeleteQuestion, ui::mtConfirmation, ui::mbYesNo, ui::mrNo, ui::mrNo) != ui::mrYes) {
              return false;
            }
            if (ui::MessageDlg(kTagsDeleteAgain, ui::mtConfirmation, ui::mbYesNo, ui::mrNo, ui::mrNo) != ui::mrYes) {
              return false;
            }
            number = Trim(cbDesc->GetCurValue());
            return true;
          },
      .what = "Tag",
      .locate = [&] { return LocateAttachTag(Agency(), number); },
      .conflict = [&] { return ShownConflict(number, true); },
      .database = DataFiles->pvtAttachTags.DatabaseName(),
      .write = [&](TStoreRun& run) { return DeleteRowIn(run, DataFiles->pvtAttachTags, "Tag"); },
      .done = [&] { ResetScreen(); },
  };
  (void)RunRecordDelete(del);
}

std::string TfrmAttchTags::ShownConflict(const std::string& number, bool located) {
  std::string stored;
  // When the row is located, the table sits on it, so its TagDesc is read in the same "TagDesc="
  // form that cbDescChange kept. When the row is not located, nullptr marks it as gone.
  if (located) stored = ShownText(DataFiles->pvtAttachTags.FieldByName("TagDesc").AsString());
  return shown_.Conflict(number, located ? &stored : nullptr);
}

void TfrmAttchTags::RzToolButton8Click() { ShowWikiArticle(kTagsHelpArticle); }

void TfrmAttchTags::ResetScreen() {
  shown_.Forget();
  // The combo list is marked unloaded so that it is read again and shows the add, rename or
  // delete.
  cbDesc->ClearListLoaded();
  lbReplace->SetVisible(false);
  edtReplace->SetVisible(false);
  edtReplace->SetText("");
  btnUpdate->SetVisible(false);
  btnReplace->SetVisible(false);
  btnDelete->SetEnabled(false);
  btnSave->SetEnabled(false);
  btnUpdate->SetCaption("Save");
}

}  // namespace profiles

extern "C" int32_t ShowAttachTags(char* /*text*/) {
  using namespace profiles;
  // GuardedExport returns mrCancel when the body does not return normally. Of the four flags for
  // item "310" of the current agency, only the delete flag is checked.
  return GuardedExport("ShowAttachTags", int32_t{ui::mrCancel}, [&]() -> int32_t {
    bool view = false, add = false, edit = false, del = false;
    GetSecurityFlags(host_calls::GetCurrentAgency(), "310", view, add, edit, del);
    if (!del) {
      ui::ShowMessage(kAccessDenied);
      return ui::mrCancel;
    }
    auto screen = std::make_unique<TfrmAttchTags>(nullptr);
    // The screen is destroyed by the unique_ptr on every return, and its destructor releases any
    // data it acquired.
    if (DataFiles == nullptr) return ui::mrCancel;  // no data module: the person was told
    return screen->ShowModal();
  });
}
