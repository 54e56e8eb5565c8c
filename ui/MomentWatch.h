// Tells the desktop when an event of the table starts or ends while the
// program runs, and brings the main window forward with that event when the
// user clicks the notification.
#pragma once

#include <cstdint>
#include <limits>
#include <map>

#include "core/Moments.h"
#include "core/State.h"
#include "platform/vcl/DesktopNotifications.h"

class TForm1;

class MomentWatch {
public:
    // Moments before now are never told.
    explicit MomentWatch(TForm1& form);

    // The table or the switch may have changed: the next moment again. While
    // the switch is off no moments gather, so none are told when it goes on.
    void Replan();
    // Each tick: a comparison, until a moment has come.
    void Tick(TDateTime now) {
        if (now >= nextTime_) Tell(now);
    }
    // The default action of the notification made with `key`: the main
    // window shows its event, as the list's 決定 would make it current.
    void ShowEvent(std::uint64_t key);

    TDesktopNotifier& Notifier() { return notifier_; }

private:
    void Tell(TDateTime now);
    void SetNext(MomentSeconds next);

    TForm1& form_;
    TDesktopNotifier notifier_;
    MomentSeconds last_;  // every moment up to this one has been dealt with
    bool enabled_ = false;
    TDateTime nextTime_ = std::numeric_limits<TDateTime>::infinity();
    // The event each notification still on screen shows when clicked: the
    // table may have changed since.
    std::map<std::uint64_t, MainWindowState::dat> shown_;
    std::uint64_t lastKey_ = 0;
};
