// Pop-up menus: a QMenu built when the menu opens. Right clicks and the
// keyboard's menu keys reach a control's menu through one application-wide
// event filter, so no control needs to know about menus.
#include "platform/vcl/Menus.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPointer>

#include <algorithm>
#include <unordered_map>

#include "platform/vcl/Forms.h"
#include "platform/vcl/QtWidgets_p.h"

namespace {

std::unordered_map<const TControl*, TPopupMenu*>& MenuTable() {
    static std::unordered_map<const TControl*, TPopupMenu*> table;
    return table;
}

// The control drawn by `widget` (or the nearest control above it) that has a
// menu, and that menu; null when none has one.
TPopupMenu* MenuFor(QWidget* widget, TControl*& control) {
    for (control = TControl::FromWidget(widget); control; control = control->Parent())
        if (TPopupMenu* menu = PopupMenuOf(control)) return menu;
    return nullptr;
}

// Where a menu opened from the keyboard stands: under the current row of a
// table, else at the control's top-left corner.
QPoint KeyboardPoint(QWidget* widget) {
    for (QWidget* w = widget; w; w = w->parentWidget()) {
        if (auto* view = qobject_cast<QAbstractItemView*>(w)) {
            const QRect cell = view->visualRect(view->currentIndex()).intersected(view->viewport()->rect());
            if (cell.isValid()) return view->viewport()->mapToGlobal(cell.bottomLeft());
            break;
        }
    }
    return widget->mapToGlobal(QPoint(4, 4));
}

class ContextMenuFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* obj, QEvent* event) override {
        const QEvent::Type type = event->type();
        if ((type != QEvent::ContextMenu && type != QEvent::KeyPress) || !obj->isWidgetType()) return false;
        auto* widget = static_cast<QWidget*>(obj);
        QPoint at;
        if (type == QEvent::ContextMenu) {
            auto* e = static_cast<QContextMenuEvent*>(event);
            at = e->reason() == QContextMenuEvent::Mouse ? e->globalPos() : KeyboardPoint(widget);
        } else {
            auto* e = static_cast<QKeyEvent*>(event);
            const Qt::KeyboardModifiers mods = e->modifiers() & ~Qt::KeypadModifier;
            const bool menuKey = e->key() == Qt::Key_Menu && mods == Qt::NoModifier;
            const bool shiftF10 = e->key() == Qt::Key_F10 && mods == Qt::ShiftModifier;
            // Only at the window's focus widget: a key it ignores travels up
            // to its parents, and must open one menu, not one at each.
            if ((!menuKey && !shiftF10) || widget != widget->window()->focusWidget()) return false;
            at = KeyboardPoint(widget);
        }
        TControl* control = nullptr;
        TPopupMenu* menu = MenuFor(widget, control);
        if (!menu || !control->Enabled()) return false;
        RunGuarded([&] { menu->PopupOver(control, at.x(), at.y()); });
        return true;
    }
};

void InstallFilterOnce() {
    static QPointer<ContextMenuFilter> filter;
    if (filter || !QApplication::instance()) return;
    filter = new ContextMenuFilter(QApplication::instance());
    QApplication::instance()->installEventFilter(filter);
}

}  // namespace

TMenuItem::TMenuItem(TComponent* owner) : TComponent(owner) {}

void TMenuItem::Click() { Fire(OnClick, FireMode::Direct, this); }

TPopupMenu::TPopupMenu(TComponent* owner) : TComponent(owner) {}

TPopupMenu::~TPopupMenu() {
    auto& table = MenuTable();
    for (auto it = table.begin(); it != table.end();) it = it->second == this ? table.erase(it) : std::next(it);
}

void TPopupMenu::Add(TMenuItem* item) {
    if (item && std::find(items_.begin(), items_.end(), item) == items_.end()) items_.push_back(item);
}

void TPopupMenu::Popup(int x, int y) {
    popupComponent_ = nullptr;
    PopupOver(nullptr, x, y);
}

void TPopupMenu::PopupOver(TControl* control, int x, int y) {
    popupComponent_ = control;
    Fire(OnPopup, FireMode::Direct, this);
    if (items_.empty()) return;
    QWidget* owner = control ? control->Widget()->window() : nullptr;
    QMenu menu(owner);
    TMenuItem* chosen = nullptr;
    for (TMenuItem* item : items_) {
        QAction* action = menu.addAction(vcl_qt::ToQt(item->Caption()));
        action->setEnabled(item->Enabled());
        // A click, Enter and an assistive tool's press all trigger the
        // action; the menu then closes and the item runs.
        QObject::connect(action, &QAction::triggered, &menu, [&menu, &chosen, item] {
            chosen = item;
            menu.hide();
        });
    }
    menu.exec(QPoint(x, y));
    if (chosen) chosen->Click();
}

void SetPopupMenu(TControl* control, TPopupMenu* menu) {
    if (!control) return;
    if (menu) {
        MenuTable()[control] = menu;
        InstallFilterOnce();
    } else {
        MenuTable().erase(control);
    }
}

TPopupMenu* PopupMenuOf(const TControl* control) {
    const auto it = MenuTable().find(control);
    return it == MenuTable().end() ? nullptr : it->second;
}
