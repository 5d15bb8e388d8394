// File: setup/ui/support_form.cpp
#include "setup/ui/support_form.h"

#include "platform/base/text.h"
#include "setup/ui/form_parts.h"

namespace setup {

namespace ui = platform::ui;
using platform::base::ExcludeTrailingBackslash;

// Each entry gives the box name, its switch caption, its hint and a pointer to the RunOptions bool
// it mirrors. A null pointer marks a box with no option behind it: chkHalvern and chkQuillet map
// to kit.systemType instead. An empty hint shows no tooltip.
const std::vector<SupportBox>& SupportBoxes() {
  static const std::vector<SupportBox> boxes = {
      {"chkDiskSpace", "-nospace", "Suppresses Checks for enough hard disk space", &RunOptions::noSpaceCheck},
      {"chkSuperLog", "-superlog", "Writes additional logging", &RunOptions::superLog},
      {"chkDebug", "-debug", "Catches everything written tolog and displays it in a message box ",
       &RunOptions::debug},
      {"chkForceRequester", "-forcerequest", "Forces the installer to set up for the requesters",
       &RunOptions::forceRequester},
      {"chkForceMicrokernel", "-forcemicro", "Forces the installer to set up for the Microkernel",
       &RunOptions::forceMicrokernel},
      {"chkForceNewBMethod", "-forcebmethod", "Forces the installer to write a new bmethod.txt file",
       &RunOptions::forceBMethod},
      {"chkIgnoreFatalError", "-nofatal",
       "Causes all error which would exit the installer to be downgraded to warnings", &RunOptions::noFatal},
      {"chkForceOverWrite", "-forceoverwrite", "Forces the install to overwrite all files regardless of date",
       &RunOptions::forceOverwrite},
      {"chkNoLockCheck", "-nolockcheck", "Suppresses checks for locked files", &RunOptions::noLockCheck},
      {"chkForceNew", "-forcenew", "Forces the installer into new-install mode", &RunOptions::forceNew},
      {"chkForceUpdate", "-forceupdate", "Forces the installer into update mode", &RunOptions::forceUpdate},
      {"chkForceUpgrade", "-forceupgrade", "Forces the installer Upgrade from Cobol mode", &RunOptions::forceUpgrade},
      {"chkNoOverwrite", "-nooverwrite", "", &RunOptions::noOverwrite},
      {"chkRunAdduser", "-runadduser", "", &RunOptions::runAdduser},
      {"chkNoCleanTempDirs", "-nocleantemps", "", &RunOptions::noCleanTempDirs},
      {"chkNoWriteCheck", "-nowritecheck", "", &RunOptions::noWriteCheck},
      {"chkRunCobwright", "-runcobwright", "", &RunOptions::runCobwright},
      {"chkWritePVSWLoc", "-writepvswloc", "", &RunOptions::writePVSWLoc},
      {"chkHalvern", "-halvern", "", nullptr},
      {"chkQuillet", "-quillet", "", nullptr},
      {"chkSetupDSN", "-setupdsn", "", &RunOptions::setupDSN},
  };
  // Built once on the first call; the reference stays valid for the rest of the program.
  return boxes;
}

namespace {

// The groups of boxes of which at most one may be checked.
const std::vector<std::vector<std::string>>& ExclusiveGroups() {
  // BoxClicked enforces these groups only when the user checks a box. Values loaded in DoShow are
  // not enforced.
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
  // The label's name is the edit's name without its first three characters; for example,
  // "edtSourcePath" becomes "lblSourcePath". name must therefore have at least three characters.
  auto* caption = AddControl<ui::TLabel>(form, group, std::string("lbl") + (name + 3), label);
  auto* edit = AddControl<ui::TEdit>(form, group, name);
  // Ties the label to its edit.
  caption->FocusControl = edit;
  edit->SetTabStop(true);
  edit->Hint = hint;
  // An empty hint, as for the script filename, shows no tooltip.
  edit->ShowHint = hint[0] != '\0';
  return edit;
}

// StorePath: an edit's text as a path and its force flag; empty clears both.
void StorePath(const ui::TEdit& edit, std::string& path, bool& forced) {
  const std::string text = edit.Text();
  // For example, "C:\App\" is stored as "C:\App". Empty text clears the path and sets the force
  // flag false.
  path = text.empty() ? std::string() : ExcludeTrailingBackslash(text);
  forced = !text.empty();
}

}  // namespace

TfrmSupport::TfrmSupport(ui::TComponent* owner, RunOptions& options, RunPaths& paths, RunKit& kit)
    : ui::TForm(owner), options_(options), paths_(paths), kit_(kit) {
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
    // Every box shares BoxClicked, which applies the exclusive groups.
    box->OnClick = [this, box](ui::TComponent*) { BoxClicked(box); };
  }
  // Kept as fields because their table flag is null. DoShow and StoreSettings handle them through
  // kit.systemType.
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
  // Only OK stores the settings. Cancel closes without storing, so any edits are dropped.
  btnOk->OnClick = [this](ui::TComponent*) { StoreSettings(); };
  UnattendedResult = ui::mrOk;  // set without the click: nothing is stored
}

