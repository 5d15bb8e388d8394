// File: platform/host/host_numbers.h
// Numbering of the main program: next free profile numbers (kept in numbers.txt, skipping
// numbers the "ap" file already holds) and client numbers (the agency's own counter), alpha (sort) codes built from names, and
// the successor of a non-numeric item number.
//
//   NextProfileNumber("003C");   // "003  6": company and vendor share the "003" numbers
//   NextProfileNumber("004");    // "02": agencies have 2-character codes
//   AlphaKey("Smith, John", 'P');  // "SMITH"
#pragma once

#include <string>
#include <string_view>

namespace platform::host {

// NextProfileNumber: reserves and answers the next free number of a profile code (its first
// three characters name the kind): six characters whose last ones, the kind's width
// (department 2, G/L 4, the others 3), are the number in its stored form, right-justified
// with blanks ("009  3"); agencies ("004") answer their 2-digit code ("02"). A number is
// taken when the "ap" file or the kind's table holds it in that form (or zero-padded, as
// older data may). When every number of the width is taken the answer is "" (and an
// error-log line): a number never wraps to a shorter text that names another profile.
std::string NextProfileNumber(std::string_view code);
// NextClientNumber: reserves and answers the next client number of the current agency (digits,
// no padding; "" when all six-digit numbers are taken): the agency's counter (its extra field
// "0040444", the agency screen's "Client Next Number"), raised past the highest client number
// on file and past numbers taken, and the counter then set to the number after it.
std::string NextClientNumber();
// SetNextNumber: the next number a code ("002"; "CLT": the current agency's client counter)
// answers (control).
void SetNextNumber(std::string_view code, int next);

// AlphaKey: the alpha code of a name, at most 6 upper-case letters and digits: a person
// ('P') by the last name (the text before a comma, else the last word); a company ('C') or
// anything else by the name without a leading "The ".
std::string AlphaKey(std::string_view name, char kind);

// IncrementAlpha: the successor of a text: its last letter or digit steps on ('9' -> '0',
// 'Z' -> 'A', 'z' -> 'a' carry to the left); a carry out of the first character puts a new
// '1' or 'A' in front. The result keeps at most width characters (the rightmost).
std::string IncrementAlpha(std::string_view text, int width);

}  // namespace platform::host
