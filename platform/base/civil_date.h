// File: platform/base/civil_date.h
// Days since 1970-01-01 of a proleptic Gregorian date, and back, for any year.
//
//   DaysFromCivil(2026, 7, 1) == 20635;  CivilFromDays(20635, y, m, d);  // 2026, 7, 1
//
// Who may call it: date-time arithmetic (datetime.cpp, winenv's time zones).
#pragma once

#include <cstdint>

namespace platform::base {

int64_t DaysFromCivil(int64_t y, int m, int d);
void CivilFromDays(int64_t z, int& y, int& m, int& d);

}  // namespace platform::base
