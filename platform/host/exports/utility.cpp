// File: platform/host/exports/utility.cpp
// libutility.so: data paths, current agency, settings, logs and fixed-width text.
#include "platform/host/exports/utility.h"

#include "platform/base/number_text.h"
#include "platform/base/text.h"
#include "platform/host/agency_tables.h"
#include "platform/host/exports/export_support.h"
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
using platform::host::exports::ShortIn;
using platform::host::exports::ShortOut;
using platform::host::exports::Text;

namespace {

// Short: the body of a short-string export: result := f(), refused when too long; a
// failure leaves an empty text. The arguments are read before the result is written, so a
// caller may pass one buffer as both.
template <typename F>
void Short(const char* name, unsigned char* result, F&& f) {
  // Guarded answers false when the body fails. In that case a non-null result gets a zero first
  // byte, giving the empty text described above.
  bool done = Guarded(name, false, [&] {
    ShortOut(name, result, f());
    return true;
  });
  if (!done && result != nullptr) result[0] = 0;
}

}  // namespace

// The key is looked up in the index, and both the key and the entry found are journalled.
void GetOrlfilePath(unsigned char* result, const unsigned char* key) {
  Short("GetOrlfilePath", result, [&] {
    std::string k = ShortIn(key);
    std::string value = IndexEntry(k);
    WriteJournal("GetOrlfilePath", {k, value});
    return value;
  });
}

void SetOrlfilesName2(const char* fileName) {
  GuardedVoid("SetOrlfilesName2", [&] { SetProcessIndexFile(Text(fileName)); });
}

void GetCurrentAgency(unsigned char* result) {
  Short("GetCurrentAgency", result, [&] { return ContextValue(kCurrentAgency); });
}

// Gives the same value as GetCurrentAgency, but as a zero-terminated text kept in a static slot
// that the next call replaces.
const char* pcGetCurrentAgency(void) {
  static std::string value;
  return Guarded("pcGetCurrentAgency", Keep(value, ""), [&] { return Keep(value, ContextValue(kCurrentAgency)); });
}

const char* GetGlobalININame(void) {
  static std::string value;
  return Guarded("GetGlobalININame", Keep(value, ""), [&] { return Keep(value, GlobalIniPath()); });
}

void GetIniBoolean(const unsigned char* key, const unsigned char* section, uint8_t* value) {
  GuardedVoid("GetIniBoolean", [&] {
    if (value == nullptr) return;
    // The section is passed before the key, the reverse of this export's argument order. Nothing
    // is written when the pointer is null, the setting is missing, or ParseFlag rejects the text.
    std::optional<std::string> text = GlobalSetting(ShortIn(section), ShortIn(key));
    if (!text) return;
    if (std::optional<bool> flag = ParseFlag(*text)) *value = *flag ? 1 : 0;
  });
}

void FatalError(const unsigned char* message) {
  GuardedVoid("FatalError", [&] {
    std::string text = ShortIn(message);
    // The error line is written before the dialog opens, so the message is logged even if the
    // dialog fails.
    WriteErrorLine("FATAL", text);
    ShowHostDialog("fatal", "Fatal Error", text, false);
  });
}

void LogError(const unsigned char* message, int32_t code) {
  // The code is logged as its decimal text, ahead of the message.
  GuardedVoid("LogError", [&] { WriteErrorLine(std::to_string(code), ShortIn(message)); });
}

void WriteDebugLog(const unsigned char* line) {
  GuardedVoid("WriteDebugLog", [&] { WriteDebugLine(ShortIn(line)); });
}

void InterpretStatus(unsigned char* result, int32_t status) {
  Short("InterpretStatus", result, [&] { return StatusText(status); });
}

void MakeString(unsigned char* result, const unsigned char* value) {
  Short("MakeString", result, [&] { return QuotedLiteral(ShortIn(value)); });
}

void LeftPad(unsigned char* result, const unsigned char* value, int32_t width) {
  Short("LeftPad", result, [&] { return PadOnLeft(ShortIn(value), width, ' '); });
}

void LeftPadZero(unsigned char* result, const unsigned char* value, int32_t width) {
  // Works like LeftPad, but fills with '0' instead of spaces.
  Short("LeftPadZero", result, [&] { return PadOnLeft(ShortIn(value), width, '0'); });
}

void RightJust(unsigned char* result, const unsigned char* value, int32_t width) {
  // The text is trimmed before it is padded, so any right-hand spaces in the input are removed
  // before the text is aligned to the right.
  Short("RightJust", result, [&] { return PadOnLeft(Trim(ShortIn(value)), width, ' '); });
}

void Pad(unsigned char* result, const unsigned char* value, int32_t width) {
  Short("Pad", result, [&] { return PadOnRight(ShortIn(value), width); });
}

