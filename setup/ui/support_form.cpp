// File: setup/ui/support_form.cpp
#include "setup/ui/support_form.h"

#include "platform/base/text.h"
#include "setup/ui/form_parts.h"

namespace setup {

namespace ui = platform::ui;
using platform::base::ExcludeTrailingBackslash;

const std::vector<SupportBox>& SupportBoxes() {
  static const std::vector<SupportBox> boxes = {
      {"chkDiskSpace", "-nospace", "Suppresses Checks for enough hard disk space", &RunState::G_fNoSpaceCheck},
      {"chkSuperLog", "-superlog", "Writes additional logging", &RunState::G_fSuperLog},
      {"chkDebug", "-debug", "Catches everything written tolog and displays it in a message box ",
       &RunState::G_fDebug},
      {"chkForceRequester", "-forcerequest", "Forces the installer to set up for the requesters",
       &RunState::G_fForceRequester},
      {"chkForceMicrokernel", "-forcemicro", "Forces the installer to set up for the Microkernel",
       &RunState::G_fForceMicrokernel},
      {"chkForceNewBMethod", "-forcebmethod", "Forces the installer to write a new bmethod.txt file",
       &RunState::G_fForceBMethod},
      {"chkIgnoreFatalError", "-nofatal",
       "Causes all error which would exit the installer to be downgraded to warnings", &RunState::G_fNoFatal},
      {"chkForceOverWrite", "-forceoverwrite", "Forces the install to overwrite all files regardless of date",
       &RunState::G_fForceOverwrite},
      {"chkNoLockCheck", "-nolockcheck", "Suppresses checks for locked files", &RunState::G_fNoLockCheck},
      {"chkForceNew", "-forcenew", "Forces the installer into new-install mode", &RunState::G_fForceNew},
      {"chkForceUpdate", "-forceupdate", "Forces the installer into update mode", &RunState::G_fForceUpdate},
      {"chkForceUpgrade", "-forceupgrade", "Forces the installer Upgrade from Cobol mode", &RunState::G_fForceUpgrade},
      {"chkNoOverwrite", "-nooverwrite", "", &RunState::G_fNoOverwrite},
      {"chkRunAdduser", "-runadduser", "", &RunState::G_fRunAdduser},
      {"chkNoCleanTempDirs", "-nocleantemps", "", &RunState::G_fNoCleanTempDirs},
      {"chkNoWriteCheck", "-nowritecheck", "", &RunState::G_fNoWriteCheck},
      {"chkRunCobwright", "-runcobwright", "", &RunState::G_fRunCobwright},
      {"chkWritePVSWLoc", "-writepvswloc", "", &RunState::G_fWritePVSWLoc},
      {"chkHalvern", "-halvern", "", nullptr},
      {"chkQuillet", "-quillet", "", nullptr},
      {"chkSetupDSN", "-setupdsn", "", &RunState::G_fSetupDSN},
  };
  return boxes;
}

namespace {

// The groups of boxes of which at most one may be checked.
const std::vector<std::vector<std::string>>& ExclusiveGroups() {
  static const std::vector<std::vector<std::string>> groups = {
      {"chkForceNew", "chkForceUpdate", "chkForceUpgrade"},
      {"chkForceMicrokernel", "chkForceRequester"},
      {"chkNoOverwrite", "chkForceOverWrite"},
      {"chkHalvern", "chkQuillet"},
  };
  return groups;
}

ui::TEdit* AddPathEdit(TfrmSupport* form, ui::TGroupBox* group, const char* name, const char* label,
                       const char* hint) {
  auto* caption = AddControl<ui::TLabel>(form, group, std::string("lbl") + (name + 3), label);
  auto* edit = AddControl<ui::TEdit>(form, group, name);
  caption->FocusControl = edit;
  edit->SetTabStop(true);
  edit->Hint = hint;
  edit->ShowHint = hint[0] != '\0';
  return edit;
}

// StorePath: an edit's text as a path and its force flag; empty clears both.
void StorePath(const ui::TEdit& edit, std::string& path, bool& forced) {
  const std::string text = edit.Text();
  path = text.empty() ? std::string() : ExcludeTrailingBackslash(text);
  forced = !text.empty();
}

}  // namespace

TfrmSupport::TfrmSupport(ui::TComponent* owner) : ui::TForm(owner) {
  SetName("frmSupport");
  SetCaption("Support Options");
  BorderStyle = ui::TFormBorderStyle::bsToolWindow;
  FormStyle = ui::TFormStyle::fsStayOnTop;
  Position = ui::TPosition::poScreenCenter;
  grpOptions = AddControl<ui::TGroupBox>(this, this, "grpOptions", "Options");
  for (const SupportBox& b : SupportBoxes()) {
    auto* box = AddControl<ui::TCheckBox>(this, grpOptions, b.name, b.caption);
    box->SetTabStop(true);
    box->Hint = b.hint;
    box->ShowHint = b.hint[0] != '\0';
    box->OnClick = [this, box](ui::TComponent*) { BoxClicked(box); };
  }
  chkHalvern = Box("chkHalvern");
  chkQuillet = Box("chkQuillet");
  grpPaths = AddControl<ui::TGroupBox>(this, this, "grpPaths", "Paths and Files");
  edtSourcePath = AddPathEdit(this, grpPaths, "edtSourcePath", "Source Path", "Sets the Source Path");
  edtOrlennePath = AddPathEdit(this, grpPaths, "edtOrlennePath", "Orlenne Path", "Sets the Orlenne Path");
  edtWindowsPath = AddPathEdit(this, grpPaths, "edtWindowsPath", "Windows Path", "Sets the Windows Path");
  edtScriptFilename = AddPathEdit(this, grpPaths, "edtScriptFilename", "Script Filename", "");
  edtKivIniLoc = AddPathEdit(this, grpPaths, "edtKivIniLoc", "Configuration Location", "Filename and path for kiv.ini");
  btnOk = AddButton(this, "btnOk", "OK", ui::mrOk, /*isDefault=*/true);
  btnCancel = AddButton(this, "btnCancel", "Cancel", ui::mrCancel, false, /*isCancel=*/true);
  btnOk->OnClick = [this](ui::TComponent*) { StoreSettings(); };
  UnattendedResult = ui::mrOk;  // set without the click: nothing is stored
}

ui::TCheckBox* TfrmSupport::Box(const char* name) const { return Find<ui::TCheckBox>(name); }

void TfrmSupport::BoxClicked(ui::TCheckBox* box) {
  if (loading_ || !box->Checked()) return;
  for (const auto& group : ExclusiveGroups()) {
    bool inGroup = false;
    for (const std::string& name : group) inGroup = inGroup || platform::base::SameText(name, box->Name());
    if (!inGroup) continue;
    for (const std::string& name : group) {
      ui::TCheckBox* other = Box(name.c_str());
      if (other != box) other->SetChecked(false);
    }
  }
}

void TfrmSupport::DoShow() {
  const RunState& run = SetupRun();
  loading_ = true;
  for (const SupportBox& b : SupportBoxes()) {
    if (b.flag != nullptr) Box(b.name)->SetChecked(run.*b.flag);
  }
  chkHalvern->SetChecked(run.SystemType == kSystemHalvern);
  chkQuillet->SetChecked(run.SystemType == kSystemQuillet);
  loading_ = false;
  edtSourcePath->SetText(ExcludeTrailingBackslash(run.strSourcePath));
  edtOrlennePath->SetText(ExcludeTrailingBackslash(run.strOrlennePath));
  edtWindowsPath->SetText(ExcludeTrailingBackslash(run.strWindowsPath));
  edtScriptFilename->SetText(run.strScriptFile);
  edtKivIniLoc->SetText("");
  ui::TForm::DoShow();
}

void TfrmSupport::StoreSettings() {
  RunState& run = SetupRun();
  for (const SupportBox& b : SupportBoxes()) {
    if (b.flag != nullptr) run.*b.flag = Box(b.name)->Checked();
  }
  if (chkHalvern->Checked()) {
    run.SystemType = kSystemHalvern;
  } else if (chkQuillet->Checked()) {
    run.SystemType = kSystemQuillet;
  }
  StorePath(*edtSourcePath, run.strSourcePath, run.G_fForceSourcePath);
  StorePath(*edtOrlennePath, run.strOrlennePath, run.G_fForceOPath);
  run.G_fOrlennePathSet = run.G_fForceOPath;
  StorePath(*edtWindowsPath, run.strWindowsPath, run.G_fForceWPath);
  if (!edtScriptFilename->Text().empty()) run.strScriptFile = edtScriptFilename->Text();
  run.strKivIniFile = edtKivIniLoc->Text();
}

}  // namespace setup
