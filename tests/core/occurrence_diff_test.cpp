// ComputeOccurrence jumps over whole runs of periods; here it is compared,
// output by output, with a literal one-period-at-a-time reading of the
// recurrence rules on random cases biased toward month ends, 29 February
// and anniversary days.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <sstream>
#include <string>

#include "core/Occurrence.h"
#include "platform/SysUtils.h"
#include "platform/Timer.h"

namespace {

using TestForm = WindowlessState;

// ---- The rules, one period at a time ------------------------------------------

const int kMonthTable[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

int RefLeap(int y) { return ((y % 4 == 0 && y % 100 != 0) || y % 400 == 0) ? 1 : 0; }

// The carries of the rules, minute by minute, but on a field wide enough for
// every duration: identical to the 16-bit rules whenever those did not wrap.
// A negative duration borrows the same way back. Ends beyond the calendar
// are held at its last (or first) moment.
void RefEnd(MainWindowState& f, std::int32_t duration, char option) {
    DateParts& e = f.endParts;
    e = f.startParts;
    long long minute = e.minute + static_cast<long long>(option == 'B' ? 1439 : duration);
    long long hour = e.hour, day = e.day, month = e.month, year = e.year;
    // A 29 February of a common year is 1 March, as everywhere in the rules.
    if (month == 2 && day == 29 && RefLeap(static_cast<int>(year)) == 0) month = 3, day = 1;
    auto monthDays = [&] {
        return kMonthTable[month - 1] + ((RefLeap(static_cast<int>(year)) == 1 && month == 2) ? 1 : 0);
    };
    while (minute >= 60) {
        minute -= 60;
        hour += 1;
        while (hour >= 24) {
            hour -= 24;
            day += 1;
            const int leap = (RefLeap(static_cast<int>(year)) == 1 && month == 2) ? 1 : 0;
            while (day > kMonthTable[month - 1] + leap) {
                day -= kMonthTable[month - 1] + leap;
                month += 1;
                while (month >= 13) {
                    month -= 12;
                    year += 1;
                }
            }
        }
    }
    while (minute < 0) {
        minute += 60;
        hour -= 1;
        while (hour < 0) {
            hour += 24;
            day -= 1;
            while (day < 1) {
                month -= 1;
                if (month < 1) {
                    month = 12;
                    year -= 1;
                }
                day += monthDays();
            }
        }
    }
    if (year > 9999) {
        e.year = 9999, e.month = 12, e.day = 31, e.hour = 23, e.minute = 59, e.second = 59, e.millisecond = 999;
    } else if (year < 1) {
        e.year = 1, e.month = 1, e.day = 1, e.hour = 0, e.minute = 0, e.second = 0, e.millisecond = 0;
    } else {
        e.year = static_cast<Word>(year), e.month = static_cast<Word>(month), e.day = static_cast<Word>(day);
        e.hour = static_cast<Word>(hour), e.minute = static_cast<Word>(minute);
    }
    f.endTime = EncodeDate(e.year, e.month, e.day) + EncodeTime(e.hour, e.minute, e.second, e.millisecond);
}

struct TimerOn {
    TTimer* t;
    ~TimerOn() {
        if (t) t->SetEnabled(true);
    }
};

void RefOccurrence(MainWindowState& f, MainWindowState::dat& entry) {
    DateParts& P = f.startParts;
    const char opt = entry.option;
    f.passCount = 0;
    f.leapDayMoved = 0;
    f.monthDayOverflow = 0;
    if (f.occurrenceTimer) f.occurrenceTimer->SetEnabled(false);
    TimerOn on{f.occurrenceTimer};

    f.nowTime = Now();
    DecodeDate(f.nowTime, f.nowParts.year, f.nowParts.month, f.nowParts.day);
    f.nowParts.dayOfWeek = DayOfWeek(f.nowTime);
    DecodeTime(f.nowTime, f.nowParts.hour, f.nowParts.minute, f.nowParts.second, f.nowParts.millisecond);

    // The anniversary day counts from its midnight, whatever time is stored.
    if (opt == 'B' && P.year <= f.nowParts.year &&
        ((P.month == f.nowParts.month && P.day == f.nowParts.day) ||
         (P.month == 2 && P.day == 29 && RefLeap(f.nowParts.year) == 0 && f.nowParts.month == 3 &&
          f.nowParts.day == 1)))
        P.hour = P.minute = P.second = P.millisecond = 0;

    if (RefLeap(P.year) == 0 && P.month == 2 && P.day == 29)
        f.startTime = EncodeDate(P.year, 3, 1) + EncodeTime(P.hour, P.minute, P.second, P.millisecond);
    else f.startTime = EncodeDate(P.year, P.month, P.day) + EncodeTime(P.hour, P.minute, P.second, P.millisecond);

    for (;;) {
        if (opt == 'B' && P.year == f.nowParts.year && P.month == f.nowParts.month && P.day == f.nowParts.day &&
            f.startTime - f.nowTime <= 0) {
            entry.daysLeft = 0.9999 - (f.nowTime - f.startTime);
            return;
        }
        if (f.startTime - f.nowTime >= 0) break;
        // Blank, and (a decision) every byte that is not an option.
        if (opt != 'B' && opt != 'Y' && opt != 'M' && opt != 'D') break;
        const DateParts before = P;
        const std::int32_t passesBefore = f.passCount, leapBefore = f.leapDayMoved, overflowBefore = f.monthDayOverflow;
        if (opt == 'B' || opt == 'Y') {
            if (f.leapDayMoved == 1) {
                P.month = 2;
                P.day = 29;
                f.leapDayMoved = 0;
            }
            P.year += 1;
            f.passCount += 1;
        } else if (opt == 'M') {
            if (f.monthDayOverflow > 0) {
                P.month -= 1;
                P.day = static_cast<Word>(kMonthTable[P.month - 1] + f.monthDayOverflow);
                f.monthDayOverflow = 0;
            }
            P.month += 1;
            if (P.month == 13) {
                P.year += 1;
                P.month = 1;
            }
            f.passCount += 1;
        } else {
            P.day += 1;
            const int limit = kMonthTable[P.month - 1] + ((RefLeap(P.year) == 1 && P.month == 2) ? 1 : 0);
            if (P.day > limit) {
                P.month += 1;
                P.day = 1;
                if (P.month == 13) {
                    P.year += 1;
                    P.month = 1;
                    P.day = 1;
                }
            }
            f.passCount += 1;
        }
        if (RefLeap(P.year) == 0 && P.month == 2 && P.day == 29 && (opt == 'Y' || opt == 'B')) {
            f.leapDayMoved = 1;
            P.month = 3;
            P.day = 1;
        }
        if (opt == 'M' && P.day > kMonthTable[P.month - 1]) {
            f.monthDayOverflow = P.day - kMonthTable[P.month - 1];
            P.month += 1;
            P.day = 1;
        }
        // A decision: no start past the calendar's last day; the last
        // occurrence stays the event's occurrence.
        if (P.year > 9999) {
            P = before;
            f.passCount = passesBefore;
            f.leapDayMoved = leapBefore;
            f.monthDayOverflow = overflowBefore;
            break;
        }
        f.startTime = EncodeDate(P.year, P.month, P.day) + EncodeTime(P.hour, P.minute, P.second, P.millisecond);
    }
    RefEnd(f, entry.duration, opt);
    if (opt == 'B' && P.year <= f.nowParts.year && P.month == f.nowParts.month && P.day == f.nowParts.day) {
        f.passCount -= 1;
        P.year -= 1;
        // A decision: the year before a leap day takes its 1 March.
        if (RefLeap(P.year) == 0 && P.month == 2 && P.day == 29) {
            P.month = 3;
            P.day = 1;
        }
        f.startTime = EncodeDate(P.year, P.month, P.day);
    }
    // Only a one-off can still run from before now (a recurring one on its
    // last occurrence keeps its count).
    const bool recurs = opt == 'B' || opt == 'Y' || opt == 'M' || opt == 'D';
    if (!recurs && f.startTime - f.nowTime < 0 && f.endTime - f.nowTime > 0) f.passCount -= 1;
    entry.daysLeft = f.endTime - f.nowTime;
}

// ---- Cases -------------------------------------------------------------------

struct Input {
    char option;
    DateParts start;
    std::int32_t duration;
    TDateTime now;
};

std::string Describe(const Input& in) {
    std::ostringstream s;
    s << "option '" << (in.option ? in.option : '0') << "' start " << in.start.year << '-' << in.start.month << '-'
      << in.start.day << ' ' << in.start.hour << ':' << in.start.minute << ':' << in.start.second << '.'
      << in.start.millisecond << " duration " << in.duration << " now ";
    Word y, m, d, h, mi, se, ms;
    DecodeDate(in.now, y, m, d);
    DecodeTime(in.now, h, mi, se, ms);
    s << y << '-' << m << '-' << d << ' ' << h << ':' << mi << ':' << se << '.' << ms;
    return s.str();
}

bool SameParts(const DateParts& a, const DateParts& b) {
    return a.year == b.year && a.month == b.month && a.day == b.day && a.dayOfWeek == b.dayOfWeek && a.hour == b.hour &&
           a.minute == b.minute && a.second == b.second && a.millisecond == b.millisecond;
}

bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

int MonthLength(int y, int m) { return m == 2 ? 28 + RefLeap(y) : kMonthTable[m - 1]; }

class Generator {
public:
    explicit Generator(std::uint64_t seed) : rng_(seed) {}

    int Uniform(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
    bool Chance(int percent) { return Uniform(1, 100) <= percent; }

    char Option() {
        const int r = Uniform(0, 99);
        if (r < 12) return ' ';
        if (r < 34) return 'B';
        if (r < 56) return 'Y';
        if (r < 78) return 'M';
        if (r < 97) return 'D';
        const char others[] = {'X', '\0', 'y', 'd'};
        return others[Uniform(0, 3)];
    }

    // A stored start in `year`, often on a month end or 29 February.
    DateParts Start(int year) {
        DateParts p;
        p.year = static_cast<Word>(year);
        p.month = static_cast<Word>(Uniform(1, 12));
        const int r = Uniform(0, 99);
        if (r < 12) {
            p.month = 2;
            p.day = 29;
            // Mostly a leap year; sometimes the 29th of a common year, which
            // the rules count as 1 March.
            if (!Chance(20)) {
                while (RefLeap(p.year) == 0 && p.year < 9999) ++p.year;
                if (RefLeap(p.year) == 0) p.year -= 3;
            }
        } else if (r < 50) {
            p.day = static_cast<Word>(std::min(Uniform(28, 31), MonthLength(p.year, p.month)));
        } else {
            p.day = static_cast<Word>(Uniform(1, MonthLength(p.year, p.month)));
        }
        p.hour = static_cast<Word>(Chance(30) ? 0 : Uniform(0, 23));
        p.minute = static_cast<Word>(Chance(30) ? 0 : Uniform(0, 59));
        p.second = static_cast<Word>(Chance(50) ? 0 : Uniform(0, 59));
        p.millisecond = static_cast<Word>(Chance(85) ? 0 : Uniform(0, 999));
        p.dayOfWeek = Uniform(0, 7);
        return p;
    }

    std::int32_t Duration() {
        const int r = Uniform(0, 99);
        if (r < 15) return 0;
        if (r < 25) return 1440;
        if (r < 30) return 1439;
        if (r < 90) return Uniform(0, 1440);
        if (r < 94) return Uniform(1441, 200000);
        if (r < 96) return Uniform(65000, 66500);  // where a 16-bit field wraps
        return -Uniform(1, 5000);
    }

    // A moment in `year`, placed against the start: on its month and day
    // (an anniversary), on its day of the month, on the day a 29 February
    // falls on, or anywhere; at its time of day, just before or after it, or
    // at any time.
    TDateTime Now(const DateParts& s, int year) {
        int month = Uniform(1, 12);
        int day = 0;
        const int r = Uniform(0, 99);
        if (r < 35) {
            month = s.month;
            day = s.day;
        } else if (r < 55) {
            day = s.day;
        } else if (r < 65 && s.month == 2 && s.day == 29) {
            month = Chance(50) ? 3 : 2;
            day = month == 3 ? 1 : Uniform(28, 29);
        }
        if (day == 0) day = Chance(40) ? Uniform(28, 31) : Uniform(1, 31);
        day = std::min(day, MonthLength(year, month));
        TDateTime t = EncodeDate(static_cast<Word>(year), static_cast<Word>(month), static_cast<Word>(day));
        const int q = Uniform(0, 99);
        const double ms = 1.0 / 86400000.0;
        const TDateTime same = EncodeTime(s.hour, s.minute, s.second, s.millisecond);
        if (q < 25) {
            t += same;
        } else if (q < 35) {
            t += same - (s.hour || s.minute || s.second || s.millisecond ? ms : 0);
        } else if (q < 45) {
            t += same + (same + ms < 1.0 ? ms : 0);
        } else if (q < 55) {
            t += same + (same + 1000 * ms < 1.0 ? 1000 * ms : 0);
        } else {
            t += EncodeTime(static_cast<Word>(Uniform(0, 23)), static_cast<Word>(Uniform(0, 59)),
                            static_cast<Word>(Uniform(0, 59)), static_cast<Word>(Chance(50) ? 0 : Uniform(0, 999)));
        }
        return t;
    }

    // Start and now within a few decades of each other (a few years for
    // daily events, whose literal stepping is slow).
    Input Near() {
        Input in;
        in.option = Option();
        const int span = in.option == 'D' ? 3 : 40;
        const int startYear = Uniform(1601, 9999);
        in.start = Start(startYear);
        const int nowYear = std::clamp(static_cast<int>(in.start.year) + Uniform(-2, span), 1601, 9999);
        in.duration = Duration();
        in.now = Now(in.start, nowYear);
        return in;
    }

    // Start and now centuries apart; daily events up to 600 years.
    Input Far() {
        Input in;
        in.option = Option();
        const int startYear = Uniform(1601, 3000);
        in.start = Start(startYear);
        const int nowYear = in.option == 'D' ? std::min(9999, static_cast<int>(in.start.year) + Uniform(100, 600))
                                             : Uniform(std::max(static_cast<int>(in.start.year), 5000), 9999);
        in.duration = Duration();
        in.now = Now(in.start, nowYear);
        return in;
    }

private:
    std::mt19937_64 rng_;
};

struct Outcome {
    bool threw = false;
    bool timerOn = false;
    std::unique_ptr<TestForm> form = std::make_unique<TestForm>();
    MainWindowState::dat entry;
};

template <typename Fn>
void RunOne(const Input& in, Fn compute, Outcome& out) {
    TTimer timer;
    out.threw = false;
    TestForm& f = *out.form;
    f.occurrenceTimer = &timer;
    f.startParts = in.start;
    f.passCount = 77;
    f.endTime = -1.5;
    f.startTime = -2.5;
    f.endParts = DateParts{};
    f.endParts.year = 4321;
    f.nowParts = DateParts{};
    f.nowTime = -4.5;
    f.leapDayMoved = 5;
    f.monthDayOverflow = 6;
    out.entry.option = in.option;
    out.entry.duration = in.duration;
    out.entry.daysLeft = -3.5;
    SetFixedClock(in.now);
    try {
        compute(f, out.entry);
    } catch (const EConvertError&) {
        out.threw = true;
    }
    out.timerOn = timer.Enabled();
    f.occurrenceTimer = nullptr;
}

// The first difference between the two outcomes, or empty.
std::string Compare(const Outcome& a, const Outcome& b) {
    if (a.threw != b.threw) return "conversion error";
    if (a.timerOn != b.timerOn) return "timer";
    if (a.threw) return "";
    const MainWindowState& x = *a.form;
    const MainWindowState& y = *b.form;
    if (!SameParts(x.startParts, y.startParts)) return "startParts";
    if (!SameBits(x.startTime, y.startTime)) return "startTime";
    if (!SameBits(x.endTime, y.endTime)) return "endTime";
    if (!SameParts(x.endParts, y.endParts)) return "endParts";
    if (x.passCount != y.passCount) return "passCount";
    if (!SameBits(a.entry.daysLeft, b.entry.daysLeft)) return "daysLeft";
    if (!SameBits(x.nowTime, y.nowTime) || !SameParts(x.nowParts, y.nowParts)) return "now";
    if (x.leapDayMoved != y.leapDayMoved || x.monthDayOverflow != y.monthDayOverflow) return "working state";
    return "";
}

void Check(const Input& in, int& failures) {
    // Reused: a form holds the whole event table.
    static Outcome literal, fast;
    RunOne(in, RefOccurrence, literal);
    RunOne(in, ComputeOccurrence, fast);
    const std::string diff = Compare(literal, fast);
    if (!diff.empty() && ++failures <= 10)
        ADD_FAILURE() << diff << " differs for " << Describe(in) << " (literal passCount " << literal.form->passCount
                      << ", jumped " << fast.form->passCount << ")";
}

class OccurrenceDifferential : public ::testing::Test {
protected:
    void TearDown() override { SetClockSource({}); }
};

TEST_F(OccurrenceDifferential, MatchesStepByStepWithinDecades) {
    Generator gen(20240229);
    int failures = 0;
    for (int i = 0; i < 100000; ++i) Check(gen.Near(), failures);
    EXPECT_EQ(failures, 0);
}

TEST_F(OccurrenceDifferential, MatchesStepByStepOverCenturies) {
    Generator gen(16010101);
    int failures = 0;
    for (int i = 0; i < 300; ++i) Check(gen.Far(), failures);
    EXPECT_EQ(failures, 0);
}

TEST_F(OccurrenceDifferential, MatchesAtTheEdgesOfTheCalendar) {
    // Daily from the first supported day to the last computable moment, and
    // every option from 1601 at the end of 9999 (where a step would reach
    // year 10000 and the event stays on its last occurrence).
    int failures = 0;
    DateParts first;
    first.year = 1601;
    first.month = 1;
    first.day = 1;
    const TDateTime lastMoments[] = {EncodeDate(9999, 12, 30), EncodeDate(9999, 12, 31) + EncodeTime(23, 59, 59, 999),
                                     EncodeDate(9999, 2, 28) + EncodeTime(12, 0, 0, 0)};
    for (const char option : {'D', 'M', 'Y', 'B', ' '})
        for (const TDateTime now : lastMoments) Check({option, first, 1440, now}, failures);
    DateParts leap = first;
    leap.year = 1604;
    leap.month = 2;
    leap.day = 29;
    leap.hour = 23;
    for (const char option : {'D', 'M', 'Y', 'B'})
        for (const TDateTime now : lastMoments) Check({option, leap, 60, now}, failures);
    EXPECT_EQ(failures, 0);
}

}  // namespace
