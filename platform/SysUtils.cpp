#include "platform/SysUtils.h"

#include <cctype>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <langinfo.h>
#include <limits>
#include <string>
#include <vector>

#include "platform/Calendar.h"
#include "platform/Encoding.h"

namespace {

constexpr long long kMsPerDay = 86400000LL;

// The moment in whole milliseconds; everything that breaks a value down
// goes through this one rounding so date, time and weekday agree.
long long ToMilliseconds(TDateTime t) {
    if (!std::isfinite(t)) return 0;
    // Far beyond any date (the 64-bit millisecond count ends near 1.07e11
    // days): the library's conversion error, not an overflow.
    if (std::fabs(t) > 1e11) throw EConvertError("日時の値が範囲外です");
    return std::llround(t * static_cast<double>(kMsPerDay));
}

long long WholeDays(TDateTime t) { return FloorDiv(ToMilliseconds(t), kMsPerDay); }

// Day 0 (1899-12-30) was a Saturday: 1 = Sunday ... 7 = Saturday.
int WeekdayOfDay(long long dayNo) {
    const long long r = dayNo - FloorDiv(dayNo, 7) * 7;
    return r == 0 ? 7 : static_cast<int>(r);
}

struct Broken {
    long long year;
    unsigned month, day;
    int hour, minute, second, msec;
    int dayOfWeek;  // 1 = Sunday
};

Broken BreakDown(TDateTime t) {
    const long long ms = ToMilliseconds(t);
    const long long dayNo = FloorDiv(ms, kMsPerDay);
    long long inDay = ms - dayNo * kMsPerDay;
    Broken b{};
    const CivilDate date = CivilFromDays(dayNo - kEpochOffset);
    b.year = date.year;
    b.month = date.month;
    b.day = date.day;
    b.hour = static_cast<int>(inDay / 3600000);
    inDay %= 3600000;
    b.minute = static_cast<int>(inDay / 60000);
    inDay %= 60000;
    b.second = static_cast<int>(inDay / 1000);
    b.msec = static_cast<int>(inDay % 1000);
    b.dayOfWeek = WeekdayOfDay(dayNo);
    return b;
}

TDateTime SystemNow() {
    timespec ts;
    clock_gettime(CLOCK_REALTIME, &ts);
    std::tm lt;
    localtime_r(&ts.tv_sec, &lt);
    const long long day =
        DaysFromCivil(lt.tm_year + 1900LL, static_cast<unsigned>(lt.tm_mon + 1), static_cast<unsigned>(lt.tm_mday)) +
        kEpochOffset;
    // A leap second (tm_sec 60) simply runs into the next minute.
    const long long ms = lt.tm_hour * 3600000LL + lt.tm_min * 60000LL + lt.tm_sec * 1000LL + ts.tv_nsec / 1000000;
    return static_cast<double>(day) + static_cast<double>(ms) / static_cast<double>(kMsPerDay);
}

ClockSource& InstalledClock() {
    static ClockSource source;
    return source;
}

RegionalSettings& Settings() {
    static RegionalSettings settings;
    return settings;
}

AnsiString Printf(const char* fmt, long long a, long long b, long long c, long long d = 0) {
    char buf[96];
    std::snprintf(buf, sizeof buf, fmt, a, b, c, d);
    return AnsiString(buf);
}

}  // namespace

// ---- The clock ---------------------------------------------------------

TDateTime Now() {
    const ClockSource& source = InstalledClock();
    return source ? source() : SystemNow();
}

void SetClockSource(ClockSource source) { InstalledClock() = std::move(source); }

void SetFixedClock(TDateTime moment) {
    SetClockSource([moment] { return moment; });
}

namespace {
std::function<std::int64_t()>& InstalledMonotonic() {
    static std::function<std::int64_t()> source;
    return source;
}
}  // namespace

std::int64_t MonotonicNs() {
    const auto& source = InstalledMonotonic();
    if (source) return source();
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<std::int64_t>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

void SetMonotonicSource(std::function<std::int64_t()> source) { InstalledMonotonic() = std::move(source); }

// ---- Encoding and decoding ---------------------------------------------

bool TryEncodeDate(Word year, Word month, Word day, TDateTime& out) {
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInCivilMonth(year, month))
        return false;
    out = static_cast<double>(DaysFromCivil(year, month, day) + kEpochOffset);
    return true;
}

