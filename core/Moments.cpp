#include "core/Moments.h"

#include <cmath>
#include <memory>
#include <queue>
#include <utility>

#include "core/Countdown.h"
#include "core/Events.h"
#include "core/Occurrence.h"
#include "platform/Calendar.h"
#include "platform/SysUtils.h"

namespace {

constexpr MomentSeconds kSecondsPerDay = 86400;
// 9999-12-31 23:59:59: no occurrence is looked for past the calendar's end.
constexpr MomentSeconds kLastSecond = (DaysFromCivil(10000, 1, 1) + kEpochOffset) * kSecondsPerDay - 1;

bool Recurs(char option) { return option == 'B' || option == 'Y' || option == 'M' || option == 'D'; }

// The occurrence computation works on a window's state; one scratch state
// serves every entry of a plan, so the table itself is never touched.
class Scratch {
public:
    Scratch() : state_(std::make_unique<WindowlessState>()) {}

    // The entry's stored start; false when it is no date.
    bool Load(const MainWindowState::dat& entry) {
        try {
            DecodeEventStart(*state_, entry, stored_);
            storedStart_ = MomentOf(OccurrenceStartTime(stored_));
        } catch (const EConvertError&) {
            return false;
        }
        sink_.option = entry.option;
        sink_.duration = entry.duration;
        return true;
    }
    MomentSeconds StoredStart() const { return storedStart_; }

    // The occurrence the display would find at `moment`: its start (the day's
    // midnight for an anniversary), end and count. False past the calendar.
    bool At(MomentSeconds moment) {
        if (moment > kLastSecond) return false;
        state_->startParts = stored_;
        try {
            ComputeOccurrenceAt(*state_, sink_, MomentTime(moment));
        } catch (const EConvertError&) {
            return false;
        }
        return true;
    }
    MomentSeconds Start() const { return MomentOf(state_->startTime); }
    MomentSeconds End() const { return MomentOf(state_->endTime); }
    std::int32_t PassCount() const { return state_->passCount; }

private:
    std::unique_ptr<WindowlessState> state_;
    MainWindowState::dat sink_;
    DateParts stored_;
    MomentSeconds storedStart_ = 0;
};

MomentSeconds Midnight(MomentSeconds s) { return FloorDiv(s, kSecondsPerDay) * kSecondsPerDay; }

// The first start after `after`, with its count; false when there is none.
bool NextStart(Scratch& scratch, char option, MomentSeconds after, MomentSeconds& at, std::int32_t& passCount) {
    if (!Recurs(option)) {
        // A one-off has one start; another option byte counts as a one-off.
        if (scratch.StoredStart() <= after) return false;
        at = scratch.StoredStart();
        passCount = 0;
        return true;
    }
    if (!scratch.At(after + 1)) return false;
    at = scratch.Start();
    if (option == 'B') {
        // An anniversary begins at the start of its day, whatever time the
        // file stores; on that day the computation gives its midnight,
        // which may lie behind us: then next year's.
        at = Midnight(at);
        if (at <= after) {
            if (!scratch.At(at + kSecondsPerDay)) return false;
            at = Midnight(scratch.Start());
        }
    }
    passCount = scratch.PassCount();
    return at > after;
}

// The first end after `after`: the end of the first occurrence that starts
// at or after after + 1 - length.
bool NextEnd(Scratch& scratch, std::int32_t duration, MomentSeconds after, MomentSeconds& at, std::int32_t& passCount) {
    const MomentSeconds from = after + 1 - static_cast<MomentSeconds>(duration) * 60;
    if (!scratch.At(from > scratch.StoredStart() ? from : scratch.StoredStart())) return false;
    at = scratch.End();
    passCount = scratch.PassCount();
    return at > after;
}

std::vector<Moment> NextMoments(Scratch& scratch, const MainWindowState::dat& entry, std::int32_t index,
                                MomentSeconds after) {
    std::vector<Moment> out;
    if (after >= kLastSecond) return out;
    MomentSeconds start = 0, end = 0;
    std::int32_t startCount = 0, endCount = 0;
    const bool hasStart = NextStart(scratch, entry.option, after, start, startCount);
    // An anniversary is a day: only its start is told. A length of 0 (or
    // less, from a hand-edited file) has no end apart from its start.
    const bool hasEnd =
        entry.option != 'B' && entry.duration > 0 && NextEnd(scratch, entry.duration, after, end, endCount);
    // One occurrence's end and the next one's start in one second: the end
    // first.
    if (hasEnd && (!hasStart || end <= start)) out.push_back({end, index, true, endCount});
    if (hasStart && (!hasEnd || start <= end)) out.push_back({start, index, false, startCount});
    return out;
}

// Every moment of the table in (from, to] into `out` in time order, at most
// `cap` of them (`more` set when one more was due); returns the first
// moment after `to`.
MomentSeconds Collect(const MainWindowState& table, Scratch& scratch, MomentSeconds from, MomentSeconds to,
                      std::size_t cap, std::vector<Moment>& out, bool& more) {
    using Head = std::pair<MomentSeconds, std::int32_t>;  // at, index
    std::priority_queue<Head, std::vector<Head>, std::greater<Head>> heads;
    std::vector<std::vector<Moment>> pending(static_cast<std::size_t>(table.eventCount));
    auto advance = [&](std::int32_t i, MomentSeconds after) {
        const MainWindowState::dat& entry = table.events[static_cast<std::size_t>(i)];
        auto& p = pending[static_cast<std::size_t>(i)];
        p = scratch.Load(entry) ? NextMoments(scratch, entry, i, after) : std::vector<Moment>{};
        if (!p.empty()) heads.push({p.front().at, i});
    };
    for (std::int32_t i = 0; i < table.eventCount; ++i) advance(i, from);
    while (!heads.empty() && heads.top().first <= to) {
        const Head head = heads.top();
        if (out.size() >= cap) {
            more = true;
            return kNoMoment;
        }
        heads.pop();
        for (const Moment& m : pending[static_cast<std::size_t>(head.second)]) out.push_back(m);
        advance(head.second, head.first);
    }
    return heads.empty() ? kNoMoment : heads.top().first;
}

}  // namespace

