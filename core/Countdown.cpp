#include "core/Countdown.h"

#include <algorithm>
#include <cmath>

#include "platform/SysUtils.h"

AnsiString MomentText(TDateTime moment) { return FormatDateTime(kMomentPattern, moment); }

Countdown CountdownAt(double daysToStart, double daysToEnd, char option) {
    const bool plain = option == 'B' || daysToStart == daysToEnd;
    // In this order: a start exactly now counts as before the start.
    if (daysToStart < 0 && daysToEnd >= 0) return {CountdownPhase::Running, -daysToStart, plain};
    if (daysToStart >= 0) return {CountdownPhase::BeforeStart, daysToStart, plain};
    if (plain) return {CountdownPhase::SinceStart, -daysToStart, plain};
    return {CountdownPhase::SinceEnd, -daysToEnd, plain};
}

AnsiString StatusPhrase(const Countdown& countdown, char option, const AnsiString& name) {
    switch (countdown.phase) {
    case CountdownPhase::Running:
        if (option == 'B') return "祝！" + name + " おめでとう！";
        return "ただいま " + name + " 真っ最中...";
    case CountdownPhase::BeforeStart: return name + (countdown.plainWording ? "まであと..." : "開始まであと...");
    case CountdownPhase::SinceStart: return name + "からすでに...";
    case CountdownPhase::SinceEnd: return name + "終了からすでに...";
    }
    return name;
}

AnsiString NameWithCount(const AnsiString& name, char option, std::int32_t passCount) {
    if (passCount <= 0) return name;
    if (option == 'B') return name + "（満" + IntToStr(passCount) + "歳）";
    return IntToStr(static_cast<long long>(passCount) + 1) + "回目の" + name;
}

CompactSplit SplitCompact(double days) {
    CompactSplit s{};
    if (!(days > 0)) return s;  // never negative; NaN shows nothing
    // To the millisecond first: 1.5 days less 17 s is 129582.99999... s in
    // binary, which must read as 129583.
    constexpr double kMaxMs = 2147483647.0 * 86400000.0;
    const double ms = std::min(std::round(days * 86400000.0), kMaxMs);
    const long long totalSeconds = static_cast<long long>(ms) / 1000;
    s.days = static_cast<std::int32_t>(totalSeconds / 86400);
    s.hours = static_cast<std::int32_t>(totalSeconds / 3600 % 24);
    s.minutes = static_cast<std::int32_t>(totalSeconds / 60 % 60);
    s.seconds = static_cast<std::int32_t>(totalSeconds % 60);
    return s;
}

AnsiString CompactLine(const CompactSplit& split) {
    return IntToStr(split.days) + "日 " + IntToStr(split.hours) + "時間 " + IntToStr(split.minutes) + "分 " +
           IntToStr(split.seconds) + "秒";
}

namespace {

// Each line's factor is multiplied out in extended precision, so that a
// value on a rounding edge rounds as the 64-bit mantissa has it.
struct UnitLine {
    long double factor;
    const char* suffix;  // five bytes in CP932
};
const UnitLine kUnitLines[kUnitLineCount] = {
    {24.0L * 60.0L * 60.0L, "  秒 "},
    {24.0L * 60.0L, "  分 "},
    {24.0L, " 時間"},
    {1.0L, "  日 "},
    {1.0L / 7.0L, " 週間"},
    {0.03285488408386209101L, "  月 "},    // a month of 365.2425 / 12 days
    {0.0027379070069885075842L, "  年 "},  // a year of 365.2425 days
};

}  // namespace

AnsiString UnitLineText(int unit, double days) {
    const UnitLine& line = kUnitLines[unit];
    return FloatToStrF(static_cast<long double>(days) * line.factor, ffNumber, 15, 4) + line.suffix;
}