bool TryEncodeTime(Word hour, Word min, Word sec, Word msec, TDateTime& out) {
    if (hour >= 24 || min >= 60 || sec >= 60 || msec >= 1000) return false;
    const long long ms = hour * 3600000LL + min * 60000LL + sec * 1000LL + msec;
    out = static_cast<double>(ms) / static_cast<double>(kMsPerDay);
    return true;
}

TDateTime EncodeDate(Word year, Word month, Word day) {
    TDateTime t;
    if (!TryEncodeDate(year, month, day, t))
        throw EConvertError(Printf("日付が正しくありません: %04lld/%02lld/%02lld", year, month, day));
    return t;
}

TDateTime EncodeTime(Word hour, Word min, Word sec, Word msec) {
    TDateTime t;
    if (!TryEncodeTime(hour, min, sec, msec, t))
        throw EConvertError(Printf("時刻が正しくありません: %02lld:%02lld:%02lld.%03lld", hour, min, sec, msec));
    return t;
}

void DecodeDate(TDateTime t, Word& year, Word& month, Word& day) {
    const Broken b = BreakDown(t);
    year = static_cast<Word>(b.year);
    month = static_cast<Word>(b.month);
    day = static_cast<Word>(b.day);
}

void DecodeTime(TDateTime t, Word& hour, Word& min, Word& sec, Word& msec) {
    const Broken b = BreakDown(t);
    hour = static_cast<Word>(b.hour);
    min = static_cast<Word>(b.minute);
    sec = static_cast<Word>(b.second);
    msec = static_cast<Word>(b.msec);
}

int DayOfWeek(TDateTime t) { return WeekdayOfDay(WholeDays(t)); }

// ---- Regional settings ---------------------------------------------------

const RegionalSettings& GetRegionalSettings() { return Settings(); }

void SetRegionalSettings(const RegionalSettings& s) { Settings() = s; }

namespace {

// The first byte after the first conversion of a strftime pattern, when it
// is ASCII punctuation: "%d.%m.%Y" gives '.', "%Y年%m月%d日" gives nothing.
char SeparatorFromPattern(const char* pattern, char fallback) {
    if (!pattern) return fallback;
    const char* p = std::strchr(pattern, '%');
    if (!p) return fallback;
    ++p;
    // Flags, width and the E/O modifiers before the conversion letter.
    while (*p && (std::strchr("_-0^#", *p) || (*p >= '0' && *p <= '9'))) ++p;
    if (*p == 'E' || *p == 'O') ++p;
    if (!*p) return fallback;
    ++p;
    const unsigned char c = static_cast<unsigned char>(*p);
    if (c < 0x80 && std::ispunct(c) && c != '%') return static_cast<char>(c);
    return fallback;
}

char NumberSeparator(const char* text, char whenEmpty, char whenWide) {
    if (!text || !*text) return whenEmpty;
    if (text[1] == '\0' && static_cast<unsigned char>(text[0]) < 0x80) return text[0];
    return whenWide;
}

}  // namespace

namespace {
const char kJapaneseLongDate[] = "yyyy'年'm'月'd'日'";

// A strftime date pattern in FormatDateTime's letters: %Y and %y give a
// four-digit year, %m and %d two-digit fields, %e a plain day; other text is
// quoted. A pattern with 年 is the Japanese one, whose fields are unpadded.
AnsiString LongDateFromPattern(const char* pattern) {
    if (!pattern || !*pattern) return kDefaultLongDateFormat;
    const std::string p = pattern;
    if (p.find("\xe5\xb9\xb4") != std::string::npos) return kJapaneseLongDate;  // 年 in UTF-8
    std::string out, literal;
    auto flush = [&] {
        if (literal.empty()) return;
        out += "'" + LocaleTextToAnsi(literal.c_str()).str() + "'";
        literal.clear();
    };
    for (std::size_t i = 0; i < p.size(); ++i) {
        if (p[i] != '%' || i + 1 >= p.size()) {
            literal += p[i];
            continue;
        }
        const char f = p[++i];
        const char* field = f == 'Y' || f == 'y' ? "yyyy"
                            : f == 'm'           ? "mm"
                            : f == 'd'           ? "dd"
                            : f == 'e'           ? "d"
                                                 : nullptr;
        if (!field) continue;
        flush();
        out += field;
    }
    flush();
    return out.empty() ? AnsiString(kDefaultLongDateFormat) : AnsiString(out);
}
}  // namespace

