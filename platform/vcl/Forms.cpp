// Forms and the application object: the program's life cycle (creating the
// forms, running the loop, ending it) and the handler guard that every input
// and tick passes through, with the Qt hands of the window order model and
// the Qt timer driver. Keys and clicks reach it through KeyRouting.cpp;
// message boxes are MessageBoxes.cpp's.
#include "platform/vcl/Forms.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QCloseEvent>
#include <QMoveEvent>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <unordered_map>

#include "platform/Encoding.h"
#include "platform/SysUtils.h"
#include "platform/Timer.h"
#include "platform/vcl/KeyRouting_p.h"
#include "platform/vcl/QtWidgets_p.h"
#include "platform/vcl/Screens.h"

TApplication* Application = nullptr;

using namespace vcl_qt;

namespace {

// One QTimer per armed TTimer; nothing else wakes the program.
class QtTimerDriver : public TimerDriver {
public:
    void TimerChanged(TTimer& timer) override {
        if (!timer.Armed()) {
            auto it = timers_.find(&timer);
            if (it != timers_.end()) it->second->stop();
            return;
        }
        QTimer*& q = timers_[&timer];
        if (!q) {
            q = new QTimer(&root_);
            q->setTimerType(Qt::CoarseTimer);
            TTimer* t = &timer;
            QObject::connect(q, &QTimer::timeout, [t] {
                if (Application) Application->RunHandler([t] { t->Fire(); });
            });
        }
        q->start(timer.Interval());  // a change restarts the interval
    }

    void TimerDestroyed(TTimer& timer) override {
        auto it = timers_.find(&timer);
        if (it == timers_.end()) return;
        QTimer* q = it->second;
        timers_.erase(it);
        q->stop();
        q->disconnect();
        // It may be in the middle of emitting the tick that destroyed it.
        q->deleteLater();
    }

private:
    QObject root_;
    std::unordered_map<TTimer*, QTimer*> timers_;
};

}  // namespace

// The Qt side of the application: Qt's objects, and the hands of the window
// order model (which decides; this only carries out).
class AppPrivate final : public WindowOrderHost {
public:
    AppPrivate() : order(*this) {}

    QApplication* ownedQt = nullptr;
    std::unique_ptr<QObject> filter;
    std::unique_ptr<QtTimerDriver> driver;
    WindowOrder order;

    static TForm* AsForm(OrderedWindow* w) { return static_cast<TForm*>(w); }

    void ShowWindow(OrderedWindow* w) override {
        TForm* f = AsForm(w);
        if (f->window_->isVisible()) return;
        f->window_->show();
        if (f->focusAtHide_ && f->focusAtHide_->Enabled()) f->focusAtHide_->SetFocus();
        f->focusAtHide_ = nullptr;
    }

    void HideWindow(OrderedWindow* w) override {
        TForm* f = AsForm(w);
        // Qt may hand the focus of a hidden window on to its next control; a
        // form gives it back to the control that had it when shown again.
        f->focusAtHide_ = nullptr;
        if (QWidget* focus = f->window_->focusWidget()) {
            auto* c = dynamic_cast<TWinControl*>(TControl::FromWidget(focus));
            if (c != f) f->focusAtHide_ = c;
        }
        f->window_->hide();
    }

    void RaiseWindow(OrderedWindow* w) override {
        TForm* f = AsForm(w);
        QWidget* window = f->window_;
        if (!window->isVisible()) return;
        window->raise();
        window->activateWindow();
        if (f->activeControl_ && !window->focusWidget()) f->activeControl_->SetFocus();
    }

    void Activated(OrderedWindow* w) override { Fire(AsForm(w)->OnActivate, FireMode::Guarded, AsForm(w)); }
    void Deactivated(OrderedWindow* w) override { Fire(AsForm(w)->OnDeactivate, FireMode::Guarded, AsForm(w)); }
};

// ---- FormWindow -------------------------------------------------------------

namespace vcl_qt {

namespace {

// What screen readers announce a window as: a dialog box for the dialog
// border, a frame (an application window) for every other. Qt would call a
// plain top-level widget a filler.
class FormAccessible : public QAccessibleWidget {
public:
    explicit FormAccessible(FormWindow* w) : QAccessibleWidget(w) {}
    QAccessible::Role role() const override {
        const TForm* form = static_cast<FormWindow*>(widget())->form();
        return form && form->BorderStyle() == bsDialog ? QAccessible::Dialog : QAccessible::Window;
    }
};

QAccessibleInterface* FormAccessibleFactory(const QString&, QObject* object) {
    if (auto* w = dynamic_cast<FormWindow*>(object)) return new FormAccessible(w);
    return nullptr;
}

}  // namespace

FormWindow::FormWindow(TForm* form) : QWidget(nullptr), form_(form) {
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(FormAccessibleFactory);
        return true;
    }();
    (void)factoryInstalled;
}

