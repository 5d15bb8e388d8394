/*
 * Implements the profile-number edit and its name panel. The edit's text is checked through the
 * host's record lookup, the outcome is written to the bound panel, and changes in validity and
 * blankness raise the edit's events. Change validates while the user types, with a lookup only
 * under InstantUpdate or before the panel was first written. DoExit and ValidateNow always look
 * the number up, and all of these feed ApplyValidity, which also keeps a G/L account's sub edit in
 * step. A trailing "*" or a panel click runs DoSearch; a right click runs ShowProfileScreen, whose
 * answer is set back as the text so it is revalidated.
 */
#include "profiles/core/ap_number.h"

#include <array>

#include "platform/base/short_string.h"
#include "platform/base/text.h"
#include "platform/ui/message_loop.h"
#include "profiles/core/host_calls.h"
#include "profiles/core/kettrel_loader.h"
#include "profiles/core/show_dispatch.h"

namespace profiles {

using platform::base::Trim;
using platform::ui::TComponent;
using platform::ui::TOperation;

namespace {

// The kinds whose "*AUTO*" (a number not yet saved) opens no search.
bool KeepsAutoNumber(TApType kind) { return kind == atContract || kind == atTaxFee || kind == atAdditionalInt; }

// The exchange text of a right click: at most six characters.
std::string ExchangeText(std::string_view text) { return std::string(text.substr(0, kExchangeNumberLength)); }

// SetShortField: one short-string field of the host's lookup request (cut to 255 bytes).
void SetShortField(unsigned char* field, std::string_view text) {
  // The text is cut to the 255-byte limit of a short-string field, and the conversion's result is
  // discarded.
  const std::string_view cut = text.substr(0, 255);
  (void)platform::base::TryToShortString(cut, field);
}

}  // namespace

// For example, ibBlankMeansAll with "Bank"/"Banks" gives "All Banks" and true. A value outside the
// enum falls through to an empty text and true.
bool BlankMeaning(TIfBlank ifBlank, std::string_view singular, std::string_view plural, std::string& text) {
  const std::string n(singular);
  switch (ifBlank) {
    case ibBlankMeansAll: text = "All " + std::string(plural); return true;
    case ibBlankMeansNone: text = "No " + n; return true;
    case ibBlankIsInvalid: text = "Must enter " + n; return false;
    case ibBlankMeansFirst: text = "First " + n; return true;
    case ibBlankMeansLast: text = "Last " + n; return true;
    case ibBlankMeansNothing: text.clear(); return true;
    case ibBlankMeansAny: text = "Any " + n; return true;
    case ibBlankMeansDefault: text = "Default " + n; return true;
  }
  text.clear();
  return true;
}

void TrackBlankChange(TComponent* sender, bool empty, bool valid, bool& blank, bool& validData,
                      const platform::ui::TNotifyEvent& onBlank, const platform::ui::TNotifyEvent& onNonblank) {
  // Only a real change in emptiness fires an event, so editing a non-empty text raises
  // OnBecameNonblank just once.
  if (empty == blank) return;
  blank = empty;
  // validData holds the new validity only while the handler runs, so a handler reading ValidData
  // sees this change's outcome. Restoring it lets ApplyValidity still compare against the old
  // value and detect the transition.
  const bool saved = validData;
  validData = valid;
  platform::ui::Fire(empty ? onBlank : onNonblank, sender);
  validData = saved;
}

// A caption would read "&" as an accelerator marker, so "Savings & Loan" becomes "Savings &&
// Loan".
std::string DoubleAmpersands(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    out += c;
    if (c == '&') out += '&';
  }
  return out;
}

