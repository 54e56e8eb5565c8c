// The timer component. The list of live timers lets a newly installed driver
// arm every timer that already exists (the forms' timers are made before the
// event loop is up).
#include "Timer.h"

#include <algorithm>
#include <vector>

namespace {

std::vector<TTimer*>& LiveTimers() {
    static std::vector<TTimer*> timers;
    return timers;
}

TimerDriver*& CurrentDriver() {
    static TimerDriver* driver = nullptr;
    return driver;
}

}  // namespace

TTimer::TTimer() {
    LiveTimers().push_back(this);
    // A new timer is enabled: the event loop starts counting for it at once.
    if (TimerDriver* d = CurrentDriver()) d->TimerChanged(*this);
}

TTimer::~TTimer() {
    auto& timers = LiveTimers();
    timers.erase(std::remove(timers.begin(), timers.end(), this), timers.end());
    if (TimerDriver* d = CurrentDriver()) d->TimerDestroyed(*this);
}

void TTimer::SetEnabled(bool on) {
    if (on == enabled_) return;
    enabled_ = on;
    if (TimerDriver* d = CurrentDriver()) d->TimerChanged(*this);
}

void TTimer::SetInterval(int ms) {
    if (ms == interval_) return;
    interval_ = ms;
    if (TimerDriver* d = CurrentDriver()) d->TimerChanged(*this);
}

void TTimer::Fire() {
    if (!Armed() || !OnTimer) return;
    // A copy, so that a handler may reassign OnTimer or delete the timer.
    std::function<void(TObject*)> handler = OnTimer;
    handler(this);
}

void TTimer::SetDriver(TimerDriver* driver) {
    TimerDriver*& current = CurrentDriver();
    if (driver == current) return;
    const std::vector<TTimer*> timers = LiveTimers();
    if (current) {
        for (TTimer* t : timers) current->TimerDestroyed(*t);
    }
    current = driver;
    if (current) {
        for (TTimer* t : timers) current->TimerChanged(*t);
    }
}

TimerDriver* TTimer::Driver() { return CurrentDriver(); }