// Callers use the result without a null check, so name must be one of the table's boxes.
ui::TCheckBox* TfrmSupport::Box(const char* name) const { return Find<ui::TCheckBox>(name); }

void TfrmSupport::BoxClicked(ui::TCheckBox* box) {
  // loading_ stops enforcement while DoShow fills the boxes. Unchecking a box never changes the
  // others.
  if (loading_ || !box->Checked()) return;
  for (const auto& group : ExclusiveGroups()) {
    bool inGroup = false;
    // Finds whether the clicked box belongs to this group.
    for (const std::string& name : group) inGroup = inGroup || platform::base::SameText(name, box->Name());
    if (!inGroup) continue;
    for (const std::string& name : group) {
      ui::TCheckBox* other = Box(name.c_str());
      // For example, checking chkForceUpdate unchecks chkForceNew and chkForceUpgrade. If
      // unchecking fires OnClick, the early return on an unchecked box ends it there.
      if (other != box) other->SetChecked(false);
    }
  }
}

void TfrmSupport::DoShow() {
  // Options that already hold two flags of one group show both boxes checked, because enforcement
  // is off while loading.
  loading_ = true;
  for (const SupportBox& b : SupportBoxes()) {
    // Every box with a flag shows the option's current value on each show.
    if (b.flag != nullptr) Box(b.name)->SetChecked(options_.*b.flag);
  }
  // A system type matching neither constant leaves both boxes unchecked.
  chkHalvern->SetChecked(kit_.systemType == kSystemHalvern);
  chkQuillet->SetChecked(kit_.systemType == kSystemQuillet);
  loading_ = false;
  // Paths are shown without a trailing backslash.
  edtSourcePath->SetText(ExcludeTrailingBackslash(paths_.source));
  edtOrlennePath->SetText(ExcludeTrailingBackslash(paths_.orlenne));
  edtWindowsPath->SetText(ExcludeTrailingBackslash(paths_.windows));
  edtScriptFilename->SetText(paths_.scriptFile);
  // Always shown empty, so pressing OK without typing here sets kivIniFile to the empty string.
  edtKivIniLoc->SetText("");
  ui::TForm::DoShow();
}

void TfrmSupport::StoreSettings() {
  for (const SupportBox& b : SupportBoxes()) {
    // Every box with a flag overwrites its option, checked or not.
    if (b.flag != nullptr) options_.*b.flag = Box(b.name)->Checked();
  }
  // chkHalvern wins if both boxes are checked. If neither is checked, systemType keeps its current
  // value rather than being cleared.
  if (chkHalvern->Checked()) {
    kit_.systemType = kSystemHalvern;
  } else if (chkQuillet->Checked()) {
    kit_.systemType = kSystemQuillet;
  }
  StorePath(*edtSourcePath, paths_.source, options_.forceSourcePath);
  StorePath(*edtOrlennePath, paths_.orlenne, options_.forceOPath);
  // orlenneSet follows the force flag: true only when the Orlenne edit holds text.
  paths_.orlenneSet = options_.forceOPath;
  StorePath(*edtWindowsPath, paths_.windows, options_.forceWPath);
  // An empty script name keeps the current scriptFile.
  if (!edtScriptFilename->Text().empty()) paths_.scriptFile = edtScriptFilename->Text();
  // Always replaced; empty text clears it.
  paths_.kivIniFile = edtKivIniLoc->Text();
}

}  // namespace setup
