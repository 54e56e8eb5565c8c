/*
 * Turns a session manager's request or an exit signal into a close of the main window. Both arrive
 * through Qt's event loop and meet in EndSessionAsClose(), which reports whether the program is
 * ending. Only the session manager gets that answer, as a cancel when the program stays.
 */
#include "platform/vcl/SessionEnd.h"

#include <QGuiApplication>
#include <QSessionManager>
#include <QSocketNotifier>

#include "platform/ExitSignals.h"
#include "platform/vcl/Forms.h"

bool EndSessionAsClose() {
    static bool closing = false;
    if (!Application) return true;
    if (Application->Terminated()) return true;
    TForm* main = Application->MainForm();
    if (!main) return true;
    // A second request while the first one's question is open adds nothing.
    if (closing) return false;
    closing = true;
    Application->CloseRequested(main);
    closing = false;
    return Application->Terminated();
}

void InstallSessionEndHandlers() {
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    static QGuiApplication* installedOn = nullptr;
    // A second call for the same application must not connect the handlers twice, or one request
    // would ask for two closes.
    if (!app || app == installedOn) return;
    installedOn = app;
    QObject::connect(app, &QGuiApplication::commitDataRequest, app, [](QSessionManager& manager) {
        // A failed save asks the user; the manager must allow that first.
        manager.allowsInteraction();
        if (!EndSessionAsClose()) manager.cancel();
    });
    const int fd = InstallExitSignalPipe();
    if (fd < 0) return;
    auto* notifier = new QSocketNotifier(fd, QSocketNotifier::Read, app);
    QObject::connect(notifier, &QSocketNotifier::activated, app, [fd] {
        if (TakeExitSignal(fd) != 0) EndSessionAsClose();
    });
}
