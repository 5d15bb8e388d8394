// File: platform/host/exports/pkm_cb.cpp
// libpkm_cb.so: the main program's context, extension records, extra fields and windows.
#include "platform/host/exports/pkm_cb.h"

#include "platform/base/text.h"
#include "platform/host/exports/export_support.h"
#include "platform/host/extra_fields.h"
#include "platform/host/host_context.h"
#include "platform/host/host_dialogs.h"
#include "platform/host/host_logs.h"
#include "platform/host/host_records.h"
#include "platform/host/host_text.h"

namespace platform::host::api {

using platform::base::Trim;
using platform::host::exports::CopyOut;
using platform::host::exports::Guarded;
using platform::host::exports::GuardedVoid;
using platform::host::exports::Keep;
using platform::host::exports::Text;

namespace {

// Shared body of the chain getters: it reads the context value under key into the caller's static
// slot and answers a pointer into that slot. The fallback Keep(slot, "") is an argument, so it is
// evaluated before the body runs and the slot holds an empty text until the read is stored.
const char* ContextText(const char* name, std::string& slot, std::string_view key) {
  return Guarded(name, Keep(slot, ""), [&] { return Keep(slot, ContextValue(key)); });
}

// Shared body of the chain setters: the value is stored in the context first and then journalled
// under the export's name with the same text.
void SetContextText(const char* name, std::string_view key, const char* value) {
  GuardedVoid(name, [&] {
    SetContext(key, Text(value));
    WriteJournal(name, {Text(value)});
  });
}

// ProfileWindow: one of the host's own profile windows; answers the number typed into it
// (the number given when the window is cancelled or left as it was).
std::string ProfileWindow(const char* call, const Fields& arguments, std::string_view caption,
                          std::string_view number) {
  DialogAnswer answer = ShowCallWindow(call, arguments, "profile", caption, true, number);
  // An accepted answer counts only when it is not blank. For example, OK with "  " gives back the
  // number passed in, and OK with "1234" gives "1234". A cancel also gives back the number passed
  // in.
  return answer.ok && !Trim(answer.text).empty() ? answer.text : std::string(number);
}

}  // namespace

// Each getter has its own static slot. The pointer it answers stays tied to that slot, so the next
// call of the same getter replaces the text.
const char* GetChainAgy(void) {
  static std::string slot;
  return ContextText("GetChainAgy", slot, kChainAgy);
}

const char* GetChainClt(void) {
  static std::string slot;
  return ContextText("GetChainClt", slot, kChainClt);
}

const char* GetChainCmpNum(void) {
  static std::string slot;
  return ContextText("GetChainCmpNum", slot, kChainCmp);
}

const char* GetChainOpr(void) {
  static std::string slot;
  return ContextText("GetChainOpr", slot, kChainOpr);
}

// Only the first character of the stored type is answered; for example, "M" gives 'M'. An empty
// value, or a failed read (the fallback), gives a space.
char GetChainAgyType(void) {
  return Guarded("GetChainAgyType", ' ', [&] {
    std::string type = ContextValue(kChainAgyType);
    return type.empty() ? ' ' : type[0];
  });
}

void SetChainAgy(const char* agency) { SetContextText("SetChainAgy", kChainAgy, agency); }
void SetChainClt(const char* client) { SetContextText("SetChainClt", kChainClt, client); }
void SetChainCmpNum(const char* company) { SetContextText("SetChainCmpNum", kChainCmp, company); }
void SetChainPrdNum(const char* producer) { SetContextText("SetChainPrdNum", kChainPrd, producer); }

// OpenDBFiles2 and CloseDBFiles only write a journal line. Extra fields are read and written by
// each Get/Put call on its own.
void OpenDBFiles2(void) {
  GuardedVoid("OpenDBFiles2", [&] { WriteJournal("OpenDBFiles2", {}); });
}

void CloseDBFiles(void) {
  GuardedVoid("CloseDBFiles", [&] { WriteJournal("CloseDBFiles", {}); });
}

int32_t PutDBDEFN2Data(const char* fieldCode, const char* type, const char* value, const char* key,
                       const char* extra) {
  return Guarded("PutDBDEFN2Data", 1, [&] {
    // The value is journalled through ShownValue, keyed by the field code, rather than as the raw
    // text. The type, key and extra are journalled as given.
    WriteJournal("PutDBDEFN2Data",
                 {Text(fieldCode), Text(type), ShownValue(Text(fieldCode), Text(value)), Text(key), Text(extra)});
    // The type goes to PutExtraField, but extra is only journalled. A false result or a failure
    // (fallback 1) both answer 1.
    return PutExtraField(Text(fieldCode), Text(type), Text(value), Text(key)) ? 0 : 1;
  });
}

const char* GetDBDEFN2Data(const char* fieldCode, const char* type, const char* key, const char* extra) {
  static std::string slot;
  (void)type;
  (void)extra;
  // Only the field code and key take part in the lookup. A field with no stored value, or a
  // failure, answers an empty text.
  return Guarded("GetDBDEFN2Data", Keep(slot, ""),
                 [&] { return Keep(slot, GetExtraField(Text(fieldCode), Text(key)).value_or("")); });
}

const char* UnMapDate(const char* shown) {
  static std::string slot;
  return Guarded("UnMapDate", Keep(slot, ""), [&] { return Keep(slot, StoredDate(Text(shown))); });
}

const char* CallApProWin(const char* number, const char* fileNum, char kind) {
  static std::string slot;
  // The fallback is the number passed in, so a failure answers the number unchanged, just as a
  // cancelled window does.
  return Guarded("CallApProWin", Keep(slot, Text(number)), [&] {
    // A zero kind is passed as an empty argument, not as a one-character text holding a zero byte.
    std::string k = kind == '\0' ? std::string() : std::string(1, kind);
    // The caption comes from the kind found by file number: its singular name followed by "
    // Profile". The kind byte reaches only the window's arguments.
    const ProfileKind& profile = KindOfFileNum(Text(fileNum));
    return Keep(slot, ProfileWindow("CallApProWin", {Text(number), Text(fileNum), k},
                                    std::string(profile.singular) + " Profile", Text(number)));
  });
}

const char* CallExtApProWin(const char* item, const char* fileNum, const char* parent) {
  static std::string slot;
  // This works like CallApProWin, but the kind is looked up among extension kinds, and the third
  // argument is the parent item.
  return Guarded("CallExtApProWin", Keep(slot, Text(item)), [&] {
    const ProfileKind& profile = ExtKindOfFileNum(Text(fileNum));
    return Keep(slot, ProfileWindow("CallExtApProWin", {Text(item), Text(fileNum), Text(parent)},
                                    std::string(profile.singular) + " Profile", Text(item)));
  });
}

void DoAgentProfile(const char* client) {
  // The Do*Profile exports open the window and discard its answer. The number shown is the client,
  // contact, insured or code passed in.
  GuardedVoid("DoAgentProfile", [&] { ProfileWindow("DoAgentProfile", {Text(client)}, "Agent Profile", Text(client)); });
}

void DoContactProfile(const char* client, const char* contact) {
  GuardedVoid("DoContactProfile", [&] {
    ProfileWindow("DoContactProfile", {Text(client), Text(contact)}, "Contact Profile", Text(contact));
  });
}

void DoNIProfile(const char* client, const char* insured) {
  GuardedVoid("DoNIProfile", [&] {
    ProfileWindow("DoNIProfile", {Text(client), Text(insured)}, "Named Insured Profile", Text(insured));
  });
}

void DoSubStatProfile(const char* code) {
  GuardedVoid("DoSubStatProfile",
              [&] { ProfileWindow("DoSubStatProfile", {Text(code)}, "Submission Status Profile", Text(code)); });
}

const char* ExtApTypeToFileNum(uint8_t extApType) {
  static std::string slot;
  // Looks up the extension kind for the type byte (0 to 5 in the header) and answers its file
  // number. A failure answers an empty text.
  return Guarded("ExtApTypeToFileNum", Keep(slot, ""),
                 [&] { return Keep(slot, ExtKindOf(extApType).fileNum); });
}

const char* NameOfExtApProfile(const char16_t* fileNum, uint8_t plural) {
  static std::string slot;
  return Guarded("NameOfExtApProfile", Keep(slot, ""), [&] {
    // The file number arrives as UTF-16 and is converted with WideToAnsi. A null pointer looks up
    // the empty file number instead.
    std::string f = fileNum == nullptr ? std::string() : platform::base::WideToAnsi(fileNum);
    const ProfileKind& kind = ExtKindOfFileNum(f);
    return Keep(slot, plural != 0 ? kind.plural : kind.singular);
  });
}

int32_t LengthOfExtApProfile(const char16_t* fileNum) {
  return Guarded("LengthOfExtApProfile", 0, [&] {
    std::string f = fileNum == nullptr ? std::string() : platform::base::WideToAnsi(fileNum);
    // Answers the length of the extension kind found by file number; a failure answers 0.
    return ExtKindOfFileNum(f).length;
  });
}

int32_t LoadExtApRecord(TExtApLookup* record) {
  return Guarded("LoadExtApRecord", int32_t{2}, [&]() -> int32_t {
    // A null record answers 2, the same code the fallback gives on failure.
    if (record == nullptr) return 2;
    // The last byte of each fixed input field is forced to zero, so a caller that filled a field
    // completely still gives a terminated text for the key.
    record->fileNum[sizeof record->fileNum - 1] = '\0';
    record->number[sizeof record->number - 1] = '\0';
    record->seq[sizeof record->seq - 1] = '\0';
    // The key uses the current agency, not the chain agency, together with the chain client and
    // the record's file number, number and sequence.
    std::string key = ExtApKey(record->fileNum, ContextValue(kCurrentAgency), ContextValue(kChainClt),
                               record->number, record->seq);
    std::string found;
    int16_t status = ReadRecord("extap", key, found);
    // The name is the 25 characters at offset 37, trimmed on the right. substr clamps at the end,
    // so a 50-byte record gives 13 characters. A record of 37 bytes or fewer leaves the name
    // untouched, yet still answers 0.
    if (status == 0 && found.size() > 37) {
      CopyOut(record->name, sizeof record->name, platform::base::TrimRight(found.substr(37, 25)));
    }
    return status;
  });
}

}  // namespace platform::host::api
