// Key routing: keys and mouse presses on the forms' widgets reach the
// program's rules here before the widgets see them. The form sees a key
// first (with KeyPreview), then Enter and Escape press the form's Default and
// Cancel buttons; a mouse press activates its form.
#include "platform/vcl/KeyRouting_p.h"

#include <QApplication>
#include <QKeyEvent>

#include "platform/vcl/Forms.h"
#include "platform/vcl/QtWidgets_p.h"
#include "platform/vcl/StdCtrls.h"

using namespace vcl_qt;

namespace {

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
        case QEvent::KeyRelease: return Key(obj, static_cast<QKeyEvent*>(event));
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            if (Application) {
                if (TForm* form = FormOf(obj)) Application->FormPressed(form);
            }
            return false;
        default: return false;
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

}  // namespace

namespace vcl_qt {

std::unique_ptr<QObject> MakeInputFilter() { return std::make_unique<InputFilter>(); }

bool RouteKey(TForm* f, QWidget* receiver, QKeyEvent* event) {
    const bool press = event->type() == QEvent::KeyPress;
    Word key = VirtualKey(event->key());
    const TShiftState shift = ShiftOf(event->modifiers());
    const TKeyEvent& preview = press ? f->OnKeyDown : f->OnKeyUp;
    // The form sees the key first with KeyPreview, or when it has the focus
    // itself (no control of it focused).
    if (key != 0 && preview && (f->KeyPreview() || receiver == f->Widget())) {
        Fire(preview, FireMode::Guarded, f, key, shift);
        if (key == 0 || !f->Visible() || Application->ActiveForm() != f) return true;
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

}  // namespace vcl_qt
