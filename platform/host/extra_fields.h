// File: platform/host/extra_fields.h
// The extra fields of the main program's data dictionary ("DBDEFN2"): one value per field
// code and profile key within the context agency (pkm_cb's chain agency), with its type
// text, kept in dbdefn2.txt. Keys are trimmed, so a key padded to 6 and the same key
// unpadded name one profile. An empty key means the profile the host's context names for
// the field's profile type.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::host {

struct ExtraField {
  std::string fieldCode;  // seven digits: profile type (3) and field number (4)
  std::string agency;     // the context agency the profile belongs to (trimmed)
  std::string key;        // trimmed profile key
  std::string type;
  std::string value;
};

// ContextKeyFor: the context's profile for a field code's type ("001" client, "003" company
// or vendor, "002" producer, "004" agency); empty for other types.
std::string ContextKeyFor(std::string_view fieldCode);
// PutExtraField: stores the value for the profile of the key within the context agency;
// false (nothing stored) for a field code that is not seven digits, when no key can be found
// or when dbdefn2.txt could not be written (it keeps every value it held).
bool PutExtraField(std::string_view fieldCode, std::string_view type, std::string_view value, std::string_view key);
// GetExtraField: the stored value; nullopt when there is none.
std::optional<std::string> GetExtraField(std::string_view fieldCode, std::string_view key);
// PutAgencyExtraField / AgencyExtraField: the same within a named agency, whatever the context
// agency is (the key must be given).
bool PutAgencyExtraField(std::string_view agency, std::string_view fieldCode, std::string_view type,
                         std::string_view value, std::string_view key);
std::optional<std::string> AgencyExtraField(std::string_view agency, std::string_view fieldCode,
                                            std::string_view key);
std::vector<ExtraField> ExtraFields();
// IsSecretField: a field whose value is a secret (the operator's password "0020202", the
// vendor's SSN "0030240" and Federal ID parts "0030211" and "0030212", the agency's Federal
// ID "0040130"); its value is kept out of the journal and the listings.
bool IsSecretField(std::string_view fieldCode);
// ShownValue: the value as the journal and listings show it: a secret as "*****", a social
// security or Federal ID number longer than four characters followed by its last four.
std::string ShownValue(std::string_view fieldCode, std::string_view value);

}  // namespace platform::host
