// File: profiles/screens/clients/client_screen_save.cpp
// The client screen's save: the checks, the "Customer" row, the audit record and the
// extended-log entry, the seven "ap" records and the contacts that take the client's address.
#include <array>
#include <cmath>
#include <exception>
#include <optional>
#include <system_error>

#include "platform/base/stored_code.h"
#include "platform/base/clock.h"
#include "platform/base/datetime.h"
#include "platform/base/number_text.h"
#include "platform/base/text.h"
#include "platform/kettrel/kettrel_api.h"
#include "platform/ui/dialogs.h"
#include "profiles/core/audit_records.h"
#include "profiles/core/data_files.h"
#include "profiles/core/data_lookups.h"
#include "profiles/core/export_guard.h"
#include "profiles/core/field_rules.h"
#include "profiles/core/host_calls.h"
#include "profiles/core/kettrel_loader.h"
#include "profiles/screens/clients/client_screen.h"
#include "profiles/screens/frame/maint_screen.h"
#include "profiles/screens/frame/screen_parts.h"
#include "profiles/screens/frame/screen_text.h"

namespace profiles {

namespace ui = platform::ui;
using platform::base::kItemCodeWidth;
using platform::base::Trim;

namespace {

constexpr size_t kAlpOffset = 19;
constexpr size_t kAlpWidth = platform::base::kAlphaCodeWidth;

// PutAlpha: the alpha code at offset 19; a shorter code ends with a zero byte and the rest
// of the field is left as it was.
void PutAlpha(TApImage& image, std::string_view alpha) {
  const size_t n = std::min(alpha.size(), kAlpWidth);
  for (size_t i = 0; i < n; ++i) image[kAlpOffset + i] = alpha[i];
  if (n < kAlpWidth) image[kAlpOffset + n] = '\0';
}

// PutKey: the record's key and, with fileNum2, its FileNum2 "001".
void PutKey(TApImage& image, const std::string& key, bool fileNum2) {
  PutApField(image, 0, kApKeyLength, key);
  if (fileNum2) PutApField(image, kApKeyLength, 3, kApClient);
}

}  // namespace

std::string StripTaxIdMask(std::string_view text) {
  // The SSN mask puts its dashes at the 4th and 7th places; deleting the 4th and then the
  // (new) 6th character is deleting both.
  return StripSSNMask(text);
}

std::string MaskedTaxValue(std::string_view value, std::string_view hidden) {
  for (char c : value) {
    if (platform::base::IsAsciiDigit(c)) return std::string(hidden);
  }
  return std::string(value);
}

bool FormatAmount1099(std::string_view text, std::string& shown) {
  if (Trim(text).empty()) {
    shown = "$0.00";
    return true;
  }
  double value = 0;
  if (!ReadPlainNumber(text, value)) return false;
  const std::string digits = platform::base::FormatFloat("#,##0.00", std::fabs(value));
  std::string money = value < 0 ? "($" + digits + ")" : "$" + digits;
  if (money.size() < 10) money.insert(0, 10 - money.size(), ' ');
  shown = money;
  return true;
}

std::optional<std::string> Amount1099Record(std::string_view shown) {
  double value = 0;
  if (!ReadPlainNumber(shown, value)) return std::nullopt;
  const std::string sign = value < 0 ? "-" : "";
  // Each form reads back as the same number (ReadPlainNumber, StringToAmount); the first that
  // fits is written, the amount as shown whenever it does.
  const std::string forms[] = {
      std::string(Trim(shown)),
      sign + platform::base::FormatFloat("#,##0.00", std::fabs(value)),
      sign + platform::base::FormatFloat("0.00", std::fabs(value)),
  };
  for (const std::string& form : forms) {
    if (form.size() <= kAmount1099Width) return std::string(kAmount1099Width - form.size(), ' ') + form;
  }
  return std::nullopt;
}

std::string Amount1099Refusal(const std::string& typed, std::string& shown) {
  if (!FormatAmount1099(typed, shown)) return "Invalid Number Entered";
  if (!Amount1099Record(shown)) return std::string(kAmount1099TooLarge);
  return "";
}

// --- The change list ---------------------------------------------------------------------------

std::string TfrmAgentProfile::fAssembleChangedComments() const {
  std::string list;
  for (const TListedChange& item : listed_) {
    TChangeTracked* c = item.control;
    ui::TControl& control = c->TrackedControl();
    host_calls::WriteDebugLog("Field:" + control.Name() + " Class: " + control.ClassName());
    const std::string hint = Trim(control.Hint);
    if (!c->Edited() || hint.empty()) continue;
    std::string before = Trim(c->strPrevText);
    std::string after = Trim(c->TrackedText());
    // Tax numbers never reach the audit trail in clear.
    if (c == fld1099SSN) {
      before = MaskedTaxValue(before, "***-**-****");
      after = MaskedTaxValue(after, "***-**-****");
    } else if (c == fld1099FedID) {
      before = MaskedTaxValue(before, "**-*******");
      after = MaskedTaxValue(after, "**-*******");
    }
    if (before.empty()) {
      list += "\r\n\t " + hint + " changed to " + after;
    } else {
      list += "\r\n\t" + std::string(item.blankAlways ? " " : "") + hint + " changed from " + before + " to " + after;
    }
  }
  if (!Trim(list).empty()) list += "\r\n";
  return list;
}

std::string ProducerCode(std::string_view text) {
  constexpr auto kWidth = static_cast<int32_t>(platform::base::kProfileCodeWidth);
  return host_calls::LeftPad(platform::base::StoredCode(text, platform::base::kProfileCodeWidth), kWidth);
}

// --- Save ------------------------------------------------------------------------------------

void TfrmAgentProfile::btnSaveClick() {
  RunGuarded("btnSaveClick", [&] {
    // Save acts on the number shown: a number typed over another and not yet left is taken
    // first, as leaving the field would (it loads that client or asks), and nothing is
    // written. (The save question of the number exit itself saves the client it leaves.)
    if (TypedAgentNum() != AgentNum) {
      fldAgentNumExit();
      return;
    }
    Save();
  });
}

bool TfrmAgentProfile::Save() {
  if (!apFile_.IsOpen() || DataFiles == nullptr) return false;
  platform::pvdb::TPvTable& table = DataFiles->AgentTable;
  const std::string numberBefore = AgentNum;
  std::string name;
  std::string changes;
  // The main program's keyword update of the client, closed once the save has ended.
  std::optional<TKeywordBracket> keywords;
  TRecordSave save{
      .screen = this,
      .read =
          [&] {
            host_calls::WriteDebugLog("TfrmAgentProfile.btnSaveClick");
            if (Trim(fldAgentName->Text()).empty()) {
              ui::ShowMessage("You must enter a name for the " + strTitleBase);
              return false;
            }
            // Codes compare in their stored form: " JD" and "JD" are the same producer.
            if (ProducerCode(fldUnderwriter->Text()) == ProducerCode(fldUnderwriter2->Text())) {
              ui::ShowMessage(lblUnderwriter1->Caption() + " and " + lblUnderwriter2->Caption() + " can not be the same");
              return false;
            }
            // The 1099 amount must fit its record also when it was loaded, not typed.
            std::string amount;
            if (const std::string refusal = Amount1099Refusal(fld1099Amt->Text(), amount); !refusal.empty()) {
              ui::ShowMessage(refusal);
              FocusIfPossible(fld1099Amt);
              return false;
            }
            name = fldAgentName->Text();
            return true;
          },
      .what = strTitleBase,
      .locate =
          [&] {
            const bool existing = LocateCurrent();
            // The change list is the edits as they stand before anything is written.
            if (existing) changes = fAssembleChangedComments();
            return existing;
          },
      // The right first: a refused save takes no number and writes nothing.
      .allowed =
          [&](bool existing) {
            if (existing && !EditSec) {
              ShowNotAuthorized("You are not allowed to edit clients.");
              return false;
            }
            if (!existing && !EntrySec) {
              ShowNotAuthorized("You are not allowed to create clients.");
              return false;
            }
            return true;
          },
      // Only the client as shown is written: one another workstation changed, deleted or added
      // since is refused, and the screen keeps the edits.
      .conflict = [&](bool existing) { return ShownConflict(existing); },
      .database = table.DatabaseName(),
      .recordFiles = {static_cast<int16_t>(ApFilePtr)},
      // The row, the seven "ap" records and the contacts that take the client's address: when
      // one cannot be written, nothing of the save is kept.
      .write =
          [&](TStoreRun& run, bool existing) {
            if (AgentNum == kAutoNumber || Trim(AgentNum).empty()) {
              host_calls::WriteDebugLog("Calling get next clt");
              const std::string next = Trim(host_calls::GetNextCltNum());
              if (next.empty()) {
                ui::MessageDlg("No free " + strTitleBase + " number is left; the " + strTitleBase + " was not saved.",
                               ui::mtError, ui::mbOK, ui::mrOk);
                return false;
              }
              AgentNum = host_calls::RightJust(next, kItemCodeWidth);
              host_calls::WriteDebugLog("get next clt returns [" + AgentNum + "]");
            }
            fldAgentNum->SetEnabled(true);
            keywords.emplace(AgentNum);
            return PostRowIn(run, table, existing, [&](platform::pvdb::TPvTable&) { WriteColumns(); },
                             "Client was not saved: ") &&
                   WriteApRecords(run, AlphaForSave()) && UpdateContactAddresses(run);
          },
      .audit =
          [&](bool existing) {
            if (existing) {
              WriteAuditRecord(kActionEdit, kKindClient, kThirdPlain, AgentNum,
                               "Edited Client " + AgentNum + ": " + name + "\r\n" + changes);
              WriteExtendedLog("Edited Client" + AgentNum + ": " + name + "\r\n" + changes + "\r\n", "", AgentNum);
            } else {
              WriteAuditRecord(kActionAdd, kKindClient, kThirdClientSide, AgentNum, "Added Client");
              WriteExtendedLog("Added Client " + AgentNum + ": " + name, "", AgentNum);
            }
          },
      .done =
          [&](bool) {
            ClearMods();
            LoadScreen();
            if (!CanEdit) btnSave->SetEnabled(false);
          },
  };
  if (RunRecordSave(save)) return true;
  // A client that was not stored keeps no number: the screen is still on a new client, and
  // its edits stay unsaved work, so what asked for the save does not go on.
  AgentNum = numberBefore;
  return false;
}

void TfrmAgentProfile::WriteColumns() {
  platform::pvdb::TPvTable& t = DataFiles->AgentTable;
  auto set = [&](const char* column, std::string_view value) { t.FieldByName(column).SetAsString(value); };
  auto setInt = [&](const char* column, int64_t value) { t.FieldByName(column).SetAsInteger(value); };
  set("AgyCode", host_calls::GetCurrentAgency());
  set("Number", AgentNum);
  set("Name", fldAgentName->Text());
  set("Address1", fldAgentAdd1->Text());
  set("Address2", fldAgentAdd2->Text());
  set("City", fldAgentCity->Text());
  set("State", fldAgentState->Text());
  set("Zip", fldAgentZip->Text());
  setInt("ARType", cbARType->ItemIndex() + 1);
  host_calls::WriteDebugLog("CBBillType.ItemIndex is [" + std::to_string(cbBillType->ItemIndex()) + "]");
  setInt("CustType", cbBillType->ItemIndex() + iOffSet);
  setInt("FormsType", cbARForms->ItemIndex() + 1);
  setInt("StatementDelivery", cbStatementDelivery->ItemIndex());
  set("Territory", fldTerritory->GetCurValue());
  set("UserCode1", fldUser1->GetCurValue());
  set("UserCode2", fldUser2->GetCurValue());
  set("UserCode3", fldUser3->GetCurValue());
  const std::string related = Trim(apRelated->Text());
  std::string relatedClt = AgentNum;
  if (!related.empty() && related != Trim(AgentNum)) GetRelatedClient(related, relatedClt);
  set("RelatedClt", relatedClt);
  set("Phone1", fldAgentPhone->Text());
  set("Underwriter", ProducerCode(fldUnderwriter->Text()));
  set("SubPrdCode", ProducerCode(fldUnderwriter2->Text()));
  set("CSR", ProducerCode(fldCSR->Text()));
  set("Phone2", fldAgentFax->Text());
  set("BrokerType", fldBrokerType->Text());
  set("License1", fldLicense->Text());
  // A row without an expiry keeps none unless a date was typed: the date the load showed in
  // its place is no one's.
  platform::base::TDateTime expires = 0;
  const bool defaulted = !defaultedExpiry_.empty() && fldExpireDate->Text() == defaultedExpiry_;
  if (!defaulted && platform::base::TryStrToDate(Trim(fldExpireDate->Text()), expires)) {
    t.FieldByName("License1Expires").SetAsDateTime(expires);
  }
  set("AgentSSN", fld1099SSN->Text());
  set("TaxID", fld1099FedID->Text());
  host_calls::WriteDebugLog("Storing Legal Entity Code as " + std::to_string(cbOrganizationType->ItemIndex()));
  setInt("LegalEntityCode", cbOrganizationType->ItemIndex());
  set("Name1099", fld1099Name->Text());
  set("Address1099", fld1099Address->Text());
  set("City1099", fld1099City->Text());
  set("State1099", fld1099State->Text());
  set("Zip1099", fld1099Zip->Text());
  double amount = 0;
  if (!ReadPlainNumber(fld1099Amt->Text(), amount)) amount = 0;
  t.FieldByName("Amt1099").SetAsFloat(amount);
  set("PhysicalAddr1", fldPhyAdd1->Text());
  set("PhysicalAddr2", fldPhyAdd2->Text());
  set("PhysicalCity", fldPhyCity->Text());
  set("PhysicalState", fldPhyState->Text());
  set("PhysicalZip", fldPhyZip->Text());
  set("Ten99Type", cbTen99Form->Value());
  set("ActiveStatus", cbActiveStatus->Text() == "Yes" ? "Y" : "N");
  set("GetLateCharges", cbLateCharges->Text() == "Yes" ? "Y" : "N");
  set("DBA", fldDBA->Text());
  set("WebAddress", fldWebAddress->Text());
  if (fHVSupport) WriteInternalColumns();
}

void TfrmAgentProfile::WriteInternalColumns() {
  platform::pvdb::TPvTable& t = DataFiles->AgentTable;
  auto set = [&](const char* column, std::string_view value) { t.FieldByName(column).SetAsString(value); };
  auto setInt = [&](const char* column, int64_t value) { t.FieldByName(column).SetAsInteger(value); };
  auto boolInt = [](ui::TCheckBox* c) { return host_calls::Calls().BoolToInt(c->Checked() ? 1 : 0); };
  try {
    t.FieldByName("PurchasedPolicyView").SetAsBoolean(chkPolView->Checked());
    t.FieldByName("PurchasedDownload").SetAsBoolean(CheckBox2->Checked());
    set("PVVersion", ComboBox1->Text());
    set("PVPlatform", ComboBox2->Text());
    set("RAMethod", ComboBox3->Text());
    set("BuildNumber", Edit1->Text());
    set("UserCount", Edit2->Text());
    set("Salesman", apnSales->Text());
    setInt("Referral", boolInt(chkReferral));
    setInt("SystemType", cbCurSys->ItemIndex());
    setInt("CertAgent", boolInt(chkCert));
    setInt("PLDownload", boolInt(chkPL));
    setInt("CLDownload", boolInt(chkCL));
    setInt("CMDownload", boolInt(chkCM));
    setInt("InvoiceDL", boolInt(chkInvoice));
    setInt("RetailWhole", cbRetailWhole->ItemIndex());
    setInt("LocCount", LocCount->Value());
    setInt("PVLicCount", PVLicCount->Value());
    setInt("CommPercent", perComm->IntValue());
    setInt("PersonPercent", perPers->IntValue());
    setInt("LHPercent", perLH->IntValue());
    set("TopCarrier1", apnTop1->Text());
    set("TopCarrier2", apnTop2->Text());
    set("TopCarrier3", apnTop3->Text());
    set("TopCarrier4", apnTop4->Text());
    set("TopCarrier5", apnTop5->Text());
    set("PreviousSys", apnPrevSys->Text());
    const platform::base::TDateTime start = dtStart->Date();
    t.FieldByName("HVStartDate").SetAsDateTime(start > 0 ? start : platform::base::GetClock().Now());
    set("AgyPrinciple", apnPrincipal->Text());
    set("AgyPrimaryCont", apnContact->Text());
    set("AgyTechCont", apnTech->Text());
  } catch (const std::exception& e) {
    // The support desk's fields are extras: the client's own columns are saved regardless.
    host_calls::WriteDebugLog(std::string("Internal fields not stored: ") + e.what());
  }
}

std::string TfrmAgentProfile::AlphaForSave() const {
  const std::string name = fldAgentName->Text();
  const std::string field = Trim(fldAlphaCode->Text());
  const bool active = cbActiveStatus->Text() == "Yes";
  std::string alpha;
  if (field.empty() || (active && fldAlphaCode->Text().front() == '*')) {
    const char kind = cbBillType->ItemIndex() + iOffSet == 2 ? 'P' : 'C';
    alpha = host_calls::vDoAlphaKey(name, kind);
    if (const size_t zero = alpha.find('\0'); zero != std::string::npos) alpha.resize(zero);
    if (alpha.size() > kAlpWidth) alpha.resize(kAlpWidth);
  } else {
    alpha = host_calls::Pad(field, static_cast<int32_t>(kAlpWidth));
  }
  if (!active) {
    if (alpha.empty()) alpha = " ";
    alpha[0] = '*';
  }
  host_calls::WriteDebugLog("Name [" + name + "] returns alpha [" + alpha + "]");
  return alpha;
}

// --- The "ap" records ------------------------------------------------------------------------

bool TfrmAgentProfile::WriteApRecords(TStoreRun& run, const std::string& alpha) {
  const int custType = cbBillType->ItemIndex() + iOffSet;
  for (std::string_view seq : kClientSequences) {
    const std::string key = ApKeyOf(seq);
    TApImage stored{};
    const bool found = GetApEqual(ApFilePtr, true, key, stored.data()) == 0;
    if (!found) PutApField(stored, 0, kApKeyLength, key);
    // "00" is built anew from zeros; the others keep every byte the save does not lay.
    TApImage image{};
    if (seq == "00") {
      PutKey(image, key, true);
    } else if (found) {
      image = stored;
    } else {
      image.fill(' ');
      PutKey(image, key, seq == "08" || seq == "09");
    }
    if (seq == "00") {
      PutAlpha(image, alpha);
      PutApField(image, 25, 25, fldAgentName->Text());
      if (custType >= 0 && custType <= 2) image[50] = "BCP"[custType];
      PutApField(image, 51, 25, fldAgentAdd1->Text());
      PutApField(image, 76, 25, fldAgentAdd2->Text());
      PutApField(image, 101, 14, fldAgentCity->Text());
      PutApField(image, 115, 2, fldAgentState->Text());
      const std::string zip = fldAgentZip->Text();
      host_calls::WriteDebugLog("FullZip a [" + zip + "]");
      std::string full = zip;
      if (const size_t dash = full.find('-'); dash != std::string::npos) full.erase(dash, 1);
      host_calls::WriteDebugLog("FullZip b [" + full + "]");
      PutApField(image, 117, 5, zip.substr(0, std::min<size_t>(5, zip.size())));
      if (full.size() > 5) {
        const std::string ext = full.substr(5);
        host_calls::WriteDebugLog("ExtZip [" + ext + "]");
        PutApField(image, 122, 4, ext);
      }
      image[126] = cbARType->ItemIndex() == 1 ? 'B' : 'O';
      const int forms = cbARForms->ItemIndex();
      host_calls::WriteDebugLog("cbARForms.ItemIndex (" + std::to_string(forms) + ")");
      image[127] = forms >= 0 && forms <= 4 ? "BIS H"[forms] : 'B';
    } else if (seq == "01") {
      PutKey(image, key, true);
      PutApField(image, 19, 2, fldTerritory->GetCurValue());
      PutApField(image, 21, 2, fldUser1->GetCurValue());
      PutApField(image, 23, 2, fldUser2->GetCurValue());
      PutApField(image, 25, 2, fldUser3->GetCurValue());
      PutApField(image, 27, 10, StripPhoneMask(fldAgentPhone->Text()));
      std::string contact;
      platform::pvdb::TPvTable& contacts = DataFiles->ContactTable;
      if (contacts.Active()) {
        contacts.First();
        if (!contacts.Eof()) contact = contacts.FieldByName("Name").AsString();
      }
      PutApField(image, 37, 25, contact);
      PutApField(image, 62, 3, ProducerCode(fldUnderwriter->Text()));
      image[65] = cbClientProspect->Text().empty() ? 'C' : cbClientProspect->Text()[0];
      PutApField(image, 66, 3, fldSourceOfBusiness->GetCurValue());
      PutApField(image, 69, 3, ProducerCode(fldUnderwriter2->Text()));
      PutApField(image, 72, 3, ProducerCode(fldCSR->Text()));
      image[75] = cbLateCharges->ItemIndex() == 0 ? 'Y' : 'N';
    } else if (seq == "02" || seq == "03" || seq == "04") {
      PutKey(image, key, true);
      PutAlpha(image, alpha);
      if (seq == "02") {
        PutApField(image, 92, 10, StripPhoneMask(fldAgentFax->Text()));
        image[111] = fldBrokerType->Text().empty() ? ' ' : fldBrokerType->Text()[0];
      } else if (seq == "03") {
        PutApField(image, 92, 20, fldLicense->Text());
        const std::string shown = Trim(fldExpireDate->Text());
        PutApField(image, 112, 4, host_calls::CompressDate(shown.empty() ? kDefaultExpiry : shown, 7).substr(0, 4));
        PutApField(image, 116, 9, StripTaxIdMask(fld1099SSN->Text()));
      } else {
        PutApField(image, 92, 20, fld1099FedID->Text());
        const int org = cbOrganizationType->ItemIndex();
        if (org >= 0 && org <= 2) image[122] = "CIP"[org];
      }
    } else if (seq == "08") {
      PutApField(image, 19, 40, fld1099Name->Text());
      PutApField(image, 59, 40, fld1099Address->Text());
    } else {
      PutApField(image, 25, 20, fld1099City->Text());
      PutApField(image, 45, 2, fld1099State->Text());
      const std::string zip = fld1099Zip->Text();
      PutApField(image, 47, 5, zip.substr(0, std::min<size_t>(5, zip.size())));
      // The amount as the field shows it once left (formatted), even when Save came first, in
      // a form the record's field holds whole (the save's reading refused any other).
      std::string amount = fld1099Amt->Text();
      FormatAmount1099(amount, amount);
      PutApField(image, 56, kAmount1099Width, Amount1099Record(amount).value_or(""));
    }
    status = PutRecordIn(run, static_cast<int16_t>(ApFilePtr), image.data(), kApRecordLength, kApKeyLength);
    const std::string s(seq);
    if (status != 0) {
      // A record not on file failed at its insert.
      if (!found) {
        host_calls::LogError("tellary: seq " + s + " btrInsert failed, Status=" + std::to_string(status), kExportErrorCode);
      }
      host_calls::FatalError("(" + s + ") Unable to update ap file " + host_calls::GetOrlfilePath("ap") + ", status is " +
                       host_calls::InterpretStatus(status));
      return false;
    }
    host_calls::WriteDebugLog("Status " + std::to_string(status) + " writing ap " + s + " rec");
  }
  return true;
}

// --- The contacts that take the client's address ----------------------------------------------

bool TfrmAgentProfile::UpdateContactAddresses(TStoreRun& run) {
  if (DataFiles == nullptr) return true;
  platform::pvdb::TPvTable& t = DataFiles->ContactTable;
  if (!t.Active()) return true;
  const std::string refusal = strTitleBase + " was not saved: its contacts could not take the new address: ";
  for (t.First(); !t.Eof(); t.Next()) {
    const int from = t.FieldByName("DefaultAddFrom").AsInteger();
    if (from != 0 && from != 1) continue;
    const bool mailing = from == 0;
    const bool posted = PostRowIn(
        run, t, true,
        [&](platform::pvdb::TPvTable& row) {
          const std::string city = (mailing ? fldAgentCity : fldPhyCity)->Text();
          row.FieldByName("Address1").SetAsString((mailing ? fldAgentAdd1 : fldPhyAdd1)->Text());
          row.FieldByName("Address2").SetAsString((mailing ? fldAgentAdd2 : fldPhyAdd2)->Text());
          platform::pvdb::TPvField& cityField = row.FieldByName("City");
          cityField.SetAsString(cityField.Size() > 0
                                    ? city.substr(0, std::min<size_t>(city.size(), cityField.Size()))
                                    : city);
          row.FieldByName("City_big").SetAsString(city);
          row.FieldByName("State").SetAsString((mailing ? fldAgentState : fldPhyState)->Text());
          row.FieldByName("ZipCode").SetAsString((mailing ? fldAgentZip : fldPhyZip)->Text());
        },
        refusal);
    if (!posted) return false;
  }
  return true;
}

}  // namespace profiles