TApType KludgeSetApTypeOf(std::string_view name) {
  static constexpr std::array<const char*, 31> kNames = {
      "atClient",      "atProducer",         "atCompanyVendor", "atCompany",       "atVendor",
      "atAgency",      "atDepartment",       "atClass",         "atTransaction",   "atGL_Account",
      "atBank",        "atGL_Period",        "atLienholder",    "atGL_Report",     "atScreen",
      "atState",       "atCounty",           "atCity",          "atMemoType",      "atLaserForm",
      "atVendor2",     "atPointOfSale",      "atDiaryCategory", "atDiarySubCategory", "atRemoteLocation",
      "atDiaryType",   "atSubmissionStat",   "atSecurityCode",  "atPrinter",       "atNAICCode",
      "atAcordClassCode"};
  // The array position is the enum value, so the names must stay in the enum's order. The three
  // kinds after atAcordClassCode are absent and map to atInvalid.
  for (size_t i = 0; i < kNames.size(); ++i) {
    if (name == kNames[i]) return static_cast<TApType>(i);
  }
  return atInvalid;
}

// ---- panels ----

TNumberPanel::TNumberPanel(TComponent* owner) : TPanel(owner) {
  Height = 21;
  Width = 153;
}

void TNumberPanel::Notification(TComponent* component, TOperation operation) {
  TPanel::Notification(component, operation);
  // Forgetting a freed edit keeps a later Click from reaching a deleted object.
  if (operation == TOperation::opRemove && component == bound_) bound_ = nullptr;
}

TApNumber* TApPanel::ApNumber() const { return dynamic_cast<TApNumber*>(Bound()); }

void TApPanel::Click() {
  if (Visible() && Enabled()) platform::ui::ProcessMessages();
  TPanel::Click();
  // The search runs only while an edit is still bound; ApNumber is null once the edit was freed or
  // rebound elsewhere.
  if (TApNumber* edit = ApNumber()) edit->DoSearch("");
}

// ---- TApNumber ----

TApNumber::TApNumber(TComponent* owner) : TNumberEdit(owner) {
  Height = 21;
  // Until SetApType names a kind, the case follows the host's setting for file number "001".
  SetCharCase(host_calls::GetSnapToUpper("001") ? platform::ui::TEditCharCase::ecUpperCase
                                          : platform::ui::TEditCharCase::ecNormal);
}

void TApNumber::Notification(TComponent* component, TOperation operation) {
  TNumberEdit::Notification(component, operation);
  if (operation == TOperation::opRemove && component == subGL_) subGL_ = nullptr;
}

void TApNumber::SetApType(TApType kind) {
  // Setting the current kind again is ignored, so it does not clear the text.
  if (kind == apType_) return;
  apType_ = kind;
  const std::string fileNum = host_calls::ApTypeToFileNum(kind);
  SetCharCase(host_calls::GetSnapToUpper(fileNum) ? platform::ui::TEditCharCase::ecUpperCase
                                            : platform::ui::TEditCharCase::ecNormal);
  // Names and MaxLength are reloaded before the text is cleared, so the closing Change builds the
  // blank meaning from the new kind's names.
  LoadTypeNames();
  SetText("");
  if (ApPanel()) ApPanel()->SetCaption("");
  Change();
}

void TApNumber::SetSubGL(TAutoAdvanceEdit* sub) {
  auto* number = dynamic_cast<TApNumber*>(sub);
  // A null or non-TApNumber argument, the current sub edit, or this edit itself is ignored. As a
  // result the sub edit can never be cleared, and an edit never drives itself.
  if (!number || number == subGL_ || number == this) return;
  subGL_ = number;
  FreeNotification(subGL_);
  UpdateSubGL();
}

void TApNumber::LoadTypeNames() {
  // blank_ is synced to the current text so the next TrackBlank does not report a change that
  // already happened.
  blank_ = Text().empty();
  const std::string fileNum = host_calls::ApTypeToFileNum(apType_);
  apTypeName_ = host_calls::NameOfProfile(fileNum, false);
  apTypeNamePlural_ = host_calls::NameOfProfile(fileNum, true);
  SetMaxLength(host_calls::LengthOfProfile(fileNum));
}