void LoadRegionalSettingsFromLocale() {
    RegionalSettings s;
    const std::lconv* lc = std::localeconv();
    s.DecimalSeparator = NumberSeparator(lc->decimal_point, '.', '.');
    // The number format always groups; a locale that does not (C) gets the
    // comma, and a wide space (a no-break space) an ordinary one.
    s.ThousandSeparator = NumberSeparator(lc->thousands_sep, ',', ' ');
    s.DateSeparator = SeparatorFromPattern(nl_langinfo(D_FMT), '/');
    s.TimeSeparator = SeparatorFromPattern(nl_langinfo(T_FMT), ':');
    s.LongDateFormat = LongDateFromPattern(nl_langinfo(D_FMT));
    for (int i = 0; i < 7; ++i) {
        s.ShortDayNames[i] = LocaleTextToAnsi(nl_langinfo(static_cast<nl_item>(ABDAY_1 + i)));
        s.LongDayNames[i] = LocaleTextToAnsi(nl_langinfo(static_cast<nl_item>(DAY_1 + i)));
    }
    SetRegionalSettings(s);
}

RegionalSettings JapaneseRegionalSettings() {
    RegionalSettings s;
    s.DateSeparator = '/';
    s.TimeSeparator = ':';
    s.ThousandSeparator = ',';
    s.DecimalSeparator = '.';
    static const char* const shortNames[7] = {"日", "月", "火", "水", "木", "金", "土"};
    static const char* const longNames[7] = {"日曜日", "月曜日", "火曜日", "水曜日", "木曜日", "金曜日", "土曜日"};
    for (int i = 0; i < 7; ++i) {
        s.ShortDayNames[i] = shortNames[i];
        s.LongDayNames[i] = longNames[i];
    }
    s.LongDateFormat = kJapaneseLongDate;
    return s;
}

// ---- Formatting -----------------------------------------------------------

namespace {

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

void AppendNumber(std::string& out, long long v, int width) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%0*lld", width, v);
    out += buf;
}

}  // namespace

AnsiString FormatDateTime(const AnsiString& format, TDateTime t) {
    const RegionalSettings& rs = GetRegionalSettings();
    const Broken b = BreakDown(t);
    const std::string& f = format.str();
    std::string out;
    out.reserve(f.size() + 16);
    char lastToken = 0;
    std::size_t i = 0;
    while (i < f.size()) {
        const char c = f[i];
        const unsigned char uc = static_cast<unsigned char>(c);
        if (IsCp932LeadByte(uc)) {
            // Keep the pair together: a trail byte may look like a letter.
            out += c;
            if (i + 1 < f.size()) out += f[i + 1];
            i += 2;
            continue;
        }
        if (c == '"' || c == '\'') {
            std::size_t end = f.find(c, i + 1);
            if (end == std::string::npos) end = f.size();
            out.append(f, i + 1, end - i - 1);
            i = end + 1;
            continue;
        }
        if (c == '/') {
            out += rs.DateSeparator;
            ++i;
            continue;
        }
        if (c == ':') {
            out += rs.TimeSeparator;
            ++i;
            continue;
        }

        const char lc = Lower(c);
        if (!(lc >= 'a' && lc <= 'z')) {
            out += c;
            ++i;
            continue;
        }
        std::size_t run = 1;
        while (i + run < f.size() && Lower(f[i + run]) == lc) ++run;
        std::size_t used = run;
        char token = lc;
        if (token == 'm' && lastToken == 'h') token = 'n';
        switch (token) {
        case 'y':
            if (run >= 3) AppendNumber(out, b.year, 4);
            else AppendNumber(out, b.year % 100, 2);
            break;
        case 'm':
            used = run >= 2 ? 2 : 1;
            AppendNumber(out, b.month, static_cast<int>(used));
            break;
        case 'd':
            used = run > 4 ? 4 : run;
            if (used <= 2) AppendNumber(out, b.day, static_cast<int>(used));
            else if (used == 3) out += rs.ShortDayNames[b.dayOfWeek - 1].str();
            else out += rs.LongDayNames[b.dayOfWeek - 1].str();
            break;
        case 'h':
            used = run >= 2 ? 2 : 1;
            AppendNumber(out, b.hour, static_cast<int>(used));
            break;
        case 'n':
            used = run >= 2 ? 2 : 1;
            AppendNumber(out, b.minute, static_cast<int>(used));
            break;
        case 's':
            used = run >= 2 ? 2 : 1;
            AppendNumber(out, b.second, static_cast<int>(used));
            break;
        default: out.append(f, i, run); break;
        }
        lastToken = token;
        i += used;
    }
    return AnsiString(std::move(out));
}

