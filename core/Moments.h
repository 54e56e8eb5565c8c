// The moments the desktop is told of: the start of every occurrence of an
// event of the table, and its end when the event has a length. Which are
// due between two looks at the clock, which comes next, and the texts of
// the notifications they make.
#pragma once

#include <cstdint>
#include <limits>
#include <vector>

#include "core/State.h"

// A moment in whole seconds on TDateTime's scale (days x 86400): starts are
// whole seconds and lengths whole minutes, so seconds compare exactly.
using MomentSeconds = std::int64_t;
inline constexpr MomentSeconds kNoMoment = std::numeric_limits<MomentSeconds>::max();

// The second that t falls in (t rounded to the millisecond first).
MomentSeconds MomentOf(TDateTime t);
TDateTime MomentTime(MomentSeconds s);

struct Moment {
    MomentSeconds at;
    std::int32_t index;      // the entry of the table
    bool end;                // the end of an occurrence, else its start
    std::int32_t passCount;  // of that occurrence, as the display counts it
};

// A moment noticed more than this late was missed (the machine slept, the
// clock jumped, the display stood still): it goes into one summary instead
// of a notification of its own.
inline constexpr MomentSeconds kOnTimeWindow = 5 * 60;
// The missed moments counted; past this the summary says "or more".
inline constexpr std::size_t kMaxMissedCounted = 999;

struct MomentPlan {
    std::vector<Moment> missed;      // due more than kOnTimeWindow ago, in time order
    bool missedMore = false;         // more were missed than `missed` holds
    std::vector<Moment> due;         // due within kOnTimeWindow, in time order
    MomentSeconds next = kNoMoment;  // the first moment after both last and now
};

// The moments of the table's entries in (last, now], and the first one
// after max(last, now): a clock set back notifies nothing a second time.
// Same second: table order, and an occurrence's end before the next one's
// start. `enabled` false (the
// switch off) gives nothing due and no next moment. An entry whose start
// is no date, or whose next occurrence lies past year 9999, has no moment.
MomentPlan PlanMoments(const MainWindowState& table, bool enabled, MomentSeconds last, MomentSeconds now);

// The earliest moments of one entry after `after` (two when an end and the
// next start share a second, the end first); empty when it has none. `index` is copied
// into them.
std::vector<Moment> NextMomentsOf(const MainWindowState::dat& entry, std::int32_t index, MomentSeconds after);

// One notification: its two texts (CP932) and the entry its default action
// shows.
struct Notice {
    AnsiString summary;
    AnsiString body;
    std::int32_t index;
};

// More than this many moments within one minute share one notification.
inline constexpr std::size_t kMaxSingleNoticesPerMinute = 3;

// The notifications of a plan, in time order: at most one summary of the
// missed moments first, then each due moment with the event's name as the
// main window decorates it, except that the moments of a minute with more
// than three share one list.
std::vector<Notice> ComposeNotices(const MomentPlan& plan, const MainWindowState& table);
