// Recurrence: the current occurrence of an event, its end and days left.
#pragma once

#include <cstdint>

#include "core/State.h"

extern const std::int32_t DaysInMonth[12];

int IsLeapYear(Word year);
// The moment of the parts' date and time; EConvertError when there is none.
TDateTime EncodeParts(const DateParts& p);
// All eight fields of `p` from the moment t.
void DecodeParts(TDateTime t, DateParts& p);
// The moment of a start: a 29 February of a common year is 1 March.
TDateTime OccurrenceStartTime(const DateParts& start);

// endParts and endTime from startParts plus the duration (1439 for 'B'), in
// minutes of any 32-bit value; an end beyond 9999-12-31 23:59:59.999 is held
// there (and one before year 1 at its first moment).
void ComputeEnd(MainWindowState& form, std::int32_t duration, char option);
// Steps form.startParts (the event's stored start) to the current
// occurrence; sets nowTime, nowParts, startTime, endParts, endTime,
// passCount and entry.daysLeft. Same results as stepping one period at a
// time, in bounded time for any start and moment. An option byte other
// than ' ', 'B', 'Y', 'M', 'D' never steps (a one-off). On an anniversary
// day ('B') the stored time of day counts as midnight, so the whole day,
// its first moment included, is that day's anniversary. The timer, if any, is off
// during the computation and on again however it ends; EConvertError from
// a start that is no date, or a step into year 10000, propagates.
void ComputeOccurrence(MainWindowState& form, MainWindowState::dat& entry);
// The same computed as at the moment `now` rather than the clock's; the
// timer is left alone.
void ComputeOccurrenceAt(MainWindowState& form, MainWindowState::dat& entry, TDateTime now);
