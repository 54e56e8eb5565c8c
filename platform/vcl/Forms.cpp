// Forms, the application object and its model of activation, the input
// filter that routes keys and clicks into the model, the Qt timer driver and
// message boxes.
#include "platform/vcl/Forms.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMessageBox>
#include <QMoveEvent>
#include <QPushButton>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <unordered_map>

#include "platform/Encoding.h"
#include "platform/SysUtils.h"
#include "platform/Timer.h"
#include "platform/vcl/QtWidgets_p.h"
#include "platform/vcl/StdCtrls.h"

TApplication* Application = nullptr;

using namespace vcl_qt;

namespace {

// How long a requested activation may take to come back from the window
// system; an activation of another of our windows within it is stale.
constexpr qint64 kNativeActivationGraceMs = 1000;
// How long the window system's reports of a window's position may lag behind
// the program's placing of it.
constexpr qint64 kPlacementSettleMs = 1000;

Word VirtualKey(int qtKey) {
    if ((qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) || (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9))
        return static_cast<Word>(qtKey);  // Qt's codes are the upper-case ASCII ones
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24) return static_cast<Word>(VK_F1 + (qtKey - Qt::Key_F1));
    switch (qtKey) {
        case Qt::Key_Return:
        case Qt::Key_Enter: return VK_RETURN;
        case Qt::Key_Escape: return VK_ESCAPE;
        case Qt::Key_Tab:
        case Qt::Key_Backtab: return VK_TAB;
        case Qt::Key_Backspace: return VK_BACK;
        case Qt::Key_Space: return VK_SPACE;
        case Qt::Key_PageUp: return VK_PRIOR;
        case Qt::Key_PageDown: return VK_NEXT;
        case Qt::Key_End: return VK_END;
        case Qt::Key_Home: return VK_HOME;
        case Qt::Key_Left: return VK_LEFT;
        case Qt::Key_Up: return VK_UP;
        case Qt::Key_Right: return VK_RIGHT;
        case Qt::Key_Down: return VK_DOWN;
        case Qt::Key_Insert: return VK_INSERT;
        case Qt::Key_Delete: return VK_DELETE;
        case Qt::Key_Shift: return VK_SHIFT;
        case Qt::Key_Control: return VK_CONTROL;
        case Qt::Key_Alt: return VK_MENU;
        default: return 0;
    }
}

TShiftState ShiftOf(Qt::KeyboardModifiers mods) {
    TShiftState s = 0;
    if (mods & Qt::ShiftModifier) s |= ssShift;
    if (mods & Qt::AltModifier) s |= ssAlt;
    if (mods & Qt::ControlModifier) s |= ssCtrl;
    return s;
}

// The first visible, enabled button of the form (searched through visible,
// enabled containers) for which `wanted` holds.
TButton* FindButton(const TWinControl* root, bool (*wanted)(const TButton*)) {
    for (TControl* c : root->Controls()) {
        if (!c->Visible() || !c->Enabled()) continue;
        if (auto* b = dynamic_cast<TButton*>(c)) {
            if (wanted(b)) return b;
        } else if (auto* container = dynamic_cast<TWinControl*>(c)) {
            if (TButton* found = FindButton(container, wanted)) return found;
        }
    }
    return nullptr;
}

TForm* FormOf(QObject* obj) {
    if (!obj->isWidgetType()) return nullptr;
    auto* window = dynamic_cast<FormWindow*>(static_cast<QWidget*>(obj)->window());
    return window ? window->form() : nullptr;
}

// Sees input for the widgets of our forms before they do.
class InputFilter : public QObject {
public:
    bool eventFilter(QObject* obj, QEvent* event) override {
        switch (event->type()) {
            case QEvent::KeyPress:
            case QEvent::KeyRelease:
                return Key(obj, static_cast<QKeyEvent*>(event));
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonDblClick:
                if (Application) {
                    if (TForm* form = FormOf(obj)) Application->FormPressed(form);
                }
                return false;
            default:
                return false;
        }
    }

private:
    static bool Key(QObject* obj, QKeyEvent* event) {
        if (!Application) return false;
        TForm* form = FormOf(obj);
        if (!form) return false;
        // A key the receiver ignores travels up to its parents: take it only
        // at its first receiver, the focus widget (or the window, when none
        // of its widgets has the focus).
        auto* widget = static_cast<QWidget*>(obj);
        QWidget* window = widget->window();
        QWidget* focus = QApplication::focusWidget();
        if (!focus || (focus != window && !window->isAncestorOf(focus))) focus = window->focusWidget();
        if (widget != (focus ? focus : window)) return false;
        return Application->FormKey(form, widget, event);
    }
};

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

