// File: profiles/core/rights.h
// The operator's four rights on a screen (view, add, edit, delete), asked of the main
// program for a security item, and the items of this library's screens.
//
//   bool view = false, add = false, edit = false, del = false;
//   profiles::GetSecurityFlags(agency, profiles::kSecurityBank, view, add, edit, del);
//
// Who may call it: the profile library's exports and screens, once the host calls are bound.
#pragma once

#include <string_view>

namespace profiles {

// Security items of the library's screens.
inline constexpr std::string_view kSecurityAttachTags = "310";  // attachment tags
inline constexpr std::string_view kSecurityProducer = "502";    // producer (operator)
inline constexpr std::string_view kSecurityClient = "511";      // client profile, client contacts, user codes
inline constexpr std::string_view kSecurityCompany = "513";     // company, vendor, company contacts
inline constexpr std::string_view kSecurityAgency = "514";      // agency
inline constexpr std::string_view kSecurityDepartment = "515";  // department
inline constexpr std::string_view kSecurityClass = "516";       // class, subclasses
inline constexpr std::string_view kSecurityTransaction = "517"; // transaction
inline constexpr std::string_view kSecurityGLAccount = "518";   // G/L account
inline constexpr std::string_view kSecurityBank = "519";        // bank

// GetSecurityFlags: the four rights the main program's GetSecuritySettings answers for the
// agency and item (its array holds delete, edit, add, view; each granted when non-zero).
void GetSecurityFlags(std::string_view agency, std::string_view securityCode, bool& view, bool& add, bool& edit,
                      bool& del);

}  // namespace profiles
