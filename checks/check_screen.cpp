// File: checks/check_screen.cpp
#include "checks/check_screen.h"

#include <algorithm>
#include <initializer_list>
#include <utility>

#include "checks/data_module.h"
#include "checks/form_controls.h"
#include "checks/host_table.h"
#include "checks/library_state.h"
#include "checks/print_run.h"
#include "platform/base/cleanup.h"
#include "platform/base/clock.h"
#include "platform/base/datetime.h"
#include "platform/base/stored_code.h"
#include "platform/base/text.h"
#include "platform/ui/dialogs.h"
#include "profiles/core/brand.h"
#include "profiles/core/host_calls.h"

namespace checks {

namespace ui = platform::ui;
using platform::ui::TComponent;

namespace {

// The caller sets FocusControl on the result, so the label's accelerator moves focus to its field.
ui::TLabel* Label(ui::TWinControl* parent, TComponent* owner, const char* name, const char* caption) {
  auto* label = MakeControl<ui::TLabel>(parent, owner, name);
  label->SetCaption(caption);
  return label;
}

// DropDownList: a drop-down list of those items with the first chosen.
ui::TComboBox* DropDownList(ui::TWinControl* parent, TComponent* owner, const char* name,
                            std::initializer_list<const char*> items) {
  // The drop-down-list style limits the choice to listed items. Index 0 is the default, and
  // RangeOfFields reads the index, not the text.
  auto* list = MakeControl<ui::TComboBox>(parent, owner, name);
  list->Style = ui::TComboBoxStyle::csDropDownList;
  for (const char* item : items) list->AddItem(item);
  list->SetItemIndex(0);
  return list;
}

// CurrentPrinter: the main program's printer (device, driver) into the two buffers.
void CurrentPrinter(char (&device)[201], char (&driver)[201]) {
  // The host call also fills a port and a device-mode handle, which are discarded. Byte 200 is
  // zeroed in case the host fills every byte.
  char port[201] = {};
  uintptr_t deviceMode = 0;
  host_calls::ChecksCalls().GetCurrentHostPrinter(device, driver, port, &deviceMode);
  device[200] = '\0';
  driver[200] = '\0';
}

}  // namespace

TfrmCheckScreen::TfrmCheckScreen(TComponent* owner) : ui::TForm(owner) {
  SetName("frmCheckScreen");
  SetCaption("Print Checks");
  BorderStyle = ui::TFormBorderStyle::bsDialog;
  Position = ui::TPosition::poMainFormCenter;

  GroupBox1 = MakeControl<ui::TGroupBox>(this, this, "GroupBox1");
  auto* lLabel1 = Label(GroupBox1, this, "Label1", "Bank");
  apBank = MakeControl<profiles::TApNumber>(GroupBox1, this, "apBank");
  lLabel1->FocusControl = apBank;
  ApPanel1 = MakeControl<profiles::TApPanel>(GroupBox1, this, "ApPanel1");
  apBank->SetApType(profiles::atBank);
  apBank->SetMaxLength(platform::base::FieldLength(platform::base::kProfileCodeWidth));
  // A blank bank is refused by Print. The operator, set up below without these rules, may stay
  // blank.
  apBank->MustBeValid = true;
  apBank->SetIfBlank(profiles::ibBlankIsInvalid);
  apBank->InstantUpdate = true;
  apBank->SetApPanel(ApPanel1);

  auto* lLabel2 = Label(GroupBox1, this, "Label2", "Starting Check");
  edtStartChk = MakeControl<profiles::TAutoAdvanceEdit>(GroupBox1, this, "edtStartChk");
  lLabel2->FocusControl = edtStartChk;
  // Five characters per check number. The defaults cover every number until FormShow puts a given
  // check number in both edits.
  edtStartChk->SetMaxLength(5);
  edtStartChk->SetText("00001");
  auto* lLabel3 = Label(GroupBox1, this, "Label3", "to");
  edtEndChk = MakeControl<profiles::TAutoAdvanceEdit>(GroupBox1, this, "edtEndChk");
  lLabel3->FocusControl = edtEndChk;
  edtEndChk->SetMaxLength(5);
  edtEndChk->SetText("99999");

  auto* lLabel4 = Label(GroupBox1, this, "Label4", "Date Method");
  cbDateMethod = DropDownList(GroupBox1, this, "cbDateMethod", {"Entry Date", "Check Date"});
  lLabel4->FocusControl = cbDateMethod;

  auto* lLabel5 = Label(GroupBox1, this, "Label5", "Starting Date");
  edtStartDate = MakeControl<ui::TDateTimeEdit>(GroupBox1, this, "edtStartDate");
  lLabel5->FocusControl = edtStartDate;
  edtStartDate->Format = "MM/dd/yyyy";
  auto* lLabel6 = Label(GroupBox1, this, "Label6", "to");
  edtEndDate = MakeControl<ui::TDateTimeEdit>(GroupBox1, this, "edtEndDate");
  lLabel6->FocusControl = edtEndDate;
  edtEndDate->Format = "MM/dd/yyyy";

  auto* lLabel7 = Label(GroupBox1, this, "Label7", "Operator");
  apOpr = MakeControl<profiles::TApNumber>(GroupBox1, this, "apOpr");
  lLabel7->FocusControl = apOpr;
  ApPanel2 = MakeControl<profiles::TApPanel>(GroupBox1, this, "ApPanel2");
  apOpr->SetApType(profiles::atProducer);
  apOpr->SetMaxLength(platform::base::FieldLength(platform::base::kProfileCodeWidth));
  apOpr->MustBeValid = false;
  apOpr->InstantUpdate = false;
  apOpr->SetApPanel(ApPanel2);

  auto* lLabel8 = Label(GroupBox1, this, "Label8", "Print Check #");
  cbPrintChkNum = DropDownList(GroupBox1, this, "cbPrintChkNum", {"Yes", "No"});
  lLabel8->FocusControl = cbPrintChkNum;
  cbPrintChkNum->OnChange = [this](TComponent* sender) { cbPrintChkNumChange(sender); };

  chkReprintChk = MakeControl<ui::TCheckBox>(GroupBox1, this, "chkReprintChk");
  chkReprintChk->SetCaption("Reprint Check");
  chkPauseChk = MakeControl<ui::TCheckBox>(GroupBox1, this, "chkPauseChk");
  chkPauseChk->SetCaption("Pause after each check");
  // Disabled and hidden, so RangeOfFields always reads pause as unchecked.
  chkPauseChk->SetEnabled(false);
  chkPauseChk->SetVisible(false);

  RzButton1 = MakeControl<ui::TButton>(this, this, "RzButton1");
  RzButton1->SetCaption("&Print");
  RzButton1->OnClick = [this](TComponent* sender) { RzButton1Click(sender); };
  RzButton2 = MakeControl<ui::TButton>(this, this, "RzButton2");
  RzButton2->SetCaption("Printe&r");
  RzButton2->OnClick = [this](TComponent* sender) { RzButton2Click(sender); };
  RzButton3 = MakeControl<ui::TButton>(this, this, "RzButton3");
  RzButton3->SetCaption("&Cancel");
  // mrCancel closes the dialog on Cancel unless RzButton3Click resets it during a run.
  RzButton3->ModalResult = ui::mrCancel;
  RzButton3->OnClick = [this](TComponent* sender) { RzButton3Click(sender); };
  RzStatusBar1 = MakeControl<ui::TStatusBar>(this, this, "RzStatusBar1");
  RzStatusBar1->SimplePanel = true;

  // Owned by the form. It holds the three settings under SettingsSection.
  theRegKey = new ui::TRegIniFile(this);
  theRegKey->SetName("theRegKey");

  OnShow = [this](TComponent* sender) { FormShow(sender); };
  OnClose = [this](TComponent* sender, ui::TCloseAction& action) { FormClose(sender, action); };
  OnCloseQuery = [this](TComponent* sender, bool& canClose) { FormCloseQuery(sender, canClose); };
  UnattendedResult = ui::mrCancel;
  // Unattended: the range shown is printed once (the confirmation takes its own unattended
  // answer), then the dialog closes, as a person pressing Print and then Exit.
  OnUnattended = [this](ui::TForm&) {
    RzButton1Click(RzButton1);
    if (!printing_) SetModalResult(ui::mrCancel);
  };
}

std::string TfrmCheckScreen::SettingsSection() { return profiles::BrandName + "\\Carrowdene\\Checks"; }

void TfrmCheckScreen::FormShow(TComponent*) {
  if (!platform::base::Trim(DefaultBank).empty()) apBank->SetText(DefaultBank);
  if (!platform::base::Trim(DefaultCheckNumber).empty()) {
    edtStartChk->SetText(DefaultCheckNumber);
    edtEndChk->SetText(DefaultCheckNumber);
  }
  const std::string section = SettingsSection();
  // Only a stored 1 selects "No". A missing value reads as 0, and any other value selects "Yes".
  const int64_t printNumber = theRegKey->ReadInteger(section, "PrintChkNum", 0);
  cbPrintChkNum->SetItemIndex(printNumber == 1 ? 1 : 0);
  const std::string device = theRegKey->ReadString(section, "PrinterDevice", "");
  const std::string driver = theRegKey->ReadString(section, "PrinterDriver", "");
  // The printer current before is captured before a stored printer replaces it; otherwise
  // FormClose could not give it back.
  CurrentPrinter(OrgDevice, OrgDriver);
  // A blank stored device leaves the host's printer as it is.
  if (!platform::base::Trim(device).empty()) host_calls::ChecksCalls().SetHostPrinter(device.c_str(), driver.c_str());
  // Both dates start at today from the shared clock, which tests replace with a simulated one.
  const platform::base::TDateTime today = platform::base::GetClock().Now();
  edtStartDate->SetDate(today);
  edtEndDate->SetDate(today);
}

void TfrmCheckScreen::cbPrintChkNumChange(TComponent*) {
  // The index (0 Yes, 1 No) is stored on every change, not on close. A write failure is only
  // logged.
  if (!theRegKey->WriteInteger(SettingsSection(), "PrintChkNum", cbPrintChkNum->ItemIndex())) {
    LogError76("The choice of Print Check # could not be stored");
  }
}

bool TfrmCheckScreen::fCheckFields() {
  // From the texts as they stand: Print pressed by its accelerator leaves neither field.
  // A refused field takes the focus back, so that what the person types next corrects it.
  if (!apBank->ValidateNow()) {
    ui::ShowMessage("Bank must be valid");
    (void)FocusControl(apBank);
    return false;
  }
  if (!apOpr->ValidateNow()) {
    ui::ShowMessage("Operator must be valid");
    (void)FocusControl(apOpr);
    return false;
  }
  // A check number that is not one ("abc") would reach the main program as no limit at all.
  for (const auto& [edit, what] : {std::pair{edtStartChk, "Starting Check"}, std::pair{edtEndChk, "Ending Check"}}) {
    // Trimmed first, so blanks around digits pass. The message quotes the untrimmed text, e.g.
    // "12x".
    const std::string number = platform::base::Trim(edit->Text());
    if (number.empty() || !std::all_of(number.begin(), number.end(), platform::base::IsAsciiDigit)) {
      ui::ShowMessage(std::string(what) + " must be a number: \"" + edit->Text() + "\" is not one");
      (void)FocusControl(edit);
      return false;
    }
  }
  return true;
}

PrintRange TfrmCheckScreen::RangeOfFields() const {
  PrintRange range;
  // The codes in their stored form, however they were typed ("1", "001"); no operator is
  // three blanks.
  constexpr auto kCodeWidth = static_cast<int32_t>(platform::base::kProfileCodeWidth);
  // StoredCode then LeftPad bring every typing to the stored width. In the tests "1" becomes "
  // 1", and a blank operator becomes three blanks.
  range.bank = profiles::host_calls::LeftPad(platform::base::StoredCode(apBank->Text(), platform::base::kProfileCodeWidth), kCodeWidth);
  range.oper = profiles::host_calls::LeftPad(platform::base::StoredCode(apOpr->Text(), platform::base::kProfileCodeWidth), kCodeWidth);
  range.firstCheck = edtStartChk->Text();
  range.lastCheck = edtEndChk->Text();
  // Always mm/dd/yyyy, whatever the edit shows.
  range.firstDate = platform::base::FormatDateTime("mm/dd/yyyy", edtStartDate->Date());
  range.lastDate = platform::base::FormatDateTime("mm/dd/yyyy", edtEndDate->Date());
  // Index 0 ("Yes") means the check number is printed.
  range.printCheckNumber = cbPrintChkNum->ItemIndex() == 0;
  range.reprint = chkReprintChk->Checked();
  // The index is handed over as it stands: 0 Entry Date, 1 Check Date.
  range.dateMethod = cbDateMethod->ItemIndex();
  range.pause = chkPauseChk->Checked();
  return range;
}

void TfrmCheckScreen::RzButton1Click(TComponent*) {
  // The status window lets messages through while the main program works: a second Print
  // then would free the table under the running one.
  if (printing_) return;
  if (!fCheckFields()) return;
  printing_ = true;
  // Cleanup clears printing_ when RunPrint returns or throws, so the buttons and closing are
  // blocked only for the run's duration.
  platform::base::Cleanup done([this] { printing_ = false; });
  RunPrint(this, RangeOfFields());
}

void TfrmCheckScreen::RzButton2Click(TComponent*) {
  if (printing_) return;
  // The person's choice here becomes the host's current printer, which FormClose stores as this
  // dialog's printer.
  host_calls::ChecksCalls().ShowPrintDialogRoot(0);
}

void TfrmCheckScreen::RzButton3Click(TComponent*) {
  // Setting mrNone undoes the mrCancel the button's ModalResult would set, so the dialog stays
  // open.
  if (printing_) SetModalResult(ui::mrNone);  // the run goes on; the dialog stays
}

void TfrmCheckScreen::FormCloseQuery(TComponent*, bool& canClose) { canClose = !printing_; }

// The current printer, possibly changed through Printer, is read and stored before the original is
// restored. Reversing the order would store the original instead. A storing failure is logged, and
// the restore still runs.
void TfrmCheckScreen::FormClose(TComponent*, ui::TCloseAction&) {
  char device[201] = {};
  char driver[201] = {};
  CurrentPrinter(device, driver);
  const std::string section = SettingsSection();
  if (!theRegKey->WriteString(section, "PrinterDevice", device) ||
      !theRegKey->WriteString(section, "PrinterDriver", driver)) {
    LogError76("The printer of the check dialog could not be stored");
  }
  host_calls::ChecksCalls().SetHostPrinter(OrgDevice, OrgDriver);
}

}  // namespace checks