namespace {

// For the start-up benchmark: with VORN_REPORT_FIRST_PAINT=1 the first paint
// of any window is reported once on stderr as "first_paint_ns <monotonic ns>",
// as the bare Qt yardstick does.
void ReportFirstPaint() {
    static bool wanted = [] {
        const char* v = std::getenv("VORN_REPORT_FIRST_PAINT");
        return v && std::strcmp(v, "1") == 0;
    }();
    if (!wanted) return;
    wanted = false;
    std::fprintf(stderr, "first_paint_ns %lld\n", static_cast<long long>(MonotonicNs()));
    std::fflush(stderr);
}

}  // namespace

bool FormWindow::event(QEvent* event) {
    if (event->type() == QEvent::Paint) ReportFirstPaint();
    if (event->type() == QEvent::WindowActivate && form_ && Application) Application->NativeActivated(form_);
    // WindowDeactivate changes nothing: switching to another program, or a
    // message box taking over, which the model already knows.
    return QWidget::event(event);
}

void FormWindow::closeEvent(QCloseEvent* event) {
    // The model decides: the main form asks OnCloseQuery, a dialog hides.
    event->ignore();
    if (form_ && Application) Application->CloseRequested(form_);
}

void FormWindow::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    // Where the window system reports the frame is the form's place: the
    // user's drag, and the program's own placing as carried out.
    if (form_ && event->spontaneous() && isVisible()) form_->MovedBySystem(x(), y());
}

void FormWindow::PlaceFrame(const QPoint& topLeft) {
    // Right after a window is shown the window system may not have told its
    // frame yet, and QWidget::move would take the frame for the client's
    // position: ask for the frame's position itself.
    if (testAttribute(Qt::WA_WState_Created) && windowHandle()) windowHandle()->setFramePosition(topLeft);
    else move(topLeft);
}

}  // namespace vcl_qt

// ---- TForm ------------------------------------------------------------------

TForm::TForm(TComponent* owner) : TWinControl(owner) {
    if (!QApplication::instance() && Application) Application->Initialize();
    window_ = new FormWindow(this);
    Attach(window_);
    ApplyWindowFlags();
    ApplyClientSize(320, 240);
}

TForm::~TForm() {
    if (Application) Application->FormDestroyed(this);
    window_->DetachForm();
    DestroyComponents();
}

void TForm::ControlGone(const TControl* c) {
    if (activeControl_ == c) activeControl_ = nullptr;
    if (focusAtHide_ == c) focusAtHide_ = nullptr;
}

int TForm::FrameWidth() const { return borderStyle_ == bsNone ? 0 : kFrameWidthAllowance; }
int TForm::FrameHeight() const { return borderStyle_ == bsNone ? 0 : kFrameHeightAllowance; }

AnsiString TForm::Caption() const { return FromQt(window_->windowTitle()); }

void TForm::SetCaption(const AnsiString& caption) {
    const QString title = ToQt(caption);
    if (title != window_->windowTitle()) window_->setWindowTitle(title);
}

int TForm::Width() const { return ClientWidth() + FrameWidth(); }
int TForm::Height() const { return ClientHeight() + FrameHeight(); }
int TForm::ClientWidth() const { return window_->width(); }
int TForm::ClientHeight() const { return window_->height(); }
void TForm::SetClientWidth(int w) { ApplyClientSize(w, ClientHeight()); }
void TForm::SetClientHeight(int h) { ApplyClientSize(ClientWidth(), h); }
void TForm::SetWidth(int v) { SetClientWidth(v - FrameWidth()); }
void TForm::SetHeight(int v) { SetClientHeight(v - FrameHeight()); }

void TForm::SetLeft(int v) {
    left_ = v;
    positioned_ = true;
    Place();
}

void TForm::SetTop(int v) {
    top_ = v;
    positioned_ = true;
    Place();
}

void TForm::Place() {
    // Whole on the work area of its screen, wherever the program asks for it
    // (a stored position, one relative to another window, at any scale): it
    // moves only as far as it must.
    const TRect placed = WhollyOnScreen({left_, top_, left_ + Width(), top_ + Height()}, ScreenWorkAreas());
    left_ = placed.left;
    top_ = placed.top;
    window_->PlaceFrame(QPoint(left_, top_));
}

void TForm::ApplyClientSize(int clientWidth, int clientHeight) {
    const QSize size(std::max(0, clientWidth), std::max(0, clientHeight));
    if (size == window_->size() && window_->minimumSize() == size && window_->maximumSize() == size) return;
    // The user cannot resize: the program's layouts are fixed in pixels.
    window_->setFixedSize(size);
    RealignChildren();
    // Grown past the work area's edge, it moves back inside.
    if (positioned_) Place();
}