void LeftStr(unsigned char* result, const unsigned char* value, int32_t count) {
  // A negative count gives an empty text. A count beyond the length gives the whole text, because
  // substr clamps.
  Short("LeftStr", result, [&] { return ShortIn(value).substr(0, count < 0 ? 0 : static_cast<size_t>(count)); });
}

void RightStr(unsigned char* result, const unsigned char* value, int32_t count) {
  Short("RightStr", result, [&] {
    std::string s = ShortIn(value);
    size_t n = count < 0 ? 0 : static_cast<size_t>(count);
    // Keeps the last n characters; for example, "ABCDE" with a count of 2 gives "DE", and with a
    // count of 9 gives "ABCDE".
    return n >= s.size() ? s : s.substr(s.size() - n);
  });
}

void OrlCatStr(unsigned char* result, const void* address, int32_t length) {
  // The address is read as raw bytes of the given length through FixedField, not as a short
  // string.
  Short("OrlCatStr", result, [&] { return FixedField(static_cast<const char*>(address), length); });
}

// Any nonzero value counts as true and maps to 1.
int32_t BoolToInt(uint8_t value) { return value != 0 ? 1 : 0; }
uint8_t IntToBool(int32_t value) { return value != 0 ? 1 : 0; }

double StringToAmount(const unsigned char* text, uint8_t* valid) {
  return Guarded("StringToAmount", 0.0, [&] {
    double amount = 0;
    bool ok = ParseAmount(ShortIn(text), amount);
    // valid is set only when the parse step is reached. On a failure before that point it keeps
    // the caller's value, and the result is 0.0.
    if (valid != nullptr) *valid = ok ? 1 : 0;
    return ok ? amount : 0.0;
  });
}

void CompressDate(unsigned char* result, const unsigned char* date, int32_t width) {
  Short("CompressDate", result, [&] { return CompressedDate(ShortIn(date), width); });
}

void ApTypeToFileNum(unsigned char* result, uint8_t apType) {
  Short("ApTypeToFileNum", result, [&] { return std::string(KindOf(apType).fileNum); });
}

void NameOfProfile(unsigned char* result, const unsigned char* fileNum, uint8_t plural) {
  Short("NameOfProfile", result, [&] {
    const ProfileKind& kind = KindOfFileNum(ShortIn(fileNum));
    return std::string(plural != 0 ? kind.plural : kind.singular);
  });
}

int32_t LengthOfProfile(const unsigned char* fileNum) {
  return Guarded("LengthOfProfile", 0, [&] { return KindOfFileNum(ShortIn(fileNum)).length; });
}

uint8_t FindSubGLApType(const unsigned char* glCode) {
  // A failure answers kAtInvalid instead of a type.
  return Guarded("FindSubGLApType", kAtInvalid, [&] { return SubGLApType(ShortIn(glCode)); });
}

int32_t LoadApRecord(TApLookupRequest* request) {
  return Guarded("LoadApRecord", int32_t{2}, [&]() -> int32_t {
    if (request == nullptr) return 2;
    // The number is read from field[1]. The name is written to field[4] only when the lookup
    // status is 0; any other status is answered unchanged.
    std::string number = ShortIn(request->field[1]);
    std::string name;
    int16_t status = LookupApName(request->apType, ContextValue(kCurrentAgency), number, name);
    if (status == 0) ShortOut("LoadApRecord", request->field[4], name);
    return status;
  });
}

void GetCurrentHostPrinter(char* device, char* driver, char* port, uintptr_t* deviceMode) {
  GuardedVoid("GetCurrentHostPrinter", [&] {
    // Each of the three text buffers is filled with up to 201 bytes. The device mode is always set
    // to 0 when its pointer is given.
    CopyOut(device, 201, ContextValue(kPrinterDevice));
    CopyOut(driver, 201, ContextValue(kPrinterDriver));
    CopyOut(port, 201, ContextValue(kPrinterPort));
    if (deviceMode != nullptr) *deviceMode = 0;
  });
}

void SetHostPrinter(const char* device, const char* driver) {
  GuardedVoid("SetHostPrinter", [&] {
    // Only the device and driver are stored here; the port in the context is left as it was.
    SetContext(kPrinterDevice, Text(device));
    SetContext(kPrinterDriver, Text(driver));
    WriteJournal("SetHostPrinter", {Text(device), Text(driver)});
  });
}

void ShowPrintDialogRoot(int32_t owner) {
  GuardedVoid("ShowPrintDialogRoot", [&] {
    DialogAnswer answer =
        ShowHostDialog("printer", "Print Setup", "Printer:", true, ContextValue(kPrinterDevice));
    // A blank or cancelled answer keeps the current device. An accepted answer is stored trimmed.
    // The owner is only journalled, and "OK" is journalled even when the answer was blank.
    if (answer.ok && !Trim(answer.text).empty()) SetContext(kPrinterDevice, Trim(answer.text));
    WriteJournal("ShowPrintDialogRoot", {std::to_string(owner), answer.ok ? "OK" : "Cancel"});
  });
}

}  // namespace platform::host::api
