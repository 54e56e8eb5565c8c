/*
 * Turns test steps into Qt events on the widgets behind the controls, and pumps the event loop so
 * that the program's handlers have run when a step returns. Message boxes block their caller in an
 * event loop of their own, so MessageBoxWatcher works from a timer that keeps firing inside that
 * loop. It must therefore be alive before the step that opens a box.
 */
#include "tests/support/UiDriver.h"

#include <QAbstractButton>
#include <QApplication>
#include <QInputMethodEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QMouseEvent>
#include <QPointer>
#include <QAbstractItemView>
#include <QTest>
#include <QTimer>

#include "platform/Encoding.h"
#include "platform/SysUtils.h"
#include "platform/Timer.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Grids.h"
#include "platform/vcl/StdCtrls.h"

namespace ui_test {

// Handles what is pending now and returns; it does not wait for timers that are not yet due.
void Pump() { QCoreApplication::processEvents(); }

void Click(TControl* c) {
    QWidget* w = c->Widget();
    QPoint at = w->rect().center();
    // The mark of a check box or radio button is at its left; its centre may
    // be empty space when the control is wider than its caption.
    if (dynamic_cast<TCheckBox*>(c) || dynamic_cast<TRadioButton*>(c)) at = QPoint(6, w->height() / 2);
    QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, at);
    Pump();
}

void PressKey(TControl* target, int qtKey, Qt::KeyboardModifiers mods) {
    // Focus changes still pending from earlier steps must settle before the receiver is chosen.
    Pump();
    QWidget* w = nullptr;
    if (auto* form = dynamic_cast<TForm*>(target)) {
        w = form->Widget()->focusWidget();
        if (!w) w = form->Widget();
    } else {
        w = target->Widget();
        if (w->focusPolicy() != Qt::NoFocus && w->isEnabled()) {
            w->setFocus(Qt::OtherFocusReason);
        } else {
            // A label or a disabled control cannot take the focus, so the key goes where a user's
            // would: to the focused widget of the window, else to the window itself.
            QWidget* window = w->window();
            w = window->focusWidget() ? window->focusWidget() : window;
        }
    }
    QTest::keyClick(w, static_cast<Qt::Key>(qtKey), mods);
    Pump();
}

void PressShifted(TControl* target, int qtKey) {
    Pump();
    QWidget* w = target->Widget();
    if (w->focusPolicy() != Qt::NoFocus && w->isEnabled()) w->setFocus(Qt::OtherFocusReason);
    w = w->window()->focusWidget() ? w->window()->focusWidget() : w;
    // Shift is sent as a key of its own, so handlers see it go down and come up around the other
    // key, not just as a modifier. The receiver stays the same throughout, even if a handler moves
    // the focus.
    QTest::keyPress(w, Qt::Key_Shift, Qt::ShiftModifier);
    Pump();
    QTest::keyClick(w, static_cast<Qt::Key>(qtKey), Qt::ShiftModifier);
    Pump();
    QTest::keyRelease(w, Qt::Key_Shift, Qt::NoModifier);
    Pump();
}

void ClickGridRow(TStringGrid* grid, int row, bool twice) {
    auto* view = static_cast<QAbstractItemView*>(grid->Widget());
    const QModelIndex index = view->model()->index(row, 0);
    view->scrollTo(index);
    // The row's rectangle is in viewport coordinates and changes with scrolling, so the scroll
    // must be done before it is read.
    Pump();
    const QPoint at = view->visualRect(index).center();
    // Item views take mouse events on their viewport, not on the view widget itself.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    // The second click of a double click arrives as a double-click event.
    if (twice) QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    Pump();
}

void TypeText(TControl* target, const char* utf8) {
    QWidget* w = target->Widget();
    w->setFocus(Qt::OtherFocusReason);
    Pump();
    // The focus may have landed on another widget than the control's own, or on none. The receiver
    // is chosen once, before the first character.
    QWidget* receiver = QApplication::focusWidget() ? QApplication::focusWidget() : w;
    // UCS-4 keeps a character outside the basic plane in one piece, where UTF-16 would split it in
    // two.
    for (const char32_t c : QString::fromUtf8(utf8).toUcs4()) {
        // Printable ASCII, 0x20 to 0x7E, goes as keys; the rest, control characters included, is
        // committed as text. 'a' (0x61) is a key stroke, U+3042 a commit.
        if (c >= 0x20 && c < 0x7F) {
            QTest::keyClick(receiver, static_cast<char>(c));
        } else {
            QInputMethodEvent commit;
            commit.setCommitString(QString::fromUcs4(&c, 1));
            QCoreApplication::sendEvent(receiver, &commit);
        }
    }
    Pump();
}

