// File: profiles/screens/mail/stamps_dot_com.cpp
#include "profiles/screens/mail/stamps_dot_com.h"

#include <cstring>
#include <optional>
#include <stdexcept>

#include "common/hourglass.h"
#include "platform/base/text.h"
#include "platform/winenv/com_objects.h"
#include "platform/winenv/library.h"
#include "profiles/core/export_guard.h"
#include "profiles/core/host_calls.h"
#include "profiles/screens/mail/postage_kit.h"

namespace profiles {

using platform::base::Trim;

namespace {

// BufferText: a host buffer's text up to its first zero byte, never past its size.
std::string BufferText(const char* buffer, size_t size) {
  // memchr looks only at the first size bytes, so a host buffer filled to the brim with no zero
  // still yields at most size characters. For example, a 44-byte buffer holding "Main St" followed
  // by zeros gives "Main St".
  const void* zero = std::memchr(buffer, 0, size);
  return std::string(buffer, zero == nullptr ? size : static_cast<size_t>(static_cast<const char*>(zero) - buffer));
}

// A null pointer from an export becomes an empty string, because a std::string must not be built
// from a null pointer.
std::string Arg(const char* text) { return text == nullptr ? std::string() : std::string(text); }

// KitObject: one reference to a kit object, released when it goes.
class KitObject {
public:
  KitObject() = default;
  // Only a non-null object is released, so a slot that Member or Create never filled costs
  // nothing. Objects declared together are released in reverse order of declaration.
  ~KitObject() {
    if (object_ != nullptr) object_->ops->Release(object_);
  }
  KitObject(const KitObject&) = delete;
  KitObject& operator=(const KitObject&) = delete;
  TPostageObject* get() const { return object_; }
  // Lends the pointer's address for the kit's Member to fill. Whatever is stored there is released
  // by this object's destructor.
  TPostageObject** out() { return &object_; }
  void Create(std::string_view progId) {
    void* created = nullptr;
    // On any answer but kObjectCreated the object stays empty and the message names the
    // identifier, such as "cannot create StampsDotCom.PDK5 (class not registered)". Other codes
    // appear as "error" followed by the number.
    const uint32_t hr = platform::winenv::CreateObjectByProgId(progId, created);
    if (hr != platform::winenv::kObjectCreated) {
      throw std::runtime_error("cannot create " + std::string(progId) + " (" +
                               (hr == platform::winenv::kClassNotRegistered ? std::string("class not registered")
                                                                            : "error " + std::to_string(hr)) +
                               ")");
    }
    object_ = static_cast<TPostageObject*>(created);
  }

private:
  TPostageObject* object_ = nullptr;
};

// Turns a kit answer into an exception: 0 passes, and anything else throws with the step and the
// number. CallStampsDotCom also passes a recipient's status through here.
void Check(int32_t result, const char* step) {
  if (result != 0) throw std::runtime_error(std::string("postage kit failed at ") + step + " (" + std::to_string(result) + ")");
}

}  // namespace

void TStampsDotComAddress::FormAddress(std::string& text) const {
  std::vector<std::string> lines;
  for (const std::string* field : {&Name, &Contact, &Address1, &Address2, &Address3, &Address4, &Address5}) {
    std::string line = Trim(*field);
    if (!line.empty()) lines.push_back(std::move(line));
  }
  const std::string city = Trim(City);
  const std::string state = Trim(State);
  std::string zip = Trim(ZipCode);
  // Worked through the lines below: city "Springfield", state "IL" and ZIP "62704-" give
  // "Springfield, IL 62704". With no state the result is "Springfield, 62704", and with no city it
  // is "IL 62704".
  if (!zip.empty() && zip.back() == '-') zip.pop_back();
  std::string place = city;
  if (!state.empty()) place += (place.empty() ? "" : ", ") + state;
  if (!zip.empty()) place += (place.empty() ? "" : (state.empty() ? ", " : " ")) + zip;
  if (!place.empty()) lines.push_back(place);
  text.clear();
  // CR LF goes only between lines and never after the last one. An address whose fields are all
  // blank gives an empty text.
  for (size_t i = 0; i < lines.size(); ++i) text += (i == 0 ? "" : "\r\n") + lines[i];
}

void TStampsDotComCall::AddRecipient(std::unique_ptr<TStampsDotComAddress> address) {
  // A null address is ignored, so recipients_ never holds an empty pointer.
  if (address != nullptr) recipients_.push_back(std::move(address));
}

void TStampsDotComCall::AddRecipient(std::string_view name, std::string_view address1, std::string_view address2,
                                     std::string_view city, std::string_view state, std::string_view zip) {
  // Contact and Address3 to Address5 go in empty.
  AddRecipient(name, "", address1, address2, "", "", "", city, state, zip);
}

void TStampsDotComCall::AddRecipient(std::string_view name, std::string_view contact, std::string_view address1,
                                     std::string_view address2, std::string_view address3,
                                     std::string_view address4, std::string_view address5, std::string_view city,
                                     std::string_view state, std::string_view zip) {
  auto a = std::make_unique<TStampsDotComAddress>();
  a->Name = name;
  a->Contact = contact;
  a->Address1 = address1;
  a->Address2 = address2;
  a->Address3 = address3;
  a->Address4 = address4;
  a->Address5 = address5;
  a->City = city;
  a->State = state;
  a->ZipCode = zip;
  AddRecipient(std::move(a));
}

void TStampsDotComCall::SetReturn(std::string_view name, std::string_view address1, std::string_view address2,
                                  std::string_view city, std::string_view state, std::string_view zip) {
  // Clearing first drops any Contact or Address3 to Address5 left from an earlier return address,
  // because this overload does not set them.
  FReturn.Clear();
  FReturn.Name = name;
  FReturn.Address1 = address1;
  FReturn.Address2 = address2;
  FReturn.City = city;
  FReturn.State = state;
  FReturn.ZipCode = zip;
}

void TStampsDotComCall::SetDefaultReturn() {
  // Read for this call's agency each time: a cache filled by the first agency would give
  // another agency's clients the wrong return address.
  FReturn.Clear();
  // Without the host entry the return address stays empty, and FormAddress then gives "".
  if (host_calls::Calls().iReadAgencyTable2 == nullptr) return;
  // The buffers start zeroed and the host's answer is not checked, so a field the host leaves
  // alone reads as empty. BufferText keeps each field within its buffer. Address5 is not filled
  // here.
  char name[52] = {}, a1[44] = {}, a2[44] = {}, a3[44] = {}, a4[44] = {}, city[44] = {}, state[4] = {}, zip[16] = {};
  (void)host_calls::Calls().iReadAgencyTable2(FAgency.c_str(), name, a1, a2, a3, a4, city, state, zip, 0, 0);
  FReturn.Name = BufferText(name, sizeof name);
  FReturn.Address1 = BufferText(a1, sizeof a1);
  FReturn.Address2 = BufferText(a2, sizeof a2);
  FReturn.Address3 = BufferText(a3, sizeof a3);
  FReturn.Address4 = BufferText(a4, sizeof a4);
  FReturn.City = BufferText(city, sizeof city);
  FReturn.State = BufferText(state, sizeof state);
  FReturn.ZipCode = BufferText(zip, sizeof zip);
}

std::string DefaultPrinterName() {
  platform::winenv::Library spooler;
  // Load answers 0 on success. Any other answer, or a missing entry, gives "".
  if (spooler.Load("Winspool.drv") != 0) return {};
  auto* get = spooler.Entry<int32_t(char*, uint32_t*)>("GetDefaultPrinterA");
  if (get == nullptr) return {};
  char buffer[1024] = {};
  uint32_t size = sizeof buffer;
  // GetDefaultPrinterA answers zero on failure, including a name longer than the buffer, and then
  // the result is "".
  if (get(buffer, &size) == 0) return {};
  return BufferText(buffer, sizeof buffer);
}

void TStampsDotComCall::CallStampsDotCom() {
  // Declared first, so the objects are released after the hourglass is off.
  KitObject kit, a, b, options;
  // The hourglass is on from here. Holding it in an optional lets it be turned off early while the
  // kit objects stay alive.
  std::optional<common::ScopedHourglass> hourglass(std::in_place);
  // The kit yields a from slot 8 and b from slot 9. B then receives every property and address,
  // and at the end a runs slot 17 with options and b. A failing step throws, and only the objects
  // created so far are released.
  kit.Create(kPostageKitProgId);
  Check(kit.get()->ops->Member(kit.get(), 8, a.out()), "slot 8");
  Check(kit.get()->ops->Member(kit.get(), 9, b.out()), "slot 9");
  options.Create(kPostageOptionsProgId);
  TPostageObject* B = b.get();
  Check(B->ops->PutText(B, 52, "Halvern"), "slot 52");
  Check(B->ops->PutInt(B, 14, 2), "slot 14");
  Check(B->ops->PutInt(B, 22, 0), "slot 22");
  Check(B->ops->PutInt(B, 12, 1), "slot 12");
  Check(B->ops->PutVariantInt(B, 20, 1), "slot 20");
  Check(B->ops->PutInt(B, 40, -1), "slot 40");
  Check(B->ops->PutInt(B, 34, -1), "slot 34");
  // An empty printer name is passed on as it is.
  Check(B->ops->PutText(B, 46, DefaultPrinterName().c_str()), "slot 46");
  for (const auto& recipient : recipients_) {
    std::string text;
    recipient->FormAddress(text);
    // The status starts at -1, so a kit that answers 0 without writing the status still counts as
    // a failed recipient.
    int32_t status = -1;
    Check(B->ops->AddText(B, 75, text.c_str(), &status), "slot 75");
    Check(status, "recipient status");
  }
  std::string returnText;
  FReturn.FormAddress(returnText);
  Check(B->ops->PutText(B, 8, returnText.c_str()), "slot 8");
  // The hourglass goes off before slot 17 runs, so it is not shown during that call.
  hourglass.reset();
  Check(a.get()->ops->Run(a.get(), 17, 1, options.get(), B), "slot 17");
}

namespace {

void QuickStamps(const char* exportName, const char* agency, const char* name, const char* contact,
                 const char* address1, const char* address2, const char* address3, const char* address4,
                 const char* address5, const char* city, const char* state, const char* zip) {
  GuardedExport(exportName, 0, [&] {
    // Each export builds a fresh call, so the return address is read for the agency it was given.
    // SetDefaultReturn must run before CallStampsDotCom so the return address is in place when the
    // kit is fed.
    TStampsDotComCall call(Arg(agency));
    call.SetDefaultReturn();
    call.AddRecipient(Arg(name), Arg(contact), Arg(address1), Arg(address2), Arg(address3), Arg(address4),
                      Arg(address5), Arg(city), Arg(state), Arg(zip));
    call.CallStampsDotCom();
    return 0;
  });
}

}  // namespace

}  // namespace profiles

extern "C" {

uint8_t IsStampsDotComInstalled() { return 0; }

void QuickStampsDotCom(const char* agency, const char* name, const char* contact, const char* address1,
                       const char* address2, const char* city, const char* state, const char* zip) {
  // The short export has no Address3 to Address5 and passes "" for them.
  profiles::QuickStamps("QuickStampsDotCom", agency, name, contact, address1, address2, "", "", "", city, state, zip);
}

void QuickStampsDotCom2(const char* agency, const char* name, const char* contact, const char* address1,
                        const char* address2, const char* address3, const char* address4, const char* address5,
                        const char* city, const char* state, const char* zip) {
  profiles::QuickStamps("QuickStampsDotCom2", agency, name, contact, address1, address2, address3, address4,
                        address5, city, state, zip);
}

}  // extern "C"
