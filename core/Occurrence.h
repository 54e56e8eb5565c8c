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
// endParts and endTime from startParts plus the duration (1439 for 'B').
void ComputeEnd(MainWindowState& form, std::int32_t duration, char option);
// Steps form.startParts (the event's stored start) to the current
// occurrence; sets nowTime, nowParts, startTime, endParts, endTime,
// passCount and entry.daysLeft. Same results as stepping one period at a
// time, in bounded time for any start and moment. An option byte other
// than ' ', 'B', 'Y', 'M', 'D' never steps (a one-off). On the day of an
// anniversary of 29 February whose time is still ahead, the occurrence
// before is that of 1 March of the year before. The timer, if any, is off
// during the computation and on again however it ends; EConvertError from
// a start that is no date, or a step or end in year 10000, propagates.
void ComputeOccurrence(MainWindowState& form, MainWindowState::dat& entry);
