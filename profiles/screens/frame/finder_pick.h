// File: profiles/screens/frame/finder_pick.h
// What a finder (a modal pick list over a table) hands back on Select or a double click: the
// row its cursor stands on, which is the row the person chose, read again. A list without a
// row has nothing chosen: Select does nothing. A row another workstation deleted while the
// list was open is said so, nothing is handed back, and the list shows what is on file now.
//
//   std::string number;
//   if (PickChosenRow(table, "Number", "Contact", number) == TPickEnd::kPicked) SetModalResult(mrOk);
//
// Callers: the finders, on the user-interface thread.
#pragma once

#include <string>
#include <string_view>

#include "platform/pvdb/table.h"

namespace profiles {

enum class TPickEnd { kNothingChosen, kGone, kPicked };

// GoneFromListText: what a person is told of a chosen row another workstation deleted:
// "<what> <value> was deleted by another user." (value trimmed).
std::string GoneFromListText(std::string_view what, std::string_view value);

// PickChosenRow: field of the row the cursor of rows stands on, into value: kPicked when the
// row is still on file; kGone when it was deleted meanwhile (the person told, the list read
// again, value emptied); kNothingChosen when the list is closed or has no current row.
TPickEnd PickChosenRow(platform::pvdb::TPvTable& rows, std::string_view field, std::string_view what,
                       std::string& value);

}  // namespace profiles
