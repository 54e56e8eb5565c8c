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

// Days, hours and minutes from the span; the seconds from the clock (the
// start's second against now's), so they tick in step with the clock shown.
CompactSplit SplitCompact(double days, bool beforeStart, Word startSecond, Word nowSecond);

// "1日 12時間 0分 5秒" (CP932).
AnsiString CompactLine(const CompactSplit& split);
