// File: platform/host/exports/norlmain.cpp
// libnorlmain.so: the main program's exports.
#include "platform/host/exports/norlmain.h"

#include "platform/base/text.h"
#include "platform/host/check_printing.h"
#include "platform/host/check_store.h"
#include "platform/host/exports/export_support.h"
#include "platform/host/extra_fields.h"
#include "platform/host/host_context.h"
#include "platform/host/host_dialogs.h"
#include "platform/host/host_logs.h"
#include "platform/host/host_numbers.h"
#include "platform/host/host_records.h"
#include "platform/host/profile_list.h"

namespace platform::host::api {

using platform::base::Trim;
using platform::host::exports::CopyOut;
using platform::host::exports::Guarded;
using platform::host::exports::GuardedVoid;
using platform::host::exports::Keep;
using platform::host::exports::Text;

namespace {

std::string Num(int32_t n) { return std::to_string(n); }
std::string Char(char c) { return std::string(1, c); }
// Gives the first character of a setting, or the fallback when it is empty. For example, an empty
// setting with fallback '1' gives '1'.
char FirstChar(const std::string& s, char fallback) { return s.empty() ? fallback : s[0]; }

}  // namespace

void GetSecuritySettings(const char* agency, const char* item, uint8_t* unused, int32_t* rights4) {
  GuardedVoid("GetSecuritySettings", [&] {
    // The output byte is cleared first, even when rights4 is null. With a null rights4 nothing
    // else happens.
    if (unused != nullptr) *unused = 0;
    if (rights4 == nullptr) return;
    Rights rights = GetRights(Text(agency), Text(item));
    // Each of the four rights becomes exactly 1 when granted and 0 otherwise.
    for (int i = 0; i < 4; ++i) rights4[i] = rights[static_cast<size_t>(i)] ? 1 : 0;
  });
}

int32_t vWriteTransRec(uint8_t action, uint8_t kind, uint8_t third, const char* key, const char* key2,
                       const char* text) {
  return Guarded("vWriteTransRec", 1, [&] {
    // Answers 0 once the record is written; the record's last member is left empty. A thrown
    // exception answers 1 through Guarded, without the dialog.
    if (WriteAuditRecord({action, kind, third, Text(key), Text(key2), Text(text), ""})) return 0;
    // A change that leaves no trace in the audit trail is told to the operator and logged.
    const std::string message =
        "The audit record of key " + Trim(Text(key)) + " could not be written: " + LastLogFailure();
    // The error log gets the line before the dialog opens, so the reason is recorded even if the
    // dialog fails.
    WriteErrorLine("76", "vWriteTransRec: " + message);
    ShowHostDialog("message", "Audit Trail", message, false);
    return 1;
  });
}

void vDoAlphaKey(const char* name, char* out7, char kind) {
  // CopyOut keeps at most 6 characters and the terminator, so a longer alpha key is cut to 6.
  GuardedVoid("vDoAlphaKey", [&] { CopyOut(out7, 7, AlphaKey(Text(name), kind)); });
}

const char* GetNextProfileNum(const char* code) {
  static std::string result;
  // The failure argument is evaluated before Guarded runs, which empties the static buffer. The
  // lambda then refills it. The pointer stays valid until the next call of this function, and an
  // exception leaves the caller an empty text.
  return Guarded("GetNextProfileNum", Keep(result, ""), [&] { return Keep(result, NextProfileNumber(Text(code))); });
}

const char* GetNextCltNum(void) {
  static std::string result;
  // Uses the same buffer scheme as GetNextProfileNum: empty on an exception, valid until the next
  // call.
  return Guarded("GetNextCltNum", Keep(result, ""), [&] { return Keep(result, NextClientNumber()); });
}

const char* IncrementAlphaString(const char* text, int32_t width) {
  static std::string result;
  // Same buffer scheme: the successor stays readable until the next IncrementAlphaString call.
  return Guarded("IncrementAlphaString", Keep(result, ""),
                 [&] { return Keep(result, IncrementAlpha(Text(text), width)); });
}

int32_t HasStuff(const char* client) {
  return Guarded("HasStuff", 0, [&] { return ClientHasStuff(Text(client)) ? 1 : 0; });
}

int32_t MakingContactKeywords(void) {
  // Only the exact setting "1" counts. Values such as "01", "Y" or an empty setting answer 0.
  return Guarded("MakingContactKeywords", 0, [&] { return ContextValue(kContactKeywords) == "1" ? 1 : 0; });
}

void StartKeyWordSaving(const char* client) {
  // Keyword saving here only writes the journal; no index is built, and the Post calls below do
  // the same.
  GuardedVoid("StartKeyWordSaving", [&] { WriteJournal("StartKeyWordSaving", {Text(client)}); });
}

void PostKeyWordChanges(void) {
  GuardedVoid("PostKeyWordChanges", [&] { WriteJournal("PostKeyWordChanges", {}); });
}

void StartNIKeyWordSaving(const char* client, const char* insured) {
  GuardedVoid("StartNIKeyWordSaving", [&] { WriteJournal("StartNIKeyWordSaving", {Text(client), Text(insured)}); });
}

void PostNIKeyWordChanges(void) {
  GuardedVoid("PostNIKeyWordChanges", [&] { WriteJournal("PostNIKeyWordChanges", {}); });
}

int32_t GetSnapToUpper(const char* fileNum) {
  return Guarded("GetSnapToUpper", 0, [&] { return SnapToUpper(Text(fileNum)) ? 1 : 0; });
}

char GetChainPrdSec(void) {
  return Guarded("GetChainPrdSec", '0', [&] {
    std::string digit = ContextValue(kChainPrdSec);
    // An empty setting answers '0', as does an exception. Otherwise the setting's first character
    // is answered unchecked.
    return digit.empty() ? '0' : digit[0];
  });
}

void strGetContactName(const char* company, const char* contact, int32_t length, char* buffer) {
  GuardedVoid("strGetContactName", [&] {
    // A non-positive length leaves buffer untouched. Otherwise buffer is emptied first, so a
    // missing record or one shorter than 62 bytes leaves an empty name.
    if (length <= 0) return;
    CopyOut(buffer, static_cast<size_t>(length), "");
    std::string record;
    std::string key = ExtApKey("080", ContextValue(kCurrentAgency), Text(company), Text(contact));
    // The name is the 25 characters at offset 37, which is why the record must reach 37 + 25 = 62
    // bytes. Trailing blanks are dropped, and only a 0 answer from ReadRecord is used.
    if (ReadRecord("extap", key, record) == 0 && record.size() >= 62) {
      CopyOut(buffer, static_cast<size_t>(length), platform::base::TrimRight(record.substr(37, 25)));
    }
  });
}

void vDoCmpCommWindow(int32_t zero) {
  GuardedVoid("vDoCmpCommWindow", [&] {
    // The window gets the argument and the current producer-chain company setting as its
    // parameters.
    ShowCallWindow("vDoCmpCommWindow", {Num(zero), ContextValue(kChainCmp)}, "commission", "Company Commissions");
  });
}

void vDoPrdCommWindow(int32_t zero) {
  GuardedVoid("vDoPrdCommWindow", [&] {
    ShowCallWindow("vDoPrdCommWindow", {Num(zero), ContextValue(kChainPrd)}, "commission", "Producer Commissions");
  });
}

int32_t iShowAdmitProfile(const char* agency, const char* company, void* unused1, void* unused2) {
  return Guarded("iShowAdmitProfile", 0, [&] {
    // The two pointers are never read. The window only learns whether each is null, as "nil" or
    // "ptr". Both success and an exception answer 0.
    ShowCallWindow("iShowAdmitProfile",
           {Text(agency), Text(company), unused1 == nullptr ? "nil" : "ptr", unused2 == nullptr ? "nil" : "ptr"},
           "profile", "Admitted Status");
    return 0;
  });
}

void vPrintProfileReport(const char* code, const char* first, const char* last, char kind, char order) {
  GuardedVoid("vPrintProfileReport", [&] {
    WriteJournal("vPrintProfileReport", {Text(code), Text(first), Text(last), Char(kind), Char(order)});
    // The report's own message says where the list went, and it is shown in either case.
    const ProfileList list = PrintProfileList(Text(code), Text(first), Text(last), kind, order);
    ShowHostMessage("Print List", list.Message());
  });
}

int32_t fCheckPassword(int32_t mode) {
  return Guarded("fCheckPassword", 0, [&] {
    // The stand-in keeps no passwords: the operator confirms by answering the dialog with
    // a password (any text); Cancel or an empty answer does not confirm.
    DialogAnswer answer =
        ShowHostDialog("password", "Password", "Re-enter your password to continue.", true);
    int32_t result = answer.ok && !answer.text.empty() ? 1 : 0;
    // mode takes no part in the check; it only reaches the journal along with the result.
    WriteJournal("fCheckPassword", {Num(mode), Num(result)});
    return result;
  });
}

int32_t iInitAgency(const char* agency) {
  // Only journals the agency. It answers 0 unless the journal throws, and 1 then.
  return Guarded("iInitAgency", 1, [&] {
    WriteJournal("iInitAgency", {Text(agency)});
    return 0;
  });
}

void OpenDBFilesExportWrapper(int32_t mode) {
  // Opening and closing are journalled only; PutDBDataExportWrapper does the storing.
  GuardedVoid("OpenDBFilesExportWrapper", [&] { WriteJournal("OpenDBFilesExportWrapper", {Num(mode)}); });
}

void CloseDBFilesExportWrapper(int32_t mode) {
  GuardedVoid("CloseDBFilesExportWrapper", [&] { WriteJournal("CloseDBFilesExportWrapper", {Num(mode)}); });
}

int32_t PutDBDataExportWrapper(const char* fieldCode, const char* value, const char* key, const char* extra) {
  return Guarded("PutDBDataExportWrapper", 1, [&] {
    WriteJournal("PutDBDataExportWrapper", {Text(fieldCode), Text(value), Text(key), Text(extra)});
    // The field is stored with a single blank as its second argument and the extra text left out.
    // The answer is 0 when PutExtraField succeeds, and 1 on failure or an exception.
    return PutExtraField(Text(fieldCode), " ", Text(value), Text(key)) ? 0 : 1;
  });
}

void fPrintCheckRange(const char* text, const char* bank, const char* firstCheck, const char* lastCheck,
                      const char* firstDate, const char* lastDate, const char* oper, int32_t printNumber,
                      int32_t reprint, int32_t dateMethod, int32_t pause) {
  GuardedVoid("fPrintCheckRange", [&] {
    WriteJournal("fPrintCheckRange", {Text(text), Text(bank), Text(firstCheck), Text(lastCheck), Text(firstDate),
                                      Text(lastDate), Text(oper), Num(printNumber), Num(reprint), Num(dateMethod),
                                      Num(pause)});
    CheckCallbacks callbacks = LoadedChecksCallbacks();
    // Both callbacks must be present; otherwise the error log gets a line and no check is selected
    // or marked.
    if (callbacks.fAddCheckToTable == nullptr || callbacks.fPrintTheChecks == nullptr) {
      WriteErrorLine("76", "fPrintCheckRange: the check-printing library is not loaded");
      return;
    }
    // Argument 1 (the ending date again) is the caller's; the range is arguments 2 to 10.
    CheckRangeRequest request;
    request.bank = Text(bank);
    request.firstCheck = Text(firstCheck);
    request.lastCheck = Text(lastCheck);
    request.firstDate = Text(firstDate);
    request.lastDate = Text(lastDate);
    request.enteredBy = Text(oper);
    // Any non-zero flag counts as set. pause only reaches the journal.
    request.printNumber = printNumber != 0;
    request.reprint = reprint != 0;
    // Only 1 selects the check date; 0 and any other value mean the entry date.
    request.dateMethod = dateMethod == 1 ? DateMethod::kCheckDate : DateMethod::kEntryDate;
    // A missing setting defaults both the report digit and the ask flag to '1'.
    request.reportDigit = FirstChar(ContextValue(kCheckReportDigit), '1');
    request.askFlag = FirstChar(ContextValue(kCheckAskFlag), '1');
    RunCheckRange(request, callbacks);
  });
}

void fSetChkPrintFlag(const char* bank, const char* check, char prevPrint, char prevIssue) {
  GuardedVoid("fSetChkPrintFlag", [&] {
    WriteJournal("fSetChkPrintFlag", {Text(bank), Text(check), Char(prevPrint), Char(prevIssue)});
    uint32_t error = 0;
    if (!GiveCheckFlagsBack(Text(bank), Text(check), Char(prevPrint), Char(prevIssue), &error)) {
      // Error 2 is reported as a missing check. Any other error code is reported as a register
      // that could not be written, with the code in the line.
      WriteErrorLine("76", error == 2 ? "fSetChkPrintFlag: no check " + Text(check) + " of bank " + Text(bank)
                                      : "fSetChkPrintFlag: check " + Text(check) + " of bank " + Text(bank) +
                                            " did not get these flags back (it stays as the register holds it): the check register cannot be written (error " +
                                            std::to_string(error) + ")");
    }
  });
}

int32_t iCheckForCheck(const char* bank, const char* number) {
  return Guarded("iCheckForCheck", 1, [&] {
    // Answers 0 when the check is found and 1 when it is not. An exception also answers 1, as if
    // no check existed.
    int32_t result = FindCheck(Text(bank), Text(number)) ? 0 : 1;
    WriteJournal("iCheckForCheck", {Text(bank), Text(number), Num(result)});
    return result;
  });
}

int32_t vPrintCRTempFile(const char* reportPath, const char* dataFilePath, char ask, const char* statusText,
                         const char* title, int32_t unused1, int32_t unused2) {
  return Guarded("vPrintCRTempFile", int32_t{1}, [&] {
    (void)unused1;
    (void)unused2;
    CheckReport report = PrintCheckReportOrSay(Text(reportPath), Text(dataFilePath), Text(title));
    // The journal entry holds the arguments, the row count and the PDF path. One line per row
    // follows, with check number, payee and total.
    Fields entry{Text(reportPath), Text(dataFilePath), Char(ask), Text(statusText), Text(title),
                 Num(static_cast<int32_t>(report.rows.size())), report.pdfPath};
    for (const CheckRow& row : report.rows) {
      entry.push_back(CheckField(row, "ChkNum") + " " + CheckField(row, "PayeeName") + " " + CheckField(row, "ChkTotal"));
    }
    WriteJournal("vPrintCRTempFile", entry);
    // Any non-empty error text answers 1; Guarded answers 1 on an exception as well.
    return int32_t{report.error.empty() ? 0 : 1};
  });
}

}  // namespace platform::host::api
