#include "platform/vcl/DesktopNotifications.h"

#include <sys/stat.h>

#include <cstdlib>
#include <mutex>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QObject>
#include <QStringList>
#include <QThread>
#include <QVariantMap>

#include "platform/vcl/Controls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/QtWidgets_p.h"

namespace vcl_qt {

namespace {

// The freedesktop.org desktop notifications specification, version 1.2.
const char* const kService = "org.freedesktop.Notifications";
const char* const kPath = "/org/freedesktop/Notifications";
const char* const kInterface = "org.freedesktop.Notifications";
const char* const kDefaultAction = "default";
const char* const kAppName = "Vorn";
// The icon's name in the theme and the desktop entry's name.
const char* const kAppId = "io.github.tessalsoft.Vorn";
// Notifications waiting for the service to answer; past this the oldest go.
constexpr std::size_t kMaxQueued = 16;

TDesktopNotifier::Sink& TestSink() {
    static TDesktopNotifier::Sink sink;
    return sink;
}

// Asked for the session bus where none is known, libdbus would start a bus of
// its own on the X display (dbus-launch): a program that only wants to tell
// the desktop something leaves that alone.
bool SessionBusKnown() {
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (address && *address) return true;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (!runtime || !*runtime) return false;
    struct stat st {};
    return ::stat((std::string(runtime) + "/bus").c_str(), &st) == 0 && S_ISSOCK(st.st_mode);
}

}  // namespace

// The connecting thread reports through this; the notifier lets go of it
// when it goes, so that a late report finds no one.
struct ConnectReport {
    std::mutex mutex;
    NotifierPrivate* target = nullptr;
};

class NotifierPrivate : public QObject {
    Q_OBJECT

public:
    explicit NotifierPrivate(TDesktopNotifier& owner) : owner_(owner) {}
    ~NotifierPrivate() override {
        if (report_) {
            const std::lock_guard<std::mutex> lock(report_->mutex);
            report_->target = nullptr;
        }
    }

    void Send(const QString& summary, const QString& body, std::uint64_t key) {
        if (state_ == State::Off) return;
        if (state_ == State::Ready) {
            Call({summary, body, key});
            return;
        }
        queued_.push_back({summary, body, key});
        if (queued_.size() > kMaxQueued) queued_.erase(queued_.begin());
        if (state_ == State::Idle) Connect();
        else if (state_ == State::Connected) AskCapabilities();
    }

    void Invoke(std::uint64_t key) {
        if (owner_.OnDefaultAction) RunGuarded([&] { owner_.OnDefaultAction(key); });
    }

public Q_SLOTS:
    void ActionInvoked(uint id, const QString& action) {
        const auto it = keys_.find(id);
        if (it == keys_.end() || action != QLatin1String(kDefaultAction)) return;
        Invoke(it->second);
    }
    void NotificationClosed(uint id, uint /*reason*/) { keys_.erase(id); }

private:
    // Idle: not yet needed. Connecting: the bus is being reached. Connected:
    // the service's capabilities are not known (not yet asked, or it did not
    // answer). Asking: they are being asked for. Ready: notifications go
    // out at once. Off: there is no bus.
    enum class State { Idle, Connecting, Connected, Asking, Ready, Off };
    struct Queued {
        QString summary;
        QString body;
        std::uint64_t key;
    };

    void Connect() {
        if (!SessionBusKnown()) {
            Fail(QStringLiteral("no session bus"));
            state_ = State::Off;
            return;
        }
        state_ = State::Connecting;
        report_ = std::make_shared<ConnectReport>();
        report_->target = this;
        // Connecting blocks until the bus answers: on a thread of its own, so
        // that the display never waits for it.
        QThread* thread = QThread::create([report = report_] {
            const QDBusConnection bus = QDBusConnection::sessionBus();
            const bool ok = bus.isConnected();
            const QString why = bus.lastError().message();
            const std::lock_guard<std::mutex> lock(report->mutex);
            if (NotifierPrivate* target = report->target)
                QMetaObject::invokeMethod(
                    target, [target, ok, why] { target->Connected(ok, why); }, Qt::QueuedConnection);
        });
        QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
        thread->start();
    }

