// File: profiles/core/control_test_host.h
// Tests only: the host answers the data-entry controls rely on (profile kinds and names,
// record lookups, name searches, the host's profile windows, the current client and
// company), on top of the data module's test host, and a form to place controls on.
// Every host call the controls make is recorded in ControlHost::calls.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/short_string.h"
#include "platform/base/text.h"
#include "platform/ui/forms.h"
#include "platform/ui/scripted_driver.h"
#include "platform/ui/ui_driver.h"
#include "platform/ui/user_input.h"
#include "profiles/core/ap_number.h"
#include "profiles/core/data_files_fixture.h"
#include "profiles/core/ext_ap_number.h"
#include "profiles/core/host_calls.h"
#include "profiles/core/show_dispatch.h"

namespace profiles::testing {

// Static state shared by the controlfake functions: tests fill the maps and queues before acting,
// the fakes read them and append to calls, and Reset puts every field but slot back to its
// starting value.
struct ControlHost {
  // Profile records: (kind, number as typed, trimmed) -> name; numbers in errorNumbers
  // answer a record-manager error (2).
  static inline std::map<std::pair<int, std::string>, std::string> apNames;
  // Checked before apNames, so a number listed here answers 2 even when it also has a name.
  static inline std::vector<std::string> errorNumbers;
  // Extension records: (file number, parent, item padded to 6) -> name.
  static inline std::map<std::string, std::string> extNames;
  // Company contacts: (company, contact padded to 6) -> name.
  static inline std::map<std::string, std::string> contactNames;
  // Answers of AlphaSearch and ExtAlphaSearch, in order; none left: cancelled.
  static inline std::deque<std::string> searchAnswers;
  // Returned through Keep by both CallApProWin and CallExtApProWin; empty unless a test sets it.
  static inline std::string proWinAnswer;
  // A six-character client number with leading blanks; LoadExtApRecord builds its keys from it,
  // and SetChainClt replaces it.
  static inline std::string chainClt = "    17";
  // Answered by GetChainCmpNum; SetChainCmpNum only logs and leaves it unchanged.
  static inline std::string chainCmp = "  5";
  // GetSnapToUpper reports it as 1 or 0.
  static inline bool snapUpper = false;
  // What FindSubGLApType answers for any code.
  static inline uint8_t subGLKind = atInvalid;
  // Each recorded call as "Name(arg,...)", in call order, e.g. "SetChainClt(    18)".
  static inline std::vector<std::string> calls;
  // The storage behind Keep: a returned pointer stays valid only until the next Keep call
  // overwrites it.
  static inline std::string slot;

