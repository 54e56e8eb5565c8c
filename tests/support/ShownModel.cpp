/*
 * Walks a tree of controls and compares each model with the Qt widget that stands for it,
 * collecting the differences as text. Checker tests what controls have in common, then the state
 * of the particular kind, then goes down into the children and finally looks at their tab order.
 * That walk asks controls for their widgets, so the questions about what is built use a separate
 * walk, Every, which asks only whether a handle exists.
 */
#include "tests/support/ShownModel.h"

#include <QAbstractItemModel>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QGroupBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>

#include <algorithm>
#include <map>

#include "platform/SysUtils.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Grids.h"
#include "platform/vcl/StdCtrls.h"
#include "tests/support/UiDriver.h"

namespace ui_test {

namespace {

// Model strings are CP932, so they go through UTF-8 to become text that Qt's can be compared with.
QString Q(const AnsiString& s) { return QString::fromStdString(Utf8(s)); }

class Checker {
public:
    explicit Checker(std::vector<std::string>& out) : out_(out) {}

    void Control(TControl* c) {
        QWidget* w = c->Widget();
        // Unnamed controls are reported under their Qt class name, so that a line still says where
        // to look.
        name_ = c->Name().IsEmpty() ? std::string(w->metaObject()->className()) : Utf8(c->Name());
        auto* form = dynamic_cast<TForm*>(c);
        if (form) {
            // QWidget::size() leaves out the window frame, so a form is held against its client
            // size, not its outer one.
            Expect(w->size() == QSize(form->ClientWidth(), form->ClientHeight()), "client size");
            Expect(w->windowTitle() == Q(form->Caption()), "caption");
            Expect(w->isVisible() == form->Visible(), "visible");
        } else {
            Expect(w->geometry() == QRect(c->Left(), c->Top(), c->Width(), c->Height()), "geometry");
            // A child of a hidden form is not isVisible() even when its own Visible is true.
            // isHidden() tells whether the child itself was hidden, which is what the model holds.
            Expect(w->isHidden() == !c->Visible(), "visible");
        }
        // This attribute marks a widget disabled in its own right. isEnabled() would also be false
        // for an enabled control inside a disabled container.
        Expect(w->testAttribute(Qt::WA_ForceDisabled) == !c->Enabled(), "enabled");
        Expect(w->accessibleDescription() == Q(c->Hint()), "hint");
        const TForm* owner = c->ParentForm();
        // The hint is a tooltip only while the form's ShowHint is on; with it off, or with no
        // parent form, the tooltip must be empty.
        Expect(w->toolTip() == (owner && owner->ShowHint() ? Q(c->Hint()) : QString()), "tooltip");
        // A negative Height is a size in pixels: Height -12 agrees with pixelSize 12.
        Expect(w->font().pixelSize() == -c->Font().Height && w->font().bold() == c->Font().Bold, "font");
        Own(c, w);
        if (auto* container = dynamic_cast<TWinControl*>(c)) {
            // The recursion overwrites name_, so it is put back before the container's tab order
            // is reported.
            const std::string name = name_;
            for (TControl* child : container->Controls()) Control(child);
            name_ = name;
            TabOrder(container);
        }
    }

private:
    // A mismatch does not end the walk, so one run lists them all, as in "editor: caption".
    void Expect(bool ok, const char* what) {
        if (!ok) out_.push_back(name_ + ": " + what);
    }