MomentSeconds MomentOf(TDateTime t) { return FloorDiv(static_cast<std::int64_t>(std::llround(t * 86400000.0)), 1000); }

TDateTime MomentTime(MomentSeconds s) {
    // Days and seconds apart, so that whole days stay exact.
    const std::int64_t days = FloorDiv(s, kSecondsPerDay);
    return static_cast<double>(days) + static_cast<double>(s - days * kSecondsPerDay) / 86400.0;
}

std::vector<Moment> NextMomentsOf(const MainWindowState::dat& entry, std::int32_t index, MomentSeconds after) {
    Scratch scratch;
    if (!scratch.Load(entry)) return {};
    return NextMoments(scratch, entry, index, after);
}

MomentPlan PlanMoments(const MainWindowState& table, bool enabled, MomentSeconds last, MomentSeconds now) {
    MomentPlan plan;
    if (!enabled || table.eventCount <= 0) return plan;
    Scratch scratch;
    bool ignored = false;
    if (now <= last) {
        plan.next = Collect(table, scratch, last, last, 0, plan.due, ignored);
        return plan;
    }
    MomentSeconds from = last;
    const MomentSeconds lateEdge = now - kOnTimeWindow;
    if (lateEdge > last) {
        Collect(table, scratch, last, lateEdge, kMaxMissedCounted, plan.missed, plan.missedMore);
        from = lateEdge;
    }
    plan.next = Collect(table, scratch, from, now, static_cast<std::size_t>(-1), plan.due, ignored);
    return plan;
}

namespace {

const char* const kMomentPattern = "yyyy/mm/dd hh:nn";
constexpr std::size_t kMissedNamed = 3;  // the first few a summary names
constexpr std::size_t kListNamed = 10;   // the names a minute's list shows

AnsiString NameOf(const Moment& m, const MainWindowState& table) {
    const MainWindowState::dat& e = table.events[static_cast<std::size_t>(m.index)];
    return NameWithCount(e.name, e.option, m.passCount);
}

AnsiString WhatHappened(const Moment& m) { return m.end ? "終了しました" : "開始しました"; }

AnsiString When(MomentSeconds at) { return "（" + FormatDateTime(kMomentPattern, MomentTime(at)) + "）"; }

AnsiString MoreLine(std::size_t more, bool orMore) {
    return "ほか " + IntToStr(static_cast<long long>(more)) + (orMore ? " 件以上" : " 件");
}

Notice MissedNotice(const MomentPlan& plan, const MainWindowState& table) {
    const std::size_t n = plan.missed.size();
    Notice notice{
        IntToStr(static_cast<long long>(n)) + (plan.missedMore ? "件以上" : "件") + "の開始・終了を逃しました",
        AnsiString(), plan.missed.front().index};
    AnsiString body;
    for (std::size_t i = 0; i < n && i < kMissedNamed; ++i) {
        const Moment& m = plan.missed[i];
        if (i > 0) body += "\n";
        body += NameOf(m, table) + " " + WhatHappened(m) + When(m.at);
    }
    if (n > kMissedNamed) body += "\n" + MoreLine(n - kMissedNamed, plan.missedMore);
    notice.body = body;
    return notice;
}

// The moments [first, last) of one minute, more than three: one list.
Notice MinuteNotice(const std::vector<Moment>& due, std::size_t first, std::size_t last, const MainWindowState& table) {
    bool starts = false, ends = false;
    for (std::size_t i = first; i < last; ++i) (due[i].end ? ends : starts) = true;
    const char* verb = starts && ends ? "件のイベントが始まり・終わりました"
                       : ends         ? "件のイベントが終わりました"
                                      : "件のイベントが始まりました";
    Notice notice{IntToStr(static_cast<long long>(last - first)) + verb, AnsiString(), due[first].index};
    AnsiString body;
    for (std::size_t i = first; i < last && i - first < kListNamed; ++i) {
        body += NameOf(due[i], table);
        if (starts && ends) body += due[i].end ? "（終了）" : "（開始）";
        body += "\n";
    }
    if (last - first > kListNamed) body += MoreLine(last - first - kListNamed, false) + "\n";
    notice.body = body + When(due[first].at);
    return notice;
}

}  // namespace

std::vector<Notice> ComposeNotices(const MomentPlan& plan, const MainWindowState& table) {
    std::vector<Notice> notices;
    if (!plan.missed.empty()) notices.push_back(MissedNotice(plan, table));
    const std::vector<Moment>& due = plan.due;
    for (std::size_t first = 0; first < due.size();) {
        const MomentSeconds minute = FloorDiv(due[first].at, 60);
        std::size_t last = first;
        while (last < due.size() && FloorDiv(due[last].at, 60) == minute) ++last;
        if (last - first > kMaxSingleNoticesPerMinute) {
            notices.push_back(MinuteNotice(due, first, last, table));
        } else {
            for (std::size_t i = first; i < last; ++i)
                notices.push_back({NameOf(due[i], table), WhatHappened(due[i]) + When(due[i].at), due[i].index});
        }
        first = last;
    }
    return notices;
}
