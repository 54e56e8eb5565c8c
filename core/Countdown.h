// What the main window shows of the current occurrence at one moment, as
// numbers and texts: the phase with the span it counts, the status phrase,
// the name with its count or age, and the compact line's four numbers.
#pragma once

#include <cstdint>

#include "platform/System.h"

enum class CountdownPhase {
    BeforeStart,  // the start still lies ahead (or is now)
    Running,      // started, not yet ended
    SinceStart,   // over; counted from the start ('B', or start equal to end)
    SinceEnd,     // over; counted from the end
};

struct Countdown {
    CountdownPhase phase;
    double days;  // the span the lines show, never negative
    // 'B', or the start equal to the end: "まであと..." rather than
    // "開始まであと...", and counted from the start once over.
    bool plainWording;
};

// A moment as the main window's two boxes show it: "2024/05/10[金],
// 09:00:00" in a Japanese locale (separators and weekday from the regional
// settings).
inline constexpr char kMomentPattern[] = "yyyy/mm/dd[ddd], hh:mm:ss";
AnsiString MomentText(TDateTime moment);

// From startTime - nowTime and endTime - nowTime, in days.
Countdown CountdownAt(double daysToStart, double daysToEnd, char option);

// The status line for the event named `name` (CP932).
AnsiString StatusPhrase(const Countdown& countdown, char option, const AnsiString& name);

// The name with the count of the occurrence (passCount + 1, "回目の" before
// it) or, for 'B', the age (passCount, "（満" .. "歳）" after it). A passCount
// of 0 or less adds nothing.
AnsiString NameWithCount(const AnsiString& name, char option, std::int32_t passCount);

struct CompactSplit {
    std::int32_t days;
    std::int32_t hours;
    std::int32_t minutes;
    std::int32_t seconds;
};

// Days, hours, minutes and seconds, all from the one span (whole seconds,
// after rounding away the last bits of the day fraction's binary error), so
// that each second of the span moves the line by exactly one second.
CompactSplit SplitCompact(double days);

// "1日 12時間 0分 5秒" (CP932).
AnsiString CompactLine(const CompactSplit& split);

// The unit lines, one per bit of the display mask from bit 0: seconds,
// minutes, hours, days, weeks, months, years.
inline constexpr int kUnitLineCount = 7;

// Unit line `unit` (0..6) for a span of `days`: the span in that unit with
// four decimals and grouped thousands, then the unit's five-byte suffix
// ("129,600.0000  秒 ").
AnsiString UnitLineText(int unit, double days);