    // What each kind of control shows of its own state.
    void Own(TControl* c, QWidget* w) {
        // The casts to Qt classes rely on each kind of control having that widget. A control of no
        // kind listed here gets just the common checks.
        if (auto* label = dynamic_cast<TLabel*>(c)) {
            Expect(static_cast<QLabel*>(w)->text() == Q(label->Caption()), "caption");
        } else if (auto* edit = dynamic_cast<TEdit*>(c)) {
            Expect(static_cast<QLineEdit*>(w)->text() == Q(edit->Text()), "text");
        } else if (auto* combo = dynamic_cast<TComboBox*>(c)) {
            auto* box = static_cast<QComboBox*>(w);
            Expect(box->currentText() == Q(combo->Text()), "text");
            Expect(box->currentIndex() == combo->ItemIndex(), "item index");
            // Starting from the equal counts keeps the loop from indexing Items past its end.
            bool same = box->count() == combo->Items()->Count();
            for (int i = 0; same && i < box->count(); ++i) same = box->itemText(i) == Q((*combo->Items())[i]);
            Expect(same, "items");
        } else if (auto* button = dynamic_cast<TButton*>(c)) {
            auto* push = static_cast<QPushButton*>(w);
            Expect(push->text() == Q(button->Caption()), "caption");
            Expect(push->isDefault() == button->Default(), "default");
        } else if (auto* check = dynamic_cast<TCheckBox*>(c)) {
            Expect(static_cast<QCheckBox*>(w)->text() == Q(check->Caption()), "caption");
            Expect(static_cast<QCheckBox*>(w)->isChecked() == check->Checked(), "checked");
        } else if (auto* radio = dynamic_cast<TRadioButton*>(c)) {
            Expect(static_cast<QRadioButton*>(w)->text() == Q(radio->Caption()), "caption");
            Expect(static_cast<QRadioButton*>(w)->isChecked() == radio->Checked(), "checked");
        } else if (auto* group = dynamic_cast<TGroupBox*>(c)) {
            Expect(static_cast<QGroupBox*>(w)->title() == Q(group->Caption()), "caption");
        } else if (auto* grid = dynamic_cast<TStringGrid*>(c)) {
            Grid(grid, static_cast<QTableView*>(w));
        } else if (auto* picker = dynamic_cast<TDateTimePicker*>(c)) {
            Word y, mo, d, h, mi, s, ms;
            DecodeDate(picker->DateTime(), y, mo, d);
            DecodeTime(picker->DateTime(), h, mi, s, ms);
            const QDateTime shown = static_cast<QDateTimeEdit*>(w)->dateTime();
            // QTime(h, mi, s) has zero milliseconds, so the model's ms is left out, but a widget
            // holding a fraction of a second counts as a mismatch.
            Expect(shown.date() == QDate(y, mo, d) && shown.time() == QTime(h, mi, s), "value");
        }
    }

    void Grid(TStringGrid* grid, QTableView* view) {
        const QAbstractItemModel* model = view->model();
        Expect(model->rowCount() == grid->RowCount() && model->columnCount() == grid->ColCount(), "size");
        bool same = true;
        // Qt's index takes row then column, Cells column then row. Where the model has no such
        // index, the text reads as empty.
        for (int r = 0; same && r < grid->RowCount(); ++r)
            for (int col = 0; same && col < grid->ColCount(); ++col)
                same = model->index(r, col).data().toString() == Q(grid->Cells(col, r));
        Expect(same, "cells");
        Expect(view->selectionModel()->currentIndex().row() == grid->Row(), "row");
        // The view's column is one pixel wider than the model's: a DefaultColWidth of 64 needs 65.
        // The first column stands for the rest.
        Expect(view->columnWidth(0) == grid->DefaultColWidth() + 1, "column width");
    }

    // The window's focus chain takes a container's children in tab order.
    void TabOrder(TWinControl* container) {
        QWidget* window = container->Widget()->window();
        std::map<QWidget*, int> place;
        int i = 0;
        // The focus chain is a ring, so the walk starts at the window, numbered 0, and ends on
        // coming back to it.
        QWidget* w = window;
        do {
            place.emplace(w, i++);
            w = w->nextInFocusChain();
        } while (w && w != window);
        std::vector<TWinControl*> ordered;
        for (TControl* child : container->Controls()) {
            if (auto* win = dynamic_cast<TWinControl*>(child)) ordered.push_back(win);
        }
        std::sort(ordered.begin(), ordered.end(),
                  [](const TWinControl* a, const TWinControl* b) { return a->TabOrder() < b->TabOrder(); });
        // Neighbours in tab order must have rising places in the chain. Places 3, 7, 5 give one
        // line, for the pair 7 and 5; gaps are fine, since other widgets may stand between.
        for (std::size_t k = 1; k < ordered.size(); ++k)
            Expect(place[ordered[k - 1]->Widget()] < place[ordered[k]->Widget()], "tab order");
    }

    // Belongs to the caller and must outlive the Checker.
    std::vector<std::string>& out_;
    std::string name_;
};

// Tests a control before its children and stops at the first failure. A control that is not a
// TWinControl has no children to visit.
template <class Pred>
bool Every(const TControl* c, Pred pred) {
    if (!pred(c)) return false;
    if (auto* container = dynamic_cast<const TWinControl*>(c)) {
        for (const TControl* child : container->Controls())
            if (!Every(child, pred)) return false;
    }
    return true;
}

}  // namespace

std::vector<std::string> WidgetMismatches(TControl* root) {
    std::vector<std::string> out;
    Checker(out).Control(root);
    return out;
}

bool NoneBuilt(const TControl* root) {
    // HandleAllocated() is asked rather than Widget(), since fetching the widget may build it and
    // spoil the answer.
    return Every(root, [](const TControl* c) { return !c->HandleAllocated(); });
}

bool AllBuilt(const TControl* root) {
    return Every(root, [](const TControl* c) { return c->HandleAllocated(); });
}

}  // namespace ui_test
