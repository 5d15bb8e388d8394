// File: platform/host/profile_list.h
// The main program's printed profile lists (vPrintProfileReport): the profiles of one kind of
// the current agency whose numbers lie in a range, read from their "ap" main records, sorted
// by alpha code, number or ZIP code, and laid out as a list ('S' summary, 'D' alike) or as
// mailing labels ('L', three across and ten down a Letter page); drawn as a PDF into the
// host's print folder (<root>\print\, as the check report is), never over an earlier one.
//
//   ProfileList list = PrintProfileList("009", "     2", "     7", 'S', 'N');
//   // list.profiles: banks 2 to 7 in number order; list.pdfPath "C:\\ORLENNE\\print\\Bank List.pdf"
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/host/host_records.h"
#include "platform/report/document.h"

namespace platform::host {

// InNumberRange: a number lies from first to last (a blank end is open). Numbers of digits
// compare by value ("9" before "10"); other texts right-justified to 6, byte by byte.
bool InNumberRange(std::string_view number, std::string_view first, std::string_view last);

// SortProfiles: order 'N' by number, 'Z' by ZIP code (then alpha code), anything else ('A') by
// alpha code, then name, then number.
void SortProfiles(std::vector<ApProfile>& profiles, char order);

struct ProfileListTitle {
  std::string title;    // "Bank List", "Company Labels"
  std::string heading;  // the agency's name, the range and the order
  std::string footer;   // "2 banks"
};

// LayOutProfileList / LayOutProfileLabels: the pages of a list or of labels.
platform::report::Document LayOutProfileList(const std::vector<ApProfile>& profiles, const ProfileListTitle& title);
platform::report::Document LayOutProfileLabels(const std::vector<ApProfile>& profiles, std::string_view title);

struct ProfileList {
  std::string singular;             // "Bank"
  std::string plural;               // "Banks"
  std::string title;                // "Bank List", "Bank Labels"
  std::vector<ApProfile> profiles;  // as printed, in order
  std::string pdfPath;              // Windows path of the PDF; empty when nothing was printed
  std::string error;                // why it could not be saved, when not
  // Message: what the person is told: where the list went, that the range held nothing, or
  // why it could not be printed.
  std::string Message() const;
};

// PrintProfileList: the list of a profile code ("009", "003C", "003V", "004", ...) from first
// to last (each left-padded to 6, blank for an open end) of report kind 'S', 'L' or 'D' and
// order 'A', 'N' or 'Z'. A range that holds no profile prints nothing.
ProfileList PrintProfileList(std::string_view code, std::string_view first, std::string_view last, char kind,
                             char order);

}  // namespace platform::host