QMessageBox::Icon IconOf(int flags) {
    switch (flags & 0xF0) {
        case MB_ICONERROR: return QMessageBox::Critical;
        case MB_ICONQUESTION: return QMessageBox::Question;
        case MB_ICONWARNING: return QMessageBox::Warning;
        case MB_ICONINFORMATION: return QMessageBox::Information;
        default: return QMessageBox::NoIcon;
    }
}

}  // namespace

class AppPrivate {
public:
    QApplication* ownedQt = nullptr;
    std::unique_ptr<InputFilter> filter;
    std::unique_ptr<QtTimerDriver> driver;
    std::int64_t pendingSinceNs = 0;
    TForm* modalReturn = nullptr;  // the form a closing message box gives the activation back to
    bool modalQuiet = false;       // that form was taking the activation when the box opened
    TForm* activating = nullptr;   // the form whose OnActivate is running
};

// ---- FormWindow -------------------------------------------------------------

namespace vcl_qt {

FormWindow::FormWindow(TForm* form) : QWidget(nullptr), form_(form) {}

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
    // The user dragged the window: its frame position is the form's. Reports
    // that follow the program's own placing are echoes (some of them of
    // positions already replaced) and change nothing.
    const bool settling = placedAtNs_ >= 0 && (MonotonicNs() - placedAtNs_) / 1000000 < kPlacementSettleMs;
    if (form_ && event->spontaneous() && isVisible() && !settling) form_->MovedBySystem(x(), y());
}

void FormWindow::PlaceFrame(const QPoint& topLeft) {
    placedAtNs_ = MonotonicNs();
    // Right after a window is shown the window system may not have told its
    // frame yet, and QWidget::move would take the frame for the client's
    // position: ask for the frame's position itself.
    if (testAttribute(Qt::WA_WState_Created) && windowHandle())
        windowHandle()->setFramePosition(topLeft);
    else
        move(topLeft);
}

void FormWindow::NoteShown() { placedAtNs_ = MonotonicNs(); }

}  // namespace vcl_qt

// ---- TForm ------------------------------------------------------------------

TForm::TForm(TComponent* owner) : TWinControl(owner, nullptr) {
    visible_ = false;
    tabStop_ = false;
    width_ = 320 + kFrameWidthAllowance;
    height_ = 240 + kFrameHeightAllowance;
    if (!QApplication::instance() && Application) Application->Initialize();
    window_ = new FormWindow(this);
    ApplyWindowFlags();
    AdoptWidget(window_);
}

TForm::~TForm() {
    if (Application) Application->FormDestroyed(this);
    if (window_) window_->DetachForm();
    DestroyComponents();
}

int TForm::FrameWidth() const { return borderStyle_ == bsNone ? 0 : kFrameWidthAllowance; }
int TForm::FrameHeight() const { return borderStyle_ == bsNone ? 0 : kFrameHeightAllowance; }

void TForm::SetCaption(const AnsiString& caption) {
    caption_ = caption;
    window_->setWindowTitle(ToQt(caption_));
}

int TForm::ClientWidth() const { return std::max(0, width_ - FrameWidth()); }
int TForm::ClientHeight() const { return std::max(0, height_ - FrameHeight()); }
void TForm::SetClientWidth(int w) { SetWidth(w + FrameWidth()); }
void TForm::SetClientHeight(int h) { SetHeight(h + FrameHeight()); }

void TForm::SetLeft(int v) {
    left_ = v;
    positioned_ = true;
    window_->PlaceFrame(QPoint(left_, top_));
}

void TForm::SetTop(int v) {
    top_ = v;
    positioned_ = true;
    window_->PlaceFrame(QPoint(left_, top_));
}

void TForm::SetWidth(int v) {
    width_ = v;
    ApplyClientSize();
}