bool TApNumber::LookupName() {
  platform::host::api::TApLookupRequest request{};
  request.apType = apType_;
  SetShortField(request.field[0], "000");
  SetShortField(request.field[1], Text());
  SetShortField(request.field[2], "00");
  const int32_t status = host_calls::Calls().LoadApRecord(&request);
  if (status == 0) {
    // On status 0 the name comes from field[4], with ampersands doubled first and then cut. "A&B&C
    // Regional Bank of the Valley" becomes "A&&B&&C Regional Bank of ".
    PanelText = DoubleAmpersands(platform::base::FromShortString(request.field[4])).substr(0, 25);
    fLookupValid = true;
    return true;
  }
  // Every non-zero status other than key-not-found is reported as a lookup error; both cases leave
  // fLookupValid false.
  PanelText = status == kStatusKeyNotFound ? "Not on file" : "Btrieve error, cannot lookup";
  fLookupValid = false;
  return false;
}

bool TApNumber::ValidateNumber(bool doLookup) {
  // The search runs first, so the validity below is that of the text the search left. "*AUTO*" is
  // kept as typed only for the three kinds where it marks an unsaved number.
  if (const std::string text = Text(); !text.empty() && text.back() == '*') {
    if (!(KeepsAutoNumber(apType_) && text == "*AUTO*")) DoSearch(text);
  }
  // A search that left the field empty (a lone "*" cancelled) shows what blank means.
  const bool valid = TextValidity(doLookup, apType_ == atInvalid, [this] { return LookupName(); });
  if (ApPanel()) {
    // After the first write, Change no longer forces a lookup.
    panelNeverUpdated_ = false;
    WritePanel();
  }
  return valid;
}

void TApNumber::ApplyValidity(bool valid, bool alwaysRevalidate) {
  // Valid to valid refires only for a new text, and only on exit or with InstantUpdate. Invalid to
  // valid always fires. Valid to invalid stores kInvalidMark, so the next valid text always counts
  // as new. Invalid to invalid does nothing.
  if (valid && validData_) {
    if (Text() != lastValid_ && (alwaysRevalidate || InstantUpdate)) {
      lastValid_ = Text();
      if (apType_ == atGL_Account) UpdateSubGL();
      platform::ui::Fire(OnBecameValid, this);
    }
  } else if (valid) {
    validData_ = true;
    lastValid_ = Text();
    if (apType_ == atGL_Account) UpdateSubGL();
    platform::ui::Fire(OnBecameValid, this);
  } else if (validData_) {
    validData_ = false;
    lastValid_ = kInvalidMark;
    if (apType_ == atGL_Account) UpdateSubGL();
    platform::ui::Fire(OnBecameInvalid, this);
  }
}

void TApNumber::Change() {
  TAutoAdvanceEdit::Change();
  // The names are loaded lazily when SetApType never ran.
  if (apTypeName_.empty()) LoadTypeNames();
  // AutoAdvance is passed as advancesWhenFull, so a full text that will advance skips the
  // lookup-free validation.
  ApplyValidity(ChangedValidity(AutoAdvance), false);
}

void TApNumber::DoExit() {
  // Validating before the base exit means OnExit handlers already see the new validity, for
  // example "valid+" before "exit+".
  ValidateNow();
  TAutoAdvanceEdit::DoExit();
}

bool TApNumber::ValidateNow() {
  if (apTypeName_.empty()) LoadTypeNames();
  ApplyValidity(ValidateNumber(true), true);
  return validData_;
}

void TApNumber::DoSearch(std::string_view filter) {
  if (!AllowLookup) return;
  // All trailing stars are stripped, so "SAV**" searches for "SAV".
  std::string start = Trim(filter);
  while (!start.empty() && start.back() == '*') start.pop_back();
  const std::string chosen = host_calls::AlphaSearch(start, host_calls::ApTypeToFileNum(apType_));
  // An empty answer means the search was cancelled.
  if (!chosen.empty()) {
    SetText(Trim(chosen));
    if (InstantUpdate) {
      // The exit handling applies validity and raises its events; otherwise only the panel is
      // rewritten.
      DoExit();
    } else {
      ValidateNumber(true);
    }
  }
  const std::string text = Text();
  // Only one "*" is dropped: a cancelled "FIR*" leaves "FIR".
  if (!text.empty() && text.back() == '*') SetText(text.substr(0, text.size() - 1));
}