  static void Reset() {
    apNames.clear();
    errorNumbers.clear();
    extNames.clear();
    contactNames.clear();
    searchAnswers.clear();
    proWinAnswer.clear();
    chainClt = "    17";
    chainCmp = "  5";
    snapUpper = false;
    subGLKind = atInvalid;
    calls.clear();
  }
};

namespace controlfake {

using platform::base::FromShortString;

// One profile kind as the fakes describe it: its file number, singular and plural names, and the
// length of its numbers.
struct Kind {
  const char* fileNum;
  const char* singular;
  const char* plural;
  int length;
};

// Fixed answers per kind: the three company kinds share file "003", atInvalid gives "000" with
// empty names and length 6, and any other kind falls to "050" Code with length 3.
inline Kind KindOf(uint8_t apType) {
  switch (apType) {
    case atClient: return {"001", "Client", "Clients", 6};
    case atProducer: return {"002", "Producer", "Producers", 3};
    case atCompanyVendor:
    case atCompany:
    case atVendor: return {"003", "Company", "Companies", 3};
    case atAgency: return {"004", "Agency", "Agencies", 2};
    case atDepartment: return {"005", "Department", "Departments", 2};
    case atClass: return {"006", "Class", "Classes", 3};
    case atTransaction: return {"007", "Transaction", "Transactions", 3};
    case atGL_Account: return {"008", "G/L Account", "G/L Accounts", 4};
    case atBank: return {"009", "Bank", "Banks", 3};
    case atGL_Period: return {"010", "G/L Period", "G/L Periods", 4};
    case atSubmissionStat: return {"026", "Submission Status", "Submission Statuses", 3};
    case atTaxFee: return {"033", "Tax/Fee", "Taxes/Fees", 6};
    case atInvalid: return {"000", "", "", 6};
    default: return {"050", "Code", "Codes", 3};
  }
}

// A reverse lookup that tries every kind from 0 up to atInvalid and takes the first match; for
// example, "008" yields G/L Account with length 4, and an unknown file number yields the atInvalid
// entry with length 6.
inline Kind KindOfFileNum(const std::string& fileNum) {
  for (int k = 0; k <= atInvalid; ++k) {
    if (fileNum == KindOf(static_cast<uint8_t>(k)).fileNum) return KindOf(static_cast<uint8_t>(k));
  }
  return KindOf(atInvalid);
}

// Extension kinds by file number; each has length 6, and an unknown number gives "000" with empty
// names.
inline Kind ExtKindOfFileNum(const std::string& fileNum) {
  if (fileNum == "003") return {"003", "Named Insured", "Named Insureds", 6};
  if (fileNum == "004") return {"004", "Certificate Holder", "Certificate Holders", 6};
  if (fileNum == "008") return {"008", "Contact", "Contacts", 6};
  if (fileNum == "009") return {"009", "Sub Class", "Sub Classes", 6};
  if (fileNum == "080") return {"080", "Company Contact", "Company Contacts", 6};
  return {"000", "", "", 6};
}

inline const char* Keep(const std::string& s) {
  ControlHost::slot = s;
  return ControlHost::slot.c_str();
}

// Pops the next scripted search answer; an empty queue answers "", which stands for a cancelled
// search.
inline std::string TakeAnswer() {
  if (ControlHost::searchAnswers.empty()) return {};
  std::string answer = ControlHost::searchAnswers.front();
  ControlHost::searchAnswers.pop_front();
  return answer;
}

inline void ApTypeToFileNum(unsigned char* result, uint8_t apType) { fake::Put(result, KindOf(apType).fileNum); }
inline void NameOfProfile(unsigned char* result, const unsigned char* fileNum, uint8_t plural) {
  const Kind k = KindOfFileNum(FromShortString(fileNum));
  fake::Put(result, plural ? k.plural : k.singular);
}
inline int32_t LengthOfProfile(const unsigned char* fileNum) { return KindOfFileNum(FromShortString(fileNum)).length; }
inline int32_t GetSnapToUpper(const char*) { return ControlHost::snapUpper ? 1 : 0; }
inline uint8_t FindSubGLApType(const unsigned char* code) {
  ControlHost::calls.push_back("FindSubGLApType(" + FromShortString(code) + ")");
  return ControlHost::subGLKind;
}
// Logs apType, field 0, the trimmed number and field 2. It then answers 2 for a number in
// errorNumbers, 4 when (apType, number) is not in apNames, and otherwise 0 with the name written
// into field 4. The trim means a typed "  1" finds the key (kind, "1").
inline int32_t LoadApRecord(platform::host::api::TApLookupRequest* request) {
  const std::string number = platform::base::Trim(FromShortString(request->field[1]));
  ControlHost::calls.push_back("LoadApRecord(" + std::to_string(request->apType) + "," +
                               FromShortString(request->field[0]) + "," + number + "," +
                               FromShortString(request->field[2]) + ")");
  for (const auto& bad : ControlHost::errorNumbers) {
    if (bad == number) return 2;
  }
  auto it = ControlHost::apNames.find({request->apType, number});
  if (it == ControlHost::apNames.end()) return 4;
  fake::Put(request->field[4], it->second);
  return 0;
}
// Both searches log their arguments and answer the next queued answer through Keep, so they
// consume one shared queue in call order.
inline const char* AlphaSearch(const char* start, const char* code) {
  ControlHost::calls.push_back(std::string("AlphaSearch(") + start + "," + code + ")");
  return Keep(TakeAnswer());
}
inline const char* ExtAlphaSearch(const char* start, const char* fileNum, const char* parent) {
  ControlHost::calls.push_back(std::string("ExtAlphaSearch(") + start + "," + fileNum + "," + parent + ")");
  return Keep(TakeAnswer());
}
inline void DoAgentProfile(const char* client) {
  ControlHost::calls.push_back(std::string("DoAgentProfile(") + client + ")");
}
inline void DoSubStatProfile(const char* code) {
  ControlHost::calls.push_back(std::string("DoSubStatProfile(") + code + ")");
}
inline void DoContactProfile(const char* client, const char* contact) {
  ControlHost::calls.push_back(std::string("DoContactProfile(") + client + "," + contact + ")");
}
inline void DoNIProfile(const char* client, const char* insured) {
  ControlHost::calls.push_back(std::string("DoNIProfile(") + client + "," + insured + ")");
}
// A zero kind is logged as "#0" so that the log line stays printable; any other kind is logged as
// the character itself.
inline const char* CallApProWin(const char* number, const char* fileNum, char kind) {
  ControlHost::calls.push_back(std::string("CallApProWin(") + number + "," + fileNum + "," +
                               (kind ? std::string(1, kind) : std::string("#0")) + ")");
  return Keep(ControlHost::proWinAnswer);
}
inline const char* CallExtApProWin(const char* item, const char* fileNum, const char* parent) {
  ControlHost::calls.push_back(std::string("CallExtApProWin(") + item + "," + fileNum + "," + parent + ")");
  return Keep(ControlHost::proWinAnswer);
}
inline const char* GetChainClt() { return ControlHost::chainClt.c_str(); }
// Replacing chainClt changes the keys that LoadExtApRecord builds from then on.
inline void SetChainClt(const char* client) {
  ControlHost::calls.push_back(std::string("SetChainClt(") + client + ")");
  ControlHost::chainClt = client;
}
inline const char* GetChainCmpNum() { return ControlHost::chainCmp.c_str(); }
inline void SetChainCmpNum(const char* company) {
  ControlHost::calls.push_back(std::string("SetChainCmpNum(") + company + ")");
}
// The agency comes from the data module's FakeHost, not from ControlHost.
inline const char* GetChainAgy() { return FakeHost::agency.c_str(); }
// Looks up "company|contact" in contactNames and answers "" when it is absent. length counts the
// terminator: with length 7, at most six characters are copied and buffer[6] is set to 0.
inline void strGetContactName(const char* company, const char* contact, int32_t length, char* buffer) {
  ControlHost::calls.push_back(std::string("strGetContactName(") + company + "," + contact + "," +
                               std::to_string(length) + ")");
  auto it = ControlHost::contactNames.find(std::string(company) + "|" + contact);
  const std::string name = it == ControlHost::contactNames.end() ? "" : it->second;
  std::strncpy(buffer, name.c_str(), static_cast<size_t>(length) - 1);
  buffer[length - 1] = 0;
}
// Ext kinds 0 to 5 index the table, with 4 giving "000"; any kind from 6 up also gives "000".
inline const char* ExtApTypeToFileNum(uint8_t kind) {
  static const char* const kFileNums[] = {"003", "004", "008", "009", "000", "080"};
  return kind < 6 ? kFileNums[kind] : "000";
}
// The wide file number is converted to ANSI before the lookup; the returned names are string
// literals, so they need no Keep.
inline const char* NameOfExtApProfile(const char16_t* fileNum, uint8_t plural) {
  const Kind k = ExtKindOfFileNum(platform::base::WideToAnsi(fileNum));
  return plural ? k.plural : k.singular;
}
inline int32_t LengthOfExtApProfile(const char16_t* fileNum) {
  return ExtKindOfFileNum(platform::base::WideToAnsi(fileNum)).length;
}
// The key joins the record's file number, the current chainClt and the item number with "|", e.g.
// "003|    17|     1". A missing key answers 4; a found key answers 0, with the name copied into
// record->name up to its size less one.
inline int32_t LoadExtApRecord(platform::host::api::TExtApLookup* record) {
  const std::string key = std::string(record->fileNum) + "|" + ControlHost::chainClt + "|" + record->number;
  ControlHost::calls.push_back("LoadExtApRecord(" + key + "," + record->seq + ")");
  auto it = ControlHost::extNames.find(key);
  if (it == ControlHost::extNames.end()) return 4;
  std::strncpy(record->name, it->second.c_str(), sizeof record->name - 1);
  return 0;
}
// Logs only whether each pointer is null.
inline void SetSubGlField(void* combo, void* sub) {
  ControlHost::calls.push_back(std::string("SetSubGlField(") + (combo ? "combo" : "null") + "," +
                               (sub ? "sub" : "null") + ")");
}

}  // namespace controlfake

// Starts from FakeHostCalls and replaces just the entries the controls use, so every other host
// call keeps the data module's fake behaviour.
inline host_calls::HostCalls ControlHostCalls() {
  host_calls::HostCalls calls = FakeHostCalls();
  calls.ApTypeToFileNum = controlfake::ApTypeToFileNum;
  calls.NameOfProfile = controlfake::NameOfProfile;
  calls.LengthOfProfile = controlfake::LengthOfProfile;
  calls.GetSnapToUpper = controlfake::GetSnapToUpper;
  calls.FindSubGLApType = controlfake::FindSubGLApType;
  calls.LoadApRecord = controlfake::LoadApRecord;
  calls.AlphaSearch = controlfake::AlphaSearch;
  calls.ExtAlphaSearch = controlfake::ExtAlphaSearch;
  calls.DoAgentProfile = controlfake::DoAgentProfile;
  calls.DoSubStatProfile = controlfake::DoSubStatProfile;
  calls.DoContactProfile = controlfake::DoContactProfile;
  calls.DoNIProfile = controlfake::DoNIProfile;
  calls.CallApProWin = controlfake::CallApProWin;
  calls.CallExtApProWin = controlfake::CallExtApProWin;
  calls.GetChainClt = controlfake::GetChainClt;
  calls.SetChainClt = controlfake::SetChainClt;
  calls.GetChainCmpNum = controlfake::GetChainCmpNum;
  calls.SetChainCmpNum = controlfake::SetChainCmpNum;
  calls.GetChainAgy = controlfake::GetChainAgy;
  calls.strGetContactName = controlfake::strGetContactName;
  calls.ExtApTypeToFileNum = controlfake::ExtApTypeToFileNum;
  calls.NameOfExtApProfile = controlfake::NameOfExtApProfile;
  calls.LengthOfExtApProfile = controlfake::LengthOfExtApProfile;
  calls.LoadExtApRecord = controlfake::LoadExtApRecord;
  calls.SetSubGlField = controlfake::SetSubGlField;
  return calls;
}

// ScreenExports: Show* exports of both shapes for the dispatch table: they record what they
// were given (and whether the watched control was enabled meanwhile) and, when answerSet,
// write the answer back into the exchange buffer.
struct ScreenExports {
  // What each export was given, in call order: the number itself, or "parent|number" for Item.
  static inline std::vector<std::string> seen;
  static inline std::string answer;
  static inline bool answerSet = false;
  // When set, Record samples its Enabled state into watchedEnabled while the export runs.
  static inline platform::ui::TControl* watched = nullptr;
  static inline bool watchedEnabled = true;

