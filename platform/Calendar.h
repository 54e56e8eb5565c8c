// The civil calendar on day numbers: the one place that turns a year, month
// and day into a count of days and back. Proleptic Gregorian, so any year
// (before 1582, and year 0 and below) follows the same rule. Window-free.
#pragma once

#include <cstdint>

// Floor division: rounds toward negative infinity, for any signs.
constexpr std::int64_t FloorDiv(std::int64_t a, std::int64_t b) noexcept {
    const std::int64_t q = a / b;
    return ((a % b != 0) && ((a < 0) != (b < 0))) ? q - 1 : q;
}

// The leap-year rule, the one in the program: 1 for a Gregorian leap year
// (divisible by 4 and not by 100, or by 400), else 0.
constexpr int IsLeapYear(std::int64_t year) noexcept {
    return ((year % 4 == 0 && year % 100 != 0) || year % 400 == 0) ? 1 : 0;
}

// 28..31; month 1..12.
constexpr unsigned DaysInCivilMonth(std::int64_t year, unsigned month) noexcept {
    constexpr unsigned kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeapYear(year) == 1 ? 29u : kDays[month - 1];
}

// Days from civil and civil from days: H. Hinnant, "chrono-Compatible
// Low-Level Date Algorithms" (days_from_civil, civil_from_days). The year is
// counted from 1 March, so the leap day falls at the end of it; eras are
// 400-year cycles of 146097 days.

// Days since 1970-01-01 of y-m-d; m 1..12, d 1..31, y within +-2^40.
constexpr std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d) noexcept {
    y -= m <= 2;
    const std::int64_t era = FloorDiv(y, 400);
    const unsigned yoe = static_cast<unsigned>(y - era * 400);             // [0, 399]
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;  // [0, 365]
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;            // [0, 146096]
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

struct CivilDate {
    std::int64_t year;
    unsigned month;  // 1..12
    unsigned day;    // 1..31
};

// The date of day z counted from 1970-01-01; the inverse of DaysFromCivil.
constexpr CivilDate CivilFromDays(std::int64_t z) noexcept {
    z += 719468;
    const std::int64_t era = FloorDiv(z, 146097);
    const unsigned doe = static_cast<unsigned>(z - era * 146097);                // [0, 146096]
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;  // [0, 399]
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);                // [0, 365]
    const unsigned mp = (5 * doy + 2) / 153;                                     // [0, 11]
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;                             // [1, 31]
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;                                // [1, 12]
    return {static_cast<std::int64_t>(yoe) + era * 400 + (m <= 2), m, d};
}

// TDateTime counts days from 1899-12-30, DaysFromCivil from 1970-01-01: a
// DaysFromCivil count plus this offset is the TDateTime day.
constexpr std::int64_t kEpochOffset = -DaysFromCivil(1899, 12, 30);
static_assert(kEpochOffset == 25569, "1899-12-30 lies 25569 days before 1970-01-01");
static_assert(DaysFromCivil(1970, 1, 1) == 0);
static_assert(DaysFromCivil(2000, 3, 1) - DaysFromCivil(2000, 2, 28) == 2, "2000 is a leap year");
static_assert(DaysFromCivil(1900, 3, 1) - DaysFromCivil(1900, 2, 28) == 1, "1900 is not");
static_assert(CivilFromDays(DaysFromCivil(-1, 12, 31) + 1).year == 0);
static_assert(IsLeapYear(2000) == 1 && IsLeapYear(1900) == 0 && IsLeapYear(2024) == 1 && IsLeapYear(2023) == 0);
static_assert(FloorDiv(-1, 400) == -1 && FloorDiv(-400, 400) == -1 && FloorDiv(399, 400) == 0);