void TForm::SetHeight(int v) {
    height_ = v;
    ApplyClientSize();
}

void TForm::ApplyGeometry() {
    if (!window_) return;
    if (positioned_) window_->PlaceFrame(QPoint(left_, top_));
    ApplyClientSize();
}

void TForm::ApplyClientSize() {
    // The user cannot resize: the program's layouts are fixed in pixels.
    window_->setFixedSize(ClientWidth(), ClientHeight());
    RealignChildren();
}

void TForm::MovedBySystem(int left, int top) {
    left_ = left;
    top_ = top;
}

void TForm::SetBorderStyle(TFormBorderStyle s) {
    if (s == borderStyle_) return;
    // The client area keeps its size; the frame changes around it.
    const int cw = ClientWidth(), ch = ClientHeight();
    borderStyle_ = s;
    width_ = cw + FrameWidth();
    height_ = ch + FrameHeight();
    ApplyWindowFlags();
    ApplyClientSize();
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
        visible_ = v;
        window_->setVisible(v);
        return;
    }
    // Show on a shown form still brings it to the front and activates it.
    if (v)
        Application->FormShown(this);
    else
        Application->FormHidden(this);
}

QWidget* TForm::ClientWidget() const { return window_; }

void TForm::SetShowHint(bool v) {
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
    if (Application)
        Application->CloseRequested(this);
    else
        Hide();
}

// ---- TApplication -----------------------------------------------------------

TApplication::TApplication() : TComponent(nullptr), d_(new AppPrivate) {
    Application = this;
    if (QApplication::instance()) HookQt();
}

TApplication::~TApplication() {
    destroying_ = true;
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
    if (!d_->filter) {
        d_->filter = std::make_unique<InputFilter>();
        qt->installEventFilter(d_->filter.get());
    }
    if (!d_->driver) {
        d_->driver = std::make_unique<QtTimerDriver>();
        TTimer::SetDriver(d_->driver.get());
    }
}

void TApplication::FormCreated(TForm* f) {
    forms_.push_back(f);
    if (!mainForm_) mainForm_ = f;
    if (f->OnCreate) {
        TNotifyEvent handler = f->OnCreate;
        Guarded([&] { handler(f); });
    }
}

void TApplication::FormDestroyed(TForm* f) {
    forms_.erase(std::remove(forms_.begin(), forms_.end(), f), forms_.end());
    zorder_.erase(std::remove(zorder_.begin(), zorder_.end(), f), zorder_.end());
    if (mainForm_ == f) mainForm_ = nullptr;
    if (active_ == f) active_ = nullptr;
    if (pendingNative_ == f) pendingNative_ = nullptr;
    if (d_->modalReturn == f) d_->modalReturn = nullptr;
    if (d_->activating == f) d_->activating = nullptr;
}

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
    active_ = nullptr;
    pendingNative_ = nullptr;
    zorder_.clear();
    for (TForm* f : forms_) {
        f->visible_ = false;
        f->window_->hide();
    }
    if (looping_) QCoreApplication::quit();
}

void TApplication::ProcessMessages() { QCoreApplication::processEvents(); }

void TApplication::RunHandler(const std::function<void()>& handler) noexcept { Guarded(handler); }

bool TApplication::Guarded(const std::function<void()>& handler) noexcept {
    AnsiString message;
    try {
        handler();
        return true;
    } catch (const Exception& e) {
        message = e.Message;
    } catch (const std::exception& e) {
        message = LocaleTextToAnsi(e.what());
    } catch (...) {
        message = "予期しないエラーが発生しました。";
    }
    // Shown outside the catch: the box's loop runs other handlers.
    try {
        ShowException(Exception(message));
    } catch (...) {
    }
    return false;
}

void TApplication::ShowException(const Exception& e) { MessageBox(e.Message, Title(), MB_OK | MB_ICONERROR); }