void TApNumber::UpdateSubGL() {
  if (!subGL_) return;
  TApType subKind = atInvalid;
  // Only a valid, non-empty G/L account asks the host for a sub kind; any other state gives
  // atInvalid, which disables the sub edit.
  if (apType_ == atGL_Account && !Text().empty() && validData_) {
    platform::base::ShortString code{};
    SetShortField(code.data(), Text());
    subKind = static_cast<TApType>(host_calls::Calls().FindSubGLApType(code.data()));
  }
  subGL_->SetApType(subKind);
  TApPanel* subPanel = subGL_->ApPanel();
  // The kind is read back from the sub edit, and it is enabled only when it was disabled.
  if (subGL_->ApType() == atInvalid) {
    subGL_->SetEnabled(false);
    if (subPanel) subPanel->SetEnabled(false);
  } else if (!subGL_->Enabled()) {
    subGL_->SetEnabled(true);
    if (subPanel) subPanel->SetEnabled(true);
  }
}

void TApNumber::ContextPopup() {
  if (PreventProfileScreen) return;
  ShowProfileScreen();
}

void TApNumber::ShowProfileScreen() {
  const std::string held = Text();
  // At most six characters go out, so "98765432" is handed over as "987654".
  std::string buffer = ExchangeText(held);
  const std::string fileNum = host_calls::ApTypeToFileNum(apType_);
  // The letter is 'C' for the company kinds, 'V' for vendor, and 0 otherwise; it reaches
  // CallApProWin.
  char kindLetter = 0;
  if (apType_ == atCompanyVendor || apType_ == atCompany) kindLetter = 'C';
  if (apType_ == atVendor) kindLetter = 'V';

  // The exports that log what they gave back.
  auto show = [&](TShowExport which) {
    CallShowExport(which, buffer);
    if (which != TShowExport::ShowVendorProfile) {
      ControlDebugLog(std::string(ShowExportName(which)) + " came back with [" + buffer + "]");
    }
  };

  const auto& calls = host_calls::Calls();
  if (apType_ == atClient) {
    calls.DoAgentProfile(buffer.c_str());
  } else if (apType_ == atSubmissionStat) {
    calls.DoSubStatProfile(buffer.c_str());
  } else if (apType_ == atCompany || (fileNum == "003" && kindLetter == 'C')) {
    show(TShowExport::ShowCmpProfile);
  } else if (apType_ == atProducer || fileNum == "002") {
    show(TShowExport::ShowPrdProfile);
  } else if (apType_ == atBank || fileNum == "009") {
    show(TShowExport::ShowBankProfile);
  } else if (apType_ == atClass || fileNum == "006") {
    show(TShowExport::ShowClsProfile);
  } else if (apType_ == atTransaction || fileNum == "007") {
    show(TShowExport::ShowTrnProfile);
  } else if (apType_ == atDepartment || fileNum == "005") {
    show(TShowExport::ShowDptProfile);
  } else if (apType_ == atGL_Account || fileNum == "008") {
    show(TShowExport::ShowGLProfile);
  } else if (apType_ == atVendor || (fileNum == "003" && kindLetter == 'V')) {
    show(TShowExport::ShowVendorProfile);
  } else {
    // Every other kind opens the host's window; a null answer gives an empty buffer.
    const char* answer = calls.CallApProWin(held.c_str(), fileNum.c_str(), kindLetter);
    buffer = ExchangeText(answer ? std::string_view(answer) : std::string_view());
  }

  // The number is checked and the panel refreshed again, whatever came back.
  const std::string before = Text();
  // An empty buffer restores the number held before the screen opened.
  SetText(buffer.empty() ? held : buffer);
  // When the text is unchanged, Change is run explicitly so the number is still revalidated and
  // the panel refreshed.
  if (Text() == before) Change();
}

}  // namespace profiles
