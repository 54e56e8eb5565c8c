#include "core/Occurrence.h"

#include <cstdint>

#include "platform/Calendar.h"
#include "platform/SysUtils.h"
#include "platform/Timer.h"

const std::int32_t DaysInMonth[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

TDateTime EncodeParts(const DateParts& p) {
    return EncodeDate(p.year, p.month, p.day) + EncodeTime(p.hour, p.minute, p.second, p.millisecond);
}

void DecodeParts(TDateTime t, DateParts& p) {
    DecodeDate(t, p.year, p.month, p.day);
    p.dayOfWeek = DayOfWeek(t);
    DecodeTime(t, p.hour, p.minute, p.second, p.millisecond);
}

namespace {

// The calendar's last year: EncodeDate knows no later one.
constexpr std::int64_t kLastYear = 9999;

// A month outside 1..12 (a start that is no date, which EncodeDate rejects
// next) must not read outside the table.
std::int32_t MonthDays(Word month) { return (month >= 1 && month <= 12) ? DaysInMonth[month - 1] : 31; }

// The 16-bit fields wrap like the record's own arithmetic.
void Inc(Word& field, int by = 1) { field = static_cast<Word>(field + by); }

// An end beyond the calendar's last moment (9999-12-31 23:59:59.999) is held
// there, one before its first (0001-01-01 00:00) there.
void HoldAtLastMoment(DateParts& p) {
    p.year = 9999;
    p.month = 12;
    p.day = 31;
    p.hour = 23;
    p.minute = 59;
    p.second = 59;
    p.millisecond = 999;
}

void HoldAtFirstMoment(DateParts& p) {
    p.year = 1;
    p.month = 1;
    p.day = 1;
    p.hour = 0;
    p.minute = 0;
    p.second = 0;
    p.millisecond = 0;
}

bool IsLeapDay(const DateParts& p) { return p.month == 2 && p.day == 29; }

// A 29 February of a common year: the computation holds it as 1 March.
bool IsHeldAsFirstOfMarch(const DateParts& p) { return IsLeapDay(p) && IsLeapYear(p.year) != 1; }

void HoldAsFirstOfMarch(DateParts& p) {
    p.month = 3;
    p.day = 1;
}

bool SameDate(const DateParts& a, const DateParts& b) {
    return a.year == b.year && a.month == b.month && a.day == b.day;
}

// Whether `now` falls on an anniversary of the stored start (a 29 February
// one falls on 1 March in common years), the start's own day included.
bool IsAnniversaryDay(const DateParts& stored, const DateParts& now) {
    if (stored.year > now.year) return false;
    if (stored.month == now.month && stored.day == now.day) return true;
    return IsLeapDay(stored) && IsLeapYear(now.year) != 1 && now.month == 3 && now.day == 1;
}

void AtMidnight(DateParts& p) {
    p.hour = 0;
    p.minute = 0;
    p.second = 0;
    p.millisecond = 0;
}

// ---- Jumping ahead -----------------------------------------------------------
// Stepping one period at a time would take millions of steps for a daily
// event started centuries ago. Every option's stepping repeats in a way that
// gives the state after n steps directly, so the computation jumps over
// steps whose start certainly lies before now and then takes the last few
// one at a time. Only the state the steps would reach is set here; the loop
// in ComputeOccurrence carries on from it exactly as it would have.

// The date `days` days after 1970-01-01 into the parts' date fields.
void SetDate(DateParts& p, std::int64_t days) {
    const CivilDate date = CivilFromDays(days);
    p.year = static_cast<Word>(date.year);
    p.month = static_cast<Word>(date.month);
    p.day = static_cast<Word>(date.day);
}

struct StepState {
    DateParts parts;
    std::int32_t leapDayMoved = 0;
    std::int32_t monthDayOverflow = 0;
};

// The state after n >= 1 steps from the stored start `s`.
StepState StateAfter(const DateParts& s, char option, std::int64_t n) {
    StepState out;
    out.parts = s;
    DateParts& p = out.parts;
    switch (option) {
    case 'B':
    case 'Y':
        // Only the year moves; a 29 February is held as 1 March in common
        // years and comes back in leap years.
        p.year = static_cast<Word>(s.year + n);
        if (IsHeldAsFirstOfMarch(p)) {
            out.leapDayMoved = 1;
            HoldAsFirstOfMarch(p);
        }
        break;
    case 'M': {
        // The stored day never changes: the month counts on, and a day the
        // month lacks (February counted as 28) falls on the 1st of the next.
        const std::int64_t months = static_cast<std::int64_t>(s.year) * 12 + (s.month - 1) + n;
        p.year = static_cast<Word>(months / 12);
        p.month = static_cast<Word>(months % 12 + 1);
        if (p.day > MonthDays(p.month)) {
            out.monthDayOverflow = p.day - MonthDays(p.month);
            Inc(p.month);
            p.day = 1;
        }
        break;
    }
    case 'D':
        // One calendar day a step, except that a 29 February of a common
        // year (already counted as 1 March) becomes 1 March on the first.
        if (IsHeldAsFirstOfMarch(s)) SetDate(p, DaysFromCivil(s.year, 3, 1) + (n - 1));
        else SetDate(p, DaysFromCivil(s.year, s.month, s.day) + n);
        break;
    default: break;
    }
    return out;
}

// How many steps to jump so that the last step jumped over starts well
// before now (two days, two months or one year before now's date, for any
// time of day and any rounding of now); 0 when a jump is not worth it.
std::int64_t StepsToJump(const DateParts& s, char option, const DateParts& now) {
    std::int64_t n = 0;
    switch (option) {
    case 'B':
    case 'Y':
        // The last step jumped over is in the year before now's, which also
        // keeps an anniversary day of 'B' out of the jump.
        n = static_cast<std::int64_t>(now.year) - s.year;
        break;
    case 'M':
        n = (static_cast<std::int64_t>(now.year) * 12 + (now.month - 1)) -
            (static_cast<std::int64_t>(s.year) * 12 + (s.month - 1)) - 1;
        break;
    case 'D': {
        const std::int64_t today = DaysFromCivil(now.year, now.month, now.day);
        if (IsHeldAsFirstOfMarch(s)) n = today - DaysFromCivil(s.year, 3, 1);
        else n = today - DaysFromCivil(s.year, s.month, s.day) - 1;
        break;
    }
    default: return 0;
    }
    return n >= 2 ? n : 0;
}

// Puts the state after the jump in place, with startTime as the step would
// have set it, when the last step jumped over did start before now.
void JumpAhead(MainWindowState& form, char option) {
    const DateParts stored = form.startParts;
    const std::int64_t n = StepsToJump(stored, option, form.nowParts);
    if (n == 0) return;
    // Starts only grow from step to step, so if the last start jumped over
    // lies before now, every earlier one does too.
    const StepState last = StateAfter(stored, option, n - 1);
    if (!(EncodeParts(last.parts) - form.nowTime < 0)) return;
    if (option == 'B' && last.parts.year >= form.nowParts.year) return;
    const StepState next = StateAfter(stored, option, n);
    form.startParts = next.parts;
    form.leapDayMoved = next.leapDayMoved;
    form.monthDayOverflow = next.monthDayOverflow;
    form.passCount = static_cast<std::int32_t>(n);
    form.startTime = EncodeParts(form.startParts);
}

// Switches the display timer off for the computation and on again however
// it ends, an escaping conversion error included, so the display keeps
// ticking.
class TimerPause {
public:
    explicit TimerPause(TTimer* timer) : timer_(timer) {
        if (timer_) timer_->SetEnabled(false);
    }
    ~TimerPause() {
        if (timer_) timer_->SetEnabled(true);
    }
    TimerPause(const TimerPause&) = delete;
    TimerPause& operator=(const TimerPause&) = delete;

private:
    TTimer* timer_;
};

bool Recurs(char option) { return option == 'B' || option == 'Y' || option == 'M' || option == 'D'; }

}  // namespace

void ComputeEnd(MainWindowState& form, std::int32_t duration, char option) {
    DateParts& e = form.endParts;
    e = form.startParts;
    // A one-off (or not yet stepped) start of 29 February in a common year.
    if (IsHeldAsFirstOfMarch(e)) HoldAsFirstOfMarch(e);
    // Wide arithmetic: the record's 16-bit minute field would wrap after
    // 45 days. Carried all at once, with the same result as minute by minute.
    const std::int64_t minutes = static_cast<std::int64_t>(e.minute) + (option == 'B' ? 1439 : duration);
    const std::int64_t hourCarry = FloorDiv(minutes, 60);
    e.minute = static_cast<Word>(minutes - hourCarry * 60);
    const std::int64_t hours = static_cast<std::int64_t>(e.hour) + hourCarry;
    const std::int64_t days = FloorDiv(hours, 24);
    e.hour = static_cast<Word>(hours - days * 24);
    // A month or day outside the calendar is left for EncodeDate to refuse.
    if (days != 0 && e.month >= 1 && e.month <= 12 && e.day >= 1 && e.day <= 31) {
        // Day by day the carries count a 29 February of a common year as
        // 1 March, as the day numbers do.
        const CivilDate date = CivilFromDays(DaysFromCivil(e.year, e.month, e.day) + days);
        if (date.year > kLastYear) {
            HoldAtLastMoment(e);
        } else if (date.year < 1) {
            HoldAtFirstMoment(e);
        } else {
            e.year = static_cast<Word>(date.year);
            e.month = static_cast<Word>(date.month);
            e.day = static_cast<Word>(date.day);
        }
    }
    form.endTime = EncodeParts(e);
}

namespace {

void TakeNow(MainWindowState& form, TDateTime now) {
    form.nowTime = now;
    DecodeParts(form.nowTime, form.nowParts);
}

// The stored start as a moment. A 29 February of a common year counts as
// 1 March; the parts keep it.
TDateTime StoredStartTime(const DateParts& p) {
    if (!IsHeldAsFirstOfMarch(p)) return EncodeParts(p);
    DateParts held = p;
    HoldAsFirstOfMarch(held);
    return EncodeParts(held);
}

void StepYear(MainWindowState& form) {
    DateParts& p = form.startParts;
    // A 29 February held as 1 March last year comes back as itself.
    if (form.leapDayMoved == 1) {
        p.month = 2;
        p.day = 29;
        form.leapDayMoved = 0;
    }
    Inc(p.year);
}

void StepMonth(MainWindowState& form) {
    DateParts& p = form.startParts;
    // A day the last month lacked fell on the 1st after it: back to the
    // stored day before counting on.
    if (form.monthDayOverflow > 0) {
        Inc(p.month, -1);
        p.day = static_cast<Word>(MonthDays(p.month) + form.monthDayOverflow);
        form.monthDayOverflow = 0;
    }
    Inc(p.month);
    if (p.month == 13) {
        Inc(p.year);
        p.month = 1;
    }
}

void StepDay(DateParts& p) {
    Inc(p.day);
    const int limit = MonthDays(p.month) + ((IsLeapYear(p.year) == 1 && p.month == 2) ? 1 : 0);
    if (p.day > limit) {
        Inc(p.month);
        p.day = 1;
        if (p.month == 13) {
            Inc(p.year);
            p.month = 1;
            p.day = 1;
        }
    }
}

// One period forward from startParts, with the holds that keep a 29
// February and a month's missing days, and the new startTime. False, with
// nothing changed, when that start would lie past the calendar's last day:
// the event has no later occurrence.
bool StepOnePeriod(MainWindowState& form, char option) {
    DateParts& p = form.startParts;
    const DateParts before = p;
    const std::int32_t leapDayMovedBefore = form.leapDayMoved;
    const std::int32_t monthDayOverflowBefore = form.monthDayOverflow;
    switch (option) {
    case 'B':
    case 'Y': StepYear(form); break;
    case 'M': StepMonth(form); break;
    case 'D': StepDay(p); break;
    default: break;
    }
    if ((option == 'Y' || option == 'B') && IsHeldAsFirstOfMarch(p)) {
        form.leapDayMoved = 1;
        HoldAsFirstOfMarch(p);
    }
    // February counts 28 days here, in leap years too: deliberate, so that a
    // monthly event of the 29th falls on 1 March every year.
    if (option == 'M' && p.day > MonthDays(p.month)) {
        form.monthDayOverflow = p.day - MonthDays(p.month);
        Inc(p.month);
        p.day = 1;
    }
    if (p.year > kLastYear) {
        p = before;
        form.leapDayMoved = leapDayMovedBefore;
        form.monthDayOverflow = monthDayOverflowBefore;
        return false;
    }
    ++form.passCount;
    form.startTime = EncodeParts(p);
    return true;
}

// The end of the occurrence found, the correction of passCount and the days
// left. (An anniversary found on today's date was counted by the loop: with
// the day's start at midnight the loop never stops on it ahead of now.)
void Finish(MainWindowState& form, MainWindowState::dat& entry) {
    ComputeEnd(form, entry.duration, entry.option);
    // A one-off running now: not yet one occurrence behind. (A recurring
    // event stops before now only on its last occurrence, whose count stays.)
    if (!Recurs(entry.option) && form.startTime - form.nowTime < 0 && form.endTime - form.nowTime > 0) --form.passCount;
    entry.daysLeft = form.endTime - form.nowTime;
}

void ComputeAt(MainWindowState& form, MainWindowState::dat& entry, TDateTime now) {
    form.passCount = 0;
    form.leapDayMoved = 0;
    form.monthDayOverflow = 0;
    TakeNow(form, now);
    const char option = entry.option;
    // On the anniversary day the whole day is that year's anniversary, as
    // for a start stored at midnight: a later stored time of day would make
    // the steps stop on the year before (an age two short).
    if (option == 'B' && IsAnniversaryDay(form.startParts, form.nowParts)) AtMidnight(form.startParts);
    form.startTime = StoredStartTime(form.startParts);
    // Any other option byte recurs never: it is taken as a one-off.
    if (form.startTime - form.nowTime < 0 && Recurs(option)) JumpAhead(form, option);

    for (;;) {
        // The anniversary day itself, from its first moment on: counted to
        // its end (0.9999 of a day, deliberately short of 1), the end left
        // as it was.
        if (option == 'B' && SameDate(form.startParts, form.nowParts) && form.startTime - form.nowTime <= 0) {
            entry.daysLeft = 0.9999 - (form.nowTime - form.startTime);
            return;
        }
        // An occurrence that starts exactly now is the current one.
        if (form.startTime - form.nowTime >= 0) break;
        if (!Recurs(option)) break;
        if (!StepOnePeriod(form, option)) break;
    }
    Finish(form, entry);
}

}  // namespace

void ComputeOccurrence(MainWindowState& form, MainWindowState::dat& entry) {
    const TimerPause pause(form.occurrenceTimer);
    ComputeAt(form, entry, Now());
}

void ComputeOccurrenceAt(MainWindowState& form, MainWindowState::dat& entry, TDateTime now) {
    const TimerPause pause(form.occurrenceTimer);
    ComputeAt(form, entry, now);
}

TDateTime OccurrenceStartTime(const DateParts& start) { return StoredStartTime(start); }