int TApplication::MessageBox(const AnsiString& text, const AnsiString& caption, int flags) {
    if (!QApplication::instance()) Initialize();
    TForm* ownerForm = active_ ? active_ : mainForm_;
    QWidget* owner = ownerForm && ownerForm->window_->isVisible() ? ownerForm->window_ : nullptr;

    QMessageBox box(owner);
    box.setWindowTitle(ToQt(caption));
    box.setTextFormat(Qt::PlainText);
    box.setText(ToQt(text));
    box.setIcon(IconOf(flags));
    QList<QPushButton*> buttons;
    auto add = [&](const char* label, QMessageBox::ButtonRole role, int id) {
        QPushButton* b = box.addButton(QString::fromUtf8(label), role);
        b->setProperty("vclResult", id);
        buttons.append(b);
    };
    switch (flags & 0x0F) {
        case MB_OKCANCEL:
            add(u8"OK", QMessageBox::AcceptRole, IDOK);
            add(u8"キャンセル", QMessageBox::RejectRole, IDCANCEL);
            box.setEscapeButton(buttons[1]);
            break;
        case MB_YESNO:
            add(u8"はい", QMessageBox::YesRole, IDYES);
            add(u8"いいえ", QMessageBox::NoRole, IDNO);
            break;
        default:
            add(u8"OK", QMessageBox::AcceptRole, IDOK);
            box.setEscapeButton(buttons[0]);
            break;
    }
    const int defaultIndex = (flags & MB_DEFBUTTON2) && buttons.size() > 1 ? 1 : 0;
    box.setDefaultButton(buttons[defaultIndex]);

    // The box takes the activation; the form that had it gets it back.
    ++modalDepth_;
    pendingNative_ = nullptr;
    if (TForm* losing = active_) {
        d_->modalReturn = losing;
        d_->modalQuiet = losing == d_->activating;
        active_ = nullptr;
        if (!d_->modalQuiet && losing->OnDeactivate) {
            TNotifyEvent handler = losing->OnDeactivate;
            Guarded([&] { handler(losing); });
        }
    }
    box.exec();
    --modalDepth_;

    int result = IDOK;
    if (QAbstractButton* clicked = box.clickedButton())
        result = clicked->property("vclResult").toInt();
    else
        result = (flags & 0x0F) == MB_YESNO ? IDNO : (flags & 0x0F) == MB_OKCANCEL ? IDCANCEL : IDOK;

    if (modalDepth_ == 0 && !active_ && !terminated_ && !destroying_) {
        TForm* back = d_->modalReturn;
        const bool quiet = d_->modalQuiet;
        d_->modalReturn = nullptr;
        d_->modalQuiet = false;
        if (back && back->visible_ && quiet) {
            // Its own activation handler opened the box: running it again
            // would open the box again.
            active_ = back;
            RequestNativeActivation(back);
        } else {
            if (!back || !back->visible_) back = FrontMost();
            if (back) ActivateForm(back, true);
        }
    }
    return result;
}

TForm* TApplication::FrontMost() const { return zorder_.empty() ? nullptr : zorder_.back(); }

void TApplication::FormShown(TForm* f) {
    f->visible_ = true;
    zorder_.erase(std::remove(zorder_.begin(), zorder_.end(), f), zorder_.end());
    zorder_.push_back(f);
    if (!f->window_->isVisible()) {
        f->window_->NoteShown();
        f->window_->show();
    }
    if (modalDepth_ > 0) {
        // The box holds the activation; this form gets it when the box closes.
        d_->modalReturn = f;
        d_->modalQuiet = false;
        return;
    }
    if (f == active_)
        RequestNativeActivation(f);  // to the front again
    else
        ActivateForm(f, true);
}

void TApplication::FormHidden(TForm* f) {
    if (!f->visible_) return;
    f->visible_ = false;
    zorder_.erase(std::remove(zorder_.begin(), zorder_.end(), f), zorder_.end());
    if (pendingNative_ == f) pendingNative_ = nullptr;
    if (d_->modalReturn == f) d_->modalReturn = nullptr;
    f->window_->hide();
    if (active_ != f) return;
    // It loses the activation first; then the front-most window left gets it.
    active_ = nullptr;
    if (f->OnDeactivate) {
        TNotifyEvent handler = f->OnDeactivate;
        Guarded([&] { handler(f); });
    }
    if (!active_ && modalDepth_ == 0 && !terminated_) {
        if (TForm* next = FrontMost()) ActivateForm(next, true);
    }
}

void TApplication::Activate(TForm* f) { ActivateForm(f, true); }

