// Desktop notifications: the desktop's notification service
// (org.freedesktop.Notifications on the session bus). Nothing here waits on
// the bus: the connection is made on a thread of its own, and every call is
// answered later or never. Without a bus or a service, or with one that
// fails or stays silent, notifications are dropped and the program goes on
// unchanged; the first failure of a run is written to stderr as one line.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "platform/System.h"

namespace vcl_qt {
class NotifierPrivate;
}

class TDesktopNotifier {
public:
    TDesktopNotifier();
    ~TDesktopNotifier();
    TDesktopNotifier(const TDesktopNotifier&) = delete;
    TDesktopNotifier& operator=(const TDesktopNotifier&) = delete;

    // Shows a notification from the program (its name and icon) with two
    // texts (CP932) and a default action; returns at once. `key` comes back
    // through OnDefaultAction when the user clicks the notification.
    void Notify(const AnsiString& summary, const AnsiString& body, std::uint64_t key);

    // Runs through the handler guard when the user invokes a notification's
    // default action.
    std::function<void(std::uint64_t key)> OnDefaultAction;

    // Tests that run without a desktop take the notifications here instead
    // of the bus; an empty function restores the bus.
    using Sink = std::function<void(const AnsiString& summary, const AnsiString& body, std::uint64_t key)>;
    static void SetSink(Sink sink);
    // What the default action of a notification does (tests).
    void InvokeDefaultAction(std::uint64_t key);

private:
    std::unique_ptr<vcl_qt::NotifierPrivate> d_;
};