void TForm::MovedBySystem(int left, int top) {
    left_ = left;
    top_ = top;
}

void TForm::SetBorderStyle(TFormBorderStyle s) {
    if (s == borderStyle_) return;
    // The client area keeps its size; the frame changes around it.
    borderStyle_ = s;
    ApplyWindowFlags();
}

void TForm::ApplyWindowFlags() {
    Qt::WindowFlags flags;
    switch (borderStyle_) {
    case bsNone: flags = Qt::Window | Qt::FramelessWindowHint; break;
    case bsSingle:
        flags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint;
        break;
    case bsSizeable:
        flags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint;
        break;
    case bsDialog:
        flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
        break;
    }
    if (window_->windowFlags() == flags) return;
    const bool shown = window_->isVisible();
    window_->setWindowFlags(flags);  // hides a shown window
    if (shown) window_->show();
}

void TForm::SetVisible(bool v) {
    if (!Application) {
        window_->setVisible(v);
        return;
    }
    // Show on a shown form still brings it to the front and activates it.
    if (v) Application->FormShown(this);
    else Application->FormHidden(this);
}

QWidget* TForm::ClientWidget() const { return window_; }

void TForm::SetShowHint(bool v) {
    if (v == showHint_) return;
    showHint_ = v;
    ApplyHintsToTree();
}

TWinControl* TForm::ActiveControl() const {
    if (QWidget* focus = window_->focusWidget()) {
        if (auto* c = dynamic_cast<TWinControl*>(TControl::FromWidget(focus))) {
            if (c != this) return c;
        }
    }
    return activeControl_;
}

void TForm::SetActiveControl(TWinControl* c) {
    activeControl_ = c;
    if (c) c->SetFocus();
}

bool TForm::Active() const { return Application && Application->ActiveForm() == this; }

void TForm::Close() {
    if (Application) Application->CloseRequested(this);
    else Hide();
}

// ---- TApplication -----------------------------------------------------------

TApplication::TApplication() : TComponent(nullptr), d_(new AppPrivate) {
    Application = this;
    if (QApplication::instance()) HookQt();
}

TApplication::~TApplication() {
    destroying_ = true;
    d_->order.Stop();
    // Newest first, as they were created.
    while (!forms_.empty()) delete forms_.back();
    DestroyComponents();
    if (TTimer::Driver() == d_->driver.get()) TTimer::SetDriver(nullptr);
    d_->driver.reset();
    if (d_->filter && QCoreApplication::instance()) QCoreApplication::instance()->removeEventFilter(d_->filter.get());
    d_->filter.reset();
    if (Application == this) Application = nullptr;
    delete d_->ownedQt;
    delete d_;
}

void TApplication::Initialize() {
    static int argc = 1;
    static char name[] = "vorn";
    static char* argv[] = {name, nullptr};
    Initialize(argc, argv);
}

void TApplication::Initialize(int& argc, char** argv) {
    if (!QApplication::instance()) d_->ownedQt = new QApplication(argc, argv);
    HookQt();
}

void TApplication::HookQt() {
    auto* qt = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (!qt) return;
    // Windows are hidden, never closed; the model alone ends the program.
    qt->setQuitOnLastWindowClosed(false);
    // What Qt draws in its own font (message boxes, tooltips, an edit box's
    // text before the control's font arrives) uses the forms' face: the
    // desktop's default would be one more face to match and load at start-up
    // (with its fallbacks for Japanese), for text that is Japanese anyway.
    const TFont face;
    const QFont font = ToQFont(face.Name, face.Height, face.Bold);
    if (QApplication::font() != font) QApplication::setFont(font);
    if (!d_->filter) {
        d_->filter = MakeInputFilter();
        qt->installEventFilter(d_->filter.get());
        // Another program took the activation: an activation the program
        // asked for that never came back is not waited for any more.
        QObject::connect(qt, &QGuiApplication::applicationStateChanged, d_->filter.get(),
                         [this](Qt::ApplicationState state) {
                             if (state != Qt::ApplicationActive) d_->order.SystemInactive();
                         });
    }
    if (!d_->driver) {
        d_->driver = std::make_unique<QtTimerDriver>();
        TTimer::SetDriver(d_->driver.get());
    }
}

void TApplication::FormCreated(TForm* f) {
    forms_.push_back(f);
    if (!mainForm_) mainForm_ = f;
    Fire(f->OnCreate, FireMode::Guarded, f);
}

void TApplication::FormDestroyed(TForm* f) {
    forms_.erase(std::remove(forms_.begin(), forms_.end(), f), forms_.end());
    if (mainForm_ == f) mainForm_ = nullptr;
    d_->order.Forget(f);
}