void TApplication::ActivateForm(TForm* f, bool requestNative) {
    if (!f || f == active_ || destroying_ || terminated_ || !f->visible_) return;
    TForm* old = active_;
    active_ = f;
    zorder_.erase(std::remove(zorder_.begin(), zorder_.end(), f), zorder_.end());
    zorder_.push_back(f);
    if (old && old->OnDeactivate) {
        TNotifyEvent handler = old->OnDeactivate;
        Guarded([&] { handler(old); });
        if (active_ != f) return;  // the handler moved the activation on
    }
    if (f->OnActivate) {
        TForm* outer = d_->activating;
        d_->activating = f;
        TNotifyEvent handler = f->OnActivate;
        Guarded([&] { handler(f); });
        if (d_->activating == f) d_->activating = outer;
        if (active_ != f) return;
    }
    if (requestNative) RequestNativeActivation(f);
}

void TApplication::RequestNativeActivation(TForm* f) {
    pendingNative_ = f;
    d_->pendingSinceNs = MonotonicNs();
    QWidget* window = f->window_;
    if (!window->isVisible()) return;
    window->raise();
    window->activateWindow();
    if (f->activeControl_ && !window->focusWidget()) f->activeControl_->SetFocus();
}

void TApplication::NativeActivated(TForm* f) {
    if (modalDepth_ > 0 || destroying_ || terminated_ || !f->visible_) return;
    if (pendingNative_ && (MonotonicNs() - d_->pendingSinceNs) / 1000000 > kNativeActivationGraceMs) pendingNative_ = nullptr;
    if (pendingNative_) {
        if (pendingNative_ == f) {
            pendingNative_ = nullptr;
        } else if (active_) {
            // The window system is still catching up with an earlier switch:
            // hold it to the model's choice.
            RequestNativeActivation(active_);
        }
        return;
    }
    if (f == active_) return;
    // The user switched to this window (its title bar, or a key stroke of
    // the window manager): it is active already on the screen.
    ActivateForm(f, false);
}

void TApplication::FormPressed(TForm* f) {
    if (modalDepth_ > 0 || destroying_ || terminated_ || !f->visible_ || f == active_) return;
    ActivateForm(f, true);
}

bool TApplication::FormKey(TForm* f, QWidget* receiver, QKeyEvent* event) {
    if (modalDepth_ > 0 || destroying_ || terminated_) return false;
    const bool press = event->type() == QEvent::KeyPress;
    Word key = VirtualKey(event->key());
    const TShiftState shift = ShiftOf(event->modifiers());
    const TKeyEvent& preview = press ? f->OnKeyDown : f->OnKeyUp;
    // The form sees the key first with KeyPreview, or when it has the focus
    // itself (no control of it focused).
    if (key != 0 && preview && (f->keyPreview_ || receiver == f->window_)) {
        TKeyEvent handler = preview;
        Guarded([&] { handler(f, key, shift); });
        if (key == 0 || !f->visible_ || active_ != f) return true;
    }
    if (!press) return false;
    if (key == VK_RETURN) {
        if (auto* focused = dynamic_cast<TButton*>(TControl::FromWidget(receiver))) {
            if (focused->ParentForm() == f && focused->Enabled()) {
                focused->Click();
                return true;
            }
        }
        if (TButton* b = FindButton(f, [](const TButton* candidate) { return candidate->Default(); })) {
            b->Click();
            return true;
        }
    } else if (key == VK_ESCAPE) {
        if (TButton* b = FindButton(f, [](const TButton* candidate) { return candidate->Cancel(); })) {
            b->Click();
            return true;
        }
    }
    return false;
}

void TApplication::CloseRequested(TForm* f) {
    if (terminated_ || destroying_) return;
    bool canClose = true;
    if (f->OnCloseQuery) {
        TCloseQueryEvent handler = f->OnCloseQuery;
        // A handler that raised keeps the window open.
        if (!Guarded([&] { handler(f, canClose); })) return;
    }
    if (!canClose) return;
    if (f == mainForm_)
        Terminate();
    else
        f->Hide();
}

void ShowMessage(const AnsiString& text) {
    if (Application) Application->MessageBox(text, Application->Title(), MB_OK);
}