namespace {

// The rounding below reads a long double as m·2^(e-64) with a 64-bit integer
// m (the x87 extended format): its fraction digits, and the integer that
// ldexp makes of it, are exact only then.
static_assert(std::numeric_limits<long double>::digits == 64, "the rounding needs a 64-bit long double mantissa");

// A finite value as its exact decimal digits, rounded once, half away from
// zero, to what the format keeps.
struct Decimal {
    bool negative = false;
    std::string digits;  // significant digits, no leading zeros; empty for zero
    int exponent = 0;    // value = 0.d1d2d3... × 10^exponent
};

// The countdown formats seven numbers a second, each of everyday size with a
// few decimals: for those the rounding is done in integers, exactly, without
// the long decimal expansion. False when the value is outside that range (the
// caller then takes the expansion). `mag` = m·2^(e2-64), positive.
bool RoundInIntegers(long double mag, int e2, int precision, int decimals, Decimal& r) {
    static constexpr unsigned long long kPow10[] = {
        1ULL,
        10ULL,
        100ULL,
        1000ULL,
        10000ULL,
        100000ULL,
        1000000ULL,
        10000000ULL,
        100000000ULL,
        1000000000ULL,
        10000000000ULL,
        100000000000ULL,
        1000000000000ULL,
        10000000000000ULL,
        100000000000000ULL,
        1000000000000000ULL,
        10000000000000000ULL,
        100000000000000000ULL,
        1000000000000000000ULL,
    };
    // mag·10^decimals = m·10^decimals / 2^shift, with m·10^decimals < 2^124.
    const int shift = 64 - e2;
    if (decimals < 0 || decimals > 18 || shift < 1 || shift > 120) return false;
    using u128 = unsigned __int128;
    const auto m = static_cast<unsigned long long>(std::ldexp(mag, shift));
    const u128 scaled = static_cast<u128>(m) * kPow10[decimals];
    const u128 whole = scaled >> shift;
    // More digits than `precision` before the decimals' cut: the precision
    // cuts first, which the expansion handles.
    if (whole >= kPow10[precision]) return false;
    const u128 rest = scaled - (whole << shift);
    auto q = static_cast<unsigned long long>(whole);
    if (rest >= (static_cast<u128>(1) << (shift - 1))) ++q;  // half away from zero
    if (q == 0) return true;
    std::string digits = std::to_string(q);
    r.exponent = static_cast<int>(digits.size()) - decimals;
    digits.erase(digits.find_last_not_of('0') + 1);
    r.digits = std::move(digits);
    return true;
}

// Rounds to at most `precision` significant digits and, when `decimals` is
// not negative, to at most `decimals` places after the point.
Decimal RoundExact(long double value, int precision, int decimals) {
    Decimal r;
    const long double mag = std::fabs(value);
    if (mag == 0) return r;
    r.negative = value < 0;
    // A long double is m·2^(e-64) with a 64-bit m, so 64-e fraction digits
    // give its decimal expansion exactly.
    int e2 = 0;
    std::frexp(mag, &e2);
    if (RoundInIntegers(mag, e2, precision, decimals, r)) return r;
    const int fracDigits = e2 >= 64 ? 0 : 64 - e2;
    // Values of everyday size fit the stack buffer; one pass of printf.
    char small[256];
    std::vector<char> large;
    const char* buf = small;
    int len = std::snprintf(small, sizeof small, "%.*Lf", fracDigits, mag);
    if (len < 1) return r;
    if (static_cast<std::size_t>(len) >= sizeof small) {
        large.resize(static_cast<std::size_t>(len) + 1);
        std::snprintf(large.data(), large.size(), "%.*Lf", fracDigits, mag);
        buf = large.data();
    }

    std::string all;  // every digit, the point dropped
    int pointPos = 0;
    for (int i = 0; i < len; ++i) {
        if (buf[i] == '.') pointPos = static_cast<int>(all.size());
        else all += buf[i];
    }
    if (fracDigits == 0) pointPos = static_cast<int>(all.size());
    const std::size_t first = all.find_first_not_of('0');
    if (first == std::string::npos) return r;
    const int start = static_cast<int>(first);
    int cut = start + precision;
    if (decimals >= 0 && pointPos + decimals < cut) cut = pointPos + decimals;
    if (cut <= start - 1) return r;  // even a round-up stays below the last kept place
    std::string kept = cut > start ? all.substr(first, static_cast<std::size_t>(cut - start)) : "";
    int exponent = pointPos - start;
    const bool roundUp = cut < static_cast<int>(all.size()) && all[static_cast<std::size_t>(cut)] >= '5';
    if (roundUp) {
        int i = static_cast<int>(kept.size()) - 1;
        while (i >= 0 && kept[static_cast<std::size_t>(i)] == '9') kept[static_cast<std::size_t>(i--)] = '0';
        if (i >= 0) {
            ++kept[static_cast<std::size_t>(i)];
        } else {
            kept.insert(kept.begin(), '1');
            ++exponent;
        }
    }
    const std::size_t last = kept.find_last_not_of('0');
    if (last == std::string::npos) return r;
    kept.erase(last + 1);
    r.digits = std::move(kept);
    r.exponent = exponent;
    return r;
}

// d.dddE+xx with the digits as given (trailing zeros already trimmed or
// kept by the caller), at least `expDigits` exponent digits.
std::string Scientific(const Decimal& d, char decimalSep, int expDigits) {
    std::string out;
    if (d.negative && !d.digits.empty()) out += '-';
    const std::string digits = d.digits.empty() ? "0" : d.digits;
    out += digits[0];
    if (digits.size() > 1) {
        out += decimalSep;
        out.append(digits, 1, std::string::npos);
    }
    const int e = d.digits.empty() ? 0 : d.exponent - 1;
    out += e < 0 ? "E-" : "E+";
    char buf[32];
    std::snprintf(buf, sizeof buf, "%0*d", expDigits, e < 0 ? -e : e);
    out += buf;
    return out;
}

std::string Positional(const Decimal& d, int decimals, char decimalSep, char thousandSep, bool group) {
    std::string intPart, fracPart(static_cast<std::size_t>(decimals), '0');
    for (int i = 0; i < static_cast<int>(d.digits.size()); ++i) {
        const int place = d.exponent - 1 - i;  // power of ten of this digit
        if (place >= 0) {
            if (intPart.empty()) intPart.assign(static_cast<std::size_t>(place) + 1, '0');
            intPart[intPart.size() - 1 - static_cast<std::size_t>(place)] = d.digits[static_cast<std::size_t>(i)];
        } else if (-place <= decimals) {
            fracPart[static_cast<std::size_t>(-place - 1)] = d.digits[static_cast<std::size_t>(i)];
        }
    }
    if (intPart.empty()) intPart = "0";
    std::string out;
    if (d.negative && !d.digits.empty()) out += '-';
    for (std::size_t i = 0; i < intPart.size(); ++i) {
        if (group && i > 0 && (intPart.size() - i) % 3 == 0) out += thousandSep;
        out += intPart[i];
    }
    if (decimals > 0) {
        out += decimalSep;
        out += fracPart;
    }
    return out;
}

}  // namespace

