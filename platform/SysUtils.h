// Date, time and number routines of the library stand-in, the one clock
// seam, and the regional settings. Window-free.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "System.h"

// ---- The clock ---------------------------------------------------------
// Everything that needs the present moment calls Now(); nothing else in the
// program reads time. Tests replace the source.
using ClockSource = std::function<TDateTime()>;
// Local date and time with milliseconds, from the clock source.
TDateTime Now();
// Installs a clock source; an empty function restores the system clock.
void SetClockSource(ClockSource source);
// Convenience for tests: a clock standing still at `moment`.
void SetFixedClock(TDateTime moment);

// Monotonic nanoseconds, for measuring intervals (never the time of day).
// Through the same seam: tests may replace the source; an empty function
// restores the system's monotonic clock.
std::int64_t MonotonicNs();
void SetMonotonicSource(std::function<std::int64_t()> source);

// ---- Encoding and decoding ---------------------------------------------
// Raise EConvertError for a date (year 1..9999) or time (h<24, m<60, s<60,
// ms<1000) that does not exist.
TDateTime EncodeDate(Word year, Word month, Word day);
TDateTime EncodeTime(Word hour, Word min, Word sec, Word msec);
// Like the above but report failure instead of raising.
bool TryEncodeDate(Word year, Word month, Word day, TDateTime& out);
bool TryEncodeTime(Word hour, Word min, Word sec, Word msec, TDateTime& out);
// The value is rounded to the millisecond first; the day is its floor.
void DecodeDate(TDateTime t, Word& year, Word& month, Word& day);
void DecodeTime(TDateTime t, Word& hour, Word& min, Word& sec, Word& msec);
// 1 = Sunday ... 7 = Saturday.
int DayOfWeek(TDateTime t);

// ---- Regional settings ---------------------------------------------------
// Texts are CP932. Loaded from the process's locale by
// LoadRegionalSettingsFromLocale() (after setlocale(LC_ALL, "")); tests set
// them with SetRegionalSettings(). From the locale: the number separators
// (no grouping gives ',', a multi-byte one ' ' or '.'), the byte after the
// first field of the date and time patterns when it is ASCII punctuation
// (else '/' and ':', as for "%Y年%m月%d日"), and the day names.
// The long date of a locale that names none.
inline constexpr char kDefaultLongDateFormat[] = "mm/dd/yyyy";

struct RegionalSettings {
    char DateSeparator = '/';
    char TimeSeparator = ':';
    char ThousandSeparator = ',';
    char DecimalSeparator = '.';
    AnsiString ShortDayNames[7] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};  // [0] = Sunday
    AnsiString LongDayNames[7] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                  "Thursday", "Friday", "Saturday"};  // [0] = Sunday

    // The date as a date picker shows it, in FormatDateTime's letters (y, m,
    // d; text in '...' literal). From the locale's date pattern, with a
    // four-digit year; Japanese: "yyyy'年'm'月'd'日'".
    AnsiString LongDateFormat = kDefaultLongDateFormat;
};
const RegionalSettings& GetRegionalSettings();
void SetRegionalSettings(const RegionalSettings& s);
void LoadRegionalSettingsFromLocale();
// The Japanese defaults: '/', ':', ',', '.', 日 月 火 水 木 金 土, and the
// long date yyyy'年'm'月'd'日'.
RegionalSettings JapaneseRegionalSettings();

// ---- Formatting -----------------------------------------------------------
// Patterns (letters in either case): yyyy yy m mm (minutes when the last
// letter token was h/hh, whatever literals stand between) d dd ddd (short
// day name) dddd (long day name) h hh n nn s ss; '/' and ':' as the
// locale's separators; text in "..." or '...' literal; anything else copied,
// a CP932 double-byte character as a whole.
AnsiString FormatDateTime(const AnsiString& format, TDateTime t);

enum TFloatFormat { ffGeneral, ffExponent, ffFixed, ffNumber };
// One rounding, half away from zero, of the value's exact decimal expansion.
// ffNumber: rounded to `precision` significant digits and to `digits`
// decimals, thousands separator, at least one digit before the decimal
// separator, exactly `digits` decimals, '-' only for a value not rounded to
// zero; scientific form ("1.23456789012346E+20": trailing zeros dropped,
// at least two exponent digits) when the integer part has more digits than
// `precision`. ffFixed: the same without thousands separator.
// ffExponent: `precision` digits as d.ddd, "E", the exponent's sign and at
// least `digits` exponent digits. ffGeneral: the shorter plain form without
// trailing zeros, scientific past `precision` integer digits or below
// 0.00001. precision is held to 1..18, digits to 0..18; NAN, INF, -INF.
AnsiString FloatToStrF(long double value, TFloatFormat format, int precision, int digits);

AnsiString IntToStr(long long value);
// Leading blanks (space, tab), an optional sign, then decimal digits that fit
// 32 signed bits, or '$'/'0x' and hex digits up to 32 bits taken as a bit
// pattern ("$FFFFFFFF" is -1). Nothing may follow; empty text is not an
// integer. Raises EConvertError "'%s' は整数ではありません".
int StrToInt(const AnsiString& s);
int StrToIntDef(const AnsiString& s, int def);
bool TryStrToInt(const AnsiString& s, int& out);
// StrToInt of a piece of a longer text, read where it lies.
int StrToIntOf(std::string_view s);

// Raises EConvertError for a text that is not an integer, with the library's
// message.
[[noreturn]] void ThrowNotAnInteger(const AnsiString& s);