  static int32_t Number(char* number) { return Record(number, number); }
  static int32_t Item(const char* parent, char* number) { return Record(std::string(parent) + "|" + number, number); }
  static void Reset() {
    seen.clear();
    answer.clear();
    answerSet = false;
    watched = nullptr;
    watchedEnabled = true;
  }

private:
  // Shared by both export shapes: logs what was given, samples watched, and when answerSet copies
  // answer into the caller's buffer with strcpy, so the answer must fit that buffer; the result is
  // always 1.
  static int32_t Record(const std::string& given, char* number) {
    seen.push_back(given);
    if (watched) watchedEnabled = watched->Enabled();
    if (answerSet) std::strcpy(number, answer.c_str());
    return 1;
  }
};

// ControlTest: the controls' test host installed, the database RIZUZAVA, the scripted driver in force, a shown form
// (caption "Controls") to place controls on, and no Show* export registered.
class ControlTest : public DataTest {
protected:
  // DataTest::SetUp runs first; the control host's state is then reset before its calls are
  // installed, so no test sees the answers or logs of an earlier one.
  void SetUp() override {
    DataTest::SetUp();
    ControlHost::Reset();
    host_calls::SetHostCalls(ControlHostCalls());
    // With the Show exports cleared and ScreenExports reset, each test starts with no screen
    // registered and no scripted answer.
    ClearShowExports();
    ScreenExports::Reset();
    form_ = std::make_unique<platform::ui::TForm>(nullptr);
    form_->SetCaption("Controls");
  }
  void TearDown() override {
    form_.reset();
    ClearShowExports();
    DataTest::TearDown();
  }

  // Place: a control of the form, parented and named.
  template <class T>
  T* Place(const char* name) {
    // The form is passed to the constructor and made the parent; Place does not delete the
    // control, so the returned raw pointer must not be used beyond form_.
    auto* c = new T(form_.get());
    c->SetName(name);
    c->SetParent(form_.get());
    return c;
  }
  // Show: the form shown, so that its controls take focus.
  void Show() { form_->Show(); }

  // Debug-log lines that contain a fragment.
  static int DebugLines(const std::string& fragment) {
    // Counts lines, not occurrences: a line that contains the fragment twice adds 1.
    int n = 0;
    for (const auto& line : FakeHost::debugLog) n += line.find(fragment) != std::string::npos ? 1 : 0;
    return n;
  }

  // Created in SetUp with no owner and reset in TearDown; Place and Show act on it.
  std::unique_ptr<platform::ui::TForm> form_;
};

}  // namespace profiles::testing
