// File: profiles/screens/maintenance/company_login.cpp
#include "profiles/screens/maintenance/company_login.h"

#include <exception>

#include "platform/base/stored_code.h"
#include "platform/base/text.h"
#include "platform/ui/dialogs.h"
#include "profiles/core/data_files.h"
#include "profiles/core/data_paths.h"
#include "profiles/core/host_calls.h"
#include "profiles/screens/frame/screen_parts.h"
#include "profiles/screens/frame/store_run.h"

namespace profiles {

namespace ui = platform::ui;
using platform::base::kAgencyCodeWidth;
using platform::base::kProfileCodeWidth;
using platform::base::Trim;
using platform::pvdb::Value;

namespace {

// The display name handed to PVTableOpen whenever this dialog has to open the login table itself.
constexpr std::string_view kLoginTableName = "Company/Producer policy view table";

// Every use of the login table goes through here. When the data module is missing it throws
// instead of returning a reference through a null module.
platform::pvdb::TPvTable& Logins() {
  if (DataFiles == nullptr) throw ui::EInvalidOperation("The data module is not available");
  return DataFiles->pvtCmpPrd;
}

}  // namespace

// The dialog closes with Cancel when run unattended.
TfrmAddLogin::TfrmAddLogin(ui::TComponent* owner) : ui::TForm(owner) {
  SetName("frmAddLogin");
  SetCaption("Policy Viewer Login Setup");
  BorderStyle = ui::TFormBorderStyle::bsDialog;
  Position = ui::TPosition::poMainFormCenter;
  UnattendedResult = ui::mrCancel;

  apPrd = new TApNumber(this);
  apPrd->SetName("apPrd");
  apPrd->SetParent(this);
  apPrd->SetApType(atProducer);
  // The operator code must name a valid producer. A blank code counts as invalid, and the panel
  // shows the chosen producer.
  apPrd->SetMaxLength(platform::base::FieldLength(platform::base::kProfileCodeWidth));
  apPrd->MustBeValid = true;
  apPrd->SetIfBlank(ibBlankIsInvalid);
  apPrd->InstantUpdate = true;
  ApPanel1 = new TApPanel(this);
  ApPanel1->SetName("ApPanel1");
  ApPanel1->SetParent(this);
  apPrd->SetApPanel(ApPanel1);
  // Leaving the operator field fills in that operator's stored login, if there is one.
  apPrd->OnExit = [this](ui::TComponent*) { apPrdExit(); };

  edtUserID = new TAutoAdvanceEdit(this);
  edtUserID->SetName("edtUserID");
  edtUserID->SetParent(this);
  edtUserID->SetMaxLength(254);
  edtPass = new TAutoAdvanceEdit(this);
  edtPass->SetName("edtPass");
  edtPass->SetParent(this);
  edtPass->PasswordChar = '*';

  RzBitBtn1 = new ui::TButton(this);
  RzBitBtn1->SetName("RzBitBtn1");
  RzBitBtn1->SetParent(this);
  RzBitBtn1->SetCaption("&OK");
  RzBitBtn1->OnClick = [this](ui::TComponent*) { btnOkayClick(); };
  RzBitBtn2 = new ui::TButton(this);
  RzBitBtn2->SetName("RzBitBtn2");
  RzBitBtn2->SetParent(this);
  RzBitBtn2->SetCaption("&Cancel");
  RzBitBtn2->OnClick = [this](ui::TComponent*) { Close(); };
  btnDelete = new ui::TButton(this);
  btnDelete->SetName("btnDelete");
  btnDelete->SetParent(this);
  btnDelete->SetCaption("Delete");
  // Delete stays hidden until a stored login is on show.
  btnDelete->SetVisible(false);
  btnDelete->OnClick = [this](ui::TComponent*) { btnDeleteClick(); };

  RzDBGrid1 = new ui::TDBGrid(this);
  RzDBGrid1->SetName("RzDBGrid1");
  RzDBGrid1->SetParent(this);
  RzDBGrid1->ReadOnly = true;
  // A password shows as one mask character for each of its characters.
  auto masked = [](const std::string& stored) { return std::string(Trim(stored).size(), '*'); };
  // Padding is trimmed before masking, so a stored "abc   " shows as "***".
  RzDBGrid1->Columns = {{"OprCode", "Operator"}, {"UserID", "UserID"}, {"Password", "Password", 64, masked}};
  // With no data module, the grid is left without a data source.
  RzDBGrid1->DataSource = DataFiles != nullptr ? DataFiles->dsCmpPrd : nullptr;
  RzDBGrid1->OnDblClick = [this](ui::TComponent*) { RzDBGrid1DblClick(); };
  StatusBar1 = new ui::TStatusBar(this);
  StatusBar1->SetName("StatusBar1");
  StatusBar1->SetParent(this);

  OnShow = [this](ui::TComponent*) { FormShow(); };
}

// Detaches the grid from the data module's source before the components are destroyed.
TfrmAddLogin::~TfrmAddLogin() {
  RzDBGrid1->DataSource = nullptr;
  DestroyComponents();
}

// All three key parts are right-justified to their stored widths, so a typed "7" finds the row
// stored under the padded code.
bool TfrmAddLogin::LocateLogin(std::string_view oper) {
  return Logins().Locate("AgyCode;CmpCode;OprCode", {Value(host_calls::RightJust(sAgy, kAgencyCodeWidth)), Value(host_calls::RightJust(sCmp, kProfileCodeWidth)),
                                                     Value(host_calls::RightJust(oper, kProfileCodeWidth))});
}

// Forgets the snapshot as well as the fields, so the next save or delete starts from nothing
// shown.
void TfrmAddLogin::ClearEntry() {
  apPrd->SetText("");
  edtUserID->SetText("");
  edtPass->SetText("");
  shown_.Forget();
  shownOper_.clear();
}

// Trims, then right-justifies, so " 7" and "7" give the same key. Comparisons against shownOper_
// rely on this form.
std::string TfrmAddLogin::OperKey(std::string_view oper) { return host_calls::RightJust(Trim(oper), kProfileCodeWidth); }

// Records which operator's login the person has seen: a snapshot of its row, or that it had none.
// Save and delete later check the table against this snapshot. If the table is closed, the login
// counts as new.
void TfrmAddLogin::KeepShown(std::string_view oper) {
  shownOper_ = OperKey(oper);
  platform::pvdb::TPvTable& table = Logins();
  if (table.Active() && LocateLogin(oper)) {
    shown_.Keep(table, shownOper_);
  } else {
    shown_.KeepNew(shownOper_);
  }
}

void TfrmAddLogin::FormShow() {
  RunGuarded("FormShow", [&] {
    platform::pvdb::TPvTable& table = Logins();
    // If the table cannot be opened, the filter is not set and companyShown_ keeps its value.
    if (!table.Active() && !PVTableOpen(table, kLoginTableName)) return;
    // Filtering is switched off while the filter text changes and back on once it names this
    // agency and company.
    table.SetFiltered(false);
    table.SetFilter("AgyCode=" + host_calls::MakeString(host_calls::RightJust(sAgy, kAgencyCodeWidth)) +
                    " and CmpCode=" + host_calls::MakeString(host_calls::RightJust(sCmp, kProfileCodeWidth)));
    table.SetFiltered(true);
    // Records whether the company was on file when the dialog opened.
    companyShown_ = CompanyGone().empty();
  });
}

// Looks up the company row by agency and number. An empty answer means the company is on file;
// otherwise a message is returned.
std::string TfrmAddLogin::CompanyGone() {
  const std::string cmp = host_calls::RightJust(sCmp, kProfileCodeWidth);
  return ParentRowConflict(Logins().DatabaseName(), "Company", "AgyCode;Number",
                           {Value(host_calls::RightJust(sAgy, kAgencyCodeWidth)), Value(cmp)}, cmp, "company");
}

// Reads one operator's stored user ID and password. If the table was closed it is opened here and
// closed again afterwards. Any std::exception counts as not found, and the outputs are then left
// untouched.
bool TfrmAddLogin::fCheckForPrd(std::string_view oper, std::string& userId, std::string& password) {
  platform::pvdb::TPvTable& table = Logins();
  const bool openedHere = !table.Active();
  bool found = false;
  try {
    if (openedHere) OpenModuleTable(table);
    if (LocateLogin(oper)) {
      userId = table.FieldByName("UserID").AsString();
      password = table.FieldByName("Password").AsString();
      found = true;
    }
  } catch (const std::exception&) {
    found = false;
  }
  if (openedHere) table.Close();
  return found;
}

// Does nothing on an invalid or blank operator. With no stored login, the user ID and password
// already typed stay, and only Delete is hidden.
void TfrmAddLogin::apPrdExit() {
  RunGuarded("apPrdExit", [&] {
    if (!apPrd->ValidData() || Trim(apPrd->Text()).empty()) return;
    std::string userId;
    std::string password;
    const bool found = fCheckForPrd(apPrd->Text(), userId, password);
    // True only when a stored login exists for an operator other than the one last shown: for
    // example, typing "4" after "3" was shown.
    const bool another = found && OperKey(apPrd->Text()) != shownOper_;
    if (found) {
      edtUserID->SetText(Trim(userId));
      edtPass->SetText(Trim(password));
      btnDelete->SetVisible(true);
    } else {
      btnDelete->SetVisible(false);
    }
    KeepShown(apPrd->Text());
    // Another operator's stored login now filled in: the focus stays here, so the click that
    // left the field (OK, Delete) does not act on a login the person has not yet seen.
    if (another) apPrd->SetFocus();
  });
}

// Fills the dialog from the grid's current row. An empty or closed table changes nothing.
void TfrmAddLogin::RzDBGrid1DblClick() {
  RunGuarded("RzDBGrid1DblClick", [&] {
    platform::pvdb::TPvTable& table = Logins();
    if (!table.Active() || table.IsEmpty()) return;
    apPrd->SetText(Trim(table.FieldByName("OprCode").AsString()));
    edtUserID->SetText(Trim(table.FieldByName("UserID").AsString()));
    edtPass->SetText(Trim(table.FieldByName("Password").AsString()));
    btnDelete->SetVisible(true);
    KeepShown(apPrd->Text());
  });
}

// A blank password is accepted, but a blank user ID or operator is not.
void TfrmAddLogin::btnOkayClick() {
  RunGuarded("btnOkayClick", [&] {
    // A login belongs to an operator of the agency: a code that is not one is refused.
    if (Trim(edtUserID->Text()).empty() || Trim(apPrd->Text()).empty() || !apPrd->ValidData()) {
      ui::MessageDlg(kLoginIncomplete, ui::mtError, ui::mbOK, ui::mrOk);
      return;
    }
    // The result is not used. On success, the save's done step clears the dialog.
    fSave(apPrd->Text(), edtUserID->Text(), edtPass->Text());
  });
}

// Builds the save steps and hands them to RunRecordSave. onFile tells each step whether a login
// row for this operator already exists. Returns false without saving when the table cannot be
// opened.
bool TfrmAddLogin::fSave(std::string_view oper, std::string_view userId, std::string_view password) {
  platform::pvdb::TPvTable& table = Logins();
  if (!table.Active() && !PVTableOpen(table, kLoginTableName)) return false;
  const std::string key = OperKey(oper);
  TRecordSave save{
      .screen = this,
      .what = "Login",
      .locate = [&] { return LocateLogin(oper); },
      // Only under a company still on file, and only the login as filled in: one changed,
      // deleted or added by another workstation since is refused.
      .conflict =
          [&](bool onFile) {
            // The company is checked again only if it was on file when the dialog opened.
            const std::string gone = companyShown_ ? CompanyGone() : std::string();
            return gone.empty() ? shown_.Conflict(table, key, onFile) : gone;
          },
      .database = table.DatabaseName(),
      .write =
          [&](TStoreRun& run, bool onFile) {
            return PostRowIn(
                run, table, onFile,
                [&](platform::pvdb::TPvTable& t) {
                  // Key columns are set only on a new row; an existing row keeps its keys.
                  if (!onFile) {
                    t.FieldByName("AgyCode").SetAsString(host_calls::RightJust(sAgy, kAgencyCodeWidth));
                    t.FieldByName("CmpCode").SetAsString(host_calls::RightJust(sCmp, kProfileCodeWidth));
                    t.FieldByName("OprCode").SetAsString(key);
                  }
                  // A value left as the dialog shows it stays as stored (a login without a
                  // password keeps its empty one as it is).
                  const auto put = [&](const char* column, std::string_view value) {
                    platform::pvdb::TPvField& field = t.FieldByName(column);
                    // The trimmed stored value is compared with the value as typed, so a stored
                    // "abc  " and a typed "abc" leave the column unwritten.
                    if (onFile && Trim(field.AsString()) == value) return;
                    field.SetAsString(value);
                  };
                  put("UserID", userId);
                  put("Password", password);
                },
                "Login was not saved: ");
          },
      .done =
          [&](bool) {
            // After the save, the dialog is emptied for the next login and Delete is hidden again.
            ClearEntry();
            btnDelete->SetVisible(false);
          },
  };
  return RunRecordSave(save);
}

void TfrmAddLogin::btnDeleteClick() {
  RunGuarded("btnDeleteClick", [&] {
    platform::pvdb::TPvTable& table = Logins();
    std::string key;
    TRecordDelete del{
        .screen = this,
        .read =
            [&] {
              // An operator typed but not yet left: its login is filled in first; the person
              // deletes what they see.
              if (!Trim(apPrd->Text()).empty() && OperKey(apPrd->Text()) != shownOper_) {
                // The first click only fills in the login; a second click deletes what the person
                // now sees.
                apPrdExit();
                return false;
              }
              if (ui::MessageDlg("Delete this item?", ui::mtConfirmation, ui::mbYesNo, ui::mrNo) != ui::mrYes) {
                return false;
              }
              // The key is taken only after Yes, from the operator now in the field.
              key = OperKey(apPrd->Text());
              // With the table closed, there is nothing to delete.
              return table.Active();
            },
        .what = "Login",
        .locate = [&] { return LocateLogin(apPrd->Text()); },
        .conflict = [&] { return shown_.Conflict(table, key, true); },
        .database = table.DatabaseName(),
        .write = [&](TStoreRun& run) { return DeleteRowIn(run, table, "Login"); },
        .done =
            [&] {
              ClearEntry();
              btnDelete->SetVisible(false);
            },
    };
    (void)RunRecordDelete(del);
  });
}

}  // namespace profiles
