#include "ui/MomentWatch.h"

#include "core/Events.h"
#include "platform/SysUtils.h"
#include "ui/Unit1.h"
#include "ui/Unit2.h"
#include "ui/Unit3.h"
#include "ui/Unit5.h"

namespace {

// The events of notifications a user may still click; older ones bring the
// window forward only.
constexpr std::size_t kMaxRemembered = 64;

// Half a millisecond: a clock reading that rounds to the moment's second
// counts as having reached it.
constexpr TDateTime kHalfMillisecond = 0.5 / 86400000.0;

bool SameEvent(const MainWindowState::dat& a, const MainWindowState::dat& b) {
    return a.dateText == b.dateText && a.timeText == b.timeText && a.name == b.name && a.option == b.option &&
           a.duration == b.duration;
}

}  // namespace

MomentWatch::MomentWatch(TForm1& form) : form_(form), last_(MomentOf(Now())) {
    notifier_.OnDefaultAction = [this](std::uint64_t key) { ShowEvent(key); };
}

void MomentWatch::SetNext(MomentSeconds next) {
    nextTime_ = next == kNoMoment ? std::numeric_limits<TDateTime>::infinity() : MomentTime(next) - kHalfMillisecond;
}

void MomentWatch::Replan() {
    const bool enabled = form_.notifyMoments == 1;
    if (!enabled || !enabled_) {
        const MomentSeconds now = MomentOf(Now());
        if (now > last_) last_ = now;
    }
    enabled_ = enabled;
    SetNext(PlanMoments(form_, enabled_, last_, last_).next);
}

void MomentWatch::Tell(TDateTime now) {
    const MomentSeconds nowSeconds = MomentOf(now);
    const MomentPlan plan = PlanMoments(form_, enabled_, last_, nowSeconds);
    if (nowSeconds > last_) last_ = nowSeconds;
    SetNext(plan.next);
    for (const Notice& notice : ComposeNotices(plan, form_)) {
        shown_[++lastKey_] = form_.events[static_cast<std::size_t>(notice.index)];
        if (shown_.size() > kMaxRemembered) shown_.erase(shown_.begin());
        notifier_.Notify(notice.summary, notice.body, lastKey_);
    }
}

void MomentWatch::ShowEvent(std::uint64_t key) {
    // The editor holds the user's typing and the current event's name: it
    // stays, in front.
    if (Form2->Visible()) {
        Form2->Show();
        return;
    }
    TForm1& f = form_;
    const auto it = shown_.find(key);
    if (it != shown_.end()) {
        // Made current as the list's 決定 makes an entry current; nothing is
        // stored. The entry still in the table gets its days left; an entry
        // deleted since is shown from the notification's copy.
        MainWindowState::dat copy = it->second;
        MainWindowState::dat* entry = &copy;
        for (std::int32_t i = 0; i < f.eventCount; ++i) {
            if (SameEvent(f.events[static_cast<std::size_t>(i)], copy)) {
                entry = &f.events[static_cast<std::size_t>(i)];
                break;
            }
        }
        f.MakeEntryCurrent(*entry);
    }
    // As after the editor's 決定: the list goes, the main window comes back.
    Form5->Hide();
    Form3->Hide();
    if (f.Active()) f.FormActivate(&f);
    else f.Show();
}