    void Connected(bool ok, const QString& why) {
        if (!ok) {
            Fail(why.isEmpty() ? QStringLiteral("no session bus") : why);
            state_ = State::Off;
            return;
        }
        QDBusConnection bus = QDBusConnection::sessionBus();
        // Any sender: naming the service would make Qt ask the bus for its
        // owner, and wait for the answer.
        bus.connect(QString(), kPath, kInterface, QStringLiteral("ActionInvoked"), this,
                    SLOT(ActionInvoked(uint, QString)));
        bus.connect(QString(), kPath, kInterface, QStringLiteral("NotificationClosed"), this,
                    SLOT(NotificationClosed(uint, uint)));
        state_ = State::Connected;
        AskCapabilities();
    }

    // Whether the service reads markup in the body decides whether the
    // event names' '&' and '<' are escaped.
    void AskCapabilities() {
        state_ = State::Asking;
        const QDBusPendingCall call = QDBusConnection::sessionBus().asyncCall(
            QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("GetCapabilities")));
        auto* watcher = new QDBusPendingCallWatcher(call, this);
        connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* w) {
            w->deleteLater();
            const QDBusPendingReply<QStringList> reply = *w;
            if (reply.isError()) {
                Fail(reply.error().message());
                state_ = State::Connected;
                return;
            }
            markup_ = reply.value().contains(QStringLiteral("body-markup"));
            state_ = State::Ready;
            std::vector<Queued> queued;
            queued.swap(queued_);
            for (const Queued& q : queued) Call(q);
        });
    }

    void Call(const Queued& q) {
        QDBusMessage message = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Notify"));
        QVariantMap hints;
        hints.insert(QStringLiteral("desktop-entry"), QString::fromLatin1(kAppId));
        message << QString::fromLatin1(kAppName) << uint(0) << QString::fromLatin1(kAppId) << q.summary
                << (markup_ ? q.body.toHtmlEscaped() : q.body)
                << QStringList{QString::fromLatin1(kDefaultAction), ToQt("表示")} << hints << int(-1);
        auto* watcher = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(message), this);
        connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, key = q.key](QDBusPendingCallWatcher* w) {
            w->deleteLater();
            const QDBusPendingReply<uint> reply = *w;
            if (reply.isError()) Fail(reply.error().message());
            else keys_[reply.value()] = key;
        });
    }

    // Nothing the user sees: one line on stderr, the first time in a run.
    void Fail(const QString& why) {
        queued_.clear();
        if (reported_) return;
        reported_ = true;
        QString line = why;
        line.replace(QLatin1Char('\n'), QLatin1Char(' '));
        LogError("デスクトップ通知を出せません: " + FromQt(line));
    }

    TDesktopNotifier& owner_;
    State state_ = State::Idle;
    std::vector<Queued> queued_;
    std::unordered_map<uint, std::uint64_t> keys_;  // the service's id: the caller's key
    bool markup_ = false;
    bool reported_ = false;
    std::shared_ptr<ConnectReport> report_;
};

}  // namespace vcl_qt

TDesktopNotifier::TDesktopNotifier() : d_(std::make_unique<vcl_qt::NotifierPrivate>(*this)) {}

TDesktopNotifier::~TDesktopNotifier() = default;

void TDesktopNotifier::Notify(const AnsiString& summary, const AnsiString& body, std::uint64_t key) {
    if (const Sink& sink = vcl_qt::TestSink()) {
        sink(summary, body, key);
        return;
    }
    d_->Send(vcl_qt::ToQt(summary), vcl_qt::ToQt(body), key);
}

void TDesktopNotifier::SetSink(Sink sink) { vcl_qt::TestSink() = std::move(sink); }

void TDesktopNotifier::InvokeDefaultAction(std::uint64_t key) { d_->Invoke(key); }

#include "DesktopNotifications.moc"
