// File: platform/host/host_search.h
// The main program's name search (Sorvex AlphaSearch and ExtAlphaSearch): a dialog
// "frmHostSearch" with
//   lblPrompt  "Name, alpha code or number:" (label of the search text)
//   edtAnswer  the search text, filled with the caller's start text
//   lstItems   the records the text finds, narrowed as the person types (number, name);
//              hint "Records found"
//   btnOK, btnCancel
// The text finds a record by its number, or the start of its name or alpha code
// (SearchMatches). Enter or OK takes the highlighted row (the one whose number is the text,
// else the first); a double-click takes the row clicked. OK on a text that finds nothing says
// so and leaves the dialog open. A queued answer of the kind "search" (QueueAnswer) stands
// for the text a person typed before OK.
//
//   std::string number = RunNameSearch("Bank Search", "Prai", FindProfilesByName("009", 0, "01", ""));
//   // "2" when the person takes Prairie Savings; "" when cancelled
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/host/host_records.h"

namespace platform::host {

// ChosenHit: the row a search text takes among records: the one whose number the text is,
// else the first the text finds; -1 when it finds none.
int ChosenHit(const std::vector<SearchHit>& records, std::string_view typed);

// RunNameSearch: shows the search over records (every record of the kind, in number order)
// and answers the number of the row taken; "" when the person cancels.
std::string RunNameSearch(std::string_view caption, std::string_view start, const std::vector<SearchHit>& records);

}  // namespace platform::host
