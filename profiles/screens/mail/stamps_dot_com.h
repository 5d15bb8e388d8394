// File: profiles/screens/mail/stamps_dot_com.h
// The postage service: a client's address printed as postage through the outside postage
// kit (postage_kit.h). TStampsDotComAddress is one address; TStampsDotComCall collects the
// recipients and the return address of one agency and drives the kit.
//
//   TStampsDotComCall call("01");
//   call.SetDefaultReturn();                                  // the agency's own address
//   call.AddRecipient("Ann Lee", "1 Main St", "", "Springfield", "IL", "62704");
//   call.CallStampsDotCom();                                  // throws when the kit fails
//
// IsStampsDotComInstalled, QuickStampsDotCom and QuickStampsDotCom2 are its exports.
// Callers: the exports and the client screen, on the host's calling thread.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace profiles {

inline constexpr std::string_view kPostageKitProgId = "StampsDotCom.PDK5";
inline constexpr std::string_view kPostageOptionsProgId = "StampsDotCom.SDCPrintUIOptions";

class TStampsDotComAddress {
public:
  std::string Name, Contact, Address1, Address2, Address3, Address4, Address5, City, State, ZipCode;

  void Clear() { *this = TStampsDotComAddress(); }
  void CopyFrom(const TStampsDotComAddress& from) { *this = from; }
  // FormAddress: the address as printed: Name, Contact, the five lines, then the place line
  // from city, state and ZIP (a ZIP ending in "-" loses it), each trimmed, empty ones
  // skipped, joined by CR LF.
  void FormAddress(std::string& text) const;
};

class TStampsDotComCall {
public:
  explicit TStampsDotComCall(std::string agency) : FAgency(std::move(agency)) {}

  void AddRecipient(std::unique_ptr<TStampsDotComAddress> address);
  void AddRecipient(std::string_view name, std::string_view address1, std::string_view address2, std::string_view city,
                    std::string_view state, std::string_view zip);
  void AddRecipient(std::string_view name, std::string_view contact, std::string_view address1,
                    std::string_view address2, std::string_view address3, std::string_view address4,
                    std::string_view address5, std::string_view city, std::string_view state, std::string_view zip);
  void SetReturn(std::string_view name, std::string_view address1, std::string_view address2, std::string_view city,
                 std::string_view state, std::string_view zip);
  // SetDefaultReturn: the return address := this call's agency's name and address, read from
  // the host for each call (empty when the agency has none).
  void SetDefaultReturn();
  // CallStampsDotCom: prints through the kit; throws std::runtime_error naming the failing
  // step (the hourglass is off and every object released by then).
  void CallStampsDotCom();

  const TStampsDotComAddress& GetRecipient(size_t index) const { return *recipients_.at(index); }
  size_t Count() const { return recipients_.size(); }
  const TStampsDotComAddress& Return() const { return FReturn; }

private:
  std::vector<std::unique_ptr<TStampsDotComAddress>> recipients_;
  TStampsDotComAddress FReturn;
  std::string FAgency;
};

// DefaultPrinterName: GetDefaultPrinterA of "Winspool.drv" (1024 characters); "" when the
// library or the function is missing or it fails.
std::string DefaultPrinterName();

}  // namespace profiles

extern "C" {
// IsStampsDotComInstalled: always false (0).
__attribute__((visibility("default"))) uint8_t IsStampsDotComInstalled();
// QuickStampsDotCom / QuickStampsDotCom2: postage for one address of the agency's client;
// a failure is logged with 76 and nothing escapes.
__attribute__((visibility("default"))) void QuickStampsDotCom(const char* agency, const char* name,
                                                              const char* contact, const char* address1,
                                                              const char* address2, const char* city,
                                                              const char* state, const char* zip);
__attribute__((visibility("default"))) void QuickStampsDotCom2(const char* agency, const char* name,
                                                               const char* contact, const char* address1,
                                                               const char* address2, const char* address3,
                                                               const char* address4, const char* address5,
                                                               const char* city, const char* state, const char* zip);
}
