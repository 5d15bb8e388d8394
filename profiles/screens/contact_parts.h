// File: profiles/screens/contact_parts.h
// What the two contact screens (a client's contacts, a company's contacts) share: the
// contact's "extap" record, the claim of a new contact's number (the table row and the
// record, insert-only, numbered again on a clash), the amounts in currency form and the
// small texts both write.
//
//   rExtApRec rec;
//   FillContactExtAp(rec, "008", agency, "    17", "     3", "SMITHM", {name, add1, add2, city, "IL", "62704-1234"});
//   int16_t status = ClaimContactNumber(next, postRow, takeBackRow, extApHandle, fill, number);
//
// Callers: TfrmContacts and TfrmCmpCont, on the user-interface thread with the host calls
// bound.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "profiles/core/kettrel_loader.h"
#include "profiles/core/profile_records.h"

namespace profiles {

inline constexpr std::string_view kAutoContact = "*AUTO*";
inline constexpr std::string_view kContactDeleteQuestion = "Are you sure? Delete this contact?";
inline constexpr std::string_view kContactExitQuestion =
    "You have changed this Contact. Do you want to save before exiting?";
inline constexpr std::string_view kContactNotAuthorized = "You are not authorized for this function.";
// The saver's refusal when every contact number of the parent is taken.
inline constexpr std::string_view kNoContactNumber = "No contact number is free; the contact was not saved.";

// TContactAddress: the texts of a contact's "extap" record.
struct TContactAddress {
  std::string name, address1, address2, city, state, zip;
};

// FillContactExtAp: the whole record of a contact: kind twice, agency (right-justified to 2),
// parent and item (right-justified to 6), sequence "00", alpha code, the item again, a blank
// type, the name (trimmed), address lines, city and state cut or blank-padded, the ZIP text
// without its hyphen in the nine ZIP places, a blank filler.
void FillContactExtAp(rExtApRec& rec, std::string_view kind, std::string_view agency, std::string_view parent,
                      std::string_view item, std::string_view alpha, const TContactAddress& address);

// ExtApImage: the record's 138 bytes as text (the trace line shows them).
std::string ExtApImage(const rExtApRec& rec);

// ClaimContactNumber: a new contact written under the next free number: postRow(number)
// inserts and posts the table row (false when the table's unique key already holds that
// number: nothing stays inserted); then the record from fill is inserted (insert only).
// When the record's key is taken, takeBackRow removes the row just posted and the next
// number is tried, at most kNewItemTries times. Answers 0 (number set), kNoItemNumber,
// kStatusDuplicateKey (every try clashed) or the record insert's own failing status (the
// row then stays posted). A failing post other than a clash raises and ends the claim.
[[nodiscard]] int16_t ClaimContactNumber(const NextItemNumber& next,
                                         const std::function<bool(const std::string& number)>& postRow,
                                         const std::function<void()>& takeBackRow, int16_t extApHandle,
                                         const std::function<void(const std::string& number, rExtApRec&)>& fill,
                                         std::string& number);

// FmtCurrencyText: the amount with a dollar sign, thousands separators and two decimals
// ("$1,234.50"; a negative amount "-$5.00", so that stripping gives a number again).
std::string FmtCurrencyText(double amount);
// StripCurrencyText: the text without any "$" or ",".
std::string StripCurrencyText(std::string_view text);
// BoolToTrueFalseText: "True" or "False".
std::string BoolToTrueFalseText(bool value);
// MaskedSsn: what a change text shows of a social security number.
inline constexpr std::string_view kMaskedSsn = "***-**-****";

}  // namespace profiles