AnsiString FloatToStrF(long double value, TFloatFormat format, int precision, int digits) {
    if (std::isnan(value)) return AnsiString("NAN");
    if (std::isinf(value)) return AnsiString(value < 0 ? "-INF" : "INF");
    if (precision < 1) precision = 1;
    if (precision > 18) precision = 18;
    if (digits < 0) digits = 0;
    if (digits > 18) digits = 18;
    const RegionalSettings& rs = GetRegionalSettings();

    switch (format) {
    case ffExponent: {
        Decimal d = RoundExact(value, precision, -1);
        const int e = d.exponent;
        d.digits.resize(static_cast<std::size_t>(precision), '0');
        if (d.digits[0] == '0') d.exponent = 1;  // zero reads 0.000E+00
        else d.exponent = e;
        return AnsiString(Scientific(d, rs.DecimalSeparator, digits));
    }
    case ffGeneral: {
        const Decimal d = RoundExact(value, precision, -1);
        if (d.digits.empty()) return AnsiString("0");
        if (d.exponent > precision || d.exponent < -4) return AnsiString(Scientific(d, rs.DecimalSeparator, 2));
        const int decimals = static_cast<int>(d.digits.size()) - d.exponent;
        return AnsiString(Positional(d, decimals > 0 ? decimals : 0, rs.DecimalSeparator, 0, false));
    }
    case ffFixed:
    case ffNumber:
    default: {
        const Decimal d = RoundExact(value, precision, digits);
        if (!d.digits.empty() && d.exponent > precision) return AnsiString(Scientific(d, rs.DecimalSeparator, 2));
        return AnsiString(Positional(d, digits, rs.DecimalSeparator, rs.ThousandSeparator, format == ffNumber));
    }
    }
}