TForm* TApplication::ActiveForm() const { return static_cast<TForm*>(d_->order.Active()); }

void TApplication::Start() {
    if (mainForm_ && !terminated_) mainForm_->Show();
}

void TApplication::Run() {
    if (!QApplication::instance()) Initialize();
    Start();
    if (terminated_) return;
    looping_ = true;
    QApplication::exec();
    looping_ = false;
}

void TApplication::Terminate() {
    terminated_ = true;
    d_->order.Stop();
    d_->order.HideAll();
    if (looping_) QCoreApplication::quit();
}

void TApplication::ProcessMessages() { QCoreApplication::processEvents(); }

bool RunGuarded(const std::function<void()>& body) {
    if (!Application) {
        body();
        return true;
    }
    return Application->RunHandler(body);
}

namespace {

AnsiString MessageOf(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const Exception& e) {
        return e.Message;
    } catch (const std::exception& e) {
        return LocaleTextToAnsi(e.what());
    } catch (...) {
        return "予期しないエラーが発生しました。";
    }
}

}  // namespace

void LogError(const AnsiString& message) noexcept {
    try {
        std::fprintf(stderr, "vorn: %s\n", Cp932ToUtf8(message.str()).c_str());
    } catch (...) {
        std::fputs("vorn: an error occurred (its text could not be written)\n", stderr);
    }
    std::fflush(stderr);
}

bool TApplication::RunHandler(const std::function<void()>& handler) noexcept {
    std::exception_ptr error;
    try {
        handler();
        return true;
    } catch (...) {
        error = std::current_exception();
    }
    // Shown outside the catch: the box's loop runs other handlers.
    ShowError(error);
    return false;
}

void TApplication::ShowError(const std::exception_ptr& error) noexcept {
    const AnsiString message = MessageOf(error);
    std::exception_ptr boxError;
    try {
        ShowException(Exception(message));
        return;
    } catch (...) {
        boxError = std::current_exception();
    }
    // The box itself failed: the error still reaches the log, with the reason.
    LogError(message);
    LogError("エラーを表示できませんでした: " + MessageOf(boxError));
}

int TApplication::Execute(const std::function<void()>& program) noexcept {
    std::exception_ptr error;
    try {
        program();
        return EXIT_SUCCESS;
    } catch (...) {
        error = std::current_exception();
    }
    LogError(MessageOf(error));
    // The box too, where Qt still stands to draw it.
    if (QApplication::instance()) ShowError(error);
    return EXIT_FAILURE;
}

void TApplication::ShowException(const Exception& e) { MessageBox(e.Message, Title(), MB_OK | MB_ICONERROR); }

int TApplication::MessageBox(const AnsiString& text, const AnsiString& caption, int flags) {
    if (!QApplication::instance()) Initialize();
    TForm* ownerForm = ActiveForm() ? ActiveForm() : mainForm_;
    QWidget* owner = ownerForm && ownerForm->window_->isVisible() ? ownerForm->window_ : nullptr;
    // The box takes the activation; the form that had it gets it back.
    d_->order.BeginModal();
    const int result = RunMessageBox(owner, text, caption, flags);
    d_->order.EndModal();
    return result;
}

void TApplication::RunModal(const std::function<void()>& body) {
    d_->order.BeginModal();
    struct EndModal {
        AppPrivate* d;
        ~EndModal() { d->order.EndModal(); }
    } end{d_};
    body();
}

void TApplication::FormShown(TForm* f) { d_->order.Show(f); }
void TApplication::FormHidden(TForm* f) { d_->order.Hide(f); }
void TApplication::Activate(TForm* f) { d_->order.Activate(f); }
void TApplication::NativeActivated(TForm* f) { d_->order.SystemActivated(f); }
void TApplication::FormPressed(TForm* f) { d_->order.Clicked(f); }

bool TApplication::PressReaches(TForm* f) {
    if (d_->order.InModal() || destroying_ || terminated_ || !d_->order.IsShown(f)) return false;
    d_->order.Clicked(f);
    return d_->order.IsShown(f);
}

bool TApplication::FormKey(TForm* f, QWidget* receiver, QKeyEvent* event) {
    if (d_->order.InModal() || destroying_ || terminated_) return false;
    return RouteKey(f, receiver, event);
}

void TApplication::CloseRequested(TForm* f) {
    if (terminated_ || destroying_) return;
    bool canClose = true;
    // A handler that raised keeps the window open.
    if (!Fire(f->OnCloseQuery, FireMode::Guarded, f, canClose) || !canClose) return;
    if (f == mainForm_) Terminate();
    else f->Hide();
}