void CloseByWindowManager(TForm* f) {
    f->Widget()->close();
    Pump();
}

void ClickToActivate(TForm* f) {
    QWidget* window = f->Widget();
    // A free spot of the client area, so that no control gets the click.
    QPoint at(1, 1);
    // Scans in steps of 4 pixels, row by row from the top, for a point with no child widget. If
    // controls cover every point tried, (1, 1) stays.
    for (int y = 1; y < window->height(); y += 4) {
        bool found = false;
        for (int x = 1; x < window->width(); x += 4) {
            if (!window->childAt(x, y)) {
                at = QPoint(x, y);
                found = true;
                break;
            }
        }
        if (found) break;
    }
    const QPoint global = window->mapToGlobal(at);
    QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    // Sent straight to the window, so no child gets the press even at the fallback point.
    QCoreApplication::sendEvent(window, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &release);
    Pump();
}

void Tick(TTimer* t) {
    // With an Application the tick runs through RunHandler, as a handler of the program; without
    // one, Fire is called directly.
    if (Application) Application->RunHandler([t] { t->Fire(); });
    else t->Fire();
}

struct MessageBoxWatcher::Impl {
    std::function<int(const BoxRecord&)> answer;
    std::vector<BoxRecord> boxes;
    QTimer poll;

    void Check() {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // The mark keeps a box from being answered twice: the answer callback may run the event
        // loop, and the timer then calls Check again for the same box.
        if (!box || !box->isVisible() || box->property("uiTestAnswered").toBool()) return;
        box->setProperty("uiTestAnswered", true);
        // Becomes null if the box is destroyed while the callback or the click runs.
        QPointer<QMessageBox> guard(box);

        BoxRecord record{box->text().toStdString(), box->windowTitle().toStdString(), IDOK};
        // The default button, else the first one, supplies the answer that the callback finds
        // already filled in.
        QAbstractButton* fallback = box->defaultButton();
        if (!fallback && !box->buttons().isEmpty()) fallback = box->buttons().front();
        if (fallback) record.answered = fallback->property("vclResult").toInt();
        if (answer) record.answered = answer(record);  // may wait, letting ticks run
        boxes.push_back(record);
        if (!guard) return;

        QAbstractButton* press = fallback;
        // If no button carries the wanted result, the fallback is pressed, while the record keeps
        // what the callback returned.
        for (QAbstractButton* b : box->buttons()) {
            if (b->property("vclResult").toInt() == record.answered) press = b;
        }
        if (!press) return;
        QTest::mouseClick(press, Qt::LeftButton);
        // If the box is still open after the simulated mouse click, the button is triggered
        // directly.
        if (guard && guard->isVisible()) press->click();
    }
};

MessageBoxWatcher::MessageBoxWatcher(std::function<int(const BoxRecord&)> answer) : impl_(new Impl) {
    impl_->answer = std::move(answer);
    impl_->poll.setInterval(5);
    // The timer is a member of Impl, so the raw pointer held by its connection goes away together
    // with it.
    Impl* impl = impl_.get();
    QObject::connect(&impl_->poll, &QTimer::timeout, [impl] { impl->Check(); });
    impl_->poll.start();
}

// Defined here because unique_ptr needs the complete Impl to delete it.
MessageBoxWatcher::~MessageBoxWatcher() = default;

const std::vector<BoxRecord>& MessageBoxWatcher::Boxes() const { return impl_->boxes; }

std::string Utf8(const AnsiString& s) { return Cp932ToUtf8(s.str()); }

AnsiString Ansi(const char* utf8) { return AnsiString(Utf8ToCp932(utf8)); }

}  // namespace ui_test
