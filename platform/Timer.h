// The timer component, window-free: code switches it on and off without Qt;
// the event loop (the visual half, or a test) drives it through a driver.
#pragma once

#include <functional>

#include "System.h"

class TTimer;

// Told whenever a timer is made or its Enabled or Interval changes, so that
// the event loop (re)arms it. Only one driver is installed at a time; a new
// one is told of every live timer, the one it replaces that they are gone.
class TimerDriver {
public:
    virtual ~TimerDriver() = default;
    virtual void TimerChanged(TTimer& timer) = 0;
    virtual void TimerDestroyed(TTimer& timer) = 0;
};

class TTimer : public TObject {
public:
    TTimer();
    ~TTimer() override;
    TTimer(const TTimer&) = delete;
    TTimer& operator=(const TTimer&) = delete;

    bool Enabled() const { return enabled_; }
    // Switching off and on again restarts the interval; setting the state it
    // already has changes nothing.
    void SetEnabled(bool on);
    int Interval() const { return interval_; }
    void SetInterval(int ms);
    // Whether the event loop should be counting for this timer.
    bool Armed() const { return enabled_ && interval_ > 0; }

    // Called by the driver when the interval has elapsed; runs OnTimer if
    // the timer is armed and a handler is assigned.
    void Fire();

    std::function<void(TObject*)> OnTimer;

    static void SetDriver(TimerDriver* driver);
    static TimerDriver* Driver();

private:
    bool enabled_ = true;
    int interval_ = 1000;
};