AnsiString IntToStr(long long value) { return AnsiString(std::to_string(value)); }

void ThrowNotAnInteger(const AnsiString& s) { throw EConvertError("'" + s + "' は整数ではありません"); }

namespace {

bool TryStrToIntOf(std::string_view t, int& out) {
    std::size_t i = 0;
    while (i < t.size() && (t[i] == ' ' || t[i] == '\t')) ++i;
    bool negative = false;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) negative = t[i++] == '-';

    bool hex = false;
    if (i < t.size() && t[i] == '$') {
        hex = true;
        ++i;
    } else if (i + 1 < t.size() && t[i] == '0' && (t[i + 1] == 'x' || t[i + 1] == 'X')) {
        hex = true;
        i += 2;
    }
    if (i == t.size()) return false;

    unsigned long long v = 0;
    for (; i < t.size(); ++i) {
        const char c = t[i];
        int digit;
        if (c >= '0' && c <= '9') digit = c - '0';
        else if (hex && c >= 'a' && c <= 'f') digit = c - 'a' + 10;
        else if (hex && c >= 'A' && c <= 'F') digit = c - 'A' + 10;
        else return false;
        v = v * (hex ? 16 : 10) + static_cast<unsigned>(digit);
        if (v > 0xFFFFFFFFULL) return false;
    }
    if (hex) {
        // Eight hex digits are a bit pattern: $FFFFFFFF is -1.
        std::uint32_t bits = static_cast<std::uint32_t>(v);
        if (negative) bits = 0u - bits;
        out = static_cast<std::int32_t>(bits);
        return true;
    }
    if (v > (negative ? 2147483648ULL : 2147483647ULL)) return false;
    out = negative ? static_cast<int>(-static_cast<long long>(v)) : static_cast<int>(v);
    return true;
}

}  // namespace

bool TryStrToInt(const AnsiString& s, int& out) { return TryStrToIntOf(s.str(), out); }

int StrToIntOf(std::string_view s) {
    int v;
    if (!TryStrToIntOf(s, v)) ThrowNotAnInteger(AnsiString(std::string(s)));
    return v;
}

int StrToInt(const AnsiString& s) { return StrToIntOf(s.str()); }

int StrToIntDef(const AnsiString& s, int def) {
    int v;
    return TryStrToInt(s, v) ? v : def;
}
